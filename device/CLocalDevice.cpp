/*
 * Holds the whole device state in memory: per-channel records in a sing bank and a dance bank, the
 * setup block, code tables, device and effect parameters, packed program slots, a page store and a
 * program file. Setters write under m_dataLock, and many of them then announce an event to the
 * attached pages through notifyRefresh, which hands the call to the GUI thread; pages are called
 * only after the lock is released. The send, read and spare methods do nothing here. Calls nest
 * under m_dataLock (writeBankAndPartner takes it and writeBank takes it again), so the lock must
 * let one thread enter it repeatedly.
 */
#include "device/CLocalDevice.h"

#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "device/ValueTables.h"
#include "shell/IDISPWIDGET.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

using Field = std::uint8_t ChannelRecord::*;

// Raw gain ceiling for band and graphic-EQ gains; in the scale gainToDb reads, (raw - 240) / 10,
// 360 is +12 dB.
constexpr int GAIN_MAX = 360;
// Raw gain for 0 dB, written when a band is reset or changes to types 0, 1 or 2.
constexpr int GAIN_ZERO_DB = 240;
// Index into m_setup: nonzero makes bankRecord hand out the dance bank for output channels.
constexpr int SETUP_DANCE_MODE = 14;
// Index into m_setup of the manual-mode flag, set to 1 by the constructor after resetAll.
constexpr int SETUP_MANUAL_MODE = 15;

// Setup byte that holds the EQ maximum of each channel's group.
constexpr int kEqMaximumByte[CHANNEL_COUNT] = {28, 28, 29, 29, 33, 32, 34, 30, 30, 31, 31, 34};

// System parameter -> where the model keeps the EQ maximum and which channels it limits.
struct EqMaximumRow
{
    // System parameter number that setSetupByte compares its index against.
    int parameter;
    // Setup byte that receives the value; it matches the kEqMaximumByte entry of each listed
    // channel.
    int setupByte;
    // Group number handed to setupByteHook.
    int hookGroup;
    // Channels whose gains are clamped again after the change; only the first channelCount entries
    // are used.
    int channels[2];
    // How many entries of channels apply: a row of {5, 0} with count 1 clamps channel 5 alone.
    int channelCount;
};
// Parameters 23..29 only; setSetupByte ignores any other number.
constexpr EqMaximumRow kEqMaximumRows[] = {
    {23, 30, 1, {7, 8}, 2},  {24, 31, 1, {9, 10}, 2}, {25, 32, 1, {5, 0}, 1}, {26, 33, 1, {4, 0}, 1},
    {27, 34, 1, {6, 11}, 2}, {28, 28, 0, {0, 1}, 2},  {29, 29, 1, {2, 3}, 2},
};

// Read by linkPartner in two halves. In link mode 1 a channel's partner is entry [channel], so 0
// links to 3 and 4 to 1. In link mode 0 channels 0..5 use entry [channel + 6], so 2 links to 0 and
// 4 to -1. A partner of -1 has no record, so partner writes go nowhere.
constexpr int kLinkPartners[12] = {3, 4, 5, 0, 1, 2, 2, 3, 0, 1, -1, -1};

// Where a channel's filters, all-bypass byte and bands lie in the program image.
struct ImageLayout
{
    // Channel whose record is filled; it also decides bandCount and so how many bands are read.
    int channel;
    // Image offset of the high-pass frequency, read as a word through imageWord.
    int hpf;
    // Image offset of the high-pass slope byte.
    int hpfSlope;
    // Image offset of the low-pass frequency word.
    int lpf;
    // Image offset of the low-pass slope byte.
    int lpfSlope;
    // Image offset of the byte whose lowest bit is the all-bypass switch.
    int allBypass;
    // Offset of band 0; each band takes 6 bytes: frequency word, gain word, Q byte, and a type
    // byte whose low nibble is the type and which carries BAND_BYPASS_BIT.
    int firstBand;
};

// In the order the input loader takes them.
constexpr ImageLayout kInputLayout[] = {
    {0, 41, 43, 44, 46, 1988, 518},         {1, 67, 69, 70, 72, 1989, 638},
    {6, 94, 96, 97, 99, 1990, 758},         {2, 204, 206, 207, 209, 1991, 848},
    {3, 231, 233, 234, 236, 1992, 968},     {11, 2651, 2653, 2654, 2656, 2650, 2560},
};
// Labels printed beside each input's all-bypass value, one per kInputLayout row, in the same
// order.
constexpr const char *kInputBypassTrace[] = {"mic1_peq_all_bypass", "mic2_peq_all_bypass", "music",
                                             "musicl", "musicr", "effect"};

// Each output channel has two blocks in the image, one for each bank, both naming the same
// channel.
struct OutputLayout
{
    ImageLayout sing;
    ImageLayout dance;
};
// Six output channels; loadOutputsFromImage fills m_sing from the first block and m_dance from the
// second.
constexpr OutputLayout kOutputLayout[] = {
    {{7, 262, 264, 265, 267, 1993, 1088}, {7, 276, 278, 279, 281, 1994, 1178}},
    {{8, 305, 307, 308, 310, 1995, 1268}, {8, 318, 320, 321, 323, 1996, 1358}},
    {{4, 346, 348, 349, 351, 1997, 1448}, {4, 359, 361, 362, 364, 1998, 1508}},
    {{5, 387, 389, 390, 392, 1999, 1568}, {5, 400, 402, 403, 405, 2000, 1658}},
    {{9, 428, 430, 431, 433, 2001, 1748}, {9, 442, 444, 445, 447, 2002, 1808}},
    {{10, 471, 473, 474, 476, 2003, 1868}, {10, 484, 486, 487, 489, 2004, 1928}},
};

// Sing -> dance copies in the image: the four volumes (bytes 0..3) and the phase (byte
// 12) of each sing block, and the sing reverb volume to the dance reverb volume. The
// reverb volume pairs lie after the dance blocks, but main L's pair is 284/285, one byte
// further than for the other channels: 283 is not a reverb volume, and copying it to 284
// would overwrite main L's sing reverb volume.
constexpr int kImageSingToDance[][2] = {
    {256, 270}, {257, 271}, {258, 272}, {259, 273}, {268, 282}, {284, 285},
    {299, 312}, {300, 313}, {301, 314}, {302, 315}, {311, 324}, {325, 326},
    {340, 353}, {341, 354}, {342, 355}, {343, 356}, {352, 365}, {366, 367},
    {381, 394}, {382, 395}, {383, 396}, {384, 397}, {393, 406}, {407, 408},
};

// Copies one channel's filters, all-bypass flag and bands from the image into a record; the caller
// holds the data lock. Only the low bit of the all-bypass byte is kept, and the type and bypass
// bit are split out of the same band byte.
void loadRecordFromImage(ChannelRecord &rec, const ImageLayout &at, const ProgramImage &image)
{
    rec.allBypass = image[at.allBypass] & 0x01;
    rec.hpfFreq = imageWord(image, at.hpf);
    rec.hpfSlope = image[at.hpfSlope];
    rec.lpfFreq = imageWord(image, at.lpf);
    rec.lpfSlope = image[at.lpfSlope];
    const int bands = bandCount(at.channel);
    for (int b = 0; b < bands; ++b) {
        const int offset = at.firstBand + 6 * b;
        rec.bandFreq[b] = imageWord(image, offset);
        rec.bandGain[b] = imageWord(image, offset + 2);
        rec.bandQ[b] = image[offset + 4];
        rec.bandType[b] = image[offset + 5] & 0x0F;
        rec.bandBypass[b] = (image[offset + 5] & BAND_BYPASS_BIT) ? 1 : 0;
    }
}

// Writes value as two 7-bit bytes, high part first, and advances out by 2: 395 becomes 3 and 11.
void putPair(std::uint8_t *&out, int value)
{
    *out++ = static_cast<std::uint8_t>(value >> 7);
    *out++ = static_cast<std::uint8_t>(value & 0x7F);
}

// Reverses putPair and advances in by 2: bytes 3 and 11 give 3 * 128 + 11 = 395.
int takePair(const std::uint8_t *&in)
{
    const int value = in[0] * 128 + in[1];
    in += 2;
    return value;
}

} // namespace

// The context object is moved to the application's thread so that calls queued on it by
// notifyRefresh run there; with no application object it stays on the constructing thread.
CLocalDevice::CLocalDevice()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        m_guiContext.moveToThread(app->thread());
    // No page is attached yet, so the refreshes resetAll raises reach nobody.
    resetAll();
    m_setup[SETUP_MANUAL_MODE] = 1;
    // The page store, the 42 rows of the name table and the working name start as spaces, the
    // blank name.
    std::memset(m_pageStore, ' ', sizeof m_pageStore);
    for (int row = 0; row < 42; ++row)
        std::memset(m_nameTable[row], ' ', 20);
    std::memset(m_workingName, ' ', sizeof m_workingName);
    m_spare[0] = 0;
    m_spare[3] = 121;
    for (int i : {1, 2, 4, 5, 6, 7})
        m_spare[i] = 60;
    m_busyState = 0;
    m_pendingFlag = 0;
    m_counter = 0;
    m_recallVolumeMode = 0;
}

CLocalDevice::~CLocalDevice()
{
    QMutexLocker lock(&m_observerLock);
    m_observers.clear();
}

// The six output channels, the only ones bankRecord can switch to the dance bank.
bool CLocalDevice::isOutputChannel(int channel)
{
    switch (channel) {
    case CH_SUB:
    case CH_CENTER:
    case CH_MAIN_L:
    case CH_MAIN_R:
    case CH_SURROUND_L:
    case CH_SURROUND_R:
        return true;
    default:
        return false;
    }
}

// Four packed rows per channel, so channel 3 takes rows 12..15. The echo channel's rows start at
// PACKED_FILE_ROWS, past the rows the program file methods read and write.
int CLocalDevice::packedRowBase(int channel)
{
    return channel == CH_ECHO ? PACKED_FILE_ROWS : 4 * channel;
}

// Channels outside 0..11 have no record: reads give 0 and writes go nowhere.
ChannelRecord *CLocalDevice::bankRecord(int channel)
{
    // A null record makes every caller skip the write or answer 0.
    if (channel < 0 || channel >= CHANNEL_COUNT)
        return nullptr;
    // The dance bank applies only to output channels and only while setup byte 14 is nonzero;
    // inputs always use the sing bank.
    if (isOutputChannel(channel) && m_setup[SETUP_DANCE_MODE] != 0)
        return &m_dance[channel];
    return &m_sing[channel];
}

// The sing record whatever the dance mode, for settings that every caller keeps in the sing bank.
ChannelRecord *CLocalDevice::singRecord(int channel)
{
    if (channel < 0 || channel >= CHANNEL_COUNT)
        return nullptr;
    return &m_sing[channel];
}

// Gain ceiling of the channel's group: setup byte value 60 gives 360 (+12 dB), 0 gives 300 (+6
// dB). The channel is not range checked; clampBandGainsLocked calls it only after bankRecord found
// a record.
int CLocalDevice::gainLimit(int channel) const
{
    return 300 + m_setup[kEqMaximumByte[channel]];
}

// Holds a band frequency index inside what its type allows. Type 1 is capped at 238 on the sub
// channel and at 382 elsewhere, type 2 is raised to at least 238 on the sub and 65 elsewhere, and
// type 3 to at least 367; other types pass unchanged. Example: a type 1 band on the sub asked for
// 300 gets 238.
int CLocalDevice::limitBandFrequency(int channel, const ChannelRecord &rec, int band, int frequency) const
{
    const bool sub = channel == CH_SUB;
    switch (rec.bandType[band]) {
    case 1:
        return std::min(frequency, sub ? 238 : 382);
    case 2:
        return std::max(frequency, sub ? 238 : 65);
    case 3:
        return std::max(frequency, 367);
    default:
        return frequency;
    }
}

// ---- page notification ----

void CLocalDevice::attach(IDISPWIDGET *page)
{
    // A null page is ignored. The same page attached twice is refreshed twice per event.
    if (!page)
        return;
    QMutexLocker lock(&m_observerLock);
    m_observers.append(page);
}

// Removes one entry for the page and tells whether one was found.
bool CLocalDevice::detach(IDISPWIDGET *page)
{
    QMutexLocker lock(&m_observerLock);
    return m_observers.removeOne(page);
}

void CLocalDevice::notifyRefresh(int event, int value1, int value2)
{
    // Pages live on the GUI thread, which may destroy them at any time (dialogs, shutdown):
    // an event raised on a worker thread is handed over in one queued call and announced
    // there, to the pages attached at that moment, in the order the worker raised them.
    // The call is queued on the model's own context object, so a call still pending when
    // the model is destroyed is dropped instead of running on a dead model.
    QCoreApplication *app = QCoreApplication::instance();
    // Off the GUI thread the event is queued; with no application object it is announced at once
    // on the calling thread.
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            &m_guiContext, [this, event, value1, value2] { announce(event, value1, value2); },
            Qt::QueuedConnection);
        return;
    }
    announce(event, value1, value2);
}

void CLocalDevice::announce(int event, int value1, int value2)
{
    // The list is copied under the lock and the pages are called outside it, so a page may attach
    // or detach during its refresh without a deadlock; such a change applies from the next event.
    QList<IDISPWIDGET *> pages;
    {
        QMutexLocker lock(&m_observerLock);
        pages = m_observers;
    }
    for (IDISPWIDGET *page : pages)
        page->refresh(event, value1, value2);
}

// Same snapshot as announce, but called on whatever thread raises the timeout, with no handover to
// the GUI thread.
void CLocalDevice::notifyTimeOut()
{
    QList<IDISPWIDGET *> pages;
    {
        QMutexLocker lock(&m_observerLock);
        pages = m_observers;
    }
    for (IDISPWIDGET *page : pages)
        page->timeOut();
}

void CLocalDevice::setSearchFinished(int) {}
void CLocalDevice::setCommStatus(ICommStatus *) {}

// Kept as a byte: values beyond 0..255 keep only their low 8 bits.
void CLocalDevice::setRecallVolumeMode(int mode)
{
    QMutexLocker lock(&m_dataLock);
    m_recallVolumeMode = static_cast<std::uint8_t>(mode);
}

int CLocalDevice::recallVolumeMode()
{
    QMutexLocker lock(&m_dataLock);
    return m_recallVolumeMode;
}

void CLocalDevice::spareOp1(int) {}
void CLocalDevice::spareOp2(int, int) {}

// Any positive value is stored as 1 and zero as 0; a negative value keeps its low byte, so -1
// becomes 255.
void CLocalDevice::setProgramFlag(int on)
{
    QMutexLocker lock(&m_dataLock);
    m_programFlag = on > 0 ? 1 : static_cast<std::uint8_t>(on);
}

void CLocalDevice::spareOp3(int, int) {}
int CLocalDevice::spareOp4(int) { return 0; }

int CLocalDevice::programFlag()
{
    QMutexLocker lock(&m_dataLock);
    return m_programFlag;
}

int CLocalDevice::spareOp5(int) { return 0; }

// ---- single channel fields ----

int CLocalDevice::readBank(int channel, Field field)
{
    // Reads one byte field of the record bankRecord picks; an out-of-range channel reads 0.
    QMutexLocker lock(&m_dataLock);
    const ChannelRecord *rec = bankRecord(channel);
    return rec ? rec->*field : 0;
}

int CLocalDevice::readSing(int channel, Field field)
{
    QMutexLocker lock(&m_dataLock);
    const ChannelRecord *rec = singRecord(channel);
    return rec ? rec->*field : 0;
}

// The value is narrowed to 8 bits, so 300 is stored as 44.
void CLocalDevice::writeBank(int channel, Field field, int value)
{
    QMutexLocker lock(&m_dataLock);
    if (ChannelRecord *rec = bankRecord(channel))
        rec->*field = static_cast<std::uint8_t>(value);
}

void CLocalDevice::writeSing(int channel, Field field, int value)
{
    QMutexLocker lock(&m_dataLock);
    if (ChannelRecord *rec = singRecord(channel))
        rec->*field = static_cast<std::uint8_t>(value);
}

// The partner is looked up at each call from the current link mode, and written in whatever bank
// bankRecord picks for it; a partner of -1 is skipped by bankRecord.
void CLocalDevice::writeBankAndPartner(int channel, Field field, int value)
{
    QMutexLocker lock(&m_dataLock);
    writeBank(channel, field, value);
    if (m_stereoLink)
        writeBank(linkPartner(channel), field, value);
}

void CLocalDevice::writeSingAndPartner(int channel, Field field, int value)
{
    QMutexLocker lock(&m_dataLock);
    writeSing(channel, field, value);
    if (m_stereoLink)
        writeSing(linkPartner(channel), field, value);
}

// Settings 4, 1 and 3 follow to the stereo partner; settings 5 and 2 stay on the one channel.
void CLocalDevice::setChannelSetting4(int channel, int value) { writeSingAndPartner(channel, &ChannelRecord::setting4, value); }
void CLocalDevice::setChannelSetting5(int channel, int value) { writeSing(channel, &ChannelRecord::setting5, value); }
void CLocalDevice::setChannelSetting1(int channel, int value) { writeBankAndPartner(channel, &ChannelRecord::setting1, value); }
void CLocalDevice::setChannelSetting2(int channel, int value) { writeBank(channel, &ChannelRecord::setting2, value); }
void CLocalDevice::setChannelSetting3(int channel, int value) { writeBankAndPartner(channel, &ChannelRecord::setting3, value); }

void CLocalDevice::setChannelDelay(int channel, int delay)
{
    QMutexLocker lock(&m_dataLock);
    if (ChannelRecord *rec = singRecord(channel))
        rec->delay = delay;
}

// Eight status bytes; other indexes are ignored.
void CLocalDevice::setStatusByte(int index, int value)
{
    QMutexLocker lock(&m_dataLock);
    if (index >= 0 && index < 8)
        m_status[index] = static_cast<std::uint8_t>(value);
}

// Row and column are clamped rather than rejected, so column 25 writes column 20 and row -1 writes
// row 0.
void CLocalDevice::setProgramNameChar(int row, int column, int character)
{
    QMutexLocker lock(&m_dataLock);
    m_nameTable[std::clamp(row, 0, NAME_TABLE_ROWS - 1)][std::clamp(column, 0, 20)] =
        static_cast<std::uint8_t>(character);
}

int CLocalDevice::programNameChar(int row, int column)
{
    QMutexLocker lock(&m_dataLock);
    return m_nameTable[std::clamp(row, 0, NAME_TABLE_ROWS - 1)][std::clamp(column, 0, 20)];
}

void CLocalDevice::sendDelay(int) {}

int CLocalDevice::channelSetting4(int channel) { return readSing(channel, &ChannelRecord::setting4); }
int CLocalDevice::channelSetting5(int channel) { return readSing(channel, &ChannelRecord::setting5); }
int CLocalDevice::channelSetting1(int channel) { return readBank(channel, &ChannelRecord::setting1); }
int CLocalDevice::channelSetting2(int channel) { return readBank(channel, &ChannelRecord::setting2); }
int CLocalDevice::channelSetting3(int channel) { return readBank(channel, &ChannelRecord::setting3); }

int CLocalDevice::channelDelay(int channel)
{
    QMutexLocker lock(&m_dataLock);
    const ChannelRecord *rec = singRecord(channel);
    return rec ? rec->delay : 0;
}

int CLocalDevice::statusByte(int index)
{
    QMutexLocker lock(&m_dataLock);
    return index >= 0 && index < 8 ? m_status[index] : 0;
}

void CLocalDevice::sendEffectFilter(int, int, int) {}
void CLocalDevice::sendHpfFreq(int, int) {}

// The record is written under the lock and the event raised after it is released, so no page runs
// while the lock is held.
void CLocalDevice::setHpfFreq(int channel, int frequency)
{
    {
        QMutexLocker lock(&m_dataLock);
        if (ChannelRecord *rec = bankRecord(channel))
            rec->hpfFreq = frequency;
    }
    notifyRefresh(EV_HPF_FREQ_CHANGED, channel, 0);
}

void CLocalDevice::sendHpfSlope(int, int) {}

// A slope change raises the slope event and then the curve event so the drawn filter is rebuilt.
void CLocalDevice::setHpfSlope(int channel, int slope)
{
    writeBank(channel, &ChannelRecord::hpfSlope, slope);
    notifyRefresh(EV_HPF_SLOPE_CHANGED, channel, 0);
    notifyRefresh(EV_CURVES_CHANGED, channel, 0);
    // Stored once more: a page reacting to the events above may have written the field.
    writeBank(channel, &ChannelRecord::hpfSlope, slope);
}

void CLocalDevice::sendLpfFreq(int, int) {}

void CLocalDevice::setLpfFreq(int channel, int frequency)
{
    {
        QMutexLocker lock(&m_dataLock);
        if (ChannelRecord *rec = bankRecord(channel))
            rec->lpfFreq = frequency;
    }
    notifyRefresh(EV_LPF_FREQ_CHANGED, channel, 0);
}

void CLocalDevice::sendLpfSlope(int, int) {}

void CLocalDevice::setLpfSlope(int channel, int slope)
{
    writeBank(channel, &ChannelRecord::lpfSlope, slope);
    notifyRefresh(EV_LPF_SLOPE_CHANGED, channel, 0);
    notifyRefresh(EV_CURVES_CHANGED, channel, 0);
    writeBank(channel, &ChannelRecord::lpfSlope, slope);
}

// Stores without any event; the sub channel's high-pass index is capped at 238.
void CLocalDevice::setHpfFreqDirect(int channel, int frequency)
{
    QMutexLocker lock(&m_dataLock);
    if (ChannelRecord *rec = bankRecord(channel))
        rec->hpfFreq = channel == CH_SUB ? std::min(frequency, 238) : frequency;
}

void CLocalDevice::setHpfSlopeDirect(int channel, int slope) { writeBank(channel, &ChannelRecord::hpfSlope, slope); }
// Unlike setHpfFreqDirect, this one forwards to setLpfFreq and so raises the frequency event.
void CLocalDevice::setLpfFreqDirect(int channel, int frequency) { setLpfFreq(channel, frequency); }

// Raises only the slope event, not the curve event that setLpfSlope adds.
void CLocalDevice::setLpfSlopeDirect(int channel, int slope)
{
    writeBank(channel, &ChannelRecord::lpfSlope, slope);
    notifyRefresh(EV_LPF_SLOPE_CHANGED, channel, 0);
}

void CLocalDevice::setChannelVolume(int channel, int volume) { writeSing(channel, &ChannelRecord::inputVolume, volume); }

int CLocalDevice::hpfFreq(int channel)
{
    QMutexLocker lock(&m_dataLock);
    const ChannelRecord *rec = bankRecord(channel);
    return rec ? rec->hpfFreq : 0;
}

int CLocalDevice::hpfSlope(int channel) { return readBank(channel, &ChannelRecord::hpfSlope); }

int CLocalDevice::lpfFreq(int channel)
{
    QMutexLocker lock(&m_dataLock);
    const ChannelRecord *rec = bankRecord(channel);
    return rec ? rec->lpfFreq : 0;
}

int CLocalDevice::lpfSlope(int channel) { return readBank(channel, &ChannelRecord::lpfSlope); }
int CLocalDevice::channelVolume(int channel) { return readSing(channel, &ChannelRecord::inputVolume); }

// ---- bands ----

void CLocalDevice::setBandFreq(int channel, int band, int frequency)
{
    // The frequency is held by limitBandFrequency using the band's current type; no event is
    // raised.
    QMutexLocker lock(&m_dataLock);
    ChannelRecord *rec = bankRecord(channel);
    if (rec && validBand(band))
        rec->bandFreq[band] = limitBandFrequency(channel, *rec, band, frequency);
}

// Two caps apply in turn: GAIN_MAX here, then the group limit of clampBandGainsLocked. With setup
// byte 30 the limit is 330, so a gain of 350 ends as 330. The geq flag picks the graphic-EQ array
// instead of the band gain.
void CLocalDevice::setBandGain(int channel, int band, int gain, bool geq)
{
    QMutexLocker lock(&m_dataLock);
    ChannelRecord *rec = bankRecord(channel);
    if (!rec || !validBand(band))
        return;
    gain = std::min(gain, GAIN_MAX);
    (geq ? rec->geqGain : rec->bandGain)[band] = gain;
    clampBandGainsLocked(channel);
}

// The qualified call runs this class's setBandGain even where a derived class overrides it.
void CLocalDevice::setBandGainNoSend(int channel, int band, int gain, bool geq)
{
    CLocalDevice::setBandGain(channel, band, gain, geq);
}

void CLocalDevice::setGeqGainNoSend(int channel, int band, int gain)
{
    QMutexLocker lock(&m_dataLock);
    ChannelRecord *rec = bankRecord(channel);
    if (!rec || !validBand(band))
        return;
    rec->geqGain[band] = std::min(gain, GAIN_MAX);
    // The group limit is applied only when the record written is the sing record; a dance record
    // of an output channel keeps anything up to GAIN_MAX.
    if (rec == &m_sing[channel])
        clampBandGainsLocked(channel);
}

void CLocalDevice::setGeqGain(int channel, int band, int gain) { CLocalDevice::setGeqGainNoSend(channel, band, gain); }

void CLocalDevice::setGeqGainNotify(int channel, int band, int gain)
{
    CLocalDevice::setGeqGainNoSend(channel, band, gain);
    notifyRefresh(EV_BAND_CHANGED, 0, 0);
}

// Writes both banks directly, so the dance mode does not matter; inputs and invalid bands are
// ignored. Only GAIN_MAX applies, not the group limit.
void CLocalDevice::setGeqGainBothBanks(int channel, int band, int danceGain, int singGain)
{
    if (!isOutputChannel(channel) || !validBand(band))
        return;
    {
        QMutexLocker lock(&m_dataLock);
        m_dance[channel].geqGain[band] = std::min(danceGain, GAIN_MAX);
        m_sing[channel].geqGain[band] = std::min(singGain, GAIN_MAX);
    }
    notifyRefresh(EV_BAND_CHANGED, 0, 0);
}

// Q is mirrored to the linked partner, and an event is raised only when a partner record was
// written.
void CLocalDevice::setBandQ(int channel, int band, int q)
{
    bool wrotePartner = false;
    {
        QMutexLocker lock(&m_dataLock);
        if (!validBand(band))
            return;
        if (ChannelRecord *rec = bankRecord(channel))
            rec->bandQ[band] = static_cast<std::uint8_t>(q);
        if (m_stereoLink) {
            if (ChannelRecord *partner = bankRecord(linkPartner(channel))) {
                partner->bandQ[band] = static_cast<std::uint8_t>(q);
                wrotePartner = true;
            }
        }
    }
    if (wrotePartner)
        notifyRefresh(EV_BAND_CHANGED, 0, 0);
}

// Changing a type resets the band to suit it: types 0, 1 and 2 return the gain to 0 dB, type 1
// caps the frequency at 238, type 2 raises it to at least 238, and type 3 sets the frequency to
// 382 and keeps the gain. Other types change only the type.
void CLocalDevice::setBandType(int channel, int band, int type)
{
    {
        QMutexLocker lock(&m_dataLock);
        ChannelRecord *rec = bankRecord(channel);
        if (!rec || !validBand(band))
            return;
        rec->bandType[band] = static_cast<std::uint8_t>(type);
        switch (type) {
        case 0:
            rec->bandGain[band] = GAIN_ZERO_DB;
            break;
        case 1:
            rec->bandGain[band] = GAIN_ZERO_DB;
            rec->bandFreq[band] = std::min(rec->bandFreq[band], 238);
            break;
        case 2:
            rec->bandGain[band] = GAIN_ZERO_DB;
            rec->bandFreq[band] = std::max(rec->bandFreq[band], 238);
            break;
        case 3:
            rec->bandFreq[band] = 382;
            break;
        default:
            break;
        }
    }
    notifyRefresh(EV_BAND_CHANGED, 0, 0);
}

// Stores the bypass byte as given, without an event.
void CLocalDevice::setBandBypass(int channel, int band, int on)
{
    QMutexLocker lock(&m_dataLock);
    ChannelRecord *rec = bankRecord(channel);
    if (rec && validBand(band))
        rec->bandBypass[band] = static_cast<std::uint8_t>(on);
}

// Sets frequency, gain and Q at once without an event; the frequency is limited for the current
// type and then every band of the channel is clamped to the group limit.
void CLocalDevice::setBand(int channel, int band, int frequency, int gain, int q)
{
    QMutexLocker lock(&m_dataLock);
    ChannelRecord *rec = bankRecord(channel);
    if (!rec || !validBand(band))
        return;
    rec->bandFreq[band] = limitBandFrequency(channel, *rec, band, frequency);
    rec->bandGain[band] = gain;
    rec->bandQ[band] = static_cast<std::uint8_t>(q);
    clampBandGainsLocked(channel);
}

// Band getters: an out-of-range channel or band reads 0.
#define ORVEX_BAND_GETTER(name, member)                                                                       \
    int CLocalDevice::name(int channel, int band)                                                             \
    {                                                                                                         \
        QMutexLocker lock(&m_dataLock);                                                                       \
        const ChannelRecord *rec = bankRecord(channel);                                                       \
        return rec && validBand(band) ? int(rec->member[band]) : 0;                                           \
    }
ORVEX_BAND_GETTER(bandFreq, bandFreq)
ORVEX_BAND_GETTER(bandGain, bandGain)
ORVEX_BAND_GETTER(bandQ, bandQ)
ORVEX_BAND_GETTER(bandType, bandType)
ORVEX_BAND_GETTER(bandBypass, bandBypass)
ORVEX_BAND_GETTER(geqGain, geqGain)
#undef ORVEX_BAND_GETTER

int CLocalDevice::eqMode(int channel) { return readBank(channel, &ChannelRecord::eqMode); }
// EQ mode and all-bypass follow the bank in use; the channel switch always lives in the sing bank.
void CLocalDevice::setEqMode(int channel, int mode) { writeBank(channel, &ChannelRecord::eqMode, mode); }
int CLocalDevice::peqAllBypass(int channel) { return readBank(channel, &ChannelRecord::allBypass); }
void CLocalDevice::setPeqAllBypass(int channel, int on) { writeBank(channel, &ChannelRecord::allBypass, on); }
void CLocalDevice::setChannelSwitch(int channel, int value) { writeSing(channel, &ChannelRecord::channelSwitch, value); }
int CLocalDevice::channelSwitch(int channel) { return readSing(channel, &ChannelRecord::channelSwitch); }

// The caller holds the data lock. Every band of the channel's bank returns to a peaking band at 0
// dB, unbypassed, with the channel's default Q and default frequency.
void CLocalDevice::resetPeqLocked(int channel)
{
    ChannelRecord *rec = bankRecord(channel);
    if (!rec)
        return;
    const int bands = bandCount(channel);
    for (int b = 0; b < bands; ++b) {
        rec->bandGain[b] = GAIN_ZERO_DB;
        rec->geqGain[b] = GAIN_ZERO_DB;
        rec->bandBypass[b] = 0;
        rec->bandType[b] = 0;
        rec->bandQ[b] = defaultQIndex[channel];
        rec->bandFreq[b] = defaultBandFrequencyIndex(channel, b);
    }
}

// Announced as a channel selection so pages reload the whole channel, after the lock is released.
void CLocalDevice::resetPeq(int channel)
{
    {
        QMutexLocker lock(&m_dataLock);
        resetPeqLocked(channel);
    }
    notifyRefresh(EV_CHANNEL_SELECTED, channel, 0);
}

// Compressor ratio, threshold and settings 1 and 2 follow to the stereo partner; the knee does
// not.
void CLocalDevice::setCompRatio(int channel, int value) { writeSingAndPartner(channel, &ChannelRecord::compRatio, value); }
void CLocalDevice::setCompSetting1(int channel, int value) { writeSingAndPartner(channel, &ChannelRecord::compSetting1, value); }
void CLocalDevice::setCompThreshold(int channel, int value) { writeSingAndPartner(channel, &ChannelRecord::compThreshold, value); }
void CLocalDevice::setCompSetting2(int channel, int value) { writeSingAndPartner(channel, &ChannelRecord::compSetting2, value); }
void CLocalDevice::setCompKnee(int channel, int value) { writeSing(channel, &ChannelRecord::compKnee, value); }
int CLocalDevice::compRatio(int channel) { return readSing(channel, &ChannelRecord::compRatio); }
int CLocalDevice::compSetting1(int channel) { return readSing(channel, &ChannelRecord::compSetting1); }
int CLocalDevice::compThreshold(int channel) { return readSing(channel, &ChannelRecord::compThreshold); }
int CLocalDevice::compSetting2(int channel) { return readSing(channel, &ChannelRecord::compSetting2); }
int CLocalDevice::compKnee(int channel) { return readSing(channel, &ChannelRecord::compKnee); }

// ---- working state ----

#define ORVEX_BYTE_SETTER(name, member)                                                                       \
    void CLocalDevice::name(int value)                                                                        \
    {                                                                                                         \
        QMutexLocker lock(&m_dataLock);                                                                       \
        member = static_cast<std::uint8_t>(value);                                                            \
    }
#define ORVEX_INT_GETTER(name, member)                                                                        \
    int CLocalDevice::name()                                                                                  \
    {                                                                                                         \
        QMutexLocker lock(&m_dataLock);                                                                       \
        return member;                                                                                        \
    }
// Each setter stores the low byte of its value. setDanceMode writes setup byte 14, so it changes
// which bank bankRecord gives output channels.
ORVEX_BYTE_SETTER(setOnline, m_online)
ORVEX_BYTE_SETTER(setDeviceId, m_deviceId)
ORVEX_BYTE_SETTER(setDeviceOption, m_deviceOption)
ORVEX_BYTE_SETTER(setDanceMode, m_setup[SETUP_DANCE_MODE])
ORVEX_BYTE_SETTER(setManualMode, m_setup[SETUP_MANUAL_MODE])
ORVEX_BYTE_SETTER(setViewIndex, m_viewIndex)
ORVEX_BYTE_SETTER(setStereoLink, m_stereoLink)
ORVEX_BYTE_SETTER(setDelayUnit, m_delayUnit)
ORVEX_BYTE_SETTER(setDisableFlag, m_disableFlag)
ORVEX_INT_GETTER(isDanceMode, m_setup[SETUP_DANCE_MODE])
ORVEX_INT_GETTER(isManualMode, m_setup[SETUP_MANUAL_MODE])
ORVEX_INT_GETTER(isOnline, m_online)
ORVEX_INT_GETTER(graphMode, m_graphMode)
ORVEX_INT_GETTER(deviceId, m_deviceId)
ORVEX_INT_GETTER(deviceOption, m_deviceOption)
ORVEX_INT_GETTER(currentChannel, m_currentChannel)
ORVEX_INT_GETTER(currentBand, m_currentBand)
ORVEX_INT_GETTER(viewIndex, m_viewIndex)
ORVEX_INT_GETTER(isStereoLink, m_stereoLink)
ORVEX_INT_GETTER(delayUnit, m_delayUnit)
ORVEX_INT_GETTER(enableFlag, m_enableFlag)
ORVEX_INT_GETTER(disableFlag, m_disableFlag)
ORVEX_INT_GETTER(busyState, m_busyState)
ORVEX_INT_GETTER(counter, m_counter)
#undef ORVEX_BYTE_SETTER
#undef ORVEX_INT_GETTER

void CLocalDevice::setGraphMode(int mode, int)
{
    // The second argument is not used.
    QMutexLocker lock(&m_dataLock);
    m_graphMode = static_cast<std::uint8_t>(mode);
}

// Choosing a channel also returns the current band to 0 before the event.
void CLocalDevice::selectChannel(int channel)
{
    {
        QMutexLocker lock(&m_dataLock);
        m_currentChannel = static_cast<std::uint8_t>(channel);
        m_currentBand = 0;
    }
    notifyRefresh(EV_CHANNEL_SELECTED, channel, 0);
}

void CLocalDevice::selectBand(int band)
{
    {
        QMutexLocker lock(&m_dataLock);
        m_currentBand = static_cast<std::uint8_t>(band);
    }
    notifyRefresh(EV_BAND_CHANGED, 0, 0);
}

// Copies the sing image bytes listed in kImageSingToDance over their dance counterparts, then
// copies settings 1 to 3 and every band field from sing to dance records for channels 4 and 5 (3
// bands) and 7 and 8 (6 bands). The image copy runs before the data lock is taken; the argument is
// not used.
void CLocalDevice::copySingToDance(int)
{
    for (const auto &pair : kImageSingToDance)
        programImage[pair[1]] = programImage[pair[0]];

    QMutexLocker lock(&m_dataLock);
    for (const auto &[channel, bands] : {std::pair{4, 3}, std::pair{5, 3}, std::pair{7, 6}, std::pair{8, 6}}) {
        const ChannelRecord &sing = m_sing[channel];
        ChannelRecord &dance = m_dance[channel];
        dance.setting1 = sing.setting1;
        dance.setting2 = sing.setting2;
        dance.setting3 = sing.setting3;
        for (int b = 0; b < bands; ++b) {
            dance.geqGain[b] = sing.geqGain[b];
            dance.bandGain[b] = sing.bandGain[b];
            dance.bandQ[b] = sing.bandQ[b];
            dance.bandFreq[b] = sing.bandFreq[b];
            dance.bandBypass[b] = sing.bandBypass[b];
            dance.bandType[b] = sing.bandType[b];
        }
    }
}

// Same narrowing as setProgramFlag: positive becomes 1, zero stays 0.
void CLocalDevice::setEnableFlag(int on, int, int)
{
    QMutexLocker lock(&m_dataLock);
    m_enableFlag = on > 0 ? 1 : static_cast<std::uint8_t>(on);
}

// ---- packed programs ----

std::uint8_t *CLocalDevice::packedRow(int program, int row)
{
    // A null row for an out-of-range program or row; every caller checks it.
    if (program < 0 || program >= PACKED_PROGRAMS || row < 0 || row >= PACKED_ROWS)
        return nullptr;
    return m_packed[program][row];
}

// A program counts as valid when byte 4 of its flags row equals PACKED_VALID. Callers hold the
// data lock.
bool CLocalDevice::packedValid(int program)
{
    const std::uint8_t *flags = packedRow(program, PACKED_FLAGS_ROW);
    return flags && flags[4] == PACKED_VALID;
}

// Copies PROGRAM_NAME_LENGTH bytes with no terminator, so name16 must hold at least that many.
void CLocalDevice::setProgramName(int program, const char *name16)
{
    QMutexLocker lock(&m_dataLock);
    if (std::uint8_t *row = packedRow(program, PACKED_NAME_ROW))
        std::memcpy(row, name16, PROGRAM_NAME_LENGTH);
}

// An invalid program reads as spaces; out16 receives no terminator.
void CLocalDevice::programName(int program, char *out16)
{
    QMutexLocker lock(&m_dataLock);
    if (packedValid(program))
        std::memcpy(out16, packedRow(program, PACKED_NAME_ROW), PROGRAM_NAME_LENGTH);
    else
        std::memset(out16, ' ', PROGRAM_NAME_LENGTH);
}

bool CLocalDevice::isProgramValid(int program)
{
    QMutexLocker lock(&m_dataLock);
    return packedValid(program);
}

// The order matters: storeFlagsRow clears the whole flags row, valid byte included, so the link
// bytes and the valid mark are written after it, through a copy of the row. Only sing records are
// packed. The second storeFlagsRow call repeats the first, as its second argument is not used.
void CLocalDevice::storeProgram(int program, const char *name16)
{
    QMutexLocker lock(&m_dataLock);
    for (int channel = 0; channel <= CH_ECHO; ++channel)
        packChannel(program, channel);
    storeFlagsRow(program, 0);
    storeFlagsRow(program, 1);
    setProgramName(program, name16);
    unsigned char flags[16];
    programRow(program, PACKED_FLAGS_ROW, flags);
    flags[2] = m_stereoLink;
    flags[3] = m_linkMode;
    setProgramRow(program, PACKED_FLAGS_ROW, flags);
    setPackedValid(program, 1);
}

// Loads whatever the rows hold, valid or not, into the sing records, and takes the link mode and
// stereo link from flags bytes 3 and 2.
void CLocalDevice::loadProgram(int program)
{
    QMutexLocker lock(&m_dataLock);
    for (int channel = 0; channel <= CH_ECHO; ++channel)
        unpackChannel(program, channel);
    loadFlagsRow(program, 0);
    loadFlagsRow(program, 1);
    loadWorkingName(program);
    if (const std::uint8_t *flags = packedRow(program, PACKED_FLAGS_ROW)) {
        m_linkMode = flags[3];
        m_stereoLink = flags[2];
    }
}

void CLocalDevice::invalidateProgram(int program) { setPackedValid(program, 0); }
void CLocalDevice::spareOp6() {}
void CLocalDevice::spareOp7(int, int, int) {}
// Returns true without touching m_programFile, so the file methods below still fail while it is
// closed.
bool CLocalDevice::openProgramFile(int, int) { return true; }

void CLocalDevice::closeProgramFile()
{
    if (m_programFile.isOpen())
        m_programFile.close();
}

// Reads rows 0..PACKED_FILE_ROWS-1 in order and stops at the first short row; rows read before it
// stay stored, and the file position returns to the start of the failed row only.
bool CLocalDevice::readProgramFromFile(int program)
{
    if (!m_programFile.isOpen())
        return false;
    for (int row = 0; row < PACKED_FILE_ROWS; ++row) {
        if (!readRowFromFile(program, row))
            return false;
    }
    return true;
}

bool CLocalDevice::writeProgramToFile(int program)
{
    if (!m_programFile.isOpen())
        return false;
    for (int row = 0; row < PACKED_FILE_ROWS; ++row) {
        if (!writeRowToFile(program, row))
            return false;
    }
    return true;
}

bool CLocalDevice::readAllProgramsFromFile()
{
    if (!m_programFile.isOpen())
        return false;
    // Programs 1..16; slot 0 is not part of the file.
    for (int program = 1; program <= 16; ++program) {
        if (!readProgramFromFile(program))
            return false;
    }
    return true;
}

bool CLocalDevice::writeAllProgramsToFile()
{
    if (!m_programFile.isOpen())
        return false;
    for (int program = 1; program <= 16; ++program) {
        if (!writeProgramToFile(program))
            return false;
    }
    return true;
}

// For an out-of-range program or row out16 is left as it was.
void CLocalDevice::programRow(int program, int row, unsigned char *out16)
{
    QMutexLocker lock(&m_dataLock);
    if (const std::uint8_t *source = packedRow(program, row))
        std::memcpy(out16, source, 16);
}

void CLocalDevice::setProgramRow(int program, int row, const unsigned char *row16)
{
    QMutexLocker lock(&m_dataLock);
    if (std::uint8_t *target = packedRow(program, row))
        std::memcpy(target, row16, 16);
}

void CLocalDevice::spareOp8(int) {}
void CLocalDevice::spareOp9(int) {}

// ---- band words ----

void CLocalDevice::storeBandWord(ChannelRecord *rec, int band, BandWord word, bool restrictType)
{
    // Caps frequency, gain and Q at their table maxima; the type is the low nibble and the bypass
    // comes from BAND_BYPASS_BIT. With restrictType, types above 3 become 0. No group limit,
    // partner or event is involved.
    if (!rec || !validBand(band))
        return;
    rec->bandFreq[band] = std::min<int>(word.frequency, FREQUENCY_INDEX_MAX);
    rec->bandGain[band] = std::min<int>(word.gain, GAIN_MAX);
    rec->bandQ[band] = static_cast<std::uint8_t>(std::min<int>(word.q, Q_INDEX_MAX));
    std::uint8_t type = word.type & 0x0F;
    if (restrictType && type > 3)
        type = 0;
    rec->bandType[band] = type;
    rec->bandBypass[band] = (word.type & BAND_BYPASS_BIT) ? 1 : 0;
}

// Restricts the type to 0..3 and raises no event.
void CLocalDevice::setBandWordSilently(unsigned char channel, unsigned char band, BandWord word)
{
    QMutexLocker lock(&m_dataLock);
    storeBandWord(bankRecord(channel), band, word, true);
}

void CLocalDevice::setBandWord(unsigned char channel, unsigned char band, BandWord word)
{
    {
        QMutexLocker lock(&m_dataLock);
        storeBandWord(bankRecord(channel), band, word, false);
    }
    notifyRefresh(EV_BAND_CHANGED, 0, 0);
}

// The channel is unsigned, so only the upper bound needs a check; the band is checked in
// storeBandWord.
void CLocalDevice::setBandWordBothBanks(unsigned char channel, unsigned char band, BandWord sing, BandWord dance)
{
    if (channel >= CHANNEL_COUNT)
        return;
    {
        QMutexLocker lock(&m_dataLock);
        storeBandWord(&m_sing[channel], band, sing, false);
        storeBandWord(&m_dance[channel], band, dance, false);
    }
    notifyRefresh(EV_BAND_CHANGED, 0, 0);
}

// An invalid channel or band gives a default BandWord. The bypass bit is added only when the
// bypass byte is exactly 1: type 2, bypassed, gives 2 + BAND_BYPASS_BIT.
BandWord CLocalDevice::bandWord(unsigned char channel, unsigned char band)
{
    QMutexLocker lock(&m_dataLock);
    BandWord word;
    const ChannelRecord *rec = bankRecord(channel);
    if (!rec || !validBand(band))
        return word;
    word.frequency = static_cast<std::uint16_t>(rec->bandFreq[band]);
    word.gain = static_cast<std::uint16_t>(rec->bandGain[band]);
    word.q = rec->bandQ[band];
    word.type = static_cast<std::uint8_t>(rec->bandType[band] + (rec->bandBypass[band] == 1 ? BAND_BYPASS_BIT : 0));
    return word;
}

void CLocalDevice::sendPing() {}
void CLocalDevice::sendCheck() {}
void CLocalDevice::connect() {}
void CLocalDevice::disconnect() {}

// ---- program image loaders ----

void CLocalDevice::loadOutputsFromImage()
{
    {
        // Both banks of every output channel are loaded, then three events with channel 0 are
        // raised once the lock is released.
        QMutexLocker lock(&m_dataLock);
        for (const OutputLayout &layout : kOutputLayout) {
            loadRecordFromImage(m_sing[layout.sing.channel], layout.sing, programImage);
            loadRecordFromImage(m_dance[layout.dance.channel], layout.dance, programImage);
        }
    }
    notifyRefresh(EV_LPF_FREQ_CHANGED, 0, 0);
    notifyRefresh(EV_LPF_SLOPE_CHANGED, 0, 0);
    notifyRefresh(EV_BAND_CHANGED, 0, 0);
}

// Inputs load into the sing bank only, with no event raised; each input's all-bypass value is
// printed to the debug log.
void CLocalDevice::loadInputsFromImage()
{
    QMutexLocker lock(&m_dataLock);
    for (std::size_t i = 0; i < std::size(kInputLayout); ++i) {
        const ImageLayout &layout = kInputLayout[i];
        loadRecordFromImage(m_sing[layout.channel], layout, programImage);
        qDebug() << kInputBypassTrace[i] << m_sing[layout.channel].allBypass;
    }
}

void CLocalDevice::sendPanelLock(const unsigned char *) {}
void CLocalDevice::sendLogoPage(unsigned char, const unsigned char *) {}
void CLocalDevice::readStatus() {}
void CLocalDevice::sendBandWord(unsigned char, unsigned char, BandWord) {}
void CLocalDevice::sendBandGain(unsigned char, unsigned char, int) {}

// Kind 0 sets all-bypass and kind 1 the EQ mode, both in the sing record even in dance mode; other
// kinds are ignored.
void CLocalDevice::setEqSwitch(unsigned char kind, unsigned char channel, unsigned char value)
{
    if (kind == 0)
        writeSing(channel, &ChannelRecord::allBypass, value);
    else if (kind == 1)
        writeSing(channel, &ChannelRecord::eqMode, value);
}

void CLocalDevice::sendSpare54(unsigned char) {}
void CLocalDevice::sendCompKnee(unsigned char, unsigned char) {}
void CLocalDevice::sendCompAttack(unsigned char, unsigned short) {}
void CLocalDevice::sendCompRelease(unsigned char, unsigned short) {}
void CLocalDevice::sendCompThreshold(unsigned char, unsigned char) {}
void CLocalDevice::sendCompRatio(unsigned char, unsigned char) {}
void CLocalDevice::sendSpare55(unsigned char, unsigned char) {}
void CLocalDevice::sendSpare56(unsigned char, unsigned char) {}
void CLocalDevice::sendSpare96(unsigned char, unsigned char) {}
void CLocalDevice::sendSpare97(unsigned char, unsigned char) {}
void CLocalDevice::sendSpare98(unsigned char, unsigned char) {}
void CLocalDevice::sendSpare99(unsigned char, unsigned char) {}
void CLocalDevice::sendSpare100(unsigned char, unsigned char) {}
void CLocalDevice::sendMicParam(unsigned char, unsigned char) {}
void CLocalDevice::sendEffectParam(unsigned char, unsigned char) {}
void CLocalDevice::sendEffectParam16(unsigned char, unsigned short) {}
void CLocalDevice::readEffectBlock21(unsigned char) {}
void CLocalDevice::readEffectBlock52(unsigned char) {}
void CLocalDevice::sendMusicParam(unsigned char, unsigned char) {}
void CLocalDevice::sendMainParam(unsigned char, unsigned char) {}
void CLocalDevice::sendSurroundParam(unsigned char, unsigned char) {}
void CLocalDevice::sendSubParam(unsigned char, unsigned char) {}
void CLocalDevice::sendCenterParam(unsigned char, unsigned char) {}
void CLocalDevice::sendSpareModuleParam(unsigned char, unsigned char) {}
void CLocalDevice::sendRaw(unsigned char, unsigned char, const unsigned char *) {}
void CLocalDevice::sendBlock53(unsigned char, const unsigned char *, const unsigned char *) {}
void CLocalDevice::sendSpare208(unsigned char, unsigned char) {}
void CLocalDevice::sendSystemParam(unsigned char, unsigned char) {}

// ---- setup block, block 64, code tables ----

void CLocalDevice::setSetupBlock(const unsigned char *block36)
{
    // Copies SETUP_BLOCK_SIZE bytes; band gains are not clamped to the new limits here.
    QMutexLocker lock(&m_dataLock);
    std::memcpy(m_setup.data(), block36, SETUP_BLOCK_SIZE);
}

// The index is a system parameter number from kEqMaximumRows, not a setup byte index. Example:
// parameter 25 with value 20 writes setup byte 32, raising channel 5's limit to 320 and clamping
// its gains to it.
void CLocalDevice::setSetupByte(unsigned char index, unsigned char value)
{
    QMutexLocker lock(&m_dataLock);
    for (const EqMaximumRow &row : kEqMaximumRows) {
        if (row.parameter != index)
            continue;
        m_setup[row.setupByte] = value;
        setupByteHook(row.hookGroup, value);
        for (int i = 0; i < row.channelCount; ++i)
            clampBandGainsLocked(row.channels[i]);
        return;
    }
}

void CLocalDevice::setBlock64Byte(unsigned char index, unsigned char value)
{
    QMutexLocker lock(&m_dataLock);
    // Indexes past 64 write byte 64.
    m_block64[std::min<int>(index, 64)] = value;
}

void CLocalDevice::setupByteHook(int, unsigned char) {}

// Clamps band and graphic-EQ gains of the bank bankRecord picks now; the other bank of an output
// channel is left as it is. The caller holds the data lock.
void CLocalDevice::clampBandGainsLocked(int channel)
{
    ChannelRecord *rec = bankRecord(channel);
    if (!rec)
        return;
    const int limit = gainLimit(channel);
    const int bands = bandCount(channel);
    for (int b = 0; b < bands; ++b) {
        rec->bandGain[b] = std::min(rec->bandGain[b], limit);
        rec->geqGain[b] = std::min(rec->geqGain[b], limit);
    }
}

void CLocalDevice::clampBandGains(int channel)
{
    QMutexLocker lock(&m_dataLock);
    clampBandGainsLocked(channel);
}

unsigned char CLocalDevice::setupByte(unsigned char index)
{
    QMutexLocker lock(&m_dataLock);
    // Indexes past 35, the end of the 36-byte block, read byte 35.
    return m_setup[std::min<int>(index, 35)];
}

unsigned char CLocalDevice::block64Byte(unsigned char index)
{
    QMutexLocker lock(&m_dataLock);
    return m_block64[std::min<int>(index, 64)];
}

void CLocalDevice::readSetupBlock() {}
void CLocalDevice::readBlock64() {}
void CLocalDevice::sendAckedParam(unsigned char, unsigned char) {}

void CLocalDevice::setIrCodeTable(const unsigned char *table70)
{
    QMutexLocker lock(&m_dataLock);
    std::memcpy(m_irCodes.data(), table70, CODE_TABLE_SIZE);
}

void CLocalDevice::readIrCodeTable() {}

void CLocalDevice::setRs232CodeTable(const unsigned char *table70)
{
    QMutexLocker lock(&m_dataLock);
    std::memcpy(m_rs232Codes.data(), table70, CODE_TABLE_SIZE);
}

void CLocalDevice::readRs232CodeTable() {}
void CLocalDevice::sendSpareQuery0() {}
void CLocalDevice::writeProgramPage(unsigned char, unsigned char, const unsigned char *) {}
void CLocalDevice::readProgram(unsigned char, int) {}
void CLocalDevice::saveProgram(unsigned char, const char *) {}
void CLocalDevice::recallProgram(unsigned char) {}
void CLocalDevice::deleteProgram(unsigned char) {}
void CLocalDevice::sendProgramBlock(unsigned char, const unsigned char *) {}
void CLocalDevice::readProgramName(unsigned char) {}
void CLocalDevice::sendRecallVolumeMode(unsigned char) {}
void CLocalDevice::readRecallVolumeMode() {}

unsigned char CLocalDevice::pendingFlag()
{
    QMutexLocker lock(&m_dataLock);
    return m_pendingFlag;
}

void CLocalDevice::setPendingFlag(unsigned char value)
{
    QMutexLocker lock(&m_dataLock);
    m_pendingFlag = value;
}

void CLocalDevice::setCounter(int value)
{
    QMutexLocker lock(&m_dataLock);
    m_counter = value;
}

void CLocalDevice::incrementCounter()
{
    QMutexLocker lock(&m_dataLock);
    ++m_counter;
}

void CLocalDevice::decrementCounter()
{
    QMutexLocker lock(&m_dataLock);
    // Counts down to 0 and stays there: 1 or anything below becomes 0.
    m_counter = m_counter <= 1 ? 0 : m_counter - 1;
}

// Appends 17 bytes to out without clearing it; an out-of-range program appends nothing.
void CLocalDevice::storedProgramName(unsigned char program, QByteArray &out)
{
    QMutexLocker lock(&m_dataLock);
    if (program < STORED_NAME_PROGRAMS)
        out.append(reinterpret_cast<const char *>(m_storedNames[program]), 17);
}

void CLocalDevice::setStoredProgramName(unsigned char program, const char *name17)
{
    QMutexLocker lock(&m_dataLock);
    if (program < STORED_NAME_PROGRAMS)
        std::memcpy(m_storedNames[program], name17, 17);
}

// Copies one page of a program's store; out-of-range program or page leaves out64 untouched.
void CLocalDevice::programPage(unsigned char program, unsigned char page, unsigned char *out64)
{
    QMutexLocker lock(&m_dataLock);
    if (program < PROGRAM_STORE_PROGRAMS && page < PROGRAM_PAGE_COUNT)
        std::memcpy(out64, &m_pageStore[program][page * PROGRAM_PAGE_SIZE], PROGRAM_PAGE_SIZE);
}

// The byte goes into the program's page store and into the current image at the same offset,
// whatever the program.
void CLocalDevice::setProgramByte(unsigned char program, unsigned char page, unsigned char index, unsigned char value)
{
    QMutexLocker lock(&m_dataLock);
    if (program >= PROGRAM_STORE_PROGRAMS || page >= PROGRAM_PAGE_COUNT || index >= PROGRAM_PAGE_SIZE)
        return;
    const int offset = page * PROGRAM_PAGE_SIZE + index;
    m_pageStore[program][offset] = value;
    m_currentImage[offset] = value;
}

void CLocalDevice::setSpareByte1(unsigned char value) { QMutexLocker lock(&m_dataLock); m_spare[1] = value; }
void CLocalDevice::setSpareByte2(unsigned char value) { QMutexLocker lock(&m_dataLock); m_spare[2] = value; }
void CLocalDevice::setSpareByte6(unsigned char value) { QMutexLocker lock(&m_dataLock); m_spare[6] = value; }
void CLocalDevice::setSpareByte4(unsigned char value) { QMutexLocker lock(&m_dataLock); m_spare[4] = value; }
void CLocalDevice::setSpareByte5(unsigned char value) { QMutexLocker lock(&m_dataLock); m_spare[5] = value; }
void CLocalDevice::setSpareByte3(unsigned char value) { QMutexLocker lock(&m_dataLock); m_spare[3] = value; }
void CLocalDevice::setSpareByte7(unsigned char value) { QMutexLocker lock(&m_dataLock); m_spare[7] = value; }

void CLocalDevice::setBusyState(int value)
{
    QMutexLocker lock(&m_dataLock);
    m_busyState = value;
}

unsigned char CLocalDevice::replyStoredFlag()
{
    QMutexLocker lock(&m_dataLock);
    return m_replyStoredFlag;
}

void CLocalDevice::setReplyStoredFlag(unsigned char value)
{
    QMutexLocker lock(&m_dataLock);
    m_replyStoredFlag = value;
}

unsigned char CLocalDevice::spareByte1() { QMutexLocker lock(&m_dataLock); return m_spare[1]; }
unsigned char CLocalDevice::spareByte2() { QMutexLocker lock(&m_dataLock); return m_spare[2]; }
unsigned char CLocalDevice::spareByte6() { QMutexLocker lock(&m_dataLock); return m_spare[6]; }
unsigned char CLocalDevice::spareByte4() { QMutexLocker lock(&m_dataLock); return m_spare[4]; }
unsigned char CLocalDevice::spareByte7() { QMutexLocker lock(&m_dataLock); return m_spare[7]; }
unsigned char CLocalDevice::spareByte3() { QMutexLocker lock(&m_dataLock); return m_spare[3]; }

SetupBlock CLocalDevice::setupBlock()
{
    QMutexLocker lock(&m_dataLock);
    return m_setup;
}

IrCodeTable CLocalDevice::irCodeTable()
{
    QMutexLocker lock(&m_dataLock);
    return m_irCodes;
}

Rs232CodeTable CLocalDevice::rs232CodeTable()
{
    QMutexLocker lock(&m_dataLock);
    return m_rs232Codes;
}

void CLocalDevice::setChineseUi(bool on)
{
    // Relaxed order suffices: the flag is read alone and guards no other data.
    m_chineseUi.store(on, std::memory_order_relaxed);
}

bool CLocalDevice::isChineseUi()
{
    // Every page asks at each tick; a flag on its own needs no lock.
    return m_chineseUi.load(std::memory_order_relaxed);
}

// The argument is not used; the caller receives a copy of the current image.
ProgramImage CLocalDevice::currentProgramImage(int)
{
    QMutexLocker lock(&m_dataLock);
    return m_currentImage;
}

DeviceParams CLocalDevice::deviceParams()
{
    QMutexLocker lock(&m_dataLock);
    return m_deviceParams;
}

EffectBlock CLocalDevice::effectBlock()
{
    QMutexLocker lock(&m_dataLock);
    return m_effectBlock;
}

// Parameter types map to bytes: 0..10 to the same byte, 11..22 one byte higher, 23 to byte 63,
// 48..62 to the same byte, 63 to byte 64; types above 63 are ignored.
void CLocalDevice::setDeviceParam(unsigned char type, unsigned char value)
{
    QMutexLocker lock(&m_dataLock);
    if (type <= 10) {
        m_deviceParams[type] = value;
    } else if (type <= 22) {
        m_deviceParams[type + 1] = value;
    } else if (type == 23) {
        m_deviceParams[63] = value;
    } else if (type <= 47) {
        // 16-bit parameters: the even type sets the word, the odd type adds its high byte.
        const int low = (type % 2 == 0) ? type : type - 1;
        // Pairs 24..47 form little-endian words: type 24 with 0x34 stores 0x0034, then type 25
        // with 0x12 adds 0x1200, giving bytes 0x34 and 0x12.
        int word = m_deviceParams[low] | (m_deviceParams[low + 1] << 8);
        word = (type % 2 == 0) ? value : word + value * 256;
        m_deviceParams[low] = static_cast<std::uint8_t>(word & 0xFF);
        m_deviceParams[low + 1] = static_cast<std::uint8_t>((word >> 8) & 0xFF);
    } else if (type <= 62) {
        m_deviceParams[type] = value;
    } else if (type == 63) {
        m_deviceParams[64] = value;
    }
}

void CLocalDevice::setEffectBlockByte(unsigned char index, unsigned char value)
{
    QMutexLocker lock(&m_dataLock);
    // Indexes past the effect block are ignored.
    if (index < m_effectBlock.size())
        m_effectBlock[index] = value;
}

void CLocalDevice::spareOp10(int) {}

void CLocalDevice::resetAll()
{
    // Not under one lock: resetPeq announces each channel, and no page may run while the
    // data lock is held, or a page waiting for a reply would block the worker that stores it.
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        // Both banks of the channel are set to defaults, then resetPeq resets the bands of the
        // bank in use and announces the channel.
        resetChannel(channel);
        resetPeq(channel);
    }
    QMutexLocker lock(&m_dataLock);
    for (int i = 0; i < 4; ++i)
        clearStatusByte(i);
    resetWorkingState();
    char spaces[PROGRAM_NAME_LENGTH];
    std::memset(spaces, ' ', sizeof spaces);
    for (int program = 0; program < PACKED_PROGRAMS; ++program) {
        // Every program slot is packed from the freshly reset records with a blank name, and every
        // slot but 0 is then marked invalid, so only program 0 reads as valid.
        storeProgram(program, spaces);
        if (program != 0)
            setPackedValid(program, 0);
    }
    std::memset(m_status, 0, sizeof m_status);
}

void CLocalDevice::spareOp11(int, int) {}
void CLocalDevice::spareOp12() {}
void CLocalDevice::setSpareByte0(unsigned char value) { QMutexLocker lock(&m_dataLock); m_spare[0] = value; }
unsigned char CLocalDevice::spareByte0() { QMutexLocker lock(&m_dataLock); return m_spare[0]; }

// Channels outside 0..11, link mode 0 for channels 6..11, and any link mode other than 0 or 1 have
// no partner (-1).
int CLocalDevice::linkPartner(int channel)
{
    if (channel < 0 || channel >= CHANNEL_COUNT)
        return -1;
    QMutexLocker lock(&m_dataLock);
    if (m_linkMode == 1)
        return kLinkPartners[channel];
    if (m_linkMode == 0)
        return channel <= 5 ? kLinkPartners[channel + 6] : -1;
    return -1;
}

void CLocalDevice::shutdownLink() {}

// ---- the model's own operations ----

void CLocalDevice::clearStatusByte(int index)
{
    QMutexLocker lock(&m_dataLock);
    if (index >= 0 && index < 8)
        m_status[index] = 0;
}

// Sets both banks to defaults; sing bands start at index 238 and dance bands at the channel's
// defaults. Only DEFAULT_BAND_COUNT bands are set, and the graphic-EQ gains, setting 5, the knee
// and the EQ mode are not touched here.
void CLocalDevice::resetChannel(int channel)
{
    QMutexLocker lock(&m_dataLock);
    if (channel < 0 || channel >= CHANNEL_COUNT)
        return;
    for (ChannelRecord *rec : {&m_sing[channel], &m_dance[channel]}) {
        const bool dance = rec == &m_dance[channel];
        rec->setting1 = 80;
        rec->setting2 = 0;
        rec->setting3 = 0;
        rec->delay = 0;
        rec->hpfFreq = 34;
        rec->hpfSlope = 1;
        rec->lpfFreq = 395;
        rec->lpfSlope = 1;
        rec->channelSwitch = 0;
        rec->allBypass = 0;
        for (int b = 0; b < DEFAULT_BAND_COUNT; ++b) {
            rec->bandFreq[b] = dance ? defaultBandFrequencyIndex(channel, b) : 238;
            rec->bandGain[b] = GAIN_ZERO_DB;
            rec->bandQ[b] = 10;
            rec->bandType[b] = 0;
            rec->bandBypass[b] = 0;
        }
        rec->compRatio = 30;
        rec->compSetting1 = 11;
        rec->compThreshold = 0;
        rec->compSetting2 = 11;
        rec->setting4 = 0;
    }
}

// The setup flags and the link mode are not touched here.
void CLocalDevice::resetWorkingState()
{
    QMutexLocker lock(&m_dataLock);
    m_online = 0;
    m_graphMode = 0;
    m_deviceId = 1;
    m_deviceOption = 1;
    m_currentChannel = 0;
    m_currentBand = 0;
    m_stereoLink = 0;
    m_programFlag = 0;
}

void CLocalDevice::storeWorkingName(int program)
{
    QMutexLocker lock(&m_dataLock);
    if (std::uint8_t *row = packedRow(program, PACKED_NAME_ROW))
        std::memcpy(row, m_workingName, PROGRAM_NAME_LENGTH);
}

void CLocalDevice::loadWorkingName(int program)
{
    QMutexLocker lock(&m_dataLock);
    if (const std::uint8_t *row = packedRow(program, PACKED_NAME_ROW))
        std::memcpy(m_workingName, row, PROGRAM_NAME_LENGTH);
}

void CLocalDevice::setPackedValid(int program, int on)
{
    QMutexLocker lock(&m_dataLock);
    if (std::uint8_t *flags = packedRow(program, PACKED_FLAGS_ROW))
        flags[4] = on ? PACKED_VALID : 0;
}

// Zeroes the whole flags row, valid mark and link bytes included, then stores the program flag in
// byte 5; the second argument is not used.
void CLocalDevice::storeFlagsRow(int program, int)
{
    QMutexLocker lock(&m_dataLock);
    if (std::uint8_t *flags = packedRow(program, PACKED_FLAGS_ROW)) {
        std::memset(flags, 0, 16);
        flags[5] = m_programFlag;
    }
}

void CLocalDevice::loadFlagsRow(int program, int)
{
    QMutexLocker lock(&m_dataLock);
    if (const std::uint8_t *flags = packedRow(program, PACKED_FLAGS_ROW))
        m_programFlag = flags[5];
}

// Packs the sing record into four rows. Rows base and base + 1 hold five bands of 6 bytes
// (frequency pair, gain pair, Q, type); rows base + 2 and base + 3 hold 17 setting bytes. Both
// buffers start zeroed, so unused bytes are 0. The check on row base + 3 covers all four rows,
// since row numbers only grow.
void CLocalDevice::packChannel(int program, int channel)
{
    QMutexLocker lock(&m_dataLock);
    const ChannelRecord *rec = singRecord(channel);
    const int base = packedRowBase(channel);
    if (!rec || !packedRow(program, base + 3))
        return;
    std::uint8_t bands[32] = {};
    std::uint8_t *out = bands;
    for (int b = 0; b < 5; ++b) {
        putPair(out, rec->bandFreq[b]);
        putPair(out, rec->bandGain[b]);
        *out++ = rec->bandQ[b];
        *out++ = rec->bandType[b];
    }
    std::uint8_t settings[32] = {};
    out = settings;
    *out++ = rec->setting1;
    *out++ = rec->setting3;
    putPair(out, rec->delay);
    putPair(out, rec->hpfFreq);
    *out++ = rec->hpfSlope;
    putPair(out, rec->lpfFreq);
    *out++ = rec->lpfSlope;
    *out++ = rec->compRatio;
    *out++ = rec->compSetting1;
    *out++ = rec->compThreshold;
    *out++ = rec->compSetting2;
    *out++ = rec->setting4;
    *out++ = rec->setting5;
    *out++ = rec->setting2;
    setProgramRow(program, base, bands);
    setProgramRow(program, base + 1, bands + 16);
    setProgramRow(program, base + 2, settings);
    setProgramRow(program, base + 3, settings + 16);
}

// Reverses packChannel into the sing record; the type byte's low nibble is the type and its high
// nibble the bypass.
void CLocalDevice::unpackChannel(int program, int channel)
{
    QMutexLocker lock(&m_dataLock);
    ChannelRecord *rec = singRecord(channel);
    const int base = packedRowBase(channel);
    if (!rec || !packedRow(program, base + 3))
        return;
    std::uint8_t bands[32];
    std::uint8_t settings[32];
    programRow(program, base, bands);
    programRow(program, base + 1, bands + 16);
    programRow(program, base + 2, settings);
    programRow(program, base + 3, settings + 16);
    const std::uint8_t *in = bands;
    for (int b = 0; b < 5; ++b) {
        rec->bandFreq[b] = takePair(in);
        rec->bandGain[b] = takePair(in);
        rec->bandQ[b] = *in++;
        rec->bandType[b] = *in & 0x0F;
        rec->bandBypass[b] = *in++ >> 4;
    }
    in = settings;
    rec->setting1 = *in++;
    rec->setting3 = *in++;
    rec->delay = takePair(in);
    rec->hpfFreq = takePair(in);
    rec->hpfSlope = *in++;
    rec->lpfFreq = takePair(in);
    rec->lpfSlope = *in++;
    rec->compRatio = *in++;
    rec->compSetting1 = *in++;
    rec->compThreshold = *in++;
    rec->compSetting2 = *in++;
    rec->setting4 = *in++;
    rec->setting5 = *in++;
    rec->setting2 = *in++;
}

bool CLocalDevice::writeRowToFile(int program, int row)
{
    if (!m_programFile.isOpen())
        return false;
    // Zero-filled, so an out-of-range row is written as 16 zero bytes.
    unsigned char bytes[16] = {};
    programRow(program, row, bytes);
    const qint64 start = m_programFile.pos();
    if (m_programFile.write(reinterpret_cast<const char *>(bytes), 16) != 16) {
        // A short write moves back to where the row began, so a retry starts at the row boundary.
        m_programFile.seek(start);
        return false;
    }
    return true;
}

bool CLocalDevice::readRowFromFile(int program, int row)
{
    if (!m_programFile.isOpen())
        return false;
    char bytes[16];
    const qint64 start = m_programFile.pos();
    if (m_programFile.read(bytes, 16) != 16) {
        m_programFile.seek(start);
        return false;
    }
    // Only a full 16-byte row reaches the store; a short read leaves it as it was.
    setProgramRow(program, row, reinterpret_cast<const unsigned char *>(bytes));
    return true;
}

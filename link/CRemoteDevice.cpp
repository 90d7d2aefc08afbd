/*
 * Presents the device model through the link: it owns a CLocalDevice that holds every value, and
 * most getters and setters go straight to it. Send and read methods pack their bytes into a
 * Payload and hand a CommandPacket to the protocol engine through post and postRecord; the command
 * table entry gives the code (or leaves it to the sender), the reply length, the attempts, whether
 * it may go out offline, and with the first payload byte the wait. Finished records come back in
 * onCommandDone, which clears the pending flag, stores what a read returned into the local model,
 * announces an event through the model's notifyRefresh, updates the status line and frees the
 * record. Online state in this class is changed only from replies: onConnectDone, the disconnect
 * case and repeated failed pings, with m_connectLock guarding the abandoned-connect mark.
 */
#include "link/CRemoteDevice.h"

#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/UserNotice.h"
#include "device/PageEvents.h"
#include "link/CommandPacket.h"
#include "link/CommandTable.h"
#include "link/IPROTOCOL.h"
#include "shell/ICommStatus.h"

#include <QByteArray>
#include <QDebug>
#include <QString>

#include <algorithm>
#include <cstring>
#include <exception>
#include <initializer_list>

namespace {

// A logo request is one page-number byte followed by these 64 data bytes.
constexpr int LOGO_PAGE_SIZE = 64;
// Only the first 33 setup bytes travel, both when the block is written and when a read-back is
// stored; the rest of the caller's 36-byte block never goes out.
constexpr int SETUP_BLOCK_SENT_BYTES = 33;
// A save request is the program number plus this many name bytes, 16 payload bytes in all.
constexpr int PROGRAM_SAVE_NAME_BYTES = 15;
// A name reply is stored as 17 bytes, the program number in byte 0 and the name after it, into
// columns 0 to 16 of the model's name row.
constexpr int PROGRAM_NAME_RECORD_BYTES = 17;
// The connect reply fills device parameters 0 to 10 from its bytes 0 to 10, and its byte 11 goes
// to parameter 63.
constexpr int CONNECT_PARAM_COUNT = 11;
constexpr int CONNECT_LAST_PARAM = 63;
// An effect read-back fills device parameters 24 to 63 from reply bytes 0 to 39, so parameter 63
// is written both by the connect reply and by an effect read-back.
constexpr int EFFECT_PARAM_FIRST = 24;
constexpr int EFFECT_PARAM_COUNT = 40;
constexpr int STATUS_BYTE_COUNT = 8;
constexpr int BLOCK64_SIZE = 64;
// The caller of readProgram is held this long after each page request is posted.
constexpr unsigned READ_PAGE_SPACING_MS = 30;
// Five failures in a row are tolerated; the sixth takes the model offline.
constexpr int MAX_FAILED_PINGS = 5;
// Put in the model's reply-stored flag by each branch of onCommandDone that stores a read reply.
constexpr unsigned char REPLY_STORED = 100;
// Raised in the pending flag by postRecord; onCommandDone clears it to 0.
constexpr unsigned char COMMAND_PENDING = 100;

// Requests carry 16-bit values low byte first: 1000 (0x03E8) gives a low byte of 232 (0xE8) and a
// high byte of 3.
constexpr int lowByte(int value)
{
    return value & 0xFF;
}

// Bits above 15 are lost: 70000 (0x11170) gives a high byte of 0x11.
constexpr int highByte(int value)
{
    return (value >> 8) & 0xFF;
}

} // namespace

// A status-line text in both UI languages, as UTF-8; showStatus picks one by the model's language
// flag.
struct CRemoteDevice::StatusText
{
    const char *chinese;
    const char *english;
};

namespace {
constexpr CRemoteDevice::StatusText kConnectedText{"连机成功", "Connected"};
constexpr CRemoteDevice::StatusText kDisconnectedText{"离线", "Disconnect"};
// Shows the same English text as a fresh connect; only the Chinese text differs.
constexpr CRemoteDevice::StatusText kStillConnectedText{"连机中", "Connected"};
constexpr CRemoteDevice::StatusText kSendOkText{"发送成功", "Send is OK"};
} // namespace

// Request bytes in the order they go out; never longer than a frame can carry.
class CRemoteDevice::Payload
{
public:
    Payload() = default;
    // Each value keeps only its low 8 bits, so {300} holds the single byte 44 (0x12C cut to 0x2C).
    Payload(std::initializer_list<int> values)
    {
        for (int value : values)
            append(value);
    }

    // Once PAYLOAD_MAX bytes are held, further values are dropped without notice, so size() tells
    // what was kept, which can be less than what was appended.
    Payload &append(int value)
    {
        if (m_size < PAYLOAD_MAX)
            m_bytes[m_size++] = static_cast<unsigned char>(value);
        return *this;
    }

    // Reads exactly count bytes from data, each through the single-byte append and its limit.
    Payload &append(const unsigned char *data, int count)
    {
        for (int i = 0; i < count; ++i)
            append(data[i]);
        return *this;
    }

    const unsigned char *data() const { return m_bytes; }
    int size() const { return m_size; }

private:
    unsigned char m_bytes[PAYLOAD_MAX] = {};
    int m_size = 0;
};

// The local model belongs to this object and lives exactly as long as it; every stored value is
// kept there.
CRemoteDevice::CRemoteDevice()
    : m_local(new CLocalDevice)
{
}

CRemoteDevice::~CRemoteDevice()
{
    delete m_local;
}

// The move variants only store the filter frequency; sendHpfFreq and sendLpfFreq store and also
// send.
void CRemoteDevice::moveHpfFreq(int channel, int frequency)
{
    m_local->setHpfFreq(channel, frequency);
}

// Ignores its arguments; neither the model nor the device is touched.
void CRemoteDevice::spareMove1(int, int) {}

void CRemoteDevice::moveLpfFreq(int channel, int frequency)
{
    m_local->setLpfFreq(channel, frequency);
}

void CRemoteDevice::spareMove2(int, int) {}

// Sends the band's word as the model holds it now, whatever was sent before; it goes out only
// where post allows it.
void CRemoteDevice::resendBand(int channel, int band)
{
    sendBandWord(static_cast<unsigned char>(channel), static_cast<unsigned char>(band),
                 bandWord(static_cast<unsigned char>(channel), static_cast<unsigned char>(band)));
}

// Sends the same request as resendBand.
void CRemoteDevice::resendBandAgain(int channel, int band)
{
    resendBand(channel, band);
}

// The last three arguments are ignored; the request is the one resendBand sends.
void CRemoteDevice::resendBandEx(int channel, int band, int, int, int)
{
    resendBand(channel, band);
}

// Called with each finished record, answered or not; CProtocol calls its listeners from its worker
// thread, so the stores and events below start there. error is 0 only when a valid reply was
// parsed, and records refused or dropped by the engine arrive with error 1.
void CRemoteDevice::onCommandDone(CommandPacket *packet)
{
    // Cleared for every code first, so the flag postRecord raised falls for failed and refused
    // commands too; with several commands in flight it falls with the first one that finishes.
    m_local->setPendingFlag(0);
    const bool succeeded = packet->error == 0;
    // Points into the record; its bytes are read only in the branches for an answered command.
    const unsigned char *reply = packet->reply;

    switch (packet->code) {
    case CMD_PING:
        onPingDone(succeeded);
        break;
    case CMD_CONNECT:
        onConnectDone(succeeded, reply);
        break;
    // Taken offline whether or not the disconnect was answered, so a silent device still leaves
    // the model offline.
    case CMD_DISCONNECT:
        m_local->setOnline(0);
        showStatus(kDisconnectedText);
        notifyRefresh(EV_DISCONNECTED, 0, 0);
        break;
    // Only an answered check announces EV_LINK_CHECK here; failed pings announce it from
    // onPingDone.
    case CMD_SEND_CHECK:
        if (succeeded) {
            showSendOk();
            notifyRefresh(EV_LINK_CHECK, 0, 0);
        }
        break;
    case CMD_PANEL_LOCK:
        notifyRefresh(EV_LOCK_REPLY, 0, 0);
        // The status line's texts of success follow only what the device answered: a
        // request the engine refused or dropped never left the editor.
        if (succeeded)
            showStatus(kStillConnectedText);
        break;
    case CMD_LOGO_PAGE:
        announceWrite(EV_LOGO_PAGE_ACK, *packet);
        break;
    case CMD_EFFECT_PARAM:
        if (succeeded && isEffectReadBack(*packet))
            storeEffectReadBack(reply);
        break;
    // Each answered status read overwrites all 8 status bytes before EV_STATUS_DATA goes out.
    case CMD_READ_STATUS:
        if (succeeded) {
            for (int i = 0; i < STATUS_BYTE_COUNT; ++i)
                m_local->setStatusByte(i, reply[i]);
            notifyRefresh(EV_STATUS_DATA, 0, 0);
            showSendOk();
        }
        break;
    case CMD_WRITE_SETUP:
        if (succeeded)
            showSendOk();
        break;
    // Only the 33 bytes that setSetupBlock sends are taken from the reply.
    case CMD_READ_SETUP:
        if (succeeded) {
            m_local->setReplyStoredFlag(REPLY_STORED);
            for (int i = 0; i < SETUP_BLOCK_SENT_BYTES; ++i)
                m_local->setSetupByte(static_cast<unsigned char>(i), reply[i]);
            notifyRefresh(EV_SETUP_DATA, 0, 0);
            showSendOk();
        }
        break;
    case CMD_WRITE_IR_TABLE:
        announceWrite(EV_IR_TABLE_WRITTEN, *packet);
        break;
    case CMD_READ_IR_TABLE:
        if (succeeded) {
            // The send-ok text below replaces this text on the same sink within the same call.
            showStatus(kStillConnectedText);
            m_local->setReplyStoredFlag(REPLY_STORED);
            m_local->setIrCodeTable(reply);
            notifyRefresh(EV_IR_TABLE_DATA, 0, 0);
            showSendOk();
        }
        break;
    case CMD_WRITE_RS232_TABLE:
        announceWrite(EV_RS232_TABLE_WRITTEN, *packet);
        break;
    case CMD_READ_RS232_TABLE:
        if (succeeded) {
            m_local->setReplyStoredFlag(REPLY_STORED);
            m_local->setRs232CodeTable(reply);
            notifyRefresh(EV_RS232_TABLE_DATA, 0, 0);
            showSendOk();
        }
        break;
    // All 64 reply bytes overwrite the model's block before EV_BLOCK64_DATA.
    case CMD_READ_BLOCK64:
        if (succeeded) {
            m_local->setReplyStoredFlag(REPLY_STORED);
            for (int i = 0; i < BLOCK64_SIZE; ++i)
                m_local->setBlock64Byte(static_cast<unsigned char>(i), reply[i]);
            notifyRefresh(EV_BLOCK64_DATA, 0, 0);
            showSendOk();
        }
        break;
    case CMD_WRITE_PAGE:
        // The program page sends the next page on this event and reports the program as
        // written after the last one; a page the device did not acknowledge must not count,
        // and the writer stops at once instead of waiting out its own time limit.
        announceWrite(EV_PAGE_WRITTEN, *packet);
        break;
    // Program and page are taken from the reply itself, so page replies are stored correctly in
    // whatever order they arrive.
    case CMD_READ_PAGE:
        if (succeeded)
            storePage(reply);
        break;
    case CMD_RECALL_PROGRAM:
        if (succeeded)
            showStatus(kStillConnectedText);
        break;
    // The name row is chosen by reply byte 0, not by the request that was sent.
    case CMD_READ_NAME:
        if (succeeded)
            storeProgramName(reply);
        break;
    // Only reply byte 0 is used, as the mode.
    case CMD_GET_RECALL_VOLUME:
        if (succeeded) {
            m_local->setRecallVolumeMode(reply[0]);
            notifyRefresh(EV_RECALL_VOLUME_DATA, 0, 0);
        }
        break;
    // Any other code is freed with nothing stored or announced.
    default:
        break;
    }
    // Freed after the last use of reply, which points into this record.
    delete packet;
}

// The outcome is decided under m_connectLock, so it cannot interleave with connect clearing the
// abandoned mark or abandonConnect setting it.
void CRemoteDevice::onConnectDone(bool succeeded, const unsigned char *reply)
{
    {
        QMutexLocker lock(&m_connectLock);
        // A reply later than the procedure's wait would bring the editor online after it
        // had ended offline, with nothing read, and the next press would then disconnect.
        if (m_connectAbandoned) {
            qDebug().noquote() << "ConnectState"
                               << "late" << (succeeded ? "reply ignored" : "failure ignored");
            return;
        }
        // A failed connect only clears online: no status text and no EV_CONNECTED are sent from
        // here.
        if (!succeeded) {
            m_local->setOnline(0);
            return;
        }
        for (int k = 0; k < CONNECT_PARAM_COUNT; ++k)
            m_local->setDeviceParam(static_cast<unsigned char>(k), reply[k]);
        m_local->setDeviceParam(CONNECT_LAST_PARAM, reply[CONNECT_PARAM_COUNT]);
        // Online is raised only after all twelve parameters are stored.
        m_local->setOnline(1);
    }
    // The status text and EV_CONNECTED go out after the lock is released; an abandonConnect
    // arriving now no longer undoes this connect.
    showStatus(kConnectedText);
    qDebug().noquote() << "ConnectState"
                       << "0";
    notifyRefresh(EV_CONNECTED, 0, 0);
}

// connect clears this mark, so only replies arriving between this call and the next connect are
// ignored.
void CRemoteDevice::abandonConnect()
{
    QMutexLocker lock(&m_connectLock);
    m_connectAbandoned = true;
}

void CRemoteDevice::announceWrite(int event, const CommandPacket &packet)
{
    // Announced for every finished write, answered or not, so that a page counting its
    // writes always reaches the end. The reply byte of a write that got no valid reply
    // is whatever a broken frame left; it is not passed on.
    const bool acknowledged = packet.error == 0;
    // value1 is the device's first reply byte for an acknowledged write and 0 otherwise; value2
    // tells which case it was.
    notifyRefresh(event, acknowledged ? packet.reply[0] : 0,
                  acknowledged ? WRITE_ACKNOWLEDGED : WRITE_NOT_ACKNOWLEDGED);
}

// The count lives on the application object, and nothing is counted before it exists. A success
// resets the count to 0 without announcing anything; each failure announces EV_LINK_CHECK. Five
// failures in a row leave the model online, and the sixth takes it offline and restarts the count
// at 0.
void CRemoteDevice::onPingDone(bool succeeded)
{
    if (!appObject)
        return;
    if (succeeded) {
        appObject->m_pingFailCount = 0;
        return;
    }
    const int failed = ++appObject->m_pingFailCount;
    qDebug().noquote() << "OnlineSend" << failed;
    if (failed > MAX_FAILED_PINGS) {
        m_local->setOnline(0);
        appObject->m_pingFailCount = 0;
    }
    notifyRefresh(EV_LINK_CHECK, 0, 0);
}

bool CRemoteDevice::isEffectReadBack(const CommandPacket &packet)
{
    // Parameter writes are acknowledged with a single byte; only the mode read-backs
    // carry the effect module's values, and an acknowledgement must not zero them.
    return packet.replyLength == commandEntry(Command::EffectBlock21).replyLength ||
           packet.replyLength == commandEntry(Command::EffectBlock52).replyLength;
}

// Both copies start at reply byte 0: parameters 24 to 63 get bytes 0 to 39, and the effect block
// gets bytes 0 onward for its own size.
void CRemoteDevice::storeEffectReadBack(const unsigned char *reply)
{
    m_local->setReplyStoredFlag(REPLY_STORED);
    for (int i = 0; i < EFFECT_PARAM_COUNT; ++i)
        m_local->setDeviceParam(static_cast<unsigned char>(EFFECT_PARAM_FIRST + i), reply[i]);
    for (int j = 0; j < static_cast<int>(EffectBlock().size()); ++j)
        m_local->setEffectBlockByte(static_cast<unsigned char>(j), reply[j]);
    notifyRefresh(EV_EFFECT_DATA, 0, 0);
}

// Byte 0 is the program, byte 1 the page, and the PROGRAM_PAGE_SIZE data bytes follow from byte 2.
void CRemoteDevice::storePage(const unsigned char *reply)
{
    const int program = reply[0];
    const int page = reply[1];
    // A page the store has no room for is a garbled answer; storing it would land in
    // another program's page or nowhere, and announcing it would make the program
    // page count a page it cannot read.
    if (program >= CLocalDevice::PROGRAM_STORE_PROGRAMS || page >= PROGRAM_PAGE_COUNT) {
        qDebug().noquote() << "page reply out of range" << program << page;
        return;
    }
    for (int i = 0; i < PROGRAM_PAGE_SIZE; ++i)
        m_local->setProgramByte(static_cast<unsigned char>(program), static_cast<unsigned char>(page),
                                static_cast<unsigned char>(i), reply[2 + i]);
    // The event names the program as value1 and the page as value2.
    notifyRefresh(EV_PAGE_DATA, program, page);
}

void CRemoteDevice::storeProgramName(const unsigned char *reply)
{
    const int program = reply[0];
    // The name table would fold an unknown program onto its last row.
    if (program >= CLocalDevice::PROGRAM_STORE_PROGRAMS) {
        qDebug().noquote() << "name reply out of range" << program;
        return;
    }
    // Raised only for a name whose program is in range; all 17 bytes are then copied.
    m_local->setReplyStoredFlag(REPLY_STORED);
    // Column 0 receives the program number itself: the name record starts with it.
    for (int i = 0; i < PROGRAM_NAME_RECORD_BYTES; ++i)
        m_local->setProgramNameChar(program, i, reply[i]);
    notifyRefresh(EV_NAME_DATA, program, 0);
}

// Nothing is shown without a sink; the language is read from the model at each call.
void CRemoteDevice::showStatus(const StatusText &text)
{
    if (m_commStatus)
        m_commStatus->textChanged(QString::fromUtf8(m_local->isChineseUi() ? text.chinese : text.english));
}

// An exception from the status sink becomes an information notice instead of leaving
// onCommandDone, so the record is still freed after it.
void CRemoteDevice::showSendOk()
{
    try {
        showStatus(kSendOkText);
    } catch (const std::exception &error) {
        showUserNotice(NoticeKind::Information, QStringLiteral("Error"), QString::fromUtf8(error.what()));
    }
}

// Returns false without posting when the model is offline and the entry may not go out offline.
// True only means the record was handed on: CProtocol may still refuse it and report it as failed.
bool CRemoteDevice::post(Command command, const Payload &payload, int code)
{
    const CommandEntry &entry = commandEntry(command);
    if (!entry.sentOffline && !m_local->isOnline())
        return false;
    return postRecord(entry, code, payload);
}

// Skips post's offline rule; readProgram calls it directly and checks online itself before each
// page.
bool CRemoteDevice::postRecord(const CommandEntry &entry, int code, const Payload &payload)
{
    if (!m_protocol)
        return false;
    auto *packet = new CommandPacket;
    // An entry marked CODE_FROM_SENDER takes the caller's code, as the module requests and sendRaw
    // pass it; any other entry uses its own code and ignores the argument.
    packet->code = static_cast<std::uint8_t>(entry.code == CODE_FROM_SENDER ? code : entry.code);
    packet->length = static_cast<std::uint8_t>(payload.size());
    // Copies only the bytes that were kept, so the record holds its own copy and the Payload may
    // go out of scope.
    std::memcpy(packet->payload, payload.data(), static_cast<size_t>(payload.size()));
    packet->replyLength = entry.replyLength;
    packet->attempts = entry.attempts;
    // The wait is chosen from the entry and the first payload byte, or from NO_SLOW_ID for an
    // empty request.
    packet->waitMs = commandWaitMs(entry, payload.size() > 0 ? payload.data()[0] : NO_SLOW_ID);
    // Raised before the post: the worker may finish the command and clear the flag
    // before postCommand returns, and a flag raised afterwards would then stay up.
    m_local->setPendingFlag(COMMAND_PENDING);
    m_protocol->postCommand(packet);
    return true;
}

// Nothing is sent for a channel without a module. The request is the module's hpf id, the model's
// frequency low byte first, then the model's slope, with the module's code as sender code.
void CRemoteDevice::sendHpf(int channel)
{
    const ChannelModule *module = channelModule(channel);
    if (!module)
        return;
    const int frequency = m_local->hpfFreq(channel);
    post(Command::ModuleFilter, {module->hpfId, lowByte(frequency), highByte(frequency), m_local->hpfSlope(channel)},
         module->code);
}

// Same layout as sendHpf, with the module's lpf id and the model's lpf values.
void CRemoteDevice::sendLpf(int channel)
{
    const ChannelModule *module = channelModule(channel);
    if (!module)
        return;
    const int frequency = m_local->lpfFreq(channel);
    post(Command::ModuleFilter, {module->lpfId, lowByte(frequency), highByte(frequency), m_local->lpfSlope(channel)},
         module->code);
}

// Attached pages are kept by the local model, and notifyRefresh reaches them through it.
void CRemoteDevice::attach(IDISPWIDGET *page)
{
    m_local->attach(page);
}

bool CRemoteDevice::detach(IDISPWIDGET *page)
{
    return m_local->detach(page);
}

void CRemoteDevice::notifyRefresh(int event, int value1, int value2)
{
    m_local->notifyRefresh(event, value1, value2);
}

void CRemoteDevice::notifyTimeOut()
{
    m_local->notifyTimeOut();
}

void CRemoteDevice::setSearchFinished(int finished)
{
    m_local->setSearchFinished(finished);
}

void CRemoteDevice::setCommStatus(ICommStatus *sink)
{
    m_commStatus = sink;
}

void CRemoteDevice::setRecallVolumeMode(int mode)
{
    m_local->setRecallVolumeMode(mode);
}

int CRemoteDevice::recallVolumeMode()
{
    return m_local->recallVolumeMode();
}

// These ignore their arguments.
void CRemoteDevice::spareOp1(int) {}

void CRemoteDevice::spareOp2(int, int) {}

// Ignores the flag, while programFlag still reads the model's value.
void CRemoteDevice::setProgramFlag(int) {}

void CRemoteDevice::spareOp3(int arg0, int arg1)
{
    m_local->spareOp3(arg0, arg1);
}

int CRemoteDevice::spareOp4(int arg0)
{
    return m_local->spareOp4(arg0);
}

int CRemoteDevice::programFlag()
{
    return m_local->programFlag();
}

int CRemoteDevice::spareOp5(int arg0)
{
    return m_local->spareOp5(arg0);
}

// These five setters ignore their arguments, while the matching getters read the model.
void CRemoteDevice::setChannelSetting4(int, int) {}

void CRemoteDevice::setChannelSetting5(int, int) {}

void CRemoteDevice::setChannelSetting1(int, int) {}

void CRemoteDevice::setChannelSetting2(int, int) {}

void CRemoteDevice::setChannelSetting3(int, int) {}

// Only stores the delay; sendDelay sends it.
void CRemoteDevice::setChannelDelay(int channel, int delay)
{
    m_local->setChannelDelay(channel, delay);
}

void CRemoteDevice::setStatusByte(int index, int value)
{
    m_local->setStatusByte(index, value);
}

void CRemoteDevice::setProgramNameChar(int row, int column, int character)
{
    m_local->setProgramNameChar(row, column, character);
}

int CRemoteDevice::programNameChar(int row, int column)
{
    return m_local->programNameChar(row, column);
}

// The model's delay and switch are read first; nothing goes out for a channel without a module, or
// for a module without a delay id.
void CRemoteDevice::sendDelay(int channel)
{
    const int delay = m_local->channelDelay(channel);
    const int channelSwitch = m_local->channelSwitch(channel);
    const ChannelModule *module = channelModule(channel);
    if (!module || module->delayId == NO_PARAM_ID)
        return;
    // The switch travels in bit 7 of the delay's high byte.
    post(Command::ModuleDelay, {module->delayId, lowByte(delay), highByte(delay) | (channelSwitch & 0xFF)},
         module->code);
}

int CRemoteDevice::channelSetting4(int channel)
{
    return m_local->channelSetting4(channel);
}

int CRemoteDevice::channelSetting5(int channel)
{
    return m_local->channelSetting5(channel);
}

int CRemoteDevice::channelSetting1(int channel)
{
    return m_local->channelSetting1(channel);
}

int CRemoteDevice::channelSetting2(int channel)
{
    return m_local->channelSetting2(channel);
}

int CRemoteDevice::channelSetting3(int channel)
{
    return m_local->channelSetting3(channel);
}

int CRemoteDevice::channelDelay(int channel)
{
    return m_local->channelDelay(channel);
}

int CRemoteDevice::statusByte(int index)
{
    return m_local->statusByte(index);
}

void CRemoteDevice::sendEffectFilter(int id, int frequency, int slope)
{
    post(Command::EffectFilter, {id, lowByte(frequency), highByte(frequency), slope});
}

// Stores the frequency, then sends the whole filter request with the model's current slope.
void CRemoteDevice::sendHpfFreq(int channel, int frequency)
{
    m_local->setHpfFreq(channel, frequency);
    sendHpf(channel);
}

void CRemoteDevice::setHpfFreq(int channel, int frequency)
{
    m_local->setHpfFreq(channel, frequency);
}

// A slope above MAX_SENT_SLOPE_CODE is neither stored nor sent, whereas setHpfSlope stores any
// value without sending.
void CRemoteDevice::sendHpfSlope(int channel, int slope)
{
    if (slope > MAX_SENT_SLOPE_CODE)
        return;
    m_local->setHpfSlope(channel, slope);
    sendHpf(channel);
}

void CRemoteDevice::setHpfSlope(int channel, int slope)
{
    m_local->setHpfSlope(channel, slope);
}

void CRemoteDevice::sendLpfFreq(int channel, int frequency)
{
    m_local->setLpfFreq(channel, frequency);
    sendLpf(channel);
}

void CRemoteDevice::setLpfFreq(int channel, int frequency)
{
    m_local->setLpfFreq(channel, frequency);
}

// Same rule as sendHpfSlope, applied to the low-pass slope.
void CRemoteDevice::sendLpfSlope(int channel, int slope)
{
    if (slope > MAX_SENT_SLOPE_CODE)
        return;
    m_local->setLpfSlope(channel, slope);
    sendLpf(channel);
}

void CRemoteDevice::setLpfSlope(int channel, int slope)
{
    m_local->setLpfSlope(channel, slope);
}

// The Direct setters go to the model's own Direct setters and send nothing.
void CRemoteDevice::setHpfFreqDirect(int channel, int frequency)
{
    m_local->setHpfFreqDirect(channel, frequency);
}

void CRemoteDevice::setHpfSlopeDirect(int channel, int slope)
{
    m_local->setHpfSlopeDirect(channel, slope);
}

void CRemoteDevice::setLpfFreqDirect(int channel, int frequency)
{
    m_local->setLpfFreqDirect(channel, frequency);
}

void CRemoteDevice::setLpfSlopeDirect(int channel, int slope)
{
    m_local->setLpfSlopeDirect(channel, slope);
}

void CRemoteDevice::setChannelVolume(int channel, int volume)
{
    m_local->setChannelVolume(channel, volume);
}

int CRemoteDevice::hpfFreq(int channel)
{
    return m_local->hpfFreq(channel);
}

int CRemoteDevice::hpfSlope(int channel)
{
    return m_local->hpfSlope(channel);
}

int CRemoteDevice::lpfFreq(int channel)
{
    return m_local->lpfFreq(channel);
}

int CRemoteDevice::lpfSlope(int channel)
{
    return m_local->lpfSlope(channel);
}

int CRemoteDevice::channelVolume(int channel)
{
    return m_local->channelVolume(channel);
}

// Band setters other than setBandGain and setGeqGain only store; resendBand sends the stored
// result.
void CRemoteDevice::setBandFreq(int channel, int band, int frequency)
{
    m_local->setBandFreq(channel, band, frequency);
}

// The channel is traced on every call. A PEQ gain (geq false) is stored, then the band's whole
// word is sent as the model now holds it; a GEQ gain is only stored.
void CRemoteDevice::setBandGain(int channel, int band, int gain, bool geq)
{
    qDebug().noquote() << "chouteqch:" << channel;
    m_local->setBandGain(channel, band, gain, geq);
    if (!geq) {
        const auto ch = static_cast<unsigned char>(channel);
        const auto b = static_cast<unsigned char>(band);
        sendBandWord(ch, b, m_local->bandWord(ch, b));
    }
}

void CRemoteDevice::setBandGainNoSend(int channel, int band, int gain, bool geq)
{
    m_local->setBandGainNoSend(channel, band, gain, geq);
}

void CRemoteDevice::setGeqGainNoSend(int channel, int band, int gain)
{
    m_local->setGeqGainNoSend(channel, band, gain);
}

// Stores the gain, then sends it through sendBandGain rather than as a whole band word.
void CRemoteDevice::setGeqGain(int channel, int band, int gain)
{
    m_local->setGeqGain(channel, band, gain);
    sendBandGain(static_cast<unsigned char>(channel), static_cast<unsigned char>(band), gain);
}

void CRemoteDevice::setGeqGainNotify(int channel, int band, int gain)
{
    m_local->setGeqGainNotify(channel, band, gain);
}

void CRemoteDevice::setGeqGainBothBanks(int channel, int band, int danceGain, int singGain)
{
    m_local->setGeqGainBothBanks(channel, band, danceGain, singGain);
}

void CRemoteDevice::setBandQ(int channel, int band, int q)
{
    m_local->setBandQ(channel, band, q);
}

void CRemoteDevice::setBandType(int channel, int band, int type)
{
    m_local->setBandType(channel, band, type);
}

void CRemoteDevice::setBandBypass(int channel, int band, int on)
{
    m_local->setBandBypass(channel, band, on);
}

void CRemoteDevice::setBand(int channel, int band, int frequency, int gain, int q)
{
    m_local->setBand(channel, band, frequency, gain, q);
}

int CRemoteDevice::bandFreq(int channel, int band)
{
    return m_local->bandFreq(channel, band);
}

int CRemoteDevice::bandGain(int channel, int band)
{
    return m_local->bandGain(channel, band);
}

int CRemoteDevice::bandQ(int channel, int band)
{
    return m_local->bandQ(channel, band);
}

int CRemoteDevice::bandType(int channel, int band)
{
    return m_local->bandType(channel, band);
}

int CRemoteDevice::bandBypass(int channel, int band)
{
    return m_local->bandBypass(channel, band);
}

int CRemoteDevice::geqGain(int channel, int band)
{
    return m_local->geqGain(channel, band);
}

int CRemoteDevice::eqMode(int channel)
{
    return m_local->eqMode(channel);
}

void CRemoteDevice::setEqMode(int channel, int mode)
{
    m_local->setEqMode(channel, mode);
}

int CRemoteDevice::peqAllBypass(int channel)
{
    return m_local->peqAllBypass(channel);
}

void CRemoteDevice::setPeqAllBypass(int channel, int on)
{
    m_local->setPeqAllBypass(channel, on);
}

void CRemoteDevice::setChannelSwitch(int channel, int value)
{
    m_local->setChannelSwitch(channel, value);
}

int CRemoteDevice::channelSwitch(int channel)
{
    return m_local->channelSwitch(channel);
}

// Resets the model's PEQ only; nothing is sent.
void CRemoteDevice::resetPeq(int channel)
{
    m_local->resetPeq(channel);
}

void CRemoteDevice::setCompRatio(int channel, int value)
{
    m_local->setCompRatio(channel, value);
}

// Ignores its arguments, while compSetting1 still reads the model.
void CRemoteDevice::setCompSetting1(int, int) {}

void CRemoteDevice::setCompThreshold(int channel, int value)
{
    m_local->setCompThreshold(channel, value);
}

// Ignores its arguments, while compSetting2 still reads the model.
void CRemoteDevice::setCompSetting2(int, int) {}

void CRemoteDevice::setCompKnee(int channel, int value)
{
    m_local->setCompKnee(channel, value);
}

int CRemoteDevice::compRatio(int channel)
{
    return m_local->compRatio(channel);
}

int CRemoteDevice::compSetting1(int channel)
{
    return m_local->compSetting1(channel);
}

int CRemoteDevice::compThreshold(int channel)
{
    return m_local->compThreshold(channel);
}

int CRemoteDevice::compSetting2(int channel)
{
    return m_local->compSetting2(channel);
}

int CRemoteDevice::compKnee(int channel)
{
    return m_local->compKnee(channel);
}

// Ignores its argument: in this class, online is set only from replies in onConnectDone, the
// disconnect case and onPingDone.
void CRemoteDevice::setOnline(int) {}

// Ignores its arguments, while graphMode reads the model.
void CRemoteDevice::setGraphMode(int, int) {}

void CRemoteDevice::setDeviceId(int id)
{
    m_local->setDeviceId(id);
}

void CRemoteDevice::setDeviceOption(int value)
{
    m_local->setDeviceOption(value);
}

void CRemoteDevice::selectChannel(int channel)
{
    m_local->selectChannel(channel);
}

void CRemoteDevice::selectBand(int band)
{
    m_local->selectBand(band);
}

void CRemoteDevice::setDanceMode(int on)
{
    m_local->setDanceMode(on);
}

void CRemoteDevice::setManualMode(int on)
{
    m_local->setManualMode(on);
}

void CRemoteDevice::copySingToDance(int arg0)
{
    m_local->copySingToDance(arg0);
}

void CRemoteDevice::setViewIndex(int value)
{
    m_local->setViewIndex(value);
}

void CRemoteDevice::setStereoLink(int on)
{
    m_local->setStereoLink(on);
}

void CRemoteDevice::setDelayUnit(int unit)
{
    m_local->setDelayUnit(unit);
}

// Ignores its arguments, while setDisableFlag stores and enableFlag still reads the model.
void CRemoteDevice::setEnableFlag(int, int, int) {}

void CRemoteDevice::setDisableFlag(int value)
{
    m_local->setDisableFlag(value);
}

int CRemoteDevice::isDanceMode()
{
    return m_local->isDanceMode();
}

int CRemoteDevice::isManualMode()
{
    return m_local->isManualMode();
}

int CRemoteDevice::isOnline()
{
    return m_local->isOnline();
}

int CRemoteDevice::graphMode()
{
    return m_local->graphMode();
}

int CRemoteDevice::deviceId()
{
    return m_local->deviceId();
}

int CRemoteDevice::deviceOption()
{
    return m_local->deviceOption();
}

int CRemoteDevice::currentChannel()
{
    return m_local->currentChannel();
}

int CRemoteDevice::currentBand()
{
    return m_local->currentBand();
}

int CRemoteDevice::viewIndex()
{
    return m_local->viewIndex();
}

int CRemoteDevice::isStereoLink()
{
    return m_local->isStereoLink();
}

int CRemoteDevice::delayUnit()
{
    return m_local->delayUnit();
}

int CRemoteDevice::enableFlag()
{
    return m_local->enableFlag();
}

int CRemoteDevice::disableFlag()
{
    return m_local->disableFlag();
}

// Ignores its arguments, while programName reads the model's name.
void CRemoteDevice::setProgramName(int, const char *) {}

void CRemoteDevice::programName(int program, char *out16)
{
    m_local->programName(program, out16);
}

bool CRemoteDevice::isProgramValid(int program)
{
    return m_local->isProgramValid(program);
}

// storeProgram, loadProgram and invalidateProgram do nothing here.
void CRemoteDevice::storeProgram(int, const char *) {}

void CRemoteDevice::loadProgram(int) {}

void CRemoteDevice::invalidateProgram(int) {}

void CRemoteDevice::spareOp6() {}

void CRemoteDevice::spareOp7(int, int, int) {}

// Opening and closing the program file go to the model.
bool CRemoteDevice::openProgramFile(int arg0, int arg1)
{
    return m_local->openProgramFile(arg0, arg1);
}

void CRemoteDevice::closeProgramFile()
{
    m_local->closeProgramFile();
}

// The four file transfers do nothing and report success.
bool CRemoteDevice::readProgramFromFile(int)
{
    return true;
}

bool CRemoteDevice::writeProgramToFile(int)
{
    return true;
}

bool CRemoteDevice::readAllProgramsFromFile()
{
    return true;
}

bool CRemoteDevice::writeAllProgramsToFile()
{
    return true;
}

void CRemoteDevice::programRow(int program, int row, unsigned char *out16)
{
    m_local->programRow(program, row, out16);
}

void CRemoteDevice::setProgramRow(int program, int row, const unsigned char *row16)
{
    m_local->setProgramRow(program, row, row16);
}

void CRemoteDevice::spareOp8(int) {}

void CRemoteDevice::spareOp9(int) {}

// The three band-word setters only store; sendBandWord sends.
void CRemoteDevice::setBandWordSilently(unsigned char channel, unsigned char band, BandWord word)
{
    m_local->setBandWordSilently(channel, band, word);
}

void CRemoteDevice::setBandWord(unsigned char channel, unsigned char band, BandWord word)
{
    m_local->setBandWord(channel, band, word);
}

void CRemoteDevice::setBandWordBothBanks(unsigned char channel, unsigned char band, BandWord sing, BandWord dance)
{
    m_local->setBandWordBothBanks(channel, band, sing, dance);
}

BandWord CRemoteDevice::bandWord(unsigned char channel, unsigned char band)
{
    return m_local->bandWord(channel, band);
}

// Empty request; post's offline rule decides whether it goes out.
void CRemoteDevice::sendPing()
{
    post(Command::Ping, {});
}

void CRemoteDevice::sendCheck()
{
    post(Command::SendCheck, {});
}

// The abandoned mark is cleared under the lock before posting, so the reply to this connect is
// accepted unless abandonConnect runs first.
void CRemoteDevice::connect()
{
    {
        QMutexLocker lock(&m_connectLock);
        m_connectAbandoned = false;
    }
    post(Command::Connect, {});
}

// A second disconnect posted right behind this one is dropped by CProtocol.
void CRemoteDevice::disconnect()
{
    post(Command::Disconnect, {});
}

void CRemoteDevice::loadOutputsFromImage()
{
    m_local->loadOutputsFromImage();
}

void CRemoteDevice::loadInputsFromImage()
{
    m_local->loadInputsFromImage();
}

// The request is PANEL_LOCK_RECORD_SIZE bytes copied from record8.
void CRemoteDevice::sendPanelLock(const unsigned char *record8)
{
    post(Command::PanelLock, Payload().append(record8, PANEL_LOCK_RECORD_SIZE));
}

void CRemoteDevice::sendLogoPage(unsigned char page, const unsigned char *data64)
{
    post(Command::LogoPage, Payload({page}).append(data64, LOGO_PAGE_SIZE));
}

void CRemoteDevice::readStatus()
{
    post(Command::ReadStatus, {});
}

// Eight bytes: channel, band, frequency low and high, gain low and high, then q and type, each cut
// to its low 8 bits.
void CRemoteDevice::sendBandWord(unsigned char channel, unsigned char band, BandWord word)
{
    post(Command::Band, {channel, band, lowByte(word.frequency), highByte(word.frequency), lowByte(word.gain),
                         highByte(word.gain), word.q, word.type});
}

// Five bytes with a trailing 0; a gain of -30 goes out as 0xE2, 0xFF.
void CRemoteDevice::sendBandGain(unsigned char channel, unsigned char band, int gain)
{
    post(Command::BandGain, {channel, band, lowByte(gain), highByte(gain), 0});
}

// The model changes first, even when post then refuses the request offline; kind 0 sets the PEQ
// all-bypass switch, and any other kind sets the EQ mode.
void CRemoteDevice::setEqSwitch(unsigned char kind, unsigned char channel, unsigned char value)
{
    if (kind == 0)
        m_local->setPeqAllBypass(channel, value);
    else
        m_local->setEqMode(channel, value);
    post(Command::EqSwitch, {kind, channel, value});
}

void CRemoteDevice::sendSpare54(unsigned char a)
{
    post(Command::Spare54, {a});
}

void CRemoteDevice::sendCompKnee(unsigned char channel, unsigned char value)
{
    post(Command::CompKnee, {channel, value});
}

void CRemoteDevice::sendCompAttack(unsigned char channel, unsigned short value)
{
    post(Command::CompAttack, {channel, lowByte(value), highByte(value)});
}

void CRemoteDevice::sendCompRelease(unsigned char channel, unsigned short value)
{
    post(Command::CompRelease, {channel, lowByte(value), highByte(value)});
}

void CRemoteDevice::sendCompThreshold(unsigned char channel, unsigned char value)
{
    post(Command::CompThreshold, {channel, value});
}

void CRemoteDevice::sendCompRatio(unsigned char channel, unsigned char value)
{
    post(Command::CompRatio, {channel, value});
}

void CRemoteDevice::sendSpare55(unsigned char a, unsigned char b)
{
    post(Command::Spare55, {a, b});
}

void CRemoteDevice::sendSpare56(unsigned char a, unsigned char b)
{
    post(Command::Spare56, {a, b});
}

void CRemoteDevice::sendSpare96(unsigned char a, unsigned char b)
{
    post(Command::Spare96, {a, b});
}

void CRemoteDevice::sendSpare97(unsigned char a, unsigned char b)
{
    post(Command::Spare97, {a, b});
}

void CRemoteDevice::sendSpare98(unsigned char a, unsigned char b)
{
    post(Command::Spare98, {a, b});
}

void CRemoteDevice::sendSpare99(unsigned char a, unsigned char b)
{
    post(Command::Spare99, {a, b});
}

void CRemoteDevice::sendSpare100(unsigned char a, unsigned char b)
{
    post(Command::Spare100, {a, b});
}

// Stored in the model before posting, so the model keeps the value even when post refuses the
// request.
void CRemoteDevice::sendMicParam(unsigned char id, unsigned char value)
{
    m_local->sendMicParam(id, value);
    post(Command::MicParam, {id, value});
}

void CRemoteDevice::sendEffectParam(unsigned char id, unsigned char value)
{
    post(Command::EffectParam, {id, value});
}

// The value goes low byte first: 0x1234 as 0x34, 0x12.
void CRemoteDevice::sendEffectParam16(unsigned char id, unsigned short value)
{
    post(Command::EffectParam16, {id, lowByte(value), highByte(value)});
}

// The first payload byte is the block number itself; onCommandDone tells this read-back from an
// acknowledgement by its reply length.
void CRemoteDevice::readEffectBlock21(unsigned char a)
{
    post(Command::EffectBlock21, {21, a});
}

void CRemoteDevice::readEffectBlock52(unsigned char a)
{
    post(Command::EffectBlock52, {52, a});
}

void CRemoteDevice::sendMusicParam(unsigned char id, unsigned char value)
{
    post(Command::MusicParam, {id, value});
}

void CRemoteDevice::sendMainParam(unsigned char id, unsigned char value)
{
    post(Command::MainParam, {id, value});
}

void CRemoteDevice::sendSurroundParam(unsigned char id, unsigned char value)
{
    post(Command::SurroundParam, {id, value});
}

void CRemoteDevice::sendSubParam(unsigned char id, unsigned char value)
{
    post(Command::SubParam, {id, value});
}

void CRemoteDevice::sendCenterParam(unsigned char id, unsigned char value)
{
    post(Command::CenterParam, {id, value});
}

void CRemoteDevice::sendSpareModuleParam(unsigned char id, unsigned char value)
{
    post(Command::SpareModule85, {id, value});
}

void CRemoteDevice::sendRaw(unsigned char code, unsigned char length, const unsigned char *data)
{
    // A frame carries at most PAYLOAD_MAX bytes; a longer one would overrun the
    // engine's frame buffer and could never reach the device whole.
    if (length > PAYLOAD_MAX) {
        qDebug().noquote() << "sendRaw: payload too long" << length;
        return;
    }
    // The caller's code is passed as sender code.
    post(Command::Raw, Payload().append(data, length), code);
}

void CRemoteDevice::sendBlock53(unsigned char a, const unsigned char *block33, const unsigned char *block6)
{
    // One byte, 33 bytes and 6 bytes: 40 payload bytes in all.
    post(Command::Block53, Payload({a}).append(block33, 33).append(block6, 6));
}

void CRemoteDevice::sendSpare208(unsigned char a, unsigned char b)
{
    m_local->sendSpare208(a, b);
    post(Command::Spare208, {a, b});
}

void CRemoteDevice::sendSystemParam(unsigned char id, unsigned char value)
{
    post(Command::SystemParam, {id, value});
}

void CRemoteDevice::setSetupBlock(const unsigned char *block36)
{
    // The model keeps its copy until the device's own block is read back.
    post(Command::WriteSetup, Payload().append(block36, SETUP_BLOCK_SENT_BYTES));
}

void CRemoteDevice::setSetupByte(unsigned char index, unsigned char value)
{
    // Only stores; setSetupBlock sends the first 33 bytes.
    m_local->setSetupByte(index, value);
}

void CRemoteDevice::setBlock64Byte(unsigned char index, unsigned char value)
{
    m_local->setBlock64Byte(index, value);
}

void CRemoteDevice::setupByteHook(int group, unsigned char value)
{
    m_local->setupByteHook(group, value);
}

void CRemoteDevice::clampBandGains(int channel)
{
    m_local->clampBandGains(channel);
}

unsigned char CRemoteDevice::setupByte(unsigned char index)
{
    return m_local->setupByte(index);
}

unsigned char CRemoteDevice::block64Byte(unsigned char index)
{
    return m_local->block64Byte(index);
}

void CRemoteDevice::readSetupBlock()
{
    post(Command::ReadSetup, {});
}

void CRemoteDevice::readBlock64()
{
    post(Command::ReadBlock64, {});
}

void CRemoteDevice::sendAckedParam(unsigned char id, unsigned char value)
{
    post(Command::AckedParam, {id, value});
}

void CRemoteDevice::setIrCodeTable(const unsigned char *table70)
{
    // CODE_TABLE_SIZE bytes are taken from table70.
    post(Command::WriteIrTable, Payload().append(table70, CODE_TABLE_SIZE));
}

void CRemoteDevice::readIrCodeTable()
{
    post(Command::ReadIrTable, {});
}

void CRemoteDevice::setRs232CodeTable(const unsigned char *table70)
{
    post(Command::WriteRs232Table, Payload().append(table70, CODE_TABLE_SIZE));
}

void CRemoteDevice::readRs232CodeTable()
{
    post(Command::ReadRs232Table, {});
}

void CRemoteDevice::sendSpareQuery0()
{
    post(Command::SpareQuery0, {});
}

void CRemoteDevice::writeProgramPage(unsigned char program, unsigned char page, const unsigned char *data64)
{
    // Program and page first, then PROGRAM_PAGE_SIZE data bytes; the outcome reaches the pages as
    // EV_PAGE_WRITTEN through announceWrite.
    post(Command::WritePage, Payload({program, page}).append(data64, PROGRAM_PAGE_SIZE));
}

// Posts one page request per page and returns once all are posted or the link is down; the replies
// arrive later through storePage. The second argument is ignored.
void CRemoteDevice::readProgram(unsigned char program, int)
{
    for (int page = 0; page < PROGRAM_PAGE_COUNT; ++page) {
        // The pages are posted one by one with waits between, during which the link can go
        // down (the window closes, the device is unplugged): the rest would only wait out
        // their reply times or be dropped.
        if (!m_local->isOnline() || (appObject && appObject->windowClosed()))
            return;
        // Posts with CMD_READ_PAGE as sender code, the code onCommandDone dispatches on;
        // postRecord's result is not used.
        postRecord(commandEntry(Command::ReadPage), CMD_READ_PAGE, {program, page});
        // Holds the caller between pages, so the whole read blocks for PROGRAM_PAGE_COUNT waits.
        delayMs(READ_PAGE_SPACING_MS);
    }
}

void CRemoteDevice::saveProgram(unsigned char program, const char *name15)
{
    // Exactly 15 bytes are read from name15, with no terminator needed.
    post(Command::SaveProgram,
         Payload({program}).append(reinterpret_cast<const unsigned char *>(name15), PROGRAM_SAVE_NAME_BYTES));
}

void CRemoteDevice::recallProgram(unsigned char program)
{
    post(Command::RecallProgram, {program});
}

void CRemoteDevice::deleteProgram(unsigned char program)
{
    post(Command::DeleteProgram, {program});
}

void CRemoteDevice::sendProgramBlock(unsigned char program, const unsigned char *data16)
{
    // Only the first 15 of the 16 bytes passed go out.
    post(Command::ProgramBlock, Payload({program}).append(data16, 15));
}

void CRemoteDevice::readProgramName(unsigned char program)
{
    post(Command::ReadName, {program});
}

void CRemoteDevice::sendRecallVolumeMode(unsigned char mode)
{
    post(Command::SetRecallVolume, {mode});
}

void CRemoteDevice::readRecallVolumeMode()
{
    post(Command::GetRecallVolume, {});
}

// Raised by postRecord and cleared by onCommandDone at the first finished record.
unsigned char CRemoteDevice::pendingFlag()
{
    return m_local->pendingFlag();
}

void CRemoteDevice::setPendingFlag(unsigned char value)
{
    m_local->setPendingFlag(value);
}

int CRemoteDevice::counter()
{
    return m_local->counter();
}

void CRemoteDevice::setCounter(int value)
{
    m_local->setCounter(value);
}

void CRemoteDevice::incrementCounter()
{
    m_local->incrementCounter();
}

void CRemoteDevice::decrementCounter()
{
    m_local->decrementCounter();
}

void CRemoteDevice::storedProgramName(unsigned char program, QByteArray &out)
{
    m_local->storedProgramName(program, out);
}

void CRemoteDevice::setStoredProgramName(unsigned char program, const char *name17)
{
    m_local->setStoredProgramName(program, name17);
}

void CRemoteDevice::programPage(unsigned char program, unsigned char page, unsigned char *out64)
{
    m_local->programPage(program, page, out64);
}

void CRemoteDevice::setProgramByte(unsigned char program, unsigned char page, unsigned char index, unsigned char value)
{
    m_local->setProgramByte(program, page, index, value);
}

void CRemoteDevice::setSpareByte1(unsigned char value)
{
    m_local->setSpareByte1(value);
}

void CRemoteDevice::setSpareByte2(unsigned char value)
{
    m_local->setSpareByte2(value);
}

void CRemoteDevice::setSpareByte6(unsigned char value)
{
    m_local->setSpareByte6(value);
}

void CRemoteDevice::setSpareByte4(unsigned char value)
{
    m_local->setSpareByte4(value);
}

void CRemoteDevice::setSpareByte5(unsigned char value)
{
    m_local->setSpareByte5(value);
}

// Ignores its value, while spareByte3 still reads the model.
void CRemoteDevice::setSpareByte3(unsigned char) {}

void CRemoteDevice::setSpareByte7(unsigned char value)
{
    m_local->setSpareByte7(value);
}

int CRemoteDevice::busyState()
{
    return m_local->busyState();
}

void CRemoteDevice::setBusyState(int value)
{
    m_local->setBusyState(value);
}

// Set to REPLY_STORED by each branch of onCommandDone that stores a read reply.
unsigned char CRemoteDevice::replyStoredFlag()
{
    return m_local->replyStoredFlag();
}

void CRemoteDevice::setReplyStoredFlag(unsigned char value)
{
    m_local->setReplyStoredFlag(value);
}

unsigned char CRemoteDevice::spareByte1()
{
    return m_local->spareByte1();
}

unsigned char CRemoteDevice::spareByte2()
{
    return m_local->spareByte2();
}

unsigned char CRemoteDevice::spareByte6()
{
    return m_local->spareByte6();
}

unsigned char CRemoteDevice::spareByte4()
{
    return m_local->spareByte4();
}

unsigned char CRemoteDevice::spareByte7()
{
    return m_local->spareByte7();
}

unsigned char CRemoteDevice::spareByte3()
{
    return m_local->spareByte3();
}

SetupBlock CRemoteDevice::setupBlock()
{
    return m_local->setupBlock();
}

IrCodeTable CRemoteDevice::irCodeTable()
{
    return m_local->irCodeTable();
}

Rs232CodeTable CRemoteDevice::rs232CodeTable()
{
    return m_local->rs232CodeTable();
}

// Read by showStatus at each call, so a change applies from the next status text on.
void CRemoteDevice::setChineseUi(bool on)
{
    m_local->setChineseUi(on);
}

bool CRemoteDevice::isChineseUi()
{
    return m_local->isChineseUi();
}

ProgramImage CRemoteDevice::currentProgramImage(int arg0)
{
    return m_local->currentProgramImage(arg0);
}

DeviceParams CRemoteDevice::deviceParams()
{
    return m_local->deviceParams();
}

EffectBlock CRemoteDevice::effectBlock()
{
    return m_local->effectBlock();
}

void CRemoteDevice::setDeviceParam(unsigned char type, unsigned char value)
{
    m_local->setDeviceParam(type, value);
}

void CRemoteDevice::setEffectBlockByte(unsigned char index, unsigned char value)
{
    m_local->setEffectBlockByte(index, value);
}

void CRemoteDevice::spareOp10(int) {}

// Does nothing here.
void CRemoteDevice::resetAll() {}

void CRemoteDevice::spareOp11(int, int) {}

void CRemoteDevice::spareOp12() {}

void CRemoteDevice::setSpareByte0(unsigned char value)
{
    m_local->setSpareByte0(value);
}

unsigned char CRemoteDevice::spareByte0()
{
    return m_local->spareByte0();
}

int CRemoteDevice::linkPartner(int channel)
{
    return m_local->linkPartner(channel);
}

// Same as disconnect, under post's offline rule and CProtocol's duplicate-disconnect rule.
void CRemoteDevice::shutdownLink()
{
    disconnect();
}

/*
 * Checks how CLocalDevice copies the shared global byte array programImage into its channel
 * settings. Each test starts from an all-zero image, writes chosen bytes at known offsets, runs
 * loadInputsFromImage or loadOutputsFromImage, and reads the values back through the model's
 * getters. The data rows hold each channel's offset table, and checkLoadedRecord drives both
 * loaders from them. A ProbePage attached in init records the events the model sends, so tests can
 * tell which loads announce changes. init and cleanup zero the image around every test, because
 * the image is global state that outlives any one model.
 */
#include "device/CLocalDevice.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "support/ModelHelpers.h"
#include "support/ProbePage.h"

#include <QtTest>

#include <memory>

namespace {

// Shorthand for the text ProbePage records for one event, so that expected event lists compare as
// plain strings.
QString ev(int cmd, int arg1 = 0, int arg2 = 0)
{
    return ProbePage::eventText(cmd, arg1, arg2);
}

// Stores a 16-bit value little-endian, low byte first: 0x1234 at offset 41 puts 0x34 in byte 41
// and 0x12 in byte 42. Bits above 0xFFFF are lost.
void putWord(int offset, int value)
{
    programImage[offset] = static_cast<std::uint8_t>(value & 0xFF);
    programImage[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Columns shared by the input and output offset tables: the channel, the bank it belongs to, the
// offsets of the filter words and slope bytes, the bypass-all byte, the first band, and how many
// 6-byte bands follow it.
void addLayoutColumns()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("dance");
    QTest::addColumn<int>("hpf");
    QTest::addColumn<int>("hpfSlope");
    QTest::addColumn<int>("lpf");
    QTest::addColumn<int>("lpfSlope");
    QTest::addColumn<int>("allBypass");
    QTest::addColumn<int>("firstBand");
    QTest::addColumn<int>("bands");
}

} // namespace

class TestProgramImage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void inputLoaderReadsItsOffsets_data();
    void inputLoaderReadsItsOffsets();
    void outputLoaderReadsItsOffsets_data();
    void outputLoaderReadsItsOffsets();
    void allBypassKeepsBit0_data();
    void allBypassKeepsBit0();
    void bandTypeByteSplitsIntoTypeAndBypass_data();
    void bandTypeByteSplitsIntoTypeAndBypass();
    void allZeroImageLoadsZeros();
    void outputLoaderAnnouncesAndFillsBothBanks();
    void copySingToDanceCopiesImageBytes();

private:
    void checkLoadedRecord();

    // Rebuilt in init so that no setting leaks between tests; cleanup destroys it before zeroing
    // the image.
    std::unique_ptr<CLocalDevice> m_model;
    // Collects the model's events; init clears it before attaching it to the new model.
    ProbePage m_page;
};

// Zeroing first means the new model and every loader see only the bytes the test itself writes.
void TestProgramImage::init()
{
    programImage.fill(0);
    m_model = std::make_unique<CLocalDevice>();
    m_page.clear();
    m_model->attach(&m_page);
}

void TestProgramImage::cleanup()
{
    m_model.reset();
    programImage.fill(0);
}

// Offsets of each input channel's single record. Each band takes 6 bytes, so mic A's 15 bands from
// 518 end at 607. The inputs' bypass-all bytes sit together at 1988..1992, and the reverb's sits
// apart at 2650.
void TestProgramImage::inputLoaderReadsItsOffsets_data()
{
    addLayoutColumns();
    QTest::newRow("mic A") << 0 << false << 41 << 43 << 44 << 46 << 1988 << 518 << 15;
    QTest::newRow("mic B") << 1 << false << 67 << 69 << 70 << 72 << 1989 << 638 << 15;
    QTest::newRow("echo") << 6 << false << 94 << 96 << 97 << 99 << 1990 << 758 << 5;
    QTest::newRow("music L") << 2 << false << 204 << 206 << 207 << 209 << 1991 << 848 << 10;
    QTest::newRow("music R") << 3 << false << 231 << 233 << 234 << 236 << 1992 << 968 << 10;
    QTest::newRow("reverb") << 11 << false << 2651 << 2653 << 2654 << 2656 << 2650 << 2560 << 5;
}

void TestProgramImage::inputLoaderReadsItsOffsets()
{
    checkLoadedRecord();
}

// Each output channel has two records, sing and dance, at separate offsets; a dance row is read
// back after setDanceMode(1).
void TestProgramImage::outputLoaderReadsItsOffsets_data()
{
    addLayoutColumns();
    QTest::newRow("main L sing") << 7 << false << 262 << 264 << 265 << 267 << 1993 << 1088 << 10;
    QTest::newRow("main L dance") << 7 << true << 276 << 278 << 279 << 281 << 1994 << 1178 << 10;
    QTest::newRow("main R sing") << 8 << false << 305 << 307 << 308 << 310 << 1995 << 1268 << 10;
    QTest::newRow("main R dance") << 8 << true << 318 << 320 << 321 << 323 << 1996 << 1358 << 10;
    QTest::newRow("subwoofer sing") << 4 << false << 346 << 348 << 349 << 351 << 1997 << 1448 << 3;
    QTest::newRow("subwoofer dance") << 4 << true << 359 << 361 << 362 << 364 << 1998 << 1508 << 3;
    QTest::newRow("centre sing") << 5 << false << 387 << 389 << 390 << 392 << 1999 << 1568 << 3;
    QTest::newRow("centre dance") << 5 << true << 400 << 402 << 403 << 405 << 2000 << 1658 << 3;
    QTest::newRow("surround L sing") << 9 << false << 428 << 430 << 431 << 433 << 2001 << 1748 << 5;
    QTest::newRow("surround L dance") << 9 << true << 442 << 444 << 445 << 447 << 2002 << 1808 << 5;
    QTest::newRow("surround R sing") << 10 << false << 471 << 473 << 474 << 476 << 2003 << 1868 << 5;
    QTest::newRow("surround R dance") << 10 << true << 484 << 486 << 487 << 489 << 2004 << 1928 << 5;
}

void TestProgramImage::outputLoaderReadsItsOffsets()
{
    checkLoadedRecord();
}

// Writes one record's fields, and nothing else, into a zero image, loads it and reads it
// back from the record's bank; the channel's other bank must hold only zeros.
void TestProgramImage::checkLoadedRecord()
{
    QFETCH(int, channel);
    QFETCH(bool, dance);
    QFETCH(int, hpf);
    QFETCH(int, hpfSlope);
    QFETCH(int, lpf);
    QFETCH(int, lpfSlope);
    QFETCH(int, allBypass);
    QFETCH(int, firstBand);
    QFETCH(int, bands);
    CLocalDevice &m = *m_model;
    // Both data tables use this one helper; the name of the running test function chooses the
    // loader.
    const bool output = QByteArray(QTest::currentTestFunction()).startsWith("output");

    putWord(hpf, 0x1234); // word values are taken as they are, without the index limit
    programImage[hpfSlope] = 0x55;
    putWord(lpf, 0x0456);
    programImage[lpfSlope] = 0x66;
    // Only bit 0 of the bypass-all byte counts, so 0x03 must read back as 1.
    programImage[allBypass] = 0x03;
    for (int band = 0; band < bands; ++band) {
        // Band b starts 6 bytes after band b - 1: frequency word, gain word, Q byte, then the type
        // byte. For mic A band 2 that is offset 530: 0x0102 at 530, 502 at 532, 47 at 534 and 3 at
        // 535.
        const int at = firstBand + 6 * band;
        putWord(at, 0x0100 + band);
        putWord(at + 2, 500 + band);
        programImage[at + 4] = static_cast<std::uint8_t>(45 + band);
        // Odd bands set bit 4, the bypass flag, beside the type in the low bits. Band 1 writes
        // 0x12, which reads back as type 2 with bypass 1.
        programImage[at + 5] = static_cast<std::uint8_t>((band % 2 ? 0x10 : 0) | (band + 1));
    }
    putWord(firstBand + 6 * bands, 0x0200); // the word after the last band is not a band
    // Snapshot used to prove that the loader leaves the image as it was.
    const ProgramImage image = programImage;
    // The bank is chosen before loading, so the getters below read the record's own bank.
    m.setDanceMode(dance ? 1 : 0);
    // Taken before the load. The band past the last must keep this value, which shows the loader
    // reads exactly `bands` records and not the 0x0200 word after them.
    const int pastBandBefore = m.bandFreq(channel, bands);

    if (output)
        m.loadOutputsFromImage();
    else
        m.loadInputsFromImage();
    QCOMPARE(programImage, image); // the loaders only read the image

    QCOMPARE(m.hpfFreq(channel), 0x1234);
    QCOMPARE(m.hpfSlope(channel), 0x55);
    QCOMPARE(m.lpfFreq(channel), 0x0456);
    QCOMPARE(m.lpfSlope(channel), 0x66);
    QCOMPARE(m.peqAllBypass(channel), 1);
    for (int band = 0; band < bands; ++band) {
        QCOMPARE(m.bandFreq(channel, band), 0x0100 + band);
        QCOMPARE(m.bandGain(channel, band), 500 + band);
        QCOMPARE(m.bandQ(channel, band), 45 + band);
        QCOMPARE(m.bandType(channel, band), band + 1);
        QCOMPARE(m.bandBypass(channel, band), band % 2);
    }
    QCOMPARE(m.bandFreq(channel, bands), pastBandBefore);
    // The output loader fills both banks. Flipping the mode exposes the other bank, whose offsets
    // held only zeros.
    if (output) {
        m.setDanceMode(dance ? 0 : 1);
        QCOMPARE(m.hpfFreq(channel), 0);
        QCOMPARE(m.lpfSlope(channel), 0);
        QCOMPARE(m.peqAllBypass(channel), 0);
        QCOMPARE(m.bandFreq(channel, 0), 0);
        QCOMPARE(m.bandGain(channel, bands - 1), 0);
    }
}

// One channel from each bypass-all group: mic A (inputs), main L sing (outputs) and the reverb.
// 0xFE has every bit set except bit 0 and reads 0; 0x02 also reads 0.
void TestProgramImage::allBypassKeepsBit0_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("allBypass");
    for (const auto &[channel, offset] : {std::pair{0, 1988}, std::pair{7, 1993}, std::pair{11, 2650}}) {
        QTest::addRow("channel %d, 0x03", channel) << channel << offset << 0x03 << 1;
        QTest::addRow("channel %d, 0x02", channel) << channel << offset << 0x02 << 0;
        QTest::addRow("channel %d, 0xFE", channel) << channel << offset << 0xFE << 0;
        QTest::addRow("channel %d, 0xFF", channel) << channel << offset << 0xFF << 1;
    }
}

void TestProgramImage::allBypassKeepsBit0()
{
    QFETCH(int, channel);
    QFETCH(int, offset);
    QFETCH(int, byte);
    QFETCH(int, allBypass);
    programImage[offset] = static_cast<std::uint8_t>(byte);
    // Both loaders run, so each row works whichever loader owns its channel.
    m_model->loadInputsFromImage();
    m_model->loadOutputsFromImage();
    QCOMPARE(m_model->peqAllBypass(channel), allBypass);
}

// A type byte keeps the type in its low 4 bits and the bypass in bit 4; bits 5..7 are dropped. For
// example, 0xF3 gives type 3 with bypass 1.
void TestProgramImage::bandTypeByteSplitsIntoTypeAndBypass_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bypass");
    QTest::newRow("bypassed high shelf") << 0x12 << 2 << 1;
    QTest::newRow("type 5") << 0x05 << 5 << 0;
    QTest::newRow("bypassed type 15") << 0x1F << 15 << 1;
    QTest::newRow("bit 5 alone") << 0x20 << 0 << 0;
    QTest::newRow("upper bits with bypass") << 0xF3 << 3 << 1;
}

void TestProgramImage::bandTypeByteSplitsIntoTypeAndBypass()
{
    QFETCH(int, byte);
    QFETCH(int, type);
    QFETCH(int, bypass);
    programImage[1093] = static_cast<std::uint8_t>(byte); // main L sing band 0
    programImage[523] = static_cast<std::uint8_t>(byte);  // mic A band 0
    m_model->loadOutputsFromImage();
    m_model->loadInputsFromImage();
    // Channel 7 is read through the output loader's main L sing record and channel 0 through mic
    // A's input record. bandWord(...).type rebuilds the byte from type and bypass only, so 0xF3
    // comes back as 0x13.
    for (int channel : {7, 0}) {
        QCOMPARE(m_model->bandType(channel, 0), type);
        QCOMPARE(m_model->bandBypass(channel, 0), bypass);
        QCOMPARE(int(m_model->bandWord(channel, 0).type), type | (bypass ? 0x10 : 0));
    }
}

void TestProgramImage::allZeroImageLoadsZeros()
{
    CLocalDevice &m = *m_model;
    m.loadInputsFromImage();
    m.loadOutputsFromImage();
    // Band counts per channel, the same as bandCount in the value tables, so no channel is checked
    // past its own bands.
    const int bandCounts[CHANNEL_COUNT] = {15, 15, 10, 10, 3, 3, 5, 10, 10, 5, 5, 5};
    // Both banks are checked, because the output loader fills each bank from its own offsets.
    for (int dance : {0, 1}) {
        m.setDanceMode(dance);
        for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
            QCOMPARE(m.hpfFreq(channel), 0);
            QCOMPARE(m.lpfFreq(channel), 0);
            for (int band = 0; band < bandCounts[channel]; ++band) {
                QCOMPARE(m.bandFreq(channel, band), 0);
                QCOMPARE(m.bandGain(channel, band), 0);
                QCOMPARE(m.bandQ(channel, band), 0);
            }
        }
    }
}

void TestProgramImage::outputLoaderAnnouncesAndFillsBothBanks()
{
    CLocalDevice &m = *m_model;
    // 262 and 276 are main L's sing and dance HPF words; 41 is mic A's.
    putWord(262, 111);
    putWord(276, 222);
    putWord(41, 333);
    m.setDanceMode(1);

    m.loadInputsFromImage();
    // Loading the inputs sends no event.
    QCOMPARE(m_page.events(), QStringList{});
    m.loadOutputsFromImage();
    // The output load sends exactly these three events, in this order, for the whole load.
    QCOMPARE(m_page.events(), (QStringList{ev(EV_LPF_FREQ_CHANGED), ev(EV_LPF_SLOPE_CHANGED), ev(EV_BAND_CHANGED)}));
    // In dance mode 1, main L shows its dance bank; mic A has a single record, so the mode does
    // not affect it.
    QCOMPARE(m.hpfFreq(7), 222);
    QCOMPARE(m.hpfFreq(0), 333);
    m.setDanceMode(0);
    QCOMPARE(m.hpfFreq(7), 111);
    QCOMPARE(m.hpfFreq(0), 333);
}

void TestProgramImage::copySingToDanceCopiesImageBytes()
{
    // The pattern (i * 7 + 3) & 0xFF makes neighbouring bytes differ, so a copy to the wrong place
    // or of the wrong length changes a byte the loop below compares.
    for (int i = 0; i < PROGRAM_IMAGE_SIZE; ++i)
        programImage[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
    ProgramImage expected = programImage;
    // The four volumes and the phase of each sing block go to the dance block; each
    // channel's sing reverb volume goes to its dance reverb volume.
    const int copies[][2] = {
        {256, 270}, {257, 271}, {258, 272}, {259, 273}, {268, 282}, {284, 285}, // main L
        {299, 312}, {300, 313}, {301, 314}, {302, 315}, {311, 324}, {325, 326}, // main R
        {340, 353}, {341, 354}, {342, 355}, {343, 356}, {352, 365}, {366, 367}, // subwoofer
        {381, 394}, {382, 395}, {383, 396}, {384, 397}, {393, 406}, {407, 408}, // centre
    };
    for (const auto &copy : copies)
        expected[copy[1]] = programImage[copy[0]];

    // copySingToDance works on programImage in place. Every byte is compared, so each byte outside
    // the 24 pairs must stay unchanged.
    m_model->copySingToDance(0);
    for (int i = 0; i < PROGRAM_IMAGE_SIZE; ++i)
        QVERIFY2(programImage[i] == expected[i], qPrintable(QStringLiteral("byte %1").arg(i)));
    // Main L's sing reverb volume itself is kept: byte 283 is not part of its pair.
    QCOMPARE(int(programImage[284]), (284 * 7 + 3) & 0xFF);
    // The copy sends no event.
    QCOMPARE(m_page.events(), QStringList{});
}

QTEST_GUILESS_MAIN(TestProgramImage)
#include "tst_programimage.moc"

/*
 * Checks how CLocalDevice stores its parameter bytes: the mapping of device parameter types to
 * bytes, and setup bytes that hold EQ maxima and lower band gains above them. It also covers bank
 * switching through dance mode and the index limits of the setup, 64-byte, effect and status
 * blocks, and the copying of the two code tables. init gives every test a new device attached to a
 * ProbePage whose event list starts empty. Several tests end by requiring that list to stay empty,
 * which shows these writes send nothing to the page.
 */
#include "device/CLocalDevice.h"
#include "support/ModelHelpers.h"
#include "support/ProbePage.h"

#include <QtTest>

#include <memory>

using ByteMap = QMap<int, int>;

class TestDeviceParams : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setDeviceParamStoresByType_data();
    void setDeviceParamStoresByType();

    void setSetupByteStoresEqMaximumAndClamps_data();
    void setSetupByteStoresEqMaximumAndClamps();
    void clampLowersTheRecordOfTheCurrentBank_data();
    void clampLowersTheRecordOfTheCurrentBank();
    void setSetupByteIgnoresOtherParameters_data();
    void setSetupByteIgnoresOtherParameters();
    void setupBlockWriteSwitchesBankWithoutClamping();
    void setupAndBlock64IndexesAreLimited_data();
    void setupAndBlock64IndexesAreLimited();

    void effectBlockIgnoresIndexesPastItsEnd();
    void statusBytesStayInsideTheirEight_data();
    void statusBytesStayInsideTheirEight();
    void codeTablesCopyWhole();

private:
    // Rebuilt in init, so each test starts from the device's defaults.
    std::unique_ptr<CLocalDevice> m_model;
    // Records the device's notifications. It outlives each model and is cleared in init before the
    // next attach.
    ProbePage m_page;
};

void TestDeviceParams::init()
{
    m_model = std::make_unique<CLocalDevice>();
    m_page.clear();
    m_model->attach(&m_page);
}

// Destroying the model after each test keeps one test's state from reaching the next.
void TestDeviceParams::cleanup()
{
    m_model.reset();
}

void TestDeviceParams::setDeviceParamStoresByType_data()
{
    // writes: type, value pairs in order; bytes: the bytes that end non-zero.
    QTest::addColumn<QList<int>>("writes");
    QTest::addColumn<ByteMap>("bytes");
    // Types 0 to 10 land on the byte of the same number.
    QTest::newRow("types 0..10 at their own byte") << QList<int>{0, 1, 5, 6, 10, 2} << ByteMap{{0, 1}, {5, 6}, {10, 2}};
    // Types 11 to 22 land one byte higher than their number.
    QTest::newRow("type 11 at byte 12") << QList<int>{11, 5} << ByteMap{{12, 5}};
    QTest::newRow("type 22 at byte 23") << QList<int>{22, 9} << ByteMap{{23, 9}};
    QTest::newRow("type 23 at byte 63") << QList<int>{23, 7} << ByteMap{{63, 7}};
    QTest::newRow("word: low then high") << QList<int>{24, 0x34, 25, 0x12} << ByteMap{{24, 0x34}, {25, 0x12}};
    // An even type replaces the whole word, so the high byte 0x12 from the earlier odd write is
    // cleared.
    QTest::newRow("word: even type rewrites it") << QList<int>{24, 0x34, 25, 0x12, 24, 0x01} << ByteMap{{24, 0x01}};
    // An odd type adds its value to the high byte instead of replacing it: 1 + 1 = 2.
    QTest::newRow("word: odd type twice adds twice")
        << QList<int>{24, 0x10, 25, 1, 25, 1} << ByteMap{{24, 0x10}, {25, 2}};
    // An odd type with no low write leaves byte 32 at zero.
    QTest::newRow("word: high byte alone") << QList<int>{33, 3} << ByteMap{{33, 3}};
    QTest::newRow("last word") << QList<int>{46, 0xAB, 47, 0xCD} << ByteMap{{46, 0xAB}, {47, 0xCD}};
    // A carry out of the last word's high byte must not reach byte 48.
    QTest::newRow("last word wraps inside itself") << QList<int>{46, 0xFF, 47, 0xFF, 47, 0x01} << ByteMap{{46, 0xFF}};
    QTest::newRow("types 48..62 at their own byte") << QList<int>{48, 4, 62, 8} << ByteMap{{48, 4}, {62, 8}};
    QTest::newRow("type 63 at byte 64") << QList<int>{63, 9} << ByteMap{{64, 9}};
    // Types 64 and above change nothing, so every byte stays zero.
    QTest::newRow("types from 64 ignored") << QList<int>{64, 1, 65, 2, 200, 3, 255, 4} << ByteMap{};
}

void TestDeviceParams::setDeviceParamStoresByType()
{
    QFETCH(QList<int>, writes);
    QFETCH(ByteMap, bytes);
    // The pairs are applied in order. i + 1 < size drops a trailing type that has no value.
    for (int i = 0; i + 1 < writes.size(); i += 2)
        m_model->setDeviceParam(static_cast<unsigned char>(writes[i]), static_cast<unsigned char>(writes[i + 1]));
    const DeviceParams params = m_model->deviceParams();
    // Every byte is checked, and a byte absent from the map must be zero.
    for (int offset = 0; offset < int(params.size()); ++offset)
        QCOMPARE(int(params[offset]), bytes.value(offset, 0));
}

// Parameters 23 to 27 store their maximum at setup bytes 30 to 34, and 28 and 29 store it at their
// own number. channels lists the channels that maximum limits.
void TestDeviceParams::setSetupByteStoresEqMaximumAndClamps_data()
{
    QTest::addColumn<int>("parameter");
    QTest::addColumn<int>("setupByte");
    QTest::addColumn<QList<int>>("channels");
    QTest::newRow("main") << 23 << 30 << QList<int>{7, 8};
    QTest::newRow("surround") << 24 << 31 << QList<int>{9, 10};
    QTest::newRow("centre") << 25 << 32 << QList<int>{5};
    QTest::newRow("subwoofer") << 26 << 33 << QList<int>{4};
    QTest::newRow("echo and reverb") << 27 << 34 << QList<int>{6, 11};
    QTest::newRow("microphones") << 28 << 28 << QList<int>{0, 1};
    QTest::newRow("music") << 29 << 29 << QList<int>{2, 3};
}

void TestDeviceParams::setSetupByteStoresEqMaximumAndClamps()
{
    QFETCH(int, parameter);
    QFETCH(int, setupByte);
    QFETCH(QList<int>, channels);
    CLocalDevice &m = *m_model;
    // Band counts per channel. The loops below write one band past each count to show that
    // clamping stops at the count.
    const int bandCounts[CHANNEL_COUNT] = {15, 15, 10, 10, 3, 3, 5, 10, 10, 5, 5, 5};

    // Every channel at +12 dB in every band and one band past its count.
    for (int p = 23; p <= 29; ++p)
        m.setSetupByte(static_cast<unsigned char>(p), 60);
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        for (int band = 0; band <= bandCounts[channel]; ++band) {
            m.setBandWordSilently(channel, band, BandWord{100, 360, 5, 0});
            m.setGeqGainNoSend(channel, band, 360);
        }
    }
    const SetupBlock before = m.setupBlock();

    // Lowering the maximum to 50 caps the listed channels' gains at 350. Every other channel stays
    // at 360.
    m.setSetupByte(static_cast<unsigned char>(parameter), 50);
    SetupBlock expected = before;
    expected[setupByte] = 50;
    QCOMPARE(m.setupBlock(), expected);
    QCOMPARE(int(m.setupByte(static_cast<unsigned char>(setupByte))), 50);
    // Storing the maximum and clamping notify the page of nothing.
    QCOMPARE(m_page.events(), QStringList{});

    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        const int limit = channels.contains(channel) ? 350 : 360;
        for (int band = 0; band < bandCounts[channel]; ++band) {
            QCOMPARE(m.bandGain(channel, band), limit);
            QCOMPARE(m.geqGain(channel, band), limit);
        }
        // The band past the count keeps 360, so the clamp only covers counted bands.
        QCOMPARE(m.bandGain(channel, bandCounts[channel]), 360);
    }
}

// hasDanceBank says whether the channel keeps separate band records for dance mode 1 and mode 0.
void TestDeviceParams::clampLowersTheRecordOfTheCurrentBank_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("systemParam");
    QTest::addColumn<bool>("hasDanceBank");
    QTest::newRow("main L") << 7 << 23 << true;
    QTest::newRow("subwoofer") << 4 << 26 << true;
    QTest::newRow("music L") << 2 << 29 << false;
}

// Band 0 holds 360 in bank 0, and band 1 holds 355 in bank 1. A maximum of 20 clamps the active
// bank to 320. A channel with a dance bank keeps 360 in bank 0 until clampBandGains runs there,
// while a channel without one shares a single record, which is already 320.
void TestDeviceParams::clampLowersTheRecordOfTheCurrentBank()
{
    QFETCH(int, channel);
    QFETCH(int, systemParam);
    QFETCH(bool, hasDanceBank);
    CLocalDevice &m = *m_model;
    m.setBandWordSilently(channel, 0, BandWord{100, 360, 5, 0});
    m.setDanceMode(1);
    m.setBandWordSilently(channel, 1, BandWord{100, 355, 5, 0});

    m.setSetupByte(static_cast<unsigned char>(systemParam), 20);
    QCOMPARE(m.bandGain(channel, 1), 320);
    m.setDanceMode(0);
    QCOMPARE(m.bandGain(channel, 0), hasDanceBank ? 360 : 320);

    m.clampBandGains(channel);
    QCOMPARE(m.bandGain(channel, 0), 320);
}

// Only parameters 23 to 29 are handled. The others include 14 and 15, which select the banks
// through setSetupBlock.
void TestDeviceParams::setSetupByteIgnoresOtherParameters_data()
{
    QTest::addColumn<int>("parameter");
    for (int parameter : {0, 14, 15, 22, 30, 31, 32, 35, 36, 255})
        QTest::addRow("parameter %d", parameter) << parameter;
}

void TestDeviceParams::setSetupByteIgnoresOtherParameters()
{
    QFETCH(int, parameter);
    CLocalDevice &m = *m_model;
    m.setBandWordSilently(0, 0, BandWord{100, 360, 5, 0});
    const SetupBlock before = m.setupBlock();
    m.setSetupByte(static_cast<unsigned char>(parameter), 1);
    QCOMPARE(m.setupBlock(), before);
    // Parameter 14 through setSetupByte does not switch dance mode, unlike byte 14 of
    // setSetupBlock.
    QCOMPARE(m.isDanceMode(), 0);
    QCOMPARE(m.bandGain(0, 0), 360);
}

// Writing the whole setup block stores every byte as given. Byte 14 selects dance mode and byte 15
// manual mode, and nothing is clamped or sent.
void TestDeviceParams::setupBlockWriteSwitchesBankWithoutClamping()
{
    CLocalDevice &m = *m_model;
    QCOMPARE(m.isManualMode(), 1);
    m.setBandWordSilently(7, 0, BandWord{100, 360, 5, 0});
    m.setDanceMode(1);
    // The HPF value is written while bank 1 is active. Reading 99 after the block write proves the
    // block switched to bank 1.
    m.setHpfFreq(7, 99);
    m.setDanceMode(0);

    // Values i + 1 make each byte distinct and non-zero, so a wrong placement shows.
    unsigned char block[SETUP_BLOCK_SIZE];
    for (int i = 0; i < SETUP_BLOCK_SIZE; ++i)
        block[i] = static_cast<unsigned char>(i + 1);
    block[14] = 1;
    block[15] = 0;
    block[30] = 0; // main L/R maximum +6 dB: stored, but nothing is clamped
    m_page.clear();
    m.setSetupBlock(block);

    const SetupBlock stored = m.setupBlock();
    for (int i = 0; i < SETUP_BLOCK_SIZE; ++i)
        QCOMPARE(int(stored[i]), int(block[i]));
    // The stored block has one byte more than the one written, and that byte stays zero.
    QCOMPARE(int(stored[SETUP_BLOCK_SIZE]), 0);
    QCOMPARE(m.isDanceMode(), 1);
    QCOMPARE(m.isManualMode(), 0);
    QCOMPARE(m.hpfFreq(7), 99);
    // Back in bank 0, the 360 written there has not been lowered by the maximum of 0 in byte 30.
    m.setDanceMode(0);
    QCOMPARE(m.bandGain(7, 0), 360);
    QCOMPARE(m_page.events(), QStringList{});
}

// Setup reads clamp the index to 35. Block 64 writes clamp it to 64, so index 36 is written as
// given but 65 and 200 write byte 64.
void TestDeviceParams::setupAndBlock64IndexesAreLimited_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("setupIndexRead");
    QTest::addColumn<int>("block64IndexWritten");
    QTest::newRow("first") << 0 << 0 << 0;
    QTest::newRow("last setup byte") << 35 << 35 << 35;
    QTest::newRow("past the setup block") << 36 << 35 << 36;
    QTest::newRow("last block 64 byte") << 64 << 35 << 64;
    QTest::newRow("past block 64") << 65 << 35 << 64;
    QTest::newRow("far past") << 200 << 35 << 64;
}

void TestDeviceParams::setupAndBlock64IndexesAreLimited()
{
    QFETCH(int, index);
    QFETCH(int, setupIndexRead);
    QFETCH(int, block64IndexWritten);
    CLocalDevice &m = *m_model;
    unsigned char block[SETUP_BLOCK_SIZE];
    for (int i = 0; i < SETUP_BLOCK_SIZE; ++i)
        block[i] = static_cast<unsigned char>(100 + i);
    m.setSetupBlock(block);
    // The value read is 100 plus the clamped index, so index 200 reads 135.
    QCOMPARE(int(m.setupByte(static_cast<unsigned char>(index))), 100 + setupIndexRead);

    m.setBlock64Byte(static_cast<unsigned char>(index), 0x77);
    // Exactly one byte among 0 to 64 holds 0x77.
    for (int i = 0; i <= 64; ++i)
        QCOMPARE(int(m.block64Byte(static_cast<unsigned char>(i))), i == block64IndexWritten ? 0x77 : 0);
    // Reading at the raw index clamps the same way, so it finds the byte that was written.
    QCOMPARE(int(m.block64Byte(static_cast<unsigned char>(index))), 0x77);
}

void TestDeviceParams::effectBlockIgnoresIndexesPastItsEnd()
{
    CLocalDevice &m = *m_model;
    m.setEffectBlockByte(0, 1);
    m.setEffectBlockByte(20, 2);
    m.setEffectBlockByte(21, 3);
    m.setEffectBlockByte(255, 4);
    // Only indexes 0 and 20 are stored. The writes at 21 and 255 leave the block as if they never
    // happened.
    EffectBlock expected{};
    expected[0] = 1;
    expected[20] = 2;
    QCOMPARE(m.effectBlock(), expected);
}

// The value keeps only its low byte (0x1234 gives 0x34). Indexes outside 0 to 7 are ignored and
// read as 0.
void TestDeviceParams::statusBytesStayInsideTheirEight_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("first") << 0 << 5 << 5;
    QTest::newRow("last") << 7 << 0xFE << 0xFE;
    QTest::newRow("low byte only") << 3 << 0x1234 << 0x34;
    QTest::newRow("index 8 ignored") << 8 << 5 << 0;
    QTest::newRow("negative index ignored") << -1 << 5 << 0;
}

void TestDeviceParams::statusBytesStayInsideTheirEight()
{
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(int, stored);
    CLocalDevice &m = *m_model;
    m.setStatusByte(index, value);
    QCOMPARE(m.statusByte(index), stored);
    // A write never touches any of the other status bytes.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(m.statusByte(i), i == index ? stored : 0);
    // Clearing is also checked at ignored indexes, where the read must stay 0.
    m.clearStatusByte(index);
    QCOMPARE(m.statusByte(index), 0);
}

void TestDeviceParams::codeTablesCopyWhole()
{
    CLocalDevice &m = *m_model;
    IrCodeTable ir;
    Rs232CodeTable rs232;
    for (int i = 0; i < CODE_TABLE_SIZE; ++i) {
        // Values i * 3 + 1 and 255 − i differ in every row, so a partial copy would fail the
        // comparison.
        ir[i] = static_cast<std::uint8_t>(i * 3 + 1);
        rs232[i] = static_cast<std::uint8_t>(255 - i);
    }
    m.setIrCodeTable(ir.data());
    m.setRs232CodeTable(rs232.data());
    QCOMPARE(m.irCodeTable(), ir);
    QCOMPARE(m.rs232CodeTable(), rs232);
}

QTEST_GUILESS_MAIN(TestDeviceParams)
#include "tst_deviceparams.moc"

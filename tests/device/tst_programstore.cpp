/*
 * Checks CLocalDevice's program storage. This covers the page store, which is written byte by byte
 * and mirrored into currentProgramImage(0); the table of program-name characters; the stored names
 * of programs 0..40; and the packed store of 16-byte rows that storeProgram fills and loadProgram
 * reads back. Helpers read packed rows into lists, prefilling buffers with 0xEE so that a refused
 * read stays recognisable. The round-trip test moves one program's rows into a second model
 * through programRow and setProgramRow, then compares every field that travels. Other tests cover
 * validity marks, resetAll, and the refusal of program, row and channel numbers that are out of
 * range.
 */
#include "device/CLocalDevice.h"
#include "support/ModelHelpers.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

using Row = QList<int>;

// The buffer starts at 0xEE, so a refused read returns 16 bytes of 0xEE instead of whatever the
// stack held.
Row packedRow(CLocalDevice &model, int program, int row)
{
    unsigned char bytes[16];
    std::memset(bytes, 0xEE, sizeof bytes);
    model.programRow(program, row, bytes);
    return Row(bytes, bytes + 16);
}

// Program-major order: entry i belongs to program i / PACKED_ROWS, which packedRoundTrip relies
// on.
QList<Row> allPackedRows(CLocalDevice &model)
{
    QList<Row> rows;
    for (int program = 0; program < CLocalDevice::PACKED_PROGRAMS; ++program) {
        for (int row = 0; row < CLocalDevice::PACKED_ROWS; ++row)
            rows << packedRow(model, program, row);
    }
    return rows;
}

// Pads the text with spaces to the full name length; an empty text gives all spaces.
QByteArray name16(const char *text)
{
    QByteArray name(text);
    name.resize(PROGRAM_NAME_LENGTH, ' ');
    return name;
}

// The buffer is zeroed first, and the name is compared at its full fixed length.
QByteArray programName(CLocalDevice &model, int program)
{
    char out[PROGRAM_NAME_LENGTH];
    std::memset(out, 0, sizeof out);
    model.programName(program, out);
    return QByteArray(out, PROGRAM_NAME_LENGTH);
}

// Distinct sing values for channels 0..6, all below 16384 so that they survive the
// 7-bit pairs of the packed form.
void fillPackedFields(CLocalDevice &m, int seed)
{
    for (int channel = 0; channel <= 6; ++channel) {
        // Channels 10 apart and bands 1 apart keep every value distinct. With seed 20, channel 6
        // has base 80, so its delay is 16303 and its LPF frequency 380.
        const int base = seed + 10 * channel;
        for (int band = 0; band < 5; ++band) {
            // Q stays below 40, the size of the Q table, and the type stays in 0..3. The bypass
            // set just after does not travel through the packed form.
            m.setBandWordSilently(channel, band,
                                  BandWord{std::uint16_t(base + band + 100), std::uint16_t(base + band),
                                           std::uint8_t((base + band) % 40), std::uint8_t(band % 4)});
            m.setBandBypass(channel, band, 1);
        }
        m.setChannelSetting1(channel, base + 1);
        m.setChannelSetting2(channel, base + 2);
        m.setChannelSetting3(channel, base + 3);
        m.setChannelSetting4(channel, base + 4);
        m.setChannelSetting5(channel, base + 5);
        m.setChannelDelay(channel, 16383 - base);
        m.setHpfFreqDirect(channel, base + 6);
        m.setHpfSlopeDirect(channel, base + 7);
        m.setLpfFreq(channel, 300 + base);
        m.setLpfSlopeDirect(channel, base + 8);
        m.setCompRatio(channel, base + 9);
        m.setCompSetting1(channel, base + 10);
        m.setCompThreshold(channel, base + 11);
        m.setCompSetting2(channel, base + 12);
    }
}

// Five values per band with the bypass last, so index 5 * band + 4 is each band's bypass. The
// fourteen channel settings follow in a fixed order.
QList<int> packedFields(CLocalDevice &m, int channel)
{
    QList<int> values;
    for (int band = 0; band < 5; ++band) {
        values << m.bandFreq(channel, band) << m.bandGain(channel, band) << m.bandQ(channel, band)
               << m.bandType(channel, band) << m.bandBypass(channel, band);
    }
    values << m.channelSetting1(channel) << m.channelSetting2(channel) << m.channelSetting3(channel)
           << m.channelSetting4(channel) << m.channelSetting5(channel) << m.channelDelay(channel) << m.hpfFreq(channel)
           << m.hpfSlope(channel) << m.lpfFreq(channel) << m.lpfSlope(channel) << m.compRatio(channel)
           << m.compSetting1(channel) << m.compThreshold(channel) << m.compSetting2(channel);
    return values;
}

} // namespace

class TestProgramStore : public QObject
{
    Q_OBJECT

private slots:
    void constructionFillsStores();
    void setProgramByteWritesStoreAndImage_data();
    void setProgramByteWritesStoreAndImage();
    void nameTableRowAndColumnAreLimited_data();
    void nameTableRowAndColumnAreLimited();
    void storedProgramNamesHoldPrograms0To40();

    void packedRowsKeepDeviceLayout();
    void packedRoundTrip_data();
    void packedRoundTrip();
    void unpackSplitsTypeByte();
    void validityAndNames();
    void workingNameMovesThroughNameRow();
    void resetAllLeavesOnlyProgram0Valid();
    void numbersOutsidePackedStoreAreIgnored();
    void fileTransfersFailWhileNoFileIsOpen();
};

// The sampled pages of programs 0, 3 and 15 read as spaces, while currentProgramImage(0) starts
// all zero.
void TestProgramStore::constructionFillsStores()
{
    CLocalDevice m;
    for (int program : {0, 3, 15}) {
        for (int page : {0, 5, 41}) {
            unsigned char bytes[PROGRAM_PAGE_SIZE] = {};
            m.programPage(static_cast<unsigned char>(program), static_cast<unsigned char>(page), bytes);
            QCOMPARE(QByteArray(reinterpret_cast<char *>(bytes), PROGRAM_PAGE_SIZE),
                     QByteArray(PROGRAM_PAGE_SIZE, ' '));
        }
    }
    QCOMPARE(m.currentProgramImage(0), ProgramImage{});
    // The name table holds spaces at (0, 0) and (41, 19), but 0 at column 20 and in rows 42 and
    // beyond.
    QCOMPARE(m.programNameChar(0, 0), int(' '));
    QCOMPARE(m.programNameChar(41, 19), int(' '));
    QCOMPARE(m.programNameChar(41, 20), 0);
    QCOMPARE(m.programNameChar(42, 0), 0);
    QCOMPARE(m.programNameChar(50, 20), 0);

    // Only program 0 is valid at construction. The names of both a valid and an invalid program
    // read back as spaces.
    QVERIFY(m.isProgramValid(0));
    for (int program = 1; program < CLocalDevice::PACKED_PROGRAMS; ++program)
        QVERIFY2(!m.isProgramValid(program), qPrintable(QString::number(program)));
    QCOMPARE(programName(m, 0), name16(""));
    QCOMPARE(programName(m, 1), name16(""));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(m.statusByte(i), 0);
}

// Rows at each edge: program 15, page 41 and index 63 are the last accepted values; 16, 42 and 64
// are the first refused.
void TestProgramStore::setProgramByteWritesStoreAndImage_data()
{
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("stored");
    QTest::newRow("last byte of program 2") << 2 << 41 << 63 << true;
    QTest::newRow("first byte of program 15") << 15 << 0 << 0 << true;
    QTest::newRow("program 16") << 16 << 0 << 0 << false;
    QTest::newRow("page 42") << 2 << 42 << 0 << false;
    QTest::newRow("offset 64") << 2 << 0 << 64 << false;
    QTest::newRow("all past") << 255 << 255 << 255 << false;
}

void TestProgramStore::setProgramByteWritesStoreAndImage()
{
    QFETCH(int, program);
    QFETCH(int, page);
    QFETCH(int, index);
    QFETCH(bool, stored);
    CLocalDevice m;
    m.setProgramByte(static_cast<unsigned char>(program), static_cast<unsigned char>(page),
                     static_cast<unsigned char>(index), 0x5A);

    unsigned char bytes[PROGRAM_PAGE_SIZE];
    std::memset(bytes, 0xEE, sizeof bytes);
    m.programPage(static_cast<unsigned char>(program), static_cast<unsigned char>(page), bytes);
    ProgramImage expectedImage{};
    // An accepted write also lands in currentProgramImage(0) at page * PROGRAM_PAGE_SIZE + index,
    // whichever program it went to; the rest of the image stays zero.
    if (stored) {
        QByteArray expected(PROGRAM_PAGE_SIZE, ' ');
        expected[index] = 0x5A;
        QCOMPARE(QByteArray(reinterpret_cast<char *>(bytes), PROGRAM_PAGE_SIZE), expected);
        expectedImage[page * PROGRAM_PAGE_SIZE + index] = 0x5A;
        // The same page of another program is untouched.
        m.programPage(static_cast<unsigned char>(program == 2 ? 3 : 2), static_cast<unsigned char>(page), bytes);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(bytes), PROGRAM_PAGE_SIZE), QByteArray(PROGRAM_PAGE_SIZE, ' '));
    } else {
        // A page outside the store is not read either: the buffer keeps what it held.
        const bool pageExists = program < 16 && page < PROGRAM_PAGE_COUNT;
        QCOMPARE(QByteArray(reinterpret_cast<char *>(bytes), PROGRAM_PAGE_SIZE),
                 QByteArray(PROGRAM_PAGE_SIZE, pageExists ? ' ' : char(0xEE)));
    }
    // Refused writes leave the image all zero.
    QCOMPARE(m.currentProgramImage(0), expectedImage);
}

// Row and column are each clamped, to 50 and 20, both when writing and when reading; row 60,
// column 25 lands at (50, 20).
void TestProgramStore::nameTableRowAndColumnAreLimited_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("storedRow");
    QTest::addColumn<int>("storedColumn");
    QTest::newRow("inside") << 7 << 16 << 7 << 16;
    QTest::newRow("last row and column") << 50 << 20 << 50 << 20;
    QTest::newRow("row and column past") << 60 << 25 << 50 << 20;
    QTest::newRow("row 51") << 51 << 0 << 50 << 0;
    QTest::newRow("column 29") << 3 << 29 << 3 << 20;
}

void TestProgramStore::nameTableRowAndColumnAreLimited()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, storedRow);
    QFETCH(int, storedColumn);
    CLocalDevice m;
    m.setProgramNameChar(row, column, 'x');
    QCOMPARE(m.programNameChar(storedRow, storedColumn), int('x'));
    // Reading with the unclamped numbers reaches the same cell.
    QCOMPARE(m.programNameChar(row, column), int('x'));
    // Its neighbour keeps its construction value.
    if (storedColumn > 0)
        QCOMPARE(m.programNameChar(storedRow, storedColumn - 1), storedRow < 42 ? int(' ') : 0);
}

// Stored names cover programs 0..40 and hold 17 bytes each; the reader appends them to the array
// it is given.
void TestProgramStore::storedProgramNamesHoldPrograms0To40()
{
    CLocalDevice m;
    const char name[] = "Seventeen chars!!";
    m.setStoredProgramName(40, name);
    // 41 is past the last stored name, so this write is dropped.
    m.setStoredProgramName(41, "Not stored anyway");
    QByteArray out("prefix");
    m.storedProgramName(40, out);
    QCOMPARE(out, QByteArray("prefix") + QByteArray(name, 17));
    QByteArray none;
    // Reading program 41 appends nothing.
    m.storedProgramName(41, none);
    QCOMPARE(none, QByteArray());
    // Program 0 was never set, so it gives 17 zero bytes.
    m.storedProgramName(0, none);
    QCOMPARE(none, QByteArray(17, '\0'));
}

void TestProgramStore::packedRowsKeepDeviceLayout()
{
    CLocalDevice m;
    for (int band = 0; band < 5; ++band)
        m.setBandWordSilently(2, band,
                              BandWord{std::uint16_t(300 + band), std::uint16_t(200 + band), std::uint8_t(10 + band),
                                       std::uint8_t(band % 4)});
    m.setBandBypass(2, 1, 1); // the packed type byte carries no bypass
    m.setChannelSetting1(2, 81);
    m.setChannelSetting2(2, 82);
    m.setChannelSetting3(2, 83);
    m.setChannelDelay(2, 1000);
    m.setHpfFreq(2, 34);
    m.setHpfSlope(2, 4);
    m.setLpfFreq(2, 395);
    m.setLpfSlope(2, 5);
    m.setCompRatio(2, 30);
    m.setCompSetting1(2, 11);
    m.setCompThreshold(2, 12);
    m.setCompSetting2(2, 13);
    m.setChannelSetting4(2, 14);
    m.setChannelSetting5(2, 15);
    m.setStereoLink(1);
    m.setProgramFlag(7);
    // Packs the model's current settings and the name into program 4.
    m.storeProgram(4, name16("Karaoke night").constData());

    // Channel c fills rows 4c..4c+3: bands 0..4 as frequency pair, gain pair, Q, type.
    QCOMPARE(packedRow(m, 4, 8), (Row{2, 44, 1, 72, 10, 0, 2, 45, 1, 73, 11, 1, 2, 46, 1, 74}));
    // Band 4's type is 4 % 4 = 0, and the row ends with three zero bytes.
    QCOMPARE(packedRow(m, 4, 9), (Row{12, 2, 2, 47, 1, 75, 13, 3, 2, 48, 1, 76, 14, 0, 0, 0}));
    // Row 10 holds settings 1 and 3, then the delay 1000 as 7 * 128 + 104, the HPF frequency 34 as
    // the pair 0, 34, and the HPF slope. It then holds the LPF frequency 395 as 3 * 128 + 11,
    // followed by the LPF slope, the compressor values and settings 4 and 5, one byte each.
    QCOMPARE(packedRow(m, 4, 10), (Row{81, 83, 7, 104, 0, 34, 4, 3, 11, 5, 30, 11, 12, 13, 14, 15}));
    // Setting 2 sits alone at the start of row 11.
    QCOMPARE(packedRow(m, 4, 11), (Row{82, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const QByteArray name = name16("Karaoke night");
    // Row 24 holds the 16 name bytes.
    QCOMPARE(packedRow(m, 4, 24), Row(name.begin(), name.end()));
    // Row 25 is the flags row. Byte 2 is 1 after setStereoLink(1), and byte 4 is 0x5A, which
    // setPackedValid also writes in validityAndNames.
    QCOMPARE(packedRow(m, 4, 25), (Row{0, 0, 1, 0, 0x5A, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

void TestProgramStore::packedRoundTrip_data()
{
    QTest::addColumn<int>("program");
    QTest::newRow("program 0") << 0;
    QTest::newRow("program 1") << 1;
    QTest::newRow("program 9") << 9;
    QTest::newRow("last program") << CLocalDevice::PACKED_PROGRAMS - 1;
}

void TestProgramStore::packedRoundTrip()
{
    QFETCH(int, program);
    CLocalDevice source;
    // Only the source is put in link mode 1; the target below starts in mode 0.
    setLinkMode(source, 1);
    fillPackedFields(source, 20);
    source.setStereoLink(1);
    source.setProgramFlag(1);
    // Snapshot of every program before the store.
    const QList<Row> before = allPackedRows(source);
    source.storeProgram(program, name16("Round trip").constData());

    // Only the stored program changed, and its name and flags were not overwritten by
    // any channel's rows.
    const QList<Row> after = allPackedRows(source);
    // Rows of every other program must match the snapshot.
    for (int i = 0; i < after.size(); ++i) {
        if (i / CLocalDevice::PACKED_ROWS != program)
            QCOMPARE(after[i], before[i]);
    }
    QVERIFY(source.isProgramValid(program));
    QCOMPARE(programName(source, program), name16("Round trip"));
    QCOMPARE(packedRow(source, program, CLocalDevice::PACKED_FLAGS_ROW),
             (Row{0, 0, 1, 1, 0x5A, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // A second model, still in link mode 0 with its reset values, takes the rows and
    // loads them.
    CLocalDevice target;
    // Rows are copied one at a time as raw 16-byte arrays, so the target gets exactly the bytes
    // programRow returned.
    for (int row = 0; row < CLocalDevice::PACKED_ROWS; ++row) {
        const Row bytes = packedRow(source, program, row);
        unsigned char raw[16];
        std::copy(bytes.begin(), bytes.end(), raw);
        target.setProgramRow(program, row, raw);
    }
    // Channel 0's sixth band lies outside the five bands the packed form carries, so loadProgram
    // must leave it as it was.
    const int band5 = target.bandFreq(0, 5);
    target.loadProgram(program);
    for (int channel = 0; channel <= 6; ++channel) {
        QList<int> expected = packedFields(source, channel);
        for (int band = 0; band < 5; ++band)
            expected[5 * band + 4] = 0; // the bypass does not travel
        QCOMPARE(packedFields(target, channel), expected);
    }
    QCOMPARE(target.bandFreq(0, 5), band5);
    QCOMPARE(target.isStereoLink(), 1);
    QCOMPARE(target.programFlag(), 1);
    QCOMPARE(target.linkPartner(8), 0); // link mode 1
    // The target never had a name set, so the name read back here came in with loadProgram;
    // storeWorkingName(0) writes it into program 0's name row.
    target.storeWorkingName(0);
    QCOMPARE(programName(target, 0), name16("Round trip"));
}

void TestProgramStore::unpackSplitsTypeByte()
{
    CLocalDevice m;
    unsigned char row[16];
    m.programRow(3, 4, row); // channel 1, bands 0..2
    row[5] = 0x13;           // band 0: type 3, bypassed
    row[11] = 0x22;          // band 1: type 2, upper nibble 2
    m.setProgramRow(3, 4, row);
    // Program 3 was never stored and is not valid, yet loadProgram still unpacks its rows.
    m.loadProgram(3);
    QCOMPARE(m.bandType(1, 0), 3);
    QCOMPARE(m.bandBypass(1, 0), 1);
    QCOMPARE(m.bandType(1, 1), 2);
    // bandBypass returns the upper nibble as it stands, here 2, rather than only 0 or 1.
    QCOMPARE(m.bandBypass(1, 1), 2);
    QCOMPARE(int(m.bandWord(1, 1).type), 0x02); // a bypass byte of 2 is no bypass
}

void TestProgramStore::validityAndNames()
{
    CLocalDevice m;
    // A name written to a program that is not valid is kept but hidden: programName reads spaces.
    m.setProgramName(5, name16("Hidden").constData());
    QCOMPARE(programName(m, 5), name16("")); // not valid yet
    // storeProgram marks the program valid and writes its own name over the hidden one.
    m.storeProgram(5, name16("Party").constData());
    QVERIFY(m.isProgramValid(5));
    QCOMPARE(programName(m, 5), name16("Party"));
    m.setProgramName(5, name16("Renamed").constData());
    QCOMPARE(programName(m, 5), name16("Renamed"));
    // Invalidating the program hides its name again.
    m.invalidateProgram(5);
    QVERIFY(!m.isProgramValid(5));
    QCOMPARE(programName(m, 5), name16(""));
    // setPackedValid makes the program valid again, with 0x5A in byte 4 of its flags row.
    m.setPackedValid(5, 3);
    QVERIFY(m.isProgramValid(5));
    QCOMPARE(packedRow(m, 5, CLocalDevice::PACKED_FLAGS_ROW)[4], 0x5A);
}

void TestProgramStore::workingNameMovesThroughNameRow()
{
    CLocalDevice m;
    m.setProgramName(3, name16("Working").constData());
    // Program 4 receives the working name, which is still all spaces.
    m.storeWorkingName(4);
    QCOMPARE(packedRow(m, 4, CLocalDevice::PACKED_NAME_ROW), Row(16, ' '));
    // loadWorkingName reads program 3's name row, which setProgramName wrote even though program 3
    // is not valid.
    m.loadWorkingName(3);
    m.storeWorkingName(4);
    const QByteArray name = name16("Working");
    QCOMPARE(packedRow(m, 4, CLocalDevice::PACKED_NAME_ROW), Row(name.begin(), name.end()));
}

void TestProgramStore::resetAllLeavesOnlyProgram0Valid()
{
    CLocalDevice m;
    m.storeProgram(6, name16("Six").constData());
    for (int i = 0; i < 8; ++i)
        m.setStatusByte(i, 9);
    m.setHpfFreq(0, 200);
    m.setOnline(1);
    m.setDeviceId(5);
    m.selectChannel(7);

    // After resetAll, program 6 is no longer valid, the status bytes are 0, and the HPF frequency
    // 34, offline state, device id 1 and channel 0 are back to their reset values.
    m.resetAll();
    QVERIFY(m.isProgramValid(0));
    QVERIFY(!m.isProgramValid(6));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(m.statusByte(i), 0);
    QCOMPARE(m.hpfFreq(0), 34);
    QCOMPARE(m.isOnline(), 0);
    QCOMPARE(m.deviceId(), 1);
    QCOMPARE(m.currentChannel(), 0);
}

void TestProgramStore::numbersOutsidePackedStoreAreIgnored()
{
    CLocalDevice m;
    const QList<Row> before = allPackedRows(m);
    const QByteArray name = name16("Outside");
    const unsigned char row[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Program numbers -1, PACKED_PROGRAMS and 255 are refused by every store, load, name and flags
    // call.
    for (int program : {-1, CLocalDevice::PACKED_PROGRAMS, 255}) {
        m.storeProgram(program, name.constData());
        m.loadProgram(program);
        m.setProgramName(program, name.constData());
        m.setProgramRow(program, 0, row);
        m.setPackedValid(program, 1);
        m.storeFlagsRow(program, 0);
        m.storeWorkingName(program);
        m.loadWorkingName(program);
        m.loadFlagsRow(program, 0);
        QVERIFY(!m.isProgramValid(program));
        QCOMPARE(programName(m, program), name16(""));
        QCOMPARE(packedRow(m, program, 0), Row(16, 0xEE));
    }
    // Row numbers outside 0..PACKED_ROWS - 1 are refused even for program 0.
    for (int r : {-1, CLocalDevice::PACKED_ROWS, 1000}) {
        m.setProgramRow(0, r, row);
        QCOMPARE(packedRow(m, 0, r), Row(16, 0xEE));
    }
    // pack and unpack refuse channels that the packed form does not carry: 7 and 11 are real
    // channels, but fillPackedFields uses only channels 0..6.
    for (int channel : {-1, 7, 11, 12}) {
        m.packChannel(0, channel);
        m.unpackChannel(0, channel);
    }
    // The packed rows, and channel 0's HPF frequency of 34 from construction, are untouched.
    QCOMPARE(allPackedRows(m), before);
    QCOMPARE(m.hpfFreq(0), 34);
}

void TestProgramStore::fileTransfersFailWhileNoFileIsOpen()
{
    CLocalDevice m;
    // openProgramFile(0, 0) returns true, yet every transfer after it reports false and leaves the
    // packed rows as they were.
    QVERIFY(m.openProgramFile(0, 0));
    const QList<Row> before = allPackedRows(m);
    QVERIFY(!m.readProgramFromFile(1));
    QVERIFY(!m.writeProgramToFile(1));
    QVERIFY(!m.readAllProgramsFromFile());
    QVERIFY(!m.writeAllProgramsToFile());
    QVERIFY(!m.readRowFromFile(1, 0));
    QVERIFY(!m.writeRowToFile(1, 0));
    m.closeProgramFile();
    QCOMPARE(allPackedRows(m), before);
}

QTEST_GUILESS_MAIN(TestProgramStore)
#include "tst_programstore.moc"

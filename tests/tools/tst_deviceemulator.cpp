/*
 * Checks the device emulator by feeding it hand-built request frames, unwrapping its replies and
 * comparing the reply data and the program image against expected bytes. request builds a frame
 * with its checksum, and ask passes it to handleFrame. dataOf checks the reply's header, trailer,
 * length and checksum before returning the data bytes, and returns a text marker instead when a
 * check fails, so a failed QCOMPARE names the check that broke. The tests also cover the fault
 * plans that change or drop replies, the bounded command log and its positions, and the HID
 * emulator's bounded report log.
 */
#include "DeviceEmulator.h"
#include "HidEmulator.h"

#include <QtTest>

using devsim::DeviceEmulator;
using devsim::Fault;
using devsim::HidEmulator;
using devsim::ReplyPlan;
using devsim::Transport;

namespace {

// Builds a request frame. The checksum is the sum of the 01 byte, code, length and payload bytes,
// taken modulo 128. For code 211 with no payload, 1 + 211 + 0 = 212 and 212 % 128 = 84 (0x54),
// which is the checksum of the valid frame used in invalidFramesAreIgnored.
QByteArray request(int code, const QByteArray &payload)
{
    QByteArray frame = QByteArray::fromHex("112233A301");
    frame.append(char(code));
    frame.append(char(payload.size()));
    frame.append(payload);
    int sum = 1 + code + int(payload.size());
    for (char b : payload)
        sum += static_cast<unsigned char>(b);
    // The modulo keeps the checksum in 0..127, so it fits the byte whatever the payload holds.
    frame.append(char(sum % 128));
    frame.append(QByteArray::fromHex("445566"));
    return frame;
}

// The data bytes of a well-formed reply frame, after checking its frame bytes.
QByteArray dataOf(const QByteArray &reply, int code)
{
    // A reply swaps the request's header and trailer (445566 first, 112233 last). Anything shorter
    // than the 11 fixed bytes cannot be a frame.
    if (reply.size() < 11 || !reply.startsWith(QByteArray::fromHex("445566A301")) || !reply.endsWith("\x11\x22\x33"))
        return QByteArray("malformed");
    const int m = static_cast<unsigned char>(reply.at(6));
    // The reply must echo the request's code and carry exactly m data bytes plus the 11 fixed
    // bytes.
    if (static_cast<unsigned char>(reply.at(5)) != code || reply.size() != m + 11)
        return QByteArray("malformed");
    int sum = 1 + code + m;
    for (int i = 0; i < m; ++i)
        sum += static_cast<unsigned char>(reply.at(7 + i));
    // The checksum follows the request's rule. For a status reply of code 160 with data 00 00: 1 +
    // 160 + 2 = 163, and 163 % 128 = 35 (0x23).
    if (static_cast<unsigned char>(reply.at(7 + m)) != sum % 128)
        return QByteArray("bad checksum");
    return reply.mid(7, m);
}

QByteArray ask(DeviceEmulator &device, int code, const QByteArray &payload = QByteArray(),
               Transport transport = Transport::Usb)
{
    const std::optional<ReplyPlan> plan = device.handleFrame(request(code, payload), transport);
    // A missing ReplyPlan means the device stayed silent. That becomes the marker "no reply",
    // which the fault tests compare against.
    return plan ? dataOf(plan->bytes, code) : QByteArray("no reply");
}

// A ping that carries its number, so that each one can be told from the others.
QByteArray numberedPing(int number)
{
    // Low byte first: 300 gives 2C 01. Numbers only differ from each other modulo 65536.
    return QByteArray(1, char(number & 0xFF)) + char((number >> 8) & 0xFF);
}

QByteArray page(int program, int page, char fill)
{
    // Page payload of 66 bytes: program number, page number, then 64 bytes of fill.
    QByteArray payload;
    payload.append(char(program));
    payload.append(char(page));
    payload.append(QByteArray(64, fill));
    return payload;
}

} // namespace

class tst_deviceemulator : public QObject
{
    Q_OBJECT

private slots:
    void everyCommandGetsItsReplyLength_data();
    void everyCommandGetsItsReplyLength();
    void invalidFramesAreIgnored_data();
    void invalidFramesAreIgnored();
    void connectReplyCarriesTheVersionOfTheLine();
    void factoryProgramsAreCompleteImages();
    void pagesAreWrittenAndReadBack();
    void saveRecallAndDeleteWorkOnProgramSlots();
    void recallKeepsTheMasterVolumesInModeZero_data();
    void recallKeepsTheMasterVolumesInModeZero();
    void bandCommandsLandInTheCurrentBank();
    void filterCommandsLandInTheChannelRecord_data();
    void filterCommandsLandInTheChannelRecord();
    void eqSwitchSetsTheAllBypassBit();
    void linkSwitchLandsInThePairsLinkByte_data();
    void linkSwitchLandsInThePairsLinkByte();
    void setupBlockAndSystemParameters();
    void panelLockShowsInTheConnectReply();
    void lockedPanelTakesOnlyItsPassword_data();
    void lockedPanelTakesOnlyItsPassword();
    void logoPagesAreStoredAndAcknowledgedByNumber();
    void effectModeChangeSendsTheModeParameters();
    void moduleParametersLandInTheCurrentProgram_data();
    void moduleParametersLandInTheCurrentProgram();
    void micCompressorBlockIsKeptWholeOutsideTheProgram();
    void effectWritesLandInTheirImageBytes_data();
    void effectWritesLandInTheirImageBytes();
    void modeAnswersCarryTheProgramsEffectValues();
    void compressorCommandsLandInTheirRecords_data();
    void compressorCommandsLandInTheirRecords();
    void codeTablesAndRecallVolumeRoundTrip();
    void faultsChangeTheReply();
    void faultsApplyToTheirCommandsOnly();
    void logKeepsEveryAcceptedCommand();
    void logKeepsTheLatestCommandsAndCountsThemAll();
    void hidReportsKeepTheLatestAndCountThemAll();
};

void tst_deviceemulator::everyCommandGetsItsReplyLength_data()
{
    // The length column is the number of data bytes in the reply, not the frame size. Zero means
    // an empty acknowledgement, still sent as a frame.
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("length");

    QTest::newRow("0 spare query") << 0 << QByteArray() << 15;
    QTest::newRow("1 ping") << 1 << QByteArray() << 0;
    QTest::newRow("2 connect") << 2 << QByteArray() << 12;
    QTest::newRow("3 disconnect") << 3 << QByteArray() << 0;
    QTest::newRow("5 send check") << 5 << QByteArray() << 0;
    QTest::newRow("16 panel lock") << 16 << QByteArray(8, '\0') << 1;
    QTest::newRow("18 logo page") << 18 << page(3, 0, 0).mid(1) << 1;
    QTest::newRow("32 band") << 32 << QByteArray::fromHex("07002F00FA002300") << 0;
    QTest::newRow("33 eq switch") << 33 << QByteArray::fromHex("000701") << 1;
    QTest::newRow("34 band gain") << 34 << QByteArray::fromHex("0001F00000") << 0;
    QTest::newRow("51 comp attack") << 51 << QByteArray::fromHex("000102") << 0;
    QTest::newRow("53 block") << 53 << QByteArray(40, '\0') << 0;
    QTest::newRow("64 mic param") << 64 << QByteArray::fromHex("2501") << 0;
    QTest::newRow("64 mic filter") << 64 << QByteArray::fromHex("05100002") << 0;
    QTest::newRow("65 effect param") << 65 << QByteArray::fromHex("1005") << 1;
    // For code 65, the reply length depends on the payload. Mode ids answer with the mode's
    // parameters (19 and 14 bytes), while filter writes answer with no data.
    QTest::newRow("65 effect param 16") << 65 << QByteArray::fromHex("120501") << 1;
    QTest::newRow("65 echo mode") << 65 << QByteArray::fromHex("1502") << 19;
    QTest::newRow("65 reverb mode") << 65 << QByteArray::fromHex("3403") << 14;
    QTest::newRow("65 effect filter") << 65 << QByteArray::fromHex("1C100002") << 0;
    QTest::newRow("81 delay") << 81 << QByteArray::fromHex("142C81") << 0;
    QTest::newRow("85 spare module") << 85 << QByteArray::fromHex("0101") << 0;
    QTest::newRow("100 spare") << 100 << QByteArray::fromHex("0101") << 0;
    QTest::newRow("160 status") << 160 << QByteArray() << 2;
    QTest::newRow("208 spare") << 208 << QByteArray::fromHex("0102") << 0;
    QTest::newRow("209 system param") << 209 << QByteArray::fromHex("1401") << 0;
    QTest::newRow("210 write setup") << 210 << QByteArray(33, '\0') << 0;
    QTest::newRow("211 read setup") << 211 << QByteArray() << 33;
    QTest::newRow("212 write ir") << 212 << QByteArray(70, '\0') << 0;
    QTest::newRow("213 read ir") << 213 << QByteArray() << 70;
    QTest::newRow("214 write rs232") << 214 << QByteArray(70, '\0') << 0;
    QTest::newRow("215 read rs232") << 215 << QByteArray() << 70;
    QTest::newRow("217 acked param") << 217 << QByteArray::fromHex("0101") << 1;
    QTest::newRow("219 block64") << 219 << QByteArray() << 64;
    QTest::newRow("240 write page") << 240 << page(1, 0, 0) << 0;
    QTest::newRow("241 read page") << 241 << QByteArray::fromHex("0000") << 66;
    QTest::newRow("242 save") << 242 << QByteArray(16, 'a') << 0;
    QTest::newRow("243 recall") << 243 << QByteArray::fromHex("01") << 0;
    QTest::newRow("244 delete") << 244 << QByteArray::fromHex("05") << 0;
    QTest::newRow("245 program block") << 245 << QByteArray(16, '\0') << 0;
    QTest::newRow("246 read name") << 246 << QByteArray::fromHex("01") << 17;
    QTest::newRow("247 set recall volume") << 247 << QByteArray::fromHex("01") << 0;
    QTest::newRow("248 get recall volume") << 248 << QByteArray() << 1;
    QTest::newRow("unknown raw command") << 0x77 << QByteArray::fromHex("0102") << 0;
}

void tst_deviceemulator::everyCommandGetsItsReplyLength()
{
    QFETCH(int, code);
    QFETCH(QByteArray, payload);
    QFETCH(int, length);
    DeviceEmulator device;
    QCOMPARE(ask(device, code, payload).size(), length);
    // replyLengthFor must agree with what handleFrame actually sends for every row, so callers
    // that size their reads from it get whole replies.
    QCOMPARE(devsim::replyLengthFor(static_cast<std::uint8_t>(code), payload), length);
}

void tst_deviceemulator::invalidFramesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("frame");
    // Each row breaks one rule of the valid frame 112233A301D30054445566: checksum, trailer,
    // header, fixed byte or size.
    QTest::newRow("bad checksum") << QByteArray::fromHex("112233A301D30055445566");
    QTest::newRow("wrong trailer") << QByteArray::fromHex("112233A301D30054445567");
    QTest::newRow("reply header") << QByteArray::fromHex("445566A301D30054112233");
    QTest::newRow("wrong fixed byte") << QByteArray::fromHex("112233A401D30054445566");
    QTest::newRow("short") << QByteArray::fromHex("112233A301D30054");
    // The length byte says 1 but no payload byte follows, so the frame is one byte too short for
    // its own length.
    QTest::newRow("length byte too large") << QByteArray::fromHex("112233A301D30154445566");
}

void tst_deviceemulator::invalidFramesAreIgnored()
{
    QFETCH(QByteArray, frame);
    DeviceEmulator device;
    QVERIFY(!device.handleFrame(frame, Transport::Serial));
    // A rejected frame is only counted: it gets no reply and does not enter the command log.
    QCOMPARE(device.rejectedFrames(), 1);
    QCOMPARE(device.receivedCount(), 0);
    // After a rejection the device still answers the next valid frame, so one bad frame leaves no
    // stuck state.
    QVERIFY(device.handleFrame(QByteArray::fromHex("112233A301D30054445566"), Transport::Serial));
}

void tst_deviceemulator::connectReplyCarriesTheVersionOfTheLine()
{
    DeviceEmulator device;
    // Connect reply byte 10 depends on the transport the request came over: 1 over USB, 10 over
    // serial by default.
    QCOMPARE(int(ask(device, 2, {}, Transport::Usb).at(10)), 1);
    QCOMPARE(int(ask(device, 2, {}, Transport::Serial).at(10)), 10);
    device.setDeviceInfo(QByteArray::fromHex("010203040106070800000B0C"));
    device.setVersion(Transport::Usb, 10);
    // setVersion replaces only byte 10 of the device info for that transport: 0B becomes 0A, and
    // every other byte is sent as set.
    QCOMPARE(ask(device, 2, {}, Transport::Usb), QByteArray::fromHex("010203040106070800000A0C"));
}

void tst_deviceemulator::factoryProgramsAreCompleteImages()
{
    DeviceEmulator device;
    const QByteArray image = device.currentProgram();
    // 2688 bytes is 42 pages of 64, numbered 0 to 41.
    QCOMPARE(image.size(), 2688);
    QCOMPARE(image.right(2), QByteArray::fromHex("A55A"));
    QVERIFY(device.programInUse(0));
    QVERIFY(device.programInUse(1));
    QVERIFY(!device.programInUse(15));
    // Main L sing band 0: 0 dB.
    QCOMPARE(static_cast<unsigned char>(image.at(1088 + 2)) | static_cast<unsigned char>(image.at(1088 + 3)) << 8, 240);
}

void tst_deviceemulator::pagesAreWrittenAndReadBack()
{
    DeviceEmulator device;
    QCOMPARE(ask(device, 240, page(5, 41, '\x33')), QByteArray());
    // The read reply echoes program 5 and page 0x29 (41), then the 64 stored bytes. Page 41 starts
    // at 41 * 64 = 2624, so mid(2624) is the last 64 bytes of the image.
    QCOMPARE(ask(device, 241, QByteArray::fromHex("0529")), QByteArray::fromHex("0529") + QByteArray(64, '\x33'));
    QCOMPARE(device.programImage(5).mid(41 * 64), QByteArray(64, '\x33'));
    // Out of range: answered, nothing stored.
    QCOMPARE(ask(device, 241, QByteArray::fromHex("102A")), QByteArray::fromHex("102A") + QByteArray(64, '\0'));
    // Its reply is not checked: the call only has to return.
    ask(device, 240, page(16, 0, 1));
}

void tst_deviceemulator::saveRecallAndDeleteWorkOnProgramSlots()
{
    DeviceEmulator device;
    ask(device, 240, page(0, 3, '\x77'));
    // Save payload is the slot number plus a 15-character name, 16 bytes in all. It copies the
    // current program, page 3 included, into slot 9.
    QCOMPARE(ask(device, 242, QByteArray(1, '\x09') + QByteArray("Party night    ")), QByteArray());
    QVERIFY(device.programInUse(9));
    QCOMPARE(device.programImage(9).mid(3 * 64, 64), QByteArray(64, '\x77'));
    // Name reply: slot number, in-use flag, then the 15-character name, 17 bytes in all.
    QCOMPARE(ask(device, 246, QByteArray(1, '\x09')), QByteArray::fromHex("0901") + QByteArray("Party night    "));

    ask(device, 243, QByteArray(1, '\x02'));
    // A recall copies the whole slot image into the current program.
    QCOMPARE(device.currentProgram(), device.programImage(2));
    ask(device, 243, QByteArray(1, '\x09'));
    QCOMPARE(device.currentProgram().mid(3 * 64, 64), QByteArray(64, '\x77'));

    ask(device, 244, QByteArray(1, '\x09'));
    QVERIFY(!device.programInUse(9));
    // A deleted slot reports a clear in-use flag and a blank name.
    QCOMPARE(ask(device, 246, QByteArray(1, '\x09')), QByteArray::fromHex("0900") + QByteArray(15, ' '));
    // An empty slot is not recalled.
    ask(device, 240, page(0, 3, '\x01'));
    ask(device, 243, QByteArray(1, '\x09'));
    // Page 3 still holds the marker written just before the recall, so the recall of empty slot 9
    // changed nothing.
    QCOMPARE(device.currentProgram().mid(3 * 64, 64), QByteArray(64, '\x01'));
}

void tst_deviceemulator::recallKeepsTheMasterVolumesInModeZero_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("volumesFollow");
    QTest::newRow("mode 0 keeps them") << 0 << false;
    QTest::newRow("mode 1 takes the program's") << 1 << true;
}

// The music, microphone and effect volumes of the current program (bytes 182, 16, 92)
// follow a recalled program only in recall-volume mode 1; everything else always does.
void tst_deviceemulator::recallKeepsTheMasterVolumesInModeZero()
{
    QFETCH(int, mode);
    QFETCH(bool, volumesFollow);
    DeviceEmulator device;
    QByteArray current = device.currentProgram();
    current[182] = 100;
    current[16] = 50;
    current[92] = 40;
    // Writing slot 0 changes what currentProgram() returns. In mode 0 the volumes kept after the
    // recall are 0x64, 0x32, 0x28, that is 100, 50, 40 as set here.
    device.setProgramImage(0, current);
    QByteArray stored = DeviceEmulator::factoryImage();
    stored[182] = 7;
    stored[16] = 8;
    stored[92] = 9;
    // Marks a byte away from the volumes, so the loop below proves the rest came from slot 5.
    stored[600] = 0x33;
    device.setProgramImage(5, stored);

    // The recall-volume mode has to be set before the recall for it to apply.
    ask(device, 247, QByteArray(1, char(mode)));
    ask(device, 243, QByteArray(1, '\x05'));

    const QByteArray now = device.currentProgram();
    const QByteArray volumes = volumesFollow ? QByteArray::fromHex("070809") : QByteArray::fromHex("643228");
    QCOMPARE(QByteArray() + now.at(182) + now.at(16) + now.at(92), volumes);
    QCOMPARE(now.size(), stored.size());
    for (int i = 0; i < now.size(); ++i)
        if (i != 182 && i != 16 && i != 92)
            QCOMPARE(now.at(i), stored.at(i));
}

void tst_deviceemulator::bandCommandsLandInTheCurrentBank()
{
    DeviceEmulator device;
    // Channel 7, band 2, six band bytes. They land at 1088 + 2 * 6 = 1100 in channel 7's band
    // record.
    ask(device, 32, QByteArray::fromHex("07022F00FA002312"));
    QCOMPARE(device.currentProgram().mid(1088 + 12, 6), QByteArray::fromHex("2F00FA002312"));
    // The band gain command changes only bytes 2 and 3 of band 2 (to 04 01) and leaves the other
    // four bytes as the band command wrote them.
    ask(device, 34, QByteArray::fromHex("0702040100"));
    QCOMPARE(device.currentProgram().mid(1088 + 12, 6), QByteArray::fromHex("2F0004012312"));
    // Dance mode (system parameter 14): output bands go to the dance record.
    ask(device, 209, QByteArray::fromHex("0E01"));
    ask(device, 32, QByteArray::fromHex("0400010002000300"));
    QCOMPARE(device.currentProgram().mid(1508, 6), QByteArray::fromHex("010002000300"));
    // Inputs have one record; a band past the channel's count is ignored.
    ask(device, 32, QByteArray::fromHex("0B04AAAAAAAAAAAA"));
    QCOMPARE(device.currentProgram().mid(2560 + 24, 6), QByteArray::fromHex("AAAAAAAAAAAA"));
    const QByteArray before = device.currentProgram();
    ask(device, 32, QByteArray::fromHex("0B05BBBBBBBBBBBB"));
    ask(device, 32, QByteArray::fromHex("0C00BBBBBBBBBBBB"));
    // Band 5 on channel 11 and any band on channel 12 fall outside the records, so the image must
    // come back byte for byte unchanged.
    QCOMPARE(device.currentProgram(), before);
}

void tst_deviceemulator::filterCommandsLandInTheChannelRecord_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("offset");
    // Each row: command code, filter id, and the image offset where the filter's three bytes land.
    QTest::newRow("mic A HPF") << 64 << 5 << 41;
    QTest::newRow("mic B LPF") << 64 << 22 << 70;
    QTest::newRow("echo HPF") << 65 << 5 << 94;
    QTest::newRow("reverb LPF") << 65 << 9 << 2654;
    QTest::newRow("music R HPF") << 80 << 21 << 231;
    QTest::newRow("main R HPF") << 81 << 21 << 305;
    QTest::newRow("sub LPF") << 82 << 6 << 349;
    QTest::newRow("centre HPF") << 83 << 5 << 387;
    QTest::newRow("surround R LPF") << 84 << 22 << 474;
}

void tst_deviceemulator::filterCommandsLandInTheChannelRecord()
{
    QFETCH(int, code);
    QFETCH(int, id);
    QFETCH(int, offset);
    DeviceEmulator device;
    // The filter payload is the id, then three value bytes. Every row writes the same bytes so
    // that only the offset differs.
    QByteArray payload = QByteArray::fromHex("2C0103");
    payload.prepend(char(id));
    ask(device, code, payload);
    QCOMPARE(device.currentProgram().mid(offset, 3), QByteArray::fromHex("2C0103"));
}

void tst_deviceemulator::linkSwitchLandsInThePairsLinkByte_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("linkByte");
    // Id 0x25 is sent to each module. Its value goes to the pair's link byte at the offset given
    // in the row.
    QTest::newRow("mic") << 64 << 20;
    QTest::newRow("music") << 80 << 186;
    QTest::newRow("main") << 81 << 269;
    QTest::newRow("surround") << 84 << 435;
}

void tst_deviceemulator::linkSwitchLandsInThePairsLinkByte()
{
    QFETCH(int, code);
    QFETCH(int, linkByte);
    DeviceEmulator device;
    const QByteArray before = device.currentProgram();
    ask(device, code, QByteArray::fromHex("2501"));
    QByteArray expected = before;
    // Only the link byte may change. Sending 0 afterwards must restore the image exactly.
    expected[linkByte] = 1;
    QCOMPARE(device.currentProgram(), expected);
    ask(device, code, QByteArray::fromHex("2500"));
    QCOMPARE(device.currentProgram(), before);
    // The single-channel modules have no link.
    ask(device, 82, QByteArray::fromHex("2501"));
    ask(device, 83, QByteArray::fromHex("2501"));
    QCOMPARE(device.currentProgram(), before);
}

void tst_deviceemulator::eqSwitchSetsTheAllBypassBit()
{
    DeviceEmulator device;
    // Payload starting 00: channel 8's all-bypass byte at 1995 takes the value sent, 1 then 0.
    ask(device, 33, QByteArray::fromHex("000801"));
    QCOMPARE(int(device.currentProgram().at(1995)), 1);
    ask(device, 33, QByteArray::fromHex("000800"));
    QCOMPARE(int(device.currentProgram().at(1995)), 0);
    // Payload starting 01: sets channel 3's EQ mode to 2, which is read back through eqMode
    // instead of from the image.
    ask(device, 33, QByteArray::fromHex("010302"));
    QCOMPARE(device.eqMode(3), 2);
}

void tst_deviceemulator::setupBlockAndSystemParameters()
{
    DeviceEmulator device;
    QByteArray setup(33, '\0');
    // Bytes 1 to 33, so a shifted or truncated setup block shows up in the read-back.
    for (int i = 0; i < 33; ++i)
        setup[i] = char(i + 1);
    ask(device, 210, setup);
    QCOMPARE(ask(device, 211), setup);
    // System parameter 0x17 (23) with 0x63 changes setup byte 23. It also changes image byte 2090
    // + 23 = 2113, so the setup block is mirrored in the current program.
    ask(device, 209, QByteArray::fromHex("1763"));
    QCOMPARE(int(ask(device, 211).at(23)), 0x63);
    QCOMPARE(int(device.currentProgram().at(2090 + 23)), 0x63);
}

void tst_deviceemulator::panelLockShowsInTheConnectReply()
{
    DeviceEmulator device;
    // The 8-byte lock record holds four option bytes, which the connect reply reports as its bytes
    // 0 to 3, then a four-byte password. The device acknowledges it with 01.
    QCOMPARE(ask(device, 16, QByteArray::fromHex("0101040231323320")), QByteArray::fromHex("01"));
    QVERIFY(device.isPanelLocked());
    QCOMPARE(ask(device, 2).left(4), QByteArray::fromHex("01010402"));
    ask(device, 16, QByteArray::fromHex("0000000031323320"));
    QVERIFY(!device.isPanelLocked());
    // Unlocking clears all four reported option bytes.
    QCOMPARE(ask(device, 2).left(4), QByteArray::fromHex("00000000"));
}

void tst_deviceemulator::lockedPanelTakesOnlyItsPassword_data()
{
    QTest::addColumn<QByteArray>("record"); // sent to the device locked with "123 "
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QByteArray>("reported"); // connect reply bytes 0 to 3

    const QByteArray lockedState = QByteArray::fromHex("01010402");
    QTest::newRow("unlock with its password")
        << QByteArray::fromHex("0000000031323320") << false << QByteArray::fromHex("00000000");
    QTest::newRow("unlock with another password") << QByteArray::fromHex("0000000031323420") << true << lockedState;
    QTest::newRow("unlock without a password") << QByteArray::fromHex("0000000020202020") << true << lockedState;
    QTest::newRow("new options, another password") << QByteArray::fromHex("0120000061626364") << true << lockedState;
    // Only a record carrying the stored password is applied. With new options it keeps the panel
    // locked but reports the new option bytes.
    QTest::newRow("new options, its password")
        << QByteArray::fromHex("0120000031323320") << true << QByteArray::fromHex("01200000");
}

void tst_deviceemulator::lockedPanelTakesOnlyItsPassword()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, locked);
    QFETCH(QByteArray, reported);
    DeviceEmulator device;
    ask(device, 16, QByteArray::fromHex("0101040231323320"));
    // Acknowledged either way: the device tells the outcome through the connect reply.
    QCOMPARE(ask(device, 16, record), QByteArray::fromHex("01"));
    QCOMPARE(device.isPanelLocked(), locked);
    QCOMPARE(ask(device, 2).left(4), reported);
}

void tst_deviceemulator::logoPagesAreStoredAndAcknowledgedByNumber()
{
    DeviceEmulator device;
    for (int p = 0; p < 16; ++p)
        QCOMPARE(ask(device, 18, page(p, 0, char(p)).remove(1, 1)), QByteArray(1, char(p)));
    QCOMPARE(device.logoPage(7), QByteArray(64, '\x07'));
}

void tst_deviceemulator::effectModeChangeSendsTheModeParameters()
{
    DeviceEmulator device;
    // These three writes come before the mode change, so the mode reply must carry them.
    ask(device, 65, QByteArray::fromHex("1605")); // echo 2 delay
    ask(device, 65, QByteArray::fromHex("1740")); // echo 2 depth
    ask(device, 65, QByteArray::fromHex("1F09")); // echo 2 pre-delay
    const QByteArray echo = ask(device, 65, QByteArray::fromHex("1502"));
    // The echo mode reply starts with id 0x15, then echo 2 delay 05 and depth 40. Its last field,
    // byte 18, is the echo 2 pre-delay of 9.
    QCOMPARE(echo.left(4), QByteArray::fromHex("15054000"));
    QCOMPARE(int(echo.at(18)), 9);
    // The mode value itself is kept as effect parameter 21.
    QCOMPARE(int(device.effectParam(21)), 2);
    ask(device, 65, QByteArray::fromHex("321E")); // reverb pre-delay 30
    // The reverb mode reply starts with its id 0x34, then the pre-delay 0x1E (30) written just
    // before.
    QCOMPARE(ask(device, 65, QByteArray::fromHex("3401")).left(2), QByteArray::fromHex("341E"));
}

void tst_deviceemulator::moduleParametersLandInTheCurrentProgram_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("imageByte");

    const int mic = 64;
    const int effect = 65;
    QTest::newRow("mic A volume") << mic << 0 << 40;
    QTest::newRow("mic B volume") << mic << 16 << 66;
    QTest::newRow("mic A noise gate") << mic << 8 << 47;
    QTest::newRow("mic B noise gate") << mic << 24 << 73;
    QTest::newRow("mic A EQ optimisation") << mic << 9 << 48;
    QTest::newRow("mic B EQ optimisation") << mic << 25 << 74;
    QTest::newRow("feedback suppression") << mic << 11 << 49;
    QTest::newRow("voice mode") << mic << 6 << 50;
    QTest::newRow("enhance") << mic << 7 << 76;
    QTest::newRow("direct level") << effect << 1 << 93;
    QTest::newRow("direct phase") << effect << 7 << 100;
    QTest::newRow("echo volume") << effect << 16 << 119;
    QTest::newRow("echo phase") << effect << 17 << 120;
    QTest::newRow("echo 1 delay") << effect << 18 << 121;
    QTest::newRow("echo 1 depth") << effect << 19 << 122;
    QTest::newRow("echo into reverb") << effect << 20 << 123;
    QTest::newRow("echo 2 delay") << effect << 22 << 125;
    QTest::newRow("echo 2 depth") << effect << 23 << 126;
    QTest::newRow("echo 1 pre-delay") << effect << 30 << 137;
    QTest::newRow("echo 2 pre-delay") << effect << 31 << 138;
    QTest::newRow("reverb volume") << effect << 48 << 152;
    QTest::newRow("reverb phase") << effect << 49 << 153;
    QTest::newRow("reverb pre-delay") << effect << 50 << 154;
    QTest::newRow("reverb time") << effect << 51 << 155;
    QTest::newRow("reverb warmth") << effect << 80 << 173;
    QTest::newRow("echo mode") << effect << 21 << 124;
    QTest::newRow("reverb mode") << effect << 52 << 156;
}

void tst_deviceemulator::moduleParametersLandInTheCurrentProgram()
{
    QFETCH(int, code);
    QFETCH(int, id);
    QFETCH(int, imageByte);

    DeviceEmulator device;
    const QByteArray before = device.currentProgram();
    // Every row writes 0x2A to one id. The program must differ from the factory image in exactly
    // that byte.
    ask(device, code, QByteArray(1, char(id)) + QByteArray(1, char(0x2A)));
    QByteArray expected = before;
    expected[imageByte] = 0x2A;
    QCOMPARE(device.currentProgram(), expected);
    // Slot 1 is unchanged, so module writes reach only the current program.
    QCOMPARE(device.programImage(1), before);
    // The value is also kept in the emulator's own parameter table for that module.
    QCOMPARE(int(code == 64 ? device.micParam(id) : device.effectParam(id)), 0x2A);
}

void tst_deviceemulator::micCompressorBlockIsKeptWholeOutsideTheProgram()
{
    DeviceEmulator device;
    const QByteArray block = QByteArray::fromHex("70015ADCD25438BC38BC38BC38BC00");
    // A 15-byte mic payload is taken as a whole compressor block and acknowledged with no data.
    QCOMPARE(ask(device, 64, block), QByteArray());
    QCOMPARE(device.micCompressorBlock(), block);
    QCOMPARE(ask(device, 64, block.left(14)), QByteArray());
    // A 14-byte block is stored as sent, replacing the longer one. The program image never
    // changes.
    QCOMPARE(device.micCompressorBlock(), block.left(14));
    QCOMPARE(device.currentProgram(), DeviceEmulator::factoryImage());
}

void tst_deviceemulator::effectWritesLandInTheirImageBytes_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("reply");

    // Single-value effect writes answer with 01. The four filter writes (ids 1C, 1D, 35, 36) carry
    // three bytes and answer with no data.
    const QByteArray ack = QByteArray::fromHex("01");
    QTest::newRow("echo volume") << QByteArray::fromHex("1029") << 119 << QByteArray::fromHex("29") << ack;
    QTest::newRow("echo 1 low damping") << QByteArray::fromHex("1a28") << 128 << QByteArray::fromHex("28") << ack;
    QTest::newRow("echo 1 high damping") << QByteArray::fromHex("1821") << 127 << QByteArray::fromHex("21") << ack;
    QTest::newRow("echo 2 predelay") << QByteArray::fromHex("1f09") << 138 << QByteArray::fromHex("09") << ack;
    QTest::newRow("echo 1 routing field 5") << QByteArray::fromHex("2501") << 111 << QByteArray::fromHex("01") << ack;
    QTest::newRow("echo 2 routing field 12") << QByteArray::fromHex("4c01") << 151 << QByteArray::fromHex("01") << ack;
    QTest::newRow("reverb threshold") << QByteArray::fromHex("3964") << 159 << QByteArray::fromHex("64") << ack;
    QTest::newRow("pre high-pass") << QByteArray::fromHex("3e14") << 160 << QByteArray::fromHex("14") << ack;
    // The balance takes two bytes, so it fills offsets 171 and 172.
    QTest::newRow("balance word") << QByteArray::fromHex("3f6400") << 171 << QByteArray::fromHex("6400") << ack;
    QTest::newRow("warmth") << QByteArray::fromHex("5080") << 173 << QByteArray::fromHex("80") << ack;
    QTest::newRow("preset") << QByteArray::fromHex("5203") << 175 << QByteArray::fromHex("03") << ack;
    QTest::newRow("echo low cut") << QByteArray::fromHex("1cee0005") << 131 << QByteArray::fromHex("ee0005")
                                  << QByteArray();
    QTest::newRow("echo high cut") << QByteArray::fromHex("1d8a0107") << 134 << QByteArray::fromHex("8a0107")
                                   << QByteArray();
    QTest::newRow("reverb low cut") << QByteArray::fromHex("35500002") << 161 << QByteArray::fromHex("500002")
                                    << QByteArray();
    QTest::newRow("reverb high cut") << QByteArray::fromHex("367b010f") << 164 << QByteArray::fromHex("7b010f")
                                     << QByteArray();
}

void tst_deviceemulator::effectWritesLandInTheirImageBytes()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, reply);
    DeviceEmulator device;
    QByteArray expected = device.currentProgram();
    expected.replace(offset, bytes.size(), bytes);
    QCOMPARE(ask(device, 65, payload), reply);
    QCOMPARE(device.currentProgram(), expected);
}

void tst_deviceemulator::modeAnswersCarryTheProgramsEffectValues()
{
    DeviceEmulator device;
    QByteArray program = device.currentProgram();
    // Each effect byte holds its own offset, so the mode replies show which image byte fed each
    // field.
    for (int offset = 106; offset <= 175; ++offset)
        program[offset] = char(offset);
    device.setProgramImage(0, program);

    QByteArray echo = QByteArray::fromHex("15");
    // Echo reply fields, in order, after the 0x15 id: 18 bytes taken from these image offsets.
    for (int offset : {125, 126, 123, 106, 107, 108, 112, 113, 114, 115, 139, 140, 141, 145, 146, 147, 148, 138})
        echo.append(char(offset));
    QCOMPARE(ask(device, 65, QByteArray::fromHex("1502")), echo);
    // The mode value sent (2) is written into image byte 124.
    QCOMPARE(int(device.currentProgram().at(124)), 2);

    QByteArray reverb = QByteArray::fromHex("34");
    for (int offset : {154, 155, 160, 158, 168, 157, 167, 169, 170, 171, 172, 173, 174})
        reverb.append(char(offset));
    QCOMPARE(ask(device, 65, QByteArray::fromHex("3403")), reverb);
    // The reverb mode goes to image byte 156.
    QCOMPARE(int(device.currentProgram().at(156)), 3);
}

void tst_deviceemulator::compressorCommandsLandInTheirRecords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    // Each row gives the payload (channel, then value), the offset in the compressor records where
    // the value lands, and the bytes it writes. Attack and release (51, 52) take two-byte values.
    QTest::newRow("mic A knee") << 48 << QByteArray::fromHex("0003") << 2005 << QByteArray::fromHex("03");
    QTest::newRow("mic B threshold") << 49 << QByteArray::fromHex("0128") << 2013 << QByteArray::fromHex("28");
    QTest::newRow("music R ratio") << 50 << QByteArray::fromHex("0302") << 2028 << QByteArray::fromHex("02");
    QTest::newRow("main L attack") << 51 << QByteArray::fromHex("074000") << 2036 << QByteArray::fromHex("4000");
    QTest::newRow("main R release") << 52 << QByteArray::fromHex("08f401") << 2045 << QByteArray::fromHex("f401");
    QTest::newRow("subwoofer threshold") << 49 << QByteArray::fromHex("044f") << 2048 << QByteArray::fromHex("4f");
    QTest::newRow("centre attack") << 51 << QByteArray::fromHex("052c01") << 2057 << QByteArray::fromHex("2c01");
    QTest::newRow("surround L knee") << 48 << QByteArray::fromHex("0901") << 2061 << QByteArray::fromHex("01");
    QTest::newRow("surround R release") << 52 << QByteArray::fromHex("0a6300") << 2073 << QByteArray::fromHex("6300");
    // The echo channel has no compressor: nothing changes.
    QTest::newRow("no record for channel 6") << 49 << QByteArray::fromHex("0610") << 2005 << QByteArray();
}

void tst_deviceemulator::compressorCommandsLandInTheirRecords()
{
    QFETCH(int, code);
    QFETCH(QByteArray, payload);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    DeviceEmulator device;
    QByteArray expected = device.currentProgram();
    expected.replace(offset, bytes.size(), bytes);
    // Compressor commands never return data, whatever the channel.
    QCOMPARE(ask(device, code, payload), QByteArray());
    QCOMPARE(device.currentProgram(), expected);
}

void tst_deviceemulator::codeTablesAndRecallVolumeRoundTrip()
{
    DeviceEmulator device;
    const QByteArray ir(70, '\x42');
    const QByteArray rs232(70, '\x24');
    ask(device, 212, ir);
    ask(device, 214, rs232);
    QCOMPARE(ask(device, 213), ir);
    QCOMPARE(ask(device, 215), rs232);
    ask(device, 247, QByteArray::fromHex("01"));
    QCOMPARE(ask(device, 248), QByteArray::fromHex("01"));
    device.setStatusBytes(5, 6);
    // setStatusBytes sets the two data bytes the status command answers with.
    QCOMPARE(ask(device, 160), QByteArray::fromHex("0506"));
}

void tst_deviceemulator::faultsChangeTheReply()
{
    DeviceEmulator device;
    const QByteArray statusRequest = request(160, {});
    const QByteArray good = device.handleFrame(statusRequest, Transport::Usb)->bytes;
    // Checksum 0x23 = (1 + 160 + 2) % 128. The data bytes are 00 00.
    QCOMPARE(good, QByteArray::fromHex("445566A301A00200002311"
                                       "2233"));

    device.misbehaveNext(1, Fault::BadChecksum);
    // BadChecksum adds one to the checksum, 0x23 becoming 0x24, and leaves every other byte as it
    // was.
    QCOMPARE(device.handleFrame(statusRequest, Transport::Usb)->bytes, QByteArray::fromHex("445566A301A00200002411"
                                                                                           "2233"));
    device.misbehaveNext(1, Fault::WrongTrailer);
    // WrongTrailer drops the last trailer byte.
    QCOMPARE(device.handleFrame(statusRequest, Transport::Usb)->bytes, good.chopped(1));
    device.misbehaveNext(1, Fault::Garbage, 3);
    // Garbage puts the given number of bytes, here 3, before an otherwise good reply.
    QCOMPARE(device.handleFrame(statusRequest, Transport::Usb)->bytes, QByteArray::fromHex("00FF13") + good);
    device.misbehaveNext(1, Fault::LateReply, 700);
    // Late replies and late second reports keep their bytes and carry the delay in the plan, for
    // the transport to apply.
    QCOMPARE(device.handleFrame(statusRequest, Transport::Usb)->delayMs, 700);
    device.misbehaveNext(1, Fault::LateSecondReport, 90);
    QCOMPARE(device.handleFrame(statusRequest, Transport::Usb)->splitDelayMs, 90);
    device.misbehaveNext(1, Fault::NoReply);
    // NoReply returns no plan at all.
    QVERIFY(!device.handleFrame(statusRequest, Transport::Usb));
    device.misbehaveNext(1, Fault::Unplug);
    // Unplug still returns a plan, marked for the transport to drop the device.
    QVERIFY(device.handleFrame(statusRequest, Transport::Usb)->unplug);
    // Every fault was used up.
    QCOMPARE(device.handleFrame(statusRequest, Transport::Usb)->bytes, good);
}

void tst_deviceemulator::faultsApplyToTheirCommandsOnly()
{
    DeviceEmulator device;
    // Fault plan bound to code 160 only, used for two replies. After that, status replies come
    // back normally.
    device.misbehaveOnCode(160, Fault::NoReply, 0, 2);
    // Pings pass through untouched while the status fault is pending.
    QCOMPARE(ask(device, 1), QByteArray());
    QCOMPARE(ask(device, 160), QByteArray("no reply"));
    QCOMPARE(ask(device, 160), QByteArray("no reply"));
    QCOMPARE(ask(device, 160).size(), 2);
    // With no count given, the fault stays in force: five pings in a row get no reply.
    device.misbehaveOnCode(1, Fault::NoReply);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(ask(device, 1), QByteArray("no reply"));
    device.clearMisbehaviour();
    QCOMPARE(ask(device, 1), QByteArray());
    // overrideReply replaces the data sent for that code, here turning the empty ping reply into
    // AABB.
    device.overrideReply(1, QByteArray::fromHex("AABB"));
    QCOMPARE(ask(device, 1), QByteArray::fromHex("AABB"));
}

void tst_deviceemulator::logKeepsEveryAcceptedCommand()
{
    DeviceEmulator device;
    ask(device, 32, QByteArray::fromHex("07002F00FA002300"), Transport::Serial);
    device.misbehaveNext(1, Fault::NoReply);
    ask(device, 160);
    device.misbehaveNext(1, Fault::Unplug);
    ask(device, 3);
    device.handleFrame(QByteArray::fromHex("112233A301D30055445566"), Transport::Usb);
    // The status with NoReply is logged, but the disconnect with Unplug does not appear. The
    // invalid frame counts only as rejected.
    QCOMPARE(device.receivedCodes(), (QList<int>{32, 160}));
    const devsim::ReceivedCommand first = device.receivedCommands().at(0);
    QCOMPARE(first.payload, QByteArray::fromHex("07002F00FA002300"));
    QVERIFY(first.transport == Transport::Serial);
    QCOMPARE(device.rejectedFrames(), 1);
    device.clearLog();
    QCOMPARE(device.receivedCount(), 0);
}

void tst_deviceemulator::logKeepsTheLatestCommandsAndCountsThemAll()
{
    constexpr int KEPT = DeviceEmulator::RECENT_COMMANDS;
    DeviceEmulator device;
    ask(device, 2); // the connect, long out of the log at the end
    // 500 more pings than the log keeps, so the oldest entries must have been dropped.
    const int pings = KEPT + 500;
    for (int i = 0; i < pings; ++i)
        ask(device, 1, numberedPing(i));

    // Only the latest commands are kept, the last one last.
    const QList<devsim::ReceivedCommand> recent = device.recentCommands();
    QCOMPARE(recent.size(), KEPT);
    // The first kept entry is ping number pings - KEPT, since the log drops the oldest first.
    QCOMPARE(recent.first().payload, numberedPing(pings - KEPT));
    QCOMPARE(recent.last().payload, numberedPing(pings - 1));
    // Counts and the last command of each code still cover everything since the clear.
    QCOMPARE(device.receivedCount(), 1 + pings);
    QCOMPARE(device.receivedCount(2), 1);
    QCOMPARE(device.receivedCount(1), pings);
    QCOMPARE(int(device.lastCommand(2).code), 2);
    QCOMPARE(device.lastCommand(1).payload, numberedPing(pings - 1));

    // A position read as a count names the commands that came after it.
    const int mark = device.receivedCount();
    ask(device, 3);
    ask(device, 1, numberedPing(pings));
    const std::optional<QList<devsim::ReceivedCommand>> since = device.receivedCommandsFrom(mark);
    QVERIFY(since);
    QCOMPARE(since->size(), 2);
    QCOMPARE(int(since->at(0).code), 3);
    QCOMPARE(since->at(1).payload, numberedPing(pings));
    // The oldest kept command can be asked for; one before it gives nothing rather than
    // later commands in its place.
    const int total = device.receivedCount();
    const std::optional<QList<devsim::ReceivedCommand>> oldest = device.receivedCommandsFrom(total - KEPT);
    QVERIFY(oldest);
    QCOMPARE(oldest->size(), KEPT);
    // Position 0 is the connect and ping i sits at position i + 1. So position total - KEPT holds
    // ping number total - KEPT - 1.
    QCOMPARE(oldest->first().payload, numberedPing(total - KEPT - 1));
    QVERIFY(!device.receivedCommandsFrom(total - KEPT - 1));
    // Positions already dropped from the log, or not yet reached, give nullopt. The current count
    // gives an empty list.
    QVERIFY(!device.receivedCommandsFrom(0));
    QVERIFY(!device.receivedCommandsFrom(total + 1));
    QVERIFY(device.receivedCommandsFrom(total)->isEmpty());

    // A clear starts the positions and the counts again.
    device.clearLog();
    ask(device, 1, numberedPing(7));
    QCOMPARE(device.receivedCount(), 1);
    QCOMPARE(device.receivedCount(2), 0);
    // After a clear, lastCommand of an unseen code returns an entry with code 0.
    QCOMPARE(int(device.lastCommand(2).code), 0);
    QCOMPARE(device.receivedCommands().size(), 1);
    QCOMPARE(device.receivedCommands().at(0).payload, numberedPing(7));
}

void tst_deviceemulator::hidReportsKeepTheLatestAndCountThemAll()
{
    constexpr int KEPT = HidEmulator::RECENT_REPORTS;
    HidEmulator hid;
    // The emulated HID device opens only for the vendor and product ids it declares.
    hid_device_ *handle = hid.open(HidEmulator::VENDOR_ID, HidEmulator::PRODUCT_ID);
    QVERIFY(handle);
    const auto writePing = [&](int number) {
        // Report id 0, then the frame, padded with zeros to 65 bytes. write returns the full 65 on
        // success.
        const QByteArray report = (QByteArray(1, '\0') + request(1, numberedPing(number))).leftJustified(65, '\0');
        return hid.write(handle, reinterpret_cast<const unsigned char *>(report.constData()),
                         std::size_t(report.size()));
    };
    // The ping number sits at report bytes 8 and 9: report id at 0, frame from 1, payload from 8.
    const auto pingOf = [](const QByteArray &report) { return report.mid(8, 2); };

    const int reports = KEPT + 300;
    for (int i = 0; i < reports; ++i)
        QCOMPARE(writePing(i), 65);
    const QList<QByteArray> recent = hid.recentOutputReports();
    QCOMPARE(recent.size(), KEPT);
    QCOMPARE(pingOf(recent.first()), numberedPing(reports - KEPT));
    QCOMPARE(pingOf(recent.last()), numberedPing(reports - 1));
    QCOMPARE(hid.outputReportCount(), reports);
    // Every report reached the device, which keeps its own bounded log.
    QCOMPARE(hid.device().receivedCount(1), reports);
    QCOMPARE(hid.device().recentCommands().size(), DeviceEmulator::RECENT_COMMANDS);

    // A position read as a count names the reports written after it.
    const int mark = hid.outputReportCount();
    QCOMPARE(writePing(reports), 65);
    const std::optional<QList<QByteArray>> since = hid.outputReportsFrom(mark);
    QVERIFY(since);
    QCOMPARE(since->size(), 1);
    QCOMPARE(pingOf(since->first()), numberedPing(reports));
    QVERIFY(!hid.outputReportsFrom(0));
    // Report positions follow the same rule as command positions: dropped ones give nullopt.
    QVERIFY(!hid.outputReportsFrom(hid.outputReportCount() - KEPT - 1));

    // A take after a clear gets exactly what came since, and the next one only what is new.
    hid.clearOutputReports();
    QCOMPARE(writePing(1), 65);
    QCOMPARE(writePing(2), 65);
    // A take after a clear returns what came since the clear, and the next take only what came
    // since the last take.
    QList<QByteArray> taken = hid.takeOutputReports();
    QCOMPARE(taken.size(), 2);
    QCOMPARE(pingOf(taken.at(1)), numberedPing(2));
    QCOMPARE(writePing(3), 65);
    taken = hid.takeOutputReports();
    QCOMPARE(taken.size(), 1);
    QCOMPARE(pingOf(taken.first()), numberedPing(3));
    // Takes do not remove anything: outputReports() still holds all three reports written since
    // the clear.
    QCOMPARE(hid.outputReports().size(), 3);
    hid.close(handle);
}

// QTEST_APPLESS_MAIN creates no QApplication, so these tests use no widgets and no event loop.
QTEST_APPLESS_MAIN(tst_deviceemulator)
#include "tst_deviceemulator.moc"

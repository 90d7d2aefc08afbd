// Every sender of the command layer, through the real protocol engine to the device
// emulator behind the hidapi double: the request frames as the link's frame builder
// makes them from the posted records, the reply length, attempts and wait of each
// record, and the offline rule.
#include "app/CNOVARIK.h"
#include "device/PageEvents.h"
#include "link/CProtocol.h"
#include "link/CRemoteDevice.h"
#include "link/CommandPacket.h"
#include "link/CommandTable.h"
#include "link/IProtocolEvent.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"

#include "support/EmulatorFixture.h"
#include "support/LinkRecorders.h"
#include "support/RecordingProtocol.h"

#include <QtTest>

#include <functional>

using Operation = std::function<void(CRemoteDevice *)>;
// Lets QTest data columns carry the std::function that each row runs against the device.
Q_DECLARE_METATYPE(Operation)

namespace {

// Eight bytes for sendPanelLock; they appear unchanged after code 10 and length 08 in the expected
// frame.
const unsigned char kLockRecord[] = {
    0x5A, 0x01, 0x02, 0x03, 0x04, 0x00, 0xFF, 0x80,
};
// 64 bytes for sendLogoPage; the expected frame carries page number 03 and then these bytes, for a
// length of 0x41 = 65.
const unsigned char kLogoPage[] = {
    0x00, 0x05, 0x0A, 0x0F, 0x14, 0x19, 0x1E, 0x23, 0x28, 0x2D, 0x32, 0x37, 0x3C, 0x41, 0x46, 0x4B,
    0x50, 0x55, 0x5A, 0x5F, 0x64, 0x69, 0x6E, 0x73, 0x78, 0x7D, 0x82, 0x87, 0x8C, 0x91, 0x96, 0x9B,
    0xA0, 0xA5, 0xAA, 0xAF, 0xB4, 0xB9, 0xBE, 0xC3, 0xC8, 0xCD, 0xD2, 0xD7, 0xDC, 0xE1, 0xE6, 0xEB,
    0xF0, 0xF5, 0xFA, 0xFF, 0x04, 0x09, 0x0E, 0x13, 0x18, 0x1D, 0x22, 0x27, 0x2C, 0x31, 0x36, 0x3B,
};
// First block for sendBlock53, 33 bytes.
const unsigned char kBlock33[] = {
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20,
    0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30,
};
// Second block for sendBlock53, 6 bytes.
const unsigned char kBlock6[] = {
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65,
};
// 36 bytes for setSetupBlock, of which only the first 33 reach the frame and the emulator.
const unsigned char kSetup36[] = {
    0x03, 0x0A, 0x11, 0x18, 0x1F, 0x26, 0x2D, 0x34, 0x3B, 0x42, 0x49, 0x50, 0x57, 0x5E, 0x65, 0x6C, 0x73, 0x7A,
    0x81, 0x88, 0x8F, 0x96, 0x9D, 0xA4, 0xAB, 0xB2, 0xB9, 0xC0, 0xC7, 0xCE, 0xD5, 0xDC, 0xE3, 0xEA, 0xF1, 0xF8,
};
// 70 bytes shared by the IR and RS-232 code table writes; both frames carry all of them, length
// 0x46.
const unsigned char kTable70[] = {
    0x01, 0x04, 0x07, 0x0A, 0x0D, 0x10, 0x13, 0x16, 0x19, 0x1C, 0x1F, 0x22, 0x25, 0x28, 0x2B, 0x2E, 0x31, 0x34,
    0x37, 0x3A, 0x3D, 0x40, 0x43, 0x46, 0x49, 0x4C, 0x4F, 0x52, 0x55, 0x58, 0x5B, 0x5E, 0x61, 0x64, 0x67, 0x6A,
    0x6D, 0x70, 0x73, 0x76, 0x79, 0x7C, 0x7F, 0x82, 0x85, 0x88, 0x8B, 0x8E, 0x91, 0x94, 0x97, 0x9A, 0x9D, 0xA0,
    0xA3, 0xA6, 0xA9, 0xAC, 0xAF, 0xB2, 0xB5, 0xB8, 0xBB, 0xBE, 0xC1, 0xC4, 0xC7, 0xCA, 0xCD, 0xD0,
};
// 64 bytes for writeProgramPage, placed after the program and page numbers.
const unsigned char kPage64[] = {
    0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF7, 0xF6, 0xF5, 0xF4, 0xF3, 0xF2, 0xF1, 0xF0,
    0xEF, 0xEE, 0xED, 0xEC, 0xEB, 0xEA, 0xE9, 0xE8, 0xE7, 0xE6, 0xE5, 0xE4, 0xE3, 0xE2, 0xE1, 0xE0,
    0xDF, 0xDE, 0xDD, 0xDC, 0xDB, 0xDA, 0xD9, 0xD8, 0xD7, 0xD6, 0xD5, 0xD4, 0xD3, 0xD2, 0xD1, 0xD0,
    0xCF, 0xCE, 0xCD, 0xCC, 0xCB, 0xCA, 0xC9, 0xC8, 0xC7, 0xC6, 0xC5, 0xC4, 0xC3, 0xC2, 0xC1, 0xC0,
};
// 16 bytes for sendProgramBlock, of which the frame carries the first 15.
const unsigned char kBlock16[] = {
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
};
// Payload for the sendRaw row that fits in a frame.
const unsigned char kRaw3[] = {0x01, 0x02, 0x03};
// 118 zero bytes, one more than the 117 a frame can carry, so sendRaw must post nothing.
const unsigned char kRawLong[118] = {};

// Formats a frame the way the rows write it, as upper-case hex with single spaces between bytes,
// so QCOMPARE reports a readable difference.
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Adds one row in the column order that addSenderRows declares; the values must be streamed in
// that order.
void addRow(const char *name, const Operation &operation, const QStringList &frames, int replyLength, int attempts,
            int waitMs, bool sentOffline)
{
    QTest::newRow(name) << operation << frames << replyLength << attempts << waitMs << sentOffline;
}

// Shared by both sender tests. senderPostsItsFrames reads the frames, reply length, attempts and
// wait, and senderStopsWhileOffline reads the frames and the sent-offline flag. A row with no
// frames posts nothing, so its reply length, attempts and wait are never compared.
void addSenderRows()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("sentOffline");

    // One row per line: operation, expected frames, reply length, attempts, wait, sent offline.
    // clang-format off
    addRow("sendSpareQuery0", [](CRemoteDevice *d) { d->sendSpareQuery0(); }, QStringList{"11 22 33 A3 01 00 00 01 44 55 66"}, 15, 2, 100, false);
    // Ping is one of only three rows, with connect and sendCheck, whose frames go out even while
    // offline. Its checksum is 1 + 1 + 0 = 2.
    addRow("sendPing", [](CRemoteDevice *d) { d->sendPing(); }, QStringList{"11 22 33 A3 01 01 00 02 44 55 66"}, 0, 1, 10, true);
    addRow("connect", [](CRemoteDevice *d) { d->connect(); }, QStringList{"11 22 33 A3 01 02 00 03 44 55 66"}, 12, 1, 350, true);
    // Rows that change the link state do not disturb later rows, because each run calls
    // bringOnline first.
    addRow("disconnect", [](CRemoteDevice *d) { d->disconnect(); }, QStringList{"11 22 33 A3 01 03 00 04 44 55 66"}, 0, 2, 100, false);
    // shutdownLink posts the same code 03 frame as disconnect.
    addRow("shutdownLink", [](CRemoteDevice *d) { d->shutdownLink(); }, QStringList{"11 22 33 A3 01 03 00 04 44 55 66"}, 0, 2, 100, false);
    addRow("sendCheck", [](CRemoteDevice *d) { d->sendCheck(); }, QStringList{"11 22 33 A3 01 05 00 06 44 55 66"}, 0, 1, 120, true);
    // The lock record is sent as given, all eight bytes, with a one-byte reply expected.
    addRow("sendPanelLock", [](CRemoteDevice *d) { d->sendPanelLock(kLockRecord); }, QStringList{"11 22 33 A3 01 10 08 5A 01 02 03 04 00 FF 80 7C 44 55 66"}, 1, 2, 1000, false);
    // The page number comes first, then the 64 page bytes, for a length of 0x41 = 65.
    addRow("sendLogoPage", [](CRemoteDevice *d) { d->sendLogoPage(3, kLogoPage); }, QStringList{"11 22 33 A3 01 12 41 03 00 05 0A 0F 14 19 1E 23 28 2D 32 37 3C 41 46 4B 50 55 5A 5F 64 69 6E 73 78 7D 82 87 8C 91 96 9B A0 A5 AA AF B4 B9 BE C3 C8 CD D2 D7 DC E1 E6 EB F0 F5 FA FF 04 09 0E 13 18 1D 22 27 2C 31 36 3B 37 44 55 66"}, 1, 2, 300, false);
    // Band word layout: channel and band, then frequency index and gain as two bytes each, low
    // byte first, then Q and type as one byte each. So 47, 250, 35 and 0 become 2F 00, FA 00, 23
    // and 00, the same frame as in the codec test.
    addRow("sendBandWord worked example", [](CRemoteDevice *d) { d->sendBandWord(7, 0, BandWord{47, 250, 35, 0}); }, QStringList{"11 22 33 A3 01 20 08 07 00 2F 00 FA 00 23 00 7C 44 55 66"}, 0, 2, 200, false);
    // Values above 255 show the byte order: 0x0185 is sent as 85 01 and 0x0168 as 68 01.
    addRow("sendBandWord bypassed band", [](CRemoteDevice *d) { d->sendBandWord(11, 4, BandWord{0x0185, 0x0168, 39, 0x12}); }, QStringList{"11 22 33 A3 01 20 08 0B 04 85 01 68 01 27 12 60 44 55 66"}, 0, 2, 200, false);
    // setBandGain keeps the frequency, Q and type stored by setBandWord and replaces only the
    // gain, so the frame carries 64 00 FA 00 0A 01.
    addRow("setBandGain sends the whole band", [](CRemoteDevice *d) { d->setBandWord(7, 2, BandWord{100, 200, 10, 1}); d->setBandGain(7, 2, 250, false); }, QStringList{"11 22 33 A3 01 20 08 07 02 64 00 FA 00 0A 01 1B 44 55 66"}, 0, 2, 200, false);
    // With the last argument true, nothing is posted.
    addRow("setBandGain of a graphic band sends nothing", [](CRemoteDevice *d) { d->setBandGain(7, 2, 250, true); }, QStringList{}, 0, 2, 100, false);
    // The three resend variants post the frame of the stored band word; the extra arguments of
    // resendBandEx, 9, 9 and 9, do not appear in it.
    addRow("resendBand", [](CRemoteDevice *d) { d->setBandWord(8, 1, BandWord{0x0102, 0x00F0, 20, 3}); d->resendBand(8, 1); }, QStringList{"11 22 33 A3 01 20 08 08 01 02 01 F0 00 14 03 3C 44 55 66"}, 0, 2, 200, false);
    addRow("resendBandAgain", [](CRemoteDevice *d) { d->setBandWord(8, 1, BandWord{0x0102, 0x00F0, 20, 3}); d->resendBandAgain(8, 1); }, QStringList{"11 22 33 A3 01 20 08 08 01 02 01 F0 00 14 03 3C 44 55 66"}, 0, 2, 200, false);
    addRow("resendBandEx", [](CRemoteDevice *d) { d->setBandWord(8, 1, BandWord{0x0102, 0x00F0, 20, 3}); d->resendBandEx(8, 1, 9, 9, 9); }, QStringList{"11 22 33 A3 01 20 08 08 01 02 01 F0 00 14 03 3C 44 55 66"}, 0, 2, 200, false);
    // Code 21 carries mode, channel and value, with a one-byte reply.
    // eqSwitchStoresInTheModelFirst shows that mode 0 sets peqAllBypass and mode 1 sets eqMode.
    addRow("setEqSwitch all-bypass", [](CRemoteDevice *d) { d->setEqSwitch(0, 4, 1); }, QStringList{"11 22 33 A3 01 21 03 00 04 01 2A 44 55 66"}, 1, 2, 300, false);
    addRow("setEqSwitch eq mode", [](CRemoteDevice *d) { d->setEqSwitch(1, 5, 2); }, QStringList{"11 22 33 A3 01 21 03 01 05 02 2D 44 55 66"}, 1, 2, 300, false);
    // Code 22 carries channel, band, a two-byte gain low byte first, and a trailing 00.
    addRow("sendBandGain", [](CRemoteDevice *d) { d->sendBandGain(2, 9, 0x0123); }, QStringList{"11 22 33 A3 01 22 05 02 09 23 01 00 57 44 55 66"}, 0, 2, 100, false);
    // setGeqGain also posts code 22: 260 = 0x104 becomes 04 01.
    addRow("setGeqGain", [](CRemoteDevice *d) { d->setGeqGain(2, 9, 260); }, QStringList{"11 22 33 A3 01 22 05 02 09 04 01 00 38 44 55 66"}, 0, 2, 100, false);
    // Knee, threshold and ratio send one value byte after the channel. Attack and release send
    // two, low byte first, so 0x0302 becomes 02 03 and 0x0A0B becomes 0B 0A.
    addRow("sendCompKnee", [](CRemoteDevice *d) { d->sendCompKnee(1, 5); }, QStringList{"11 22 33 A3 01 30 02 01 05 39 44 55 66"}, 0, 2, 100, false);
    addRow("sendCompThreshold", [](CRemoteDevice *d) { d->sendCompThreshold(2, 6); }, QStringList{"11 22 33 A3 01 31 02 02 06 3C 44 55 66"}, 0, 2, 100, false);
    addRow("sendCompRatio", [](CRemoteDevice *d) { d->sendCompRatio(3, 7); }, QStringList{"11 22 33 A3 01 32 02 03 07 3F 44 55 66"}, 0, 2, 100, false);
    addRow("sendCompAttack", [](CRemoteDevice *d) { d->sendCompAttack(4, 0x0302); }, QStringList{"11 22 33 A3 01 33 03 04 02 03 40 44 55 66"}, 0, 2, 100, false);
    addRow("sendCompRelease", [](CRemoteDevice *d) { d->sendCompRelease(5, 0x0A0B); }, QStringList{"11 22 33 A3 01 34 03 05 0B 0A 52 44 55 66"}, 0, 2, 100, false);
    // The channel comes first, then the 33-byte and 6-byte blocks in order: length 0x28 = 40 = 1 +
    // 33 + 6.
    addRow("sendBlock53", [](CRemoteDevice *d) { d->sendBlock53(9, kBlock33, kBlock6); }, QStringList{"11 22 33 A3 01 35 28 09 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 60 61 62 63 64 65 56 44 55 66"}, 0, 2, 1000, false);
    addRow("sendSpare54", [](CRemoteDevice *d) { d->sendSpare54(7); }, QStringList{"11 22 33 A3 01 36 01 07 3F 44 55 66"}, 0, 2, 500, false);
    addRow("sendSpare55", [](CRemoteDevice *d) { d->sendSpare55(1, 2); }, QStringList{"11 22 33 A3 01 37 02 01 02 3D 44 55 66"}, 0, 2, 100, false);
    addRow("sendSpare56", [](CRemoteDevice *d) { d->sendSpare56(3, 4); }, QStringList{"11 22 33 A3 01 38 02 03 04 42 44 55 66"}, 0, 2, 100, false);
    // Mic parameters use one attempt where most rows use two, and parameter 37 raises the wait
    // from 200 to 8000 ms.
    addRow("sendMicParam", [](CRemoteDevice *d) { d->sendMicParam(12, 34); }, QStringList{"11 22 33 A3 01 40 02 0C 22 71 44 55 66"}, 0, 1, 200, false);
    addRow("sendMicParam 37 waits long", [](CRemoteDevice *d) { d->sendMicParam(37, 1); }, QStringList{"11 22 33 A3 01 40 02 25 01 69 44 55 66"}, 0, 1, 8000, false);
    // Filter frames carry a selector byte, the frequency low byte first (300 = 0x012C as 2C 01)
    // and the stored slope. The code and selector follow the channel: 0 and 1 use 40 with 05 and
    // 15, 2 and 3 use 50, 7 and 8 use 51, 9 and 10 use 54, 4, 5 and 6 use 52, 53 and 41 with 05,
    // and 11 uses 41 with 08. Channel 12 sends nothing.
    addRow("sendHpfFreq channel 0", [](CRemoteDevice *d) { d->setHpfSlope(0, 4); d->sendHpfFreq(0, 300); }, QStringList{"11 22 33 A3 01 40 04 05 2C 01 04 7B 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 1", [](CRemoteDevice *d) { d->setHpfSlope(1, 4); d->sendHpfFreq(1, 300); }, QStringList{"11 22 33 A3 01 40 04 15 2C 01 04 0B 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 2", [](CRemoteDevice *d) { d->setHpfSlope(2, 4); d->sendHpfFreq(2, 300); }, QStringList{"11 22 33 A3 01 50 04 05 2C 01 04 0B 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 3", [](CRemoteDevice *d) { d->setHpfSlope(3, 4); d->sendHpfFreq(3, 300); }, QStringList{"11 22 33 A3 01 50 04 15 2C 01 04 1B 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 4", [](CRemoteDevice *d) { d->setHpfSlope(4, 4); d->sendHpfFreq(4, 300); }, QStringList{"11 22 33 A3 01 52 04 05 2C 01 04 0D 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 5", [](CRemoteDevice *d) { d->setHpfSlope(5, 4); d->sendHpfFreq(5, 300); }, QStringList{"11 22 33 A3 01 53 04 05 2C 01 04 0E 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 6", [](CRemoteDevice *d) { d->setHpfSlope(6, 4); d->sendHpfFreq(6, 300); }, QStringList{"11 22 33 A3 01 41 04 05 2C 01 04 7C 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 7", [](CRemoteDevice *d) { d->setHpfSlope(7, 4); d->sendHpfFreq(7, 300); }, QStringList{"11 22 33 A3 01 51 04 05 2C 01 04 0C 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 8", [](CRemoteDevice *d) { d->setHpfSlope(8, 4); d->sendHpfFreq(8, 300); }, QStringList{"11 22 33 A3 01 51 04 15 2C 01 04 1C 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 9", [](CRemoteDevice *d) { d->setHpfSlope(9, 4); d->sendHpfFreq(9, 300); }, QStringList{"11 22 33 A3 01 54 04 05 2C 01 04 0F 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 10", [](CRemoteDevice *d) { d->setHpfSlope(10, 4); d->sendHpfFreq(10, 300); }, QStringList{"11 22 33 A3 01 54 04 15 2C 01 04 1F 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 11", [](CRemoteDevice *d) { d->setHpfSlope(11, 4); d->sendHpfFreq(11, 300); }, QStringList{"11 22 33 A3 01 41 04 08 2C 01 04 7F 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfFreq channel 12", [](CRemoteDevice *d) { d->sendHpfFreq(12, 300); }, QStringList{}, 0, 2, 100, false);
    // The low-pass frames use the same codes as the high-pass ones, with selector 06, 16 or, for
    // channel 11, 09; the 7 from setLpfSlope is the last payload byte.
    addRow("sendLpfFreq channel 0", [](CRemoteDevice *d) { d->setLpfSlope(0, 7); d->sendLpfFreq(0, 0x150); }, QStringList{"11 22 33 A3 01 40 04 06 50 01 07 23 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 1", [](CRemoteDevice *d) { d->setLpfSlope(1, 7); d->sendLpfFreq(1, 0x150); }, QStringList{"11 22 33 A3 01 40 04 16 50 01 07 33 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 2", [](CRemoteDevice *d) { d->setLpfSlope(2, 7); d->sendLpfFreq(2, 0x150); }, QStringList{"11 22 33 A3 01 50 04 06 50 01 07 33 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 3", [](CRemoteDevice *d) { d->setLpfSlope(3, 7); d->sendLpfFreq(3, 0x150); }, QStringList{"11 22 33 A3 01 50 04 16 50 01 07 43 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 4", [](CRemoteDevice *d) { d->setLpfSlope(4, 7); d->sendLpfFreq(4, 0x150); }, QStringList{"11 22 33 A3 01 52 04 06 50 01 07 35 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 5", [](CRemoteDevice *d) { d->setLpfSlope(5, 7); d->sendLpfFreq(5, 0x150); }, QStringList{"11 22 33 A3 01 53 04 06 50 01 07 36 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 6", [](CRemoteDevice *d) { d->setLpfSlope(6, 7); d->sendLpfFreq(6, 0x150); }, QStringList{"11 22 33 A3 01 41 04 06 50 01 07 24 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 7", [](CRemoteDevice *d) { d->setLpfSlope(7, 7); d->sendLpfFreq(7, 0x150); }, QStringList{"11 22 33 A3 01 51 04 06 50 01 07 34 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 8", [](CRemoteDevice *d) { d->setLpfSlope(8, 7); d->sendLpfFreq(8, 0x150); }, QStringList{"11 22 33 A3 01 51 04 16 50 01 07 44 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 9", [](CRemoteDevice *d) { d->setLpfSlope(9, 7); d->sendLpfFreq(9, 0x150); }, QStringList{"11 22 33 A3 01 54 04 06 50 01 07 37 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 10", [](CRemoteDevice *d) { d->setLpfSlope(10, 7); d->sendLpfFreq(10, 0x150); }, QStringList{"11 22 33 A3 01 54 04 16 50 01 07 47 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 11", [](CRemoteDevice *d) { d->setLpfSlope(11, 7); d->sendLpfFreq(11, 0x150); }, QStringList{"11 22 33 A3 01 41 04 09 50 01 07 27 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfFreq channel 12", [](CRemoteDevice *d) { d->sendLpfFreq(12, 0x150); }, QStringList{}, 0, 2, 100, false);
    // For delay, channels 0, 1, 6, 11 and 12 post nothing. The others carry selector 04 or 14 and
    // the two delay bytes low first; with switch value 128 the high byte 01 arrives as 81, and the
    // wait is 500 ms.
    addRow("sendDelay channel 0", [](CRemoteDevice *d) { d->setChannelDelay(0, 300); d->sendDelay(0); }, QStringList{}, 0, 2, 100, false);
    addRow("sendDelay channel 1", [](CRemoteDevice *d) { d->setChannelDelay(1, 300); d->sendDelay(1); }, QStringList{}, 0, 2, 100, false);
    addRow("sendDelay channel 2", [](CRemoteDevice *d) { d->setChannelDelay(2, 300); d->setChannelSwitch(2, 128); d->sendDelay(2); }, QStringList{"11 22 33 A3 01 50 03 04 2C 81 05 44 55 66"}, 0, 2, 500, false);
    addRow("sendDelay channel 3", [](CRemoteDevice *d) { d->setChannelDelay(3, 300); d->setChannelSwitch(3, 128); d->sendDelay(3); }, QStringList{"11 22 33 A3 01 50 03 14 2C 81 15 44 55 66"}, 0, 2, 500, false);
    addRow("sendDelay channel 4", [](CRemoteDevice *d) { d->setChannelDelay(4, 300); d->setChannelSwitch(4, 128); d->sendDelay(4); }, QStringList{"11 22 33 A3 01 52 03 04 2C 81 07 44 55 66"}, 0, 2, 500, false);
    addRow("sendDelay channel 5", [](CRemoteDevice *d) { d->setChannelDelay(5, 300); d->setChannelSwitch(5, 128); d->sendDelay(5); }, QStringList{"11 22 33 A3 01 53 03 04 2C 81 08 44 55 66"}, 0, 2, 500, false);
    addRow("sendDelay channel 6", [](CRemoteDevice *d) { d->setChannelDelay(6, 300); d->sendDelay(6); }, QStringList{}, 0, 2, 100, false);
    addRow("sendDelay channel 7", [](CRemoteDevice *d) { d->setChannelDelay(7, 300); d->setChannelSwitch(7, 128); d->sendDelay(7); }, QStringList{"11 22 33 A3 01 51 03 04 2C 81 06 44 55 66"}, 0, 2, 500, false);
    addRow("sendDelay channel 8", [](CRemoteDevice *d) { d->setChannelDelay(8, 300); d->setChannelSwitch(8, 128); d->sendDelay(8); }, QStringList{"11 22 33 A3 01 51 03 14 2C 81 16 44 55 66"}, 0, 2, 500, false);
    addRow("sendDelay channel 9", [](CRemoteDevice *d) { d->setChannelDelay(9, 300); d->setChannelSwitch(9, 128); d->sendDelay(9); }, QStringList{"11 22 33 A3 01 54 03 04 2C 81 09 44 55 66"}, 0, 2, 500, false);
    addRow("sendDelay channel 10", [](CRemoteDevice *d) { d->setChannelDelay(10, 300); d->setChannelSwitch(10, 128); d->sendDelay(10); }, QStringList{"11 22 33 A3 01 54 03 14 2C 81 19 44 55 66"}, 0, 2, 500, false);
    addRow("sendDelay channel 11", [](CRemoteDevice *d) { d->setChannelDelay(11, 300); d->sendDelay(11); }, QStringList{}, 0, 2, 100, false);
    addRow("sendDelay channel 12", [](CRemoteDevice *d) { d->setChannelDelay(12, 300); d->sendDelay(12); }, QStringList{}, 0, 2, 100, false);
    // With switch 0, the delay 0x0203 is sent as 03 02.
    addRow("sendDelay without switch", [](CRemoteDevice *d) { d->setChannelDelay(9, 0x0203); d->setChannelSwitch(9, 0); d->sendDelay(9); }, QStringList{"11 22 33 A3 01 54 03 04 03 02 61 44 55 66"}, 0, 2, 500, false);
    // The slope sender takes the stored frequency, here 0x0111 as 11 01, and the new slope.
    addRow("sendHpfSlope 2", [](CRemoteDevice *d) { d->setHpfFreq(3, 0x0111); d->sendHpfSlope(3, 2); }, QStringList{"11 22 33 A3 01 50 04 15 11 01 02 7E 44 55 66"}, 0, 2, 100, false);
    // Slope 10 is the highest that is sent; 11 and 20 post nothing.
    addRow("sendHpfSlope 10 is the last sent", [](CRemoteDevice *d) { d->setHpfFreq(5, 40); d->sendHpfSlope(5, 10); }, QStringList{"11 22 33 A3 01 53 04 05 28 00 0A 0F 44 55 66"}, 0, 2, 100, false);
    addRow("sendHpfSlope 11 is ignored", [](CRemoteDevice *d) { d->sendHpfSlope(3, 11); }, QStringList{}, 0, 2, 100, false);
    addRow("sendHpfSlope 20 is ignored", [](CRemoteDevice *d) { d->sendHpfSlope(7, 20); }, QStringList{}, 0, 2, 100, false);
    addRow("sendLpfSlope 3", [](CRemoteDevice *d) { d->setLpfFreq(10, 0x0180); d->sendLpfSlope(10, 3); }, QStringList{"11 22 33 A3 01 54 04 16 80 01 03 73 44 55 66"}, 0, 2, 100, false);
    addRow("sendLpfSlope 11 is ignored", [](CRemoteDevice *d) { d->sendLpfSlope(10, 11); }, QStringList{}, 0, 2, 100, false);
    // Effect parameters use code 41 with a one-byte reply and a 1000 ms wait; the 16-bit variant
    // sends 0x0201 as 01 02.
    addRow("sendEffectParam", [](CRemoteDevice *d) { d->sendEffectParam(16, 40); }, QStringList{"11 22 33 A3 01 41 02 10 28 7C 44 55 66"}, 1, 2, 1000, false);
    addRow("sendEffectParam16", [](CRemoteDevice *d) { d->sendEffectParam16(18, 0x0201); }, QStringList{"11 22 33 A3 01 41 03 12 01 02 5A 44 55 66"}, 1, 2, 1000, false);
    // The block reads put 0x15 or 0x34 before the argument and wait up to 10000 ms for 19 and 14
    // reply bytes.
    addRow("readEffectBlock21", [](CRemoteDevice *d) { d->readEffectBlock21(2); }, QStringList{"11 22 33 A3 01 41 02 15 02 5B 44 55 66"}, 19, 2, 10000, false);
    addRow("readEffectBlock52", [](CRemoteDevice *d) { d->readEffectBlock52(3); }, QStringList{"11 22 33 A3 01 41 02 34 03 7B 44 55 66"}, 14, 2, 10000, false);
    // The effect filter sends selector, frequency low byte first and slope, with a 150 ms wait.
    addRow("sendEffectFilter", [](CRemoteDevice *d) { d->sendEffectFilter(28, 0x0150, 3); }, QStringList{"11 22 33 A3 01 41 04 1C 50 01 03 36 44 55 66"}, 0, 2, 150, false);
    // The module parameter senders post codes 50 to 55 with a parameter and a value. For codes 50,
    // 51 and 54, parameter 37 raises the wait to 8000 ms, while for 52 it stays at 100 ms.
    addRow("sendMusicParam", [](CRemoteDevice *d) { d->sendMusicParam(10, 20); }, QStringList{"11 22 33 A3 01 50 02 0A 14 71 44 55 66"}, 0, 2, 150, false);
    addRow("sendMusicParam 37 waits long", [](CRemoteDevice *d) { d->sendMusicParam(37, 1); }, QStringList{"11 22 33 A3 01 50 02 25 01 79 44 55 66"}, 0, 2, 8000, false);
    addRow("sendMainParam", [](CRemoteDevice *d) { d->sendMainParam(11, 21); }, QStringList{"11 22 33 A3 01 51 02 0B 15 74 44 55 66"}, 0, 2, 150, false);
    addRow("sendMainParam 37 waits long", [](CRemoteDevice *d) { d->sendMainParam(37, 0); }, QStringList{"11 22 33 A3 01 51 02 25 00 79 44 55 66"}, 0, 2, 8000, false);
    addRow("sendSubParam", [](CRemoteDevice *d) { d->sendSubParam(12, 22); }, QStringList{"11 22 33 A3 01 52 02 0C 16 77 44 55 66"}, 0, 2, 100, false);
    addRow("sendSubParam 37 does not wait long", [](CRemoteDevice *d) { d->sendSubParam(37, 1); }, QStringList{"11 22 33 A3 01 52 02 25 01 7B 44 55 66"}, 0, 2, 100, false);
    addRow("sendCenterParam", [](CRemoteDevice *d) { d->sendCenterParam(13, 23); }, QStringList{"11 22 33 A3 01 53 02 0D 17 7A 44 55 66"}, 0, 2, 150, false);
    addRow("sendSurroundParam", [](CRemoteDevice *d) { d->sendSurroundParam(14, 24); }, QStringList{"11 22 33 A3 01 54 02 0E 18 7D 44 55 66"}, 0, 2, 150, false);
    addRow("sendSurroundParam 37 waits long", [](CRemoteDevice *d) { d->sendSurroundParam(37, 1); }, QStringList{"11 22 33 A3 01 54 02 25 01 7D 44 55 66"}, 0, 2, 8000, false);
    // 1 + 0x55 + 2 + 0x0F + 0x19 = 128, which wraps to a checksum of 00.
    addRow("sendSpareModuleParam", [](CRemoteDevice *d) { d->sendSpareModuleParam(15, 25); }, QStringList{"11 22 33 A3 01 55 02 0F 19 00 44 55 66"}, 0, 2, 100, false);
    // Codes 60 to 64 follow the same two-byte pattern, each with a 100 ms wait.
    addRow("sendSpare96", [](CRemoteDevice *d) { d->sendSpare96(6, 16); }, QStringList{"11 22 33 A3 01 60 02 06 10 79 44 55 66"}, 0, 2, 100, false);
    addRow("sendSpare97", [](CRemoteDevice *d) { d->sendSpare97(7, 17); }, QStringList{"11 22 33 A3 01 61 02 07 11 7C 44 55 66"}, 0, 2, 100, false);
    addRow("sendSpare98", [](CRemoteDevice *d) { d->sendSpare98(8, 18); }, QStringList{"11 22 33 A3 01 62 02 08 12 7F 44 55 66"}, 0, 2, 100, false);
    addRow("sendSpare99", [](CRemoteDevice *d) { d->sendSpare99(9, 19); }, QStringList{"11 22 33 A3 01 63 02 09 13 02 44 55 66"}, 0, 2, 100, false);
    addRow("sendSpare100", [](CRemoteDevice *d) { d->sendSpare100(10, 20); }, QStringList{"11 22 33 A3 01 64 02 0A 14 05 44 55 66"}, 0, 2, 100, false);
    // sendRaw posts the code and the bytes as given, with a 350 ms wait.
    addRow("sendRaw", [](CRemoteDevice *d) { d->sendRaw(0x30, 3, kRaw3); }, QStringList{"11 22 33 A3 01 30 03 01 02 03 3A 44 55 66"}, 0, 2, 350, false);
    addRow("sendRaw too long for a frame", [](CRemoteDevice *d) { d->sendRaw(0x30, 118, kRawLong); }, QStringList{}, 0, 2, 100, false);
    // readStatus makes a single attempt with a 10 ms wait for two status bytes, and unlike ping it
    // stays silent while offline.
    addRow("readStatus", [](CRemoteDevice *d) { d->readStatus(); }, QStringList{"11 22 33 A3 01 A0 00 21 44 55 66"}, 2, 1, 10, false);
    addRow("sendSpare208", [](CRemoteDevice *d) { d->sendSpare208(1, 2); }, QStringList{"11 22 33 A3 01 D0 02 01 02 56 44 55 66"}, 0, 1, 100, false);
    // System parameters 20 and 21 wait 5000 ms, while 22 waits 150 ms.
    addRow("sendSystemParam 20 waits long", [](CRemoteDevice *d) { d->sendSystemParam(20, 1); }, QStringList{"11 22 33 A3 01 D1 02 14 01 69 44 55 66"}, 0, 2, 5000, false);
    addRow("sendSystemParam 21 waits long", [](CRemoteDevice *d) { d->sendSystemParam(21, 0); }, QStringList{"11 22 33 A3 01 D1 02 15 00 69 44 55 66"}, 0, 2, 5000, false);
    addRow("sendSystemParam 22", [](CRemoteDevice *d) { d->sendSystemParam(22, 1); }, QStringList{"11 22 33 A3 01 D1 02 16 01 6B 44 55 66"}, 0, 2, 150, false);
    // Length 0x21: only 33 of the 36 bytes go out, matching the 33-byte reply that readSetupBlock
    // expects.
    addRow("setSetupBlock sends 33 bytes", [](CRemoteDevice *d) { d->setSetupBlock(kSetup36); }, QStringList{"11 22 33 A3 01 D2 21 03 0A 11 18 1F 26 2D 34 3B 42 49 50 57 5E 65 6C 73 7A 81 88 8F 96 9D A4 AB B2 B9 C0 C7 CE D5 DC E3 47 44 55 66"}, 0, 2, 500, false);
    addRow("readSetupBlock", [](CRemoteDevice *d) { d->readSetupBlock(); }, QStringList{"11 22 33 A3 01 D3 00 54 44 55 66"}, 33, 2, 300, false);
    // All 70 table bytes are sent. The RS-232 table uses the next code, D6, and the reads D5 and
    // D7 expect 70 bytes back.
    addRow("setIrCodeTable", [](CRemoteDevice *d) { d->setIrCodeTable(kTable70); }, QStringList{"11 22 33 A3 01 D4 46 01 04 07 0A 0D 10 13 16 19 1C 1F 22 25 28 2B 2E 31 34 37 3A 3D 40 43 46 49 4C 4F 52 55 58 5B 5E 61 64 67 6A 6D 70 73 76 79 7C 7F 82 85 88 8B 8E 91 94 97 9A 9D A0 A3 A6 A9 AC AF B2 B5 B8 BB BE C1 C4 C7 CA CD D0 2E 44 55 66"}, 0, 2, 1000, false);
    addRow("readIrCodeTable", [](CRemoteDevice *d) { d->readIrCodeTable(); }, QStringList{"11 22 33 A3 01 D5 00 56 44 55 66"}, 70, 2, 300, false);
    addRow("setRs232CodeTable", [](CRemoteDevice *d) { d->setRs232CodeTable(kTable70); }, QStringList{"11 22 33 A3 01 D6 46 01 04 07 0A 0D 10 13 16 19 1C 1F 22 25 28 2B 2E 31 34 37 3A 3D 40 43 46 49 4C 4F 52 55 58 5B 5E 61 64 67 6A 6D 70 73 76 79 7C 7F 82 85 88 8B 8E 91 94 97 9A 9D A0 A3 A6 A9 AC AF B2 B5 B8 BB BE C1 C4 C7 CA CD D0 30 44 55 66"}, 0, 2, 1000, false);
    addRow("readRs232CodeTable", [](CRemoteDevice *d) { d->readRs232CodeTable(); }, QStringList{"11 22 33 A3 01 D7 00 58 44 55 66"}, 70, 2, 300, false);
    addRow("sendAckedParam", [](CRemoteDevice *d) { d->sendAckedParam(3, 4); }, QStringList{"11 22 33 A3 01 D9 02 03 04 63 44 55 66"}, 1, 2, 200, false);
    // readBlock64 expects 64 bytes back within 500 ms.
    addRow("readBlock64", [](CRemoteDevice *d) { d->readBlock64(); }, QStringList{"11 22 33 A3 01 DB 00 5C 44 55 66"}, 64, 2, 500, false);
    // Program 2 and page 41 (0x29) come before the 64 page bytes: length 0x42 = 66.
    addRow("writeProgramPage", [](CRemoteDevice *d) { d->writeProgramPage(2, 41, kPage64); }, QStringList{"11 22 33 A3 01 F0 42 02 29 FF FE FD FC FB FA F9 F8 F7 F6 F5 F4 F3 F2 F1 F0 EF EE ED EC EB EA E9 E8 E7 E6 E5 E4 E3 E2 E1 E0 DF DE DD DC DB DA D9 D8 D7 D6 D5 D4 D3 D2 D1 D0 CF CE CD CC CB CA C9 C8 C7 C6 C5 C4 C3 C2 C1 C0 3E 44 55 66"}, 0, 2, 1200, false);
    // readProgram posts one request per page, pages 00 to 0x29 here, each expecting 66 reply
    // bytes. The checksum wraps between pages 0x0A and 0x0B: 1 + 0xF1 + 2 + 1 + 0x0A = 255 gives
    // 7F, and one more gives 256, which is 00.
    addRow("readProgram", [](CRemoteDevice *d) { d->readProgram(1, 0); }, QStringList{"11 22 33 A3 01 F1 02 01 00 75 44 55 66", "11 22 33 A3 01 F1 02 01 01 76 44 55 66", "11 22 33 A3 01 F1 02 01 02 77 44 55 66", "11 22 33 A3 01 F1 02 01 03 78 44 55 66", "11 22 33 A3 01 F1 02 01 04 79 44 55 66", "11 22 33 A3 01 F1 02 01 05 7A 44 55 66", "11 22 33 A3 01 F1 02 01 06 7B 44 55 66", "11 22 33 A3 01 F1 02 01 07 7C 44 55 66", "11 22 33 A3 01 F1 02 01 08 7D 44 55 66", "11 22 33 A3 01 F1 02 01 09 7E 44 55 66", "11 22 33 A3 01 F1 02 01 0A 7F 44 55 66", "11 22 33 A3 01 F1 02 01 0B 00 44 55 66", "11 22 33 A3 01 F1 02 01 0C 01 44 55 66", "11 22 33 A3 01 F1 02 01 0D 02 44 55 66", "11 22 33 A3 01 F1 02 01 0E 03 44 55 66", "11 22 33 A3 01 F1 02 01 0F 04 44 55 66", "11 22 33 A3 01 F1 02 01 10 05 44 55 66", "11 22 33 A3 01 F1 02 01 11 06 44 55 66", "11 22 33 A3 01 F1 02 01 12 07 44 55 66", "11 22 33 A3 01 F1 02 01 13 08 44 55 66", "11 22 33 A3 01 F1 02 01 14 09 44 55 66", "11 22 33 A3 01 F1 02 01 15 0A 44 55 66", "11 22 33 A3 01 F1 02 01 16 0B 44 55 66", "11 22 33 A3 01 F1 02 01 17 0C 44 55 66", "11 22 33 A3 01 F1 02 01 18 0D 44 55 66", "11 22 33 A3 01 F1 02 01 19 0E 44 55 66", "11 22 33 A3 01 F1 02 01 1A 0F 44 55 66", "11 22 33 A3 01 F1 02 01 1B 10 44 55 66", "11 22 33 A3 01 F1 02 01 1C 11 44 55 66", "11 22 33 A3 01 F1 02 01 1D 12 44 55 66", "11 22 33 A3 01 F1 02 01 1E 13 44 55 66", "11 22 33 A3 01 F1 02 01 1F 14 44 55 66", "11 22 33 A3 01 F1 02 01 20 15 44 55 66", "11 22 33 A3 01 F1 02 01 21 16 44 55 66", "11 22 33 A3 01 F1 02 01 22 17 44 55 66", "11 22 33 A3 01 F1 02 01 23 18 44 55 66", "11 22 33 A3 01 F1 02 01 24 19 44 55 66", "11 22 33 A3 01 F1 02 01 25 1A 44 55 66", "11 22 33 A3 01 F1 02 01 26 1B 44 55 66", "11 22 33 A3 01 F1 02 01 27 1C 44 55 66", "11 22 33 A3 01 F1 02 01 28 1D 44 55 66", "11 22 33 A3 01 F1 02 01 29 1E 44 55 66"}, 66, 2, 1000, false);
    // The program number comes first, then the 15 characters of the name: length 0x10 = 16.
    addRow("saveProgram", [](CRemoteDevice *d) { d->saveProgram(4, "Evening show 01"); }, QStringList{"11 22 33 A3 01 F2 10 04 45 76 65 6E 69 6E 67 20 73 68 6F 77 20 30 31 35 44 55 66"}, 0, 2, 1500, false);
    addRow("recallProgram", [](CRemoteDevice *d) { d->recallProgram(5); }, QStringList{"11 22 33 A3 01 F3 01 05 7A 44 55 66"}, 0, 2, 4500, false);
    addRow("deleteProgram", [](CRemoteDevice *d) { d->deleteProgram(6); }, QStringList{"11 22 33 A3 01 F4 01 06 7C 44 55 66"}, 0, 2, 210, false);
    // Length 0x10 covers the block number and only the first 15 of the 16 bytes.
    addRow("sendProgramBlock sends 15 of 16 bytes", [](CRemoteDevice *d) { d->sendProgramBlock(7, kBlock16); }, QStringList{"11 22 33 A3 01 F5 10 07 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE 56 44 55 66"}, 0, 2, 100, false);
    // 1 + 0xF6 + 1 + 8 = 256 wraps to a checksum of 00, and the reply is 17 bytes.
    addRow("readProgramName", [](CRemoteDevice *d) { d->readProgramName(8); }, QStringList{"11 22 33 A3 01 F6 01 08 00 44 55 66"}, 17, 2, 1200, false);
    addRow("sendRecallVolumeMode", [](CRemoteDevice *d) { d->sendRecallVolumeMode(1); }, QStringList{"11 22 33 A3 01 F7 01 01 7A 44 55 66"}, 0, 2, 100, false);
    // The read has an empty payload and expects one byte back.
    addRow("readRecallVolumeMode", [](CRemoteDevice *d) { d->readRecallVolumeMode(); }, QStringList{"11 22 33 A3 01 F8 00 79 44 55 66"}, 1, 2, 100, false);
    // clang-format on
}

// Completes every record inside postCommand, as a fast device can before the sender's
// postCommand call has returned.
class ImmediateEngine : public IPROTOCOL
{
public:
    // The other IPROTOCOL members do nothing; only the listener and postCommand matter to the test
    // that uses this engine.
    void setSerialPort(ISerialPort *) override {}
    ISerialPort *serialPort() override { return nullptr; }
    // Keeps a single listener. addProtocolEvent must run before postCommand, which calls that
    // listener without checking it.
    void addProtocolEvent(IProtocolEvent *listener) override { m_listener = listener; }
    void removeProtocolEvent(IProtocolEvent *) override { m_listener = nullptr; }
    void setUsbCom(usb_com *) override {}
    void setLinkMode(unsigned char) override {}
    unsigned char linkMode() override { return LINK_USB; }
    // Marks the record done and reports it to the listener before returning, so the sender sees
    // the completion while it is still inside its own postCommand call.
    void postCommand(CommandPacket *packet) override
    {
        packet->state = PACKET_STATE_DONE;
        m_listener->onCommandDone(packet);
    }

private:
    IProtocolEvent *m_listener = nullptr;
};

} // namespace

// Drives the application's own CRemoteDevice through a RecordingProtocol placed in front of the
// real CProtocol, with the USB link open to the emulator. The online state carries over between
// tests, so each test brings the device online or offline itself.
class TestCommandLayer : public QObject
{
    Q_OBJECT

private:
    // Set in initTestCase. The fixture and recorder are deleted in cleanupTestCase; m_device is
    // taken from appObject and not deleted here.
    EmulatorFixture *m_fixture = nullptr;
    RecordingProtocol *m_recorder = nullptr;
    CRemoteDevice *m_device = nullptr;

    // The fixture's USB-side emulator; its log and its received commands are what the tests
    // compare the posted records against.
    devsim::DeviceEmulator &emulator() { return EmulatorFixture::usbDevice(); }

    // Runs an operation, then requires the recorder's waitIdle to succeed. Since QVERIFY leaves
    // only this helper, the caller goes on after a recorded failure.
    void runAndWait(const Operation &operation)
    {
        operation(m_device);
        QVERIFY(m_recorder->waitIdle());
    }

    // Connects only when the device is offline, so repeated calls post nothing extra. The connect
    // frame is posted before startRecording, so it stays out of the recorded list.
    void bringOnline()
    {
        if (m_device->isOnline())
            return;
        runAndWait([](CRemoteDevice *d) { d->connect(); });
        QCOMPARE(m_device->isOnline(), 1);
    }

    // Disconnects only when the device is online, under the same rule as bringOnline.
    void bringOffline()
    {
        if (!m_device->isOnline())
            return;
        runAndWait([](CRemoteDevice *d) { d->disconnect(); });
        QCOMPARE(m_device->isOnline(), 0);
    }

    // Clears both logs, so the following checks see only the operation's own records.
    void startRecording()
    {
        m_recorder->clear();
        emulator().clearLog();
    }

private slots:
    // The device is removed as a listener of the real engine and registered on the recorder that
    // wraps it, so completions reach it through the recorder, and the device then posts through
    // the recorder as well.
    void initTestCase()
    {
        // The machine's own serial ports stay out of the scan at construction.
        qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
        appObject = new CNOVARIK;
        m_fixture = new EmulatorFixture;
        m_device = appObject->remoteDevice();
        CProtocol *engine = appObject->protocolEngine();
        engine->removeProtocolEvent(m_device);
        m_recorder = new RecordingProtocol(engine);
        m_recorder->addProtocolEvent(m_device);
        m_device->setProtocol(m_recorder);
        m_recorder->setLinkMode(LINK_USB);
        // The USB link must be open before any sender can reach the emulator.
        QVERIFY(appObject->m_usb->open());
    }

    // Undoes initTestCase in reverse order: goes offline while the recorder is still in place,
    // restores the application's protocol object, deletes the recorder, registers the device with
    // the engine again, then closes USB and deletes the fixture.
    void cleanupTestCase()
    {
        bringOffline();
        m_device->setProtocol(appObject->m_protocol);
        delete m_recorder;
        appObject->protocolEngine()->addProtocolEvent(m_device);
        appObject->m_usb->close();
        delete m_fixture;
    }

    void senderPostsItsFrames_data() { addSenderRows(); }

    // Brings the device online and records one operation. It then checks the posted frames in
    // order, every record's reply length, attempts and wait, that the emulator received exactly
    // those codes and payloads, and that each completion reported error 0.
    void senderPostsItsFrames()
    {
        QFETCH(Operation, operation);
        QFETCH(QStringList, frames);
        QFETCH(int, replyLength);
        QFETCH(int, attempts);
        QFETCH(int, waitMs);

        bringOnline();
        startRecording();
        runAndWait(operation);

        const QList<PostedRecord> posted = m_recorder->posted();
        QStringList sent;
        for (const PostedRecord &record : posted)
            sent << hex(record.frame);
        QCOMPARE(sent, frames);
        for (const PostedRecord &record : posted) {
            QCOMPARE(int(record.packet.replyLength), replyLength);
            QCOMPARE(int(record.packet.attempts), attempts);
            QCOMPARE(int(record.packet.waitMs), waitMs);
        }
        // The device took every request and answered each one completely.
        const QList<devsim::ReceivedCommand> received = emulator().receivedCommands();
        QCOMPARE(received.size(), posted.size());
        for (int i = 0; i < received.size(); ++i) {
            QCOMPARE(int(received[i].code), int(posted[i].packet.code));
            QCOMPARE(received[i].payload,
                     QByteArray(reinterpret_cast<const char *>(posted[i].packet.payload), posted[i].packet.length));
        }
        // QList(n, 0) builds n zeros, so each posted record needs exactly one completion, with
        // error 0.
        QCOMPARE(m_recorder->completedErrors(), QList<int>(posted.size(), 0));
    }

    void senderStopsWhileOffline_data() { addSenderRows(); }

    // Offline, rows flagged sentOffline must post the same frames as online and every other row
    // must post none; the emulator must have received just as many requests.
    void senderStopsWhileOffline()
    {
        QFETCH(Operation, operation);
        QFETCH(QStringList, frames);
        QFETCH(bool, sentOffline);

        bringOffline();
        startRecording();
        runAndWait(operation);

        QStringList sent;
        for (const PostedRecord &record : m_recorder->posted())
            sent << hex(record.frame);
        QCOMPARE(sent, sentOffline ? frames : QStringList());
        QCOMPARE(emulator().receivedCount(), int(sent.size()));
    }

    // readProgram(2, 0) must post PROGRAM_PAGE_COUNT records, each at least 29 ms (29,000,000 ns)
    // after the one before, measured on the recorder's post timestamps.
    void readProgramSpacesItsRequests()
    {
        bringOnline();
        startRecording();
        runAndWait([](CRemoteDevice *d) { d->readProgram(2, 0); });
        const QList<PostedRecord> posted = m_recorder->posted();
        QCOMPARE(posted.size(), PROGRAM_PAGE_COUNT);
        for (int i = 1; i < posted.size(); ++i) {
            const qint64 gapNs = posted[i].postedNs - posted[i - 1].postedNs;
            QVERIFY2(gapNs >= 29'000'000, qPrintable(QStringLiteral("page %1 followed after %2 ns").arg(i).arg(gapNs)));
        }
    }

    // The senders write their value into the device model as well, so the stored slope and
    // frequency can be read back afterwards.
    void filterSendersStoreInTheModelFirst()
    {
        bringOnline();
        m_device->setHpfFreq(3, 10);
        runAndWait([](CRemoteDevice *d) { d->sendHpfSlope(3, 2); });
        QCOMPARE(m_device->hpfSlope(3), 2);
        runAndWait([](CRemoteDevice *d) { d->sendLpfFreq(11, 0x120); });
        QCOMPARE(m_device->lpfFreq(11), 0x120);

        // A slope code above 10 is a selection that matched nothing: ignored entirely.
        startRecording();
        runAndWait([](CRemoteDevice *d) { d->sendHpfSlope(3, 11); });
        runAndWait([](CRemoteDevice *d) { d->sendLpfSlope(3, 20); });
        QCOMPARE(m_device->hpfSlope(3), 2);
        QVERIFY(m_device->lpfSlope(3) != 20);
        QVERIFY(m_recorder->posted().isEmpty());

        // Offline the model step still happens.
        bringOffline();
        // Nothing is posted while offline, so the call runs without runAndWait; the model still
        // changes.
        m_device->sendHpfFreq(4, 77);
        QCOMPARE(m_device->hpfFreq(4), 77);
    }

    // Mode 0 sets the channel's all-bypass flag and mode 1 sets its EQ mode, which the emulator
    // then reports too.
    void eqSwitchStoresInTheModelFirst()
    {
        bringOnline();
        runAndWait([](CRemoteDevice *d) { d->setEqSwitch(0, 9, 1); });
        QCOMPARE(m_device->peqAllBypass(9), 1);
        runAndWait([](CRemoteDevice *d) { d->setEqSwitch(1, 2, 1); });
        QCOMPARE(m_device->eqMode(2), 1);
        QCOMPARE(emulator().eqMode(2), 1);
    }

    // The block setters send their bytes without changing the copies the model holds. The
    // emulator's setup block has 33 bytes, the first 33 of kSetup36.
    void blockWritesLeaveTheModelCopy()
    {
        bringOnline();
        const SetupBlock setup = m_device->setupBlock();
        const IrCodeTable ir = m_device->irCodeTable();
        const Rs232CodeTable rs232 = m_device->rs232CodeTable();
        runAndWait([](CRemoteDevice *d) {
            d->setSetupBlock(kSetup36);
            d->setIrCodeTable(kTable70);
            d->setRs232CodeTable(kTable70);
        });
        QCOMPARE(m_device->setupBlock(), setup);
        QCOMPARE(m_device->irCodeTable(), ir);
        QCOMPARE(m_device->rs232CodeTable(), rs232);
        // The device has them.
        QCOMPARE(emulator().irCodeTable(), QByteArray(reinterpret_cast<const char *>(kTable70), 70));
        QCOMPARE(emulator().setupBlock(), QByteArray(reinterpret_cast<const char *>(kSetup36), 33));
    }

    // setOnline has no effect in either direction; only connect and disconnect, through
    // bringOnline and bringOffline, change isOnline here.
    void setOnlineOnTheDeviceObjectChangesNothing()
    {
        bringOffline();
        m_device->setOnline(1);
        QCOMPARE(m_device->isOnline(), 0);
        bringOnline();
        m_device->setOnline(0);
        QCOMPARE(m_device->isOnline(), 1);
    }

    // With no protocol set, sendPing and readStatus post nothing, and the pending flag, cleared
    // first, stays at 0. The recorder is put back before the checks so that later tests keep
    // posting through it.
    void noProtocolSendsNothing()
    {
        bringOnline();
        startRecording();
        m_device->setProtocol(nullptr);
        m_device->setPendingFlag(0);
        m_device->sendPing();
        m_device->readStatus();
        m_device->setProtocol(m_recorder);
        QVERIFY(m_recorder->posted().isEmpty());
        QCOMPARE(m_device->pendingFlag(), 0);
    }

    // Uses a separate device and an ImmediateEngine, outside the application. The ping completes
    // inside postCommand, and the flag must be 0 afterwards, which fails if the sender raises the
    // flag once postCommand has returned.
    void pendingFlagFallsEvenWhenTheReplyBeatsThePost()
    {
        ImmediateEngine engine;
        CRemoteDevice device;
        engine.addProtocolEvent(&device);
        device.setProtocol(&engine);
        device.sendPing();
        QCOMPARE(device.pendingFlag(), 0);
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestCommandLayer)
#include "tst_commandlayer.moc"

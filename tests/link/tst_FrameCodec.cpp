/*
 * Unit tests for the frame codec: buildRequestFrame is checked byte for byte against hand-built
 * request frames, against its size limit and for leaving the record alone, and parseReplyByte is
 * driven one byte at a time through whole replies, malformed ones and single steps of its state
 * table. Request frames open with 11 22 33 A3 01 and close with 44 55 66, while replies use 44 55
 * 66 A3 01 and close with 11 22 33. In both directions the checksum byte is 1 plus the code, the
 * length and every data byte, taken modulo 128, as the sums traced below show.
 */
#include "link/FrameCodec.h"

#include <QByteArray>
#include <QtTest>

Q_DECLARE_METATYPE(QList<int>)

namespace {

// Builds a request record from a code and a payload, with the length byte taken from the payload
// size; callers keep the payload within packet.payload. The expected reply length defaults to 0.
CommandPacket packetOf(unsigned char code, const QByteArray &payload, unsigned char replyLength = 0)
{
    CommandPacket packet;
    packet.code = code;
    packet.length = static_cast<unsigned char>(payload.size());
    memcpy(packet.payload, payload.constData(), static_cast<size_t>(payload.size()));
    packet.replyLength = replyLength;
    return packet;
}

// Returns the built frame, an empty array when buildRequestFrame refuses the record, or the marker
// "overrun" when any byte past the reported length has changed. The 8 spare bytes of 0xEE after
// FRAME_MAX catch writes beyond the frame.
QByteArray frameOf(const CommandPacket &packet)
{
    unsigned char out[FRAME_MAX + 8];
    memset(out, 0xEE, sizeof out);
    const int n = buildRequestFrame(packet, out);
    if (n < 0)
        return QByteArray();
    // Nothing past the frame may be touched.
    for (int i = n; i < int(sizeof out); ++i)
        if (out[i] != 0xEE)
            return QByteArray("overrun");
    return QByteArray(reinterpret_cast<const char *>(out), n);
}

// Pushes the bytes through the parser in order; each char is cast to unsigned char first, so bytes
// above 0x7F reach the parser as 0x80..0xFF rather than as negative values.
void feed(CommandPacket &packet, const QByteArray &bytes)
{
    for (char b : bytes)
        parseReplyByte(packet, static_cast<unsigned char>(b));
}

} // namespace

// Each slot that has a _data twin runs once per row added there.
class tst_FrameCodec : public QObject
{
    Q_OBJECT

private slots:
    void requestFrameBytes_data();
    void requestFrameBytes();
    void largestPayloadFillsTheWholeFrame();
    void payloadTooLongForAFrameIsRefused();
    void buildingLeavesTheRecordUntouched();

    void parserCompletesValidReplies_data();
    void parserCompletesValidReplies();
    void parserRejectsMalformedReplies_data();
    void parserRejectsMalformedReplies();
    void parserStateTable_data();
    void parserStateTable();
    void parserStartsAgainAfterACompleteReply();
};

// Rows hold a code, a payload and the exact request frame expected for them.
void tst_FrameCodec::requestFrameBytes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");

    // Band command of channel 7, band 0, frequency index 47, gain 250, Q 35, type 0: the
    // checksum 380 wraps to 0x7C.
    QTest::newRow("band, checksum wraps") << 0x20 << QByteArray::fromHex("07002F00FA002300")
                                          << QByteArray::fromHex("112233A30120080700"
                                                                 "2F00FA0023007C445566");
    // Empty payload: 1 + 0xD3 + 0 = 212, and 212 mod 128 = 84, which is the 0x54 just before the
    // trailer.
    QTest::newRow("setup read, no payload") << 0xD3 << QByteArray() << QByteArray::fromHex("112233A301D30054445566");
    QTest::newRow("ping") << 0x01 << QByteArray()
                          << QByteArray::fromHex("112233A3010100024455"
                                                 "66");
    // Frame ends come from the length byte: a payload holding the trailer is sent whole.
    QTest::newRow("payload holds the trailer")
        << 0x40 << QByteArray::fromHex("445566") << QByteArray::fromHex("112233A301400344556643445566");
    // Header bytes inside the payload are also sent as they are; the checksum is 1 + 0xF1 + 3 +
    // 0x11 + 0x22 + 0x33 = 347, and 347 mod 128 = 91 = 0x5B.
    QTest::newRow("payload holds the header") << 0xF1 << QByteArray::fromHex("112233")
                                              << QByteArray::fromHex("112233A301F103112233"
                                                                     "5B445566");
    QTest::newRow("code 0 sums to 1") << 0x00 << QByteArray()
                                      << QByteArray::fromHex("112233A30100000144"
                                                             "5566");
}

// Compares hex with spaces, so a failure shows the byte at which the frames part.
void tst_FrameCodec::requestFrameBytes()
{
    QFETCH(int, code);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    QCOMPARE(frameOf(packetOf(static_cast<unsigned char>(code), payload)).toHex(' '), frame.toHex(' '));
}

// With PAYLOAD_MAX bytes the frame reaches FRAME_MAX exactly, and the checksum sits just before
// the three trailer bytes, at FRAME_MAX - 4.
void tst_FrameCodec::largestPayloadFillsTheWholeFrame()
{
    QByteArray payload(PAYLOAD_MAX, '\x7F');
    const QByteArray frame = frameOf(packetOf(0xF0, payload));
    QCOMPARE(frame.size(), FRAME_MAX);
    // 1 + 0xF0 + 117 + 117 * 127 = 15217; 15217 mod 128 = 113.
    QCOMPARE(static_cast<unsigned char>(frame.at(FRAME_MAX - 4)), 113);
    QCOMPARE(frame.right(3), QByteArray::fromHex("445566"));
}

// A length byte of PAYLOAD_MAX + 1 must make buildRequestFrame return -1 without writing anything:
// the buffer is only FRAME_MAX long, and every byte of it must still be 0xEE.
void tst_FrameCodec::payloadTooLongForAFrameIsRefused()
{
    CommandPacket packet = packetOf(0xF0, QByteArray(PAYLOAD_MAX, 'x'));
    // Only the length byte exceeds the limit; the payload itself holds PAYLOAD_MAX bytes.
    packet.length = PAYLOAD_MAX + 1;
    unsigned char out[FRAME_MAX];
    memset(out, 0xEE, sizeof out);
    QCOMPARE(buildRequestFrame(packet, out), -1);
    for (unsigned char b : out)
        QCOMPARE(b, 0xEE);
}

// The parser fields are set to non-default values first, so the byte-wise compare also proves that
// building does not reset state, index or checksum.
void tst_FrameCodec::buildingLeavesTheRecordUntouched()
{
    CommandPacket packet = packetOf(0x20, QByteArray::fromHex("07002F00FA002300"), 5);
    packet.state = 7;
    packet.index = 3;
    packet.checksum = 99;
    const CommandPacket before = packet;
    frameOf(packet);
    QVERIFY(memcmp(&before, &packet, sizeof packet) == 0);
}

// Rows hold the expected reply length, the incoming bytes, and the reply code and data the parser
// must end with.
void tst_FrameCodec::parserCompletesValidReplies_data()
{
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("replyCode");
    QTest::addColumn<QByteArray>("data");

    // 1 + 0x20 + 0 = 0x21 is the checksum, so the reply completes with no data.
    QTest::newRow("band acknowledgement") << 0
                                          << QByteArray::fromHex("445566A3012000211122"
                                                                 "33")
                                          << 0x20 << QByteArray();
    // 1 + 0xA0 + 2 + 5 + 7 = 175, and 175 mod 128 = 47 = 0x2F.
    QTest::newRow("status bytes") << 2
                                  << QByteArray::fromHex("445566A301A0020507"
                                                         "2F112233")
                                  << 0xA0 << QByteArray::fromHex("0507");
    // The reply code is recorded, not compared with the request.
    QTest::newRow("other reply code") << 1
                                      << QByteArray::fromHex("445566A30199015A"
                                                             "75112233")
                                      << 0x99 << QByteArray::fromHex("5A");
    // Data length 0 goes straight to the checksum, even when data were expected.
    QTest::newRow("empty reply where data expected") << 12
                                                     << QByteArray::fromHex("445566A3010200031122"
                                                                            "33")
                                                     << 0x02 << QByteArray();
    // The stray 44 moves the parser to state 3, which then waits through 11 and the second 44
    // until 55 arrives. The checksum is 1 + 0x11 + 1 + 0xAB = 190, and 190 mod 128 = 62 = 0x3E.
    QTest::newRow("noise before the header") << 1
                                             << QByteArray::fromHex("00FF4411445566A30111"
                                                                    "01AB"
                                                                    "3E112233")
                                             << 0x11 << QByteArray::fromHex("AB");
    // The data bytes are counted against the expected length: a frame announcing fewer
    // bytes than expected still fills the expected count, here with the real checksum
    // taken as data, and completes when the sum matches the next byte.
    QTest::newRow("counted against the expected length") << 2
                                                         << QByteArray::fromHex("445566A30130017F"
                                                                                "31"
                                                                                "62"
                                                                                "112233")
                                                         << 0x30 << QByteArray::fromHex("7F31");
}

// The default-constructed record must start with a zeroed reply area, and bytes past the data, up
// to 256, must stay 0. In the counted row, 1 + 0x30 + 1 + 0x7F = 177 gives 0x31, which becomes the
// second data byte; 177 + 0x31 = 226, and 226 mod 128 = 98 = 0x62, which then completes the reply.
void tst_FrameCodec::parserCompletesValidReplies()
{
    QFETCH(int, replyLength);
    QFETCH(QByteArray, bytes);
    QFETCH(int, replyCode);
    QFETCH(QByteArray, data);

    CommandPacket packet;
    packet.replyLength = static_cast<unsigned char>(replyLength);
    feed(packet, bytes);
    QCOMPARE(packet.state, PACKET_STATE_DONE);
    QCOMPARE(int(packet.replyCode), replyCode);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(packet.reply), data.size()), data);
    for (int i = data.size(); i < 256; ++i)
        QCOMPARE(int(packet.reply[i]), 0);
}

// Each row ends in the state where the parser is left waiting; none of them reaches completion.
void tst_FrameCodec::parserRejectsMalformedReplies_data()
{
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("finalState");

    // With checksum 22 instead of 21, state 10 keeps waiting, and the trailer bytes 11 22 33 are
    // only further mismatching checksum candidates.
    QTest::newRow("wrong checksum waits for the right one") << 0
                                                            << QByteArray::fromHex("445566A3012000221122"
                                                                                   "33")
                                                            << 10;
    // Every trailer byte but the last one arrives, so the parser stops at state 13.
    QTest::newRow("missing last trailer byte") << 0
                                               << QByteArray::fromHex("445566A301200021112"
                                                                      "2")
                                               << 13;
    // Request framing here holds no 0x44, so state 0 is never left.
    QTest::newRow("request header instead of reply header") << 0
                                                            << QByteArray::fromHex("112233A3012000211122"
                                                                                   "33")
                                                            << 0;
    // More data than expected: the byte after the expected ones is taken as the checksum.
    QTest::newRow("more data than expected") << 1
                                             << QByteArray::fromHex("445566A301A0020507"
                                                                    "2F112233")
                                             << 10;
    // State 5 skips A4 and takes A3, then state 6 skips 02 while it waits for 01; the parser ends
    // at 6 instead of going back to 0.
    QTest::newRow("wrong fixed byte does not restart") << 0
                                                       << QByteArray::fromHex("445566A4A3"
                                                                              "02")
                                                       << 6;
    // Only the three header bytes arrive, so the parser waits in state 5 for A3.
    QTest::newRow("truncated after the header") << 0 << QByteArray::fromHex("445566") << 5;
}

void tst_FrameCodec::parserRejectsMalformedReplies()
{
    QFETCH(int, replyLength);
    QFETCH(QByteArray, bytes);
    QFETCH(int, finalState);

    CommandPacket packet;
    packet.replyLength = static_cast<unsigned char>(replyLength);
    feed(packet, bytes);
    QCOMPARE(packet.state, finalState);
}

// Each row sets one state, feeds one byte and checks the next state. A fixed byte that does not
// match keeps the state waiting, except in state 0. The unused states 1 and 2 and any negative
// state fall back to 0.
void tst_FrameCodec::parserStateTable_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("nextState");

    QTest::newRow("0 header 1") << 0 << 0x44 << 3;
    QTest::newRow("0 other") << 0 << 0x45 << 0;
    QTest::newRow("3 header 2") << 3 << 0x55 << 4;
    QTest::newRow("3 other stays") << 3 << 0x44 << 3;
    QTest::newRow("4 header 3") << 4 << 0x66 << 5;
    QTest::newRow("4 other stays") << 4 << 0x00 << 4;
    QTest::newRow("5 fixed A3") << 5 << 0xA3 << 6;
    QTest::newRow("5 other stays") << 5 << 0x44 << 5;
    QTest::newRow("6 fixed 01") << 6 << 0x01 << 7;
    QTest::newRow("6 other stays") << 6 << 0xA3 << 6;
    QTest::newRow("7 any code") << 7 << 0xFF << 8;
    // A data length of 0 skips the data state 9 and goes straight to the checksum state 10.
    QTest::newRow("8 length 0") << 8 << 0x00 << 10;
    QTest::newRow("8 length 1") << 8 << 0x01 << 9;
    QTest::newRow("11 trailer 1") << 11 << 0x11 << 12;
    QTest::newRow("11 other stays") << 11 << 0x22 << 11;
    QTest::newRow("12 trailer 2") << 12 << 0x22 << 13;
    QTest::newRow("12 other stays") << 12 << 0x11 << 12;
    QTest::newRow("13 trailer 3") << 13 << 0x33 << 14;
    QTest::newRow("13 other stays") << 13 << 0x22 << 13;
    // The state reached after the third trailer byte returns to 0 on any byte, so a finished
    // record can take the next reply.
    QTest::newRow("14 any restarts") << 14 << 0x44 << 0;
    QTest::newRow("1 unused restarts") << 1 << 0x44 << 0;
    QTest::newRow("2 unused restarts") << 2 << 0x00 << 0;
    QTest::newRow("negative restarts") << -5 << 0x00 << 0;
}

// The state is set directly, without the header path, so each transition is checked on its own
// while replyLength keeps its default.
void tst_FrameCodec::parserStateTable()
{
    QFETCH(int, state);
    QFETCH(int, byte);
    QFETCH(int, nextState);

    CommandPacket packet;
    packet.state = state;
    parseReplyByte(packet, static_cast<unsigned char>(byte));
    QCOMPARE(packet.state, nextState);
}

// The leading 00 of the second feed is used up in leaving the completed state for state 0. The
// checksums are 1 + 1 + 1 + 1 = 4 and 1 + 2 + 1 + 9 = 13 = 0x0D.
void tst_FrameCodec::parserStartsAgainAfterACompleteReply()
{
    CommandPacket packet;
    packet.replyLength = 1;
    feed(packet, QByteArray::fromHex("445566A30101010104112233"));
    QCOMPARE(packet.state, PACKET_STATE_DONE);
    feed(packet, QByteArray::fromHex("00445566A3010201090D112233"));
    QCOMPARE(packet.state, PACKET_STATE_DONE);
    QCOMPARE(int(packet.reply[0]), 0x09);
    QCOMPARE(int(packet.replyCode), 0x02);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(tst_FrameCodec)
#include "tst_FrameCodec.moc"

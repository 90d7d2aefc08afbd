/*
 * Tests the protocol engine over a serial link against a device emulator, checking what reaches
 * the recording listener and what the emulated device logged. init builds the emulator, port
 * wrapper, listener and engine, then hands the listener and port to the engine in serial link
 * mode. Each test first calls startLine to start the emulated device and open the real port, then
 * injects faults into the emulator and posts commands. The open and close counters on the port
 * wrapper show when the engine itself reopened the line. cleanup destroys the engine before the
 * port, listener and emulator it refers to.
 */
#include "link/CProtocol.h"
#include "link/CWinSerialPort.h"

#include "support/EmulatorFixture.h"
#include "support/RecordingListener.h"

#include <QtTest>

#include <atomic>

using devsim::Fault;
using Port = EmulatorFixture::Port;

namespace {

constexpr unsigned char CODE_PING = 1;
constexpr unsigned char CODE_DISCONNECT = 3;
constexpr unsigned char CODE_READ_STATUS = 160;
constexpr unsigned char CODE_READ_IR = 213;
constexpr unsigned char CODE_READ_PAGE = 241;

// The real serial line, counting how often the engine closes and opens it.
// Replies the test expects get a wait long enough for the emulator thread on a loaded
// machine; the waits themselves are not under test here.
constexpr int kAnsweredWaitMs = 1500;

// Forwards every call to a CWinSerialPort and adds only the open and close counters; they are
// atomic so the test can read and reset them while the engine may be counting.
class CountingSerialPort : public ISerialPort
{
public:
    void setPort(int number) override { m_port.setPort(number); }
    int port() override { return m_port.port(); }
    bool open() override
    {
        ++opens;
        return m_port.open();
    }
    bool close() override
    {
        ++closes;
        return m_port.close();
    }
    bool writeByte(unsigned char byte) override { return m_port.writeByte(byte); }
    bool readByte(unsigned char *byte) override { return m_port.readByte(byte); }
    bool reserved(int value) override { return m_port.reserved(value); }
    bool isOpen() override { return m_port.isOpen(); }
    void flushInput() override { m_port.flushInput(); }

    std::atomic<int> opens{0};
    std::atomic<int> closes{0};

private:
    CWinSerialPort m_port;
};

// Copies the first length bytes of the record's reply buffer, so length must not exceed that
// buffer.
QByteArray replyData(const CommandPacket &record, int length)
{
    return QByteArray(reinterpret_cast<const char *>(record.reply), length);
}

} // namespace

class tst_protocolserial : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replyDataReachTheListener_data();
    void replyDataReachTheListener();
    void pingAndDisconnectAreAnswered_data();
    void pingAndDisconnectAreAnswered();
    void writtenCommandWithoutReplyIsNotRepeated();
    void failedWriteIsTriedAgain();
    void unwrittenRecordReachesTheListenerWithError();
    void replyMissingOnlyItsLastByteIsAcceptedAndTheLineReopened();
    void pingMissingItsLastByteFails();
    void badChecksumFailsOnlyThatCommand();
    void lateReplyIsNotTakenForTheNextCommand();
    void vanishedLineFailsTheCommand();

private:
    // Fails if the emulated device or the real port cannot be started, so tests wrap it in
    // QVERIFY.
    bool startLine(bool paced = false);

    std::unique_ptr<EmulatorFixture> m_emulator;
    std::unique_ptr<CountingSerialPort> m_port;
    std::unique_ptr<RecordingListener> m_listener;
    std::unique_ptr<CProtocol> m_engine;
};

void tst_protocolserial::init()
{
    m_emulator = std::make_unique<EmulatorFixture>();
    m_port = std::make_unique<CountingSerialPort>();
    m_listener = std::make_unique<RecordingListener>();
    m_engine = std::make_unique<CProtocol>();
    m_engine->addProtocolEvent(m_listener.get());
    m_engine->setSerialPort(m_port.get());
    m_engine->setLinkMode(LINK_SERIAL);
}

// The engine goes first so it cannot reach the port or listener after they are destroyed.
void tst_protocolserial::cleanup()
{
    m_engine.reset();
    m_port.reset();
    m_listener.reset();
    m_emulator.reset();
}

bool tst_protocolserial::startLine(bool paced)
{
    // paced comes from the data rows: false answers immediately, true paces the line at 38400
    // baud.
    if (!m_emulator->startSerial({Port::Device}, paced))
        return false;
    m_port->setPort(1);
    const bool opened = m_port->open();
    // Clears the test's own open so that opens counts only reopens done by the engine; closes is
    // left alone and is still 0 here.
    m_port->opens = 0;
    return opened;
}

void tst_protocolserial::replyDataReachTheListener_data()
{
    QTest::addColumn<bool>("paced");
    QTest::newRow("immediate") << false;
    QTest::newRow("at 38400 baud") << true;
}

void tst_protocolserial::replyDataReachTheListener()
{
    QFETCH(bool, paced);
    QVERIFY(startLine(paced));
    devsim::DeviceEmulator &device = m_emulator->serialDevice();
    device.setStatusBytes(0x21, 0x43);
    // Three commands are queued at once; waitForCount(3) below proves the engine finished each of
    // them.
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 1, kAnsweredWaitMs));
    m_engine->postCommand(makeCommand(CODE_READ_IR, {}, 70, 2, kAnsweredWaitMs));
    m_engine->postCommand(makeCommand(CODE_READ_PAGE, QByteArray::fromHex("0029"), 66, 2, kAnsweredWaitMs));
    QVERIFY(m_listener->waitForCount(3));
    const QList<CommandPacket> records = m_listener->records();
    for (const CommandPacket &record : records) {
        QCOMPARE(int(record.error), 0);
        QCOMPARE(record.state, PACKET_STATE_DONE);
    }
    QCOMPARE(replyData(records.at(0), 2), QByteArray::fromHex("2143"));
    QCOMPARE(replyData(records.at(1), 70), device.irCodeTable());
    // A page read returns its two payload bytes echoed, then the last 64 bytes of the current
    // program: 2 + 64 = 66, the requested reply length.
    QCOMPARE(replyData(records.at(2), 66), QByteArray::fromHex("0029") + device.currentProgram().right(64));
    // The device saw the codes in posting order, each exactly once.
    QCOMPARE(device.receivedCodes(), (QList<int>{CODE_READ_STATUS, CODE_READ_IR, CODE_READ_PAGE}));
}

void tst_protocolserial::pingAndDisconnectAreAnswered_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("ping") << int(CODE_PING);
    QTest::newRow("disconnect") << int(CODE_DISCONNECT);
}

void tst_protocolserial::pingAndDisconnectAreAnswered()
{
    QFETCH(int, code);
    QVERIFY(startLine(true));
    // A reply length of 0: ping and disconnect are acknowledged without data.
    m_engine->postCommand(makeCommand(static_cast<unsigned char>(code), {}, 0, 2, 200));
    QVERIFY(m_listener->waitForCount(1));
    QCOMPARE(int(m_listener->records().at(0).error), 0);
}

void tst_protocolserial::writtenCommandWithoutReplyIsNotRepeated()
{
    QVERIFY(startLine());
    devsim::DeviceEmulator &device = m_emulator->serialDevice();
    device.misbehaveOnCode(CODE_READ_STATUS, Fault::NoReply);
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 2, 100));
    QVERIFY(m_listener->waitForCount(1));
    const CommandPacket record = m_listener->records().at(0);
    // error 1 with state PACKET_STATE_DONE means the command was written and its wait expired.
    QCOMPARE(int(record.error), 1);
    QCOMPARE(record.state, PACKET_STATE_DONE);
    // The extra 100 ms gives a repeated write time to arrive; receivedCount stays 1 only if none
    // was sent.
    QTest::qWait(100);
    QCOMPARE(device.receivedCount(), 1);
}

void tst_protocolserial::failedWriteIsTriedAgain()
{
    QVERIFY(startLine());
    // Closing the line before posting makes the engine's first write fail.
    m_port->close();
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 2, kAnsweredWaitMs));
    QVERIFY(m_listener->waitForCount(1));
    // The first attempt found the line closed; the engine reopened it and wrote once.
    QCOMPARE(int(m_listener->records().at(0).error), 0);
    QCOMPARE(m_emulator->serialDevice().receivedCount(), 1);
    QCOMPARE(m_port->opens.load(), 1);
}

void tst_protocolserial::unwrittenRecordReachesTheListenerWithError()
{
    QVERIFY(startLine());
    // The engine's reopens now target a port with nothing behind it.
    m_port->setPort(2); // nothing there: the reopen fails as well
    QVERIFY(!m_port->isOpen());
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 2, 100));
    QVERIFY(m_listener->waitForCount(1));
    const CommandPacket record = m_listener->records().at(0);
    QCOMPARE(int(record.error), 1);
    QCOMPARE(record.state, 0);
    // The engine tried to open twice and failed both times; state 0 marks a record that was never
    // written.
    QCOMPARE(m_port->opens.load(), 2);
    QCOMPARE(m_emulator->serialDevice().receivedCount(), 0);
}

void tst_protocolserial::replyMissingOnlyItsLastByteIsAcceptedAndTheLineReopened()
{
    QVERIFY(startLine());
    devsim::DeviceEmulator &device = m_emulator->serialDevice();
    device.setStatusBytes(7, 9);
    // Only the next reply loses its last byte.
    device.misbehaveNext(1, Fault::WrongTrailer);
    // Reset so the count below covers only what the engine does for this command.
    m_port->closes = 0;
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 2, kAnsweredWaitMs));
    QVERIFY(m_listener->waitForCount(1));
    const CommandPacket record = m_listener->records().at(0);
    QCOMPARE(int(record.error), 0);
    QCOMPARE(replyData(record, 2), QByteArray::fromHex("0709"));
    // The engine accepted the data, then closed and reopened the line once.
    QCOMPARE(m_port->closes.load(), 1);
    QCOMPARE(m_port->opens.load(), 1);
    QVERIFY(m_port->isOpen());
    // The reopened line carries the next command.
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 2, kAnsweredWaitMs));
    QVERIFY(m_listener->waitForCount(2));
    QCOMPARE(int(m_listener->records().at(1).error), 0);
}

void tst_protocolserial::pingMissingItsLastByteFails()
{
    QVERIFY(startLine());
    m_emulator->serialDevice().misbehaveNext(1, Fault::WrongTrailer);
    m_engine->postCommand(makeCommand(CODE_PING, {}, 0, 1, 200));
    QVERIFY(m_listener->waitForCount(1));
    QCOMPARE(int(m_listener->records().at(0).error), 1);
    // For a ping the same fault is a failure, and the line is not closed.
    QCOMPARE(m_port->closes.load(), 0);
}

void tst_protocolserial::badChecksumFailsOnlyThatCommand()
{
    QVERIFY(startLine());
    devsim::DeviceEmulator &device = m_emulator->serialDevice();
    // The first reply is corrupted and the second is answered normally, as the checks on the two
    // records below expect.
    device.misbehaveOnCode(devsim::DeviceEmulator::ANY_CODE, Fault::BadChecksum, 0, 1);
    // Noise before a reply is skipped by the parser.
    device.misbehaveOnCode(devsim::DeviceEmulator::ANY_CODE, Fault::Garbage, 9, 1);
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 2, kAnsweredWaitMs));
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 2, kAnsweredWaitMs));
    QVERIFY(m_listener->waitForCount(2));
    QCOMPARE(int(m_listener->records().at(0).error), 1);
    QCOMPARE(int(m_listener->records().at(1).error), 0);
    // The failed command was not written again: two commands, two receptions.
    QCOMPARE(device.receivedCount(), 2);
}

void tst_protocolserial::lateReplyIsNotTakenForTheNextCommand()
{
    QVERIFY(startLine());
    devsim::DeviceEmulator &device = m_emulator->serialDevice();
    device.setStatusBytes(1, 1);
    // The reply comes 400 ms late, while the command waits only 10 ms.
    device.misbehaveNext(1, Fault::LateReply, 400);
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 1, 10));
    QVERIFY(m_listener->waitForCount(1));
    QCOMPARE(int(m_listener->records().at(0).error), 1);
    // The stale reply arrives after its command gave up, before the next one is written.
    QTRY_COMPARE(m_emulator->serialLine(1)->repliesWritten(), 1);
    // Gives the stale bytes time to reach the engine's input before the next command goes out.
    QTest::qWait(20);
    device.setStatusBytes(2, 2);
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 1, kAnsweredWaitMs));
    QVERIFY(m_listener->waitForCount(2));
    const CommandPacket record = m_listener->records().at(1);
    QCOMPARE(int(record.error), 0);
    // 0202 rather than the stale 0101 shows the engine threw away the leftover input.
    QCOMPARE(replyData(record, 2), QByteArray::fromHex("0202"));
}

void tst_protocolserial::vanishedLineFailsTheCommand()
{
    QVERIFY(startLine());
    // The device unplugs its line on the next command.
    m_emulator->serialDevice().misbehaveNext(1, Fault::Unplug);
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 2, 100));
    QVERIFY(m_listener->waitForCount(1));
    QCOMPARE(int(m_listener->records().at(0).error), 1);
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 2, 100));
    QVERIFY(m_listener->waitForCount(2));
    const CommandPacket record = m_listener->records().at(1);
    QCOMPARE(int(record.error), 1);
    // State 0: with the line gone, the second command was never written.
    QCOMPARE(record.state, 0);
    QVERIFY(m_emulator->serialLine(1)->isUnplugged());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_protocolserial)
#include "tst_protocolserial.moc"

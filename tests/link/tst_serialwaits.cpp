// The engine's waits on the serial line, timed against the emulator on a pseudo-terminal
// paced at 38400 baud. The device answers within a few milliseconds, so the engine could
// read at once; it must not read before its wait. Lower bounds are strict (a sleep never
// ends early); upper bounds leave room for a loaded machine.

#include "link/CProtocol.h"
#include "link/CWinSerialPort.h"

#include "support/EmulatorFixture.h"
#include "support/RecordingListener.h"

#include <QtTest>

#include <chrono>
#include <mutex>

using devsim::Fault;
using Port = EmulatorFixture::Port;
using Clock = std::chrono::steady_clock;

namespace {

constexpr unsigned char CODE_PING = 1;
constexpr unsigned char CODE_DISCONNECT = 3;
constexpr unsigned char CODE_READ_STATUS = 160;
constexpr unsigned char CODE_READ_PAGE = 241;

// How much longer than nominal a wait may take on a busy machine.
constexpr double kSlackFactor = 3.0;
constexpr qint64 kSlackMs = 1000;

// The real serial line, noting when the engine last wrote a byte and when it next looked
// at the line (a read or a drain) after that.
class TimingSerialPort : public ISerialPort
{
public:
    void setPort(int number) override { m_port.setPort(number); }
    int port() override { return m_port.port(); }
    bool open() override { return m_port.open(); }
    bool close() override { return m_port.close(); }
    bool writeByte(unsigned char byte) override
    {
        const bool written = m_port.writeByte(byte);
        std::lock_guard lock(m_lock);
        m_lastWrite = Clock::now();
        m_readSinceWrite = false;
        return written;
    }
    bool readByte(unsigned char *byte) override
    {
        noteRead();
        return m_port.readByte(byte);
    }
    bool reserved(int value) override { return m_port.reserved(value); }
    bool isOpen() override { return m_port.isOpen(); }
    void flushInput() override
    {
        noteRead();
        m_port.flushInput();
    }

    // From the last byte written to the first look at the line after it.
    qint64 pauseBeforeFirstReadMs() const
    {
        std::lock_guard lock(m_lock);
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_firstRead - m_lastWrite).count();
    }
    // From the last byte written to the last look at the line: the whole reply wait.
    qint64 waitMs() const
    {
        std::lock_guard lock(m_lock);
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_lastRead - m_lastWrite).count();
    }

private:
    void noteRead()
    {
        std::lock_guard lock(m_lock);
        const Clock::time_point now = Clock::now();
        if (!m_readSinceWrite)
            m_firstRead = now;
        m_readSinceWrite = true;
        m_lastRead = now;
    }

    CWinSerialPort m_port;
    mutable std::mutex m_lock;
    Clock::time_point m_lastWrite;
    Clock::time_point m_firstRead;
    Clock::time_point m_lastRead;
    bool m_readSinceWrite = false;
};

// The nominal wait of a command that gets no reply: ping and disconnect pause their own
// time and poll without pausing; the others pause 50 ms, then poll in 2 ms passes.
qint64 nominalUnansweredWaitMs(unsigned char code, int waitMs)
{
    if (code == CODE_PING || code == CODE_DISCONNECT)
        return waitMs;
    return 50 + 2 * qMax(1, 2 * waitMs / 3 - 5);
}

} // namespace

class tst_serialwaits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replyIsReadOnlyAfterTheWait_data();
    void replyIsReadOnlyAfterTheWait();
    void unansweredCommandWaitsItsWholeTime_data();
    void unansweredCommandWaitsItsWholeTime();
    void lateReplyWithinThePassesIsTaken_data();
    void lateReplyWithinThePassesIsTaken();

private:
    std::unique_ptr<EmulatorFixture> m_emulator;
    std::unique_ptr<TimingSerialPort> m_port;
    std::unique_ptr<RecordingListener> m_listener;
    std::unique_ptr<CProtocol> m_engine;
};

void tst_serialwaits::init()
{
    m_emulator = std::make_unique<EmulatorFixture>();
    QVERIFY(m_emulator->startSerial({Port::Device}, true));
    m_port = std::make_unique<TimingSerialPort>();
    m_port->setPort(1);
    QVERIFY(m_port->open());
    m_listener = std::make_unique<RecordingListener>();
    m_engine = std::make_unique<CProtocol>();
    m_engine->addProtocolEvent(m_listener.get());
    m_engine->setSerialPort(m_port.get());
    m_engine->setLinkMode(LINK_SERIAL);
}

void tst_serialwaits::cleanup()
{
    m_engine.reset();
    m_port.reset();
    m_listener.reset();
    m_emulator.reset();
}

void tst_serialwaits::replyIsReadOnlyAfterTheWait_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<int>("pauseMs");
    QTest::newRow("read status") << int(CODE_READ_STATUS) << QByteArray() << 2 << 100 << 50;
    // A long wait time does not delay the first read, and an early reply ends the wait
    // long before its nominal 10706 ms.
    QTest::newRow("read page, 8000 ms") << int(CODE_READ_PAGE) << QByteArray::fromHex("0029") << 66 << 8000 << 50;
    QTest::newRow("ping") << int(CODE_PING) << QByteArray() << 0 << 200 << 200;
    QTest::newRow("disconnect") << int(CODE_DISCONNECT) << QByteArray() << 0 << 150 << 150;
}

void tst_serialwaits::replyIsReadOnlyAfterTheWait()
{
    QFETCH(int, code);
    QFETCH(QByteArray, payload);
    QFETCH(int, replyLength);
    QFETCH(int, waitMs);
    QFETCH(int, pauseMs);
    m_engine->postCommand(makeCommand(static_cast<unsigned char>(code), payload,
                                      static_cast<unsigned char>(replyLength), 1, waitMs));
    QVERIFY(m_listener->waitForCount(1, 15000));
    QCOMPARE(int(m_listener->records().at(0).error), 0);
    QVERIFY2(m_port->pauseBeforeFirstReadMs() >= pauseMs,
             qPrintable(QStringLiteral("first read %1 ms after the frame").arg(m_port->pauseBeforeFirstReadMs())));
    QVERIFY2(m_port->waitMs() < pauseMs + kSlackMs,
             qPrintable(QStringLiteral("answered wait took %1 ms").arg(m_port->waitMs())));
}

void tst_serialwaits::unansweredCommandWaitsItsWholeTime_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("waitMs");
    QTest::newRow("read status, 100 ms") << int(CODE_READ_STATUS) << 100;
    QTest::newRow("read status, 400 ms") << int(CODE_READ_STATUS) << 400;
    QTest::newRow("ping, 200 ms") << int(CODE_PING) << 200;
    QTest::newRow("disconnect, 300 ms") << int(CODE_DISCONNECT) << 300;
}

void tst_serialwaits::unansweredCommandWaitsItsWholeTime()
{
    QFETCH(int, code);
    QFETCH(int, waitMs);
    m_emulator->serialDevice().misbehaveOnCode(code, Fault::NoReply);
    m_engine->postCommand(makeCommand(static_cast<unsigned char>(code), {}, 0, 2, waitMs));
    QVERIFY(m_listener->waitForCount(1, 15000));
    QCOMPARE(int(m_listener->records().at(0).error), 1);
    const qint64 nominal = nominalUnansweredWaitMs(static_cast<unsigned char>(code), waitMs);
    const qint64 waited = m_port->waitMs();
    QVERIFY2(waited >= nominal, qPrintable(QStringLiteral("waited %1 ms of %2").arg(waited).arg(nominal)));
    QVERIFY2(waited < qint64(nominal * kSlackFactor) + kSlackMs,
             qPrintable(QStringLiteral("waited %1 ms of %2").arg(waited).arg(nominal)));
    QCOMPARE(m_emulator->serialDevice().receivedCount(), 1);
}

void tst_serialwaits::lateReplyWithinThePassesIsTaken_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<bool>("taken");
    // 400 ms gives 50 + 261 passes of 2 ms: a reply 150 ms late is still read.
    QTest::newRow("within the passes") << int(CODE_READ_STATUS) << 400 << 150 << true;
    QTest::newRow("after the passes") << int(CODE_READ_STATUS) << 100 << 1500 << false;
    // Ping polls only right after its pause: a reply that comes later is missed.
    QTest::newRow("ping after its pause") << int(CODE_PING) << 50 << 400 << false;
}

void tst_serialwaits::lateReplyWithinThePassesIsTaken()
{
    QFETCH(int, code);
    QFETCH(int, waitMs);
    QFETCH(int, lateMs);
    QFETCH(bool, taken);
    m_emulator->serialDevice().misbehaveNext(1, Fault::LateReply, lateMs);
    const unsigned char replyLength = code == CODE_READ_STATUS ? 2 : 0;
    m_engine->postCommand(makeCommand(static_cast<unsigned char>(code), {}, replyLength, 1, waitMs));
    QVERIFY(m_listener->waitForCount(1, 15000));
    QCOMPARE(int(m_listener->records().at(0).error), taken ? 0 : 1);
    const qint64 nominal = nominalUnansweredWaitMs(static_cast<unsigned char>(code), waitMs);
    if (taken) {
        QVERIFY2(m_port->waitMs() >= lateMs,
                 qPrintable(QStringLiteral("reply taken after %1 ms").arg(m_port->waitMs())));
    } else {
        // The wait does not stretch to meet the reply.
        QVERIFY2(m_port->waitMs() >= nominal && m_port->waitMs() < qint64(nominal * kSlackFactor) + kSlackMs,
                 qPrintable(QStringLiteral("waited %1 ms of %2").arg(m_port->waitMs()).arg(nominal)));
    }
}

QTEST_GUILESS_MAIN(tst_serialwaits)
#include "tst_serialwaits.moc"

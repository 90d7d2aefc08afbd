/*
 * Exercises CWinSerialPort on Linux pseudo-terminal lines served by EmulatorFixture, which is
 * rebuilt for each test and numbers its lines from 1 in the order given to startSerial. Each test
 * picks a line with setPort, opens it and checks one of these: the termios state left on the line,
 * its exclusive-use flag read with TIOCGEXCL, the descriptors taken from /proc/self/fd, or bytes
 * sent with writeByte and readByte, compared against what the emulator line recorded. Some checks
 * change under root, which passes exclusive mode, so those tests branch on geteuid or on a failed
 * open.
 */
#include "link/CWinSerialPort.h"
#include "link/SerialPortTable.h"

#include "support/EmulatorFixture.h"

#include <QDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using Port = EmulatorFixture::Port;

namespace {

int openDescriptorCount()
{
    // Counts the entries in /proc/self/fd; the difference between two counts shows whether an open
    // or a close took or gave back a descriptor.
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

bool writeAll(CWinSerialPort &port, const QByteArray &bytes)
{
    // Stops at the first byte writeByte refuses and reports false, so a dead line fails fast.
    for (char b : bytes)
        if (!port.writeByte(static_cast<unsigned char>(b)))
            return false;
    return true;
}

QByteArray readAvailable(CWinSerialPort &port, int timeoutMs, int wanted)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    unsigned char byte;
    // Polls until `wanted` bytes have come or the timeout runs out, sleeping 1 ms when nothing
    // waits so the loop does not spin; a short result is returned as it is, so a comparison shows
    // what part did arrive.
    while (got.size() < wanted && clock.elapsed() < timeoutMs) {
        if (port.readByte(&byte))
            got.append(char(byte));
        else
            QThread::msleep(1);
    }
    return got;
}

} // namespace

class tst_serialport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lineIsRawAt38400EightNoneOne();
    void lineIsOpenedExclusively();
    void closedLineOpensAgainWithoutPrivileges();
    void openingAnOpenPortKeepsIt();
    void setPortSwitchesAnOpenPort();
    void setPortToTheSameNumberChangesNothing();
    void portNumbersAboveNineOpen();
    void portsWithoutADeviceDoNotOpen_data();
    void portsWithoutADeviceDoNotOpen();
    void frameAndReplyTravelOverTheLine();
    void readingWithNothingReceivedReturnsAtOnce();
    void flushInputDropsWhatWaits();
    void lineKeepsTheLatestBytesWritten();
    void vanishedLineFailsWrites();
    void vanishedLineIsNotReachedThroughALaterLine();

private:
    // Created in init and reset in cleanup, so no line or emulator state carries over between
    // tests.
    std::unique_ptr<EmulatorFixture> m_emulator;
};

void tst_serialport::init()
{
    m_emulator = std::make_unique<EmulatorFixture>();
}

void tst_serialport::cleanup()
{
    m_emulator.reset();
}

void tst_serialport::lineIsRawAt38400EightNoneOne()
{
    QVERIFY(m_emulator->startSerial({Port::Silent}));
    // Leave the line in a cooked state first, as a previous program might.
    {
        // Parity, two stop bits, 9600 baud, echo and line translation are set here, so every raw
        // setting checked below has to be written by open() itself.
        const int fd = ::open(QFile::encodeName(m_emulator->serialPath(1)).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(fd >= 0);
        termios cooked{};
        QCOMPARE(tcgetattr(fd, &cooked), 0);
        cooked.c_lflag |= ICANON | ECHO;
        cooked.c_iflag |= IXON | ICRNL;
        cooked.c_oflag |= OPOST | ONLCR;
        cooked.c_cflag |= PARENB | CSTOPB;
        cfsetospeed(&cooked, B9600);
        tcsetattr(fd, TCSANOW, &cooked);
        ::close(fd);
    }
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    const int fd = ::open(QFile::encodeName(m_emulator->serialPath(1)).constData(), O_RDWR | O_NOCTTY);
    // The line is now held exclusively, so this second open succeeds only for a privileged
    // process; without one the termios state cannot be read and the test is skipped.
    if (fd < 0)
        QSKIP("the exclusive line cannot be looked at without privileges");
    termios tio{};
    QCOMPARE(tcgetattr(fd, &tio), 0);
    ::close(fd);
    QCOMPARE(cfgetospeed(&tio), speed_t(B38400));
    QCOMPARE(cfgetispeed(&tio), speed_t(B38400));
    QCOMPARE(tio.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(tio.c_iflag & (IXON | IXOFF | ICRNL), tcflag_t(0));
    QCOMPARE(tio.c_oflag & OPOST, tcflag_t(0));
    QCOMPARE(tio.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
}

void tst_serialport::lineIsOpenedExclusively()
{
    QVERIFY(m_emulator->startSerial({Port::Silent}));
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    const int fd = ::open(QFile::encodeName(m_emulator->serialPath(1)).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        // A process without privileges is refused with EBUSY, which already shows exclusive mode
        // is on.
        QCOMPARE(errno, EBUSY);
        return;
    }
    // Privileged processes pass the exclusive mode; it is still set on the line.
    int exclusive = 0;
    QCOMPARE(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    ::close(fd);
    QCOMPARE(exclusive, 1);
    CWinSerialPort second;
    second.setPort(1);
    // Root passes exclusive mode, so the second port is expected to fail only for other users.
    if (geteuid() != 0)
        QVERIFY(!second.open());
}

void tst_serialport::closedLineOpensAgainWithoutPrivileges()
{
    // On a pseudo-terminal the exclusive flag outlives the close; left set, it would let
    // only root open the line again.
    QVERIFY(m_emulator->startSerial({Port::Silent}));
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    QVERIFY(port.close());
    const int fd = ::open(QFile::encodeName(m_emulator->serialPath(1)).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    int exclusive = -1;
    QCOMPARE(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    ::close(fd);
    // After close the flag must read 0, and the same port object must open again.
    QCOMPARE(exclusive, 0);
    QVERIFY(port.open());
}

void tst_serialport::openingAnOpenPortKeepsIt()
{
    QVERIFY(m_emulator->startSerial({Port::Silent}));
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    const int descriptors = openDescriptorCount();
    // A second open of an open port succeeds and takes no new descriptor; the close gives back one
    // descriptor, and a second close returns false.
    QVERIFY(port.open());
    QCOMPARE(openDescriptorCount(), descriptors);
    QVERIFY(port.close());
    QVERIFY(!port.isOpen());
    QCOMPARE(openDescriptorCount(), descriptors - 1);
    QVERIFY(!port.close());
}

void tst_serialport::setPortSwitchesAnOpenPort()
{
    QVERIFY(m_emulator->startSerial({Port::Silent, Port::Silent}));
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    port.setPort(2);
    QVERIFY(port.isOpen());
    QCOMPARE(port.port(), 2);
    QVERIFY(port.writeByte(0x5A));
    QTRY_COMPARE(m_emulator->serialLine(2)->receivedBytes(), QByteArray("\x5A"));
    QVERIFY(m_emulator->serialLine(1)->receivedBytes().isEmpty());
}

void tst_serialport::setPortToTheSameNumberChangesNothing()
{
    QVERIFY(m_emulator->startSerial({Port::Silent}));
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    QVERIFY(m_emulator->serialLine(1)->sendRaw("\x42"));
    // Gives the byte time to arrive before the descriptor count is taken.
    QTest::qWait(50);
    const int descriptors = openDescriptorCount();
    port.setPort(1);
    QCOMPARE(openDescriptorCount(), descriptors);
    // The byte that waited before is still there: the line was not reopened.
    QCOMPARE(readAvailable(port, 1000, 1), QByteArray("\x42"));
}

void tst_serialport::portNumbersAboveNineOpen()
{
    QList<Port> ports(11, Port::Missing);
    ports.append(Port::Device);
    QVERIFY(m_emulator->startSerial(ports));
    CWinSerialPort port;
    port.setPort(12);
    QVERIFY(port.open());
    port.setPort(11);
    QVERIFY(!port.isOpen());
    QVERIFY(!port.open());
}

void tst_serialport::portsWithoutADeviceDoNotOpen_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("number 0") << 0;
    QTest::newRow("missing path") << 2;
    QTest::newRow("beyond the table") << 3;
}

void tst_serialport::portsWithoutADeviceDoNotOpen()
{
    QFETCH(int, number);
    QVERIFY(m_emulator->startSerial({Port::Silent, Port::Missing}));
    CWinSerialPort port;
    port.setPort(number);
    QVERIFY(!port.open());
    QVERIFY(!port.isOpen());
    QVERIFY(!port.writeByte(0));
    unsigned char byte;
    QVERIFY(!port.readByte(&byte));
}

void tst_serialport::frameAndReplyTravelOverTheLine()
{
    QVERIFY(m_emulator->startSerial({Port::Device}, true));
    m_emulator->serialDevice().setStatusBytes(3, 4);
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    QVERIFY(writeAll(port, QByteArray::fromHex("112233A301A0002144"
                                               "5566")));
    QCOMPARE(readAvailable(port, 2000, 13).toHex(), QByteArray("445566a301a00203042a112233"));
    // The emulator records a single command code, 0xA0, for all the bytes written, and 13 bytes
    // are awaited in return.
    QCOMPARE(m_emulator->serialDevice().receivedCodes(), QList<int>{0xA0});
}

void tst_serialport::readingWithNothingReceivedReturnsAtOnce()
{
    QVERIFY(m_emulator->startSerial({Port::Silent}));
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    QElapsedTimer clock;
    clock.start();
    unsigned char byte;
    for (int i = 0; i < 100; ++i)
        QVERIFY(!port.readByte(&byte));
    // A hundred empty reads must finish within 500 ms, so readByte does not wait for data.
    QVERIFY(clock.elapsed() < 500);
}

void tst_serialport::flushInputDropsWhatWaits()
{
    QVERIFY(m_emulator->startSerial({Port::Silent}));
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    QVERIFY(m_emulator->serialLine(1)->sendRaw(QByteArray(300, '\x44')));
    QTest::qWait(50);
    // The 300 bytes have arrived before the flush, so a failed read afterwards shows they were
    // dropped.
    port.flushInput();
    unsigned char byte;
    QVERIFY(!port.readByte(&byte));
}

void tst_serialport::lineKeepsTheLatestBytesWritten()
{
    QVERIFY(m_emulator->startSerial({Port::Silent}));
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    // A pattern that does not repeat at the kept length, so a wrong stretch shows.
    QByteArray written;
    // RECENT_BYTES + 1000 bytes with values i % 251.
    for (int i = 0; i < devsim::PtyDeviceServer::RECENT_BYTES + 1000; ++i)
        written.append(char(i % 251));
    QVERIFY(writeAll(port, written.first(500)));
    // The first 500 bytes fit in full; after the rest, only the last RECENT_BYTES should remain,
    // with a 10-second wait for the longer write.
    QTRY_COMPARE(m_emulator->serialLine(1)->receivedBytes(), written.first(500));
    QVERIFY(writeAll(port, written.sliced(500)));
    QTRY_COMPARE_WITH_TIMEOUT(m_emulator->serialLine(1)->receivedBytes(),
                              written.last(devsim::PtyDeviceServer::RECENT_BYTES), 10000);
}

void tst_serialport::vanishedLineIsNotReachedThroughALaterLine()
{
    QVERIFY(m_emulator->startSerial({Port::Device}));
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    m_emulator->serialLine(1)->unplug();
    // Closed, the pseudo-terminal is free for whoever asks next: here a line that another
    // test running beside this one would start.
    port.close();
    devsim::DeviceEmulator other;
    devsim::PtyDeviceServer later(&other);
    QVERIFY(later.start());
    // The old port number must not open onto the new line; a write fails, and after 50 ms the new
    // line has received nothing.
    QVERIFY(!port.open());
    QVERIFY(!port.writeByte(0x11));
    QTest::qWait(50);
    QCOMPARE(later.receivedBytes(), QByteArray());
}

void tst_serialport::vanishedLineFailsWrites()
{
    QVERIFY(m_emulator->startSerial({Port::Device}));
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    m_emulator->serialLine(1)->unplug();
    // Once the line is unplugged, writes and reads fail, and after a close the port does not open
    // again.
    QVERIFY(!port.writeByte(0x11));
    unsigned char byte;
    QVERIFY(!port.readByte(&byte));
    port.close();
    QVERIFY(!port.open());
}

QTEST_GUILESS_MAIN(tst_serialport)
#include "tst_serialport.moc"

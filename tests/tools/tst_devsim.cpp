#include "link/CWinSerialPort.h"
#include "link/SerialPortTable.h"

#include <QProcess>
#include <QtTest>

namespace {
// Guards a sanitised start of the emulator, up to the path it prints or the usage it
// refuses with, against a hang only: beside other builds it takes many times what it
// takes alone.
constexpr int START_HANG_BOUND_MS = 120000;
// Guards a reply, and the end after the stop, against a hang only; timed from the request
// or the stop.
constexpr int REPLY_HANG_BOUND_MS = 30000;
constexpr int END_HANG_BOUND_MS = 30000;
// How long an unanswered request is watched for a reply that should not come.
constexpr int SILENCE_MS = 500;
constexpr int CONNECT_REPLY_BYTES = 23;

// The bytes that come back on `port` until `wanted` have or `boundMs` has passed.
QByteArray readReply(CWinSerialPort &port, int wanted, int boundMs)
{
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    unsigned char byte;
    while (reply.size() < wanted && clock.elapsed() < boundMs) {
        if (port.readByte(&byte))
            reply.append(char(byte));
        else
            QThread::msleep(1);
    }
    return reply;
}
} // namespace

// The command-line front end: starts the emulator on a pseudo-terminal, prints the path
// and serves until it is stopped.
class tst_devsim : public QObject
{
    Q_OBJECT

private slots:
    void servesAPseudoTerminalUntilStopped_data();
    void servesAPseudoTerminalUntilStopped();
    void faultsFromTheCommandLine();
    void refusesUnknownOptions_data();
    void refusesUnknownOptions();

private:
    QString program() const
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/devsim/devsim");
    }
};

void tst_devsim::servesAPseudoTerminalUntilStopped_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("immediate") << QStringList();
    QTest::newRow("paced") << QStringList{"--paced"};
}

void tst_devsim::servesAPseudoTerminalUntilStopped()
{
    QFETCH(QStringList, arguments);
    QProcess devsim;
    devsim.start(program(), arguments);
    QVERIFY2(devsim.waitForStarted(START_HANG_BOUND_MS), qPrintable(devsim.errorString()));
    QVERIFY(devsim.waitForReadyRead(START_HANG_BOUND_MS));
    const QString path = QString::fromLocal8Bit(devsim.readLine()).trimmed();
    QVERIFY(path.startsWith("/dev/"));

    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, path.toLocal8Bit());
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    for (char b : QByteArray::fromHex("112233A3010200034455"
                                      "66"))
        QVERIFY(port.writeByte(static_cast<unsigned char>(b)));
    const QByteArray reply = readReply(port, CONNECT_REPLY_BYTES, REPLY_HANG_BOUND_MS);
    // The connect reply on the serial line: 12 bytes, version 10 in byte 10.
    QCOMPARE(reply.toHex(), QByteArray("445566a301020c000000000000000000000a0019112233"));
    port.close();
    qunsetenv(SerialPortTable::ENVIRONMENT_VARIABLE);

    devsim.terminate();
    QVERIFY(devsim.waitForFinished(END_HANG_BOUND_MS));
    QCOMPARE(devsim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(devsim.exitCode(), 0);
}

void tst_devsim::faultsFromTheCommandLine()
{
    // The first connect goes unanswered, the one after it is answered.
    QProcess devsim;
    devsim.start(program(), {"--fault", "no-reply@2*1"});
    QVERIFY2(devsim.waitForStarted(START_HANG_BOUND_MS), qPrintable(devsim.errorString()));
    QVERIFY(devsim.waitForReadyRead(START_HANG_BOUND_MS));
    const QString path = QString::fromLocal8Bit(devsim.readLine()).trimmed();
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, path.toLocal8Bit());
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    const QByteArray connect = QByteArray::fromHex("112233A30102000344556"
                                                   "6");
    QList<int> replyBytes;
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (char b : connect)
            QVERIFY(port.writeByte(static_cast<unsigned char>(b)));
        // The fault shows as nothing coming back while a request waits; the answered one
        // is read whole, however slowly a busy machine serves it.
        const bool answered = attempt == 1;
        replyBytes.append(int(readReply(port, answered ? CONNECT_REPLY_BYTES : 1,
                                        answered ? REPLY_HANG_BOUND_MS : SILENCE_MS)
                                  .size()));
    }
    // Nothing more comes: the first request stayed unanswered.
    replyBytes.append(int(readReply(port, 1, SILENCE_MS).size()));
    QCOMPARE(replyBytes, (QList<int>{0, CONNECT_REPLY_BYTES, 0}));
    port.close();
    qunsetenv(SerialPortTable::ENVIRONMENT_VARIABLE);
    devsim.terminate();
    QVERIFY(devsim.waitForFinished(END_HANG_BOUND_MS));
    QCOMPARE(devsim.exitCode(), 0);
}

void tst_devsim::refusesUnknownOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList{"--bogus"};
    QTest::newRow("unknown fault") << QStringList{"--fault", "no-such@2"};
    QTest::newRow("code out of range") << QStringList{"--fault=late=300@300"};
    QTest::newRow("fault without spec") << QStringList{"--fault"};
}

void tst_devsim::refusesUnknownOptions()
{
    QFETCH(QStringList, arguments);
    QProcess devsim;
    devsim.start(program(), arguments);
    QVERIFY(devsim.waitForFinished(START_HANG_BOUND_MS));
    QCOMPARE(devsim.exitCode(), 2);
    // Nothing was served: no path came out.
    QVERIFY(devsim.readAllStandardOutput().isEmpty());
    QVERIFY(devsim.readAllStandardError().contains("usage:"));
}

QTEST_GUILESS_MAIN(tst_devsim)
#include "tst_devsim.moc"

#include "link/CWinSerialPort.h"
#include "link/SerialPortTable.h"

#include <QProcess>
#include <QtTest>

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
    QVERIFY2(devsim.waitForStarted(), qPrintable(devsim.errorString()));
    QVERIFY(devsim.waitForReadyRead(5000));
    const QString path = QString::fromLocal8Bit(devsim.readLine()).trimmed();
    QVERIFY(path.startsWith("/dev/"));

    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, path.toLocal8Bit());
    CWinSerialPort port;
    port.setPort(1);
    QVERIFY(port.open());
    for (char b : QByteArray::fromHex("112233A3010200034455"
                                      "66"))
        QVERIFY(port.writeByte(static_cast<unsigned char>(b)));
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    unsigned char byte;
    while (reply.size() < 23 && clock.elapsed() < 3000) {
        if (port.readByte(&byte))
            reply.append(char(byte));
        else
            QThread::msleep(1);
    }
    // The connect reply on the serial line: 12 bytes, version 10 in byte 10.
    QCOMPARE(reply.toHex(), QByteArray("445566a301020c000000000000000000000a0019112233"));
    port.close();
    qunsetenv(SerialPortTable::ENVIRONMENT_VARIABLE);

    devsim.terminate();
    QVERIFY(devsim.waitForFinished(5000));
    QCOMPARE(devsim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(devsim.exitCode(), 0);
}

void tst_devsim::faultsFromTheCommandLine()
{
    // The first connect goes unanswered, the one after it is answered.
    QProcess devsim;
    devsim.start(program(), {"--fault", "no-reply@2*1"});
    QVERIFY2(devsim.waitForStarted(), qPrintable(devsim.errorString()));
    QVERIFY(devsim.waitForReadyRead(5000));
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
        // Each request waits its full time: the fault shows as nothing coming back.
        int count = 0;
        QElapsedTimer clock;
        clock.start();
        unsigned char byte;
        while (clock.elapsed() < 500) {
            if (port.readByte(&byte))
                ++count;
            else
                QThread::msleep(1);
        }
        replyBytes.append(count);
    }
    QCOMPARE(replyBytes, (QList<int>{0, 23}));
    port.close();
    qunsetenv(SerialPortTable::ENVIRONMENT_VARIABLE);
    devsim.terminate();
    QVERIFY(devsim.waitForFinished(5000));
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
    QVERIFY(devsim.waitForFinished(5000));
    QCOMPARE(devsim.exitCode(), 2);
    // Nothing was served: no path came out.
    QVERIFY(devsim.readAllStandardOutput().isEmpty());
    QVERIFY(devsim.readAllStandardError().contains("usage:"));
}

QTEST_GUILESS_MAIN(tst_devsim)
#include "tst_devsim.moc"

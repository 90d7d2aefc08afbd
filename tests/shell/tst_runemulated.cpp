// The program the run script starts when no device is attached: the editor linked with
// the device emulator behind the hidapi double. Started as its own process, it must come
// up, connect over USB at start-up and load the device's current program.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

class RunEmulatedTest : public QObject
{
    Q_OBJECT

private slots:
    void startUpConnectsAndLoadsTheCurrentProgram();
};

void RunEmulatedTest::startUpConnectsAndLoadsTheCurrentProgram()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/devsim/orvex-emulated");
    if (!QFileInfo(program).isExecutable())
        QSKIP("the emulated editor is not built");

    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The machine's own serial ports stay out of it.
    environment.insert(QStringLiteral("ORVEX_SERIAL_PORTS"), QString());
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.start(program, {});
    QVERIFY2(editor.waitForStarted(10000), qPrintable(editor.errorString()));

    QByteArray output;
    const bool loaded = QTest::qWaitFor(
        [&] {
            editor.waitForReadyRead(50);
            output += editor.readAll();
            return output.contains("read time") || editor.state() == QProcess::NotRunning;
        },
        60000);
    editor.kill();
    editor.waitForFinished(10000);
    output += editor.readAll();

    QVERIFY2(loaded && output.contains("read time"), output.constData());
    QVERIFY2(output.contains("Send_CMD_CONNECT a"), output.constData());
    QVERIFY2(output.contains("ConnectState 0"), output.constData());
    // The program was taken into the image with good check bytes.
    QVERIFY2(output.contains("direct000:"), output.constData());
    for (const char *failure : {"ConnectState 1", "ConnectState 2", "Send_CMD_CONNECT b"})
        QVERIFY2(!output.contains(failure), output.constData());
}

QTEST_MAIN(RunEmulatedTest)
#include "tst_runemulated.moc"

// The program the run script starts when no device is attached: the editor linked with
// the device emulator behind the hidapi double. Started as its own process, it must come
// up, connect over USB at start-up and load the device's current program.
#include "CloseDuringConnectRows.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

class RunEmulatedTest : public QObject
{
    Q_OBJECT

private slots:
    void startUpConnectsAndLoadsTheCurrentProgram();
    void faultsComeFromTheCommandLineOrTheEnvironment_data();
    void faultsComeFromTheCommandLineOrTheEnvironment();
    void closingDuringTheStartUpConnectEndsTheProgram_data() { closeduringconnect::addRows(); }
    void closingDuringTheStartUpConnectEndsTheProgram();

private:
    static QString program()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/devsim/orvex-emulated");
    }
    // Runs the emulated editor until its output holds `awaited` or it ends; its output.
    static QByteArray runUntil(const QStringList &arguments, const QString &faults, const QByteArray &awaited);
    // Starts the emulated editor as a person would, headless.
    static void start(QProcess &editor, const QStringList &arguments, const QString &faults);
};

void RunEmulatedTest::start(QProcess &editor, const QStringList &arguments, const QString &faults)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The machine's own serial ports stay out of it.
    environment.insert(QStringLiteral("ORVEX_SERIAL_PORTS"), QString());
    environment.insert(QStringLiteral("ORVEX_DEVICE_FAULTS"), faults);
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.start(program(), arguments);
}

QByteArray RunEmulatedTest::runUntil(const QStringList &arguments, const QString &faults, const QByteArray &awaited)
{
    QProcess editor;
    start(editor, arguments, faults);
    if (!editor.waitForStarted(10000))
        return editor.errorString().toUtf8();
    QByteArray output;
    // The callers judge the output, which says what came of the wait.
    (void)QTest::qWaitFor(
        [&] {
            editor.waitForReadyRead(50);
            output += editor.readAll();
            return output.contains(awaited) || editor.state() == QProcess::NotRunning;
        },
        60000);
    editor.kill();
    editor.waitForFinished(10000);
    return output + editor.readAll();
}

void RunEmulatedTest::faultsComeFromTheCommandLineOrTheEnvironment_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("faults");
    // A connect reply later than the procedure waits: the editor stays offline.
    QTest::newRow("command line") << QStringList{"--fault", "late=400@2"} << QString();
    QTest::newRow("environment") << QStringList{} << QStringLiteral("late=400@2");
}

void RunEmulatedTest::faultsComeFromTheCommandLineOrTheEnvironment()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, faults);
    if (!QFileInfo(program()).isExecutable())
        QSKIP("the emulated editor is not built");
    const QByteArray output = runUntil(arguments, faults, "ConnectState late");
    QVERIFY2(output.contains("Send_CMD_CONNECT a"), output.constData());
    QVERIFY2(output.contains("ConnectState late reply ignored"), output.constData());
    QVERIFY2(!output.contains("read time"), output.constData());
}

void RunEmulatedTest::startUpConnectsAndLoadsTheCurrentProgram()
{
    if (!QFileInfo(program()).isExecutable())
        QSKIP("the emulated editor is not built");
    const QByteArray output = runUntil({}, QString(), "read time");
    QVERIFY2(output.contains("read time"), output.constData());
    QVERIFY2(output.contains("Send_CMD_CONNECT a"), output.constData());
    QVERIFY2(output.contains("ConnectState 0"), output.constData());
    // The program was taken into the image with good check bytes.
    QVERIFY2(output.contains("direct000:"), output.constData());
    for (const char *failure : {"ConnectState 1", "ConnectState 2", "Send_CMD_CONNECT b"})
        QVERIFY2(!output.contains(failure), output.constData());
}

// A close during the start-up connect, which runs before the event loop, ends the
// program within a reply wait, and the next start is not taken for a second instance.
void RunEmulatedTest::closingDuringTheStartUpConnectEndsTheProgram()
{
    QFETCH(QString, closeOn);
    QFETCH(QStringList, faults);
    if (!QFileInfo(program()).isExecutable())
        QSKIP("the emulated editor is not built");
    const QStringList closing = closeOn.isEmpty() ? QStringList{QStringLiteral("--close-after"), QStringLiteral("0")}
                                                  : QStringList{QStringLiteral("--close-on"), closeOn};
    QProcess editor;
    start(editor, closing, faults.join(QLatin1Char(' ')));
    QVERIFY(editor.waitForStarted(10000));
    // Without the mend the process outlived its window for good; one reply wait and the
    // program's own start and teardown take a few seconds.
    const bool ended = editor.waitForFinished(120000);
    const QByteArray output = editor.readAll();
    if (!ended) {
        editor.kill();
        editor.waitForFinished(10000);
    }
    QVERIFY2(output.contains("closing the window"), output.constData());
    QVERIFY2(ended, output.constData());
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 0);

    // The next start comes up and connects; it is closed the same way.
    QProcess next;
    start(next, {QStringLiteral("--close-on"), QStringLiteral("2")}, QString());
    QVERIFY(next.waitForStarted(10000));
    const bool nextEnded = next.waitForFinished(120000);
    const QByteArray nextOutput = next.readAll();
    if (!nextEnded) {
        next.kill();
        next.waitForFinished(10000);
    }
    QVERIFY2(!nextOutput.contains("The Process Is Running!"), nextOutput.constData());
    QVERIFY2(nextOutput.contains("Send_CMD_CONNECT a"), nextOutput.constData());
    QVERIFY2(nextEnded, nextOutput.constData());
    QCOMPARE(next.exitCode(), 0);
}

QTEST_MAIN(RunEmulatedTest)
#include "tst_runemulated.moc"

// The program the run script starts when no device is attached: the editor linked with
// the device emulator behind the hidapi double. Started as its own process, it must come
// up, connect over USB at start-up and load the device's current program.
#include "CloseDuringConnectRows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// How long a person waits for a program to end once its window has closed, timed from the
// close: one reply wait and the program's teardown take seconds, also sanitised on a busy
// machine.
constexpr int PROGRAM_END_BOUND_MS = 20000;
// What the emulated front end writes as it closes the window.
constexpr char CLOSING_LINE[] = "orvex-emulated: closing the window";
// Guards the start-up, up to the awaited output or the close, against a hang only: a
// sanitised start beside other builds takes many times what it takes alone.
constexpr int START_HANG_BOUND_MS = 180000;
// Guards a process's own launch and the end of one that was killed against a hang only.
constexpr int PROCESS_HANG_BOUND_MS = 60000;
} // namespace

class RunEmulatedTest : public QObject
{
    Q_OBJECT

private slots:
    void startUpConnectsAndLoadsTheCurrentProgram();
    void faultsComeFromTheCommandLineOrTheEnvironment_data();
    void faultsComeFromTheCommandLineOrTheEnvironment();
    void closingDuringTheStartUpConnectEndsTheProgram_data() { closeduringconnect::addRows(); }
    void closingDuringTheStartUpConnectEndsTheProgram();
    void firstBoxHasQtsButtonsInTheLanguage_data();
    void firstBoxHasQtsButtonsInTheLanguage();

private:
    static QString program()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/devsim/orvex-emulated");
    }
    // Runs the emulated editor until its output holds `awaited` or it ends; its output.
    // It starts in `folder` when one is given (the language setting lives there).
    QByteArray runUntil(const QStringList &arguments, const QString &faults, const QByteArray &awaited,
                        const QString &folder = QString());
    // Starts the emulated editor as a person would, headless, with a runtime folder of its
    // own: its instance lock meets no other test's editor.
    void start(QProcess &editor, const QStringList &arguments, const QString &faults);
    // Runs it until it ends by itself; its exit code, or below -1 when it did not start
    // (-2), did not end within the time a person waits once its window has closed (-3),
    // hung before its window closed (-5; killed either way) or crashed (-4). `output` gets
    // what it wrote.
    int runToEnd(const QStringList &arguments, const QString &faults, QByteArray &output);

    QTemporaryDir m_runtime;
};

void RunEmulatedTest::start(QProcess &editor, const QStringList &arguments, const QString &faults)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The machine's own serial ports stay out of it.
    environment.insert(QStringLiteral("ORVEX_SERIAL_PORTS"), QString());
    environment.insert(QStringLiteral("ORVEX_DEVICE_FAULTS"), faults);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::MergedChannels);
    editor.start(program(), arguments);
}

QByteArray RunEmulatedTest::runUntil(const QStringList &arguments, const QString &faults, const QByteArray &awaited,
                                     const QString &folder)
{
    QProcess editor;
    if (!folder.isEmpty())
        editor.setWorkingDirectory(folder);
    start(editor, arguments, faults);
    if (!editor.waitForStarted(PROCESS_HANG_BOUND_MS))
        return editor.errorString().toUtf8();
    QByteArray output;
    // The callers judge the output, which says what came of the wait.
    (void)QTest::qWaitFor(
        [&] {
            editor.waitForReadyRead(50);
            output += editor.readAll();
            return output.contains(awaited) || editor.state() == QProcess::NotRunning;
        },
        START_HANG_BOUND_MS);
    editor.kill();
    editor.waitForFinished(PROCESS_HANG_BOUND_MS);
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
    QByteArray output;
    QCOMPARE(runToEnd(closing, faults.join(QLatin1Char(' ')), output), 0);
    QVERIFY2(output.contains("closing the window"), output.constData());

    // The next start comes up and connects; it is closed the same way.
    QCOMPARE(runToEnd({QStringLiteral("--close-on"), QStringLiteral("2")}, QString(), output), 0);
    QVERIFY2(!output.contains("The Process Is Running!"), output.constData());
    QVERIFY2(output.contains("Send_CMD_CONNECT a"), output.constData());
}

void RunEmulatedTest::firstBoxHasQtsButtonsInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("box");
    // With no device the start-up connect's box is the first the program shows. Its OK
    // button is Qt's: Chinese only when Qt's translation came in before the box.
    QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("box \"Search Device\" [OK]:");
    QTest::newRow("Chinese") << QStringLiteral("chs") << QStringLiteral("box \"打开USB设备\" [确定]:");
}

void RunEmulatedTest::firstBoxHasQtsButtonsInTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, box);
    if (!QFileInfo(program()).isExecutable())
        QSKIP("the emulated editor is not built");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QSettings(folder.filePath(QStringLiteral("UserConfig.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Langue"), language);
    const QByteArray output = runUntil({QStringLiteral("--no-device"), QStringLiteral("--answer-boxes")}, QString(),
                                       "orvex-emulated: box", folder.path());
    // The box's line is written in one piece.
    const QString said = QString::fromUtf8(output);
    QVERIFY2(said.contains(box), qPrintable(said));
}

int RunEmulatedTest::runToEnd(const QStringList &arguments, const QString &faults, QByteArray &output)
{
    QProcess editor;
    start(editor, arguments, faults);
    output.clear();
    if (!editor.waitForStarted(PROCESS_HANG_BOUND_MS))
        return -2;
    const auto killed = [&](int result, const char *what) {
        output += editor.readAll();
        qWarning().noquote() << what << output;
        editor.kill();
        editor.waitForFinished(PROCESS_HANG_BOUND_MS);
        return result;
    };
    // Up to the close the program starts and connects, which says nothing of its end: that
    // part is guarded against a hang only. A program that ends before its window closes
    // is judged by its exit code and output.
    QDeadlineTimer startUp(START_HANG_BOUND_MS);
    while (!output.contains(CLOSING_LINE) && editor.state() != QProcess::NotRunning) {
        if (startUp.hasExpired())
            return killed(-5, "its window never closed:");
        editor.waitForReadyRead(50);
        output += editor.readAll();
    }
    // A process that outlived its window would never end; the time a person gives a closed
    // program runs from the close.
    const bool ended = editor.state() == QProcess::NotRunning || editor.waitForFinished(PROGRAM_END_BOUND_MS);
    output += editor.readAll();
    if (!ended)
        return killed(-3, "still running after its window closed:");
    if (editor.exitStatus() != QProcess::NormalExit)
        qWarning().noquote() << "crashed:" << output;
    return editor.exitStatus() == QProcess::NormalExit ? editor.exitCode() : -4;
}

QTEST_MAIN(RunEmulatedTest)
#include "tst_runemulated.moc"

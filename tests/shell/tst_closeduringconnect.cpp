// The window closed while a procedure holds it in its waits: the start-up connect (as main
// runs it, before the event loop) and the procedures a person starts once the editor is
// up (inside the event loop). The close takes the link down and ends the event loop; the
// procedure ends where it stands without opening the link again, sending more or telling
// the user anything.
#include "CloseDuringConnectRows.h"
#include "FaultSpec.h"
#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/IDEVICE.h"
#include "device/ProgramFile.h"
#include "link/CRemoteDevice.h"
#include "link/usb_com.h"
#include "pages/setup/FormSystemSetup.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "shell/FormChTool.h"
#include "shell/FormToolButton.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/ProgramSamples.h"
#include "support/RecordingProtocol.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>

namespace {

using programsamples::distinctTable;
using programsamples::storedProgram;

constexpr int CODE_CONNECT = 2;
constexpr int CODE_DISCONNECT = 3;
// How long a person waits for a closed program to end, timed from the close.
constexpr int END_BOUND_MS = 20000;
// Ends the event loop of a run that the close did not end, so that the test can say so:
// timed from the close, well past the bound above; before the close, while the procedure
// is reached and started (a connect, a read of all programs, a download), it guards
// against a hang only, for a sanitised run on a busy machine takes many times what it
// takes alone.
constexpr int WATCHDOG_AFTER_CLOSE_MS = 2 * END_BOUND_MS;
constexpr int WATCHDOG_BEFORE_CLOSE_MS = 180000;
constexpr int WATCHDOG_EXIT = 2;
// A silent device's reply time-out is five seconds from the request; this guards it
// against a hang only.
constexpr int LINK_LOSS_WAIT_MS = 30000;

// Closes the window as a person closes it at a moment of a procedure, and keeps what the
// close found. The command layer posts through a recorder meanwhile, so that what was
// started after the close can be told from what was on its way already.
class CloseWatch
{
public:
    explicit CloseWatch(EditorFixture &editor)
        : m_editor(editor), m_posts(appObject->m_protocol), m_takenAtStart(editor.device().receivedCount())
    {
        appObject->remoteDevice()->setProtocol(&m_posts);
    }
    // The observer reaches into the test's locals: it goes before they do, also when a
    // check fails half-way.
    ~CloseWatch()
    {
        m_editor.device().setCommandObserver(nullptr);
        appObject->remoteDevice()->setProtocol(appObject->m_protocol);
    }

    // The window closes once the device has taken the command, at the GUI's next look at
    // events: inside the wait that follows the request.
    void closeOn(const devsim::CommandSpec &moment)
    {
        m_editor.device().setCommandObserver([this, moment](const devsim::ReceivedCommand &command) {
            if (moment.matches(command) && !m_asked.exchange(true))
                QMetaObject::invokeMethod(
                    m_editor.window(), [this] { closeNow(); }, Qt::QueuedConnection);
        });
    }
    void closeNow()
    {
        m_takenBeforeClose = m_editor.device().receivedCount();
        m_postedBeforeClose = int(m_posts.posted().size());
        m_sinceClose.start();
        m_editor.window()->close();
    }

    bool closed() const { return m_takenBeforeClose >= 0; }
    qint64 msSinceClose() const { return m_sinceClose.isValid() ? m_sinceClose.elapsed() : -1; }
    // The commands the device took after the close.
    QList<devsim::ReceivedCommand> takenAfterClose() const
    {
        return m_editor.device().receivedCommands().mid(m_takenBeforeClose);
    }
    // The requests posted before the close that the device had not taken by then.
    int onTheirWayAtClose() const { return m_postedBeforeClose - (m_takenBeforeClose - m_takenAtStart); }
    // Their codes: the device takes the requests in the order they were posted, so these
    // are the last ones posted before the close.
    QList<int> codesOnTheirWayAtClose() const
    {
        QList<int> codes;
        const QList<PostedRecord> before = m_posts.posted().mid(0, m_postedBeforeClose);
        const int onTheirWay = onTheirWayAtClose();
        for (const PostedRecord &record : before.mid(onTheirWay > 0 ? before.size() - onTheirWay : before.size()))
            codes << record.packet.code;
        return codes;
    }
    QList<int> codesPostedAfterClose() const
    {
        QList<int> codes;
        for (const PostedRecord &record : m_posts.posted().mid(m_postedBeforeClose))
            codes << record.packet.code;
        return codes;
    }

private:
    EditorFixture &m_editor;
    RecordingProtocol m_posts;
    const int m_takenAtStart;
    std::atomic<bool> m_asked{false};
    int m_takenBeforeClose = -1;
    int m_postedBeforeClose = 0;
    QElapsedTimer m_sinceClose;
};

// Every message box shown once the window has closed, also one that the ended event loop
// takes down at once, before a dialog closer could look at it.
class BoxesAfterClose : public QObject
{
public:
    BoxesAfterClose() { QCoreApplication::instance()->installEventFilter(this); }
    ~BoxesAfterClose() override { QCoreApplication::instance()->removeEventFilter(this); }
    const QStringList &texts() const { return m_texts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && appObject && appObject->windowClosed())
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                m_texts << box->text();
        return false;
    }

private:
    QStringList m_texts;
};



ProgramImage imageOf(const QByteArray &bytes)
{
    ProgramImage image{};
    std::copy_n(reinterpret_cast<const unsigned char *>(bytes.constData()), image.size(), image.begin());
    return image;
}

// What a person does for a procedure: first what reaches it, done before the close is
// armed, then the press that starts it, with the dialogs it opens answered as the person
// answers them.
struct Procedure
{
    std::function<void()> reach;
    std::function<void()> start;
};

std::function<void()> pressOf(QWidget *parent, const char *name)
{
    return [parent, name] { parent->findChild<QPushButton *>(QLatin1String(name))->click(); };
}

// The procedure of that name; `files` holds the files the downloads take.
std::optional<Procedure> procedureNamed(const QString &name, EditorFixture &editor, DialogCloser &closer,
                                        const QDir &files)
{
    QWidget *host = editor.window()->widget;
    QWidget *programs = editor.programPage();
    QWidget *setup = pageFormSystemSetup;
    // The first press after a connect shows the program page and reads the names.
    const std::function<void()> showPrograms = pressOf(editor.toolBar(), "btnDevice");
    const auto answeringFile = [&closer, files](const char *file, std::function<void()> press) {
        return [&closer, path = files.filePath(QLatin1String(file)), press] {
            closer.answerNext(QStringLiteral("QFileDialog"), DialogCloser::chooseFile(path));
            press();
        };
    };
    const auto answeringYes = [&closer](std::function<void()> press) {
        return [&closer, press] {
            closer.clickNext(QStringLiteral("Yes"));
            press();
        };
    };
    const std::function<void()> lock = [setup] {
        setup->findChild<QCheckBox *>(QStringLiteral("checkBox_5"))->click();
        pressOf(setup, "btn_lock")();
    };

    if (name == QLatin1String("reconnect from the power button"))
        return Procedure{pressOf(host, "widget_online"), pressOf(host, "widget_online")};
    if (name == QLatin1String("program names"))
        return Procedure{[] {}, showPrograms};
    if (name == QLatin1String("Refresh"))
        return Procedure{showPrograms, pressOf(programs, "btn_ref")};
    if (name == QLatin1String("Recall"))
        return Procedure{showPrograms, pressOf(programs, "btn_reload")};
    if (name == QLatin1String("Save"))
        return Procedure{showPrograms, [&closer, programs] {
                             closer.answerNext(QStringLiteral("DialogInputStr"), [](QDialog *dialog) {
                                 dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText("live");
                                 dialog->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
                             });
                             pressOf(programs, "btn_save")();
                         }};
    if (name == QLatin1String("Save File"))
        return Procedure{showPrograms, answeringFile("saved.sgd", pressOf(programs, "btn_savefile"))};
    if (name == QLatin1String("Save All Files"))
        return Procedure{showPrograms, answeringFile("saved.adf", pressOf(programs, "btn_allsavefile"))};
    if (name == QLatin1String("Save To TXT"))
        return Procedure{showPrograms, answeringFile("saved.txt", pressOf(programs, "btn_outtext"))};
    if (name == QLatin1String("Download"))
        return Procedure{showPrograms, answeringFile("one.sgd", pressOf(programs, "btn_openfile"))};
    if (name == QLatin1String("Download All"))
        return Procedure{showPrograms, answeringFile("all.adf", pressOf(programs, "btn_allopenfile"))};
    if (name == QLatin1String("Delete All"))
        return Procedure{showPrograms, answeringYes(pressOf(programs, "btn_delete_all"))};
    if (name == QLatin1String("lock"))
        return Procedure{pressOf(editor.toolBar(), "btnFile"), lock};
    if (name == QLatin1String("unlock"))
        return Procedure{[showSetup = pressOf(editor.toolBar(), "btnFile"), lock] {
                             showSetup();
                             lock();
                         },
                         pressOf(setup, "btn_unlock")};
    if (name == QLatin1String("logo upload"))
        // The service dialog opens on its key sequence; its upload is started from inside
        // the closer's answer, which the closer does not look past while it runs.
        return Procedure{[] {},
                         [&closer, host] {
                             closer.answerNext(QStringLiteral("Dialogsec"), [](QDialog *service) {
                                 service->findChild<QPushButton *>(QStringLiteral("btnOkk"))->click();
                             });
                             for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
                                 QTest::keyClick(host, key);
                         }};
    if (name == QLatin1String("IR table write"))
        return Procedure{pressOf(editor.toolBar(), "btnFile"), pressOf(setup, "btn_down")};
    if (name == QLatin1String("RS232 table write"))
        return Procedure{pressOf(editor.toolBar(), "btnFile"), pressOf(setup, "btn_down_rs232")};
    if (name == QLatin1String("channel link"))
        // The link goes out on the next tick, and the linked program is read back.
        return Procedure{[] {}, [host = editor.window()->widget] { host->formchtool->checkBox_main_L->click(); }};
    if (name == QLatin1String("filter reset"))
        return Procedure{[] {}, answeringYes(pressOf(host, "btnOutEQReset"))};
    return std::nullopt;
}

} // namespace

class tst_CloseDuringConnect : public QObject
{
    Q_OBJECT

private slots:
    void closingEndsTheConnectWhereItStands_data() { closeduringconnect::addRows(); }
    void closingEndsTheConnectWhereItStands();
    void closingEndsAProcedureAndTheEventLoop_data() { closeduringconnect::addProcedureRows(); }
    void closingEndsAProcedureAndTheEventLoop();

private:
    // What every close leaves: the link closed, nobody told anything, nothing holding the
    // program busy, and nothing started on the device after the close but the close's own
    // disconnect.
    static void checkEndedWhereItStood(EditorFixture &editor, const CloseWatch &watch, const BoxesAfterClose &boxes);
};

void tst_CloseDuringConnect::checkEndedWhereItStood(EditorFixture &editor, const CloseWatch &watch,
                                                    const BoxesAfterClose &boxes)
{
    QVERIFY2(watch.closed(), "the window was not closed");
    QVERIFY(editor.window()->closeAsked());
    QVERIFY(!editor.window()->isVisible());
    QCOMPARE(EmulatorFixture::hid().openHandleCount(), 0);
    QVERIFY(!appObject->m_usb->isOpen());
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(QStringLiteral(" | "))));
    QCOMPARE(editor.model()->busyState(), 0);
    QVERIFY(!QApplication::overrideCursor());
    for (int code : watch.codesPostedAfterClose())
        QCOMPARE(code, CODE_DISCONNECT);
    // The device hears at most the close's disconnect and the requests that were on
    // their way already: on a busy machine the device may take the command the close
    // waits for only once the procedure has posted what follows its wait.
    const QList<devsim::ReceivedCommand> after = watch.takenAfterClose();
    int disconnects = 0;
    int connects = 0;
    for (const devsim::ReceivedCommand &command : after) {
        connects += command.code == CODE_CONNECT ? 1 : 0;
        disconnects += command.code == CODE_DISCONNECT ? 1 : 0;
    }
    QVERIFY2(connects <= watch.codesOnTheirWayAtClose().count(CODE_CONNECT), "a connect after the close");
    QVERIFY2(disconnects <= 1, qPrintable(QString::number(disconnects)));
    QVERIFY2(after.size() - disconnects <= watch.onTheirWayAtClose(),
             qPrintable(QStringLiteral("%1 commands after the close, %2 were on their way")
                            .arg(after.size() - disconnects)
                            .arg(watch.onTheirWayAtClose())));
}

void tst_CloseDuringConnect::closingEndsTheConnectWhereItStands()
{
    QFETCH(QString, closeOn);
    QFETCH(QStringList, faults);
    EditorFixture editor(EditorFixture::Transport::Usb);
    CMainWindow *window = editor.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(devsim::applyFaultSpecs(editor.device(), faults));
    CloseWatch watch(editor);
    if (closeOn.isEmpty()) {
        QTimer::singleShot(0, window, [&watch] { watch.closeNow(); });
    } else {
        const std::optional<devsim::CommandSpec> moment = devsim::parseCommandSpec(closeOn);
        QVERIFY(moment);
        watch.closeOn(*moment);
    }
    DialogCloser closer;
    const BoxesAfterClose boxes;

    editor.runConnect();

    // Whatever was still under way has ended.
    QTest::qWait(200);
    checkEndedWhereItStood(editor, watch, boxes);
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 0);
}

// A close during a procedure that a person started while the program's event loop runs
// ends that loop, and with it the program, within a reply wait: a close that only asked Qt
// to quit was dropped by the procedure's next wait, and the process ran on without a
// window.
void tst_CloseDuringConnect::closingEndsAProcedureAndTheEventLoop()
{
    QFETCH(QString, procedure);
    QFETCH(QString, closeOn);
    QFETCH(QStringList, faults);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir files(folder.path());
    const std::optional<devsim::CommandSpec> moment = devsim::parseCommandSpec(closeOn);
    QVERIFY(moment);
    EditorFixture editor(EditorFixture::Transport::Usb);
    CMainWindow *window = editor.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    devsim::DeviceEmulator &device = editor.device();
    for (int program = 1; program <= 15; ++program) {
        device.setProgramImage(program, storedProgram(program));
        device.setProgramName(program, QByteArray("Scene ") + QByteArray::number(program).leftJustified(9, ' '));
    }
    // A setup file of three programs: the download deletes the others, which is quick.
    ProgramFileContents contents;
    contents.irTable = distinctTable(4);
    contents.rs232Table = distinctTable(5);
    for (int program = 1; program <= 3; ++program)
        contents.images.append(imageOf(storedProgram(program)));
    QVERIFY(writeWholeFile(files.filePath(QStringLiteral("all.adf")),
                           ProgramFile::compose(ProgramFileKind::AllData, contents)));
    QVERIFY(writeWholeFile(files.filePath(QStringLiteral("one.sgd")), storedProgram(7)));

    DialogCloser closer;
    editor.runConnect();
    QCOMPARE(editor.model()->isOnline(), 1);
    const std::optional<Procedure> person = procedureNamed(procedure, editor, closer, files);
    QVERIFY(person);
    CloseWatch watch(editor);
    const BoxesAfterClose boxes;

    // As a person does it: the procedure starts inside the program's event loop.
    bool faultsTaken = false;
    QTimer::singleShot(0, window, [&] {
        person->reach();
        faultsTaken = devsim::applyFaultSpecs(device, faults);
        watch.closeOn(*moment);
        person->start();
    });
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        const bool hung = watch.closed() ? watch.msSinceClose() > WATCHDOG_AFTER_CLOSE_MS
                                         : sinceStart.elapsed() > WATCHDOG_BEFORE_CLOSE_MS;
        if (hung)
            QCoreApplication::exit(WATCHDOG_EXIT);
    });
    watchdog.start(100);
    const int result = QCoreApplication::exec();
    const qint64 endedAfterMs = watch.msSinceClose();
    watchdog.stop();

    QVERIFY(faultsTaken);
    QVERIFY2(watch.closed(), "the window was not closed");
    QVERIFY2(result == 0, "the close did not end the event loop");
    QVERIFY2(endedAfterMs < END_BOUND_MS, qPrintable(QString::number(endedAfterMs)));
    // A silent device ends the link at its reply time-out, which is no news either.
    if (!faults.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(appObject->m_usbLinkLost == 1, LINK_LOSS_WAIT_MS);
    QTest::qWait(200);
    checkEndedWhereItStood(editor, watch, boxes);
}

QTEST_MAIN(tst_CloseDuringConnect)
#include "tst_closeduringconnect.moc"

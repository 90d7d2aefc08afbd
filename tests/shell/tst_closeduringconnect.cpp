// The window closed while the start-up connect runs (as main runs it, before the event
// loop): the close takes the link down, and the procedure ends where it stands without
// opening the link again, sending more or telling the user anything.
#include "CloseDuringConnectRows.h"
#include "FaultSpec.h"
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "link/usb_com.h"
#include "shell/CMainWindow.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"

#include <QApplication>
#include <QtTest>

#include <atomic>

namespace {
constexpr int CODE_CONNECT = 2;
constexpr int CODE_DISCONNECT = 3;

// The observer reaches into the test's locals: it goes before they do, also when a check
// fails half-way.
struct ObserverGuard
{
    devsim::DeviceEmulator &device;
    ~ObserverGuard() { device.setCommandObserver(nullptr); }
};
} // namespace

class tst_CloseDuringConnect : public QObject
{
    Q_OBJECT

private slots:
    void closingEndsTheConnectWhereItStands_data() { closeduringconnect::addRows(); }
    void closingEndsTheConnectWhereItStands();
};

void tst_CloseDuringConnect::closingEndsTheConnectWhereItStands()
{
    QFETCH(QString, closeOn);
    QFETCH(QStringList, faults);
    EditorFixture editor(EditorFixture::Transport::Usb);
    CMainWindow *window = editor.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    devsim::DeviceEmulator &device = editor.device();
    QVERIFY(devsim::applyFaultSpecs(device, faults));
    // The commands the device had taken when the window closed.
    int takenBeforeClose = -1;
    const auto closeWindow = [&] {
        takenBeforeClose = device.receivedCount();
        window->close();
    };
    std::atomic<bool> asked{false};
    if (closeOn.isEmpty()) {
        QTimer::singleShot(0, window, closeWindow);
    } else {
        const std::optional<devsim::CommandSpec> moment = devsim::parseCommandSpec(closeOn);
        QVERIFY(moment);
        device.setCommandObserver([&, moment = *moment](const devsim::ReceivedCommand &command) {
            if (moment.matches(command) && !asked.exchange(true))
                QMetaObject::invokeMethod(window, closeWindow, Qt::QueuedConnection);
        });
    }
    const ObserverGuard guard{device};
    DialogCloser closer;

    editor.runConnect();

    QVERIFY(window->closeAsked());
    QVERIFY(!window->isVisible());
    QVERIFY(takenBeforeClose >= 0);
    // Whatever was still under way has ended: the link stays closed, nobody is told
    // anything, and nothing holds the program busy.
    QTest::qWait(200);
    QCOMPARE(EmulatorFixture::hid().openHandleCount(), 0);
    QVERIFY(!appObject->m_usb->isOpen());
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 0);
    QCOMPARE(editor.model()->busyState(), 0);
    QVERIFY(!QApplication::overrideCursor());
    // After the close the device hears at most the close's own disconnect and requests
    // that were on their way already; nothing new is started.
    const std::optional<QList<devsim::ReceivedCommand>> after = device.receivedCommandsFrom(takenBeforeClose);
    QVERIFY(after);
    int disconnects = 0;
    for (const devsim::ReceivedCommand &command : *after) {
        QVERIFY2(command.code != CODE_CONNECT, "a connect after the close");
        disconnects += command.code == CODE_DISCONNECT ? 1 : 0;
    }
    QVERIFY2(disconnects <= 1, qPrintable(QString::number(disconnects)));
}

QTEST_MAIN(tst_CloseDuringConnect)
#include "tst_closeduringconnect.moc"

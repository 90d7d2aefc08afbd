#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/IPROTOCOL.h"
#include "link/usb_com.h"
#include "shell/CMainWindow.h"
#include "support/AppFixture.h"
#include "support/DialogCloser.h"
#include "support/EmulatorFixture.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QtTest>

using devsim::Fault;

namespace {
constexpr int CODE_DISCONNECT = 3;
} // namespace

class ShutdownTest : public QObject
{
    Q_OBJECT

private:
    static IDEVICE *device() { return appObject->m_device; }

    void connectOverUsb()
    {
        appObject->m_protocol->setLinkMode(LINK_USB);
        QVERIFY(appObject->m_usb->open());
        device()->connect();
        QTRY_COMPARE(device()->isOnline(), 1);
        appObject->m_usbLinkLost = 0;
        EmulatorFixture::usbDevice().clearLog();
    }

    std::unique_ptr<EmulatorFixture> m_emulator;
    CMainWindow *m_window = nullptr;

private slots:
    void initTestCase() { ensureAppObject(); }

    void init()
    {
        m_emulator = std::make_unique<EmulatorFixture>();
        m_window = new CMainWindow;
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        if (appObject->m_usb->isOpen())
            appObject->m_usb->close();
        // Replies of this test must not reach the next one.
        QTRY_COMPARE(device()->isOnline(), 0);
        QTest::qWait(50);
        m_emulator.reset();
        runEventLoopAgain();
    }

    void closingOnlineDisconnectsTheDevice()
    {
        DialogCloser closer;
        connectOverUsb();
        if (QTest::currentTestFailed())
            return;

        QVERIFY(m_window->close());

        QVERIFY(!m_window->isVisible());
        QCOMPARE(EmulatorFixture::usbDevice().receivedCount(CODE_DISCONNECT), 1);
        QCOMPARE(device()->isOnline(), 0);
        QVERIFY(!appObject->m_usb->isOpen());
        QCOMPARE(EmulatorFixture::hid().closeDuringReadCount(), 0);
        QCOMPARE(closer.count(), 0);
    }

    void closingWhileTheDeviceIsSilentEndsCleanly()
    {
        DialogCloser closer;
        connectOverUsb();
        if (QTest::currentTestFailed())
            return;
        EmulatorFixture::usbDevice().misbehaveOnCode(CODE_DISCONNECT, Fault::NoReply);
        // Looked at while the close still waits for the link to go down.
        bool visibleWhileClosing = true;
        QTimer::singleShot(100, m_window, [&] { visibleWhileClosing = m_window->isVisible(); });

        QElapsedTimer closing;
        closing.start();
        QVERIFY(m_window->close());
        QVERIFY(closing.elapsed() >= 100);
        QVERIFY(!visibleWhileClosing);

        QVERIFY(!m_window->isVisible());
        // One disconnect: the process is not kept alive for a second reply wait, and the
        // failed one does not post another.
        QCOMPARE(EmulatorFixture::usbDevice().receivedCount(CODE_DISCONNECT), 1);
        // The handle was not taken away under the worker's read of the missing reply.
        QVERIFY(!appObject->m_usb->isOpen());
        QCOMPARE(EmulatorFixture::hid().closeDuringReadCount(), 0);
        // The link went down because the window closed; nobody is told it was lost.
        QTest::qWait(200);
        QCOMPARE(closer.count(), 0);
        QCOMPARE(EmulatorFixture::usbDevice().receivedCount(CODE_DISCONNECT), 1);
    }

    void closingOfflineSendsNothing()
    {
        DialogCloser closer;
        appObject->m_protocol->setLinkMode(LINK_USB);
        QVERIFY(appObject->m_usb->open());
        QCOMPARE(device()->isOnline(), 0);

        QVERIFY(m_window->close());

        QTest::qWait(100);
        QCOMPARE(EmulatorFixture::usbDevice().receivedCount(), 0);
        QVERIFY(!appObject->m_usb->isOpen());
        QCOMPARE(closer.count(), 0);
    }
};

QTEST_MAIN(ShutdownTest)
#include "tst_shutdown.moc"

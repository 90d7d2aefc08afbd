/*
 * Builds the application object and main window in front of the emulator, and tears them down so
 * that the next test starts from nothing. The emulator fixture is created first, and its saved
 * copy of the serial-port environment variable is restored when it is reset last. runConnect goes
 * through the tool bar's connect procedure. goOnline goes straight through the port and the model.
 * fillLinkQueue posts requests directly to the protocol engine.
 */
#include "EditorFixture.h"

#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/IDEVICE.h"
#include "link/CProtocol.h"
#include "link/CRemoteDevice.h"
#include "link/IPROTOCOL.h"
#include "link/SerialPortTable.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "shell/FormToolButton.h"

#include "link/ISerialPort.h"
#include "link/usb_com.h"

#include "RecordingListener.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

EditorFixture::EditorFixture(Transport transport, bool chinese, const QList<EmulatorFixture::Port> &serialPorts)
    : m_transport(transport), m_emulator(std::make_unique<EmulatorFixture>())
{
    Q_INIT_RESOURCE(orvex);
    // The serial lines, and the variable that lists them, are set up before CNOVARIK is built.
    // ready is false only when a line could not be started.
    if (transport == Transport::Serial)
        m_ready = m_emulator->startSerial(serialPorts);
    else
        m_ready = true;
    // Over USB the machine's own serial ports stay out of the search.
    if (transport == Transport::Usb)
        qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");

    appObject = new CNOVARIK;
    appObject->m_device->setChineseUi(chinese);
    appObject->m_protocol->setLinkMode(transport == Transport::Usb ? LINK_USB : LINK_SERIAL);
    m_window = new CMainWindow;
    recordPagePointers(m_window->widget);
}

EditorFixture::~EditorFixture()
{
    // closeAsked is read before the window is deleted. The page pointers are cleared because they
    // pointed into that window.
    const bool closed = m_window->closeAsked();
    delete m_window;
    pageFormToolButton = nullptr;
    pageFormChTool = nullptr;
    pageFormDeviceSetup = nullptr;
    pageFormProg = nullptr;
    pageFormSystemSetup = nullptr;
    delete appObject;
    appObject = nullptr;
    // Replies announced on a worker are handed to the GUI thread as queued calls on the
    // model deleted above; they must not run in the next test.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    // Resetting the emulator last stops the pseudo-terminals and puts the port variable back as it
    // was when the fixture was built.
    m_emulator.reset();
    if (closed)
        runEventLoopAgain();
}

devsim::DeviceEmulator &EditorFixture::device()
{
    // USB reaches the process-wide emulator behind the HID singleton; serial reaches the emulator
    // on this fixture's own line.
    return m_transport == Transport::Usb ? EmulatorFixture::usbDevice() : m_emulator->serialDevice();
}

devsim::Transport EditorFixture::deviceTransport() const
{
    return m_transport == Transport::Usb ? devsim::Transport::Usb : devsim::Transport::Serial;
}

bool EditorFixture::showActive()
{
    m_window->show();
    QApplication::setActiveWindow(m_window);
    return QTest::qWaitForWindowActive(m_window);
}

IDEVICE *EditorFixture::model() const
{
    return appObject->m_device;
}

CLocalDevice *EditorFixture::localModel() const
{
    return appObject->remoteDevice()->local();
}

FormToolButton *EditorFixture::toolBar() const
{
    return pageFormToolButton;
}

FormProg *EditorFixture::programPage() const
{
    return pageFormProg;
}

void EditorFixture::runConnect()
{
    if (m_transport == Transport::Usb)
        pageFormToolButton->connectUsb();
    else
        pageFormToolButton->connectSerial();
}

bool EditorFixture::goOnline()
{
    if (m_transport == Transport::Usb) {
        if (!appObject->m_usb->open())
            return false;
    } else {
        // Port 1 is the first line that startSerial set up.
        appObject->m_serialPort->setPort(1);
        if (!appObject->m_serialPort->open())
            return false;
    }
    appObject->m_device->connect();
    // Waits up to five seconds for isOnline() to report 1.
    return QTest::qWaitFor([] { return appObject->m_device->isOnline() == 1; }, 5000);
}

bool EditorFixture::fillLinkQueue(int holdMs, int room)
{
    if (m_transport != Transport::Usb)
        return false;
    devsim::DeviceEmulator &emulated = device();
    const int before = emulated.receivedCount();
    // Only the next request is held, for holdMs. Waiting until the device has received it makes
    // the fillers queue behind the held request instead of going out ahead of it.
    emulated.misbehaveNext(1, devsim::Fault::LateReply, holdMs);
    CProtocol *engine = appObject->protocolEngine();
    engine->postCommand(makeCommand(FILLER_CODE, QByteArray(1, '\x00'), 0, 1));
    if (!QTest::qWaitFor([&] { return emulated.receivedCount() > before; }, 5000))
        return false;
    // Example: with room 2, the fillers carry payloads 1 up to QUEUE_LIMIT - 2, leaving two places
    // free behind the held request, whose payload is 0.
    for (int i = 1; i <= CProtocol::QUEUE_LIMIT - room; ++i)
        engine->postCommand(makeCommand(FILLER_CODE, QByteArray(1, char(i)), 0, 1));
    return true;
}

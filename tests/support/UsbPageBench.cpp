/*
 * Builds the application object against the emulated USB device and gives tests a few steps to
 * drive it: show and focus pages, bring the model online, select a channel, run the model's tick,
 * and read back the request frames the device received. The constructor opens the USB link before
 * any test step, and the destructor deletes the application object before it drops pending queued
 * calls and the emulator. framesSinceMark pairs with markFrames and connectDevice: both set the
 * mark to the HID output-report count, and frames are cut from the reports at or after that
 * position.
 */
#include "UsbPageBench.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "link/IPROTOCOL.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

UsbPageBench::UsbPageBench() : m_emulator(std::make_unique<EmulatorFixture>())
{
    Q_INIT_RESOURCE(orvex);
    // The serial port table variable is set to an empty value before the application object is
    // built, so its construction does not read a value left in the environment.
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    programImage.fill(0);
    appObject = new CNOVARIK;
    appObject->m_protocol->setLinkMode(LINK_USB);
    appObject->m_usb->open();
    // Starts with the lost-link flag cleared so the link just opened counts as live.
    appObject->m_usbLinkLost = 0;
}

UsbPageBench::~UsbPageBench()
{
    delete appObject;
    appObject = nullptr;
    // Replies announced on the worker are handed over as queued calls on the model deleted
    // above; they must not run in the next test.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    // The emulator is released last: the application object and its link are gone by then.
    m_emulator.reset();
}

IDEVICE *UsbPageBench::model() const
{
    return appObject->m_device;
}

devsim::DeviceEmulator &UsbPageBench::device() const
{
    return EmulatorFixture::usbDevice();
}

bool UsbPageBench::show(QWidget *page, int width, int height)
{
    page->resize(width, height);
    page->show();
    // qWaitForWindowExposed gives up after its default timeout; a page that never appears fails
    // the step instead of hanging.
    if (!QTest::qWaitForWindowExposed(page))
        return false;
    QApplication::setActiveWindow(page);
    // Activation can arrive later than exposure, so this polls until the page is the active
    // window, up to qWaitFor's default of five seconds.
    return QTest::qWaitFor([page] { return QApplication::activeWindow() == page; });
}

bool UsbPageBench::focus(QWidget *control)
{
    QWidget *window = control->window();
    // The window system may still be taking activation away from the last test's page.
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    control->setFocus(Qt::MouseFocusReason);
    // Reports the focus at once, without waiting, so a window that has not yet become active shows
    // up as false.
    return control->hasFocus();
}

bool UsbPageBench::connectDevice()
{
    model()->connect();
    // Polls up to 5000 ms for the model to report itself online.
    if (!QTest::qWaitFor([this] { return model()->isOnline() == 1; }, 5000))
        return false;
    // The short wait lets events still queued from the connect run first, so the log clear and the
    // mark below come after them.
    QTest::qWait(20);
    device().clearLog();
    markFrames();
    return true;
}

void UsbPageBench::selectChannel(int channel)
{
    model()->selectChannel(channel);
    // The page-shown event goes out before the volumes-changed event, both carrying the channel.
    model()->notifyRefresh(EV_SHOW_PAGE, channel, 0);
    model()->notifyRefresh(EV_VOLUMES_CHANGED, channel, 0);
}

void UsbPageBench::tick(int passes)
{
    // A count of zero or less sends no tick.
    for (int i = 0; i < passes; ++i)
        model()->notifyTimeOut();
}

void UsbPageBench::markFrames()
{
    m_reportMark = EmulatorFixture::hid().outputReportCount();
}

QList<QByteArray> UsbPageBench::framesSinceMark() const
{
    const QList<QByteArray> reports = EmulatorFixture::hid().outputReports();
    QList<QByteArray> frames;
    // Report id, then the frame: 11 22 33 A3 01, code, length, payload, checksum, 44 55 66.
    for (int i = m_reportMark; i < reports.size(); ++i) {
        const QByteArray &report = reports.at(i);
        if (report.size() < 8)
            continue;
        const int length = static_cast<unsigned char>(report.at(7));
        // Frame size is 11 + length: five header bytes, code, length, payload, checksum and three
        // trailer bytes. The frame starts after the report id at byte 0, and the length sits at
        // report byte 7. A payload length of 2 gives mid(1, 13).
        frames.append(report.mid(1, 11 + length));
    }
    return frames;
}

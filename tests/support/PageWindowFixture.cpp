/*
 * Sets up one window of editor pages against the emulated USB device and drives it as a test does:
 * connect, load a program, tick the model, make edits through focused controls and read back the
 * frames the device got. The constructor creates the application object in USB mode, with a
 * cleared program image whose manual-mode byte is 1. showPages must run before connectDevice or
 * events(), because it creates the event recorder.
 */
#include "PageWindowFixture.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "link/IPROTOCOL.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QTest>

#include <algorithm>

PageWindowFixture::PageWindowFixture(bool chinese) : m_emulator(std::make_unique<EmulatorFixture>())
{
    Q_INIT_RESOURCE(orvex);
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    programImage.fill(0);
    programImage[ImageOffset::MANUAL_MODE] = 1;
    appObject = new CNOVARIK;
    appObject->m_protocol->setLinkMode(LINK_USB);
    m_model = appObject->m_device;
    m_model->setChineseUi(chinese);
    m_window = std::make_unique<QWidget>();
}

PageWindowFixture::~PageWindowFixture()
{
    // The recorder detaches from the model in its destructor, so it must go first, while the
    // application object still exists.
    m_events.reset();
    m_window.reset();
    delete appObject;
    appObject = nullptr;
    // Replies announced on the worker are handed over as queued calls on the model deleted
    // above; they must not run in the next test.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    m_emulator.reset();
}

void PageWindowFixture::showPages(std::initializer_list<QWidget *> pages)
{
    int right = 0;
    int bottom = 0;
    for (QWidget *page : pages) {
        // Pages sit side by side with a 10-pixel gap: a 300-wide page at 0 ends at 299, so right
        // becomes 300 and the next page starts at 310.
        const int left = right == 0 ? 0 : right + 10;
        page->setGeometry(QRect(QPoint(left, 0), page->size()));
        page->show();
        right = page->geometry().right() + 1;
        bottom = std::max(bottom, page->height());
    }
    m_window->resize(right, bottom);
    m_window->show();
    // Activation is tried only once the window is exposed, and a failure is tolerated here.
    if (QTest::qWaitForWindowExposed(m_window.get())) {
        QApplication::setActiveWindow(m_window.get());
        const bool active = QTest::qWaitForWindowActive(m_window.get());
        Q_UNUSED(active); // focus() says so when a control cannot take the focus
    }
    // No control holds the focus until a test gives it one.
    m_window->setFocus();
    m_events = std::make_unique<EventRecorder>(m_model);
}

bool PageWindowFixture::connectDevice()
{
    if (!appObject->m_usb->open())
        return false;
    appObject->m_usbLinkLost = 0;
    // Counts the earlier connect events, so that only a new event after this connect ends the
    // wait.
    const int connects = m_events->count(EV_CONNECTED);
    m_model->connect();
    if (!QTest::qWaitFor([&] { return m_model->isOnline() == 1 && m_events->count(EV_CONNECTED) > connects; }, 5000))
        return false;
    // A short settle, then the handshake's reports and log are dropped, so that later takes see
    // only the test's own traffic.
    QTest::qWait(20);
    EmulatorFixture::hid().clearOutputReports();
    device().clearLog();
    return true;
}

void PageWindowFixture::loadProgram(const QByteArray &image)
{
    device().setProgramImage(0, image);
    // Copies exactly programImage.size() bytes, so the given image must be at least that long.
    std::copy_n(reinterpret_cast<const std::uint8_t *>(image.constData()), programImage.size(), programImage.begin());
    m_model->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
    m_model->notifyRefresh(EV_SETUP_APPLIED, 0, 0);
}

void PageWindowFixture::tick(int passes)
{
    for (int i = 0; i < passes; ++i)
        m_model->notifyTimeOut();
}

QList<QByteArray> PageWindowFixture::takeWireFrames(const std::set<int> &codes)
{
    QList<QByteArray> frames;
    for (const QByteArray &report : EmulatorFixture::hid().takeOutputReports()) {
        // Report id, then the frame: 11 22 33 A3 01, code, length, payload, sum, 44 55 66.
        if (report.size() < 12)
            continue;
        const int code = static_cast<unsigned char>(report.at(6));
        const int length = static_cast<unsigned char>(report.at(7));
        if (codes.count(code))
            frames.append(report.mid(1, 11 + length));
    }
    return frames;
}

QList<QByteArray> PageWindowFixture::waitForWireFrames(const std::set<int> &codes, int count, int settleMs)
{
    QList<QByteArray> frames;
    // Short of frames after five seconds, the caller's comparison shows which are missing.
    const bool arrived = QTest::qWaitFor(
        [&] {
            // Each poll consumes the reports, so frames of other codes read during the wait are
            // discarded.
            frames += takeWireFrames(codes);
            return frames.size() >= count;
        },
        5000);
    Q_UNUSED(arrived);
    if (settleMs > 0) {
        QTest::qWait(settleMs);
        frames += takeWireFrames(codes);
    }
    return frames;
}

void PageWindowFixture::focus(QWidget *widget) const
{
    if (QApplication::activeWindow() != m_window.get())
        QApplication::setActiveWindow(m_window.get());
    widget->setFocus(Qt::MouseFocusReason);
    // Aborts the whole run rather than let an edit go to an unfocused control.
    if (!widget->hasFocus())
        qFatal("%s takes no focus", qPrintable(widget->objectName()));
}

void PageWindowFixture::moveSlider(QWidget *page, const QString &name, int value) const
{
    auto *slider = find<QSlider>(page, name);
    focus(slider);
    slider->setValue(value);
}

void PageWindowFixture::typeValue(QWidget *page, const QString &name, double value) const
{
    auto *box = find<QDoubleSpinBox>(page, name);
    focus(box);
    box->setValue(value);
}

void PageWindowFixture::click(QWidget *page, const QString &name) const
{
    auto *button = find<QAbstractButton>(page, name);
    focus(button);
    button->click();
}

QByteArray PageWindowFixture::frame(int code, const QByteArray &payload)
{
    QByteArray bytes = QByteArray::fromHex("112233A301");
    bytes.append(char(code)).append(char(payload.size())).append(payload);
    // The sum covers the 01 before the code, the code, the length and the payload, kept to 7 bits.
    // For example, code 0x51 with payload 05 07 gives 1 + 81 + 2 + 12 = 96, byte 0x60.
    unsigned sum = 1u + unsigned(code) + unsigned(payload.size());
    for (char byte : payload)
        sum += static_cast<unsigned char>(byte);
    bytes.append(char(sum & 0x7F));
    bytes.append(QByteArray::fromHex("445566"));
    return bytes;
}

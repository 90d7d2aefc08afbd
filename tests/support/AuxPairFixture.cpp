#include "AuxPairFixture.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "link/IPROTOCOL.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"
#include "pages/output/FormCenterParams.h"
#include "pages/output/FormSubParams.h"

#include <QApplication>
#include <QSlider>
#include <QTest>

#include <algorithm>

namespace {
constexpr int SUB_MODULE = 82;
constexpr int CENTRE_MODULE = 83;
constexpr int AUX_MODE_TAG = 5;
} // namespace

AuxPairFixture::AuxPairFixture(bool chinese) : m_emulator(std::make_unique<EmulatorFixture>())
{
    Q_INIT_RESOURCE(orvex);
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    programImage.fill(0);
    programImage[ImageOffset::MANUAL_MODE] = 1;
    appObject = new CNOVARIK;
    appObject->m_protocol->setLinkMode(LINK_USB);
    m_model = appObject->m_device;
    m_model->setChineseUi(chinese);
    // Both pages side by side in one window, each at its form's size, so that the parts
    // of the forms the page host hides stay reachable; one window keeps the keyboard
    // focus where the test puts it.
    m_window = std::make_unique<QWidget>();
    m_centre = new FormCenterParams(m_window.get());
    m_sub = new FormSubParams(m_window.get());
    m_centre->setGeometry(QRect(QPoint(0, 0), m_centre->size()));
    m_sub->setGeometry(QRect(QPoint(m_centre->width() + 10, 0), m_sub->size()));
    m_centre->show();
    m_window->resize(m_sub->geometry().right() + 1, std::max(m_centre->height(), m_sub->height()));
    m_window->show();
    if (QTest::qWaitForWindowExposed(m_window.get())) {
        QApplication::setActiveWindow(m_window.get());
        const bool active = QTest::qWaitForWindowActive(m_window.get());
        Q_UNUSED(active); // focus() says so when a control cannot take the focus
    }
    // No control holds the focus until a test gives it one.
    m_window->setFocus();
    m_events = std::make_unique<EventRecorder>(m_model);
}

AuxPairFixture::~AuxPairFixture()
{
    m_events.reset();
    m_window.reset();
    delete appObject;
    appObject = nullptr;
    // Replies announced on the worker are handed over as queued calls on the model deleted
    // above; they must not run in the next test.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    m_emulator.reset();
}

bool AuxPairFixture::connectDevice()
{
    if (!appObject->m_usb->open())
        return false;
    appObject->m_usbLinkLost = 0;
    const int connects = m_events->count(EV_CONNECTED);
    m_model->connect();
    if (!QTest::qWaitFor([&] { return m_model->isOnline() == 1 && m_events->count(EV_CONNECTED) > connects; }, 5000))
        return false;
    QTest::qWait(20);
    EmulatorFixture::hid().clearOutputReports();
    device().clearLog();
    return true;
}

void AuxPairFixture::loadProgram(const QByteArray &image)
{
    device().setProgramImage(0, image);
    std::copy_n(reinterpret_cast<const std::uint8_t *>(image.constData()), programImage.size(), programImage.begin());
    m_model->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
    m_model->notifyRefresh(EV_SETUP_APPLIED, 0, 0);
    m_model->notifyRefresh(EV_SUB_MODE_CHANGED, AUX_MODE_TAG, programImage[ImageOffset::AUX_MODE]);
}

void AuxPairFixture::tick(int passes)
{
    for (int i = 0; i < passes; ++i)
        m_model->notifyTimeOut();
}

QList<QByteArray> AuxPairFixture::takeModuleFrames()
{
    QList<QByteArray> frames;
    const QList<QByteArray> reports = EmulatorFixture::hid().outputReports();
    EmulatorFixture::hid().clearOutputReports();
    for (const QByteArray &report : reports) {
        // Report id, then the frame: 11 22 33 A3 01, code, length, payload, sum, 44 55 66.
        if (report.size() < 12)
            continue;
        const int code = static_cast<unsigned char>(report.at(6));
        const int length = static_cast<unsigned char>(report.at(7));
        if (code == SUB_MODULE || code == CENTRE_MODULE)
            frames.append(report.mid(1, 11 + length));
    }
    return frames;
}

QList<QByteArray> AuxPairFixture::waitForModuleFrames(int count)
{
    QList<QByteArray> frames;
    // Short of frames after five seconds, the caller's comparison shows which are missing.
    const bool arrived = QTest::qWaitFor(
        [&] {
            frames += takeModuleFrames();
            return frames.size() >= count;
        },
        5000);
    Q_UNUSED(arrived);
    return frames;
}

void AuxPairFixture::focus(QWidget *widget) const
{
    if (QApplication::activeWindow() != m_window.get())
        QApplication::setActiveWindow(m_window.get());
    widget->setFocus(Qt::MouseFocusReason);
    if (!widget->hasFocus())
        qFatal("%s takes no focus", qPrintable(widget->objectName()));
}

void AuxPairFixture::moveSlider(QWidget *page, const QString &name, int value) const
{
    auto *slider = find<QSlider>(page, name);
    focus(slider);
    slider->setValue(value);
}

QByteArray AuxPairFixture::frame(int code, const QByteArray &payload)
{
    QByteArray bytes = QByteArray::fromHex("112233A301");
    bytes.append(char(code)).append(char(payload.size())).append(payload);
    unsigned sum = 1u + unsigned(code) + unsigned(payload.size());
    for (char byte : payload)
        sum += static_cast<unsigned char>(byte);
    bytes.append(char(sum & 0x7F));
    bytes.append(QByteArray::fromHex("445566"));
    return bytes;
}

#include "OutputPagesFixture.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "link/IPROTOCOL.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"
#include "pages/output/FormCinemaVol.h"
#include "pages/output/Formdelaycompress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QTest>

#include <algorithm>

OutputPagesFixture::OutputPagesFixture(bool chinese) : m_emulator(std::make_unique<EmulatorFixture>())
{
    Q_INIT_RESOURCE(orvex);
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    programImage.fill(0);
    programImage[ImageOffset::MANUAL_MODE] = 1;
    appObject = new CNOVARIK;
    appObject->m_protocol->setLinkMode(LINK_USB);
    m_model = appObject->m_device;
    m_model->setChineseUi(chinese);
    // All pages in one window, each at its form's size, so that the parts of the forms
    // the page host hides stay reachable; one window keeps the keyboard focus where the
    // test puts it.
    m_window = std::make_unique<QWidget>();
    m_cinema = new FormCinemaVol(m_window.get());
    m_cinema->setGeometry(QRect(QPoint(0, 0), m_cinema->size()));
    int right = m_cinema->width();
    int bottom = m_cinema->height();
    for (Formdelaycompress *&page : m_delayPages) {
        page = new Formdelaycompress(m_window.get());
        page->setGeometry(QRect(QPoint(right + 10, 0), page->size()));
        right = page->geometry().right() + 1;
        bottom = std::max(bottom, page->height());
    }
    m_delayPages[0]->setObjectName(QStringLiteral("widget_delaycompress"));
    m_delayPages[1]->setObjectName(QStringLiteral("formdelaycompress"));
    for (QWidget *page : std::initializer_list<QWidget *>{m_cinema, m_delayPages[0], m_delayPages[1]})
        page->show();
    m_window->resize(right, bottom);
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

OutputPagesFixture::~OutputPagesFixture()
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

bool OutputPagesFixture::connectDevice()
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

void OutputPagesFixture::loadProgram(const QByteArray &image)
{
    device().setProgramImage(0, image);
    std::copy_n(reinterpret_cast<const std::uint8_t *>(image.constData()), programImage.size(), programImage.begin());
    m_model->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
    m_model->notifyRefresh(EV_SETUP_APPLIED, 0, 0);
}

void OutputPagesFixture::tick(int passes)
{
    for (int i = 0; i < passes; ++i)
        m_model->notifyTimeOut();
}

QList<QByteArray> OutputPagesFixture::takeFrames(const std::set<int> &codes)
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
        if (codes.count(code))
            frames.append(report.mid(1, 11 + length).toHex(' ').toUpper());
    }
    return frames;
}

QList<QByteArray> OutputPagesFixture::waitForFrames(const std::set<int> &codes, int count)
{
    QList<QByteArray> frames;
    // Short of frames after five seconds, the caller's comparison shows which are missing.
    const bool arrived = QTest::qWaitFor(
        [&] {
            frames += takeFrames(codes);
            return frames.size() >= count;
        },
        5000);
    Q_UNUSED(arrived);
    // Whatever else trickles in shows up in the comparison as well.
    QTest::qWait(30);
    frames += takeFrames(codes);
    return frames;
}

void OutputPagesFixture::focus(QWidget *widget) const
{
    if (QApplication::activeWindow() != m_window.get())
        QApplication::setActiveWindow(m_window.get());
    widget->setFocus(Qt::MouseFocusReason);
    if (!widget->hasFocus())
        qFatal("%s takes no focus", qPrintable(widget->objectName()));
}

void OutputPagesFixture::moveSlider(QWidget *page, const QString &name, int value) const
{
    auto *slider = find<QSlider>(page, name);
    focus(slider);
    slider->setValue(value);
}

void OutputPagesFixture::typeValue(QWidget *page, const QString &name, double value) const
{
    auto *box = find<QDoubleSpinBox>(page, name);
    focus(box);
    box->setValue(value);
}

void OutputPagesFixture::click(QWidget *page, const QString &name) const
{
    auto *button = find<QAbstractButton>(page, name);
    focus(button);
    button->click();
}

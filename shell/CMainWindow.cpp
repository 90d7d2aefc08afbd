#include "shell/CMainWindow.h"

#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/SendPendingAtOnce.h"
#include "controls/CWidgetGraph.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ValueTables.h"
#include "link/CProtocol.h"
#include "link/usb_com.h"
#include "shell/CWidgetDevice.h"
#include "shell/FormToolButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimerEvent>

#include <array>

namespace {

constexpr int TICK_MS = 100;

struct LevelLabel
{
    QLabel *Ui::WidgetGraph::*label;
    int x;
    int step; // y in multiples of the grid step
};

constexpr std::array<LevelLabel, 7> kLevelLabels = {{
    {&Ui::WidgetGraph::label_9, 0, 1},
    {&Ui::WidgetGraph::label_12, 3, 3},
    {&Ui::WidgetGraph::label_10, 0, 5},
    {&Ui::WidgetGraph::label_13, 3, 7},
    {&Ui::WidgetGraph::label_14, 0, 9},
    {&Ui::WidgetGraph::label_15, 0, 11},
    {&Ui::WidgetGraph::label_23, 0, 13},
}};

struct FrequencyLabel
{
    QLabel *Ui::WidgetGraph::*label;
    double nominalHz;
    int dx;
    int width;
};

constexpr std::array<FrequencyLabel, 10> kFrequencyLabels = {{
    {&Ui::WidgetGraph::label_16, 20, 11, 35},
    {&Ui::WidgetGraph::label_24, 50, 11, 35},
    {&Ui::WidgetGraph::label_20, 100, 6, 40},
    {&Ui::WidgetGraph::label_17, 200, 6, 40},
    {&Ui::WidgetGraph::label_25, 500, 11, 35},
    {&Ui::WidgetGraph::label_21, 1000, 11, 40},
    {&Ui::WidgetGraph::label_18, 2000, 11, 40},
    {&Ui::WidgetGraph::label_26, 5000, 11, 40},
    {&Ui::WidgetGraph::label_22, 10000, 8, 40},
    {&Ui::WidgetGraph::label_19, 20000, 1, 40},
}};

// The frequency a label stands at is the first table step at or above its nominal value.
double tableFrequencyAtLeast(double hz)
{
    for (int index = 0; index <= 394; ++index) {
        const double tableHz = frequencyHzFromInt(index);
        if (tableHz >= hz)
            return tableHz;
    }
    return frequencyHzFromInt(394);
}

} // namespace

CMainWindow::CMainWindow(QWidget *parent, const QString &styleSheet) : QMainWindow(parent)
{
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
    setupUi(this);
    qApp->installEventFilter(this);
    startTimer(TICK_MS);
    m_lastWidth = 1014;
    m_lastHeight = 700;
}

bool CMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Compared unsigned: a negative busy state counts as busy too.
        if (static_cast<unsigned int>(appObject->m_device->busyState()) > 2u)
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainWindow::timerEvent(QTimerEvent *)
{
    appObject->m_device->notifyTimeOut();
}

void CMainWindow::paintEvent(QPaintEvent *event)
{
    relayout();
    QMainWindow::paintEvent(event);
}

void CMainWindow::resizeEvent(QResizeEvent *event)
{
    relayout();
    QMainWindow::resizeEvent(event);
}

void CMainWindow::relayout()
{
    // Runs on every paint event: an unchanged size must cost nothing.
    const int windowWidth = width();
    const int windowHeight = height();
    if (windowWidth == m_lastWidth && windowHeight == m_lastHeight)
        return;
    m_lastWidth = windowWidth;
    m_lastHeight = windowHeight;

    centralwidget->setGeometry(0, 0, windowWidth, windowHeight);
    widget->setGeometry(0, 0, windowWidth, windowHeight);

    const int hostWidth = widget->width();
    const int hostHeight = widget->height();
    widget->widget_3->setGeometry(3, 73, hostWidth, 410);
    CWidgetGraph *graph = widget->widget_curve;
    graph->setGeometry(0, 483, hostWidth, hostHeight - 480);

    const int graphWidth = graph->width();
    const int graphHeight = graph->height();
    graph->labelbypass->setGeometry((graphWidth - 451) / 2, (graphHeight - 141) / 2, 451, 141);
    graph->widgetCurve->setGeometry(21, 5, graphWidth - 35, graphHeight - 31);
    graph->THR_DanceAuto->setGeometry(0, 0, graphWidth, graphHeight);

    // The label positions below scale with the drawing width, so it is published first.
    appObject->m_graphWidth = graphWidth - 35;
    appObject->m_graphHeight = graphHeight - 31;

    const int step = (graphHeight - 31) / 14;
    for (const LevelLabel &label : kLevelLabels)
        (graph->*label.label)->setGeometry(label.x, label.step * step, 21, 16);

    const int labelY = 14 * step + 15;
    for (const FrequencyLabel &label : kFrequencyLabels) {
        const int x = CWidgetGraph::freqToLabelX(tableFrequencyAtLeast(label.nominalHz));
        (graph->*label.label)->setGeometry(x + label.dx, labelY, label.width, 16);
    }

    appObject->m_device->notifyRefresh(EV_CURVES_CHANGED, 0, 0);
}

void CMainWindow::closeEvent(QCloseEvent *event)
{
    IDEVICE *device = appObject->m_device;
    m_closeAsked = true;
    // A procedure whose wait this close interrupts ends where it stands once it is back.
    appObject->markWindowClosed();
    // What the user typed goes out before the link goes down; the pages' ticks that send
    // it start nothing new (a status poll) once the window is marked closed.
    takeInOpenEdit();
    // Taking the link down can wait for a silent device's reply time-out; the window
    // goes at once rather than standing frozen meanwhile.
    hide();
    if (device->isOnline() > 0) {
        // One disconnect: a second one behind it would keep a silent device's line, and
        // with it the process, busy for another reply wait after the window has gone.
        device->shutdownLink();
        delayMs(200);
        device->setOnline(0);
        delayMs(50);
    }
    // A disconnect the device does not answer keeps the worker in its read for up to
    // the reply time-out; the handle is closed once the worker is out of it.
    if (appObject->m_usb->isOpen())
        appObject->protocolEngine()->closeUsb();
    delayMs(50);
    event->accept();
    // The event loop ends here, not through the quit Qt posts when the last window has
    // closed: every wait that starts after such a quit drops it from the queue, so a close
    // during a procedure's wait would leave the process running without a window. Every
    // wait still under way returns at once, and so does each later one.
    QCoreApplication::exit(0);
}

bool CMainWindow::nativeEvent(const QByteArray &, void *, qintptr *)
{
    // Device arrival and removal reach the program as failed transfers; there is nothing
    // to learn from native messages here.
    return false;
}

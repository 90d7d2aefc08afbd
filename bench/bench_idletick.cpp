// Times the 100 ms tick of the whole editor at rest: the main window with every page,
// styled as at start-up, offline and online (the link LED blinking). Prints microseconds
// per tick, what applying the LED's style sheet on every tick would cost instead, and the
// processor time the idle event loop takes over a few seconds, with and without the
// graph's 3 ms timer.

#include "app/CNOVARIK.h"
#include "controls/CWidgetGraph.h"
#include "device/IDEVICE.h"
#include "link/CRemoteDevice.h"
#include "link/SerialPortTable.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <utility>

namespace {

double tickUs(IDEVICE *device, int rounds)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) {
        device->notifyTimeOut();
        QCoreApplication::processEvents();
    }
    return clock.nsecsElapsed() / 1000.0 / rounds;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    Q_INIT_RESOURCE(orvex);
    appObject = new CNOVARIK;
    QApplication app(argc, argv);
    IDEVICE *device = appObject->m_device;

    CMainWindow window;
    QFile style(QStringLiteral(":/stylesheet/styleSheet.txt"));
    if (style.open(QIODevice::ReadOnly))
        window.setStyleSheet(QString::fromUtf8(style.readAll()));
    window.show();
    QCoreApplication::processEvents();

    constexpr int rounds = 2000;
    std::printf("idle tick, offline: %.1f us\n", tickUs(device, rounds));
    appObject->remoteDevice()->local()->setOnline(1);
    std::printf("idle tick, online (LED blinking): %.1f us\n", tickUs(device, rounds));

    QWidget *led = window.widget->widget_online_2;
    const QString lit = QStringLiteral("background:url(:/wy/Wy/led02.png);");
    led->setStyleSheet(lit);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i)
        led->setStyleSheet(lit);
    std::printf("LED style sheet applied unchanged, per tick: %.1f us\n", clock.nsecsElapsed() / 1000.0 / rounds);
    appObject->remoteDevice()->local()->setOnline(0);

    // The real ticks: the window's own timer and the graph's fast timer, left alone for a
    // while; then once more without the graph's timer, to tell the two apart.
    const auto idleLoad = [] {
        constexpr int idleMs = 5000;
        const std::clock_t cpuStart = std::clock();
        QEventLoop idle;
        QTimer::singleShot(idleMs, &idle, &QEventLoop::quit);
        idle.exec();
        const double cpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        return std::make_pair(cpuMs, 100.0 * cpuMs / idleMs);
    };
    const auto all = idleLoad();
    std::printf("processor time while idle: %.1f ms in 5 s (%.2f %%)\n", all.first, all.second);
    for (QTimer *timer : window.widget->widget_curve->findChildren<QTimer *>())
        timer->stop();
    const auto withoutGraph = idleLoad();
    std::printf("the same without the graph's fast timer: %.1f ms in 5 s (%.2f %%)\n", withoutGraph.first,
                withoutGraph.second);
    return 0;
}

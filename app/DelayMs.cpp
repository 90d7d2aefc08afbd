#include "app/DelayMs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void delayMs(unsigned int ms)
{
    if (ms == 0 || !QCoreApplication::instance())
        return;
    // Waiting inside an event loop instead of polling keeps a core free.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

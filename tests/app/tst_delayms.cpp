/*
 * Tests delayMs: a zero wait returns without processing events, a longer wait runs events that
 * fall due, and waits nested through those events each last their full time.
 */
#include "app/DelayMs.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

class TestDelayMs : public QObject
{
    Q_OBJECT

private slots:
    void zeroReturnsWithoutRunningEvents()
    {
        bool ran = false;
        QTimer::singleShot(0, this, [&ran] { ran = true; });
        // A zero wait must return before the queued timer gets a turn, so ran is still false
        // afterwards.
        delayMs(0);
        QVERIFY(!ran);
        QCoreApplication::processEvents();
        QVERIFY(ran);
    }

    void waitRunsEventsThatFallDue()
    {
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(100);
        QElapsedTimer clock;
        clock.start();
        delayMs(500);
        QVERIFY(clock.elapsed() >= 500);
        // A loaded machine may fire a 100 ms timer late; what matters is that it ran at all.
        QVERIFY(ticks >= 1);
    }

    void nestedWaitsEachLastTheirTime()
    {
        QElapsedTimer inner;
        qint64 innerElapsed = -1;
        // This fires 10 ms into the outer 1200 ms wait, so the inner 100 ms wait runs nested
        // inside it.
        QTimer::singleShot(10, this, [&] {
            inner.start();
            delayMs(100);
            innerElapsed = inner.elapsed();
        });
        QElapsedTimer outer;
        outer.start();
        delayMs(1200);
        QVERIFY(outer.elapsed() >= 1200);
        QVERIFY(innerElapsed >= 100);
    }
};

QTEST_GUILESS_MAIN(TestDelayMs)
#include "tst_delayms.moc"

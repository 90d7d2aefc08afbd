/*
 * Checks the main window against the shared application object: the first show's layout, how the
 * curve area and its labels follow the window size, the tick reaching attached pages, mouse input
 * blocked by the busy state, and closing. Every test gets a new CMainWindow from init, with the
 * busy state reset to 0 and a RecordingPage attached to the device. Layout results are read from
 * child geometries and from appObject's graph size. The recorded EV_CURVES_CHANGED events show
 * whether a layout pass counted as a change.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/CRemoteDevice.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "shell/IDISPWIDGET.h"
#include "support/AppFixture.h"
#include "support/LinkRecorders.h"

#include <QtTest>

namespace {

// Counts the events that reach it, by type.
class InputRecorder : public QWidget
{
public:
    // Filled before the event is passed on, so it counts every event delivered here, handled or
    // not; QMap's operator[] starts a new type at 0.
    QMap<QEvent::Type, int> received;

protected:
    bool event(QEvent *event) override
    {
        ++received[event->type()];
        return QWidget::event(event);
    }
};

// Counts each timeOut call from the device and ignores refresh.
class TickCounter : public IDISPWIDGET
{
public:
    void refresh(int, int, int) override {}
    void timeOut() override { ++ticks; }
    int ticks = 0;
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    // appObject lives for the whole run, so every test shares this device and its busy state.
    static IDEVICE *device() { return appObject->m_device; }
    QWidget *graphChild(const char *name) const
    {
        return m_window->widget->widget_curve->findChild<QWidget *>(QLatin1String(name));
    }

    CMainWindow *m_window = nullptr;
    RecordingPage m_page;

private slots:
    // Must run before init, which dereferences appObject through device().
    void initTestCase() { ensureAppObject(); }

    void init()
    {
        // The busy state is shared, so a blocking value left by an earlier test would swallow this
        // test's mouse input.
        device()->setBusyState(0);
        m_window = new CMainWindow;
        device()->attach(&m_page);
        // Drops events recorded during earlier tests, which the page kept after cleanup detached
        // it.
        m_page.clear();
    }

    void cleanup()
    {
        // Detached before the window is deleted, so later ticks reach no page of this test.
        device()->detach(&m_page);
        delete m_window;
        m_window = nullptr;
        device()->setBusyState(0);
    }

    void firstShowLaysOutTheFormSize()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // The curve area gets the window's full width and its height less 480 (712 - 480 = 232);
        // the graph inside is 35 narrower and 31 lower (989 by 201).
        QCOMPARE(m_window->size(), QSize(1024, 712));

        QCOMPARE(m_window->widget->geometry(), QRect(0, 0, 1024, 712));
        QCOMPARE(m_window->widget->widget_3->geometry(), QRect(3, 73, 1024, 410));
        QCOMPARE(m_window->widget->widget_curve->geometry(), QRect(0, 483, 1024, 232));
        QCOMPARE(appObject->m_graphWidth, 989);
        QCOMPARE(appObject->m_graphHeight, 201);
        QCOMPARE(graphChild("widgetCurve")->geometry(), QRect(21, 5, 989, 201));
        QCOMPARE(graphChild("labelbypass")->geometry(), QRect(286, 45, 451, 141));
        QCOMPARE(graphChild("THR_DanceAuto")->geometry(), QRect(0, 0, 1024, 232));
        QVERIFY(!m_page.events(EV_CURVES_CHANGED).isEmpty());
    }

    void levelLabelsFollowTheGridStep_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRect>("place");
        QTest::newRow("+12") << "label_9" << QRect(0, 14, 21, 16);
        QTest::newRow("+6") << "label_12" << QRect(3, 42, 21, 16);
        QTest::newRow("0dB") << "label_10" << QRect(0, 70, 21, 16);
        QTest::newRow("-6") << "label_13" << QRect(3, 98, 21, 16);
        QTest::newRow("-12") << "label_14" << QRect(0, 126, 21, 16);
        QTest::newRow("-18") << "label_15" << QRect(0, 154, 21, 16);
        QTest::newRow("-24") << "label_23" << QRect(0, 182, 21, 16);
    }

    void levelLabelsFollowTheGridStep()
    {
        QFETCH(QString, label);
        QFETCH(QRect, place);
        // Hidden, the window gets no resize events of its own, so the layout is taken from the
        // explicit relayout call.
        m_window->resize(1024, 712);
        m_window->relayout();
        // Level labels sit at odd multiples of s = graph height / 14 (201 / 14 = 14: y 14, 42, ...
        // 182); the two-character +6 and -6 are set 3 further right.
        QCOMPARE(graphChild(label.toLatin1().constData())->geometry(), place);
    }

    void frequencyLabelsSitAtTheirTableFrequency_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRect>("place");
        // x = trunc(989 * ln(f / 10) / ln 2020) + dx, with f the first table frequency at
        // or above the label's value.
        QTest::newRow("20 Hz") << "label_16" << QRect(101, 211, 35, 16);
        QTest::newRow("50 Hz") << "label_24" << QRect(221, 211, 35, 16);
        QTest::newRow("100 Hz") << "label_20" << QRect(306, 211, 40, 16);
        QTest::newRow("200 Hz") << "label_17" << QRect(396, 211, 40, 16);
        QTest::newRow("500 Hz") << "label_25" << QRect(519, 211, 35, 16);
        QTest::newRow("1 kHz") << "label_21" << QRect(609, 211, 40, 16);
        QTest::newRow("2 kHz") << "label_18" << QRect(699, 211, 40, 16);
        QTest::newRow("5 kHz") << "label_26" << QRect(819, 211, 40, 16);
        QTest::newRow("10 kHz") << "label_22" << QRect(906, 211, 40, 16);
        QTest::newRow("20 kHz") << "label_19" << QRect(990, 211, 40, 16);
    }

    void frequencyLabelsSitAtTheirTableFrequency()
    {
        QFETCH(QString, label);
        QFETCH(QRect, place);
        m_window->resize(1024, 712);
        m_window->relayout();
        QCOMPARE(graphChild(label.toLatin1().constData())->geometry(), place);
    }

    // A layout pass at an unchanged size moves no label and announces nothing: the label placed by
    // hand stays where it was put.
    void paintWithTheSameSizeMovesNothing()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QWidget *label = graphChild("label_9");
        label->move(400, 400);
        m_page.clear();

        m_window->repaint();
        m_window->relayout();
        QCoreApplication::processEvents();

        QCOMPARE(label->pos(), QPoint(400, 400));
        QVERIFY(m_page.events(EV_CURVES_CHANGED).isEmpty());
    }

    void resizeLaysOutAgainAndAnnouncesIt()
    {
        // Lays the window out at its current size before the resize, so the size the next pass
        // compares against is set.
        m_window->relayout();
        // Hidden, the window's children get their new geometry without resize events of
        // their own, so only the layout pass announces anything.
        m_window->resize(1200, 800);
        m_page.clear();
        m_window->relayout();

        QCOMPARE(m_window->widget->widget_curve->geometry(), QRect(0, 483, 1200, 320));
        QCOMPARE(appObject->m_graphWidth, 1165);
        QCOMPARE(appObject->m_graphHeight, 289);
        // s = 289 / 14 = 20
        QCOMPARE(graphChild("label_23")->geometry(), QRect(0, 260, 21, 16));
        // Exactly one announcement, with both arguments 0.
        QCOMPARE(m_page.events(EV_CURVES_CHANGED), (QList<PageEventRecord>{{EV_CURVES_CHANGED, 0, 0}}));
    }

    void resizingTheShownWindowLaysItOut()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->resize(1100, 760);
        // Once shown, the resize reaches the window as an event and lays it out without relayout;
        // QTRY waits for that delivery. 760 - 480 gives the 280 curve height, and 1100 - 35 gives
        // the 1065 graph width.
        QTRY_COMPARE(m_window->widget->widget_curve->geometry(), QRect(0, 483, 1100, 280));
        QCOMPARE(appObject->m_graphWidth, 1065);
    }

    // Waits, up to QTRY's default timeout, for at least three timeOut calls from the device.
    void tickReachesEveryPage()
    {
        TickCounter counter;
        device()->attach(&counter);
        QTRY_VERIFY(counter.ticks >= 3);
        // The counter lives on the stack, so it is detached before it goes out of scope.
        device()->detach(&counter);
    }

    void mouseInputIsBlockedWhileBusy_data()
    {
        QTest::addColumn<int>("busyState");
        QTest::addColumn<bool>("blocked");
        // Busy states above 2 and negative ones block, while 0 to 2 do not.
        QTest::newRow("long procedure") << 100 << true;
        QTest::newRow("just above the limit") << 3 << true;
        QTest::newRow("negative counts as busy") << -1 << true;
        QTest::newRow("at the limit") << 2 << false;
        QTest::newRow("idle") << 0 << false;
    }

    void mouseInputIsBlockedWhileBusy()
    {
        QFETCH(int, busyState);
        QFETCH(bool, blocked);
        // A bare widget outside the main window: whatever blocks does so on the application's
        // delivery path that sendEvent takes, not in the window's own widgets.
        InputRecorder target;
        device()->setBusyState(busyState);

        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, {});
        // A move with the left button held, as in a drag.
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, {});
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, {});
        QWheelEvent wheel(at, at, {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        for (QEvent *event : std::initializer_list<QEvent *>{&press, &doubleClick, &move, &release, &key, &wheel})
            QApplication::sendEvent(&target, event);

        const int expected = blocked ? 0 : 1;
        QCOMPARE(target.received.value(QEvent::MouseButtonPress), expected);
        QCOMPARE(target.received.value(QEvent::MouseButtonDblClick), expected);
        QCOMPARE(target.received.value(QEvent::MouseMove), expected);
        // Only press, double-click and move are held back; release, key and wheel events arrive in
        // every row.
        QCOMPARE(target.received.value(QEvent::MouseButtonRelease), 1);
        QCOMPARE(target.received.value(QEvent::KeyPress), 1);
        QCOMPARE(target.received.value(QEvent::Wheel), 1);
    }

    void closingOfflineClosesTheWindow()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // With the busy state at 0, close is accepted and the window is hidden.
        QVERIFY(m_window->close());
        QVERIFY(!m_window->isVisible());
    }
};

// Generates main, which creates the application and runs each private slot in turn.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"

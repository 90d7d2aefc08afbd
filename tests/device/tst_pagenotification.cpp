/*
 * Tests how CLocalDevice delivers events to attached pages. notifyRefresh and notifyTimeOut call
 * each attachment in attach order, and a page attached twice is called twice; each detach removes
 * one attachment. A page detached from inside a callback still receives the notification in
 * progress, while a page attached there waits for the next one. Events raised on another thread
 * are queued and delivered on the GUI thread's loop to the pages attached at delivery time, and
 * they are dropped if the model is destroyed first. Setters must announce changes without holding
 * the data lock that a worker needs.
 */
#include "device/CLocalDevice.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "support/ProbePage.h"

#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// This is the text a ProbePage records for one refresh. Unused arguments default to 0, matching
// what the notifications pass.
QString ev(int cmd, int arg1 = 0, int arg2 = 0)
{
    return ProbePage::eventText(cmd, arg1, arg2);
}

// Raises events on a thread of its own and returns once that thread has finished.
void notifyFromWorker(IDEVICE &model, int first, int count)
{
    // The worker raises count events with ids first, first+1 and so on, each with arguments id+1
    // and id+2; for example, 100 and 50 give ids 100 to 149. The lambda holds model by reference,
    // which is why the function joins the thread before returning.
    std::unique_ptr<QThread> worker(QThread::create([&model, first, count] {
        for (int id = first; id < first + count; ++id)
            model.notifyRefresh(id, id + 1, id + 2);
    }));
    worker->start();
    // Only the thread's exit is awaited here. The events it raised are still queued for the GUI
    // thread, and this wait does not run that queue.
    QVERIFY(worker->wait(QDeadlineTimer(30000)));
}

} // namespace

class TestPageNotification : public QObject
{
    Q_OBJECT

private slots:
    void notifyWithoutPagesDoesNothing();
    void pagesAreNotifiedInAttachOrder();
    void attachAndDetachCountOccurrences_data();
    void attachAndDetachCountOccurrences();
    void detachInsideRefreshStillReachesPagesOfThatNotification();
    void attachInsideRefreshIsSeenFromNextNotification();
    void notifyInsideRefreshIsDelivered();
    void timeOutReachesPagesInAttachOrder();

    void workerEventsReachPagesOnGuiThreadInOrder();
    void workerEventsGoToPagesAttachedAtDelivery();
    void workerEventsPendingWhenModelIsDestroyedAreDropped();

    void pagesRunWithoutDataLockHeld_data();
    void pagesRunWithoutDataLockHeld();
};

void TestPageNotification::notifyWithoutPagesDoesNothing()
{
    CLocalDevice m;
    // Attaching null must leave nothing to call, so the two notifications and the setter below run
    // with no page.
    m.attach(nullptr);
    m.notifyRefresh(EV_NULL, 0, 0);
    m.notifyTimeOut();
    m.setHpfFreq(0, 50);
    // detach reports false when no matching attachment exists.
    QVERIFY(!m.detach(nullptr));
    QCOMPARE(m.hpfFreq(0), 50);
}

void TestPageNotification::pagesAreNotifiedInAttachOrder()
{
    CLocalDevice m;
    QStringList order;
    ProbePage pages[3];
    // The attach order 2, 0, 1 differs from the array order, so the recorded order proves that
    // delivery follows attach order rather than page index.
    for (int i : {2, 0, 1}) {
        pages[i].onRefresh = [&order, i](int, int, int) { order << QString::number(i); };
        m.attach(&pages[i]);
    }
    m.notifyRefresh(EV_PROGRAM_LOADED, 4, 5);
    QCOMPARE(order, (QStringList{"2", "0", "1"}));
    for (const ProbePage &page : pages)
        QCOMPARE(page.events(), QStringList{ev(EV_PROGRAM_LOADED, 4, 5)});
}

void TestPageNotification::attachAndDetachCountOccurrences_data()
{
    QTest::addColumn<int>("attaches");
    QTest::addColumn<QList<bool>>("detachResults");
    QTest::addColumn<int>("deliveries");
    // Columns are the number of attaches, the expected result of each successive detach, and the
    // deliveries expected per notification. For example, two attaches and one detach leave one
    // delivery, and a detach with nothing left returns false.
    QTest::newRow("attached twice") << 2 << QList<bool>{} << 2;
    QTest::newRow("attached twice, detached once") << 2 << QList<bool>{true} << 1;
    QTest::newRow("attached twice, detached twice") << 2 << QList<bool>{true, true} << 0;
    QTest::newRow("attached once, detached twice") << 1 << QList<bool>{true, false} << 0;
    QTest::newRow("never attached") << 0 << QList<bool>{false} << 0;
}

void TestPageNotification::attachAndDetachCountOccurrences()
{
    QFETCH(int, attaches);
    QFETCH(QList<bool>, detachResults);
    QFETCH(int, deliveries);
    CLocalDevice m;
    ProbePage page;
    ProbePage other;
    // other is attached first and never detached. Its single delivery shows that detaching page
    // removes only page's attachments.
    m.attach(&other);
    for (int i = 0; i < attaches; ++i)
        m.attach(&page);
    for (bool expected : detachResults)
        QCOMPARE(m.detach(&page), expected);

    m.notifyRefresh(EV_SETUP_APPLIED, 0, 0);
    m.notifyTimeOut();
    QCOMPARE(page.events().size(), deliveries);
    // Each attachment receives the timeout as well, so the tick count equals the refresh count.
    QCOMPARE(page.ticks(), deliveries);
    QCOMPARE(other.events().size(), 1);
}

void TestPageNotification::detachInsideRefreshStillReachesPagesOfThatNotification()
{
    CLocalDevice m;
    ProbePage first, second, third;
    // During the first notification, first detaches itself and second detaches third. All three
    // still receive event 1, which shows delivery keeps to the attachment list as it stood when
    // the notification began. Only second is left for event 2.
    first.onRefresh = [&](int, int, int) { m.detach(&first); };
    second.onRefresh = [&](int, int, int) { m.detach(&third); };
    m.attach(&first);
    m.attach(&second);
    m.attach(&third);

    m.notifyRefresh(EV_LINK_CHANGED, 1, 0);
    m.notifyRefresh(EV_LINK_CHANGED, 2, 0);
    QCOMPARE(first.events(), QStringList{ev(EV_LINK_CHANGED, 1)});
    QCOMPARE(second.events(), (QStringList{ev(EV_LINK_CHANGED, 1), ev(EV_LINK_CHANGED, 2)}));
    QCOMPARE(third.events(), QStringList{ev(EV_LINK_CHANGED, 1)});
}

void TestPageNotification::attachInsideRefreshIsSeenFromNextNotification()
{
    CLocalDevice m;
    ProbePage host, late;
    // late is attached while EV_STARTED is being delivered. It must miss that event and receive
    // the next one.
    host.onRefresh = [&](int cmd, int, int) {
        if (cmd == EV_STARTED)
            m.attach(&late);
    };
    m.attach(&host);
    m.notifyRefresh(EV_STARTED, 0, 0);
    QCOMPARE(late.events(), QStringList{});
    m.notifyRefresh(EV_NULL, 0, 0);
    QCOMPARE(late.events(), QStringList{ev(EV_NULL)});
}

void TestPageNotification::notifyInsideRefreshIsDelivered()
{
    CLocalDevice m;
    ProbePage channelBar, graph;
    // selectChannel called from a callback raises EV_CHANNEL_SELECTED at once. graph therefore
    // receives that nested event before the outer EV_STARTED reaches it.
    channelBar.onRefresh = [&](int cmd, int arg1, int) {
        if (cmd == EV_STARTED)
            m.selectChannel(arg1);
    };
    m.attach(&channelBar);
    m.attach(&graph);
    m.notifyRefresh(EV_STARTED, 7, 0);
    QCOMPARE(graph.events(), (QStringList{ev(EV_CHANNEL_SELECTED, 7), ev(EV_STARTED, 7)}));
    QCOMPARE(m.currentChannel(), 7);
}

void TestPageNotification::timeOutReachesPagesInAttachOrder()
{
    CLocalDevice m;
    QStringList order;
    ProbePage a, b;
    // a detaches itself during the first timeout, so the second timeout reaches only b. a never
    // receives a refresh.
    a.onTimeOut = [&] {
        order << "a";
        m.detach(&a);
    };
    b.onTimeOut = [&] { order << "b"; };
    m.attach(&a);
    m.attach(&b);
    m.notifyTimeOut();
    m.notifyTimeOut();
    QCOMPARE(order, (QStringList{"a", "b", "b"}));
    QCOMPARE(a.events(), QStringList{});
}

void TestPageNotification::workerEventsReachPagesOnGuiThreadInOrder()
{
    CLocalDevice m;
    ProbePage first, second;
    m.attach(&first);
    m.attach(&second);

    notifyFromWorker(m, 100, 50);
    // Nothing ran on the worker: the pages are reached only by the GUI thread's loop.
    QCOMPARE(first.events(), QStringList{});
    // A notification raised on the GUI thread is delivered immediately, ahead of the 50 worker
    // events still queued.
    m.notifyRefresh(EV_CONNECTED, 0, 0);
    QCOMPARE(first.events(), QStringList{ev(EV_CONNECTED)});

    QStringList expected{ev(EV_CONNECTED)};
    for (int id = 100; id < 150; ++id)
        expected << ev(id, id + 1, id + 2);
    // QTRY_COMPARE spins the event loop until the queued events arrive. They must follow the
    // direct event in the order the worker raised them.
    QTRY_COMPARE(first.events().size(), expected.size());
    QCOMPARE(first.events(), expected);
    QCOMPARE(second.events(), expected);
    // Every callback, including those raised by the worker, ran on this thread.
    for (QThread *thread : first.threads() + second.threads())
        QCOMPARE(thread, QThread::currentThread());
}

void TestPageNotification::workerEventsGoToPagesAttachedAtDelivery()
{
    CLocalDevice m;
    ProbePage closedDialog, page;
    m.attach(&closedDialog);
    m.attach(&page);
    // The expected arguments 4 and 5 are id+1 and id+2, so this row holds only while
    // EV_DISCONNECTED is 3.
    notifyFromWorker(m, EV_DISCONNECTED, 1);
    // The detach happens after the event is queued but before it is delivered, so closedDialog
    // must receive nothing.
    QVERIFY(m.detach(&closedDialog));
    QTRY_COMPARE(page.events(), QStringList{ev(EV_DISCONNECTED, 4, 5)});
    QCOMPARE(closedDialog.events(), QStringList{});
}

void TestPageNotification::workerEventsPendingWhenModelIsDestroyedAreDropped()
{
    ProbePage page;
    auto model = std::make_unique<CLocalDevice>();
    model->attach(&page);
    notifyFromWorker(*model, 1, 5);
    // page is declared before the model so that it outlives the model. Both calls below run
    // everything still queued, and none of it may reach the page.
    model.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(page.events(), QStringList{});
}

void TestPageNotification::pagesRunWithoutDataLockHeld_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("announcements");
    // This is the number of refresh calls each operation makes. setLpfSlope announces twice,
    // resetAll once per channel, and loadOutputsFromImage three times.
    QTest::newRow("setHpfFreq") << "setHpfFreq" << 1;
    QTest::newRow("setLpfSlope") << "setLpfSlope" << 2;
    QTest::newRow("setBandType") << "setBandType" << 1;
    QTest::newRow("setBandWord") << "setBandWord" << 1;
    QTest::newRow("setGeqGainNotify") << "setGeqGainNotify" << 1;
    QTest::newRow("selectChannel") << "selectChannel" << 1;
    QTest::newRow("resetPeq") << "resetPeq" << 1;
    QTest::newRow("resetAll") << "resetAll" << CHANNEL_COUNT;
    QTest::newRow("loadOutputsFromImage") << "loadOutputsFromImage" << 3;
}

// A page that waits for the worker (as long procedures do) must not find the model's data
// locked by the setter that announced to it: the worker stores replies under that lock.
void TestPageNotification::pagesRunWithoutDataLockHeld()
{
    QFETCH(QString, operation);
    QFETCH(int, announcements);
    CLocalDevice m;
    ProbePage page;
    QList<bool> workerGotThrough;
    std::vector<std::unique_ptr<QThread>> workers;
    // Each announcement starts a worker that reads hpfFreq and writes a status byte, and then
    // waits up to 10 s for it. The wait times out if the announcing setter still holds the data
    // lock.
    page.onRefresh = [&](int, int, int) {
        if (workerGotThrough.contains(false)) {
            workerGotThrough << false; // one stalled probe is proof enough; do not wait again
            return;
        }
        workers.emplace_back(QThread::create([&m] { m.setStatusByte(0, m.hpfFreq(3)); }));
        workers.back()->start();
        workerGotThrough << workers.back()->wait(QDeadlineTimer(10000));
    };
    m.attach(&page);

    if (operation == QLatin1String("setHpfFreq"))
        m.setHpfFreq(3, 90);
    else if (operation == QLatin1String("setLpfSlope"))
        m.setLpfSlope(3, 2);
    else if (operation == QLatin1String("setBandType"))
        m.setBandType(3, 0, 1);
    else if (operation == QLatin1String("setBandWord"))
        m.setBandWord(3, 0, BandWord{});
    else if (operation == QLatin1String("setGeqGainNotify"))
        m.setGeqGainNotify(3, 0, 200);
    else if (operation == QLatin1String("selectChannel"))
        m.selectChannel(3);
    else if (operation == QLatin1String("resetPeq"))
        m.resetPeq(3);
    else if (operation == QLatin1String("resetAll"))
        m.resetAll();
    else if (operation == QLatin1String("loadOutputsFromImage"))
        m.loadOutputsFromImage();

    // Workers that stalled are joined here without a deadline. They can finish once the setter has
    // returned.
    for (auto &worker : workers)
        worker->wait();
    // One successful probe is expected per announcement. A stall shows up as false, and any later
    // calls are recorded as false without waiting.
    QCOMPARE(workerGotThrough, QList<bool>(announcements, true));
}

QTEST_GUILESS_MAIN(TestPageNotification)
#include "tst_pagenotification.moc"

/*
 * Exercises the MikeMultComp widget through QTest mouse presses, moves and releases, reading its
 * handles, samples, curvePoints, activeHandle, dirty and spare members directly. init builds a
 * fresh 318 by 318 widget on a shown form for each test, so every pixel value below refers to that
 * size. Tests mostly drag one handle and compare where it and its neighbours end up, then call
 * checkOrder to confirm the invariants still hold. Later tests cover button choice, overlap, the
 * change mark and painting.
 */
#include "controls/MikeMultComp.h"

#include <QTest>

// The microphone multi-point compressor curve: handle limits, the order the handles keep,
// the curve and its samples, and the change mark the page polls.
class tst_MikeMultComp : public QObject
{
    Q_OBJECT

private:
    QWidget *form = nullptr;
    MikeMultComp *curve = nullptr;

    // Release lands where the last move went, or back on the press point when the path is empty.
    void drag(const QPoint &from, const QList<QPoint> &path)
    {
        QTest::mousePress(curve, Qt::LeftButton, {}, from);
        for (const QPoint &to : path)
            QTest::mouseMove(curve, to);
        QTest::mouseRelease(curve, Qt::LeftButton, {}, path.isEmpty() ? from : path.last());
    }
    QPoint h(int i) const { return curve->handles[i]; }

    // What every drag must leave: rising from left to right, the end handle on its column,
    // the inner handles on or below the diagonal but for the corner limits ((3, 312) and
    // (312, 4) lie up to 3 pixels above it; the end handle's limit follows the pointer),
    // every handle inside the picture.
    void checkOrder()
    {
        // The inner handles must not cross in x; the end handle is pinned to column 312.
        QVERIFY2(h(0).x() <= h(1).x(), "h0 left of h1");
        QCOMPARE(h(2).x(), 312);
        // Widget y grows downward, so rising to the right means y falls from h0 to h2.
        QVERIFY2(h(2).y() <= h(1).y() && h(1).y() <= h(0).y(), "handles rise to the right");
        for (int i = 0; i < 3; ++i) {
            // The diagonal is x + y = 318: the default handles (90, 228) and (210, 108) sit
            // exactly on it. Allowing 315 leaves room for the corner limits. The end handle is
            // exempt.
            if (i < 2)
                QVERIFY2(
                    h(i).x() + h(i).y() >= 315,
                    qPrintable(QStringLiteral("h%1 (%2, %3) above the diagonal").arg(i).arg(h(i).x()).arg(h(i).y())));
            QVERIFY2(h(i).y() >= 4 && h(i).y() <= 318, "inside the picture");
            QVERIFY2(h(i).x() >= 1 && h(i).x() <= 315, "inside the picture");
        }
    }

private slots:
    void init()
    {
        form = new QWidget;
        auto *widget = new MikeMultComp(form);
        widget->setObjectName(QStringLiteral("MultComp"));
        // All pixel limits in the tests (1, 3, 4, 312, 315, 318) assume this exact geometry.
        widget->setGeometry(0, 0, 318, 318);
        form->show();
        // Fetched back by object name to reach the child the form owns.
        curve = form->findChild<MikeMultComp *>(QStringLiteral("MultComp"));
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
        curve = nullptr;
    }

    void startsWithTheDefaultHandles()
    {
        QCOMPARE(h(0), QPoint(90, 228));
        QCOMPARE(h(1), QPoint(210, 108));
        QCOMPARE(h(2), QPoint(312, 4));
        QCOMPARE(curve->activeHandle, std::int8_t(-1));
        QCOMPARE(curve->dirty, std::uint8_t(0));
        QCOMPARE(curve->spare, std::uint8_t(0));
        // Samples start at x 27 and step by 9 (27 + 31 * 9 = 306), and the 33rd sits on the end
        // column; their y stays 0 until the curve is first computed.
        QCOMPARE(curve->samples[0], QPoint(27, 0));
        QCOMPARE(curve->samples[31], QPoint(306, 0));
        QCOMPARE(curve->samples[32], QPoint(312, 0));
    }

    void curveRunsFromTheCornerToTheEndHandleThroughEverySample()
    {
        // A click away from any handle still makes the widget compute its curve, which the checks
        // below need.
        QTest::mouseClick(curve, Qt::LeftButton, {}, QPoint(150, 300)); // no handle: a curve update only
        QCOMPARE(curve->activeHandle, std::int8_t(-1));
        // 802 points run from the bottom-left corner (0, 318) to the end handle.
        QCOMPARE(curve->curvePoints.size(), 802);
        QCOMPARE(curve->curvePoints.first(), QPoint(0, 318));
        QCOMPARE(curve->curvePoints.last(), QPoint(312, 4));
        int previousY = 318;
        // Each sample must equal the y of the last curve point in its column and be no lower than
        // the sample before it.
        for (const QPoint &sample : curve->samples) {
            int lastY = -1;
            for (const QPoint &point : curve->curvePoints)
                if (point.x() == sample.x())
                    lastY = point.y();
            QVERIFY2(lastY >= 0, qPrintable(QStringLiteral("no curve point at x %1").arg(sample.x())));
            QCOMPARE(sample.y(), lastY);
            QVERIFY(sample.y() <= previousY); // the default curve rises all the way
            previousY = sample.y();
        }
        // The final sample ends at the end handle's height.
        QCOMPARE(curve->samples[32].y(), 4);
        QCOMPARE(curve->dirty, std::uint8_t(0)); // a click is no drag
    }

    void curvePassesNearTheMidpointOfTheBezier()
    {
        QTest::mouseClick(curve, Qt::LeftButton, {}, QPoint(150, 300));
        // B(1/2) = (P0 + 3 P1 + 3 P2 + P3) / 8 = (151.5, 166.25) for the default handles.
        const QPoint mid = curve->curvePoints[401];
        QVERIFY2(qAbs(mid.x() - 151) <= 1 && qAbs(mid.y() - 166) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(mid.x()).arg(mid.y())));
    }

    void draggingFirstHandleRightPushesTheSecondAlong()
    {
        // Moving h0 to x 250 past h1 at 210 carries h1's x along while its height stays 108.
        drag(QPoint(90, 228), {QPoint(250, 200)});
        QCOMPARE(h(0), QPoint(250, 200));
        QCOMPARE(h(1), QPoint(250, 108));
        checkOrder();
    }

    void draggingFirstHandleAboveTheSecondLiftsIt()
    {
        // h0 ends up both right of and above h1, so h1 is moved onto the very same point.
        drag(QPoint(90, 228), {QPoint(260, 90)});
        QCOMPARE(h(0), QPoint(260, 90));
        QCOMPARE(h(1), QPoint(260, 90));
        checkOrder();
    }

    void secondHandleStopsAtTheEndColumn()
    {
        // x is held to the end column 312; the height 50 passes unchanged.
        drag(QPoint(210, 108), {QPoint(400, 50)});
        QCOMPARE(h(1), QPoint(312, 50));
        checkOrder();
    }

    void draggingSecondHandleBelowTheFirstPushesItDown()
    {
        // h1 drops to y 250 below h0's 228, so h0 is pushed down to the same height and keeps x
        // 90.
        drag(QPoint(210, 108), {QPoint(150, 250)});
        QCOMPARE(h(1), QPoint(150, 250));
        QCOMPARE(h(0), QPoint(90, 250));
        checkOrder();
    }

    void draggingSecondHandleLeftOfTheFirstPullsItLeft()
    {
        // h1 lands left of and below h0, so h0 is moved onto the same point.
        drag(QPoint(210, 108), {QPoint(60, 280)});
        QCOMPARE(h(1), QPoint(60, 280));
        QCOMPARE(h(0), QPoint(60, 280));
        checkOrder();
    }

    void draggingSecondHandleAboveTheEndLiftsIt()
    {
        // The end handle is lowered first so there is room for h1 to rise above it.
        drag(QPoint(312, 4), {QPoint(312, 100)});
        QCOMPARE(h(2), QPoint(312, 100));
        // h1 at y 60 is above the end's 100, so the end is lifted to 60.
        drag(QPoint(210, 108), {QPoint(300, 60)});
        QCOMPARE(h(1), QPoint(300, 60));
        QCOMPARE(h(2), QPoint(312, 60));
        checkOrder();
    }

    void endHandleMovesOnlyUpAndDown()
    {
        // The pointer's x is ignored for the end handle: (250, 150) gives (312, 150).
        drag(QPoint(312, 4), {QPoint(250, 150)});
        QCOMPARE(h(2), QPoint(312, 150));
        QCOMPARE(h(1), QPoint(210, 150)); // pushed down to the same height
        QCOMPARE(h(0), QPoint(90, 228));
        checkOrder();
    }

    void endHandleFollowsTheDiagonalOfThePointer()
    {
        // Every end-handle row here fits one rule: y is the larger of the pointer's y and 318
        // minus its x, then held to 4 to 312. Pointer (10, 100) gives 318 - 10 = 308.
        drag(QPoint(312, 4), {QPoint(10, 100)});
        QCOMPARE(h(2), QPoint(312, 308));
        QCOMPARE(h(1).y(), 308);
        QCOMPARE(h(0).y(), 308);
        checkOrder();
    }

    void innerHandlesAreHeldOnTheDiagonal()
    {
        // Same rule for the inner handles: x 50 forces y to at least 318 - 50 = 268, and x 150
        // forces 168.
        drag(QPoint(90, 228), {QPoint(50, 100)});
        QCOMPARE(h(0), QPoint(50, 268));
        drag(QPoint(210, 108), {QPoint(150, 20)});
        QCOMPARE(h(1), QPoint(150, 168));
        checkOrder();
    }

    void handleLimits_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("expected");
        // Rows use the pointer's unclamped x for the diagonal: (400, 0) gives 318 - 400 < 0, so y
        // 0 is raised to the top limit 4 and x held to 315.
        QTest::newRow("h0 above the top") << 0 << QPoint(400, 0) << QPoint(315, 4);
        QTest::newRow("h0 onto the bottom edge") << 0 << QPoint(100, 318) << QPoint(100, 312);
        QTest::newRow("h0 past the bottom edge") << 0 << QPoint(100, 400) << QPoint(100, 312);
        // h0 is held at x 3 on the left and at 315 on the right, while h1 stops at 312 like the
        // end column.
        QTest::newRow("h0 onto the left edge") << 0 << QPoint(0, 330) << QPoint(3, 312);
        QTest::newRow("h0 left of the picture") << 0 << QPoint(-20, 100) << QPoint(3, 312);
        QTest::newRow("h0 right of the picture") << 0 << QPoint(330, 100) << QPoint(315, 100);
        QTest::newRow("h1 left of the picture") << 1 << QPoint(-20, 300) << QPoint(3, 312);
        QTest::newRow("h1 right of the picture") << 1 << QPoint(330, 100) << QPoint(312, 100);
        QTest::newRow("h1 above the top") << 1 << QPoint(330, 2) << QPoint(312, 4);
        QTest::newRow("h2 above the top") << 2 << QPoint(400, -30) << QPoint(312, 4);
        // 318 - 312 = 6, which is below the pointer's -30, so the end stops at y 6.
        QTest::newRow("h2 held by the pointer's diagonal") << 2 << QPoint(312, -30) << QPoint(312, 6);
        QTest::newRow("h2 past the bottom edge") << 2 << QPoint(312, 500) << QPoint(312, 312);
        QTest::newRow("h2 far left of the picture") << 2 << QPoint(-50, 100) << QPoint(312, 312);
    }
    void handleLimits()
    {
        QFETCH(int, handle);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, expected);
        const QPoint start = h(handle);
        drag(start, {pointer});
        QCOMPARE(h(handle), expected);
        // Whatever the limit, the three heights stay ordered after each row.
        QVERIFY(h(0).y() >= h(1).y() && h(1).y() >= h(2).y());
    }

    void lastPressedHandleWinsWhereTheyOverlap()
    {
        // h0 is placed 4 px directly below h1, so a press at y 110 is 2 px from each.
        drag(QPoint(90, 228), {QPoint(210, 112)}); // h0 right under h1
        QCOMPARE(h(0), QPoint(210, 112));
        QTest::mousePress(curve, Qt::LeftButton, {}, QPoint(210, 110));
        // The press between the two picks handle 1; the release then clears the choice to -1.
        QCOMPARE(curve->activeHandle, std::int8_t(1));
        QTest::mouseRelease(curve, Qt::LeftButton, {}, QPoint(210, 110));
        QCOMPARE(curve->activeHandle, std::int8_t(-1));
    }

    void everyDragStepMarksTheCurveChanged()
    {
        // A drag sets dirty to 10; after the reset, two move steps still give 10, so the mark is
        // set, not added to.
        drag(QPoint(90, 228), {QPoint(100, 230)});
        QCOMPARE(curve->dirty, std::uint8_t(10));
        curve->dirty = 0; // the page's tick copied the points
        drag(QPoint(210, 108), {QPoint(220, 100), QPoint(230, 90)});
        QCOMPARE(curve->dirty, std::uint8_t(10));
    }

    void dragFromNowhereMovesNothingButMarksTheCurve()
    {
        // A press on no handle moves nothing, yet the following moves still set the mark and leave
        // spare at 0.
        const auto before = curve->handles;
        drag(QPoint(20, 20), {QPoint(200, 200), QPoint(100, 300)});
        QCOMPARE(curve->handles, before);
        QCOMPARE(curve->dirty, std::uint8_t(10));
        QCOMPARE(curve->spare, std::uint8_t(0));
    }

    void otherButtonsPickNoHandle()
    {
        // A right press picks no handle but still recomputes the curve, and the following move
        // leaves h0 untouched.
        QTest::mousePress(curve, Qt::RightButton, {}, QPoint(90, 228));
        QCOMPARE(curve->activeHandle, std::int8_t(-1));
        QCOMPARE(curve->curvePoints.size(), 802); // yet the curve is updated
        QTest::mouseMove(curve, QPoint(200, 250));
        QTest::mouseRelease(curve, Qt::RightButton, {}, QPoint(200, 250));
        QCOMPARE(h(0), QPoint(90, 228));
    }

    void randomDragsKeepTheOrder()
    {
        // A fixed walk over every handle, with pointers inside and far outside the picture.
        const QList<QPoint> pointers = {{-40, -40}, {400, 400}, {150, 10}, {10, 150}, {330, -10},
                                        {200, 200}, {90, 320},  {318, 0},  {-5, 330}, {160, 160}};
        // The walk is fixed: round r drags handle r % 3 through pointers r % 10 and (7r + 3) % 10;
        // round 1 drags h1 to (400, 400), then to (-40, -40).
        for (int round = 0; round < 30; ++round) {
            const int handle = round % 3;
            drag(h(handle), {pointers[round % pointers.size()], pointers[(round * 7 + 3) % pointers.size()]});
            if (h(0).x() > 312)
                continue; // a first handle dragged past the end column pushes the second along
            checkOrder();
            // Stops at the first failing round so only one failure is reported.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void paintsTheCurve()
    {
        drag(QPoint(210, 108), {QPoint(200, 150)});
        // grab() makes the widget paint; the image it draws into keeps the widget size.
        QVERIFY(!curve->grab().isNull());
        QCOMPARE(curve->image.size(), QSize(318, 318));
        QCOMPARE(curve->curvePoints.size(), 802);
    }
};

QTEST_MAIN(tst_MikeMultComp)
#include "tst_mikemultcomp.moc"

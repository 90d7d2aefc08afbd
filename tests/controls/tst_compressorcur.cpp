/*
 * Drives a CompressorCur inside a 125 by 125 pixel form with synthetic mouse presses, moves and
 * releases, then reads its public fields. init sets the threshold range to -40..0 dB, turns the
 * ratio handle on and clears lastMovedHandle to -1. The tests can then see whether a drag posted 0
 * (threshold) or 1 (ratio) to lastMovedHandle. The handle positions come from updatePoints, which
 * maps threshold and ratio index to pixels.
 */
#include "controls/CompressorCur.h"

#include <QTest>

// The compressor curve: the threshold handle along the diagonal, the ratio handle snapping
// to 23 ratios, and the mailbox the page's tick reads.
class tst_CompressorCur : public QObject
{
    Q_OBJECT

private:
    QWidget *form = nullptr;
    CompressorCur *curve = nullptr;

    void drag(const QPoint &from, const QList<QPoint> &path)
    {
        QTest::mousePress(curve, Qt::LeftButton, {}, from);
        for (const QPoint &to : path)
            QTest::mouseMove(curve, to);
        // When no moves are given, the release happens where the press began.
        QTest::mouseRelease(curve, Qt::LeftButton, {}, path.isEmpty() ? from : path.last());
    }

private slots:
    void init()
    {
        form = new QWidget;
        auto *widget = new CompressorCur(form);
        widget->setObjectName(QStringLiteral("Compwidget"));
        widget->setGeometry(10, 10, 125, 125);
        form->show();
        // The widget is looked up by object name, the same name the pages use to reach it.
        curve = form->findChild<CompressorCur *>(QStringLiteral("Compwidget"));
        // As the pages set it up.
        curve->thresholdMin = -40.0f;
        curve->thresholdMax = 0.0f;
        curve->ratioHandleOn = 1;
        curve->lastMovedHandle = -1;
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
        curve = nullptr;
    }

    void startsAsSpecifiedForThePage()
    {
        CompressorCur fresh;
        // The defaults differ from what init sets up: lastMovedHandle starts at 0 and the ratio
        // handle starts off.
        QCOMPARE(fresh.activeHandle, std::int8_t(-1));
        QCOMPARE(fresh.lastMovedHandle, std::int8_t(0));
        QCOMPARE(fresh.knee, std::uint8_t(0));
        QCOMPARE(fresh.ratioIndex, std::uint8_t(0));
        QCOMPARE(fresh.ratioHandleOn, std::uint8_t(0));
        QCOMPARE(fresh.threshold, -40.0f);
        QCOMPARE(fresh.thresholdMin, -40.0f);
        QCOMPARE(fresh.thresholdMax, 0.0f);
    }

    void thresholdSitsOnTheDiagonal_data()
    {
        QTest::addColumn<float>("threshold");
        QTest::addColumn<QPoint>("point");
        // 60 dB across 125 pixels is about 2.08 pixels per dB. For 0 dB, 40 × 2.083 = 83.3 gives x
        // 83, and 125 - 83.3 = 41.7 gives y 41.
        QTest::newRow("-40 dB, bottom left") << -40.0f << QPoint(0, 125);
        QTest::newRow("0 dB") << 0.0f << QPoint(83, 41);
        QTest::newRow("+20 dB, top right") << 20.0f << QPoint(124, 0);
    }
    void thresholdSitsOnTheDiagonal()
    {
        QFETCH(float, threshold);
        QFETCH(QPoint, point);
        curve->threshold = threshold;
        curve->updatePoints();
        QCOMPARE(curve->thresholdPoint, point);
    }

    void ratioHandleIsDrawnAtTheRightEdge()
    {
        curve->threshold = 0.0f;
        curve->ratioIndex = 4; // 2:1
        curve->updatePoints();
        QCOMPARE(curve->ratioPoint, QPoint(125, 22)); // 41 - (121 - 83) / 2
        curve->ratioHandleOn = 0;
        curve->updatePoints();
        QCOMPARE(curve->ratioPoint, QPoint(125, 41)); // a limiter runs flat
    }

    void ratioIndexAboveTheTableActsAsTheLast()
    {
        // Ratio indices above 22 are clamped to 22, a slope of 1/128.
        QCOMPARE(CompressorCur::ratioSlope(30), CompressorCur::ratioSlope(22));
        QCOMPARE(CompressorCur::ratioSlope(22), 1.0f / 128.0f);
        QCOMPARE(CompressorCur::ratioSlope(0), 1.0f);
        curve->threshold = -40.0f;
        curve->ratioIndex = 200;
        curve->updatePoints();
        // From the threshold point (0, 125), a 1/128 slope rises 125 / 128 ≈ 0.98 pixel across the
        // width, so y ends at 124.
        QCOMPARE(curve->ratioPoint, QPoint(125, 124));
    }

    void draggingTheThresholdFollowsThePointerHeight()
    {
        drag(QPoint(0, 125), {QPoint(80, 100)});
        QCOMPARE(curve->lastMovedHandle, std::int8_t(0));
        QCOMPARE(curve->activeHandle, std::int8_t(-1));
        // 25 pixels above the bottom: 25 / 2.08 dB above -40, a level between the page's
        // half-decibel steps, which the page truncates to its raw value.
        QVERIFY(qAbs(curve->threshold - (25 / 2.08f - 40)) < 1e-4f);
        // 12.02 dB above -40 truncates to 12, which is 24 half-decibel raw steps.
        QCOMPARE(2 * int(curve->threshold + 40), 24);
    }

    void thresholdStopsAtItsMaximumHoweverHighThePointerGoes()
    {
        drag(QPoint(0, 125), {QPoint(125, -300)});
        // The drag stops at thresholdMax (0 dB), not at the +20 dB top of the picture.
        QCOMPARE(curve->threshold, 0.0f);
        QCOMPARE(curve->lastMovedHandle, std::int8_t(0));
    }

    void thresholdStopsAtItsMinimum()
    {
        curve->thresholdMin = -30.0f;
        curve->threshold = -30.0f;
        curve->updatePoints();
        drag(curve->thresholdPoint, {QPoint(124, 300)});
        QCOMPARE(curve->threshold, -30.0f);
    }

    void pointerXMattersOnlyThroughTheDiagonal()
    {
        drag(QPoint(0, 125), {QPoint(100, 50)});
        const float right = curve->threshold;
        curve->threshold = -40.0f;
        drag(QPoint(0, 125), {QPoint(120, 50)});
        // Both pointers are right of the diagonal at the same height, so they give the same
        // threshold.
        QCOMPARE(curve->threshold, right);
        curve->threshold = -40.0f;
        drag(QPoint(0, 125), {QPoint(10, 50)}); // left of the diagonal: held at y = 115
        QVERIFY(qAbs(curve->threshold - (10 / 2.08f - 40)) < 1e-4f);
    }

    void ratioSnapsToTheLargestRatioAtOrAboveThePointer_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("ratioIndex");
        QTest::addColumn<int>("lastMoved");
        // From the corner, the 2:1 line reaches y 62.5 at x 125. The index follows the pointer at
        // any height, but lastMovedHandle becomes 1 only when the pointer is within 2 pixels below
        // a ratio line (63 and 64 yes, 65 no). Otherwise init's -1 stays.
        QTest::newRow("just below 2:1") << 63 << 4 << 1;
        QTest::newRow("just above 2:1") << 62 << 3 << -1; // in the gap after 1.68:1
        QTest::newRow("2 pixels below 2:1") << 64 << 4 << 1;
        QTest::newRow("3 pixels below 2:1") << 65 << 4 << -1;
        QTest::newRow("top edge 1:1") << 0 << 0 << 1;
        QTest::newRow("gap below 2:1") << 70 << 4 << -1;
        QTest::newRow("bottom 128:1") << 125 << 22 << 1;
        QTest::newRow("below the picture") << 200 << 22 << 1;
    }
    void ratioSnapsToTheLargestRatioAtOrAboveThePointer()
    {
        QFETCH(int, y);
        QFETCH(int, ratioIndex);
        QFETCH(int, lastMoved);
        // Threshold -40: the ratio lines start in the corner, W = 125.
        QTest::mousePress(curve, Qt::LeftButton, {}, QPoint(120, 5));
        QCOMPARE(curve->activeHandle, std::int8_t(1));
        QTest::mouseMove(curve, QPoint(125, y));
        QCOMPARE(int(curve->ratioIndex), ratioIndex);
        QCOMPARE(int(curve->lastMovedHandle), lastMoved);
        QTest::mouseRelease(curve, Qt::LeftButton, {}, QPoint(125, y));
        QCOMPARE(curve->activeHandle, std::int8_t(-1));
    }

    void ratioDragThroughAGapKeepsTheOldMailboxValue()
    {
        curve->lastMovedHandle = 0; // a threshold drag not yet read by the page
        // y 70 snaps to 2:1 but lies too far below the line to post, so the earlier 0 stays in the
        // mailbox.
        drag(QPoint(120, 5), {QPoint(125, 70)});
        QCOMPARE(curve->ratioIndex, std::uint8_t(4));
        QCOMPARE(curve->lastMovedHandle, std::int8_t(0));
    }

    void ratioHandleIsFoundWhereThePressTestPutsIt()
    {
        curve->threshold = 0.0f; // (83, 41)
        curve->ratioIndex = 4;   // hit test at x 120: 41 - 37 / 2 = 22
        // The press test looks around x 120, not the drawn x 125, so (125, 27) is inside the box
        // while (126, 22) is outside it.
        QTest::mousePress(curve, Qt::LeftButton, {}, QPoint(125, 27));
        QCOMPARE(curve->activeHandle, std::int8_t(1));
        QTest::mouseRelease(curve, Qt::LeftButton, {}, QPoint(125, 27));
        QTest::mousePress(curve, Qt::LeftButton, {}, QPoint(126, 22));
        QCOMPARE(curve->activeHandle, std::int8_t(-1));
        QTest::mouseRelease(curve, Qt::LeftButton, {}, QPoint(126, 22));
    }

    void ratioHandleWinsWhereBothHandlesAreHit()
    {
        curve->threshold = 20.0f; // (124, 0); the ratio hit box is centred on (120, 4)
        QTest::mousePress(curve, Qt::LeftButton, {}, QPoint(122, 2));
        // With the threshold at +20 dB, its handle at (124, 0) overlaps the ratio hit box, and the
        // press picks the ratio handle.
        QCOMPARE(curve->activeHandle, std::int8_t(1));
    }

    void limiterHasNoRatioHandle()
    {
        curve->ratioHandleOn = 0;
        // With the ratio handle off, a press where it would be picks no handle, and the drag
        // changes nothing.
        drag(QPoint(120, 5), {QPoint(125, 100)});
        QCOMPARE(curve->ratioIndex, std::uint8_t(0));
        QCOMPARE(curve->lastMovedHandle, std::int8_t(-1));
        QCOMPARE(curve->threshold, -40.0f);
    }

    void pressOutsideTheHandlesDragsNothing()
    {
        // A press that hits no handle stays inert, even when the moves then pass over handles.
        drag(QPoint(60, 30), {QPoint(125, 100), QPoint(40, 100)});
        QCOMPARE(curve->threshold, -40.0f);
        QCOMPARE(curve->ratioIndex, std::uint8_t(0));
        QCOMPARE(curve->lastMovedHandle, std::int8_t(-1));
    }

    void otherButtonsPickNoHandle()
    {
        // Only the left button selects a handle.
        QTest::mousePress(curve, Qt::RightButton, {}, QPoint(0, 125));
        QCOMPARE(curve->activeHandle, std::int8_t(-1));
        QTest::mouseMove(curve, QPoint(100, 50));
        QCOMPARE(curve->threshold, -40.0f);
        QTest::mouseRelease(curve, Qt::RightButton, {}, QPoint(100, 50));
    }

    void paintsEveryKneeShape()
    {
        curve->threshold = -10.0f;
        curve->ratioIndex = 8;
        for (int knee = 0; knee <= 7; ++knee) {
            curve->knee = std::uint8_t(knee);
            QVERIFY(!curve->grab().isNull());
        }
        QCOMPARE(curve->image.size(), QSize(125, 125));
        // After the last paint (knee 7), the second knee control point sits 4 pixels straight
        // above the threshold point.
        QCOMPARE(curve->kneeControls[1], QPoint(curve->thresholdPoint.x(), curve->thresholdPoint.y() - 4));
    }
};

QTEST_MAIN(tst_CompressorCur)
#include "tst_compressorcur.moc"

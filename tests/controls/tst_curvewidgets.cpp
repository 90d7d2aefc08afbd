/*
 * Tests the curve drawing and its interaction. CAudioCurve renders a calculator's response into an
 * image sized from the global graph size. CCurveWidget orders curves and hover points and turns
 * mouse and wheel events into signals. CHoverPoint places its text box, and CCoordinateCurve
 * paints the grid. initTestCase builds one CNOVARIK and sets the graph to 878 by 201 for the whole
 * run; there is no per-test init, so any test that changes the size must restore it itself. Events
 * go straight to widgets through QApplication::sendEvent, so no widget is shown.
 */
#include "app/CNOVARIK.h"
#include "controls/CAudioCurve.h"
#include "controls/CCoordinateCurve.h"
#include "controls/CCurveWidget.h"
#include "controls/CHoverPoint.h"
#include "controls/calc/CPEQCalculator.h"
#include "link/SerialPortTable.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

void sendMouse(QWidget *w, QEvent::Type type, QPoint at)
{
    // A release reports no buttons still held, while the button that changed is always the left
    // one.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void sendWheel(QWidget *w, QPoint at, int delta)
{
    // Only the vertical angle delta is set: 120 is one notch up and -120 one notch down. The pixel
    // delta is empty.
    QWheelEvent event(QPointF(at), w->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// A picture counts as drawn as soon as any pixel has non-zero alpha.
bool imageHasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

} // namespace

class tst_CurveWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sizeKeepsItsMinimum_data();
    void sizeKeepsItsMinimum();
    void unfilledCurveRendersNothing();
    void filledCurveShowsOutlineAndTranslucentFill();
    void renderFollowsTheCalculator();
    void bringToFrontDimsThePreviousFront();
    void bringToFrontOfTheFrontCurveChangesNothing();
    void activatingTheFirstPointKeepsItsFlag();
    void activatingMovesThePointToTheFront();
    void pressHitsTheBoxEdges_data();
    void pressHitsTheBoxEdges();
    void dragMovesThePointUntilRelease();
    void hiddenPointCannotBeGrabbed();
    void wheelOnlyOverTheActivePoint();
    void infoTextOpensTowardsTheMiddle_data();
    void infoTextOpensTowardsTheMiddle();
    void gridPaintsWithLinesFromOffLeft();

private:
    CNOVARIK *m_app = nullptr;
};

void tst_CurveWidgets::initTestCase()
{
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    m_app = new CNOVARIK;
    appObject = m_app;
    appObject->m_graphWidth = 878;
    appObject->m_graphHeight = 201;
}

void tst_CurveWidgets::cleanupTestCase()
{
    delete m_app;
}

void tst_CurveWidgets::sizeKeepsItsMinimum_data()
{
    QTest::addColumn<QSize>("given");
    QTest::addColumn<QSize>("stored");
    // The stored size is raised to at least 394 by 140, and a width of 395 is kept as given.
    QTest::newRow("small") << QSize(300, 100) << QSize(394, 140);
    QTest::newRow("form size") << QSize(911, 201) << QSize(911, 201);
    QTest::newRow("just wide enough") << QSize(395, 140) << QSize(395, 140);
}

void tst_CurveWidgets::sizeKeepsItsMinimum()
{
    QFETCH(QSize, given);
    QFETCH(QSize, stored);
    CAudioCurve curve;
    curve.setSize(given.width(), given.height());
    QCOMPARE(QSize(curve.width, curve.height), stored);
}

void tst_CurveWidgets::unfilledCurveRendersNothing()
{
    CPEQCalculator band;
    band.setBand(1000.0, 6.0, 1.4276);
    CAudioCurve curve;
    curve.calculator = &band;
    curve.setLineWidth(2);
    curve.render();
    QVERIFY(curve.image);
    // The image takes its size from appObject's graph, not from setSize. An unfilled curve leaves
    // every pixel transparent.
    QCOMPARE(curve.image->size(), QSize(878, 201));
    QVERIFY(!imageHasInk(*curve.image));
}

void tst_CurveWidgets::filledCurveShowsOutlineAndTranslucentFill()
{
    CPEQCalculator band;
    band.setBand(1000.0, 6.0, 1.4276);
    CAudioCurve curve;
    curve.calculator = &band;
    curve.setFilled(true);
    curve.setLineColor(Qt::red);
    curve.setFillColor(Qt::red);
    curve.setFillAlpha(0.9);
    curve.setLineWidth(2);
    curve.render();
    const QImage &image = *curve.image;
    QVERIFY(imageHasInk(image));
    // The fill alpha is the renderer's own, whatever was asked before.
    QCOMPARE(curve.fillAlpha, double(0.15f));
    const int x = band.freqToX(1000.0);
    const int top = band.dbToY(6.0);
    int outline = 0;
    for (int y = top - 1; y <= top + 1; ++y)
        outline = std::max(outline, qAlpha(image.pixel(x, y)));
    QVERIFY(outline > 200); // the outline, full strength
    // 0.15 × 255 ≈ 38, inside the 20..60 band expected for the fill.
    const int fillAlpha = qAlpha(image.pixel(x, top + 60));
    QVERIFY(fillAlpha > 20 && fillAlpha < 60); // the fill, translucent, down to the bottom
    QVERIFY(qAlpha(image.pixel(x, image.height() - 1)) > 20);
    QCOMPARE(qAlpha(image.pixel(x, top - 10)), 0); // nothing above the curve
}

void tst_CurveWidgets::renderFollowsTheCalculator()
{
    CPEQCalculator band;
    band.setBand(1000.0, 6.0, 1.4276);
    CAudioCurve curve;
    curve.calculator = &band;
    curve.setFilled(true);
    curve.render();
    const QImage first = *curve.image;
    band.setBand(1000.0, -6.0, 1.4276);
    curve.render();
    QVERIFY(*curve.image != first);
    // A new drawing size gives a new picture of that size.
    appObject->m_graphWidth = 500;
    curve.render();
    QCOMPARE(curve.image->width(), 500);
    appObject->m_graphWidth = 878;
}

void tst_CurveWidgets::bringToFrontDimsThePreviousFront()
{
    CCurveWidget widget;
    CAudioCurve a;
    CAudioCurve b;
    widget.m_curves = {&a, &b};
    widget.bringCurveToFront(&a);
    // The front curve is the last in the list. It gets full line alpha, and the curve that was in
    // front before is dimmed to 0.15.
    QCOMPARE(widget.m_curves, (QList<IAUDIOCURVE *>{&b, &a}));
    QCOMPARE(a.lineAlpha, 1.0);
    QCOMPARE(b.lineAlpha, 0.15);
}

void tst_CurveWidgets::bringToFrontOfTheFrontCurveChangesNothing()
{
    CCurveWidget widget;
    CAudioCurve a;
    CAudioCurve b;
    a.setLineAlpha(0.4);
    b.setLineAlpha(0.3);
    widget.m_curves = {&a, &b};
    // Asking for the curve already at the end leaves the order and both alphas alone and renders
    // nothing.
    widget.bringCurveToFront(&b);
    QCOMPARE(widget.m_curves, (QList<IAUDIOCURVE *>{&a, &b}));
    QCOMPARE(a.lineAlpha, 0.4);
    QCOMPARE(b.lineAlpha, 0.3);
    QVERIFY(!b.image); // not rendered
}

void tst_CurveWidgets::activatingTheFirstPointKeepsItsFlag()
{
    CCurveWidget widget;
    CHoverPoint p;
    CHoverPoint q;
    widget.m_hoverPoints = {&p, &q};
    // Activating the point already first in the list does not set its active flag.
    widget.activateHoverPoint(&p);
    QVERIFY(!p.active);
}

void tst_CurveWidgets::activatingMovesThePointToTheFront()
{
    CCurveWidget widget;
    CHoverPoint p;
    CHoverPoint q;
    p.active = true;
    widget.m_hoverPoints = {&p, &q};
    widget.activateHoverPoint(&q);
    // The activated point moves to the head of the list and takes the active flag, which the other
    // point loses.
    QCOMPARE(widget.m_hoverPoints, (QList<CHoverPoint *>{&q, &p}));
    QVERIFY(q.active);
    QVERIFY(!p.active);
}

void tst_CurveWidgets::pressHitsTheBoxEdges_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("hit");
    // The hit box runs from 10 pixels before the point up to but not including 10 pixels after it:
    // 90..109 on both axes.
    QTest::newRow("left edge") << QPoint(90, 100) << true;
    QTest::newRow("right edge is outside") << QPoint(110, 100) << false;
    QTest::newRow("last column inside") << QPoint(109, 100) << true;
    QTest::newRow("top edge") << QPoint(100, 90) << true;
    QTest::newRow("bottom edge is outside") << QPoint(100, 110) << false;
    QTest::newRow("centre") << QPoint(100, 100) << true;
}

void tst_CurveWidgets::pressHitsTheBoxEdges()
{
    QFETCH(QPoint, at);
    QFETCH(bool, hit);
    CCurveWidget widget;
    widget.resize(400, 200);
    CHoverPoint p;
    p.x = 100;
    p.y = 100;
    widget.m_hoverPoints = {&p};
    QSignalSpy actived(&widget, &CCurveWidget::hoverActived);
    sendMouse(&widget, QEvent::MouseButtonPress, at);
    QCOMPARE(actived.count(), hit ? 1 : 0);
    QCOMPARE(p.active, hit);
    // A hit emits hoverActived once, marks the point active, makes it the dragged point and
    // switches the widget to click focus.
    QCOMPARE(widget.draggedPoint(), hit ? &p : nullptr);
    if (hit)
        QCOMPARE(widget.focusPolicy(), Qt::ClickFocus);
}

void tst_CurveWidgets::dragMovesThePointUntilRelease()
{
    CCurveWidget widget;
    widget.resize(400, 200);
    CHoverPoint p;
    p.x = 100;
    p.y = 100;
    widget.m_hoverPoints = {&p};
    QSignalSpy moved(&widget, &CCurveWidget::hoverMoved);
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(100, 100));
    // While dragged, the point takes the pointer position as it is, even outside the widget, and
    // each move emits hoverMoved.
    sendMouse(&widget, QEvent::MouseMove, QPoint(-30, 500)); // no limits here
    QCOMPARE(moved.count(), 1);
    QCOMPARE(QPoint(p.x, p.y), QPoint(-30, 500));
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(-30, 500));
    // After release the point is no longer dragged, so later moves neither move it nor emit
    // hoverMoved.
    sendMouse(&widget, QEvent::MouseMove, QPoint(50, 50));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(QPoint(p.x, p.y), QPoint(-30, 500));
}

void tst_CurveWidgets::hiddenPointCannotBeGrabbed()
{
    CCurveWidget widget;
    widget.resize(400, 200);
    CHoverPoint hidden;
    hidden.x = 100;
    hidden.y = 100;
    hidden.visible = false;
    CHoverPoint below;
    below.x = 105;
    below.y = 100;
    widget.m_hoverPoints = {&hidden, &below};
    QSignalSpy actived(&widget, &CCurveWidget::hoverActived);
    // The hidden point is skipped, and the press goes to the point at 105, whose box 95..114 also
    // covers x 100.
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(100, 100));
    QCOMPARE(actived.count(), 1);
    QCOMPARE(actived.first().first().value<CHoverPoint *>(), &below);
}

void tst_CurveWidgets::wheelOnlyOverTheActivePoint()
{
    CCurveWidget widget;
    widget.resize(400, 200);
    CHoverPoint active;
    active.x = 100;
    active.y = 100;
    active.active = true;
    CHoverPoint idle;
    idle.x = 200;
    idle.y = 100;
    widget.m_hoverPoints = {&active, &idle};
    QSignalSpy up(&widget, &CCurveWidget::hoverWheelUp);
    QSignalSpy down(&widget, &CCurveWidget::hoverWheelDown);
    // The idle point and empty space both ignore the wheel. Only the active point's box turns
    // notches into signals.
    sendWheel(&widget, QPoint(200, 100), 120);
    sendWheel(&widget, QPoint(300, 100), 120);
    QCOMPARE(up.count() + down.count(), 0);
    sendWheel(&widget, QPoint(100, 100), 120);
    sendWheel(&widget, QPoint(100, 100), -120);
    QCOMPARE(up.count(), 1);
    QCOMPARE(down.count(), 1);
}

void tst_CurveWidgets::infoTextOpensTowardsTheMiddle_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRect>("box");
    // The box spans 80 by 80 pixels and starts 5 pixels below the point. The rows pin the flips: x
    // 438 still opens rightward while 439 opens leftward, and y 100 opens downward while 101 does
    // not.
    QTest::newRow("upper left") << QPoint(100, 50) << QRect(QPoint(100, 55), QPoint(179, 134));
    QTest::newRow("right half") << QPoint(439, 50) << QRect(QPoint(289, 55), QPoint(518, 134));
    QTest::newRow("lower half") << QPoint(100, 101) << QRect(QPoint(100, -19), QPoint(179, 185));
    QTest::newRow("left of the middle") << QPoint(438, 100) << QRect(QPoint(438, 105), QPoint(517, 184));
}

void tst_CurveWidgets::infoTextOpensTowardsTheMiddle()
{
    QFETCH(QPoint, point);
    QFETCH(QRect, box);
    CHoverPoint p;
    p.x = point.x();
    p.y = point.y();
    QCOMPARE(p.textRect(), box);
}

void tst_CurveWidgets::gridPaintsWithLinesFromOffLeft()
{
    CCoordinateCalculator calc;
    CCoordinateCurve grid;
    grid.calculator = &calc;
    grid.setLineColor(QColor(91, 103, 103));
    grid.setSize(878, 201);
    QImage image(878, 201, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The grid paints the whole 878 by 201 area black, so no white from the fill shows through.
    grid.paint(&painter);
    painter.end();
    // Black plot with a grid line at 0 dB reaching the left edge, and at 1 kHz.
    QCOMPARE(image.pixel(5, 5), qRgb(0, 0, 0));
    // The 0 dB line shows even at x 0, because grid lines are drawn from off the left edge.
    QVERIFY(image.pixel(0, calc.dbToY(0.0)) != qRgb(0, 0, 0));
    QVERIFY(image.pixel(calc.freqToX(1000.0), 30) != qRgb(0, 0, 0));
    // The 1 kHz line is narrow: three pixels to its right is background again.
    QCOMPARE(image.pixel(calc.freqToX(1000.0) + 3, 30), qRgb(0, 0, 0));

    // A new marker is drawn at once, the old one is gone.
    const int markY = calc.dbToY(13.0);
    const QRgb marked = image.pixel(20, markY);
    grid.setHighMarkDb(5.0);
    painter.begin(&image);
    // Painting again over the same image must clear the old mark at 13 dB and draw the new one at
    // 5 dB in the old mark's colour.
    grid.paint(&painter);
    painter.end();
    QVERIFY(image.pixel(20, calc.dbToY(5.0)) == marked);
    QVERIFY(image.pixel(20, markY) != marked);
}

QTEST_MAIN(tst_CurveWidgets)
#include "tst_curvewidgets.moc"

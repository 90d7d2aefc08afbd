/*
 * Lets the user drag three handles of a cubic Bézier and keeps the curve's height at 33 sample
 * columns. A press picks a handle; each drag step passes the pointer through moveHandle and then
 * rebuilds curvePoints and the samples; a release drops the handle. The curve starts on the fixed
 * corner (0, 318), and paintEvent pins the end handle to END_X. Coordinates are widget pixels with
 * y growing downwards, so a higher output is a smaller y.
 */
#include "controls/MikeMultComp.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr int handleReach = 5; // half the side of the square a press must hit
constexpr int bezierSteps = 800;
constexpr int topLimit = 4;      // the highest a handle goes
constexpr int bottomLimit = 312; // where a handle dragged onto or past the bottom edge lands
constexpr int leftLimit = 3;
constexpr int rightLimit = 315;

bool nearPoint(const QPoint &pointer, const QPoint &handle)
{
    return pointer.x() >= handle.x() - handleReach && pointer.x() <= handle.x() + handleReach &&
           pointer.y() >= handle.y() - handleReach && pointer.y() <= handle.y() + handleReach;
}

} // namespace

MikeMultComp::MikeMultComp(QWidget *parent) : QWidget(parent)
{
    // Samples 0..31 stand 9 pixels apart from x = 27 to x = 306, the last one on the end handle's
    // column; every y is 0 until the first sampleCurve.
    for (int i = 0; i < SAMPLE_COUNT - 1; ++i)
        samples[i] = QPoint(27 + 9 * i, 0);
    samples[SAMPLE_COUNT - 1] = QPoint(END_X, 0);
}

void MikeMultComp::buildBezier()
{
    const QPointF p0(0, SIZE);
    const QPointF p1 = handles[0];
    const QPointF p2 = handles[1];
    const QPointF p3 = handles[2];

    // Third-order forward differences of B(t) with step h = 1/801.
    const double h = 1.0 / (bezierSteps + 1);
    // With B(t) = p0 + b·t + c·t² + d·t³, first, second and third start as the forward differences
    // at t = 0, so each step costs three additions.
    const QPointF b = 3 * (p1 - p0);
    const QPointF c = 3 * (p0 - 2 * p1 + p2);
    const QPointF d = p3 - p0 + 3 * (p1 - p2);
    QPointF point = p0;
    QPointF first = b * h + c * (h * h) + d * (h * h * h);
    QPointF second = 2 * c * (h * h) + 6 * d * (h * h * h);
    const QPointF third = 6 * d * (h * h * h);

    curvePoints.clear();
    curvePoints.reserve(bezierSteps + 2);
    curvePoints.append(p0.toPoint());
    // The 800 steps stop at t = 800/801, so h2 is appended exactly as the last point; each step's
    // x and y are truncated toward zero.
    for (int step = 0; step < bezierSteps; ++step) {
        point += first;
        first += second;
        second += third;
        curvePoints.append(QPoint(static_cast<int>(point.x()), static_cast<int>(point.y())));
    }
    curvePoints.append(handles[2]);
}

void MikeMultComp::sampleCurve()
{
    for (QPoint &sample : samples) {
        // Every curve point is scanned for every sample, so where several points share a column
        // the last one in curve order wins.
        for (const QPoint &point : std::as_const(curvePoints))
            if (point.x() == sample.x())
                sample.setY(point.y());
    }
}

void MikeMultComp::updateCurve()
{
    buildBezier();
    sampleCurve();
    update();
}

void MikeMultComp::moveHandle(int i, int x, int y)
{
    // Example for handle 0 at pointer (100, 150): the diagonal needs y ≥ 318 − 100 = 218, so y
    // becomes 218. No edge limit below changes it, the default h1 (210, 108) already lies right of
    // and above it, and h0 becomes (100, 218).
    y = std::min(y, SIZE);
    if (y < SIZE - x)
        y = SIZE - x;
    // Left of the picture the diagonal lies below its bottom edge; the handle stops on the
    // edge instead of leaving the picture.
    y = std::min(y, SIZE);
    QPoint &h0 = handles[0];
    QPoint &h1 = handles[1];
    QPoint &h2 = handles[2];

    if (i == 0 || i == 1) {
        if (x <= 0)
            x = leftLimit;
        if (y == SIZE)
            y = bottomLimit;
        if (x >= SIZE)
            x = rightLimit;
        if (y <= topLimit)
            y = topLimit;
    }
    // Moving h0 pushes h1 right and up. Moving h1 caps it at h2's column, pushes h2 up and pushes
    // h0 left and down. Moving h2 pushes h1 down.
    if (i == 0) {
        h1.setX(std::max(h1.x(), x));
        h1.setY(std::min(h1.y(), y));
        h0 = QPoint(x, y);
    } else if (i == 1) {
        x = std::min(x, h2.x());
        h2.setY(std::min(h2.y(), y));
        h0.setX(std::min(h0.x(), x));
        h0.setY(std::max(h0.y(), y));
        h1 = QPoint(x, y);
    } else if (i == 2) {
        if (y <= topLimit)
            y = topLimit;
        h1.setY(std::max(h1.y(), y));
        if (y == SIZE)
            y = bottomLimit;
        h2 = QPoint(END_X, y);
    }
    update();
}

void MikeMultComp::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint pointer = event->position().toPoint();
        // The last hit wins, so where handles overlap the higher index is taken.
        for (int i = 0; i < 3; ++i)
            if (nearPoint(pointer, handles[i]))
                activeHandle = static_cast<std::int8_t>(i);
    }
    updateCurve();
}

void MikeMultComp::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    const QPoint pointer = event->position().toPoint();
    const int x = pointer.x();
    int y = pointer.y();
    if (y < SIZE - x)
        y = SIZE - x;
    if (activeHandle >= 0) {
        moveHandle(activeHandle, x, y);
        // These restore the y order h2 ≤ h1 ≤ h0 after any move, whichever handle was dragged.
        handles[2].setY(std::min(handles[2].y(), handles[1].y()));
        handles[0].setY(std::max(handles[0].y(), handles[1].y()));
    }
    updateCurve();
    // A drag that holds no handle still marks the curve, so the page copies it once.
    dirty = 10;
}

void MikeMultComp::mouseReleaseEvent(QMouseEvent *)
{
    activeHandle = -1;
    update();
}

void MikeMultComp::paintEvent(QPaintEvent *)
{
    if (image.isNull())
        image = QImage(SIZE, SIZE, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.fillRect(0, 0, SIZE, SIZE, QColor(0, 0, 0));
    const QPen gridPen(QColor(150, 150, 150, 150), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(gridPen);
    painter.drawLine(0, 0, SIZE, 0);
    painter.drawLine(SIZE, 0, SIZE, SIZE);
    painter.drawLine(SIZE, SIZE, 0, SIZE);
    painter.drawLine(0, SIZE, 0, 0);
    // Ten columns at x = 30..300 and ten rows at y = 18..288, 30 pixels apart.
    for (int x = 30; x <= 300; x += 30)
        painter.drawLine(x, 0, x, SIZE);
    painter.drawLine(END_X, 0, END_X, SIZE);
    for (int y = 18; y <= 288; y += 30)
        painter.drawLine(0, y, SIZE, y);
    painter.drawLine(SIZE, 0, SIZE, SIZE);
    painter.drawLine(0, SIZE, SIZE, SIZE);

    painter.setRenderHint(QPainter::Antialiasing, true);
    // The curve is rebuilt with the end handle back on its column, but the samples keep their
    // values from the last updateCurve.
    handles[2].setX(END_X);
    buildBezier();
    QPainterPath path(QPointF(0, SIZE));
    for (const QPoint &point : std::as_const(curvePoints))
        path.lineTo(point);
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    painter.setPen(QPen(QColor(255, 0, 0), 1));
    for (const QPoint &sample : samples)
        painter.drawRect(sample.x(), sample.y(), 2, 2);

    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(i == activeHandle ? QColor(255, 0, 0) : QColor(0, 255, 0), 1));
        painter.drawRect(handles[i].x() - 4, handles[i].y() - 4, 8, 8);
    }
    painter.end();

    QPainter widgetPainter(this);
    widgetPainter.drawImage(0, 0, image);
}

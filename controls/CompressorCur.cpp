/*
 * Draws a compressor transfer curve in a square widget and lets the user drag its threshold and
 * ratio handles. updatePoints turns threshold, ratioIndex and ratioHandleOn into pixel positions;
 * press, move and paint all call it first, so those positions always follow the current fields. A
 * press picks a handle into activeHandle, moves change threshold or ratioIndex and set
 * lastMovedHandle, and release clears activeHandle. Painting renders into a cached image, then
 * copies it to the widget.
 */
#include "controls/CompressorCur.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// Ratios 2^(i/4) rounded to two decimals up to 32:1, then 64:1 and 128:1.
constexpr std::array<float, CompressorCur::RATIO_COUNT> ratios = {
    1.0f, 1.19f, 1.41f,  1.68f,  2.0f,  2.38f,  2.83f,  3.36f,  4.0f,  4.76f, 5.66f,  6.73f,
    8.0f, 9.51f, 11.31f, 13.45f, 16.0f, 19.03f, 22.63f, 26.91f, 32.0f, 64.0f, 128.0f,
};

constexpr float pixelsPerDb = 2.08f;
constexpr float bottomDb = -40.0f;
constexpr int handleReach = 5;    // half the side of the square a press must hit
constexpr int ratioHitX = 120;    // where a press finds the ratio handle
constexpr int ratioDrawRun = 121; // the run the drawn ratio handle is placed with
constexpr int snapTolerance = 2;  // pixels below a ratio's edge point that still count as on it

bool nearPoint(const QPoint &pointer, int x, int y)
{
    return pointer.x() >= x - handleReach && pointer.x() <= x + handleReach && pointer.y() >= y - handleReach &&
           pointer.y() <= y + handleReach;
}

} // namespace

CompressorCur::CompressorCur(QWidget *parent) : QWidget(parent)
{
}

// An out-of-range index is clamped, so it yields the 1:1 or the 128:1 slope instead of reading
// past the table.
float CompressorCur::ratioSlope(int index)
{
    return 1.0f / ratios[std::clamp(index, 0, RATIO_COUNT - 1)];
}

void CompressorCur::updatePoints()
{
    // The threshold point sits on the 1:1 diagonal. For example, -20 dB gives v = 20 * 2.08 =
    // 41.6, so x0 = 41 and y0 = SIZE - 41.6 truncated.
    const float v = (threshold - bottomDb) * pixelsPerDb;
    const int x0 = static_cast<int>(v);
    const int y0 = static_cast<int>(SIZE - v);
    thresholdPoint = QPoint(x0, y0);
    const float slope = ratioSlope(ratioIndex);
    // From a threshold point at x0 = 41, ratio 2:1 (slope 0.5) places the handle 0.5 * (121 - 41)
    // = 40 px above y0. Without the ratio handle the line stays flat at y0.
    ratioPoint = ratioHandleOn ? QPoint(SIZE, static_cast<int>(y0 - (ratioDrawRun - x0) * slope)) : QPoint(SIZE, y0);
    kneeControls = {QPoint(x0, y0 - 3), QPoint(x0, y0 - 4), QPoint(x0, y0 - 2), QPoint(x0, y0 - 1)};
}

void CompressorCur::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    updatePoints();
    const QPoint pointer = event->position().toPoint();
    const int x0 = thresholdPoint.x();
    const int y0 = thresholdPoint.y();
    if (nearPoint(pointer, x0, y0))
        activeHandle = 0;
    // This test runs after the threshold test, so a press inside both squares picks the ratio
    // handle.
    if (ratioHandleOn) {
        // This is the line's height at x = 120, which is where a press must land to pick the ratio
        // handle.
        const int y1 = static_cast<int>(y0 - (ratioHitX - x0) * ratioSlope(ratioIndex));
        if (nearPoint(pointer, ratioHitX, y1))
            activeHandle = 1;
    }
    update();
}

void CompressorCur::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    const int x = qRound(event->position().x());
    int y = qRound(event->position().y());
    // The curve never rises above 1:1, so the pointer is held on or below the diagonal.
    if (y < SIZE - x)
        y = SIZE - x;
    if (activeHandle < 0)
        return;
    // Pointers below the widget are treated as its bottom edge.
    const int bottom = std::min(y, SIZE);

    if (activeHandle == 0) {
        // This inverts the mapping in updatePoints: a pointer 41.6 px above the bottom gives -20
        // dB before clamping.
        const float dragged = (SIZE - bottom) / pixelsPerDb + bottomDb;
        threshold = std::clamp(dragged, thresholdMin, thresholdMax);
        lastMovedHandle = 0;
        updatePoints();
        update();
        return;
    }
    if (activeHandle == 1 && ratioHandleOn) {
        updatePoints();
        const float run = static_cast<float>(SIZE - thresholdPoint.x());
        // The largest ratio whose line meets the right edge at or above the pointer; only a
        // pointer close below such an edge point counts as a choice for the page.
        ratioIndex = 0;
        for (int k = 0; k < RATIO_COUNT; ++k) {
            // The edge value grows as the slope falls, so the loop keeps the last qualifying
            // index. With run = 80, 2:1 gives 40 and 2.38:1 gives 46.4, so bottom = 41 picks 2:1.
            // Because 41 <= 42, it also sets lastMovedHandle.
            const float edge = run - run * ratioSlope(k);
            if (edge <= bottom) {
                ratioIndex = static_cast<std::uint8_t>(k);
                if (bottom <= edge + snapTolerance)
                    lastMovedHandle = 1;
            }
        }
        updatePoints();
        update();
    }
}

void CompressorCur::mouseReleaseEvent(QMouseEvent *)
{
    activeHandle = -1;
    update();
}

void CompressorCur::paintEvent(QPaintEvent *)
{
    // The image is created once and cleared on each paint.
    if (image.isNull())
        image = QImage(SIZE, SIZE, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    updatePoints();
    const int x0 = thresholdPoint.x();
    const int y0 = thresholdPoint.y();
    const int x1 = ratioPoint.x();
    const int y1 = ratioPoint.y();

    QPainter painter(&image);
    const QPen gridPen(QColor(150, 150, 150, 150), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(gridPen);
    painter.drawLine(0, 0, SIZE, 0);
    painter.drawLine(SIZE, 0, SIZE, SIZE);
    painter.drawLine(SIZE, SIZE, 0, SIZE);
    painter.drawLine(0, SIZE, 0, 0);
    for (int line : {20, 41, 62, 83, 104, 125}) {
        painter.drawLine(line, 0, line, SIZE);
        painter.drawLine(0, line, SIZE, line);
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0, 255, 0), 2));
    // Knee 1 draws a hard corner. Knees 2 to 6 draw a curve whose control point is 6 - knee pixels
    // above the threshold, so knee 6 is the tightest. Any other value draws no line.
    if (knee == 1) {
        const QPoint curve[] = {QPoint(0, SIZE), QPoint(x0, y0), QPoint(x1, y1)};
        painter.drawPolyline(curve, 3);
    } else if (knee >= 2 && knee <= 6) {
        const QPointF control(x0, y0 - (6 - knee));
        QPainterPath path(QPointF(0, SIZE));
        path.cubicTo(control, control, QPointF(x1, y1));
        painter.drawPath(path);
    }

    painter.setPen(gridPen);
    // The right edge is redrawn so the curve's end is covered by the frame.
    painter.drawLine(SIZE, 0, SIZE, SIZE);

    const QColor activeColour(0, 255, 0);
    const QColor idleColour(255, 255, 0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(activeHandle == 0 ? activeColour : idleColour, 1));
    painter.drawRect(x0 - 4, y0 - 4, 8, 8);
    if (ratioHandleOn) {
        painter.setPen(QPen(activeHandle == 1 ? activeColour : idleColour, 1));
        painter.drawRect(x1 - 4, y1 - 4, 8, 8);
    }

    QLinearGradient gradient(0, 0, 300, 300);
    // With knee 0 the area gets a faint white fill instead of the red-to-green gradient.
    if (knee == 0) {
        gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.15f));
    } else {
        gradient.setColorAt(0.3, QColor::fromRgbF(1, 0, 0, 0.3f));
        gradient.setColorAt(0.6, QColor::fromRgbF(1, 1, 0, 0.4f));
        gradient.setColorAt(0.9, QColor::fromRgbF(0, 1, 0, 0.6f));
    }
    painter.setPen(gridPen);
    painter.setBrush(gradient);
    const QPoint area[] = {QPoint(0, SIZE), QPoint(x0, y0), QPoint(x1, y1), QPoint(SIZE, SIZE)};
    painter.drawPolygon(area, 4, Qt::WindingFill);
    painter.end();

    QPainter widgetPainter(this);
    widgetPainter.drawImage(0, 0, image);
}

/*
 * Turns mouse drags into slider values and paints the value as an arc and a rotated pointer
 * picture over a fixed track. A press stores the pointer position. Each move turns the distance
 * from the last position into a new slider position, and a release commits the same computation
 * with setValue. Painting maps the value to an angle of 0..270 degrees, which the arc and the
 * pointer rotation share.
 */
#include "controls/QRotarySlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

namespace {
constexpr int trackPenWidth = 7;
constexpr double trackSpanDegrees = 270.0;
constexpr int valueArcEndDegrees = 225; // the lower-left end of the track
} // namespace

QRotarySlider::QRotarySlider(QWidget *parent)
    : QAbstractSlider(parent), dialPicture(QStringLiteral(":/buttons/images/but/rot_backup.png")),
      pointerPicture(QStringLiteral(":/buttons/images/but/rot_slider.png"))
{
    setFocusPolicy(Qt::ClickFocus);
}

int QRotarySlider::dragValue(const QPoint &pos)
{
    if (pos == lastPos)
        return value();
    const int dx = pos.x() - lastPos.x();
    const int dy = pos.y() - lastPos.y();
    // The larger of the two movements decides; up (negative dy) or right (positive dx) raises the
    // value. Example: value 50, pointer from (10, 40) to (13, 30) gives dx 3, dy −10, delta −10
    // and a result of 60.
    int delta = std::abs(dy) > std::abs(dx) ? dy : -dx;
    // Small ranges turn at half speed so that a step is not a hair's movement.
    if (maximum() < 20)
        delta /= 2;
    int result = value() - delta;
    lastPos = pos;
    if (result < 0)
        result = 0;
    if (result > maximum())
        result = maximum();
    return result;
}

void QRotarySlider::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    setSliderDown(true);
    lastPos = event->position().toPoint();
}

void QRotarySlider::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    setSliderPosition(dragValue(event->position().toPoint()));
}

void QRotarySlider::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    setValue(dragValue(event->position().toPoint()));
    setSliderDown(false);
}

double QRotarySlider::valueAngle() const
{
    const int range = maximum() - minimum();
    // An empty range would divide by zero; the knob then shows the lower-left end.
    if (range == 0)
        return 0.0;
    // Example: range 0..100 at value 50 gives 135 degrees, the top of the track.
    return trackSpanDegrees * (value() - minimum()) / range;
}

int QRotarySlider::valueArcStart() const
{
    // Qt counts arcs counter-clockwise, so an arc from 225 − angle spanning angle ends on the
    // lower-left end; separate truncation can leave that end one degree short.
    return static_cast<int>(valueArcEndDegrees - valueAngle());
}

int QRotarySlider::valueArcSpan() const
{
    return static_cast<int>(valueAngle());
}

QColor QRotarySlider::valueArcColor() const
{
    return isEnabled() ? QColor(100, 100, 100, 250) : QColor(127, 127, 127, 127);
}

void QRotarySlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(0, 0, 0), trackPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    const QRect arcRect(QPoint(5, 4), QPoint(width() - 4, height() - 4));
    // Qt takes angles in sixteenths of a degree: −45° spanning 270° counter-clockwise runs from
    // the lower right over the top to the lower left.
    painter.drawArc(arcRect, -45 * 16, 270 * 16);
    painter.drawText(QPoint(5, 86), tr("小"));
    painter.drawText(QPoint(86, 86), tr("大"));

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(valueArcColor(), trackPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawArc(arcRect, valueArcStart() * 16, valueArcSpan() * 16);

    const int centreX = width() / 2;
    const int centreY = height() / 2;
    if (!dialPicture.isNull()) {
        painter.translate(centreX, centreY);
        painter.drawPixmap(-dialPicture.width() / 2, -dialPicture.height() / 2, dialPicture);
        painter.resetTransform();
    }
    if (!pointerPicture.isNull()) {
        painter.translate(centreX, centreY);
        painter.rotate(valueAngle());
        painter.drawPixmap(-pointerPicture.width() / 2, -pointerPicture.height() / 2, pointerPicture);
        painter.resetTransform();
    }
}

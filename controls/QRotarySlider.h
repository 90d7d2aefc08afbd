#pragma once

#include <QAbstractSlider>
#include <QColor>
#include <QPixmap>
#include <QPoint>

// A slider drawn as a knob: a 270° track from the lower left over the top to the lower
// right, with a value arc that grows clockwise from the lower-left end. Dragging up or to
// the right raises the value one step per pixel (half a step when the maximum is below 20).
// Wheel and keyboard are the base slider's. The range must not be empty.
class QRotarySlider : public QAbstractSlider
{
    Q_OBJECT

public:
    explicit QRotarySlider(QWidget *parent = nullptr);

    // The value arc in whole degrees, counter-clockwise from three o'clock, as drawn.
    int valueArcStart() const;
    int valueArcSpan() const;
    // Grey when enabled, translucent grey when disabled.
    QColor valueArcColor() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int dragValue(const QPoint &pos);
    double valueAngle() const;

    QPoint lastPos{0, 0};
    // The skin may or may not carry these; without them the knob is the track, the value
    // arc and the two labels.
    QPixmap dialPicture;
    QPixmap pointerPicture;
};

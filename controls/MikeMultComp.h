#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>

// The microphone multi-point compressor curve on a 318 × 318 picture: a cubic Bézier from
// the fixed bottom-left corner through two inner handles to an end handle on the right
// edge. Drags keep the handles rising from left to right and on or below the 1:1 diagonal.
// No signals: every drag step sets dirty; the page's tick copies the handles when dirty is
// non-zero and clears it. Nothing but the mouse moves the handles.
class MikeMultComp : public QWidget
{
    Q_OBJECT

public:
    explicit MikeMultComp(QWidget *parent = nullptr);

    static constexpr int SIZE = 318;
    static constexpr int SAMPLE_COUNT = 33;
    static constexpr int END_X = 312; // the end handle's fixed column

    std::int8_t activeHandle = -1; // 0, 1 or 2 while dragged
    std::uint8_t dirty = 0;        // 10 after a drag step, cleared by the page
    std::uint8_t spare = 0;        // copied by the page with the points; never changed here
    QImage image;
    std::array<QPoint, 3> handles{QPoint(90, 228), QPoint(210, 108), QPoint(END_X, 4)};
    std::array<QPoint, SAMPLE_COUNT> samples;
    QList<QPoint> curvePoints;

    // Rebuilds curvePoints from the handles: 802 integer points from (0, 318) to h2.
    void buildBezier();
    // Takes each sample's y from the last curve point in its column; a sample with no
    // point in its column keeps its y.
    void sampleCurve();
    // buildBezier, sampleCurve and a repaint.
    void updateCurve();
    // Moves handle i towards the pointer (x, y) within its limits and pushes the others
    // along to keep their order.
    void moveHandle(int i, int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

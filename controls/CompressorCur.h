#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>

// The static transfer curve of a compressor or limiter, input across and output up, both
// -40 dB .. +20 dB on a 125 × 125 picture. The user drags the threshold handle along the
// 1:1 diagonal and the ratio handle at the right edge, which snaps to one of 23 ratios.
// No signals: the page writes the fields below and calls update(); its tick reads
// lastMovedHandle and then threshold or ratioIndex, and sets lastMovedHandle back to -1.
class CompressorCur : public QWidget
{
    Q_OBJECT

public:
    explicit CompressorCur(QWidget *parent = nullptr);

    static constexpr int SIZE = 125;
    static constexpr int RATIO_COUNT = 23;
    // Slope 1/r of the curve above the threshold per ratio index; an index above 22 acts as 22.
    static float ratioSlope(int ratioIndex);

    // Derives the handle and knee points from threshold and ratioIndex.
    void updatePoints();

    std::int8_t activeHandle = -1;   // -1 none, 0 threshold, 1 ratio
    std::int8_t lastMovedHandle = 0; // the page's mailbox: 0 threshold, 1 ratio, -1 read
    std::uint8_t knee = 0;           // 0 no curve, 1 hard knee, 2..6 soft knees
    QImage image;
    QPoint thresholdPoint;
    QPoint ratioPoint;
    std::array<QPoint, 4> kneeControls{};
    std::uint8_t ratioIndex = 0;
    std::uint8_t ratioHandleOn = 0; // 0: a limiter, the curve runs flat from the threshold
    float thresholdMax = 0.0f;
    float thresholdMin = -40.0f;
    float threshold = -40.0f;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

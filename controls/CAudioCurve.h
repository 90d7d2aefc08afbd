#pragma once

#include "controls/IAUDIOCURVE.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <memory>
#include <vector>

class CCoordinateCalculator;

// One channel's response curve: sampled from its calculator at the table frequencies
// into a cached picture, which painting only copies.
class CAudioCurve : public IAUDIOCURVE
{
public:
    CAudioCurve();
    ~CAudioCurve() override;

    void setSize(int width, int height) override;
    void paint(QPainter *painter) override;
    void setVisible(bool visible) override;
    bool isVisible() override;
    void setLineAlpha(double alpha) override;
    void setFillAlpha(double alpha) override;
    // Samples the calculator and redraws the picture; when neither the samples nor the
    // drawing settings nor the graph size changed since the last picture, it is kept.
    void render() override;
    void setFlag(bool flag) override;
    void setHighMarkDb(double db) override;
    void setLowMarkDb(double db) override;
    void setLineColor(const QColor &color) override;
    void setLineWidth(int width) override;
    void setFillColor(const QColor &color) override;
    void setFreqRange(double min, double max) override;
    void setDbRange(double min, double max) override;
    void setFilled(bool filled) override;

    CCoordinateCalculator *calculator = nullptr; // not owned
    int width = 394;
    int height = 140;
    bool flag = false;
    bool visible = true;
    bool filled = false;
    QColor lineColor = Qt::black;
    int lineWidth = 1;
    QColor fillColor = Qt::white;
    double minFreq = 10.0;
    double maxFreq = 20400.0;
    double minDb = 0.0;
    double maxDb = 0.0;
    std::unique_ptr<QImage> image;
    double lineAlpha = 1.0;
    double fillAlpha = 1.0;

private:
    // What the current picture was drawn from.
    struct RenderKey
    {
        std::vector<QPoint> points;
        QPoint fillBase;
        QColor lineColor;
        QColor fillColor;
        double lineAlpha = 0.0;
        int lineWidth = 0;
        bool filled = false;

        bool operator==(const RenderKey &) const = default;
    };
    RenderKey m_renderedKey;
};

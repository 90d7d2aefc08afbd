#pragma once

class QColor;
class QPainter;

// A layer the curve widget draws: the grid or one channel's response.
class IAUDIOCURVE
{
public:
    virtual void setSize(int width, int height) = 0;
    virtual void paint(QPainter *painter) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() = 0;
    virtual void setLineAlpha(double alpha) = 0;
    virtual void setFillAlpha(double alpha) = 0;
    // Rebuilds the cached picture of the layer.
    virtual void render() = 0;
    virtual void setFlag(bool flag) = 0;
    virtual void setHighMarkDb(double db) = 0;
    virtual void setLowMarkDb(double db) = 0;
    virtual ~IAUDIOCURVE() = default;
    virtual void setLineColor(const QColor &color) = 0;
    virtual void setLineWidth(int width) = 0;
    virtual void setFillColor(const QColor &color) = 0;
    virtual void setFreqRange(double min, double max) = 0;
    virtual void setDbRange(double min, double max) = 0;
    virtual void setFilled(bool filled) = 0;
};

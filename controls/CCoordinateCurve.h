#pragma once

#include "controls/CAudioCurve.h"

// The background layer: black plot, frequency and level grid, and the two marker lines
// (the channel's maximum equaliser gain and the lowest gain). Its translucent lines are
// slow to blend, so the layer is drawn once into a picture and redrawn only when the
// drawing size, the mapping, the colour or a marker changed.
class CCoordinateCurve : public CAudioCurve
{
public:
    CCoordinateCurve() = default;

    void paint(QPainter *painter) override;
    void setHighMarkDb(double db) override;
    void setLowMarkDb(double db) override;

    double highMarkDb = 13.0;
    double lowMarkDb = -24.0;

private:
    void drawGrid(QPainter *painter);

    struct GridKey
    {
        QSize size;
        int graphWidth = 0;
        int graphHeight = 0;
        double minDb = 0.0;
        double maxDb = 0.0;
        int offsetY = 0;
        QColor lineColor;
        double highMarkDb = 0.0;
        double lowMarkDb = 0.0;

        bool operator==(const GridKey &) const = default;
    };
    GridKey m_gridKey;
    QImage m_grid;
};

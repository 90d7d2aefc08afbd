#pragma once

#include "controls/CAudioCurve.h"

// The background layer: black plot, frequency and level grid, and the two marker lines
// (the channel's maximum equaliser gain and the lowest gain). Drawn directly each time.
class CCoordinateCurve : public CAudioCurve
{
public:
    CCoordinateCurve() = default;

    void paint(QPainter *painter) override;
    void setHighMarkDb(double db) override;
    void setLowMarkDb(double db) override;

    double highMarkDb = 13.0;
    double lowMarkDb = -24.0;
};

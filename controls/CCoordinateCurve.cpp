#include "controls/CCoordinateCurve.h"

#include "controls/calc/CCoordinateCalculator.h"

#include <QPainter>

namespace {

// 10, 20 .. 90, 100, 200 .. 900, 1000 .. 9000, 10000, 20000, 30000 Hz.
constexpr double kGridFrequencies[] = {10,   20,   30,   40,   50,   60,   70,   80,    90,    100,
                                       200,  300,  400,  500,  600,  700,  800,  900,   1000,  2000,
                                       3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000, 30000};
constexpr double kGridTopDb = 15.0;
constexpr double kGridBottomDb = -27.0;
constexpr double kGridStepDb = 3.0;
constexpr double kGridRightHz = 20200.0;

} // namespace

void CCoordinateCurve::paint(QPainter *painter)
{
    painter->fillRect(0, 0, 4000, 3000, Qt::black);
    if (!calculator)
        return;
    CCoordinateCalculator &c = *calculator;

    QColor gridColor = lineColor;
    gridColor.setAlphaF(0.35f);
    painter->setPen(gridColor);
    const int top = c.dbToY(kGridTopDb);
    const int bottom = c.dbToY(kGridBottomDb);
    for (double hz : kGridFrequencies) {
        const int x = c.freqToX(hz);
        painter->drawLine(x, bottom, x, top);
    }
    // The level lines start at the position of 0 Hz, off the left edge.
    const int left = c.freqToX(0.0);
    const int right = c.freqToX(kGridRightHz);
    for (double db = kGridBottomDb; db <= kGridTopDb; db += kGridStepDb) {
        const int y = c.dbToY(db);
        painter->drawLine(left, y, right, y);
    }

    QColor markColor(250, 20, 0);
    markColor.setAlphaF(0.3f);
    painter->setPen(markColor);
    for (double db : {highMarkDb, lowMarkDb}) {
        const int y = c.dbToY(db);
        painter->drawLine(left, y, right, y);
    }
}

void CCoordinateCurve::setHighMarkDb(double db)
{
    highMarkDb = db;
}

void CCoordinateCurve::setLowMarkDb(double db)
{
    lowMarkDb = db;
}

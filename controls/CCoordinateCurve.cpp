/*
 * Draws the graph background: black, vertical lines at the listed frequencies, level lines every 3
 * dB from -27 to 15 dB, and two red marker lines. paint() builds a key from the widget size, the
 * application's graph size, the calculator's dB range and offset, the line colour and the markers.
 * It redraws the cached picture only when no picture exists or the key differs from the last one,
 * and then copies the picture.
 */
#include "controls/CCoordinateCurve.h"

#include "app/CNOVARIK.h"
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
    // With no calculator there is no mapping, so it only blacks out a fixed 4000×3000 area and
    // caches nothing.
    if (!calculator) {
        painter->fillRect(0, 0, 4000, 3000, Qt::black);
        return;
    }
    GridKey key;
    key.size = QSize(width, height);
    key.graphWidth = appObject ? appObject->m_graphWidth : 0;
    key.graphHeight = appObject ? appObject->m_graphHeight : 0;
    key.minDb = calculator->minDb;
    key.maxDb = calculator->maxDb;
    key.offsetY = calculator->offsetY;
    key.lineColor = lineColor;
    key.highMarkDb = highMarkDb;
    key.lowMarkDb = lowMarkDb;
    if (m_grid.isNull() || !(key == m_gridKey)) {
        // An opaque RGB32 picture is enough, since drawGrid() first covers it in solid black.
        m_grid = QImage(key.size, QImage::Format_RGB32);
        QPainter gridPainter(&m_grid);
        drawGrid(&gridPainter);
        m_gridKey = key;
    }
    painter->drawImage(0, 0, m_grid);
}

void CCoordinateCurve::drawGrid(QPainter *painter)
{
    // A fresh QImage holds uninitialised pixels, so the black fill must come before the
    // translucent lines blend over it.
    painter->fillRect(0, 0, 4000, 3000, Qt::black);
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
    // Steps of 3 from -27 to 15 give 15 level lines; these values are exact in double, so 15
    // itself is reached.
    for (double db = kGridBottomDb; db <= kGridTopDb; db += kGridStepDb) {
        const int y = c.dbToY(db);
        painter->drawLine(left, y, right, y);
    }

    QColor markColor(250, 20, 0);
    markColor.setAlphaF(0.3f);
    painter->setPen(markColor);
    // The markers span the same width as the level lines; their defaults are 13 and -24 dB.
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

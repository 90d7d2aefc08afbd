/*
 * Draws one response curve into a cached transparent picture, and painting only copies that
 * picture. render() samples the attached calculator at CURVE_POINT_COUNT indexes, maps each sample
 * to a pixel, and compares those points and the drawing settings with the key of the last picture.
 * If the key and the graph size are unchanged, the old picture is kept. paint() shows the picture
 * only when a calculator is attached and the curve is visible, so nothing appears until render()
 * has run. Most setters only store a value, which the next render() picks up.
 */
#include "controls/CAudioCurve.h"

#include "app/CNOVARIK.h"
#include "controls/calc/CCoordinateCalculator.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The fill reaches below the plot (the grid ends at -27 dB) so its lower edge never shows.
constexpr double kFillFloorDb = -50.0;
constexpr float kFillAlpha = 0.15f;

// The size comes from the application object, not from setSize(); with no application object it
// falls back to 878×202.
QSize graphSize()
{
    if (!appObject)
        return QSize(878, 202);
    return QSize(appObject->m_graphWidth, appObject->m_graphHeight);
}

} // namespace

CAudioCurve::CAudioCurve() = default;
CAudioCurve::~CAudioCurve() = default;

void CAudioCurve::setSize(int w, int h)
{
    // Any width below 395 becomes 394 (300 gives 394, 395 stays 395), and any height below 140
    // becomes 140.
    width = w < 395 ? 394 : w;
    height = h < 140 ? 140 : h;
}

void CAudioCurve::paint(QPainter *painter)
{
    if (image && calculator && visible)
        painter->drawImage(0, 0, *image);
}

void CAudioCurve::setVisible(bool on)
{
    visible = on;
}

bool CAudioCurve::isVisible()
{
    return visible;
}

void CAudioCurve::setLineAlpha(double alpha)
{
    lineAlpha = alpha;
}

void CAudioCurve::setFillAlpha(double alpha)
{
    fillAlpha = alpha;
}

void CAudioCurve::render()
{
    const QSize size = graphSize();
    if (size.width() <= 0 || size.height() <= 0)
        return;

    RenderKey key;
    // Without a calculator the key holds no points, so below the picture is only cleared and then
    // left empty.
    if (calculator) {
        CCoordinateCalculator &c = *calculator;
        key.points.reserve(CURVE_POINT_COUNT);
        for (int i = 0; i < CURVE_POINT_COUNT; ++i)
            key.points.emplace_back(c.indexToX(i), c.dbToY(c.response(c.indexToFreq(i))));
        key.fillBase = QPoint(c.indexToX(0), c.dbToY(kFillFloorDb));
    }
    key.lineColor = lineColor;
    key.fillColor = fillColor;
    key.lineAlpha = lineAlpha;
    key.lineWidth = lineWidth;
    key.filled = filled;
    // The key holds every sampled point, so any change in the response or in the pixel mapping
    // forces a redraw.
    if (image && image->size() == size && key == m_renderedKey)
        return;

    // Premultiplied: the format the painter blends from without converting every paint.
    if (!image || image->size() != size)
        image = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    // The key is stored before the calculator check, so an empty picture made without a calculator
    // is cached as well.
    m_renderedKey = key;
    if (!calculator)
        return;

    QPainter painter(image.get());
    painter.setRenderHint(QPainter::Antialiasing);
    QColor line = lineColor;
    line.setAlphaF(static_cast<float>(lineAlpha));
    const QPen pen(QBrush(line), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);

    QPainterPath path;
    // A filled path starts on the floor below the first point, so the closed shape reaches down
    // past the plot.
    if (filled) {
        path.moveTo(key.fillBase);
        path.lineTo(key.points.front());
    } else {
        path.moveTo(key.points.front());
    }
    for (const QPoint &p : key.points)
        path.lineTo(p);

    if (filled) {
        path.lineTo(key.points.back());
        // The outline is stroked before the drop to the floor on the right is added, so that right
        // edge gets no pen line.
        painter.strokePath(path, pen);
        path.lineTo(QPoint(key.points.back().x(), key.fillBase.y()));
        // The fill always uses the constant 0.15 alpha and overwrites fillAlpha, whatever
        // setFillAlpha() stored.
        fillAlpha = kFillAlpha;
        QColor fill = fillColor;
        fill.setAlphaF(kFillAlpha);
        QLinearGradient gradient(0, 0, 0, 300);
        gradient.setColorAt(0, fill);
        painter.setBrush(gradient);
    }
    // Without a fill the brush is empty, so an unfilled curve leaves the picture clear.
    painter.fillPath(path, painter.brush());
    painter.setBrush(Qt::NoBrush);
}

void CAudioCurve::setFlag(bool on)
{
    flag = on;
}

void CAudioCurve::setHighMarkDb(double)
{
}
void CAudioCurve::setLowMarkDb(double)
{
}

void CAudioCurve::setLineColor(const QColor &color)
{
    lineColor = color;
}

void CAudioCurve::setLineWidth(int w)
{
    lineWidth = w;
}

void CAudioCurve::setFillColor(const QColor &color)
{
    fillColor = color;
}

void CAudioCurve::setFreqRange(double min, double max)
{
    if (min < max) {
        minFreq = min;
        maxFreq = max;
    }
}

void CAudioCurve::setDbRange(double min, double max)
{
    if (min < max) {
        minDb = min;
        maxDb = max;
    }
}

void CAudioCurve::setFilled(bool on)
{
    filled = on;
}

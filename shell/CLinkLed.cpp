#include "shell/CLinkLed.h"

#include <QImage>
#include <QPainter>

namespace {

// The smallest rectangle that holds every pixel in which the two pictures differ. The
// pictures are mostly transparent around a small light: repainting all of the LED would
// repaint the window behind it and every neighbour that reaches under it, at each blink.
QRect differingRect(const QPixmap &first, const QPixmap &second)
{
    if (first.size() != second.size())
        return QRect(QPoint(0, 0), first.size().expandedTo(second.size()));
    const QImage a = first.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.toImage().convertToFormat(QImage::Format_ARGB32);
    QRect differing;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (lineA[x] != lineB[x])
                differing |= QRect(x, y, 1, 1);
        }
    }
    return differing;
}

} // namespace

CLinkLed::CLinkLed(QWidget *parent)
    : QWidget(parent), m_dark(QStringLiteral(":/wy/Wy/led01.png")), m_lit(QStringLiteral(":/wy/Wy/led02.png")),
      m_blinkRect(differingRect(m_dark, m_lit))
{
}

void CLinkLed::setLight(Light light)
{
    if (light == m_light)
        return;
    // From one picture to the other only their differing pixels change; the pictures are
    // tiled, so that holds while the LED is no larger than one of them.
    const bool blink = m_light != Light::None && light != Light::None &&
                       width() <= m_dark.width() && height() <= m_dark.height();
    m_light = light;
    if (blink)
        update(m_blinkRect);
    else
        update();
}

void CLinkLed::paintEvent(QPaintEvent *)
{
    if (m_light == Light::None)
        return;
    // Tiled from the top left corner, as a style sheet's background picture is.
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), m_light == Light::Lit ? m_lit : m_dark);
}

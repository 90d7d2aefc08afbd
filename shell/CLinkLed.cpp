#include "shell/CLinkLed.h"

#include <QPainter>

CLinkLed::CLinkLed(QWidget *parent)
    : QWidget(parent), m_dark(QStringLiteral(":/wy/Wy/led01.png")), m_lit(QStringLiteral(":/wy/Wy/led02.png"))
{
}

void CLinkLed::setLight(Light light)
{
    if (light == m_light)
        return;
    m_light = light;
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

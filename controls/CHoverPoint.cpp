/*
 * Draws a draggable graph point: its picture for the active or inactive state, its label, and its
 * value text while active. hits() tests presses against a box centred on the point. The point's
 * pictures come from one shared cache keyed by file path.
 */
#include "controls/CHoverPoint.h"

#include "app/CNOVARIK.h"

#include <QHash>
#include <QPainter>
#include <QRect>

namespace {

// Every point of the graph shows the same two pictures: each is decoded once and shared.
QImage sharedImage(const QString &path)
{
    // The cache is static and kept until exit; a path that fails to load is cached as a null image
    // too.
    static QHash<QString, QImage> images;
    auto found = images.constFind(path);
    if (found == images.constEnd())
        found = images.insert(path, QImage(path));
    return *found;
}

} // namespace

CHoverPoint::CHoverPoint() = default;
CHoverPoint::~CHoverPoint() = default;

void CHoverPoint::setActiveImage(const QString &path)
{
    activeImage = std::make_unique<QImage>(sharedImage(path));
}

void CHoverPoint::setInactiveImage(const QString &path)
{
    inactiveImage = std::make_unique<QImage>(sharedImage(path));
}

bool CHoverPoint::hits(const QPoint &position) const
{
    // The box is centred on (x, y), so width 20 at x = 100 covers 90..109.
    return QRect(x - width / 2, y - height / 2, width, height).contains(position);
}

QRect CHoverPoint::textRect() const
{
    const int graphWidth = appObject ? appObject->m_graphWidth : 878;
    const int graphHeight = appObject ? appObject->m_graphHeight : 202;
    // The text box is 80×80, starting at x and 5 px below y.
    QRect box(QPoint(x, y + 5), QPoint(x + 79, y + 84));
    // setTop moves only the top edge, so a point in the lower half gets a taller box, from y-120
    // to y+84. With height 202 and y = 101, the top becomes -19.
    if (2 * y >= graphHeight)
        box.setTop(y - 120);
    // In the right half the left edge moves to x-150, widening the box to 230 px.
    if (2 * x >= graphWidth)
        box.setLeft(x - 150);
    return box;
}

void CHoverPoint::draw(QPainter *painter)
{
    if (!visible)
        return;
    // The label box is 20×20 around the point.
    const QRect labelBox(QPoint(x - 10, y - 10), QPoint(x + 9, y + 9));
    const QRect textBox = textRect();

    // The value text is drawn only while the point is active; the label is drawn in both states.
    if (!active) {
        if (inactiveImage)
            painter->drawImage(x - 13, y - 12, *inactiveImage);
    } else {
        if (activeImage)
            painter->drawImage(x - 12, y - 12, *activeImage);
        painter->setPen(QColor(15, 143, 235));
        painter->drawText(textBox, Qt::AlignCenter, text);
    }
    painter->setPen(labelColor);
    painter->drawText(labelBox, Qt::AlignCenter, label);
}

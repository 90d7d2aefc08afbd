#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>

class QPainter;
class QRect;

// A draggable point of the equaliser graph: a band, or a filter edge ("H", "L").
class CHoverPoint
{
public:
    CHoverPoint();
    ~CHoverPoint();

    CHoverPoint(const CHoverPoint &) = delete;
    CHoverPoint &operator=(const CHoverPoint &) = delete;

    void setActiveImage(const QString &path);
    void setInactiveImage(const QString &path);
    void draw(QPainter *painter);
    // The box a press or a wheel turn must fall into, edges included.
    bool hits(const QPoint &position) const;
    // Where the info text of the active point goes: below and right of the point, turned
    // towards the middle of the plot in its lower and right halves.
    QRect textRect() const;

    int x = 0;
    int y = 0;
    int width = 20;
    int height = 20;
    bool visible = true;
    bool active = false;
    std::unique_ptr<QImage> activeImage;
    std::unique_ptr<QImage> inactiveImage;
    QString label;
    QString text;
    QColor labelColor = Qt::black;
};

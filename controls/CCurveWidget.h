#pragma once

#include "controls/CHoverPoint.h"

#include <QList>
#include <QWidget>

class IAUDIOCURVE;

// Paints the graph's layers and draggable points and reports presses, drags and wheel
// turns on the points. Layers and points are owned by whoever appends them.
class CCurveWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CCurveWidget(QWidget *parent = nullptr);
    ~CCurveWidget() override;

    // Painted first to last: the last curve is in front.
    QList<IAUDIOCURVE *> m_curves;
    // The first point is the active one and is drawn on top.
    QList<CHoverPoint *> m_hoverPoints;

    void bringCurveToFront(IAUDIOCURVE *curve);
    void activateHoverPoint(CHoverPoint *p);
    CHoverPoint *draggedPoint() const { return m_dragged; }

signals:
    void hoverActived(CHoverPoint *pHoverPoint);
    void hoverMoved(CHoverPoint *pHoverPoint);
    void hoverWheelUp(CHoverPoint *pHoverPoint);
    void hoverWheelDown(CHoverPoint *pHoverPoint);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    CHoverPoint *pointAt(const QPoint &position) const;

    CHoverPoint *m_dragged = nullptr;
};

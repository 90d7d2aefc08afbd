#include "controls/CCurveWidget.h"

#include "controls/CHoverPoint.h"
#include "controls/IAUDIOCURVE.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

CCurveWidget::CCurveWidget(QWidget *parent) : QWidget(parent)
{
}

CCurveWidget::~CCurveWidget() = default;

void CCurveWidget::bringCurveToFront(IAUDIOCURVE *curve)
{
    IAUDIOCURVE *front = m_curves.isEmpty() ? nullptr : m_curves.last();
    if (front == curve)
        return;
    if (front) {
        front->setFillAlpha(0.1);
        front->setLineAlpha(0.15);
        front->render();
    }
    m_curves.removeOne(curve);
    m_curves.append(curve);
    curve->setFillAlpha(0.5);
    curve->setLineAlpha(1.0);
    curve->render();
    update();
}

void CCurveWidget::activateHoverPoint(CHoverPoint *p)
{
    CHoverPoint *first = m_hoverPoints.isEmpty() ? nullptr : m_hoverPoints.first();
    if (first == p)
        return;
    if (first)
        first->active = false;
    m_hoverPoints.removeOne(p);
    p->active = true;
    m_hoverPoints.prepend(p);
    update();
}

void CCurveWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (IAUDIOCURVE *layer : std::as_const(m_curves)) {
        layer->setSize(width(), height());
        layer->paint(&painter);
    }
    for (auto it = m_hoverPoints.crbegin(); it != m_hoverPoints.crend(); ++it)
        (*it)->draw(&painter);
}

CHoverPoint *CCurveWidget::pointAt(const QPoint &position) const
{
    // A hidden point belongs to a filter or band the channel does not have; grabbing it
    // at its last place would change a value the user cannot see.
    for (CHoverPoint *point : m_hoverPoints) {
        if (point->visible && point->hits(position))
            return point;
    }
    return nullptr;
}

void CCurveWidget::mousePressEvent(QMouseEvent *event)
{
    // The last point, not the first: the graph activates the pressed point right after
    // the signal below, which deactivates the one in front.
    if (!m_hoverPoints.isEmpty())
        m_hoverPoints.last()->active = false;
    CHoverPoint *hit = pointAt(event->position().toPoint());
    if (!hit)
        return;
    m_dragged = hit;
    hit->active = true;
    setFocusPolicy(Qt::ClickFocus);
    emit hoverActived(hit);
}

void CCurveWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragged)
        return;
    const QPoint position = event->position().toPoint();
    m_dragged->x = position.x();
    m_dragged->y = position.y();
    emit hoverMoved(m_dragged);
}

void CCurveWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_dragged = nullptr;
}

void CCurveWidget::wheelEvent(QWheelEvent *event)
{
    CHoverPoint *point = pointAt(event->position().toPoint());
    if (!point || !point->active)
        return;
    if (event->angleDelta().y() > 0)
        emit hoverWheelUp(point);
    else
        emit hoverWheelDown(point);
}

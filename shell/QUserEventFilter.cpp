/*
 * An event filter that decides by event type whether user input reaches the objects it watches.
 */
#include "shell/QUserEventFilter.h"

#include <QEvent>

QUserEventFilter::QUserEventFilter(QObject *parent) : QObject(parent)
{
}

bool QUserEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
        // Returning true marks the event as handled, so the watched object never receives it.
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

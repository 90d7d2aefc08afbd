#pragma once

#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

// The pages' ticks run ten times a second and mostly find nothing changed. Each setter
// here touches its widget only when the value differs: setting a style sheet polishes the
// widget again even when the text is the same, and moving a widget to where it stands
// still marks the opaque regions of all its parents for recomputing at the next paint.
namespace QuietSetters {

inline void setShown(QWidget *widget, bool shown)
{
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

// Compares the widget's own state, not the one it takes from a disabled parent: a widget
// set disabled there must stay disabled once the parent is enabled again.
inline void setEnabledIfChanged(QWidget *widget, bool enabled)
{
    if (widget->isEnabledTo(widget->parentWidget()) != enabled)
        widget->setEnabled(enabled);
}

inline void setSheet(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

inline void setText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

inline void setGeometryIfChanged(QWidget *widget, const QRect &geometry)
{
    if (widget->geometry() != geometry)
        widget->setGeometry(geometry);
}

} // namespace QuietSetters

#include "controls/CComboBox.h"

#include <QEvent>

CComboBox::CComboBox(QWidget *parent) : QComboBox(parent) {}

// The popup is the one window among the box's children.
bool CComboBox::popupBuilt() const
{
    for (const QObject *child : children())
        if (child->isWidgetType() && static_cast<const QWidget *>(child)->isWindow())
            return true;
    return false;
}

void CComboBox::changeEvent(QEvent *event)
{
    const bool fontOrStyle = event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange;
    // Before its polish the box has never been shown, so the size hint Qt would drop here
    // is worked out afresh when it is first shown. An editable box lays out its line edit
    // on these changes and takes Qt's own way.
    if (fontOrStyle && !testAttribute(Qt::WA_WState_Polished) && !isEditable() && !popupBuilt()) {
        if (event->type() == QEvent::FontChange)
            m_popupFontPending = true;
        QWidget::changeEvent(event);
        return;
    }
    if (event->type() == QEvent::FontChange)
        m_popupFontPending = false;
    QComboBox::changeEvent(event);
}

void CComboBox::showPopup()
{
    if (m_popupFontPending) {
        // The font change the box left for later, handled now the way Qt handles it.
        m_popupFontPending = false;
        QEvent fontChange(QEvent::FontChange);
        QComboBox::changeEvent(&fontChange);
    }
    QComboBox::showPopup();
}

#include "controls/QSpinBoxCliced.h"

#include <QLocale>

QSpinBoxCliced::QSpinBoxCliced(QWidget *parent) : QSpinBox(parent)
{
    setLocale(QLocale::c());
}

void QSpinBoxCliced::focusInEvent(QFocusEvent *event)
{
    // Focus arrives before the click places the cursor; selecting here would be undone.
    selectDone = false;
    QSpinBox::focusInEvent(event);
}

void QSpinBoxCliced::focusOutEvent(QFocusEvent *event)
{
    selectDone = true;
    QSpinBox::focusOutEvent(event);
}

void QSpinBoxCliced::paintEvent(QPaintEvent *event)
{
    if (!selectDone) {
        selectAll();
        selectDone = true;
    }
    QSpinBox::paintEvent(event);
}

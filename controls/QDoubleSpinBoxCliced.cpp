#include "controls/QDoubleSpinBoxCliced.h"

#include <QLocale>

QDoubleSpinBoxCliced::QDoubleSpinBoxCliced(QWidget *parent) : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
}

void QDoubleSpinBoxCliced::focusInEvent(QFocusEvent *event)
{
    // Focus arrives before the click places the cursor; selecting here would be undone.
    selectDone = false;
    QDoubleSpinBox::focusInEvent(event);
}

void QDoubleSpinBoxCliced::focusOutEvent(QFocusEvent *event)
{
    selectDone = true;
    QDoubleSpinBox::focusOutEvent(event);
}

void QDoubleSpinBoxCliced::paintEvent(QPaintEvent *event)
{
    if (!selectDone) {
        selectAll();
        selectDone = true;
    }
    QDoubleSpinBox::paintEvent(event);
}

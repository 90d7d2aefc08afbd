#include "controls/LOWFRQSpinBox.h"

#include <QLocale>
#include <cmath>

LOWFRQSpinBox::LOWFRQSpinBox(QWidget *parent) : QDoubleSpinBoxCliced(parent)
{
}

QString LOWFRQSpinBox::textFromValue(double value) const
{
    if (value == maximum())
        return QStringLiteral("off");
    // Ties to even, as C's "%.0f" rounds.
    return QLocale::c().toString(std::nearbyint(value), 'f', 0);
}

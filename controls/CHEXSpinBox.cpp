/*
 * Shows a byte 0..255 as two upper-case hex digits and reads one or two hex digits back.
 */
#include "controls/CHEXSpinBox.h"

#include "controls/SpinBoxText.h"

#include <QRegularExpressionValidator>

CHEXSpinBox::CHEXSpinBox(QWidget *parent)
    : QSpinBoxCliced(parent), validator(SpinBoxText::sharedValidator(QStringLiteral("[0-9A-Fa-f]{1,2}")))
{
    setRange(0, 255);
}

QValidator::State CHEXSpinBox::validate(QString &text, int &pos) const
{
    return validator->validate(text, pos);
}

int CHEXSpinBox::valueFromText(const QString &text) const
{
    bool ok = false;
    // A failed base-16 parse, such as empty text, gives 0.
    const int code = text.toInt(&ok, 16);
    return ok ? code : 0;
}

QString CHEXSpinBox::textFromValue(int value) const
{
    // The value is zero-padded to two digits, so 10 shows as "0A".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

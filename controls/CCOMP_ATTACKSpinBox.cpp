/*
 * Converts between a compressor attack index and its time text. An index is shown as its table
 * time with two decimals. Typed text must match a shared pattern of digits with an optional "ms".
 * valueFromText() drops the unit and takes the first table index whose time is not below the typed
 * value.
 */
#include "controls/CCOMP_ATTACKSpinBox.h"

#include "controls/SpinBoxText.h"
#include "device/ValueTables.h"

#include <QRegularExpressionValidator>

using namespace SpinBoxText;

CCOMP_ATTACKSpinBox::CCOMP_ATTACKSpinBox(QWidget *parent)
    : QSpinBoxCliced(parent), validator(sharedValidator(R"(([0-9]+\.)?[0-9]*(ms)?)"))
{
}

QValidator::State CCOMP_ATTACKSpinBox::validate(QString &text, int &pos) const
{
    return validator->validate(text, pos);
}

int CCOMP_ATTACKSpinBox::valueFromText(const QString &text) const
{
    // Text that fails the pattern keeps the current value.
    if (!parseMatch(validator->regularExpression(), text).hasMatch())
        return value();
    QString number = text;
    // "[ms]." removes each m or s together with the character after it, so "5.5ms" becomes "5.5".
    number.remove(sharedExpression(QStringLiteral("[ms].")));
    const double ms = readNumber(number);
    for (int i = 0; i < TIME_TABLE_SIZE; ++i)
        if (attackTimeTable[i] >= ms)
            return i;
    // A time above every table entry gives TIME_TABLE_SIZE.
    return TIME_TABLE_SIZE;
}

QString CCOMP_ATTACKSpinBox::textFromValue(int value) const
{
    return fixed(attackTimeMs(value), 2);
}

/*
 * Converts between a band's Q index and its bandwidth text, shown with three decimals; a typed
 * bandwidth selects the first Q table entry not below it.
 */
#include "controls/CEQQSpinBox.h"

#include "controls/SpinBoxText.h"
#include "device/ValueTables.h"

#include <QRegularExpressionValidator>

using namespace SpinBoxText;

CEQQSpinBox::CEQQSpinBox(QWidget *parent) : QSpinBoxCliced(parent), validator(sharedValidator(QString()))
{
    // The constructor first holds the validator for an empty pattern; setMode() replaces it with
    // the Q pattern.
    setMode(0);
}

void CEQQSpinBox::setMode(int)
{
    validator = sharedValidator(R"(([0-9]+\.)?[0-9]?[0-9]?[0-9]*)");
    setMaximum(Q_INDEX_MAX);
}

QValidator::State CEQQSpinBox::validate(QString &text, int &pos) const
{
    return validator->validate(text, pos);
}

int CEQQSpinBox::valueFromText(const QString &text) const
{
    // The text is not matched against the pattern here. A bandwidth above every entry gives
    // Q_TABLE_SIZE.
    const double bandwidth = readNumber(text);
    for (int i = 0; i < Q_TABLE_SIZE; ++i)
        if (qTable[i] >= bandwidth)
            return i;
    return Q_TABLE_SIZE;
}

QString CEQQSpinBox::textFromValue(int value) const
{
    return fixed(qBandwidth(value), 3);
}

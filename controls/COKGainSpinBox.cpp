/*
 * Converts between a raw half-decibel gain and its decibel text with one decimal. Typing is
 * checked against a shared pattern, and parsing reuses that pattern's capture groups.
 */
#include "controls/COKGainSpinBox.h"

#include "controls/SpinBoxText.h"

#include <QRegularExpressionValidator>

using namespace SpinBoxText;

COKGainSpinBox::COKGainSpinBox(QWidget *parent)
    : QSpinBoxCliced(parent), validator(sharedValidator(R"(((\-)?([0-9]+(\.))?[0-9]*)(\s*)(dB))"))
{
}

QValidator::State COKGainSpinBox::validate(QString &text, int &pos) const
{
    return validator->validate(text, pos);
}

int COKGainSpinBox::valueFromText(const QString &text) const
{
    const QRegularExpressionMatch match = parseMatch(validator->regularExpression(), text);
    // A lone minus sign, or text the pattern rejects, keeps the current value.
    if (!match.hasMatch() || match.captured(1) == QLatin1String("-"))
        return value();
    // Example: "-1.5" gives 2 * -1.5 + 60 = 57, which shows again as -1.5.
    return truncated(2 * readNumber(match.captured(1)) + 60);
}

QString COKGainSpinBox::textFromValue(int value) const
{
    return fixed((value - 60) * 0.5, 1);
}

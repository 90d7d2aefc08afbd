/*
 * Converts between the raw compressor output level the box holds and its decibel text. The scale
 * is inverted, so a higher raw value means a lower level; validate, valueFromText and
 * textFromValue share one pattern.
 */
#include "controls/CMULTY.h"

#include "controls/SpinBoxText.h"

#include <QRegularExpressionValidator>

using namespace SpinBoxText;

CMULTY::CMULTY(QWidget *parent) : QSpinBoxCliced(parent), validator(sharedValidator(R"(((\-)?([0-9]+(\.))?[0-9]*))"))
{
    setMaximum(192);
}

QValidator::State CMULTY::validate(QString &text, int &pos) const
{
    return validator->validate(text, pos);
}

int CMULTY::valueFromText(const QString &text) const
{
    const QRegularExpressionMatch match = parseMatch(validator->regularExpression(), text);
    // A lone minus sign, or text the pattern rejects, keeps the current value.
    if (!match.hasMatch() || match.captured(1) == QLatin1String("-"))
        return value();
    // Example: "3" gives 12 - 2 * 3 = 6, which shows again as 3.0.
    return truncated(12 - 2 * readNumber(match.captured(1)));
}

QString CMULTY::textFromValue(int value) const
{
    return fixed((12 - value) * 0.5, 1);
}

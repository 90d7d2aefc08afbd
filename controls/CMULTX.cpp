/*
 * Converts between the raw compressor input level the box holds and its decibel text. validate
 * checks typing against a shared pattern, valueFromText turns text back into raw, and
 * textFromValue shows one decimal.
 */
#include "controls/CMULTX.h"

#include "controls/SpinBoxText.h"

#include <QRegularExpressionValidator>

using namespace SpinBoxText;

CMULTX::CMULTX(QWidget *parent) : QSpinBoxCliced(parent), validator(sharedValidator(R"(((\-)?([0-9]+(\.))?[0-9]*))"))
{
    setMaximum(192);
}

QValidator::State CMULTX::validate(QString &text, int &pos) const
{
    return validator->validate(text, pos);
}

int CMULTX::valueFromText(const QString &text) const
{
    const QRegularExpressionMatch match = parseMatch(validator->regularExpression(), text);
    // A lone minus sign, or text the pattern rejects, keeps the current value.
    if (!match.hasMatch() || match.captured(1) == QLatin1String("-"))
        return value();
    // Example: "-10" gives 2 * -10 + 180 = 160, which shows again as -10.0.
    return truncated(2 * readNumber(match.captured(1)) + 180);
}

QString CMULTX::textFromValue(int value) const
{
    return fixed((value - 180) * 0.5, 1);
}

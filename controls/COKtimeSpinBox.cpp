/*
 * Converts between a raw half-second count and its time text. The accepted unit comes from the
 * box's current suffix, so validate and valueFromText rebuild or look up the pattern for that
 * suffix on every call.
 */
#include "controls/COKtimeSpinBox.h"

#include "controls/SpinBoxText.h"

#include <QRegularExpressionValidator>

using namespace SpinBoxText;

namespace {
// The unit follows the box's suffix, which the page switches with the language.
QString timePattern(const QString &suffix)
{
    // Group 1 is the unsigned number read by valueFromText; the unit group is built from "秒" and
    // the suffix.
    return QStringLiteral(R"((([0-9]+(\.))?[0-9]*)(\s*))") + unitGroup(QStringLiteral("秒"), suffix);
}
} // namespace

// Built with an empty suffix; validate replaces it once the suffix is known.
COKtimeSpinBox::COKtimeSpinBox(QWidget *parent)
    : QSpinBoxCliced(parent), validator(sharedValidator(timePattern(QString())))
{
}

QValidator::State COKtimeSpinBox::validate(QString &text, int &pos) const
{
    const QString pattern = timePattern(suffix());
    // A new shared validator is fetched only when the suffix has changed the pattern text.
    if (validator->regularExpression().pattern() != pattern)
        validator = sharedValidator(pattern);
    return validator->validate(text, pos);
}

int COKtimeSpinBox::valueFromText(const QString &text) const
{
    const QRegularExpressionMatch match = parseMatch(sharedExpression(timePattern(suffix())), text);
    // Text the pattern rejects gives 0 rather than the current value. Example: "2.5" gives 5,
    // which shows again as 2.5.
    return match.hasMatch() ? truncated(2 * readNumber(match.captured(1))) : 0;
}

QString COKtimeSpinBox::textFromValue(int value) const
{
    return fixed(value * 0.5, 1);
}

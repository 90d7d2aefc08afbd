/*
 * Maps a five-step trim level to decibel text and back. Steps index stepLevelsDb, so step 2 shows
 * -6.0. Typed levels are matched to the first step at or above them. validate only checks the
 * shared pattern.
 */
#include "controls/CNUMGainSpinBox.h"

#include "controls/SpinBoxText.h"

#include <QRegularExpressionValidator>
#include <algorithm>
#include <array>

using namespace SpinBoxText;

namespace {
// Step index to level in dB; the steps are ascending, which the search in valueFromText relies on.
constexpr std::array<int, 5> stepLevelsDb = {-12, -9, -6, -3, 0};
}

CNUMGainSpinBox::CNUMGainSpinBox(QWidget *parent)
    : QSpinBoxCliced(parent), validator(sharedValidator(R"(((\-)?([0-9]+(\.))?[0-9]*)(\s*)(dB)?)"))
{
    // Maximum 4, the last index of the table.
    setMaximum(int(stepLevelsDb.size()) - 1);
}

QValidator::State CNUMGainSpinBox::validate(QString &text, int &pos) const
{
    return validator->validate(text, pos);
}

int CNUMGainSpinBox::valueFromText(const QString &text) const
{
    const QRegularExpressionMatch match = parseMatch(validator->regularExpression(), text);
    // A lone minus sign, or text the pattern rejects, keeps the current step.
    if (!match.hasMatch() || match.captured(1) == QLatin1String("-"))
        return value();
    const double level = readNumber(match.captured(1));
    // Example: "-7" passes -12 and -9 and stops at -6, giving step 2; "-12.5" gives step 0.
    for (int step = 0; step < int(stepLevelsDb.size()); ++step)
        if (stepLevelsDb[step] >= level)
            return step;
    // Above the top step; the box's range brings it back to 4.
    return int(stepLevelsDb.size());
}

QString CNUMGainSpinBox::textFromValue(int value) const
{
    // Clamping keeps the table read in bounds for any value, though the box's own range is 0..4.
    const int step = std::clamp(value, 0, int(stepLevelsDb.size()) - 1);
    return fixed(stepLevelsDb[step], 1);
}

/*
 * Converts between a band frequency index and its text in Hz. Typed text must match a shared
 * pattern of a number with an optional "Hz". valueFromText() reads the number and picks the
 * nearest entry in the frequency table.
 */
#include "controls/CFreqSpinBox.h"

#include "controls/SpinBoxText.h"
#include "device/ValueTables.h"

#include <QRegularExpressionValidator>

using namespace SpinBoxText;

namespace {
const QString frequencyPattern = QStringLiteral(R"((([0-9]+(\.))?[0-9]*)(\s*)(Hz)?)");
}

CFreqSpinBox::CFreqSpinBox(QWidget *parent) : QSpinBoxCliced(parent), validator(sharedValidator(frequencyPattern))
{
}

QValidator::State CFreqSpinBox::validate(QString &text, int &pos) const
{
    return validator->validate(text, pos);
}

int CFreqSpinBox::nearestFrequencyIndex(double hz)
{
    // Finds the first entry at or above hz, then compares it with the entry before it. For
    // neighbouring entries of 100 and 110 Hz, 104 picks 100, 105 ties and picks 100, and 106 picks
    // 110.
    int above = -1;
    for (int i = 0; i < FREQUENCY_INDEX_MAX; ++i) {
        if (frequencyHzFromInt(i) >= hz) {
            above = i;
            break;
        }
    }
    // No entry reaches hz, so the index is FREQUENCY_INDEX_MAX, which the loop itself never tests.
    if (above < 0)
        return FREQUENCY_INDEX_MAX;
    if (above == 0)
        return 0;
    const double below = hz - frequencyHzFromInt(above - 1);
    const double over = frequencyHzFromInt(above) - hz;
    return below <= over ? above - 1 : above;
}

int CFreqSpinBox::valueFromText(const QString &text) const
{
    const QRegularExpressionMatch match = parseMatch(validator->regularExpression(), text);
    // Text that does not match counts as 0 Hz and so selects index 0.
    const double hz = match.hasMatch() ? readNumber(match.captured(1)) : 0.0;
    return nearestFrequencyIndex(hz);
}

QString CFreqSpinBox::textFromValue(int value) const
{
    return frequencyText(value);
}

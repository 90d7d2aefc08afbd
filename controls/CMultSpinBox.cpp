/*
 * Maps each effect-parameter mode number to a unit, and each unit to a suffix, a maximum, a text
 * pattern and a pair of raw-to-text rules. setMode looks the mode up once, sets the suffix,
 * maximum and shared validator, then re-renders the text. validate swaps in another shared
 * validator whenever the suffix has changed the pattern. valueFromText matches named choices
 * (on/off, sign, frequencies, filter counts, reverb types) by exact text. It reads numeric units
 * through the current pattern's first capture groups.
 */
#include "controls/CMultSpinBox.h"

#include "controls/SpinBoxText.h"
#include "device/LabelTables.h"

#include <QLocale>
#include <QRegularExpressionValidator>

using namespace SpinBoxText;

namespace {

// Several mode numbers share one unit; unitOf is the only place that maps a mode to its unit.
enum class Unit {
    None, // a mode outside the table
    OnOff,
    HalfDb,
    Sign,
    Percent,
    FiftyHz,
    KiloHz,
    TensOfMs,
    Filters,
    ReverbType,
    TenthSeconds,
    HalfMs,
    HalfMsChinese,
    Dbu,
};

// What setMode applies for a unit. setsSuffix false leaves the box's current suffix in place;
// maximum becomes the spin box maximum.
struct ModeRow
{
    Unit unit;
    bool setsSuffix;
    const char16_t *suffix;
    int maximum;
};

Unit unitOf(int mode)
{
    switch (mode) {
    case 0:
    case 40:
        return Unit::OnOff;
    case 1:
    case 54:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 87:
        return Unit::HalfDb;
    case 2:
    case 55:
    case 88:
        return Unit::Sign;
    case 41:
    case 42:
    case 45:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 62:
    case 84:
    case 85:
    case 86:
        return Unit::Percent;
    case 43:
    case 83:
        return Unit::FiftyHz;
    case 44:
        return Unit::KiloHz;
    case 46:
    case 81:
        return Unit::TensOfMs;
    case 56:
        return Unit::Filters;
    case 80:
        return Unit::ReverbType;
    case 82:
        return Unit::TenthSeconds;
    case 89:
        return Unit::HalfMs;
    case 90:
        return Unit::HalfMsChinese;
    case 160:
        return Unit::Dbu;
    default:
        return Unit::None;
    }
}

// Every unit except None gets its row here. Mode 81 shares TensOfMs with 46 but stops at 25
// instead of 64.
ModeRow rowOf(int mode)
{
    switch (unitOf(mode)) {
    case Unit::OnOff:
        return {Unit::OnOff, true, u"", 1};
    case Unit::HalfDb:
        return {Unit::HalfDb, true, u"dB", 60};
    case Unit::Sign:
        return {Unit::Sign, true, u"", 1};
    case Unit::Percent:
        return {Unit::Percent, true, u"%", 100};
    case Unit::FiftyHz:
        return {Unit::FiftyHz, true, u"", 20};
    case Unit::KiloHz:
        return {Unit::KiloHz, true, u"", 8};
    case Unit::TensOfMs:
        return {Unit::TensOfMs, true, u"0ms", mode == 81 ? 25 : 64};
    case Unit::Filters:
        return {Unit::Filters, true, u"", 1};
    case Unit::ReverbType:
        return {Unit::ReverbType, true, u"", 18};
    case Unit::TenthSeconds:
        return {Unit::TenthSeconds, true, u"", 60};
    case Unit::HalfMs:
        return {Unit::HalfMs, true, u"毫秒", 10};
    case Unit::HalfMsChinese:
        return {Unit::HalfMsChinese, false, u"", 60};
    case Unit::Dbu:
        return {Unit::Dbu, true, u"dBu", 40};
    case Unit::None:
        break;
    }
    return {Unit::None, false, u"", 0};
}

// Builds an optional group for each of 50, 100 … 1000, three times: ending in "Hz", in "hz" and
// with no unit. Two leading groups accept "OFF" and "off".
QString fiftyHzPattern()
{
    QString pattern = QStringLiteral("(OFF)?(off)?");
    for (const QString &unit : {QStringLiteral("Hz"), QStringLiteral("hz"), QString()})
        for (int k = 1; k <= 20; ++k)
            pattern += u'(' + QString::number(50 * k) + unit + QStringLiteral(")?");
    return pattern;
}

QString reverbTypePattern()
{
    // The fixed English names are followed by one group per entry of reverbTypeNames, so both
    // spellings validate.
    QString pattern = QStringLiteral("(off)?(Short room A)?(Short Room B)?(Short Room C)?"
                                     "(Room A)?(Room B)?(Small Hall A)?(Small Hall B)?(Large Hall A)?(Large Hall B)?"
                                     "(Short Plate)?(Vocal Plate)?(Church A)?(Church B)?(Cathedral)?(Gated Reverb A)?"
                                     "(Gated Reverb B)?(Gated Plate A)?(Gated Plate B)?");
    for (const QString &name : reverbTypeNames)
        pattern += u'(' + name + QStringLiteral(")?");
    return pattern;
}

// Patterns whose unit is the box's suffix get it appended where they are used.
QString basePattern(Unit unit)
{
    // Every group in the named-choice patterns is optional, so partial input can stay acceptable
    // while the user types.
    switch (unit) {
    case Unit::OnOff:
        return QStringLiteral("(off)?(OFF)?(ON)?(on)?");
    case Unit::HalfDb:
        // Group 1 holds the signed number, and valueFromText reads it. The unit "dB" is required
        // here rather than taken from the suffix.
        return QStringLiteral(R"(((\-)?([0-9]+(\.))?[0-9]*)(\s*)(dB))");
    case Unit::Sign:
        return QStringLiteral("([+-])?");
    case Unit::Percent:
        return QStringLiteral(R"((\d{0,3})(\s*)(%)?)");
    case Unit::FiftyHz:
        return fiftyHzPattern();
    case Unit::KiloHz:
        return QStringLiteral("(8)?(9)?(10)?(11)?(12)?(13)?(14)?(15)?(16)?(KHz)?(khz)?");
    case Unit::TensOfMs:
        return QStringLiteral(R"((\d{0,2})(\s*)(0ms)?)");
    case Unit::Filters:
        return QStringLiteral("(4 FILTERS)?(2 FILTERS)?(4 filters)?(2 filters)?");
    case Unit::ReverbType:
        return reverbTypePattern();
    case Unit::TenthSeconds:
        // Accepts one digit with at most one decimal, or a space, then an optional "s"; group 1 is
        // the number.
        return QStringLiteral(R"(((\d)|(\d\.)|(\d\.\d)|(\ ))(s)?)");
    case Unit::HalfMs:
    case Unit::HalfMsChinese:
        return QStringLiteral(R"((([0-9]+(\.))?[0-9]*))");
    case Unit::Dbu:
        // The sign and the digits are separate groups 1 and 2; valueFromText joins them before
        // reading.
        return QStringLiteral(R"((\-)?(\d{1,2})(\s*))");
    case Unit::None:
        break;
    }
    return QString();
}

// The unit these patterns end in; the box's own suffix is taken as well, since the
// suffix these modes show differs from the unit ("毫秒" against "ms", "dBu" against "dB").
QString trailingUnit(Unit unit)
{
    switch (unit) {
    case Unit::HalfMs:
        return QStringLiteral("ms");
    case Unit::HalfMsChinese:
        return QStringLiteral("毫秒");
    case Unit::Dbu:
        return QStringLiteral("dB");
    default:
        return QString();
    }
}

} // namespace

// The empty pattern is only a placeholder: setMode(0) right after installs the on/off row's
// suffix, maximum and pattern.
CMultSpinBox::CMultSpinBox(QWidget *parent) : QSpinBoxCliced(parent), validator(sharedValidator(QString()))
{
    setMode(0);
}

// Only HalfMs, HalfMsChinese and Dbu get a trailing unit group, built from their fixed unit
// together with the box's current suffix. Every other unit uses its base pattern unchanged.
QString CMultSpinBox::patternForCurrentMode() const
{
    const Unit unit = unitOf(mode);
    const QString unitName = trailingUnit(unit);
    if (unitName.isEmpty())
        return basePattern(unit);
    return basePattern(unit) + unitGroup(unitName, suffix());
}

QValidator::State CMultSpinBox::validate(QString &text, int &pos) const
{
    // The unit of some modes follows the suffix, which the page may change after setMode.
    if (unitOf(mode) != Unit::None) {
        const QString pattern = patternForCurrentMode();
        // Validators are rebuilt only when the pattern text differs, so repeated keystrokes with
        // an unchanged suffix reuse the same one.
        if (validator->regularExpression().pattern() != pattern)
            validator = sharedValidator(pattern);
    }
    return validator->validate(text, pos);
}

int CMultSpinBox::valueFromText(const QString &text) const
{
    const Unit unit = unitOf(mode);
    switch (unit) {
    // Named choices are compared as whole strings, so unexpected text falls to a fixed value
    // instead of keeping the current one. Any text other than "ON" or "on" gives 0.
    case Unit::OnOff:
        return (text == QLatin1String("ON") || text == QLatin1String("on")) ? 1 : 0;
    case Unit::Sign:
        // Any text other than "+", the empty string included, gives 1 (minus).
        return text == QLatin1String("+") ? 0 : 1;
    case Unit::FiftyHz:
        // Example: "150Hz", "150hz" or "150" all return k = 3; unmatched text, "OFF" included,
        // returns 0.
        for (int k = 1; k <= 20; ++k) {
            const QString hz = QString::number(50 * k);
            if (text == hz || text == hz + QLatin1String("Hz") || text == hz + QLatin1String("hz"))
                return k;
        }
        return 0;
    case Unit::KiloHz:
        // Raw 0..8 stands for 8..16 kHz: "10KHz" returns 2.
        for (int k = 0; k <= 8; ++k) {
            const QString khz = QString::number(8 + k);
            if (text == khz || text == khz + QLatin1String("KHz") || text == khz + QLatin1String("khz"))
                return k;
        }
        return 0;
    case Unit::Filters:
        return (text == QLatin1String("2 FILTERS") || text == QLatin1String("2 filters")) ? 1 : 0;
    case Unit::ReverbType:
        // Searching from the end means a name listed twice resolves to its later index; an unknown
        // name gives 0.
        for (int k = int(reverbTypeNames.size()) - 1; k >= 0; --k)
            if (reverbTypeNames.at(k) == text)
                return k;
        return 0;
    case Unit::None:
        return 0;
    default:
        break;
    }

    // Numeric units parse through the expression of the current pattern, so the units that track
    // the suffix are read with the same pattern validate used.
    const QRegularExpressionMatch match = parseMatch(sharedExpression(patternForCurrentMode()), text);
    if (!match.hasMatch())
        return value();
    const QString group1 = match.captured(1);
    switch (unit) {
    case Unit::HalfDb:
        if (group1 == QLatin1String("-"))
            return value();
        // Example: "-3" gives 2 * -3 + 60 = 54, which shows again as -3.0.
        return truncated(2 * readNumber(group1) + 60);
    case Unit::Percent:
    case Unit::TensOfMs:
        return truncated(readNumber(group1));
    case Unit::TenthSeconds:
        // The space-only alternative leaves group 1 empty, which keeps the current value.
        if (group1.isEmpty())
            return value();
        // Example: "1.5" gives 15, which textFromValue shows as 1.5 followed by "s".
        return truncated(10 * readNumber(group1));
    case Unit::HalfMs:
    case Unit::HalfMsChinese:
        if (group1 == QLatin1String("-"))
            return value();
        return truncated(2 * readNumber(group1));
    case Unit::Dbu:
        // Example: group 1 "-" and group 2 "5" read as -5, giving -5 + 20 = 15.
        return truncated(readNumber(group1 + match.captured(2)) + 20);
    default:
        return 0;
    }
}

QString CMultSpinBox::textFromValue(int value) const
{
    switch (unitOf(mode)) {
    case Unit::OnOff:
        return value == 0 ? QStringLiteral("OFF") : QStringLiteral("ON");
    case Unit::HalfDb:
        // Raw 60 is 0 dB and each step is half a decibel: 54 shows -3.
        return fixedOneDecimalPlainZero((value - 60) * 0.5);
    case Unit::Sign:
        return value == 0 ? QStringLiteral("+") : QStringLiteral("-");
    case Unit::Percent:
        return QString::number(value);
    case Unit::FiftyHz:
        if (value == 0)
            return QStringLiteral("OFF");
        // Values past 20 show an empty text, as do out-of-range values in the kilohertz mode.
        if (value >= 1 && value <= 20)
            return QString::number(50 * value) + QLatin1String("Hz");
        return QString();
    case Unit::KiloHz:
        if (value >= 0 && value <= 8)
            return QString::number(8 + value) + QLatin1String("KHz");
        return QString();
    case Unit::TensOfMs:
        // Zero shows an empty text, so only the suffix ("0ms") remains; 5 shows "5" and reads as
        // 50 ms.
        return value == 0 ? QString() : QString::number(value);
    case Unit::Filters:
        return value == 0 ? QStringLiteral("4 FILTERS") : QStringLiteral("2 FILTERS");
    case Unit::ReverbType:
        return reverbTypeName(value);
    case Unit::TenthSeconds:
        return fixed(value / 10.0, 1) + u's';
    case Unit::HalfMs:
    case Unit::HalfMsChinese:
        return fixedOneDecimalPlainZero(value * 0.5);
    case Unit::Dbu:
        // C locale keeps the minus sign and digits the same on every system; raw 15 shows "-5".
        return QLocale::c().toString(double(value - 20), 'g', 6);
    case Unit::None:
        break;
    }
    return QString();
}

void CMultSpinBox::setMode(int newMode)
{
    // The mode is stored first, because patternForCurrentMode reads it.
    mode = newMode;
    const ModeRow row = rowOf(newMode);
    if (row.unit != Unit::None) {
        // The suffix is set before the pattern is built, since the suffix-dependent units fold it
        // into their pattern.
        if (row.setsSuffix)
            setSuffix(QString::fromUtf16(row.suffix));
        validator = sharedValidator(patternForCurrentMode());
        setMaximum(row.maximum);
    }
    // The text rule changed while the value may not have; show the new text now.
    setSuffix(suffix());
}

/*
 * Implements the shared text helpers of the spin boxes: caches of compiled patterns and
 * validators, whole-text matching, and C-locale number reading and formatting.
 */
#include "controls/SpinBoxText.h"

#include "device/ValueTables.h"

#include <QLocale>
#include <QRegularExpressionValidator>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace SpinBoxText {

QRegularExpression sharedExpression(const QString &pattern)
{
    // Entries are never removed; the returned copy shares the cached data, since
    // QRegularExpression is implicitly shared.
    static std::map<QString, QRegularExpression> expressions;
    auto found = expressions.find(pattern);
    if (found == expressions.end())
        found = expressions.emplace(pattern, QRegularExpression(pattern)).first;
    return found->second;
}

const QRegularExpressionValidator *sharedValidator(const QString &pattern)
{
    static std::map<QString, std::unique_ptr<QRegularExpressionValidator>> validators;
    // operator[] inserts an empty slot for a new pattern, filled just below; the map owns the
    // validators until exit.
    std::unique_ptr<QRegularExpressionValidator> &validator = validators[pattern];
    if (!validator)
        validator = std::make_unique<QRegularExpressionValidator>(QRegularExpression(pattern));
    return validator.get();
}

QRegularExpressionMatch parseMatch(const QRegularExpression &pattern, const QString &text)
{
    // Only option-free patterns use the cache, which is keyed by pattern text alone; others are
    // built on each call so that their options carry over.
    const QRegularExpression whole =
        pattern.patternOptions() == QRegularExpression::NoPatternOption
            ? sharedExpression(QRegularExpression::anchoredPattern(pattern.pattern()))
            : QRegularExpression(QRegularExpression::anchoredPattern(pattern.pattern()), pattern.patternOptions());
    QRegularExpressionMatch match = whole.match(text);
    if (match.hasMatch())
        return match;
    return pattern.match(text);
}

double readNumber(const QString &text)
{
    QString number = text.trimmed();
    // "12." is how a number looks while its decimals are still being typed.
    if (number.endsWith(u'.'))
        number.chop(1);
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? value : 0.0;
}

int truncated(double value)
{
    // Casting NaN or a double outside the int range is undefined, so those cases are settled
    // first: 1e12 gives INT_MAX, −3.7 gives −3.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

QString fixed(double value, int decimals)
{
    return QLocale::c().toString(value, 'f', decimals);
}

QString frequencyText(int index)
{
    const int entry = clampFrequencyIndex(index);
    return fixed(frequencyHzFromInt(entry), entry < FIRST_WHOLE_HERTZ_INDEX ? 1 : 0);
}

QString fixedOneDecimalPlainZero(double value)
{
    const QString text = fixed(value, 1);
    return text == QLatin1String("0.0") ? QStringLiteral("0") : text;
}

QString unitGroup(const QString &unit, const QString &suffix)
{
    // The suffix is escaped so its characters match literally: unit "pct" and suffix "%" give
    // "(pct|\%)".
    return u'(' + unit + u'|' + QRegularExpression::escape(suffix) + u')';
}

} // namespace SpinBoxText

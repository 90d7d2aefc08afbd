#pragma once

#include <QRegularExpression>
#include <QString>

class QRegularExpressionValidator;

// Shared text rules of the value spin boxes.
namespace SpinBoxText {

// One compiled expression per pattern, and one validator per pattern, shared by every box
// that reads or checks text with it. Each new expression is compiled, and prepared for
// fast matching, again on its first match: the hundreds of boxes built at start-up would
// each do so, and keep the result. GUI thread only. An empty pattern's validator takes
// any text.
QRegularExpression sharedExpression(const QString &pattern);
const QRegularExpressionValidator *sharedValidator(const QString &pattern);

// The match a typed text is parsed with: one that covers the whole text when there is
// one, else the first match a search finds. A search alone stops early on patterns made
// of optional parts ("50ms" with the unit "0ms" would read as 50 instead of 5).
QRegularExpressionMatch parseMatch(const QRegularExpression &pattern, const QString &text);

// A number in C notation; an empty or unreadable text reads as 0.
double readNumber(const QString &text);

// Toward zero, held inside the int range: typed digits are unbounded.
int truncated(double value);

// value with the given number of decimals in the C locale, like "%.1f".
QString fixed(double value, int decimals);

// A frequency table entry as the frequency boxes show it: with its tenth below index 119
// ("19.7", "99.0"), in whole hertz from there on ("101", "12100"), where the table holds
// whole hertz. A tenth there says nothing and would not leave room for five digits.
QString frequencyText(int index);

// As fixed with one decimal, but "0.0" reads "0".
QString fixedOneDecimalPlainZero(double value);

// "(unit|suffix)": a unit group that also takes the box's own suffix, so that the box
// reads back the text it shows whichever suffix the page gave it.
QString unitGroup(const QString &unit, const QString &suffix);

} // namespace SpinBoxText

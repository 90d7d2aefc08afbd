#include "controls/CCOMP_RELEASESpinBox.h"

#include "controls/SpinBoxText.h"
#include "device/ValueTables.h"

#include <QRegularExpressionValidator>

using namespace SpinBoxText;

CCOMP_RELEASESpinBox::CCOMP_RELEASESpinBox(QWidget *parent)
    : QSpinBoxCliced(parent),
      // The forms show the unit as "S": the pattern takes it as well as "s", or no typed
      // text would ever be accepted.
      validator(sharedValidator(R"(([0-9]+\.)?[0-9]*[0-9]*[0-9]*(s|S)?)"))
{
}

QValidator::State CCOMP_RELEASESpinBox::validate(QString &text, int &pos) const
{
    return validator->validate(text, pos);
}

int CCOMP_RELEASESpinBox::valueFromText(const QString &text) const
{
    if (!parseMatch(validator->regularExpression(), text).hasMatch())
        return value();
    QString number = text;
    number.remove(sharedExpression(QStringLiteral("[sS]")));
    const double seconds = readNumber(number);
    for (int i = 0; i < TIME_TABLE_SIZE; ++i)
        if (releaseTimeTable[i] >= seconds)
            return i;
    return TIME_TABLE_SIZE;
}

QString CCOMP_RELEASESpinBox::textFromValue(int value) const
{
    return fixed(releaseTimeS(value), 3);
}

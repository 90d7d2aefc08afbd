#include "controls/CHFreqSpinBox.h"

#include "app/CNOVARIK.h"
#include "controls/SpinBoxText.h"
#include "device/IDEVICE.h"
#include "device/ValueTables.h"

#include <QRegularExpressionValidator>

using namespace SpinBoxText;

namespace {

const QString numberPattern = QStringLiteral(R"((([0-9]+(\.))?[0-9]*)(\s*)(Hz)?)");
// While the flat text is shown a number may be typed, without a unit.
const QString flatPattern = QStringLiteral(R"((([0-9]+(\.))?[0-9]*)(\s*)( )?)");

constexpr int SUBWOOFER_CHANNEL = 4;

IDEVICE *model()
{
    return appObject ? appObject->m_device : nullptr;
}

QString flatText()
{
    IDEVICE *device = model();
    return device && device->isChineseUi() ? QStringLiteral("平直") : QStringLiteral("Flat");
}

} // namespace

CHFreqSpinBox::CHFreqSpinBox(QWidget *parent) : QSpinBoxCliced(parent), validator(sharedValidator(numberPattern))
{
}

bool CHFreqSpinBox::isFlat(int value)
{
    const int index = clampFrequencyIndex(value);
    const double hz = frequencyHzFromInt(index);
    if (index < FIRST_WHOLE_HERTZ_INDEX)
        return hz < 19.7;
    IDEVICE *device = model();
    const int channel = device ? device->currentChannel() : 0;
    return hz > (channel == SUBWOOFER_CHANNEL ? 2000.0 : 20200.0);
}

QValidator::State CHFreqSpinBox::validate(QString &text, int &pos) const
{
    // The pattern follows the text the box shows, not the last text it formatted: the
    // size hint formats the minimum and the maximum, which may be flat while a number
    // is shown.
    const QString &pattern = isFlat(value()) ? flatPattern : numberPattern;
    if (validator->regularExpression().pattern() != pattern)
        validator = sharedValidator(pattern);
    return validator->validate(text, pos);
}

int CHFreqSpinBox::frequencyIndexAtOrAbove(double hz)
{
    for (int i = 0; i < FREQUENCY_INDEX_MAX; ++i)
        if (frequencyHzFromInt(i) >= hz)
            return i;
    return FREQUENCY_INDEX_MAX;
}

int CHFreqSpinBox::valueFromText(const QString &text) const
{
    // Both patterns capture the number the same way.
    const QRegularExpressionMatch match = parseMatch(sharedExpression(numberPattern), text);
    const double hz = match.hasMatch() ? readNumber(match.captured(1)) : 0.0;
    return frequencyIndexAtOrAbove(hz);
}

QString CHFreqSpinBox::textFromValue(int value) const
{
    if (isFlat(value))
        return flatText();
    return frequencyText(value);
}

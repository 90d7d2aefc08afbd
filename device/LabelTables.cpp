/*
 * Builds the shared label and colour tables once, at static initialisation, and offers lookups
 * that clamp their index. Because of the clamp, any index, even a negative one, yields an entry
 * rather than reading out of bounds. The percent list is computed; the other tables are literal.
 */
#include "device/LabelTables.h"

#include <algorithm>

namespace {
// Index i maps to min(i, 100) − 50. For example, 0 gives "-50%", 50 gives "0%" with no sign, 75
// gives "+25%", and 101..104 stay "+50%", making 105 entries in all.
QStringList buildPercentLabels()
{
    QStringList labels;
    for (int i = 0; i <= 104; ++i) {
        const int v = std::min(i, 100) - 50;
        labels << (v > 0 ? QStringLiteral("+%1%").arg(v) : QStringLiteral("%1%").arg(v));
    }
    return labels;
}
} // namespace

const QStringList percentLabels = buildPercentLabels();

const QStringList reverbTypeNames = {
    QStringLiteral("关"),           QStringLiteral("小房间A"),        QStringLiteral("小房间B"),
    QStringLiteral("小房间C"),      QStringLiteral("房间A"),          QStringLiteral("房间B"),
    QStringLiteral("小厅A"),        QStringLiteral("小厅 B"),         QStringLiteral("大厅A"),
    QStringLiteral("大厅B"),        QStringLiteral("Short Plate"),    QStringLiteral("Vocal Plate"),
    QStringLiteral("Church A"),     QStringLiteral("Church B"),       QStringLiteral("Cathedral"),
    QStringLiteral("Gated Reverb A"), QStringLiteral("Gated Reverb B"), QStringLiteral("Gated Plate A"),
    QStringLiteral("Gated Plate B"),
};

// Rows follow the Channel numbering, with 15 entries each. ParameterText prints these entries for
// every band after a block's first.
const std::array<std::array<const char *, 15>, 12> bandFrequencyLabels = {{
    {"25", "50", "100", "200", "400", "800", "1.6K", "3.2K", "6.4K", "12K", "12K", "12K", "", "", ""},
    {"25", "50", "100", "200", "400", "800", "1.6K", "3.2K", "6.4K", "12K", "12K", "12K", "", "", ""},
    {"76", "152", "640", "1.5K", "4K", "10K", "16K", "16K", "16K", "16K", "16K", "", "", "", ""},
    {"76", "152", "640", "1.5K", "4K", "10K", "16K", "16K", "16K", "16K", "16K", "", "", "", ""},
    {"55", "80", "120", "120", "120", "120", "120", "120", "120", "120", "120", "", "", "", ""},
    {"101", "1K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "", "", "", "", ""},
    {"101", "1K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "", "", "", "", ""},
    {"101", "330", "1K", "3.3K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", ""},
    {"101", "330", "1K", "3.3K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", ""},
    {"55", "80", "120", "120", "120", "120", "120", "120", "120", "120", "120", "", "", "", ""},
    {"55", "80", "120", "120", "120", "120", "120", "120", "120", "120", "120", "", "", "", ""},
    {"101", "1K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "10K", "", "", "", "", ""},
}};

// One colour per Channel value, indexed by channel number.
const std::array<QColor, 12> channelColors = {
    QColor(255, 0, 0),   QColor(0, 255, 0),     QColor(0, 0, 255),   QColor(255, 0, 255),
    QColor(128, 0, 64),  QColor(128, 128, 255), QColor(255, 0, 255), QColor(0, 255, 255),
    QColor(0, 255, 0),   QColor(0, 255, 255),   QColor(255, 0, 0),   QColor(255, 128, 0),
};

const QColor graphHighlightColor(234, 219, 36);

QString percentLabel(int index)
{
    // Clamping sends -3 to index 0, "-50%", and 200 to index 104, "+50%".
    return percentLabels.at(std::clamp(index, 0, int(percentLabels.size()) - 1));
}

QString reverbTypeName(int value)
{
    // The list holds 19 names, so any value above 18 reads as the last name.
    return reverbTypeNames.at(std::clamp(value, 0, int(reverbTypeNames.size()) - 1));
}

QString bandFrequencyLabel(int channel, int band)
{
    // Both indexes are clamped separately, so a band past 14 reads the row's 15th entry, which may
    // be an empty text.
    return QString::fromLatin1(bandFrequencyLabels[std::clamp(channel, 0, 11)][std::clamp(band, 0, 14)]);
}

QColor channelColor(int channel)
{
    // Clamped to 0..11, the same range as the label rows.
    return channelColors[std::clamp(channel, 0, 11)];
}

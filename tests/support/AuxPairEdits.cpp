#include "AuxPairEdits.h"

#include "DeviceEmulator.h"
#include "device/ProgramImage.h"

#include <QStringList>

namespace AuxPairEdits {

const QList<int> &valueBytes()
{
    static const QList<int> bytes = {340, 341, 342, 343, 352, 353, 354, 355, 356, 365, 366, 367,
                                     381, 382, 383, 384, 393, 394, 395, 396, 397, 406, 407, 408};
    return bytes;
}

QByteArray program(int mode, int link, bool dance, int marker)
{
    QByteArray image = devsim::DeviceEmulator::factoryImage();
    for (int offset : valueBytes())
        image[offset] = char(marker);
    image[ImageOffset::DANCE_MODE] = dance ? 1 : 0;
    image[ImageOffset::MANUAL_MODE] = 1;
    image[ImageOffset::AUX_MODE] = char(mode);
    image[ImageOffset::SURROUND_LINK] = char(link);
    return image;
}

QList<QByteArray> frames(const QString &spec)
{
    QList<QByteArray> result;
    for (const QString &one : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList fields = one.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QByteArray payload;
        for (int i = 1; i < fields.size(); ++i)
            payload.append(char(fields.at(i).toInt()));
        result.append(AuxPairFixture::frame(fields.at(0).toInt(), payload));
    }
    return result;
}

QString writes(const ProgramImage &before, const ProgramImage &after)
{
    QStringList changed;
    for (int offset = 0; offset < int(before.size()); ++offset)
        if (before[offset] != after[offset])
            changed.append(QStringLiteral("%1=%2").arg(offset).arg(after[offset]));
    return changed.join(QLatin1Char(' '));
}

} // namespace AuxPairEdits

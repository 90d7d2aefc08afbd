#include "pages/programs/ProgramNames.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
const char *const DEVICE_CODE_PAGE = "GBK";
constexpr int RECORD_NAME_START = 2;
} // namespace

QByteArray deviceProgramName(const QString &text)
{
    QStringEncoder encoder(DEVICE_CODE_PAGE);
    QByteArray name;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QByteArray character = encoder.encode(QStringView(text).mid(at, length));
        if (name.size() + character.size() > DEVICE_NAME_BYTES)
            break;
        name.append(character);
        at += length;
    }
    name.append(QByteArray(DEVICE_NAME_BYTES - name.size(), ' '));
    return name;
}

QString programNameFromRecord(const QByteArray &record)
{
    const qsizetype end = record.indexOf('\0');
    const QByteArray text = end < 0 ? record : record.left(end);
    if (text.size() <= RECORD_NAME_START)
        return QString();
    // Decoding from the name on keeps a stray flag byte from joining the name's first byte.
    QStringDecoder decoder(DEVICE_CODE_PAGE);
    return decoder.decode(text.mid(RECORD_NAME_START));
}

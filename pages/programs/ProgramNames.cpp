/*
 * Turns program names into the device's fixed-width name bytes and back, encoding whole characters
 * only and decoding a record from its name bytes on.
 */
#include "pages/programs/ProgramNames.h"

#include "device/DeviceCodePage.h"

namespace {
// Bytes 0 and 1 of a record are the program number and flag.
constexpr int RECORD_NAME_START = 2;
} // namespace

std::optional<QByteArray> deviceProgramName(const QString &text)
{
    QByteArray name;
    for (qsizetype at = 0; at < text.size();) {
        // A surrogate pair is encoded as one character.
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const std::optional<QByteArray> character = DeviceCodePage::encode(QStringView(text).mid(at, length));
        if (!character)
            return std::nullopt;
        // A character that would pass the width ends the name uncut.
        if (name.size() + character->size() > DEVICE_NAME_BYTES)
            break;
        name.append(*character);
        at += length;
    }
    // Example: 13 bytes taken get 2 spaces.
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
    return DeviceCodePage::decode(text.mid(RECORD_NAME_START));
}

/*
 * Converts device texts between QString and the device code page, falling back to plain ASCII when
 * this Qt has no converter for it. The converter check runs once and is cached. A test switch can
 * force the fallback, and encode and decode both ask available() on every call, so flipping the
 * switch affects the very next call.
 */
#include "device/DeviceCodePage.h"

#include <QDebug>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

const char *const CODE_PAGE = "GBK";

// A function-local static, so the flag exists at its first use whatever the static initialisation
// order.
bool &missingForTesting()
{
    static bool missing = false;
    return missing;
}

bool converterExists()
{
    // The lookup and its warning run at the first call only; every later call reuses the stored
    // answer.
    static const bool exists = [] {
        const bool found = QStringEncoder(CODE_PAGE).isValid() && QStringDecoder(CODE_PAGE).isValid();
        if (!found)
            qWarning().noquote() << "This Qt has no GBK converter: program names keep to ASCII and the parameter "
                                    "text cannot be exported";
        return found;
    }();
    return exists;
}

bool isAscii(QStringView text)
{
    // Compares UTF-16 code units, so a surrogate pair never counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

namespace DeviceCodePage {

bool available()
{
    return converterExists() && !missingForTesting();
}

std::optional<QByteArray> encode(QStringView text)
{
    if (available()) {
        QStringEncoder encoder(CODE_PAGE);
        return QByteArray(encoder.encode(text));
    }
    if (!isAscii(text))
        return std::nullopt;
    // Reached only for all-ASCII text, where each Latin-1 byte equals the ASCII code: "AB" gives
    // 0x41 0x42.
    return text.toLatin1();
}

QString decode(QByteArrayView bytes)
{
    if (available()) {
        QStringDecoder decoder(CODE_PAGE);
        return decoder.decode(bytes);
    }
    QString text;
    // One character per byte, so the reservation is exact.
    text.reserve(bytes.size());
    for (char byte : bytes)
        text += static_cast<unsigned char>(byte) < 0x80 ? QChar::fromLatin1(byte) : QChar(QChar::ReplacementCharacter);
    return text;
}

void setMissingForTesting(bool missing)
{
    missingForTesting() = missing;
}

} // namespace DeviceCodePage

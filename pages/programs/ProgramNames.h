#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The device keeps a program's name as 15 bytes in its code page (GBK), padded with
// spaces; it returns it in a 17-byte record: program number, flag, the 15 name bytes.
constexpr int DEVICE_NAME_BYTES = 15;
constexpr int NAME_RECORD_BYTES = 17;

// The 15 name bytes of a text: as many whole characters as fit, then spaces. A character
// is never cut in half: the device would show a broken glyph, and the half byte would
// join the padding into a different character. None when the text needs a GBK converter
// that this Qt does not have.
std::optional<QByteArray> deviceProgramName(const QString &text);

// The name a record carries: its bytes up to the first zero byte, without the program
// number and the flag. A record whose flag is 0 (an empty slot) gives an empty name.
QString programNameFromRecord(const QByteArray &record);

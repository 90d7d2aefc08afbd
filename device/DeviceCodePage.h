#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The device keeps its 8-bit texts (program names) in its code page, GBK, and the
// parameter text export is written in it too. Qt converts GBK only where it was built
// with a converter that has it; whether this one has is found out once, at the first use.
// GBK writes plain ASCII as ASCII, so those texts need no converter.
namespace DeviceCodePage {

bool available();

// The text's bytes; none when it needs the converter and this Qt has none.
std::optional<QByteArray> encode(QStringView text);
// The bytes' text; without the converter, each byte past ASCII reads as U+FFFD.
QString decode(QByteArrayView bytes);

// Tests stand in for a Qt without the converter.
void setMissingForTesting(bool missing);

} // namespace DeviceCodePage

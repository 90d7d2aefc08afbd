#pragma once

#include "device/DeviceTypes.h"

#include <QByteArray>
#include <QString>

// The parameter text export: one line per parameter of a program image, the Chinese label
// and its value separated by tabs, lines ended by CR LF, from the header to the closing
// empty line. Labels are Chinese in both languages; the value words follow `chinese`.
namespace ParameterText {

QString text(const ProgramImage &image, bool chinese);
// The text as the file holds it: GBK, no byte-order mark. Empty where this Qt has no GBK
// converter (DeviceCodePage::available): the labels are Chinese.
QByteArray fileBytes(const ProgramImage &image, bool chinese);

} // namespace ParameterText

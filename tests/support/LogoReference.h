#pragma once

#include <QByteArray>
#include <QImage>

// The boot logo of decoded pixels, computed point by point from the rule the device
// expects: point (x, y) of 128 x 64 is dark when it lies outside the picture or its
// grey (11 R + 16 G + 5 B) / 32 is at most 252; byte 128 * (y / 8) + x holds it in bit
// y % 8. Kept apart from the program's conversion so that each checks the other.
QByteArray referenceLogo(const QImage &decoded);

// A picture of greys and colours on both sides of the threshold, changing from point
// to point in every band, in the given format.
QImage thresholdPattern(int width, int height, QImage::Format format = QImage::Format_RGB32);

/*
 * Builds the reference boot logo and a test picture for checking it. referenceLogo walks every
 * point of the 128 x 64 grid, and thresholdPattern fills an image with colours chosen to lie on
 * both sides of the darkness threshold.
 */
#include "support/LogoReference.h"

#include <QColor>

QByteArray referenceLogo(const QImage &decoded)
{
    QByteArray logo(1024, '\0');
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            bool dark = true;
            if (x < decoded.width() && y < decoded.height()) {
                // QColor holds the colour itself: palette entry resolved, never premultiplied.
                const QColor colour = decoded.pixelColor(x, y);
                // The grey weights sum to 32: (252, 252, 252) gives 252 and is dark, while (253,
                // 253, 253) gives 253 and is light.
                dark = (11 * colour.red() + 16 * colour.green() + 5 * colour.blue()) / 32 <= 252;
            }
            if (dark)
                logo[128 * (y / 8) + x] = static_cast<char>(logo.at(128 * (y / 8) + x) | (1 << (y % 8)));
        }
    }
    return logo;
}

QImage thresholdPattern(int width, int height, QImage::Format format)
{
    static const QRgb colours[] = {qRgb(255, 255, 255), qRgb(253, 253, 253), qRgb(252, 252, 252),
                                   qRgb(255, 250, 255), qRgb(250, 255, 255), qRgb(255, 255, 250),
                                   qRgb(255, 0, 0),     qRgb(0, 0, 0),       qRgb(255, 255, 0)};
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[(x * 7 + y * 3 + x / 9) % 9]);
    return image;
}

// The boot logo conversion of the service dialog: generated pictures, in memory and as
// files of each format the dialog offers, against the device's bit layout. The expected
// bytes come from the layout's own examples or from a reference that works on the
// decoded pixels one point at a time.
#include "pages/setup/Dialogsec.h"
#include "support/LogoReference.h"

#include <QBuffer>
#include <QColor>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Copies the logo's bytes into a QByteArray so that QCOMPARE can compare them with the expected
// bytes and print both on failure. A logo of the wrong length fails the comparison as well.
QByteArray bytesOf(const Dialogsec::LogoBitmap &logo)
{
    return QByteArray(reinterpret_cast<const char *>(logo.data()), int(logo.size()));
}

// RGB32 is the default, so most rows start from an opaque picture; other formats let a row try
// premultiplied or differently stored pixels.
QImage filled(int width, int height, const QColor &colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// Always 128 by 64, the size in which every point maps to exactly one logo bit, so each point the
// predicate marks dark shows up as one set bit.
QImage whiteWithDark(const std::function<bool(int, int)> &dark)
{
    QImage image = filled(128, 64, Qt::white);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            if (dark(x, y))
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// Expected logo: every byte `rest`, the listed bytes `value`.
QByteArray bytesWith(char rest, const QList<int> &at, char value)
{
    // 1024 bytes is 128 columns times 8 bands of 8 rows, one bit per point.
    QByteArray logo(1024, rest);
    for (int n : at)
        logo[n] = value;
    return logo;
}

// The format argument, not the file's suffix, decides what is written. A quality of -1 leaves the
// writer's default. A failed write stops the run, because a row naming a missing file would test
// something else.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QImage &image, const char *format,
                  int quality = -1)
{
    const QString path = dir.filePath(name);
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(writer.errorString()));
    return path;
}

} // namespace

class BootLogoTest : public QObject
{
    Q_OBJECT

private:
    // Created when the test object is built and removed with its contents when the object is
    // destroyed; every file test writes into it.
    QTemporaryDir m_dir;

private slots:
    void layoutExamples_data();
    void layoutExamples();
    void picturesMatchTheReference_data();
    void picturesMatchTheReference();
    void filesMatchTheReference_data();
    void filesMatchTheReference();
    void fileThatIsNoPictureIsRefused();
    void missingFileGivesTheSystemsReason();
};

void BootLogoTest::layoutExamples_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("logo");

    // Bytes run byte = 128 * (y / 8) + x, bit = y % 8. For (0,0) that is byte 0, bit 0, so 0x01;
    // for (127,63) it is band 7, byte 128 * 7 + 127 = 1023, bit 7, so 0x80.
    QTest::newRow("only (0,0) dark") << whiteWithDark([](int x, int y) { return x == 0 && y == 0; })
                                     << bytesWith(0, {0}, 0x01);
    QTest::newRow("only (127,63) dark") << whiteWithDark([](int x, int y) { return x == 127 && y == 63; })
                                        << bytesWith(0, {1023}, char(0x80));
    // Column 5 lands in byte 5 of each of the 8 bands, 5 + 128k, with all 8 bits set.
    QTest::newRow("dark column 5") << whiteWithDark([](int x, int) { return x == 5; })
                                   << bytesWith(0, {5, 133, 261, 389, 517, 645, 773, 901}, char(0xFF));
    // Rows 8 and 15 are bits 0 and 7 of band 1, so byte 128 + 1 = 129 holds 0x81.
    QTest::newRow("band rows 8 and 15 of column 1")
        << whiteWithDark([](int x, int y) { return x == 1 && (y == 8 || y == 15); }) << bytesWith(0, {129}, char(0x81));
    // A 64x32 picture covers only columns 0 to 63 of bands 0 to 3. Those bytes are 0 for white,
    // while every point outside the picture counts as dark, so the rest stay 0xFF.
    QList<int> topLeft;
    for (int band = 0; band < 4; ++band)
        for (int x = 0; x < 64; ++x)
            topLeft.append(128 * band + x);
    QTest::newRow("white 64x32") << filled(64, 32, Qt::white) << bytesWith(char(0xFF), topLeft, 0);
    QTest::newRow("white 128x64") << filled(128, 64, Qt::white) << QByteArray(1024, 0);
    // A null picture gives the same all-dark logo as points that lie outside a picture.
    QTest::newRow("no picture") << QImage() << QByteArray(1024, char(0xFF));

    struct Uniform
    {
        const char *name;
        QColor colour;
        bool dark;
    };
    // These rows pin the threshold: grey 252 is dark and 253 light, and lowering only green by 5
    // makes a point dark where lowering red or blue by 5 does not.
    const Uniform uniforms[] = {
        {"grey 252", QColor(252, 252, 252), true},     {"grey 253", QColor(253, 253, 253), false},
        {"255,255,250", QColor(255, 255, 250), false}, {"255,250,255", QColor(255, 250, 255), true},
        {"250,255,255", QColor(250, 255, 255), false}, {"red", QColor(255, 0, 0), true},
        {"yellow", QColor(255, 255, 0), true},
    };
    for (const Uniform &uniform : uniforms)
        QTest::newRow(uniform.name) << filled(128, 64, uniform.colour)
                                    << QByteArray(1024, uniform.dark ? char(0xFF) : 0);
}

void BootLogoTest::layoutExamples()
{
    QFETCH(QImage, picture);
    QFETCH(QByteArray, logo);
    QCOMPARE(bytesOf(Dialogsec::convertPicture(picture)), logo);
}

void BootLogoTest::picturesMatchTheReference_data()
{
    QTest::addColumn<QImage>("picture");

    // Sizes around the logo's: a single point, one larger in both directions, and one a column
    // short and a row over.
    QTest::newRow("1x1 white") << filled(1, 1, Qt::white);
    QTest::newRow("200x100 pattern") << thresholdPattern(200, 100);
    QTest::newRow("127x65 pattern") << thresholdPattern(127, 65);

    // Alpha is no part of the grey: a transparent white point is light, an opaque dark
    // one dark, whatever the colours behind.
    QImage seeThrough = thresholdPattern(128, 64, QImage::Format_ARGB32);
    // Every third column keeps its colour but takes alpha y * 4, running from 0 to 252 down the
    // picture, so the same colours appear at many alphas.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; x += 3)
            seeThrough.setPixel(x, y, (seeThrough.pixel(x, y) & 0x00FFFFFF) | (QRgb(y * 4) << 24));
    QTest::newRow("alpha") << seeThrough;

    // Stored premultiplied, a faint white is (51, 51, 51, 51): its colour is still white.
    QImage premultiplied = filled(128, 64, QColor(255, 255, 255, 51), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&premultiplied);
        // Source mode stores each colour and alpha as given instead of blending them over the
        // faint white beneath.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The first two bands hold the near-white colours from the threshold rows, one light and
        // one dark, at alpha 51. The block at columns 80 to 127, rows 20 to 29 is opaque black.
        painter.fillRect(0, 0, 40, 64, QColor(250, 255, 255, 51));
        painter.fillRect(40, 0, 40, 64, QColor(255, 250, 255, 51));
        painter.fillRect(80, 20, 48, 10, QColor(0, 0, 0, 255));
    }
    QTest::newRow("premultiplied") << premultiplied;

    QImage indexed(128, 64, QImage::Format_Indexed8);
    // Four entries on both sides of the threshold; (x + 2y) % 4 lays them out in diagonal stripes.
    indexed.setColorTable({qRgb(255, 255, 255), qRgb(252, 252, 252), qRgb(10, 200, 30), qRgb(250, 255, 255)});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            indexed.setPixel(x, y, uint((x + 2 * y) % 4));
    QTest::newRow("palette") << indexed;
    // Converting to Mono cuts the palette to two colours, so this row tests one-bit storage of the
    // stripes as that conversion renders them.
    QTest::newRow("one bit") << indexed.convertToFormat(QImage::Format_Mono);
    QTest::newRow("grey levels") << thresholdPattern(150, 70).convertToFormat(QImage::Format_Grayscale8);
}

void BootLogoTest::picturesMatchTheReference()
{
    QFETCH(QImage, picture);
    // Both sides start from the same QImage, so a difference can only come from how convertPicture
    // handles the picture's format.
    QCOMPARE(bytesOf(Dialogsec::convertPicture(picture)), referenceLogo(picture));
}

void BootLogoTest::filesMatchTheReference_data()
{
    QTest::addColumn<QString>("path");
    // If the directory cannot be created, this ends the test before any row is used.
    QVERIFY(m_dir.isValid());

    QTest::newRow("png") << writeFile(m_dir, "pattern.png", thresholdPattern(200, 100), "png");
    // Points where (x + y) is odd keep their colour but become fully transparent, in a
    // checkerboard.
    QImage seeThrough = thresholdPattern(100, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 100; ++x)
            if ((x + y) % 2)
                seeThrough.setPixel(x, y, seeThrough.pixel(x, y) & 0x00FFFFFF);
    QTest::newRow("png with transparent pixels") << writeFile(m_dir, "transparent.png", seeThrough, "png");
    QTest::newRow("bmp") << writeFile(m_dir, "pattern.bmp", thresholdPattern(130, 66), "bmp");
    QImage indexed = thresholdPattern(128, 64).convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("bmp with palette") << writeFile(m_dir, "palette.bmp", indexed, "bmp");
    // The JPEG rows are lossy, so the decoded pixels differ from the pattern. The comparison
    // therefore uses a fresh decode of the file.
    QTest::newRow("jpeg") << writeFile(m_dir, "pattern.jpg", thresholdPattern(128, 64), "jpg", 60);
    QTest::newRow("jpeg under JPEG") << writeFile(m_dir, "pattern.JPEG", thresholdPattern(64, 80), "jpeg", 90);
    // The content decides, not the name.
    QTest::newRow("png named bmp") << writeFile(m_dir, "disguised.bmp", thresholdPattern(128, 64), "png");
}

void BootLogoTest::filesMatchTheReference()
{
    QFETCH(QString, path);
    // The reference is built from QImage's own decode of the same file. The size comparison shows
    // that readPicture decoded the same dimensions before the bytes are compared.
    const Dialogsec::PictureRead read = Dialogsec::readPicture(path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    QImage decoded;
    QVERIFY(decoded.load(path));
    QCOMPARE(read.picture.size(), decoded.size());
    QCOMPARE(bytesOf(Dialogsec::convertPicture(read.picture)), referenceLogo(decoded));
}

void BootLogoTest::fileThatIsNoPictureIsRefused()
{
    const QString path = m_dir.filePath("notes.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Text under a .png name, so the suffix alone would accept it.
    file.write("these are not pixels\n");
    file.close();
    const Dialogsec::PictureRead read = Dialogsec::readPicture(path);
    QVERIFY(!read.ok());
    // A refused read also carries no picture.
    QVERIFY(read.picture.isNull());
}

void BootLogoTest::missingFileGivesTheSystemsReason()
{
    const QString path = m_dir.filePath("gone.png");
    QFile missing(path);
    // Opening the missing path directly yields the system's message, and readPicture must pass on
    // that very text in read.error.
    QVERIFY(!missing.open(QIODevice::ReadOnly));
    const Dialogsec::PictureRead read = Dialogsec::readPicture(path);
    QCOMPARE(read.error, missing.errorString());
}

QTEST_MAIN(BootLogoTest)
#include "tst_bootlogo.moc"

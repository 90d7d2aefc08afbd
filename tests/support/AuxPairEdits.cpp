/*
 * Turns the tick tables of the subwoofer and centre pages into test data and checks. program
 * builds a factory image with every value byte of the pair set to one marker. frames and edit
 * parse the table notation into wire frames and control actions, and writes lists the image bytes
 * a tick changed. checkTicks runs one tick for each '|'-part of a table and compares both the
 * frames and the writes. checkTicks reads the shared programImage, so the fixture's program must
 * be loaded before it runs.
 */
#include "AuxPairEdits.h"

#include "DeviceEmulator.h"
#include "device/ProgramImage.h"

#include <QAbstractButton>
#include <QStringList>
#include <QTest>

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
    // A marker that differs from every value the tables write makes each write show up in
    // writes(), even one that stores the factory value.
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
    // Example: "82 7 1, 82 2 50" splits into "82 7 1" and " 82 2 50"; SkipEmptyParts drops the
    // leading blank, so both give code 82, with payload bytes 7,1 and 2,50.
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
    // Compares offset by offset over before's size, so after must be at least as large.
    for (int offset = 0; offset < int(before.size()); ++offset)
        if (before[offset] != after[offset])
            changed.append(QStringLiteral("%1=%2").arg(offset).arg(after[offset]));
    return changed.join(QLatin1Char(' '));
}

void edit(const AuxPairFixture &pair, const PageControls &controls, const QString &edits)
{
    for (const QString &one : edits.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = one.section(QLatin1Char('='), 0, 0);
        const int value = one.section(QLatin1Char('='), 1).toInt();
        // Any value other than 0 clicks the 180-degree button. Any name other than "phase" is
        // looked up in sliders, and an unknown name passes an empty object name to moveSlider.
        if (name == QLatin1String("phase"))
            pair.find<QAbstractButton>(controls.page, value ? controls.phase180 : controls.phase0)->click();
        else
            pair.moveSlider(controls.page, controls.sliders.value(name), value);
    }
}

void checkTicks(AuxPairFixture &pair, const QString &frames, const QString &writes, QList<QByteArray> &sent)
{
    const QStringList tickFrames = frames.split(QLatin1Char('|'));
    const QStringList tickWrites = writes.split(QLatin1Char('|'));
    // Both tables need the same number of '|'-parts; "a|b" with "x|y" makes two ticks, each
    // expecting its own frames in order.
    QCOMPARE(tickFrames.size(), tickWrites.size());
    for (int t = 0; t < tickFrames.size(); ++t) {
        const QList<QByteArray> expected = AuxPairEdits::frames(tickFrames.at(t));
        const ProgramImage before = programImage;
        pair.tick();
        QCOMPARE(AuxPairEdits::writes(before, programImage), tickWrites.at(t).trimmed());
        // Writes are compared before the frames are awaited, so a tick's image writes must already
        // be done when tick() returns.
        QCOMPARE(pair.waitForModuleFrames(int(expected.size())), expected);
        sent += expected;
    }
    // Every edit went out as often as it should: nothing is left for later ticks.
    const ProgramImage settled = programImage;
    // Three more ticks and a short wait give any late frame or write the chance to appear, which
    // the two comparisons below would then catch.
    pair.tick(3);
    QTest::qWait(100);
    QCOMPARE(pair.takeModuleFrames(), QList<QByteArray>{});
    QCOMPARE(AuxPairEdits::writes(settled, programImage), QString());
    // A read-back of the device's program brings the editor's image back.
    const QByteArray device = pair.device().currentProgram();
    for (int offset = 0; offset < int(programImage.size()); ++offset)
        QCOMPARE(quint8(device.at(offset)), programImage[offset]);
}

} // namespace AuxPairEdits

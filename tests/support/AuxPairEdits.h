#pragma once

#include "AuxPairFixture.h"
#include "device/DeviceTypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Table notation for the tick tests of the subwoofer and centre pages.
namespace AuxPairEdits {

// Every image byte of the pair's sent values, sub and centre, sing and dance.
const QList<int> &valueBytes();

// The device's factory program with the pair's value bytes at `marker`, so that every
// write shows, and the bank, mode and link bytes as given.
QByteArray program(int mode, int link, bool dance, int marker);

// "82 7 1, 82 2 50" (code, id, value): the frames as the wire carries them.
QList<QByteArray> frames(const QString &spec);
// The image bytes that differ between two images: "340=61 352=1", by offset.
QString writes(const ProgramImage &before, const ProgramImage &after);

// A page's controls by the names the tables use: "output" etc. for its sliders, and its
// two phase buttons (0 and 180 degrees).
struct PageControls
{
    QWidget *page;
    QHash<QString, QString> sliders;
    QString phase0;
    QString phase180;
};
// "output=61 phase=1": each edit as the user makes it, in order.
void edit(const AuxPairFixture &pair, const PageControls &controls, const QString &edits);

// One tick for each '|'-separated part of `frames` and `writes`, comparing the tick's
// module frames and image writes; then three ticks that send and write nothing, and the
// device's program, read back, against the image. The frames go to `sent`.
void checkTicks(AuxPairFixture &pair, const QString &frames, const QString &writes, QList<QByteArray> &sent);

} // namespace AuxPairEdits

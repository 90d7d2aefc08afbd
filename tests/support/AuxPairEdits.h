#pragma once

#include "AuxPairFixture.h"
#include "device/DeviceTypes.h"

#include <QByteArray>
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

} // namespace AuxPairEdits

#pragma once

#include "device/CLocalDevice.h"

#include <algorithm>
#include <iterator>

// The model takes its link mode only from a packed program: store the current state as
// the last packed program with the wanted mode in its flags row and load it back.
// Call it before setting the values a test checks: loading a program rewrites bands 0..4
// of channels 0..6 (their bypass bytes become 0).
inline void setLinkMode(CLocalDevice &model, int mode)
{
    constexpr int program = CLocalDevice::PACKED_PROGRAMS - 1;
    char name[PROGRAM_NAME_LENGTH];
    std::fill(std::begin(name), std::end(name), ' ');
    model.storeProgram(program, name);
    unsigned char flags[16];
    model.programRow(program, CLocalDevice::PACKED_FLAGS_ROW, flags);
    flags[3] = static_cast<unsigned char>(mode);
    model.setProgramRow(program, CLocalDevice::PACKED_FLAGS_ROW, flags);
    model.loadProgram(program);
}

// Lets QCOMPARE print the band words it compares.
inline char *toString(const BandWord &word)
{
    return qstrdup(QByteArrayLiteral("BandWord{") + QByteArray::number(word.frequency) + ", " +
                   QByteArray::number(word.gain) + ", " + QByteArray::number(word.q) + ", 0x" +
                   QByteArray::number(word.type, 16) + "}");
}

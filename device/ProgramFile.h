#pragma once

#include "device/DeviceTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// Program and setup files are raw bytes with no header, magic or checksum: one program
// image, the images of programs 1 to 15, or the first 64 bytes of both code tables followed
// by programs 1 to 15. An empty slot is an image of zeros and downloads as a delete.
enum class ProgramFileKind { SingleProgram, AllPrograms, AllData };

struct ProgramFileContents
{
    QList<ProgramImage> images; // one for a single program, else programs 1 to 15
    QByteArray irTable;         // 64 bytes in a setup file, else empty
    QByteArray rs232Table;
};

namespace ProgramFile {

constexpr int STORED_PROGRAMS = 15;
constexpr int TABLE_BYTES = 64;
constexpr qint64 SINGLE_PROGRAM_SIZE = PROGRAM_IMAGE_SIZE;
constexpr qint64 ALL_PROGRAMS_SIZE = STORED_PROGRAMS * PROGRAM_IMAGE_SIZE;
constexpr qint64 ALL_DATA_SIZE = 2 * TABLE_BYTES + ALL_PROGRAMS_SIZE;
constexpr std::uint8_t PROGRAM_USED = 1;
constexpr std::uint8_t PROGRAM_EMPTY = 0;

qint64 sizeOf(ProgramFileKind kind);
QString suffixOf(ProgramFileKind kind);

// The kind of a file chosen in the program file dialogs, told by the file's own name, its
// folders aside: ".sgd" (as written, after the first character) is one program, anything
// else all programs.
ProgramFileKind programFileKind(const QString &path);

// Takes the contents of an open device only when it holds exactly a file of that kind
// whose images are each used (byte 0 is 1, ending with the check bytes) or empty (byte 0
// is 0); a longer device is read no further than one byte past the size. On refusal
// `contents` is left as it was.
bool read(QIODevice &device, ProgramFileKind kind, ProgramFileContents &contents);
// The same for bytes already in memory.
bool parse(const QByteArray &bytes, ProgramFileKind kind, ProgramFileContents &contents);

// The file's bytes; missing images are written as empty slots, a missing table as zeros.
QByteArray compose(ProgramFileKind kind, const ProgramFileContents &contents);

enum class LoadResult { Loaded, CannotRead, BadFile };
// Opens and reads the file; `reason` gets the system's text when it cannot be read.
LoadResult load(const QString &path, ProgramFileKind kind, ProgramFileContents &contents, QString *reason);

} // namespace ProgramFile

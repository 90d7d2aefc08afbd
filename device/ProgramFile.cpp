#include "device/ProgramFile.h"

#include "device/ProgramImage.h"
#include "device/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

namespace {

int imageCount(ProgramFileKind kind)
{
    return kind == ProgramFileKind::SingleProgram ? 1 : ProgramFile::STORED_PROGRAMS;
}

int firstImageOffset(ProgramFileKind kind)
{
    return kind == ProgramFileKind::AllData ? 2 * ProgramFile::TABLE_BYTES : 0;
}

const std::uint8_t *bytesAt(const QByteArray &bytes, int offset)
{
    return reinterpret_cast<const std::uint8_t *>(bytes.constData()) + offset;
}

} // namespace

namespace ProgramFile {

qint64 sizeOf(ProgramFileKind kind)
{
    switch (kind) {
    case ProgramFileKind::SingleProgram:
        return SINGLE_PROGRAM_SIZE;
    case ProgramFileKind::AllPrograms:
        return ALL_PROGRAMS_SIZE;
    case ProgramFileKind::AllData:
        return ALL_DATA_SIZE;
    }
    return 0;
}

QString suffixOf(ProgramFileKind kind)
{
    switch (kind) {
    case ProgramFileKind::SingleProgram:
        return QStringLiteral(".sgd");
    case ProgramFileKind::AllPrograms:
        return QStringLiteral(".agd");
    case ProgramFileKind::AllData:
        return QStringLiteral(".adf");
    }
    return {};
}

ProgramFileKind programFileKind(const QString &path)
{
    // The file's own name only: a folder such as "show.sgd.d" says nothing of the file.
    const QString name = QFileInfo(path).fileName();
    return name.indexOf(QStringLiteral(".sgd"), 1) > 0 ? ProgramFileKind::SingleProgram : ProgramFileKind::AllPrograms;
}

bool parse(const QByteArray &bytes, ProgramFileKind kind, ProgramFileContents &contents)
{
    if (bytes.size() != sizeOf(kind))
        return false;
    ProgramFileContents parsed;
    const int first = firstImageOffset(kind);
    for (int i = 0; i < imageCount(kind); ++i) {
        ProgramImage image{};
        std::copy_n(bytesAt(bytes, first + i * PROGRAM_IMAGE_SIZE), image.size(), image.begin());
        // Every image this program or the device writes starts with its used flag, 1, or is
        // an empty slot of zeros. Any other first byte is no image, and a used image without
        // its check bytes was cut: sending either would put wrong data into the device, and
        // a file of the right size with foreign contents would delete every program.
        const std::uint8_t used = image[ImageOffset::PROGRAM_USED];
        if (used != PROGRAM_USED && used != PROGRAM_EMPTY)
            return false;
        if (used == PROGRAM_USED && !imageIsComplete(image))
            return false;
        parsed.images.append(image);
    }
    if (kind == ProgramFileKind::AllData) {
        parsed.irTable = bytes.left(TABLE_BYTES);
        parsed.rs232Table = bytes.mid(TABLE_BYTES, TABLE_BYTES);
    }
    contents = parsed;
    return true;
}

bool read(QIODevice &device, ProgramFileKind kind, ProgramFileContents &contents)
{
    const qint64 size = sizeOf(kind);
    // A huge file is refused by its size alone; one byte more than the kind's size tells a
    // long file where the device has no size (a pipe).
    if (!device.isSequential() && device.size() != size)
        return false;
    return parse(device.read(size + 1), kind, contents);
}

QByteArray compose(ProgramFileKind kind, const ProgramFileContents &contents)
{
    QByteArray bytes(sizeOf(kind), '\0');
    if (kind == ProgramFileKind::AllData) {
        bytes.replace(0, std::min<int>(TABLE_BYTES, contents.irTable.size()), contents.irTable.left(TABLE_BYTES));
        bytes.replace(TABLE_BYTES, std::min<int>(TABLE_BYTES, contents.rs232Table.size()),
                      contents.rs232Table.left(TABLE_BYTES));
    }
    const int first = firstImageOffset(kind);
    const int count = std::min<int>(imageCount(kind), contents.images.size());
    for (int i = 0; i < count; ++i)
        bytes.replace(first + i * PROGRAM_IMAGE_SIZE, PROGRAM_IMAGE_SIZE,
                      QByteArray(reinterpret_cast<const char *>(contents.images.at(i).data()), PROGRAM_IMAGE_SIZE));
    return bytes;
}

LoadResult load(const QString &path, ProgramFileKind kind, ProgramFileContents &contents, QString *reason)
{
    QFile file(path);
    if (const QString refused = openRegularFile(file); !refused.isEmpty()) {
        if (reason)
            *reason = refused;
        return LoadResult::CannotRead;
    }
    if (read(file, kind, contents))
        return LoadResult::Loaded;
    // A read that failed midway is no statement about the file's contents.
    if (file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = file.errorString();
        return LoadResult::CannotRead;
    }
    return LoadResult::BadFile;
}

} // namespace ProgramFile

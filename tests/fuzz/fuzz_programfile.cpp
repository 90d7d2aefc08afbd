// Arbitrary bytes as a program, all-programs or setup file. Input layout: byte 0 chooses
// the kind (modulo 3), byte 1 the file's length relative to the kind's size (-2..+2, or
// exact), the rest is repeated to fill the file. The reader takes exactly a file of the
// kind whose images are empty (first byte 0) or used (first byte 1) and then end with the
// check bytes, leaves the contents alone when it refuses, and a file it takes is written
// back as the same bytes.

#include "FuzzSupport.h"

#include "device/ProgramFile.h"
#include "device/ProgramImage.h"

#include <QBuffer>
#include <QByteArray>

namespace {

constexpr ProgramFileKind KINDS[] = {ProgramFileKind::SingleProgram, ProgramFileKind::AllPrograms,
                                     ProgramFileKind::AllData};

QByteArray fileOf(const std::uint8_t *data, std::size_t size, ProgramFileKind kind)
{
    const int deltas[] = {0, -2, -1, 1, 2, 0, 0, 0};
    const qint64 length = ProgramFile::sizeOf(kind) + deltas[size > 1 ? data[1] % 8 : 0];
    if (size <= 2)
        return QByteArray(length, '\0');
    const QByteArray pattern(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));
    return pattern.repeated(length / pattern.size() + 1).left(length);
}

bool expectedToTake(const QByteArray &bytes, ProgramFileKind kind)
{
    if (bytes.size() != ProgramFile::sizeOf(kind))
        return false;
    const int first = kind == ProgramFileKind::AllData ? 128 : 0;
    for (int at = first; at < bytes.size(); at += PROGRAM_IMAGE_SIZE) {
        if (bytes.at(at) != 0 && bytes.at(at) != 1)
            return false;
        if (bytes.at(at) == 1 &&
            (std::uint8_t(bytes.at(at + 2686)) != 0xA5 || std::uint8_t(bytes.at(at + 2687)) != 0x5A))
            return false;
    }
    return true;
}

} // namespace

std::vector<FuzzInput> fuzzSeeds()
{
    std::vector<FuzzInput> seeds;
    for (std::uint8_t kind = 0; kind < 3; ++kind) {
        for (std::uint8_t length = 0; length < 5; ++length) {
            seeds.push_back({kind, length, 1, 2, 3});
            seeds.push_back({kind, length, 0});
            // Images whose used flag and check bytes line up with the tiling: 2688 = 64 × 42.
            FuzzInput image(2 + 64, 0);
            image[0] = kind;
            image[1] = length;
            image[2] = 1;
            image[2 + 62] = 0xA5;
            image[2 + 63] = 0x5A;
            seeds.push_back(image);
        }
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ProgramFileKind kind = KINDS[size > 0 ? data[0] % 3 : 0];
    QByteArray bytes = fileOf(data, size, kind);
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);

    ProgramFileContents contents;
    contents.irTable = QByteArray("untouched");
    const bool taken = ProgramFile::read(file, kind, contents);
    FUZZ_CHECK(taken == expectedToTake(bytes, kind));
    if (!taken) {
        FUZZ_CHECK(contents.images.isEmpty() && contents.irTable == QByteArray("untouched"));
        return 0;
    }
    FUZZ_CHECK(ProgramFile::compose(kind, contents) == bytes);
    return 0;
}

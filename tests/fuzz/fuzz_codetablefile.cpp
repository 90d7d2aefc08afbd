// Arbitrary bytes as a code table file ("*.rcq", "*.rxq"): the reader takes exactly a
// table's bytes or nothing and leaves the table alone when it refuses; a table it takes
// saves back as the same bytes; the check of whatever table a file brings refuses exactly
// the tables with the invalid or a repeated code in a function row, and says so.

#include "FuzzSupport.h"

#include "device/CodeTableCheck.h"
#include "device/CodeTableFile.h"

#include <QBuffer>
#include <QByteArray>

#include <array>

namespace {

bool expectedToPass(CodeTableKind kind, const CodeTable &table)
{
    std::array<int, 256> counts{};
    for (int row = 0; row < CODE_TABLE_SIZE; ++row)
        if (CodeTableCheck::isFunctionRow(kind, row))
            ++counts[table[row]];
    if (counts[INVALID_CODE] != 0)
        return false;
    for (int count : counts)
        if (count > 1)
            return false;
    return true;
}

FuzzInput tableBytes(int size, std::uint8_t (*row)(int))
{
    FuzzInput bytes;
    for (int i = 0; i < size; ++i)
        bytes.push_back(row(i));
    return bytes;
}

} // namespace

std::vector<FuzzInput> fuzzSeeds()
{
    std::vector<FuzzInput> seeds;
    const auto identity = [](int row) { return static_cast<std::uint8_t>(row); };
    for (int size : {0, 10, 69, 70, 71, 100})
        seeds.push_back(tableBytes(size, identity));
    // Tables the check refuses: the invalid code, and codes held twice.
    seeds.push_back(tableBytes(70, [](int row) { return static_cast<std::uint8_t>(row == 2 ? 0xFF : row); }));
    seeds.push_back(tableBytes(70, [](int row) { return static_cast<std::uint8_t>(row % 7); }));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);

    CodeTable table;
    table.fill(0xA5);
    const CodeTable before = table;
    const bool taken = CodeTableFile::read(file, table);
    FUZZ_CHECK(taken == (size == std::size_t(CodeTableFile::FILE_SIZE)));
    if (!taken) {
        FUZZ_CHECK(table == before);
        return 0;
    }
    FUZZ_CHECK(CodeTableFile::bytesOf(table) == bytes);

    for (CodeTableKind kind : {CodeTableKind::Ir, CodeTableKind::Rs232}) {
        for (bool chinese : {false, true}) {
            const CodeTable checked = table;
            const CodeTableVerdict verdict = CodeTableCheck::check(kind, table, chinese);
            FUZZ_CHECK(table == checked);
            FUZZ_CHECK(verdict.passed == expectedToPass(kind, table));
            FUZZ_CHECK(verdict.passed == verdict.text.isEmpty());
            FUZZ_CHECK(verdict.passed == verdict.title.isEmpty());
        }
    }
    return 0;
}

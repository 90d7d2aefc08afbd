/*
 * Judges an IR remote or RS232 control code table. Only the rows in each kind's name list count,
 * and a table is refused if one of them holds the invalid code or if two of them share a code.
 * codeCounts tallies how many listed rows hold each of the 256 byte values. check reads that
 * tally, and rowNamesOfCode turns each offending code back into the names of its rows for the
 * message. The verdict's title and text come from per-kind, per-language text sets, with the
 * offending entries set between a prefix and a suffix.
 */
#include "device/CodeTableCheck.h"

#include <array>

namespace {

// Most names begin with a blank so that the names of one code run on one after another.
constexpr CodeRowName kIrRowNames[] = {
    {1, " Music Vol Inc", " 音乐音量加"},
    {22, "20+", "光纤"},
    {2, " Music Vol Dec", " 音乐音量减"},
    {3, " Mic Vol Inc", " 麦克风音量加"},
    {4, " Mic Vol Dec", " 麦克风音量减"},
    {7, " Sub Vol Inc", " 超低音音量加"},
    {8, " Sub Vol Dec", " 超低音音量减"},
    {9, " Cent Vol Inc", " 中置音量加"},
    {10, " Cent Vol Dec", " 中置音量减"},
    {5, " Effect Vol Inc", " 效果音量加"},
    {6, " Effect Vol Dec", " 效果音量减"},
    {18, " IN1", nullptr},
    {19, " IN2", nullptr},
    {13, " FBC", "反馈抑制"},
    {15, " Rising tone", " 升调"},
    {16, " falling tone", " 降调"},
    {23, " b7", nullptr},
    {24, " b6", nullptr},
    {25, " b5", nullptr},
    {26, " b4", nullptr},
    {27, " b3", nullptr},
    {28, " b2", nullptr},
    {29, " b1", nullptr},
    {30, " Pitch Reset", " 变调复位"},
    {31, " #1", nullptr},
    {32, " #2", nullptr},
    {33, " #3", nullptr},
    {34, " #4", nullptr},
    {35, " #5", nullptr},
    {36, " #6", nullptr},
    {37, " #7", nullptr},
    {38, " user 1", " 用户程式1"},
    {39, " user 2", " 用户程式2"},
    {40, " user 3", " 用户程式3"},
    {41, " user 4", " 用户程式4"},
    {42, " user 5", " 用户程式5"},
    {43, " user 6", " 用户程式6"},
    {44, " user 7", " 用户程式7"},
    {45, " user 8", " 用户程式8"},
    {46, " user 9", " 用户程式9"},
    {47, " user10", " 用户程式10"},
    {48, " Main Vol +", " 主输出音量+"},
    {49, " Main Vol -", " 主输出音量-"},
    {50, " Effect Mute", " 效果静音"},
    {51, "音乐静音", nullptr},
    {52, "麦克风静音", nullptr},
    {53, " passbyon", " 音乐EQ全直通开"},
    {54, " music_Passbyoff", " 音乐EQ全直通关"},
    {55, " MICA Vol+", " 麦克风A音量+"},
    {56, " MICA Vol-", " 麦克风A音量-"},
    {57, " MICB Vol+", " 麦克风B音量+"},
    {58, " MICB Vol-", " 麦克风B音量-"},
};

// Row numbers differ from the IR list for the same function: music volume up is row 1 there and
// row 7 here.
constexpr CodeRowName kRs232RowNames[] = {
    {7, " Music Vol Inc", " 音乐音量加"},
    {8, " Music Vol Dec", " 音乐音量减"},
    {48, " Master Vol Inc", " 主输出音量加"},
    {49, " Master Vol Dec", " 主输出音量减"},
    {9, " Mic Vol Inc", " 麦克风音量加"},
    {10, " Mic Vol Dec", " 麦克风音量减"},
    {13, " Sub Vol Inc", " 超低音音量加"},
    {14, " Sub Vol Dec", " 超低音音量减"},
    {15, " Cent Vol Inc", " 中置音量加"},
    {16, " Cent Vol Dec", " 中置音量减"},
    {11, " Effect Vol Inc", " 效果音量加"},
    {12, " Effect Vol Dec", " 效果音量减"},
    {21, " IN1", nullptr},
    {22, " IN2", nullptr},
    {17, " FBC", nullptr},
    {18, " Rising tone", " 升调"},
    {19, " falling tone", " 降调"},
    {23, " b7", nullptr},
    {24, " b6", nullptr},
    {25, " b5", nullptr},
    {26, " b4", nullptr},
    {27, " b3", nullptr},
    {28, " b2", nullptr},
    {29, " b1", nullptr},
    {30, " Pitch Reset", " 变调复位"},
    {31, " #1", nullptr},
    {32, " #2", nullptr},
    {33, " #3", nullptr},
    {34, " #4", nullptr},
    {35, " #5", nullptr},
    {36, " #6", nullptr},
    {37, " #7", nullptr},
    {38, " user 1", " 用户程式1"},
    {39, " user 2", " 用户程式2"},
    {40, " user 3", " 用户程式3"},
    {41, " user 4", " 用户程式4"},
    {42, " user 5", " 用户程式5"},
    {43, " user 6", " 用户程式6"},
    {44, " user 7", " 用户程式7"},
    {45, " user 8", " 用户程式8"},
    {46, " user 9", " 用户程式9"},
    {47, " user10", " 用户程式10"},
    {54, " passbyon", " 音乐EQ全直通开"},
    {55, " music_Passbyoff", " 音乐EQ全直通关"},
    {53, " 光纤", nullptr},
    {56, " MICA Vol+", " 麦克风A音量+"},
    {57, " MICA Vol-", " 麦克风A音量-"},
    {58, " MICB Vol+", " 麦克风B音量+"},
    {59, " MICB Vol-", " 麦克风B音量-"},
};

// Pins the entry counts of both lists, so adding or dropping a row fails to compile until the
// numbers are updated.
static_assert(std::size(kIrRowNames) == 52 && std::size(kRs232RowNames) == 49);

// The texts of one refusal: the list of codes and names stands between prefix and suffix.
struct RefusalTexts
{
    const char *title;
    const char *prefix;
    const char *suffix;
};

// One refusal text for each failure and language. check picks the invalid or repeated pair by the
// failure, and the member of the pair by its chinese flag.
struct KindTexts
{
    RefusalTexts invalidEnglish;
    RefusalTexts invalidChinese;
    RefusalTexts repeatedEnglish;
    RefusalTexts repeatedChinese;
};

// The English texts have an empty suffix, so their message ends with the listed names.
constexpr KindTexts kIrTexts = {
    {"Remote Control", "Code “FF” is wrong.", ""},
    {"红外控制", "数据出错.", "编码“FF”为无效编码"},
    {"Remote Control", "Data is wrong.", ""},
    {"红外控制", "数据出错.", "数据不是唯一编码"},
};

// The English texts match kIrTexts; only the Chinese titles and suffixes differ.
constexpr KindTexts kRs232Texts = {
    {"Remote Control", "Code “FF” is wrong.", ""},
    {"扩展串口控制", "数据出错.", "编码“FF”为无效编码"},
    {"Remote Control", "Data is wrong.", ""},
    {"扩展RS232控制", "数据出错.", ""},
};

// Each entry of the list starts on a line of its own, written as the device's tools have
// always written it: line feed, then carriage return.
const QString kEntryBreak = QStringLiteral("\n\r");

// Tallies how many listed rows hold each byte value; rows outside the name list never count.
// Values are uint8_t, so every index lands inside the 256 counts, and the highest row used, 59,
// lies inside the 70-byte table. If IR rows 1 and 22 both hold 0x10, counts[0x10] is 2.
std::array<int, 256> codeCounts(CodeTableKind kind, const CodeTable &table)
{
    std::array<int, 256> counts{};
    int count = 0;
    const CodeRowName *names = CodeTableCheck::rowNames(kind, &count);
    for (int i = 0; i < count; ++i)
        ++counts[table[names[i].row]];
    return counts;
}

// Sets passed to false and uses the title as it is; the list goes between prefix and suffix.
CodeTableVerdict refusal(const RefusalTexts &texts, const QString &list)
{
    return {false, QString::fromUtf8(texts.title),
            QString::fromUtf8(texts.prefix) + list + QString::fromUtf8(texts.suffix)};
}

} // namespace

namespace CodeTableCheck {

// Any kind other than Ir gets the RS232 list. count must point to writable storage.
const CodeRowName *rowNames(CodeTableKind kind, int *count)
{
    if (kind == CodeTableKind::Ir) {
        *count = static_cast<int>(std::size(kIrRowNames));
        return kIrRowNames;
    }
    *count = static_cast<int>(std::size(kRs232RowNames));
    return kRs232RowNames;
}

// A linear search of the list. Rows left out of both lists, such as row 20, give false.
bool isFunctionRow(CodeTableKind kind, int row)
{
    int count = 0;
    const CodeRowName *names = rowNames(kind, &count);
    for (int i = 0; i < count; ++i)
        if (names[i].row == row)
            return true;
    return false;
}

// Names are appended in list order, not row order, with no separator added. IR rows 1 and 2
// holding 0x10 give " Music Vol Inc Music Vol Dec" in English. A null Chinese name falls back to
// English.
QString rowNamesOfCode(CodeTableKind kind, const CodeTable &table, std::uint8_t code, bool chinese)
{
    QString joined;
    int count = 0;
    const CodeRowName *names = rowNames(kind, &count);
    for (int i = 0; i < count; ++i) {
        const CodeRowName &name = names[i];
        if (table[name.row] == code)
            joined += QString::fromUtf8(chinese && name.chinese ? name.chinese : name.english);
    }
    return joined;
}

CodeTableVerdict check(CodeTableKind kind, const CodeTable &table, bool chinese)
{
    const KindTexts &texts = kind == CodeTableKind::Ir ? kIrTexts : kRs232Texts;
    const std::array<int, 256> counts = codeCounts(kind, table);

    // The invalid code is reported alone: repeats are looked at once it is gone.
    if (counts[INVALID_CODE] != 0) {
        // Unlike the repeated codes, this entry names the rows but not the code itself, and ends
        // with a colon after them.
        const QString list = kEntryBreak + rowNamesOfCode(kind, table, INVALID_CODE, chinese) + QLatin1Char(':');
        return refusal(chinese ? texts.invalidChinese : texts.invalidEnglish, list);
    }

    QString list;
    // Codes are walked in ascending order. counts[0xFF] is already zero here, so only valid codes
    // can be listed.
    for (int code = 0; code < int(counts.size()); ++code) {
        if (counts[code] < 2)
            continue;
        // Each entry is the code in two upper-case hex digits, a colon and its row names. Code 10
        // in IR rows 9 and 10 gives "0A: Cent Vol Inc Cent Vol Dec" after the break.
        list += kEntryBreak + QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper() + QLatin1Char(':') +
                rowNamesOfCode(kind, table, static_cast<std::uint8_t>(code), chinese);
    }
    // When no code is held twice, the list stays empty, and the default verdict passes with an
    // empty title and text.
    if (list.isEmpty())
        return {};
    return refusal(chinese ? texts.repeatedChinese : texts.repeatedEnglish, list);
}

} // namespace CodeTableCheck

#pragma once

#include "device/DeviceTypes.h"

#include <QString>

#include <cstdint>
#include <type_traits>

// The IR remote and RS232 control code tables hold one byte per row in the same 70-byte
// shape; they differ in which rows name a function and what the functions are called.
using CodeTable = std::array<std::uint8_t, CODE_TABLE_SIZE>;
static_assert(std::is_same_v<CodeTable, IrCodeTable> && std::is_same_v<CodeTable, Rs232CodeTable>);

enum class CodeTableKind { Ir, Rs232 };

// The code no key or command may hold: the device takes it as "no code".
constexpr std::uint8_t INVALID_CODE = 0xFF;

// A row whose code triggers a function of the device. The device acts on the first row
// that matches a received code, so such a row must hold a valid code that no other such
// row holds. Where `chinese` is null the English name serves both languages.
struct CodeRowName
{
    int row;
    const char *english;
    const char *chinese;
};

// What the check of a table found. A refused table comes with the warning box that
// names every offending code and its rows.
struct CodeTableVerdict
{
    bool passed = true;
    QString title;
    QString text;
};

namespace CodeTableCheck {

// The function rows of a table, in the order their names are joined in a message.
const CodeRowName *rowNames(CodeTableKind kind, int *count);
bool isFunctionRow(CodeTableKind kind, int row);

// The names of every function row holding `code`, run together in list order, in the
// given language; empty when no function row holds it.
QString rowNamesOfCode(CodeTableKind kind, const CodeTable &table, std::uint8_t code, bool chinese);

// Refuses a table with the invalid code in a function row (reported alone) or a code held
// by two or more function rows (every such code, in ascending order). Never changes the
// table.
CodeTableVerdict check(CodeTableKind kind, const CodeTable &table, bool chinese);

} // namespace CodeTableCheck

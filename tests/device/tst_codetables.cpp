// The code tables of the IR remote and the RS232 control: the check that guards every
// write and save, with the device tools' texts in both languages, and the table files.
#include "device/CodeTableCheck.h"
#include "device/CodeTableFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <unistd.h>

namespace {

using RowChanges = QList<QPair<int, int>>;

// Each row holds its own index as its code, so row 5 holds 0x05 and row 69 holds 0x45. With every
// code unique, the unchanged table passes the check.
CodeTable defaultIrTable()
{
    CodeTable table{};
    for (int row = 0; row < CODE_TABLE_SIZE; ++row)
        table[row] = static_cast<std::uint8_t>(row);
    return table;
}

// Rows 0 to 6 take the seven listed bytes. From row 7 on, each row holds row minus 6, so row 7
// holds 0x01 and row 48 holds 0x2A.
CodeTable defaultRs232Table()
{
    CodeTable table{0x99, 0xAA, 0xBB, 0x55, 0x66, 0x77, 0xFA};
    for (int row = 7; row < CODE_TABLE_SIZE; ++row)
        table[row] = static_cast<std::uint8_t>(row - 6);
    return table;
}

// Converts the UTF-8 literals so the Chinese titles and texts compare equal to the QStrings the
// check returns.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds size bytes cycling through 40 values from 0x30, so the contents are known and a test can
// compare an old file byte for byte.
QByteArray sample(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(0x30 + i % 40));
    return bytes;
}

} // namespace

// Registers the enum as a metatype, which QTest::addColumn and QFETCH need before they can carry a
// CodeTableKind.
Q_DECLARE_METATYPE(CodeTableKind)

class tst_CodeTables : public QObject
{
    Q_OBJECT

private slots:
    void checkAndItsTexts_data();
    void checkAndItsTexts();
    void namesOfACode_data();
    void namesOfACode();

    void saveAndLoadRoundTrip();
    void badFilesAreRefusedAndChangeNothing_data();
    void badFilesAreRefusedAndChangeNothing();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
};

// Each row starts from the default table of its kind and applies the changes in list order, so a
// later change to the same row wins. A passing verdict must come with an empty title and text.
void tst_CodeTables::checkAndItsTexts_data()
{
    QTest::addColumn<CodeTableKind>("kind");
    QTest::addColumn<RowChanges>("changes"); // rows set on the default table
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    const auto ir = CodeTableKind::Ir;
    const auto rs = CodeTableKind::Rs232;
    QTest::newRow("IR defaults") << ir << RowChanges{} << false << true << QString() << QString();
    QTest::newRow("RS232 defaults") << rs << RowChanges{} << true << true << QString() << QString();
    // Row 2 set to 0x01 clashes with row 1, which holds 0x01 by default. The text gives the code
    // in hex, then the names of the rows that hold it.
    QTest::newRow("IR one code twice") << ir << RowChanges{{2, 0x01}} << false << false << "Remote Control"
                                       << "Data is wrong.\n\r01: Music Vol Inc Music Vol Dec";
    // The Chinese text has a closing sentence after the names that the English text lacks.
    QTest::newRow("IR one code twice, Chinese") << ir << RowChanges{{2, 0x01}} << true << false << u("红外控制")
                                                << u("数据出错.\n\r01: 音乐音量加 音乐音量减数据不是唯一编码");
    // Row 6 at 0x05 clashes with row 5, and rows 3 and 57 share 0x3B. The clashes are reported by
    // ascending code (05 before 3B), not in the order of the changes.
    QTest::newRow("IR two codes in ascending order")
        << ir << RowChanges{{3, 0x3B}, {57, 0x3B}, {6, 0x05}} << false << false << "Remote Control"
        << "Data is wrong.\n\r05: Effect Vol Inc Effect Vol Dec\n\r3B: Mic Vol Inc MICB Vol+";
    // Rows 1, 2 and 22 all hold 0x01. The name of row 22 sits between the names of rows 1 and 2
    // and is joined to the name before it without a space, so names follow the check's own list
    // rather than row number.
    QTest::newRow("IR three rows in list order, not row order")
        << ir << RowChanges{{2, 0x01}, {22, 0x01}} << false << false << "Remote Control"
        << "Data is wrong.\n\r01: Music Vol Inc20+ Music Vol Dec";
    // Rows 51 and 52 take 0x0D, which row 13 already holds. In Chinese the names are run together
    // with no separating spaces.
    QTest::newRow("IR names run on in Chinese")
        << ir << RowChanges{{51, 0x0D}, {52, 0x0D}} << true << false << u("红外控制")
        << u("数据出错.\n\r0D:反馈抑制音乐静音麦克风静音数据不是唯一编码");
    // Rows 1 and 2 hold the invalid 0xFF, and row 4 repeats row 3's 0x03. Only the invalid code is
    // reported, so that finding takes the place of the duplicate report.
    QTest::newRow("IR invalid code before repeats")
        << ir << RowChanges{{1, 0xFF}, {2, 0xFF}, {4, 0x03}} << false << false << "Remote Control"
        << "Code “FF” is wrong.\n\r Music Vol Inc Music Vol Dec:";
    // The Chinese text puts the row names first and the code after the colon, which is the reverse
    // of the English order.
    QTest::newRow("IR invalid code, Chinese")
        << ir << RowChanges{{1, 0xFF}, {2, 0xFF}} << true << false << u("红外控制")
        << u("数据出错.\n\r 音乐音量加 音乐音量减:编码“FF”为无效编码");
    // 0xFF on these rows, even repeated on ten of them, passes. Neither the invalid-code nor the
    // duplicate test looks at these rows.
    QTest::newRow("IR invalid code outside the function rows")
        << ir << RowChanges{{0, 0xFF},  {11, 0xFF}, {12, 0xFF}, {14, 0xFF}, {17, 0xFF},
                            {20, 0xFF}, {21, 0xFF}, {59, 0xFF}, {68, 0xFF}, {69, 0xFF}}
        << false << true << QString() << QString();
    // Row 1 now holds 0x45, which row 69 holds by default. Row 69 is among the rows the check
    // skips, so there is no clash.
    QTest::newRow("IR key code of a row the panel does not show")
        << ir << RowChanges{{1, 0x45}} << false << true << QString() << QString();
    // Row 48 set to 0x01 repeats row 7's default code (7 − 6 = 1).
    QTest::newRow("RS232 one code twice") << rs << RowChanges{{48, 0x01}} << false << false << "Remote Control"
                                          << "Data is wrong.\n\r01: Music Vol Inc Master Vol Inc";
    // This Chinese title differs from the one the invalid-code rows expect, although the English
    // title is the same for both.
    QTest::newRow("RS232 one code twice, Chinese")
        << rs << RowChanges{{48, 0x01}} << true << false << u("扩展RS232控制")
        << u("数据出错.\n\r01: 音乐音量加 主输出音量加");
    QTest::newRow("RS232 invalid code") << rs << RowChanges{{53, 0xFF}} << false << false << "Remote Control"
                                        << "Code “FF” is wrong.\n\r 光纤:";
    QTest::newRow("RS232 invalid code, Chinese") << rs << RowChanges{{17, 0xFF}, {21, 0xFF}} << true << false
                                                 << u("扩展串口控制") << u("数据出错.\n\r IN1 FBC:编码“FF”为无效编码");
    // Frame rows 0, 1 and 6 take command values. Rows 20 and 60 repeat row 7's 0x01, and row 50
    // gets 0xFF. All of this passes, so these rows are outside both tests.
    QTest::newRow("RS232 frame bytes equal to commands")
        << rs << RowChanges{{0, 0x01}, {1, 0x02}, {6, 0xFF}, {20, 0x01}, {50, 0xFF}, {60, 0x01}} << false << true
        << QString() << QString();
}

// Runs the check on the changed default table and compares all three parts of the verdict.
void tst_CodeTables::checkAndItsTexts()
{
    QFETCH(CodeTableKind, kind);
    QFETCH(RowChanges, changes);
    QFETCH(bool, chinese);
    QFETCH(bool, passes);
    QFETCH(QString, title);
    QFETCH(QString, text);
    CodeTable table = kind == CodeTableKind::Ir ? defaultIrTable() : defaultRs232Table();
    for (const auto &[row, code] : changes)
        table[row] = static_cast<std::uint8_t>(code);
    // The copy is taken before the check, so the comparison after it proves the check leaves the
    // table unchanged.
    const CodeTable checked = table;

    const CodeTableVerdict verdict = CodeTableCheck::check(kind, table, chinese);
    QCOMPARE(verdict.passed, passes);
    QCOMPARE(verdict.title, title);
    QCOMPARE(verdict.text, text);
    QVERIFY(table == checked);
}

// Each returned name starts with a space. A code held by no checked row gives an empty string, as
// 0x45 does: only the skipped row 69 holds it.
void tst_CodeTables::namesOfACode_data()
{
    QTest::addColumn<CodeTableKind>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("names");
    QTest::newRow("held by no function row") << CodeTableKind::Ir << 0x45 << false << QString();
    QTest::newRow("IR user program 10") << CodeTableKind::Ir << 47 << true << u(" 用户程式10");
    QTest::newRow("IR pitch step") << CodeTableKind::Ir << 23 << true << " b7";
    QTest::newRow("RS232 music volume") << CodeTableKind::Rs232 << 1 << false << " Music Vol Inc";
    QTest::newRow("RS232 optical") << CodeTableKind::Rs232 << 47 << true << u(" 光纤");
}

void tst_CodeTables::namesOfACode()
{
    QFETCH(CodeTableKind, kind);
    QFETCH(int, code);
    QFETCH(bool, chinese);
    QFETCH(QString, names);
    const CodeTable table = kind == CodeTableKind::Ir ? defaultIrTable() : defaultRs232Table();
    QCOMPARE(CodeTableCheck::rowNamesOfCode(kind, table, static_cast<std::uint8_t>(code), chinese), names);
}

// Saves, compares the file with bytesOf, then loads into a table that holds different data. An
// empty string means success.
void tst_CodeTables::saveAndLoadRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codes.rcq"));
    CodeTable saved{};
    for (int row = 0; row < CODE_TABLE_SIZE; ++row)
        saved[row] = static_cast<std::uint8_t>(0xFF - 3 * row);
    QCOMPARE(CodeTableFile::save(path, saved), QString());
    QCOMPARE(wholeFile(path), CodeTableFile::bytesOf(saved));
    QCOMPARE(wholeFile(path).size(), 70);

    // Starting from the IR defaults shows that load overwrote every row.
    CodeTable loaded = defaultIrTable();
    QCOMPARE(CodeTableFile::load(path, loaded), QString());
    QVERIFY(loaded == saved);
}

// kind is either a byte count to write or a keyword for the other faults. Sizes on both sides of
// 70 must be refused.
void tst_CodeTables::badFilesAreRefusedAndChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // what follows "Cannot read file <path>: "
    const QString notATable = QStringLiteral("not a 70-byte code table.");
    QTest::newRow("empty") << "0" << notATable;
    QTest::newRow("10 bytes") << "10" << notATable;
    QTest::newRow("69 bytes") << "69" << notATable;
    QTest::newRow("71 bytes") << "71" << notATable;
    QTest::newRow("100 bytes") << "100" << notATable;
    QTest::newRow("a directory") << "directory"
                                 << "file to open is a directory.";
    QTest::newRow("no such file") << "missing"
                                  << "No such file or directory.";
    QTest::newRow("without read permission") << "unreadable"
                                             << "Permission denied.";
}

void tst_CodeTables::badFilesAreRefusedAndChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("codes.rcq"));
    bool sized = false;
    // toInt succeeds only for the numeric kinds. "missing" creates nothing, so the path does not
    // exist.
    const int size = kind.toInt(&sized);
    if (sized) {
        QVERIFY(writeWholeFile(path, sample(size)));
    } else if (kind == "directory") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("codes.rcq")));
    } else if (kind == "unreadable") {
        // Root ignores the read permission bit, so the failure cannot be produced and the row is
        // skipped.
        if (geteuid() == 0)
            QSKIP("root reads a file without read permission");
        // The file has the right 70 bytes, so only the missing read permission can cause the
        // refusal.
        QVERIFY(writeWholeFile(path, sample(70)));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    CodeTable table = defaultRs232Table();
    // The whole message must match: the prefix, the path, then the reason.
    QCOMPARE(CodeTableFile::load(path, table), QStringLiteral("Cannot read file %1: %2").arg(path, reason));
    // A refused file must leave the target table exactly as it was.
    QVERIFY(table == defaultRs232Table());
}

void tst_CodeTables::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("disk full while writing") << "full";
    QTest::newRow("folder gone") << "no folder";
    QTest::newRow("name of a folder") << "folder";
}

// A good file is written first. Two faults then point the save at another path, and the original
// file must survive every fault.
void tst_CodeTables::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, fault);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("codes.rxq"));
    const QByteArray old = sample(70);
    QVERIFY(writeWholeFile(path, old));
    // The save targets a folder that does not exist, so the file cannot be created.
    if (fault == "no folder")
        path = dir.filePath(QStringLiteral("gone/codes.rxq"));
    // The save targets the path of an existing directory.
    if (fault == "folder") {
        path = dir.filePath(QStringLiteral("folder.rxq"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.rxq")));
    }

    QString failure;
    {
        // The optional only holds a limit in the full-disk case. It is scoped in braces, so it is
        // destroyed before the checks below read files.
        std::optional<FileSizeLimit> limit;
        if (fault == "full")
            limit.emplace(10);
        failure = CodeTableFile::save(path, defaultRs232Table());
    }
    // qPrintable reports the actual message if the prefix does not match.
    QVERIFY2(failure.startsWith(QStringLiteral("Cannot write file %1: ").arg(path)), qPrintable(failure));
    QVERIFY(failure.endsWith(QLatin1Char('.')));
    // The original name must still hold the old 70 bytes, whichever path the save was given.
    QCOMPARE(wholeFile(dir.filePath(QStringLiteral("codes.rxq"))), old);
    // No half-written temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("codes.rxq")});
}

QTEST_GUILESS_MAIN(tst_CodeTables)
#include "tst_codetables.moc"

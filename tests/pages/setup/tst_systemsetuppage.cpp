// The system setup page as the page host builds it: the code tables it shows, collects,
// checks, writes and keeps in files, its events, texts and tick, and the panel lock tab.
// The device is the emulator behind the USB double.
#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/CLocalDevice.h"
#include "device/CodeTableFile.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "pages/setup/FormSystemSetup.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/FileSizeLimit.h"
#include "support/LinkRecorders.h"
#include "support/NamedPipe.h"
#include "support/TestSupport.h"

#include "controls/CHEXSpinBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Where the page shows each row (out-of-sight boxes included); rows without a box are absent.
QString irBoxOfRow(int row)
{
    // The rows from 48 to 58 take these eleven names in order, so row 52 gives named.at(4),
    // "spinbox_IR_micmute", the row the write test edits.
    static const QStringList named = {"spinbox_IR_mainadd",   "spinbox_IR_maindec", "spinbox_IR_effmute",
                                      "spinbox_IR_musicmute", "spinbox_IR_micmute", "spinbox_IR54",
                                      "spinbox_IR55",         "spinbox_mic1inc",    "spinbox_mic1dec",
                                      "spinbox_mic2inc",      "spinbox_mic2dec"};
    // Rows 0 to 47 are numbered from 1: row 14 gives "spinbox_IR15" and row 20 gives
    // "spinbox_IR21". Rows 14 and 20 show 0x50 on a new page.
    if (row < 48)
        return QStringLiteral("spinbox_IR%1").arg(row + 1);
    if (row < 59)
        return named.at(row - 48);
    // Rows 59 to 63 map to "spinbox_IRb8" up to "spinbox_IRb12" (59 − 51 = 8). The same offset
    // idea gives "spinbox_IRs8" to "spinbox_IRs12" for rows 64 to 68.
    if (row < 64)
        return QStringLiteral("spinbox_IRb%1").arg(row - 51);
    if (row < 69)
        return QStringLiteral("spinbox_IRs%1").arg(row - 56);
    // Row 69 has no box, so its table value can only change through a read or a loaded file. The
    // rows-without-a-box test relies on this.
    return {};
}

// Maps each of the 70 RS232 table rows to its box name. Rows 50 to 52 return empty because no box
// shows them.
QString rs232BoxOfRow(int row)
{
    // These 31 names cover rows 0 to 30 in table order: three start bytes, three end bytes, the
    // return byte, then the commands. Row 7, for example, is "spinbox_music_a_2".
    static const QStringList first = {
        "spinbox_st1",        "spinbox_st2",        "spinbox_st3",        "spinbox_en1",        "spinbox_en2",
        "spinbox_en3",        "spinbox_return",     "spinbox_music_a_2",  "spinbox_music_d_2",  "spinbox_mic_a_2",
        "spinbox_mic_d_2",    "spinbox_effect_a_2", "spinbox_effect_d_2", "spinbox_sub_a_2",    "spinbox_sub_d_2",
        "spinbox_cent_a_2",   "spinbox_cent_d_2",   "spinbox_fbe_2",      "spinbox_pitch_a_2",  "spinbox_pitch_d_2",
        "spinbox_bgm_2",      "spinbox_dvd_2",      "spinbox_aux_2",      "spinbox_pitch_b7_2", "spinbox_pitch_b6_2",
        "spinbox_pitch_b5_2", "spinbox_pitch_b4_2", "spinbox_pitch_b3_2", "spinbox_pitch_b2_2", "spinbox_pitch_b1_2",
        "spinbox_pitch_p_2"};
    static const QStringList last = {"spinbox_gusnwisn",   "spinbox_passbyon",   "spinbox_passbyoff",
                                     "spinbox_commic1inc", "spinbox_commic1dec", "spinbox_commic2inc",
                                     "spinbox_commic2dec"};
    if (row < first.size())
        return first.at(row);
    // Rows 31 to 37 give "spinbox_pitch_p1_2" to "spinbox_pitch_p7_2". Rows 38 to 47 then give
    // "spinbox_u1_2" to "spinbox_u10_2".
    if (row < 38)
        return QStringLiteral("spinbox_pitch_p%1_2").arg(row - 30);
    if (row < 48)
        return QStringLiteral("spinbox_u%1_2").arg(row - 37);
    if (row == 48)
        return QStringLiteral("spinbox_master_a_2");
    if (row == 49)
        return QStringLiteral("spinbox_master_d_2");
    // Rows 50, 51 and 52 have no box. Row 51 is the one the tests use to show that such rows
    // survive reads, loads and writes.
    if (row < 53)
        return {};
    if (row < 60)
        return last.at(row - 53);
    // Rows 60 to 64 give "spinbox_pitch_b8" to "spinbox_pitch_b12", and rows 65 to 69 give
    // "spinbox_pitch_s8" onwards. These are the rows that keep showing 0x50.
    if (row < 65)
        return QStringLiteral("spinbox_pitch_b%1").arg(row - 52);
    return QStringLiteral("spinbox_pitch_s%1").arg(row - 57);
}

// The tables a new page writes and saves: row k = k, or the RS232 frame and commands,
// with 0x50 in the rows the panel never loads.
QByteArray defaultIrBytes()
{
    // Builds the 70 bytes a new page shows and saves for the IR table. Row 58 gives 0x3A, which is
    // the "3A" the first test expects in spinbox_mic2dec.
    QByteArray bytes;
    for (int row = 0; row < 70; ++row)
        bytes.append(char(row == 14 || row == 20 ? 0x50 : row));
    return bytes;
}

// Builds the seven frame bytes first, then rows 7 to 59 as row − 6. Row 59 therefore gives 0x35,
// which the box spinbox_commic2dec shows as "35". Rows 60 to 69 get 0x50.
QByteArray defaultRs232Bytes()
{
    QByteArray bytes = QByteArray::fromHex("99AABB556677FA");
    for (int row = 7; row < 70; ++row)
        bytes.append(char(row >= 60 ? 0x50 : row - 6));
    return bytes;
}

// Returns size bytes counting up from first; numbered(70, 0x30) runs from 0x30 to 0x75. A size of
// 0 gives an empty array, which the bad-file test uses for an empty file.
QByteArray numbered(int size, int first)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(first + i));
    return bytes;
}

// Joins each seen dialog as "title|text" and keeps the order the dialogs appeared in, so a single
// QStringList compare checks both the texts and their order.
QStringList boxTexts(const QList<DialogCloser::Seen> &seen)
{
    QStringList texts;
    for (const DialogCloser::Seen &box : seen)
        texts.append(box.title + QLatin1Char('|') + box.text);
    return texts;
}

// Wraps UTF-8 literals so the Chinese expectations compare as QString no matter what the source
// file's narrow encoding is.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class SystemSetupPageTest : public QObject
{
    Q_OBJECT

private:
    // The page the host built, read through its global pointer rather than owned by the test.
    FormSystemSetup *page() const { return pageFormSystemSetup; }
    // Looks a widget up by object name under the page. A missing name ends the whole run through
    // qFatal, so a renamed widget fails loudly instead of leading to a null dereference.
    template <typename T> T *child(const QString &name) const
    {
        T *found = page()->findChild<T *>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    CHEXSpinBox *box(const QString &name) const { return child<CHEXSpinBox>(name); }
    QPushButton *button(const char *name) const { return child<QPushButton>(QLatin1String(name)); }
    QCheckBox *checkBox(const QString &name) const { return child<QCheckBox>(name); }
    // The emulator behind the fixture's USB double. It records every command the page sends and
    // holds the device's tables and lock state.
    devsim::DeviceEmulator &device() { return m_editor->device(); }
    // Connects and then clears the device log, so receivedCodes and receivedCount cover only what
    // the test itself causes.
    void goOnline()
    {
        QVERIFY(m_editor->goOnline());
        device().clearLog();
    }
    // Reads what the IR tab shows, row by row, with 0 for the row that has no box. Compared before
    // and after, it proves that a refused file left every box alone.
    QByteArray irBoxes() const
    {
        QByteArray bytes;
        for (int row = 0; row < 70; ++row)
            bytes.append(irBoxOfRow(row).isEmpty() ? char(0) : char(box(irBoxOfRow(row))->value()));
        return bytes;
    }
    // The RS232 counterpart of irBoxes, with 0 in rows 50 to 52.
    QByteArray rs232Boxes() const
    {
        QByteArray bytes;
        for (int row = 0; row < 70; ++row)
            bytes.append(rs232BoxOfRow(row).isEmpty() ? char(0) : char(box(rs232BoxOfRow(row))->value()));
        return bytes;
    }
    // Puts each reply byte into the local model as device parameter i, starting from 0. It then
    // fires EV_CONNECTED and processes events, so the page has handled the reply before the caller
    // checks anything.
    void showConnectReply(const QByteArray &lockState)
    {
        for (int i = 0; i < lockState.size(); ++i)
            m_editor->localModel()->setDeviceParam(static_cast<unsigned char>(i),
                                                   static_cast<unsigned char>(lockState[i]));
        m_editor->model()->notifyRefresh(EV_CONNECTED, 0, 0);
        QCoreApplication::processEvents();
    }

    // Created fresh by init for every test function and every data row, so no table, connection or
    // language carries over between rows.
    std::unique_ptr<EditorFixture> m_editor;
    // Answers or cancels the dialogs the page opens and records the title and text of each one for
    // boxTexts and seenOf.
    std::unique_ptr<DialogCloser> m_closer;

private slots:
    // The USB transport makes the emulator the device, and the closer starts with no dialog seen.
    void init()
    {
        m_editor = std::make_unique<EditorFixture>(EditorFixture::Transport::Usb);
        m_closer = std::make_unique<DialogCloser>();
    }
    // Destroys the closer before the fixture, the reverse of the order init created them in.
    void cleanup()
    {
        m_closer.reset();
        m_editor.reset();
    }

    void newPageShowsTheDefaultTables();
    void newPageState();
    void userCodeComplementFollows();
    void writingSendsTheCollectedTable_data();
    void writingSendsTheCollectedTable();
    void refusedTableIsNotSent_data();
    void refusedTableIsNotSent();
    void tableEventsChangeOnlyTheirOwnTab();
    void rowsWithoutABoxSurviveAReadAndAWrite();
    void showEventSelectsTheTab_data();
    void showEventSelectsTheTab();
    void texts();
    void languageSwitchReachesTheHiddenPage();

    void savedFileHoldsTheTable_data();
    void savedFileHoldsTheTable();
    void loadedFileIsShownAndNotSent();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void saveThatCannotCompleteKeepsTheOldFile();
    void nameTypedWithoutItsExtensionAsksBeforeReplacing_data();
    void nameTypedWithoutItsExtensionAsksBeforeReplacing();
    void cancelledDialogsDoNothing();

    void lockRecords_data();
    void lockRecords();
    void lockWithoutOptionsSendsNothing_data();
    void lockWithoutOptionsSendsNothing();
    void lockOfflineSaysWhy_data();
    void lockOfflineSaysWhy();
    void secondLockWhileOneRunsIsIgnored();
    void connectReplyShowsTheLockState_data();
    void connectReplyShowsTheLockState();
    void selectAllAndItsOptions();
    void presets_data();
    void presets();
    void passwordField_data();
    void passwordField();
    void passwordIsNeverTracedOrShown();
};

void SystemSetupPageTest::newPageShowsTheDefaultTables()
{
    // Stops at row 68 because row 69 has no box. Each value is shown as two upper-case hex digits,
    // so row 14 reads "50" and row 5 reads "05".
    for (int row = 0; row < 69; ++row) {
        const int shown = row == 14 || row == 20 ? 0x50 : row;
        QCOMPARE(box(irBoxOfRow(row))->text(), QStringLiteral("%1").arg(shown, 2, 16, QLatin1Char('0')).toUpper());
    }
    QCOMPARE(box("spinbox_mic2dec")->text(), QStringLiteral("3A"));
    // Skips rows 50 to 52, which have no box.
    for (int row = 0; row < 70; ++row)
        if (!rs232BoxOfRow(row).isEmpty())
            QCOMPARE(box(rs232BoxOfRow(row))->value(), int(quint8(defaultRs232Bytes().at(row))));
    QCOMPARE(box("spinbox_st1")->text() + box("spinbox_st2")->text() + box("spinbox_st3")->text(), "99AABB");
    QCOMPARE(box("spinbox_en1")->text() + box("spinbox_en2")->text() + box("spinbox_en3")->text(), "556677");
    QCOMPARE(box("spinbox_return")->text(), "FA");
    QCOMPARE(box("spinbox_commic2dec")->text(), "35");
    // The page's own table holds k in every row, including 14 and 20. So for those two rows it
    // differs from the 0x50 their boxes show until something collects the boxes.
    for (int row = 0; row < 70; ++row)
        QCOMPARE(page()->m_irCodes[row], row);
}

void SystemSetupPageTest::newPageState()
{
    QVERIFY(page()->isHidden());
    QCOMPARE(page()->objectName(), QStringLiteral("formsystemsetup"));
    QCOMPARE(child<QTabWidget>("setuptabWidget")->currentIndex(), 0);
    QCOMPARE(child<QTabWidget>("setuptabWidget")->count(), 4);
    QVERIFY(!child<QWidget>("widget_setup")->isHidden());
    // The user-code complement box only follows spinbox_IR1, so the user cannot edit it.
    QVERIFY(!box("spinbox_des_user")->isEnabled());
    for (const char *hidden : {"btnclose", "btn_unlock", "widget_lock", "label_Lock", "checkBox_8", "checkBox_survol",
                               "checkBox_9", "checkBox_flagg"})
        QVERIFY2(child<QWidget>(QLatin1String(hidden))->isHidden(), hidden);
    for (const char *shown : {"btn_lock", "widget_Unlock", "groupBox_2", "checkBox_SelectAll", "lineEdit"})
        QVERIFY2(!child<QWidget>(QLatin1String(shown))->isHidden(), shown);
    // All four lock-status bytes start at zero before any connect reply.
    QVERIFY(page()->m_lockStatus == (std::array<unsigned char, 4>{}));
    // Covers every check box under the page, the hidden ones included.
    for (QCheckBox *option : page()->findChildren<QCheckBox *>())
        QVERIFY2(!option->isChecked(), qPrintable(option->objectName()));
}

void SystemSetupPageTest::userCodeComplementFollows()
{
    box("spinbox_IR1")->setValue(0x12);
    // The complement is 0xFF − 0x12 = 0xED.
    QCOMPARE(box("spinbox_des_user")->value(), 0xED);
    QCOMPARE(page()->m_irCodes[0], 0); // not the table's business until collected
}

void SystemSetupPageTest::writingSendsTheCollectedTable_data()
{
    QTest::addColumn<bool>("ir");
    QTest::addColumn<QString>("edited"); // a box set to 0x42 before the write
    QTest::addColumn<int>("row");
    // A row of −1 with an empty name means nothing is edited and the defaults are sent as they
    // are.
    QTest::newRow("IR defaults") << true << QString() << -1;
    QTest::newRow("RS232 defaults") << false << QString() << -1;
    // "spinbox_IR_micmute" is IR row 52 and "spinbox_st2" is RS232 row 1, as irBoxOfRow and
    // rs232BoxOfRow map them.
    QTest::newRow("IR edited key") << true << "spinbox_IR_micmute" << 52;
    QTest::newRow("RS232 edited start byte") << false << "spinbox_st2" << 1;
}

void SystemSetupPageTest::writingSendsTheCollectedTable()
{
    QFETCH(bool, ir);
    QFETCH(QString, edited);
    QFETCH(int, row);
    goOnline();
    QByteArray expected = ir ? defaultIrBytes() : defaultRs232Bytes();
    if (!edited.isEmpty()) {
        box(edited)->setValue(0x42);
        // The edited box's row in the expected bytes takes the same 0x42, so the rest of the table
        // must still match the defaults.
        expected[row] = 0x42;
    }
    button(ir ? "btn_down" : "btn_down_rs232")->click();

    // Waits for the single success box, which the page shows only after the device has answered
    // the write.
    QTRY_COMPARE(m_closer->count(), 1);
    // Exactly one command reaches the device, 212 for IR or 214 for RS232. It is the whole 70-byte
    // table, with no read before it.
    QCOMPARE(device().receivedCodes(), QList<int>{ir ? 212 : 214});
    QCOMPARE(device().lastCommand().payload, expected);
    QCOMPARE(ir ? device().irCodeTable() : device().rs232CodeTable(), expected);
    QCOMPARE(boxTexts(m_closer->seen()), QStringList{"Change|Change OK"});
    // After a successful write, the page's own table holds the collected bytes too, and not only
    // the device.
    QCOMPARE(CodeTableFile::bytesOf(ir ? page()->m_irCodes : page()->m_rs232Codes), expected);
}

void SystemSetupPageTest::refusedTableIsNotSent_data()
{
    QTest::addColumn<bool>("ir");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("box");
    // Row 2 is set to 0x01, which repeats row 0's default code, so the message names both rows
    // that hold 01.
    QTest::newRow("IR repeated code") << true << "spinbox_IR3" << 0x01
                                      << "Remote Control|Data is wrong.\n\r01: Music Vol Inc Music Vol Dec";
    // spinbox_gusnwisn is RS232 row 53, and 0xFF is refused there.
    QTest::newRow("RS232 invalid code") << false << "spinbox_gusnwisn" << 0xFF
                                        << "Remote Control|Code “FF” is wrong.\n\r 光纤:";
}

void SystemSetupPageTest::refusedTableIsNotSent()
{
    QFETCH(bool, ir);
    QFETCH(QString, edited);
    QFETCH(int, code);
    // This local QString hides the box() helper, so the helper is reached through this-> in the
    // rest of the test.
    QFETCH(QString, box);
    goOnline();
    // The page's table before the refused write, so the test can show that a refusal collects
    // nothing into it.
    const QByteArray held = CodeTableFile::bytesOf(ir ? page()->m_irCodes : page()->m_rs232Codes);
    this->box(edited)->setValue(code);
    button(ir ? "btn_down" : "btn_down_rs232")->click();
    QCOMPARE(boxTexts(m_closer->seen()), QStringList{box});
    // Gives any queued send time to arrive before the test asserts that the device received
    // nothing.
    QTest::qWait(100);
    QCOMPARE(device().receivedCount(), 0);
    // The box keeps the typed code; the page's table, which a setup backup saves, keeps
    // what it held.
    QCOMPARE(this->box(edited)->value(), code);
    QCOMPARE(CodeTableFile::bytesOf(ir ? page()->m_irCodes : page()->m_rs232Codes), held);
}

void SystemSetupPageTest::tableEventsChangeOnlyTheirOwnTab()
{
    // Gives the two tables different patterns, 0x80 + row and 0x10 + row, so any value that
    // crossed to the wrong tab would show.
    IrCodeTable irTable{};
    Rs232CodeTable rs232Table{};
    for (int row = 0; row < 70; ++row) {
        irTable[row] = static_cast<std::uint8_t>(0x80 + row);
        rs232Table[row] = static_cast<std::uint8_t>(0x10 + row);
    }
    m_editor->localModel()->setIrCodeTable(irTable.data());
    m_editor->localModel()->setRs232CodeTable(rs232Table.data());
    // Pending edits on both tabs. The IR event must overwrite its own tab's edit and leave the
    // RS232 edit in place.
    box("spinbox_master_a_2")->setValue(0x77); // typed on the RS232 tab, not yet written
    box("spinbox_IR2")->setValue(0x66);        // typed on the IR tab

    // The page sets m_replyMark to 100 once it has handled a table event. Resetting it first makes
    // the wait below fail if the event was never handled.
    appObject->m_replyMark = 0;
    m_editor->model()->notifyRefresh(EV_IR_TABLE_DATA, 0, 0);
    QTRY_COMPARE(int(appObject->m_replyMark), 100);
    QVERIFY(page()->m_irCodes == irTable);
    // Row 1 now shows 0x81 from the device table, which replaces the typed 0x66.
    QCOMPARE(box("spinbox_IR2")->value(), 0x81);
    // Row 14's table value 0x8E is stored but not shown; the box keeps 0x50.
    QCOMPARE(box("spinbox_IR15")->value(), 0x50); // never loaded
    QCOMPARE(box("spinbox_master_a_2")->value(), 0x77);
    QCOMPARE(box("spinbox_st1")->value(), 0x99);

    appObject->m_replyMark = 0;
    m_editor->model()->notifyRefresh(EV_RS232_TABLE_DATA, 0, 0);
    QTRY_COMPARE(int(appObject->m_replyMark), 100);
    QVERIFY(page()->m_rs232Codes == rs232Table);
    // spinbox_master_a_2 is row 48, so it now shows 0x10 + 48 = 0x40 in place of the typed 0x77.
    QCOMPARE(box("spinbox_master_a_2")->value(), 0x10 + 48);
    // spinbox_pitch_b8 is row 60, one of the rows that always show 0x50 even though the table now
    // holds 0x4C.
    QCOMPARE(box("spinbox_pitch_b8")->value(), 0x50);
    QCOMPARE(box("spinbox_IR2")->value(), 0x81);
}

void SystemSetupPageTest::rowsWithoutABoxSurviveAReadAndAWrite()
{
    // IR row 69 and RS232 row 51 have no box, and RS232 row 60 is a fixed row. Each gets a value
    // that differs from what a box would supply.
    QByteArray ir = numbered(70, 0);
    ir[69] = 0x12;
    QByteArray rs232 = defaultRs232Bytes();
    rs232[51] = 0x12;
    rs232[60] = 0x36;
    device().setIrCodeTable(ir);
    device().setRs232CodeTable(rs232);
    goOnline();
    button("btn_read")->click();
    button("btn_read_rs232")->click();
    // Both reads are queued. The wait checks both tables, because the replies may arrive in either
    // order.
    QTRY_COMPARE(page()->m_rs232Codes[51], 0x12);
    QTRY_COMPARE(page()->m_irCodes[69], 0x12);

    // Writes one table at a time, waiting for the first success box before the second click, so
    // the two writes do not overlap.
    button("btn_down")->click();
    QTRY_COMPARE(m_closer->count(), 1);
    button("btn_down_rs232")->click();
    QTRY_COMPARE(m_closer->count(), 2);
    QByteArray irWritten = ir;
    // Rows 14 and 20 go out as 0x50, taken from their boxes, while row 69 keeps the 0x12 that was
    // read because no box replaces it.
    irWritten[14] = 0x50;
    irWritten[20] = 0x50;
    QCOMPARE(device().irCodeTable(), irWritten);
    QByteArray rs232Written = rs232;
    // Row 60 is written as 0x50 from its box, and row 51 keeps the 0x12 that was read.
    rs232Written[60] = 0x50;
    QCOMPARE(device().rs232CodeTable(), rs232Written);
}

void SystemSetupPageTest::showEventSelectsTheTab_data()
{
    QTest::addColumn<int>("arg1");
    QTest::addColumn<int>("arg2");
    QTest::addColumn<int>("tab");
    // With first argument 2, a second argument of 1 to 3 picks that tab.
    QTest::newRow("IrDA") << 2 << 1 << 1;
    QTest::newRow("RS232Control") << 2 << 2 << 2;
    QTest::newRow("Lock") << 2 << 3 << 3;
    // First argument 1 belongs to another page, and a second argument of 4 has no tab. In both
    // cases the fresh page stays on tab 0.
    QTest::newRow("the program page's event") << 1 << 3 << 0;
    QTest::newRow("no such tab") << 2 << 4 << 0;
}

void SystemSetupPageTest::showEventSelectsTheTab()
{
    QFETCH(int, arg1);
    QFETCH(int, arg2);
    QFETCH(int, tab);
    m_editor->model()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, arg1, arg2);
    QCoreApplication::processEvents();
    QCOMPARE(child<QTabWidget>("setuptabWidget")->currentIndex(), tab);
    // The tool bar's button opens the page on "Configure".
    m_editor->model()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 2, 0);
    QCoreApplication::processEvents();
    QCOMPARE(child<QTabWidget>("setuptabWidget")->currentIndex(), 0);
}

// Texts the language step sets, and texts it leaves as the form has them.
struct TextCase
{
    // Any other name is looked up among the page's children; a group box is read by its title.
    const char *object; // "tabN" for the title of tab N
    const char *english;
    const char *chinese;
};

// Each English/Chinese pair is checked after a switch. Pairs with equal texts show that the switch
// leaves those labels as the form sets them.
const TextCase kTexts[] = {
    {"label_160a_2", "Device Setting", "设备设置"},
    {"label_174a", "Falling", "降调"}, // IR falling, first row
    {"label_173a", "Rising", "升调"},  // IR rising, second row
    {"label_173", "Rising", "升调"},
    {"label_174", "Falling", "降调"},
    {"label_163a", "MIC VOL-", "麦克风音量-"},
    {"label_163", "MIC Vol-", "麦克风音量-"},
    {"label_163a_2", "MIC A Vol-", "麦克风A音量-"},
    {"label_163a_5", "MIC B Vol-", "麦克风B音量-"},
    {"label_33", "Send:3 start Bytes+command+3 end Byts\nreturn:1 byte",
     "发送:3个起始字节+命令码+3个结束字节\n反馈:1个字节"},
    {"label_176a", "OPTICAL", " 光纤"},
    {"label_223", "   FBE", "反馈抑制"},
    {"btn_down_rs232", "Change", "确定"},
    {"btn_fileopen", "Load File", "打开配置文件"},
    {"label_216", "IN1", "IN1"}, // IN1 stays
    {"label_128", "b7", "b7"},   // step stays
    {"label_154", "10", "10"},   // number stays
    {"label_233", "+", "+"},     // plus stays
    {"groupBox_6", "Volume", "音量控制"},
    {"groupBox_4", "Command Code", "命令码"},
    {"groupBox_2", "Options(                   )", "加锁项（         ）"}, // options keep their blanks
    {"label_4", "Password(Letter or num)", "密码(英文字符或数字)"},
    {"checkBox_SelectAll", "All Enable", "全选"},
    {"checkBox_2", "Others", "麦克风其它参数"},
    {"checkBox_11", "Others", "音乐其它参数"},
    {"checkBox_7", "Output Others", "主输出其它参数"},
    {"checkBox_15", "S.W/SR Others", "超低音/环绕右其它参数"},
    {"checkBox_survol", "环绕音量 ", "环绕音量 "}, // hidden surround keeps Chinese
    {"btn_lock", "Lock", "加锁"},
    {"btn_unlock", "Unlock", "解锁"},
    {"tab0", "Configure", "配置参数"},
    {"tab1", "IrDA", "红外遥控编码"},
    {"tab2", "RS232Control", "RS232控制"},
    {"tab3", "Lock", "锁"},
};

void SystemSetupPageTest::texts()
{
    // A name that is not found reads as "missing", so a renamed widget shows up as a mismatch and
    // does not crash the test.
    const auto textOf = [this](const QString &object) -> QString {
        if (object.startsWith(QLatin1String("tab")))
            return child<QTabWidget>("setuptabWidget")->tabText(object.mid(3).toInt());
        QObject *found = page()->findChild<QObject *>(object);
        if (auto *group = qobject_cast<QGroupBox *>(found))
            return group->title();
        return found ? found->property("text").toString() : QStringLiteral("missing");
    };
    // Gathers every wrong text into one list, so a single failed compare reports all of them at
    // once.
    const auto mismatches = [&textOf](bool chinese) {
        QStringList wrong;
        for (const TextCase &text : kTexts) {
            const QString expected = QString::fromUtf8(chinese ? text.chinese : text.english);
            const QString shown = textOf(QLatin1String(text.object));
            if (shown != expected)
                wrong.append(QStringLiteral("%1: \"%2\" instead of \"%3\"").arg(text.object, shown, expected));
        }
        return wrong;
    };
    QCOMPARE(mismatches(false), QStringList());
    m_editor->model()->setChineseUi(true);
    // QTRY because the page is relabelled by its tick, not at the moment the model's language
    // changes.
    QTRY_COMPARE(mismatches(true), QStringList());
    m_editor->model()->setChineseUi(false);
    // Switching back proves the English texts are restored, not only set once at start.
    QTRY_COMPARE(mismatches(false), QStringList());
}

void SystemSetupPageTest::languageSwitchReachesTheHiddenPage()
{
    QVERIFY(page()->isHidden());
    m_editor->model()->setChineseUi(true);
    // The page is relabelled even while hidden, and m_chineseUi turns to 1 when that happens.
    QTRY_COMPARE(int(page()->m_chineseUi), 1);
    QCOMPARE(child<QLabel>("label_2")->text(), u("用户码"));
    // Messages follow the model at once, before the tick relabels the page.
    box("spinbox_IR3")->setValue(0x01);
    button("btn_down")->click();
    QCOMPARE(boxTexts(m_closer->seen()),
             QStringList{u("红外控制|数据出错.\n\r01: 音乐音量加 音乐音量减数据不是唯一编码")});
    // The row names come from the page's table, which the refused codes did not replace.
    QCOMPARE(page()->irCodeRowNames(0x01), u(" 音乐音量加"));
    QCOMPARE(page()->irCodeRowNames(0x02), u(" 音乐音量减"));
}

void SystemSetupPageTest::savedFileHoldsTheTable_data()
{
    QTest::addColumn<bool>("ir");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // A name typed without a suffix gets ".rcq" for IR or ".rxq" for RS232. A typed suffix is not
    // doubled.
    QTest::newRow("IR, suffix added") << true << "hall"
                                      << "hall.rcq";
    QTest::newRow("RS232, suffix added") << false << "hall"
                                         << "hall.rxq";
    QTest::newRow("IR, suffix typed") << true << "bar.rcq"
                                      << "bar.rcq";
}

void SystemSetupPageTest::savedFileHoldsTheTable()
{
    QFETCH(bool, ir);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::typeFileName(dir.filePath(typed)));
    button(ir ? "btn_filesave" : "btn_save_rs232")->click();
    // The file holds exactly the 70 collected bytes. For a new page these are the defaults, 0x50
    // in rows 14 and 20 included.
    QCOMPARE(wholeFile(dir.filePath(saved)), ir ? defaultIrBytes() : defaultRs232Bytes());
    // Only the named file exists afterwards, so nothing the save used is left behind in the
    // folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{saved});
    QCOMPARE(m_closer->seenOf(QStringLiteral("QMessageBox")).size(), 0);
}

void SystemSetupPageTest::loadedFileIsShownAndNotSent()
{
    goOnline();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("club.rxq"));
    QByteArray table = defaultRs232Bytes();
    // Row 7 is spinbox_music_a_2, so 0x40 must appear in that box.
    table[7] = 0x40;
    table[51] = 0x33; // a row without a box
    table[60] = 0x36; // a fixed row: loaded into the table, shown nowhere, written as 0x50
    QVERIFY(writeWholeFile(path, table));

    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::chooseFile(path));
    button("btn_open_rs232")->click();
    // The page's table takes the file byte for byte, including row 60's 0x36, which no box shows.
    QCOMPARE(CodeTableFile::bytesOf(page()->m_rs232Codes), table);
    QCOMPARE(box("spinbox_music_a_2")->value(), 0x40);
    QCOMPARE(box("spinbox_pitch_b8")->value(), 0x50);
    // Loading an RS232 file leaves the IR table alone.
    QCOMPARE(page()->m_irCodes[1], 1);
    QTest::qWait(100);
    // Waits so that a send, if one were queued, would have reached the device by the count.
    QCOMPARE(device().receivedCount(), 0);

    // Saved again through the other tab's file name, it is the same table.
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::chooseFile(dir.filePath("again")));
    button("btn_save_rs232")->click();
    QByteArray resaved = table;
    // Saving collects the boxes, so row 60 goes back to 0x50, while row 51 keeps its loaded 0x33.
    resaved[60] = 0x50;
    QCOMPARE(wholeFile(dir.filePath("again.rxq")), resaved);
}

void SystemSetupPageTest::badFileChangesNothing_data()
{
    QTest::addColumn<int>("size"); // -1: removed after it was chosen, -2: a named pipe
    QTest::newRow("empty") << 0;
    QTest::newRow("10 bytes") << 10;
    QTest::newRow("69 bytes") << 69;
    // Any size other than 70 is refused, one byte short or over included.
    QTest::newRow("71 bytes") << 71;
    QTest::newRow("100 bytes") << 100;
    QTest::newRow("gone") << -1;
    QTest::newRow("named pipe") << -2;
}

void SystemSetupPageTest::badFileChangesNothing()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codes.rcq"));
    std::unique_ptr<NamedPipe> pipe;
    // A named pipe at the table's path stands for a file that is not regular.
    if (size == -2)
        QVERIFY((pipe = std::make_unique<NamedPipe>(path))->isValid());
    else
        QVERIFY(writeWholeFile(path, numbered(size < 0 ? 70 : size, 0x20)));
    // A pending edit that a refused file must not overwrite.
    box("spinbox_IR5")->setValue(0x44); // an edit not yet written
    const IrCodeTable before = page()->m_irCodes;
    const QByteArray shown = irBoxes();

    // Removes the file right after choosing it, between the dialog's answer and the page's read.
    m_closer->answerNext(QStringLiteral("QFileDialog"), [path, size](QDialog *dialog) {
        DialogCloser::chooseFile(path)(dialog);
        if (size == -1)
            QFile::remove(path);
    });
    button("btn_fileopen")->click();
    const QList<DialogCloser::Seen> boxes = m_closer->seenOf(QStringLiteral("QMessageBox"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Read File"));
    // Each case must give its own reason in the one "Read File" box.
    const QString reason = size == -2   ? QStringLiteral("Not a regular file")
                           : size == -1 ? QStringLiteral("No such file or directory")
                                        : QStringLiteral("not a 70-byte code table");
    QCOMPARE(boxes.first().text, QStringLiteral("Cannot read file %1: %2.").arg(path, reason));
    QVERIFY(page()->m_irCodes == before);
    QCOMPARE(irBoxes(), shown);
    // readerWasHeld reports whether a reader was kept on the pipe. The page must check the file
    // type and not hold a reader on a FIFO.
    QVERIFY(!pipe || !pipe->readerWasHeld());
}

void SystemSetupPageTest::saveThatCannotCompleteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codes.rcq"));
    // An existing 70-byte file whose bytes differ from the defaults, so any partial overwrite
    // would show.
    const QByteArray old = numbered(70, 0x30);
    QVERIFY(writeWholeFile(path, old));
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::chooseFile(path));
    {
        // The size limit applies only inside this block, so the save fails with "File too large"
        // and later file checks are not limited.
        const FileSizeLimit diskFull(10);
        button("btn_filesave")->click();
    }
    const QList<DialogCloser::Seen> boxes = m_closer->seenOf(QStringLiteral("QMessageBox"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Write File"));
    QCOMPARE(boxes.first().text, QStringLiteral("Cannot write file %1: File too large.").arg(path));
    // The old bytes survive and no other file remains in the folder, so a failed save neither
    // truncates the target nor leaves anything beside it.
    QCOMPARE(wholeFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("codes.rcq")});
}

void SystemSetupPageTest::nameTypedWithoutItsExtensionAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("ir");
    QTest::addColumn<QString>("existing");
    QTest::newRow("IR") << true << "codes.rcq";
    QTest::newRow("RS232") << false << "codes.rxq";
}

void SystemSetupPageTest::nameTypedWithoutItsExtensionAsksBeforeReplacing()
{
    QFETCH(bool, ir);
    QFETCH(QString, existing);
    QTemporaryDir dir;
    const QByteArray old = numbered(70, 0x30);
    QVERIFY(writeWholeFile(dir.filePath(existing), old));
    // Typing "codes" means the page's suffix turns it into the existing file, so the page, not the
    // dialog, must ask before replacing it. The queued "No" answers that question.
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::typeFileName(dir.filePath("codes")));
    m_closer->answerNext(QStringLiteral("QMessageBox"), DialogCloser::press(QMessageBox::No));
    button(ir ? "btn_filesave" : "btn_save_rs232")->click();

    const QList<DialogCloser::Seen> questions = m_closer->seenOf(QStringLiteral("QMessageBox"));
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.first().text.startsWith(existing + QStringLiteral(" already exists.")),
             qPrintable(questions.first().text));
    // After "No" the dialog is still open; it is then cancelled.
    QCOMPARE(m_closer->seenOf(QStringLiteral("QFileDialog")).size(), 2);
    // After "No" and the cancelled dialog, the old file is untouched and no new file exists.
    QCOMPARE(wholeFile(dir.filePath(existing)), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{existing});
}

void SystemSetupPageTest::cancelledDialogsDoNothing()
{
    // The boxes go into the page's table only with a saved file; loading changes nothing
    // unless a file was read. Rows 14 and 20 of the new page's IR table differ from their
    // boxes' 0x50, and an edit is waiting in each table's boxes.
    box("spinbox_IR5")->setValue(0x44);
    // Pending edits in both tabs. A cancelled save that still collected the boxes would change the
    // tables.
    box("spinbox_mic_a_2")->setValue(0x44);
    const IrCodeTable irBefore = page()->m_irCodes;
    const Rs232CodeTable rs232Before = page()->m_rs232Codes;
    button("btn_filesave")->click();
    button("btn_save_rs232")->click();
    button("btn_fileopen")->click();
    button("btn_open_rs232")->click();
    // With no answer queued, the closer cancels each of the four dialogs, and no message box may
    // follow.
    QCOMPARE(m_closer->seenOf(QStringLiteral("QFileDialog")).size(), 4);
    QCOMPARE(m_closer->seenOf(QStringLiteral("QMessageBox")).size(), 0);
    QVERIFY(page()->m_irCodes == irBefore);
    QVERIFY(page()->m_rs232Codes == rs232Before);
}

void SystemSetupPageTest::lockRecords_data()
{
    QTest::addColumn<bool>("lock");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("music volume and output others")
        << true << QStringList{"checkBox_musicvol", "checkBox_7"} << "ab" << QByteArray::fromHex("0100010161622020");
    QTest::newRow("every option") << true << QStringList{"checkBox_SelectAll"} << "zZ09"
                                  << QByteArray::fromHex("013FFF1D7A5A3039");
    QTest::newRow("programs and configuration")
        << true << QStringList{"checkBox_5", "checkBox_Config"} << "" << QByteArray::fromHex("0110001020202020");
    QTest::newRow("unlock with four characters")
        << false << QStringList{"checkBox_2"} << "Ab3d" << QByteArray::fromHex("0000000041623364");
    // With no password, the four password bytes are all 0x20.
    QTest::newRow("unlock without a password")
        << false << QStringList{} << "" << QByteArray::fromHex("0000000020202020");
}

void SystemSetupPageTest::lockRecords()
{
    QFETCH(bool, lock);
    QFETCH(QStringList, checked);
    QFETCH(QString, password);
    QFETCH(QByteArray, record);
    goOnline();
    // Options are clicked in order, so "checkBox_SelectAll" can set every option through its own
    // handler.
    for (const QString &name : checked)
        checkBox(name)->click();
    QTest::keyClicks(child<QLineEdit>("lineEdit"), password);
    button(lock ? "btn_lock" : "btn_unlock")->click();

    // One code-16 command carries the record, followed by two code-2 commands, with no dialog and
    // the model no longer busy at the end.
    QCOMPARE(device().receivedCodes(), (QList<int>{16, 2, 2}));
    QCOMPARE(device().receivedCommands().first().payload, record);
    QCOMPARE(m_editor->model()->busyState(), 0);
    QCOMPARE(m_closer->count(), 0);
    // The connect replies show what the device now holds, and clear the password.
    QTRY_VERIFY(child<QLineEdit>("lineEdit")->text().isEmpty());
    QCOMPARE(child<QWidget>("btn_unlock")->isHidden(), !lock);
    QCOMPARE(child<QWidget>("btn_lock")->isHidden(), lock);
}

void SystemSetupPageTest::lockWithoutOptionsSendsNothing_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("box");
    // The check for at least one option comes before anything is sent, and its message follows the
    // model's language.
    QTest::newRow("English") << false << "lock|Please select the lock option.";
    QTest::newRow("Chinese") << true << u("加锁|请选择加锁选项.");
}

void SystemSetupPageTest::lockWithoutOptionsSendsNothing()
{
    QFETCH(bool, chinese);
    QFETCH(QString, box);
    goOnline();
    m_editor->model()->setChineseUi(chinese);
    QTest::keyClicks(child<QLineEdit>("lineEdit"), QStringLiteral("ab12"));
    button("btn_lock")->click();
    QCOMPARE(boxTexts(m_closer->seen()), QStringList{box});
    QTest::qWait(100);
    QCOMPARE(device().receivedCount(), 0);
    QCOMPARE(m_editor->model()->busyState(), 0);
}

void SystemSetupPageTest::lockOfflineSaysWhy_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("English") << false
                             << QStringList{"lock|The device is not connected; nothing was sent.",
                                            "Unlock|The device is not connected; nothing was sent."};
    QTest::newRow("Chinese") << true << QStringList{QString::fromUtf8("加锁|设备未连接，未发送。"),
                                                    QString::fromUtf8("解锁|设备未连接，未发送。")};
}

// Without goOnline, each button must say why nothing went out. The lock button is also not stopped
// by its option check, because an option is checked.
void SystemSetupPageTest::lockOfflineSaysWhy()
{
    QFETCH(bool, chinese);
    QFETCH(QStringList, boxes);
    m_editor->model()->setChineseUi(chinese);
    checkBox("checkBox_micvol")->click();
    button("btn_lock")->click();
    button("btn_unlock")->click();
    QTest::qWait(100);
    QCOMPARE(boxTexts(m_closer->seen()), boxes);
    QCOMPARE(device().receivedCount(), 0);
    QCOMPARE(m_editor->model()->busyState(), 0);
}

// The waits of a lock let events in, a click among them; the record must go once.
void SystemSetupPageTest::secondLockWhileOneRunsIsIgnored()
{
    goOnline();
    checkBox("checkBox_micvol")->click();
    // The lock's waits run the event loop, so these clicks at 50 ms and 100 ms land while it is
    // still running. Both must be ignored.
    QTimer::singleShot(50, this, [this] { button("btn_lock")->click(); });
    QTimer::singleShot(100, this, [this] { button("btn_unlock")->click(); });
    button("btn_lock")->click();
    QTRY_COMPARE(device().receivedCount(2), 2);
    // Gives any late duplicate send time to show before the exact list of codes is compared.
    QTest::qWait(300);
    QCOMPARE(device().receivedCodes(), (QList<int>{16, 2, 2}));
    QCOMPARE(m_editor->model()->busyState(), 0);
}

void SystemSetupPageTest::connectReplyShowsTheLockState_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("locked");
    const QStringList all = {"checkBox_micvol", "checkBox_2", "checkBox_effvol",   "checkBox_musicvol",
                             "checkBox_17",     "checkBox_7", "checkBox_micvol_B", "checkBox_Config"};
    // Each row gives the four status bytes and the visible option boxes they must check.
    QTest::newRow("locked") << QByteArray::fromHex("01218010")
                            << QStringList{"checkBox_micvol", "checkBox_effvol", "checkBox_17", "checkBox_Config"}
                            << true;
    QTest::newRow("locked, every mask byte")
        << QByteArray::fromHex("01020109")
        << QStringList{"checkBox_2", "checkBox_musicvol", "checkBox_7", "checkBox_micvol_B"} << true;
    QTest::newRow("not locked") << QByteArray::fromHex("00000000") << QStringList{} << false;
    // A flag byte of 0x02 leaves bit 0 clear, so the lock widgets stay hidden. The buttons, which
    // follow the whole byte, still switch.
    QTest::newRow("flag byte without bit 0") << QByteArray::fromHex("02000000") << QStringList{} << false;
}

void SystemSetupPageTest::connectReplyShowsTheLockState()
{
    QFETCH(QByteArray, state);
    QFETCH(QStringList, checked);
    QFETCH(bool, locked);
    // What the user had chosen gives way to what the device holds.
    checkBox("checkBox_SelectAll")->click();
    QTest::keyClicks(child<QLineEdit>("lineEdit"), QStringLiteral("ab"));
    showConnectReply(state);

    // The page keeps all four reply bytes as they came.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(page()->m_lockStatus[i], quint8(state[i]));
    QVERIFY(child<QLineEdit>("lineEdit")->text().isEmpty());
    // The hidden surround box carries no bit of the state; it keeps what it had.
    QStringList nowChecked;
    // Only boxes inside the options group are counted, and checkBox_survol is skipped.
    for (QCheckBox *option : child<QGroupBox>("groupBox_2")->findChildren<QCheckBox *>())
        if (option->isChecked() && option->objectName() != QLatin1String("checkBox_survol"))
            nowChecked.append(option->objectName());
    // These hidden boxes carry no state bit, so a reply never checks them.
    for (const char *hidden : {"checkBox_8", "checkBox_10", "checkBox_14", "checkBox_16"})
        QVERIFY(!checkBox(QLatin1String(hidden))->isChecked());
    // Sorts both lists so the compare does not depend on the order of the children.
    std::sort(checked.begin(), checked.end());
    std::sort(nowChecked.begin(), nowChecked.end());
    QCOMPARE(nowChecked, checked);
    QCOMPARE(child<QWidget>("widget_lock")->isHidden(), !locked);
    QCOMPARE(child<QWidget>("label_Lock")->isHidden(), !locked);
    QCOMPARE(child<QWidget>("widget_Unlock")->isHidden(), locked);
    // The buttons follow the whole flag byte.
    const bool flagSet = state[0] != 0;
    QCOMPARE(child<QWidget>("btn_unlock")->isHidden(), !flagSet);
    QCOMPARE(child<QWidget>("btn_lock")->isHidden(), flagSet);
    // The reply leaves "checkBox_SelectAll" as the user set it.
    QVERIFY(checkBox("checkBox_SelectAll")->isChecked());
}

void SystemSetupPageTest::selectAllAndItsOptions()
{
    QCheckBox *all = checkBox("checkBox_SelectAll");
    all->click();
    // Selecting all checks these twenty boxes, hidden ones included, while checkBox_9 stays clear.
    for (const char *name :
         {"checkBox_micvol",  "checkBox_micvol_A", "checkBox_micvol_B", "checkBox_4",  "checkBox_2",
          "checkBox_effvol",  "checkBox_3",        "checkBox_musicvol", "checkBox_12", "checkBox_11",
          "checkBox_mainvol", "checkBox_7",        "checkBox_centvol",  "checkBox_17", "checkBox_subvol",
          "checkBox_15",      "checkBox_survol",   "checkBox_8",        "checkBox_5",  "checkBox_Config"})
        QVERIFY2(checkBox(QLatin1String(name))->isChecked(), name);
    QVERIFY(!checkBox("checkBox_9")->isChecked());

    // Clearing one option also clears "select all", and checking it again does not bring "select
    // all" back. The other options stay as they were.
    checkBox("checkBox_12")->click();
    QVERIFY(!checkBox("checkBox_12")->isChecked());
    QVERIFY(!all->isChecked());
    checkBox("checkBox_12")->click();
    QVERIFY(!all->isChecked());
    QVERIFY(checkBox("checkBox_micvol")->isChecked());

    // The first click checks everything again and the second clears everything, checkBox_Config
    // included.
    all->click();
    all->click();
    QVERIFY(!checkBox("checkBox_micvol")->isChecked());
    QVERIFY(!checkBox("checkBox_Config")->isChecked());
}

void SystemSetupPageTest::presets_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("programs");
    QTest::addColumn<bool>("parameters");
    // Each radio button sets checkBox_5 for programs and the "others" boxes for parameters, the
    // hidden checkBox_14 and checkBox_16 among them.
    QTest::newRow("parameters and programs") << "radioButton" << true << true;
    QTest::newRow("parameters only") << "radioButton_2" << false << true;
    QTest::newRow("programs only") << "radioButton_3" << true << false;
}

void SystemSetupPageTest::presets()
{
    QFETCH(QString, radio);
    QFETCH(bool, programs);
    QFETCH(bool, parameters);
    checkBox("checkBox_SelectAll")->click();
    // Two clicks on "select all" leave every option clear, so the preset's own effect is what gets
    // checked.
    if (radio != "radioButton") // the first preset unchecks nothing: start from nothing
        checkBox("checkBox_SelectAll")->click();
    child<QRadioButton>(radio)->click();
    QCOMPARE(checkBox("checkBox_5")->isChecked(), programs);
    for (const char *name : {"checkBox_2", "checkBox_3", "checkBox_4", "checkBox_11", "checkBox_12", "checkBox_15",
                             "checkBox_17", "checkBox_14", "checkBox_16"})
        QCOMPARE(checkBox(QLatin1String(name))->isChecked(), parameters);
}

void SystemSetupPageTest::passwordField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    // Only ASCII letters and digits are kept, at most four of them. Other characters are dropped,
    // not replaced.
    QTest::newRow("capital and digit") << "A9"
                                       << "A9";
    QTest::newRow("four of each kind") << "zZ09"
                                       << "zZ09";
    QTest::newRow("accented letter") << u("é") << "";
    QTest::newRow("dash") << "a-b"
                          << "ab";
    QTest::newRow("blank") << "a b"
                           << "ab";
    QTest::newRow("fifth character") << "abcde"
                                     << "abcd";
}

void SystemSetupPageTest::passwordField()
{
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    auto *field = child<QLineEdit>("lineEdit");
    // Key by key, as a keyboard layout delivers characters beyond ASCII too.
    for (const QChar character : typed) {
        // Key code 0 with a text, the way a layout delivers characters that have no Qt key, so the
        // filter must judge the text itself.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
    }
    QCOMPARE(field->text(), taken);
    // The field hides what is typed, holds at most four characters and cannot be dragged out.
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QCOMPARE(field->maxLength(), 4);
    QVERIFY(!field->dragEnabled());
}

namespace {
// Messages come from the protocol worker too.
QMutex capturedLock;
// Filled by captureMessage from any thread, and read only while capturedLock is held.
QStringList capturedMessages;
// Appends every message, whatever its type, in the order the handler receives them.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&capturedLock);
    capturedMessages.append(message);
}
} // namespace

void SystemSetupPageTest::passwordIsNeverTracedOrShown()
{
    // Collects the status texts the model reports during the lock and unlock.
    RecordingStatus status;
    m_editor->model()->setCommStatus(&status);
    goOnline();
    capturedMessages.clear();
    // Installed after goOnline, so only messages from the lock and unlock are captured. The
    // previous handler is put back before the checks.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    checkBox("checkBox_micvol")->click();
    QTest::keyClicks(child<QLineEdit>("lineEdit"), QStringLiteral("Zq7x"));
    button("btn_lock")->click();
    QTest::keyClicks(child<QLineEdit>("lineEdit"), QStringLiteral("Zq7x"));
    button("btn_unlock")->click();
    // The cleared field shows that the unlock's connect replies have arrived.
    QTRY_VERIFY(child<QLineEdit>("lineEdit")->text().isEmpty());
    qInstallMessageHandler(previous);
    m_editor->model()->setCommStatus(nullptr);

    QCOMPARE(device().receivedCodes(), (QList<int>{16, 2, 2, 16, 2, 2}));
    // Bytes 4 to 7 of the unlock record hold the password, so it did reach the device; it just
    // must not appear in any text.
    QCOMPARE(device().receivedCommands().at(3).payload.mid(4), QByteArray("Zq7x"));
    QVERIFY(!device().isPanelLocked());
    // Both sources have texts, so the search below cannot pass merely because nothing was logged.
    QVERIFY(!capturedMessages.isEmpty());
    QVERIFY(!status.texts().isEmpty());
    // The protocol worker may still be appending, so the list is read under the lock.
    QMutexLocker lock(&capturedLock);
    for (const QString &text : capturedMessages + status.texts() + boxTexts(m_closer->seen())) {
        // The password as typed, as hex bytes with and without spaces, and as decimal bytes
        // separated by commas or blanks, each compared without regard to case.
        for (const QString &form : {QStringLiteral("Zq7x"), QStringLiteral("5a713778"), QStringLiteral("5a 71 37 78"),
                                    QStringLiteral("90, 113, 55, 120"), QStringLiteral("90 113 55 120")})
            QVERIFY2(!text.contains(form, Qt::CaseInsensitive), qPrintable(text));
    }
}

// Creates the application and runs each private slot, with init and cleanup around every test and
// every data row.
QTEST_MAIN(SystemSetupPageTest)
#include "tst_systemsetuppage.moc"

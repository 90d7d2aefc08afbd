// The program page as the page host builds it: its list and buttons, the name records it
// shows, its tick and its texts, and the name dialog with the device's name bytes. No
// device is needed: the tests put name records and link state into the model.
#include "app/CNOVARIK.h"
#include "device/CLocalDevice.h"
#include "device/DeviceCodePage.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "pages/programs/DialogInputStr.h"
#include "pages/programs/FormProg.h"
#include "pages/programs/ProgramNames.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// The four buttons that act on one stored program; the tick hides them while the current row's
// program has flag 0 and shows them when it has flag 1, as the tick test below checks.
const QStringList kListButtons = {"btn_reload", "btn_deleta_a", "btn_savefile", "btn_outtext"};

// Runs of ASCII spaces that fill expected device names out to their fixed 15 bytes.
QByteArray spaces(int count)
{
    return QByteArray(count, ' ');
}

} // namespace

class ProgramPageTest : public QObject
{
    Q_OBJECT

private:
    FormProg *page() const { return m_editor->programPage(); }
    // Finds a named child of the page; qFatal stops the whole run when the name is missing, so a
    // renamed widget fails at once instead of being dereferenced as null.
    template <typename T> T *child(const char *name) const
    {
        T *found = page()->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    QTableWidget *list() const { return child<QTableWidget>("progwidget"); }
    // A name record as the device returns it, put where the reply handler puts it.
    void receiveNameRecord(int program, int flag, const QByteArray &name15)
    {
        // Record layout: program number byte, flag byte, then exactly 15 name bytes, cut or
        // space-padded by leftJustified with truncation on; "KTV" for program 4 becomes 4, flag,
        // "KTV" and 12 spaces, 17 bytes in all.
        const QByteArray record = QByteArray(1, char(program)) + char(flag) + name15.leftJustified(15, ' ', true);
        // All 17 bytes go into the model before EV_NAME_DATA is sent, so the page reads the whole
        // record when it handles the event.
        for (int i = 0; i < record.size(); ++i)
            m_editor->localModel()->setProgramNameChar(program, i, static_cast<unsigned char>(record.at(i)));
        m_editor->model()->notifyRefresh(EV_NAME_DATA, program, 0);
    }

    // Rebuilt by init before each test and destroyed by cleanup, so no page or model state carries
    // from one test into the next.
    std::unique_ptr<EditorFixture> m_editor;

private slots:
    void init() { m_editor = std::make_unique<EditorFixture>(EditorFixture::Transport::Usb); }
    void cleanup() { m_editor.reset(); }

    void deviceNameBytes_data();
    void deviceNameBytes();
    void nameOfARecord_data();
    void nameOfARecord();
    void namesWithoutAGbkConverter();

    void startsHiddenWithTheFifteenPrograms();
    void nameRecordFillsItsRow();
    void nameRecordOfAnEmptySlotEmptiesItsRow();
    void nameOfTheCurrentProgramChangesNoRow();
    void tickShowsTheButtonsOfAStoredProgram();
    void tickFollowsTheLink();
    void texts_data();
    void texts();
    void panelLockCoversTheButtons();
    void closeButtonHidesThePage();
    void offlineButtonsSayTheDeviceIsNotConnected_data();
    void offlineButtonsSayTheDeviceIsNotConnected();
    void saveSaysSoWhenTheLinkGoesWhileANameIsTyped();

    void nameDialogTexts();
    void nameDialogOkPadsTheName();
    void nameDialogOkWithNothingTyped();
    void nameDialogCancelKeepsNothing();
    void nameDialogTakesFifteenCharacters();
};

// Each row pairs the text the name dialog hands over with the 15 bytes deviceProgramName must
// give; the "none" fallback in the test keeps a refused conversion from matching any row.
void ProgramPageTest::deviceNameBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray one2seven = QByteArray::fromHex("D2BBB6FEC8FDCBC4CEE5C1F9C6DF"); // 一二三四五六七
    // Trailing spaces past 15 bytes are dropped: 5 letters plus 10 of the 21 spaces.
    QTest::newRow("five letters") << "Hello" + QString(21, ' ') << QByteArray("Hello") + spaces(10);
    // A null string still yields 15 bytes, all spaces.
    QTest::newRow("nothing") << QString() << spaces(15);
    // 19 letters are cut to the first 15, with no padding needed.
    QTest::newRow("too many letters") << "ABCDEFGHIJKLMNOPQRS" << QByteArray("ABCDEFGHIJKLMNO");
    // Ten Chinese characters are twenty bytes: seven fit, the eighth would be cut.
    QTest::newRow("ten Chinese characters")
        << QString::fromUtf8("一二三四五六七八九十") + QString(21, ' ') << one2seven + spaces(1);
    // "ab" plus seven two-byte characters would need 16 bytes; 2 + 12 bytes hold six whole
    // characters, the seventh would cross byte 15, so it is dropped and one space brings the total
    // to 15.
    QTest::newRow("character across the end")
        << QString::fromUtf8("ab一二三四五六七") << QByteArray("ab") + one2seven.left(12) + spaces(1);
    // 1 + 14 bytes end exactly on byte 15, so no character is cut and no space is added.
    QTest::newRow("character up to the end") << QString::fromUtf8("a一二三四五六七") << QByteArray("a") + one2seven;
    // Two two-byte characters and "OK" take 6 bytes, and 9 spaces fill the rest.
    QTest::newRow("mixed with padding") << QString::fromUtf8("卡拉OK") + QString(21, ' ')
                                        << QByteArray::fromHex("BFA8C0AD") + "OK" + spaces(9);
}

void ProgramPageTest::deviceNameBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // value_or turns an empty optional into a value no row expects, so a refused name fails the
    // comparison.
    QCOMPARE(deviceProgramName(text).value_or(QByteArray("none")), bytes);
}

// Each row pairs a raw record, as receiveNameRecord lays it out, with the name
// programNameFromRecord reads from it; a flag byte of 0 yields an empty name whatever bytes
// follow.
void ProgramPageTest::nameOfARecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("name");
    // The explicit length 17 keeps embedded zero bytes; built from the literal alone, the array
    // would end at the first zero.
    QTest::newRow("stored") << QByteArray("\x03\x01"
                                          "KTV            ",
                                          17)
                            << "KTV            ";
    QTest::newRow("empty slot") << QByteArray("\x03\x00"
                                              "KTV            ",
                                              17)
                                << "";
    // Trailing spaces are kept: 4 name bytes give two characters, then "OK" and the 9 spaces.
    QTest::newRow("Chinese") << QByteArray("\x02\x01", 2) + QByteArray::fromHex("BFA8C0AD") + "OK" + spaces(9)
                             << QString::fromUtf8("卡拉OK") + QString(9, ' ');
    // Reading stops at the first zero byte, so "tail" and everything after it are ignored.
    QTest::newRow("ends at a zero byte") << QByteArray("\x05\x01"
                                                       "Mix\0tail       ",
                                                       17)
                                         << "Mix";
    // A flag byte that is no flag must not swallow the name's first character.
    QTest::newRow("odd flag byte") << QByteArray("\x04\xB0", 2) + QByteArray::fromHex("BFA8") + spaces(13)
                                   << QString::fromUtf8("卡") + QString(13, ' ');
}

// Only programNameFromRecord is checked here; the page itself is not involved.
void ProgramPageTest::nameOfARecord()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, name);
    QCOMPARE(programNameFromRecord(record), name);
}

// With the converter reported missing, ASCII names still pass, other names are refused, and stored
// names are read with replacement marks.
void ProgramPageTest::namesWithoutAGbkConverter()
{
    DeviceCodePage::setMissingForTesting(true);
    // The scope guard restores the converter even when a comparison below returns early, so the
    // following tests still see it.
    const auto restore = qScopeGuard([] { DeviceCodePage::setMissingForTesting(false); });
    QVERIFY(!DeviceCodePage::available());
    // GBK writes ASCII as ASCII: such names need no converter.
    QCOMPARE(deviceProgramName(QStringLiteral("Hello")).value_or(QByteArray("none")), QByteArray("Hello") + spaces(10));
    // Non-ASCII text cannot be encoded without the converter, so the result is an empty optional
    // rather than some other bytes.
    QVERIFY(!deviceProgramName(QString::fromUtf8("卡拉OK")).has_value());
    // A name the device holds reads with a mark for each byte that would need it, never blank.
    const QByteArray record = QByteArray("\x02\x01", 2) + QByteArray::fromHex("BFA8C0AD") + "OK" + spaces(9);
    QCOMPARE(programNameFromRecord(record), QString(4, QChar::ReplacementCharacter) + "OK" + QString(9, ' '));
    // A 5-byte record shorter than 17 still reads: the name is just the 3 bytes present.
    QCOMPARE(programNameFromRecord(QByteArray("\x03\x01KTV", 5)), QStringLiteral("KTV"));
}

// Checks the page as the host builds it, before any record or tick reaches it.
void ProgramPageTest::startsHiddenWithTheFifteenPrograms()
{
    QCOMPARE(page()->objectName(), QStringLiteral("formprog"));
    QVERIFY(page()->isHidden());
    QVERIFY(child<QWidget>("THR_prog")->isHidden());
    QVERIFY(child<QPushButton>("btnclose")->isHidden());
    QTableWidget *programs = list();
    QCOMPARE(programs->rowCount(), 15);
    QCOMPARE(programs->columnCount(), 3);
    QVERIFY(programs->horizontalHeader()->isHidden());
    QVERIFY(programs->verticalHeader()->isHidden());
    QCOMPARE(programs->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(programs->selectionBehavior(), QAbstractItemView::SelectRows);
    // Row r shows number r + 1, so program n sits in row n - 1.
    for (int row = 0; row < 15; ++row)
        QCOMPARE(programs->item(row, 0)->text(), QString::number(row + 1));
    QCOMPARE(programs->currentRow(), 0);
    // Indices 0 to 15 all answer before any record arrives, each with the default name "Preset "
    // and flag 0.
    for (int program = 0; program <= 15; ++program) {
        QCOMPARE(page()->programName(program), QStringLiteral("Preset "));
        QCOMPARE(page()->programFlag(program), 0);
    }
    // All ten action buttons are direct children of groupBox_prog.
    for (const char *button : {"btn_save", "btn_ref", "btn_reload", "btn_openfile", "btn_allopenfile", "btn_outtext",
                               "btn_savefile", "btn_allsavefile", "btn_deleta_a", "btn_delete_all"})
        QCOMPARE(child<QPushButton>(button)->parentWidget(), child<QGroupBox>("groupBox_prog"));
}

// Program 4 lands in row 3; column 2 takes the name and column 1 only an icon.
void ProgramPageTest::nameRecordFillsItsRow()
{
    receiveNameRecord(4, 1, "KTV");
    QCOMPARE(page()->programName(4), QStringLiteral("KTV            "));
    QCOMPARE(page()->programFlag(4), 1);
    QCOMPARE(list()->item(3, 2)->text(), QStringLiteral("KTV            "));
    QVERIFY(!list()->item(3, 1)->icon().isNull());
    QVERIFY(list()->item(3, 1)->text().isEmpty());
    // The handler also leaves m_replyMark at 100; the program-0 test shows this happens even when
    // no row changes.
    QCOMPARE(appObject->m_replyMark.load(), 100);

    // Only 6 name bytes are given, so receiveNameRecord pads with 9 spaces, which the row keeps
    // after the two characters and "OK".
    receiveNameRecord(9, 1, QByteArray::fromHex("BFA8C0AD") + "OK");
    QCOMPARE(list()->item(8, 2)->text(), QString::fromUtf8("卡拉OK") + QString(9, ' '));
}

// A flag-0 record for a program shown as stored clears it to an empty name, not the "Preset "
// default, and removes its row's text and icon.
void ProgramPageTest::nameRecordOfAnEmptySlotEmptiesItsRow()
{
    receiveNameRecord(4, 1, "KTV");
    receiveNameRecord(4, 0, "KTV");
    QCOMPARE(page()->programName(4), QString());
    QCOMPARE(page()->programFlag(4), 0);
    QVERIFY(list()->item(3, 2)->text().isEmpty());
    QVERIFY(list()->item(3, 1)->icon().isNull());
}

// Program 0 has no row, so no column-2 item is ever created and item() returns null for all 15
// rows.
void ProgramPageTest::nameOfTheCurrentProgramChangesNoRow()
{
    receiveNameRecord(0, 1, "CURRENT");
    QCOMPARE(page()->programName(0), QString()); // the record starts with a zero byte
    for (int row = 0; row < 15; ++row)
        QVERIFY(!list()->item(row, 2));
    QCOMPARE(appObject->m_replyMark.load(), 100);
}

// Button visibility follows the tick rather than the row change, so each setCurrentCell is
// followed by notifyTimeOut.
void ProgramPageTest::tickShowsTheButtonsOfAStoredProgram()
{
    receiveNameRecord(2, 1, "Stored");
    list()->setCurrentCell(2, 0); // program 3, empty
    m_editor->model()->notifyTimeOut();
    for (const QString &name : kListButtons)
        QVERIFY2(child<QPushButton>(name.toLatin1().constData())->isHidden(), qPrintable(name));
    // Save and Delete All do not depend on the current program and stay visible for an empty slot.
    QVERIFY(!child<QPushButton>("btn_save")->isHidden());
    QVERIFY(!child<QPushButton>("btn_delete_all")->isHidden());

    list()->setCurrentCell(1, 0); // program 2, stored
    m_editor->model()->notifyTimeOut();
    for (const QString &name : kListButtons)
        QVERIFY2(!child<QPushButton>(name.toLatin1().constData())->isHidden(), qPrintable(name));
}

// The whole-device buttons stay enabled online and offline; the offline case is handled when they
// are pressed.
void ProgramPageTest::tickFollowsTheLink()
{
    m_editor->localModel()->setOnline(1);
    m_editor->model()->notifyTimeOut();
    QVERIFY(child<QPushButton>("btn_allsavefile")->isEnabled());
    QVERIFY(child<QPushButton>("btn_allopenfile")->isEnabled());
    m_editor->localModel()->setOnline(0);
    m_editor->model()->notifyTimeOut();
    // Offline they say so when pressed.
    QVERIFY(child<QPushButton>("btn_allopenfile")->isEnabled());
    QVERIFY(child<QPushButton>("btn_allsavefile")->isEnabled());
    QVERIFY(child<QPushButton>("btn_save")->isEnabled());
}

// Each row holds the language flag, the expected texts of four labels and ten buttons, and the
// title's font family.
void ProgramPageTest::texts_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("texts"); // in the order of `names` below
    QTest::addColumn<QString>("family");
    QTest::newRow("English") << false << QStringList{"Scene Manage",   "User Scene",  "Flag",      "Name",
                                                     "Save",           "Refresh",     "Recall",    "Download",
                                                     "Download All",   "Save To TXT", "Save File", "Save All Files",
                                                     "Delete a Scene", "Delete All"}
                             << "Arial";
    QTest::newRow("Chinese") << true << QStringList{"程式管理",     "用户程式",       "标志",       "程式名称",
                                                    "存储程式",     "刷新",           "调用程式",   "下载程式",
                                                    "下载所有程式", "当前参数到文档", "另存为文件", "另存所有文件",
                                                    "删除单个程式", "删除所有"}
                             << "微软雅黑";
}

// The title is checked for family and a 24 pt size; the subtitle's size is checked against the
// room its label gives it.
void ProgramPageTest::texts()
{
    QFETCH(bool, chinese);
    QFETCH(QStringList, texts);
    QFETCH(QString, family);
    // The language changes elsewhere; the page follows at its next tick.
    m_editor->model()->setChineseUi(chinese);
    m_editor->model()->notifyTimeOut();
    // Labels first, then buttons; this order must match the order of the texts column.
    const QStringList labels = {"label_160a_2", "label_2", "label_3", "label"};
    const QStringList buttons = {"btn_save",    "btn_ref",      "btn_reload",      "btn_openfile", "btn_allopenfile",
                                 "btn_outtext", "btn_savefile", "btn_allsavefile", "btn_deleta_a", "btn_delete_all"};
    QStringList shown;
    for (const QString &name : labels)
        shown << child<QLabel>(name.toLatin1().constData())->text();
    for (const QString &name : buttons)
        shown << child<QPushButton>(name.toLatin1().constData())->text();
    QCOMPARE(shown, texts);
    QCOMPARE(child<QLabel>("label_160a_2")->font().family(), family);
    QCOMPARE(child<QLabel>("label_160a_2")->font().pointSize(), 24);
    // The subtitle stands on the list's tab: 16 pt where that fits the room the tab gives
    // it, else the largest size that does.
    auto *subtitle = child<QLabel>("label_2");
    // A size fits only if the text's advance fits the label's contents width and the line height
    // fits its height.
    const auto fits = [subtitle](int points) {
        QFont font = subtitle->font();
        font.setPointSize(points);
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(subtitle->text()) <= subtitle->contentsRect().width() &&
               metrics.height() <= subtitle->contentsRect().height();
    };
    const int points = subtitle->font().pointSize();
    // The chosen size is at most 16 and fits.
    QVERIFY2(points <= 16 && fits(points), qPrintable(QString::number(points)));
    // Either it is the full 16 or one point more would not fit, so the largest fitting size was
    // taken: if 15 fits and 16 does not, points must be 15.
    QVERIFY2(points == 16 || !fits(points + 1), qPrintable(QString::number(points)));
}

// The page reads device parameters 0 and 1 when EV_CONNECTED arrives, so every change below is
// followed by that event before THR_prog is checked.
void ProgramPageTest::panelLockCoversTheButtons()
{
    CLocalDevice *model = m_editor->localModel();
    model->setDeviceParam(0, 0x01);
    model->setDeviceParam(1, 0x10);
    m_editor->model()->notifyRefresh(EV_CONNECTED, 0, 0);
    QVERIFY(!child<QWidget>("THR_prog")->isHidden());

    // The lock on, but not for the programs.
    model->setDeviceParam(1, 0x2F);
    // Changing parameter 1 alone hides THR_prog again.
    m_editor->model()->notifyRefresh(EV_CONNECTED, 0, 0);
    QVERIFY(child<QWidget>("THR_prog")->isHidden());

    model->setDeviceParam(0, 0x00);
    model->setDeviceParam(1, 0x10);
    // Clearing parameter 0 while parameter 1 is back at 0x10 also leaves it hidden.
    m_editor->model()->notifyRefresh(EV_CONNECTED, 0, 0);
    QVERIFY(child<QWidget>("THR_prog")->isHidden());
}

void ProgramPageTest::closeButtonHidesThePage()
{
    page()->show();
    child<QPushButton>("btnclose")->click();
    QVERIFY(page()->isHidden());
}

// Offline every button of the page says at once why it cannot run, without asking for a
// name or a file first, and sends nothing.
void ProgramPageTest::offlineButtonsSayTheDeviceIsNotConnected_data()
{
    // The box column holds "title|text", so one comparison checks both parts of the message.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("box");
    // For each button: its object name, its English caption to name the rows, the expected box
    // title in each language, and which message it gives.
    const struct
    {
        const char *button;
        const char *caption; // the button's English text, naming the row
        const char *englishTitle;
        const char *chineseTitle;
        // True for the two file-saving buttons, whose message says nothing was saved rather than
        // nothing was sent.
        bool saves;
    } buttons[] = {
        {"btn_save", "Save", "Save", "保存", false},
        {"btn_ref", "Refresh", "Refresh", "刷新", false},
        {"btn_reload", "Recall", "Recall", "调用", false},
        {"btn_openfile", "Download", "Download", "下载", false},
        {"btn_allopenfile", "Download All", "Download", "下载", false},
        {"btn_savefile", "Save File", "Save", "保存", true},
        {"btn_allsavefile", "Save All Files", "Save", "保存", true},
        {"btn_deleta_a", "Delete a Scene", "Delete", "删除", false},
        {"btn_delete_all", "Delete All", "Delete", "删除", false},
    };
    // Nine buttons, each in English and Chinese, give 18 rows.
    for (const auto &button : buttons) {
        const QString english = QString::fromUtf8(button.englishTitle) + QLatin1Char('|') +
                                (button.saves ? QStringLiteral("The device is not connected; nothing was saved.")
                                              : QStringLiteral("The device is not connected; nothing was sent."));
        const QString chinese = QString::fromUtf8(button.chineseTitle) + QLatin1Char('|') +
                                QString::fromUtf8(button.saves ? "设备未连接，未保存。" : "设备未连接，未发送。");
        QTest::addRow("%s, English", button.caption) << button.button << false << english;
        QTest::addRow("%s, Chinese", button.caption) << button.button << true << chinese;
    }
}

// Ends by checking that direct reads and writes also refuse without the link.
void ProgramPageTest::offlineButtonsSayTheDeviceIsNotConnected()
{
    QFETCH(QString, button);
    QFETCH(bool, chinese);
    QFETCH(QString, box);
    // Program 1 stored makes row 0's per-program buttons visible after the tick, so every button
    // in the table is reachable.
    receiveNameRecord(1, 1, "KTV");
    m_editor->model()->setChineseUi(chinese);
    m_editor->model()->notifyTimeOut();
    DialogCloser closer;
    auto *pressed = child<QPushButton>(button.toLatin1().constData());
    QVERIFY(pressed->isEnabled());
    pressed->click();
    // Exactly one dialog: the message box comes first, with no name or file dialog before it.
    QCOMPARE(closer.count(), 1);
    const DialogCloser::Seen seen = closer.seen().first();
    QCOMPARE(seen.className, QStringLiteral("QMessageBox"));
    QCOMPARE(seen.title + QLatin1Char('|') + seen.text, box);
    // No busy state is left behind and the emulator received nothing.
    QCOMPARE(m_editor->model()->busyState(), 0);
    QCOMPARE(m_editor->device().receivedCount(), 0);
    QVERIFY(!page()->readProgramFromDevice(0));
    QVERIFY(!page()->writeProgramToDevice(ProgramImage{}, 1));
}

// The link is checked again after the name is typed, not only when Save is pressed.
void ProgramPageTest::saveSaysSoWhenTheLinkGoesWhileANameIsTyped()
{
    receiveNameRecord(1, 1, "KTV");
    m_editor->localModel()->setOnline(1);
    DialogCloser closer;
    // Runs while the name dialog is open: it types "Party", drops the link, then presses OK.
    closer.answerNext(QStringLiteral("DialogInputStr"), [this](QDialog *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit")), QStringLiteral("Party"));
        m_editor->localModel()->setOnline(0);
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    });
    child<QPushButton>("btn_save")->click();
    // Two dialogs in all: the name dialog, then the offline message at index 1.
    QCOMPARE(closer.count(), 2);
    QCOMPARE(closer.seen().at(1).text, QStringLiteral("The device is not connected; nothing was sent."));
    QCOMPARE(m_editor->device().receivedCount(), 0);
}

// retranslate(1) gives the Chinese texts and retranslate(2) the English ones; before any button is
// pressed, resultCode is 0 and enteredText is "Scene" followed by 7 spaces.
void ProgramPageTest::nameDialogTexts()
{
    DialogInputStr dialog;
    dialog.retranslate(1);
    QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("请输入程式名称"));
    QCOMPARE(dialog.findChild<QPushButton *>("pushButton")->text(), QStringLiteral("确定"));
    QCOMPARE(dialog.findChild<QPushButton *>("pushButton_2")->text(), QStringLiteral("取消"));
    dialog.retranslate(2);
    QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("Please input program name"));
    QCOMPARE(dialog.findChild<QPushButton *>("pushButton")->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.findChild<QPushButton *>("pushButton_2")->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog.resultCode, 0);
    QCOMPARE(dialog.enteredText, QStringLiteral("Scene       "));
}

// OK appends 21 spaces to the typed text: "KTV" gives 24 characters, and deviceProgramName later
// cuts them to 15 bytes.
void ProgramPageTest::nameDialogOkPadsTheName()
{
    DialogInputStr dialog;
    dialog.setText(QStringLiteral("KTV"));
    dialog.show();
    dialog.findChild<QPushButton *>("pushButton")->click();
    QCOMPARE(dialog.resultCode, DialogInputStr::RESULT_OK);
    QCOMPARE(dialog.enteredText, QStringLiteral("KTV") + QString(21, ' '));
    QVERIFY(dialog.isHidden());
}

// With nothing typed, OK still reports success and hands over the 21 spaces alone.
void ProgramPageTest::nameDialogOkWithNothingTyped()
{
    DialogInputStr dialog;
    dialog.show();
    dialog.findChild<QPushButton *>("pushButton")->click();
    QCOMPARE(dialog.resultCode, DialogInputStr::RESULT_OK);
    QCOMPARE(dialog.enteredText, QString(21, ' '));
}

// Cancel leaves resultCode at 0 even though "Party" was typed, and hides the dialog.
void ProgramPageTest::nameDialogCancelKeepsNothing()
{
    DialogInputStr dialog;
    dialog.show();
    QTest::keyClicks(dialog.findChild<QLineEdit *>("lineEdit"), QStringLiteral("Party"));
    dialog.findChild<QPushButton *>("pushButton_2")->click();
    QCOMPARE(dialog.resultCode, 0);
    QVERIFY(dialog.isHidden());
}

// The line edit caps input at 15 characters: of 20 typed, the last 5 are dropped.
void ProgramPageTest::nameDialogTakesFifteenCharacters()
{
    DialogInputStr dialog;
    dialog.show();
    auto *edit = dialog.findChild<QLineEdit *>("lineEdit");
    QTest::keyClicks(edit, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    QCOMPARE(edit->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
}

// The .moc include is required because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ProgramPageTest)
#include "tst_programpage.moc"

/*
 * Runs the program-management page: a table of the stored program slots with their flags and
 * names, and buttons that save, recall, delete and refresh programs and move programs and code
 * tables between the device and .sgd, .agd and .adf files or a parameter text. Device events reach
 * onRefresh through refresh and the notifyRefresh signal. There takePage fills programBuffers page
 * by page, takeName updates names, flags and reply counters, and write answers set pageWriteAck or
 * the table-write counters. Each procedure sends requests and then polls those fields in delayMs
 * loops with fixed limits, giving up when the device goes offline or the window closes. The button
 * procedures check and set procedureRunning, so only one runs at a time.
 */
#include "pages/programs/FormProg.h"

#include "app/AskYesNo.h"
#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/FileDialogs.h"
#include "app/PagePointers.h"
#include "app/SendPendingAtOnce.h"
#include "app/UiText.h"
#include "controls/QuietSetters.h"
#include "device/AtomicFile.h"
#include "device/DeviceCodePage.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ParameterText.h"
#include "device/ProgramImage.h"
#include "link/CProtocol.h"
#include "link/CommandTable.h"
#include "pages/music/FormMainVol.h"
#include "pages/programs/DialogInputStr.h"
#include "pages/programs/ProgramNames.h"
#include "pages/setup/FormSystemSetup.h"
#include "ui_FormProg.h"

#include <QApplication>
#include <QDebug>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

// Values handed to setBusyState while a procedure talks to the device and after it ends.
constexpr int BUSY = 100;
constexpr int NOT_BUSY = 0;
// One list row per stored program: row r shows program r+1, as selectedProgram and
// setProgramListRow both assume, so program 0 has no row.
constexpr int LIST_ROWS = FormProg::LAST_PROGRAM;
constexpr int NUMBER_COLUMN = 0;
constexpr int FLAG_COLUMN = 1;
constexpr int NAME_COLUMN = 2;
constexpr int ROW_HEIGHT = 20;
// Name-record flag value for which setProgramListRow shows the icon and the name.
constexpr unsigned char STORED = 1;
constexpr unsigned char PAGE_ARRIVED = 1;
// pageWriteAck holds 0 while waiting, PAGE_REFUSED (1) after a refused page and PAGE_ACKNOWLEDGED
// (100) after an accepted one; writeProgramToDevice compares it with ACK_SEEN, so only 100 counts
// as success.
constexpr unsigned char PAGE_ACKNOWLEDGED = 100;
constexpr unsigned char PAGE_REFUSED = 1;
constexpr unsigned char ACK_SEEN = 10;
// Stored in appObject->m_replyMark by takeName on every name reply.
constexpr unsigned char NAME_ARRIVED = 100;

// A read polls for its pages about 10 s; a page write waits up to 20 s for its
// acknowledgement.
constexpr int READ_POLL_CYCLES = 100;
// Each read cycle waits READ_POLL_MS twice, so 100 cycles × 2 × 50 ms make the 10 s; 1000 × 20 ms
// make the 20 s for a page write.
constexpr unsigned READ_POLL_MS = 50;
constexpr int WRITE_ACK_CYCLES = 1000;
constexpr unsigned WRITE_ACK_POLL_MS = 20;

// Fixed waits after a save, the name read that follows it, a recall, each delete step, and each
// name request of a list refresh.
constexpr unsigned SAVE_SETTLE_MS = 250;
constexpr unsigned NAME_READ_MS = 50;
constexpr unsigned RECALL_SETTLE_MS = 200;
constexpr unsigned DELETE_STEP_MS = 200;
constexpr unsigned LIST_NAME_MS = 65;

// A name reply is waited for as long as the link tries for it; reads of a program for a
// file are tried as often as the device is known to need.
constexpr int NAME_REPLY_CYCLES = 150;
// 150 polls of 20 ms: a name reply is awaited up to 3 s.
constexpr unsigned NAME_REPLY_POLL_MS = 20;
// Attempts per program when reading one program for a .sgd file, and when reading each stored
// program for a multi-program file.
constexpr int SINGLE_READ_ATTEMPTS = 3;
constexpr int STORED_READ_ATTEMPTS = 6;

// Takes exactly TABLE_BYTES from the start of a code table, so the table must hold at least that
// many bytes.
QByteArray tableBytes(const std::uint8_t *table)
{
    return QByteArray(reinterpret_cast<const char *>(table), ProgramFile::TABLE_BYTES);
}

// EV_CONNECTED shows THR_prog only when LOCK_ON_BIT is set in params[0] and LOCK_PROGRAMS_BIT in
// params[1].
constexpr unsigned char LOCK_ON_BIT = 0x01;
constexpr unsigned char LOCK_PROGRAMS_BIT = 0x10;

const char *const FLAG_ICON = ":/buttons/images/but/progflag.png";

} // namespace

FormProg::FormProg(QWidget *parent) : QWidget(parent), ui(new Ui::FormProg), progress(new QProgressDialog)
{
    ui->setupUi(this);

    QTableWidget *list = ui->progwidget;
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setColumnWidth(NUMBER_COLUMN, 25);
    list->setColumnWidth(FLAG_COLUMN, 35);
    list->setColumnWidth(NAME_COLUMN, 198);
    // Each row gets its number and an empty flag item up front; setProgramListRow adds name items
    // once name replies arrive.
    for (int row = 0; row < LIST_ROWS; ++row) {
        list->setItem(row, NUMBER_COLUMN, new QTableWidgetItem(QString::number(row + 1)));
        list->setItem(row, FLAG_COLUMN, new QTableWidgetItem(QString()));
        list->setRowHeight(row, ROW_HEIGHT);
    }
    selectListRow(0);

    IDEVICE *device = appObject->m_device;
    // After attaching, the device's events arrive through refresh, which this connection routes to
    // onRefresh.
    device->attach(this);
    connect(this, &FormProg::notifyRefresh, this, &FormProg::onRefresh);
    hide();

    progress->setWindowModality(Qt::WindowModal);
    progress->setCancelButton(nullptr);
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setModal(true);
    progress->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A value of 100 is the dialog's default maximum, so it starts finished; procedures lower it
    // when they begin.
    progress->setValue(100);

    // Until name replies arrive, every slot is named "Preset ", the text the save dialog then
    // offers.
    programNames.fill(QStringLiteral("Preset "));
    ui->THR_prog->hide();
    // With no recall running, takePage takes only program 0 into the image.
    recallMark = NO_RECALL;

    // A volume strip of its own that attaches right after the page; it is never shown.
    spareMainVol = new FormMainVol(nullptr);
    ui->btnclose->hide();

    // Kept so that onTimeOut retranslates only when the device's language changes.
    chineseUi = device->isChineseUi() ? 1 : 0;
    retranslate();
}

FormProg::~FormProg()
{
    appObject->m_device->detach(this);
    delete spareMainVol;
    delete progress;
    delete ui;
}

void FormProg::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormProg::timeOut()
{
    onTimeOut(); // not through a signal: the tick runs ten times a second
}

QString FormProg::programName(int program) const
{
    // Out-of-range numbers give an empty name, flag 0 or a default image instead of indexing past
    // the arrays.
    return program >= 0 && program < PROGRAM_COUNT ? programNames[program] : QString();
}

int FormProg::programFlag(int program) const
{
    return program >= 0 && program < PROGRAM_COUNT ? programFlags[program] : 0;
}

ProgramImage FormProg::programBuffer(int program) const
{
    return program >= 0 && program < PROGRAM_COUNT ? programBuffers[program] : ProgramImage{};
}

int FormProg::selectedProgram() const
{
    const int row = ui->progwidget->currentRow();
    // For example, row 4 gives program 5; with no current row (-1), program FIRST_STORED_PROGRAM
    // is used.
    return row >= 0 && row < LIST_ROWS ? row + 1 : FIRST_STORED_PROGRAM;
}

void FormProg::selectListRow(int row)
{
    ui->progwidget->setCurrentCell(row, NUMBER_COLUMN);
}

void FormProg::onRefresh(int cmd, int arg1, int arg2)
{
    switch (cmd) {
    case EV_CONNECTED: {
        const DeviceParams params = appObject->m_device->deviceParams();
        ui->THR_prog->setVisible((params[0] & LOCK_ON_BIT) && (params[1] & LOCK_PROGRAMS_BIT));
        break;
    }
    case EV_PAGE_WRITTEN:
        // Any answer other than WRITE_ACKNOWLEDGED counts as a refusal, which ends
        // writeProgramToDevice's wait for that page early.
        pageWriteAck = arg2 == WRITE_ACKNOWLEDGED ? PAGE_ACKNOWLEDGED : PAGE_REFUSED;
        break;
    case EV_PAGE_DATA:
        takePage(arg1, arg2);
        break;
    case EV_NAME_DATA:
        takeName(arg1);
        break;
    case EV_IR_TABLE_WRITTEN:
    case EV_RS232_TABLE_WRITTEN: {
        // writeCodeTable waits until ended moves past the count it saw before its request, then
        // reads lastAcknowledged.
        TableWrites &writes = cmd == EV_IR_TABLE_WRITTEN ? irTableWrites : rs232TableWrites;
        ++writes.ended;
        writes.lastAcknowledged = arg2 == WRITE_ACKNOWLEDGED;
        break;
    }
    default:
        break;
    }
}

void FormProg::takePage(int program, int page)
{
    // Program or page numbers outside the buffers' ranges are dropped before any indexing.
    if (program < 0 || program > LAST_PROGRAM || page < 0 || page >= PROGRAM_PAGE_COUNT)
        return;
    // Completeness is sampled before this page is marked, so a repeated page for a program that is
    // already complete does not take it again.
    const bool wasComplete = isProgramComplete(static_cast<unsigned char>(program));
    // The device gets this page's slot in the program's buffer; page p starts at byte p ×
    // PROGRAM_PAGE_SIZE.
    appObject->m_device->programPage(static_cast<unsigned char>(program), static_cast<unsigned char>(page),
                                     programBuffers[program].data() + page * PROGRAM_PAGE_SIZE);
    pageReceived[program][page] = PAGE_ARRIVED;
    // A program is taken once, when its last missing page arrives: a program with a page
    // missing would put stale values on every page.
    if (wasComplete || !isProgramComplete(static_cast<unsigned char>(program)))
        return;
    // During a recall only the recalled program may replace the image; program 0 read
    // meanwhile (a tick-driven reader) would otherwise overwrite what the recall shows.
    const bool wanted = recallMark != NO_RECALL ? program == recallMark : program == CURRENT_PROGRAM;
    // A program that no read is waiting on may complete its buffer, but it never changes
    // programImage.
    if (wanted && program == readingProgram)
        takeIntoImage(program);
}

// Only a buffer that passes imageIsComplete replaces programImage; readTaken and recallLoaded then
// tell the waiting read and the recall that it did.
void FormProg::takeIntoImage(int program)
{
    IDEVICE *device = appObject->m_device;
    const ProgramImage &buffer = programBuffers[program];
    const unsigned char check1 = buffer[ImageOffset::CHECK_1];
    const unsigned char check2 = buffer[ImageOffset::CHECK_2];
    if (!imageIsComplete(buffer)) {
        // Wrong check bytes mean wrong data; the image keeps the last good program so that
        // no page loads it.
        device->notifyRefresh(EV_PROGRAM_RECEIVED, check1, check2);
        return;
    }
    programImage = buffer;
    readTaken = true;
    if (program == recallMark)
        recallLoaded = true;
    qDebug().noquote() << "direct000:" << programImage[396] << "ect:" << programImage[397]
                       << "rev:" << programImage[408] << "mus:" << programImage[395];
    // EV_PROGRAM_LOADED tells listeners that programImage holds a new program.
    device->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
}

void FormProg::takeName(int program)
{
    // Set before the range check, so every name reply marks the reply, whatever its program
    // number.
    appObject->m_replyMark = NAME_ARRIVED;
    if (program < 0 || program > LAST_PROGRAM)
        return;
    IDEVICE *device = appObject->m_device;
    QByteArray record(NAME_RECORD_BYTES, '\0');
    for (int i = 0; i < NAME_RECORD_BYTES; ++i)
        record[i] = static_cast<char>(device->programNameChar(program, i));
    // Byte 1 of the record is the slot's flag; programNameFromRecord turns the whole record into
    // the shown name.
    const auto flag = static_cast<unsigned char>(record.at(1));
    setProgramListRow(static_cast<unsigned char>(program), flag, programNameFromRecord(record));
    programFlags[program] = flag;
    // readNameOf waits for this counter to change, which is how it learns that a reply for the
    // program came in.
    ++nameReplies[program];
}

void FormProg::setProgramListRow(unsigned char program, unsigned char flag, const QString &name)
{
    // Names are kept for every valid program, program 0 included, but only FIRST_STORED_PROGRAM
    // through LAST_PROGRAM have a row.
    if (program < PROGRAM_COUNT)
        programNames[program] = name;
    if (program < FIRST_STORED_PROGRAM || program > LAST_PROGRAM)
        return;
    const int row = program - 1;
    QTableWidget *list = ui->progwidget;
    // Only the STORED flag shows the icon and name; any other flag blanks the row, so a deleted
    // slot looks empty after its name reply.
    if (flag == STORED) {
        // setItem deletes the item it replaces, so repeated replies do not pile up items.
        list->setItem(row, FLAG_COLUMN, new QTableWidgetItem(QIcon(QString::fromLatin1(FLAG_ICON)), QString()));
        list->setItem(row, NAME_COLUMN, new QTableWidgetItem(name));
    } else {
        list->setItem(row, FLAG_COLUMN, new QTableWidgetItem(QString()));
        list->setItem(row, NAME_COLUMN, new QTableWidgetItem(QString()));
    }
}

void FormProg::onTimeOut()
{
    IDEVICE *device = appObject->m_device;
    // Every button stays enabled: offline each says that the device is not connected.
    QuietSetters::setShown(ui->btn_delete_all, true);

    // programFlags changes only in takeName, so the selected slot counts as stored once a name
    // reply gave it a nonzero flag.
    const bool stored = programFlags[selectedProgram()] != 0;
    for (QPushButton *button : {ui->btn_reload, ui->btn_deleta_a, ui->btn_savefile, ui->btn_outtext})
        QuietSetters::setShown(button, stored);

    const unsigned char chinese = device->isChineseUi() ? 1 : 0;
    // The device's language is checked on each tick, and the texts change only when it differs
    // from chineseUi.
    if (chinese != chineseUi) {
        chineseUi = chinese;
        retranslate();
    }
}

void FormProg::retranslate()
{
    const bool chinese = chineseUi == 1;
    const QString family = chinese ? QStringLiteral("微软雅黑") : QStringLiteral("Arial");
    QPalette palette = ui->label_160a_2->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(244, 185, 124));
    QFont titleFont(family);
    titleFont.setPointSize(24);
    ui->label_160a_2->setFont(titleFont);
    ui->label_160a_2->setPalette(palette);
    // The subtitle stands on the list's tab in place of a tab title, where the form gives it
    // the room inside the tab's slanted outline. "User Scene" in Arial is wider than that;
    // the narrow cut of the face, and a smaller size where this machine's fonts still need
    // it, keep the title inside in both languages.
    const QString subtitle = uiText(chinese, "User Scene", "用户程式");
    const QRect room = ui->label_2->contentsRect();
    QFont subtitleFont(chinese ? family : QStringLiteral("Arial Narrow"));
    constexpr int SUBTITLE_POINTS = 16;
    constexpr int SMALLEST_SUBTITLE_POINTS = 8;
    // Shrinks one point at a time from 16: if 16 and 15 are too wide and 14 fits, 14 is kept; if
    // even 8 does not fit, the loop ends with 8 set.
    for (int points = SUBTITLE_POINTS; points >= SMALLEST_SUBTITLE_POINTS; --points) {
        subtitleFont.setPointSize(points);
        const QFontMetrics metrics(subtitleFont);
        if (metrics.horizontalAdvance(subtitle) <= room.width() && metrics.height() <= room.height())
            break;
    }
    ui->label_2->setFont(subtitleFont);
    ui->label_2->setPalette(palette);

    ui->label_160a_2->setText(uiText(chinese, "Scene Manage", "程式管理"));
    ui->label_2->setText(subtitle);
    ui->label_3->setText(uiText(chinese, "Flag", "标志"));
    ui->label->setText(uiText(chinese, "Name", "程式名称"));
    ui->btn_save->setText(uiText(chinese, "Save", "存储程式"));
    ui->btn_ref->setText(uiText(chinese, "Refresh", "刷新"));
    ui->btn_reload->setText(uiText(chinese, "Recall", "调用程式"));
    ui->btn_openfile->setText(uiText(chinese, "Download", "下载程式"));
    ui->btn_allopenfile->setText(uiText(chinese, "Download All", "下载所有程式"));
    ui->btn_outtext->setText(uiText(chinese, "Save To TXT", "当前参数到文档"));
    ui->btn_savefile->setText(uiText(chinese, "Save File", "另存为文件"));
    ui->btn_allsavefile->setText(uiText(chinese, "Save All Files", "另存所有文件"));
    ui->btn_deleta_a->setText(uiText(chinese, "Delete a Scene", "删除单个程式"));
    ui->btn_delete_all->setText(uiText(chinese, "Delete All", "删除所有"));
}

bool FormProg::isProgramComplete(unsigned char program) const
{
    // A number beyond LAST_PROGRAM is never complete, which keeps pageReceived indexing in range.
    if (program > LAST_PROGRAM)
        return false;
    for (unsigned char arrived : pageReceived[program])
        if (arrived != PAGE_ARRIVED)
            return false;
    return true;
}

void FormProg::clearPageFlags(unsigned char program)
{
    if (program <= LAST_PROGRAM)
        pageReceived[program].fill(0);
}

void FormProg::setPageFlags(unsigned char program)
{
    // Marking every page as arrived lets isProgramComplete report an empty slot as complete
    // without reading it.
    if (program <= LAST_PROGRAM)
        pageReceived[program].fill(PAGE_ARRIVED);
}

bool FormProg::readProgramFromDevice(int program, bool reportFailure)
{
    // A number outside CURRENT_PROGRAM..LAST_PROGRAM falls back to FIRST_STORED_PROGRAM instead of
    // failing.
    if (program < CURRENT_PROGRAM || program > LAST_PROGRAM)
        program = FIRST_STORED_PROGRAM;
    const auto number = static_cast<unsigned char>(program);
    IDEVICE *device = appObject->m_device;
    // Offline nothing is requested, so nothing can arrive and nothing failed; a closed
    // window wants nothing more read.
    if (device->isOnline() < 1 || appObject->windowClosed())
        return false;

    device->setBusyState(BUSY);
    // Saved and restored, so a read that runs while another one polls hands readingProgram back to
    // the outer read's program.
    const int outerRead = readingProgram;
    readingProgram = number;
    // readTaken turns true only if takeIntoImage accepts this read's program.
    readTaken = false;
    device->readRecallVolumeMode();
    // Cleared before the request, so pages from an earlier read cannot count toward this one.
    clearPageFlags(number);
    // A single request with page 0; from here the loop only polls the flags that takePage sets.
    device->readProgram(number, 0);
    for (int cycle = 0; cycle < READ_POLL_CYCLES; ++cycle) {
        delayMs(READ_POLL_MS);
        // Completeness is sampled between the cycle's two delays, so a finished read still waits
        // one more 50 ms before it breaks.
        const bool complete = isProgramComplete(number);
        delayMs(READ_POLL_MS);
        if (complete) {
            qDebug().noquote() << "read time" << cycle;
            break;
        }
        // A lost link brings no more pages; a closed window wants none.
        if (device->isOnline() < 1 || appObject->windowClosed())
            break;
    }
    // Checked again after the loop, since a page may have arrived during the last delay.
    const bool complete = isProgramComplete(number);
    readingProgram = outerRead;
    if (!complete) {
        // Requests nobody waits for any more would hold up what the caller sends next
        // (the disconnect after a failed connect) by a reply wait each. Only this read's
        // own pages go: an outer read of another program still waits for its pages.
        const int dropped = appObject->protocolEngine()->dropQueued(CMD_READ_PAGE, number);
        qDebug().noquote() << "read given up, page requests dropped:" << dropped;
    }
    device->setBusyState(NOT_BUSY);
    // A lost link has been reported already.
    if (!complete && reportFailure && device->isOnline() >= 1)
        warnDataError();
    // true means that every page arrived; whether the check bytes passed is told by readTaken and
    // recallLoaded, not by this result.
    return complete;
}

bool FormProg::writeProgramToDevice(const ProgramImage &image, unsigned char program)
{
    if (program > LAST_PROGRAM)
        return false;
    IDEVICE *device = appObject->m_device;
    for (int page = 0; page < PROGRAM_PAGE_COUNT; ++page) {
        if (appObject->windowClosed())
            return false;
        // Reset before each page, so an answer left from the previous page cannot count for this
        // one.
        pageWriteAck = 0;
        device->writeProgramPage(program, static_cast<unsigned char>(page), image.data() + page * PROGRAM_PAGE_SIZE);
        bool acknowledged = false;
        for (int cycle = 0; cycle < WRITE_ACK_CYCLES; ++cycle) {
            delayMs(WRITE_ACK_POLL_MS);
            // Only PAGE_ACKNOWLEDGED (100) exceeds ACK_SEEN (10); PAGE_REFUSED (1) stops the wait
            // below without success.
            if (pageWriteAck > ACK_SEEN) {
                acknowledged = true;
                break;
            }
            if (pageWriteAck == PAGE_REFUSED || device->isOnline() < 1 || appObject->windowClosed())
                break;
        }
        // The first page that is not acknowledged ends the write, and the pages after it are not
        // sent.
        if (!acknowledged)
            return false;
        pageWriteAck = 0;
    }
    return true;
}

void FormProg::refreshProgramList()
{
    IDEVICE *device = appObject->m_device;
    const bool chinese = device->isChineseUi();
    prepareProgress(uiText(chinese, "Refresh", "刷新"), uiText(chinese, "Refresh", "刷新"));
    progress->setValue(0);
    device->setBusyState(BUSY);
    for (int program = FIRST_STORED_PROGRAM; program <= LAST_PROGRAM; ++program) {
        // Progress moves 3 per program, so program p shows 3 × p; the name replies are handled by
        // takeName.
        progress->setValue(3 * program);
        device->readProgramName(static_cast<unsigned char>(program));
        delayMs(LIST_NAME_MS);
        if (appObject->windowClosed())
            break;
        // Moving the selection row by row shows the user which slot's name is being fetched.
        selectListRow(program - 1);
    }
    progress->setValue(100);
    selectListRow(0);
    device->setBusyState(NOT_BUSY);
}

void FormProg::prepareProgress(const QString &label, const QString &title)
{
    progress->setLabelText(label);
    progress->setWindowTitle(title);
    // Qt::ToolTip replaces the title-bar flags set in the constructor.
    progress->setWindowFlags(Qt::ToolTip);
}

bool FormProg::askToDelete(const char *english, const char *chinese)
{
    return askYesNo(this, appObject->m_device->isChineseUi(), "Delete", "删除", english, chinese);
}

void FormProg::warnDataError()
{
    if (appObject->windowClosed())
        return;
    const bool chinese = appObject->m_device->isChineseUi();
    QMessageBox::warning(this, uiText(chinese, "Error", "错误"), uiText(chinese, "Data is error.", "读取参数出错."),
                         QMessageBox::Ok);
}

// Returns true when the caller must stop: silently when the window has closed, with a warning when
// the device is offline; Offline::NothingSaved chooses the text that says nothing was saved.
bool FormProg::refusedOffline(const char *englishTitle, const char *chineseTitle, Offline what)
{
    // Once the window has closed nothing more runs, and nothing is told.
    if (appObject->windowClosed())
        return true;
    IDEVICE *device = appObject->m_device;
    if (device->isOnline() >= 1)
        return false;
    const bool chinese = device->isChineseUi();
    QMessageBox::warning(this, uiText(chinese, englishTitle, chineseTitle),
                         what == Offline::NothingSaved ? notConnectedNotSavedText(chinese) : notConnectedText(chinese),
                         QMessageBox::Ok);
    return true;
}

void FormProg::on_btnclose_clicked()
{
    hide();
}

void FormProg::on_btn_save_clicked()
{
    IDEVICE *device = appObject->m_device;
    // procedureRunning keeps a second button procedure from starting while this one runs, for
    // instance while the name dialog is open.
    if (procedureRunning || refusedOffline("Save", "保存"))
        return;
    procedureRunning = true;
    const int program = selectedProgram();

    DialogInputStr dialog(this);
    // The dialog starts from the slot's current name.
    dialog.setText(programNames[program]);
    dialog.retranslate(chineseUi);
    dialog.exec();
    // The link may have gone, or the window closed, while the name was typed.
    if (dialog.resultCode == DialogInputStr::RESULT_OK && !refusedOffline("Save", "保存")) {
        // An empty optional means the name needed a GBK converter that is not there, so the save
        // is not sent.
        const std::optional<QByteArray> name = deviceProgramName(dialog.enteredText);
        if (!name) {
            const bool chinese = device->isChineseUi();
            QMessageBox::warning(
                this, uiText(chinese, "Save", "保存"),
                uiText(chinese,
                       "This program's Qt has no GBK converter: a name may hold only letters, digits and "
                       "signs. Nothing was sent.",
                       "本程序的Qt缺少GBK编码转换：名称只能使用英文字母、数字和符号。未发送。"),
                QMessageBox::Ok);
        } else {
            device->saveProgram(static_cast<unsigned char>(program), name->constData());
            delayMs(SAVE_SETTLE_MS);
            if (!appObject->windowClosed()) {
                // The name is read back so that the list shows what the device stored.
                device->readProgramName(static_cast<unsigned char>(program));
                delayMs(NAME_READ_MS);
            }
        }
    }
    procedureRunning = false;
}

void FormProg::on_btn_reload_clicked()
{
    takeInOpenEdit();
    IDEVICE *device = appObject->m_device;
    if (procedureRunning || refusedOffline("Recall", "调用"))
        return;
    procedureRunning = true;
    const int program = selectedProgram();
    const bool chinese = device->isChineseUi();

    // recallMark makes takePage accept only the recalled program into the image; it is cleared
    // once the recall ends.
    recallMark = program;
    recallLoaded = false;
    device->setBusyState(BUSY);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    prepareProgress(uiText(chinese, "Recall Program...", "调用程式..."), uiText(chinese, "Recall", "调用"));
    progress->setValue(50);
    // Whether the master volumes follow the recalled program depends on the device's
    // recall-volume mode.
    appObject->m_currentIsProgramOne = device->recallVolumeMode() == 1 ? 1 : 0;

    // The program is read before the device switches to it, so the pages show it as the
    // device takes it. Without it on the pages the device is not switched: the pages
    // would keep showing the program before.
    const bool read = readProgramFromDevice(program);
    progress->setValue(75);
    // A window closed during the read does not switch the device.
    if (read && recallLoaded && !appObject->windowClosed()) {
        device->recallProgram(static_cast<unsigned char>(program));
        delayMs(RECALL_SETTLE_MS);
    }
    progress->setValue(100);
    QApplication::restoreOverrideCursor();
    device->setBusyState(NOT_BUSY);
    recallMark = NO_RECALL;
    // The read reported an incomplete program itself; a complete one with wrong check
    // bytes is reported here.
    if (read && !recallLoaded)
        warnDataError();
    procedureRunning = false;
}

void FormProg::on_btn_deleta_a_clicked()
{
    IDEVICE *device = appObject->m_device;
    if (procedureRunning || refusedOffline("Delete", "删除"))
        return;
    procedureRunning = true;
    const int program = selectedProgram();
    // If the window closes while the question is open, nothing is deleted.
    if (askToDelete("Do you Delete this program?", "你想删除程式?") && !appObject->windowClosed()) {
        device->deleteProgram(static_cast<unsigned char>(program));
        // The name is read again so the row blanks once the device reports the slot empty.
        device->readProgramName(static_cast<unsigned char>(program));
    }
    procedureRunning = false;
}

void FormProg::on_btn_delete_all_clicked()
{
    IDEVICE *device = appObject->m_device;
    if (procedureRunning || refusedOffline("Delete", "删除"))
        return;
    procedureRunning = true;
    if (askToDelete("Delete All program?", "删除全部程式?") && !appObject->windowClosed()) {
        const bool chinese = device->isChineseUi();
        prepareProgress(uiText(chinese, "Delete All program.", "删除全部程式。"), uiText(chinese, "Delete", "删除"));
        progress->setValue(0);
        device->setBusyState(BUSY);
        // Two 200 ms waits per program; a closed window stops the loop after either step.
        for (int program = FIRST_STORED_PROGRAM; program <= LAST_PROGRAM; ++program) {
            progress->setValue(3 * program);
            device->deleteProgram(static_cast<unsigned char>(program));
            delayMs(DELETE_STEP_MS);
            if (appObject->windowClosed())
                break;
            device->readProgramName(static_cast<unsigned char>(program));
            selectListRow(program - 1);
            delayMs(DELETE_STEP_MS);
            if (appObject->windowClosed())
                break;
        }
        progress->setValue(100);
        selectListRow(0);
    }
    // The full refresh runs even when the question was refused, so the list matches the device
    // whenever it is online.
    if (device->isOnline() >= 1 && !appObject->windowClosed())
        refreshProgramList();
    device->setBusyState(NOT_BUSY);
    procedureRunning = false;
}

void FormProg::on_btn_ref_clicked()
{
    if (procedureRunning || refusedOffline("Refresh", "刷新"))
        return;
    procedureRunning = true;
    refreshProgramList();
    procedureRunning = false;
}

void FormProg::on_btn_openfile_clicked(bool)
{
}

void FormProg::on_btn_openfile_clicked()
{
    if (procedureRunning || refusedOffline("Download", "下载"))
        return;
    procedureRunning = true;
    downloadProgramFile();
    procedureRunning = false;
}

void FormProg::on_btn_savefile_clicked()
{
    IDEVICE *device = appObject->m_device;
    if (procedureRunning || refusedOffline("Save", "保存", Offline::NothingSaved))
        return;
    procedureRunning = true;
    const bool chinese = device->isChineseUi();
    const QString path = askFileName(this, FileDialogMode::Save,
                                     uiText(chinese, "single program File (*.sgd);;All program Files (*.agd)",
                                            "单个预置文件(*.sgd);;全部预置文件(*.agd)"));
    if (!path.isEmpty()) {
        // The file name chooses the kind: a single-program file holds the selected program, any
        // other kind holds every stored one.
        const ProgramFileKind kind = ProgramFile::programFileKind(path);
        prepareProgress(uiText(chinese, "Save to file...", "保存到文件..."), uiText(chinese, "Save", "保存"));
        ProgramFileContents contents;
        bool read = false;
        if (kind == ProgramFileKind::SingleProgram) {
            progress->setValue(30);
            const int program = selectedProgram();
            // Up to three reads, each without its own warning; only the overall failure is
            // reported below.
            for (int attempt = 0; attempt < SINGLE_READ_ATTEMPTS && !read; ++attempt)
                read = readProgramFromDevice(program, false);
            if (read)
                contents.images.append(programBuffers[program]);
        } else {
            progress->setValue(1);
            // With progressStep 3, readStoredPrograms shows 3 × program as it goes.
            read = readStoredPrograms(3, contents);
        }
        progress->setValue(100);
        device->setBusyState(NOT_BUSY);
        if (!read)
            warnReadError();
        else if (!appObject->windowClosed())
            saveFile(path, ProgramFile::compose(kind, contents));
    }
    procedureRunning = false;
}

void FormProg::on_btn_allsavefile_clicked()
{
    IDEVICE *device = appObject->m_device;
    FormSystemSetup *setup = pageFormSystemSetup;
    // Without the system setup page there are no tables to save: a file with zeros in
    // their place would overwrite the device's tables when downloaded.
    if (procedureRunning || !setup || refusedOffline("Save", "保存", Offline::NothingSaved))
        return;
    procedureRunning = true;
    const bool chinese = device->isChineseUi();
    const QString path =
        askFileName(this, FileDialogMode::Save, uiText(chinese, "All data File (*.adf)", "整机数据文件 (*.adf)"));
    if (!path.isEmpty()) {
        progress->setLabelText(uiText(chinese, "Save all data to file...", "保存全部数据到文件..."));
        progress->setWindowTitle(uiText(chinese, "Save", "保存"));
        progress->setValue(1);
        // The tables as the page holds them: what is typed but not yet written or saved
        // there is not collected.
        ProgramFileContents contents;
        // Only the first TABLE_BYTES of each table go into the file.
        contents.irTable = tableBytes(setup->m_irCodes.data());
        contents.rs232Table = tableBytes(setup->m_rs232Codes.data());
        device->setBusyState(BUSY);
        const bool read = readStoredPrograms(2, contents);
        progress->setValue(100);
        device->setBusyState(NOT_BUSY);
        if (!read)
            warnReadError();
        else if (!appObject->windowClosed())
            saveFile(path, ProgramFile::compose(ProgramFileKind::AllData, contents));
    }
    procedureRunning = false;
}

void FormProg::on_btn_allopenfile_clicked()
{
    if (procedureRunning || !pageFormSystemSetup || refusedOffline("Download", "下载"))
        return;
    procedureRunning = true;
    downloadAllDataFile();
    procedureRunning = false;
}

void FormProg::downloadAllDataFile()
{
    IDEVICE *device = appObject->m_device;
    FormSystemSetup *setup = pageFormSystemSetup;
    const bool chinese = device->isChineseUi();
    const QString path =
        askFileName(this, FileDialogMode::Open, uiText(chinese, "All program File (*.adf)", "整机数据文件 (*.adf)"));
    if (path.isEmpty())
        return;
    ProgramFileContents contents;
    if (!loadFile(path, ProgramFileKind::AllData, contents))
        return;
    // The file holds bytes 0 to 63 of each table; the rest stays as the page holds it.
    CodeTable irTable = setup->m_irCodes;
    CodeTable rs232Table = setup->m_rs232Codes;
    // copy_n reads TABLE_BYTES from each loaded table, so the AllData contents that loadFile
    // returns must hold that many bytes.
    std::copy_n(contents.irTable.constData(), ProgramFile::TABLE_BYTES, irTable.begin());
    std::copy_n(contents.rs232Table.constData(), ProgramFile::TABLE_BYTES, rs232Table.begin());
    if (!fileTablesAccepted(irTable, rs232Table))
        return;

    prepareProgress(uiText(chinese, "Download files to unit.", "从电脑下载文件到机器"),
                    uiText(chinese, "Download", "下载"));
    device->setBusyState(BUSY);
    // Programs go first with progress 2 × program, then each table; every item that fails is named
    // together in one warning at the end.
    QStringList notWritten = downloadPrograms(contents.images, 2);
    // The page takes and shows the file's tables even if writing them to the device then fails.
    setup->m_irCodes = irTable;
    setup->showIrCodes();
    if (!writeCodeTable(EV_IR_TABLE_WRITTEN, setup->m_irCodes.data()))
        notWritten << tableName(CodeTableKind::Ir, chinese);
    progress->setValue(97);
    setup->m_rs232Codes = rs232Table;
    setup->showRs232Codes();
    if (!writeCodeTable(EV_RS232_TABLE_WRITTEN, setup->m_rs232Codes.data()))
        notWritten << tableName(CodeTableKind::Rs232, chinese);
    progress->setValue(98);
    // The pages reload from the image, which the download leaves as it was.
    device->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
    progress->setValue(100);
    device->setBusyState(NOT_BUSY);
    warnNotWritten(notWritten);
}

bool FormProg::fileTablesAccepted(const CodeTable &irTable, const CodeTable &rs232Table)
{
    // The device takes any bytes as its tables, and the program writes its tables to a setup
    // file as the device holds them, whether they pass the system setup page's checks or
    // not: such a backup must still go back. The user decides, told what the checks found.
    const bool chinese = appObject->m_device->isChineseUi();
    QStringList findings;
    for (const auto &[kind, table] :
         {std::pair{CodeTableKind::Ir, &irTable}, std::pair{CodeTableKind::Rs232, &rs232Table}}) {
        const CodeTableVerdict verdict = CodeTableCheck::check(kind, *table, chinese);
        // Each failing table adds its name, a line break and the check's text; the findings are
        // joined by blank lines.
        if (!verdict.passed)
            findings << uiText(chinese, "This file's %1 does not pass the code checks:", "此文件的%1未通过编码检查：")
                                .arg(tableName(kind, chinese)) +
                            QLatin1Char('\n') + verdict.text;
    }
    if (findings.isEmpty())
        return true;
    const QString question =
        findings.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") +
        uiText(chinese, "Send the programs and both code tables of this file as they are?",
               "仍按文件原样发送其中的程式和两个编码表吗？");
    // The download goes ahead only if the user agrees to send the tables that failed their checks.
    return askYesNo(this, chinese, uiText(chinese, "Download", "下载"), question);
}

QString FormProg::tableName(CodeTableKind kind, bool chinese)
{
    return kind == CodeTableKind::Ir ? uiText(chinese, "IR code table", "红外遥控编码表")
                                     : uiText(chinese, "RS232 code table", "RS232控制编码表");
}

// Returns true only when exactly one write ended after the request and its answer was
// WRITE_ACKNOWLEDGED; it waits up to 20 s, stopping when offline or closed.
bool FormProg::writeCodeTable(int writtenEvent, const std::uint8_t *table)
{
    IDEVICE *device = appObject->m_device;
    if (device->isOnline() < 1 || appObject->windowClosed())
        return false;
    const bool ir = writtenEvent == EV_IR_TABLE_WRITTEN;
    TableWrites &writes = ir ? irTableWrites : rs232TableWrites;
    // The count from before the request lets the loop see that this write's answer has arrived.
    const int before = writes.ended;
    if (ir)
        device->setIrCodeTable(table);
    else
        device->setRs232CodeTable(table);
    for (int cycle = 0; cycle < WRITE_ACK_CYCLES && writes.ended == before; ++cycle) {
        delayMs(WRITE_ACK_POLL_MS);
        if (device->isOnline() < 1 || appObject->windowClosed())
            break;
    }
    return writes.ended == before + 1 && writes.lastAcknowledged;
}

void FormProg::downloadProgramFile()
{
    IDEVICE *device = appObject->m_device;
    const bool chinese = device->isChineseUi();
    const QString path = askFileName(this, FileDialogMode::Open,
                                     uiText(chinese, "single program File (*.sgd);;All program Files (*.agd)",
                                            "单个用户程式文件 (*.sgd);;全部用户程式文件(*.agd)"));
    if (path.isEmpty())
        return;
    const ProgramFileKind kind = ProgramFile::programFileKind(path);
    ProgramFileContents contents;
    if (!loadFile(path, kind, contents))
        return;

    prepareProgress(uiText(chinese, "Download files to unit.", "从电脑下载文件到机器"),
                    uiText(chinese, "Download", "下载"));
    QStringList notWritten;
    if (kind == ProgramFileKind::SingleProgram) {
        progress->setValue(10);
        const int program = selectedProgram();
        const auto number = static_cast<unsigned char>(program);
        // The image's used flag is not looked at: the file is one program the user chose.
        if (!writeProgramToDevice(contents.images.first(), number) && !appObject->windowClosed() &&
            !writeProgramToDevice(contents.images.first(), number))
            notWritten << QString::number(program);
        progress->setValue(30);
        // The name is read back so the written slot's row and flag update.
        readNameOf(program);
    } else {
        notWritten = downloadPrograms(contents.images, 3);
    }
    progress->setValue(100);
    warnNotWritten(notWritten);
}

bool FormProg::readNameOf(int program)
{
    IDEVICE *device = appObject->m_device;
    if (appObject->windowClosed())
        return false;
    // Replies are counted instead of checking the flag, so a reply that leaves the flag the same
    // still ends the wait.
    const int before = nameReplies[program];
    device->readProgramName(static_cast<unsigned char>(program));
    for (int cycle = 0; cycle < NAME_REPLY_CYCLES; ++cycle) {
        delayMs(NAME_REPLY_POLL_MS);
        if (nameReplies[program] != before)
            return true;
        if (device->isOnline() < 1 || appObject->windowClosed())
            return false;
    }
    // No reply within 150 polls (3 s) counts as failure.
    return false;
}

bool FormProg::readStoredPrograms(int progressStep, ProgramFileContents &contents)
{
    IDEVICE *device = appObject->m_device;
    QList<ProgramImage> images;
    for (int program = FIRST_STORED_PROGRAM; program <= LAST_PROGRAM; ++program) {
        const auto number = static_cast<unsigned char>(program);
        // Only the name reply tells an empty slot: without it the slot would be saved empty
        // and downloading the file would delete a stored program.
        if (!readNameOf(program))
            return false;
        // An empty slot goes in as a default image, and its pages are marked arrived so it counts
        // as complete.
        if (programFlags[program] == 0) {
            setPageFlags(number);
            images.append(ProgramImage{});
            continue;
        }
        clearPageFlags(number);
        // For example, with progressStep 2, program 10 shows 20.
        progress->setValue(progressStep * program);
        bool read = false;
        // Up to six reads per stored program, stopping early once the device is offline.
        for (int attempt = 0; attempt < STORED_READ_ATTEMPTS && !read && device->isOnline() >= 1; ++attempt)
            read = readProgramFromDevice(program, false);
        // One unreadable program fails the whole set, and contents is left unchanged.
        if (!read)
            return false;
        images.append(programBuffers[program]);
    }
    contents.images = images;
    return true;
}

QStringList FormProg::downloadPrograms(const QList<ProgramImage> &images, int progressStep)
{
    IDEVICE *device = appObject->m_device;
    QStringList notWritten;
    // Image i-1 goes to program i; a file with fewer images stops early, and images beyond
    // LAST_PROGRAM are not used.
    for (int program = FIRST_STORED_PROGRAM; program <= LAST_PROGRAM && program <= images.size(); ++program) {
        if (appObject->windowClosed())
            break;
        const auto number = static_cast<unsigned char>(program);
        selectListRow(program - 1);
        progress->setValue(progressStep * program);
        const ProgramImage &image = images.at(program - 1);
        // Used images are written, unused ones delete the device's program so the slot matches the
        // file; offline, the delete cannot be sent and the slot is reported.
        if (image[ImageOffset::PROGRAM_USED] == ProgramFile::PROGRAM_USED) {
            if (!writeProgramToDevice(image, number))
                notWritten << QString::number(program);
        } else if (device->isOnline() >= 1) {
            device->deleteProgram(number);
        } else {
            notWritten << QString::number(program);
        }
        // Each slot's name is read back, updating its row.
        readNameOf(program);
    }
    return notWritten;
}

bool FormProg::loadFile(const QString &path, ProgramFileKind kind, ProgramFileContents &contents)
{
    QString reason;
    // CannotRead shows the reason the file could not be read; BadFile falls through to a general
    // file-error warning.
    switch (ProgramFile::load(path, kind, contents, &reason)) {
    case ProgramFile::LoadResult::Loaded:
        return true;
    case ProgramFile::LoadResult::CannotRead:
        QMessageBox::warning(this, QStringLiteral("Read File"), cannotReadText(path, reason), QMessageBox::Ok);
        return false;
    case ProgramFile::LoadResult::BadFile:
        break;
    }
    const bool chinese = appObject->m_device->isChineseUi();
    QMessageBox::warning(this, uiText(chinese, "Read File", "读文件"), uiText(chinese, "file error.", "文件错误."),
                         QMessageBox::Ok);
    return false;
}

bool FormProg::saveFile(const QString &path, const QByteArray &bytes)
{
    // An empty reason means the file was written.
    const QString reason = writeFileAtomically(path, bytes);
    if (reason.isEmpty())
        return true;
    QMessageBox::warning(this, QStringLiteral("Write File"), cannotWriteText(path, reason), QMessageBox::Ok);
    return false;
}

void FormProg::warnReadError()
{
    if (appObject->windowClosed())
        return;
    const bool chinese = appObject->m_device->isChineseUi();
    QMessageBox::warning(this, uiText(chinese, "Read", "读参数"), uiText(chinese, "Read error.", "读参数出错"),
                         QMessageBox::Ok);
}

void FormProg::warnNotWritten(const QStringList &items)
{
    if (items.isEmpty() || appObject->windowClosed())
        return;
    const bool chinese = appObject->m_device->isChineseUi();
    // Items are listed with the separator that suits each language.
    const QString text = chinese
                             ? QString::fromUtf8("未能写入机器：%1。").arg(items.join(QStringLiteral("、")))
                             : QStringLiteral("Not written to the device: %1.").arg(items.join(QStringLiteral(", ")));
    QMessageBox::warning(this, uiText(chinese, "Download", "下载"), text, QMessageBox::Ok);
}

void FormProg::on_btn_outtext_clicked()
{
    IDEVICE *device = appObject->m_device;
    const bool chinese = device->isChineseUi();
    if (device->isOnline() < 1) {
        QMessageBox::warning(
            this, uiText(chinese, "Save", "保存"),
            uiText(chinese, "Please use this function in online mode.", "在连机状态下，才能使用此功能."),
            QMessageBox::Ok);
        return;
    }
    // The text's labels are Chinese whatever the language: without the converter the file
    // would be empty.
    if (!DeviceCodePage::available()) {
        QMessageBox::warning(this, uiText(chinese, "Save", "保存"),
                             uiText(chinese,
                                    "This program's Qt has no GBK converter, so the parameter text cannot be written. "
                                    "Nothing was exported.",
                                    "本程序的Qt缺少GBK编码转换，无法写出参数文本。未导出。"),
                             QMessageBox::Ok);
        return;
    }
    // Checked after the offline and converter warnings, so those still appear while another
    // procedure runs.
    if (procedureRunning)
        return;
    procedureRunning = true;
    const QString path = askFileName(this, FileDialogMode::Save,
                                     uiText(chinese, "Effect txt File (*.txt);;Effect Excel File(*.xls)",
                                            "参数文本文件 (*.txt);;参数Excel文件(*.xls)"));
    if (!path.isEmpty()) {
        // The device's current program: the image the pages hold misses their later edits,
        // and a stored program would not be what the device plays.
        const bool read = readProgramFromDevice(CURRENT_PROGRAM, false) && readTookProgram();
        if (!read)
            warnReadError();
        else if (!appObject->windowClosed())
            saveFile(path, ParameterText::fileBytes(programImage, chinese));
    }
    procedureRunning = false;
}

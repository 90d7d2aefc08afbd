/*
 * A tool bar across the top of the editor: its buttons switch the language, open the setup,
 * program and system pages, hide those pages, show the about box and help, and it runs the connect
 * procedure over USB or a serial port. runConnect passes one ConnectRun through a fixed chain of
 * step methods. Each step returns a StepEnd that says whether to go on, finish early, stop, or end
 * because the window closed. The steps share state held in appObject: the device model, protocol
 * engine, ports, port searcher and m_replyMark, which a step clears before a request and reads
 * after a delayMs wait to see whether a reply came. Device events arrive through refresh and are
 * re-emitted to onRefresh, and timeOut keeps the lock button text and connect style in line with
 * the device.
 */
#include "shell/FormToolButton.h"

#include "app/AppSettings.h"
#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/PagePointers.h"
#include "app/SendPendingAtOnce.h"
#include "app/Skin.h"
#include "app/ToolkitLanguage.h"
#include "controls/QuietSetters.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/CDeviceSearcher.h"
#include "link/CProtocol.h"
#include "link/CRemoteDevice.h"
#include "link/IPROTOCOL.h"
#include "link/ISerialPort.h"
#include "link/usb_com.h"
#include "pages/programs/FormProg.h"
#include "pages/setup/FormDeviceSetup.h"
#include "pages/setup/FormSystemSetup.h"
#include "shell/CWidgetStatus.h"
#include "shell/DialogAbout.h"
#include "shell/HelpDocument.h"
#include "ui_FormToolButton.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QUrl>

namespace {

// A finished send check: the device answered, so the error count starts again.
constexpr int EV_SEND_CHECK_DONE = 5;
// Values of m_readNamesMark: beginConnect stores NAMES_TO_READ so the next press of btnDevice
// reads the program names, and that press then leaves NAMES_READ.
constexpr int NAMES_TO_READ = 15;
constexpr int NAMES_READ = 112;
// Stored in m_programErrorMark on EV_PROGRAM_RECEIVED; finishConnect refuses the link once the
// mark is at least PROGRAM_ERROR_SEEN.
constexpr int PROGRAM_ERROR = 100;
// While the device's pending flag holds this value, timeOut skips its communication-error warning.
constexpr unsigned char PENDING_SENT = 100;

// Put into m_commErrorCount for the length of a connect run, so the count cannot equal 4 and
// timeOut's warning cannot fire during it.
constexpr int CONNECT_RUNNING = 100;
constexpr int PROGRAM_ERROR_SEEN = 50;
// Arguments to setBusyState: set while the connect and program reads run, cleared when a run ends
// in any way.
constexpr int BUSY = 100;
constexpr int NOT_BUSY = 0;
// Page type sent with EV_SHOW_PAGE when beginConnect selects CH_MUSIC_L while offline.
constexpr int PAGE_TYPE_MUSIC_L = 2;
// Port number 0: set on the serial port before a search, and the start value of ConnectRun::port.
constexpr int NO_PORT = 0;
// The device's software version, connect reply byte 10, differs by line.
constexpr int VERSION_PARAM = 10;
// connectDevice compares reply byte VERSION_PARAM with 1 on USB and 10 on serial; any other value
// marks the run versionBad.
constexpr unsigned char USB_DEVICE_VERSION = 1;
constexpr unsigned char SERIAL_DEVICE_VERSION = 10;
// Reply marks: the port search sets 99 when a device answered, the setup page 100 when a
// code table arrived.
constexpr unsigned char DEVICE_FOUND_MARK = 99;
// The search wait ends early once m_replyMark rises above 90. For example, a mark of 99 sets step
// to 250, which is past SEARCH_ROUNDS and ends the loop.
constexpr unsigned char SEARCH_FOUND = 90;
// readCodeTables counts a code table as received only when m_replyMark has risen above 20 after
// the wait.
constexpr unsigned char TABLE_ARRIVED = 20;
// Without a reply, the search polls 100 rounds of 25 ms, about 2.5 s.
constexpr int SEARCH_ROUNDS = 100;
constexpr int SEARCH_DONE_STEP = 250;
// Extra opens tried after the first one fails. Each try takes about 130 ms, so the retries add up
// to about 2.6 s.
constexpr int SERIAL_REOPEN_ATTEMPTS = 20;

// Online picks the btn_offline_ pictures and offline the btn_online_ ones. Suffixes 1, 2 and 3 go
// to the plain, hover and pressed states, and the disabled rule is added last.
QString connectStyleSheet(bool online)
{
    const QString picture = online ? QStringLiteral("btn_offline_") : QStringLiteral("btn_online_");
    const QString rule =
        QStringLiteral("QPushButton#btnConnect%1{background:url(:/wy/Wy/%2%3.png); border:none; color:black;}");
    return rule.arg(QString(), picture, QStringLiteral("1")) + QLatin1Char('\n') +
           rule.arg(QStringLiteral(":hover"), picture, QStringLiteral("2")) + QLatin1Char('\n') +
           rule.arg(QStringLiteral(":pressed"), picture, QStringLiteral("3")) + QLatin1Char('\n') +
           disabledButtonRule(QStringLiteral("QPushButton#btnConnect"));
}

// A window that shows how far a long procedure got; the connect procedures set theirs
// up the same way.
void prepareProgressWindow(QProgressDialog &progress, bool chinese)
{
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setModal(true);
    progress.setWindowFlags(Qt::Dialog);
    progress.setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    progress.setValue(100);
    progress.setWindowTitle(chinese ? QStringLiteral("连机操作") : QStringLiteral("Online"));
    progress.setLabelText(chinese ? QStringLiteral("读取参数...") : QStringLiteral("Read parameters..."));
    // Each setWindowFlags call replaces the flags set before it, so the window keeps Qt::ToolTip
    // alone.
    progress.setWindowFlags(Qt::ToolTip);
}

// Puts back the connect title and label after a step has shown its own, as the serial search does
// with its "Search..." label.
void setConnectTexts(QProgressDialog &progress, bool chinese)
{
    progress.setWindowTitle(chinese ? QStringLiteral("连机操作") : QStringLiteral("Online"));
    progress.setLabelText(chinese ? QStringLiteral("读取参数...") : QStringLiteral("Read parameters..."));
}

// One warning in both languages. warn picks the pair from the device's language at the moment it
// shows the box and reads the texts as UTF-8.
struct Message
{
    const char *englishTitle;
    const char *englishText;
    const char *chineseTitle;
    const char *chineseText;
};

constexpr Message kUsbNotOpened{"Search Device", "No communication port had been find.", "打开USB设备",
                                "通讯设备未找到.\n请检查通讯线是否已正确连接好"};
constexpr Message kNoSerialPort{"Search Device", "No communication port had been find.", "搜索设备",
                                "通讯端口未找到.\n1.请检查通讯线是否已正确连接好。\n2.请检查是否有程序占用通讯端口。"};
constexpr Message kNoDevice{"Search Device", "No device had been find.", "搜索设备",
                            "设备没有找到.\n1.请检查通讯线是否已正确连接好。\n2.请检查设备是否正常上电初始化完成。"};
constexpr Message kVersionError{"Search Device", "Software version is error.", "搜索设备",
                                "软件版本不对，请将机器软件升级到V1.0.1."};
constexpr Message kDataError{"Online", "Data is error.", "连机", "读取参数出错."};
// The status line when the device took the connect command and did not answer it.
constexpr const char *kNoReplyEnglish = "No reply";
constexpr const char *kNoReplyChinese = "设备无应答";

void warn(QWidget *parent, const Message &message)
{
    const bool chinese = appObject->m_device->isChineseUi();
    QMessageBox::warning(parent, QString::fromUtf8(chinese ? message.chineseTitle : message.englishTitle),
                         QString::fromUtf8(chinese ? message.chineseText : message.englishText), QMessageBox::Ok);
}

} // namespace

FormToolButton::FormToolButton(QWidget *parent) : QWidget(parent), ui(new Ui::FormToolButton)
{
    ui->setupUi(this);
    QFont menuFont;
    menuFont.setPointSize(12);

    // The menus get no parent widget, so the destructor deletes them itself. The actions are owned
    // by this widget.
    m_connectMenu = new QMenu;
    m_usbAction = new QAction(QStringLiteral("USB联机"), this);
    m_usbAction->setFont(menuFont);
    m_serialAction = new QAction(QStringLiteral("串口联机"), this);
    m_serialAction->setFont(menuFont);
    m_connectMenu->addAction(m_usbAction);
    m_connectMenu->addAction(m_serialAction);
    ui->btnConnect->setMenu(m_connectMenu);
    connect(m_usbAction, &QAction::triggered, this, &FormToolButton::opendevice6_gui);
    connect(m_serialAction, &QAction::triggered, this, &FormToolButton::opendevice3_gui);
    // Connecting happens at start-up and through the page host's online button, both
    // over USB; the menu stays out of reach.
    ui->btnConnect->hide();

    m_aboutMenu = new QMenu;
    m_aboutAction = new QAction(QStringLiteral("关于"), this);
    m_aboutAction->setFont(menuFont);
    m_helpAction = new QAction(QStringLiteral("帮助"), this);
    m_helpAction->setFont(menuFont);
    m_aboutMenu->addAction(m_helpAction);
    m_aboutMenu->addAction(m_aboutAction);
    ui->btnabout->setMenu(m_aboutMenu);
    connect(m_aboutAction, &QAction::triggered, this, &FormToolButton::on_btnabout_help_clicked);
    connect(m_helpAction, &QAction::triggered, this, &FormToolButton::on_btnhelp_help_clicked);

    IDEVICE *device = appObject->m_device;
    // The device model and the port searcher write their status texts into this status line. The
    // destructor takes it away from both.
    device->setCommStatus(ui->widget);
    appObject->m_searcher->setCommStatus(ui->widget);

    // Once attached, the device calls refresh with its events, and those events go on to onRefresh
    // through the signal connected next.
    device->attach(this);
    connect(this, &FormToolButton::notifyRefresh, this, &FormToolButton::onRefresh);

    m_programErrorMark = 0;
    m_tick = 0;
    m_commErrorCount = 0;
    m_readNamesMark = 0;
    // Cached language: timeOut compares it with the device's language to notice a switch made
    // elsewhere, and the help button uses it to pick a document.
    m_chineseUi = device->isChineseUi() ? 1 : 0;

    applyLanguageTexts();
    setConnectStyle(false);
    // Each tool bar starts showing the connect style and status text for offline.
    ui->widget->textChanged(m_chineseUi ? QStringLiteral("离线") : QStringLiteral("Offline"));
}

FormToolButton::~FormToolButton()
{
    IDEVICE *device = appObject->m_device;
    device->detach(this);
    // The model and the port search outlive the tool bar; they must not write to its
    // status line once it is gone.
    device->setCommStatus(nullptr);
    appObject->m_searcher->setCommStatus(nullptr);
    delete m_connectMenu;
    delete m_aboutMenu;
    delete ui;
}

// Lets others write to the same status line that the device and the searcher use.
CWidgetStatus *FormToolButton::statusLine() const
{
    return ui->widget;
}

// Does no work itself; the event is passed as a signal to onRefresh.
void FormToolButton::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

// btnFile carries the device-setup text and btnDevice the program text. Both languages come from
// the device's current setting, not from the cached m_chineseUi.
void FormToolButton::applyLanguageTexts()
{
    const bool chinese = appObject->m_device->isChineseUi();
    ui->btnFile->setText(chinese ? QStringLiteral("设备设置") : QStringLiteral("Device"));
    ui->btnDevice->setText(chinese ? QStringLiteral("程式管理") : QStringLiteral("Scene"));
    ui->btnsystemsetup->setText(chinese ? QStringLiteral("系统设置") : QStringLiteral("System"));
    ui->btnabout->setText(chinese ? QStringLiteral("关于") : QStringLiteral("About"));
    m_aboutAction->setText(chinese ? QStringLiteral("关于") : QStringLiteral("About"));
    m_helpAction->setText(chinese ? QStringLiteral("帮助") : QStringLiteral("Help"));
    // The button names the language it switches to.
    ui->btnlanguage->setText(chinese ? QStringLiteral("English") : QStringLiteral("中文"));
}

void FormToolButton::setConnectStyle(bool online)
{
    QuietSetters::setSheet(ui->btnConnect, connectStyleSheet(online));
}

void FormToolButton::on_btnlanguage_clicked()
{
    takeInOpenEdit();
    IDEVICE *device = appObject->m_device;
    const bool chinese = !device->isChineseUi();
    // The device's flag is switched first, so that the toolkit, the EV_LANGUAGE_CHANGED listeners
    // and applyLanguageTexts all read the new language.
    device->setChineseUi(chinese);
    applyToolkitLanguage(chinese);
    ui->btnlanguage->setText(chinese ? QStringLiteral("English") : QStringLiteral("中文"));

    device->notifyRefresh(EV_LANGUAGE_CHANGED, chinese ? 1 : 0, 0);
    applyLanguageTexts();
    // Online, the status line shows the send-OK text in the new language; offline, it shows the
    // offline text.
    if (device->isOnline() > 0)
        ui->widget->textChanged(chinese ? QStringLiteral("发送成功") : QStringLiteral("Send is OK"));
    else
        ui->widget->textChanged(chinese ? QStringLiteral("离线") : QStringLiteral("Offline"));
    // The choice is saved so the next start uses the same language.
    AppSettings::writeChineseUi(chinese);
}

void FormToolButton::on_btnFile_clicked()
{
    // This button and btnsystemsetup both send EV_SHOW_SYSTEM_SETUP with argument 2; btnDevice
    // sends it with 1.
    appObject->m_device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 2, 0);
}

void FormToolButton::on_btnsystemsetup_clicked()
{
    appObject->m_device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 2, 0);
}

void FormToolButton::on_btnDevice_clicked()
{
    IDEVICE *device = appObject->m_device;
    // Disabled while the names are read, so that a press during the waits cannot start a second
    // read.
    ui->btnDevice->setEnabled(false);
    device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 1, 0);

    // The program names are read once after each connect, on the first press.
    if (m_readNamesMark == NAMES_TO_READ && device->isOnline() > 0) {
        QProgressDialog progress;
        prepareProgressWindow(progress, device->isChineseUi());
        // Reads programs 1 to 15 at 50 ms each, about 0.75 s, and moves the bar from 16 to 30. A
        // closed window ends the loop early.
        for (int program = 1; program <= 15; ++program) {
            appObject->m_replyMark = 0;
            device->readProgramName(static_cast<unsigned char>(program));
            delayMs(50);
            if (appObject->windowClosed())
                break;
            progress.setValue(program + 15);
        }
        progress.setValue(100);
        progress.close();
    }
    // Set even when nothing was read, for example while offline. The names are then not read again
    // until beginConnect stores NAMES_TO_READ.
    m_readNamesMark = NAMES_READ;
    ui->btnDevice->setEnabled(true);
}

void FormToolButton::on_btnlock_clicked()
{
    // Hides those of the three pages that exist; a null page pointer is skipped. The device's lock
    // is not touched here.
    for (QWidget *page : {static_cast<QWidget *>(pageFormDeviceSetup), static_cast<QWidget *>(pageFormProg),
                          static_cast<QWidget *>(pageFormSystemSetup)})
        if (page)
            page->hide();
}

void FormToolButton::on_btnabout_clicked()
{
}

void FormToolButton::on_btnabout_help_clicked()
{
    // The dialog is set to the device's current language before it is shown modally.
    DialogAbout about(this);
    about.retranslate(appObject->m_device->isChineseUi());
    about.exec();
}

void FormToolButton::on_btnhelp_help_clicked()
{
    // The document lies in the program's own directory, and its name is chosen by the cached
    // language.
    const QString document = m_chineseUi ? QStringLiteral("/Help.chm") : QStringLiteral("/Help_En.chm");
    openHelpDocument(this, QCoreApplication::applicationDirPath() + document, m_chineseUi != 0);
}

void FormToolButton::onRefresh(int cmd, int arg1, int arg2)
{
    switch (cmd) {
    // A link check or a finished send check means the device answered, so the error count used by
    // timeOut starts again from 0.
    case EV_LINK_CHECK:
    case EV_SEND_CHECK_DONE:
        m_commErrorCount = 0;
        break;
    // After a disconnect, both connect actions can be used again and the button shows the offline
    // style. Only a disconnect whose two arguments are both LINK_LOST_ARG leads to the warning.
    case EV_DISCONNECTED:
        m_serialAction->setEnabled(true);
        m_usbAction->setEnabled(true);
        setConnectStyle(false);
        if (arg1 == LINK_LOST_ARG && arg2 == LINK_LOST_ARG)
            warnLinkLost();
        break;
    case EV_PROGRAM_RECEIVED:
        m_programErrorMark = PROGRAM_ERROR;
        break;
    default:
        break;
    }
}

// Shows its message once per link: the flag is cleared here and is set again only by finishConnect
// after a run brings the link up.
void FormToolButton::warnLinkLost()
{
    // A link taken down because the window closed is no loss.
    if (!m_warnOnLinkLoss || appObject->windowClosed())
        return;
    m_warnOnLinkLoss = false;
    IDEVICE *device = appObject->m_device;
    // The model is put offline before the message box, so nothing waiting behind the box still
    // sees the link as up.
    device->setOnline(0);
    const bool chinese = device->isChineseUi();
    QMessageBox::warning(
        nullptr, chinese ? QStringLiteral("错误") : QStringLiteral("Error"),
        chinese ? QStringLiteral("通讯错误，联机已经断开，请检查USB连接")
                : QStringLiteral("Communications error,Disconnect to machine,Please check the USB connection"),
        QMessageBox::Ok);
    ui->widget->textChanged(device->isChineseUi() ? QStringLiteral("离线") : QStringLiteral("Offline"));
}

void FormToolButton::timeOut()
{
    IDEVICE *device = appObject->m_device;
    // Counts calls. Every 30th call runs the error check, and the count wraps at the first
    // multiple of 30 above 10000, which is 10020, back to 0.
    ++m_tick;
    if (m_tick % 30 == 0) {
        if (m_tick > 10000)
            m_tick = 0;
        // A count of failed exchanges would feed this warning; nothing counts them yet,
        // so the count stays 0 or 100 and the warning never shows.
        if (device->isOnline() > 0 && device->pendingFlag() != PENDING_SENT && ui->btnConnect->isEnabled() &&
            m_commErrorCount == 4) {
            device->deviceParams();
            const bool chinese = m_chineseUi != 0;
            QMessageBox::warning(nullptr, chinese ? QStringLiteral("通讯出错") : QStringLiteral("Communication error"),
                                 chinese ? QStringLiteral("通讯出错，请检查：通讯线是否连接好，机器正常工作。")
                                         : QStringLiteral("communication error."),
                                 QMessageBox::Ok);
            m_commErrorCount = 0;
        }
    }

    // A language switch made elsewhere shows up as a difference from the cache. The connect style
    // is then built again for the current online state.
    const unsigned char chinese = device->isChineseUi() ? 1 : 0;
    if (chinese != m_chineseUi) {
        m_chineseUi = chinese;
        setConnectStyle(device->isOnline() == 1);
    }

    const DeviceParams params = device->deviceParams();
    // The panel counts as locked when device parameter 1 or 2 is nonzero. The button then offers
    // the opposite action.
    const bool locked = params[1] != 0 || params[2] != 0;
    const QString lockText = locked ? (m_chineseUi ? QStringLiteral("解锁") : QStringLiteral("Unlock"))
                                    : (m_chineseUi ? QStringLiteral("加锁") : QStringLiteral("lock"));
    // The text is set only when it differs, so a steady state does not update the button on every
    // tick.
    if (ui->btnlock->text() != lockText)
        ui->btnlock->setText(lockText);
}

void FormToolButton::on_btnConnect_clicked()
{
}

void FormToolButton::on_btnConnect_clicked(bool)
{
}

void FormToolButton::opendevice6_gui()
{
    takeInOpenEdit();
    // Link mode is set before the run so the protocol uses USB. Mode 1 is saved for USB, and the
    // serial action saves 0.
    appObject->m_protocol->setLinkMode(LINK_USB);
    connectUsb();
    AppSettings::writeConnectMode(1);
}

void FormToolButton::opendevice3_gui()
{
    takeInOpenEdit();
    appObject->m_protocol->setLinkMode(LINK_SERIAL);
    connectSerial();
    AppSettings::writeConnectMode(0);
}

void FormToolButton::connectUsb()
{
    // A call made while a run is still under way returns at once without starting another.
    if (m_connectRunning)
        return;
    m_connectRunning = true;
    runConnect(Link::Usb);
    m_connectRunning = false;
}

void FormToolButton::connectSerial()
{
    if (m_connectRunning)
        return;
    m_connectRunning = true;
    runConnect(Link::Serial);
    m_connectRunning = false;
}

// What one run of a connect procedure carries from step to step.
struct FormToolButton::ConnectRun
{
    explicit ConnectRun(Link runLink) : link(runLink) {}

    bool usb() const { return link == Link::Usb; }

    const Link link;
    QProgressDialog progress;
    // The serial port the search found last (serial only).
    int port = NO_PORT;
    // Tells finishConnect and endForClosedWindow whether the busy cursor has to be restored.
    bool cursorSet = false;
    // Set by readCodeTables only when both code tables arrived; readCurrentProgram reads the
    // program only when it is set.
    bool tablesOk = false;
    // Set when the connect reply carries the wrong version byte; finishConnect then refuses the
    // link with the version warning.
    bool versionBad = false;
    // Whether the run ends online. finishConnect arms the link-loss warning only when it is set.
    bool linkUp = false;
};

void FormToolButton::runConnect(Link link)
{
    // Until the procedure has brought the link up, it reports what goes wrong itself: a
    // lost USB link during its reads is one of its failures, not a second message.
    m_warnOnLinkLoss = false;
    ConnectRun run(link);
    using Step = StepEnd (FormToolButton::*)(ConnectRun &);
    // The second step is the only one that differs by link: USB opens its device, while serial
    // first searches the ports.
    const Step steps[] = {
        &FormToolButton::beginConnect,
        link == Link::Usb ? &FormToolButton::openUsbDevice : &FormToolButton::searchSerialDevice,
        &FormToolButton::connectDevice,
        &FormToolButton::readCodeTables,
        &FormToolButton::readCurrentProgram,
    };
    StepEnd end = StepEnd::Next;
    // Stops at the first step that does not return Next.
    for (const Step step : steps) {
        end = (this->*step)(run);
        if (end != StepEnd::Next)
            break;
    }
    // Next and Finish both lead to finishConnect. Stop skips it, because giveUp has already
    // re-enabled the button and put the model offline. finishConnect may itself return
    // WindowClosed.
    if (end == StepEnd::Next || end == StepEnd::Finish)
        end = finishConnect(run);
    // The window may be closed during any wait, also the start-up connect's before the
    // event loop runs. The close takes the link down; the procedure then ends where it
    // stands, so that the program can end within one reply wait.
    if (end == StepEnd::WindowClosed)
        endForClosedWindow(run);
}

FormToolButton::StepEnd FormToolButton::beginConnect(ConnectRun &run)
{
    IDEVICE *device = appObject->m_device;
    if (device->isOnline() < 1) {
        // When offline, the editor moves to CH_MUSIC_L and its page before connecting.
        device->selectChannel(CH_MUSIC_L);
        device->notifyRefresh(EV_SHOW_PAGE, PAGE_TYPE_MUSIC_L, 0);
    }
    m_programErrorMark = 0;
    m_commErrorCount = CONNECT_RUNNING;
    m_readNamesMark = NAMES_TO_READ;
    ui->btnConnect->setEnabled(false);
    // The mark is cleared on both sides of the wait, so a reply landing during those 30 ms does
    // not count for the steps that follow.
    appObject->m_replyMark = 0;
    delayMs(30);
    if (appObject->windowClosed())
        return StepEnd::WindowClosed;
    appObject->m_replyMark = 0;
    prepareProgressWindow(run.progress, device->isChineseUi());
    return StepEnd::Next;
}

FormToolButton::StepEnd FormToolButton::openUsbDevice(ConnectRun &run)
{
    IDEVICE *device = appObject->m_device;
    // When already online, the run skips the open and goes on, so that connectDevice can drop the
    // link.
    if (device->isOnline() < 1) {
        appObject->protocolEngine()->closeUsb();
        delayMs(50);
        if (appObject->windowClosed())
            return StepEnd::WindowClosed;
        // A USB device that will not open ends the run with its warning, through giveUp.
        if (!appObject->m_usb->open())
            return giveUp(ConnectFailure::UsbNotOpened);
    }
    setConnectTexts(run.progress, device->isChineseUi());
    return StepEnd::Next;
}

FormToolButton::StepEnd FormToolButton::searchSerialDevice(ConnectRun &run)
{
    IDEVICE *device = appObject->m_device;
    QProgressDialog &progress = run.progress;
    // Starts as found so that a run begun while online, which does no search, passes the found ==
    // 0 test below.
    int found = DEVICE_FOUND_MARK;
    if (device->isOnline() < 1) {
        // The search probes the ports on a line of its own; the main line must let go.
        appObject->protocolEngine()->closeSerialPort();
        appObject->m_serialPort->setPort(NO_PORT);
        delayMs(100);
        if (appObject->windowClosed())
            return StepEnd::WindowClosed;
        if (!appObject->m_searcher->startSearch())
            return giveUp(ConnectFailure::NoSerialPort);
        delayMs(100);
        delayMs(100);
        const bool chinese = device->isChineseUi();
        progress.setWindowTitle(chinese ? QStringLiteral("连机操作") : QStringLiteral("Online"));
        progress.setLabelText(chinese ? QStringLiteral("搜索设备...") : QStringLiteral("Search..."));
        int step = 0;
        int mark = 0;
        do {
            delayMs(25);
            mark = appObject->m_replyMark;
            ++step;
            if (mark > SEARCH_FOUND)
                step = SEARCH_DONE_STEP;
            progress.setValue(step);
        } while (step < SEARCH_ROUNDS && !appObject->windowClosed());
        progress.setValue(100);
        delayMs(30);
        // The last mark read. Only exactly 0 counts as no device; any other value lets the run go
        // on.
        found = mark;
    }
    if (appObject->windowClosed())
        return StepEnd::WindowClosed;
    // Taken even without a search, so dropLink can close the port the searcher reports.
    run.port = appObject->m_searcher->m_currentPort;
    setConnectTexts(progress, device->isChineseUi());
    if (found == 0) {
        // giveUp has already warned and put the model offline. The short wait and the second busy
        // clear follow it before the run stops.
        giveUp(ConnectFailure::NoDevice);
        delayMs(30);
        device->setBusyState(NOT_BUSY);
        return StepEnd::Stop;
    }
    return StepEnd::Next;
}

FormToolButton::StepEnd FormToolButton::connectDevice(ConnectRun &run)
{
    IDEVICE *device = appObject->m_device;
    const bool usb = run.usb();
    // Read before the wait: a link that was up at the start is dropped, and a run begun offline
    // tries to connect.
    const int onlineAtStart = device->isOnline();
    delayMs(usb ? 50 : 100);
    if (appObject->windowClosed())
        return StepEnd::WindowClosed;
    // Called while online, the procedure drops the link instead.
    if (onlineAtStart != 0)
        return dropLink(run.link, run.port) ? StepEnd::Finish : StepEnd::WindowClosed;

    QApplication::setOverrideCursor(Qt::BusyCursor);
    run.cursorSet = true;
    device->setBusyState(BUSY);
    // The USB device is opened at most twice, with 50 ms between tries.
    if (usb) {
        if (!appObject->m_usb->isOpen()) {
            appObject->m_usb->open();
            delayMs(50);
            if (appObject->windowClosed())
                return StepEnd::WindowClosed;
            if (!appObject->m_usb->isOpen())
                appObject->m_usb->open();
        }
        delayMs(20);
        delayMs(10);
    } else if (!openSerialForConnect(run.port) && !appObject->windowClosed()) {
        QApplication::restoreOverrideCursor();
        run.cursorSet = false;
        run.progress.setValue(100);
        run.progress.hide();
        return giveUp(ConnectFailure::NoDevice);
    }
    if (appObject->windowClosed())
        return StepEnd::WindowClosed;

    // Sends the connect command, then waits 300 ms on USB or 200 ms on serial for the reply to set
    // the model online.
    device->connect();
    qDebug().noquote() << "Send_CMD_CONNECT" << (usb ? "a" : "e");
    delayMs(usb ? 300 : 200);
    // Given up before it is looked at: a reply that comes after the look must not bring
    // the editor online behind the procedure's back.
    if (device->isOnline() < 1)
        appObject->remoteDevice()->abandonConnect();
    if (appObject->windowClosed())
        return StepEnd::WindowClosed;
    // Without a connect reply the parameters are an earlier device's (or none), so the
    // version can only be judged once the device has answered.
    if (device->isOnline() < 1) {
        device->setOnline(0);
        const bool chinese = device->isChineseUi();
        ui->widget->textChanged(QString::fromUtf8(chinese ? kNoReplyChinese : kNoReplyEnglish));
        return StepEnd::Finish;
    }
    // The byte must match the link type: 1 for USB, 10 for serial. A mismatch drops the link and
    // leaves the warning to finishConnect.
    if (device->deviceParams()[VERSION_PARAM] != (usb ? USB_DEVICE_VERSION : SERIAL_DEVICE_VERSION)) {
        run.versionBad = true;
        device->setOnline(0);
        return dropLink(run.link, run.port) ? StepEnd::Finish : StepEnd::WindowClosed;
    }
    return StepEnd::Next;
}

// At most 22 opens are tried: one at the start, up to 20 retries, and one last try. Each retry and
// each open stops once the window is closed.
bool FormToolButton::openSerialForConnect(int port)
{
    ISerialPort *serial = appObject->m_serialPort;
    selectSerialPort(port);
    delayMs(80);
    serial->open();
    delayMs(30);
    // A port the search has just let go may take a moment to open again; one that stays
    // shut (taken by another program, unplugged) must not keep the editor busy for good.
    for (int attempt = 0; !serial->isOpen() && attempt < SERIAL_REOPEN_ATTEMPTS && !appObject->windowClosed();
         ++attempt) {
        delayMs(50);
        serial->open();
        delayMs(80);
    }
    delayMs(10);
    delayMs(10);
    if (!serial->isOpen() && !appObject->windowClosed())
        serial->open();
    delayMs(10);
    delayMs(10);
    return serial->isOpen();
}

FormToolButton::StepEnd FormToolButton::readCodeTables(ConnectRun &run)
{
    IDEVICE *device = appObject->m_device;
    QProgressDialog &progress = run.progress;
    // Each table gets 350 ms on USB and 200 ms on serial.
    const unsigned tableWaitMs = run.usb() ? 350 : 200;

    progress.setValue(3);
    delayMs(10);
    if (appObject->windowClosed())
        return StepEnd::WindowClosed;
    appObject->m_replyMark = 0;
    // The RS232 table is read first. The IR table is asked for only if the RS232 table arrived,
    // and tablesOk needs both.
    device->readRs232CodeTable();
    delayMs(tableWaitMs);
    if (appObject->windowClosed())
        return StepEnd::WindowClosed;
    bool tablesOk = appObject->m_replyMark > TABLE_ARRIVED;
    if (tablesOk)
        progress.setValue(70);
    appObject->m_replyMark = 0;
    if (tablesOk) {
        device->readIrCodeTable();
        delayMs(tableWaitMs);
        if (appObject->windowClosed())
            return StepEnd::WindowClosed;
        tablesOk = appObject->m_replyMark > TABLE_ARRIVED;
        if (tablesOk)
            progress.setValue(80);
    }
    appObject->m_replyMark = 0;
    progress.setValue(85);
    // The recall volume mode is only asked for; no wait or check follows it here.
    device->readRecallVolumeMode();
    // A new link starts with the volumes of the program the device holds.
    appObject->m_currentIsProgramOne = 1;
    run.tablesOk = tablesOk;
    return StepEnd::Next;
}

FormToolButton::StepEnd FormToolButton::readCurrentProgram(ConnectRun &run)
{
    IDEVICE *device = appObject->m_device;
    QProgressDialog &progress = run.progress;
    bool programOk = false;
    if (run.tablesOk) {
        // The current program is read only when the tables arrived and the program page exists;
        // otherwise programOk stays false.
        programOk = pageFormProg && pageFormProg->readProgramFromDevice(FormProg::CURRENT_PROGRAM);
        progress.setValue(90);
    }
    delayMs(150);
    if (appObject->windowClosed())
        return StepEnd::WindowClosed;
    device->setBusyState(BUSY);
    if (appObject->m_replyMark > TABLE_ARRIVED)
        progress.setValue(95);
    progress.setValue(100);

    // The link counts as up only when the model is online and the program was read.
    run.linkUp = device->isOnline() >= 1 && programOk;
    if (run.linkUp) {
        setConnectStyle(true);
        // While the link is up, the action for the other transport stays disabled.
        otherTransportAction(run.link)->setEnabled(false);
    } else if (!dropLinkQuietly(run.link, run.port)) {
        return StepEnd::WindowClosed;
    }
    // On USB the lost-link mark is cleared whether or not the link came up.
    if (run.usb())
        appObject->m_usbLinkLost = 0;
    return StepEnd::Next;
}

FormToolButton::StepEnd FormToolButton::finishConnect(ConnectRun &run)
{
    IDEVICE *device = appObject->m_device;
    if (run.cursorSet) {
        QApplication::restoreOverrideCursor();
        run.cursorSet = false;
    }
    device->setBusyState(NOT_BUSY);
    run.progress.setValue(100);
    run.progress.hide();
    delayMs(30);
    if (appObject->windowClosed())
        return StepEnd::WindowClosed;
    // A bad version is refused here, after the progress window is gone. The program-error check
    // still follows it.
    if (run.versionBad && !refuseLink(run.link, run.port, true))
        return StepEnd::WindowClosed;
    if (m_programErrorMark >= PROGRAM_ERROR_SEEN) {
        if (!refuseLink(run.link, run.port, false))
            return StepEnd::WindowClosed;
        run.linkUp = false;
    }
    // The link-loss warning is armed only for a link that is up, as the last act of the run.
    m_warnOnLinkLoss = run.linkUp;
    ui->btnConnect->setEnabled(true);
    m_commErrorCount = 0;
    return StepEnd::Next;
}

// Cleans up without waits or messages, so the program can end quickly. The model's online state is
// left to the close.
void FormToolButton::endForClosedWindow(ConnectRun &run)
{
    if (run.cursorSet)
        QApplication::restoreOverrideCursor();
    appObject->m_device->setBusyState(NOT_BUSY);
    run.progress.hide();
    ui->btnConnect->setEnabled(true);
    m_commErrorCount = 0;
}

// Always returns Stop. It clears busy, shows the warning for the failure, re-enables the button
// and puts the model offline.
FormToolButton::StepEnd FormToolButton::giveUp(ConnectFailure failure)
{
    IDEVICE *device = appObject->m_device;
    device->setBusyState(NOT_BUSY);
    switch (failure) {
    case ConnectFailure::UsbNotOpened:
        warn(this, kUsbNotOpened);
        break;
    case ConnectFailure::NoSerialPort:
        warn(this, kNoSerialPort);
        break;
    case ConnectFailure::NoDevice:
        warn(this, kNoDevice);
        break;
    }
    ui->btnConnect->setEnabled(true);
    device->setOnline(0);
    m_commErrorCount = 0;
    return StepEnd::Stop;
}

// Opens the transport if needed, sends the disconnect and waits 350 ms. A serial port is closed
// afterwards, and both connect actions become usable again.
bool FormToolButton::dropLinkQuietly(Link link, int port)
{
    IDEVICE *device = appObject->m_device;
    if (link == Link::Serial)
        selectSerialPort(port);
    openTransport(link);
    delayMs(10);
    // The close has sent its own disconnect.
    if (appObject->windowClosed())
        return false;
    device->disconnect();
    delayMs(350);
    if (link == Link::Serial)
        appObject->protocolEngine()->closeSerialPort();
    setConnectStyle(false);
    otherTransportAction(link)->setEnabled(true);
    return !appObject->windowClosed();
}

bool FormToolButton::dropLink(Link link, int port)
{
    IDEVICE *device = appObject->m_device;
    // Parameters 1 to 3 are the device's panel lock; without a device there is no lock.
    for (unsigned char param : {1, 2, 3})
        device->setDeviceParam(param, 0);
    // EV_CONNECTED with 0 tells the listeners that the link is down.
    device->notifyRefresh(EV_CONNECTED, 0, 0);
    qDebug().noquote() << "Send_CMD_CONNECT" << (link == Link::Usb ? "b" : "f");
    if (link == Link::Serial)
        selectSerialPort(port);
    openTransport(link);
    delayMs(10);
    if (appObject->windowClosed())
        return false;
    device->disconnect();
    // USB gets 500 ms after the disconnect and serial 350 ms before its port is closed.
    delayMs(link == Link::Usb ? 500 : 350);
    if (link == Link::Serial)
        appObject->protocolEngine()->closeSerialPort();
    setConnectStyle(false);
    otherTransportAction(link)->setEnabled(true);
    return !appObject->windowClosed();
}

// Clears the lock and announces the link as down as dropLink does. It puts the model online for
// the disconnect and offline right after it, then warns. It returns false only when the window
// closed.
bool FormToolButton::refuseLink(Link link, int port, bool versionError)
{
    const bool usb = link == Link::Usb;
    IDEVICE *device = appObject->m_device;
    if (!usb)
        selectSerialPort(port);
    openTransport(link);
    delayMs(10);
    if (appObject->windowClosed())
        return false;
    for (unsigned char param : {1, 2, 3})
        device->setDeviceParam(param, 0);
    device->notifyRefresh(EV_CONNECTED, 0, 0);
    qDebug().noquote() << "Send_CMD_CONNECT" << (versionError ? (usb ? "c" : "g") : (usb ? "d" : "h"));
    qDebug().noquote() << "ConnectState" << (versionError ? (usb ? "1" : "3") : (usb ? "2" : "4"));
    device->setOnline(1);
    device->disconnect();
    // Only a USB link refused for a program error waits after the disconnect.
    if (!versionError && usb)
        delayMs(500);
    if (!usb)
        appObject->protocolEngine()->closeSerialPort();
    device->setOnline(0);
    setConnectStyle(false);
    otherTransportAction(link)->setEnabled(true);
    if (appObject->windowClosed())
        return false;
    warn(this, versionError ? kVersionError : kDataError);
    return true;
}

void FormToolButton::openTransport(Link link)
{
    // Opens the transport only when it is shut, so a port that is already open is left as it is.
    if (link == Link::Usb) {
        if (!appObject->m_usb->isOpen())
            appObject->m_usb->open();
    } else if (!appObject->m_serialPort->isOpen()) {
        appObject->m_serialPort->open();
    }
}

void FormToolButton::selectSerialPort(int port)
{
    // Changing the number of an open port closes it behind the engine's back; closing it
    // first waits until no transfer is using it.
    ISerialPort *serial = appObject->m_serialPort;
    // Asking for the current port number does nothing, so the open port stays in use.
    if (serial->port() == port)
        return;
    appObject->protocolEngine()->closeSerialPort();
    serial->setPort(port);
}

// USB returns the serial action and serial the USB one. Callers disable it while a link is up and
// enable it again when the link is dropped.
QAction *FormToolButton::otherTransportAction(Link link) const
{
    return link == Link::Usb ? m_serialAction : m_usbAction;
}

void FormToolButton::changeEvent(QEvent *event)
{
    // Qt's translation comes and goes with the language switch; the form's own texts it
    // brings back are replaced by the program's for the language shown.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        applyLanguageTexts();
    }
    QWidget::changeEvent(event);
}

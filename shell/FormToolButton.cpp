#include "shell/FormToolButton.h"

#include "app/AppSettings.h"
#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/PagePointers.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/CDeviceSearcher.h"
#include "link/IPROTOCOL.h"
#include "pages/programs/FormProg.h"
#include "pages/setup/FormDeviceSetup.h"
#include "pages/setup/FormSystemSetup.h"
#include "shell/CWidgetStatus.h"
#include "shell/DialogAbout.h"
#include "ui_FormToolButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QUrl>

namespace {

// A finished send check: the device answered, so the error count starts again.
constexpr int EV_SEND_CHECK_DONE = 5;
constexpr int NAMES_TO_READ = 15;
constexpr int NAMES_READ = 112;
constexpr int PROGRAM_ERROR = 100;
constexpr unsigned char PENDING_SENT = 100;

QString connectStyleSheet(bool online)
{
    const QString picture = online ? QStringLiteral("btn_offline_") : QStringLiteral("btn_online_");
    const QString rule =
        QStringLiteral("QPushButton#btnConnect%1{background:url(:/wy/Wy/%2%3.png); border:none; color:black;}");
    return rule.arg(QString(), picture, QStringLiteral("1")) + QLatin1Char('\n') +
           rule.arg(QStringLiteral(":hover"), picture, QStringLiteral("2")) + QLatin1Char('\n') +
           rule.arg(QStringLiteral(":pressed"), picture, QStringLiteral("3"));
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
    progress.setWindowFlags(Qt::ToolTip);
}

} // namespace

FormToolButton::FormToolButton(QWidget *parent) : QWidget(parent), ui(new Ui::FormToolButton)
{
    ui->setupUi(this);
    QFont menuFont;
    menuFont.setPointSize(12);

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
    device->setCommStatus(ui->widget);
    appObject->m_searcher->setCommStatus(ui->widget);

    device->attach(this);
    connect(this, &FormToolButton::notifyRefresh, this, &FormToolButton::onRefresh);
    connect(this, &FormToolButton::notifyTimeOut, this, &FormToolButton::onTimeOut);

    m_programErrorMark = 0;
    m_tick = 0;
    m_commErrorCount = 0;
    m_readNamesMark = 0;
    m_chineseUi = device->isChineseUi() ? 1 : 0;

    applyLanguageTexts();
    setConnectStyle(false);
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

CWidgetStatus *FormToolButton::statusLine() const
{
    return ui->widget;
}

void FormToolButton::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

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
    const QString style = connectStyleSheet(online);
    if (ui->btnConnect->styleSheet() != style)
        ui->btnConnect->setStyleSheet(style);
}

void FormToolButton::on_btnlanguage_clicked()
{
    IDEVICE *device = appObject->m_device;
    const bool chinese = !device->isChineseUi();
    device->setChineseUi(chinese);
    ui->btnlanguage->setText(chinese ? QStringLiteral("English") : QStringLiteral("中文"));

    device->notifyRefresh(EV_LANGUAGE_CHANGED, chinese ? 1 : 0, 0);
    applyLanguageTexts();
    if (device->isOnline() > 0)
        ui->widget->textChanged(chinese ? QStringLiteral("发送成功") : QStringLiteral("Send is OK"));
    else
        ui->widget->textChanged(chinese ? QStringLiteral("离线") : QStringLiteral("Offline"));
    AppSettings::writeChineseUi(chinese);
}

void FormToolButton::on_btnFile_clicked()
{
    appObject->m_device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 2, 0);
}

void FormToolButton::on_btnsystemsetup_clicked()
{
    appObject->m_device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 2, 0);
}

void FormToolButton::on_btnDevice_clicked()
{
    IDEVICE *device = appObject->m_device;
    ui->btnDevice->setEnabled(false);
    device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 1, 0);

    // The program names are read once after each connect, on the first press.
    if (m_readNamesMark == NAMES_TO_READ && device->isOnline() > 0) {
        QProgressDialog progress;
        prepareProgressWindow(progress, device->isChineseUi());
        for (int program = 1; program <= 15; ++program) {
            appObject->m_replyMark = 0;
            device->readProgramName(static_cast<unsigned char>(program));
            delayMs(50);
            progress.setValue(program + 15);
        }
        progress.setValue(100);
        progress.close();
    }
    m_readNamesMark = NAMES_READ;
    ui->btnDevice->setEnabled(true);
}

void FormToolButton::on_btnlock_clicked()
{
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
    DialogAbout about(this);
    about.retranslate(appObject->m_device->isChineseUi());
    about.exec();
}

void FormToolButton::on_btnhelp_help_clicked()
{
    const QString document = m_chineseUi ? QStringLiteral("/Help.chm") : QStringLiteral("/Help_En.chm");
    QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + document));
}

void FormToolButton::onRefresh(int cmd, int arg1, int arg2)
{
    switch (cmd) {
    case EV_LINK_CHECK:
    case EV_SEND_CHECK_DONE:
        m_commErrorCount = 0;
        break;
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

void FormToolButton::linkClosingOnPurpose()
{
    m_linkLossReported = true;
}

void FormToolButton::warnLinkLost()
{
    // A lost link is announced again by every command that was still on its way and by
    // the disconnect posted after it; the user hears of it once.
    if (m_linkLossReported)
        return;
    m_linkLossReported = true;
    IDEVICE *device = appObject->m_device;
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

    const unsigned char chinese = device->isChineseUi() ? 1 : 0;
    if (chinese != m_chineseUi) {
        m_chineseUi = chinese;
        setConnectStyle(device->isOnline() == 1);
    }

    const DeviceParams params = device->deviceParams();
    const bool locked = params[1] != 0 || params[2] != 0;
    const QString lockText = locked ? (m_chineseUi ? QStringLiteral("解锁") : QStringLiteral("Unlock"))
                                    : (m_chineseUi ? QStringLiteral("加锁") : QStringLiteral("lock"));
    if (ui->btnlock->text() != lockText)
        ui->btnlock->setText(lockText);
}

void FormToolButton::onTimeOut()
{
}

void FormToolButton::on_btnConnect_clicked()
{
}

void FormToolButton::on_btnConnect_clicked(bool)
{
}

void FormToolButton::opendevice6_gui()
{
    appObject->m_protocol->setLinkMode(LINK_USB);
    connectUsb();
    AppSettings::writeConnectMode(1);
}

void FormToolButton::opendevice3_gui()
{
    appObject->m_protocol->setLinkMode(LINK_SERIAL);
    connectSerial();
    AppSettings::writeConnectMode(0);
}

void FormToolButton::connectUsb()
{
    // Each attempt is a new link whose loss is worth a warning of its own.
    m_linkLossReported = false;
}

void FormToolButton::connectSerial()
{
    m_linkLossReported = false;
}

void FormToolButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

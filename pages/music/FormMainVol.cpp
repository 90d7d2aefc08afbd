#include "pages/music/FormMainVol.h"

#include "app/AskYesNo.h"
#include "app/CNOVARIK.h"
#include "app/PendingSends.h"
#include "app/SendPendingAtOnce.h"
#include "app/UiText.h"
#include "controls/UserEdit.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/PanelLock.h"
#include "device/ProgramImage.h"
#include "ui_FormMainVol.h"

#include <algorithm>

namespace {

constexpr unsigned char SYSTEM_DANCE_MODE = ImageOffset::DANCE_MODE - ImageOffset::SYSTEM_PARAMS;
constexpr unsigned char SYSTEM_MANUAL_MODE = ImageOffset::MANUAL_MODE - ImageOffset::SYSTEM_PARAMS;
// With 1 the device copies its sing bank into its dance bank.
constexpr unsigned char SYSTEM_COPY_SING_TO_DANCE = 32;
constexpr unsigned char RUN = 1;
constexpr int MUSIC_MAXIMUM_ITEM = 2;
constexpr int DESIGN_WIDTH = 365;

} // namespace

FormMainVol::FormMainVol(QWidget *parent) : QWidget(parent), ui(new Ui::FormMainVol)
{
    ui->setupUi(this);
    UserEdit::watchSpinBoxes(this);
    for (QWidget *control : {static_cast<QWidget *>(ui->pushButtonauto), static_cast<QWidget *>(ui->pushButtonsing),
                             static_cast<QWidget *>(ui->btn_copyto), static_cast<QWidget *>(ui->pushButtondance)})
        m_topRow.append({control, control->geometry()});
    IDEVICE *device = appObject->m_device;
    device->attach(this);
    connect(this, &FormMainVol::notifyRefresh, this, &FormMainVol::onRefresh);

    // Every strip starts in manual mode with the sing bank. It is built before any link
    // is up and tells the device nothing: a strip that did on its first tick would switch
    // the bank of a device connected before that tick.
    setManual(1);
    chooseBank(0);
    m_manualPending = 0;
    m_dancePending = 0;
    updateModeButtons();

    m_chinese = device->isChineseUi() ? 1 : 0;
    retranslate();
}

FormMainVol::~FormMainVol()
{
    appObject->m_device->detach(this);
    delete ui;
}

void FormMainVol::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormMainVol::timeOut()
{
    onTimeOut(); // not through a signal: the tick runs ten times a second
}

// Some pages give the strip less than the width it was drawn for; the top row then shares
// what there is in its drawn proportions, so that no button is cut off.
void FormMainVol::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const double scale = std::min(1.0, double(width()) / DESIGN_WIDTH);
    for (const auto &[control, place] : std::as_const(m_topRow))
        control->setGeometry(qRound(place.x() * scale), place.y(), qRound(place.width() * scale), place.height());
}

void FormMainVol::updateModeButtons()
{
    const bool manual = m_manual != 0;
    ui->pushButtonauto->setChecked(!manual);
    ui->pushButtonsing->setChecked(manual && m_dance == 0);
    ui->pushButtondance->setChecked(manual && m_dance == 1);
}

void FormMainVol::setManual(unsigned char manual)
{
    m_manual = manual;
    programImage[ImageOffset::MANUAL_MODE] = manual;
    PendingSends::raise(m_manualPending);
}

void FormMainVol::chooseBank(unsigned char dance)
{
    m_dance = dance;
    programImage[ImageOffset::DANCE_MODE] = dance;
    PendingSends::raise(m_dancePending);
    IDEVICE *device = appObject->m_device;
    device->setDanceMode(dance);
    device->selectBand(0);
    device->notifyRefresh(EV_CURVES_CHANGED, device->currentChannel(), 0);
    emit changedance();
}

void FormMainVol::on_pushButtonauto_clicked()
{
    // The pages send their pending values for the bank shown; once another bank or mode
    // is chosen they reload, and a value set just before, with no tick between (a quick
    // click), would be lost or sent for the wrong bank.
    sendPendingBeforeSwitch();
    ui->pushButtonauto->setChecked(true);
    ui->pushButtonsing->setChecked(false);
    ui->pushButtondance->setChecked(false);
    // The bank the device uses while it chooses by itself stays as it was.
    setManual(0);
    appObject->m_device->setManualMode(0);
}

void FormMainVol::on_pushButtonman_clicked()
{
    sendPendingBeforeSwitch();
    ui->pushButtonman->setChecked(true);
    ui->pushButtonsing->setEnabled(true);
    ui->pushButtondance->setEnabled(true);
    setManual(1);
    appObject->m_device->setManualMode(1);
    updateModeButtons();
}

void FormMainVol::on_pushButtonsing_clicked()
{
    sendPendingBeforeSwitch();
    ui->pushButtonsing->setChecked(true);
    ui->pushButtondance->setChecked(false);
    ui->pushButtonauto->setChecked(false);
    setManual(1);
    chooseBank(0);
}

void FormMainVol::on_pushButtondance_clicked()
{
    sendPendingBeforeSwitch();
    ui->pushButtondance->setChecked(true);
    ui->pushButtonsing->setChecked(false);
    ui->pushButtonauto->setChecked(false);
    setManual(1);
    chooseBank(1);
}

void FormMainVol::on_btn_copyto_clicked()
{
    sendPendingBeforeSwitch();
    IDEVICE *device = appObject->m_device;
    if (!askYesNo(this, device->isChineseUi(), "Copy", "复制", "Do You Want To Copy Sing Data To Disco ?",
                  "确定将演唱数据复制到热舞模式?"))
        return;
    device->sendSystemParam(SYSTEM_COPY_SING_TO_DANCE, RUN);
    device->copySingToDance(1);
    // The copy leaves the device in manual mode on the bank it had.
    setManual(1);
    chooseBank(m_dance == 1 ? 1 : 0);
}

void FormMainVol::onTimeOut()
{
    IDEVICE *device = appObject->m_device;
    const unsigned char chinese = device->isChineseUi() ? 1 : 0;
    if (chinese != m_chinese) {
        m_chinese = chinese;
        retranslate();
    }
    if (PendingSends::take(m_manualPending))
        device->sendSystemParam(SYSTEM_MANUAL_MODE, m_manual);
    if (PendingSends::take(m_dancePending))
        device->sendSystemParam(SYSTEM_DANCE_MODE, m_dance);
}

void FormMainVol::onRefresh(int cmd, int arg1, int arg2)
{
    switch (cmd) {
    case EV_CONNECTED: {
        // The panel lock's music volume option also holds the music input gain.
        const DeviceParams params = appObject->m_device->deviceParams();
        ui->groupBox_3->setEnabled((params[PanelLock::MUSIC_VOLUME.byte] & PanelLock::MUSIC_VOLUME.bit) == 0);
        break;
    }
    case EV_PROGRAM_LOADED:
        // Bytes past 1 name no mode and no bank: they read as the highest.
        m_dance = std::min<unsigned char>(programImage[ImageOffset::DANCE_MODE], 1);
        m_manual = std::min<unsigned char>(programImage[ImageOffset::MANUAL_MODE], 1);
        updateModeButtons();
        break;
    case EV_SETTING_CHANGED:
        if (arg2 == MUSIC_MAXIMUM_ITEM) {
            ui->spinbox_input_gain->setRange(0, arg1);
            ui->slider_input_gain->setRange(0, arg1);
        }
        break;
    default:
        break;
    }
}

void FormMainVol::retranslate()
{
    const bool zh = m_chinese != 0;
    ui->label1->setText(uiText(zh, "Music Input Vol", "音乐输入音量"));
    ui->label2->setText(uiText(zh, "Left Vol", "左音量"));
    ui->label3->setText(uiText(zh, "Right Vol", "右音量"));
    for (QPushButton *mute : {ui->btn_input_mute, ui->btn_left_mute, ui->btn_right_mute})
        mute->setText(uiText(zh, "Mute", "静音"));
    ui->btn_copyto->setText(uiText(zh, "Copy To >>", "复制到 >>"));
    ui->pushButtonauto->setText(uiText(zh, "Auto", "自动"));
    ui->pushButtonsing->setText(uiText(zh, "Sing", "演唱"));
    ui->pushButtondance->setText(uiText(zh, "Disco", "热舞"));
}

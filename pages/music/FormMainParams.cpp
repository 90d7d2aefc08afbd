/*
 * Edits the music input settings: the pitch step and its recovery mode, the music detect threshold
 * and time, the noise gate, the music source and the digital trim. Each slot first checks through
 * isEdit that the change came from the user, then stores the byte, writes the system settings into
 * the program image as well, and raises a pending flag. On each tick onTimeOut refreshes the
 * language and the current channel and sendPending sends every flagged value. Device events place
 * the lock covers, redraw the controls, or read a loaded program's bytes; updateWidgets redraws
 * under m_showing, so its changes are not taken as edits.
 */
#include "pages/music/FormMainParams.h"

#include "app/CNOVARIK.h"
#include "app/PendingSends.h"
#include "app/UiText.h"
#include "controls/UserEdit.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/PanelLock.h"
#include "device/ProgramImage.h"
#include "ui_FormMainParams.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Music module parameters of this page.
constexpr unsigned char MUSIC_NOISE_GATE_L = 8;
// The noise gate has a separate parameter for each music channel.
constexpr unsigned char MUSIC_NOISE_GATE_R = 24;
constexpr unsigned char MUSIC_PITCH = 32;
constexpr unsigned char MUSIC_SPDIF_TRIM = 34;

// System parameters of this page; the image keeps each at SYSTEM_PARAMS + id.
constexpr unsigned char SYSTEM_LINE_INPUT = 6;
constexpr unsigned char SYSTEM_OPTICAL_INPUT = 8;
constexpr unsigned char SYSTEM_DETECT_THRESHOLD = 9;
constexpr unsigned char SYSTEM_DETECT_TIME = 10;
constexpr unsigned char SYSTEM_PITCH_RECOVER = 30;

// Music bytes of the program image that this page reads.
constexpr int IMAGE_PITCH = 183;
constexpr int IMAGE_SPDIF_TRIM = 185;
constexpr int IMAGE_NOISE_GATE_L = 211;
constexpr int IMAGE_VOLUME_L = 213;
constexpr int IMAGE_NOISE_GATE_R = 238;
constexpr int IMAGE_VOLUME_R = 240;

// The threshold box shows -60..0 dB over raw bytes 0..60, e.g. -20 dB is byte 40.
constexpr int THRESHOLD_OFFSET = 60; // raw = shown dB + 60
// The noise gate list holds 50 entries; the slider may show a larger gate.
constexpr int NOISE_GATE_STEPS = 50;
// The recovery list has two entries, Auto and NotAuto; other bytes select none.
constexpr int RECOVER_CHOICES = 2;

int systemByte(unsigned char id)
{
    // System settings sit in the image at a fixed base plus their id, e.g. the detect time at
    // SYSTEM_PARAMS + 10.
    return ImageOffset::SYSTEM_PARAMS + id;
}

// Trim steps 0..4 stand for -12, -9, -6, -3 and 0 dB; the device counts half decibels
// from -12 dB.
unsigned char trimFromStep(int step)
{
    // Step 4 gives 0 dB and byte 24, the page's default; step 2 gives -6 dB and byte 12.
    const float db = -12.0f + 3.0f * static_cast<float>(step);
    return static_cast<unsigned char>((db + 12.0f) * 2.0f);
}

int stepFromTrim(unsigned char trim)
{
    // Inverse of trimFromStep, truncating: byte 24 gives 24 x 0.5 / 3 = 4, and byte 13 gives 2.17,
    // shown as step 2.
    return static_cast<int>((static_cast<float>(trim) * 0.5f) / 3.0f);
}

} // namespace

FormMainParams::FormMainParams(QWidget *parent) : QWidget(parent), ui(new Ui::FormMainParams)
{
    ui->setupUi(this);
    UserEdit::watchSpinBoxes(this);
    // The form's own background colour needs a styled background on a widget subclass.
    setAttribute(Qt::WA_StyledBackground);
    // Both covers start hidden until EV_CONNECTED places them from the panel lock.
    ui->THR_ProgMusPar->hide();
    ui->THR_pitch->hide();

    IDEVICE *device = appObject->m_device;
    device->attach(this);
    connect(this, &FormMainParams::notifyRefresh, this, &FormMainParams::onRefresh);

    // The source list is filled before updateWidgets selects an entry in it, and retranslate
    // follows once the language flag is known.
    fillSourceCombo();
    updateWidgets();
    m_chinese = device->isChineseUi() ? 1 : 0;
    retranslate();
}

FormMainParams::~FormMainParams()
{
    // Off the model's list first: no event or tick may reach a page being taken apart.
    appObject->m_device->detach(this);
    delete ui;
}

void FormMainParams::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormMainParams::timeOut()
{
    onTimeOut(); // not through a signal: the tick runs ten times a second
}

bool FormMainParams::isEdit(const QWidget *control) const
{
    // Both conditions must hold: m_showing rules out the page's own redraws, and UserEdit decides
    // whether the control itself was edited.
    return !m_showing && UserEdit::isUserEdit(control);
}

// ---- value slots ----

void FormMainParams::editPitch(int step)
{
    // Only steps 0..14 are taken, which also drops the -1 a list reports with no current item.
    if (step < 0 || step >= PITCH_STEPS)
        return;
    m_pitchKey = static_cast<unsigned char>(step);
    PendingSends::raise(m_pitchPending);
}

void FormMainParams::on_vol_mus_Slider_2_valueChanged(int value)
{
    if (!isEdit(ui->vol_mus_Slider_2))
        return;
    // Slider and list show the same pitch step, so each edit copies itself into its partner.
    ui->combobox_noisegate_2->setCurrentIndex(value);
    editPitch(value);
}

void FormMainParams::on_combobox_noisegate_2_currentIndexChanged(int index)
{
    if (!isEdit(ui->combobox_noisegate_2))
        return;
    ui->vol_mus_Slider_2->setValue(index);
    editPitch(index);
}

void FormMainParams::on_comboBox_ptif_currentIndexChanged(int index)
{
    if (!isEdit(ui->comboBox_ptif) || index < 0)
        return;
    m_pitchRecover = static_cast<unsigned char>(index);
    // Written into the image as well, since updateWidgets redraws this control from the image.
    programImage[systemByte(SYSTEM_PITCH_RECOVER)] = m_pitchRecover;
    PendingSends::raise(m_pitchRecoverPending);
}

void FormMainParams::on_spinbox_music_check_threshold_valueChanged(int value)
{
    if (!isEdit(ui->spinbox_music_check_threshold))
        return;
    // E.g. a box value of -20 dB stores 40.
    m_detectThreshold = static_cast<unsigned char>(value + THRESHOLD_OFFSET);
    programImage[systemByte(SYSTEM_DETECT_THRESHOLD)] = m_detectThreshold;
    PendingSends::raise(m_thresholdPending);
}

void FormMainParams::on_spinbox_music_check_time_valueChanged(int value)
{
    if (!isEdit(ui->spinbox_music_check_time))
        return;
    m_detectTime = static_cast<unsigned char>(value);
    programImage[systemByte(SYSTEM_DETECT_TIME)] = m_detectTime;
    PendingSends::raise(m_timePending);
}

void FormMainParams::on_combobox_noisegate_currentIndexChanged(int index)
{
    if (isEdit(ui->combobox_noisegate) && index >= 0)
        editNoiseGate(index);
}

void FormMainParams::on_noise_mus_Slider_valueChanged(int value)
{
    if (isEdit(ui->noise_mus_Slider))
        editNoiseGate(value);
}

// The partner control follows on the volumes event that the tick raises after sending.
void FormMainParams::editNoiseGate(int index)
{
    // Read now so the edit lands on the channel currently chosen on the device.
    m_channel = appObject->m_device->currentChannel();
    const auto gate = static_cast<unsigned char>(index);
    // A nonzero link byte sets both channels to the same gate.
    if (programImage[ImageOffset::MUSIC_LINK] != 0) {
        m_noiseGateL = gate;
        m_noiseGateR = gate;
    } else if (m_channel == CH_MUSIC_L) {
        m_noiseGateL = gate;
    } else if (m_channel == CH_MUSIC_R) {
        m_noiseGateR = gate;
    }
    // Raised even when the channel is neither music channel; sendPending then sends no parameter
    // for it.
    PendingSends::raise(m_noiseGatePending);
}

// The device always gets the pair: the analogue input, then whether the optical one
// overrides it.
void FormMainParams::on_comboBox_music_line_input_select_currentIndexChanged(int index)
{
    if (!isEdit(ui->comboBox_music_line_input_select) || index < 0)
        return;
    // Choosing optical keeps the last analogue input; choosing IN1 or IN2 clears the optical flag.
    if (index == SOURCE_OPTICAL) {
        m_opticalInput = 1;
    } else {
        m_opticalInput = 0;
        m_lineInput = static_cast<unsigned char>(index);
        programImage[systemByte(SYSTEM_LINE_INPUT)] = m_lineInput;
    }
    programImage[systemByte(SYSTEM_OPTICAL_INPUT)] = m_opticalInput;
    // Both flags are raised, so the tick always sends the line input before the optical flag.
    PendingSends::raise(m_lineInputPending);
    PendingSends::raise(m_opticalPending);
}

void FormMainParams::on_SpinBoxNumber_valueChanged(int value)
{
    if (!isEdit(ui->SpinBoxNumber))
        return;
    // The box holds the step 0..4 and the byte holds half decibels from -12 dB, e.g. step 3 stores
    // 18.
    m_spdifTrim = trimFromStep(value);
    PendingSends::raise(m_spdifTrimPending);
}

// ---- tick ----

void FormMainParams::onTimeOut()
{
    IDEVICE *device = appObject->m_device;
    const unsigned char chinese = device->isChineseUi() ? 1 : 0;
    if (chinese != m_chinese) {
        m_chinese = chinese;
        retranslate();
    }
    // Refreshed before sending, so a pending noise gate goes to the channel shown now.
    m_channel = device->currentChannel();
    sendPending();
}

void FormMainParams::sendPending()
{
    using PendingSends::take;
    IDEVICE *device = appObject->m_device;
    if (take(m_noiseGatePending)) {
        if (m_channel == CH_MUSIC_L)
            device->sendMusicParam(MUSIC_NOISE_GATE_L, m_noiseGateL);
        else if (m_channel == CH_MUSIC_R)
            device->sendMusicParam(MUSIC_NOISE_GATE_R, m_noiseGateR);
        // Raised after every noise gate send, whatever the channel; updateWidgets runs on this
        // event here and redraws the partner control.
        device->notifyRefresh(EV_VOLUMES_CHANGED, m_channel, 0);
    }
    if (take(m_pitchPending))
        device->sendMusicParam(MUSIC_PITCH, m_pitchKey);
    if (take(m_lineInputPending))
        device->sendSystemParam(SYSTEM_LINE_INPUT, m_lineInput);
    if (take(m_opticalPending))
        device->sendSystemParam(SYSTEM_OPTICAL_INPUT, m_opticalInput);
    if (take(m_spdifTrimPending))
        device->sendMusicParam(MUSIC_SPDIF_TRIM, m_spdifTrim);
    if (take(m_pitchRecoverPending))
        device->sendSystemParam(SYSTEM_PITCH_RECOVER, m_pitchRecover);
    if (take(m_thresholdPending))
        device->sendSystemParam(SYSTEM_DETECT_THRESHOLD, m_detectThreshold);
    if (take(m_timePending))
        device->sendSystemParam(SYSTEM_DETECT_TIME, m_detectTime);
}

// ---- events ----

void FormMainParams::onRefresh(int cmd, int, int)
{
    IDEVICE *device = appObject->m_device;
    // Refreshed on every event, since EV_VOLUMES_CHANGED redraws the current channel's gate.
    m_channel = device->currentChannel();
    switch (cmd) {
    case EV_CONNECTED:
        placeCovers();
        break;
    case EV_VOLUMES_CHANGED:
        updateWidgets();
        break;
    case EV_PROGRAM_LOADED:
        loadProgram();
        break;
    default:
        break;
    }
}

void FormMainParams::placeCovers()
{
    const DeviceParams params = appObject->m_device->deviceParams();
    ui->THR_ProgMusPar->setVisible(PanelLock::locks(params, PanelLock::MUSIC_OTHER));
    ui->THR_pitch->setVisible(PanelLock::locks(params, PanelLock::MUSIC_PITCH));
}

void FormMainParams::loadProgram()
{
    // Read from a copy of the image; nothing is flagged, so the loaded values are only shown, not
    // sent back.
    const ProgramImage image = programImage;
    m_detectThreshold = image[systemByte(SYSTEM_DETECT_THRESHOLD)];
    m_pitchRecover = image[systemByte(SYSTEM_PITCH_RECOVER)];
    m_spdifTrim = image[IMAGE_SPDIF_TRIM];
    m_detectTime = image[systemByte(SYSTEM_DETECT_TIME)];
    m_noiseGateL = image[IMAGE_NOISE_GATE_L];
    m_noiseGateR = image[IMAGE_NOISE_GATE_R];
    m_pitchKey = image[IMAGE_PITCH];
    IDEVICE *device = appObject->m_device;
    // The two music channel volumes go to the device's channel volumes rather than into members of
    // this page.
    device->setChannelVolume(CH_MUSIC_L, image[IMAGE_VOLUME_L]);
    device->setChannelVolume(CH_MUSIC_R, image[IMAGE_VOLUME_R]);
    updateWidgets();
}

void FormMainParams::updateWidgets()
{
    QScopedValueRollback<bool> showing(m_showing, true);
    m_channel = appObject->m_device->currentChannel();
    // The noise gate controls change only while a music channel is current; otherwise they keep
    // their last values.
    if (m_channel == CH_MUSIC_L || m_channel == CH_MUSIC_R) {
        const int gate = m_channel == CH_MUSIC_L ? m_noiseGateL : m_noiseGateR;
        // The list stops at its last entry, 49, while the slider takes the stored gate as it is.
        ui->combobox_noisegate->setCurrentIndex(std::min(gate, NOISE_GATE_STEPS - 1));
        ui->noise_mus_Slider->setValue(gate);
    }

    ui->SpinBoxNumber->setValue(stepFromTrim(m_spdifTrim));
    // A step past the fifteen names no pitch: the list shows none and the slider rests at
    // its end, and nothing is sent until the user picks a step.
    ui->combobox_noisegate_2->setCurrentIndex(m_pitchKey < PITCH_STEPS ? m_pitchKey : -1);
    ui->vol_mus_Slider_2->setValue(m_pitchKey);

    // The source, optical flag and pitch recovery are read from the image, not from the members,
    // so updateWidgets also shows what a load wrote there.
    m_opticalInput = programImage[systemByte(SYSTEM_OPTICAL_INPUT)];
    m_lineInput = programImage[systemByte(SYSTEM_LINE_INPUT)];
    if (m_opticalInput != 0) {
        ui->comboBox_music_line_input_select->setCurrentIndex(SOURCE_OPTICAL);
    } else {
        // A line input byte above 2 is capped to 2 and stored back before it selects an entry.
        m_lineInput = std::min<unsigned char>(m_lineInput, SOURCE_OPTICAL);
        ui->comboBox_music_line_input_select->setCurrentIndex(m_lineInput);
    }

    m_pitchRecover = programImage[systemByte(SYSTEM_PITCH_RECOVER)];
    ui->comboBox_ptif->setCurrentIndex(m_pitchRecover < RECOVER_CHOICES ? m_pitchRecover : -1);

    // A threshold byte past 60 shows as 0 dB, the box's top, until the next edit.
    ui->spinbox_music_check_threshold->setValue(m_detectThreshold - THRESHOLD_OFFSET);
    // The detect time is capped to the box's maximum and stored, so the byte matches what is
    // shown.
    m_detectTime = static_cast<unsigned char>(std::min(int(m_detectTime), ui->spinbox_music_check_time->maximum()));
    ui->spinbox_music_check_time->setValue(m_detectTime);
}

// ---- texts ----

void FormMainParams::fillSourceCombo()
{
    // Clearing and refilling change the current index; m_showing keeps the source slot from
    // treating that as an edit.
    QScopedValueRollback<bool> showing(m_showing, true);
    QComboBox *list = ui->comboBox_music_line_input_select;
    list->clear();
    list->addItems({QStringLiteral("IN1"), QStringLiteral("IN2"), uiText(m_chinese, "OPTICAL", "光纤")});
}

void FormMainParams::retranslate()
{
    const bool zh = m_chinese != 0;
    ui->label_3->setText(uiText(zh, "Pitch\nShift", "音乐\n变调"));
    ui->label_43->setText(uiText(zh, "Recover", "变调恢复"));
    ui->label_22->setText(uiText(zh, "Threshold", "检测阀值"));
    ui->label_23->setText(uiText(zh, "   Time", "检测时间"));
    ui->label_noisegate->setText(uiText(zh, "Noise\ngate", "噪声门"));
    ui->label_24->setText(uiText(zh, "Source", "音源选择"));
    ui->label_14->setText(uiText(zh, "S/PDIF Trim", "数字音源音量校正"));
    // Entry 0 of the noise gate list is the gate switched off.
    ui->combobox_noisegate->setItemText(0, uiText(zh, "Off", "关"));
    ui->comboBox_ptif->setItemText(0, uiText(zh, "Auto", "自动"));
    ui->comboBox_ptif->setItemText(1, uiText(zh, "NotAuto", "不自动"));
    // Only the optical entry is translated; IN1 and IN2 read the same in both languages.
    ui->comboBox_music_line_input_select->setItemText(SOURCE_OPTICAL, uiText(zh, "OPTICAL", "光纤"));
    ui->spinbox_music_check_time->setSuffix(uiText(zh, "s", "秒"));
}

/*
 * Implements the subwoofer output page. It has five volume rows and a phase pair, a delay, a
 * compressor kept only on the page, sing/dance bank buttons and covers that hide locked panels. An
 * edit writes a page field and, for volumes and phase, raises a pending flag. The 100 ms tick,
 * timeOut, refreshes the bank and lock state and then walks m_sent in a fixed order. For each
 * pending value it sends the value to the device and writes it into the program image through
 * sendValue. Device events arrive through refresh and are re-emitted to onRefresh, which reloads
 * from the program image and redraws through updateWidgets and the show methods.
 */
#include "pages/output/FormSubParams.h"

#include "app/CNOVARIK.h"
#include "app/UiText.h"
#include "controls/SpinBoxText.h"
#include "controls/UserEdit.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"

#include <QDebug>
#include <QSignalBlocker>

#include <algorithm>

using namespace AuxPairPage;

namespace {

// Program-image bytes of the compressor's switch, threshold and ratio. In this file only
// loadProgram reads them, and no edit writes them back.
constexpr int COMP_SWITCH_BYTE = 2047;
constexpr int COMP_THRESHOLD_BYTE = 2048;
constexpr int COMP_RATIO_BYTE = 2049;
// The arg2 of EV_SETTING_CHANGED that carries the output row's volume limit in arg1.
constexpr int SUB_VOLUME_LIMIT_ITEM = 4;
// Offset of the bank volume boxes. raw = truncate((dB + 20.5) * 2), clamped to 0..255. For example
// -10.5 dB gives 20 and 0 dB gives 41.
constexpr float BANK_VOLUME_FLOOR_DB = 20.5f;

const QString kBankButtonUp = QStringLiteral("image: url(:/wy/Wy/sub_pop.png);");
const QString kBankButtonDown = QStringLiteral("image: url(:/wy/Wy/sub_down.png);");

// Modes 0 and 3 use the short layout: no reverb row, the music row moved up and subwoofer/effect
// captions.
bool shortPanel(int mode)
{
    return mode == 0 || mode == 3;
}

} // namespace

FormSubParams::FormSubParams(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    UserEdit::watchSpinBoxes(this);
    // A widget class of its own paints its style sheet's background only when asked to.
    setAttribute(Qt::WA_StyledBackground);
    useCLocale(this);
    // Sets the curve's threshold axis to -40..0 dB and turns on its ratio handle.
    Compwidget->thresholdMax = 0.0f;
    Compwidget->update();
    Compwidget->thresholdMin = -40.0f;
    Compwidget->update();
    Compwidget->ratioHandleOn = 1;
    Compwidget->update();

    // Each row binds a slider, a spin box, the value byte and the pending byte, so one VolumeRow
    // method serves all five rows.
    m_rows[ROW_OUTPUT] = {sldr_outputgain, spinBox_outputgain, &m_outputVol, &m_outputPending};
    m_rows[ROW_DIRECT] = {sldr_directgain, spinBox_direct_gain, &m_directVol, &m_directPending};
    m_rows[ROW_EFFECT] = {sldr_effect, spinBox_effect, &m_effectVol, &m_effectPending};
    m_rows[ROW_REVERB] = {sldr_effrev, spinBox_effrev, &m_reverbVol, &m_reverbPending};
    m_rows[ROW_MUSIC] = {sldr_musicgain, spinBox_music_gain, &m_musicVol, &m_musicPending};
    // The order in which the tick sends them.
    m_sent = {{{&m_phase, &m_phasePending, &PHASE},
               {&m_directVol, &m_directPending, &DIRECT},
               {&m_musicVol, &m_musicPending, &MUSIC},
               {&m_outputVol, &m_outputPending, &OUTPUT},
               {&m_effectVol, &m_effectPending, &EFFECT},
               {&m_reverbVol, &m_reverbPending, &REVERB}}};

    // The lambda copies the row. The copy holds the same pointers, so it acts on the same widgets
    // and fields.
    for (const VolumeRow &row : m_rows)
        connect(row.box, &QAbstractSpinBox::editingFinished, this, [row] { row.boxFinished(); });

    IDEVICE *device = appObject->m_device;
    device->attach(this);
    // If refresh is called from another thread, Qt's automatic connection queues the signal, so
    // onRefresh still runs on the page's thread.
    connect(this, &FormSubParams::notifyRefresh, this, &FormSubParams::onRefresh);

    // The controls are filled before the covers are hidden. The tick and EV_CONNECTED show the
    // covers again when a lock applies.
    updateWidgets();
    for (QWidget *cover : {static_cast<QWidget *>(groupBox_limit), THR_param, THR_DanceAuto, THR_subvol})
        cover->hide();
    pushButton_sing->setChecked(true);
    pushButton_dance->setChecked(false);
    // THR_subvol covers the top 50 px and THR_param the area below it, while THR_DanceAuto covers
    // the whole panel.
    THR_DanceAuto->setGeometry(0, 0, 290, 330);
    THR_param->setGeometry(0, 50, 290, 283);
    THR_subvol->setGeometry(0, 0, 290, 50);
    setSubMode(m_subMode);
    // The compressor is the page's own: an edit moves the curve and is not sent.
    m_threshold = {slider_comp_threshold, spinbox_comp_threshold, &m_compThreshold, [this](int raw) {
                       m_compThreshold = static_cast<unsigned char>(raw);
                       Compwidget->threshold = static_cast<float>(thresholdDb(m_compThreshold));
                       Compwidget->update();
                   }};
    m_ratio = {slider_comp_ratio, spinbox_comp_ratio, [this](int index) {
                   m_compRatio = static_cast<unsigned char>(index);
                   Compwidget->ratioIndex = m_compRatio;
                   Compwidget->update();
               }};
    connect(spinbox_comp_threshold, &QAbstractSpinBox::editingFinished, this, [this] { m_threshold.boxFinished(); });
    // Set before retranslate so the first texts match the device's language. The tick compares
    // against this byte to catch a later change.
    m_chinese = device->isChineseUi() ? 1 : 0;
    retranslate();
}

FormSubParams::~FormSubParams()
{
    leaveModel(this, this);
}

void FormSubParams::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

// ---- what the page shows ----

void FormSubParams::updateWidgets()
{
    // The delay is held in raw tenths: the slider shows the raw value and the box shows raw / 10,
    // so 25 shows as 2.5.
    showCompressor();
    showPhase();
    {
        const QSignalBlocker sliderQuiet(sldr_delay);
        const QSignalBlocker boxQuiet(spinBox_delay);
        sldr_delay->setValue(m_delay);
        spinBox_delay->setValue(m_delay / 10.0);
    }
    showVolumes();
}

void FormSubParams::showVolumes()
{
    for (const VolumeRow &row : m_rows)
        row.show();
}

void FormSubParams::showPhase()
{
    // Zero means 0°; any other value checks the 180° button.
    btn_phase_0->setChecked(m_phase == 0);
    btn_phase_180->setChecked(m_phase != 0);
}

void FormSubParams::showCompressor()
{
    const QSignalBlocker thresholdSliderQuiet(slider_comp_threshold);
    const QSignalBlocker thresholdBoxQuiet(spinbox_comp_threshold);
    const QSignalBlocker ratioSliderQuiet(slider_comp_ratio);
    const QSignalBlocker ratioListQuiet(spinbox_comp_ratio);
    Compwidget->threshold = static_cast<float>(thresholdDb(m_compThreshold));
    Compwidget->update();
    spinbox_comp_threshold->setValue(thresholdDb(m_compThreshold));
    slider_comp_threshold->setValue(m_compThreshold);
    Compwidget->ratioIndex = m_compRatio;
    Compwidget->update();
    btn_comp_off->setChecked(m_compOn == 0);
    btn_comp_on->setChecked(m_compOn != 0);
    slider_comp_ratio->setValue(m_compRatio);
    // The list holds the first seven of the curve's ratios; a higher index selects none.
    spinbox_comp_ratio->setCurrentIndex(m_compRatio < spinbox_comp_ratio->count() ? m_compRatio : -1);
}

void FormSubParams::setSubMode(int mode)
{
    // For example, mode 3 is short: the music slider moves to y = 145, its caption to 140, and the
    // reverb caption, slider and box are hidden. Mode 1 places them at 190 and 185 and shows the
    // reverb row.
    const bool shortRows = shortPanel(mode);
    const bool zh = chinese();
    if (shortRows) {
        label_6->setText(uiText(zh, "Subwoofer\nVolume", "超低\n音量"));
        label_8->setText(uiText(zh, "Effect\nVolume", "效果\n音量"));
    } else {
        label_6->setText(uiText(zh, "SR\nVolume", "环绕右\n音量"));
        label_8->setText(uiText(zh, "Echo\nVolume", "回声\n音量"));
    }
    // Without the reverb row the music row moves up into its place, inside the shorter
    // area the page host gives the page in these modes.
    const int musicY = shortRows ? 145 : 190;
    groupBox_3->setGeometry(0, 0, 283, shortRows ? 194 : 326);
    widget_2->setGeometry(10, 5, 265, shortRows ? 182 : 228);
    label_9->move(label_9->x(), musicY - 5);
    sldr_musicgain->move(sldr_musicgain->x(), musicY);
    spinBox_music_gain->move(spinBox_music_gain->x(), musicY);
    for (QWidget *reverbRow : {static_cast<QWidget *>(label_17), static_cast<QWidget *>(sldr_effrev),
                               static_cast<QWidget *>(spinBox_effrev)})
        reverbRow->setVisible(!shortRows);
}

void FormSubParams::retranslate()
{
    const bool zh = chinese();
    groupBox_comp->setTitle(uiText(zh, "Compressor", "压缩"));
    crat->setText(uiText(zh, "Ratio", "比例"));
    cthr->setText(uiText(zh, "Threshold", "阀值"));
    catt->setText(uiText(zh, "Attack time", "上冲时间"));
    crel->setText(uiText(zh, "Release time", "释放时间"));
    btn_comp_on->setText(uiText(zh, "ON", "开"));
    btn_comp_off->setText(uiText(zh, "OFF", "关"));
    groupBox_limit->setTitle(uiText(zh, "Limit", "压限"));
    lthr->setText(uiText(zh, "Threshold", "阀值"));
    latt->setText(uiText(zh, "Attack time", "上冲时间"));
    lrel->setText(uiText(zh, "Release time", "释放时间"));
    lhol->setText(uiText(zh, "Hold time", "保持时间"));
    btn_limit_on->setText(uiText(zh, "ON", "开"));
    btn_limit_off->setText(uiText(zh, "OFF", "关"));
    groupBox_phase->setText(uiText(zh, "Phase", "相位"));
    label_delay->setText(uiText(zh, "Delay", "延时"));
    label_7->setText(uiText(zh, "Direct\nVolume", "直达声\n音量"));
    label_17->setText(uiText(zh, "Reverb\nVolume", "混响\n音量"));
    label_9->setText(uiText(zh, "Music\nVolume", "音乐\n音量"));
    for (const VolumeRow &row : m_rows)
        row.box->setSpecialValueText(uiText(zh, "Mute", "静音"));
    // label_6 and label_8 are only set here, in setSubMode, by mode and language, so a language
    // change must pass through it.
    setSubMode(m_subMode);
    styleCaptions({label_6, label_7, label_8, label_9, label_17}, zh);
}

// ---- value slots ----

void FormSubParams::on_sldr_outputgain_valueChanged(int)
{
    m_rows[ROW_OUTPUT].sliderEdited();
}

void FormSubParams::on_sldr_directgain_valueChanged(int)
{
    m_rows[ROW_DIRECT].sliderEdited();
}

void FormSubParams::on_sldr_musicgain_valueChanged(int)
{
    m_rows[ROW_MUSIC].sliderEdited();
}

void FormSubParams::on_sldr_effect_valueChanged(int)
{
    m_rows[ROW_EFFECT].sliderEdited();
}

void FormSubParams::on_sldr_effrev_valueChanged(int)
{
    m_rows[ROW_REVERB].sliderEdited();
}

void FormSubParams::on_spinBox_outputgain_valueChanged(double)
{
    m_rows[ROW_OUTPUT].boxEdited();
}

void FormSubParams::on_spinBox_direct_gain_valueChanged(double)
{
    m_rows[ROW_DIRECT].boxEdited();
}

void FormSubParams::on_spinBox_music_gain_valueChanged(double)
{
    m_rows[ROW_MUSIC].boxEdited();
}

void FormSubParams::on_spinBox_effect_valueChanged(double)
{
    m_rows[ROW_EFFECT].boxEdited();
}

void FormSubParams::on_spinBox_effrev_valueChanged(double)
{
    m_rows[ROW_REVERB].boxEdited();
}

void FormSubParams::on_btn_phase_0_clicked(bool)
{
    // The two phase buttons are kept opposite by hand. The pending flag makes the next tick send
    // the phase.
    m_phase = btn_phase_0->isChecked() ? 0 : 1;
    btn_phase_180->setChecked(!btn_phase_0->isChecked());
    PendingSends::raise(m_phasePending);
}

void FormSubParams::on_btn_phase_180_clicked(bool)
{
    m_phase = btn_phase_180->isChecked() ? 1 : 0;
    btn_phase_0->setChecked(!btn_phase_180->isChecked());
    PendingSends::raise(m_phasePending);
}

void FormSubParams::on_sldr_delay_valueChanged(int value)
{
    // Changes set by code are ignored. A user edit only updates m_delay and mirrors it to the
    // other control; no pending flag is raised.
    if (!UserEdit::isUserEdit(sldr_delay))
        return;
    m_delay = static_cast<unsigned char>(value);
    const QSignalBlocker boxQuiet(spinBox_delay);
    spinBox_delay->setValue(value / 10.0);
}

void FormSubParams::on_spinBox_delay_valueChanged(double value)
{
    if (!UserEdit::isUserEdit(spinBox_delay))
        return;
    // The box's tenths go back to the raw byte and are clamped to 0..255 to fit it.
    m_delay = static_cast<unsigned char>(std::clamp(tenthsRaw(value), 0, 255));
    const QSignalBlocker sliderQuiet(sldr_delay);
    sldr_delay->setValue(m_delay);
}

void FormSubParams::on_slider_comp_threshold_valueChanged(int)
{
    m_threshold.sliderEdited();
}

void FormSubParams::on_spinbox_comp_threshold_valueChanged(double)
{
    m_threshold.boxEdited();
}

void FormSubParams::on_slider_comp_ratio_valueChanged(int)
{
    m_ratio.sliderEdited();
}

void FormSubParams::on_spinbox_comp_ratio_currentIndexChanged(int)
{
    m_ratio.listEdited();
}

void FormSubParams::on_btn_comp_on_clicked(bool)
{
    // Both compressor buttons read btn_comp_on, so either click leaves m_compOn matching that
    // button. Nothing is sent.
    m_compOn = btn_comp_on->isChecked() ? 1 : 0;
}

void FormSubParams::on_btn_comp_off_clicked(bool)
{
    m_compOn = btn_comp_on->isChecked() ? 1 : 0;
}

void FormSubParams::on_spinbox_sub_sing_valueChanged(double value)
{
    // Converted by the bank volume formula at BANK_VOLUME_FLOOR_DB and kept only in m_subSingVol;
    // spinbox_sub_dance below does the same for the dance value.
    if (UserEdit::isUserEdit(spinbox_sub_sing))
        m_subSingVol = static_cast<unsigned char>(
            std::clamp(SpinBoxText::truncated((static_cast<float>(value) + BANK_VOLUME_FLOOR_DB) * 2.0f), 0, 255));
}

void FormSubParams::on_spinbox_sub_dance_valueChanged(double value)
{
    if (UserEdit::isUserEdit(spinbox_sub_dance))
        m_subDanceVol = static_cast<unsigned char>(
            std::clamp(SpinBoxText::truncated((static_cast<float>(value) + BANK_VOLUME_FLOOR_DB) * 2.0f), 0, 255));
}

void FormSubParams::on_comboBox_sub_mode_currentIndexChanged(int index)
{
    if (!UserEdit::isUserEdit(comboBox_sub_mode))
        return;
    // A user's mode choice also selects the dance bank button for the next tick's redraw.
    m_operatingMode = index;
    m_danceSelected = 1;
}

void FormSubParams::on_pushButton_dance_clicked()
{
    m_danceSelected = 1;
}

void FormSubParams::on_pushButton_sing_clicked()
{
    m_danceSelected = 0;
}

// ---- the tick ----

void FormSubParams::timeOut()
{
    IDEVICE *device = appObject->m_device;
    // Re-read every tick from the program image, so the covers and the sends below use the current
    // bank and manual state.
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    m_manual = programImage[ImageOffset::MANUAL_MODE];

    const DeviceParams lock = device->deviceParams();
    // The parameter cover shows while the SUB_OTHER lock applies, and the auto cover shows while
    // the image is in auto mode (manual byte 0).
    setShown(THR_param, PanelLock::locks(lock, PanelLock::SUB_OTHER));
    setShown(THR_DanceAuto, m_manual == 0);

    updateBankButtons();

    const unsigned char language = device->isChineseUi() ? 1 : 0;
    if (language != m_chinese) {
        m_chinese = language;
        retranslate();
    }

    // Sending comes last, after the bank byte has been refreshed above, because sendValue routes
    // by m_danceBank.
    sendPendingValues();
}

void FormSubParams::updateBankButtons()
{
    // With mode index 0 both bank buttons show the raised image and are disabled, whatever
    // m_danceSelected holds.
    if (comboBox_sub_mode->currentIndex() == 0) {
        for (QPushButton *button : {pushButton_sing, pushButton_dance}) {
            setSheet(button, kBankButtonUp);
            setEnabledIfChanged(button, false);
        }
        return;
    }
    QPushButton *selected = m_danceSelected ? pushButton_dance : pushButton_sing;
    QPushButton *other = m_danceSelected ? pushButton_sing : pushButton_dance;
    setSheet(selected, kBankButtonDown);
    setSheet(other, kBankButtonUp);
    setEnabledIfChanged(selected, true);
    setEnabledIfChanged(other, true);
    selected->setChecked(true);
    other->setChecked(false);
    if (!pushButton_sing->isDown() && !pushButton_dance->isDown())
        pushButton_dance->setChecked(true);
}

void FormSubParams::sendPendingValues()
{
    for (const SentValue &sent : m_sent) {
        // Only entries with a raised flag are sent. Once sendValue returns false the loop ends,
        // and the remaining entries are not taken until the next tick.
        if (!PendingSends::take(*sent.pending))
            continue;
        if (!sendValue(*sent.bytes, *sent.value))
            return;
    }
}

// Returns whether the tick may send the next pending value. For example, in the dance bank with
// direct and music both pending and a non-linked mode other than 0, direct is sent and returns
// false, so music goes on the next tick.
bool FormSubParams::sendValue(const ValueBytes &bytes, unsigned char value)
{
    IDEVICE *device = appObject->m_device;
    const bool dance = m_danceBank == 1;
    const bool phase = bytes.id == PHASE.id;

    // Mode 0 writes the subwoofer block. In the dance bank only the phase stops the loop.
    if (m_subMode == 0) {
        // The surround link means nothing while the pair is a subwoofer and a centre.
        device->sendSubParam(bytes.id, value);
        programImage[byteOf(bytes, Block::Sub, dance)] = value;
        return !(dance && phase);
    }
    // In a linked pair the value goes to the centre channel. writeLinked updates the image, and
    // the event asks pages to reload the pair's values.
    if (pairLinked(m_subMode)) {
        device->sendCenterParam(bytes.id, value);
        writeLinked(bytes, value, dance);
        device->notifyRefresh(EV_SUB_CENTER_CHANGED, 0, 0);
        return true;
    }
    device->sendSubParam(bytes.id, value);
    programImage[byteOf(bytes, Block::Sub, dance)] = value;
    // In the dance bank the device takes these one per tick.
    const bool onePerTick = bytes.id != OUTPUT.id && bytes.id != REVERB.id;
    return !(dance && onePerTick);
}

// ---- events ----

void FormSubParams::onRefresh(int cmd, int arg1, int arg2)
{
    // Refreshed before every event, since the handlers below load and show values for the current
    // bank.
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    m_manual = programImage[ImageOffset::MANUAL_MODE];

    switch (cmd) {
    case EV_CONNECTED: {
        const DeviceParams lock = appObject->m_device->deviceParams();
        // The volume cover follows the SUB_VOLUME lock of the newly connected device.
        setShown(THR_subvol, PanelLock::locks(lock, PanelLock::SUB_VOLUME));
        setShown(THR_DanceAuto, m_manual == 0);
        break;
    }
    case EV_SETUP_APPLIED:
        updateWidgets();
        break;
    case EV_PROGRAM_LOADED:
        // The controls follow on the setup page's answer to the same load.
        loadProgram();
        break;
    // Loads the program like EV_PROGRAM_LOADED, then also redraws every control.
    case EV_SPARE_472:
        loadProgram();
        updateWidgets();
        break;
    case EV_SETTING_CHANGED:
        if (arg2 == SUB_VOLUME_LIMIT_ITEM) {
            // The output row's range is capped at arg1.
            m_rows[ROW_OUTPUT].limit(arg1);
            qDebug() << "arg1" << arg1;
        }
        break;
    case EV_SUB_CENTER_CHANGED:
        loadBankValues();
        showVolumes();
        break;
    case EV_SUB_MODE_CHANGED:
        m_subMode = arg2;
        setSubMode(arg2);
        // Applies only when the tag matches, the new mode is 1 and the image's surround link byte
        // is 1. The centre volumes of the current bank are copied into the subwoofer block and
        // then reloaded into the rows.
        if (arg1 == SUB_MODE_TAG && arg2 == 1 && programImage[ImageOffset::SURROUND_LINK] == 1) {
            copyCentreVolumesToSub(danceBank());
            loadBankValues();
            showVolumes();
        }
        break;
    default:
        break;
    }
}

void FormSubParams::loadProgram()
{
    m_manual = programImage[ImageOffset::MANUAL_MODE];
    // Phase and volumes are per bank and come from loadBankValues; the compressor and delay are
    // read straight from their image bytes.
    m_compThreshold = programImage[COMP_THRESHOLD_BYTE];
    m_compOn = programImage[COMP_SWITCH_BYTE];
    m_compRatio = programImage[COMP_RATIO_BYTE];
    m_delay = programImage[SUB_DELAY_BYTE];
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    // m_shown is cleared before loadBankValues passes it on to loadValues.
    m_shown.forget();
    loadBankValues();
}

void FormSubParams::loadBankValues()
{
    // Fills every m_sent value from the Sub block of the image, phase included, for the bank
    // loadValues is given through m_shown.
    loadValues(m_sent, Block::Sub, m_shown);
}

void FormSubParams::changedance()
{
    // A bank switch reloads and redraws only the per-bank phase and volumes; the delay and
    // compressor stay as shown.
    m_manual = programImage[ImageOffset::MANUAL_MODE];
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    loadBankValues();
    showPhase();
    showVolumes();
}

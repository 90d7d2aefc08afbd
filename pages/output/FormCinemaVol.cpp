/*
 * Runs the main-output page: the five volumes of whichever main channel the device reports as
 * current, both main phases, and the left and right delays with their switches and link. It also
 * holds limiter, balance, music-delay and per-channel gain controls that stay on the page. An edit
 * stores a member byte and raises its pending flag. On each timeOut the page places its lock
 * covers, enables the delay controls, and sends pending phases and volumes through sendMainParam.
 * Each sent value is written into the sing or dance bytes of the program image and announced with
 * EV_VOLUMES_CHANGED. Delay and switch edits reach the device model at once and are sent later
 * with sendDelay.
 */
#include "pages/output/FormCinemaVol.h"

#include "app/CNOVARIK.h"
#include "app/UiText.h"
#include "controls/SpinBoxText.h"
#include "controls/UserEdit.h"
#include "device/DeviceCodePage.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"

#include <QSignalBlocker>

#include <algorithm>

using namespace AuxPairPage;

namespace {

// Channel numbers of main L and main R, compared with the device's current channel and with event
// arguments.
constexpr int MAIN_L = 7;
constexpr int MAIN_R = 8;

// One value of the main outputs: its parameter id and its sing and dance bytes, for main L
// and main R.
struct MainValue
{
    unsigned char leftId;
    unsigned char rightId;
    int leftSing;
    int leftDance;
    int rightSing;
    int rightDance;

    // Any channel other than MAIN_L gets main R's bytes, so callers check isMainChannel first; for
    // example, OUTPUT_VOL.byteOf(MAIN_R, true) gives 312.
    int byteOf(int channel, bool dance) const
    {
        if (channel == MAIN_L)
            return dance ? leftDance : leftSing;
        return dance ? rightDance : rightSing;
    }
    unsigned char idOf(int channel) const { return channel == MAIN_L ? leftId : rightId; }
};

// Fields in order: left id, right id, then the left sing, left dance, right sing and right dance
// byte offsets.
constexpr MainValue OUTPUT_VOL{0, 16, 256, 270, 299, 312};
constexpr MainValue MUSIC_VOL{1, 17, 257, 271, 300, 313};
constexpr MainValue DIRECT_VOL{2, 18, 258, 272, 301, 314};
constexpr MainValue EFFECT_VOL{3, 19, 259, 273, 302, 315};
constexpr MainValue REVERB_VOL{8, 24, 284, 285, 325, 326};
constexpr MainValue MAIN_PHASE{7, 23, 268, 282, 311, 324};

// Main L's delay word (the music delay shown beside the limiter) and its dynamics record.
constexpr int MAIN_L_DELAY_LOW_BYTE = 260;
// Read from the image only on EV_PROGRAM_LOADED.
constexpr int MAIN_L_LIMITER_SWITCH = 2033;
constexpr int MAIN_L_LIMITER_THRESHOLD = 2034;
constexpr int MAIN_L_LIMITER_RATIO = 2035;

// The test button always prints exactly this many numbers, padding with 0.
constexpr int TEST_BYTES = 10;

bool isMainChannel(int channel)
{
    return channel == MAIN_L || channel == MAIN_R;
}

} // namespace

FormCinemaVol::FormCinemaVol(QWidget *parent) : QWidget(parent)
{
    ui.setupUi(this);
    UserEdit::watchSpinBoxes(this);
    // A widget class of its own paints its style sheet's background only when asked to.
    setAttribute(Qt::WA_StyledBackground);
    useCLocale(this);

    // The rows and the limiter bindings hold pointers to members and widgets, so they are set
    // before updateWidgets and the editingFinished connections use them.
    m_rows[ROW_OUTPUT] = {ui.sldr_output, ui.spinBox_output, &m_outputVol, &m_outputVolPending};
    m_rows[ROW_DIRECT] = {ui.sldr_direct, ui.spinBox_direct, &m_directVol, &m_directVolPending};
    m_rows[ROW_EFFECT] = {ui.sldr_effect, ui.spinBox_effect, &m_effectVol, &m_effectVolPending};
    m_rows[ROW_REVERB] = {ui.sldr_effrev, ui.spinBox_effrev, &m_reverbVol, &m_reverbVolPending};
    m_rows[ROW_MUSIC] = {ui.sldr_music, ui.spinBox_music, &m_musicVol, &m_musicVolPending};
    for (const VolumeRow &row : m_rows)
        connect(row.box, &QAbstractSpinBox::editingFinished, this, [row] { row.boxFinished(); });
    // The threshold binding reports edits to thresholdEdited with the raw value. The ratio
    // binding, whose second control is a list, reports the index to ratioEdited.
    m_threshold = {ui.slider_comp_threshold1, ui.spinbox_comp_threshold, &m_limiterThreshold,
                   [this](int raw) { thresholdEdited(raw); }};
    m_ratio = {ui.slider_comp_ratio1, ui.spinbox_comp_ratio1, [this](int index) { ratioEdited(index); }};
    // Only the threshold box gets an editingFinished hook; the ratio list has none.
    connect(ui.spinbox_comp_threshold, &QAbstractSpinBox::editingFinished, this, [this] { m_threshold.boxFinished(); });

    // Each delay side holds its channel, slider, box, switch button and link box, plus pointers to
    // its delay, switch byte and pending flag. The delay slots pass a side together with its
    // partner.
    m_left = {MAIN_L,    ui.MaindelaySlider_L, ui.delaySpinBox_4, ui.LMIBut_switch, ui.delay_main_L,
              &m_delayL, &m_switchL,           &m_delayLPending};
    m_right = {MAIN_R,    ui.MaindelaySlider_R, ui.delaySpinBox_3, ui.RMIBut_switch, ui.delay_main_R,
               &m_delayR, &m_switchR,           &m_delayRPending};

    m_channelGains[GAIN_MUSIC_LEFT] = {ui.slider_music_left_gain, ui.spinbox_music_left_gain, ui.btn_music_left_gain};
    m_channelGains[GAIN_MUSIC_RIGHT] = {ui.slider_music_right_gain, ui.spinbox_music_right_gain,
                                        ui.btn_music_right_gain};
    m_channelGains[GAIN_SUR_LEFT] = {ui.slider_sur_left_gain, ui.spinbox_sur_left_gain, ui.btn_sur_left_gain};
    m_channelGains[GAIN_SUR_RIGHT] = {ui.slider_sur_right_gain, ui.spinbox_sur_right_gain, ui.btn_sur_right_gain};
    m_channelGains[GAIN_CENTRE] = {ui.slider_cent_gain, ui.spinbox_cent_gain, ui.btn_cent_gain};
    m_channelGains[GAIN_SUB] = {ui.slider_sub_gain, ui.spinbox_sub_gain, ui.btn_sub_gain};

    IDEVICE *device = appObject->m_device;
    // The switch bytes start from the device model, which is also where showDelays later refreshes
    // them from.
    m_switchL = static_cast<unsigned char>(device->channelSwitch(MAIN_L));
    m_switchR = static_cast<unsigned char>(device->channelSwitch(MAIN_R));

    // The graph's threshold axis spans -40 to 0 dB.
    ui.Compwidget->thresholdMin = -40.0f;
    ui.Compwidget->thresholdMax = 0.0f;
    ui.Compwidget->ratioHandleOn = 1;
    ui.Compwidget->update();

    device->attach(this);
    connect(this, &FormCinemaVol::notifyRefresh, this, &FormCinemaVol::onRefresh);

    // Draws the starting members, and the delays from the device, before the covers and the test
    // controls are hidden.
    updateWidgets();
    ui.lineEdit->hide();
    ui.pushButton->hide();
    ui.THR_param->hide();
    ui.THR_param1->hide();
    ui.THR_DanceAuto->hide();
    ui.THR_mainvol->hide();
    // The language flag is stored before retranslate, so sendPendingValues retranslates again only
    // when the device's language changes.
    m_chinese = device->isChineseUi() ? 1 : 0;
    retranslate();
}

FormCinemaVol::~FormCinemaVol()
{
    leaveModel(this, this);
}

void FormCinemaVol::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

// ---- what the page shows ----

void FormCinemaVol::updateWidgets()
{
    // Draws everything from the members, and the delays from the device. The reverb row is skipped
    // here; showMainGroup and EV_PROGRAM_LOADED draw it.
    showLimiter();
    {
        // Blocked while both radios are set from the one byte m_limiterOn.
        const QSignalBlocker onQuiet(ui.radio_comp_on);
        const QSignalBlocker offQuiet(ui.radio_comp_off);
        ui.radio_comp_on->setChecked(m_limiterOn != 0);
        ui.radio_comp_off->setChecked(m_limiterOn == 0);
    }
    showPhases();
    for (Row row : {ROW_DIRECT, ROW_EFFECT, ROW_MUSIC, ROW_OUTPUT})
        m_rows[row].show();
    showMusicDelays();
    showBalance();
    showDelays();
}

void FormCinemaVol::showMainGroup()
{
    // Unlike updateWidgets, this also redraws the reverb row.
    for (const VolumeRow &row : m_rows)
        row.show();
    showPhases();
}

void FormCinemaVol::showPhases()
{
    // Set both ways: a loaded 0 must clear a button the previous program checked.
    ui.MainphaseL->setChecked(m_phaseL == 1);
    ui.MainphaseR->setChecked(m_phaseR == 1);
}

void FormCinemaVol::showDelays()
{
    IDEVICE *device = appObject->m_device;
    // Each side's switch and delay are copied from the device model into the members before
    // drawing, so here the device, not the image, is the source.
    for (const DelaySide *side : {&m_left, &m_right}) {
        *side->switchByte = static_cast<unsigned char>(device->channelSwitch(side->channel));
        *side->delay = device->channelDelay(side->channel);
        showDelay(*side);
    }
}

void FormCinemaVol::showDelay(const DelaySide &side)
{
    // Only 0x80 checks the switch button; any other byte leaves it unchecked.
    side.switchButton->setChecked(*side.switchByte == 0x80);
    const QSignalBlocker sliderQuiet(side.slider);
    const QSignalBlocker boxQuiet(side.box);
    // The model keeps any delay word whole; the controls stop at their ends.
    side.slider->setValue(*side.delay);
    // The box shows tenths, so a delay word of 125 reads 12.5.
    side.box->setValue(*side.delay / 10.0);
}

void FormCinemaVol::showLimiter()
{
    ui.Compwidget->threshold = static_cast<float>(thresholdDb(m_limiterThreshold));
    ui.Compwidget->ratioIndex = m_limiterRatio;
    ui.Compwidget->update();
    const QSignalBlocker ratioSliderQuiet(ui.slider_comp_ratio1);
    const QSignalBlocker ratioBoxQuiet(ui.spinbox_comp_ratio1);
    const QSignalBlocker thresholdSliderQuiet(ui.slider_comp_threshold1);
    const QSignalBlocker thresholdBoxQuiet(ui.spinbox_comp_threshold);
    ui.slider_comp_ratio1->setValue(m_limiterRatio);
    // A ratio byte beyond the list shows no item rather than a wrong one.
    ui.spinbox_comp_ratio1->setCurrentIndex(m_limiterRatio < ui.spinbox_comp_ratio1->count() ? m_limiterRatio : -1);
    ui.slider_comp_threshold1->setValue(m_limiterThreshold);
    ui.spinbox_comp_threshold->setValue(thresholdDb(m_limiterThreshold));
}

void FormCinemaVol::showBalance()
{
    const QSignalBlocker boxQuiet(ui.comboBox_balance);
    const QSignalBlocker sliderQuiet(ui.sldr_balancd);
    // The balance byte is both the list index and the slider position.
    ui.comboBox_balance->setCurrentIndex(m_balance);
    ui.sldr_balancd->setValue(m_balance);
}

void FormCinemaVol::showMusicDelays()
{
    const QSignalBlocker quiet1(ui.sldr_music_delay);
    const QSignalBlocker quiet2(ui.spinBox_music_delay);
    const QSignalBlocker quiet3(ui.sldr_music_delay_2);
    const QSignalBlocker quiet4(ui.spinBox_music_delay_2);
    ui.sldr_music_delay->setValue(m_musicDelay);
    ui.spinBox_music_delay->setValue(m_musicDelay / 10.0);
    ui.sldr_music_delay_2->setValue(m_musicDelay2);
    ui.spinBox_music_delay_2->setValue(m_musicDelay2 / 10.0);
}

void FormCinemaVol::retranslate()
{
    const bool zh = chinese();
    ui.label_12->setText(uiText(zh, "Output\nVolume", "主输出\n音量"));
    ui.label_8->setText(uiText(zh, "Direct\nVolume", "直达声\n音量"));
    ui.label_11->setText(uiText(zh, "Echo\nVolume", "回声\n音量"));
    ui.label_13->setText(uiText(zh, "Reverb\nVolume", "混响\n音量"));
    ui.label_9->setText(uiText(zh, "Music\nVolume", "音乐\n音量"));
    ui.label_95->setText(uiText(zh, "L Delay", "左延时"));
    ui.label_101->setText(uiText(zh, "R Delay", "右延时"));
    styleCaptions({ui.label_12, ui.label_8, ui.label_11, ui.label_13, ui.label_9, ui.label_95, ui.label_101}, zh);
    for (const VolumeRow &row : m_rows)
        row.box->setSpecialValueText(uiText(zh, "Mute", "静音"));
    ui.delay_main_L->setText(uiText(zh, "Link\nTo R", "链接到\n右延时"));
    ui.delay_main_R->setText(uiText(zh, "Link\nTo L", "链接到\n左延时"));
    ui.delaySpinBox_4->setSuffix(uiText(zh, "ms", "毫秒"));
    ui.delaySpinBox_3->setSuffix(uiText(zh, "ms", "毫秒"));
}

void FormCinemaVol::placeCovers(const DeviceParams &lock)
{
    // One lock flag covers both parameter panels; the volume cover has its own flag.
    const bool otherLocked = PanelLock::locks(lock, PanelLock::MAIN_OTHER);
    setShown(ui.THR_param, otherLocked);
    setShown(ui.THR_param1, otherLocked);
    setShown(ui.THR_mainvol, PanelLock::locks(lock, PanelLock::MAIN_VOLUME));
    // Reads the manual-mode byte straight from the image, so the cover is right even before
    // onRefresh updates m_manual.
    setShown(ui.THR_DanceAuto, programImage[ImageOffset::MANUAL_MODE] == 0);
}

// ---- loading ----

void FormCinemaVol::loadBank(int channel)
{
    // Non-main channels leave every member as it was.
    if (!isMainChannel(channel))
        return;
    const bool dance = danceBank();
    // The result of m_shown.reload for this channel and bank goes to every loadByte call. Together
    // with each value's pending flag, it decides whether the image byte replaces the member.
    const bool keep = m_shown.reload(channel, dance);
    const auto load = [keep](unsigned char &value, unsigned char pending, int byte) {
        loadByte(value, pending, byte, keep);
    };
    // For example, MAIN_R in the dance bank loads the output volume from byte 312 and the reverb
    // volume from 326.
    load(m_outputVol, m_outputVolPending, OUTPUT_VOL.byteOf(channel, dance));
    load(m_musicVol, m_musicVolPending, MUSIC_VOL.byteOf(channel, dance));
    load(m_directVol, m_directVolPending, DIRECT_VOL.byteOf(channel, dance));
    load(m_effectVol, m_effectVolPending, EFFECT_VOL.byteOf(channel, dance));
    load(m_reverbVol, m_reverbVolPending, REVERB_VOL.byteOf(channel, dance));
    // Both phases, whichever main channel is shown: each button shows its own channel.
    load(m_phaseL, m_phaseLPending, MAIN_PHASE.byteOf(MAIN_L, dance));
    load(m_phaseR, m_phaseRPending, MAIN_PHASE.byteOf(MAIN_R, dance));
}

void FormCinemaVol::changedance()
{
    // Called on a bank switch; reloads the current channel's bank and redraws the volumes, phases
    // and balance.
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    m_manual = programImage[ImageOffset::MANUAL_MODE];
    m_currentChannel = appObject->m_device->currentChannel();
    loadBank(m_currentChannel);
    showMainGroup();
    showBalance();
}

void FormCinemaVol::onRefresh(int cmd, int arg1, int arg2)
{
    IDEVICE *device = appObject->m_device;
    // Every event first refreshes the current channel and the bank and mode bytes.
    m_currentChannel = device->currentChannel();
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    m_manual = programImage[ImageOffset::MANUAL_MODE];

    switch (cmd) {
    case EV_CONNECTED:
        placeCovers(device->deviceParams());
        break;
    case EV_VOLUMES_CHANGED:
        loadBank(m_currentChannel);
        showMainGroup();
        break;
    case EV_SPARE_472:
        // arg1 names the channel. A non-main value loads nothing, but the group is still redrawn
        // from the members as they are.
        loadBank(arg1);
        showMainGroup();
        break;
    case EV_SETUP_APPLIED:
        updateWidgets();
        break;
    case EV_PROGRAM_LOADED:
        // The limiter and the music delay come from main L's fixed bytes, the same in either bank.
        m_limiterOn = programImage[MAIN_L_LIMITER_SWITCH];
        m_limiterThreshold = programImage[MAIN_L_LIMITER_THRESHOLD];
        m_limiterRatio = programImage[MAIN_L_LIMITER_RATIO];
        // Only the low byte of main L's delay word is kept as the music delay.
        m_musicDelay = programImage[MAIN_L_DELAY_LOW_BYTE];
        m_shown.forget();
        loadBank(m_currentChannel);
        // The controls follow on the setup page's answer to the same load; the reverb
        // volume, which that answer leaves alone, is shown here.
        m_rows[ROW_REVERB].show();
        break;
    case EV_SETTING_CHANGED:
        // A setting for either main channel sets the output row's limit to arg1.
        if (arg2 == MAIN_L || arg2 == MAIN_R)
            m_rows[ROW_OUTPUT].limit(arg1);
        break;
    default:
        break;
    }
}

// ---- the tick ----

void FormCinemaVol::timeOut()
{
    IDEVICE *device = appObject->m_device;
    const DeviceParams params = device->deviceParams();
    m_currentChannel = device->currentChannel();
    // The covers follow the lock on every tick.
    placeCovers(params);

    for (const DelaySide *side : {&m_left, &m_right}) {
        // A checked switch button disables that side's link box, slider and box; unchecked, they
        // are enabled.
        const bool free = !side->switchButton->isChecked();
        setEnabledIfChanged(side->linkBox, free);
        setEnabledIfChanged(side->slider, free);
        setEnabledIfChanged(side->box, free);
    }

    sendPendingValues();
}

void FormCinemaVol::sendPendingValues()
{
    IDEVICE *device = appObject->m_device;
    struct Step
    {
        // Pairs a main value's ids and bytes with the member and pending flag that carry it.
        const MainValue *value;
        unsigned char *member;
        unsigned char *pending;
    };
    // Sent in this order: the two phases first, then music, direct, reverb, effect and output.
    const Step steps[] = {
        {&MAIN_PHASE, &m_phaseL, &m_phaseLPending},       {&MAIN_PHASE, &m_phaseR, &m_phaseRPending},
        {&MUSIC_VOL, &m_musicVol, &m_musicVolPending},    {&DIRECT_VOL, &m_directVol, &m_directVolPending},
        {&REVERB_VOL, &m_reverbVol, &m_reverbVolPending}, {&EFFECT_VOL, &m_effectVol, &m_effectVolPending},
        {&OUTPUT_VOL, &m_outputVol, &m_outputVolPending},
    };
    for (const Step &step : steps) {
        if (!PendingSends::take(*step.pending))
            continue;
        m_danceBank = programImage[ImageOffset::DANCE_MODE];
        m_manual = programImage[ImageOffset::MANUAL_MODE];
        // With a non-main channel shown, a taken value is neither sent nor stored in the image.
        if (!isMainChannel(m_currentChannel))
            continue;
        const bool dance = m_danceBank == 1;
        const unsigned char value = *step.member;
        if (step.value == &MAIN_PHASE) {
            // The member tells which phase this step holds; each phase goes to its own channel,
            // whichever channel is shown.
            const int channel = step.member == &m_phaseL ? MAIN_L : MAIN_R;
            device->sendMainParam(MAIN_PHASE.idOf(channel), value);
            programImage[MAIN_PHASE.byteOf(channel, dance)] = value;
            // In the dance bank the device takes one value per tick.
            if (dance)
                return;
            continue;
        }
        // For example: linked, sing bank, MAIN_R shown and music pending. Id 1 is sent and bytes
        // 257 and 300 are written; the fall-through then sends id 17 and writes 300 again. Any
        // other linked value returns here, one per tick in either bank.
        if (programImage[ImageOffset::MAIN_LINK] != 0) {
            // Linked main outputs take main L's parameter for both.
            device->sendMainParam(step.value->leftId, value);
            programImage[step.value->byteOf(MAIN_L, dance)] = value;
            programImage[step.value->byteOf(MAIN_R, dance)] = value;
            device->notifyRefresh(EV_VOLUMES_CHANGED, m_currentChannel, 0);
            // The sing bank's music volume also goes to the shown channel on its own.
            if (!(step.value == &MUSIC_VOL && !dance))
                return;
        }
        // Unlinked, the value goes to the shown channel's own id and byte.
        device->sendMainParam(step.value->idOf(m_currentChannel), value);
        programImage[step.value->byteOf(m_currentChannel, dance)] = value;
        device->notifyRefresh(EV_VOLUMES_CHANGED, m_currentChannel, 0);
        // Returning ends the tick before the delays and the language check. Those run only on a
        // tick on which no step returns.
        if (dance)
            return;
    }

    // The delay words and switches were already stored in the device model when edited, so only
    // the channel is passed here.
    if (PendingSends::take(m_delayLPending))
        device->sendDelay(MAIN_L);
    if (PendingSends::take(m_delayRPending))
        device->sendDelay(MAIN_R);

    const unsigned char language = device->isChineseUi() ? 1 : 0;
    if (language != m_chinese) {
        m_chinese = language;
        retranslate();
    }
}

// ---- volume slots ----

void FormCinemaVol::on_sldr_output_valueChanged(int)
{
    m_rows[ROW_OUTPUT].sliderEdited();
}

void FormCinemaVol::on_spinBox_output_valueChanged(double)
{
    m_rows[ROW_OUTPUT].boxEdited();
}

void FormCinemaVol::on_sldr_direct_valueChanged(int)
{
    m_rows[ROW_DIRECT].sliderEdited();
}

void FormCinemaVol::on_spinBox_direct_valueChanged(double)
{
    m_rows[ROW_DIRECT].boxEdited();
}

void FormCinemaVol::on_sldr_effect_valueChanged(int)
{
    m_rows[ROW_EFFECT].sliderEdited();
}

void FormCinemaVol::on_spinBox_effect_valueChanged(double)
{
    m_rows[ROW_EFFECT].boxEdited();
}

void FormCinemaVol::on_sldr_effrev_valueChanged(int)
{
    m_rows[ROW_REVERB].sliderEdited();
}

void FormCinemaVol::on_spinBox_effrev_valueChanged(double)
{
    m_rows[ROW_REVERB].boxEdited();
}

void FormCinemaVol::on_sldr_music_valueChanged(int)
{
    m_rows[ROW_MUSIC].sliderEdited();
}

void FormCinemaVol::on_spinBox_music_valueChanged(double)
{
    m_rows[ROW_MUSIC].boxEdited();
}

// ---- phases ----

void FormCinemaVol::on_MainphaseL_clicked()
{
    // Ignores changes made by code; a checked button stores phase 1 for main L.
    if (!UserEdit::isUserEdit(ui.MainphaseL))
        return;
    m_phaseL = ui.MainphaseL->isChecked() ? 1 : 0;
    PendingSends::raise(m_phaseLPending);
}

void FormCinemaVol::on_MainphaseR_clicked()
{
    if (!UserEdit::isUserEdit(ui.MainphaseR))
        return;
    m_phaseR = ui.MainphaseR->isChecked() ? 1 : 0;
    PendingSends::raise(m_phaseRPending);
}

void FormCinemaVol::on_radio_mainphase_0_clicked(bool)
{
    // radio_mainphase_0 checked gives main L phase 0. radio_mainphase_180 is set to the opposite,
    // so exactly one of the pair is checked.
    m_phaseL = ui.radio_mainphase_0->isChecked() ? 0 : 1;
    ui.radio_mainphase_180->setChecked(!ui.radio_mainphase_0->isChecked());
    PendingSends::raise(m_phaseLPending);
}

void FormCinemaVol::on_radio_mainphase_0_clicked()
{
}

void FormCinemaVol::on_radio_mainphase_180_clicked(bool)
{
    m_phaseL = ui.radio_mainphase_180->isChecked() ? 1 : 0;
    ui.radio_mainphase_0->setChecked(!ui.radio_mainphase_180->isChecked());
    PendingSends::raise(m_phaseLPending);
}

void FormCinemaVol::on_radio_mainphase_1_clicked(bool)
{
    // radio_mainphase_1 and radio_mainphase_181 are main R's pair and follow the same rule.
    m_phaseR = ui.radio_mainphase_1->isChecked() ? 0 : 1;
    ui.radio_mainphase_181->setChecked(!ui.radio_mainphase_1->isChecked());
    PendingSends::raise(m_phaseRPending);
}

void FormCinemaVol::on_radio_mainphase_181_clicked(bool)
{
    m_phaseR = ui.radio_mainphase_181->isChecked() ? 1 : 0;
    ui.radio_mainphase_1->setChecked(!ui.radio_mainphase_181->isChecked());
    PendingSends::raise(m_phaseRPending);
}

// ---- delays, switches and their link ----

void FormCinemaVol::delayEdited(const DelaySide &side, const DelaySide &other, int value)
{
    IDEVICE *device = appObject->m_device;
    *side.delay = value;
    // Without the link, only this side's channel is set in the device. With it, both channels get
    // the word, the partner's controls are redrawn with signals blocked, and both sides are marked
    // for sending.
    if (m_delayLink != 0) {
        // The linked side is set first in the model when the right side is edited.
        *other.delay = value;
        device->setChannelDelay(MAIN_L, value);
        device->setChannelDelay(MAIN_R, value);
        const QSignalBlocker sliderQuiet(other.slider);
        const QSignalBlocker boxQuiet(other.box);
        other.slider->setValue(value);
        other.box->setValue(value / 10.0);
        PendingSends::raise(*other.pending);
    } else {
        device->setChannelDelay(side.channel, value);
    }
    PendingSends::raise(*side.pending);
}

void FormCinemaVol::on_MaindelaySlider_L_valueChanged(int value)
{
    if (!UserEdit::isUserEdit(ui.MaindelaySlider_L))
        return;
    {
        const QSignalBlocker boxQuiet(ui.delaySpinBox_4);
        // The box is synced with signals blocked so that its own slot does not run delayEdited a
        // second time.
        ui.delaySpinBox_4->setValue(value / 10.0);
    }
    delayEdited(m_left, m_right, value);
}

void FormCinemaVol::on_delaySpinBox_4_valueChanged(double value)
{
    if (!UserEdit::isUserEdit(ui.delaySpinBox_4))
        return;
    // The slider's maximum bounds the word, so a box value past the slider's end is stored as that
    // end value.
    const int raw = std::clamp(tenthsRaw(value), 0, ui.MaindelaySlider_L->maximum());
    {
        const QSignalBlocker sliderQuiet(ui.MaindelaySlider_L);
        ui.MaindelaySlider_L->setValue(raw);
    }
    delayEdited(m_left, m_right, raw);
}

void FormCinemaVol::on_MaindelaySlider_R_valueChanged(int value)
{
    if (!UserEdit::isUserEdit(ui.MaindelaySlider_R))
        return;
    {
        const QSignalBlocker boxQuiet(ui.delaySpinBox_3);
        ui.delaySpinBox_3->setValue(value / 10.0);
    }
    // The right side passes itself first, so the link copies from right to left.
    delayEdited(m_right, m_left, value);
}

void FormCinemaVol::on_delaySpinBox_3_valueChanged(double value)
{
    if (!UserEdit::isUserEdit(ui.delaySpinBox_3))
        return;
    const int raw = std::clamp(tenthsRaw(value), 0, ui.MaindelaySlider_R->maximum());
    {
        const QSignalBlocker sliderQuiet(ui.MaindelaySlider_R);
        ui.MaindelaySlider_R->setValue(raw);
    }
    delayEdited(m_right, m_left, raw);
}

void FormCinemaVol::switchClicked(const DelaySide &side, const DelaySide &other)
{
    IDEVICE *device = appObject->m_device;
    *side.switchByte = side.switchButton->isChecked() ? 0x80 : 0;
    if (m_delayLink != 0) {
        // setChecked emits no clicked signal, so the partner's handler is not re-entered.
        other.switchButton->setChecked(side.switchButton->isChecked());
        *other.switchByte = *side.switchByte;
        device->setChannelSwitch(MAIN_L, *side.switchByte);
        device->setChannelSwitch(MAIN_R, *side.switchByte);
        // Both sides are marked because the device model changed for both channels.
        PendingSends::raise(m_delayLPending);
        PendingSends::raise(m_delayRPending);
        return;
    }
    device->setChannelSwitch(side.channel, *side.switchByte);
    PendingSends::raise(*side.pending);
}

void FormCinemaVol::on_LMIBut_switch_clicked()
{
    switchClicked(m_left, m_right);
}

void FormCinemaVol::on_RMIBut_switch_clicked()
{
    switchClicked(m_right, m_left);
}

void FormCinemaVol::linkClicked(const DelaySide &side, const DelaySide &other)
{
    // Unlinking only clears both link boxes and the flag; the delays stay as they are.
    if (!side.linkBox->isChecked()) {
        other.linkBox->setChecked(false);
        m_delayLink = 0;
        return;
    }
    other.linkBox->setChecked(true);
    m_delayLink = 1;
    // Linking copies this side's delay word to the other side.
    IDEVICE *device = appObject->m_device;
    // The switch byte and delay word are read from the device model for the clicked side, not from
    // the members, and then written into the partner's members and model.
    const auto switchByte = static_cast<unsigned char>(device->channelSwitch(side.channel));
    *side.switchByte = switchByte;
    *other.switchByte = switchByte;
    device->setChannelSwitch(other.channel, switchByte);
    const int delay = device->channelDelay(side.channel);
    *side.delay = delay;
    *other.delay = delay;
    device->setChannelDelay(other.channel, delay);
    showDelay(other);
    // Only the partner changed, so only its flag is raised.
    PendingSends::raise(*other.pending);
}

void FormCinemaVol::on_delay_main_L_clicked()
{
    linkClicked(m_left, m_right);
}

void FormCinemaVol::on_delay_main_R_clicked()
{
    linkClicked(m_right, m_left);
}

// ---- page-local gains ----

void FormCinemaVol::gainButton(Gain gain)
{
    GainStrip &strip = m_channelGains[gain];
    // A checked mute button stores 1.
    strip.muted = strip.mute->isChecked() ? 1 : 0;
    PendingSends::raise(strip.mutePending);
}

void FormCinemaVol::gainSlider(Gain gain)
{
    GainStrip &strip = m_channelGains[gain];
    // Changes made by code, such as the box sync in gainBox, are ignored.
    if (!UserEdit::isUserEdit(strip.slider))
        return;
    strip.value = static_cast<unsigned char>(strip.slider->value());
    const QSignalBlocker boxQuiet(strip.box);
    strip.box->setValue(strip.value);
    PendingSends::raise(strip.valuePending);
}

void FormCinemaVol::gainBox(Gain gain)
{
    GainStrip &strip = m_channelGains[gain];
    if (!UserEdit::isUserEdit(strip.box))
        return;
    strip.value = static_cast<unsigned char>(strip.box->value());
    const QSignalBlocker sliderQuiet(strip.slider);
    strip.slider->setValue(strip.value);
    PendingSends::raise(strip.valuePending);
}

// clang-format off
void FormCinemaVol::on_btn_music_left_gain_clicked() { gainButton(GAIN_MUSIC_LEFT); }
// Each gain control passes its strip's index, and the three helpers find the strip in
// m_channelGains.
void FormCinemaVol::on_slider_music_left_gain_valueChanged(int) { gainSlider(GAIN_MUSIC_LEFT); }
void FormCinemaVol::on_spinbox_music_left_gain_valueChanged(int) { gainBox(GAIN_MUSIC_LEFT); }
void FormCinemaVol::on_btn_music_right_gain_clicked() { gainButton(GAIN_MUSIC_RIGHT); }
void FormCinemaVol::on_slider_music_right_gain_valueChanged(int) { gainSlider(GAIN_MUSIC_RIGHT); }
void FormCinemaVol::on_spinbox_music_right_gain_valueChanged(int) { gainBox(GAIN_MUSIC_RIGHT); }
void FormCinemaVol::on_btn_sur_left_gain_clicked() { gainButton(GAIN_SUR_LEFT); }
void FormCinemaVol::on_slider_sur_left_gain_valueChanged(int) { gainSlider(GAIN_SUR_LEFT); }
void FormCinemaVol::on_spinbox_sur_left_gain_valueChanged(int) { gainBox(GAIN_SUR_LEFT); }
void FormCinemaVol::on_btn_sur_right_gain_clicked() { gainButton(GAIN_SUR_RIGHT); }
void FormCinemaVol::on_slider_sur_right_gain_valueChanged(int) { gainSlider(GAIN_SUR_RIGHT); }
void FormCinemaVol::on_spinbox_sur_right_gain_valueChanged(int) { gainBox(GAIN_SUR_RIGHT); }
void FormCinemaVol::on_btn_cent_gain_clicked() { gainButton(GAIN_CENTRE); }
void FormCinemaVol::on_slider_cent_gain_valueChanged(int) { gainSlider(GAIN_CENTRE); }
void FormCinemaVol::on_spinbox_cent_gain_valueChanged(int) { gainBox(GAIN_CENTRE); }
void FormCinemaVol::on_btn_sub_gain_clicked() { gainButton(GAIN_SUB); }
void FormCinemaVol::on_slider_sub_gain_valueChanged(int) { gainSlider(GAIN_SUB); }
void FormCinemaVol::on_spinbox_sub_gain_valueChanged(int) { gainBox(GAIN_SUB); }
// clang-format on

// ---- page-local music limiter, balance and music delays ----

void FormCinemaVol::on_radio_comp_on_clicked()
{
}

void FormCinemaVol::on_radio_comp_on_clicked(bool)
{
    // Both radios read the off button, so whichever one was clicked, m_limiterOn is 0 exactly when
    // off is checked.
    m_limiterOn = ui.radio_comp_off->isChecked() ? 0 : 1;
    PendingSends::raise(m_limiterOnPending);
}

void FormCinemaVol::on_radio_comp_off_clicked(bool)
{
    m_limiterOn = ui.radio_comp_off->isChecked() ? 0 : 1;
    PendingSends::raise(m_limiterOnPending);
}

void FormCinemaVol::thresholdEdited(int raw)
{
    // Reached through m_threshold after a slider or box edit. The graph updates at once, while the
    // byte waits on its flag.
    m_limiterThreshold = static_cast<unsigned char>(raw);
    ui.Compwidget->threshold = static_cast<float>(thresholdDb(raw));
    ui.Compwidget->update();
    PendingSends::raise(m_limiterThresholdPending);
}

void FormCinemaVol::on_slider_comp_threshold1_valueChanged(int)
{
    m_threshold.sliderEdited();
}

void FormCinemaVol::on_spinbox_comp_threshold_valueChanged(double)
{
    m_threshold.boxEdited();
}

void FormCinemaVol::ratioEdited(int index)
{
    // Reached through m_ratio after a slider or list edit. The graph updates at once, while the
    // byte waits on its flag.
    m_limiterRatio = static_cast<unsigned char>(index);
    ui.Compwidget->ratioIndex = m_limiterRatio;
    ui.Compwidget->update();
    PendingSends::raise(m_limiterRatioPending);
}

void FormCinemaVol::on_slider_comp_ratio1_valueChanged(int)
{
    m_ratio.sliderEdited();
}

void FormCinemaVol::on_spinbox_comp_ratio1_currentIndexChanged(int)
{
    m_ratio.listEdited();
}

void FormCinemaVol::balanceEdited(int index)
{
    m_balance = static_cast<unsigned char>(index);
    // Redraws both balance controls with signals blocked, which syncs the one that was not edited.
    showBalance();
    PendingSends::raise(m_balancePending);
}

void FormCinemaVol::on_sldr_balancd_valueChanged(int value)
{
    if (UserEdit::isUserEdit(ui.sldr_balancd))
        balanceEdited(value);
}

void FormCinemaVol::on_comboBox_balance_currentIndexChanged(int index)
{
    // A cleared list reports index -1, which is not stored.
    if (UserEdit::isUserEdit(ui.comboBox_balance) && index >= 0)
        balanceEdited(index);
}

void FormCinemaVol::on_sldr_music_delay_valueChanged(int value)
{
    if (!UserEdit::isUserEdit(ui.sldr_music_delay))
        return;
    m_musicDelay = static_cast<unsigned char>(value);
    const QSignalBlocker boxQuiet(ui.spinBox_music_delay);
    ui.spinBox_music_delay->setValue(value / 10.0);
    PendingSends::raise(m_musicDelayPending);
}

void FormCinemaVol::on_spinBox_music_delay_valueChanged(double value)
{
    if (!UserEdit::isUserEdit(ui.spinBox_music_delay))
        return;
    // Clamped to the slider's maximum, then cast to one byte.
    m_musicDelay = static_cast<unsigned char>(std::clamp(tenthsRaw(value), 0, ui.sldr_music_delay->maximum()));
    const QSignalBlocker sliderQuiet(ui.sldr_music_delay);
    ui.sldr_music_delay->setValue(m_musicDelay);
    PendingSends::raise(m_musicDelayPending);
}

void FormCinemaVol::on_sldr_music_delay_2_valueChanged(int value)
{
    if (!UserEdit::isUserEdit(ui.sldr_music_delay_2))
        return;
    // The second music delay follows the same rule as the first, with its own members.
    m_musicDelay2 = static_cast<unsigned char>(value);
    const QSignalBlocker boxQuiet(ui.spinBox_music_delay_2);
    ui.spinBox_music_delay_2->setValue(value / 10.0);
    PendingSends::raise(m_musicDelay2Pending);
}

void FormCinemaVol::on_spinBox_music_delay_2_valueChanged(double value)
{
    if (!UserEdit::isUserEdit(ui.spinBox_music_delay_2))
        return;
    m_musicDelay2 = static_cast<unsigned char>(std::clamp(tenthsRaw(value), 0, ui.sldr_music_delay_2->maximum()));
    const QSignalBlocker sliderQuiet(ui.sldr_music_delay_2);
    ui.sldr_music_delay_2->setValue(m_musicDelay2);
    PendingSends::raise(m_musicDelay2Pending);
}

// ---- the hidden test button ----

void FormCinemaVol::on_pushButton_clicked()
{
    // The device's 8-bit code page, as its texts use; only the first ten bytes count.
    const QByteArray bytes = DeviceCodePage::encode(ui.lineEdit->text()).value_or(QByteArray()).left(TEST_BYTES);
    QString text;
    // For example, a three-byte result prints its three values followed by seven zeros, and a byte
    // 0xC4 prints as -60 because each byte is read as signed. A failed encode gives an empty array
    // and ten zeros.
    for (int i = 0; i < TEST_BYTES; ++i)
        text += QString::number(i < bytes.size() ? static_cast<signed char>(bytes.at(i)) : 0) + QLatin1Char(' ');
    ui.pushButton->setText(text);
}

/*
 * Keeps the inputs of the two microphones in step between the page, the program image and the
 * device. Edit slots check isEdit, store the byte and raise its pending counter. Per-microphone
 * values go through storeForMicrophones, which applies the link rule. timeOut takes each counter
 * and sends the matching module or system parameter, then the compressor block. onRefresh reacts
 * to three device events: connection (panel-lock covers), volume changes (reads the volume back
 * and redraws) and program loads (fills every member from the image). Every redraw runs under
 * m_updating so the page's own setValue calls are not mistaken for edits.
 */
#include "pages/mic/FormMikeParams.h"

#include "app/CNOVARIK.h"
#include "app/CaptionStyle.h"
#include "app/PendingSends.h"
#include "app/UiText.h"
#include "controls/UserEdit.h"
#include "device/DisplayUnits.h"
#include "device/IDEVICE.h"
#include "device/LabelTables.h"
#include "device/PageEvents.h"
#include "device/PanelLock.h"
#include "device/ProgramImage.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Microphone module parameter ids (command 64), mic A / mic B where they differ.
constexpr unsigned char ID_VOLUME_A = 0;
// Each mic B id is its mic A id plus 16 (0/16, 8/24, 9/25); the feedback, voice option and enhance
// ids are shared by both microphones.
constexpr unsigned char ID_VOLUME_B = 16;
constexpr unsigned char ID_NOISE_GATE_A = 8;
constexpr unsigned char ID_NOISE_GATE_B = 24;
constexpr unsigned char ID_EQ_OPTIMIZE_A = 9;
constexpr unsigned char ID_EQ_OPTIMIZE_B = 25;
constexpr unsigned char ID_FEEDBACK = 11;
constexpr unsigned char ID_VOICE_OPTION = 6;
constexpr unsigned char ID_ENHANCE = 7;
// Written into byte 0 of m_compBlock by copyCompressorPoints.
constexpr unsigned char ID_COMPRESSOR = 112;
constexpr unsigned char CMD_MIC_MODULE = 64;
// One byte short of COMP_BLOCK_SIZE, so a switch send stops before byte 14, the spare byte.
constexpr int COMP_SWITCH_BLOCK_SIZE = 14;

// System parameters of the sing/dance detection (command 209).
constexpr unsigned char SYSTEM_CHECK_THRESHOLD = 11;
// These ids are used both for sendSystemParam and, added to ImageOffset::SYSTEM_PARAMS, as image
// offsets.
constexpr unsigned char SYSTEM_CHECK_TIME = 12;

// Program image bytes the page loads.
constexpr int IMAGE_VOLUME_A = 40;
// Each mic B image byte lies 26 past its mic A byte (40/66, 47/73, 48/74).
constexpr int IMAGE_VOLUME_B = 66;
constexpr int IMAGE_NOISE_GATE_A = 47;
constexpr int IMAGE_NOISE_GATE_B = 73;
constexpr int IMAGE_EQ_OPTIMIZE_A = 48;
constexpr int IMAGE_EQ_OPTIMIZE_B = 74;
constexpr int IMAGE_FEEDBACK = 49;
constexpr int IMAGE_VOICE_OPTION = 50;
constexpr int IMAGE_ENHANCE = 76;
constexpr int IMAGE_CHECK_THRESHOLD = ImageOffset::SYSTEM_PARAMS + SYSTEM_CHECK_THRESHOLD;
constexpr int IMAGE_CHECK_TIME = ImageOffset::SYSTEM_PARAMS + SYSTEM_CHECK_TIME;

// FEEDBACK_MAX gives the six feedback entries 0..5 named in retranslate; ENHANCE_MAX gives the 101
// enhance entries; VOLUME_MAX caps the raw volume the spin box can produce.
constexpr int FEEDBACK_MAX = 5;
constexpr int ENHANCE_MAX = 100;
constexpr int NOISE_GATE_MAX = 49;
constexpr int VOICE_OPTION_MAX = 2;
constexpr int VOLUME_MAX = 61;
// The application object's mark of the "Input" tab shown while the device is online.
constexpr int INPUT_TAB = 1;
// Written to appObject->m_micTabMark by timeOut; any other state writes 0.
constexpr unsigned char TAB_MARK_SHOWN = 100;
// A compressor handle's y is sent as HANDLE_Y_BASE minus y, so a handle at y 150 sends 42 and one
// at y 192 sends 0.
constexpr int HANDLE_Y_BASE = 192;

} // namespace

FormMikeParams::FormMikeParams(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    UserEdit::watchSpinBoxes(this);

    spinbox_dis->setMode(160);
    IDEVICE *device = appObject->m_device;
    // Attaching makes the device call refresh with its events; the destructor detaches again.
    device->attach(this);
    // refresh only re-emits, so a device event raised from another thread reaches onRefresh on the
    // page's thread through Qt's default connection.
    connect(this, &FormMikeParams::notifyRefresh, this, &FormMikeParams::onRefresh);

    tablewidget_FBC->verticalHeader()->hide();
    tablewidget_FBC->horizontalHeader()->hide();
    const int widths[] = {20, 50, 35, 30};
    for (int column = 0; column < 4; ++column)
        tablewidget_FBC->setColumnWidth(column, widths[column]);
    // Column 0 of each row shows its 1-based row number.
    for (int row = 0; row < tablewidget_FBC->rowCount(); ++row) {
        tablewidget_FBC->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        tablewidget_FBC->setRowHeight(row, 16);
    }

    // Runs with the member defaults (volume 21, threshold 60), before any program or device data
    // has arrived.
    updateWidgets();

    for (QWidget *hidden : {static_cast<QWidget *>(groupBox_3), static_cast<QWidget *>(groupBox_2),
                            static_cast<QWidget *>(groupBox_4), static_cast<QWidget *>(btnReadFBC)})
        hidden->hide();
    // The lock covers start hidden; the EV_CONNECTED handling shows them according to the panel
    // lock.
    for (QWidget *cover : {THR_mike_fbx, THR_mike, THR_mike_3, THR_mikevolA, THR_mikevolB})
        cover->hide();
    m_lockVolumeA = 0;
    m_lockVolumeB = 0;

    {
        // Clearing and refilling the list moves its current index and emits currentIndexChanged;
        // with m_updating set, isEdit rejects those signals, so nothing is queued for sending.
        QScopedValueRollback guard(m_updating, true);
        comboBox_enhance->clear();
        // Entries 0 to 100; entry 0 then gets the "off" mark appended to its percent label.
        for (int k = 0; k <= ENHANCE_MAX; ++k)
            comboBox_enhance->addItem(percentLabel(k));
        comboBox_enhance->setItemText(0, comboBox_enhance->itemText(0) + QStringLiteral("(关)"));
    }

    // Set before retranslate so the first texts use the device's language; timeOut repeats this
    // check on every tick.
    m_chinese = device->isChineseUi() ? 1 : 0;
    retranslate();
}

FormMikeParams::~FormMikeParams()
{
    appObject->m_device->detach(this);
}

void FormMikeParams::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

bool FormMikeParams::isEdit(const QWidget *control) const
{
    return !m_updating && UserEdit::isUserEdit(control);
}

void FormMikeParams::storeForMicrophones(unsigned char &micA, unsigned char &micB, int value)
{
    // Re-reads the channel first, so the link rule uses the microphone shown at the moment of the
    // edit.
    m_channel = appObject->m_device->currentChannel();
    const auto v = static_cast<unsigned char>(value);
    if (programImage[ImageOffset::MIC_LINK] != 0) {
        micA = v;
        micB = v;
    } else if (m_channel == CH_MIC_A) {
        micA = v;
    } else if (m_channel == CH_MIC_B) {
        micB = v;
    }
}

// ---- value slots ----

void FormMikeParams::on_comboBox_enhance_currentIndexChanged(int)
{
    // Reads the box's own index instead of the signal argument; std::max turns -1 (no selection)
    // into 0.
    if (!isEdit(comboBox_enhance))
        return;
    PendingSends::raise(m_enhancePending);
    m_enhance = static_cast<unsigned char>(std::max(0, comboBox_enhance->currentIndex()));
}

void FormMikeParams::on_comboBox_option_currentIndexChanged(int)
{
    if (!isEdit(comboBox_option))
        return;
    PendingSends::raise(m_voiceOptionPending);
    m_voiceOption = static_cast<unsigned char>(std::max(0, comboBox_option->currentIndex()));
}

void FormMikeParams::on_comboBox_noisegate_currentIndexChanged(int)
{
    if (!isEdit(comboBox_noisegate))
        return;
    // The partner slider is not set here; updateWidgets later sets both controls from the stored
    // byte.
    storeForMicrophones(m_noiseGateA, m_noiseGateB, std::max(0, comboBox_noisegate->currentIndex()));
    PendingSends::raise(m_noiseGatePending);
}

void FormMikeParams::on_noise_mic_Slider_valueChanged(int value)
{
    if (!isEdit(noise_mic_Slider))
        return;
    storeForMicrophones(m_noiseGateA, m_noiseGateB, value);
    PendingSends::raise(m_noiseGatePending);
}

void FormMikeParams::on_comboBox_Optimize_currentIndexChanged(int)
{
    if (!isEdit(comboBox_Optimize))
        return;
    storeForMicrophones(m_eqOptimizeA, m_eqOptimizeB, std::max(0, comboBox_Optimize->currentIndex()));
    PendingSends::raise(m_eqOptimizePending);
}

void FormMikeParams::on_Mic_option_Slider_valueChanged(int value)
{
    if (!isEdit(Mic_option_Slider))
        return;
    storeForMicrophones(m_eqOptimizeA, m_eqOptimizeB, value);
    PendingSends::raise(m_eqOptimizePending);
}

void FormMikeParams::on_Slider_MikeVol_12_valueChanged(int value)
{
    if (!isEdit(Slider_MikeVol_12))
        return;
    // Records which microphone the edit belongs to so onRefresh can keep it while it waits for the
    // tick.
    PendingSends::raise(m_micVolumePending);
    m_micVolume = static_cast<unsigned char>(value);
    m_volumeEditChannel = appObject->m_device->currentChannel();
    QScopedValueRollback guard(m_updating, true);
    SpinBox_MikeVol_12->setValue(DisplayUnits::volumeDb(value));
}

void FormMikeParams::on_SpinBox_MikeVol_12_valueChanged(double value)
{
    if (!isEdit(SpinBox_MikeVol_12))
        return;
    PendingSends::raise(m_micVolumePending);
    // The dB value is converted back to a raw step and clamped to 0..61 before it is stored.
    m_micVolume = static_cast<unsigned char>(std::clamp(DisplayUnits::volumeRaw(value), 0, VOLUME_MAX));
    m_volumeEditChannel = appObject->m_device->currentChannel();
    QScopedValueRollback guard(m_updating, true);
    Slider_MikeVol_12->setValue(m_micVolume);
    // A typed value between two steps shows as the step the device gets.
    SpinBox_MikeVol_12->setValue(DisplayUnits::volumeDb(Slider_MikeVol_12->value()));
}

void FormMikeParams::on_comboBox_FBX_currentIndexChanged(int)
{
    if (!isEdit(comboBox_FBX))
        return;
    // The two microphones share one feedback level, so both members always hold the same byte.
    m_fbxLevelA = static_cast<unsigned char>(std::max(0, comboBox_FBX->currentIndex()));
    m_fbxLevelB = m_fbxLevelA;
    QScopedValueRollback guard(m_updating, true);
    // Mirrored under the guard so on_slder_FBX_valueChanged does not queue the edit a second time.
    slder_FBX->setValue(m_fbxLevelA);
    PendingSends::raise(m_fbxPending);
}

void FormMikeParams::on_slder_FBX_valueChanged(int value)
{
    if (!isEdit(slder_FBX))
        return;
    m_fbxLevelA = static_cast<unsigned char>(value);
    m_fbxLevelB = m_fbxLevelA;
    QScopedValueRollback guard(m_updating, true);
    comboBox_FBX->setCurrentIndex(value);
    PendingSends::raise(m_fbxPending);
}

void FormMikeParams::on_radioButton_2_clicked()
{
    // The radio buttons skip isEdit: every click queues a 14-byte switch send. This button is
    // labelled OFF and stores 0; radioButton is ON and stores 1.
    PendingSends::raise(m_compSwitchPending);
    m_compSwitch = 0;
}

void FormMikeParams::on_radioButton_clicked()
{
    PendingSends::raise(m_compSwitchPending);
    m_compSwitch = 1;
}

void FormMikeParams::on_spinbox_mike_check_time_valueChanged(int value)
{
    if (!isEdit(spinbox_mike_check_time))
        return;
    m_checkTime = static_cast<unsigned char>(value);
    // Written into the program image at once as well as queued; the microphone values above are
    // not written to the image by their slots.
    programImage[IMAGE_CHECK_TIME] = m_checkTime;
    PendingSends::raise(m_checkTimePending);
}

void FormMikeParams::on_spinbox_mike_check_threshold_valueChanged(int value)
{
    if (!isEdit(spinbox_mike_check_threshold))
        return;
    m_checkThreshold = static_cast<unsigned char>(value);
    programImage[IMAGE_CHECK_THRESHOLD] = m_checkThreshold;
    PendingSends::raise(m_checkThresholdPending);
}

// ---- the tick ----

void FormMikeParams::timeOut()
{
    IDEVICE *device = appObject->m_device;
    // Each block below sends only when PendingSends::take reports its counter as pending.
    m_channel = device->currentChannel();
    const bool micA = m_channel == CH_MIC_A;
    const bool micB = m_channel == CH_MIC_B;

    // The gate is sent only for a selected microphone, but the volume event is announced even when
    // neither microphone is selected.
    if (PendingSends::take(m_noiseGatePending)) {
        if (micA)
            device->sendMicParam(ID_NOISE_GATE_A, m_noiseGateA);
        else if (micB)
            device->sendMicParam(ID_NOISE_GATE_B, m_noiseGateB);
        device->notifyRefresh(EV_VOLUMES_CHANGED, m_channel, 0);
    }
    if (PendingSends::take(m_voiceOptionPending))
        device->sendMicParam(ID_VOICE_OPTION, m_voiceOption);
    if (PendingSends::take(m_enhancePending))
        device->sendMicParam(ID_ENHANCE, m_enhance);
    // Only mic A's member is sent, under the shared feedback id; both microphones are announced
    // because the level is shared.
    if (PendingSends::take(m_fbxPending)) {
        if (micA || micB)
            device->sendMicParam(ID_FEEDBACK, m_fbxLevelA);
        device->notifyRefresh(EV_VOLUMES_CHANGED, CH_MIC_A, 0);
        device->notifyRefresh(EV_VOLUMES_CHANGED, CH_MIC_B, 0);
    }
    if (PendingSends::take(m_eqOptimizePending)) {
        if (micA)
            device->sendMicParam(ID_EQ_OPTIMIZE_A, m_eqOptimizeA);
        else if (micB)
            device->sendMicParam(ID_EQ_OPTIMIZE_B, m_eqOptimizeB);
        device->notifyRefresh(EV_VOLUMES_CHANGED, m_channel, 0);
    }
    // take runs first, so the counter is consumed even when nothing is sent: no microphone is
    // selected, or the device already holds this volume.
    if (PendingSends::take(m_micVolumePending) && (micA || micB) && device->channelVolume(m_channel) != m_micVolume) {
        device->sendMicParam(micA ? ID_VOLUME_A : ID_VOLUME_B, m_micVolume);
        // While the pair is linked, the device's stored volume of both microphones follows,
        // although only the shown microphone's id was sent.
        if (programImage[ImageOffset::MIC_LINK] != 0) {
            device->setChannelVolume(CH_MIC_A, m_micVolume);
            device->setChannelVolume(CH_MIC_B, m_micVolume);
        } else {
            device->setChannelVolume(m_channel, m_micVolume);
        }
        // Announced after setChannelVolume, so a handler reading channelVolume sees the new value.
        device->notifyRefresh(EV_VOLUMES_CHANGED, m_channel, 0);
    }
    if (PendingSends::take(m_checkTimePending))
        device->sendSystemParam(SYSTEM_CHECK_TIME, m_checkTime);
    if (PendingSends::take(m_checkThresholdPending))
        device->sendSystemParam(SYSTEM_CHECK_THRESHOLD, m_checkThreshold);

    // The dirty flag is cleared before the full 15-byte block, spare byte included, goes out.
    if (MultComp->dirty != 0) {
        MultComp->dirty = 0;
        copyCompressorPoints();
        device->sendRaw(CMD_MIC_MODULE, COMP_BLOCK_SIZE, m_compBlock.data());
    }
    if (PendingSends::take(m_compSwitchPending)) {
        copyCompressorPoints();
        device->sendRaw(CMD_MIC_MODULE, COMP_SWITCH_BLOCK_SIZE, m_compBlock.data());
    }

    appObject->m_micTabMark = tabWidget->currentIndex() == INPUT_TAB && device->isOnline() >= 1 ? TAB_MARK_SHOWN : 0;

    const unsigned char chinese = device->isChineseUi() ? 1 : 0;
    if (chinese != m_chinese) {
        m_chinese = chinese;
        retranslate();
    }
}

// Block layout: byte 0 is the id, byte 1 the switch, bytes 2..13 six x/y pairs and byte 14 the
// spare byte. For example, i = 4 fills bytes 10 and 11 from handle 2.
void FormMikeParams::copyCompressorPoints()
{
    m_compBlock[0] = ID_COMPRESSOR;
    m_compBlock[1] = m_compSwitch;
    for (int i = 0; i < 6; ++i) {
        // Handles 0, 1 and 2, then handle 2 three more times.
        const QPoint &handle = MultComp->handles[static_cast<std::size_t>(std::min(i, 2))];
        // Only the low byte of x is sent.
        m_compBlock[static_cast<std::size_t>(2 + 2 * i)] = static_cast<unsigned char>(handle.x() & 0xFF);
        m_compBlock[static_cast<std::size_t>(3 + 2 * i)] =
            static_cast<unsigned char>((HANDLE_Y_BASE - handle.y()) & 0xFF);
    }
    m_compBlock[14] = MultComp->spare;
}

// ---- showing ----

void FormMikeParams::updateWidgets()
{
    // The guard covers every setValue and setCurrentIndex below, so none of them is queued as an
    // edit.
    QScopedValueRollback guard(m_updating, true);
    m_channel = appObject->m_device->currentChannel();

    // The list has 101 entries; a byte past it from a program or the device shows off.
    if (m_enhance > ENHANCE_MAX)
        m_enhance = 0;
    comboBox_enhance->setCurrentIndex(m_enhance);
    // The voice option is clamped only for display; the member keeps its byte, unlike enhance,
    // which is reset to 0.
    comboBox_option->setCurrentIndex(std::min<int>(m_voiceOption, VOICE_OPTION_MAX));

    // With no microphone selected, the per-microphone controls keep whatever they showed last.
    if (m_channel == CH_MIC_A || m_channel == CH_MIC_B) {
        const bool a = m_channel == CH_MIC_A;
        // Out-of-range bytes show as the nearest entry; they are not sent until edited.
        const int eq = std::min<int>(a ? m_eqOptimizeA : m_eqOptimizeB, 1);
        const int gate = std::min<int>(a ? m_noiseGateA : m_noiseGateB, NOISE_GATE_MAX);
        const int fbx = std::min<int>(a ? m_fbxLevelA : m_fbxLevelB, FEEDBACK_MAX);
        // The slider gets the raw byte and its own range limits it; the spin box gets the byte
        // capped at 61 before conversion to dB.
        Slider_MikeVol_12->setValue(m_micVolume);
        SpinBox_MikeVol_12->setValue(DisplayUnits::volumeDb(std::min<int>(m_micVolume, VOLUME_MAX)));
        comboBox_Optimize->setCurrentIndex(eq);
        Mic_option_Slider->setValue(eq);
        comboBox_noisegate->setCurrentIndex(gate);
        noise_mic_Slider->setValue(gate);
        comboBox_FBX->setCurrentIndex(fbx);
        slder_FBX->setValue(fbx);
    }

    // Unlike the microphone values, the check values are clamped into the member itself, so the
    // stored byte changes too.
    if (m_checkThreshold > spinbox_mike_check_threshold->maximum())
        m_checkThreshold = static_cast<unsigned char>(spinbox_mike_check_threshold->maximum());
    spinbox_mike_check_threshold->setValue(m_checkThreshold);
    if (m_checkTime > spinbox_mike_check_time->maximum())
        m_checkTime = static_cast<unsigned char>(spinbox_mike_check_time->maximum());
    spinbox_mike_check_time->setValue(m_checkTime);
}

void FormMikeParams::updateVolumeCaptions()
{
    const bool chinese = m_chinese != 0;
    // Caption 1 names mic A, 2 names mic B, and anything else shows the plain microphone caption.
    switch (m_volumeCaption) {
    case 2:
        label_42->setText(uiText(chinese, "MICB\nVol", "麦克风\nB音量"));
        break;
    case 1:
        label_42->setText(uiText(chinese, "MICA\nVol", "麦克风\nA音量"));
        break;
    default:
        label_42->setText(uiText(chinese, "MIC\nVol", "麦克风\n音量"));
        break;
    }
}

void FormMikeParams::showVolumeCover()
{
    // The cover of the microphone shown; the other one never lies over it.
    if (m_channel == CH_MIC_B) {
        THR_mikevolA->hide();
        THR_mikevolB->setVisible(m_lockVolumeB == 1);
    } else {
        THR_mikevolB->hide();
        THR_mikevolA->setVisible(m_lockVolumeA == 1);
    }
}

void FormMikeParams::onRefresh(int cmd, int, int)
{
    IDEVICE *device = appObject->m_device;
    m_channel = device->currentChannel();
    switch (cmd) {
    case EV_CONNECTED: {
        // The covers follow the lock bits only while the panel lock is on.
        const DeviceParams lock = device->deviceParams();
        if (PanelLock::isOn(lock)) {
            m_lockVolumeA = PanelLock::locks(lock, PanelLock::MIC_A_VOLUME) ? 1 : 0;
            m_lockVolumeB = PanelLock::locks(lock, PanelLock::MIC_B_VOLUME) ? 1 : 0;
            showVolumeCover();
            const bool other = PanelLock::locks(lock, PanelLock::MIC_OTHER);
            THR_mike->setVisible(other);
            THR_mike_3->setVisible(other);
            THR_mike_fbx->setVisible(PanelLock::locks(lock, PanelLock::FBX));
        } else {
            // Clearing the lock flags keeps later showVolumeCover calls from showing a volume
            // cover.
            for (QWidget *cover : {THR_mike, THR_mike_3, THR_mike_fbx, THR_mikevolA, THR_mikevolB})
                cover->hide();
            m_lockVolumeA = 0;
            m_lockVolumeB = 0;
        }
        break;
    }
    case EV_VOLUMES_CHANGED:
        if (m_channel == CH_MIC_A || m_channel == CH_MIC_B) {
            // An edit the tick has not sent yet stays: the tick's own announcements of
            // other values come before its volume step.
            const bool editWaits = m_micVolumePending > 0 && m_volumeEditChannel == m_channel;
            // Otherwise the device's value replaces the member. For example, a pending mic A edit
            // survives an event for mic A, but not one for mic B.
            if (!editWaits)
                m_micVolume = static_cast<unsigned char>(device->channelVolume(m_channel));
            {
                QScopedValueRollback guard(m_updating, true);
                Slider_MikeVol_12->setValue(m_micVolume);
                SpinBox_MikeVol_12->setValue(DisplayUnits::volumeDb(std::min<int>(m_micVolume, VOLUME_MAX)));
            }
            // Also read by retranslate, so a later language change keeps the caption of the same
            // microphone.
            m_volumeCaption = m_channel == CH_MIC_A ? 1 : 2;
            updateVolumeCaptions();
            showVolumeCover();
        }
        // Runs for every channel, so the language-independent controls are redrawn even when no
        // microphone is selected.
        updateWidgets();
        break;
    case EV_PROGRAM_LOADED: {
        const ProgramImage image = programImage;
        // Only the shown microphone's volume goes into the member; the device's stored volumes of
        // both microphones are set from the image below.
        if (m_channel == CH_MIC_A)
            m_micVolume = image[IMAGE_VOLUME_A];
        else if (m_channel == CH_MIC_B)
            m_micVolume = image[IMAGE_VOLUME_B];
        m_checkThreshold = image[IMAGE_CHECK_THRESHOLD];
        m_checkTime = image[IMAGE_CHECK_TIME];
        m_eqOptimizeA = image[IMAGE_EQ_OPTIMIZE_A];
        m_noiseGateA = image[IMAGE_NOISE_GATE_A];
        m_eqOptimizeB = image[IMAGE_EQ_OPTIMIZE_B];
        m_noiseGateB = image[IMAGE_NOISE_GATE_B];
        // A feedback byte above 5 loads as off. The other bytes load unchecked and are limited
        // only when shown by updateWidgets.
        m_fbxLevelA = image[IMAGE_FEEDBACK] > FEEDBACK_MAX ? 0 : image[IMAGE_FEEDBACK];
        m_fbxLevelB = m_fbxLevelA;
        m_enhance = image[IMAGE_ENHANCE];
        m_voiceOption = image[IMAGE_VOICE_OPTION];
        device->setChannelVolume(CH_MIC_A, image[IMAGE_VOLUME_A]);
        device->setChannelVolume(CH_MIC_B, image[IMAGE_VOLUME_B]);
        updateWidgets();
        break;
    }
    default:
        break;
    }
}

// ---- texts ----

void FormMikeParams::retranslate()
{
    const bool zh = m_chinese != 0;
    // The guard keeps any signal from these text changes from being taken as an edit.
    QScopedValueRollback guard(m_updating, true);
    // The lower-case combobox_noisegate belongs to the group whose slots are empty;
    // comboBox_noisegate below is the live one.
    combobox_noisegate->setItemText(0, uiText(zh, "OFF", "关"));
    label->setText(uiText(zh, "Mike Parameter", "麦克风参数"));
    tabWidget->setTabText(0, uiText(zh, "Enhance", "麦克风音色优化"));
    tabWidget->setTabText(1, uiText(zh, "Input", "输入"));
    tabWidget->setTabText(2, uiText(zh, "Auto notch filter", "自动陷波"));
    label_25->setText(uiText(zh, "In", "入"));
    label_26->setText(uiText(zh, "Out", "出"));
    btn_reset->setText(uiText(zh, "Reset", "复位"));
    label_2->setText(uiText(zh, "Low Cut", "低切"));
    label_3->setText(uiText(zh, "NoiseGate", "噪声门"));
    groupBox_mike_fbc->setTitle(uiText(zh, "   ", "    "));
    btnFBCSetfilter->setText(uiText(zh, "Change", "修改"));
    label_36->setText(uiText(zh, "Filter Cout:", "滤波器数量:"));
    label_33->setText(uiText(zh, "Static Filter Count:", "静态滤波器数量:"));
    label_34->setText(uiText(zh, "Q:", "Q:"));
    label_35->setText(uiText(zh, "Sensibility:", "灵敏度:"));
    btnReadFBC->setText(uiText(zh, "Read", "读"));
    btnFBCReset->setText(uiText(zh, "Reset", "复位"));
    radioButton->setText(uiText(zh, "ON", "开"));
    radioButton_2->setText(uiText(zh, "OFF", "关"));
    label_32->setText(uiText(zh, "Preset", "预置"));
    // m_volumeCaption selects the same microphone as in updateVolumeCaptions: 0 plain, 1 mic A,
    // anything else mic B.
    switch (m_volumeCaption) {
    case 0:
        label_42->setText(uiText(zh, "MIC\nVol", "麦克风\n音量"));
        break;
    case 1:
        label_42->setText(uiText(zh, "MIC\nAVol", "麦克风\nA音量"));
        break;
    default:
        label_42->setText(uiText(zh, "MIC\nBVol", "麦克风\nB音量"));
        break;
    }
    label_51->setText(uiText(zh, "Sing\nDisco", "演唱\n热舞"));
    label_40->setText(uiText(zh, "Noise\nGate", "噪声门"));
    label_43->setText(uiText(zh, "FBE", "反馈\n抑制"));
    label_50->setText(uiText(zh, "Time", "时间"));
    label_54->setText(uiText(zh, "Threshold     ", "阀值"));
    spinbox_mike_check_time->setSuffix(uiText(zh, "s", "秒"));
    SpinBox_MikeVol_12->setSpecialValueText(uiText(zh, "Mute", "静音"));
    comboBox_noisegate->setItemText(0, uiText(zh, "OFF", "关"));
    // Six names, one for each index 0..FEEDBACK_MAX of comboBox_FBX.
    static const char *const fbxEnglish[] = {"OFF", "1(Weak)", "2", "3(Middle)", "4", "5(Strong)"};
    static const char *const fbxChinese[] = {"关", "1级", "2级", "3级", "4级", "5级"};
    for (int i = 0; i <= FEEDBACK_MAX; ++i)
        comboBox_FBX->setItemText(i, uiText(zh, fbxEnglish[i], fbxChinese[i]));

    // The four upper captions take the title-window colour; the time and threshold labels are
    // drawn in black.
    const QFont captionFont = CaptionStyle::font(zh);
    CaptionStyle::apply({label_42, label_51, label_40, label_43}, captionFont, CaptionStyle::titleWindow());
    CaptionStyle::apply({label_50, label_54}, captionFont, Qt::black);
}

/*
 * Edits a microphone effect's direct, echo and reverb values, each held as one byte member, plus a
 * separate parameter tree backed by per-group byte arrays. A user edit on a slider/spin pair,
 * toggle or combo passes isEdit and then storeEdit, which writes the member and usually the
 * program image byte, and raises a pending flag. timeOut later takes each raised flag and sends
 * that value to the device, or asks for a mode read-back. Device events come in through refresh
 * and are handled in onRefresh, which reloads from the image, applies read-back blocks or switches
 * panes. Every programmatic widget update runs with m_updating set, so the value slots ignore it.
 */
#include "pages/mic/FormMikeEffect.h"

#include "app/CNOVARIK.h"
#include "app/CaptionStyle.h"
#include "app/PendingSends.h"
#include "app/UiText.h"
#include "controls/QuietSetters.h"
#include "controls/UserEdit.h"
#include "device/DisplayUnits.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/PanelLock.h"
#include "device/ProgramImage.h"
#include "device/ValueTables.h"
#include "ui_FormMikeEffect.h"

#include <QDebug>
#include <QEvent>
#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Marks the two mode rows that are never sent as a parameter; timeOut asks for a read-back for
// those modes instead.
constexpr int NOT_SENT = -1;
// Echo mode combo index of the two-tap mode; it enables the second-tap controls in timeOut and is
// the top value updateWidgets allows.
constexpr int ECHO_MODE_DUAL = 2;
constexpr int REVERB_MODE_MAX = 6;
constexpr int MARCO_DELAY_MAX = 6;
// Seeds the second tap from the first: an echo delay of 10 gives 7, and one of 2 gives 0 rather
// than a negative value.
constexpr int ECHO2_DELAY_OFFSET = 3;
// Depth seed is the first depth plus this offset, capped by ECHO2_DEPTH_MAX: 60 gives 65, and 97
// gives 100.
constexpr int ECHO2_DEPTH_OFFSET = 5;
constexpr int ECHO2_DEPTH_MAX = 100;
// Image byte for the direct marco delay; it has no kValues row, so loadFromImage reads it
// separately and timeOut never sends it.
constexpr int IMAGE_MARCO_DELAY = 21;

// Tags of the mode read-backs in the effect block, and the bytes each one carries.
constexpr unsigned char TAG_ECHO = 21;
// Byte 0 of an effect block is compared with these tags to choose which read-back it is; blocks
// with other tags are ignored.
constexpr unsigned char TAG_REVERB = 52;
// Indices of the second-tap values inside a block tagged TAG_ECHO.
constexpr int READ_ECHO2_DELAY = 1;
constexpr int READ_ECHO2_DEPTH = 2;
constexpr int READ_ECHO_TO_REVERB = 3;
constexpr int READ_ECHO2_PREDELAY = 18;
// Indices of the reverb values inside a block tagged TAG_REVERB.
constexpr int READ_REVERB_PREDELAY = 1;
constexpr int READ_REVERB_TIME = 2;
constexpr int READ_REVERB_WARMTH = 12;

// Per value: the effect module parameter id (command 65; the modes go as read-back
// requests) and the program image byte.
struct ValueRow
{
    // Parameter id passed to sendEffectParam, or NOT_SENT.
    int id;
    // Index into programImage where this value is stored and loaded.
    int imageByte;
};
// Indexed directly by Value in storeEdit, timeOut and loadFromImage, so the rows must stay in the
// enum's order.
constexpr ValueRow kValues[FormMikeEffect::VALUE_COUNT] = {
    {1, 93},         // direct level
    {7, 100},        // direct phase
    {16, 119},       // echo volume
    {17, 120},       // echo phase
    {18, 121},       // echo 1 delay
    {19, 122},       // echo 1 depth
    {22, 125},       // echo 2 delay
    {23, 126},       // echo 2 depth
    {20, 123},       // echo into reverb
    {NOT_SENT, 124}, // echo mode
    {48, 152},       // reverb volume
    {49, 153},       // reverb phase
    {50, 154},       // reverb pre-delay
    {51, 155},       // reverb time
    {NOT_SENT, 156}, // reverb mode
    {30, 137},       // echo 1 pre-delay
    {31, 138},       // echo 2 pre-delay
    {80, 173},       // reverb warmth
};

// The tree's reverb presets by header value 1..18 (0 is off).
const char *const kPresetEnglish[REVERB_PRESET_COUNT] = {
    "Short room A", "Short Room B", "Short Room C",   "Room A",         "Room B",        "Small Hall A",
    "Small Hall B", "Large Hall A", "Large Hall B",   "Short Plate",    "Vocal Plate",   "Church A",
    "Church B",     "Cathedral",    "Gated Reverb A", "Gated Reverb B", "Gated Plate A", "Gated Plate B"};
// Must line up entry for entry with kPresetEnglish; both are indexed by preset number minus one.
const char *const kPresetChinese[REVERB_PRESET_COUNT] = {
    "小房间A", "小房间B", "小房间C", "房间A",  "房间B",  "小厅A",    "小厅B",    "大厅A",  "大厅B",
    "钢板",    "人声",    "教堂 A",  "教堂 B", "大教堂", "门混响 A", "门混响 B", "门板 A", "门板 B"};

// Caps on preset bytes before REVERB_PRESET turns them into text, so a larger byte shows the
// capped value.
constexpr int PRESET_PREDELAY_MAX = 25;
constexpr int PRESET_TIME_MAX = 60;
constexpr int PRESET_PERCENT_MAX = 100;

// Device delay bytes step in 2 ms from 100 ms: raw 0 is 100 ms and raw 50 is 200 ms.
int delayMs(int raw)
{
    return raw * 2 + 100;
}

// Inverse of delayMs with integer division: 201 ms gives 50, and 99 ms gives 0 because -1 / 2
// truncates toward zero.
int delayRaw(int ms)
{
    return (ms - 100) / 2;
}

// Raw tenths offset by five: raw 0 is 0.5 s and raw 25 is 3.0 s.
float reverbSeconds(int raw)
{
    return static_cast<float>(raw + 5) / 10.0f;
}

// Inverse of reverbSeconds, truncated rather than rounded: 3.0 s gives 25.
int reverbTimeRaw(double seconds)
{
    return static_cast<int>(static_cast<float>(seconds) * 10.0f - 5.0f);
}

// Scales the 0..127 byte to a whole percent, truncated: 127 gives 100 and 64 gives 50.
int warmthPercent(int raw)
{
    return static_cast<int>(static_cast<float>(raw) / 127.0f * 100.0f);
}

// The percent is scaled and offset by one before truncation: 0 % gives 1, 50 % gives 64.
int warmthRaw(int percent)
{
    // 100 % is 128, one past the slider: the device's range runs to 128.
    return static_cast<int>(static_cast<float>(percent) * 127.0f / 100.0f + 1.0f);
}

// The C locale keeps the decimal point a '.' whatever the system locale is, so 2.5 always reads
// "2.5".
QString oneDecimal(double value)
{
    return QLocale::c().toString(value, 'f', 1);
}


} // namespace

FormMikeEffect::FormMikeEffect(QWidget *parent) : QWidget(parent), ui(new Ui::FormMikeEffect)
{
    IDEVICE *device = appObject->m_device;
    // setupUi also auto-connects the on_... slots by name, so every value slot below is live from
    // here on.
    ui->setupUi(this);
    UserEdit::watchSpinBoxes(this);

    // The numeric editor starts visible and the choice combo hidden; THR_param stays hidden until
    // EV_CONNECTED decides.
    ui->spinbox_dis->show();
    ui->spinbox_dis_com->hide();
    ui->btn_test->hide();
    ui->THR_param->hide();

    // Remembered so timeOut can tell when the device switches language and retranslate only then.
    m_language = device->isChineseUi() ? 1 : 0;

    // Must come before the first item is selected, because the selection handler reads
    // m_paramValues to fill the editor.
    fillParamStorage();
    QTreeWidgetItem *first = ui->treeWidget->topLevelItem(0);
    ui->treeWidget->setCurrentItem(first);
    first->setSelected(true);

    // Shows the members' starting values with m_updating set, so nothing is stored or marked
    // pending.
    updateWidgets();

    // Registers the form for device refresh calls; the destructor detaches it again.
    device->attach(this);
    // refresh only re-emits; onRefresh does the work through this connection, which Qt queues when
    // the emitter runs on another thread than the form's.
    connect(this, &FormMikeEffect::notifyRefresh, this, &FormMikeEffect::onRefresh);

    retranslate();
}

FormMikeEffect::~FormMikeEffect()
{
    // Detaching first means no later refresh call reaches the form while ui is being deleted.
    appObject->m_device->detach(this);
    delete ui;
}

void FormMikeEffect::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormMikeEffect::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt's translation comes and goes with the language switch; the form's own texts it
    // brings back are replaced by the page's for the language shown.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retranslate();
    }
}

// Maps each Value to its byte member so the table-driven loops can read and write by index;
// ReverbWarmth and the VALUE_COUNT sentinel both fall through to m_reverbWarmth.
unsigned char &FormMikeEffect::member(Value value)
{
    switch (value) {
    case DirectGain:
        return m_directGain;
    case DirectPhase:
        return m_directPhase;
    case EchoVolume:
        return m_echoVolume;
    case EchoPhase:
        return m_echoPhase;
    case EchoDelay:
        return m_echoDelay;
    case EchoDepth:
        return m_echoDepth;
    case Echo2Delay:
        return m_echo2Delay;
    case Echo2Depth:
        return m_echo2Depth;
    case EchoToReverb:
        return m_echoToReverb;
    case EchoMode:
        return m_echoMode;
    case ReverbVolume:
        return m_reverbVolume;
    case ReverbPhase:
        return m_reverbPhase;
    case ReverbPreDelay:
        return m_reverbPreDelay;
    case ReverbTime:
        return m_reverbTime;
    case ReverbMode:
        return m_reverbMode;
    case EchoPreDelay:
        return m_echoPreDelay;
    case Echo2PreDelay:
        return m_echo2PreDelay;
    case ReverbWarmth:
    case VALUE_COUNT:
        break;
    }
    return m_reverbWarmth;
}

bool FormMikeEffect::isEdit(const QWidget *control) const
{
    // True only for a change the user made while no programmatic update is running.
    return !m_updating && UserEdit::isUserEdit(control);
}

void FormMikeEffect::storeEdit(Value value, int raw)
{
    // Only the low 8 bits are kept: raw 300 stores 44.
    const auto byte = static_cast<unsigned char>(raw & 0xFF);
    member(value) = byte;
    // The warmth reaches the image when the tick sends it.
    if (value != ReverbWarmth)
        programImage[kValues[value].imageByte] = byte;
    // The device send waits for the next timeOut, which sends the member's value as it stands at
    // that moment.
    PendingSends::raise(m_pending[value]);
}

// ---- value slots ----

template <typename Partner, typename Shown>
void FormMikeEffect::pairEdited(QWidget *control, Value value, int raw, Partner *partner, Shown shown)
{
    // Shared by every slider/spin pair: it stores the raw byte, then mirrors the shown value onto
    // the partner. For example, echo delay slider 50 stores 50 and sets the spin box to 200 ms.
    if (!isEdit(control))
        return;
    storeEdit(value, raw);
    // With m_updating set, the partner's own valueChanged slot returns at isEdit instead of
    // storing again and echoing back; the rollback restores the earlier value at scope end.
    QScopedValueRollback guard(m_updating, true);
    partner->setValue(shown);
}

void FormMikeEffect::on_sld_direct_gain_valueChanged(int value)
{
    pairEdited(ui->sld_direct_gain, DirectGain, value, ui->spinBox_direct_gain, value);
}

void FormMikeEffect::on_spinBox_direct_gain_valueChanged(int value)
{
    pairEdited(ui->spinBox_direct_gain, DirectGain, value, ui->sld_direct_gain, value);
}

void FormMikeEffect::on_sldr_echo_vol_valueChanged(int value)
{
    pairEdited(ui->sldr_echo_vol, EchoVolume, value, ui->spinBox_echo_vol, DisplayUnits::volumeDb(value));
}

void FormMikeEffect::on_spinBox_echo_vol_valueChanged(double value)
{
    // The dB entry is converted to the raw byte once, and that byte is both stored and given to
    // the slider.
    pairEdited(ui->spinBox_echo_vol, EchoVolume, DisplayUnits::volumeRaw(value), ui->sldr_echo_vol, DisplayUnits::volumeRaw(value));
}

void FormMikeEffect::on_sld_echo_delay_valueChanged(int value)
{
    pairEdited(ui->sld_echo_delay, EchoDelay, value, ui->spinBox_echo_delay, delayMs(value));
}

void FormMikeEffect::on_spinBox_echo_delay_valueChanged(int value)
{
    // A spin entry of 201 ms stores raw 50 and moves the slider to 50, while the box keeps showing
    // 201.
    pairEdited(ui->spinBox_echo_delay, EchoDelay, delayRaw(value), ui->sld_echo_delay, delayRaw(value));
}

void FormMikeEffect::on_sldr_echo_depth_valueChanged(int value)
{
    pairEdited(ui->sldr_echo_depth, EchoDepth, value, ui->spinBox_echo_depth, value);
}

void FormMikeEffect::on_spinBox_echo_depth_valueChanged(int value)
{
    pairEdited(ui->spinBox_echo_depth, EchoDepth, value, ui->sldr_echo_depth, value);
}

void FormMikeEffect::on_sld_echo_delay_2_valueChanged(int value)
{
    pairEdited(ui->sld_echo_delay_2, Echo2Delay, value, ui->spinBox_echo_delay_2, delayMs(value));
}

void FormMikeEffect::on_spinBox_echo_delay_2_valueChanged(int value)
{
    pairEdited(ui->spinBox_echo_delay_2, Echo2Delay, delayRaw(value), ui->sld_echo_delay_2, delayRaw(value));
}

void FormMikeEffect::on_sldr_echo_depth_2_valueChanged(int value)
{
    pairEdited(ui->sldr_echo_depth_2, Echo2Depth, value, ui->spinBox_echo_depth_2, value);
}

void FormMikeEffect::on_spinBox_echo_depth_2_valueChanged(int value)
{
    pairEdited(ui->spinBox_echo_depth_2, Echo2Depth, value, ui->sldr_echo_depth_2, value);
}

void FormMikeEffect::on_sldr_echo_predelay_valueChanged(int value)
{
    pairEdited(ui->sldr_echo_predelay, EchoPreDelay, value, ui->spinBox_echo_predelay, value);
}

void FormMikeEffect::on_spinBox_echo_predelay_valueChanged(int value)
{
    pairEdited(ui->spinBox_echo_predelay, EchoPreDelay, value, ui->sldr_echo_predelay, value);
}

void FormMikeEffect::on_sldr_echo2_predelay_valueChanged(int value)
{
    pairEdited(ui->sldr_echo2_predelay, Echo2PreDelay, value, ui->spinBox_echo2_predelay, value);
}

void FormMikeEffect::on_spinBox_echo2_predelay_valueChanged(int value)
{
    pairEdited(ui->spinBox_echo2_predelay, Echo2PreDelay, value, ui->sldr_echo2_predelay, value);
}

void FormMikeEffect::on_sldr_rev_vol_valueChanged(int value)
{
    pairEdited(ui->sldr_rev_vol, ReverbVolume, value, ui->spinBox_rev_vol, DisplayUnits::volumeDb(value));
}

void FormMikeEffect::on_spinBox_rev_vol_valueChanged(double value)
{
    pairEdited(ui->spinBox_rev_vol, ReverbVolume, DisplayUnits::volumeRaw(value), ui->sldr_rev_vol, DisplayUnits::volumeRaw(value));
}

void FormMikeEffect::on_sldr_rev_predelay_valueChanged(int value)
{
    pairEdited(ui->sldr_rev_predelay, ReverbPreDelay, value, ui->spinBox_rev_predelay, value);
}

void FormMikeEffect::on_spinBox_rev_predelay_valueChanged(int value)
{
    pairEdited(ui->spinBox_rev_predelay, ReverbPreDelay, value, ui->sldr_rev_predelay, value);
}

void FormMikeEffect::on_sldr_rev_delay_valueChanged(int value)
{
    // The slider shows tenths from 0.5 s: the box is raw / 10 + 0.5.
    pairEdited(ui->sldr_rev_delay, ReverbTime, value, ui->SpinBox_rev_delay, reverbSeconds(value));
}

void FormMikeEffect::on_SpinBox_rev_delay_valueChanged(double value)
{
    // An entry of 3.0 s stores raw 25 and moves the slider there.
    pairEdited(ui->SpinBox_rev_delay, ReverbTime, reverbTimeRaw(value), ui->sldr_rev_delay, reverbTimeRaw(value));
}

void FormMikeEffect::on_horizontalSlider_revVol_valueChanged(int value)
{
    // Slider raw 127 shows as 100 % in the box.
    pairEdited(ui->horizontalSlider_revVol, ReverbWarmth, value, ui->SpinBox_revVol, warmthPercent(value));
}

void FormMikeEffect::on_SpinBox_revVol_valueChanged(int value)
{
    // A box entry of 50 % stores raw 64 and moves the slider to 64.
    pairEdited(ui->SpinBox_revVol, ReverbWarmth, warmthRaw(value), ui->horizontalSlider_revVol, warmthRaw(value));
    // Logs the stored warmth only for a user edit of the box, since m_updating is back to false
    // once pairEdited returns.
    if (isEdit(ui->SpinBox_revVol))
        qDebug().noquote() << "spionx:" << m_reverbWarmth;
}

void FormMikeEffect::on_comboBox_rev_type_currentIndexChanged(int)
{
    if (!isEdit(ui->comboBox_rev_type))
        return;
    // An empty combo reports -1, which is stored as 0; on the next tick the mode triggers a
    // read-back request rather than a parameter send.
    storeEdit(ReverbMode, std::max(0, ui->comboBox_rev_type->currentIndex()));
}

void FormMikeEffect::on_comboBox_echo_type_currentIndexChanged(int)
{
    if (!isEdit(ui->comboBox_echo_type))
        return;
    storeEdit(EchoMode, std::max(0, ui->comboBox_echo_type->currentIndex()));
    // Only the dual mode seeds the second tap; mono and stereo leave its values as they are.
    if (m_echoMode != ECHO_MODE_DUAL)
        return;
    // A starting point for the second tap until the device answers with its own; it is
    // no edit of the user's.
    m_echo2Delay = static_cast<unsigned char>(m_echoDelay < ECHO2_DELAY_OFFSET ? 0 : m_echoDelay - ECHO2_DELAY_OFFSET);
    m_echo2Depth = static_cast<unsigned char>(std::min(m_echoDepth + ECHO2_DEPTH_OFFSET, ECHO2_DEPTH_MAX));
    // The four setValue calls below would otherwise reach pairEdited and store and mark pending;
    // the seeds are never raised, so they are not sent.
    QScopedValueRollback guard(m_updating, true);
    ui->sld_echo_delay_2->setValue(m_echo2Delay);
    ui->spinBox_echo_delay_2->setValue(delayMs(m_echo2Delay));
    ui->sldr_echo_depth_2->setValue(m_echo2Depth);
    ui->spinBox_echo_depth_2->setValue(m_echo2Depth);
}

void FormMikeEffect::on_comboBox_echo_to_rev_clicked()
{
    if (!isEdit(ui->comboBox_echo_to_rev))
        return;
    // Checked stores 1, unchecked 0; updateWidgets shows any nonzero byte as checked.
    storeEdit(EchoToReverb, ui->comboBox_echo_to_rev->isChecked() ? 1 : 0);
}

void FormMikeEffect::on_Drictphase_clicked()
{
    if (isEdit(ui->Drictphase))
        storeEdit(DirectPhase, ui->Drictphase->isChecked() ? 1 : 0);
}

void FormMikeEffect::on_Echophase_clicked()
{
    if (isEdit(ui->Echophase))
        storeEdit(EchoPhase, ui->Echophase->isChecked() ? 1 : 0);
}

void FormMikeEffect::on_Revphase_clicked()
{
    if (isEdit(ui->Revphase))
        storeEdit(ReverbPhase, ui->Revphase->isChecked() ? 1 : 0);
}

// The 180° buttons store 1 when checked and write the same member as the matching phase check box.
void FormMikeEffect::on_btn_direct_phase_180_clicked(bool)
{
    if (isEdit(ui->btn_direct_phase_180))
        storeEdit(DirectPhase, ui->btn_direct_phase_180->isChecked() ? 1 : 0);
}

void FormMikeEffect::on_btn_echo_phase_180_clicked(bool)
{
    if (isEdit(ui->btn_echo_phase_180))
        storeEdit(EchoPhase, ui->btn_echo_phase_180->isChecked() ? 1 : 0);
}

void FormMikeEffect::on_btn_rev_phase_180_clicked(bool)
{
    if (isEdit(ui->btn_rev_phase_180))
        storeEdit(ReverbPhase, ui->btn_rev_phase_180->isChecked() ? 1 : 0);
}

// The 0° buttons invert the mapping, storing 0 when checked, so both buttons of a pair agree on
// one byte.
void FormMikeEffect::on_btn_direct_phase_0_clicked(bool)
{
    if (isEdit(ui->btn_direct_phase_0))
        storeEdit(DirectPhase, ui->btn_direct_phase_0->isChecked() ? 0 : 1);
}

void FormMikeEffect::on_btn_echo_phase_0_clicked(bool)
{
    if (isEdit(ui->btn_echo_phase_0))
        storeEdit(EchoPhase, ui->btn_echo_phase_0->isChecked() ? 0 : 1);
}

void FormMikeEffect::on_btn_rev_phase_0_clicked(bool)
{
    if (isEdit(ui->btn_rev_phase_0))
        storeEdit(ReverbPhase, ui->btn_rev_phase_0->isChecked() ? 0 : 1);
}

void FormMikeEffect::on_comboBox_Direct_marcodelay_currentIndexChanged(int)
{
    // Only the member changes: there is no image write and no pending flag, and timeOut has no row
    // for this value.
    if (isEdit(ui->comboBox_Direct_marcodelay))
        m_directMarcoDelay = static_cast<unsigned char>(std::max(0, ui->comboBox_Direct_marcodelay->currentIndex()));
}

void FormMikeEffect::on_horizontalSlider_valueChanged(int value)
{
    // This slider and combo only mirror each other; neither stores a value.
    if (isEdit(ui->horizontalSlider))
        ui->comboBox->setCurrentIndex(value);
}

void FormMikeEffect::on_comboBox_currentIndexChanged(int)
{
    if (isEdit(ui->comboBox))
        ui->horizontalSlider->setValue(ui->comboBox->currentIndex());
}

void FormMikeEffect::on_Slider_echoreverbdepth_valueChanged(int value)
{
    // These two only mirror each other; nothing is stored or sent.
    if (isEdit(ui->Slider_echoreverbdepth))
        ui->spinBox_echoreverbdepth->setValue(value);
}

void FormMikeEffect::on_spinBox_echoreverbdepth_valueChanged(int value)
{
    if (isEdit(ui->spinBox_echoreverbdepth))
        ui->Slider_echoreverbdepth->setValue(value);
}

// ---- the tick ----

void FormMikeEffect::timeOut()
{
    // The second-tap controls are enabled only while the echo combo is on the dual mode, and this
    // is checked on every tick.
    const bool dual = ui->comboBox_echo_type->currentIndex() == ECHO_MODE_DUAL;
    for (QWidget *control :
         {static_cast<QWidget *>(ui->sld_echo_delay_2), static_cast<QWidget *>(ui->sldr_echo_depth_2),
          static_cast<QWidget *>(ui->spinBox_echo_delay_2), static_cast<QWidget *>(ui->spinBox_echo_depth_2),
          static_cast<QWidget *>(ui->sldr_echo2_predelay), static_cast<QWidget *>(ui->spinBox_echo2_predelay)})
        QuietSetters::setEnabledIfChanged(control, dual);

    IDEVICE *device = appObject->m_device;
    // Each value whose pending flag is taken is handled once on this tick: modes ask for a
    // read-back, warmth is written to the image and sent, and the rest are sent from their member.
    for (int v = 0; v < VALUE_COUNT; ++v) {
        if (!PendingSends::take(m_pending[static_cast<std::size_t>(v)]))
            continue;
        const auto value = static_cast<Value>(v);
        switch (value) {
        case EchoMode:
            // The request carries the mode byte; an EV_EFFECT_DATA block tagged TAG_ECHO later
            // refills the second tap in onRefresh.
            device->readEffectBlock21(m_echoMode);
            break;
        case ReverbMode:
            device->readEffectBlock52(m_reverbMode);
            break;
        case ReverbWarmth:
            // Warmth reaches the image here and not in storeEdit, so the image takes the value
            // only when it is sent.
            programImage[kValues[v].imageByte] = m_reverbWarmth;
            device->sendEffectParam(static_cast<unsigned char>(kValues[v].id), m_reverbWarmth);
            break;
        default:
            // Sends kValues' id with the member's current byte, so several edits between ticks
            // send only the last value.
            device->sendEffectParam(static_cast<unsigned char>(kValues[v].id), member(value));
            break;
        }
    }

    // The device's language is polled on each tick, and texts are rebuilt only when it differs
    // from the remembered one.
    const unsigned char language = device->isChineseUi() ? 1 : 0;
    if (language != m_language) {
        m_language = language;
        retranslate();
    }
}

// ---- showing ----

void FormMikeEffect::updateWidgets()
{
    // Every setValue below would otherwise reach a value slot; with m_updating set, showing values
    // never stores or marks anything pending.
    QScopedValueRollback guard(m_updating, true);
    // Bytes past a list show as its last entry; they are not sent until edited.
    ui->comboBox_rev_type->setCurrentIndex(std::min<int>(m_reverbMode, REVERB_MODE_MAX));
    ui->comboBox_Direct_marcodelay->setCurrentIndex(std::min<int>(m_directMarcoDelay, MARCO_DELAY_MAX));
    ui->sld_direct_gain->setValue(m_directGain);
    ui->spinBox_direct_gain->setValue(m_directGain);
    ui->Drictphase->setChecked(m_directPhase == 1);
    ui->sldr_echo_vol->setValue(m_echoVolume);
    ui->spinBox_echo_vol->setValue(DisplayUnits::volumeDb(m_echoVolume));
    ui->Echophase->setChecked(m_echoPhase == 1);
    ui->sld_echo_delay->setValue(m_echoDelay);
    ui->spinBox_echo_delay->setValue(delayMs(m_echoDelay));
    ui->sldr_echo_depth->setValue(m_echoDepth);
    ui->spinBox_echo_depth->setValue(m_echoDepth);
    ui->sld_echo_delay_2->setValue(m_echo2Delay);
    ui->spinBox_echo_delay_2->setValue(delayMs(m_echo2Delay));
    ui->sldr_echo_depth_2->setValue(m_echo2Depth);
    ui->spinBox_echo_depth_2->setValue(m_echo2Depth);
    // Any byte above 1 is treated as on and normalized in the member itself, not only on screen.
    if (m_echoToReverb > 1)
        m_echoToReverb = 1;
    ui->comboBox_echo_to_rev->setChecked(m_echoToReverb != 0);
    ui->sldr_rev_vol->setValue(m_reverbVolume);
    ui->spinBox_rev_vol->setValue(DisplayUnits::volumeDb(m_reverbVolume));
    ui->Revphase->setChecked(m_reverbPhase == 1);
    ui->sldr_rev_predelay->setValue(m_reverbPreDelay);
    ui->spinBox_rev_predelay->setValue(m_reverbPreDelay);
    ui->sldr_rev_delay->setValue(m_reverbTime);
    ui->SpinBox_rev_delay->setValue(reverbSeconds(m_reverbTime));
    // Modes past dual, such as 5, are clamped to 2 in the member so the combo index stays in
    // range.
    if (m_echoMode >= ECHO_MODE_DUAL)
        m_echoMode = ECHO_MODE_DUAL;
    ui->comboBox_echo_type->setCurrentIndex(m_echoMode);
    ui->sldr_echo_predelay->setValue(m_echoPreDelay);
    ui->spinBox_echo_predelay->setValue(m_echoPreDelay);
    ui->sldr_echo2_predelay->setValue(m_echo2PreDelay);
    ui->spinBox_echo2_predelay->setValue(m_echo2PreDelay);
    // The warmth box gets the percent and the slider the raw byte, both while the guard holds.
    ui->SpinBox_revVol->setValue(warmthPercent(m_reverbWarmth));
    ui->horizontalSlider_revVol->setValue(m_reverbWarmth);
}

void FormMikeEffect::showEcho2()
{
    // Shows only what an echo read-back carries, plus the echo-to-reverb toggle with the same 0/1
    // normalization as updateWidgets.
    QScopedValueRollback guard(m_updating, true);
    ui->sld_echo_delay_2->setValue(m_echo2Delay);
    ui->spinBox_echo_delay_2->setValue(delayMs(m_echo2Delay));
    ui->sldr_echo_depth_2->setValue(m_echo2Depth);
    ui->spinBox_echo_depth_2->setValue(m_echo2Depth);
    if (m_echoToReverb > 1)
        m_echoToReverb = 1;
    ui->comboBox_echo_to_rev->setChecked(m_echoToReverb != 0);
    ui->sldr_echo2_predelay->setValue(m_echo2PreDelay);
    ui->spinBox_echo2_predelay->setValue(m_echo2PreDelay);
}

void FormMikeEffect::showReverbReadBack()
{
    // Shows only the three values a reverb read-back carries.
    QScopedValueRollback guard(m_updating, true);
    ui->sldr_rev_predelay->setValue(m_reverbPreDelay);
    ui->spinBox_rev_predelay->setValue(m_reverbPreDelay);
    ui->sldr_rev_delay->setValue(m_reverbTime);
    ui->SpinBox_rev_delay->setValue(reverbSeconds(m_reverbTime));
    ui->SpinBox_revVol->setValue(warmthPercent(m_reverbWarmth));
    ui->horizontalSlider_revVol->setValue(m_reverbWarmth);
}

void FormMikeEffect::loadFromImage()
{
    // Copies the image and then loads every kValues row, including the modes and warmth, plus the
    // marco delay byte; no pending flag is raised, so loading sends nothing.
    const ProgramImage image = programImage;
    for (int v = 0; v < VALUE_COUNT; ++v)
        member(static_cast<Value>(v)) = image[kValues[v].imageByte];
    m_directMarcoDelay = image[IMAGE_MARCO_DELAY];
    updateWidgets();
}

void FormMikeEffect::onRefresh(int cmd, int, int)
{
    IDEVICE *device = appObject->m_device;
    switch (cmd) {
    case EV_PROGRAM_LOADED:
    case EV_AUX_DIALOG_CLOSED:
        loadFromImage();
        break;
    case EV_EFFECT_DATA: {
        // Byte 0 of the block selects which members are replaced; a block with any other tag
        // changes nothing.
        const EffectBlock block = device->effectBlock();
        if (block[0] == TAG_ECHO) {
            m_echo2Delay = block[READ_ECHO2_DELAY];
            m_echo2Depth = block[READ_ECHO2_DEPTH];
            m_echoToReverb = block[READ_ECHO_TO_REVERB];
            m_echo2PreDelay = block[READ_ECHO2_PREDELAY];
            showEcho2();
        } else if (block[0] == TAG_REVERB) {
            m_reverbPreDelay = block[READ_REVERB_PREDELAY];
            m_reverbTime = block[READ_REVERB_TIME];
            m_reverbWarmth = block[READ_REVERB_WARMTH];
            showReverbReadBack();
        }
        break;
    }
    case EV_CONNECTED: {
        const DeviceParams params = device->deviceParams();
        // THR_param is shown only when PanelLock reports the EFFECT_OTHER lock in the connected
        // device's parameters.
        ui->THR_param->setVisible(PanelLock::locks(params, PanelLock::EFFECT_OTHER));
        break;
    }
    case EV_SHOW_PAGE:
        // Shows the echo or reverb pane for the current channel; any other channel leaves both
        // panes as they were.
        if (device->currentChannel() == CH_ECHO) {
            ui->echowidget->setGeometry(0, 0, 288, 421);
            ui->echowidget->show();
            ui->revwidget->hide();
        } else if (device->currentChannel() == CH_REVERB) {
            ui->revwidget->setGeometry(0, 4, 283, 407);
            ui->revwidget->show();
            ui->echowidget->hide();
        }
        break;
    default:
        break;
    }
}

// ---- texts ----

void FormMikeEffect::retranslate()
{
    const bool zh = chinese();
    // Setting combo texts and special values runs with m_updating set, so no value slot counts
    // them as user edits.
    QScopedValueRollback guard(m_updating, true);
    ui->label_effect->setText(uiText(zh, "Ratio", "效果比例"));
    ui->checkBox_FBC_SW->setText(uiText(zh, "Feedback", "反馈抑制"));
    ui->label_grade->setText(uiText(zh, "PIT Grade", "移频等级"));
    ui->radioButton->setText(uiText(zh, "PIT", "移频"));
    ui->radioButton_2->setText(uiText(zh, "FBC", "自动陷波"));
    ui->radioButton_3->setText(uiText(zh, "PIT+FBC", "移频+自动陷波"));
    ui->label_16->setText(uiText(zh, "FX Mixer", "干湿混合比例"));
    ui->label->setText(uiText(zh, "Direct Vol", "直达声音量"));
    ui->label_10->setText(uiText(zh, "Echo Vol", "回声音量"));
    ui->spinBox_echo_vol->setSpecialValueText(uiText(zh, "Mute", "静音"));
    ui->label_11->setText(uiText(zh, "Reverb Vol", "混响音量"));
    ui->spinBox_rev_vol->setSpecialValueText(uiText(zh, "Mute", "静音"));
    ui->groupBox_phase_5->setText(uiText(zh, "Mode", "回声模式"));
    static const char *const echoEnglish[] = {"Mono", "Stereo", "Dual"};
    static const char *const echoChinese[] = {"单回声", "立体声", "双回声"};
    // Combo items 0..2 name the echo modes, with index 2 being ECHO_MODE_DUAL.
    for (int i = 0; i < 3; ++i)
        ui->comboBox_echo_type->setItemText(i, uiText(zh, echoEnglish[i], echoChinese[i]));
    ui->label_9->setText(uiText(zh, "EchoToReverb", "回声到混响"));
    ui->label_15->setText(uiText(zh, "Echo1", "回声1"));
    ui->label_14->setText(uiText(zh, "Echo2", "回声2"));
    for (QLabel *caption : {ui->label_5, ui->label_7, ui->label_3})
        caption->setText(uiText(zh, "Pre-delay", "预延时"));
    for (QLabel *caption : {ui->label_2, ui->label_4})
        caption->setText(uiText(zh, "Delay", "延时"));
    for (QLabel *caption : {ui->label_8, ui->label_13})
        caption->setText(uiText(zh, "Depth", "重复次数"));
    for (QSpinBox *box : {ui->spinBox_echo_predelay, ui->spinBox_echo_delay, ui->spinBox_echo2_predelay,
                          ui->spinBox_echo_delay_2, ui->spinBox_rev_predelay})
        box->setSuffix(uiText(zh, "ms", "毫秒"));
    ui->groupBox_phase_4->setText(uiText(zh, "Reverb Mode", "混响模式"));
    static const char *const reverbEnglish[] = {"OFF", "Room", "Small Hall", "Hall", "Church", "Cathedral", "Vocal"};
    static const char *const reverbChinese[] = {"关", "房间", "小厅", "大厅", "教堂", "大教堂", "人声"};
    // Seven reverb mode items, 0 through REVERB_MODE_MAX, match the clamp in updateWidgets.
    for (int i = 0; i <= REVERB_MODE_MAX; ++i)
        ui->comboBox_rev_type->setItemText(i, uiText(zh, reverbEnglish[i], reverbChinese[i]));
    ui->label_6->setText(uiText(zh, "Time", "时间"));
    ui->SpinBox_rev_delay->setSuffix(uiText(zh, "s", "秒"));
    ui->label_118->setText(uiText(zh, "Warmth", "温暖度"));
    ui->treeWidget->headerItem()->setText(0, uiText(zh, "Parametric", "参数"));
    ui->treeWidget->headerItem()->setText(1, uiText(zh, "Value", "值"));

    // Fonts and colours are reapplied on each call, so a language switch also changes the caption
    // font.
    const QFont font = CaptionStyle::font(zh);
    CaptionStyle::apply({ui->groupBox_phase_5, ui->label_9, ui->label_15, ui->label_14, ui->label_16}, font,
                        CaptionStyle::titleWindow());
    CaptionStyle::apply({ui->label_5, ui->label_2, ui->label_8, ui->label_7, ui->label_4, ui->label_13, ui->label,
                         ui->label_10, ui->label_11, ui->groupBox_phase_4, ui->label_3, ui->label_6, ui->label_118},
                        font, Qt::black);
}

// ---- the parameter tree ----

void FormMikeEffect::fillParamStorage()
{
    // Every byte starts at 1, then the echo group's byte 16 is set to 0, and each group's listed
    // values overwrite from index 0.
    for (auto &group : m_paramValues)
        group.fill(1);
    m_paramValues[1][16] = 0;
    // Value shown per item, from the flat index of its first item on.
    const std::array<unsigned char, 3> direct = {0, 60, 0}; // byte 0: 0 means on
    const std::array<unsigned char, 16> echo = {1, 0, 1, 1, 0, 30, 30, 30, 90, 80, 70, 60, 50, 40, 60, 0};
    const std::array<unsigned char, 9> reverb = {1, 20, 20, 20, 24, 0, 0, 60, 0};
    std::copy(direct.begin(), direct.end(), m_paramValues[0].begin());
    std::copy(echo.begin(), echo.end(), m_paramValues[1].begin());
    std::copy(reverb.begin(), reverb.end(), m_paramValues[2].begin());
}

int FormMikeEffect::selectedParamIndex() const
{
    // Flat index is group times GROUP_STRIDE plus position, with the header at 0 and child j at j
    // + 1. The echo group's second child is GROUP_STRIDE + 2; with nothing selected the result is
    // 0, the direct header.
    int index = 0;
    for (int g = 0; g < PARAM_GROUPS; ++g) {
        const QTreeWidgetItem *header = ui->treeWidget->topLevelItem(g);
        if (!header)
            continue;
        // When several items are selected, the last one scanned wins.
        if (header->isSelected())
            index = g * GROUP_STRIDE;
        for (int j = 0; j < header->childCount(); ++j)
            if (header->child(j)->isSelected())
                index = g * GROUP_STRIDE + j + 1;
    }
    return index;
}

int FormMikeEffect::paramValue(int index) const
{
    // The direct header byte is stored inverted, so stored 0 shows as 1 (on); applyParamEdit
    // writes it back the same way.
    if (index == 0)
        return 1 - m_paramValues[0][0];
    const int group = index / GROUP_STRIDE;
    const int byte = index % GROUP_STRIDE;
    // An index outside the arrays reads as 0 instead of indexing past them.
    if (group >= PARAM_GROUPS || byte >= PARAM_GROUP_SIZE)
        return 0;
    return m_paramValues[static_cast<std::size_t>(group)][static_cast<std::size_t>(byte)];
}

QTreeWidgetItem *FormMikeEffect::paramItem(int index) const
{
    // Inverse of selectedParamIndex: position 0 is the header itself, and position k is child k -
    // 1.
    QTreeWidgetItem *header = ui->treeWidget->topLevelItem(index / GROUP_STRIDE);
    if (!header || index < 0)
        return nullptr;
    const int child = index % GROUP_STRIDE;
    return child == 0 ? header : header->child(child - 1);
}

void FormMikeEffect::setParamItemText(int index, int value, const QString &text)
{
    QTreeWidgetItem *item = paramItem(index);
    if (!item)
        return;
    // Column 1 holds the value text.
    item->setText(1, text);
    // Only the echo and reverb headers control their children; the direct header never changes its
    // children's flags.
    if (index != GROUP_STRIDE && index != 2 * GROUP_STRIDE)
        return;
    for (int j = 0; j < item->childCount(); ++j) {
        QTreeWidgetItem *child = item->child(j);
        // A zero header value, meaning off, greys its children; any other value enables them.
        child->setFlags(value != 0 ? child->flags() | Qt::ItemIsEnabled : child->flags() & ~Qt::ItemIsEnabled);
    }
}

void FormMikeEffect::rebuildChoiceBox(int headerIndex)
{
    const bool zh = chinese();
    QComboBox *choices = ui->spinbox_dis_com;
    // The earlier choice is kept but clamped to the new list: preset 12 chosen before switching to
    // an echo header becomes 1.
    const int remembered = choices->currentIndex();
    choices->clear();
    if (headerIndex == 2 * GROUP_STRIDE) {
        choices->addItem(uiText(zh, "off", "关"));
        for (int p = 0; p < REVERB_PRESET_COUNT; ++p)
            choices->addItem(uiText(zh, kPresetEnglish[p], kPresetChinese[p]));
    } else {
        choices->addItem(uiText(zh, "OFF", "关"));
        choices->addItem(uiText(zh, "ON", "开"));
    }
    choices->setCurrentIndex(std::min(remembered, choices->count() - 1));

    // All three header texts are redrawn on each rebuild, not only the one selected.
    const int direct = m_paramValues[0][0];
    const int echo = m_paramValues[1][0];
    const int reverb = m_paramValues[2][0];
    QString directText = QStringLiteral(" ");
    // Direct is stored inverted, so 1 reads OFF and 0 reads ON; any other byte leaves a blank.
    if (direct == 1)
        directText = uiText(zh, "OFF", "关");
    else if (direct == 0)
        directText = uiText(zh, "ON", "开");
    QString echoText = QStringLiteral(" ");
    if (echo == 0)
        echoText = uiText(zh, "OFF", "关");
    else if (echo == 1)
        echoText = uiText(zh, "ON", "开");
    QString reverbText = QStringLiteral(" ");
    // Reverb byte r names preset r - 1, so 1 is "Short room A"; bytes past REVERB_PRESET_COUNT
    // leave a blank.
    if (reverb == 0)
        reverbText = uiText(zh, "off", "关");
    else if (reverb <= REVERB_PRESET_COUNT)
        reverbText = uiText(zh, kPresetEnglish[reverb - 1], kPresetChinese[reverb - 1]);
    // The header names the two church presets as the small churches they are.
    if (zh && reverb == 12)
        reverbText = QStringLiteral("小教堂 A");
    else if (zh && reverb == 13)
        reverbText = QStringLiteral("小教堂 B");
    setParamItemText(0, direct, directText);
    setParamItemText(GROUP_STRIDE, echo, echoText);
    setParamItemText(2 * GROUP_STRIDE, reverb, reverbText);
}

void FormMikeEffect::on_treeWidget_itemSelectionChanged()
{
    // Filling the editors for a new selection runs with m_updating set, so applyParamEdit ignores
    // it.
    QScopedValueRollback guard(m_updating, true);
    const int index = selectedParamIndex();
    const bool header = index % GROUP_STRIDE == 0;
    ui->spinbox_dis->setMode(index);
    if (header)
        rebuildChoiceBox(index);
    // Must follow setMode, because the slider's range is copied from the spin box after the mode
    // has set it.
    ui->slider_param->setMaximum(ui->spinbox_dis->maximum());
    const int value = paramValue(index);
    if (header)
        ui->spinbox_dis_com->setCurrentIndex(std::min(value, ui->spinbox_dis_com->count() - 1));
    else
        ui->spinbox_dis->setValue(value);
    ui->slider_param->setValue(value);
    setParamItemText(index, value, header ? ui->spinbox_dis_com->currentText() : ui->spinbox_dis->text());
}

void FormMikeEffect::on_spinbox_dis_valueChanged(int)
{
    applyParamEdit();
}

void FormMikeEffect::on_slider_param_valueChanged(int)
{
    applyParamEdit();
}

void FormMikeEffect::on_spinbox_dis_com_currentIndexChanged(int)
{
    applyParamEdit();
}

void FormMikeEffect::applyParamEdit()
{
    QSpinBox *box = ui->spinbox_dis;
    QSlider *slider = ui->slider_param;
    QComboBox *choices = ui->spinbox_dis_com;
    // The three editor slots share this method; it does nothing unless one of the editors reports
    // a user change while no update runs.
    if (m_updating || !(UserEdit::isUserEdit(box) || UserEdit::isUserEdit(slider) || UserEdit::isUserEdit(choices)))
        return;
    QScopedValueRollback guard(m_updating, true);
    const int index = selectedParamIndex();
    const bool header = index % GROUP_STRIDE == 0;
    int value = 0;
    QString text;
    // The control the user edited is the source, and the other editors are mirrored from it under
    // the guard.
    if (UserEdit::isUserEdit(box)) {
        value = box->value();
        text = box->text();
        slider->setValue(value);
    } else if (UserEdit::isUserEdit(slider)) {
        value = slider->value();
        if (header) {
            choices->setCurrentIndex(std::min(value, choices->count() - 1));
            text = choices->currentText();
        } else {
            box->setValue(value);
            text = box->text();
        }
    } else {
        value = std::max(0, choices->currentIndex());
        slider->setValue(value);
        text = choices->currentText();
    }

    const int group = index / GROUP_STRIDE;
    const int byte = index % GROUP_STRIDE;
    // Direct's header byte is stored inverted: choosing ON (1) stores 0.
    if (index == 0)
        m_paramValues[0][0] = value == 0 ? 1 : 0;
    else if (group < PARAM_GROUPS && byte < PARAM_GROUP_SIZE)
        m_paramValues[static_cast<std::size_t>(group)][static_cast<std::size_t>(byte)] =
            static_cast<unsigned char>(value);
    // A new reverb header value loads that preset's parameters into the children's bytes.
    if (index == 2 * GROUP_STRIDE)
        REVERB_PRESET(static_cast<unsigned char>(value));
    setParamItemText(index, value, text);
}

void FormMikeEffect::REVERB_PRESET(unsigned char value)
{
    // The preset's parameters go to bytes 1 onward, so byte 0, the chosen preset, is left as it
    // is.
    const std::array<std::uint8_t, REVERB_PRESET_PARAMS> preset = reverbPreset(value);
    std::array<unsigned char, PARAM_GROUP_SIZE> &reverb = m_paramValues[2];
    std::copy(preset.begin(), preset.end(), reverb.begin() + 1);
    const QString percent = QStringLiteral("%1%");
    // Each byte is capped and scaled for display: pre-delay 30 shows as 250ms, time 24 as "2.4s",
    // a third byte of 4 as 200Hz (0 reads 关), and percentages over 100 as 100%.
    const QString texts[REVERB_PRESET_PARAMS] = {
        QStringLiteral("%1ms").arg(std::min<int>(reverb[1], PRESET_PREDELAY_MAX) * 10),
        oneDecimal(std::min<int>(reverb[2], PRESET_TIME_MAX) / 10.0) + QLatin1Char('s'),
        reverb[3] == 0 ? QStringLiteral("关") : QStringLiteral("%1Hz").arg(reverb[3] * 50),
        percent.arg(std::min<int>(reverb[4], PRESET_PERCENT_MAX)),
        percent.arg(std::min<int>(reverb[5], PRESET_PERCENT_MAX)),
        percent.arg(std::min<int>(reverb[6], PRESET_PERCENT_MAX)),
    };
    // Writes texts to the reverb group's children, stopping at the smaller of the text count and
    // the child count.
    QTreeWidgetItem *header = ui->treeWidget->topLevelItem(2);
    for (int j = 0; j < REVERB_PRESET_PARAMS && j < header->childCount(); ++j)
        header->child(j)->setText(1, texts[j]);
}

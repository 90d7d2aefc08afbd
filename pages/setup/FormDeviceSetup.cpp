/*
 * Keeps a block of setup bytes, shows them in spin boxes and combo boxes, and turns the user's
 * edits into raw bytes that go to the device on the next tick. An edit writes its byte into the
 * block. Entries flagged for the image also get the byte in the program image. The entry is then
 * marked pending. timeOut walks kTickSteps in order and sends each pending entry, announcing
 * changed limits to other pages through the model's events. Values the page sets itself run with
 * m_showingValues raised, so their change signals never count as edits. The page is on the model's
 * list from construction to destruction, and model events reload, rescale or uncover parts of it.
 */
#include "pages/setup/FormDeviceSetup.h"

#include "app/CNOVARIK.h"
#include "app/PendingSends.h"
#include "app/UiText.h"
#include "controls/UserEdit.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "ui_FormDeviceSetup.h"

#include <QDebug>
#include <QEvent>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Marks the entries that travel under no system parameter. Both such rows have image and reloaded
// off, so neither storeEdit nor reloadFromImage uses this id as an image offset.
constexpr int NO_ID = -1;

// The system parameter id under which an entry travels with command 209, whether the user's
// edit also goes into the program image (at 2090 + id), and whether a loaded program brings
// the entry back from there.
struct EntryRow
{
    int id;
    bool image;
    bool reloaded;
};
// One row per entry number, indexed by entry, ENTRY_COUNT rows. Take row 6, {6, true, false}: an
// edit of entry 6 is written to the image at SYSTEM_PARAMS + 6, but loading a program leaves the
// block's entry 6 as it was.
constexpr EntryRow kEntries[FormDeviceSetup::ENTRY_COUNT] = {
    {0, true, true},       {1, true, true},     {2, true, true},    {3, true, true},     {4, true, true},
    {5, true, true},       {6, true, false},    {7, true, true},    {8, true, false},    {9, true, true},
    {10, true, true},      {11, true, true},    {12, true, true},   {13, true, true},    {NO_ID, false, false},
    {NO_ID, false, false}, {16, false, false},  {17, true, true},   {18, false, false},  {19, false, false},
    {20, false, false},    {21, false, false},  {22, false, false}, {123, false, false}, {124, false, false},
    {125, false, false},   {126, false, false}, {27, false, false}, {28, true, true},    {29, true, true},
    {23, true, true},      {24, true, true},    {25, true, true},   {26, true, true},    {27, true, true},
    {30, true, true},
};

// The block's starting contents, copied in by the constructor. applySettings clamps and shows
// these like any values read later.
constexpr unsigned char kDefaults[FormDeviceSetup::ENTRY_COUNT] = {
    121, 63, 61, 61, 60, 61, 0,  0, 0, 60, 0,  60, 0,  61, 41, 0,  0,  0,
    0,   0,  3,  3,  71, 41, 10, 9, 6, 0,  60, 60, 60, 60, 60, 60, 60, 0,
};

// Item codes of event 454, under which a changed limit reaches the other pages.
constexpr int ITEM_MIC_MAX = 0;
constexpr int ITEM_MUSIC_MAX = 2;
constexpr int ITEM_SUB_MAX = 4;
constexpr int ITEM_CENTRE_MAX = 5;
constexpr int ITEM_EFFECT_MAX = 6;
constexpr int ITEM_MAIN_MAX = 7;
constexpr int ITEM_SURROUND_MAX = 9;
// Each equaliser item is 100 plus the item of the same output's maximum volume, e.g. mic 0 and
// 100, subwoofer 4 and 104.
constexpr int ITEM_MIC_EQ = 100;
constexpr int ITEM_MUSIC_EQ = 102;
constexpr int ITEM_SUB_EQ = 104;
constexpr int ITEM_CENTRE_EQ = 105;
constexpr int ITEM_EFFECT_EQ = 106;
constexpr int ITEM_MAIN_EQ = 107;
constexpr int ITEM_SURROUND_EQ = 109;

// Ids used directly by runStep for the linked centre and subwoofer pair, beside the ids that
// kEntries gives their own entries.
constexpr int ID_CENTRE_MAX = 3;
constexpr int ID_SUB_MAX = 5;
constexpr int ID_CENTRE_EQ = 25;
constexpr int ID_SUB_EQ = 26;

// Upper limits of the maximum volumes: +12.0, +12.0, +10.0 and +6.0 dB.
constexpr int MUSIC_MAX_LIMIT = 145;
// With the volume offset, raw 85 is (85 / 2) - 30.5 = +12.0 dB. Raw 81 is +10.0 dB and raw 73 is
// +6.0 dB. Music's 145 uses its own offset: 72.5 - 60.5 = +12.0 dB.
constexpr int MIC_MAX_LIMIT = 85;
constexpr int SUB_MAX_LIMIT = 81;
constexpr int OUTPUT_MAX_LIMIT = 73;
// Raw 61 with the dance offset is 30.5 - 20.5 = +10.0 dB.
constexpr int SUB_DANCE_LIMIT = 61;
// Raw 60 is (60 + 60) / 10 = 12.0 dB by equaliserDb.
constexpr int EQ_MAX_LIMIT = 60;
// The highest index of the five power-on choices that retranslate names, Auto Save to User 4.
constexpr int POWER_ON_EFFECT_LIMIT = 4;

// A volume is stored as raw = (dB + offset) * 2 and shown as raw / 2 - offset. For example, music
// at +12.0 dB gives (12.0 + 60.5) * 2 = 145, and other volumes at 0.0 dB give 61.
constexpr float MUSIC_OFFSET = 60.5f;
constexpr float VOLUME_OFFSET = 30.5f;
constexpr float SUB_DANCE_OFFSET = 20.5f;
// Levelling thresholds are stored as the box value plus 61, so box 0 is stored as 61 and box -10
// as 51.
constexpr int THRESHOLD_OFFSET = 61;

// The subwoofer's maximum in surround mode (it serves as surround right) and otherwise.
constexpr double SUB_MAX_SURROUND_DB = 6.0;
constexpr double SUB_MAX_DB = 10.0;
// The mode value, the second argument of EV_SUB_MODE_CHANGED, that pairLinked and changeAuxMode
// treat as surround.
constexpr int AUX_MODE_SURROUND = 1;
// Only this first argument makes changeAuxMode rescale the subwoofer box; other sources just
// record the mode.
constexpr int CHANNEL_BAR_SOURCE = 5;

// The three-way detection time box: short, medium, long.
constexpr int kDetectTimeSteps[] = {5, 9, 11};
// Sent when the combo's index is outside the three listed steps, e.g. -1 while the combo is empty.
constexpr int DETECT_TIME_MEDIUM = 9;

// How many labels fillThresholdList puts into comboBox1, which the constructor then hides.
constexpr int THRESHOLD_LABELS = 75;
// Bit of device parameter byte 0 that lets showLockCovers show any cover at all.
constexpr unsigned char LOCK_ON_BIT = 0x01;

// Raw values are computed in single precision and truncated toward zero: a value typed
// between two steps takes the lower one.
int volumeRaw(double db, float offset)
{
    // Example: 5.3 dB on the music maximum gives (5.3 + 60.5) * 2 = 131.6, which is truncated to
    // 131. That shows back as 5.0 dB.
    return static_cast<int>((static_cast<float>(db) + offset) * 2.0f);
}

// Raw is tenths of a dB above 6.0 dB. For example, 9.5 dB gives 95 - 60 = 35, and 12.0 dB gives
// 60.
int equaliserRaw(double db)
{
    const float shown = static_cast<float>(db);
    const float product = shown * 10.0f;
    return static_cast<int>(product - 60.0f);
}

// The inverse of equaliserRaw, worked in single precision. Raw 35 gives 95 / 10 = 9.5 dB.
double equaliserDb(int raw)
{
    return static_cast<float>(raw + 60) / 10.0f;
}

// Only the music maximum uses 60.5. Every other entry passed here, by volumeEdited or showVolume,
// uses 30.5.
float offsetOf(int entry)
{
    return entry == FormDeviceSetup::MUSIC_MAX ? MUSIC_OFFSET : VOLUME_OFFSET;
}

} // namespace

// The order in which onTimeOut checks the pending flags, and the kind of send each entry gets.
// Entries absent here, such as the dance volume and the operation mode, are never sent by the
// tick.
const FormDeviceSetup::TickStep FormDeviceSetup::kTickSteps[] = {
    {FormDeviceSetup::MUSIC_MAX, StepKind::Volume, ITEM_MUSIC_MAX},
    {FormDeviceSetup::MIC_EQ_MAX, StepKind::Equaliser, ITEM_MIC_EQ},
    {FormDeviceSetup::MUSIC_EQ_MAX, StepKind::Equaliser, ITEM_MUSIC_EQ},
    {FormDeviceSetup::KEY_SHIFT_RESET, StepKind::Plain, 0},
    {FormDeviceSetup::MAIN_EQ_MAX, StepKind::Equaliser, ITEM_MAIN_EQ},
    {FormDeviceSetup::SURROUND_EQ_MAX, StepKind::Equaliser, ITEM_SURROUND_EQ},
    {FormDeviceSetup::CENTRE_EQ_MAX, StepKind::CentreEq, ITEM_CENTRE_EQ},
    {FormDeviceSetup::SUB_EQ_MAX, StepKind::SubEq, ITEM_SUB_EQ},
    {FormDeviceSetup::EFFECT_EQ_MAX, StepKind::Equaliser, ITEM_EFFECT_EQ},
    {FormDeviceSetup::LINE_INPUT, StepKind::Plain, 0},
    {FormDeviceSetup::SOURCE_SWITCHING, StepKind::Plain, 0},
    {FormDeviceSetup::INPUT_SIGNAL, StepKind::Plain, 0},
    {FormDeviceSetup::MUSIC_DETECT_THRESHOLD, StepKind::Plain, 0},
    {FormDeviceSetup::MUSIC_DETECT_TIME, StepKind::Plain, 0},
    {FormDeviceSetup::MIC_MAX, StepKind::Volume, ITEM_MIC_MAX},
    {FormDeviceSetup::EFFECT_MAX, StepKind::Volume, ITEM_EFFECT_MAX},
    {FormDeviceSetup::MIC_DETECT_THRESHOLD, StepKind::Plain, 0},
    {FormDeviceSetup::MIC_DETECT_TIME, StepKind::Plain, 0},
    {FormDeviceSetup::CENTRE_MAX, StepKind::CentreVolume, ITEM_CENTRE_MAX},
    {FormDeviceSetup::SURROUND_MAX, StepKind::Volume, ITEM_SURROUND_MAX},
    {FormDeviceSetup::MAIN_MAX, StepKind::Volume, ITEM_MAIN_MAX},
    {FormDeviceSetup::SUB_MAX, StepKind::SubVolume, ITEM_SUB_MAX},
    {FormDeviceSetup::RECALL_CHOICE, StepKind::Plain, 0},
    {FormDeviceSetup::POWER_ON_EFFECT, StepKind::Plain, 0},
    {FormDeviceSetup::SUB_FOLLOWS_MUSIC, StepKind::Plain, 0},
    {FormDeviceSetup::AUTO_LOCK, StepKind::Plain, 0},
    {FormDeviceSetup::LEVELLING_ON, StepKind::Plain, 0},
    {FormDeviceSetup::LEVELLING_BOOST, StepKind::Plain, 0},
    {FormDeviceSetup::LEVELLING_CUT, StepKind::Plain, 0},
    {FormDeviceSetup::LEVELLING_LARGE_SIGNAL, StepKind::Plain, 0},
    {FormDeviceSetup::LEVELLING_SMALL_SIGNAL, StepKind::Plain, 0},
    {FormDeviceSetup::LEVELLING_NO_SIGNAL, StepKind::Plain, 0},
    {FormDeviceSetup::LEVELLING_DETECT_TIME, StepKind::Plain, 0},
    {FormDeviceSetup::LEVELLING_RECOVERY_TIME, StepKind::Plain, 0},
};

// Shows the defaults and announces them through applySettings before attaching to the model, so
// model events can only reach a page already filled.
FormDeviceSetup::FormDeviceSetup(QWidget *parent) : QWidget(parent), ui(new Ui::FormDeviceSetup)
{
    ui->setupUi(this);
    UserEdit::watchSpinBoxes(this);
    // The form's background rule names the class: the hosts rename their instances.
    setAttribute(Qt::WA_StyledBackground);
    // The page starts hidden; its host decides when to show it.
    hide();

    // The block starts from the defaults, with no entry pending.
    std::copy(std::begin(kDefaults), std::end(kDefaults), m_block.begin());
    m_pending.fill(0);
    m_recallVolumeMode = 0;
    m_recallVolumePending = 0;
    m_auxMode = 0;

    ui->comboBox_sub_vol_by_music->setEnabled(false);
    fillThresholdList();
    ui->comboBox1->hide();
    ui->btnsave->hide();
    ui->btnopen->hide();

    // Runs with the showing flag raised, so setting the boxes here raises no pending flag and
    // sends nothing to the device.
    applySettings();

    IDEVICE *device = appObject->m_device;
    // From here the model calls refresh and timeOut. The destructor detaches before anything is
    // torn down.
    device->attach(this);
    // refresh only emits, and this connection carries the event on to onRefresh.
    connect(this, &FormDeviceSetup::notifyRefresh, this, &FormDeviceSetup::onRefresh);

    // Taken before retranslate so the first texts follow the device's language. onTimeOut compares
    // it again on every tick.
    m_chineseUi = device->isChineseUi() ? 1 : 0;
    retranslate();

    ui->comboBox_music_start->hide();
    ui->label_25->hide();
    ui->btnclose->hide();
    ui->groupBox_6->setVisible(true);
    ui->groupBox_2->setVisible(true);
    ui->groupBox_8->setVisible(true);
    // Controls that this page keeps hidden.
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->spinbox_AGC_attack_time, ui->spinbox_AGC_decay_time,
                                                            ui->reloadprog, ui->saveprog})
        widget->hide();
    // The lock covers start hidden. showLockCovers shows them once the device connects.
    for (QWidget *cover : {ui->THR_center, ui->THR_mike, ui->THR_music, ui->THR_sub, ui->THR_main, ui->THR_sur})
        cover->hide();
    ui->checkBox_auto_lock->hide();
    ui->THR_eff->hide();
    ui->THR_other1->hide();
}

FormDeviceSetup::~FormDeviceSetup()
{
    // Off the model's list first: no event may reach a page being taken apart.
    appObject->m_device->detach(this);
    delete ui;
}

// Passes the model's event on through the notifyRefresh signal to onRefresh.
void FormDeviceSetup::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void FormDeviceSetup::timeOut()
{
    onTimeOut(); // not through a signal: the tick runs ten times a second
}

unsigned char FormDeviceSetup::setting(int entry) const
{
    // An entry outside 0 to ENTRY_COUNT - 1 reads as 0 and the array is not touched.
    return entry >= 0 && entry < ENTRY_COUNT ? m_block[entry] : 0;
}

// Fills comboBox1 with THRESHOLD_LABELS voltage labels. Each label's level is the previous one
// times about 1.12, close to 1 dB in voltage.
void FormDeviceSetup::fillThresholdList()
{
    // About 1 dB a step from 0.8 mVrms; label 60 is near 0 dBu.
    float level = 0.775f;
    for (int k = 0; k < THRESHOLD_LABELS; ++k) {
        QString text;
        // Levels up to 100 mV are shown in mVrms with one decimal, e.g. 0.775 shows as "0.8mVrms".
        // Above that they are shown in Vrms with two decimals, e.g. about 112 mV shows as
        // "0.11Vrms".
        if (level <= 100.0f)
            text = QString::asprintf("%.1fmVrms", double(level));
        else
            text = QString::asprintf("%.2fVrms", double(static_cast<float>(level / 1000.0f)));
        ui->comboBox1->addItem(text);
        // The product is taken in double and narrowed back to float on each step, so rounding
        // builds up in single precision.
        level = static_cast<float>(level * 1.1218506642235455);
    }
}

// ---- edits ----

bool FormDeviceSetup::isEdit(const QWidget *control) const
{
    // A change counts as the user's only while the page is not setting values itself and
    // UserEdit::isUserEdit accepts the control.
    return !m_showingValues && UserEdit::isUserEdit(control);
}

void FormDeviceSetup::raisePending(int entry)
{
    // Marks the entry so the next tick's walk over kTickSteps sends it.
    PendingSends::raise(m_pending[entry]);
}

// The common end of every stored edit. It writes the block and, for image rows, the byte at
// SYSTEM_PARAMS + id, then raises the entry's pending flag. Callers make the edit test first,
// except setMaxVolume.
void FormDeviceSetup::storeEdit(int entry, int raw)
{
    m_block[entry] = static_cast<unsigned char>(raw);
    const EntryRow &row = kEntries[entry];
    if (row.image)
        programImage[ImageOffset::SYSTEM_PARAMS + row.id] = static_cast<unsigned char>(raw);
    raisePending(entry);
}

void FormDeviceSetup::valueEdited(int entry, const QWidget *control, int raw)
{
    // Values the page sets itself are dropped here, so they are neither stored nor sent.
    if (isEdit(control))
        storeEdit(entry, raw);
}

void FormDeviceSetup::volumeEdited(int entry, const QWidget *box, double db)
{
    // Converts dB to raw with the entry's offset, so the block always holds the raw byte the
    // device takes.
    valueEdited(entry, box, volumeRaw(db, offsetOf(entry)));
}

void FormDeviceSetup::equaliserEdited(int entry, const QWidget *box, double db)
{
    valueEdited(entry, box, equaliserRaw(db));
}

void FormDeviceSetup::indexEdited(int entry, const QComboBox *box, int index)
{
    // -1 comes while a combo is empty or cleared; it is not stored.
    if (index >= 0)
        valueEdited(entry, box, index);
}

void FormDeviceSetup::on_spinbox_music_max_valueChanged(double value)
{
    // The initial-volume box takes raw steps, and its ceiling follows this maximum before the edit
    // test. It therefore also moves when the page sets the maximum itself.
    ui->spinbox_music_init->setMaximum(volumeRaw(value, MUSIC_OFFSET));
    volumeEdited(MUSIC_MAX, ui->spinbox_music_max, value);
}

void FormDeviceSetup::on_spinbox_mike_max_valueChanged(double value)
{
    volumeEdited(MIC_MAX, ui->spinbox_mike_max, value);
}

void FormDeviceSetup::on_spinbox_effect_max_valueChanged(double value)
{
    volumeEdited(EFFECT_MAX, ui->spinbox_effect_max, value);
}

void FormDeviceSetup::on_spinbox_cent_max_valueChanged(double value)
{
    volumeEdited(CENTRE_MAX, ui->spinbox_cent_max, value);
}

void FormDeviceSetup::on_SpinBox_surr_max_valueChanged(double value)
{
    volumeEdited(SURROUND_MAX, ui->SpinBox_surr_max, value);
}

void FormDeviceSetup::on_spinbox_sub_max_valueChanged(double value)
{
    // The raw value is needed before the edit test because the initial-volume box's ceiling
    // follows every change.
    const int raw = volumeRaw(value, VOLUME_OFFSET);
    ui->spinbox_sub_init->setMaximum(raw);
    if (!isEdit(ui->spinbox_sub_max))
        return;
    storeEdit(SUB_MAX, raw);
    // While the surround pair is linked, the centre maximum takes the same raw byte. Both use the
    // 30.5 offset, so the centre box shows the same dB, and showVolume keeps that from counting as
    // an edit.
    if (pairLinked()) {
        storeEdit(CENTRE_MAX, raw);
        showVolume(ui->spinbox_cent_max, CENTRE_MAX, raw);
    }
}

void FormDeviceSetup::on_SpinBox_main_max_valueChanged(double value)
{
    volumeEdited(MAIN_MAX, ui->SpinBox_main_max, value);
}

void FormDeviceSetup::on_comboBox_music_line_input_select_currentIndexChanged(int index)
{
    // The third line is the optical input, which the device takes as the input signal.
    constexpr int OPTICAL_LINE = 2;
    // The optical choice stores and sends INPUT_SIGNAL = 1 and leaves LINE_INPUT as it was.
    if (index == OPTICAL_LINE)
        valueEdited(INPUT_SIGNAL, ui->comboBox_music_line_input_select, 1);
    else
        indexEdited(LINE_INPUT, ui->comboBox_music_line_input_select, index);
}

void FormDeviceSetup::on_comboBox_music_start_currentIndexChanged(int index)
{
    indexEdited(SOURCE_SWITCHING, ui->comboBox_music_start, index);
}

void FormDeviceSetup::on_comboBox_music_spdif_currentIndexChanged(int index)
{
    indexEdited(INPUT_SIGNAL, ui->comboBox_music_spdif, index);
}

void FormDeviceSetup::on_spinbox_music_check_threshold_valueChanged(int value)
{
    valueEdited(MUSIC_DETECT_THRESHOLD, ui->spinbox_music_check_threshold, value);
}

void FormDeviceSetup::on_spinbox_music_check_time_valueChanged(int value)
{
    valueEdited(MUSIC_DETECT_TIME, ui->spinbox_music_check_time, value);
}

void FormDeviceSetup::on_spinbox_mike_check_threshold_valueChanged(int value)
{
    valueEdited(MIC_DETECT_THRESHOLD, ui->spinbox_mike_check_threshold, value);
}

void FormDeviceSetup::on_spinbox_mike_check_time_valueChanged(int value)
{
    valueEdited(MIC_DETECT_TIME, ui->spinbox_mike_check_time, value);
}

// The subwoofer's dance volume and operation mode travel only inside the whole block,
// which this page never writes: they are kept, not sent.
void FormDeviceSetup::on_spinbox_sub_dance_valueChanged(double value)
{
    if (isEdit(ui->spinbox_sub_dance))
        m_block[SUB_DANCE_VOLUME] = static_cast<unsigned char>(volumeRaw(value, SUB_DANCE_OFFSET));
}

void FormDeviceSetup::on_comboBox_sub_mode_currentIndexChanged(int index)
{
    // The index is kept in the block only; no pending flag is raised.
    if (index >= 0 && isEdit(ui->comboBox_sub_mode))
        m_block[SUB_OPERATION] = static_cast<unsigned char>(index);
}

void FormDeviceSetup::on_comboBox_program_select_currentIndexChanged(int index)
{
    indexEdited(RECALL_CHOICE, ui->comboBox_program_select, index);
}

void FormDeviceSetup::on_comboBox_init_effect_currentIndexChanged(int index)
{
    indexEdited(POWER_ON_EFFECT, ui->comboBox_init_effect, index);
}

void FormDeviceSetup::on_checkBox_AGC_ONOFF_clicked()
{
    // A click stores 1 when the box is checked and 0 when it is not.
    valueEdited(LEVELLING_ON, ui->checkBox_AGC_ONOFF, ui->checkBox_AGC_ONOFF->isChecked() ? 1 : 0);
}

void FormDeviceSetup::on_spinbox_AGC_Attack_gain_valueChanged(int value)
{
    valueEdited(LEVELLING_BOOST, ui->spinbox_AGC_Attack_gain, value);
}

void FormDeviceSetup::on_spinbox_AGC_decay_gain_valueChanged(int value)
{
    valueEdited(LEVELLING_CUT, ui->spinbox_AGC_decay_gain, value);
}

// The three thresholds stay in order, large above small above none.
void FormDeviceSetup::on_spinbox_AGC_bigsig_thre_valueChanged(int value)
{
    // The box's value is stored plus 61. The small-signal ceiling is then set one below it, e.g.
    // large at 10 caps small at 9.
    if (!isEdit(ui->spinbox_AGC_bigsig_thre))
        return;
    storeEdit(LEVELLING_LARGE_SIGNAL, value + THRESHOLD_OFFSET);
    ui->spinbox_AGC_lowsig_thre->setMaximum(value - 1);
}

void FormDeviceSetup::on_spinbox_AGC_lowsig_thre_valueChanged(int value)
{
    if (!isEdit(ui->spinbox_AGC_lowsig_thre))
        return;
    storeEdit(LEVELLING_SMALL_SIGNAL, value + THRESHOLD_OFFSET);
    // Pushes the large-signal floor to one above the new value and the no-signal ceiling to one
    // below it, so the three stay strictly ordered. applySettings does not set these boxes.
    ui->spinbox_AGC_bigsig_thre->setMinimum(value + 1);
    ui->spinbox_AGC_nosig_thre->setMaximum(value - 1);
}

void FormDeviceSetup::on_spinbox_AGC_nosig_thre_valueChanged(int value)
{
    if (!isEdit(ui->spinbox_AGC_nosig_thre))
        return;
    storeEdit(LEVELLING_NO_SIGNAL, value + THRESHOLD_OFFSET);
    // Keeps the small-signal floor one above the no-signal value.
    ui->spinbox_AGC_lowsig_thre->setMinimum(value + 1);
}

void FormDeviceSetup::on_slider_agc_att_valueChanged(int value)
{
    // The slider, the spin box and comboBox_att all write LEVELLING_DETECT_TIME, and the last edit
    // before a tick is what gets sent.
    valueEdited(LEVELLING_DETECT_TIME, ui->slider_agc_att, value);
}

void FormDeviceSetup::on_spinbox_AGC_attack_time_valueChanged(int value)
{
    valueEdited(LEVELLING_DETECT_TIME, ui->spinbox_AGC_attack_time, value);
}

void FormDeviceSetup::on_comboBox_att_currentIndexChanged(int index)
{
    // Indexes 0, 1 and 2 map to 5, 9 and 11. Any other index sends the medium step, 9.
    const bool listed = index >= 0 && index < static_cast<int>(std::size(kDetectTimeSteps));
    valueEdited(LEVELLING_DETECT_TIME, ui->comboBox_att, listed ? kDetectTimeSteps[index] : DETECT_TIME_MEDIUM);
}

void FormDeviceSetup::on_slider_agc_decay_valueChanged(int value)
{
    valueEdited(LEVELLING_RECOVERY_TIME, ui->slider_agc_decay, value);
}

void FormDeviceSetup::on_spinbox_AGC_decay_time_valueChanged(int value)
{
    valueEdited(LEVELLING_RECOVERY_TIME, ui->spinbox_AGC_decay_time, value);
}

void FormDeviceSetup::on_comboBox_sub_vol_by_music_currentIndexChanged(int index)
{
    indexEdited(SUB_FOLLOWS_MUSIC, ui->comboBox_sub_vol_by_music, index);
}

void FormDeviceSetup::on_spinbox_mike_peq_gain_valueChanged(double value)
{
    equaliserEdited(MIC_EQ_MAX, ui->spinbox_mike_peq_gain, value);
}

void FormDeviceSetup::on_spinbox_music_peq_gain_valueChanged(double value)
{
    equaliserEdited(MUSIC_EQ_MAX, ui->spinbox_music_peq_gain, value);
}

void FormDeviceSetup::on_spinbox_main_peq_gain_valueChanged(double value)
{
    equaliserEdited(MAIN_EQ_MAX, ui->spinbox_main_peq_gain, value);
}

void FormDeviceSetup::on_spinbox_surr_peq_gain_valueChanged(double value)
{
    equaliserEdited(SURROUND_EQ_MAX, ui->spinbox_surr_peq_gain, value);
}

// While linked, the subwoofer box is set to the same dB without counting as an edit, and both
// entries are stored and marked pending. runStep then sends each of them on the tick.
void FormDeviceSetup::on_spinbox_cent_peq_gain_valueChanged(double value)
{
    if (!isEdit(ui->spinbox_cent_peq_gain))
        return;
    const int raw = equaliserRaw(value);
    if (pairLinked()) {
        showEqualiserMaximum(ui->spinbox_sub_peq_gain, raw);
        storeEdit(CENTRE_EQ_MAX, raw);
        storeEdit(SUB_EQ_MAX, raw);
    } else {
        storeEdit(CENTRE_EQ_MAX, raw);
    }
}

// The same as the centre handler with the two outputs swapped.
void FormDeviceSetup::on_spinbox_sub_peq_gain_valueChanged(double value)
{
    if (!isEdit(ui->spinbox_sub_peq_gain))
        return;
    const int raw = equaliserRaw(value);
    if (pairLinked()) {
        showEqualiserMaximum(ui->spinbox_cent_peq_gain, raw);
        storeEdit(SUB_EQ_MAX, raw);
        storeEdit(CENTRE_EQ_MAX, raw);
    } else {
        storeEdit(SUB_EQ_MAX, raw);
    }
}

void FormDeviceSetup::on_spinbox_eff_peq_gain_valueChanged(double value)
{
    equaliserEdited(EFFECT_EQ_MAX, ui->spinbox_eff_peq_gain, value);
}

void FormDeviceSetup::on_comboBox_ptif_currentIndexChanged(int index)
{
    indexEdited(KEY_SHIFT_RESET, ui->comboBox_ptif, index);
}

void FormDeviceSetup::on_comboBox_ProgVolchange_currentIndexChanged(int index)
{
    // The recall volume mode lives outside the block and has its own pending flag. Only the tick
    // sends it.
    if (index < 0 || !isEdit(ui->comboBox_ProgVolchange))
        return;
    m_recallVolumeMode = static_cast<unsigned char>(index);
    PendingSends::raise(m_recallVolumePending);
}

void FormDeviceSetup::on_btnread_clicked()
{
    appObject->m_device->readSetupBlock();
}

// which selects both the row of maxima and the entry that is stored and shown. A which outside
// MAX_MUSIC to MAX_EFFECT changes nothing.
void FormDeviceSetup::setMaxVolume(int which, unsigned char raw)
{
    const struct
    {
        int limit;
        QDoubleSpinBox *box;
    } maxima[] = {
        {MUSIC_MAX_LIMIT, ui->spinbox_music_max},
        {MIC_MAX_LIMIT, ui->spinbox_mike_max},
        {OUTPUT_MAX_LIMIT, ui->spinbox_effect_max},
    };
    if (which < MAX_MUSIC || which > MAX_EFFECT)
        return;
    // The device takes no maximum above the box's range.
    const int value = std::min<int>(raw, maxima[which].limit);
    // No edit test here, so a value set through this call is always stored, written to the image
    // when its row says so, and sent on the next tick. For example, raw 200 on the music row is
    // held to 145, which is +12.0 dB.
    storeEdit(which, value);
    showVolume(maxima[which].box, which, value);
}

// ---- tick ----

void FormDeviceSetup::onTimeOut()
{
    // A burst of edits between two ticks costs at most two sends, on successive ticks.
    for (const TickStep &step : kTickSteps)
        if (PendingSends::take(m_pending[step.entry]))
            runStep(step);
    IDEVICE *device = appObject->m_device;
    // The mode goes to the device and is recorded in the model, which applySettings reads it back
    // from.
    if (PendingSends::take(m_recallVolumePending)) {
        device->sendRecallVolumeMode(m_recallVolumeMode);
        device->setRecallVolumeMode(m_recallVolumeMode);
    }

    // The language is checked on every tick, but texts are rewritten only when the flag changes.
    const unsigned char chinese = device->isChineseUi() ? 1 : 0;
    if (chinese != m_chineseUi) {
        m_chineseUi = chinese;
        retranslate();
    }
}

// Sends the block's byte as it stands at tick time, so several edits between two ticks send only
// the latest one. The link is read once for the whole step.
void FormDeviceSetup::runStep(const TickStep &step)
{
    const int value = m_block[step.entry];
    const int id = kEntries[step.entry].id;
    const bool linked = pairLinked();
    switch (step.kind) {
    // Plain entries are only sent; no other page hears of them.
    case StepKind::Plain:
        sendSetting(id, value);
        break;
    // A maximum volume is sent, then announced under its item so other pages can follow the new
    // limit.
    case StepKind::Volume:
        sendSetting(id, value);
        announceSetting(value, step.item);
        break;
    // Equaliser maxima are announced, written to the model's setup bytes, sent, and then the
    // curves are told to redraw.
    case StepKind::Equaliser:
        announceSetting(value, step.item);
        setModelLimit(id, value);
        sendSetting(id, value);
        announceCurves();
        break;
    case StepKind::CentreEq:
        // While linked, the subwoofer half is done first and the centre's own part below follows
        // in every case.
        if (linked) {
            showEqualiserMaximum(ui->spinbox_sub_peq_gain, value);
            announceSetting(value, ITEM_CENTRE_EQ);
            announceSetting(value, ITEM_SUB_EQ);
            setModelLimit(ID_SUB_EQ, value);
            setModelLimit(ID_CENTRE_EQ, value);
            sendSetting(ID_SUB_EQ, value);
            announceCurves();
        }
        announceSetting(value, ITEM_CENTRE_EQ);
        setModelLimit(ID_CENTRE_EQ, value);
        sendSetting(ID_CENTRE_EQ, value);
        announceCurves();
        break;
    case StepKind::SubEq:
        // The mirror of the centre case: the linked centre half first, then the subwoofer's own
        // part.
        if (linked) {
            showEqualiserMaximum(ui->spinbox_cent_peq_gain, value);
            announceSetting(value, ITEM_SUB_EQ);
            announceSetting(value, ITEM_CENTRE_EQ);
            setModelLimit(ID_SUB_EQ, value);
            setModelLimit(ID_CENTRE_EQ, value);
            sendSetting(ID_CENTRE_EQ, value);
            announceCurves();
        }
        announceSetting(value, ITEM_SUB_EQ);
        setModelLimit(ID_SUB_EQ, value);
        sendSetting(ID_SUB_EQ, value);
        announceCurves();
        break;
    case StepKind::CentreVolume:
        // While linked, the subwoofer box is shown matching and both ids are sent and announced,
        // then the centre's own send follows in every case.
        if (linked) {
            showVolume(ui->spinbox_sub_max, SUB_MAX, value);
            sendSetting(ID_CENTRE_MAX, value);
            sendSetting(ID_SUB_MAX, value);
            announceSetting(value, ITEM_CENTRE_MAX);
            announceSetting(value, ITEM_SUB_MAX);
        }
        sendSetting(ID_CENTRE_MAX, value);
        announceSetting(value, ITEM_CENTRE_MAX);
        break;
    // While linked, the centre box follows; the subwoofer's own send and announcement always come
    // last.
    case StepKind::SubVolume:
        if (linked) {
            showVolume(ui->spinbox_cent_max, CENTRE_MAX, value);
            sendSetting(ID_CENTRE_MAX, value);
            announceSetting(value, ITEM_CENTRE_MAX);
            announceSetting(value, ITEM_SUB_MAX);
        }
        sendSetting(ID_SUB_MAX, value);
        announceSetting(value, ITEM_SUB_MAX);
        break;
    }
}

void FormDeviceSetup::sendSetting(int id, int value)
{
    // The id and value are each narrowed to a byte. Ids here run from 0 to 126, and values come
    // from the byte block.
    appObject->m_device->sendSystemParam(static_cast<unsigned char>(id), static_cast<unsigned char>(value));
}

void FormDeviceSetup::announceSetting(int value, int item)
{
    // arg1 carries the raw value and arg2 the item code, e.g. (73, ITEM_MAIN_MAX) for a main
    // maximum of +6.0 dB.
    appObject->m_device->notifyRefresh(EV_SETTING_CHANGED, value, item);
}

// Gives the model the equaliser limit under the parameter's id, which the graphs and band controls
// then use.
void FormDeviceSetup::setModelLimit(int id, int value)
{
    appObject->m_device->setSetupByte(static_cast<unsigned char>(id), static_cast<unsigned char>(value));
}

void FormDeviceSetup::announceCurves()
{
    // The graphs and band controls follow the new equaliser limit.
    appObject->m_device->notifyRefresh(EV_CURVES_CHANGED, 0, 0);
}

// ---- showing values ----

bool FormDeviceSetup::pairLinked() const
{
    // In surround mode the centre and subwoofer outputs are surround left and right and
    // follow the surround pair's link.
    return m_auxMode == AUX_MODE_SURROUND && programImage[ImageOffset::SURROUND_LINK] != 0;
}

// The rollback raises the flag and restores its earlier value on return, so calls made inside
// applySettings leave the flag still raised. For example, raw 61 shows as 30.5 - 30.5 = 0.0 dB.
void FormDeviceSetup::showVolume(QDoubleSpinBox *box, int entry, int raw)
{
    const QScopedValueRollback<bool> showing(m_showingValues, true);
    box->setValue(raw * 0.5 - offsetOf(entry));
}

void FormDeviceSetup::showEqualiserMaximum(QDoubleSpinBox *box, int raw)
{
    const QScopedValueRollback<bool> showing(m_showingValues, true);
    box->setValue(equaliserDb(raw));
}

void FormDeviceSetup::limitAndShowVolume(int entry, int limit, QDoubleSpinBox *box)
{
    // The clamp is written back to the block, so the held value is what gets announced and any
    // later send uses it.
    m_block[entry] = static_cast<unsigned char>(std::min<int>(m_block[entry], limit));
    showVolume(box, entry, m_block[entry]);
}

void FormDeviceSetup::showIndex(int entry, QComboBox *box)
{
    // A value past the list is stored back as the last index, e.g. 5 on a two-item list becomes 1.
    m_block[entry] = static_cast<unsigned char>(std::min(int(m_block[entry]), box->count() - 1));
    box->setCurrentIndex(m_block[entry]);
}

// Clamps every shown entry to what its control can hold, shows it, and announces limits and curves
// to the other pages, then shows the recall volume mode.
void FormDeviceSetup::applySettings()
{
    // Everything set below happens with the showing flag raised, so a block that was just loaded
    // or read is not sent back to the device.
    const QScopedValueRollback<bool> showing(m_showingValues, true);
    IDEVICE *device = appObject->m_device;

    limitAndShowVolume(MIC_MAX, MIC_MAX_LIMIT, ui->spinbox_mike_max);
    announceSetting(m_block[MIC_MAX], ITEM_MIC_MAX);
    limitAndShowVolume(MUSIC_MAX, MUSIC_MAX_LIMIT, ui->spinbox_music_max);
    announceSetting(m_block[MUSIC_MAX], ITEM_MUSIC_MAX);
    // Held to +10.0 dB whatever the mode; changeAuxMode narrows the box itself to +6.0 dB in
    // surround mode.
    limitAndShowVolume(SUB_MAX, SUB_MAX_LIMIT, ui->spinbox_sub_max);
    announceSetting(m_block[SUB_MAX], ITEM_SUB_MAX);
    const struct
    {
        int entry;
        QDoubleSpinBox *box;
        int item;
    } outputs[] = {{EFFECT_MAX, ui->spinbox_effect_max, ITEM_EFFECT_MAX},
                   {CENTRE_MAX, ui->spinbox_cent_max, ITEM_CENTRE_MAX},
                   {SURROUND_MAX, ui->SpinBox_surr_max, ITEM_SURROUND_MAX},
                   {MAIN_MAX, ui->SpinBox_main_max, ITEM_MAIN_MAX}};
    for (const auto &output : outputs) {
        // Effect, centre, surround and main are all held to raw 73, which is +6.0 dB.
        limitAndShowVolume(output.entry, OUTPUT_MAX_LIMIT, output.box);
        announceSetting(m_block[output.entry], output.item);
    }

    // The dance volume never goes above the subwoofer's maximum.
    m_block[SUB_DANCE_VOLUME] =
        static_cast<unsigned char>(std::min<int>({m_block[SUB_DANCE_VOLUME], SUB_DANCE_LIMIT, m_block[SUB_MAX]}));
    // For example, a dance byte of 41 shows as 20.5 - 20.5 = 0.0 dB.
    ui->spinbox_sub_dance->setValue(m_block[SUB_DANCE_VOLUME] * 0.5 - SUB_DANCE_OFFSET);

    showIndex(SUB_OPERATION, ui->comboBox_sub_mode);
    showIndex(SOURCE_SWITCHING, ui->comboBox_music_start);
    showIndex(KEY_SHIFT_RESET, ui->comboBox_ptif);
    showIndex(RECALL_CHOICE, ui->comboBox_program_select);
    // Held to the five power-on choices before showIndex, which would clamp only to the list's
    // length.
    m_block[POWER_ON_EFFECT] =
        static_cast<unsigned char>(std::min<int>(m_block[POWER_ON_EFFECT], POWER_ON_EFFECT_LIMIT));
    showIndex(POWER_ON_EFFECT, ui->comboBox_init_effect);

    const struct
    {
        int entry;
        QSpinBox *box;
    } detection[] = {{MUSIC_DETECT_THRESHOLD, ui->spinbox_music_check_threshold},
                     {MUSIC_DETECT_TIME, ui->spinbox_music_check_time},
                     {MIC_DETECT_THRESHOLD, ui->spinbox_mike_check_threshold},
                     {MIC_DETECT_TIME, ui->spinbox_mike_check_time}};
    // Each detection byte is held to its box's maximum, so the box and the block agree.
    for (const auto &[entry, box] : detection) {
        m_block[entry] = static_cast<unsigned char>(std::min<int>(m_block[entry], box->maximum()));
        box->setValue(m_block[entry]);
    }
    // The checkbox is hidden; any non-zero byte shows as checked, and the block is left as it is.
    ui->checkBox_auto_lock->setChecked(m_block[AUTO_LOCK] > 0);
    // Any non-zero byte becomes 1, so the two-item combo gets a valid index.
    m_block[SUB_FOLLOWS_MUSIC] = m_block[SUB_FOLLOWS_MUSIC] >= 1 ? 1 : 0;
    ui->comboBox_sub_vol_by_music->setCurrentIndex(m_block[SUB_FOLLOWS_MUSIC]);

    // A maximum above 12.0 dB would let the model and the graphs allow more than the box
    // shows; it is held to what the box can show.
    const struct
    {
        int entry;
        QDoubleSpinBox *box;
        int item;
    } equalisers[] = {{MUSIC_EQ_MAX, ui->spinbox_music_peq_gain, ITEM_MUSIC_EQ},
                      {MIC_EQ_MAX, ui->spinbox_mike_peq_gain, ITEM_MIC_EQ},
                      {MAIN_EQ_MAX, ui->spinbox_main_peq_gain, ITEM_MAIN_EQ},
                      {SURROUND_EQ_MAX, ui->spinbox_surr_peq_gain, ITEM_SURROUND_EQ},
                      {CENTRE_EQ_MAX, ui->spinbox_cent_peq_gain, ITEM_CENTRE_EQ},
                      {SUB_EQ_MAX, ui->spinbox_sub_peq_gain, ITEM_SUB_EQ},
                      {EFFECT_EQ_MAX, ui->spinbox_eff_peq_gain, ITEM_EFFECT_EQ}};
    // Each box is set first; the second loop then gives the model its limits and announces each
    // item.
    for (const auto &equaliser : equalisers) {
        m_block[equaliser.entry] = static_cast<unsigned char>(std::min<int>(m_block[equaliser.entry], EQ_MAX_LIMIT));
        equaliser.box->setValue(equaliserDb(m_block[equaliser.entry]));
    }
    for (const auto &equaliser : equalisers) {
        setModelLimit(kEntries[equaliser.entry].id, m_block[equaliser.entry]);
        announceSetting(m_block[equaliser.entry], equaliser.item);
    }

    // One curves event after all seven limits are in the model, then the event that the setup has
    // been applied.
    device->notifyRefresh(EV_CURVES_CHANGED, 0, 0);
    device->notifyRefresh(EV_SETUP_APPLIED, 0, 0);

    // A mode the list does not have is shown as its last entry and kept until the user
    // picks one.
    const int mode = std::clamp(device->recallVolumeMode(), 0, ui->comboBox_ProgVolchange->count() - 1);
    ui->comboBox_ProgVolchange->setCurrentIndex(mode);
    m_recallVolumeMode = static_cast<unsigned char>(mode);
}

// ---- events ----

void FormDeviceSetup::onRefresh(int cmd, int arg1, int arg2)
{
    switch (cmd) {
    // The image is copied first so that applySettings clamps, shows and announces the reloaded
    // bytes.
    case EV_PROGRAM_LOADED:
        reloadFromImage();
        applySettings();
        break;
    case EV_SUB_MODE_CHANGED:
        changeAuxMode(arg1, arg2);
        break;
    case EV_CONNECTED:
        showLockCovers();
        break;
    default:
        // The other instance's announcements (454) are not followed: each keeps its own block.
        break;
    }
}

// Only rows marked reloaded are copied from SYSTEM_PARAMS + id. For example, entries 6 and 8 keep
// their current bytes.
void FormDeviceSetup::reloadFromImage()
{
    for (int entry = 0; entry < ENTRY_COUNT; ++entry)
        if (kEntries[entry].reloaded)
            m_block[entry] = programImage[ImageOffset::SYSTEM_PARAMS + kEntries[entry].id];
}

void FormDeviceSetup::changeAuxMode(int first, int mode)
{
    // The mode is kept for every source, so pairLinked follows it, but only the channel bar source
    // rescales the subwoofer box.
    m_auxMode = mode;
    if (first != CHANNEL_BAR_SOURCE)
        return;
    const QScopedValueRollback<bool> showing(m_showingValues, true);
    bool copied = false;
    if (mode == AUX_MODE_SURROUND) {
        ui->spinbox_sub_max->setMaximum(SUB_MAX_SURROUND_DB);
        // The centre's values are copied into the subwoofer's only when the link byte is exactly
        // 1. pairLinked accepts any non-zero byte.
        if (programImage[ImageOffset::SURROUND_LINK] == 1) {
            m_block[SUB_MAX] = m_block[CENTRE_MAX];
            m_block[SUB_EQ_MAX] = m_block[CENTRE_EQ_MAX];
            copied = true;
        }
    } else {
        ui->spinbox_sub_max->setMaximum(SUB_MAX_DB);
    }
    // The box may now show less than the block holds; the other pages take what it shows.
    const int shown = volumeRaw(ui->spinbox_sub_max->value(), VOLUME_OFFSET);
    // For example, a box at 10.0 dB that switches to surround is held by its new 6.0 maximum, so
    // raw (6.0 + 30.5) * 2 = 73 is announced while the block still holds 81.
    announceSetting(shown, ITEM_SUB_MAX);
    qDebug() << "max" << shown;
    // After a copy, applySettings shows both outputs and announces the copied bytes.
    if (copied)
        applySettings();
}

// Each cover is shown only while bit 0x01 of parameter byte 0 is set and the cover's own bit is
// set. For example, with bytes 0 and 2 at 0x01 and 0x20, only THR_sub shows.
void FormDeviceSetup::showLockCovers()
{
    // Each cover follows one option bit of the lock state the device reported on connecting.
    const struct
    {
        QWidget *cover;
        int byte;
        unsigned char bit;
    } covers[] = {
        {ui->THR_mike, 1, 0x02}, {ui->THR_eff, 1, 0x04},    {ui->THR_sur, 1, 0x80},  {ui->THR_music, 2, 0x02},
        {ui->THR_sub, 2, 0x20},  {ui->THR_center, 2, 0x80}, {ui->THR_main, 3, 0x01}, {ui->THR_other1, 3, 0x10},
    };
    const DeviceParams params = appObject->m_device->deviceParams();
    const bool locked = params[0] & LOCK_ON_BIT;
    for (const auto &entry : covers)
        entry.cover->setVisible(locked && (params[entry.byte] & entry.bit));
}

// ---- texts ----

void FormDeviceSetup::changeEvent(QEvent *event)
{
    // retranslateUi restores the designer's texts, then retranslate overwrites them with texts in
    // the chosen language.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retranslate();
    }
    QWidget::changeEvent(event);
}

// Each text comes from uiText, which picks the English or the Chinese text by m_chineseUi.
void FormDeviceSetup::retranslate()
{
    const bool chinese = m_chineseUi != 0;
    const auto text = [chinese](const char *english, const char *chineseText) {
        return uiText(chinese, english, chineseText);
    };
    // Sets item texts by position, so each list must follow its combo's item order.
    const auto setItems = [&text](QComboBox *box, std::initializer_list<std::pair<const char *, const char *>> items) {
        int index = 0;
        for (const auto &[english, chineseText] : items)
            box->setItemText(index++, text(english, chineseText));
    };

    ui->groupBox_4->setTitle(text("Music", "音乐"));
    ui->groupBox_mike->setTitle(text("Mike", "麦克风"));
    ui->groupBox_8->setTitle(text("Center/SUR/SURL", "中置/环绕/环绕左"));
    ui->groupBox_9->setTitle(text("Surround", "环绕"));
    ui->groupBox_2->setTitle(text("Subwoofer/SUR/SURR", "超低音/环绕/环绕右"));
    ui->groupBox_5->setTitle(text("Effect", "效果"));
    ui->groupBox_7->setTitle(text("Main Output", "主输出"));

    for (QLabel *label : {ui->label_18, ui->label, ui->label_31, ui->label_33, ui->label_20, ui->label_3, ui->label_37})
        label->setText(text("Max Vol", "最大音量"));
    for (QLabel *label : {ui->label_17, ui->label_28, ui->label_42, ui->label_38, ui->label_40, ui->label_41})
        label->setText(text("Max EQ Gain", "均衡增益最大值"));
    for (QLabel *label : {ui->label_19, ui->label_2, ui->label_32, ui->label_34, ui->label_21})
        label->setText(text("InitVol", "初始音量"));
    ui->label_4->setText(text("EffectIniVol", "效果初始音量"));
    ui->label_24->setText(text("InputLine", "输入线路"));
    ui->label_25->setText(text("AudioSpeed", "切换速度"));
    ui->label_30->setText(text("InputSignal", "输入信号"));
    for (QLabel *label : {ui->label_22, ui->label_26})
        label->setText(text("CheckThreshold", "检测阀值"));
    for (QLabel *label : {ui->label_23, ui->label_27})
        label->setText(text("CheckTime", "检测时间"));
    ui->label_7->setText(text("Sing Vol", "演唱音量"));
    ui->label_8->setText(text("DISC Vol", "热舞音量"));
    ui->label_9->setText(text("Operation", "操作"));
    ui->label_11->setText(text("Remote_rcall", "程式调用选择"));
    ui->label_12->setText(text("EffectIni", "开机效果"));
    ui->label_progvol->setText(
        text("The vol of music,MIC and effect recalled program:", "                 调用程式时音乐、话筒、效果音量："));
    ui->reloadprog->setText(text("LoadEffect", "调用预设效果"));
    ui->saveprog->setText(text("SaveEffect", "存储预设效果"));
    ui->checkBox_auto_lock->setText(text("Auto Lock", "自动上锁"));
    ui->btnopen->setText(text("Open", "从电脑装载文件"));
    ui->btnsave->setText(text("Save", "存储到电脑"));
    ui->btnread->setText(text("Read", "读"));

    setItems(ui->comboBox_music_start, {{"gradually", "渐变"}, {"immediately", "立即"}});
    setItems(ui->comboBox_music_spdif, {{"Analog", "模拟"}, {"OPTICAL", "光纤"}});
    setItems(ui->comboBox_sub_mode, {{"Auto", "自动"}, {"Manual", "手动"}});
    setItems(ui->comboBox_program_select, {{"Preset", "预置"}, {"User", "用户"}});
    setItems(ui->comboBox_init_effect, {{"Auto Save", "关机前状态"},
                                        {"User 1", "用户程式1"},
                                        {"User 2", "用户程式2"},
                                        {"User 3", "用户程式3"},
                                        {"User 4", "用户程式4"}});
    // Item 0 is no change and item 1 is change, matching the mode that applySettings shows.
    ui->comboBox_ProgVolchange->setItemText(1, text("Change", "变化"));
    ui->comboBox_ProgVolchange->setItemText(0, text("No Change", "不变化"));

    // The special value text is shown in place of the number while a box sits at its minimum.
    for (QDoubleSpinBox *box : {ui->spinbox_music_max, ui->spinbox_mike_max, ui->spinbox_effect_max,
                                ui->SpinBox_main_max, ui->spinbox_cent_max, ui->spinbox_sub_max})
        box->setSpecialValueText(text("Mute", "静音"));
}

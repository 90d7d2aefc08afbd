/*
 * Edits the echo, reverb and per-channel compressor settings of the device's program and keeps
 * them in step with the shared program image. Each setting is a PendingValue tied to its slider,
 * spin box, list or label by a Binding in m_bindings. A user edit stores the raw value, may write
 * its image byte at once, and raises the value as pending. timeOut refreshes covers and echo-mode
 * texts on each tick, sends pending values every third tick and serves link switches, writing the
 * remaining image bytes as values go out. loadFromImage refills every value from the image except
 * those still pending, and effect blocks that the device returns after a mode or algorithm change
 * arrive through refresh and overwrite the values they carry.
 */
#include "pages/effects/AuxDialog.h"

#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/PendingSends.h"
#include "app/SendPendingAtOnce.h"
#include "controls/UserEdit.h"
#include "device/DisplayUnits.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/programs/LinkReadBack.h"
#include "ui_AuxDialog.h"

#include <QDebug>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Each call reads the model from appObject again, so the dialog keeps no pointer to it.
IDEVICE *device()
{
    return appObject->m_device;
}

// Marks a binding or compressor row that has no image byte, and a send that writes no image byte.
constexpr int NO_BYTE = -1;
// The tick counter runs up to this value and then starts again at 0.
constexpr int TICK_WRAP = 10000;
// Pending values go out on ticks whose count is a multiple of this.
constexpr int SEND_EVERY = 3;
// Taking in an open edit runs that many passes to send what is pending.
static_assert(SEND_EVERY <= PendingSends::PASSES_TO_SEND_ALL);
// Index of the tab whose text retranslate sets to Reverb.
constexpr int REVERB_TAB = 1;
// Index of Dual, the third item of the echo mode list after Mono and Stereo.
constexpr int ECHO_MODE_DUAL = 2;
// The first byte of an effect block; it tells an echo block from a reverb block.
constexpr int ECHO_BLOCK_TAG = 21;
constexpr int REVERB_BLOCK_TAG = 52;
// Parameter id under which the reverb gate threshold goes out as an acknowledged parameter.
constexpr unsigned char GATE_PARAM_ID = 7;
// A pair's link switch is this parameter of the pair's module command.
constexpr unsigned char LINK_PARAM_ID = 37;

// The dialog's bytes of the program image.
namespace Byte {
constexpr int ECHO1_ROUTING = 106;
constexpr int ECHO_VOLUME = 119;
constexpr int ECHO_PHASE = 120;
constexpr int ECHO_DELAY = 121;
constexpr int ECHO_DEPTH = 122;
constexpr int ECHO_TO_REVERB = 123;
constexpr int ECHO_MODE = 124;
constexpr int ECHO2_DELAY = 125;
constexpr int ECHO2_DEPTH = 126;
constexpr int ECHO1_HIGH_DAMPING = 127;
constexpr int ECHO1_LOW_DAMPING = 128;
constexpr int ECHO2_HIGH_DAMPING = 129;
constexpr int ECHO2_LOW_DAMPING = 130;
constexpr int ECHO_LOW_CUT = 131;  // frequency word, then slope
constexpr int ECHO_HIGH_CUT = 134; // frequency word, then slope
constexpr int ECHO_PREDELAY = 137;
constexpr int ECHO2_PREDELAY = 138;
constexpr int ECHO2_ROUTING = 139;
constexpr int REVERB_VOLUME = 152;
constexpr int REVERB_PHASE = 153;
constexpr int REVERB_PREDELAY = 154;
constexpr int REVERB_TIME = 155;
constexpr int REVERB_TYPE = 156;
constexpr int REVERB_DAMPING = 157;
constexpr int REVERB_TONE_GAIN = 158;
constexpr int REVERB_THRESHOLD = 159;
constexpr int REVERB_PRE_HIGH_PASS = 160;
constexpr int REVERB_LOW_CUT = 161;  // frequency word, then slope
constexpr int REVERB_HIGH_CUT = 164; // frequency word, then slope
constexpr int REVERB_PRE_LOW_PASS = 167;
constexpr int REVERB_TONE_FREQ = 168;
constexpr int REVERB_DIFFUSION = 169;
constexpr int REVERB_ROOM_SIZE = 170;
constexpr int REVERB_BALANCE = 171; // word
constexpr int REVERB_WARMTH = 173;
constexpr int REVERB_SPEED = 174;
constexpr int REVERB_PRESET = 175;
} // namespace Byte

// A compressor record: switch/knee, threshold, ratio, then attack and release words.
namespace Record {
constexpr int KNEE = 0;
constexpr int THRESHOLD = 1;
constexpr int RATIO = 2;
constexpr int ATTACK = 3;
constexpr int RELEASE = 5;
} // namespace Record

// Effect parameter id of routing field 0. Field f goes out as 32 + f for echo 1 and 64 + f for
// echo 2, so field 6 is id 38 or id 70.
constexpr int ECHO1_ROUTING_ID = 32;
constexpr int ECHO2_ROUTING_ID = 64;
// The device takes the routing fields in this order.
constexpr int kRoutingSendOrder[] = {0, 3, 1, 4, 2, 5, 6, 7, 10, 8, 11, 9, 12};
// Routing fields the echo block carries, and the block byte of each for echo 1; echo 2's
// follow seven bytes later.
constexpr int kBlockRoutingFields[] = {0, 1, 2, 6, 7, 8, 9};
// Block byte of echo 1's first block routing field. Echo 1's seven fields occupy bytes 4 to 10 and
// echo 2's occupy 11 to 17.
constexpr int ECHO_BLOCK_ROUTING = 4;
// Block byte that carries echo 2's pre-delay.
constexpr int ECHO_BLOCK_PREDELAY = 18;

// Slider (or list) and spin box of each routing field, echo 1 then echo 2. Phases are lists.
struct RoutingControls
{
    const char *slider;
    const char *box;
};
// Indexed [echo][field], where field follows the image order that starts at ECHO1_ROUTING or
// ECHO2_ROUTING. A null box makes bindEcho bind the slider name as a list.
constexpr RoutingControls kRouting[2][13] = {
    {{"echo1_to_ML_vol", "spinBoxecho1_to_ML_vol"},
     {"echo1_to_MR_vol", "spinBox_echo1_to_MR_vol"},
     {"echo1_to_REV_vol", "spinBox_echo1_to_REV_vol"},
     {"comecho1_to_ML_phase", nullptr},
     {"comecho1_to_MR_phase", nullptr},
     {"comecho1_to_REV_phase", nullptr},
     {"echo1_subtap1_delay_percent", "spinBox_echo1_subtap1_delay"},
     {"echo1_subtap1_to_ML_vol", "spinBox_echo1_subtap1_to_ML"},
     {"echo1_subtap1_to_MR_vol", "spinBox_echo1_subtap1_to_MR"},
     {"echo1_subtap1_to_REV_vol", "spinBox_echo1_subtap1_to_MR_2"},
     {"comecho1_subtap1_to_ML_phase", nullptr},
     {"comecho1_subtap1_to_MR_phase", nullptr},
     {"comecho1_subtap1_to_REV_phase", nullptr}},
    {{"echo2_to_ML_vol", "spinBox_echo2_to_ML_vol"},
     {"echo2_to_MR_vol", "spinBox_echo2_to_MR_vol"},
     {"echo2_to_REV_vol", "spinBox_echo2_to_REV_vol"},
     {"comecho2_to_ML_phase", nullptr},
     {"comecho2_to_MR_phase", nullptr},
     {"comecho2_to_REV_phase", nullptr},
     {"echo2_subtap1_delay_percent", "spinBox_echo2_subtap1_delay"},
     {"echo2_subtap1_to_ML_vol", "spinBox_echo2_subtap1_to_ML"},
     {"echo2_subtap1_to_MR_vol", "spinBox_echo2_subtap1_to_MR"},
     {"echo2_subtap1_to_REV_vol", "spinBox_echo2_subtap1_to_REV"},
     {"comecho2_subtap1_to_ML_phase", nullptr},
     {"comecho2_subtap1_to_MR_phase", nullptr},
     {"comecho2_subtap1_to_REV_phase", nullptr}},
};

// The compressors, in the order of their image records.
struct DynamicsRow
{
    // The channel number that the model's compressor calls take.
    int channel;
    // Image offset of the row's seven-byte record. Records lie 7 apart, from 2005 to 2068.
    int record;
    int linkByte; // NO_BYTE: no partner
    int partner;  // row of the partner channel
    const char *attackSlider, *attackBox;
    const char *releaseSlider, *releaseBox;
    const char *thresholdSlider, *thresholdBox;
    // The ratio is bound as a list, with this slider moving alongside it.
    const char *ratioSlider, *ratioList;
    const char *knee;
};
// Partner rows point at each other: 0 and 1, 2 and 3, 4 and 5, 8 and 9. The sub and center rows
// have neither a link byte nor a partner.
constexpr DynamicsRow kDynamics[10] = {
    {CH_MIC_A, 2005, ImageOffset::MIC_LINK, 1, "micSlider_12", "spinBoxmic1", "micSlider_14", "spinBox_mic3",
     "comp1_Slider_7", "compSpinBox_10", "comp1_Slider_17", "comp_comboBox", "AMIC_switch"},
    {CH_MIC_B, 2012, ImageOffset::MIC_LINK, 0, "micSlider_13", "spinBox_mic2", "micSlider_15", "spinBox_mic4",
     "comp1_Slider_9", "compSpinBox_8", "comp1_Slider_18", "comp_comboBox_2", "BMIC_switch"},
    {CH_MUSIC_L, 2019, ImageOffset::MUSIC_LINK, 3, "musSlider_14", "spinBox_mus5", "musSlider_16", "spinBox_mus7",
     "comp1_Slider_11", "compSpinBox_12", "comp1_Slider_19", "comp_comboBox_3", "Lmus_switch"},
    {CH_MUSIC_R, 2026, ImageOffset::MUSIC_LINK, 2, "musSlider_15", "spinBox_mus6", "musSlider_17", "spinBox_mus8",
     "comp1_Slider_12", "compSpinBox_11", "comp1_Slider_20", "comp_comboBox_4", "Rmus_switch"},
    {CH_MAIN_L, 2033, ImageOffset::MAIN_LINK, 5, "mainSlider_16", "spinBox_main16", "mainSlider_19", "spinBox_main14",
     "comp1_Slider_13", "compSpinBox_14", "comp1_Slider_21", "comp_comboBox_5", "Lmain_switch"},
    {CH_MAIN_R, 2040, ImageOffset::MAIN_LINK, 4, "mainSlider_17", "spinBox_main15", "mainSlider_18", "spinBox_main13",
     "comp1_Slider_14", "compSpinBox_13", "comp1_Slider_22", "comp_comboBox_6", "Rmain_switch"},
    {CH_SUB, 2047, NO_BYTE, -1, "subSlider_21", "spinBox_sub9", "subSlider_22", "spinBox_sub10", "comp1_Slider_26",
     "compSpinBox_25", "comp1_Slider_28", "comp_comboBox_17", "sub_switch"},
    {CH_CENTER, 2054, NO_BYTE, -1, "centSlider_20", "spinBox_cent11", "centSlider_21", "spinBox_cent12",
     "comp1_Slider_25", "compSpinBox_26", "comp1_Slider_27", "comp_comboBox_16", "cent_switch"},
    {CH_SURROUND_L, 2061, ImageOffset::SURROUND_LINK, 9, "surrSlider_18", "spinBox_surr20", "surrSlider_20",
     "spinBox_surr18", "comp1_Slider_15", "compSpinBox_16", "comp1_Slider_23", "comp_comboBox_7", "Lsurr_switch"},
    {CH_SURROUND_R, 2068, ImageOffset::SURROUND_LINK, 8, "surrSlider_19", "spinBox_surr19", "surrSlider_21",
     "spinBox_surr17", "comp1_Slider_16", "compSpinBox_15", "comp1_Slider_24", "comp_comboBox_15", "Rsurr_switch"},
};
// Rows in the device's channel order 0, 1, 2, 3, 7, 8, 9, 10, 5, 4; ratios end 4, 5.
constexpr int kDynamicsSendOrder[] = {0, 1, 2, 3, 4, 5, 8, 9, 7, 6};
// Differs from kDynamicsSendOrder only in sending row 6 before row 7.
constexpr int kRatioSendOrder[] = {0, 1, 2, 3, 4, 5, 8, 9, 6, 7};

struct LinkGroupRow
{
    int imageByte;
    // The module command through which serveLinkChanges sends LINK_PARAM_ID for this group.
    void (IDEVICE::*send)(unsigned char, unsigned char);
};
// The row index is the link group; m_links and the check boxes in loadLinkFlags follow this order:
// music, main, surround, mic.
constexpr LinkGroupRow kLinkGroups[] = {
    {ImageOffset::MUSIC_LINK, &IDEVICE::sendMusicParam},
    {ImageOffset::MAIN_LINK, &IDEVICE::sendMainParam},
    {ImageOffset::SURROUND_LINK, &IDEVICE::sendSurroundParam},
    {ImageOffset::MIC_LINK, &IDEVICE::sendMicParam},
};

// The panel lock covers: each shows while the lock is on and its option bit is set.
struct CoverRow
{
    const char *cover;
    // Index into the model's device parameters; bit is the mask tested there.
    int byte;
    int bit;
};
// The last two covers test the same byte and bit, so they always show and hide together.
constexpr CoverRow kCovers[] = {
    {"HTR_mic_2", 1, 0x02}, {"HTR_mus", 2, 0x02},  {"HTR_main", 3, 0x01},  {"HTR_surr", 1, 0x80},
    {"HTR_sub", 2, 0x20},   {"HTR_cent", 2, 0x80}, {"HTR_com_2", 1, 0x04}, {"HTR_com", 1, 0x04},
};

// The reverb modulation speed and preset rows, which Alt+M shows and hides.
constexpr const char *kAltMRows[] = {"label_119", "horizontalSlider_Revspeed",  "SpinBox_Revspeed",
                                     "label_120", "horizontalSlider_RevPreset", "SpinBox_RevsPreset"};

// Controls of echo 2 that only the dual echo mode uses.
constexpr const char *kEcho2Controls[] = {
    "sld1_echo_delay_2",    "sldr1_echo_depth_2",       "spinBox_echo_delay_2",    "spinBox_echo_depth_2",
    "sldr1_echo2_predelay", "spinBox_echo2_predelay",   "echo2_to_ML_vol",         "spinBox_echo2_to_ML_vol",
    "comecho2_to_ML_phase", "echo2_to_MR_vol",          "spinBox_echo2_to_MR_vol", "comecho2_to_MR_phase",
    "horizontalSlider_4",   "spinBox_Slider_4",         "horizontalSlider_5",      "spinBox_Slider_5",
    "echo2_to_REV_vol",     "spinBox_echo2_to_REV_vol", "comecho2_to_REV_phase"};

// The top-strip rows that name music exciter controls but would write the echo damping:
// built and connected, never shown.
constexpr const char *kMislabelledRows[] = {"label_3", "horizontalSlider_3", "text_label3",
                                            "label_2", "horizontalSlider",   "text_label1",
                                            "label",   "horizontalSlider_2", "text_label2"};

} // namespace

bool PendingValue::take()
{
    if (pending == 0)
        return false;
    // Each call that returns true lowers pending: 1 becomes 0, and any count of 2 or more becomes
    // 1. After two true returns the value needs no further send until it is raised again.
    pending = static_cast<unsigned char>(std::min<int>(pending, 2) - 1);
    return true;
}

// How a spin box shows a raw value.
enum class AuxDialog::Unit {
    Raw,
    Volume,      // dB, 0.5 a step from -30.5
    EchoDelay,   // ms = raw x 2 + 100
    ReverbTime,  // s = raw / 10 + 0.5
    ToneGain,    // dB = raw x 0.5 - 12
    PreHighPass, // Hz = raw x 50
    PreLowPass,  // kHz = raw + 8, the top one "off"
    Warmth,      // % of 127
    Threshold,   // dBu = raw x 0.5 - 40
};

// The controls of one value: a slider and a spin box, a list (with a slider for the
// compressor ratios), or a slider with a value label.
struct AuxDialog::Binding
{
    QAbstractSlider *slider = nullptr;
    QAbstractSpinBox *box = nullptr;
    QComboBox *list = nullptr;
    QLabel *label = nullptr;
    // The unit of the box only; slider and list values are always raw.
    Unit unit = Unit::Raw;
    // The dialog member this binding edits. Several bindings may point at one value.
    PendingValue *value = nullptr;
    // The image byte written as soon as the user edits. NO_BYTE for values whose image byte is
    // written when they are sent, or elsewhere.
    int handlerImageByte = NO_BYTE;
    // When false, showAllValues leaves these controls as they are.
    bool shownOnLoad = true;
    // Runs after the raw value is stored, and receives that raw value.
    std::function<void(int)> changed;
};

double AuxDialog::shownFromRaw(Unit unit, int raw)
{
    switch (unit) {
    case Unit::Raw:
        return raw;
    case Unit::Volume:
        return DisplayUnits::volumeDb(raw);
    case Unit::EchoDelay:
        // For example, raw 20 shows 140 ms.
        return raw * 2 + 100;
    case Unit::ReverbTime:
        return raw / 10.0 + 0.5;
    case Unit::ToneGain:
        return raw * 0.5 - 12.0;
    case Unit::PreHighPass:
        return raw * 50;
    case Unit::PreLowPass:
        return raw + 8;
    case Unit::Warmth:
        // Truncated to a whole percent: raw 64 shows 50 and raw 127 shows 100.
        return static_cast<int>(static_cast<float>(raw) / 127.0f * 100.0f);
    case Unit::Threshold:
        return DisplayUnits::compThresholdDbu(raw);
    }
    // Reached only for a value outside the enumerators.
    return raw;
}

// Typed values turn back in single precision, truncated toward zero.
int AuxDialog::rawFromShown(Unit unit, double shown)
{
    const float v = static_cast<float>(shown);
    switch (unit) {
    case Unit::Raw:
        return static_cast<int>(v);
    case Unit::Volume:
        return DisplayUnits::volumeRaw(shown);
    case Unit::EchoDelay:
        // For example, 141 ms gives (141 - 100) / 2 = 20, the same raw value as 140 ms.
        return (static_cast<int>(v) - 100) / 2;
    case Unit::ReverbTime:
        // For example, 3.0 s gives 30 - 5 = 25.
        return static_cast<int>(v * 10.0f - 5.0f);
    case Unit::ToneGain:
        return static_cast<int>((v + 12.0f) * 2.0f);
    case Unit::PreHighPass:
        return static_cast<int>(v / 50.0f);
    case Unit::PreLowPass:
        // For example, 17 kHz gives raw 9, the off step.
        return static_cast<int>(v - 8.0f);
    case Unit::Warmth:
        // The added 1 lets a percentage turn back into the raw value it was shown from: 50 % gives
        // 64.5, truncated to 64, and raw 64 shows 50.
        return static_cast<int>(v / 100.0f * 127.0f + 1.0f);
    case Unit::Threshold:
        return DisplayUnits::compThresholdRaw(shown);
    }
    return static_cast<int>(v);
}

// ---------------------------------------------------------------- construction

AuxDialog::AuxDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui_AuxDialog>()), m_progress(std::make_unique<QProgressDialog>())
{
    // A progress window shows itself a few seconds after it is made unless it is reset;
    // this one belongs on screen only while a link is read back.
    m_progress->reset();

    m_ui->setupUi(this);
    UserEdit::watchSpinBoxes(this);
    // Numbers read and show the same whatever the system's locale; the form's plain
    // spin boxes take it from here.
    setLocale(QLocale::c());
    IDEVICE *model = device();
    // Attaching puts the dialog on the model's list of pages, so the model can call refresh.
    model->attach(this);
    // refresh only emits this signal. If refresh is called from another thread, the auto
    // connection queues onRefresh into the dialog's thread.
    connect(this, &AuxDialog::notifyRefresh, this, &AuxDialog::onRefresh);

    // Starting at 0 puts the first send on the third tick.
    m_tickCount = 0;
    m_ui->groupBox_2->show();

    // Starting values only; loadFromImage at the end of construction replaces each one that is not
    // pending.
    m_echoVolume.value = 41;
    m_echoDelay.value = 20;
    m_echoDepth.value = 60;
    m_echo2Delay.value = 20;
    m_echo2Depth.value = 60;
    for (PendingValue &damping : m_echoDamping)
        damping.value = 5;
    m_echoLowCutFreq.value = 35;
    m_echoHighCutFreq.value = 367;
    m_reverbThreshold.value = 64;

    // The bind calls below append more than sixty bindings. Each is then addressed by its index,
    // which later appends never change.
    m_bindings.reserve(160);
    bindEcho();
    bindReverb();
    bindDynamics();

    m_ui->pushButton->hide();
    for (const CoverRow &row : kCovers)
        findChild<QWidget *>(QLatin1String(row.cover))->hide();
    // All covers start hidden, and state 0 records that, so applyCovers touches them only once the
    // lock state differs.
    m_coverState = 0;
    for (const char *name : kMislabelledRows)
        findChild<QWidget *>(QLatin1String(name))->hide();
    m_ui->label_76->show();
    m_ui->reflection_balance->show();
    m_ui->text_reflection_balance->show();
    for (const char *name : kAltMRows)
        findChild<QWidget *>(QLatin1String(name))->hide();
    m_altMToggle = 0;

    // Values load before the texts are set. retranslate changes only texts, suffixes and item
    // names, never values or current items.
    loadFromImage();
    // The language is recorded so that timeOut retranslates only when it changes.
    m_chineseUi = model->isChineseUi() ? 1 : 0;
    retranslate();
}

AuxDialog::~AuxDialog()
{
    // The model calls every page on its list; after the host's own detach this finds
    // nothing more.
    if (appObject && appObject->m_device)
        appObject->m_device->detach(this);
}

// ---------------------------------------------------------------- page interface

void AuxDialog::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

void AuxDialog::onRefresh(int cmd, int, int)
{
    switch (cmd) {
    case EV_EFFECT_DATA: {
        // The block is fetched from the model again. Its first byte picks echo or reverb, and any
        // other tag is ignored.
        const EffectBlock block = device()->effectBlock();
        if (block[0] == ECHO_BLOCK_TAG)
            applyEchoReadBack();
        else if (block[0] == REVERB_BLOCK_TAG)
            applyReverbReadBack();
        break;
    }
    // A link switch clicked in this dialog raises this event through the model.
    case EV_LINK_CHANGED:
        loadLinkFlags();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- bindings

namespace {

template <class T> T *formControl(const QObject *form, const char *name)
{
    // A name missing from the form aborts the program through qFatal, so every name in the tables
    // above must be a control of the requested type.
    T *control = form->findChild<T *>(QLatin1String(name));
    if (!control)
        qFatal("effects dialog: no control %s", name);
    return control;
}

} // namespace

std::size_t AuxDialog::bind(const char *slider, const char *box, Unit unit, PendingValue &value, int handlerImageByte,
                            std::function<void(int)> changed)
{
    // Both controls must exist. The returned index stays valid for the dialog's life because
    // bindings are only ever appended.
    Binding binding;
    binding.slider = formControl<QAbstractSlider>(this, slider);
    binding.box = formControl<QAbstractSpinBox>(this, box);
    binding.unit = unit;
    binding.value = &value;
    binding.handlerImageByte = handlerImageByte;
    binding.changed = std::move(changed);
    // The binding is stored before it is connected. The connections capture its index rather than
    // the Binding, which the vector may move.
    m_bindings.push_back(std::move(binding));
    connectBinding(m_bindings.size() - 1);
    return m_bindings.size() - 1;
}

std::size_t AuxDialog::bindList(const char *list, const char *slider, PendingValue &value, int handlerImageByte,
                                std::function<void(int)> changed)
{
    Binding binding;
    binding.list = formControl<QComboBox>(this, list);
    // slider may be null. The compressor ratio passes one, and it then moves together with the
    // list.
    if (slider)
        binding.slider = formControl<QAbstractSlider>(this, slider);
    binding.value = &value;
    binding.handlerImageByte = handlerImageByte;
    binding.changed = std::move(changed);
    m_bindings.push_back(std::move(binding));
    connectBinding(m_bindings.size() - 1);
    return m_bindings.size() - 1;
}

std::size_t AuxDialog::bindLabelled(const char *slider, const char *label, PendingValue &value, bool shownOnLoad)
{
    Binding binding;
    // The label shows the raw number. With no box the unit stays Raw, and no image byte is written
    // on edit.
    binding.slider = formControl<QAbstractSlider>(this, slider);
    binding.label = formControl<QLabel>(this, label);
    binding.value = &value;
    binding.shownOnLoad = shownOnLoad;
    m_bindings.push_back(std::move(binding));
    connectBinding(m_bindings.size() - 1);
    return m_bindings.size() - 1;
}

void AuxDialog::connectBinding(std::size_t index)
{
    const Binding &binding = m_bindings[index];
    // Each control passes its own object, so controlChanged can convert a box value and
    // showControls can leave that control alone.
    if (QAbstractSlider *slider = binding.slider) {
        connect(slider, &QAbstractSlider::valueChanged, this,
                [this, index, slider](int value) { controlChanged(index, slider, value); });
        // A step or page the user makes gives the slider focus first, so that the
        // change it brings counts as the user's.
        connect(slider, &QAbstractSlider::actionTriggered, slider,
                [slider](int) { slider->setFocus(Qt::MouseFocusReason); });
    }
    // Only one of the two spin box kinds matches. An integer value arrives in controlChanged as a
    // double.
    if (auto *box = qobject_cast<QSpinBox *>(binding.box))
        connect(box, &QSpinBox::valueChanged, this,
                [this, index, box](int value) { controlChanged(index, box, value); });
    else if (auto *box = qobject_cast<QDoubleSpinBox *>(binding.box))
        connect(box, &QDoubleSpinBox::valueChanged, this,
                [this, index, box](double value) { controlChanged(index, box, value); });
    if (QComboBox *list = binding.list)
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, index, list](int value) { controlChanged(index, list, value); });
}

void AuxDialog::bindEcho()
{
    bind("sldr1_echo_vol", "spinBox_echo_vol", Unit::Volume, m_echoVolume, Byte::ECHO_VOLUME);
    // Choosing the dual mode fills echo 2 from echo 1 at once, before the device has answered.
    bindList("comboBox_echo_type", nullptr, m_echoMode, Byte::ECHO_MODE, [this](int mode) {
        if (mode == ECHO_MODE_DUAL)
            deriveEcho2();
    });
    m_echoToReverbBinding = bindList("comboBox_echo_to_rev", nullptr, m_echoToReverb, Byte::ECHO_TO_REVERB);
    bind("sld1_echo_delay", "spinBox_echo_delay", Unit::EchoDelay, m_echoDelay, Byte::ECHO_DELAY);
    bind("sldr1_echo_depth", "spinBox_echo_depth", Unit::Raw, m_echoDepth, Byte::ECHO_DEPTH);
    bind("sldr1_echo_predelay", "spinBox_echo_predelay", Unit::Raw, m_echoPredelay, Byte::ECHO_PREDELAY);
    m_echo2DelayBinding =
        bind("sld1_echo_delay_2", "spinBox_echo_delay_2", Unit::EchoDelay, m_echo2Delay, Byte::ECHO2_DELAY);
    m_echo2DepthBinding =
        bind("sldr1_echo_depth_2", "spinBox_echo_depth_2", Unit::Raw, m_echo2Depth, Byte::ECHO2_DEPTH);
    m_echo2PredelayBinding =
        bind("sldr1_echo2_predelay", "spinBox_echo2_predelay", Unit::Raw, m_echo2Predelay, Byte::ECHO2_PREDELAY);

    // Damping values have no edit-time image byte; sendPendingValues writes each one as it goes
    // out.
    bind("horizontalSlider_9", "spinBox_horizontal", Unit::Raw, m_echoDamping[0], NO_BYTE);
    bind("horizontalSlider_4", "spinBox_Slider_4", Unit::Raw, m_echoDamping[1], NO_BYTE);
    bind("horizontalSlider_10", "spinBox_Slider_10", Unit::Raw, m_echoDamping[2], NO_BYTE);
    bind("horizontalSlider_5", "spinBox_Slider_5", Unit::Raw, m_echoDamping[3], NO_BYTE);
    // These labelled sliders bind the same damping values as the first three rows above and are
    // left out of showAllValues.
    bindLabelled("horizontalSlider", "text_label1", m_echoDamping[0], false);
    bindLabelled("horizontalSlider_2", "text_label2", m_echoDamping[1], false);
    bindLabelled("horizontalSlider_3", "text_label3", m_echoDamping[2], false);

    // Filter frequencies and slopes reach the image only when sent, as a frequency word followed
    // by a slope byte.
    bind("echo_LPFSlider_12", "echo_LPFspinBox", Unit::Raw, m_echoLowCutFreq, NO_BYTE);
    bindList("comboBox_echo_LPS", nullptr, m_echoLowCutSlope, NO_BYTE);
    bind("echo_HPFSlider_13", "echo_HPFspinBox_2", Unit::Raw, m_echoHighCutFreq, NO_BYTE);
    bindList("echo_HPScomboBox_2", nullptr, m_echoHighCutSlope, NO_BYTE);

    // A field with a spin box becomes a slider pair and one without becomes a phase list. Either
    // way its index is kept in m_routingBindings for the read-back.
    for (int echo = 0; echo < 2; ++echo) {
        for (int field = 0; field < ROUTING_FIELDS; ++field) {
            const RoutingControls &controls = kRouting[echo][field];
            PendingValue &value = m_echoRouting[echo][field];
            m_routingBindings[echo][field] = controls.box
                                                 ? bind(controls.slider, controls.box, Unit::Raw, value, NO_BYTE)
                                                 : bindList(controls.slider, nullptr, value, NO_BYTE);
        }
    }
}

void AuxDialog::bindReverb()
{
    bind("sldr1_rev_vol", "spinBox_rev_vol", Unit::Volume, m_reverbVolume, Byte::REVERB_VOLUME);
    bindList("comboBox_rev_type", nullptr, m_reverbType, Byte::REVERB_TYPE);
    // Exactly the twelve values that takeReverbBlock fills; applyReverbReadBack shows them again.
    m_reverbReadBackBindings = {
        bind("sldr1_rev_predelay", "spinBox_rev_predelay", Unit::Raw, m_reverbPredelay, Byte::REVERB_PREDELAY),
        bind("sldr1_rev_delay", "SpinBox_rev_delay", Unit::ReverbTime, m_reverbTime, Byte::REVERB_TIME),
        bind("horizontalSlider_6", "SpinBox_filter", Unit::Raw, m_reverbDamping, NO_BYTE),
        bind("horizontalSlider_7", "SpinBox_tone", Unit::ToneGain, m_reverbToneGain, NO_BYTE),
        bind("rev_prehp_freq", "SpinBox_rev_prehp_freq", Unit::PreHighPass, m_reverbPreHighPass, NO_BYTE),
        bind("rev_pre_low_pass_filter", "low_pass_filter_SpinBox", Unit::PreLowPass, m_reverbPreLowPass, NO_BYTE),
        bind("rev_tone_freq", "SpinBox_rev_tone_freq", Unit::Raw, m_reverbToneFreq, NO_BYTE),
        bind("rev_Diffusion", "SpinBox_rev_Diffusion", Unit::Raw, m_reverbDiffusion, NO_BYTE),
        bindList("comrev_size", nullptr, m_reverbRoomSize, NO_BYTE),
        bind("horizontalSlider_revVol_1", "SpinBox_revVol", Unit::Warmth, m_reverbWarmth, NO_BYTE),
        bind("horizontalSlider_Revspeed", "SpinBox_Revspeed", Unit::Raw, m_reverbSpeed, NO_BYTE),
        bind("reflection_balance", "text_reflection_balance", Unit::Raw, m_reverbBalance, NO_BYTE),
    };
    bind("horizontalSlider_RevPreset", "SpinBox_RevsPreset", Unit::Raw, m_reverbPreset, NO_BYTE);
    bind("rev_LPFSlider_14", "rev_LPFspinBox_3", Unit::Raw, m_reverbLowCutFreq, NO_BYTE);
    bindList("rev_LPScomboBox_3", nullptr, m_reverbLowCutSlope, NO_BYTE);
    bind("rev_HPFSlider_15", "rev_HPFspinBox_4", Unit::Raw, m_reverbHighCutFreq, NO_BYTE);
    bindList("rev_HPScomboBox_4", nullptr, m_reverbHighCutSlope, NO_BYTE);
    // The threshold label is shown on load. The gate threshold is not loaded from the image, so
    // its controls keep their state until edited.
    bindLabelled("horizontalSlider_11", "label_12", m_reverbThreshold, true);
    bindLabelled("horizontalSlider_8", "text_label8", m_reverbGateThreshold, false);
}

void AuxDialog::bindDynamics()
{
    for (int row = 0; row < static_cast<int>(m_dynamics.size()); ++row) {
        const DynamicsRow &controls = kDynamics[row];
        Dynamics &dynamics = m_dynamics[row];
        DynamicsBindings &bindings = m_dynamicsBindings[row];
        // Attack and release are sent by the pending pass; the callback only mirrors the value to
        // a linked partner.
        bindings.attack =
            bind(controls.attackSlider, controls.attackBox, Unit::Raw, dynamics.attack, NO_BYTE,
                 [this, row](int raw) { linkedTimeChanged(row, &Dynamics::attack, &DynamicsBindings::attack, raw); });
        bindings.release =
            bind(controls.releaseSlider, controls.releaseBox, Unit::Raw, dynamics.release, NO_BYTE,
                 [this, row](int raw) { linkedTimeChanged(row, &Dynamics::release, &DynamicsBindings::release, raw); });
        // Threshold, ratio and knee are also stored through the model and written to the record at
        // once, including the partner's record when linked.
        bindings.threshold = bind(controls.thresholdSlider, controls.thresholdBox, Unit::Threshold, dynamics.threshold,
                                  NO_BYTE, [this, row](int raw) {
                                      compressorSettingChanged(row, Record::THRESHOLD, &IDEVICE::setCompThreshold,
                                                               &DynamicsBindings::threshold, raw);
                                  });
        bindings.ratio =
            bindList(controls.ratioList, controls.ratioSlider, dynamics.ratio, NO_BYTE, [this, row](int raw) {
                compressorSettingChanged(row, Record::RATIO, &IDEVICE::setCompRatio, &DynamicsBindings::ratio, raw);
            });
        bindings.knee = bindList(controls.knee, nullptr, dynamics.knee, NO_BYTE, [this, row](int raw) {
            compressorSettingChanged(row, Record::KNEE, &IDEVICE::setCompKnee, &DynamicsBindings::knee, raw);
        });
    }
}

// ---------------------------------------------------------------- handlers

void AuxDialog::controlChanged(std::size_t index, QObject *source, double shown)
{
    // Values the program sets must not come back as the user's.
    if (m_loading || !UserEdit::isUserEdit(static_cast<QWidget *>(source)))
        return;
    Binding &binding = m_bindings[index];
    // For example, typing 140 in an echo delay box stores raw 20. A slider or list value is
    // already raw.
    const int raw = source == binding.box ? rawFromShown(binding.unit, shown) : static_cast<int>(shown);
    binding.value->value = raw;
    showControls(binding, raw, source);
    if (binding.handlerImageByte != NO_BYTE)
        programImage[binding.handlerImageByte] = static_cast<std::uint8_t>(raw);
    if (binding.changed)
        binding.changed(raw);
    // Raised last, so the next pending pass sends the value already stored.
    binding.value->raise();
}

void AuxDialog::showControls(const Binding &binding, int raw, const QObject *except)
{
    // The control that sent the edit is skipped, so the control the user is moving is not set
    // back.
    if (binding.slider && binding.slider != except)
        binding.slider->setValue(raw);
    if (binding.list && binding.list != except)
        binding.list->setCurrentIndex(raw);
    if (binding.label)
        binding.label->setText(QString::number(raw));
    // The top pre low-pass step is no filter: its "off" takes a blank for the unit.
    if (binding.unit == Unit::PreLowPass)
        static_cast<QDoubleSpinBox *>(binding.box)->setSuffix(raw == 9 ? QStringLiteral(" ") : QStringLiteral("kHz"));
    if (binding.box && binding.box != except) {
        // For example, raw 20 of an echo delay shows 140 in its box. An integer box takes the
        // shown value truncated.
        const double shown = shownFromRaw(binding.unit, raw);
        if (auto *box = qobject_cast<QSpinBox *>(binding.box))
            box->setValue(static_cast<int>(shown));
        else if (auto *box = qobject_cast<QDoubleSpinBox *>(binding.box))
            box->setValue(shown);
    }
}

void AuxDialog::showValue(std::size_t index)
{
    // Shows the stored value in all of the binding's controls; used when values change without a
    // user edit.
    showControls(m_bindings[index], m_bindings[index].value->value);
}

void AuxDialog::deriveEcho2()
{
    // Shown only until the device answers the mode change with echo 2 values of its own.
    m_echo2Delay.value = m_echoDelay.value < 3 ? 0 : m_echoDelay.value - 3;
    m_echo2Depth.value = std::min(m_echoDepth.value + 5, 100);
    showValue(m_echo2DelayBinding);
    // Neither value is raised, so nothing is sent for echo 2 from here.
    showValue(m_echo2DepthBinding);
}

void AuxDialog::setPhase(PendingValue &phase, int imageByte, bool zeroButton, bool checked)
{
    // A checked 0° button or an unchecked 180° button gives 0; the other two cases give 1.
    phase.value = zeroButton == checked ? 0 : 1;
    programImage[imageByte] = static_cast<std::uint8_t>(phase.value);
    phase.raise();
}

void AuxDialog::on_btn_echo_phase_0_clicked(bool checked)
{
    setPhase(m_echoPhase, Byte::ECHO_PHASE, true, checked);
}

void AuxDialog::on_btn_echo_phase_180_clicked(bool checked)
{
    setPhase(m_echoPhase, Byte::ECHO_PHASE, false, checked);
}

void AuxDialog::on_btn_rev_phase_0_clicked(bool checked)
{
    setPhase(m_reverbPhase, Byte::REVERB_PHASE, true, checked);
}

void AuxDialog::on_btn_rev_phase_180_clicked(bool checked)
{
    setPhase(m_reverbPhase, Byte::REVERB_PHASE, false, checked);
}

int AuxDialog::linkedPartner(int row) const
{
    // The image byte decides, whatever the link procedure has done with it so far.
    const DynamicsRow &controls = kDynamics[row];
    if (controls.linkByte == NO_BYTE || programImage[controls.linkByte] == 0)
        return -1;
    return controls.partner;
}

void AuxDialog::linkedTimeChanged(int row, PendingValue Dynamics::*time, std::size_t DynamicsBindings::*control,
                                  int raw)
{
    const int partner = linkedPartner(row);
    if (partner < 0)
        return;
    // The partner shows and keeps the time; only the edited channel is sent, the device
    // moves the linked one itself.
    (m_dynamics[partner].*time).value = raw;
    showValue(m_dynamicsBindings[partner].*control);
}

void AuxDialog::compressorSettingChanged(int row, int offset, void (IDEVICE::*store)(int, int),
                                         std::size_t DynamicsBindings::*control, int raw)
{
    const int partner = linkedPartner(row);
    const std::uint8_t byte = static_cast<std::uint8_t>(raw);
    if (partner < 0) {
        (device()->*store)(kDynamics[row].channel, raw);
        programImage[kDynamics[row].record + offset] = byte;
        return;
    }
    // Linked: the partner's controls show the new value, then both channels are stored, lower row
    // first. For example, row 3 with partner 2 stores CH_MUSIC_L, then CH_MUSIC_R, and writes
    // records 2019 and 2026 plus the offset.
    showControls(m_bindings[m_dynamicsBindings[partner].*control], raw);
    const int left = std::min(row, partner);
    const int right = std::max(row, partner);
    (device()->*store)(kDynamics[left].channel, raw);
    (device()->*store)(kDynamics[right].channel, raw);
    programImage[kDynamics[left].record + offset] = byte;
    programImage[kDynamics[right].record + offset] = byte;
}

void AuxDialog::linkClicked(LinkGroup group, bool checked)
{
    // The read-back after linking reloads the dialog and every page: what they hold
    // pending goes first (the dialog sends its values only every third tick, its links on
    // every one).
    sendPendingBeforeSwitch();
    PendingValue &link = m_links[group];
    // The group's value and image byte take the new state; serveLinkChanges sends it on a later
    // tick.
    link.value = checked ? 1 : 0;
    programImage[kLinkGroups[group].imageByte] = static_cast<std::uint8_t>(link.value);
    link.raise();
    // This dialog's onRefresh answers the event by reloading the link boxes from the image.
    device()->notifyRefresh(EV_LINK_CHANGED, 0, 0);
}

void AuxDialog::on_checkBoxlinkmic_clicked()
{
    linkClicked(LINK_MIC, m_ui->checkBoxlinkmic->isChecked());
}

void AuxDialog::on_checkBoxlinmus_clicked()
{
    linkClicked(LINK_MUSIC, m_ui->checkBoxlinmus->isChecked());
}

void AuxDialog::on_checkBoxlinkmain_clicked()
{
    linkClicked(LINK_MAIN, m_ui->checkBoxlinkmain->isChecked());
}

void AuxDialog::on_checkBoxlinsur_clicked()
{
    linkClicked(LINK_SURROUND, m_ui->checkBoxlinsur->isChecked());
}

// ---------------------------------------------------------------- loading and read-backs

namespace {

// A value still waiting to be sent is the user's newest: it stays, in the dialog and in
// the image, whatever the image held.
void loadValue(PendingValue &value, int offset, int width = 1)
{
    if (value.pending > 0) {
        // For example, a pending echo low-cut frequency of 35 is written back to the word at 131,
        // while its slope at 133 is loaded or kept on its own.
        if (width == 2)
            setImageWord(programImage, offset, value.value);
        else
            programImage[offset] = static_cast<std::uint8_t>(value.value);
        return;
    }
    value.value = width == 2 ? imageWord(programImage, offset) : programImage[offset];
}

// A block value replaces the member; opening the dialog keeps an edit still waiting to be
// sent, which is newer than the device's last answer.
void takeBlockValue(PendingValue &value, int blockValue, bool keepPending)
{
    // For example, at opening a reverb time edit that is still pending keeps the edited value,
    // whereas a read-back always replaces it.
    if (!keepPending || value.pending == 0)
        value.value = blockValue;
}

} // namespace

void AuxDialog::loadFromImage()
{
    // m_loading stays true until return, so the controls set below do not count as edits; the
    // rollback then restores the earlier value.
    const QScopedValueRollback<bool> loading(m_loading, true);

    loadValue(m_echoVolume, Byte::ECHO_VOLUME);
    loadValue(m_echoPhase, Byte::ECHO_PHASE);
    loadValue(m_echoDelay, Byte::ECHO_DELAY);
    loadValue(m_echoDepth, Byte::ECHO_DEPTH);
    loadValue(m_echoToReverb, Byte::ECHO_TO_REVERB);
    loadValue(m_echoMode, Byte::ECHO_MODE);
    loadValue(m_echo2Delay, Byte::ECHO2_DELAY);
    loadValue(m_echo2Depth, Byte::ECHO2_DEPTH);
    // Damping indices 0 to 3 are echo 1 low, echo 2 low, echo 1 high and echo 2 high, matching the
    // sends in sendPendingValues.
    loadValue(m_echoDamping[0], Byte::ECHO1_LOW_DAMPING);
    loadValue(m_echoDamping[1], Byte::ECHO2_LOW_DAMPING);
    loadValue(m_echoDamping[2], Byte::ECHO1_HIGH_DAMPING);
    loadValue(m_echoDamping[3], Byte::ECHO2_HIGH_DAMPING);
    loadValue(m_echoLowCutFreq, Byte::ECHO_LOW_CUT, 2);
    loadValue(m_echoLowCutSlope, Byte::ECHO_LOW_CUT + 2);
    loadValue(m_echoHighCutFreq, Byte::ECHO_HIGH_CUT, 2);
    loadValue(m_echoHighCutSlope, Byte::ECHO_HIGH_CUT + 2);
    loadValue(m_echoPredelay, Byte::ECHO_PREDELAY);
    loadValue(m_echo2Predelay, Byte::ECHO2_PREDELAY);
    // Field f lives at image byte 106 + f for echo 1 and 139 + f for echo 2.
    for (int field = 0; field < ROUTING_FIELDS; ++field) {
        loadValue(m_echoRouting[0][field], Byte::ECHO1_ROUTING + field);
        loadValue(m_echoRouting[1][field], Byte::ECHO2_ROUTING + field);
    }

    loadValue(m_reverbVolume, Byte::REVERB_VOLUME);
    loadValue(m_reverbPhase, Byte::REVERB_PHASE);
    loadValue(m_reverbPredelay, Byte::REVERB_PREDELAY);
    loadValue(m_reverbTime, Byte::REVERB_TIME);
    loadValue(m_reverbType, Byte::REVERB_TYPE);
    loadValue(m_reverbDamping, Byte::REVERB_DAMPING);
    loadValue(m_reverbToneGain, Byte::REVERB_TONE_GAIN);
    loadValue(m_reverbThreshold, Byte::REVERB_THRESHOLD);
    loadValue(m_reverbPreHighPass, Byte::REVERB_PRE_HIGH_PASS);
    loadValue(m_reverbLowCutFreq, Byte::REVERB_LOW_CUT, 2);
    loadValue(m_reverbLowCutSlope, Byte::REVERB_LOW_CUT + 2);
    loadValue(m_reverbHighCutFreq, Byte::REVERB_HIGH_CUT, 2);
    loadValue(m_reverbHighCutSlope, Byte::REVERB_HIGH_CUT + 2);
    loadValue(m_reverbPreLowPass, Byte::REVERB_PRE_LOW_PASS);
    loadValue(m_reverbToneFreq, Byte::REVERB_TONE_FREQ);
    loadValue(m_reverbDiffusion, Byte::REVERB_DIFFUSION);
    loadValue(m_reverbRoomSize, Byte::REVERB_ROOM_SIZE);
    loadValue(m_reverbBalance, Byte::REVERB_BALANCE, 2);
    loadValue(m_reverbWarmth, Byte::REVERB_WARMTH);
    loadValue(m_reverbSpeed, Byte::REVERB_SPEED);
    loadValue(m_reverbPreset, Byte::REVERB_PRESET);

    // A record holds knee, threshold and ratio bytes, then the attack word at offset 3 and the
    // release word at offset 5. Row 0's attack word starts at 2008.
    for (std::size_t row = 0; row < m_dynamics.size(); ++row) {
        const int record = kDynamics[row].record;
        Dynamics &dynamics = m_dynamics[row];
        loadValue(dynamics.knee, record + Record::KNEE);
        loadValue(dynamics.threshold, record + Record::THRESHOLD);
        loadValue(dynamics.ratio, record + Record::RATIO);
        loadValue(dynamics.attack, record + Record::ATTACK, 2);
        loadValue(dynamics.release, record + Record::RELEASE, 2);
    }
    for (int group = 0; group < LINK_GROUPS; ++group)
        loadValue(m_links[group], kLinkGroups[group].imageByte);

    // The device's last answer to a mode change holds values the image does not.
    const EffectBlock block = device()->effectBlock();
    if (block[0] == ECHO_BLOCK_TAG)
        takeEchoBlock(block, true);
    else if (block[0] == REVERB_BLOCK_TAG)
        takeReverbBlock(block, true);

    // Still runs under m_loading, so the controls it sets are not taken as edits.
    showAllValues();
    qDebug().noquote() << "spionx:" << programImage[Byte::REVERB_WARMTH];
}

void AuxDialog::takeEchoBlock(const EffectBlock &block, bool opening)
{
    // For example, i = 3 is field 6, taken from block byte 7 for echo 1 and byte 14 for echo 2.
    for (int i = 0; i < static_cast<int>(std::size(kBlockRoutingFields)); ++i) {
        const int field = kBlockRoutingFields[i];
        takeBlockValue(m_echoRouting[0][field], block[ECHO_BLOCK_ROUTING + i], opening);
        takeBlockValue(m_echoRouting[1][field], block[ECHO_BLOCK_ROUTING + 7 + i], opening);
    }
    // Opening the dialog takes the echo 2 pre-delay from the image, not from the block.
    if (!opening)
        m_echo2Predelay.value = block[ECHO_BLOCK_PREDELAY];
    // Bytes 1 to 3 carry echo 2's delay, echo 2's depth and the echo-to-reverb switch.
    takeBlockValue(m_echo2Delay, block[1], opening);
    takeBlockValue(m_echo2Depth, block[2], opening);
    takeBlockValue(m_echoToReverb, block[3], opening);
}

void AuxDialog::takeReverbBlock(const EffectBlock &block, bool opening)
{
    takeBlockValue(m_reverbPredelay, block[1], opening);
    takeBlockValue(m_reverbTime, block[2], opening);
    takeBlockValue(m_reverbPreHighPass, block[3], opening);
    takeBlockValue(m_reverbToneGain, block[4], opening);
    takeBlockValue(m_reverbToneFreq, block[5], opening);
    takeBlockValue(m_reverbDamping, block[6], opening);
    takeBlockValue(m_reverbPreLowPass, block[7], opening);
    takeBlockValue(m_reverbDiffusion, block[8], opening);
    takeBlockValue(m_reverbRoomSize, block[9], opening);
    // The balance word comes low byte first: bytes 0x34 and 0x12 give 0x1234.
    takeBlockValue(m_reverbBalance, block[10] | (block[11] << 8), opening);
    takeBlockValue(m_reverbWarmth, block[12], opening);
    takeBlockValue(m_reverbSpeed, block[13], opening);
}

void AuxDialog::showAllValues()
{
    // Keeps both lists within their items. Echo to reverb has two items and the echo mode three,
    // and any mode above 1 is treated as dual.
    m_echoToReverb.value = std::min(m_echoToReverb.value, 1);
    if (m_echoMode.value > 1)
        m_echoMode.value = ECHO_MODE_DUAL;
    // Bindings with shownOnLoad false keep whatever their controls already show.
    for (const Binding &binding : m_bindings)
        if (binding.shownOnLoad)
            showControls(binding, binding.value->value);
    // Checking one radio button of a pair unchecks the other.
    (m_echoPhase.value != 0 ? m_ui->btn_echo_phase_180 : m_ui->btn_echo_phase_0)->setChecked(true);
    (m_reverbPhase.value != 0 ? m_ui->btn_rev_phase_180 : m_ui->btn_rev_phase_0)->setChecked(true);
    loadLinkFlags();
}

void AuxDialog::loadLinkFlags()
{
    // The boxes follow the order of kLinkGroups.
    QCheckBox *const boxes[LINK_GROUPS] = {m_ui->checkBoxlinmus, m_ui->checkBoxlinkmain, m_ui->checkBoxlinsur,
                                           m_ui->checkBoxlinkmic};
    for (int group = 0; group < LINK_GROUPS; ++group) {
        const int flag = programImage[kLinkGroups[group].imageByte];
        // The value takes the flag even when the box keeps its state; the pending count is left as
        // it is.
        m_links[group].value = flag;
        // Other flags come only from a loaded program: the box keeps its state.
        if (flag <= 1)
            boxes[group]->setChecked(flag == 1);
    }
}

void AuxDialog::applyEchoReadBack()
{
    // A read-back replaces the block's values even when an edit of them is still pending.
    takeEchoBlock(device()->effectBlock(), false);
    // The routing bytes are written when the values are next sent.
    programImage[Byte::ECHO2_DELAY] = static_cast<std::uint8_t>(m_echo2Delay.value);
    programImage[Byte::ECHO2_DEPTH] = static_cast<std::uint8_t>(m_echo2Depth.value);
    programImage[Byte::ECHO_TO_REVERB] = static_cast<std::uint8_t>(m_echoToReverb.value);
    programImage[Byte::ECHO2_PREDELAY] = static_cast<std::uint8_t>(m_echo2Predelay.value);

    showValue(m_echo2DelayBinding);
    showValue(m_echo2DepthBinding);
    m_echoToReverb.value = std::min(m_echoToReverb.value, 1);
    showValue(m_echoToReverbBinding);
    for (int field : kBlockRoutingFields) {
        showValue(m_routingBindings[0][field]);
        showValue(m_routingBindings[1][field]);
    }
    showValue(m_echo2PredelayBinding);
}

void AuxDialog::applyReverbReadBack()
{
    takeReverbBlock(device()->effectBlock(), false);
    // Of the twelve values the block replaces, only pre-delay, time and warmth are written to the
    // image here.
    programImage[Byte::REVERB_PREDELAY] = static_cast<std::uint8_t>(m_reverbPredelay.value);
    programImage[Byte::REVERB_TIME] = static_cast<std::uint8_t>(m_reverbTime.value);
    programImage[Byte::REVERB_WARMTH] = static_cast<std::uint8_t>(m_reverbWarmth.value);
    for (std::size_t index : m_reverbReadBackBindings)
        showValue(index);
}

// ---------------------------------------------------------------- tick

void AuxDialog::timeOut()
{
    // Covers and echo-mode texts are checked on every tick, and each does work only when its state
    // has changed.
    applyCovers();
    applyEchoModePresentation(false);

    // For example, sends fall on ticks 3, 6 and so on up to 9999. The count then goes to 10000,
    // wraps from 10001 to 0, which also sends, and carries on with 1, 2, 3.
    if (++m_tickCount > TICK_WRAP)
        m_tickCount = 0;
    if (m_tickCount % SEND_EVERY == 0)
        sendPendingValues();

    // While linkChangesWait is true, link changes stay pending and are served on a later tick.
    if (!linkChangesWait())
        serveLinkChanges();

    // Also while a link change waits for the device: the texts must not stay in the old
    // language until it comes back.
    const unsigned char chinese = device()->isChineseUi() ? 1 : 0;
    if (chinese != m_chineseUi) {
        m_chineseUi = chinese;
        retranslate();
    }
}

void AuxDialog::applyCovers()
{
    const DeviceParams params = device()->deviceParams();
    int state = 0;
    // Bit 0 of parameter 0 is the panel lock; while it is off, no cover shows.
    if (params[0] & 1) {
        for (std::size_t i = 0; i < std::size(kCovers); ++i)
            if (params[kCovers[i].byte] & kCovers[i].bit)
                state |= 1 << i;
    }
    if (state == m_coverState)
        return;
    m_coverState = state;
    for (std::size_t i = 0; i < std::size(kCovers); ++i)
        findChild<QWidget *>(QLatin1String(kCovers[i].cover))->setVisible(state & (1 << i));
}

void AuxDialog::applyEchoModePresentation(bool force)
{
    // The mode comes from the list's current index, not from m_echoMode. The mode and language
    // last presented are cached so repeated ticks do nothing.
    const int mode = m_ui->comboBox_echo_type->currentIndex();
    const int chinese = device()->isChineseUi() ? 1 : 0;
    if (!force && mode == m_presentedMode && chinese == m_presentedLanguage)
        return;
    m_presentedMode = mode;
    m_presentedLanguage = chinese;

    const bool dual = mode == ECHO_MODE_DUAL;
    const auto text = [chinese](const char *english, const char *chineseText) {
        return QString::fromUtf8(chinese ? chineseText : english);
    };
    // Only the dual mode names both echoes; otherwise echo 2's labels keep the plain texts from
    // retranslate.
    if (dual) {
        m_ui->label_79->setText(text("ECHO1 Delay", "延时"));
        m_ui->label_80->setText(text("ECHO1 Depth", "重复次数"));
        m_ui->label_112->setText(text("ECHO2 Delay", "延时"));
        m_ui->label_111->setText(text("ECHO2 Depth", "重复次数"));
    } else {
        m_ui->label_79->setText(text("ECHO Delay", "延时"));
        m_ui->label_80->setText(text("ECHO Depth", "重复次数"));
    }
    // Echo 2's controls, its damping sliders among them, can be used only in dual mode.
    for (const char *name : kEcho2Controls)
        findChild<QWidget *>(QLatin1String(name))->setEnabled(dual);
}

void AuxDialog::sendEffect(PendingValue &value, int id, int tickImageByte)
{
    // take decides whether this pass sends. Values sent with NO_BYTE had their image byte written
    // at edit time, through handlerImageByte or setPhase.
    if (!value.take())
        return;
    if (tickImageByte != NO_BYTE)
        programImage[tickImageByte] = static_cast<std::uint8_t>(value.value);
    // Both id and value are truncated to a byte.
    device()->sendEffectParam(static_cast<unsigned char>(id), static_cast<unsigned char>(value.value));
}

void AuxDialog::sendFilter(PendingValue &frequency, PendingValue &slope, int id, int imageByte)
{
    // Either change sends both: the device takes a filter whole.
    if (frequency.take()) {
        // When both frequency and slope changed, both branches send, each with the filter's
        // current frequency and slope.
        setImageWord(programImage, imageByte, frequency.value);
        device()->sendEffectFilter(id, frequency.value, slope.value);
    }
    if (slope.take()) {
        programImage[imageByte + 2] = static_cast<std::uint8_t>(slope.value);
        device()->sendEffectFilter(id, frequency.value, slope.value);
    }
}

void AuxDialog::sendPendingValues()
{
    IDEVICE *model = device();
    const auto byte = [](const PendingValue &value) { return static_cast<unsigned char>(value.value); };

    // The order of these calls is the order of the device messages, and each send writes its image
    // byte as it goes.
    sendEffect(m_echoDamping[0], 26, Byte::ECHO1_LOW_DAMPING);
    sendEffect(m_echoDamping[1], 27, Byte::ECHO2_LOW_DAMPING);
    sendEffect(m_echoDamping[3], 25, Byte::ECHO2_HIGH_DAMPING);
    sendEffect(m_echoDamping[2], 24, Byte::ECHO1_HIGH_DAMPING);

    sendEffect(m_reverbDamping, 55, Byte::REVERB_DAMPING);
    sendEffect(m_reverbToneGain, 56, Byte::REVERB_TONE_GAIN);
    sendEffect(m_reverbThreshold, 57, Byte::REVERB_THRESHOLD);
    // The gate threshold has no image byte and goes out as an acknowledged parameter.
    if (m_reverbGateThreshold.take())
        model->sendAckedParam(GATE_PARAM_ID, byte(m_reverbGateThreshold));

    for (int row : kDynamicsSendOrder) {
        PendingValue &attack = m_dynamics[row].attack;
        if (attack.take()) {
            // Attack and release words go to the record at offsets 3 and 5 as they are sent; all
            // attacks go out before any release.
            setImageWord(programImage, kDynamics[row].record + Record::ATTACK, attack.value);
            model->sendCompAttack(kDynamics[row].channel, static_cast<unsigned short>(attack.value));
        }
    }
    for (int row : kDynamicsSendOrder) {
        PendingValue &release = m_dynamics[row].release;
        if (release.take()) {
            setImageWord(programImage, kDynamics[row].record + Record::RELEASE, release.value);
            model->sendCompRelease(kDynamics[row].channel, static_cast<unsigned short>(release.value));
        }
    }

    sendFilter(m_echoLowCutFreq, m_echoLowCutSlope, 28, Byte::ECHO_LOW_CUT);
    sendFilter(m_echoHighCutFreq, m_echoHighCutSlope, 29, Byte::ECHO_HIGH_CUT);
    sendFilter(m_reverbLowCutFreq, m_reverbLowCutSlope, 53, Byte::REVERB_LOW_CUT);
    sendFilter(m_reverbHighCutFreq, m_reverbHighCutSlope, 54, Byte::REVERB_HIGH_CUT);

    // For example, echo 2 field 6 goes out as id 70 and writes image byte 145.
    for (int field : kRoutingSendOrder)
        sendEffect(m_echoRouting[0][field], ECHO1_ROUTING_ID + field, Byte::ECHO1_ROUTING + field);
    for (int field : kRoutingSendOrder)
        sendEffect(m_echoRouting[1][field], ECHO2_ROUTING_ID + field, Byte::ECHO2_ROUTING + field);

    sendEffect(m_reverbPreLowPass, 58, Byte::REVERB_PRE_LOW_PASS);
    sendEffect(m_reverbToneFreq, 59, Byte::REVERB_TONE_FREQ);
    sendEffect(m_reverbDiffusion, 60, Byte::REVERB_DIFFUSION);
    sendEffect(m_reverbRoomSize, 61, Byte::REVERB_ROOM_SIZE);
    sendEffect(m_reverbPreHighPass, 62, Byte::REVERB_PRE_HIGH_PASS);
    sendEffect(m_reverbWarmth, 80, Byte::REVERB_WARMTH);
    sendEffect(m_reverbSpeed, 81, Byte::REVERB_SPEED);
    sendEffect(m_reverbPreset, 82, Byte::REVERB_PRESET);
    if (m_reverbBalance.take()) {
        setImageWord(programImage, Byte::REVERB_BALANCE, m_reverbBalance.value);
        // Balance is the only 16-bit effect parameter sent here, under id 63.
        model->sendEffectParam16(63, static_cast<unsigned short>(m_reverbBalance.value));
    }

    // Threshold, ratio and knee bytes were written to the records at edit time, so these sends
    // write none.
    for (int row : kDynamicsSendOrder)
        if (m_dynamics[row].threshold.take())
            model->sendCompThreshold(kDynamics[row].channel, byte(m_dynamics[row].threshold));
    for (int row : kRatioSendOrder)
        if (m_dynamics[row].ratio.take())
            model->sendCompRatio(kDynamics[row].channel, byte(m_dynamics[row].ratio));
    for (int row : kDynamicsSendOrder)
        if (m_dynamics[row].knee.take())
            model->sendCompKnee(kDynamics[row].channel, byte(m_dynamics[row].knee));

    sendEffect(m_echoVolume, 16, NO_BYTE);
    // The device answers a new mode with that mode's echo values.
    if (m_echoMode.take())
        model->readEffectBlock21(byte(m_echoMode));
    sendEffect(m_echoPhase, 17, NO_BYTE);
    sendEffect(m_echoToReverb, 20, NO_BYTE);
    sendEffect(m_echoDelay, 18, NO_BYTE);
    sendEffect(m_echoDepth, 19, NO_BYTE);
    sendEffect(m_echoPredelay, 30, NO_BYTE);
    sendEffect(m_echo2Depth, 23, NO_BYTE);
    sendEffect(m_echo2Delay, 22, NO_BYTE);
    sendEffect(m_echo2Predelay, 31, NO_BYTE);

    sendEffect(m_reverbVolume, 48, NO_BYTE);
    // Likewise a new algorithm with its reverb values.
    if (m_reverbType.take())
        model->readEffectBlock52(byte(m_reverbType));
    sendEffect(m_reverbPhase, 49, NO_BYTE);
    sendEffect(m_reverbPredelay, 50, NO_BYTE);
    sendEffect(m_reverbTime, 51, NO_BYTE);
}

void AuxDialog::serveLinkChanges()
{
    // The waits below run further ticks; one procedure at a time, and the changes that
    // wait are served after it, in the group order.
    if (m_linkRunning)
        return;
    IDEVICE *model = device();
    // Groups are served in kLinkGroups order. A pending group meets an offline model and ends the
    // pass, so the groups after it wait as well.
    for (int group = 0; group < LINK_GROUPS; ++group) {
        PendingValue &link = m_links[group];
        if (link.pending == 0)
            continue;
        // The change waits for the device.
        if (model->isOnline() == 0)
            return;
        // m_linkRunning is true only for this group's send, wait and read-back; the rollback
        // clears it at the end of each pass of the loop.
        const QScopedValueRollback<bool> running(m_linkRunning, true);
        link.take();
        const unsigned char flag = static_cast<unsigned char>(link.value);
        (model->*kLinkGroups[group].send)(LINK_PARAM_ID, flag);
        delayMs(100);
        // A window closed during the wait wants nothing more read or sent.
        if (appObject->windowClosed())
            return;
        // Unlinking reads nothing back; the next pending group follows.
        if (flag == 0)
            continue;
        // Linked, the device decides the pair's values: the dialog shows its program,
        // or what the image holds when the program cannot be read.
        readBackLinkedProgram(*m_progress, this);
        // The reload keeps values still pending and takes the rest from the image the read-back
        // left.
        loadFromImage();
    }
}

// ---------------------------------------------------------------- keys, opening and closing

void AuxDialog::keyPressEvent(QKeyEvent *event)
{
    // Every other key is swallowed: Escape and Enter do not close the dialog.
    if (event->key() != Qt::Key_M || event->modifiers() != Qt::AltModifier)
        return;
    // m_altMToggle flips on each Alt+M, and the rows' visibility follows its state before the
    // flip.
    const bool show = m_altMToggle != 0;
    for (const char *name : kAltMRows)
        findChild<QWidget *>(QLatin1String(name))->setVisible(show);
    m_altMToggle = show ? 0 : 1;
}

void AuxDialog::closeEvent(QCloseEvent *event)
{
    // The model hears of the close before the dialog closes.
    device()->notifyRefresh(EV_AUX_DIALOG_CLOSED, 0, 0);
    QDialog::closeEvent(event);
}

void AuxDialog::on_pushButton_2_clicked()
{
    device()->notifyRefresh(EV_AUX_DIALOG_CLOSED, 0, 0);
    close();
}

void AuxDialog::showEvent(QShowEvent *event)
{
    // Only a show the program asks for resets the dialog. A spontaneous show from the window
    // system keeps the tab, the rows and the values.
    if (!event->spontaneous())
        prepareOpening();
    QDialog::showEvent(event);
}

void AuxDialog::prepareOpening()
{
    // Each opening starts as a new dialog would: on the Reverb tab, the modulation rows
    // hidden, every value from the image.
    m_ui->tabWidget->setCurrentIndex(REVERB_TAB);
    for (const char *name : kAltMRows)
        findChild<QWidget *>(QLatin1String(name))->hide();
    m_altMToggle = 0;
    loadFromImage();
}

// ---------------------------------------------------------------- texts

namespace {

// Text sets a label's or button's text, Title a group box title, Special a spin box's special
// value text, Suffix a spin box suffix, and Items the list items by index.
enum class TextKind { Text, Title, Special, Suffix, Items };

// The texts the language switch sets; items are separated by "|".
struct TextRow
{
    const char *objects; // separated by blanks
    TextKind kind;
    const char *chinese;
    const char *english;
};

// Each named object must exist with its kind's type, since the Title, Special and Items kinds cast
// without a check. label_79 and label_112 get plain texts here, which applyEchoModePresentation
// then replaces.
constexpr TextRow kTexts[] = {
    {"label_121", TextKind::Text, "高级参数设置", "Advanced Setting"},
    {"groupBox_phase_5", TextKind::Text, "模式", "Mode"},
    {"comboBox_echo_type", TextKind::Items, "单回声|立体声|双回声", "Mono|Stereo|Dual"},
    {"label_18", TextKind::Text, "回声音量", "EchoVol"},
    {"spinBox_echo_vol spinBox_rev_vol", TextKind::Special, "静音", "Mute"},
    {"groupBox_phase_2 label_41 label_44 label_46 label_61 label_62 label_63 groupBox_phase_3", TextKind::Text, "相位",
     "Phase"},
    {"groupBox_11 groupBox_3", TextKind::Title, "回声1", "Echo1"},
    {"groupBox_12 groupBox_4", TextKind::Title, "回声2", "Echo2"},
    {"label_79 label_112", TextKind::Text, "延时", "Delay"},
    {"label_80 label_111", TextKind::Text, "重复次数", "Depth"},
    {"label_113 label_114 label_116", TextKind::Text, "预延时", "Pre-Delay"},
    {"label_47 label_57", TextKind::Text, "回声到左声道音量", "Echo to L Vol"},
    {"label_42 label_51", TextKind::Text, "回声到右声道音量", "Echo to R Vol"},
    {"label_9 label_4", TextKind::Text, "低频阻尼", "L-Damp"},
    {"label_10 label_5 label_6", TextKind::Text, "高频阻尼", "H-Damp"},
    {"spinBox_echo_delay spinBox_echo_predelay spinBox_echo_delay_2 spinBox_echo2_predelay spinBox_rev_predelay",
     TextKind::Suffix, "毫秒", "ms"},
    {"comecho1_to_ML_phase comecho1_to_MR_phase comecho1_to_REV_phase comecho2_to_ML_phase comecho2_to_MR_phase "
     "comecho2_to_REV_phase",
     TextKind::Items, "0度|180度", "0°|180°"},
    {"label_17", TextKind::Text, "回声到混响", "Echo to Reverb"},
    {"comboBox_echo_to_rev", TextKind::Items, "关|开", "OFF|ON"},
    {"label_45 label_56", TextKind::Text, "回声到混响音量", "Echo to Reverb Vol"},
    {"groupBox_phase_4", TextKind::Text, "预置模式", "Algorithm"},
    {"comboBox_rev_type", TextKind::Items, "关|房间|小厅|大厅|教堂|大教堂|人声",
     "OFF|Room|Small Hall|Hall|Church|Cathedral|Vocal"},
    {"label_115", TextKind::Text, "混响音量", "Reverb Vol"},
    {"label_117", TextKind::Text, "混响时间", "Time"},
    {"SpinBox_rev_delay", TextKind::Suffix, "秒", "s"},
    {"label_69", TextKind::Text, "早期反射声散射度", "Difusion"},
    {"label_73", TextKind::Text, "空间大小", "Room Size"},
    {"comrev_size", TextKind::Items, "小|中|大", "Small|Middle|Large"},
    {"label_76", TextKind::Text, "早期反射声/混响平衡", "Early reflect/Reverb"},
    {"label_68", TextKind::Text, "音调频率", "Tone Freq"},
    {"label_7", TextKind::Text, "音调增益", "Tone Gain"},
    {"label_118", TextKind::Text, "混响温暖度", "Warmth"},
    {"label_119", TextKind::Text, "混响调制速度", "speed"},
    {"label_120", TextKind::Text, "混响预设", "Pre-Reverb"},
    {"pushButton_2", TextKind::Text, "关\n闭", "C\nl\no\ns\ne"},
};

} // namespace

void AuxDialog::retranslate()
{
    const bool chinese = m_chineseUi != 0;
    m_ui->tabWidget->setTabText(0, QString::fromUtf8(chinese ? "回声" : "Echo"));
    m_ui->tabWidget->setTabText(1, QString::fromUtf8(chinese ? "混响" : "Reverb"));
    for (const TextRow &row : kTexts) {
        const QString text = QString::fromUtf8(chinese ? row.chinese : row.english);
        // Names are split at single blanks, and each one is looked up across the whole dialog.
        for (const QString &name : QString::fromLatin1(row.objects).split(QLatin1Char(' '))) {
            QObject *object = findChild<QObject *>(name);
            switch (row.kind) {
            case TextKind::Text:
                // A Text object that is neither a label nor a button is passed over.
                if (auto *label = qobject_cast<QLabel *>(object))
                    label->setText(text);
                else if (auto *button = qobject_cast<QAbstractButton *>(object))
                    button->setText(text);
                break;
            case TextKind::Title:
                qobject_cast<QGroupBox *>(object)->setTitle(text);
                break;
            case TextKind::Special:
                // Qt shows the special value text while the box sits at its minimum, here on the
                // two volume boxes.
                qobject_cast<QAbstractSpinBox *>(object)->setSpecialValueText(text);
                break;
            case TextKind::Suffix:
                if (auto *box = qobject_cast<QSpinBox *>(object))
                    box->setSuffix(text);
                else if (auto *box = qobject_cast<QDoubleSpinBox *>(object))
                    box->setSuffix(text);
                break;
            case TextKind::Items: {
                // By index: the list keeps its count and its current item.
                auto *list = qobject_cast<QComboBox *>(object);
                const QStringList items = text.split(QLatin1Char('|'));
                for (int i = 0; i < items.size(); ++i)
                    list->setItemText(i, items.at(i));
                break;
            }
            }
        }
    }
    // The mode's own delay and depth labels stand over the plain ones.
    applyEchoModePresentation(true);
}

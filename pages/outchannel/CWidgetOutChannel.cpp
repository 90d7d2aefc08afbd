/*
 * Edits the crossover filters and the parametric equaliser bands of whichever output or input
 * channel the model reports as current. User edits on the spin boxes, sliders, lists and buttons
 * do not reach the device at once: they are stored per channel and band in value tables with small
 * pending counters. The ten-per-second tick then writes them into the model, mirrors them to a
 * linked partner channel, and sends them. Model events arrive through refresh, are re-emitted as a
 * signal and handled in handleRefresh, which lays out the page for the channel and reloads every
 * control while m_loading is set, so that the reload is not taken for an edit. Microphone and
 * surround link switches are also sent on the tick and, when turned on, followed by a read-back of
 * the linked program.
 */
#include "pages/outchannel/CWidgetOutChannel.h"

#include "app/AskYesNo.h"
#include "app/CNOVARIK.h"
#include "app/DelayMs.h"
#include "app/PagePointers.h"
#include "app/PendingSends.h"
#include "app/SendPendingAtOnce.h"
#include "app/UiText.h"
#include "controls/QuietSetters.h"
#include "controls/UserEdit.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "device/ValueTables.h"
#include "pages/programs/FormProg.h"
#include "pages/programs/LinkReadBack.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPalette>

#include <algorithm>

using QuietSetters::setGeometryIfChanged;

namespace {

// Raw gain value for 0 dB: the model counts gain in 0.1 dB steps, so raw 205 is −3.5 dB and raw
// 360 is +12 dB.
constexpr int GAIN_ZERO_DB = 240;
// Cap on every pending counter. However many edits arrive between ticks, a band value is applied
// or sent at most twice, and the last value stored wins.
constexpr int MAX_PENDING = 2;
// Pending band gains are sent on every third tick only, while the model itself is updated on every
// tick.
constexpr int GAIN_SEND_EVERY = 3;
// Taking in an open edit runs that many passes to send what is pending.
static_assert(GAIN_SEND_EVERY <= PendingSends::PASSES_TO_SEND_ALL);
// tickCount wraps back to 0 once it passes this value, so it never overflows. It is only used
// modulo GAIN_SEND_EVERY.
constexpr int TICK_WRAP = 10000;
// The status is read when the poll counter passes this value and then restarts at 0, so it is read
// on every eleventh tick that gets that far.
constexpr int STATUS_POLL_AFTER = 10;
constexpr int FLAT_HPF_BELOW = 35;     // the HPF shows "Flat" at 34 and below
constexpr int FLAT_LPF_FROM = 395;     // and the LPF at the top entry
constexpr int SUB_FLAT_LPF_FROM = 275; // the subwoofer's LPF above 2000 Hz
// Event number after which only the band controls are reloaded (see the end of handleRefresh).
constexpr int CMD_EQ_SWITCH_DONE = 33;
// First argument of setEqSwitch when the whole equaliser's bypass is switched.
constexpr int EQ_SWITCH_ALL_BYPASS = 0;
// Parameter numbers passed to sendMicParam and sendCenterParam when the microphone and the
// surround links are sent.
constexpr unsigned char MIC_LINK_PARAM = 37;
constexpr unsigned char AUX_LINK_PARAM = 9;
constexpr int TYPE_GAINLESS = 3; // band type without a gain of its own
// Busy state set on the model while a reset of all bands runs; 0 clears it again.
constexpr int BUSY = 100;

// Slope texts in the order of their slope index. slopeCodeFromTexts matches list texts against
// these, and the index times three forms the code.
const char *const kSlopeTexts[] = {"12dB", "18dB", "24dB", "36dB", "48dB"};
// Filter type names in the order of their type index, one array per language. A list text must
// match the array of the language in use to name a code.
const char *const kTypeTextsEn[] = {"Bessel", "Butwrth", "Lnk/Ril"};
const char *const kTypeTextsZh[] = {"贝塞尔", "巴特沃斯", "林奎瑞利"};

// Style of the HPF frequency slider. setFilterSliderPictures derives the LPF style from it, and
// the echo and reverb style.
const QString kSliderPlain = QStringLiteral(
    "QSlider::groove:horizontal{background-image: url(:/Taviback/Wy/sld_HLp.png);}QSlider:handle:horizontal{width:25px;"
    "height:25px;background-image: url(:/Taviback/Wy/sld_HLp_b.png);}QSlider:sub-page:horizontal{ margin:0px -2px 5px "
    "0px;background-image: url(:/Taviback/Wy/sldback_light.png);}");

// Builds the gain slider style. It differs only in the handle picture, which marks the slider of
// the model's current band.
QString gainSliderStyle(bool selected)
{
    return QStringLiteral("QSlider:groove:vertical { background-image:url(:/Taviback/Wy/gain_back_none.png); "
                          "}QSlider:handle:vertical {left:14px;top:0px;bottom:0px;right:0px;width:23px;height:38px;"
                          "background-image: url(:/wy/Wy/%1.png);}")
        .arg(selected ? QStringLiteral("gain_handle0") : QStringLiteral("gain_handle"));
}

// Builds a bypass button style whose selector names the button's object, so each sheet applies to
// that button alone. Pictures without the "-1" suffix are used in Chinese.
QString bypassButtonStyle(const QString &name, bool chinese)
{
    const QString suffix = chinese ? QString() : QStringLiteral("-1");
    return QStringLiteral("QPushButton#%1{background:url(:/wy/Wy/bypasskey01%2.png); border:none;color:black; "
                          "outline:none;}QPushButton#%1:checked{background:url(:/wy/Wy/bypasskey02%2.png);border:none;"
                          "color:black;outline:none;}")
        .arg(name, suffix);
}

// Literal rectangle used by placeCovers for its geometry lists.
struct CoverRect
{
    int x, y, w, h;
};

} // namespace

// The link progress dialog has no parent and lives as long as the page. It is handed to
// readBackLinkedProgram when a link is turned on.
CWidgetOutChannel::CWidgetOutChannel(QWidget *parent)
    : QWidget(parent), m_device(appObject->m_device), linkProgress(nullptr, Qt::WindowFlags())
{
    // A progress dialog shows itself a few seconds after it is made unless it is reset.
    linkProgress.reset();
    // Hidden until a link read-back uses it.
    linkProgress.hide();
    // Channel 0 until the first event or tick reads the model's current channel.
    m_nChannel = 0;
    // Builds every control; the volume panel inside it attaches itself to the model here,
    // so it hears every event before this page does.
    setupUi(this);
    // The edit slots below act only on controls that UserEdit::isUserEdit accepts.
    UserEdit::watchSpinBoxes(this);
    // Counter for the gain send rhythm and counter for the status poll, both counted in ticks.
    tickCount = 0;
    statusPollCount = 0;

    // Ranges that hold until layoutChannel sets the ones of the channel shown. They are the same
    // defaults that layoutChannel sets first.
    spbxOutHPFFreq->setRange(34, 383);
    sldrOutHPFFreq->setRange(34, 383);
    spbxOutLPFFreq->setRange(65, 394);
    sldrOutLPFFreq->setRange(65, 394);

    // Binds each band's controls by object name. For band 1 the value controls are "sldrOutEQGain"
    // and so on, for band 2 "sldrOutEQGain_2". The type buttons, strip and label carry "_1" even
    // for band 1.
    for (int b = 0; b < BANDS; ++b) {
        // Band 1's value controls carry no number; its strip, type buttons and label do.
        const QString n = b == 0 ? QString() : QStringLiteral("_%1").arg(b + 1);
        const QString t = QStringLiteral("_%1").arg(b + 1);
        BandControls &band = bands[b];
        band.gainSlider = formChild<QSlider>(QStringLiteral("sldrOutEQGain") + n);
        band.gainBox = formChild<QDoubleSpinBox>(QStringLiteral("spbxOutEQGain") + n);
        band.freqBox = formChild<QSpinBox>(QStringLiteral("spbxOutEQFreq") + n);
        band.qBox = formChild<QSpinBox>(QStringLiteral("spbxOutEQQ") + n);
        band.bypass = formChild<QPushButton>(QStringLiteral("btnOutEQBypass") + n);
        band.zeroDb = formChild<QPushButton>(QStringLiteral("btnset0dB") + n);
        band.types[0] = formChild<QPushButton>(QStringLiteral("btnpeq") + t);
        band.types[1] = formChild<QPushButton>(QStringLiteral("btnls12") + t);
        band.types[2] = formChild<QPushButton>(QStringLiteral("btnhs12") + t);
        band.strip = formChild<QWidget>(QStringLiteral("widgetEQ") + t);
        band.number = formChild<QLabel>(QStringLiteral("label_eq") + t);
    }
    // Every band's frequency box takes index values from 35 to 394.
    for (const BandControls &band : bands)
        band.freqBox->setRange(35, 394);
    // spbxOutEQGain is band 1's gain box. −24..+12 dB matches the raw slider range 0..360 around
    // 240.
    spbxOutEQGain->setRange(-24.0, 12.0);
    // Only the first seven bands get their gain slider and Q ranges set here. layoutChannel also
    // sets only the first seven frequency boxes.
    for (int b = 0; b < 7; ++b) {
        bands[b].gainSlider->setRange(0, 360);
        bands[b].qBox->setRange(0, Q_INDEX_MAX);
    }

    // Both links start as on in the page's values, with no send pending. The buttons and the image
    // are not touched here.
    micLinkValue = 1;
    surroundLinkValue = 1;
    micLinkPending = 0;
    surroundLinkPending = 0;
    // Start values for the shared filter controls. hpfValue and lpfValue are the per-channel
    // targets that applyPendingFilters compares with the model.
    spbxOutHPFFreq->setValue(34);
    sldrOutHPFFreq->setValue(34);
    cbxHPFSlope->setCurrentIndex(1);
    // The LPF controls stop at 394 until the first channel layout sets their real range.
    spbxOutLPFFreq->setValue(395);
    sldrOutLPFFreq->setValue(395);
    cbxLPFSlope->setCurrentIndex(1);
    // Per-channel HPF and LPF targets, written by the edit slots and read by applyPendingFilters.
    hpfValue.fill(34);
    lpfValue.fill(395);
    // Every band's frequency box starts at index 238.
    for (const BandControls &band : bands)
        band.freqBox->setValue(238);
    spbxOutEQGain->setValue(0.0);
    // Band 1's slider at raw 240, that is 0 dB, matching its gain box at 0.0.
    sldrOutEQGain->setValue(GAIN_ZERO_DB);
    spbxOutEQQ->setValue(10);

    // From here on the model calls refresh for every event, and timeOut on every tick.
    m_device->attach(this);

    // Model events bounce through this signal into onRefresh, which guards them with its exception
    // handler.
    connect(this, &CWidgetOutChannel::notifyRefresh, this, &CWidgetOutChannel::onRefresh);
    // The spin box and the slider of each filter share one slot. onOutHPFFreq_changed accepts a
    // change from either control.
    connect(spbxOutHPFFreq, &QSpinBox::valueChanged, this, &CWidgetOutChannel::onOutHPFFreq_changed);
    connect(sldrOutHPFFreq, &QSlider::valueChanged, this, &CWidgetOutChannel::onOutHPFFreq_changed);
    connect(spbxOutLPFFreq, &QSpinBox::valueChanged, this, &CWidgetOutChannel::onOutLPFFreq_changed);
    connect(sldrOutLPFFreq, &QSlider::valueChanged, this, &CWidgetOutChannel::onOutLPFFreq_changed);
    // The type lists and the slope lists have separate slots. Each side combines the two texts
    // into one slope code.
    connect(cbxHPFSlope, &QComboBox::currentIndexChanged, this, &CWidgetOutChannel::onOutHPFSlope_changed);
    connect(cbxLPFSlope, &QComboBox::currentIndexChanged, this, &CWidgetOutChannel::onOutLPFSlope_changed);
    connect(cbxLPFdB, &QComboBox::currentIndexChanged, this, &CWidgetOutChannel::oncbxLPFdB_changed);
    connect(cbxLPFdB_2, &QComboBox::currentIndexChanged, this, &CWidgetOutChannel::oncbxLPFdB_2_changed);
    connect(cbxLPFdB_3, &QComboBox::currentIndexChanged, this, &CWidgetOutChannel::oncbxLPFdB_3_changed);
    connect(cbxHPFdB, &QComboBox::currentIndexChanged, this, &CWidgetOutChannel::oncbxHPFdB_changed);
    connect(cbxHPFdB_2, &QComboBox::currentIndexChanged, this, &CWidgetOutChannel::oncbxHPFdB_2_changed);
    connect(cbxHPFdB_3, &QComboBox::currentIndexChanged, this, &CWidgetOutChannel::oncbxHPFdB_3_changed);

    // The band families connect by band number to their one-line slots, in the order
    // frequency, gain spin box, Q, gain slider, bypass, 0 dB.
    using IntSlot = void (CWidgetOutChannel::*)(int);
    using DoubleSlot = void (CWidgetOutChannel::*)(double);
    using BoolSlot = void (CWidgetOutChannel::*)(bool);
    using PlainSlot = void (CWidgetOutChannel::*)();
    // Tables of member-function pointers indexed by band, so that the loops below connect fifteen
    // bands per family.
    static constexpr IntSlot freqSlots[BANDS] = {
        &CWidgetOutChannel::onOutEQFreq_changed,    &CWidgetOutChannel::onOutEQFreq_2_changed,
        &CWidgetOutChannel::onOutEQFreq_3_changed,  &CWidgetOutChannel::onOutEQFreq_4_changed,
        &CWidgetOutChannel::onOutEQFreq_5_changed,  &CWidgetOutChannel::onOutEQFreq_6_changed,
        &CWidgetOutChannel::onOutEQFreq_7_changed,  &CWidgetOutChannel::onOutEQFreq_8_changed,
        &CWidgetOutChannel::onOutEQFreq_9_changed,  &CWidgetOutChannel::onOutEQFreq_10_changed,
        &CWidgetOutChannel::onOutEQFreq_11_changed, &CWidgetOutChannel::onOutEQFreq_12_changed,
        &CWidgetOutChannel::onOutEQFreq_13_changed, &CWidgetOutChannel::onOutEQFreq_14_changed,
        &CWidgetOutChannel::onOutEQFreq_15_changed};
    static constexpr DoubleSlot gainBoxSlots[BANDS] = {
        &CWidgetOutChannel::onOutEQGaindouble_changed,    &CWidgetOutChannel::onOutEQGaindouble_2_changed,
        &CWidgetOutChannel::onOutEQGaindouble_3_changed,  &CWidgetOutChannel::onOutEQGaindouble_4_changed,
        &CWidgetOutChannel::onOutEQGaindouble_5_changed,  &CWidgetOutChannel::onOutEQGaindouble_6_changed,
        &CWidgetOutChannel::onOutEQGaindouble_7_changed,  &CWidgetOutChannel::onOutEQGaindouble_8_changed,
        &CWidgetOutChannel::onOutEQGaindouble_9_changed,  &CWidgetOutChannel::onOutEQGaindouble_10_changed,
        &CWidgetOutChannel::onOutEQGaindouble_11_changed, &CWidgetOutChannel::onOutEQGaindouble_12_changed,
        &CWidgetOutChannel::onOutEQGaindouble_13_changed, &CWidgetOutChannel::onOutEQGaindouble_14_changed,
        &CWidgetOutChannel::onOutEQGaindouble_15_changed};
    static constexpr IntSlot qSlots[BANDS] = {
        &CWidgetOutChannel::onOutEQQ_changed,    &CWidgetOutChannel::onOutEQQ_2_changed,
        &CWidgetOutChannel::onOutEQQ_3_changed,  &CWidgetOutChannel::onOutEQQ_4_changed,
        &CWidgetOutChannel::onOutEQQ_5_changed,  &CWidgetOutChannel::onOutEQQ_6_changed,
        &CWidgetOutChannel::onOutEQQ_7_changed,  &CWidgetOutChannel::onOutEQQ_8_changed,
        &CWidgetOutChannel::onOutEQQ_9_changed,  &CWidgetOutChannel::onOutEQQ_10_changed,
        &CWidgetOutChannel::onOutEQQ_11_changed, &CWidgetOutChannel::onOutEQQ_12_changed,
        &CWidgetOutChannel::onOutEQQ_13_changed, &CWidgetOutChannel::onOutEQQ_14_changed,
        &CWidgetOutChannel::onOutEQQ_15_changed};
    static constexpr IntSlot gainSliderSlots[BANDS] = {
        &CWidgetOutChannel::onOutEQGain_changed,    &CWidgetOutChannel::onOutEQGain_2_changed,
        &CWidgetOutChannel::onOutEQGain_3_changed,  &CWidgetOutChannel::onOutEQGain_4_changed,
        &CWidgetOutChannel::onOutEQGain_5_changed,  &CWidgetOutChannel::onOutEQGain_6_changed,
        &CWidgetOutChannel::onOutEQGain_7_changed,  &CWidgetOutChannel::onOutEQGain_8_changed,
        &CWidgetOutChannel::onOutEQGain_9_changed,  &CWidgetOutChannel::onOutEQGain_10_changed,
        &CWidgetOutChannel::onOutEQGain_11_changed, &CWidgetOutChannel::onOutEQGain_12_changed,
        &CWidgetOutChannel::onOutEQGain_13_changed, &CWidgetOutChannel::onOutEQGain_14_changed,
        &CWidgetOutChannel::onOutEQGain_15_changed};
    static constexpr BoolSlot bypassSlots[BANDS] = {
        &CWidgetOutChannel::onOutEQBypass_changed,    &CWidgetOutChannel::onOutEQBypass_2_changed,
        &CWidgetOutChannel::onOutEQBypass_3_changed,  &CWidgetOutChannel::onOutEQBypass_4_changed,
        &CWidgetOutChannel::onOutEQBypass_5_changed,  &CWidgetOutChannel::onOutEQBypass_6_changed,
        &CWidgetOutChannel::onOutEQBypass_7_changed,  &CWidgetOutChannel::onOutEQBypass_8_changed,
        &CWidgetOutChannel::onOutEQBypass_9_changed,  &CWidgetOutChannel::onOutEQBypass_10_changed,
        &CWidgetOutChannel::onOutEQBypass_11_changed, &CWidgetOutChannel::onOutEQBypass_12_changed,
        &CWidgetOutChannel::onOutEQBypass_13_changed, &CWidgetOutChannel::onOutEQBypass_14_changed,
        &CWidgetOutChannel::onOutEQBypass_15_changed};
    static constexpr PlainSlot zeroDbSlots[BANDS] = {
        &CWidgetOutChannel::onSetGain0dB,    &CWidgetOutChannel::onSetGain0dB_2,  &CWidgetOutChannel::onSetGain0dB_3,
        &CWidgetOutChannel::onSetGain0dB_4,  &CWidgetOutChannel::onSetGain0dB_5,  &CWidgetOutChannel::onSetGain0dB_6,
        &CWidgetOutChannel::onSetGain0dB_7,  &CWidgetOutChannel::onSetGain0dB_8,  &CWidgetOutChannel::onSetGain0dB_9,
        &CWidgetOutChannel::onSetGain0dB_10, &CWidgetOutChannel::onSetGain0dB_11, &CWidgetOutChannel::onSetGain0dB_12,
        &CWidgetOutChannel::onSetGain0dB_13, &CWidgetOutChannel::onSetGain0dB_14, &CWidgetOutChannel::onSetGain0dB_15};
    // The bypass buttons use clicked(bool), so a bypass is only taken from a click, not from
    // setChecked during a reload.
    for (int b = 0; b < BANDS; ++b)
        connect(bands[b].freqBox, &QSpinBox::valueChanged, this, freqSlots[b]);
    for (int b = 0; b < BANDS; ++b)
        connect(bands[b].gainBox, &QDoubleSpinBox::valueChanged, this, gainBoxSlots[b]);
    for (int b = 0; b < BANDS; ++b)
        connect(bands[b].qBox, &QSpinBox::valueChanged, this, qSlots[b]);
    for (int b = 0; b < BANDS; ++b)
        connect(bands[b].gainSlider, &QSlider::valueChanged, this, gainSliderSlots[b]);
    for (int b = 0; b < BANDS; ++b)
        connect(bands[b].bypass, &QPushButton::clicked, this, bypassSlots[b]);
    for (int b = 0; b < BANDS; ++b)
        connect(bands[b].zeroDb, &QPushButton::clicked, this, zeroDbSlots[b]);

    // gainSliders keeps the band sliders for highlighting and for finding the pressed one.
    // Pressing one selects its band at once, before any value changes.
    for (int b = 0; b < BANDS; ++b) {
        gainSliders[b] = bands[b].gainSlider;
        connect(gainSliders[b], &QSlider::sliderPressed, this, &CWidgetOutChannel::On_sliderPressed);
    }

    // The program lock cover and two parameter covers start hidden. placeCovers shows them on the
    // tick according to the device's lock bits and the mode.
    peqwidget->show();
    THR_ProgLock_par->hide();
    THR_param_2->hide();
    THR_DanceAuto->hide();

    // Bypass pictures in their Chinese form first. retranslate sets the form of the language
    // actually in use.
    for (const BandControls &band : bands)
        band.bypass->setStyleSheet(bypassButtonStyle(band.bypass->objectName(), true));

    // Remembers the language shown, so that the tick only retranslates when the model's language
    // changes.
    languageShown = m_device->isChineseUi() ? 1 : 0;
    retranslate();
}

CWidgetOutChannel::~CWidgetOutChannel()
{
    // Off the model's list first: no event may reach a page being taken apart.
    m_device->detach(this);
}

// Called by the model for each event. Re-emitting lets the connected onRefresh handle it with its
// error handling.
void CWidgetOutChannel::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

// Called by the model on each tick.
void CWidgetOutChannel::timeOut()
{
    onTimeOut(); // not through a signal: the tick runs ten times a second
}

// ---- slope codes ----

int CWidgetOutChannel::slopeCodeFromTexts(const QString &slope, const QString &type, bool chinese)
{
    // Turns a slope text and a type text into a code 3 × slope + type + 1. For example, "24dB"
    // (slope 2) with Butterworth (type 1) gives 8, and "12dB" Bessel gives 1. Any text not in the
    // tables, including a type text in the other language, gives NO_SLOPE_CODE.
    const char *const *types = chinese ? kTypeTextsZh : kTypeTextsEn;
    for (int s = 0; s < 5; ++s) {
        if (slope != QLatin1String(kSlopeTexts[s]))
            continue;
        for (int t = 0; t < 3; ++t) {
            if (type == QString::fromUtf8(types[t]))
                return 3 * s + t + 1;
        }
    }
    return NO_SLOPE_CODE;
}

// Returns the HPF slope list that layoutChannel shows for the current channel. Channels without
// one (music, main, echo, reverb) give nullptr, and the callers then send no slope.
QComboBox *CWidgetOutChannel::hpfSlopeListShown() const
{
    switch (m_nChannel) {
    case CH_MIC_A:
    case CH_MIC_B:
        return cbxHPFdB;
    case CH_SUB:
    case CH_CENTER:
        return cbxHPFdB_2;
    case CH_SURROUND_L:
    case CH_SURROUND_R:
        return cbxHPFdB_3;
    default:
        return nullptr;
    }
}

// Same for the LPF list. The subwoofer shares the surround list, and the centre has no low-pass,
// so it gets nullptr.
QComboBox *CWidgetOutChannel::lpfSlopeListShown() const
{
    switch (m_nChannel) {
    case CH_MIC_A:
    case CH_MIC_B:
        return cbxLPFdB;
    case CH_SUB:
    case CH_SURROUND_L:
    case CH_SURROUND_R:
        return cbxLPFdB_3;
    default:
        return nullptr;
    }
}

// Stores and sends an HPF slope code for the current channel unless the model already holds it.
void CWidgetOutChannel::applyHpfSlope(int code)
{
    // A pair of texts that names no filter is no choice: storing it would leave the model
    // with a code the device never gets and the curves cannot draw.
    if (code == NO_SLOPE_CODE)
        return;
    const int ch = m_nChannel;
    if (code == m_device->hpfSlope(ch))
        return;
    // A linked pair gets the code in the model on both channels, the lower channel first.
    const int partner = linkedPartner(ch, false);
    if (partner >= 0) {
        m_device->setHpfSlope(std::min(ch, partner), code);
        m_device->setHpfSlope(std::max(ch, partner), code);
    }
    // The channel itself is set in any case (a second time when linked), and the send goes to that
    // channel only.
    m_device->setHpfSlope(ch, code);
    m_device->sendHpfSlope(ch, code);
}

// LPF counterpart of applyHpfSlope, with the same skip, pairing and send rules.
void CWidgetOutChannel::applyLpfSlope(int code)
{
    if (code == NO_SLOPE_CODE)
        return;
    const int ch = m_nChannel;
    if (code == m_device->lpfSlope(ch))
        return;
    const int partner = linkedPartner(ch, false);
    if (partner >= 0) {
        m_device->setLpfSlope(std::min(ch, partner), code);
        m_device->setLpfSlope(std::max(ch, partner), code);
    }
    m_device->setLpfSlope(ch, code);
    m_device->sendLpfSlope(ch, code);
}

// Shared handler for the six slope lists. A change made while controls are reloaded (m_loading) or
// not accepted as a user edit is ignored. Otherwise the list's slope text is combined with the
// filter's type list.
void CWidgetOutChannel::slopeListChanged(QComboBox *slopeList, bool highPass)
{
    if (m_loading || !UserEdit::isUserEdit(slopeList))
        return;
    QComboBox *typeList = highPass ? cbxHPFSlope : cbxLPFSlope;
    const int code = slopeCodeFromTexts(slopeList->currentText(), typeList->currentText(), chinese());
    if (highPass)
        applyHpfSlope(code);
    else
        applyLpfSlope(code);
}

// Each slope list forwards to slopeListChanged with its filter side: the HPF lists here, the LPF
// lists further down.
void CWidgetOutChannel::oncbxHPFdB_changed(int)
{
    slopeListChanged(cbxHPFdB, true);
}

void CWidgetOutChannel::oncbxHPFdB_2_changed(int)
{
    slopeListChanged(cbxHPFdB_2, true);
}

void CWidgetOutChannel::oncbxHPFdB_3_changed(int)
{
    slopeListChanged(cbxHPFdB_3, true);
}

void CWidgetOutChannel::oncbxLPFdB_changed(int)
{
    slopeListChanged(cbxLPFdB, false);
}

void CWidgetOutChannel::oncbxLPFdB_2_changed(int)
{
    slopeListChanged(cbxLPFdB_2, false);
}

void CWidgetOutChannel::oncbxLPFdB_3_changed(int)
{
    slopeListChanged(cbxLPFdB_3, false);
}

// A change of the HPF type list combines with the slope list the channel shows. Without a shown
// list there is no code to send.
void CWidgetOutChannel::onOutHPFSlope_changed(int)
{
    if (m_loading || !UserEdit::isUserEdit(cbxHPFSlope))
        return;
    QComboBox *slopeList = hpfSlopeListShown();
    if (!slopeList)
        return;
    applyHpfSlope(slopeCodeFromTexts(slopeList->currentText(), cbxHPFSlope->currentText(), chinese()));
}

void CWidgetOutChannel::onOutLPFSlope_changed(int)
{
    if (m_loading || !UserEdit::isUserEdit(cbxLPFSlope))
        return;
    // The centre shows no LPF lists, so a type change there names nothing.
    if (m_nChannel == CH_CENTER)
        return;
    QComboBox *slopeList = lpfSlopeListShown();
    if (!slopeList)
        return;
    applyLpfSlope(slopeCodeFromTexts(slopeList->currentText(), cbxLPFSlope->currentText(), chinese()));
}

// ---- cut-off frequencies ----

void CWidgetOutChannel::onOutHPFFreq_changed(int value)
{
    // Either the spin box or the slider may be the edited control. A value set while controls are
    // reloaded is ignored.
    if (m_loading || !(UserEdit::isUserEdit(spbxOutHPFFreq) || UserEdit::isUserEdit(sldrOutHPFFreq)))
        return;
    const int ch = m_nChannel;
    // Guards the per-channel tables against a channel outside the page's range.
    if (ch < 0 || ch >= CHANNELS)
        return;
    // The HPF must stay below the model's LPF. For example, with the LPF at 200, dragging the HPF
    // to 210 stores 199 and moves both controls there.
    const int lpf = m_device->lpfFreq(ch);
    if (value < lpf) {
        hpfValue[ch] = value;
    } else {
        // Keeps the high-pass below the low-pass; both sets come back here with lpf - 1.
        hpfValue[ch] = lpf - 1;
        sldrOutHPFFreq->setValue(lpf - 1);
        spbxOutHPFFreq->setValue(hpfValue[ch]);
    }
    // Marks the target for one tick. applyPendingFilters compares it with the model, sends it and
    // clears the mark.
    hpfPending[ch] = 1;
}

// Mirror of onOutHPFFreq_changed: the LPF must stay above the model's HPF. With the HPF at 120, a
// value of 110 becomes 121.
void CWidgetOutChannel::onOutLPFFreq_changed(int value)
{
    if (m_loading || !(UserEdit::isUserEdit(spbxOutLPFFreq) || UserEdit::isUserEdit(sldrOutLPFFreq)))
        return;
    const int ch = m_nChannel;
    if (ch < 0 || ch >= CHANNELS)
        return;
    const int hpf = m_device->hpfFreq(ch);
    if (value > hpf) {
        lpfValue[ch] = value;
    } else {
        lpfValue[ch] = hpf + 1;
        sldrOutLPFFreq->setValue(hpf + 1);
        spbxOutLPFFreq->setValue(lpfValue[ch]);
    }
    lpfPending[ch] = 1;
}

// Runs after the graph moved the HPF and after the tick applied an HPF value. It re-sends the
// slope the shown lists name, with the usual skip when the model already has that code.
void CWidgetOutChannel::applyHpfFreq(int index)
{
    // The box carries no unit (its caption names it), so a flat position changes nothing
    // beyond the text the box shows itself.
    if (index < FLAT_HPF_BELOW)
        return;
    // Only lists the channel shows can name its filter; a frequency change must not pick up
    // a slope from lists that were loaded for another channel.
    QComboBox *slopeList = hpfSlopeListShown();
    if (!slopeList)
        return;
    applyHpfSlope(slopeCodeFromTexts(slopeList->currentText(), cbxHPFSlope->currentText(), chinese()));
}

// LPF counterpart. The subwoofer counts as flat from index 275 up and every other channel from 395
// up, and a flat position sends no slope.
void CWidgetOutChannel::applyLpfFreq(int index)
{
    if (m_nChannel == CH_SUB && index >= SUB_FLAT_LPF_FROM)
        return;
    if (index >= FLAT_LPF_FROM)
        return;
    QComboBox *slopeList = lpfSlopeListShown();
    if (!slopeList)
        return;
    applyLpfSlope(slopeCodeFromTexts(slopeList->currentText(), cbxLPFSlope->currentText(), chinese()));
}

// ---- band strips ----

void CWidgetOutChannel::bandValueEdited(int band, BandParam param, QWidget *control, int value)
{
    if (m_loading || !UserEdit::isUserEdit(control))
        return;
    const int ch = m_nChannel;
    if (ch < 0 || ch >= CHANNELS)
        return;
    // The band becomes current before its value is stored, so the graph follows the strip.
    if (m_device->currentBand() != band)
        m_device->selectBand(band);
    // Picks the pending table and the value table of the edited parameter. The switch names every
    // BandParam, so both pointers are set before use.
    BandTable *pending = nullptr;
    BandTable *values = nullptr;
    switch (param) {
    case BandParam::Freq:
        pending = &freqPending;
        values = &freqValue;
        break;
    case BandParam::Gain:
        pending = &gainPending;
        values = &gainValue;
        break;
    case BandParam::Q:
        pending = &qPending;
        values = &qValue;
        break;
    case BandParam::Type:
        pending = &typePending;
        values = &typeValue;
        break;
    case BandParam::Bypass:
        pending = &bypassPending;
        values = &bypassValue;
        break;
    }
    // Counts up to MAX_PENDING only, so a drag with many changes between ticks still gets at most
    // two applies or sends. The value is overwritten, so the last one counts.
    int &count = (*pending)[ch][band];
    if (count < MAX_PENDING)
        ++count;
    (*values)[ch][band] = value;
    // Lets the tick walk the tables. The tick clears this flag once every counter is back to 0.
    m_bandEditsPending = true;
}

// A click on one of a band's three type buttons stores the type for the tick, like
// bandValueEdited. It makes no m_loading or user-edit check.
void CWidgetOutChannel::bandTypeClicked(int band, int type)
{
    // The three buttons are not exclusive: the clicked one ends checked, the others not.
    for (int t = 0; t < 3; ++t)
        bands[band].types[t]->setChecked(t == type);
    // The buttons are re-checked before the channel check, so the strip shows the clicked type
    // even when nothing is stored.
    const int ch = m_nChannel;
    if (ch < 0 || ch >= CHANNELS)
        return;
    if (m_device->currentBand() != band)
        m_device->selectBand(band);
    int &count = typePending[ch][band];
    if (count < MAX_PENDING)
        ++count;
    typeValue[ch][band] = type;
    m_bandEditsPending = true;
}

// The gain spin box holds dB; the model keeps raw steps of 0.1 dB with 240 at 0 dB.
static int rawGain(double db)
{
    return static_cast<int>(db * 10.0 + GAIN_ZERO_DB);
}

// Defines the nine slots of one band. N is the band number from 1, and SUFFIX is the name suffix
// that Qt's object names use ("" for band 1, "_2" and so on). The gain box converts dB to raw
// steps, the slider passes raw steps, and the 0 dB button stores 240 with the button as the edited
// control.
#define ORVEX_BAND_SLOTS(N, SUFFIX)                                                                                    \
    void CWidgetOutChannel::onOutEQFreq##SUFFIX##_changed(int value)                                                   \
    {                                                                                                                  \
        bandValueEdited(N - 1, BandParam::Freq, bands[N - 1].freqBox, value);                                          \
    }                                                                                                                  \
    void CWidgetOutChannel::onOutEQGain##SUFFIX##_changed(int value)                                                   \
    {                                                                                                                  \
        bandValueEdited(N - 1, BandParam::Gain, bands[N - 1].gainSlider, value);                                       \
    }                                                                                                                  \
    void CWidgetOutChannel::onOutEQGaindouble##SUFFIX##_changed(double value)                                          \
    {                                                                                                                  \
        bandValueEdited(N - 1, BandParam::Gain, bands[N - 1].gainBox, rawGain(value));                                 \
    }                                                                                                                  \
    void CWidgetOutChannel::onOutEQQ##SUFFIX##_changed(int value)                                                      \
    {                                                                                                                  \
        bandValueEdited(N - 1, BandParam::Q, bands[N - 1].qBox, value);                                                \
    }                                                                                                                  \
    void CWidgetOutChannel::onOutEQBypass##SUFFIX##_changed(bool bypass)                                               \
    {                                                                                                                  \
        bandValueEdited(N - 1, BandParam::Bypass, bands[N - 1].bypass, bypass ? 1 : 0);                                \
    }                                                                                                                  \
    void CWidgetOutChannel::onSetGain0dB##SUFFIX()                                                                     \
    {                                                                                                                  \
        bandValueEdited(N - 1, BandParam::Gain, bands[N - 1].zeroDb, GAIN_ZERO_DB);                                    \
    }                                                                                                                  \
    void CWidgetOutChannel::on_btnpeq_##N##_clicked(bool)                                                              \
    {                                                                                                                  \
        bandTypeClicked(N - 1, 0);                                                                                     \
    }                                                                                                                  \
    void CWidgetOutChannel::on_btnls12_##N##_clicked(bool)                                                             \
    {                                                                                                                  \
        bandTypeClicked(N - 1, 1);                                                                                     \
    }                                                                                                                  \
    void CWidgetOutChannel::on_btnhs12_##N##_clicked(bool)                                                             \
    {                                                                                                                  \
        bandTypeClicked(N - 1, 2);                                                                                     \
    }

// One expansion per band, 1 to 15, matching the slot tables in the constructor. The type button
// slots use the plain number in their names for every band.
ORVEX_BAND_SLOTS(1, )
ORVEX_BAND_SLOTS(2, _2)
ORVEX_BAND_SLOTS(3, _3)
ORVEX_BAND_SLOTS(4, _4)
ORVEX_BAND_SLOTS(5, _5)
ORVEX_BAND_SLOTS(6, _6)
ORVEX_BAND_SLOTS(7, _7)
ORVEX_BAND_SLOTS(8, _8)
ORVEX_BAND_SLOTS(9, _9)
ORVEX_BAND_SLOTS(10, _10)
ORVEX_BAND_SLOTS(11, _11)
ORVEX_BAND_SLOTS(12, _12)
ORVEX_BAND_SLOTS(13, _13)
ORVEX_BAND_SLOTS(14, _14)
ORVEX_BAND_SLOTS(15, _15)
#undef ORVEX_BAND_SLOTS

void CWidgetOutChannel::On_sliderPressed()
{
    // Finds the slider that holds focus, makes its band current and redraws the curves. Nothing is
    // selected when no gain slider holds focus.
    for (int b = 0; b < BANDS; ++b) {
        if (!gainSliders[b]->hasFocus())
            continue;
        if (b != m_device->currentBand())
            m_device->selectBand(b);
        m_device->notifyRefresh(EV_CURVES_CHANGED, m_nChannel, 0);
    }
}

// Marks the current band's gain slider with the selected handle picture. handleRefresh calls it on
// every event, hence the early return.
void CWidgetOutChannel::highlightBandSlider(int band)
{
    // Restyling a slider re-polishes it: only a change of the band is worth it, and then
    // only the sliders whose look changes.
    if (band == m_highlightedBand)
        return;
    m_highlightedBand = band;
    for (int b = 0; b < BANDS; ++b)
        QuietSetters::setSheet(gainSliders[b], gainSliderStyle(b == band));
}

// Checks one type button of a band and unchecks the other two. A band outside 0..BANDS−1 is
// ignored.
void CWidgetOutChannel::setBandTypeButtons(int band, int type)
{
    if (band < 0 || band >= BANDS)
        return;
    for (int t = 0; t < 3; ++t)
        bands[band].types[t]->setChecked(t == type);
}

// ---- whole equaliser ----

void CWidgetOutChannel::on_btnBypass_clicked(bool checked)
{
    // Uses the model's current channel. The subwoofer and the centre count as a pair here only in
    // aux mode 1.
    const int ch = m_device->currentChannel();
    const int partner = linkedPartner(ch, auxMode == 1);
    // Linked: both channels get the flag in the model, and one switch command goes to the pair's
    // first channel.
    if (partner >= 0) {
        m_device->setPeqAllBypass(ch, checked);
        m_device->setPeqAllBypass(partner, checked);
        m_device->setEqSwitch(EQ_SWITCH_ALL_BYPASS, static_cast<unsigned char>(pairFirstChannel(ch)), checked);
    } else if (ch >= 0 && ch < CHANNELS) {
        m_device->setEqSwitch(EQ_SWITCH_ALL_BYPASS, static_cast<unsigned char>(ch), checked);
    }
    // Curves are redrawn for any channel in range, linked or not.
    if (ch >= 0 && ch < CHANNELS)
        m_device->notifyRefresh(EV_CURVES_CHANGED, 0, 0);
}

void CWidgetOutChannel::on_ButtonMicLink_clicked(bool)
{
    // The state is read from the button after the click. The microphone pages switch the
    // microphone link, and every other page switches the surround link.
    const unsigned char on = ButtonMicLink->isChecked() ? 1 : 0;
    // The read-back after linking reloads every page: what they hold pending goes first.
    sendPendingBeforeSwitch();
    // The image takes the new state at once, so linkedPartner pairs channels from now on. The
    // device hears it on the next tick through sendPendingLinks, which caps the counter at two
    // sends.
    if (m_nChannel == CH_MIC_A || m_nChannel == CH_MIC_B) {
        micLinkValue = on;
        programImage[ImageOffset::MIC_LINK] = on;
        ++micLinkPending;
    } else {
        surroundLinkValue = on;
        programImage[ImageOffset::SURROUND_LINK] = on;
        ++surroundLinkPending;
    }
}

// Asks first. Only a confirmed reset sets the wait cursor and the progress dialog. The busy state
// is cleared in either case.
void CWidgetOutChannel::on_btnOutEQReset_clicked()
{
    const bool zh = m_device->isChineseUi();
    const bool confirmed = askYesNo(this, zh, "Reset", "复位", "Do you Reset all filter?", "需要复位所有的滤波器吗?");

    bool cursorSet = false;
    if (confirmed) {
        m_device->setBusyState(BUSY);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet = true;
        delayMs(50);

        // Modal dialog without a cancel button. It shows 30 while the bands are reset, then counts
        // up to 49 in 10 ms steps, and ends at 100.
        QProgressDialog progress(nullptr, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        progress.setCancelButton(nullptr);
        progress.setWindowModality(Qt::WindowModal);
        progress.setModal(true);
        progress.setValue(30);
        progress.setWindowTitle(uiText(zh, "Reset", "复位操作"));
        progress.setLabelText(uiText(zh, "Read filters,Please wait...", "复位滤波器，请稍等..."));
        progress.show();

        // Resets the model's current channel, which can differ from m_nChannel until the next
        // event or tick.
        resetPeqBands(m_device->currentChannel());

        for (int value = 0; value < 50; ++value) {
            progress.setValue(value);
            delayMs(10);
        }
        progress.setValue(100);
        delayMs(10);
        progress.close();
    }
    // Only the cursor this handler set is taken back: another procedure may hold its own.
    if (cursorSet)
        QApplication::restoreOverrideCursor();
    m_device->setBusyState(0);
}

// Writes the default word (default frequency, 0 dB, the channel's default Q, type 0) into every
// band of the channel and its partner, and sends one command per band.
void CWidgetOutChannel::resetPeqBands(int ch)
{
    const int count = bandCount(ch);
    // Here the subwoofer and the centre pair in any aux mode but 0.
    const int partner = linkedPartner(ch, auxMode != 0);
    int sendTo = ch;
    // The music pair is addressed by the channel being reset. Other pairs are addressed by their
    // first channel (the centre for the subwoofer and centre pair).
    if (partner >= 0)
        sendTo = (ch == CH_MUSIC_L || ch == CH_MUSIC_R) ? ch : pairFirstChannel(ch);
    for (int b = 0; b < count; ++b) {
        BandWord word;
        word.frequency = static_cast<std::uint16_t>(defaultBandFrequencyIndex(ch, b));
        word.gain = GAIN_ZERO_DB;
        word.q = defaultQIndex[ch];
        word.type = 0;
        // The device takes the band commands one at a time.
        delayMs(50);
        // A window closed during the wait wants no more bands sent.
        if (appObject->windowClosed())
            return;
        // The model gets the word for the lower channel first, without a send of its own, then the
        // one send below goes out.
        const auto band = static_cast<unsigned char>(b);
        if (partner >= 0) {
            m_device->setBandWordSilently(static_cast<unsigned char>(std::min(ch, partner)), band, word);
            m_device->setBandWordSilently(static_cast<unsigned char>(std::max(ch, partner)), band, word);
        } else {
            m_device->setBandWordSilently(static_cast<unsigned char>(ch), band, word);
        }
        m_device->sendBandWord(static_cast<unsigned char>(sendTo), band, word);
        m_device->notifyRefresh(EV_CURVES_CHANGED, b, 0);
    }
}

// ---- links ----

int CWidgetOutChannel::linkedPartner(int ch, bool auxPairLinked) const
{
    // Returns the other channel of a linked pair, or −1 when the channel is unlinked or has no
    // pair. The sum of the pair minus the channel gives the other one: from CH_MIC_B it gives
    // CH_MIC_A.
    switch (ch) {
    case CH_MIC_A:
    case CH_MIC_B:
        return programImage[ImageOffset::MIC_LINK] ? CH_MIC_A + CH_MIC_B - ch : -1;
    case CH_MUSIC_L:
    case CH_MUSIC_R:
        return programImage[ImageOffset::MUSIC_LINK] ? CH_MUSIC_L + CH_MUSIC_R - ch : -1;
    case CH_MAIN_L:
    case CH_MAIN_R:
        return programImage[ImageOffset::MAIN_LINK] ? CH_MAIN_L + CH_MAIN_R - ch : -1;
    case CH_SURROUND_L:
    case CH_SURROUND_R:
        return programImage[ImageOffset::SURROUND_LINK] ? CH_SURROUND_L + CH_SURROUND_R - ch : -1;
    case CH_SUB:
    case CH_CENTER:
        // In stereo surround mode the subwoofer and centre outputs play a surround pair.
        return auxPairLinked && programImage[ImageOffset::SURROUND_LINK] ? CH_SUB + CH_CENTER - ch : -1;
    default:
        return -1;
    }
}

// Channel by which the device addresses a pair. For the subwoofer and centre pair it is the
// centre; for the others it is the left or A channel. Unpaired channels return themselves.
int CWidgetOutChannel::pairFirstChannel(int ch) const
{
    switch (ch) {
    case CH_MIC_A:
    case CH_MIC_B:
        return CH_MIC_A;
    case CH_MUSIC_L:
    case CH_MUSIC_R:
        return CH_MUSIC_L;
    case CH_MAIN_L:
    case CH_MAIN_R:
        return CH_MAIN_L;
    case CH_SURROUND_L:
    case CH_SURROUND_R:
        return CH_SURROUND_L;
    case CH_SUB:
    case CH_CENTER:
        return CH_CENTER;
    default:
        return ch;
    }
}

// Redraw request to every page through the model, naming the channel whose curves changed.
void CWidgetOutChannel::notifyCurves(int ch)
{
    m_device->notifyRefresh(EV_CURVES_CHANGED, ch, 0);
}

// ---- events ----

void CWidgetOutChannel::onRefresh(int cmd, int arg1, int arg2)
{
    // Errors thrown as QString while handling an event are shown in a box, unless the main window
    // is already closing.
    try {
        handleRefresh(cmd, arg1, arg2);
    } catch (const QString &error) {
        if (!appObject->windowClosed())
            QMessageBox::about(nullptr, QStringLiteral("Error"), error);
    }
}

void CWidgetOutChannel::handleRefresh(int cmd, int arg1, int arg2)
{
    // Every event first takes the model's current channel and band. The page is disabled exactly
    // when the enable flag is positive and the disable flag is 0.
    m_nChannel = m_device->currentChannel();
    highlightBandSlider(m_device->currentBand());
    setEnabled(!(m_device->enableFlag() > 0 && m_device->disableFlag() == 0));

    switch (cmd) {
    // The graph moved a cut-off: arg1 is the new index, and the shown slope is re-sent unless the
    // position is flat.
    case EV_GRAPH_LPF_MOVED:
        applyLpfFreq(arg1);
        break;
    case EV_GRAPH_HPF_MOVED:
        qDebug() << "hpf moved" << m_nChannel << arg1;
        applyHpfFreq(arg1);
        break;
    // Only a change reported for the centre changes the aux mode. arg2 is the new mode.
    case EV_SUB_MODE_CHANGED:
        if (arg1 == CH_CENTER)
            changeAuxMode(arg2);
        break;
    // The crossover is loaded here and again after layoutChannel, because the new ranges clamp the
    // controls and the second load sets them within those ranges.
    case EV_CHANNEL_SELECTED:
        refreshCrossover();
        layoutChannel();
        break;
    default:
        break;
    }

    // Titles follow the visibility that the event handling left the sliders in.
    showGroupTitles();

    // Band 1's strip stays visible. Strips 2 and up show only up to the channel's band count.
    if (cmd == EV_CHANNEL_SELECTED) {
        const int n = bandCount(m_device->currentChannel());
        for (int k = 2; k <= BANDS; ++k) {
            bands[k - 1].strip->setVisible(k <= n);
            bands[k - 1].number->setVisible(k <= n);
        }
    }
    if (cmd == EV_CHANNEL_SELECTED || cmd == EV_CURVES_CHANGED) {
        refreshCrossover();
        refreshBands();
    }
    // After a program load the model first takes its inputs and outputs from the image, and only
    // then are the controls loaded from the model.
    if (cmd == EV_PROGRAM_LOADED) {
        m_device->loadInputsFromImage();
        m_device->loadOutputsFromImage();
        // Every page shows the loaded program; the lists must also name its codes before a
        // frequency change reads them.
        refreshCrossover();
        refreshBands();
    }
    // The equaliser switch finished: the bypass states shown are reloaded.
    if (cmd == CMD_EQ_SWITCH_DONE)
        refreshBands();
}

void CWidgetOutChannel::showGroupTitles()
{
    // Within the page: the titles follow their groups whether or not the host shows the page.
    label_5->setVisible(sldrOutHPFFreq->isVisibleTo(this));
    label_6->setVisible(sldrOutLPFFreq->isVisibleTo(this));
}

// Echo and reverb use the cut picture (cut is true only there). The LPF style fills the other side
// of its groove by naming add-page instead of sub-page.
void CWidgetOutChannel::setFilterSliderPictures(bool cut)
{
    QString hpf = kSliderPlain;
    if (cut)
        hpf.replace(QStringLiteral("sld_HLp.png"), QStringLiteral("sld_HLp1.png"));
    QString lpf = hpf;
    lpf.replace(QStringLiteral("sub-page"), QStringLiteral("add-page"));
    sldrOutHPFFreq->setStyleSheet(hpf);
    sldrOutLPFFreq->setStyleSheet(lpf);
}

// Gives both type lists a third entry, Linkwitz-Riley (code type 2). setMaxCount(2) on the
// microphone and centre pages drops it, so it is added back here when missing and renamed in the
// current language.
void CWidgetOutChannel::allowLinkwitzRiley()
{
    const QString name = uiText(chinese(), "Lnk/Ril", "林奎瑞利");
    for (QComboBox *list : {cbxHPFSlope, cbxLPFSlope}) {
        list->setMaxCount(3);
        if (list->count() < 3)
            list->addItem(name, 2);
        list->setItemText(2, name);
    }
}

// Lays the page out for the model's current channel. m_loading stays set until the scope ends, so
// range changes that clamp values are not taken as edits.
void CWidgetOutChannel::layoutChannel()
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    // Defaults first, so a channel outside the table still gets usable ranges.
    spbxOutHPFFreq->setRange(34, 383);
    sldrOutHPFFreq->setRange(34, 383);
    spbxOutLPFFreq->setRange(65, 394);
    sldrOutLPFFreq->setRange(65, 394);
    // Only the first seven bands' frequency boxes are reset to 35..394 here.
    for (int b = 0; b < 7; ++b)
        bands[b].freqBox->setRange(35, 394);
    spbxOutEQGain->setRange(-24.0, 12.0);
    sldrOutEQGain->setRange(0, 360);
    spbxOutEQQ->setRange(0, Q_INDEX_MAX);

    const int ch = m_device->currentChannel();
    struct Ranges
    {
        int hpfLow, hpfHigh, lpfLow, lpfHigh;
    };
    // Per-channel HPF and LPF index ranges, indexed by channel number: HPF low, HPF high, LPF low,
    // LPF high.
    static constexpr Ranges ranges[CHANNELS] = {
        {34, 394, 35, 395},  {34, 394, 35, 395},  {34, 155, 367, 395}, {34, 155, 367, 395},
        {34, 238, 65, 275},  {34, 176, 286, 394}, {34, 238, 346, 395}, {34, 383, 65, 394},
        {34, 155, 367, 395}, {34, 394, 35, 395},  {34, 394, 35, 395},  {34, 238, 346, 395},
    };
    if (ch >= 0 && ch < CHANNELS) {
        const Ranges &r = ranges[ch];
        spbxOutHPFFreq->setRange(r.hpfLow, r.hpfHigh);
        sldrOutHPFFreq->setRange(r.hpfLow, r.hpfHigh);
        // The subwoofer's LPF box reaches down to 35 once its crossover is reloaded.
        spbxOutLPFFreq->setRange(ch == CH_SUB ? 35 : r.lpfLow, r.lpfHigh);
        sldrOutLPFFreq->setRange(r.lpfLow, r.lpfHigh);
    }

    // Shows exactly the lists named and hides the other six, so lists loaded for another channel
    // never stay on screen.
    const auto showLists = [this](std::initializer_list<QWidget *> shown) {
        for (QWidget *list :
             {static_cast<QWidget *>(cbxHPFSlope), static_cast<QWidget *>(cbxLPFSlope),
              static_cast<QWidget *>(cbxHPFdB), static_cast<QWidget *>(cbxHPFdB_2), static_cast<QWidget *>(cbxHPFdB_3),
              static_cast<QWidget *>(cbxLPFdB), static_cast<QWidget *>(cbxLPFdB_2), static_cast<QWidget *>(cbxLPFdB_3)})
            list->setVisible(std::find(shown.begin(), shown.end(), list) != shown.end());
    };
    // Slope and type captions of the HPF side and of the LPF side.
    const auto showCaptions = [this](bool hpf, bool lpf) {
        label_23->setVisible(hpf);
        label_7->setVisible(hpf);
        label_24->setVisible(lpf);
        label_8->setVisible(lpf);
    };
    const bool zh = chinese();

    // Microphones and surrounds share the full-width layout. Only the microphones show the A/B
    // link, and they offer two filter types.
    switch (ch) {
    case CH_MIC_A:
    case CH_MIC_B:
    case CH_SURROUND_L:
    case CH_SURROUND_R: {
        const bool mic = ch == CH_MIC_A || ch == CH_MIC_B;
        peqwidget->setGeometry(10, 83, 905, 330);
        layoutBands(0);
        ButtonMicLink->setVisible(mic);
        if (mic) {
            ButtonMicLink->setText(uiText(zh, "LINK A/B", "麦克风链接A/B"));
            ButtonMicLink->setChecked(programImage[ImageOffset::MIC_LINK] != 0);
            cbxHPFSlope->setMaxCount(2);
            cbxLPFSlope->setMaxCount(2);
            showLists({cbxHPFSlope, cbxLPFSlope, cbxHPFdB, cbxLPFdB});
        } else {
            showLists({cbxHPFSlope, cbxLPFSlope, cbxHPFdB_3, cbxLPFdB_3});
        }
        widget_HighPass->show();
        widget_LowPass->show();
        showCaptions(true, true);
        setFilterSliderPictures(false);
        break;
    }
    // Music pages show the equaliser only, at the wider band pitch.
    case CH_MUSIC_L:
    case CH_MUSIC_R:
        peqwidget->setGeometry(105, 83, 905, 330);
        layoutBands(1);
        ButtonMicLink->hide();
        widget_HighPass->hide();
        widget_LowPass->hide();
        break;
    // The subwoofer offers Linkwitz-Riley, and layoutAuxPair then adjusts the filters and the link
    // button to the aux mode.
    case CH_SUB:
        peqwidget->setGeometry(50, 83, 204, 330);
        layoutBands(1);
        ButtonMicLink->setText(uiText(zh, "LINK L/R", "环绕链接左/右"));
        ButtonMicLink->setChecked(programImage[ImageOffset::SURROUND_LINK] != 0);
        allowLinkwitzRiley();
        showLists({cbxHPFSlope, cbxLPFSlope, cbxHPFdB_2, cbxLPFdB_3});
        showCaptions(true, true);
        setFilterSliderPictures(false);
        layoutAuxPair();
        break;
    // The centre has a high-pass only, with two filter types.
    case CH_CENTER:
        peqwidget->setGeometry(50, 83, 204, 330);
        layoutBands(1);
        ButtonMicLink->setText(uiText(zh, "LINK L/R", "环绕链接左/右"));
        ButtonMicLink->setChecked(programImage[ImageOffset::SURROUND_LINK] != 0);
        cbxHPFSlope->setMaxCount(2);
        cbxLPFSlope->setMaxCount(2);
        showLists({cbxHPFSlope, cbxHPFdB_2});
        showCaptions(true, false);
        setFilterSliderPictures(false);
        layoutAuxPair();
        break;
    // Echo and reverb show both frequency sliders without any slope or type list, and use the cut
    // slider picture.
    case CH_ECHO:
    case CH_REVERB:
        peqwidget->setGeometry(10, 83, 905, 330);
        layoutBands(0);
        ButtonMicLink->hide();
        widget_HighPass->show();
        widget_LowPass->show();
        showLists({});
        showCaptions(false, false);
        setFilterSliderPictures(true);
        break;
    // Main pages show no filters.
    case CH_MAIN_L:
    case CH_MAIN_R:
        peqwidget->setGeometry(10, 83, 905, 330);
        layoutBands(0);
        ButtonMicLink->hide();
        widget_HighPass->hide();
        widget_LowPass->hide();
        break;
    default:
        break;
    }
}

// Visibility of the subwoofer and centre page by aux mode. In mode 1 the link button is shown and
// the filters hidden. Modes 0 and 3 show the HPF, and the LPF only on the subwoofer. Mode 2 hides
// both filters and leaves the button as it was.
void CWidgetOutChannel::layoutAuxPair()
{
    const int ch = m_device->currentChannel();
    const bool centre = ch == CH_CENTER;
    switch (auxMode) {
    case 0:
        ButtonMicLink->hide();
        widget_HighPass->show();
        widget_LowPass->setVisible(!centre);
        break;
    case 1:
        ButtonMicLink->show();
        widget_HighPass->hide();
        widget_LowPass->hide();
        break;
    case 2:
        widget_HighPass->hide();
        widget_LowPass->hide();
        break;
    case 3:
        widget_HighPass->show();
        widget_LowPass->setVisible(!centre);
        break;
    default:
        break;
    }
}

// Stores the aux mode and, on a subwoofer or centre page, relayouts it. On the centre, modes above
// 1 change no layout.
void CWidgetOutChannel::changeAuxMode(int mode)
{
    if (m_nChannel != CH_MIC_A && m_nChannel != CH_MIC_B)
        ButtonMicLink->setText(uiText(chinese(), "LINK L/R", "环绕链接左/右"));
    auxMode = static_cast<unsigned char>(mode);
    if (m_nChannel != CH_SUB && m_nChannel != CH_CENTER)
        return;
    if (m_nChannel == CH_CENTER && auxMode > 1)
        return;
    layoutAuxPair();
    // Only mode 1 pairs the subwoofer with the centre.
    if (auxMode != 1)
        return;
    // Linked in mode 1: the subwoofer takes the centre's all-bypass and its first three bands in
    // the model. setBandGainNoSend is used with false, as elsewhere in the page.
    if (programImage[ImageOffset::SURROUND_LINK] != 0) {
        ButtonMicLink->setChecked(true);
        // Linked as a pair, the subwoofer takes the centre's equaliser in the model.
        m_device->setPeqAllBypass(CH_SUB, m_device->peqAllBypass(CH_CENTER));
        for (int b = 0; b < 3; ++b) {
            m_device->setBandBypass(CH_SUB, b, m_device->bandBypass(CH_CENTER, b));
            m_device->setBandType(CH_SUB, b, m_device->bandType(CH_CENTER, b));
            m_device->setBandFreq(CH_SUB, b, m_device->bandFreq(CH_CENTER, b));
            m_device->setBandGainNoSend(CH_SUB, b, m_device->bandGain(CH_CENTER, b), false);
            m_device->setBandQ(CH_SUB, b, m_device->bandQ(CH_CENTER, b));
        }
    } else {
        ButtonMicLink->setChecked(false);
    }
}

// Loads the band controls from the model's current channel while m_loading is set. Bands 1 to 3
// are always loaded, and further bands only up to the channel's band count.
void CWidgetOutChannel::refreshBands()
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    const int ch = m_device->currentChannel();
    const int n = bandCount(ch);
    const int allBypass = m_device->peqAllBypass(ch);
    qDebug() << "ch" << ch << allBypass;
    btnBypass->setChecked(allBypass != 0);
    for (int k = 1; k <= BANDS; ++k) {
        if (k > 3 && k > n)
            break;
        const int b = k - 1;
        const BandControls &band = bands[b];
        const int gain = m_device->bandGain(ch, b);
        const int type = m_device->bandType(ch, b);
        band.freqBox->setValue(m_device->bandFreq(ch, b));
        // Raw gain to dB: 205 shows as −3.5.
        band.gainBox->setValue((gain - GAIN_ZERO_DB) / 10.0);
        band.gainSlider->setValue(gain);
        band.qBox->setValue(m_device->bandQ(ch, b));
        // The Q box shows only for type 0.
        band.qBox->setVisible(type == 0);
        setBandTypeButtons(b, type);
        band.bypass->setChecked(m_device->bandBypass(ch, b) > 0);
        // Band 7 hides its gain controls for the gainless type.
        if (k == 7) {
            const bool hasGain = type != TYPE_GAINLESS;
            band.gainBox->setVisible(hasGain);
            band.gainSlider->setVisible(hasGain);
            band.zeroDb->setVisible(hasGain);
        }
    }
}

// Loads a slope code into the two lists, for example code 8 gives type index 1 and slope index 2.
// Codes from 1 to highestCode count: 9 allows slopes up to index 2, and 6 up to index 1.
void CWidgetOutChannel::loadSlopeLists(int code, QComboBox *typeList, QComboBox *slopeList, int highestCode)
{
    if (code >= 1 && code <= highestCode) {
        typeList->setCurrentIndex((code - 1) % 3);
        slopeList->setCurrentIndex((code - 1) / 3);
        return;
    }
    // Lists that cannot show the model's code name no filter rather than a stale one, so
    // that a frequency change reads no code from them.
    typeList->setCurrentIndex(-1);
}

// Loads the cut-off frequencies and slope lists from the model for m_nChannel. Main channels are
// skipped.
void CWidgetOutChannel::refreshCrossover()
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    const int ch = m_nChannel;
    if (ch < 0 || ch >= CHANNELS || ch == CH_MAIN_L || ch == CH_MAIN_R)
        return;

    const int hpf = m_device->hpfFreq(ch);
    sldrOutHPFFreq->setValue(hpf);
    spbxOutHPFFreq->setValue(hpf);

    const int lpf = m_device->lpfFreq(ch);
    // The subwoofer slider takes the full LPF value, while its box is limited to 35..275. An LPF
    // of 300 shows 275 in the box.
    if (ch == CH_SUB) {
        sldrOutLPFFreq->setValue(lpf);
        spbxOutLPFFreq->setRange(35, SUB_FLAT_LPF_FROM);
        spbxOutLPFFreq->setValue(std::min(lpf, SUB_FLAT_LPF_FROM));
        allowLinkwitzRiley();
        qDebug() << "tvalue" << m_device->hpfSlope(ch) << "m_nChannel" << m_nChannel;
    } else if (ch != CH_CENTER) {
        sldrOutLPFFreq->setValue(lpf);
        spbxOutLPFFreq->setValue(lpf);
    }

    const int hpfCode = m_device->hpfSlope(ch);
    const int lpfCode = m_device->lpfSlope(ch);
    // Each channel loads its codes into the lists that layoutChannel shows for it. The centre
    // allows codes up to 6 only.
    switch (ch) {
    case CH_MIC_A:
    case CH_MIC_B:
    case CH_MUSIC_L:
    case CH_MUSIC_R:
        loadSlopeLists(hpfCode, cbxHPFSlope, cbxHPFdB, 9);
        loadSlopeLists(lpfCode, cbxLPFSlope, cbxLPFdB, 9);
        break;
    case CH_SUB:
        loadSlopeLists(hpfCode, cbxHPFSlope, cbxHPFdB_2, 9);
        loadSlopeLists(lpfCode, cbxLPFSlope, cbxLPFdB_3, 9);
        break;
    case CH_CENTER:
        loadSlopeLists(hpfCode, cbxHPFSlope, cbxHPFdB_2, 6);
        break;
    case CH_SURROUND_L:
    case CH_SURROUND_R:
        loadSlopeLists(hpfCode, cbxHPFSlope, cbxHPFdB_3, 9);
        loadSlopeLists(lpfCode, cbxLPFSlope, cbxLPFdB_3, 9);
        break;
    default:
        break;
    }
}

// Places the band strips side by side. Mode 0 uses a 60 px pitch, so the 60 px strips touch. Mode
// 1 uses 72 px, leaving 12 px gaps: band 3 then starts at x = 144. Other modes are ignored.
void CWidgetOutChannel::layoutBands(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    const int pitch = mode == 0 ? 60 : 72;
    for (int k = 1; k <= BANDS; ++k) {
        bands[k - 1].strip->setGeometry(pitch * (k - 1), 17, 60, 310);
        bands[k - 1].number->setGeometry(20 + pitch * (k - 1), 0, 28, 17);
    }
}

// Sets every text, font and palette of the page in the model's language. The link button text
// follows the channel shown.
void CWidgetOutChannel::retranslate()
{
    const bool zh = chinese();
    label_5->setText(uiText(zh, "HP", "低切"));
    label_6->setText(uiText(zh, "LP", "高切"));
    btnOutEQReset->setText(uiText(zh, "Reset", "均衡全复位"));
    btnBypass->setText(uiText(zh, "All Bypass", "均衡全直通"));
    if (m_nChannel == CH_MIC_A || m_nChannel == CH_MIC_B)
        ButtonMicLink->setText(uiText(zh, "LINK A/B", "麦克风链接A/B"));
    else
        ButtonMicLink->setText(uiText(zh, "LINK L/R", "环绕链接左/右"));
    // The unit stands in the caption: beside five digits the box has no room for it.
    for (QLabel *caption : {label_15, label_16})
        caption->setText(uiText(zh, "Freq(Hz)", "频率(Hz)"));
    for (QLabel *caption : {label_23, label_24})
        caption->setText(uiText(zh, "Slope", "斜率"));
    for (QLabel *caption : {label_7, label_8})
        caption->setText(uiText(zh, "Type", "类型"));
    // Only entries 0 and 1 are renamed here. Entry 2 is named by allowLinkwitzRiley.
    for (QComboBox *list : {cbxHPFSlope, cbxLPFSlope}) {
        list->setItemText(0, uiText(zh, "Bessel", "贝塞尔"));
        list->setItemText(1, uiText(zh, "Butwrth", "巴特沃斯"));
    }

    // Headings use 9-point and captions 8-point type in the language's face.
    const QString family = zh ? QStringLiteral("微软雅黑") : QStringLiteral("Arial");
    QFont titleFont(family, 9);
    for (QWidget *widget :
         {static_cast<QWidget *>(label_5), static_cast<QWidget *>(label_6), static_cast<QWidget *>(btnOutEQReset),
          static_cast<QWidget *>(btnBypass), static_cast<QWidget *>(ButtonMicLink)}) {
        widget->setFont(titleFont);
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, QColor(244, 185, 124));
        widget->setPalette(palette);
    }
    QFont captionFont(family, 8);
    for (QLabel *caption : {label_15, label_16, label_23, label_24, label_7, label_8}) {
        caption->setFont(captionFont);
        QPalette palette = caption->palette();
        palette.setColor(QPalette::Window, Qt::black);
        caption->setPalette(palette);
    }
    // Bypass pictures in the form of the current language.
    for (const BandControls &band : bands)
        band.bypass->setStyleSheet(bypassButtonStyle(band.bypass->objectName(), zh));
}

// ---- tick ----

void CWidgetOutChannel::onTimeOut()
{
    // Retranslates only when the model's language changed since the last tick or construction.
    const unsigned char language = m_device->isChineseUi() ? 1 : 0;
    if (language != languageShown) {
        languageShown = language;
        retranslate();
    }
    // Covers, filter area and titles are placed on every tick that shows a channel in range.
    m_nChannel = m_device->currentChannel();
    const bool channelShown = m_nChannel >= 0 && m_nChannel < CHANNELS;
    if (channelShown) {
        placeCovers();
        placeFilterArea();
        showGroupTitles();
    }

    // Each pending edit carries its channel, so a channel switched in the meantime neither
    // receives it nor keeps it from reaching its own.
    // The band tables are walked only while an edit waits in them.
    if (m_bandEditsPending)
        applyPendingBandValues();
    // Counted on every tick, whether or not anything is pending.
    if (++tickCount > TICK_WRAP)
        tickCount = 0;
    // Sends the gains pending at the time of every third tick.
    if (m_bandEditsPending && tickCount % GAIN_SEND_EVERY == 0)
        sendPendingGains();
    if (m_bandEditsPending)
        m_bandEditsPending = bandEditsPending();
    // Filter targets are compared with the model on every tick, not only when a band edit waits.
    applyPendingFilters();

    // When linkChangesWait reports true the links are left for a later tick. Otherwise a false
    // return from sendPendingLinks ends the tick before the status poll.
    if (!linkChangesWait() && !sendPendingLinks())
        return;

    // A closed window shows no status: the poll would only keep the closing link busy.
    if (channelShown && !appObject->m_usbLinkLost && !appObject->windowClosed()) {
        if (++statusPollCount > STATUS_POLL_AFTER) {
            statusPollCount = 0;
            m_device->readStatus();
        }
    }
}

// Applies every pending band value that differs from the model, for every channel up to its band
// count. Frequency, type, bypass and Q counters drop by one per tick even when the model already
// held the value.
void CWidgetOutChannel::applyPendingBandValues()
{
    for (int ch = 0; ch < CHANNELS; ++ch) {
        const int n = bandCount(ch);
        for (int b = 0; b < n; ++b) {
            if (freqPending[ch][b] > 0) {
                if (m_device->bandFreq(ch, b) != freqValue[ch][b])
                    applyBandValue(ch, b, BandParam::Freq);
                --freqPending[ch][b];
            }
            if (typePending[ch][b] > 0) {
                if (m_device->bandType(ch, b) != typeValue[ch][b])
                    applyBandValue(ch, b, BandParam::Type);
                --typePending[ch][b];
            }
            if (bypassPending[ch][b] > 0) {
                if (m_device->bandBypass(ch, b) != bypassValue[ch][b])
                    applyBandValue(ch, b, BandParam::Bypass);
                --bypassPending[ch][b];
            }
            // Gains go into the model here without a send, and their counter is left for
            // sendPendingGains.
            if (gainPending[ch][b] > 0 && m_device->bandGain(ch, b) != gainValue[ch][b]) {
                const int partner = linkedPartner(ch, auxMode == 1);
                if (partner >= 0) {
                    if (ch == CH_SUB || ch == CH_CENTER)
                        qDebug() << "outchlink:" << programImage[ImageOffset::SURROUND_LINK];
                    // A linked pair gets the gain on both channels, the lower first.
                    m_device->setBandGainNoSend(std::min(ch, partner), b, gainValue[ch][b], false);
                    m_device->setBandGainNoSend(std::max(ch, partner), b, gainValue[ch][b], false);
                } else {
                    m_device->setBandGainNoSend(ch, b, gainValue[ch][b], false);
                }
                // Reads back what the model kept, so that the later send carries that value and
                // the next tick finds nothing to change.
                gainValue[ch][b] = m_device->bandGain(ch, b);
                if (partner >= 0) {
                    notifyCurves(std::min(ch, partner));
                    notifyCurves(std::max(ch, partner));
                } else {
                    notifyCurves(ch);
                }
            }
            if (qPending[ch][b] > 0) {
                if (m_device->bandQ(ch, b) != qValue[ch][b])
                    applyBandValue(ch, b, BandParam::Q);
                --qPending[ch][b];
            }
        }
    }
}

// True while any counter in the five tables is above 0. Any value left counts, so the tick keeps
// walking the tables until every one is back at 0.
bool CWidgetOutChannel::bandEditsPending() const
{
    for (const BandTable *table : {&freqPending, &gainPending, &qPending, &typePending, &bypassPending}) {
        for (const auto &channel : *table) {
            for (const int pending : channel) {
                if (pending > 0)
                    return true;
            }
        }
    }
    return false;
}

// Sends each pending gain and lowers its counter. A capped counter of 2 sends the same gain on two
// successive third ticks.
void CWidgetOutChannel::sendPendingGains()
{
    for (int ch = 0; ch < CHANNELS; ++ch) {
        const int n = bandCount(ch);
        for (int b = 0; b < n; ++b) {
            if (gainPending[ch][b] <= 0)
                continue;
            // A linked band is sent once, to the pair's first channel.
            const int target = linkedPartner(ch, auxMode == 1) >= 0 ? pairFirstChannel(ch) : ch;
            m_device->setBandGain(target, b, gainValue[ch][b], false);
            --gainPending[ch][b];
        }
    }
}

// Puts one non-gain band value into the model, reads back what the model kept, and sends the
// band's whole word. Gain takes the path through applyPendingBandValues and sendPendingGains
// instead.
void CWidgetOutChannel::applyBandValue(int ch, int band, BandParam param)
{
    // Setter and getter for the parameter, for one channel. Gain has no action in either.
    const auto set = [this, band, param](int c, int v) {
        switch (param) {
        case BandParam::Freq:
            m_device->setBandFreq(c, band, v);
            break;
        case BandParam::Type:
            m_device->setBandType(c, band, v);
            break;
        case BandParam::Bypass:
            m_device->setBandBypass(c, band, v);
            break;
        case BandParam::Q:
            m_device->setBandQ(c, band, v);
            break;
        case BandParam::Gain:
            break;
        }
    };
    const auto get = [this, band, param](int c) {
        switch (param) {
        case BandParam::Freq:
            return m_device->bandFreq(c, band);
        case BandParam::Type:
            return m_device->bandType(c, band);
        case BandParam::Bypass:
            return m_device->bandBypass(c, band);
        case BandParam::Q:
            return m_device->bandQ(c, band);
        case BandParam::Gain:
            break;
        }
        return 0;
    };
    // Points at the stored target, so the read-back below replaces it with the model's value.
    int *value = nullptr;
    switch (param) {
    case BandParam::Freq:
        value = &freqValue[ch][band];
        break;
    case BandParam::Type:
        value = &typeValue[ch][band];
        break;
    case BandParam::Bypass:
        value = &bypassValue[ch][band];
        break;
    case BandParam::Q:
        value = &qValue[ch][band];
        break;
    case BandParam::Gain:
        return;
    }

    // Band index as the device command takes it.
    const auto b = static_cast<unsigned char>(band);
    const int partner = linkedPartner(ch, auxMode == 1);
    if (partner >= 0) {
        const int low = std::min(ch, partner);
        const int high = std::max(ch, partner);
        set(low, *value);
        set(high, *value);
        // The model clamps by band type: what it holds goes out, read from the pair's
        // reference channel, once, to the channel the device addresses the pair by.
        int readFrom = ch;
        // The subwoofer and centre pair reads from the centre, and a surround pair's frequency
        // from surround L. Anything else reads from the edited channel.
        if (low == CH_SUB)
            readFrom = CH_CENTER;
        else if (low == CH_SURROUND_L && param == BandParam::Freq)
            readFrom = CH_SURROUND_L;
        *value = get(readFrom);
        // One send for the pair, addressed by its first channel, carrying the word of the channel
        // read from. Both channels' curves are redrawn.
        m_device->sendBandWord(static_cast<unsigned char>(pairFirstChannel(ch)), b,
                               m_device->bandWord(static_cast<unsigned char>(readFrom), b));
        notifyCurves(low);
        notifyCurves(high);
    } else {
        set(ch, *value);
        *value = get(ch);
        m_device->sendBandWord(static_cast<unsigned char>(ch), b,
                               m_device->bandWord(static_cast<unsigned char>(ch), b));
        notifyCurves(ch);
    }
}

// Applies each channel's pending cut-off targets that differ from the model. A linked pair gets
// the value in the model on both channels, and the send goes to the channel itself.
void CWidgetOutChannel::applyPendingFilters()
{
    for (int ch = 0; ch < CHANNELS; ++ch) {
        if (hpfPending[ch] > 0) {
            if (m_device->hpfFreq(ch) != hpfValue[ch]) {
                // The subwoofer's HPF is kept below its LPF here as well: with the LPF at 200, a
                // target of 250 becomes 199.
                if (ch == CH_SUB)
                    hpfValue[ch] = std::min(hpfValue[ch], m_device->lpfFreq(CH_SUB) - 1);
                const int partner = linkedPartner(ch, false);
                if (partner >= 0) {
                    m_device->setHpfFreq(std::min(ch, partner), hpfValue[ch]);
                    m_device->setHpfFreq(std::max(ch, partner), hpfValue[ch]);
                }
                m_device->setHpfFreq(ch, hpfValue[ch]);
                m_device->sendHpfFreq(ch, hpfValue[ch]);
                // Takes back what the model kept, so the next comparison matches.
                hpfValue[ch] = m_device->hpfFreq(ch);
                notifyCurves(ch);
                // For the channel shown, the box takes the value without counting as an edit, and
                // the slope the shown lists name is re-sent unless the position is flat.
                if (ch == m_nChannel) {
                    {
                        const QScopedValueRollback<bool> loading(m_loading, true);
                        spbxOutHPFFreq->setValue(hpfValue[ch]);
                    }
                    applyHpfFreq(hpfValue[ch]);
                }
            }
            // One tick per pending mark, whether or not anything was sent.
            --hpfPending[ch];
        }
        if (lpfPending[ch] > 0) {
            // The centre and main L pages show no low-pass: a value for them has no control to
            // come from and is dropped without holding up the rest of the tick.
            if (m_device->lpfFreq(ch) != lpfValue[ch] && ch != CH_CENTER && ch != CH_MAIN_L) {
                // The subwoofer's LPF is kept above its HPF: with the HPF at 120, a target of 100
                // becomes 121.
                if (ch == CH_SUB && lpfValue[ch] <= m_device->hpfFreq(CH_SUB))
                    lpfValue[ch] = m_device->hpfFreq(CH_SUB) + 1;
                const int partner = linkedPartner(ch, false);
                if (partner >= 0) {
                    m_device->setLpfFreq(std::min(ch, partner), lpfValue[ch]);
                    m_device->setLpfFreq(std::max(ch, partner), lpfValue[ch]);
                }
                m_device->setLpfFreq(ch, lpfValue[ch]);
                m_device->sendLpfFreq(ch, lpfValue[ch]);
                lpfValue[ch] = m_device->lpfFreq(ch);
                notifyCurves(ch);
                if (ch == m_nChannel) {
                    {
                        const QScopedValueRollback<bool> loading(m_loading, true);
                        spbxOutLPFFreq->setValue(lpfValue[ch]);
                    }
                    applyLpfFreq(lpfValue[ch]);
                }
            }
            --lpfPending[ch];
        }
    }
}

// Sends each pending link switch and, for a switch to on, reads the linked program back. The
// counter is capped at two and lowered before the online check, so a send found offline uses up
// that count. Returns false when the device is offline or the window closed.
bool CWidgetOutChannel::sendPendingLinks()
{
    if (surroundLinkPending > 0) {
        surroundLinkPending = std::min<unsigned char>(surroundLinkPending, MAX_PENDING) - 1;
        if (!m_device->isOnline())
            return false;
        // Waits 100 ms after each link command before the read-back starts.
        m_device->sendCenterParam(AUX_LINK_PARAM, surroundLinkValue);
        delayMs(100);
        // A window closed during the wait wants nothing more read or sent.
        if (appObject->windowClosed())
            return false;
        if (surroundLinkValue != 0)
            readBackLinkedProgram(linkProgress, this);
    }
    // Microphone link, handled like the surround link.
    if (micLinkPending > 0) {
        micLinkPending = std::min<unsigned char>(micLinkPending, MAX_PENDING) - 1;
        if (!m_device->isOnline())
            return false;
        m_device->sendMicParam(MIC_LINK_PARAM, micLinkValue);
        delayMs(100);
        if (appObject->windowClosed())
            return false;
        if (micLinkValue != 0)
            readBackLinkedProgram(linkProgress, this);
    }
    return true;
}

// Places the cover widgets over the parts of the page that are locked or held by automatic mode.
// It runs on every tick, so geometry goes through setGeometryIfChanged.
void CWidgetOutChannel::placeCovers()
{
    const DeviceParams params = m_device->deviceParams();
    // A lock counts only when bit 0x01 of byte 0 is set as well as the channel's own bit.
    const auto locked = [&params](int byte, int bit) { return (params[0] & 1) && (params[byte] & bit); };
    // Automatic mode is a MANUAL_MODE byte of 0 in the shared image.
    const bool autoMode = programImage[ImageOffset::MANUAL_MODE] == 0;
    const auto place = [](QWidget *cover, CoverRect r, bool shown) {
        setGeometryIfChanged(cover, QRect(r.x, r.y, r.w, r.h));
        cover->setVisible(shown);
    };
    const auto hideAll = [](std::initializer_list<QWidget *> covers) {
        for (QWidget *cover : covers)
            cover->hide();
    };

    // Each channel sets the covers it uses and hides the others, so covers placed for the previous
    // channel do not stay.
    switch (m_nChannel) {
    case CH_MIC_A:
    case CH_MIC_B: {
        const bool lock = locked(1, 0x02);
        place(THR_ProgLock_par, {0, 0, 905, 330}, lock);
        place(THR_ProgLock_parHLP, {10, 0, 350, 82}, lock);
        THR_prog_Eq->setVisible(lock);
        hideAll({THR_DanceAuto, THR_DanceAuto_hlp, THR_DanceAuto_Eq, THR_param_3_1});
        break;
    }
    case CH_MUSIC_L:
    case CH_MUSIC_R: {
        const bool lock = locked(2, 0x02);
        place(THR_ProgLock_par, {0, 0, 708, 330}, lock);
        THR_prog_Eq->setVisible(lock);
        hideAll({THR_ProgLock_parHLP, THR_DanceAuto, THR_DanceAuto_hlp, THR_DanceAuto_Eq, THR_param_3_1});
        break;
    }
    case CH_ECHO:
    case CH_REVERB: {
        const bool lock = locked(1, 0x04);
        place(THR_ProgLock_par, {0, 0, 300, 330}, lock);
        place(THR_ProgLock_parHLP, {10, 0, 300, 82}, lock);
        THR_prog_Eq->setVisible(lock);
        hideAll({THR_DanceAuto, THR_DanceAuto_hlp, THR_DanceAuto_Eq, THR_param_3_1});
        break;
    }
    // The subwoofer and the centre have their own lock bits and cover sizes, and both are covered
    // in automatic mode.
    case CH_SUB:
    case CH_CENTER: {
        const bool sub = m_nChannel == CH_SUB;
        const bool lock = sub ? locked(2, 0x20) : locked(2, 0x80);
        place(THR_ProgLock_par, {0, 0, 204, 330}, lock);
        place(THR_ProgLock_parHLP, sub ? CoverRect{10, 0, 350, 82} : CoverRect{10, 35, 350, 35}, lock);
        THR_prog_Eq->setVisible(lock);
        place(THR_DanceAuto, sub ? CoverRect{0, 83, 300, 400} : CoverRect{50, 83, 204, 330}, autoMode);
        place(THR_DanceAuto_hlp, {0, 0, 360, 82}, autoMode);
        THR_DanceAuto_Eq->setVisible(autoMode);
        THR_param_3_1->hide();
        break;
    }
    // Main pages are covered by their lock and, separately, in automatic mode.
    case CH_MAIN_L:
    case CH_MAIN_R: {
        const bool lock = locked(3, 0x01);
        place(THR_ProgLock_par, {0, 0, 600, 330}, lock);
        THR_prog_Eq->setVisible(lock);
        place(THR_DanceAuto, {10, 100, 600, 310}, autoMode);
        THR_DanceAuto_Eq->setVisible(autoMode);
        hideAll({THR_ProgLock_parHLP, THR_DanceAuto_hlp, THR_param_3_1});
        break;
    }
    case CH_SURROUND_L:
    case CH_SURROUND_R: {
        place(THR_ProgLock_par, {0, 0, 905, 330}, locked(1, 0x80));
        place(THR_DanceAuto, {0, 15, 380, 300}, autoMode);
        place(THR_param_3_1, {0, 315, 630, 100}, autoMode);
        // Nothing else of this page is under the surround lock or the automatic mode.
        hideAll({THR_ProgLock_parHLP, THR_prog_Eq, THR_DanceAuto_hlp, THR_DanceAuto_Eq});
        break;
    }
    default:
        break;
    }
}

// Places the frequency, slope and type controls inside the two filter areas for the channel shown,
// in fixed pixel rectangles.
void CWidgetOutChannel::placeFilterArea()
{
    // The frequency controls of both filters stand alike; their widths follow the page. The
    // slider starts after the caption, which names the unit ("Freq(Hz)").
    const auto placeFrequencyControls = [this](int areaWidth, int boxX, int sliderWidth) {
        for (QWidget *area : {widget_HighPassin, widget_LowPassin})
            setGeometryIfChanged(area, QRect(41, 0, areaWidth, 35));
        for (QWidget *caption : {label_15, label_16})
            setGeometryIfChanged(caption, QRect(3, 6, 44, 25));
        for (QWidget *box : {spbxOutHPFFreq, spbxOutLPFFreq})
            setGeometryIfChanged(box, QRect(boxX, 6, 46, 23));
        for (QWidget *slider : {sldrOutHPFFreq, sldrOutLPFFreq})
            setGeometryIfChanged(slider, QRect(48, 6, sliderWidth, 25));
    };
    // Layout for channels with slope lists: a narrower frequency area leaves room for the captions
    // and for the slope list above the type list, on each filter side.
    const auto placeControls = [this, &placeFrequencyControls](QComboBox *hpfSlope, QComboBox *lpfSlope) {
        placeFrequencyControls(304, 150, 101);
        for (QLabel *caption : {label_23, label_24})
            setGeometryIfChanged(caption, QRect(206, 1, 31, 16));
        for (QLabel *caption : {label_7, label_8})
            setGeometryIfChanged(caption, QRect(206, 15, 31, 16));
        setGeometryIfChanged(hpfSlope, QRect(240, 1, 60, 15));
        setGeometryIfChanged(lpfSlope, QRect(240, 1, 60, 15));
        setGeometryIfChanged(cbxHPFSlope, QRect(240, 17, 60, 15));
        setGeometryIfChanged(cbxLPFSlope, QRect(240, 17, 60, 15));
        label_line1->show();
        label_line2->show();
    };

    switch (m_nChannel) {
    case CH_MIC_A:
    case CH_MIC_B:
        setGeometryIfChanged(widget_HighPass, QRect(10, 5, 350, 35));
        setGeometryIfChanged(widget_LowPass, QRect(10, 45, 350, 35));
        placeControls(cbxHPFdB, cbxLPFdB);
        break;
    case CH_SUB:
        setGeometryIfChanged(widget_HighPass, QRect(10, 5, 350, 35));
        setGeometryIfChanged(widget_LowPass, QRect(10, 45, 350, 35));
        placeControls(cbxHPFdB_2, cbxLPFdB_3);
        break;
    // The centre places only its high-pass, one row lower.
    case CH_CENTER:
        setGeometryIfChanged(widget_HighPass, QRect(10, 35, 350, 35));
        placeControls(cbxHPFdB_2, cbxLPFdB);
        break;
    case CH_SURROUND_L:
    case CH_SURROUND_R:
        setGeometryIfChanged(widget_HighPass, QRect(10, 5, 350, 35));
        setGeometryIfChanged(widget_LowPass, QRect(10, 45, 350, 35));
        placeControls(cbxHPFdB_3, cbxLPFdB_3);
        break;
    // Echo and reverb have no lists: a wider slider, the box further right, and no separator
    // lines.
    case CH_ECHO:
    case CH_REVERB:
        setGeometryIfChanged(widget_HighPass, QRect(10, 5, 350, 35));
        setGeometryIfChanged(widget_LowPass, QRect(10, 45, 350, 35));
        placeFrequencyControls(259, 210, 136);
        label_line1->hide();
        label_line2->hide();
        break;
    default:
        break;
    }
}

/*
 * Shows and edits the delays, switches and phases of outputs 4 and 5 and the subwoofer limiter
 * with its transfer curve. Slots store an edit in a member, usually set the device model at once,
 * and raise a pending counter; timeOut first takes a handle moved on the curve, then
 * sendPendingValues turns raised counters into device sends and writes phases and limiter times
 * into the program image. Device events enter through refresh, which emits notifyRefresh, and
 * onRefresh re-reads the dance bank before it handles any event. A program load copies delay words
 * from the image into the model, then updateWidgets pushes the limiter bytes into the model and
 * shows everything.
 */
#include "pages/output/Formdelaycompress.h"

#include "app/CNOVARIK.h"
#include "app/UiText.h"
#include "controls/UserEdit.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

using namespace AuxPairPage;

namespace {

// Model channel numbers of the subwoofer and centre outputs; delays, switches and compressor
// values are addressed by them.
constexpr int SUB = 4;
constexpr int CENTRE = 5;
// Bit 7 of the byte after a delay word. importProgram stores either 0 or this value as a switch,
// which is why the buttons test for equality with it.
constexpr unsigned char SWITCH_ON = 0x80;
// Parameter id that sendSubParam and sendCenterParam take for the phase byte.
constexpr unsigned char PHASE_ID = 7;

// Where a program keeps each output's delay word, in the order they are taken.
struct DelayWordByte
{
    int channel;
    int byte;
};
// importProgram walks these entries in order. Each delay word starts at `byte`, and the switch bit
// sits in `byte + 1`.
constexpr DelayWordByte DELAY_WORDS[] = {
    {2, 202}, {3, 229}, {7, 260}, {8, 303}, {SUB, SUB_DELAY_BYTE}, {CENTRE, CENTRE_DELAY_BYTE}, {9, 426}, {10, 469}};
// Keeps the low 15 bits of a delay word as tenths of a millisecond. Example: 0x81F4 gives 0x01F4 =
// 500, shown as 50.0 ms.
constexpr int DELAY_MASK = 0x7FFF;

// The dynamics records of the subwoofer and the centre in a program.
constexpr int SUB_KNEE = 2047;
// Attack and release are two-byte words read with imageWord, so release lies two bytes after
// attack: 2050 and 2052.
constexpr int SUB_THRESHOLD = 2048;
constexpr int SUB_RATIO = 2049;
constexpr int SUB_ATTACK = 2050;
constexpr int SUB_RELEASE = 2052;
// The centre keeps only knee, threshold and ratio here; attack and release are handled for the
// subwoofer only.
constexpr int CENTRE_KNEE = 2054;
constexpr int CENTRE_THRESHOLD = 2055;
constexpr int CENTRE_RATIO = 2056;

// Delay words and the subwoofer release go out on ticks whose count is a multiple of this. Every
// other pending value goes out on every tick.
constexpr int SEND_DELAYS_EVERY = 3;
// The tick counter runs from 0 to this value and then starts again at 0, so it never overflows.
constexpr int TICK_COUNT_WRAP = 10000;

// The outputs page shows the subwoofer and the centre; other page types name no group.
constexpr int SUB_PAGE = 4;
constexpr int CENTRE_PAGE = 5;
// Page types 0 to 11 load their channel's curve in showPageType; any other type leaves the curve
// as it is.
constexpr int PAGE_CHANNELS = 12;

// The three cover panels are laid over this area so that, when shown, they hide the controls
// beneath them.
const QRect COVER_AREA(0, 0, 590, 340);

// Sets both controls from one value in tenths. For example, 125 puts the slider at 125 and the box
// at 12.5. The blockers keep the value slots from firing and raising sends again.
void showTenths(QSlider *slider, QDoubleSpinBox *box, int tenths)
{
    const QSignalBlocker sliderQuiet(slider);
    const QSignalBlocker boxQuiet(box);
    // A program's delay word may be longer than the controls reach; the model keeps it whole.
    slider->setValue(tenths);
    box->setValue(tenths / 10.0);
}

} // namespace

Formdelaycompress::Formdelaycompress(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    UserEdit::watchSpinBoxes(this);
    // A widget class of its own paints its style sheet's background only when asked to.
    setAttribute(Qt::WA_StyledBackground);
    useCLocale(this);

    IDEVICE *device = appObject->m_device;
    device->attach(this);
    // refresh only emits the signal; this connection is how every device event reaches onRefresh.
    connect(this, &Formdelaycompress::notifyRefresh, this, &Formdelaycompress::onRefresh);
    // The rows bind a slider, its box and a callback. The row decides when an edit reaches
    // thresholdEdited or ratioEdited.
    m_threshold = {comp_Slider_26, compSpinBox_25, &m_limiterThreshold, [this](int raw) { thresholdEdited(raw); }};
    m_ratio = {comp_Slider_28, comp_comboBox_17, [this](int index) { ratioEdited(index); }};
    // A finished typed threshold is handed to the row, not only to the value-changed path.
    connect(compSpinBox_25, &QAbstractSpinBox::editingFinished, this, [this] { m_threshold.boxFinished(); });

    // initMembers ends in updateWidgets, which writes the zeroed limiter knee, ratio and threshold
    // into the model's subwoofer compressor.
    initMembers();
    // The curve spans -40 to 0 dB, the range loadCurve produces from raw 0 to 80 (raw times 0.5,
    // minus 40).
    Compwidget->thresholdMax = 0.0f;
    Compwidget->thresholdMin = -40.0f;
    Compwidget->ratioHandleOn = 1;
    // No handle has been moved yet: the first tick must not store the curve's start.
    Compwidget->lastMovedHandle = -1;
    Compwidget->update();
    for (QWidget *cover : {static_cast<QWidget *>(THR_DanceAuto), Thr_compress_cent, Thr_compress_sub})
        cover->setGeometry(COVER_AREA);
    // The covers stay hidden until timeOut or showPageType decides to show them.
    THR_DanceAuto->hide();
    Thr_compress_cent->hide();
    Thr_compress_sub->hide();
    // Read once here for construction; timeOut reads it again on every tick.
    m_chinese = device->isChineseUi() ? 1 : 0;
}

Formdelaycompress::~Formdelaycompress()
{
    leaveModel(this, this);
}

void Formdelaycompress::refresh(int cmd, int arg1, int arg2)
{
    emit notifyRefresh(cmd, arg1, arg2);
}

// Zeroing every pending counter means the first tick sends nothing. m_shownLanguage and
// m_phasesShown are left as they are.
void Formdelaycompress::initMembers()
{
    m_danceBank = 0;
    m_subDelay = m_centerDelay = 0;
    m_subSwitch = m_centerSwitch = 0;
    m_subPhase = m_centerPhase = 0;
    m_limiterKnee = m_limiterThreshold = m_limiterRatio = 0;
    m_limiterAttack = m_limiterRelease = 0;
    m_centerLimiterKnee = m_centerLimiterThreshold = m_centerLimiterRatio = 0;
    m_subMode = 0;
    m_limiterChannel = 0;
    m_tickCount = 0;
    for (unsigned char *pending :
         {&m_subDelayPending, &m_centerDelayPending, &m_subPhasePending, &m_centerPhasePending, &m_limiterKneePending,
          &m_limiterThresholdPending, &m_limiterRatioPending, &m_limiterAttackPending, &m_limiterReleasePending,
          &m_centerLimiterKneePending, &m_centerLimiterThresholdPending, &m_centerLimiterRatioPending})
        *pending = 0;
    updateWidgets();
}

// ---- what the page shows ----

void Formdelaycompress::updateWidgets()
{
    // Delays and switches come from the model into the page, while the next three calls go the
    // other way, from the page's limiter bytes into the model.
    showDelaysFromModel();
    IDEVICE *device = appObject->m_device;
    device->setCompKnee(SUB, m_limiterKnee);
    device->setCompRatio(SUB, m_limiterRatio);
    device->setCompThreshold(SUB, m_limiterThreshold);
    showSubLimiter();
    {
        // Blocked so that showing attack and release does not raise their pending sends.
        const QSignalBlocker attackSlider(subSlider_21);
        const QSignalBlocker attackBox(spinBox_sub9);
        const QSignalBlocker releaseSlider(subSlider_22);
        const QSignalBlocker releaseBox(spinBox_sub10);
        subSlider_21->setValue(m_limiterAttack);
        spinBox_sub9->setValue(m_limiterAttack);
        subSlider_22->setValue(m_limiterRelease);
        spinBox_sub10->setValue(m_limiterRelease);
    }
    // The compressor panel is shown only when the model's current channel is the subwoofer; it is
    // never hidden here.
    if (device->currentChannel() == SUB)
        comp_widget_comp->show();
    // The curve is read from the model, which now holds the values written just above.
    loadCurve(SUB);
}

void Formdelaycompress::showDelaysFromModel()
{
    IDEVICE *device = appObject->m_device;
    m_subSwitch = static_cast<unsigned char>(device->channelSwitch(SUB));
    m_subDelay = device->channelDelay(SUB);
    m_centerSwitch = static_cast<unsigned char>(device->channelSwitch(CENTRE));
    m_centerDelay = device->channelDelay(CENTRE);
    // A switch byte other than exactly 0x80 shows as off.
    SBut_switch->setChecked(m_subSwitch == SWITCH_ON);
    CBut_switch->setChecked(m_centerSwitch == SWITCH_ON);
    showTenths(SubdelaySlider, delaySpinBox_9, m_subDelay);
    showTenths(CentdelaySlider, delaySpinBox_7, m_centerDelay);
}

void Formdelaycompress::showSubLimiter()
{
    // setChecked emits toggled rather than clicked, so on_sub_switch_clicked does not run here.
    // Any non-zero knee shows as on.
    sub_switch->setChecked(m_limiterKnee != 0);
    const QSignalBlocker ratioSlider(comp_Slider_28);
    const QSignalBlocker ratioBox(comp_comboBox_17);
    const QSignalBlocker thresholdSlider(comp_Slider_26);
    const QSignalBlocker thresholdBox(compSpinBox_25);
    comp_Slider_28->setValue(m_limiterRatio);
    // A ratio byte beyond the list shows no item rather than a wrong one.
    comp_comboBox_17->setCurrentIndex(m_limiterRatio < comp_comboBox_17->count() ? m_limiterRatio : -1);
    compSpinBox_25->setValue(thresholdDb(m_limiterThreshold));
    comp_Slider_26->setValue(m_limiterThreshold);
}

// Draws the channel's model values, not the page's members. Example: raw threshold 60 gives 60 *
// 0.5 - 40 = -10 dB.
void Formdelaycompress::loadCurve(int channel)
{
    IDEVICE *device = appObject->m_device;
    Compwidget->ratioIndex = static_cast<std::uint8_t>(device->compRatio(channel));
    Compwidget->threshold = static_cast<float>(device->compThreshold(channel)) * 0.5f - 40.0f;
    Compwidget->knee = static_cast<std::uint8_t>(device->compKnee(channel));
    Compwidget->update();
}

void Formdelaycompress::reloadPhases()
{
    // Bank 1 selects the dance phase bytes; any other value selects the sing bytes.
    const bool dance = m_danceBank == 1;
    // `keep` comes from the shown-bank record and is passed to loadByte together with each phase's
    // pending counter.
    const bool keep = m_phasesShown.reload(SUB, dance);
    loadByte(m_subPhase, m_subPhasePending, dance ? PHASE.subDance : PHASE.subSing, keep);
    loadByte(m_centerPhase, m_centerPhasePending, dance ? PHASE.centreDance : PHASE.centreSing, keep);
    showPhases();
}

void Formdelaycompress::showPhases()
{
    // The buttons are checked only for a byte of exactly 1, the value the phase slots store for
    // on.
    Subphase->setChecked(m_subPhase == 1);
    Centerphase->setChecked(m_centerPhase == 1);
}

void Formdelaycompress::showDelayCaptions()
{
    const QString caption = uiText(m_chinese != 0, "Delay", "延时");
    setText(label_100, caption);
    setText(label_96, caption);
}

void Formdelaycompress::retranslateLimiter()
{
    // Called from timeOut only when the language differs from the one last shown; -1 at start
    // makes the first tick set the captions.
    const bool zh = m_chinese != 0;
    showDelayCaptions();
    label_83->setText(uiText(zh, "Compressor", "超低音压限器"));
    label_86->setText(uiText(zh, "Threshold", "阀值"));
    label_93->setText(uiText(zh, "Ratio", "比例"));
    label_97->setText(uiText(zh, "Attact\nTime", "压缩上冲\n时间"));
    label_98->setText(uiText(zh, "Release\nTime", "压缩释放\n时间"));
    label_26->setText(uiText(zh, "Out(dB)", "输出(dB)"));
    label_25->setText(uiText(zh, "In\n(dB)", "输\n入\n(dB)"));
    const QString ms = uiText(zh, "ms", "毫秒");
    for (QAbstractSpinBox *box : std::initializer_list<QAbstractSpinBox *>{delaySpinBox_9, delaySpinBox_7})
        static_cast<QDoubleSpinBox *>(box)->setSuffix(ms);
    spinBox_sub9->setSuffix(ms);
    spinBox_sub10->setSuffix(ms);
    // The captions keep the Chinese face in both languages.
    const QFont font(QStringLiteral("微软雅黑"), 9);
    for (QLabel *caption : {label_100, label_96, label_83, label_86, label_93, label_97, label_98}) {
        caption->setFont(font);
        // Each caption gets a default palette with a black window colour.
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::black);
        caption->setPalette(palette);
    }
}

void Formdelaycompress::setSubMode(int mode)
{
    // Modes other than 0 and 3 lay the page out for a surround pair: only the delay panel, in a
    // narrow group on the right.
    if (mode != 0 && mode != 3) {
        if (programImage[ImageOffset::SURROUND_LINK] != 0) {
            // The linked surround pair plays as one: both groups show channel 5.
            m_subPhase = m_centerPhase = programImage[m_danceBank == 1 ? PHASE.centreDance : PHASE.centreSing];
            showPhases();
            IDEVICE *device = appObject->m_device;
            // Only the members and controls take channel 5's switch and delay; the model's
            // subwoofer values are not changed.
            m_subSwitch = m_centerSwitch = static_cast<unsigned char>(device->channelSwitch(CENTRE));
            m_subDelay = m_centerDelay = device->channelDelay(CENTRE);
            SBut_switch->setChecked(m_subSwitch == SWITCH_ON);
            CBut_switch->setChecked(m_centerSwitch == SWITCH_ON);
            showTenths(SubdelaySlider, delaySpinBox_9, m_subDelay);
            showTenths(CentdelaySlider, delaySpinBox_7, m_centerDelay);
        }
        widget_3->hide();
        widget_4->hide();
        widget_5->setGeometry(10, 10, 265, 92);
        showDelayCaptions();
        Sub_groupBox->setGeometry(300, 0, 283, 326);
        setSheet(Sub_groupBox, QStringLiteral("#Sub_groupBox{border-image: url(:/Taviback/Wy/centbackline.png);}"));
        return;
    }
    // Modes 0 and 3 bring back the full subwoofer layout with all three panels.
    widget_3->show();
    widget_4->show();
    widget_5->setGeometry(10, 230, 265, 92);
    showDelayCaptions();
    Sub_groupBox->setGeometry(0, 0, 583, 326);
    setSheet(Sub_groupBox, QStringLiteral("#Sub_groupBox{background-image: url(:/Taviback/Wy/subback.png);}"));
}

void Formdelaycompress::showPageType(int type)
{
    // takeCurveHandle acts only while this is the subwoofer or the centre type, so the curve's
    // handles edit the page type last shown.
    m_limiterChannel = type;
    if (type >= 0 && type < PAGE_CHANNELS)
        loadCurve(type);
    // Each cover is shown when the device parameters lock that group's other panels.
    const DeviceParams lock = appObject->m_device->deviceParams();
    if (type == SUB_PAGE) {
        setShown(Thr_compress_sub, PanelLock::locks(lock, PanelLock::SUB_OTHER));
        // Re-applies the layout for the last stored auxiliary mode each time the subwoofer page is
        // shown.
        setSubMode(m_subMode);
        sub_switch->show();
        widget_cent->hide();
        comp_widget_comp->show();
        Sub_groupBox->show();
        Thr_compress_cent->hide();
    } else if (type == CENTRE_PAGE) {
        setShown(Thr_compress_cent, PanelLock::locks(lock, PanelLock::CENTER_OTHER));
        widget_cent->setGeometry(0, 0, 283, 326);
        sub_switch->hide();
        widget_cent->show();
        comp_widget_comp->hide();
        Sub_groupBox->hide();
        Thr_compress_sub->hide();
    } else {
        Thr_compress->hide();
        sub_switch->hide();
        Thr_compress_cent->hide();
        Thr_compress_sub->hide();
    }
}

// Reads back what the auxiliary dialog left in the model's subwoofer compressor, the reverse of
// the writes in updateWidgets.
void Formdelaycompress::reloadSubLimiter()
{
    IDEVICE *device = appObject->m_device;
    m_limiterKnee = static_cast<unsigned char>(device->compKnee(SUB));
    m_limiterRatio = static_cast<unsigned char>(device->compRatio(SUB));
    m_limiterThreshold = static_cast<unsigned char>(device->compThreshold(SUB));
    showSubLimiter();
    loadCurve(SUB);
}

// ---- events ----

void Formdelaycompress::onRefresh(int cmd, int arg1, int arg2)
{
    // The bank is read before the switch so that every handler below works on the current bank.
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    switch (cmd) {
    case EV_SETUP_APPLIED:
        showPhases();
        break;
    case EV_AUX_DIALOG_CLOSED:
        reloadSubLimiter();
        break;
    case EV_PROGRAM_LOADED:
        importProgram();
        break;
    case EV_SHOW_PAGE:
        showPageType(arg1);
        break;
    case EV_CURVES_CHANGED:
        reloadPhases();
        break;
    case EV_SUB_CENTER_CHANGED:
        reloadPhases();
        showDelaysFromModel();
        break;
    case EV_SUB_MODE_CHANGED:
        // Only this tag changes the mode; the same event with another tag is ignored.
        if (arg1 == SUB_MODE_TAG) {
            m_subMode = static_cast<unsigned char>(arg2);
            setSubMode(arg2);
        }
        break;
    default:
        break;
    }
}

// Does the same as the curves-changed event, after reading the bank from the image.
void Formdelaycompress::changedance()
{
    m_danceBank = programImage[ImageOffset::DANCE_MODE];
    reloadPhases();
}

void Formdelaycompress::importProgram()
{
    IDEVICE *device = appObject->m_device;
    // Each of the eight outputs gets its masked delay and its switch bit, 0 or 0x80, in the model.
    for (const DelayWordByte &word : DELAY_WORDS) {
        const int value = imageWord(programImage, word.byte);
        device->setChannelDelay(word.channel, value & DELAY_MASK);
        device->setChannelSwitch(word.channel, programImage[word.byte + 1] & SWITCH_ON);
    }
    m_centerLimiterKnee = programImage[CENTRE_KNEE];
    m_centerLimiterRatio = programImage[CENTRE_RATIO];
    m_centerLimiterThreshold = programImage[CENTRE_THRESHOLD];
    m_limiterKnee = programImage[SUB_KNEE];
    m_limiterRatio = programImage[SUB_RATIO];
    m_limiterThreshold = programImage[SUB_THRESHOLD];
    // Attack and release are shown by updateWidgets but are not sent or written to the model here.
    m_limiterRelease = static_cast<unsigned short>(imageWord(programImage, SUB_RELEASE));
    m_limiterAttack = static_cast<unsigned short>(imageWord(programImage, SUB_ATTACK));
    // Forgetting the shown bank makes reloadPhases treat the image's bank as new, so the phases
    // come from the loaded program.
    m_phasesShown.forget();
    reloadPhases();
    // Runs after the loop because showDelaysFromModel reads the delays the loop just stored.
    updateWidgets();
}

// ---- delays and switches ----

void Formdelaycompress::delaysEdited(int channel, int tenths)
{
    IDEVICE *device = appObject->m_device;
    // A linked pair plays as one, so both channels and both controls take the same delay whichever
    // was edited.
    if (linked()) {
        m_subDelay = m_centerDelay = tenths;
        device->setChannelDelay(CENTRE, tenths);
        device->setChannelDelay(SUB, tenths);
        showTenths(SubdelaySlider, delaySpinBox_9, tenths);
        showTenths(CentdelaySlider, delaySpinBox_7, tenths);
        return;
    }
    (channel == SUB ? m_subDelay : m_centerDelay) = tenths;
    device->setChannelDelay(channel, tenths);
    if (channel == SUB)
        showTenths(SubdelaySlider, delaySpinBox_9, tenths);
    else
        showTenths(CentdelaySlider, delaySpinBox_7, tenths);
}

void Formdelaycompress::on_SubdelaySlider_valueChanged(int value)
{
    // Only a user's edit goes on; values the page sets itself are ignored.
    if (!UserEdit::isUserEdit(SubdelaySlider))
        return;
    delaysEdited(SUB, value);
    // A slider step of the subwoofer's delay goes out on two sends.
    PendingSends::raise(m_subDelayPending);
    PendingSends::raise(m_subDelayPending);
}

void Formdelaycompress::on_delaySpinBox_9_valueChanged(double value)
{
    if (!UserEdit::isUserEdit(delaySpinBox_9))
        return;
    // The box value is turned into tenths and clamped to the slider's range, so the box and the
    // slider always agree.
    delaysEdited(SUB, std::clamp(tenthsRaw(value), 0, SubdelaySlider->maximum()));
    PendingSends::raise(m_subDelayPending);
}

void Formdelaycompress::on_CentdelaySlider_valueChanged(int value)
{
    if (!UserEdit::isUserEdit(CentdelaySlider))
        return;
    delaysEdited(CENTRE, value);
    PendingSends::raise(m_centerDelayPending);
}

void Formdelaycompress::on_delaySpinBox_7_valueChanged(double value)
{
    if (!UserEdit::isUserEdit(delaySpinBox_7))
        return;
    delaysEdited(CENTRE, std::clamp(tenthsRaw(value), 0, CentdelaySlider->maximum()));
    PendingSends::raise(m_centerDelayPending);
}

void Formdelaycompress::switchClicked(int channel)
{
    IDEVICE *device = appObject->m_device;
    QPushButton *button = channel == SUB ? SBut_switch : CBut_switch;
    // The button's new checked state gives 0x80 for on and 0 for off.
    const unsigned char value = button->isChecked() ? SWITCH_ON : 0;
    (channel == SUB ? m_subSwitch : m_centerSwitch) = value;
    // In a linked pair the other button follows, both channels are switched in the model, and the
    // change is announced so the pages showing the pair reload their phases and delays.
    if (linked()) {
        m_subSwitch = m_centerSwitch = value;
        (channel == SUB ? CBut_switch : SBut_switch)->setChecked(button->isChecked());
        device->setChannelSwitch(channel == SUB ? CENTRE : SUB, value);
        device->setChannelSwitch(channel, value);
        device->notifyRefresh(EV_SUB_CENTER_CHANGED, 0, 0);
    } else {
        device->setChannelSwitch(channel, value);
    }
    // The switch travels in the delay word.
    PendingSends::raise(channel == SUB ? m_subDelayPending : m_centerDelayPending);
}

void Formdelaycompress::on_CBut_switch_clicked()
{
    switchClicked(CENTRE);
}

void Formdelaycompress::on_SBut_switch_clicked()
{
    switchClicked(SUB);
}

void Formdelaycompress::on_Subphase_clicked()
{
    // Recorded only here; timeOut sends it and writes it to the image of the current bank.
    m_subPhase = Subphase->isChecked() ? 1 : 0;
    PendingSends::raise(m_subPhasePending);
}

void Formdelaycompress::on_Centerphase_clicked()
{
    m_centerPhase = Centerphase->isChecked() ? 1 : 0;
    PendingSends::raise(m_centerPhasePending);
}

// ---- the subwoofer limiter ----

void Formdelaycompress::on_sub_switch_clicked()
{
    if (!UserEdit::isUserEdit(sub_switch))
        return;
    m_limiterChannel = SUB;
    // The curve first loads the subwoofer's values so the redraw shows this knee with the
    // subwoofer's ratio and threshold. Model and image change at once; the send waits for the
    // tick.
    loadCurve(SUB);
    m_limiterKnee = sub_switch->isChecked() ? 1 : 0;
    Compwidget->knee = m_limiterKnee;
    Compwidget->update();
    appObject->m_device->setCompKnee(SUB, m_limiterKnee);
    programImage[SUB_KNEE] = m_limiterKnee;
    PendingSends::raise(m_limiterKneePending);
}

// Reached through m_ratio, never directly from a widget. It follows the same steps as the knee
// edit.
void Formdelaycompress::ratioEdited(int ratio)
{
    m_limiterChannel = SUB;
    loadCurve(SUB);
    m_limiterRatio = static_cast<unsigned char>(ratio);
    Compwidget->ratioIndex = m_limiterRatio;
    Compwidget->update();
    appObject->m_device->setCompRatio(SUB, m_limiterRatio);
    programImage[SUB_RATIO] = m_limiterRatio;
    PendingSends::raise(m_limiterRatioPending);
}

void Formdelaycompress::on_comp_comboBox_17_currentIndexChanged(int)
{
    m_ratio.listEdited();
}

void Formdelaycompress::on_comp_Slider_28_valueChanged(int)
{
    m_ratio.sliderEdited();
}

// `raw` is the stored threshold byte; the curve gets the same value in dB.
void Formdelaycompress::thresholdEdited(int raw)
{
    m_limiterChannel = SUB;
    loadCurve(SUB);
    m_limiterThreshold = static_cast<unsigned char>(raw);
    Compwidget->threshold = static_cast<float>(thresholdDb(raw));
    Compwidget->update();
    appObject->m_device->setCompThreshold(SUB, m_limiterThreshold);
    programImage[SUB_THRESHOLD] = m_limiterThreshold;
    PendingSends::raise(m_limiterThresholdPending);
}

void Formdelaycompress::on_comp_Slider_26_valueChanged(int)
{
    m_threshold.sliderEdited();
}

void Formdelaycompress::on_compSpinBox_25_valueChanged(double)
{
    m_threshold.boxEdited();
}

// Attack and release each have a slider and a box that mirror each other. Their image words are
// written only when the tick sends them.
void Formdelaycompress::on_subSlider_21_valueChanged(int value)
{
    if (!UserEdit::isUserEdit(subSlider_21))
        return;
    m_limiterAttack = static_cast<unsigned short>(value);
    const QSignalBlocker quiet(spinBox_sub9);
    spinBox_sub9->setValue(value);
    PendingSends::raise(m_limiterAttackPending);
}

void Formdelaycompress::on_spinBox_sub9_valueChanged(int value)
{
    if (!UserEdit::isUserEdit(spinBox_sub9))
        return;
    m_limiterAttack = static_cast<unsigned short>(value);
    const QSignalBlocker quiet(subSlider_21);
    subSlider_21->setValue(value);
    PendingSends::raise(m_limiterAttackPending);
}

void Formdelaycompress::on_subSlider_22_valueChanged(int value)
{
    if (!UserEdit::isUserEdit(subSlider_22))
        return;
    m_limiterRelease = static_cast<unsigned short>(value);
    const QSignalBlocker quiet(spinBox_sub10);
    spinBox_sub10->setValue(value);
    PendingSends::raise(m_limiterReleasePending);
}

void Formdelaycompress::on_spinBox_sub10_valueChanged(int value)
{
    if (!UserEdit::isUserEdit(spinBox_sub10))
        return;
    m_limiterRelease = static_cast<unsigned short>(value);
    const QSignalBlocker quiet(subSlider_22);
    subSlider_22->setValue(value);
    PendingSends::raise(m_limiterReleasePending);
}

// ---- the tick ----

void Formdelaycompress::timeOut()
{
    // The cover over the page is shown while the image's manual-mode byte is 0.
    setShown(THR_DanceAuto, programImage[ImageOffset::MANUAL_MODE] == 0);
    // A delay can be edited only while its switch is off.
    const bool subFree = !SBut_switch->isChecked();
    setEnabledIfChanged(SubdelaySlider, subFree);
    setEnabledIfChanged(delaySpinBox_9, subFree);
    const bool centreFree = !CBut_switch->isChecked();
    setEnabledIfChanged(CentdelaySlider, centreFree);
    setEnabledIfChanged(delaySpinBox_7, centreFree);

    // The curve handle is taken first, so the sends it raises go out in this same tick.
    takeCurveHandle();
    sendPendingValues();

    m_chinese = appObject->m_device->isChineseUi() ? 1 : 0;
    // The captions are set again only when the language changed: setting a font and a
    // palette ten times a second polishes every caption each time.
    if (m_shownLanguage != m_chinese) {
        m_shownLanguage = m_chinese;
        retranslateLimiter();
    }
}

void Formdelaycompress::takeCurveHandle()
{
    // -1 means no handle has moved. The mark is cleared before the channel check, so a move made
    // while another page type is shown is dropped.
    if (Compwidget->lastMovedHandle < 0)
        return;
    const int handle = Compwidget->lastMovedHandle;
    Compwidget->lastMovedHandle = -1;
    if (m_limiterChannel != SUB && m_limiterChannel != CENTRE)
        return;
    IDEVICE *device = appObject->m_device;
    const bool sub = m_limiterChannel == SUB;
    if (handle == 0) {
        // Both limiters keep whole decibels from the handle, on the one threshold scale.
        const float x = std::max(Compwidget->threshold, -40.0f);
        // Whole decibels are truncated toward -40 and then doubled. Example: -12.7 dB gives 27.3,
        // then 27, so raw is 54 and the box shows 54 / 2 - 40 = -13.
        const int raw = 2 * static_cast<int>(std::trunc(x + 40.0f));
        device->setCompThreshold(m_limiterChannel, raw);
        if (sub) {
            m_limiterThreshold = static_cast<unsigned char>(raw);
            const QSignalBlocker sliderQuiet(comp_Slider_26);
            const QSignalBlocker boxQuiet(compSpinBox_25);
            comp_Slider_26->setValue(raw);
            compSpinBox_25->setValue(raw / 2 - 40);
            programImage[SUB_THRESHOLD] = m_limiterThreshold;
            PendingSends::raise(m_limiterThresholdPending);
        } else {
            m_centerLimiterThreshold = static_cast<unsigned char>(raw);
            programImage[CENTRE_THRESHOLD] = m_centerLimiterThreshold;
            PendingSends::raise(m_centerLimiterThresholdPending);
        }
        // Redrawing from the model snaps the curve to the stored whole-decibel value.
        loadCurve(m_limiterChannel);
    } else if (handle == 1) {
        // Handle 1 carries the ratio as the curve's index, stored unchanged in the model, the
        // controls and the image.
        const unsigned char ratio = Compwidget->ratioIndex;
        device->setCompRatio(m_limiterChannel, ratio);
        if (sub) {
            m_limiterRatio = ratio;
            const QSignalBlocker sliderQuiet(comp_Slider_28);
            const QSignalBlocker boxQuiet(comp_comboBox_17);
            comp_comboBox_17->setCurrentIndex(ratio);
            comp_Slider_28->setValue(ratio);
            programImage[SUB_RATIO] = ratio;
            PendingSends::raise(m_limiterRatioPending);
        } else {
            m_centerLimiterRatio = ratio;
            programImage[CENTRE_RATIO] = ratio;
            PendingSends::raise(m_centerLimiterRatioPending);
        }
        loadCurve(m_limiterChannel);
    }
}

void Formdelaycompress::sendPendingValues()
{
    IDEVICE *device = appObject->m_device;
    // Worked steps: counts 3, 6 and 9 send delays and release, while counts 1, 2, 4 and 5 send
    // only the values below.
    m_tickCount = m_tickCount >= TICK_COUNT_WRAP ? 0 : m_tickCount + 1;
    if (m_tickCount % SEND_DELAYS_EVERY == 0) {
        if (PendingSends::take(m_subDelayPending))
            device->sendDelay(linked() ? CENTRE : SUB);
        if (PendingSends::take(m_centerDelayPending))
            device->sendDelay(CENTRE);
        if (PendingSends::take(m_limiterReleasePending)) {
            // The release word reaches the image only when it is sent.
            setImageWord(programImage, SUB_RELEASE, m_limiterRelease);
            device->sendCompRelease(SUB, m_limiterRelease);
        }
    }

    if (PendingSends::take(m_limiterAttackPending)) {
        setImageWord(programImage, SUB_ATTACK, m_limiterAttack);
        device->sendCompAttack(SUB, m_limiterAttack);
    }
    const bool dance = m_danceBank == 1;
    if (PendingSends::take(m_subPhasePending)) {
        // A linked subwoofer phase goes through the centre module, is written for the pair, and is
        // announced so the pages showing the pair reload.
        if (linked()) {
            device->sendCenterParam(PHASE_ID, m_subPhase);
            writeLinked(PHASE, m_subPhase, dance);
            device->notifyRefresh(EV_SUB_CENTER_CHANGED, 0, 0);
        } else {
            device->sendSubParam(PHASE_ID, m_subPhase);
            programImage[dance ? PHASE.subDance : PHASE.subSing] = m_subPhase;
        }
    }
    if (PendingSends::take(m_centerPhasePending)) {
        device->sendCenterParam(PHASE_ID, m_centerPhase);
        // This checks mode 1 and the image's link byte, not linked().
        if (m_subMode == 1 && programImage[ImageOffset::SURROUND_LINK] != 0)
            writeLinked(PHASE, m_centerPhase, dance);
        else
            programImage[dance ? PHASE.centreDance : PHASE.centreSing] = m_centerPhase;
    }
    // The centre's limiter values are raised only by curve handles, and only after the centre page
    // type was shown.
    if (PendingSends::take(m_centerLimiterKneePending))
        device->sendCompKnee(CENTRE, m_centerLimiterKnee);
    if (PendingSends::take(m_centerLimiterRatioPending))
        device->sendCompRatio(CENTRE, m_centerLimiterRatio);
    if (PendingSends::take(m_centerLimiterThresholdPending))
        device->sendCompThreshold(CENTRE, m_centerLimiterThreshold);
    // The subwoofer's limiter bytes were already written to the model and image when edited; only
    // the send happens here.
    if (PendingSends::take(m_limiterKneePending))
        device->sendCompKnee(SUB, m_limiterKnee);
    if (PendingSends::take(m_limiterRatioPending))
        device->sendCompRatio(SUB, m_limiterRatio);
    if (PendingSends::take(m_limiterThresholdPending))
        device->sendCompThreshold(SUB, m_limiterThreshold);
}

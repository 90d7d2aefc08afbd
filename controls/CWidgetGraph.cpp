/*
 * Draws the selected channel's equaliser response and lets the user drag or key-step its band
 * points and filter edges. Device events reach refresh, are re-emitted into onRefresh and
 * handleRefresh, and there rebuild the band calculators that feed each channel's composite curve.
 * They also place the hover points. A drag writes the device model at once and counts a pending
 * send; the fast timer then announces redraws at most once a frame. The slow tick (timeOut) sends
 * pending band gains every third tick and pending filter edges on every tick. Keys write and send
 * straight away. The destructor empties the curve widget's lists so it keeps no pointers to this
 * object's members.
 */
#include "controls/CWidgetGraph.h"

#include "app/CNOVARIK.h"
#include "app/UserNotice.h"
#include "device/IDEVICE.h"
#include "device/LabelTables.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "device/ValueTables.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <exception>
#include <limits>

namespace {

// Response Q of each Q index: 1 / (2 sinh(ln 2 / 2 * bandwidth)), to 4 places.
constexpr double kBandQ[Q_TABLE_SIZE] = {131.1538, 96.1792, 65.5764, 46.5377, 38.9907, 32.7873, 27.7426, 23.2675,
                                         19.4937,  16.2075, 13.6073, 11.4463, 9.487,   7.9216,  7.355,   6.8313,
                                         6.321,    5.8575,  5.416,   5.001,   4.615,   4.246,   3.8885,  3.5594,
                                         3.2513,   2.9545,  2.6711,  2.4035,  2.1471,  1.8995,  1.6589,  1.4276,
                                         1.2021,   0.9806,  0.8708,  0.7613,  0.6515,  0.5406,  0.4285,  0.3136};

// Q of every band of a channel in graphic mode.
constexpr double kGraphicQ[CWidgetGraph::CHANNELS] = {1.2021, 1.2021, 0.7613, 0.7613, 2.6711, 0.3136,
                                                      0.3136, 0.7613, 0.7613, 2.6711, 2.6711, 0.3136};

// The lowest filter frequency that is drawn and labelled; below it the filter is off.
constexpr double kFilterOnHz = 19.7;
// Band points stay inside the plot.
const double kPointMinHz = static_cast<double>(19.7f);
// Graphic-mode band frequencies below this are drawn at kPointMinHz. Both values are rounded
// through float, so they differ slightly from the exact 19.7 of kFilterOnHz.
const double kGraphicLowHz = static_cast<double>(19.8f);
constexpr double kPointMaxHz = 20200.0;
constexpr double kPointMinDb = -24.0;
constexpr double kPointMaxDb = 12.0;
// Above this the subwoofer's low-pass is off.
constexpr double kSubLowPassOffHz = 2000.0;
// The sub's low-pass curve is drawn off above 2000 Hz, but its point shows the off label only from
// 2040 Hz.
constexpr double kSubLowPassLabelOffHz = 2040.0;

constexpr int kFastTimerMs = 3;
// One re-announcement per displayed frame is all a redraw can use.
constexpr int kFrameMs = 16;
// Pending band gains are sent on every third slow tick.
constexpr int kSendEveryTicks = 3;
constexpr unsigned int kTickWrap = 10000;
// Each band's pending count is capped at this, so at most two sends follow the end of a drag.
constexpr int kMaxPending = 2;

// Raw band gain for 0 dB. A drag adds ten raw steps per dB, so -24 dB gives 0 and +12 dB gives
// kGainMax = 360.
constexpr int kGainZero = 240;
constexpr int kGainMax = 360;

// The label axis spreads 10 Hz .. 20200 Hz; the curves use 2220 (see the calculators).
const double kLabelLogSpan = static_cast<double>(static_cast<float>(std::log(2020.0)));

bool validChannel(int c)
{
    return c >= 0 && c < CWidgetGraph::CHANNELS;
}

int bandsOf(int channel)
{
    // The clamp keeps the bandCount lookup in 0..11 for any channel number, and the cap keeps band
    // indexes inside m_bandPoints.
    return std::min(bandCount(std::clamp(channel, 0, 11)), int(CWidgetGraph::BAND_POINTS));
}

bool isAuxShown(unsigned char mode)
{
    // Sub modes 0 and 3 are the ones that show and apply the sub and centre filter edges.
    return mode == 0 || mode == 3;
}

bool linkByteSet(int offset)
{
    return programImage[offset] != 0;
}

// The partner of a channel in a linked stereo pair, -1 when the pair is not linked.
int linkedPartner(int channel)
{
    switch (channel) {
    case CH_MIC_A:
    case CH_MIC_B:
        // Each constant is the sum of the pair's two channel numbers, so subtracting the channel
        // gives the other one.
        return linkByteSet(ImageOffset::MIC_LINK) ? 1 - channel : -1;
    case CH_MUSIC_L:
    case CH_MUSIC_R:
        return linkByteSet(ImageOffset::MUSIC_LINK) ? 5 - channel : -1;
    case CH_MAIN_L:
    case CH_MAIN_R:
        return linkByteSet(ImageOffset::MAIN_LINK) ? 15 - channel : -1;
    case CH_SURROUND_L:
    case CH_SURROUND_R:
        return linkByteSet(ImageOffset::SURROUND_LINK) ? 19 - channel : -1;
    default:
        return -1;
    }
}

bool micLinked()
{
    return linkByteSet(ImageOffset::MIC_LINK);
}

bool isAutoMode()
{
    // A zero manual-mode byte in the program image means auto mode; this is what shows the auto
    // overlay.
    return programImage[ImageOffset::MANUAL_MODE] == 0;
}

struct IndexRange
{
    int low;
    int high;
    // When true, a high-pass edge must stay below the low-pass index and a low-pass edge above the
    // high-pass index.
    bool againstOtherEdge;
};

// Per channel 0..11: where a dragged or stepped filter edge may go, and whether it must
// also stay on its side of the channel's other edge.
constexpr IndexRange kHighPassRange[CWidgetGraph::CHANNELS] = {
    {34, 394, true}, {34, 394, true},  {34, 155, false}, {34, 155, false}, {34, 238, true}, {34, 176, false},
    {34, 238, true}, {35, 155, false}, {35, 155, false}, {34, 394, true},  {34, 394, true}, {34, 238, true},
};
constexpr IndexRange kLowPassRange[CWidgetGraph::CHANNELS] = {
    {35, 395, true},  {35, 395, true},   {367, 395, false}, {367, 395, false}, {65, 275, true}, {286, 395, false},
    {346, 395, true}, {367, 394, false}, {367, 394, false}, {35, 395, true},   {35, 395, true}, {346, 395, true},
};

IndexRange highPassRange(int channel)
{
    return kHighPassRange[std::clamp(channel, 0, CWidgetGraph::CHANNELS - 1)];
}

IndexRange lowPassRange(int channel)
{
    return kLowPassRange[std::clamp(channel, 0, CWidgetGraph::CHANNELS - 1)];
}

// The high-pass edge stays below the low-pass edge. The channel's own range is applied
// once more after that limit: with the edges crossed in the model the limit alone would
// give an index below 0 or past the table, and that index would be stored and sent.
int limitHighPass(IDEVICE &device, int channel, int index)
{
    const IndexRange r = highPassRange(channel);
    index = std::clamp(index, r.low, r.high);
    if (r.againstOtherEdge)
        index = std::min(index, device.lpfFreq(channel) - 1);
    return std::clamp(index, r.low, r.high);
}

int limitLowPass(IDEVICE &device, int channel, int index)
{
    const IndexRange r = lowPassRange(channel);
    index = std::clamp(index, r.low, r.high);
    if (r.againstOtherEdge)
        index = std::max(index, device.hpfFreq(channel) + 1);
    return std::clamp(index, r.low, r.high);
}

// Pixel position to an index over the drawing width, without overflow or a zero divisor.
int pixelToIndex(int x, int span, int widgetWidth)
{
    // A width of 0 or 1 still divides by 1. Example: x = 439, span 395, width 879 gives trunc(439
    // * 395 / 878) = 197.
    const double scale = std::max(widgetWidth - 1, 1);
    const double index = std::trunc(double(x) * span / scale);
    // The clamp keeps the int conversion defined for any pixel position.
    return static_cast<int>(std::clamp(index, -1.0e6, 1.0e6));
}

QString hz1(double hz)
{
    // C locale keeps a dot as the decimal mark in the point labels.
    return QLocale::c().toString(hz, 'f', 1);
}

} // namespace

CWidgetGraph::CWidgetGraph(QWidget *parent) : QWidget(parent), m_device(appObject->m_device)
{
    setupUi(this);
    labelbypass->hide();
    m_tick = 0;
    // Every channel's top mark starts at 12 dB until an EV_SETTING_CHANGED event sets its own.
    m_maxGainDb.fill(12.0);

    m_gridCurve.calculator = &m_gridCalc;
    m_gridCurve.setLineColor(QColor(91, 103, 103));
    m_gridCalc.setDbRange(-27.0, 15.0);
    for (int c = 0; c < CHANNELS; ++c) {
        m_curveShown[c] = true;
        m_channelCalcs[c].setDbRange(-27.0, 15.0);
        // Each channel's composite calculator sums its bands, then its high-pass and low-pass
        // calculators; the channel's curve draws that sum.
        const int bands = bandCount(c);
        for (int b = 0; b < bands; ++b) {
            m_peqCalcs[c][b].setDbRange(-27.0, 15.0);
            m_channelCalcs[c].addCalculator(&m_peqCalcs[c][b]);
        }
        m_channelCalcs[c].addCalculator(&m_hpfCalcs[c]);
        m_channelCalcs[c].addCalculator(&m_lpfCalcs[c]);
        CAudioCurve &curve = m_curves[c];
        curve.calculator = &m_channelCalcs[c];
        curve.setLineColor(channelColors[c]);
        curve.setFillColor(channelColors[c]);
        curve.setLineAlpha(0.15);
        curve.setLineWidth(2);
        curve.setFilled(true);
        curve.setFillAlpha(0.1);
    }

    // The grid curve goes into the list first, ahead of the twelve channel curves.
    widgetCurve->m_curves.append(&m_gridCurve);
    for (CAudioCurve &curve : m_curves)
        widgetCurve->m_curves.append(&curve);
    widgetCurve->bringCurveToFront(&m_curves[0]);

    // Each point is registered with the curve widget in order: the band points, then "H", then
    // "L".
    const auto setUpPoint = [this](CHoverPoint &point, const QString &label) {
        point.active = false;
        point.setActiveImage(QStringLiteral(":/graph/images/hoverPoint_active.png"));
        point.setInactiveImage(QStringLiteral(":/graph/images/hoverPoint_inactive.png"));
        point.label = label;
        point.labelColor = Qt::white;
        widgetCurve->m_hoverPoints.append(&point);
    };
    for (int b = 0; b < BAND_POINTS; ++b)
        setUpPoint(m_bandPoints[b], QString::number(b + 1));
    setUpPoint(m_hpfPoint, QStringLiteral("H"));
    setUpPoint(m_lpfPoint, QStringLiteral("L"));

    // Starting indexes for key stepping and the page's filter controls, before the first refresh
    // brings real values.
    m_keyFreq.fill(238);
    m_lpfIndex = 395;
    m_hpfIndex = 34;
    m_auxMode = 0;

    // After attach, device events reach refresh. The connection to onRefresh is made immediately
    // afterwards.
    m_device->attach(this);
    connect(this, &CWidgetGraph::notifyRefresh, this, &CWidgetGraph::onRefresh);
    connect(widgetCurve, &CCurveWidget::hoverMoved, this, &CWidgetGraph::hoverPointMoved);
    connect(widgetCurve, &CCurveWidget::hoverActived, this, &CWidgetGraph::hoverPointActived);
    connect(widgetCurve, &CCurveWidget::hoverWheelUp, this, &CWidgetGraph::hoverWheelUp);
    connect(widgetCurve, &CCurveWidget::hoverWheelDown, this, &CWidgetGraph::hoverWheelDown);

    // Channel 1 is selected first, and the UI language flag is read; onTimeOut rereads the flag on
    // every tick.
    m_device->selectChannel(1);
    m_chinese = m_device->isChineseUi();

    // The fast timer runs only while a dragged band waits for its send: left running it
    // would wake the editor 333 times a second for nothing.
    m_fastTimer = new QTimer(this);
    connect(m_fastTimer, &QTimer::timeout, this, &CWidgetGraph::timera_run);
    // Hidden until updateAutoOverlay decides for the shown channel.
    THR_DanceAuto->hide();
}

CWidgetGraph::~CWidgetGraph()
{
    // The timer is stopped and the widget detached first, so neither a timeout nor a device event
    // reaches a half-destroyed object.
    m_fastTimer->stop();
    m_device->detach(this);
    // The curve widget is destroyed after these members; it must not reach them.
    widgetCurve->m_curves.clear();
    widgetCurve->m_hoverPoints.clear();
}

void CWidgetGraph::refresh(int cmd, int arg1, int arg2)
{
    // Going through the signal lets the automatic connection deliver into onRefresh, queued when
    // refresh is called from another thread.
    emit notifyRefresh(cmd, arg1, arg2);
}

void CWidgetGraph::timeOut()
{
    onTimeOut(); // not through a signal: the tick runs ten times a second
}

int CWidgetGraph::freqToLabelX(double hz)
{
    // Zero, negative and NaN frequencies all fail this test and go to OFF_LEFT_X.
    if (!(hz > 0.0))
        return OFF_LEFT_X;
    const unsigned int graphWidth = appObject ? static_cast<unsigned int>(appObject->m_graphWidth) : 878u;
    // The width falls back to 878 without an application object and is never below 395. Example:
    // 1000 Hz at width 878 gives trunc(878 * ln 100 / ln 2020) = 531.
    const double width = std::max(graphWidth, 395u);
    return static_cast<int>(std::trunc(width * std::log(hz / 10.0) / kLabelLogSpan));
}

bool CWidgetGraph::auxLinked() const
{
    // Sub and centre share edits only in sub mode 1 with the surround link byte set.
    return m_auxMode == 1 && linkByteSet(ImageOffset::SURROUND_LINK);
}

// ---- events ----

void CWidgetGraph::onRefresh(int cmd, int arg1, int arg2)
{
    // Only standard exceptions and thrown C strings become a warning notice; anything else
    // propagates.
    try {
        handleRefresh(cmd, arg1, arg2);
    } catch (const std::exception &error) {
        showUserNotice(NoticeKind::Warning, QStringLiteral("Error"), QString::fromLocal8Bit(error.what()));
    } catch (const char *text) {
        showUserNotice(NoticeKind::Warning, QStringLiteral("Error"), QString::fromLocal8Bit(text));
    }
}

void CWidgetGraph::handleRefresh(int cmd, int arg1, int arg2)
{
    // Most events announced while the editor is idle (the replies to its status reads)
    // change nothing the graph draws: repainting the drawing area and its scale for them
    // would redraw the same picture several times a second.
    const auto shownParts = [this] {
        // One bit per channel curve, band point and filter point, so the default branch can tell
        // whether anything drawn changed.
        std::bitset<CHANNELS + BAND_POINTS + 2> shown;
        for (int i = 0; i < CHANNELS; ++i)
            shown[i] = m_curveShown[i];
        for (int b = 0; b < BAND_POINTS; ++b)
            shown[CHANNELS + b] = m_bandPoints[b].visible;
        shown[CHANNELS + BAND_POINTS] = m_hpfPoint.visible;
        shown[CHANNELS + BAND_POINTS + 1] = m_lpfPoint.visible;
        return shown;
    };
    const auto shownBefore = shownParts();
    bool pictureChanged = true;

    const int c = m_device->currentChannel();
    // The graph is disabled while the enable flag is raised and the disable flag is clear, or in
    // any nonzero graph mode.
    const bool disabled = (m_device->enableFlag() > 0 && m_device->disableFlag() == 0) || m_device->graphMode() > 0;
    setEnabled(!disabled);
    const int graphMode = m_device->graphMode();
    for (int i = 0; i < CHANNELS; ++i) {
        // Only the current channel's curve is shown, and none in graph modes 2 and 4.
        m_curveShown[i] = i == c && graphMode != 2 && graphMode != 4;
        m_curves[i].setVisible(m_curveShown[i]);
    }
    // Point visibility is set before the switch, so the bitset comparison in the default branch
    // sees this event's effect.
    showHoverPoints(c);

    switch (cmd) {
    case 33: // the device confirmed an equaliser switch
    case EV_CHANNEL_SELECTED:
    case EV_CURVES_CHANGED:
        recomputeChannel(c);
        break;
    case 34: // the device confirmed a graphic band gain
        recomputeGraphic(c);
        break;
    case EV_SETTING_CHANGED: {
        // arg1 is in tenths of a dB above 6: 60 gives 12 dB. arg2 selects which channels take it;
        // other arg2 values change nothing.
        const double maxDb = arg1 / 10.0 + 6.0;
        const auto set = [this, maxDb](std::initializer_list<int> channels) {
            for (int ch : channels)
                m_maxGainDb[ch] = maxDb;
        };
        switch (arg2) {
        case 100:
            set({0, 1});
            break;
        case 102:
            set({2, 3});
            break;
        case 104:
            set({4});
            break;
        case 105:
            set({5});
            break;
        case 106:
            set({6, 11});
            break;
        case 107:
            set({7, 8});
            break;
        case 109:
            set({9, 10});
            break;
        default:
            break;
        }
        break;
    }
    case EV_BAND_CHANGED:
        if (validChannel(c)) {
            showHoverPoints(c);
            widgetCurve->bringCurveToFront(&m_curves[c]);
            const int band = m_device->currentBand();
            // A band number outside the point table selects no point, but the curve still renders.
            if (band >= 0 && band < BAND_POINTS)
                widgetCurve->activateHoverPoint(&m_bandPoints[band]);
            m_curves[c].render();
        }
        break;
    case EV_HPF_FREQ_CHANGED:
    case EV_HPF_SLOPE_CHANGED:
        widgetCurve->activateHoverPoint(&m_hpfPoint);
        updateHighPass(c);
        break;
    case EV_LPF_FREQ_CHANGED:
    case EV_LPF_SLOPE_CHANGED:
        widgetCurve->activateHoverPoint(&m_lpfPoint);
        updateLowPass(c);
        break;
    case EV_SUB_MODE_CHANGED:
        // Only arg1 5 carries the sub mode. Reselecting the sub and band 0, then showing the page,
        // rebuilds the sub page for the new mode.
        if (arg1 == 5) {
            m_auxMode = static_cast<unsigned char>(arg2);
            if (c == CH_SUB) {
                m_device->selectChannel(CH_SUB);
                m_device->selectBand(0);
                m_device->notifyRefresh(EV_SHOW_PAGE, CH_SUB, 0);
            }
        }
        break;
    default:
        // Enabling and disabling repaint by themselves; only what is shown is left.
        pictureChanged = shownParts() != shownBefore;
        break;
    }
    if (pictureChanged) {
        update();
        widgetCurve->update();
    }
}

void CWidgetGraph::showHoverPoints(int channel)
{
    // Graphic mode shows no band points and disables the curve widget, so nothing can be dragged
    // there.
    const bool parametric = m_device->eqMode(channel) == 0;
    const int shown = parametric ? bandsOf(channel) : 0;
    for (int b = 0; b < BAND_POINTS; ++b)
        m_bandPoints[b].visible = b < shown;

    bool high = true;
    bool low = true;
    switch (channel) {
    case CH_MUSIC_L:
    case CH_MUSIC_R:
    case CH_MAIN_L:
    case CH_MAIN_R:
        // These channels never show filter points; the sub and centre show theirs only in sub
        // modes 0 and 3, the centre without a low-pass point.
        high = low = false;
        break;
    case CH_SUB:
        high = low = isAuxShown(m_auxMode);
        break;
    case CH_CENTER:
        high = isAuxShown(m_auxMode);
        low = false;
        break;
    default:
        break;
    }
    m_hpfPoint.visible = high;
    m_lpfPoint.visible = low;
    widgetCurve->setEnabled(parametric);
}

void CWidgetGraph::recomputeChannel(int c)
{
    if (!validChannel(c))
        return;
    IDEVICE &dev = *m_device;
    // The grid's top mark follows the channel's maximum gain set by EV_SETTING_CHANGED.
    m_gridCurve.setHighMarkDb(m_maxGainDb[c]);
    const bool allBypass = dev.peqAllBypass(c) != 0;
    labelbypass->setVisible(allBypass);

    const bool parametric = dev.eqMode(c) == 0;
    const int bands = bandsOf(c);
    for (int b = 0; b < bands; ++b) {
        CPEQCalculator &peq = m_peqCalcs[c][b];
        CHoverPoint &point = m_bandPoints[b];
        // The Q index is clamped before indexing kBandQ and before its bandwidth is shown.
        const int qIndex = clampQIndex(dev.bandQ(c, b));
        double f;
        double g;
        double q;
        int type;
        // Parametric bands take frequency, gain, Q, type and bypass from the device. Graphic bands
        // use the channel's fixed frequencies and Q with a peak type, bypassed only by the
        // all-bypass flag.
        if (parametric) {
            f = peq.indexToFreq(dev.bandFreq(c, b));
            g = peq.gainToDb(dev.bandGain(c, b));
            q = kBandQ[qIndex];
            type = dev.bandType(c, b);
            peq.bypass = allBypass || dev.bandBypass(c, b) > 0;
        } else {
            f = defaultBandFrequencies[c][b];
            g = peq.gainToDb(dev.geqGain(c, b));
            q = kGraphicQ[c];
            type = 0;
            peq.bypass = allBypass;
        }
        peq.type = type;
        peq.setBand(f, g, q);

        // The clamped values only place and label the point; the calculator keeps the unclamped
        // band.
        const double pf = std::clamp(f, kPointMinHz, kPointMaxHz);
        const double pg = std::clamp(g, kPointMinDb, kPointMaxDb);
        const QLocale locale = QLocale::c();
        // Type 0 labels frequency, gain and bandwidth; types 1 and 2 frequency and gain; type 3
        // only frequency. Any other type clears the label.
        switch (type) {
        case 0:
            point.text = locale.toString(pf, 'f', 1) + QStringLiteral("Hz\n") + locale.toString(pg, 'f', 1) +
                         QStringLiteral("dB\nBW:") + locale.toString(qBandwidth(qIndex), 'f', 3);
            break;
        case 1:
        case 2:
            point.text = locale.toString(pf, 'f', 1) + QStringLiteral("Hz\n") + locale.toString(pg, 'f', 1) +
                         QStringLiteral("dB");
            break;
        case 3:
            point.text = locale.toString(pf, 'f', 0) + QStringLiteral("Hz\n\n");
            break;
        default:
            point.text.clear();
            break;
        }
        point.x = m_gridCalc.freqToX(pf);
        // Type 3 points sit on the 0 dB line whatever their gain.
        point.y = m_gridCalc.dbToY(type == 3 ? 0.0 : pg);
    }

    // Both filter edges are recomputed here as well, so a full recompute leaves the composite
    // curve in step with the model.
    updateHighPass(c);

    // In the dance bank the output channels draw in the highlight colour.
    if (c == CH_SUB || c == CH_CENTER || (c >= CH_MAIN_L && c <= CH_SURROUND_R)) {
        // Only a dance-mode value of exactly 1 switches to the highlight colour; otherwise the
        // channel's own colour is restored.
        const QColor color = dev.isDanceMode() == 1 ? graphHighlightColor : channelColors[c];
        m_curves[c].setLineColor(color);
        m_curves[c].setFillColor(color);
    }

    updateLowPass(c);

    showHoverPoints(c);
    widgetCurve->bringCurveToFront(&m_curves[c]);
    m_curves[c].render();
}

// The lighter path for a graphic gain confirmation: bands, gains and points are rebuilt, but point
// labels, filters and colours stay as they were.
void CWidgetGraph::recomputeGraphic(int c)
{
    if (!validChannel(c))
        return;
    IDEVICE &dev = *m_device;
    const bool allBypass = dev.peqAllBypass(c) != 0;
    const int bands = bandsOf(c);
    for (int b = 0; b < bands; ++b) {
        CPEQCalculator &peq = m_peqCalcs[c][b];
        const double f = defaultBandFrequencies[c][b];
        const double g = peq.gainToDb(dev.geqGain(c, b));
        peq.bypass = allBypass;
        peq.type = 0;
        peq.setBand(f, g, kGraphicQ[c]);
        // Example: a 16 Hz band is drawn at kPointMinHz; a 25000 Hz band is drawn at 20200.
        const double pf = f < kGraphicLowHz ? kPointMinHz : std::min(f, kPointMaxHz);
        m_bandPoints[b].x = m_gridCalc.freqToX(pf);
        m_bandPoints[b].y = m_gridCalc.dbToY(std::clamp(g, kPointMinDb, kPointMaxDb));
    }
    m_curves[c].render();
}

int CWidgetGraph::highPassType(int c, double hz)
{
    // Below kFilterOnHz type 0 is used, except on channels 9 and 10, which always take the device
    // slope.
    const bool off = hz < kFilterOnHz;
    switch (c) {
    case 0:
    case 1:
    case 2:
    case 3:
        return off ? 0 : m_device->hpfSlope(c);
    case 4:
    case 5:
        return off || !isAuxShown(m_auxMode) ? 0 : m_device->hpfSlope(c);
    case 6:
    case 11:
        // Channels 6 and 11 always use type 2 when on; channels 7 and 8, and any other, get 0.
        return off ? 0 : 2;
    case 9:
    case 10:
        return m_device->hpfSlope(c);
    default:
        return 0;
    }
}

void CWidgetGraph::lowPassArguments(int c, double hz, double &outHz, int &outType)
{
    outHz = hz;
    outType = 0;
    switch (c) {
    case 0:
    case 1:
    case 2:
    case 3:
        // Type 0 is used above the point range, which is where the point shows the off label.
        outType = hz > kPointMaxHz ? 0 : m_device->lpfSlope(c);
        break;
    case 4:
        // Above 2000 Hz the curve is drawn at 20400 Hz with type 0. At or below that it takes the
        // sub's slope only in sub modes 0 and 3.
        if (hz > kSubLowPassOffHz)
            outHz = 20400.0;
        else if (isAuxShown(m_auxMode))
            outType = m_device->lpfSlope(CH_SUB);
        break;
    case 6:
    case 11:
        outType = hz > kPointMaxHz ? 0 : 2;
        break;
    case 9:
    case 10:
        outType = m_device->lpfSlope(c);
        break;
    default:
        break;
    }
}

void CWidgetGraph::placeHighPassPoint(int, double hz)
{
    const int y = m_gridCalc.dbToY(0.0);
    // An off edge is labelled as off and pinned at pixel 10; the label ends in two newlines.
    if (hz < kFilterOnHz) {
        m_hpfPoint.text = tr("关") + QStringLiteral("\n\n");
        m_hpfPoint.x = 10;
    } else {
        m_hpfPoint.text = hz1(hz) + QStringLiteral("Hz\n\n");
        m_hpfPoint.x = m_gridCalc.freqToX(hz);
    }
    m_hpfPoint.y = y;
}

void CWidgetGraph::placeLowPassPoint(int c, double hz)
{
    m_lpfPoint.y = m_gridCalc.dbToY(0.0);
    // The sub's off edge is pinned at the 20200 Hz position; other channels' off edges stay at
    // their own frequency.
    if (c == CH_SUB && hz >= kSubLowPassLabelOffHz) {
        m_lpfPoint.text = tr("关") + QStringLiteral("\n\n");
        m_lpfPoint.x = m_gridCalc.freqToX(kPointMaxHz);
    } else if (c != CH_SUB && hz > kPointMaxHz) {
        m_lpfPoint.text = tr("关") + QStringLiteral("\n\n");
        m_lpfPoint.x = m_gridCalc.freqToX(hz);
    } else {
        m_lpfPoint.text = hz1(hz) + QStringLiteral("Hz\n\n");
        m_lpfPoint.x = m_gridCalc.freqToX(hz);
    }
}

void CWidgetGraph::updateHighPass(int c)
{
    if (!validChannel(c))
        return;
    // The channel's own calculator converts the stored index to Hz, and that frequency drives the
    // curve, the type and the point.
    const double hz = m_hpfCalcs[c].indexToFreq(m_device->hpfFreq(c));
    m_hpfCalcs[c].setHighPass(hz, highPassType(c, hz));
    placeHighPassPoint(c, hz);
}

void CWidgetGraph::updateLowPass(int c)
{
    if (!validChannel(c))
        return;
    const double hz = m_lpfCalcs[c].indexToFreq(m_device->lpfFreq(c));
    double drawHz = hz;
    int type = 0;
    // The point is placed from the stored frequency, and only the curve uses the adjusted one.
    lowPassArguments(c, hz, drawHz, type);
    m_lpfCalcs[c].setLowPass(drawHz, type);
    placeLowPassPoint(c, hz);
}

// ---- timers ----

void CWidgetGraph::timera_run()
{
    const int c = m_device->currentChannel();
    if (validChannel(c)) {
        bool waiting = false;
        // Only the current channel is checked. Counts drop only when onTimeOut sends them, so this
        // timer runs until the slow tick has drained them.
        for (int b = 0; b < bandsOf(c); ++b) {
            int &pending = m_pending[c][b];
            pending = std::min(pending, kMaxPending);
            waiting = waiting || pending > 0;
        }
        // While a dragged band waits for its send the pages redraw it from the model; one
        // announcement per frame is enough for that, however many bands wait.
        if (waiting && (!m_lastAnnounce.isValid() || m_lastAnnounce.elapsed() >= kFrameMs)) {
            m_lastAnnounce.start();
            m_device->notifyRefresh(EV_CURVES_CHANGED, c, 0);
        }
        if (!waiting)
            m_fastTimer->stop();
    } else {
        m_fastTimer->stop();
    }
    updateAutoOverlay();
}

void CWidgetGraph::updateAutoOverlay()
{
    switch (m_device->currentChannel()) {
    case CH_SUB:
    case CH_CENTER:
    case CH_MAIN_L:
    case CH_MAIN_R:
    case CH_SURROUND_L:
    case CH_SURROUND_R:
        THR_DanceAuto->setVisible(isAutoMode());
        break;
    case CH_MIC_A:
    case CH_MIC_B:
    case CH_MUSIC_L:
    case CH_MUSIC_R:
    case CH_ECHO:
    case CH_REVERB:
        THR_DanceAuto->hide();
        break;
    default:
        break;
    }
}

void CWidgetGraph::onTimeOut()
{
    m_chinese = m_device->isChineseUi();
    // While the fast timer runs, timera_run already refreshes the overlay.
    if (!m_fastTimer->isActive())
        updateAutoOverlay();
    const int current = m_device->currentChannel();
    m_tick += 1;
    // The counter runs 1 … 10000 and then restarts at 0, keeping the modulo below bounded.
    if (m_tick > kTickWrap)
        m_tick = 0;

    // The table of dragged bands is walked only while a drag left a send in it.
    if (m_bandSendsPending && m_tick % kSendEveryTicks == 0) {
        bool waiting = false;
        for (int ch = 0; ch < CHANNELS; ++ch) {
            sendPendingBands(ch);
            for (const int pending : m_pending[ch])
                waiting = waiting || pending > 0;
        }
        // The flag stays set until every channel's counts reach zero, and dragBand sets it again.
        m_bandSendsPending = waiting;
    }
    // Filter edges are sent on every tick, not only every third.
    for (int ch = 0; ch < CHANNELS; ++ch)
        sendPendingFilters(ch, ch == current);
}

void CWidgetGraph::sendPendingBands(int ch)
{
    for (int b = 0; b < bandsOf(ch); ++b) {
        int &pending = m_pending[ch][b];
        // Each call sends one gain per waiting band and takes one off its count.
        pending = std::min(pending, kMaxPending);
        if (pending <= 0)
            continue;
        const int gain = m_device->bandGain(ch, b);
        int target = ch;
        if (ch == CH_SUB)
            target = auxLinked() ? CH_CENTER : CH_SUB;
        else
            qDebug() << "chouteqch00:" << ch;
        m_device->setBandGain(target, b, gain, false);
        pending -= 1;
    }
}

void CWidgetGraph::sendPendingFilters(int ch, bool current)
{
    if (m_lpfPending[ch] > 0) {
        const int index = m_device->lpfFreq(ch);
        // The page's filter controls follow the shown channel only.
        if (current) {
            m_lpfIndex = index;
            m_device->notifyRefresh(EV_GRAPH_LPF_MOVED, index, 0);
        }
        // A linked partner takes the same index in the model, but only the dragged channel is
        // sent.
        const int partner = linkedPartner(ch);
        if (partner >= 0) {
            m_device->setLpfFreq(ch, index);
            m_device->setLpfFreq(partner, index);
        }
        m_device->setLpfFreq(ch, index);
        m_device->sendLpfFreq(ch, index);
        // The count is cleared whatever it reached, so one send covers any number of moves made
        // since the last tick.
        m_lpfPending[ch] = 0;
    }
    if (m_hpfPending[ch] > 0) {
        const int index = m_device->hpfFreq(ch);
        if (current) {
            m_hpfIndex = index;
            m_device->notifyRefresh(EV_GRAPH_HPF_MOVED, index, 0);
        }
        const int partner = linkedPartner(ch);
        if (partner >= 0) {
            m_device->setHpfFreq(ch, index);
            m_device->setHpfFreq(partner, index);
        }
        m_device->setHpfFreq(ch, index);
        m_device->sendHpfFreq(ch, index);
        m_hpfPending[ch] = 0;
    }
}

// ---- points ----

int CWidgetGraph::bandPointIndex(const CHoverPoint *point) const
{
    for (int b = 0; b < BAND_POINTS; ++b) {
        if (&m_bandPoints[b] == point)
            return b;
    }
    // Filter points and any other pointer give -1.
    return -1;
}

void CWidgetGraph::hoverPointActived(CHoverPoint *pHoverPoint)
{
    // Filter points are only activated in the curve widget; band points select the band in the
    // device.
    if (pHoverPoint == &m_hpfPoint || pHoverPoint == &m_lpfPoint) {
        widgetCurve->activateHoverPoint(pHoverPoint);
        update();
        return;
    }
    const int b = bandPointIndex(pHoverPoint);
    if (b >= 0 && b < bandsOf(m_device->currentChannel())) {
        m_device->selectBand(b);
        update();
    }
}

void CWidgetGraph::hoverPointMoved(CHoverPoint *pHoverPoint)
{
    const int c = m_device->currentChannel();
    if (!validChannel(c) || !pHoverPoint)
        return;
    const int b = bandPointIndex(pHoverPoint);
    // Band points past the channel's band count are ignored; filter points map their pixel to an
    // index over 395 steps.
    if (b >= 0) {
        if (b < bandsOf(c))
            dragBand(c, b, *pHoverPoint);
        return;
    }
    const int width = widgetCurve->width();
    if (pHoverPoint == &m_hpfPoint) {
        const int index = limitHighPass(*m_device, c, pixelToIndex(pHoverPoint->x, 395, width));
        // The model changes now and the send waits for the next tick in sendPendingFilters.
        m_hpfPending[c] += 1;
        m_device->setHpfFreq(c, index);
        m_device->notifyRefresh(EV_CURVES_CHANGED, c, 0);
    } else if (pHoverPoint == &m_lpfPoint) {
        const int index = limitLowPass(*m_device, c, pixelToIndex(pHoverPoint->x, 395, width));
        m_lpfPending[c] += 1;
        m_device->setLpfFreq(c, index);
        m_device->notifyRefresh(EV_CURVES_CHANGED, c, 0);
    }
}

void CWidgetGraph::dragBand(int c, int b, const CHoverPoint &point)
{
    IDEVICE &dev = *m_device;
    const int type = dev.bandType(c, b);
    // The type narrows the index range: type 1 stops at 238 on the sub and 382 elsewhere, type 2
    // starts at 238 on the sub and 65 elsewhere, and type 3 starts at 367.
    int low = 35;
    int high = 394;
    switch (type) {
    case 1:
        high = c == CH_SUB ? 238 : 382;
        break;
    case 2:
        low = c == CH_SUB ? 238 : 65;
        break;
    case 3:
        low = 367;
        break;
    default:
        break;
    }
    const int index = std::clamp(pixelToIndex(point.x, 394, widgetCurve->width()), low, high);

    const int h = widgetCurve->height();
    const int top = (h / 15) * 5; // the pixel row of +12 dB
    // span is never above -1, so the division is defined. Example: h = 300 gives top 100 and span
    // -299.
    const double span = std::min(1 - h, -1);
    // Example: y = 200 with h = 300 gives 100 * 39 / -299, about -13.04 dB.
    const double db = std::clamp((point.y - top) * 39.0 / span, kPointMinDb, kPointMaxDb);
    // Continuing: -13.04 dB gives 240 - trunc(130.4) = 110. Type 3 bands always store kGainZero.
    const int gain = type == 3 ? kGainZero : kGainZero - static_cast<int>(std::trunc(db * -10.0));

    if (dev.currentBand() != b)
        dev.selectBand(b);
    const int q = dev.bandQ(c, b);
    int &pending = m_pending[c][b];
    // The count may reach one more than kMaxPending here; timera_run and sendPendingBands cap it
    // before use.
    pending = pending <= kMaxPending ? pending + 1 : kMaxPending;
    m_bandSendsPending = true;
    // Starting the fast timer only when it is idle keeps its interval from being reset on every
    // move.
    if (!m_fastTimer->isActive())
        m_fastTimer->start(kFastTimerMs);

    // A linked partner and a linked centre are written first; the dragged channel is written last.
    const int partner = linkedPartner(c);
    if (partner >= 0) {
        dev.setBand(c, b, index, gain, q);
        dev.setBand(partner, b, index, gain, q);
    }
    if (c == CH_SUB || c == CH_CENTER) {
        qDebug() << "movlink:" << programImage[ImageOffset::SURROUND_LINK];
        if (auxLinked())
            dev.setBand(CH_CENTER, b, index, gain, q);
    }
    dev.setBand(c, b, index, gain, q);
}

void CWidgetGraph::hoverWheelUp(CHoverPoint *)
{
    // Only announces a curve change; the wheel does not change the point's band.
    m_device->notifyRefresh(EV_CURVES_CHANGED, 0, 0);
}

void CWidgetGraph::hoverWheelDown(CHoverPoint *pHoverPoint)
{
    const int b = bandPointIndex(pHoverPoint);
    if (b >= 0 && b < bandsOf(m_device->currentChannel()) && m_device->currentBand() != b)
        m_device->selectBand(b);
}

// ---- keys ----

void CWidgetGraph::keyPressEvent(QKeyEvent *event)
{
    const int c = m_device->currentChannel();
    // Every key is accepted, including those not handled below and keys pressed with no valid
    // channel.
    event->accept();
    if (!validChannel(c))
        return;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and down step the current band's gain only while neither filter point is active.
        if (!m_hpfPoint.active && !m_lpfPoint.active)
            keyBandGain(c, event->key() == Qt::Key_Up ? 1 : -1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        if (m_hpfPoint.active)
            keyHighPass(c, step);
        else if (m_lpfPoint.active)
            keyLowPass(c, step);
        else
            keyBandFreq(c, step);
        break;
    }
    default:
        break;
    }
}

void CWidgetGraph::keyBandGain(int c, int step)
{
    IDEVICE &dev = *m_device;
    const int b = dev.currentBand();
    if (b < 0 || b >= bandsOf(c))
        return;
    qDebug() << "ch:" << c << "eqindex" << b;
    // One key step is one raw gain unit, a tenth of a dB on the drag scale, kept in 0..kGainMax.
    m_keyGain[b] = std::clamp(dev.bandGain(c, b) + step, 0, kGainMax);
    const int value = m_keyGain[b];

    // With the mics linked, both are written without sending; the own channel is then written
    // again and sent below.
    if ((c == CH_MIC_A || c == CH_MIC_B) && micLinked()) {
        dev.setBandGainNoSend(CH_MIC_A, b, value, false);
        dev.setBandGainNoSend(CH_MIC_B, b, value, false);
        dev.notifyRefresh(EV_CURVES_CHANGED, CH_MIC_A, 0);
        dev.notifyRefresh(EV_CURVES_CHANGED, CH_MIC_B, 0);
    }
    if (c == CH_SUB || c == CH_CENTER) {
        if (step > 0)
            qDebug() << "uplink:" << programImage[ImageOffset::SURROUND_LINK];
        else
            qDebug() << "downlink:" << programImage[ImageOffset::SURROUND_LINK] << "model:" << m_auxMode;
        // With sub and centre linked, both are written, but only the centre is sent before
        // returning.
        if (auxLinked()) {
            dev.setBandGainNoSend(CH_SUB, b, value, false);
            dev.setBandGainNoSend(CH_CENTER, b, value, false);
            m_keyGain[b] = dev.bandGain(CH_CENTER, b);
            dev.notifyRefresh(EV_CURVES_CHANGED, CH_SUB, 0);
            dev.notifyRefresh(EV_CURVES_CHANGED, CH_CENTER, 0);
            dev.setBandGain(CH_CENTER, b, m_keyGain[b], false);
            return;
        }
    }
    dev.setBandGainNoSend(c, b, value, false);
    m_keyGain[b] = dev.bandGain(c, b);
    dev.notifyRefresh(EV_CURVES_CHANGED, c, 0);
    // The gain sent is read back from the model after the write, not the clamped value.
    dev.setBandGain(c, b, m_keyGain[b], false);
}

void CWidgetGraph::keyBandFreq(int c, int step)
{
    IDEVICE &dev = *m_device;
    const int b = dev.currentBand();
    if (b < 0 || b >= bandsOf(c))
        return;
    qDebug() << "ch:" << c << "eqindex" << b;
    const int current = dev.bandFreq(c, b);
    // One index per key press, kept in 35..394 whatever the band type.
    m_keyFreq[b] = step < 0 ? std::max(current - 1, 35) : std::min(current + 1, 394);
    const int index = m_keyFreq[b];

    if ((c == CH_MIC_A || c == CH_MIC_B) && micLinked()) {
        dev.setBandFreq(CH_MIC_A, b, index);
        dev.setBandFreq(CH_MIC_B, b, index);
        dev.notifyRefresh(EV_CURVES_CHANGED, CH_MIC_A, 0);
        dev.notifyRefresh(EV_CURVES_CHANGED, CH_MIC_B, 0);
    }
    if ((c == CH_SUB || c == CH_CENTER) && auxLinked()) {
        dev.setBandFreq(CH_SUB, b, index);
        dev.setBandFreq(CH_CENTER, b, index);
        m_keyFreq[b] = dev.bandFreq(c, b);
        // In the linked case the word sent to the centre is read from the current channel.
        dev.sendBandWord(CH_CENTER, static_cast<unsigned char>(b), dev.bandWord(c, b));
        dev.notifyRefresh(EV_CURVES_CHANGED, CH_SUB, 0);
        dev.notifyRefresh(EV_CURVES_CHANGED, CH_CENTER, 0);
        return;
    }
    dev.setBandFreq(c, b, index);
    m_keyFreq[b] = dev.bandFreq(c, b);
    dev.sendBandWord(c, static_cast<unsigned char>(b), dev.bandWord(c, b));
    dev.notifyRefresh(EV_CURVES_CHANGED, c, 0);
}

void CWidgetGraph::keyHighPass(int c, int step)
{
    IDEVICE &dev = *m_device;
    // Keys step one index through the same limits as a drag. Unlike a drag, the new edge is sent
    // immediately.
    const int index = limitHighPass(dev, c, dev.hpfFreq(c) + step);
    m_hpfIndex = index;
    // The page's filter control is told the new index before the model changes.
    dev.notifyRefresh(EV_GRAPH_HPF_MOVED, index, 0);
    if ((c == CH_MIC_A || c == CH_MIC_B) && micLinked()) {
        dev.setHpfFreq(CH_MIC_A, index);
        dev.setHpfFreq(CH_MIC_B, index);
    }
    dev.setHpfFreq(c, index);
    dev.sendHpfFreq(c, index);
    dev.notifyRefresh(EV_CURVES_CHANGED, c, 0);
}

void CWidgetGraph::keyLowPass(int c, int step)
{
    IDEVICE &dev = *m_device;
    const int index = limitLowPass(dev, c, dev.lpfFreq(c) + step);
    m_lpfIndex = index;
    dev.notifyRefresh(EV_GRAPH_LPF_MOVED, index, 0);
    if ((c == CH_MIC_A || c == CH_MIC_B) && micLinked()) {
        dev.setLpfFreq(CH_MIC_A, index);
        dev.setLpfFreq(CH_MIC_B, index);
    }
    dev.setLpfFreq(c, index);
    dev.sendLpfFreq(c, index);
    dev.notifyRefresh(EV_CURVES_CHANGED, c, 0);
}

void CWidgetGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // All calculators share one size, one pixel smaller than the curve widget each way; a redraw
    // is then announced.
    const int w = widgetCurve->width() - 1;
    const int h = widgetCurve->height() - 1;
    m_gridCalc.setSize(w, h);
    for (int c = 0; c < CHANNELS; ++c) {
        m_channelCalcs[c].setSize(w, h);
        for (int b = 0; b < bandCount(c); ++b)
            m_peqCalcs[c][b].setSize(w, h);
        m_hpfCalcs[c].setSize(w, h);
        m_lpfCalcs[c].setSize(w, h);
    }
    m_device->notifyRefresh(EV_CURVES_CHANGED, 0, 0);
}

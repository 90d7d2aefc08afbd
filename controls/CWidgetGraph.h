#pragma once

#include "ui_WidgetGraph.h"

#include "controls/CAudioCurve.h"
#include "controls/CCoordinateCurve.h"
#include "controls/CHoverPoint.h"
#include "controls/calc/CChannelCalculator.h"
#include "controls/calc/CCoordinateCalculator.h"
#include "controls/calc/CPEQCalculator.h"
#include "controls/calc/CXoverCalculator.h"
#include "shell/IDISPWIDGET.h"

#include <QElapsedTimer>
#include <QWidget>

#include <array>

class IDEVICE;
class QTimer;

// The response graph under the output channel page: the summed response of the current
// channel's bands and filters, with a draggable point per band and one per filter edge.
// Every edit goes into the device model at once; the tick sends it to the device.
//
// Other parts use it through:
// - the model's events: it follows 452, 457..461, 464, 454, 471 and the finished
//   commands 33 and 34, and announces 464 (curves changed), 469 / 470 (the low-pass /
//   high-pass edge was moved to the index in arg1) and 463 (show a page);
// - the form's children, which the main window places: widgetCurve (the drawing area),
//   labelbypass, THR_DanceAuto, the level labels label_9, label_10, label_12 .. label_15,
//   label_23 and the frequency labels label_16 .. label_22, label_24 .. label_26;
// - freqToLabelX, for the frequency labels.
class CWidgetGraph : public QWidget, public Ui::WidgetGraph, public IDISPWIDGET
{
    Q_OBJECT

public:
    explicit CWidgetGraph(QWidget *parent = nullptr);
    ~CWidgetGraph() override;

    void refresh(int cmd, int arg1, int arg2) override;
    void timeOut() override;

    // x of a frequency label for the current drawing width (at least 395).
    static int freqToLabelX(double hz);

    // What the graph draws for a channel, for inspection.
    const CPEQCalculator &bandCalculator(int channel, int band) const { return m_peqCalcs[channel][band]; }
    const CXoverCalculator &highPassCalculator(int channel) const { return m_hpfCalcs[channel]; }
    const CXoverCalculator &lowPassCalculator(int channel) const { return m_lpfCalcs[channel]; }
    const CAudioCurve &curve(int channel) const { return m_curves[channel]; }

    static constexpr int CHANNELS = 12;
    static constexpr int BAND_POINTS = 15;
    static constexpr int BAND_CALCS = 20;

signals:
    void notifyRefresh(int cmd, int arg1, int arg2);

public slots:
    void onRefresh(int cmd, int arg1, int arg2);
    void onTimeOut();
    void hoverPointActived(CHoverPoint *pHoverPoint);
    void hoverPointMoved(CHoverPoint *pHoverPoint);
    void hoverWheelUp(CHoverPoint *pHoverPoint);
    void hoverWheelDown(CHoverPoint *pHoverPoint);
    void timera_run();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateAutoOverlay();
    void handleRefresh(int cmd, int arg1, int arg2);
    void showHoverPoints(int channel);
    void recomputeChannel(int channel);
    void recomputeGraphic(int channel);
    void updateHighPass(int channel);
    void updateLowPass(int channel);
    void placeHighPassPoint(int channel, double hz);
    void placeLowPassPoint(int channel, double hz);
    int highPassType(int channel, double hz);
    void lowPassArguments(int channel, double hz, double &outHz, int &outType);
    int bandPointIndex(const CHoverPoint *point) const;
    void dragBand(int channel, int band, const CHoverPoint &point);
    void sendPendingBands(int channel);
    void sendPendingFilters(int channel, bool current);
    void keyBandGain(int channel, int step);
    void keyBandFreq(int channel, int step);
    void keyHighPass(int channel, int step);
    void keyLowPass(int channel, int step);
    bool auxLinked() const;

    IDEVICE *m_device;

    bool m_chinese = false;
    std::array<double, CHANNELS> m_maxGainDb{};
    unsigned char m_auxMode = 0;
    CCoordinateCalculator m_gridCalc;
    CCoordinateCurve m_gridCurve;
    std::array<CAudioCurve, CHANNELS> m_curves;
    std::array<bool, CHANNELS> m_curveShown{};
    std::array<CChannelCalculator, CHANNELS> m_channelCalcs;
    std::array<std::array<CPEQCalculator, BAND_CALCS>, CHANNELS> m_peqCalcs;
    std::array<CXoverCalculator, CHANNELS> m_hpfCalcs;
    std::array<CXoverCalculator, CHANNELS> m_lpfCalcs;
    std::array<CHoverPoint, BAND_POINTS> m_bandPoints;
    CHoverPoint m_hpfPoint;
    CHoverPoint m_lpfPoint;
    std::array<int, BAND_POINTS> m_keyFreq{};
    std::array<int, BAND_POINTS> m_keyGain{};
    // Sends still owed per channel and band, and per channel for the filter edges: a
    // channel switched away from before its tick still gets its edit sent.
    std::array<std::array<int, BAND_POINTS>, CHANNELS> m_pending{};
    // Raised by a drag that leaves a send pending; the tick lowers it once none waits.
    bool m_bandSendsPending = false;
    std::array<int, CHANNELS> m_hpfPending{};
    int m_hpfIndex = 34;
    std::array<int, CHANNELS> m_lpfPending{};
    int m_lpfIndex = 395;
    unsigned int m_tick = 0;

    QTimer *m_fastTimer = nullptr;
    // Last re-announcement of a curve change while a band waits to be sent.
    QElapsedTimer m_lastAnnounce;
};

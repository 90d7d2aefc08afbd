// Times the equaliser graph's work: a full recompute and render of a 15-band channel with
// both filters at the drawing size of the default window, and one drag step of a band
// point and of a filter point (the move, the model write, the recompute of what changed,
// the render and the paint of the drawing area). Prints microseconds per operation.

#include "app/CNOVARIK.h"
#include "controls/CCurveWidget.h"
#include "controls/CWidgetGraph.h"
#include "controls/calc/CChannelCalculator.h"
#include "controls/calc/CPEQCalculator.h"
#include "controls/calc/CXoverCalculator.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>

#include <cstdio>
#include <functional>

namespace {

// The drawing area of the graph in a 1024 x 712 main window.
constexpr int kWidth = 989;
constexpr int kHeight = 201;
constexpr int kChannel = 0; // 15 bands, both filters

double timeUs(int rounds, const std::function<void(int)> &step)
{
    step(-1); // warm-up
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i)
        step(i);
    return clock.nsecsElapsed() / 1000.0 / rounds;
}

void sendMove(QWidget *w, int x, int y)
{
    const QPointF at(x, y);
    QMouseEvent event(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void sendPress(QWidget *w, int x, int y)
{
    const QPointF at(x, y);
    QMouseEvent event(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(orvex);
    appObject = new CNOVARIK;
    IDEVICE *device = appObject->m_device;
    programImage[ImageOffset::MANUAL_MODE] = 1;
    for (unsigned char parameter = 23; parameter <= 29; ++parameter)
        device->setSetupByte(parameter, 60);

    auto *graph = new CWidgetGraph;
    graph->resize(kWidth + 35, kHeight + 31);
    graph->widgetCurve->setGeometry(21, 5, kWidth, kHeight);
    appObject->m_graphWidth = kWidth;
    appObject->m_graphHeight = kHeight;
    device->selectChannel(kChannel);
    device->setHpfSlope(kChannel, 2);
    device->setLpfSlope(kChannel, 2);
    for (int b = 0; b < 15; ++b)
        device->setBand(kChannel, b, 40 + 24 * b, 200 + 5 * b, 10 + b);
    QImage frame(graph->widgetCurve->size(), QImage::Format_ARGB32_Premultiplied);

    std::printf("equaliser graph, drawing area %d x %d, channel %d (15 bands, both filters)\n", kWidth, kHeight,
                kChannel);

    // Calculators alone: every band table and both filter shapes recomputed.
    {
        std::array<CPEQCalculator, 15> bands;
        CXoverCalculator high;
        CXoverCalculator low;
        CChannelCalculator channel;
        for (auto &b : bands)
            channel.addCalculator(&b);
        channel.addCalculator(&high);
        channel.addCalculator(&low);
        const double us = timeUs(200, [&](int i) {
            for (int b = 0; b < 15; ++b)
                bands[b].setBand(30.0 + 100.0 * b, (i % 2) ? 3.0 : -3.0, 2.0);
            high.setHighPass(40.0 + (i % 2), 2);
            low.setLowPass(8000.0 + (i % 2), 2);
        });
        std::printf("  calculators, full recompute (15 bands + 2 filters): %9.1f us\n", us);
    }

    // The whole graph: every band and both filters changed, recomputed and rendered.
    const double full = timeUs(100, [&](int i) {
        const int shift = (i & 1) ? 1 : -1;
        for (int b = 0; b < 15; ++b)
            device->setBandGainNoSend(kChannel, b, 240 + shift * (b + 1), false);
        device->setHpfFreq(kChannel, 100 + shift);
        device->setLpfFreq(kChannel, 300 + shift);
        device->notifyRefresh(EV_CURVES_CHANGED, kChannel, 0);
    });
    std::printf("  full recompute + render of the channel:             %9.1f us\n", full);

    const double unchanged = timeUs(500, [&](int) { device->notifyRefresh(EV_CURVES_CHANGED, kChannel, 0); });
    std::printf("  redraw request with nothing changed:                %9.1f us\n", unchanged);

    const double paint = timeUs(200, [&](int) { graph->widgetCurve->render(&frame); });
    std::printf("  paint of the drawing area:                          %9.1f us\n", paint);

    // One drag step of band 8: the move writes the model, the next frame's announcement
    // recomputes that band and renders, and the drawing area is painted.
    CHoverPoint *band = graph->widgetCurve->m_hoverPoints.at(7);
    sendPress(graph->widgetCurve, band->x, band->y);
    const double bandStep = timeUs(200, [&](int i) {
        sendMove(graph->widgetCurve, 400 + (i & 7), 60 + (i & 15));
        device->notifyRefresh(EV_CURVES_CHANGED, kChannel, 0);
        graph->widgetCurve->render(&frame);
    });
    std::printf("  drag step of a band point (move, redraw, paint):    %9.1f us\n", bandStep);

    // One drag step of the high-pass point: the model announces the edge and the curves.
    device->notifyRefresh(EV_CURVES_CHANGED, kChannel, 0);
    CHoverPoint *high = nullptr;
    for (CHoverPoint *p : graph->widgetCurve->m_hoverPoints)
        high = p->label == QLatin1String("H") ? p : high;
    sendPress(graph->widgetCurve, high->x, high->y);
    const double filterStep = timeUs(200, [&](int i) {
        sendMove(graph->widgetCurve, 100 + (i & 15), 70);
        graph->widgetCurve->render(&frame);
    });
    std::printf("  drag step of a filter point (move, redraw, paint):  %9.1f us\n", filterStep);

    delete graph;
    return 0;
}

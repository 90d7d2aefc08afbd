/*
 * Qt Test suite for CWidgetGraph, driven through a RecordingDevice that stores edits and records
 * what would be sent. It checks which curves and hover points the graph shows for each channel,
 * auxiliary mode and equaliser mode, and how mouse drags, wheel turns and arrow keys become stored
 * model values. It also checks when those values are sent as the device's timer ticks. Before each
 * test, init zeroes the global program image and builds a fresh application object, device, graph
 * and EventRecorder; cleanup deletes them in reverse order. The helpers post synthetic mouse and
 * key events to the curve widget and call notifyTimeOut once per tick, so tests can count sends
 * tick by tick.
 */
#include "app/CNOVARIK.h"
#include "controls/CCoordinateCurve.h"
#include "controls/CCurveWidget.h"
#include "controls/CWidgetGraph.h"
#include "device/LabelTables.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "device/ValueTables.h"
#include "link/SerialPortTable.h"
#include "support/EventRecorder.h"
#include "support/RecordingDevice.h"

#include <QTimer>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using Send = RecordingDevice::Send;

// QTest runs each private slot with init before it and cleanup after it. A slot paired with a
// _data slot runs once for each row that slot adds.
class tst_WidgetGraph : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a freshly built graph, so no state carries over from one test to the next.
    void init();
    void cleanup();

    void constructionSelectsChannelOneAndShowsItsCurve();
    void filterPointsPerChannelAndAuxMode_data();
    void filterPointsPerChannelAndAuxMode();
    void bandPointsFollowTheBandCount();
    void graphicModeHidesBandsAndTakesDefaults();
    void disabledByTheModelFlags();
    void highPassBelowAudibleIsOff();
    void highPassShapeByChannel_data();
    void highPassShapeByChannel();
    void lowPassShapeByChannel_data();
    void lowPassShapeByChannel();
    void lowPassOffLabels();
    void bandPointText_data();
    void bandPointText();
    void allBypassShowsTheLabelAndSilencesBands();
    void bandEventActivatesTheCurrentBandPoint();
    void onlyEventsThatChangeThePictureRepaint_data();
    void onlyEventsThatChangeThePictureRepaint();
    void settingChangeMovesTheUpperMarker_data();
    void settingChangeMovesTheUpperMarker();
    void auxModeChangeReselectsTheSubwoofer();
    void autoModeCoversTheOutputChannels();
    void danceModeRecoloursTheOutputCurves_data();
    void danceModeRecoloursTheOutputCurves();
    void freqToLabelX_data();
    void freqToLabelX();

    void bandDragMapsPixelsToModel_data();
    void bandDragMapsPixelsToModel();
    void bandDragIsLimitedByType_data();
    void bandDragIsLimitedByType();
    void bandDragWritesTheLinkedPartner();
    void dragSendsOnTheTickCadence_data();
    void dragSendsOnTheTickCadence();
    void secondSendCarriesTheLatestValue();
    void curvesReannouncedOncePerFrameWhilePending();
    void filterDragStopsAtTheOtherEdge();
    void filterDragIsSentOnceOnTheNextTick();
    void crossedFilterEdgesStayInsideTheTable_data();
    void crossedFilterEdgesStayInsideTheTable();
    void editIsSentAfterSwitchingChannel();
    void subwooferEditReachesCentreOnlyInSurroundMode_data();
    void subwooferEditReachesCentreOnlyInSurroundMode();

    void wheelUpOnlyAnnounces();
    void wheelDownSelectsItsBand();
    void upDownStepTheGain_data();
    void upDownStepTheGain();
    void upDownFollowLinkedMicrophones();
    void leftRightStepTheBandFrequency_data();
    void leftRightStepTheBandFrequency();
    void leftRightMoveTheActiveFilterEdge();
    void otherKeysAreConsumed();

private:
    // Helpers, not test slots. Tests dereference point() directly, so a label that no hover point
    // carries fails by null dereference rather than by assertion.
    CHoverPoint *point(const QString &label) const;
    void press(CHoverPoint *p);
    void moveTo(int x, int y);
    void release();
    void drag(CHoverPoint *p, int x, int y);
    void ticks(int count);
    bool sendKey(int key);

    // Owned by the fixture: created in init and deleted in cleanup. m_curve is a child of m_graph
    // and is never deleted on its own.
    CNOVARIK *m_app = nullptr;
    RecordingDevice *m_device = nullptr;
    CWidgetGraph *m_graph = nullptr;
    CCurveWidget *m_curve = nullptr;
    EventRecorder *m_events = nullptr;
};

void tst_WidgetGraph::init()
{
    Q_INIT_RESOURCE(orvex);
    // The application object looks for serial ports; none of the machine's takes part.
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    // programImage is global. Zeroing it undoes the link and mode bytes that some tests set, such
    // as MAIN_LINK, MIC_LINK and SURROUND_LINK.
    programImage.fill(0);
    // Manual mode keeps the THR_DanceAuto cover hidden. autoModeCoversTheOutputChannels shows that
    // a 0 here covers the output channels.
    programImage[ImageOffset::MANUAL_MODE] = 1;
    m_app = new CNOVARIK;
    // The graph reaches the application through the global appObject, so the global must be set
    // before the graph is built.
    appObject = m_app;
    m_device = new RecordingDevice;
    // The graph talks to the recording device from here on. cleanup puts remoteDevice back before
    // deleting this one, so appObject never holds a dangling device.
    appObject->m_device = m_device;
    // Every group's equaliser maximum at +12 dB, so the full gain range can be stored.
    for (unsigned char parameter = 23; parameter <= 29; ++parameter)
        m_device->setSetupByte(parameter, 60);
    // Built after the device is configured, because construction already selects a channel and
    // reads the model.
    m_graph = new CWidgetGraph;
    m_curve = m_graph->findChild<CCurveWidget *>(QStringLiteral("widgetCurve"));
    QVERIFY(m_curve);
    // The drag tables depend on this exact size. For example, x 455 on the 911-pixel width lands
    // on frequency index 197, and y 0 to 200 spans the whole gain range.
    QCOMPARE(m_curve->size(), QSize(911, 201));
    // The drawing size the main window publishes for this curve widget.
    appObject->m_graphWidth = m_curve->width();
    appObject->m_graphHeight = m_curve->height();
    // The recorder is attached after the graph's construction, so construction events are never
    // counted. It is cleared again after reselecting channel 0.
    m_events = new EventRecorder(m_device);
    // Construction leaves channel 1 selected, so this puts most tests on channel 0 with its
    // points.
    m_device->selectChannel(0);
    m_events->events.clear();
}

void tst_WidgetGraph::cleanup()
{
    // The recorder goes first, while the device it watches still exists. The graph goes before the
    // device because it still holds the device through appObject.
    delete m_events;
    delete m_graph;
    appObject->m_device = m_app->remoteDevice();
    delete m_device;
    delete m_app;
    appObject = nullptr;
}

CHoverPoint *tst_WidgetGraph::point(const QString &label) const
{
    // Linear search by label. Band points carry "1" to "15" and the filter edges carry "H" and
    // "L".
    for (CHoverPoint *p : m_curve->m_hoverPoints) {
        if (p->label == label)
            return p;
    }
    return nullptr;
}

void tst_WidgetGraph::press(CHoverPoint *p)
{
    // The press lands on the point's own coordinates, so the curve widget treats it as a grab of
    // that point.
    const QPointF at(p->x, p->y);
    QMouseEvent event(QEvent::MouseButtonPress, at, m_curve->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(m_curve, &event);
}

void tst_WidgetGraph::moveTo(int x, int y)
{
    const QPointF at(x, y);
    // Qt::NoButton is the button that changed and LeftButton is the button state. A move reports
    // the left button as still held, which the drag handling needs.
    QMouseEvent event(QEvent::MouseMove, at, m_curve->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_curve, &event);
}

void tst_WidgetGraph::release()
{
    // Released at the origin. The tests' expected values come from the last move, so the release
    // position plays no part in them.
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(m_curve, &event);
}

void tst_WidgetGraph::drag(CHoverPoint *p, int x, int y)
{
    // Exactly one move per drag, so each drag leaves one pending edit whose value the tests read
    // back from the model.
    press(p);
    moveTo(x, y);
    release();
}

void tst_WidgetGraph::ticks(int count)
{
    // One notifyTimeOut is one device tick. Band edits go out on every third tick and filter edges
    // go out on the next tick, so tests step ticks explicitly instead of waiting.
    for (int i = 0; i < count; ++i)
        m_device->notifyTimeOut();
}

bool tst_WidgetGraph::sendKey(int key)
{
    // Sent to the curve widget, which handles no keys: the graph gets them from it.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(m_curve, &event);
    // The accepted flag shows whether the graph consumed the key. otherKeysAreConsumed expects
    // true even for keys that change nothing.
    return event.isAccepted();
}

// ---- what is shown ----

void tst_WidgetGraph::constructionSelectsChannelOneAndShowsItsCurve()
{
    // The recorder is removed before rebuilding the graph and recreated at the end, so cleanup
    // still deletes a live recorder.
    delete m_events;
    m_events = nullptr;
    delete m_graph;
    // Channel 5 is selected first to prove that construction overrides it with channel 1 instead
    // of keeping the current channel.
    m_device->selectChannel(5);
    m_graph = new CWidgetGraph;
    m_curve = m_graph->findChild<CCurveWidget *>(QStringLiteral("widgetCurve"));
    QCOMPARE(m_device->currentChannel(), 1);
    for (int c = 0; c < 12; ++c)
        QCOMPARE(m_graph->curve(c).visible, c == 1);
    // The selected channel's curve is appended last among the drawn curves, so it paints over the
    // others.
    QCOMPARE(m_curve->m_curves.last(), static_cast<const IAUDIOCURVE *>(&m_graph->curve(1)));
    // 13 curves: the grid curve first (see settingChangeMovesTheUpperMarker) plus one per channel
    // for 12 channels. 17 hover points: bands 1 to 15 plus H and L.
    QCOMPARE(m_curve->m_curves.size(), 13);
    QCOMPARE(m_curve->m_hoverPoints.size(), 17);
    for (CHoverPoint *p : m_curve->m_hoverPoints) {
        QVERIFY(p->activeImage && p->activeImage->size() == QSize(24, 24));
        QVERIFY(p->inactiveImage && p->inactiveImage->size() == QSize(24, 24));
        QCOMPARE(p->labelColor, QColor(Qt::white));
    }
    QVERIFY(m_graph->findChild<QWidget *>(QStringLiteral("THR_DanceAuto"))->isHidden());
    QVERIFY(m_graph->findChild<QLabel *>(QStringLiteral("labelbypass"))->isHidden());
    m_events = new EventRecorder(m_device);
}

void tst_WidgetGraph::filterPointsPerChannelAndAuxMode_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("auxMode");
    QTest::addColumn<bool>("high");
    QTest::addColumn<bool>("low");
    QTest::newRow("mic A") << 0 << 0 << true << true;
    QTest::newRow("music L") << 2 << 0 << false << false;
    QTest::newRow("music R") << 3 << 0 << false << false;
    QTest::newRow("main L") << 7 << 0 << false << false;
    QTest::newRow("main R") << 8 << 0 << false << false;
    // In these rows the subwoofer shows both filter edges in modes 0 and 3, shows none in mode 1,
    // and the centre channel shows only H.
    QTest::newRow("subwoofer, centre mode") << 4 << 0 << true << true;
    QTest::newRow("subwoofer, mode 3") << 4 << 3 << true << true;
    QTest::newRow("subwoofer, surround mode") << 4 << 1 << false << false;
    QTest::newRow("centre, centre mode") << 5 << 0 << true << false;
    QTest::newRow("centre, mode 3") << 5 << 3 << true << false;
    QTest::newRow("centre, surround mode") << 5 << 1 << false << false;
    QTest::newRow("surround L, surround mode") << 9 << 1 << true << true;
    QTest::newRow("echo") << 6 << 2 << true << true;
}

void tst_WidgetGraph::filterPointsPerChannelAndAuxMode()
{
    QFETCH(int, channel);
    QFETCH(int, auxMode);
    QFETCH(bool, high);
    QFETCH(bool, low);
    // The mode is set before the channel is selected, because point visibility is recomputed on
    // selection.
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, 5, auxMode);
    m_device->selectChannel(channel);
    QCOMPARE(point("H")->visible, high);
    QCOMPARE(point("L")->visible, low);
}

void tst_WidgetGraph::bandPointsFollowTheBandCount()
{
    for (int c = 0; c < 12; ++c) {
        m_device->selectChannel(c);
        for (int b = 0; b < 15; ++b)
            QCOMPARE(point(QString::number(b + 1))->visible, b < bandCount(c));
        // The curve widget stays enabled for every channel while the parametric equaliser is in
        // use, unlike graphic mode.
        QVERIFY(m_curve->isEnabled());
    }
}

void tst_WidgetGraph::graphicModeHidesBandsAndTakesDefaults()
{
    m_device->setEqMode(7, 1);
    // NoSend stores the graphic gain 300 without a send. It reappears below as 6.0 dB, because 240
    // is 0 dB at 10 units per dB.
    m_device->setGeqGainNoSend(7, 2, 300);
    m_device->selectChannel(7);
    for (int b = 0; b < 15; ++b)
        QVERIFY(!point(QString::number(b + 1))->visible);
    QVERIFY(!m_curve->isEnabled());
    for (int b = 0; b < bandCount(7); ++b) {
        QCOMPARE(m_graph->bandCalculator(7, b).freq, defaultBandFrequencies[7][b]);
        // In graphic mode each band is drawn at the default frequency table's value with this
        // fixed Q, whatever the stored parametric bands hold.
        QCOMPARE(m_graph->bandCalculator(7, b).q, 0.7613);
    }
    QCOMPARE(m_graph->bandCalculator(7, 2).gain, 6.0);
    // The device's confirmation of a graphic band gain redraws from the graphic gains.
    m_device->setGeqGainNoSend(7, 2, 180);
    // A raw command number delivered as a device refresh. After it, gain 180 reads as -6.0 dB:
    // (180 − 240) / 10.
    m_device->notifyRefresh(34, 0, 0);
    QCOMPARE(m_graph->bandCalculator(7, 2).gain, -6.0);
}

void tst_WidgetGraph::disabledByTheModelFlags()
{
    // Setting the enable flag for 1 disables the graph; setDisableFlag enables it again. Each
    // change only shows after a refresh event.
    m_device->local()->setEnableFlag(1, 0, 0);
    m_device->notifyRefresh(EV_NULL, 0, 0);
    QVERIFY(!m_graph->isEnabled());
    m_device->local()->setDisableFlag(1);
    m_device->notifyRefresh(EV_NULL, 0, 0);
    QVERIFY(m_graph->isEnabled());
    // Graph mode 2 disables the graph and hides every channel curve, checked over all 12 below.
    m_device->local()->setGraphMode(2, 0);
    m_device->notifyRefresh(EV_NULL, 0, 0);
    QVERIFY(!m_graph->isEnabled());
    for (int c = 0; c < 12; ++c)
        QVERIFY(!m_graph->curve(c).visible);
}

void tst_WidgetGraph::highPassBelowAudibleIsOff()
{
    m_device->setHpfSlope(0, 2);
    // Index 34 is the highest off value for mic A's high-pass. The point shows the off text, sits
    // at x 10 and becomes first in the hover list even though its type is 0.
    m_device->setHpfFreq(0, 34);
    QCOMPARE(point("H")->text, QStringLiteral("关\n\n"));
    QCOMPARE(point("H")->x, 10);
    QCOMPARE(m_graph->highPassCalculator(0).hpfType, 0);
    QCOMPARE(m_curve->m_hoverPoints.first(), point("H"));
    // Index 35 (19.7 Hz) is the lowest on value, and the type then takes the stored slope 2.
    m_device->setHpfFreq(0, 35);
    QCOMPARE(point("H")->text, QStringLiteral("19.7Hz\n\n"));
    QCOMPARE(point("H")->x, CCoordinateCalculator().freqToX(19.7));
    QCOMPARE(m_graph->highPassCalculator(0).hpfType, 2);
}

void tst_WidgetGraph::highPassShapeByChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("auxMode");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("type");
    // The type column shows how slope 3 is used. The filter follows the slope, is 0 when off, or
    // is 2 for echo whatever the slope. Main L never filters and surround L filters even at index
    // 34.
    QTest::newRow("mic A follows its slope") << 0 << 0 << 100 << 3;
    QTest::newRow("mic A off below 19.7 Hz") << 0 << 0 << 34 << 0;
    QTest::newRow("subwoofer in centre mode") << 4 << 0 << 100 << 3;
    QTest::newRow("subwoofer in surround mode") << 4 << 1 << 100 << 0;
    QTest::newRow("centre in mode 3") << 5 << 3 << 100 << 3;
    QTest::newRow("echo fixed slope") << 6 << 0 << 100 << 2;
    QTest::newRow("reverb off below 19.7 Hz") << 11 << 0 << 34 << 0;
    QTest::newRow("main L never") << 7 << 0 << 100 << 0;
    QTest::newRow("surround L even below 19.7 Hz") << 9 << 0 << 34 << 3;
}

void tst_WidgetGraph::highPassShapeByChannel()
{
    QFETCH(int, channel);
    QFETCH(int, auxMode);
    QFETCH(int, index);
    QFETCH(int, type);
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, 5, auxMode);
    m_device->selectChannel(channel);
    m_device->setHpfSlope(channel, 3);
    m_device->setHpfFreq(channel, index);
    QCOMPARE(m_graph->highPassCalculator(channel).hpfType, type);
    // The stored frequency converts the same way whether the filter is on or off.
    QCOMPARE(m_graph->highPassCalculator(channel).hpfFreq, CCoordinateCalculator().indexToFreq(index));
}

void tst_WidgetGraph::lowPassShapeByChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("auxMode");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("type");
    // Index 395 (20.4 kHz) is off for mic A. Subwoofer indices above 274 (2 kHz) are off and
    // report 20400 Hz instead of their own frequency.
    QTest::newRow("mic A off above 20.2 kHz") << 0 << 0 << 395 << 20400.0 << 0;
    QTest::newRow("mic A follows its slope") << 0 << 0 << 300 << 3300.0 << 4;
    QTest::newRow("subwoofer off above 2 kHz") << 4 << 0 << 276 << 20400.0 << 0;
    QTest::newRow("subwoofer at 2 kHz") << 4 << 0 << 274 << 2000.0 << 4;
    // In surround mode the subwoofer low-pass is off, yet it keeps its own frequency: 481 Hz for
    // index 200.
    QTest::newRow("subwoofer in surround mode") << 4 << 1 << 200 << 481.0 << 0;
    // Centre never low-passes, echo always uses slope 2, and surround L keeps slope 4 even at
    // index 395.
    QTest::newRow("centre never") << 5 << 0 << 300 << 3300.0 << 0;
    QTest::newRow("echo fixed slope") << 6 << 0 << 300 << 3300.0 << 2;
    QTest::newRow("surround L even above 20.2 kHz") << 9 << 0 << 395 << 20400.0 << 4;
}

void tst_WidgetGraph::lowPassShapeByChannel()
{
    QFETCH(int, channel);
    QFETCH(int, auxMode);
    QFETCH(int, index);
    QFETCH(double, hz);
    QFETCH(int, type);
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, 5, auxMode);
    m_device->selectChannel(channel);
    m_device->setLpfSlope(channel, 4);
    m_device->setLpfFreq(channel, index);
    QCOMPARE(m_graph->lowPassCalculator(channel).lpfType, type);
    QCOMPARE(m_graph->lowPassCalculator(channel).lpfFreq, hz);
}

void tst_WidgetGraph::lowPassOffLabels()
{
    m_device->setLpfFreq(0, 395);
    QCOMPARE(point("L")->text, QStringLiteral("关\n\n"));
    // An off mic low-pass is placed at 20.4 kHz, while an off subwoofer low-pass is placed at 20.2
    // kHz.
    QCOMPARE(point("L")->x, CCoordinateCalculator().freqToX(20400.0));
    m_device->setLpfFreq(0, 394);
    QCOMPARE(point("L")->text, QStringLiteral("20200.0Hz\n\n"));

    m_device->selectChannel(4);
    // One step above the subwoofer's 2 kHz limit switches the label to the off text.
    m_device->setLpfFreq(4, 275); // 2040 Hz
    QCOMPARE(point("L")->text, QStringLiteral("关\n\n"));
    QCOMPARE(point("L")->x, CCoordinateCalculator().freqToX(20200.0));
    m_device->setLpfFreq(4, 274);
    QCOMPARE(point("L")->text, QStringLiteral("2000.0Hz\n\n"));
    // The low-pass point sits on the 0 dB line whatever its frequency.
    QCOMPARE(point("L")->y, CCoordinateCalculator().dbToY(0.0));
}

void tst_WidgetGraph::bandPointText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("gain");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("pointDb");
    // Gain units are tenths of a dB above 240; for example, 270 gives (270 − 240) / 10 = 3.0 dB.
    // Only peaks show a bandwidth line, and shelves show two lines.
    QTest::newRow("peak") << 0 << 238 << 270 << QStringLiteral("1000.0Hz\n3.0dB\nBW:1.414") << 3.0;
    QTest::newRow("low shelf") << 1 << 155 << 200 << QStringLiteral("202.0Hz\n-4.0dB") << -4.0;
    QTest::newRow("high shelf") << 2 << 300 << 360 << QStringLiteral("3300.0Hz\n12.0dB") << 12.0;
    // A second-order band's label has no decimals and no gain, and its point stays at 0 dB even
    // with gain 300.
    QTest::newRow("second-order") << 3 << 382 << 300 << QStringLiteral("16000Hz\n\n") << 0.0;
    // Index 10 is below the plotted range, so the label and x are clamped to 19.7 Hz while the
    // gain stays at 0.0 dB.
    QTest::newRow("peak below the plot") << 0 << 10 << 240 << QStringLiteral("19.7Hz\n0.0dB\nBW:1.414") << 0.0;
}

void tst_WidgetGraph::bandPointText()
{
    QFETCH(int, type);
    QFETCH(int, frequency);
    QFETCH(int, gain);
    QFETCH(QString, text);
    QFETCH(double, pointDb);
    m_device->setBandType(0, 4, type);
    m_device->setBand(0, 4, frequency, gain, 33);
    // setBand does not redraw by itself; the refresh event makes the graph rebuild the point.
    m_device->notifyRefresh(EV_CURVES_CHANGED, 0, 0);
    CHoverPoint *p = point("5");
    QCOMPARE(p->text, text);
    QCOMPARE(p->y, CCoordinateCalculator().dbToY(pointDb));
    // 19.7f is a float widened to double, so the expected clamp uses that exact value, not the
    // double literal 19.7.
    const double hz = std::max(CCoordinateCalculator().indexToFreq(m_device->bandFreq(0, 4)), double(19.7f));
    QCOMPARE(p->x, CCoordinateCalculator().freqToX(hz));
}

void tst_WidgetGraph::allBypassShowsTheLabelAndSilencesBands()
{
    m_device->setBand(9, 0, 238, 300, 20);
    // All-bypass shows the bypass label and marks every band bypassed, including band 0, whose own
    // bypass is never set.
    m_device->setPeqAllBypass(9, 1);
    m_device->selectChannel(9);
    QVERIFY(!m_graph->labelbypass->isHidden());
    QVERIFY(m_graph->bandCalculator(9, 0).bypass);
    m_device->setPeqAllBypass(9, 0);
    // With all-bypass cleared, only the band with its own bypass flag is marked.
    m_device->setBandBypass(9, 1, 1);
    m_device->notifyRefresh(EV_CURVES_CHANGED, 9, 0);
    QVERIFY(m_graph->labelbypass->isHidden());
    QVERIFY(!m_graph->bandCalculator(9, 0).bypass);
    QVERIFY(m_graph->bandCalculator(9, 1).bypass);
}

void tst_WidgetGraph::bandEventActivatesTheCurrentBandPoint()
{
    m_device->selectBand(6);
    // The selected band's point is moved to the front of the hover list and made active; the
    // previously selected point loses its active state.
    QCOMPARE(m_curve->m_hoverPoints.first(), point("7"));
    QVERIFY(point("7")->active);
    m_device->selectBand(2);
    QCOMPARE(m_curve->m_hoverPoints.first(), point("3"));
    QVERIFY(!point("7")->active);
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The filter is installed for this object's lifetime; Qt removes an event filter automatically
    // when the filter object is destroyed.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint through, so counting does not change what is drawn.
        return false;
    }
};

} // namespace

void tst_WidgetGraph::onlyEventsThatChangeThePictureRepaint_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("arg1");
    QTest::addColumn<bool>("repaints");
    // The replies to the idle status reads reach every page as their command codes.
    QTest::newRow("status read reply") << 0xF6 << 0 << false;
    QTest::newRow("ping reply") << 2 << 0 << false;
    // Reloading a program while the channel stays the same must not repaint when nothing drawn
    // changes.
    QTest::newRow("program loaded, same channel") << int(EV_PROGRAM_LOADED) << 0 << false;
    QTest::newRow("curves changed") << int(EV_CURVES_CHANGED) << 0 << true;
    QTest::newRow("band selected") << int(EV_BAND_CHANGED) << 0 << true;
}

void tst_WidgetGraph::onlyEventsThatChangeThePictureRepaint()
{
    QFETCH(int, cmd);
    QFETCH(int, arg1);
    QFETCH(bool, repaints);
    // Hidden widgets get no paint events, so the graph is shown and exposed before counting.
    m_graph->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_graph));
    PaintCounter curvePaints(m_curve);
    PaintCounter scalePaints(m_graph);
    // The same event three times: one repaint would do for all, yet none may come
    // for an event that changes nothing drawn.
    for (int i = 0; i < 3; ++i)
        m_device->notifyRefresh(cmd, arg1, 0);
    // Updates are posted, so the wait lets queued paint events arrive before counting.
    QTest::qWait(50);
    QCOMPARE(curvePaints.count > 0, repaints);
    QCOMPARE(scalePaints.count > 0, repaints);

    // A change of what is shown repaints, whatever event brings it to the graph: here the
    // band points go with the graphic equaliser, which the model switches silently.
    if (!repaints) {
        // The equaliser mode changes in the model with no event of its own. The next event must
        // still notice that band points disappear and repaint.
        m_device->setEqMode(m_device->currentChannel(), 1);
        m_device->notifyRefresh(cmd, arg1, 0);
        QTest::qWait(50);
        QVERIFY(curvePaints.count > 0);
        QVERIFY(!point("1")->visible);
    }
}

void tst_WidgetGraph::settingChangeMovesTheUpperMarker_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("marker");
    // The rows fit a marker of 6 + value / 10 dB: 60 gives 12.0, 0 gives 6.0, 35 gives 9.5 and 20
    // gives 8.0. Item 101 leaves the +12 from init.
    QTest::newRow("mics to +12") << 100 << 60 << 1 << 12.0;
    QTest::newRow("mics to +6") << 100 << 0 << 0 << 6.0;
    QTest::newRow("music") << 102 << 35 << 3 << 9.5;
    QTest::newRow("reverb with echo") << 106 << 20 << 11 << 8.0;
    QTest::newRow("other item leaves it") << 101 << 0 << 0 << 12.0;
}

void tst_WidgetGraph::settingChangeMovesTheUpperMarker()
{
    QFETCH(int, item);
    QFETCH(int, value);
    QFETCH(int, channel);
    QFETCH(double, marker);
    // The setting value travels as the first argument and the item number as the second.
    m_device->notifyRefresh(EV_SETTING_CHANGED, value, item);
    m_device->selectChannel(channel);
    // The first drawn curve must be the coordinate grid; the cast yields null otherwise, and
    // QVERIFY fails.
    auto *grid = dynamic_cast<CCoordinateCurve *>(m_curve->m_curves.first());
    QVERIFY(grid);
    QCOMPARE(grid->highMarkDb, marker);
}

void tst_WidgetGraph::auxModeChangeReselectsTheSubwoofer()
{
    m_device->selectChannel(4);
    m_device->selectBand(2);
    m_events->events.clear();
    // A mode change while the subwoofer is shown reselects it: band back to 0, one
    // channel-selected event and one show-page event.
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, 5, 1);
    QCOMPARE(m_device->currentChannel(), 4);
    QCOMPARE(m_device->currentBand(), 0);
    QCOMPARE(m_events->count(EV_CHANNEL_SELECTED, 4, 0), 1);
    QCOMPARE(m_events->count(EV_SHOW_PAGE, 4, 0), 1);

    // On another channel only the mode is taken.
    m_device->selectChannel(7);
    m_events->events.clear();
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, 5, 0);
    // Away from the subwoofer the mode is stored, with no page switch and no change of channel.
    QCOMPARE(m_events->count(EV_SHOW_PAGE), 0);
    QCOMPARE(m_device->currentChannel(), 7);
}

void tst_WidgetGraph::autoModeCoversTheOutputChannels()
{
    QWidget *cover = m_graph->findChild<QWidget *>(QStringLiteral("THR_DanceAuto"));
    // Auto mode is read from the program image when timera_run is called, so each channel is
    // checked after a direct call.
    programImage[ImageOffset::MANUAL_MODE] = 0;
    for (int c = 0; c < 12; ++c) {
        m_device->selectChannel(c);
        m_graph->timera_run();
        // Outputs here are subwoofer 4, centre 5 and channels 7 to 10; only these get the cover.
        const bool output = c == 4 || c == 5 || (c >= 7 && c <= 10);
        QCOMPARE(!cover->isHidden(), output);
    }
    programImage[ImageOffset::MANUAL_MODE] = 1;
    m_device->selectChannel(7);
    m_graph->timera_run();
    QVERIFY(cover->isHidden());
}

void tst_WidgetGraph::danceModeRecoloursTheOutputCurves_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("recoloured");
    QTest::newRow("subwoofer") << 4 << true;
    QTest::newRow("main L") << 7 << true;
    QTest::newRow("main R") << 8 << true;
    QTest::newRow("surround R") << 10 << true;
    QTest::newRow("mic A has no dance bank") << 0 << false;
}

void tst_WidgetGraph::danceModeRecoloursTheOutputCurves()
{
    QFETCH(int, channel);
    QFETCH(bool, recoloured);
    m_device->setDanceMode(1);
    m_device->selectChannel(channel);
    // In dance mode the output channels' line and fill both take graphHighlightColor; mic A keeps
    // its channel colour.
    QCOMPARE(m_graph->curve(channel).lineColor, recoloured ? graphHighlightColor : channelColors[channel]);
    QCOMPARE(m_graph->curve(channel).fillColor, recoloured ? graphHighlightColor : channelColors[channel]);
    m_device->setDanceMode(0);
    // Turning dance mode off takes effect on the next curve redraw.
    m_device->notifyRefresh(EV_CURVES_CHANGED, 0, 0);
    QCOMPARE(m_graph->curve(channel).lineColor, channelColors[channel]);
}

void tst_WidgetGraph::freqToLabelX_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("x");
    QTest::newRow("20 Hz") << 878 << 20.0 << 79;
    QTest::newRow("1 kHz") << 878 << 1000.0 << 531;
    QTest::newRow("20 kHz") << 878 << 20000.0 << 876;
    // A graph narrower than the limit is measured as 395 wide, so 20 Hz maps to 35 rather than to
    // a position on 200 pixels.
    QTest::newRow("narrow graph counts as 395 wide") << 200 << 20.0 << 35;
}

void tst_WidgetGraph::freqToLabelX()
{
    QFETCH(int, width);
    QFETCH(double, hz);
    QFETCH(int, x);
    appObject->m_graphWidth = width;
    // freqToLabelX is static and reads the width from appObject, so setting m_graphWidth is
    // enough.
    QCOMPARE(CWidgetGraph::freqToLabelX(hz), x);
}

// ---- dragging ----

void tst_WidgetGraph::bandDragMapsPixelsToModel_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("gain");
    // The y rows map 0 to gain 360, 200 to 0, and 65 to 240; y past the bottom clamps to 0. The x
    // rows clamp to indices 35 to 394 outside the widget.
    QTest::newRow("top: +12 dB") << 455 << 0 << 197 << 360;
    QTest::newRow("+12 dB row") << 455 << 65 << 197 << 240;
    QTest::newRow("bottom: -24 dB") << 455 << 200 << 197 << 0;
    QTest::newRow("below the widget") << 455 << 400 << 197 << 0;
    QTest::newRow("left of the widget") << -40 << 65 << 35 << 240;
    QTest::newRow("right of the widget") << 1200 << 65 << 394 << 240;
    // Moving 5 pixels up from the 65 row and right to x 600 gives index 259 and gain 249, which is
    // 9 units higher.
    QTest::newRow("a step up") << 600 << 60 << 259 << 240 + 9;
}

void tst_WidgetGraph::bandDragMapsPixelsToModel()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, frequency);
    QFETCH(int, gain);
    // Band 3 is selected first, to show that grabbing point "1" also makes band 0 current.
    m_device->selectBand(3);
    // Q is captured to prove that a drag changes only frequency and gain.
    const int q = m_device->bandQ(0, 0);
    drag(point("1"), x, y);
    QCOMPARE(m_device->bandFreq(0, 0), frequency);
    QCOMPARE(m_device->bandGain(0, 0), gain);
    QCOMPARE(m_device->bandQ(0, 0), q);
    QCOMPARE(m_device->currentBand(), 0);
    // Nothing reaches the device before the tick.
    QVERIFY(m_device->sends.isEmpty());
    // The point jumps back to the stored value on the next redraw.
    m_device->notifyRefresh(EV_CURVES_CHANGED, 0, 0);
    QCOMPARE(point("1")->x, CCoordinateCalculator().freqToX(CCoordinateCalculator().indexToFreq(frequency)));
}

void tst_WidgetGraph::bandDragIsLimitedByType_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("gain");
    // With y 0 every row asks for the top gain. Limits by type: the subwoofer low shelf stops at
    // index 238 and other low shelves at 382; high shelves start at 238 or 65; peaks start at 35.
    QTest::newRow("subwoofer low shelf stops at 1 kHz") << 4 << 1 << 900 << 238 << 360;
    QTest::newRow("low shelf stops at 16 kHz") << 0 << 1 << 900 << 382 << 360;
    QTest::newRow("subwoofer high shelf from 1 kHz") << 4 << 2 << 0 << 238 << 360;
    QTest::newRow("high shelf from 35 Hz") << 0 << 2 << 0 << 65 << 360;
    // A second-order band ignores the drag's gain and keeps 240 (0 dB), and moving to x 0 leaves
    // it at index 367.
    QTest::newRow("second-order stays high and flat") << 0 << 3 << 0 << 367 << 240;
    QTest::newRow("peak from 19.7 Hz") << 9 << 0 << 0 << 35 << 360;
}

void tst_WidgetGraph::bandDragIsLimitedByType()
{
    QFETCH(int, channel);
    QFETCH(int, type);
    QFETCH(int, x);
    QFETCH(int, frequency);
    QFETCH(int, gain);
    m_device->selectChannel(channel);
    m_device->setBandType(channel, 1, type);
    // The refresh makes the graph rebuild point "2" for the new type before it is dragged.
    m_device->notifyRefresh(EV_CURVES_CHANGED, channel, 0);
    drag(point("2"), x, 0);
    QCOMPARE(m_device->bandFreq(channel, 1), frequency);
    QCOMPARE(m_device->bandGain(channel, 1), gain);
}

void tst_WidgetGraph::bandDragWritesTheLinkedPartner()
{
    // With MAIN_LINK set, a drag on main R's band 3 also writes main L. Once the link is cleared,
    // main L keeps 197.
    programImage[ImageOffset::MAIN_LINK] = 1;
    m_device->selectChannel(8);
    drag(point("3"), 455, 65);
    QCOMPARE(m_device->bandFreq(8, 2), 197);
    QCOMPARE(m_device->bandFreq(7, 2), 197);

    programImage[ImageOffset::MAIN_LINK] = 0;
    drag(point("3"), 600, 65);
    QCOMPARE(m_device->bandFreq(8, 2), 259);
    QCOMPARE(m_device->bandFreq(7, 2), 197);
}

void tst_WidgetGraph::dragSendsOnTheTickCadence_data()
{
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("sends");
    QTest::newRow("one move") << 1 << 1;
    QTest::newRow("two moves") << 2 << 2;
    QTest::newRow("many moves") << 7 << 2;
}

void tst_WidgetGraph::dragSendsOnTheTickCadence()
{
    QFETCH(int, moves);
    QFETCH(int, sends);
    press(point("1"));
    for (int i = 0; i < moves; ++i)
        moveTo(300 + i, 40 + i);
    release();
    // The gain after release is the value every band send must carry.
    const int gain = m_device->bandGain(0, 0);

    QList<int> sentOnTick;
    for (int tick = 1; tick <= 12; ++tick) {
        const auto before = m_device->sends.size();
        ticks(1);
        if (m_device->sends.size() > before)
            sentOnTick.append(tick);
    }
    // Every third tick (300 ms), at most twice, the whole band of the dragged channel.
    const QList<int> expected = sends == 1 ? QList<int>{3} : QList<int>{3, 6};
    QCOMPARE(sentOnTick, expected);
    const auto bandSends = m_device->sendsOf(Send::BandGain);
    QCOMPARE(bandSends.size(), sends);
    // Each send is for channel 0 band 0 and carries the final gain, not an intermediate one.
    for (const auto &s : bandSends) {
        QCOMPARE(s.channel, 0);
        QCOMPARE(s.band, 0);
        QCOMPARE(s.value, gain);
    }
}

void tst_WidgetGraph::secondSendCarriesTheLatestValue()
{
    press(point("1"));
    moveTo(300, 40);
    moveTo(300, 41);
    // The first send goes out on tick 3 with the value from y 41. The later move is then picked up
    // by the second send.
    ticks(3);
    moveTo(300, 150);
    release();
    const int latest = m_device->bandGain(0, 0);
    ticks(3);
    const auto bandSends = m_device->sendsOf(Send::BandGain);
    QVERIFY(bandSends.size() >= 2);
    QCOMPARE(bandSends.at(1).value, latest);
    // The two sends differ: y 41 and y 150 map to different gains.
    QVERIFY(bandSends.at(0).value != latest);
}

void tst_WidgetGraph::curvesReannouncedOncePerFrameWhilePending()
{
    // An idle graph must not wake the editor every 3 ms; the fast timer runs only while a
    // dragged band waits for its send.
    const auto fastTimerRuns = [this] {
        // Detects any active child timer faster than 10 ms; the graph uses one only while a
        // dragged band waits for its send.
        const auto timers = m_graph->findChildren<QTimer *>();
        return std::any_of(timers.begin(), timers.end(),
                           [](const QTimer *t) { return t->isActive() && t->interval() < 10; });
    };
    m_device->selectChannel(1);
    QVERIFY(!fastTimerRuns());
    drag(point("4"), 500, 90);
    QVERIFY(fastTimerRuns());
    // A second drag during the pending period keeps the timer running and the curves re-announced.
    drag(point("4"), 510, 95);
    m_events->events.clear();
    QElapsedTimer clock;
    clock.start();
    // At least two frames' announcements over a stretch long enough to count the rate in;
    // a busy machine may hold the timer back, which the bound guards against a hang only.
    QVERIFY(QTest::qWaitFor(
        [&] { return clock.elapsed() >= 150 && m_events->count(EV_CURVES_CHANGED, 1, 0) >= 2; }, 30000));
    const qint64 elapsed = clock.elapsed();
    const int announced = m_events->count(EV_CURVES_CHANGED, 1, 0);
    // At most one announcement per 16 ms frame plus two of slack; for example, 160 ms allows 12.
    QVERIFY2(announced <= elapsed / 16 + 2, qPrintable(QString("%1 in %2 ms").arg(announced).arg(elapsed)));

    ticks(6); // both sends done
    // Two drags of the same band still produce only two band sends in total.
    QCOMPARE(m_device->sendsOf(Send::BandGain).size(), 2);
    m_events->events.clear();
    QTest::qWait(60);
    // Once nothing is pending, the graph stops announcing and the fast timer stops.
    QCOMPARE(m_events->count(EV_CURVES_CHANGED), 0);
    QVERIFY(!fastTimerRuns());
}

void tst_WidgetGraph::filterDragStopsAtTheOtherEdge()
{
    m_device->setLpfFreq(0, 200);
    // The high-pass edge stops one index below the low-pass (200 gives 199), and the low-pass
    // stops one above the high-pass (100 gives 101).
    drag(point("H"), 900, 65);
    QCOMPARE(m_device->hpfFreq(0), 199);
    m_device->setHpfFreq(0, 100);
    drag(point("L"), 0, 65);
    QCOMPARE(m_device->lpfFreq(0), 101);

    // Channels without that limit keep their own range only.
    m_device->selectChannel(5);
    drag(point("H"), 900, 65);
    // The centre channel has no low-pass limit, so H goes to its own maximum of 176.
    QCOMPARE(m_device->hpfFreq(5), 176);
}

void tst_WidgetGraph::filterDragIsSentOnceOnTheNextTick()
{
    m_events->events.clear();
    press(point("H"));
    moveTo(200, 65);
    const int index = m_device->hpfFreq(0);
    // x to index is x × 395 / 910 in integer arithmetic: 200 × 395 / 910 = 86.
    QCOMPARE(index, int(200 * 395 / 910));
    // The first move stores the edge at once and announces both the filter change and the redraw,
    // while nothing is sent yet.
    QCOMPARE(m_events->count(EV_HPF_FREQ_CHANGED, 0, 0), 1);
    QCOMPARE(m_events->count(EV_CURVES_CHANGED, 0, 0), 1);
    QVERIFY(m_device->sends.isEmpty());
    moveTo(210, 65);
    release();
    const int last = m_device->hpfFreq(0);
    ticks(1);
    // Unlike band drags, a filter edge is sent on the very next tick, once, with the latest index,
    // and it is announced with EV_GRAPH_HPF_MOVED.
    QCOMPARE(m_device->sendsOf(Send::HpfFreq).size(), 1);
    QCOMPARE(m_device->sendsOf(Send::HpfFreq).first().value, last);
    QCOMPARE(m_events->count(EV_GRAPH_HPF_MOVED, last, 0), 1);
    ticks(5);
    // Five further ticks send nothing more, so the pending filter edit is cleared after one send.
    QCOMPARE(m_device->sendsOf(Send::HpfFreq).size(), 1);

    press(point("L"));
    moveTo(800, 65);
    release();
    ticks(1);
    QCOMPARE(m_device->sendsOf(Send::LpfFreq).size(), 1);
    QCOMPARE(m_events->count(EV_GRAPH_LPF_MOVED, m_device->lpfFreq(0), 0), 1);
}

void tst_WidgetGraph::crossedFilterEdgesStayInsideTheTable_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("highEdge");
    QTest::addColumn<int>("otherEdge");
    QTest::addColumn<int>("x");
    // The other edge sits at the table's end, so the usual stop-beside-the-other-edge rule would
    // point outside 0 to 395.
    QTest::newRow("mic A high-pass under a low-pass at 0") << 0 << true << 0 << 400;
    QTest::newRow("subwoofer high-pass under a low-pass at 0") << 4 << true << 0 << 50;
    QTest::newRow("echo low-pass over a high-pass at 395") << 6 << false << 395 << 900;
    QTest::newRow("surround low-pass over a high-pass at 395") << 9 << false << 395 << 100;
}

void tst_WidgetGraph::crossedFilterEdgesStayInsideTheTable()
{
    QFETCH(int, channel);
    QFETCH(bool, highEdge);
    QFETCH(int, otherEdge);
    QFETCH(int, x);
    m_device->selectChannel(channel);
    if (highEdge) {
        m_device->setLpfFreq(channel, otherEdge);
    } else {
        // The low-pass is moved to 350 first so that setting the high-pass to 395 does not cross
        // it before the drag.
        m_device->setLpfFreq(channel, 350); // apart from the high-pass point
        m_device->setHpfFreq(channel, otherEdge);
    }
    m_device->notifyRefresh(EV_CURVES_CHANGED, channel, 0);

    drag(point(highEdge ? "H" : "L"), x, 65);
    ticks(1);
    // The arrow keys take the same limits.
    sendKey(Qt::Key_Right);
    sendKey(Qt::Key_Left);
    sendKey(Qt::Key_Left);

    const auto sent = m_device->sendsOf(highEdge ? Send::HpfFreq : Send::LpfFreq);
    // One send from the drag's tick and one from each of the three keys, since keys send at once.
    // Every value must stay within 0 to 395.
    QCOMPARE(sent.size(), 4);
    for (const auto &s : sent) {
        QVERIFY2(s.value >= 0 && s.value <= 395, qPrintable(QString::number(s.value)));
        QCOMPARE(s.channel, channel);
    }
    const int stored = highEdge ? m_device->hpfFreq(channel) : m_device->lpfFreq(channel);
    QVERIFY(stored >= 0 && stored <= 395);
}

void tst_WidgetGraph::editIsSentAfterSwitchingChannel()
{
    // Band and filter edits are made on channel 0, and then the channel is switched before any
    // tick.
    drag(point("4"), 500, 30);
    const int gain = m_device->bandGain(0, 3);
    drag(point("H"), 100, 65);
    const int hpf = m_device->hpfFreq(0);
    m_device->selectChannel(1);
    m_events->events.clear();
    ticks(3);
    const auto bandSends = m_device->sendsOf(Send::BandGain);
    // Pending edits remember their channel: after switching, ticks still send channel 0's band 3
    // gain and high-pass index.
    QCOMPARE(bandSends.size(), 1);
    QCOMPARE(bandSends.first().channel, 0);
    QCOMPARE(bandSends.first().band, 3);
    QCOMPARE(bandSends.first().value, gain);
    const auto filterSends = m_device->sendsOf(Send::HpfFreq);
    QCOMPARE(filterSends.size(), 1);
    QCOMPARE(filterSends.first().channel, 0);
    QCOMPARE(filterSends.first().value, hpf);
    // The page's filter controls show channel 1 now: they are not told of channel 0's edge.
    QCOMPARE(m_events->count(EV_GRAPH_HPF_MOVED), 0);
    // Channel 1's high-pass is left at 34, so the pending edit was not applied to the new channel.
    QCOMPARE(m_device->hpfFreq(1), 34);
}

void tst_WidgetGraph::subwooferEditReachesCentreOnlyInSurroundMode_data()
{
    QTest::addColumn<int>("auxMode");
    QTest::addColumn<int>("link");
    QTest::addColumn<int>("target");
    // The centre channel receives subwoofer edits only in surround mode (1) with SURROUND_LINK
    // set; every other row keeps them on channel 4.
    QTest::newRow("surround mode, linked") << 1 << 1 << 5;
    QTest::newRow("surround mode, not linked") << 1 << 0 << 4;
    QTest::newRow("mode 2, linked") << 2 << 1 << 4;
    QTest::newRow("centre mode, linked") << 0 << 1 << 4;
    QTest::newRow("mode 3, linked") << 3 << 1 << 4;
}

void tst_WidgetGraph::subwooferEditReachesCentreOnlyInSurroundMode()
{
    QFETCH(int, auxMode);
    QFETCH(int, link);
    QFETCH(int, target);
    programImage[ImageOffset::SURROUND_LINK] = static_cast<unsigned char>(link);
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, 5, auxMode);
    m_device->selectChannel(4);
    const int centreBefore = m_device->bandFreq(5, 0);

    drag(point("1"), 150, 40);
    const int dragged = m_device->bandFreq(4, 0);
    QVERIFY(dragged != centreBefore);
    // With the link active, the drag also writes the centre's band 0 frequency; otherwise the
    // centre keeps its earlier value.
    QCOMPARE(m_device->bandFreq(5, 0), target == 5 ? dragged : centreBefore);
    ticks(3);
    const auto dragSends = m_device->sendsOf(Send::BandGain);
    QCOMPARE(dragSends.size(), 1);
    // The send is addressed to the target channel but carries the subwoofer's stored gain.
    QCOMPARE(dragSends.first().channel, target);
    QCOMPARE(dragSends.first().value, m_device->bandGain(4, 0));

    m_device->sends.clear();
    sendKey(Qt::Key_Up);
    const auto keySends = m_device->sendsOf(Send::BandGain);
    QCOMPARE(keySends.size(), 1);
    QCOMPARE(keySends.first().channel, target);

    m_device->sends.clear();
    sendKey(Qt::Key_Left);
    // A frequency key sends the whole band word, again to the target, with the subwoofer's
    // frequency in it.
    const auto wordSends = m_device->sendsOf(Send::BandWord);
    QCOMPARE(wordSends.size(), 1);
    QCOMPARE(wordSends.first().channel, target);
    QCOMPARE(int(wordSends.first().word.frequency), m_device->bandFreq(4, 0));
}

// ---- wheel and keys ----

void tst_WidgetGraph::wheelUpOnlyAnnounces()
{
    // Pressing and releasing point "2" makes band 1 current and its point active.
    press(point("2"));
    release();
    QCOMPARE(m_device->currentBand(), 1);
    const BandWord before = m_device->bandWord(0, 1);
    m_events->events.clear();
    const auto wheel = [this](CHoverPoint *p, int delta) {
        const QPointF at(p->x, p->y);
        QWheelEvent event(at, m_curve->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_curve, &event);
    };
    // 120 is one wheel notch. Upward on the active point only announces a redraw; downward, or any
    // turn over an inactive point, adds nothing.
    wheel(point("2"), 120);
    QCOMPARE(m_events->events, (QList<EventRecorder::Event>{{EV_CURVES_CHANGED, 0, 0}}));
    wheel(point("2"), -120);
    wheel(point("3"), 120); // not the active point
    wheel(point("3"), -120);
    QCOMPARE(m_events->events.size(), 1);
    // The wheel never changes the band or sends anything.
    QVERIFY(m_device->bandWord(0, 1) == before);
    QVERIFY(m_device->sends.isEmpty());
}

void tst_WidgetGraph::wheelDownSelectsItsBand()
{
    // Called directly: it selects the point's band and announces EV_BAND_CHANGED once. Repeating
    // it on the same band announces nothing, and H leaves the band alone.
    m_graph->hoverWheelDown(point("6"));
    QCOMPARE(m_device->currentBand(), 5);
    QCOMPARE(m_events->count(EV_BAND_CHANGED, 0, 0), 1);
    m_graph->hoverWheelDown(point("6"));
    QCOMPARE(m_events->count(EV_BAND_CHANGED, 0, 0), 1);
    m_graph->hoverWheelDown(point("H"));
    QCOMPARE(m_device->currentBand(), 5);
}

void tst_WidgetGraph::upDownStepTheGain_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // One key press is one gain unit, clamped to the 0 to 360 range; at either end the value stays
    // and is still sent.
    QTest::newRow("up") << 240 << int(Qt::Key_Up) << 241;
    QTest::newRow("down") << 240 << int(Qt::Key_Down) << 239;
    QTest::newRow("down at the bottom") << 0 << int(Qt::Key_Down) << 0;
    QTest::newRow("up at the top") << 360 << int(Qt::Key_Up) << 360;
}

void tst_WidgetGraph::upDownStepTheGain()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    // The start gain is stored without a send, so the only send counted is the key's.
    m_device->setBandGainNoSend(0, 2, start, false);
    m_device->selectBand(2);
    m_events->events.clear();
    QVERIFY(sendKey(key));
    QCOMPARE(m_device->bandGain(0, 2), expected);
    const auto sent = m_device->sendsOf(Send::BandGain);
    // Keys send straight away, without waiting for ticks as drags do.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().channel, 0);
    QCOMPARE(sent.first().band, 2);
    QCOMPARE(sent.first().value, expected);
    QCOMPARE(m_events->count(EV_CURVES_CHANGED, 0, 0), 1);
}

void tst_WidgetGraph::upDownFollowLinkedMicrophones()
{
    // With MIC_LINK set, a key on mic B's band 4 also writes mic A. There is a single send, while
    // channel 1 is announced twice and channel 0 once.
    programImage[ImageOffset::MIC_LINK] = 1;
    m_device->selectChannel(1);
    m_device->selectBand(4);
    m_events->events.clear();
    sendKey(Qt::Key_Up);
    QCOMPARE(m_device->bandGain(0, 4), 241);
    QCOMPARE(m_device->bandGain(1, 4), 241);
    QCOMPARE(m_events->count(EV_CURVES_CHANGED, 0, 0), 1);
    QCOMPARE(m_events->count(EV_CURVES_CHANGED, 1, 0), 2);
    QCOMPARE(m_device->sendsOf(Send::BandGain).size(), 1);

    // With the filter edge active, up and down do nothing.
    press(point("H"));
    release();
    sendKey(Qt::Key_Down);
    QCOMPARE(m_device->bandGain(1, 4), 241);
}

void tst_WidgetGraph::leftRightStepTheBandFrequency_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // One index per press, clamped to 35 (19.7 Hz) and 394 (20.2 kHz), the same ends as band
    // drags.
    QTest::newRow("left") << 200 << int(Qt::Key_Left) << 199;
    QTest::newRow("right") << 200 << int(Qt::Key_Right) << 201;
    QTest::newRow("left at 19.7 Hz") << 35 << int(Qt::Key_Left) << 35;
    QTest::newRow("right at 20.2 kHz") << 394 << int(Qt::Key_Right) << 394;
}

void tst_WidgetGraph::leftRightStepTheBandFrequency()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    m_device->setBandFreq(0, 6, start);
    m_device->selectBand(6);
    m_events->events.clear();
    sendKey(key);
    QCOMPARE(m_device->bandFreq(0, 6), expected);
    const auto sent = m_device->sendsOf(Send::BandWord);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().channel, 0);
    QCOMPARE(sent.first().band, 6);
    // Frequency keys send the band's whole word, matching what the model now stores.
    QVERIFY(sent.first().word == m_device->bandWord(0, 6));
    QCOMPARE(m_events->count(EV_CURVES_CHANGED, 0, 0), 1);
}

void tst_WidgetGraph::leftRightMoveTheActiveFilterEdge()
{
    m_device->setHpfFreq(0, 100);
    press(point("H"));
    release();
    m_events->events.clear();
    // With a filter edge active, left and right move that edge by one index, send it at once and
    // announce it with the new index.
    sendKey(Qt::Key_Right);
    QCOMPARE(m_device->hpfFreq(0), 101);
    QCOMPARE(m_events->count(EV_GRAPH_HPF_MOVED, 101, 0), 1);
    QCOMPARE(m_events->count(EV_CURVES_CHANGED, 0, 0), 1);
    QCOMPARE(m_device->sendsOf(Send::HpfFreq).size(), 1);
    QCOMPARE(m_device->sendsOf(Send::HpfFreq).first().value, 101);

    m_device->setLpfFreq(0, 300);
    press(point("L"));
    release();
    m_events->events.clear();
    sendKey(Qt::Key_Left);
    QCOMPARE(m_device->lpfFreq(0), 299);
    QCOMPARE(m_events->count(EV_GRAPH_LPF_MOVED, 299, 0), 1);
    QCOMPARE(m_device->sendsOf(Send::LpfFreq).size(), 1);
    // Moving L leaves the high-pass where the previous step put it.
    QCOMPARE(m_device->hpfFreq(0), 101);
}

void tst_WidgetGraph::otherKeysAreConsumed()
{
    const BandWord before = m_device->bandWord(0, 0);
    m_events->events.clear();
    // Unhandled keys are still accepted, so they change and announce nothing and go no further.
    QVERIFY(sendKey(Qt::Key_A));
    QVERIFY(sendKey(Qt::Key_F12));
    QVERIFY(m_events->events.isEmpty());
    QVERIFY(m_device->bandWord(0, 0) == before);
}

// Creates the QApplication that the widgets need and runs every test slot.
QTEST_MAIN(tst_WidgetGraph)
#include "tst_widgetgraph.moc"

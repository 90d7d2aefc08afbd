/*
 * Drives the EQ graph widget with synthetic mouse events and checks what reaches the USB emulator
 * through the command layer. init builds a fresh application object on a zeroed program image,
 * opens its USB link and creates the graph, and cleanup removes them in reverse order. Each test
 * drags a hover point picked by label, fires notifyTimeOut ticks by hand, and compares the
 * emulator's command log and program image with the device model. The offline test never calls
 * connect(), so the emulator must log nothing at all.
 */
#include "app/CNOVARIK.h"
#include "controls/CCurveWidget.h"
#include "controls/CWidgetGraph.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "link/IPROTOCOL.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"
#include "support/EmulatorFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

#include <memory>

namespace {
// Command code under which the emulator counts band-word sends.
constexpr int CODE_BAND = 32;
// Command code under which the emulator counts mic-module sends, here the high-pass filter edge.
constexpr int CODE_MIC_MODULE = 64;
constexpr int MAIN_L_SING_FIRST_BAND = 1088; // main L, sing bank, band 0 in the image
// Expected first payload byte of the mic-module command for channel A's high-pass filter.
constexpr int MIC_A_HPF_ID = 5;

// Lays out a BandWord as six bytes, in the order the tests expect both in the command payload and
// in the program image: frequency and gain low byte first, then q and type as one byte each. A
// frequency of 197 becomes 0xC5, 0x00.
QByteArray wordBytes(const BandWord &w)
{
    QByteArray bytes;
    bytes.append(char(w.frequency & 0xFF)).append(char(w.frequency >> 8));
    bytes.append(char(w.gain & 0xFF)).append(char(w.gain >> 8));
    bytes.append(char(w.q)).append(char(w.type));
    return bytes;
}
} // namespace

// The road of an edit: a drag on the graph, the tick, the command layer, the USB link
// and the device, here the emulator behind the hidapi double.
class tst_GraphEmulator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void draggedBandReachesTheDevice();
    void draggedFilterEdgeReachesTheDevice();
    void offlineDragChangesOnlyTheModel();

private:
    CHoverPoint *point(const QString &label) const;
    void drag(CHoverPoint *p, const QList<QPoint> &moves);

    std::unique_ptr<EmulatorFixture> m_emulator;
    CWidgetGraph *m_graph = nullptr;
    CCurveWidget *m_curve = nullptr;
};

void tst_GraphEmulator::init()
{
    Q_INIT_RESOURCE(orvex);
    // Created before the application object and the USB open below, and reset only after both are
    // gone in cleanup.
    m_emulator = std::make_unique<EmulatorFixture>();
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    // Each test starts from the same image: all zero except the manual-mode flag.
    programImage.fill(0);
    programImage[ImageOffset::MANUAL_MODE] = 1;
    appObject = new CNOVARIK;
    // The link mode is set before open(); if open() fails, QVERIFY stops init and the test does
    // not run.
    appObject->m_protocol->setLinkMode(LINK_USB);
    QVERIFY(appObject->m_usb->open());
    m_graph = new CWidgetGraph;
    m_curve = m_graph->findChild<CCurveWidget *>(QStringLiteral("widgetCurve"));
    // The model gets the curve's own size, and the pixel positions in the drags below are read
    // against it.
    appObject->m_graphWidth = m_curve->width();
    appObject->m_graphHeight = m_curve->height();
}

void tst_GraphEmulator::cleanup()
{
    // The graph goes before the application object it works with.
    delete m_graph;
    m_graph = nullptr;
    delete appObject;
    appObject = nullptr;
    // Replies announced on the worker are handed to the GUI thread as queued calls on the
    // model deleted above; they must not run in the next test.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    m_emulator.reset();
}

CHoverPoint *tst_GraphEmulator::point(const QString &label) const
{
    // Linear search over the curve's hover points; returns nullptr when no point carries the
    // label.
    for (CHoverPoint *p : m_curve->m_hoverPoints) {
        if (p->label == label)
            return p;
    }
    return nullptr;
}

void tst_GraphEmulator::drag(CHoverPoint *p, const QList<QPoint> &moves)
{
    // The press lands on the point's own position so the curve picks it; the moves carry
    // LeftButton as the held button so they count as a drag, and the release needs no position.
    const QPointF start(p->x, p->y);
    QMouseEvent press(QEvent::MouseButtonPress, start, m_curve->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(m_curve, &press);
    for (const QPoint &to : moves) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), m_curve->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_curve, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(m_curve, &release);
}

void tst_GraphEmulator::draggedBandReachesTheDevice()
{
    IDEVICE *device = appObject->m_device;
    device->connect();
    // connect() completes asynchronously, so QTRY polls until the model reports online.
    QTRY_COMPARE(device->isOnline(), 1);
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    // Empties the log so every count below includes only this test's commands.
    emulator.clearLog();

    device->selectChannel(CH_MAIN_L);
    drag(point("1"), {QPoint(400, 40), QPoint(455, 30)});
    // The drag alone sends nothing; sends are issued only on timer ticks.
    QCOMPARE(emulator.receivedCount(CODE_BAND), 0);
    for (int tick = 0; tick < 3; ++tick)
        device->notifyTimeOut();
    QTRY_COMPARE(emulator.receivedCount(CODE_BAND), 1);

    const BandWord word = device->bandWord(CH_MAIN_L, 0);
    // Dragging band 1 to x 455 gives a frequency of 197 in the model.
    QCOMPARE(int(word.frequency), 197);
    // Payload is the channel byte, band index 0, then the six word bytes: eight bytes in all.
    const QByteArray expected = QByteArray(1, char(CH_MAIN_L)) + QByteArray(1, '\0') + wordBytes(word);
    QCOMPARE(emulator.lastCommand(CODE_BAND).payload, expected);
    // The emulator also wrote the same six bytes into its program image at the main L band offset.
    QCOMPARE(emulator.currentProgram().mid(MAIN_L_SING_FIRST_BAND, 6), wordBytes(word));

    // The second of the two sends, three ticks later, and no third.
    for (int tick = 0; tick < 6; ++tick)
        device->notifyTimeOut();
    QTRY_COMPARE(emulator.receivedCount(CODE_BAND), 2);
    // The wait gives any stray third send time to arrive before the final count.
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_BAND), 2);
}

void tst_GraphEmulator::draggedFilterEdgeReachesTheDevice()
{
    IDEVICE *device = appObject->m_device;
    device->connect();
    QTRY_COMPARE(device->isOnline(), 1);
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    emulator.clearLog();

    device->selectChannel(CH_MIC_A);
    drag(point("H"), {QPoint(150, 65), QPoint(200, 65)});
    // Dragging H to x 200 gives index 200 * 395 / 910 = 86 in integer arithmetic.
    const int index = device->hpfFreq(CH_MIC_A);
    QCOMPARE(index, 200 * 395 / 910);
    // A single tick is enough here, unlike the three the band send needs.
    device->notifyTimeOut();
    QTRY_COMPARE(emulator.receivedCount(CODE_MIC_MODULE), 1);
    const QByteArray payload = emulator.lastCommand(CODE_MIC_MODULE).payload;
    QCOMPARE(payload.size(), 4);
    QCOMPARE(int(quint8(payload[0])), MIC_A_HPF_ID);
    // Payload: filter id, the index low byte first, then the slope.
    QCOMPARE(int(quint8(payload[1])) | (int(quint8(payload[2])) << 8), index);
    QCOMPARE(int(quint8(payload[3])), device->hpfSlope(CH_MIC_A));
}

void tst_GraphEmulator::offlineDragChangesOnlyTheModel()
{
    // No connect() here, so the device stays offline throughout.
    IDEVICE *device = appObject->m_device;
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    emulator.clearLog();
    device->selectChannel(CH_MAIN_L);
    drag(point("1"), {QPoint(455, 65), QPoint(455, 30)});
    // Nine ticks cover both sends of the online test, yet nothing may go out.
    for (int tick = 0; tick < 9; ++tick)
        device->notifyTimeOut();
    QTest::qWait(50);
    // The model still takes the same frequency, 197, as the online drag to x 455.
    QCOMPARE(device->bandFreq(CH_MAIN_L, 0), 197);
    QCOMPARE(emulator.receivedCount(), 0);
}

QTEST_MAIN(tst_GraphEmulator)
#include "tst_graphemulator.moc"

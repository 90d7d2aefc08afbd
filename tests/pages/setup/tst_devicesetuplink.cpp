// The two device settings pages in the whole editor against the device emulator: the host's
// hidden instance sends what the volume page gives it, the recall-volume mode decides what
// a recall does to the master volumes, and a connect shows the device's program and mode.
#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "controls/CWidgetGraph.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/programs/FormProg.h"
#include "pages/setup/FormDeviceSetup.h"
#include "pages/setup/FormSystemSetup.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/EventRecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Command codes under which the emulator logs what it receives; the tests count and read commands
// by these codes.
constexpr int CODE_SYSTEM_PARAM = 209;
constexpr int CODE_RECALL = 243;
constexpr int CODE_SET_RECALL_VOLUME = 247;
// Byte offsets of the three master volumes in a program image. volumesOf and withVolumes both use
// the order music, microphone, effect.
constexpr int MUSIC_VOLUME = 182;
constexpr int MIC_VOLUME = 16;
constexpr int EFFECT_VOLUME = 92;

FormDeviceSetup *visibleInstance(const EditorFixture &editor)
{
    // The window shows the instance named widget_setup. The hidden host instance is the global
    // pageFormDeviceSetup, and the tests tell the two apart by this lookup.
    return editor.window()->findChild<FormDeviceSetup *>(QStringLiteral("widget_setup"));
}

QByteArray volumesOf(const QByteArray &image)
{
    // For an image made with withVolumes and fromHex("643228") this returns 0x64, 0x32, 0x28.
    return QByteArray() + image.at(MUSIC_VOLUME) + image.at(MIC_VOLUME) + image.at(EFFECT_VOLUME);
}

QByteArray withVolumes(QByteArray image, const QByteArray &volumes)
{
    // The image is taken by value, so the caller's copy is unchanged; volumes must hold at least
    // three bytes.
    image[MUSIC_VOLUME] = volumes.at(0);
    image[MIC_VOLUME] = volumes.at(1);
    image[EFFECT_VOLUME] = volumes.at(2);
    return image;
}

} // namespace

class tst_DeviceSetupLink : public QObject
{
    Q_OBJECT

private slots:
    void hostInstanceSendsTheVolumePagesMaxima_data();
    void hostInstanceSendsTheVolumePagesMaxima();
    void recallVolumeModeDecidesTheRecalledVolumes_data();
    void recallVolumeModeDecidesTheRecalledVolumes();
    void connectShowsTheDevicesProgramAndMode();
};

void tst_DeviceSetupLink::hostInstanceSendsTheVolumePagesMaxima_data()
{
    // which picks music 0, microphone 1 or effect 2. raw is what setMaxVolume gets, stored is what
    // the setting and program image must then hold, item is the event's item, and box and shown
    // name the spin box and its expected value.
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("shown");

    QTest::newRow("music") << 0 << 100 << 100 << 2 << "spinbox_music_max" << -10.5;
    QTest::newRow("microphone") << 1 << 70 << 70 << 0 << "spinbox_mike_max" << 4.5;
    QTest::newRow("effect") << 2 << 50 << 50 << 6 << "spinbox_effect_max" << -5.5;
    // A raw 200 is stored as 145 and shown as 12.0. With the music row, 100 at -10.5, that is 45
    // steps for 22.5 dB, or 0.5 dB per step.
    QTest::newRow("music above its range") << 0 << 200 << 145 << 2 << "spinbox_music_max" << 12.0;
}

void tst_DeviceSetupLink::hostInstanceSendsTheVolumePagesMaxima()
{
    QFETCH(int, which);
    QFETCH(int, raw);
    QFETCH(int, stored);
    QFETCH(int, item);
    QFETCH(QString, box);
    QFETCH(double, shown);

    EditorFixture editor(EditorFixture::Transport::Usb);
    QVERIFY(editor.goOnline());
    FormDeviceSetup *host = pageFormDeviceSetup;
    FormDeviceSetup *visible = visibleInstance(editor);
    QVERIFY(host && visible && host != visible);
    // The system setup page's first tab holds it.
    QCOMPARE(visible->parentWidget(), pageFormSystemSetup->findChild<QWidget *>(QStringLiteral("tab_2")));
    QCOMPARE(visible->geometry(), QRect(54, 54, 726, 331));
    // Remembered so that the end of the test can show the visible instance did not follow the
    // host.
    const int visibleBefore = visible->setting(which);
    const double visibleShown = visible->findChild<QDoubleSpinBox *>(box)->value();
    QTest::qWait(150);
    // From here on, only commands and events caused by the change below are counted.
    editor.device().clearLog();
    EventRecorder events(editor.model());

    host->setMaxVolume(which, static_cast<unsigned char>(raw));
    QCOMPARE(int(host->setting(which)), stored);
    // The program image holds the maxima at 2090 + which: 2090 for music, 2091 for the microphone,
    // 2092 for the effect.
    QCOMPARE(int(programImage[2090 + which]), stored);
    QCOMPARE(host->findChild<QDoubleSpinBox *>(box)->value(), shown);

    // The window's own tick sends it; the visible instance keeps its block and sends nothing.
    QTRY_COMPARE(editor.device().receivedCount(CODE_SYSTEM_PARAM), 1);
    QCOMPARE(editor.device().lastCommand(CODE_SYSTEM_PARAM).payload, QByteArray() + char(which) + char(stored));
    // The extra wait gives any second send time to arrive, and the count must still be 1.
    QTest::qWait(300);
    QCOMPARE(editor.device().receivedCount(CODE_SYSTEM_PARAM), 1);
    QCOMPARE(events.count(EV_SETTING_CHANGED, stored, item), 1);
    QCOMPARE(int(visible->setting(which)), visibleBefore);
    QCOMPARE(visible->findChild<QDoubleSpinBox *>(box)->value(), visibleShown);
    QVERIFY(host->isHidden());
}

void tst_DeviceSetupLink::recallVolumeModeDecidesTheRecalledVolumes_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("No Change") << 0;
    QTest::newRow("Change") << 1;
}

void tst_DeviceSetupLink::recallVolumeModeDecidesTheRecalledVolumes()
{
    QFETCH(int, mode);
    EditorFixture editor(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = editor.device();
    // The device starts in the other mode, so picking mode below is a change that must reach the
    // device.
    device.setRecallVolumeMode(static_cast<std::uint8_t>(1 - mode));
    const QByteArray factory = devsim::DeviceEmulator::factoryImage();
    const QByteArray userVolumes = QByteArray::fromHex("643228");
    const QByteArray programVolumes = QByteArray::fromHex("070809");
    device.setProgramImage(0, withVolumes(factory, userVolumes));
    QByteArray stored = withVolumes(factory, programVolumes);
    // A marker in program 2 alone, so the recall can be recognised in the device's current
    // program.
    stored[700] = 0x21;
    device.setProgramImage(2, stored);
    DialogCloser closer;

    editor.runConnect();
    QCOMPARE(editor.model()->isOnline(), 1);
    FormDeviceSetup *visible = visibleInstance(editor);
    auto *modeList = visible->findChild<QComboBox *>(QStringLiteral("comboBox_ProgVolchange"));
    // Each connect shows the device's own mode.
    QCOMPARE(modeList->currentIndex(), 1 - mode);
    QCOMPARE(pageFormDeviceSetup->findChild<QComboBox *>(QStringLiteral("comboBox_ProgVolchange"))->currentIndex(),
             1 - mode);

    // The user opens the system setup page and picks the mode.
    editor.model()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, 2, 0);
    // The window is shown and made active and the list focused before the change, so the change
    // happens as it would under the user's hand.
    editor.window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.window()));
    QApplication::setActiveWindow(editor.window());
    QTRY_COMPARE(QApplication::activeWindow(), editor.window());
    QVERIFY(modeList->isVisible());
    device.clearLog();
    modeList->setFocus(Qt::MouseFocusReason);
    QVERIFY(modeList->hasFocus());
    modeList->setCurrentIndex(mode);
    QCOMPARE(modeList->currentText(), mode == 0 ? QStringLiteral("No Change") : QStringLiteral("Change"));
    QTRY_COMPARE(device.receivedCount(CODE_SET_RECALL_VOLUME), 1);
    // The command's only byte is the chosen mode.
    QCOMPARE(device.lastCommand(CODE_SET_RECALL_VOLUME).payload, QByteArray(1, char(mode)));
    QCOMPARE(editor.model()->recallVolumeMode(), mode);
    QTest::qWait(300);
    QCOMPARE(device.receivedCount(CODE_SET_RECALL_VOLUME), 1);
    QCOMPARE(int(device.recallVolumeMode()), mode);

    // Recall program 2 from the program page.
    EventRecorder events(editor.model());
    FormProg *programs = editor.programPage();
    // Row 1 is selected and recalled. Waiting for byte 700 to become the marker shows the recall
    // has finished before volumes are read.
    programs->findChild<QTableWidget *>(QStringLiteral("progwidget"))->setCurrentCell(1, 0);
    programs->findChild<QPushButton *>(QStringLiteral("btn_reload"))->click();
    QTRY_COMPARE(device.receivedCount(CODE_RECALL), 1);
    QTRY_COMPARE(device.currentProgram().at(700), char(0x21));
    // In mode 0 the device keeps the volumes of program 0, loaded at connect; in mode 1 it takes
    // program 2's.
    QCOMPARE(volumesOf(device.currentProgram()), mode == 0 ? userVolumes : programVolumes);
    // The master strip follows the recalled program only in mode 1; it takes the volumes
    // from the image when the settings pages have applied the load.
    QCOMPARE(int(appObject->m_currentIsProgramOne), mode);
    // The editor's own image holds program 2's volumes in either mode.
    QCOMPARE(volumesOf(QByteArray(reinterpret_cast<const char *>(programImage.data()), int(programImage.size()))),
             programVolumes);
    QCOMPARE(events.count(EV_PROGRAM_LOADED, 0, 0), 1);
    QCOMPARE(events.count(EV_SETUP_APPLIED, 0, 0), 2);
    // The whole recall passes without any message box.
    QVERIFY(closer.seenOf(QStringLiteral("QMessageBox")).isEmpty());
}

// Right after a connect, without a click, the graph draws the current channel's bands and
// filters as the device's program has them, and both settings pages show its settings.
void tst_DeviceSetupLink::connectShowsTheDevicesProgramAndMode()
{
    EditorFixture editor(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = editor.device();
    QByteArray program = devsim::DeviceEmulator::factoryImage();
    program[204] = 100;                    // music left's high-pass at index 100
    program[848] = static_cast<char>(200); // its first band at index 200, +6.0 dB
    program[849] = 0;
    // 300 goes in low byte first: 300 & 0xFF = 0x2C at 850, 300 >> 8 = 0x01 at 851.
    program[850] = static_cast<char>(300 & 0xFF);
    program[851] = static_cast<char>(300 >> 8);
    program[2090] = 100; // music maximum -10.5 dB
    device.setProgramImage(0, program);
    device.setRecallVolumeMode(1);
    DialogCloser closer;

    editor.runConnect();
    QCOMPARE(editor.model()->isOnline(), 1);
    QCOMPARE(editor.model()->currentChannel(), int(CH_MUSIC_L));
    const CWidgetGraph *graph = editor.window()->widget->widget_curve;
    // The expected frequencies come from the same index-to-frequency mapping, so the checks do not
    // depend on its values.
    CCoordinateCalculator scale;
    QCOMPARE(graph->bandCalculator(CH_MUSIC_L, 0).gain, 6.0);
    QCOMPARE(graph->bandCalculator(CH_MUSIC_L, 0).freq, scale.indexToFreq(200));
    QCOMPARE(graph->highPassCalculator(CH_MUSIC_L).hpfFreq, scale.indexToFreq(100));

    // Both the hidden host and the visible instance must show the device's mode and music maximum.
    for (FormDeviceSetup *page : {pageFormDeviceSetup, visibleInstance(editor)}) {
        QCOMPARE(page->findChild<QComboBox *>(QStringLiteral("comboBox_ProgVolchange"))->currentIndex(), 1);
        QCOMPARE(page->findChild<QDoubleSpinBox *>(QStringLiteral("spinbox_music_max"))->value(), -10.5);
    }
    // Showing what the device holds sends it nothing.
    QTest::qWait(300);
    // After the wait, zero commands of either code show that displaying the device's values does
    // not send them back.
    QCOMPARE(device.receivedCount(CODE_SYSTEM_PARAM), 0);
    QCOMPARE(device.receivedCount(CODE_SET_RECALL_VOLUME), 0);
}

QTEST_MAIN(tst_DeviceSetupLink)
#include "tst_devicesetuplink.moc"

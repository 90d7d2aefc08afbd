/*
 * Drives the microphone effects page, FormMikeEffect, in a UsbPageBench wired to an emulated
 * device. Edits stay local until a bench tick, then go out as one code-65 command of parameter id
 * and raw byte, and the shared programImage and the device's program end up holding the same byte.
 * Other cases set values on the device or in programImage, then check the shown widgets after mode
 * read-backs, clamped program loads, channel selection, lock state and language switches. The
 * parameter tree is edited by selecting a header or child and using the shared slider and boxes,
 * and those edits never reach the device.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/mic/FormMikeEffect.h"
#include "pages/mic/FormMikeParams.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "support/EventRecorder.h"
#include "support/UsbPageBench.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Command code under which the emulated device counts effect parameter commands; the payload is
// the parameter id followed by its raw byte.
constexpr int CODE_EFFECT = 65;

// Packs ints into a QByteArray one byte each, so bytes({16, 43}) is the two-byte payload 0x10
// 0x2B.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Reads byte i as 0..255, since QByteArray::at yields a signed char and raw values above 127, such
// as 128, would otherwise compare as negative.
int u8(const QByteArray &data, int i)
{
    return static_cast<unsigned char>(data.at(i));
}

// Picks the setter editReachesTheDevice uses for a row's control; kept as an int column in the
// data table.
enum class Control { Slider, Box, DoubleBox, Button };

} // namespace

// The microphone effects page against the emulated device: each control's parameter id,
// value and image byte, the mode read-backs, the panels, covers and texts, and the
// effect parameter tree.
class tst_MicEffectsPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editReachesTheDevice_data();
    void editReachesTheDevice();
    void burstCostsTwoCommands();
    void dualEchoShowsDerivedTapThenTheDevicesValues();
    void reverbModeShowsTheDevicesValues();
    void readBackWithBadChecksumLeavesEverythingAndLinkLossIsAnnouncedOnce();
    void readBackWithAnotherTagChangesNothing();
    void programWithBytesOutOfRangeShowsOnBothPagesAndSendsNothing_data();
    void programWithBytesOutOfRangeShowsOnBothPagesAndSendsNothing();
    void panelFollowsTheChannel();
    void coverFollowsTheEffectLock_data();
    void coverFollowsTheEffectLock();
    void textsFollowTheLanguageOnTheNextTick();
    void treeHeadersStartFromTheStoredValues_data();
    void treeHeadersStartFromTheStoredValues();
    void reverbPresetFillsTheReverbItems();
    void headersSwitchTheirChildren();
    void childEditShowsItsUnitAndReachesNothing();
    void chineseHeaderNamesTheSmallChurches();
    void effectButtonIsBuiltHiddenAndIsNoPage();
    void deletingBothPagesDuringAReadBackIsClean();

private:
    // Looks a widget up by object name under the page and aborts the whole run with qFatal rather
    // than failing one case, because every caller dereferences the result at once.
    template <typename T> T *find(const char *name) const
    {
        T *widget = m_page->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    void selectParam(int group, int child);
    QStringList reverbTexts() const;

    // Created fresh in init and reset in cleanup only after the page is deleted.
    std::unique_ptr<UsbPageBench> m_bench;
    // Owned by the test and deleted in cleanup; some cases delete and rebuild it themselves, and
    // one leaves it null, which delete accepts.
    FormMikeEffect *m_page = nullptr;
};

// Forces the English UI before the page is built so its texts and tree headers start in English,
// then shows the page at 1200 by 800 through the bench.
void tst_MicEffectsPage::init()
{
    m_bench = std::make_unique<UsbPageBench>();
    m_bench->model()->setChineseUi(false);
    m_page = new FormMikeEffect;
    QVERIFY(m_bench->show(m_page, 1200, 800));
}

void tst_MicEffectsPage::cleanup()
{
    delete m_page;
    m_page = nullptr;
    m_bench.reset();
}

// Selects one tree item: group is the top-level index, and a child below 0 selects the header
// itself.
void tst_MicEffectsPage::selectParam(int group, int child)
{
    auto *tree = find<QTreeWidget>("treeWidget");
    QTreeWidgetItem *header = tree->topLevelItem(group);
    QTreeWidgetItem *item = child < 0 ? header : header->child(child);
    // Clearing first leaves only the chosen item selected when the page reacts to the selection.
    tree->clearSelection();
    item->setSelected(true);
}

// Column 1 texts of the first six children of top-level item 2, the reverb group.
QStringList tst_MicEffectsPage::reverbTexts() const
{
    QTreeWidgetItem *reverb = find<QTreeWidget>("treeWidget")->topLevelItem(2);
    QStringList texts;
    for (int j = 0; j < 6; ++j)
        texts.append(reverb->child(j)->text(1));
    return texts;
}

// Each row gives a control and its setter kind, the value set, the id and raw byte the command
// must carry, and the programImage offset that must hold that byte. It also names a partner
// control that must already show the converted value before any tick; buttons have no partner.
void tst_MicEffectsPage::editReachesTheDevice_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("imageByte");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<double>("partnerValue");

    const int slider = int(Control::Slider);
    const int box = int(Control::Box);
    const int dbox = int(Control::DoubleBox);
    const int button = int(Control::Button);
    // Echo delay shows ms = 100 + 2 × slider: 250 ms is slider 75, and slider 10 is 120 ms.
    QTest::newRow("echo delay typed 250 ms")
        << "spinBox_echo_delay" << box << 250.0 << 18 << 75 << 121 << "sld_echo_delay" << 75.0;
    // Reverb time shows 0.5 s + slider / 10: 6.0 s is 55, 3.3 s is 28, and 0.5 s is the bottom, 0.
    QTest::newRow("reverb time typed 6.0 s")
        << "SpinBox_rev_delay" << dbox << 6.0 << 51 << 55 << 155 << "sldr_rev_delay" << 55.0;
    QTest::newRow("reverb time typed 3.3 s")
        << "SpinBox_rev_delay" << dbox << 3.3 << 51 << 28 << 155 << "sldr_rev_delay" << 28.0;
    QTest::newRow("reverb time typed 0.5 s")
        << "SpinBox_rev_delay" << dbox << 0.5 << 51 << 0 << 155 << "sldr_rev_delay" << 0.0;
    // Typing 100 % sends raw 128 while the slider partner stops at 127; 50 % and 64 map to each
    // other both ways.
    QTest::newRow("warmth typed 100 %") << "SpinBox_revVol" << box << 100.0 << 80 << 128 << 173
                                        << "horizontalSlider_revVol" << 127.0;
    QTest::newRow("warmth typed 50 %") << "SpinBox_revVol" << box << 50.0 << 80 << 64 << 173
                                       << "horizontalSlider_revVol" << 64.0;
    QTest::newRow("warmth slider 64") << "horizontalSlider_revVol" << slider << 64.0 << 80 << 64 << 173
                                      << "SpinBox_revVol" << 50.0;
    QTest::newRow("direct level slider 70")
        << "sld_direct_gain" << slider << 70.0 << 1 << 70 << 93 << "spinBox_direct_gain" << 70.0;
    // Echo and reverb volume show dB = (raw − 61) / 2: −12 dB is 37, and slider 43 is −9 dB.
    QTest::newRow("echo volume typed -12 dB")
        << "spinBox_echo_vol" << dbox << -12.0 << 16 << 37 << 119 << "sldr_echo_vol" << 37.0;
    QTest::newRow("reverb volume slider 43")
        << "sldr_rev_vol" << slider << 43.0 << 48 << 43 << 152 << "spinBox_rev_vol" << -9.0;
    QTest::newRow("echo delay slider 10")
        << "sld_echo_delay" << slider << 10.0 << 18 << 10 << 121 << "spinBox_echo_delay" << 120.0;
    QTest::newRow("echo depth slider 80")
        << "sldr_echo_depth" << slider << 80.0 << 19 << 80 << 122 << "spinBox_echo_depth" << 80.0;
    QTest::newRow("echo pre-delay typed 120 ms")
        << "spinBox_echo_predelay" << box << 120.0 << 30 << 120 << 137 << "sldr_echo_predelay" << 120.0;
    QTest::newRow("reverb pre-delay typed 30 ms")
        << "spinBox_rev_predelay" << box << 30.0 << 50 << 30 << 154 << "sldr_rev_predelay" << 30.0;
    // Buttons are clicked once from their start state, so each sends raw 1.
    QTest::newRow("direct phase") << "Drictphase" << button << 0.0 << 7 << 1 << 100 << QString() << 0.0;
    QTest::newRow("echo phase") << "Echophase" << button << 0.0 << 17 << 1 << 120 << QString() << 0.0;
    QTest::newRow("reverb phase 180 degrees")
        << "btn_rev_phase_180" << button << 0.0 << 49 << 1 << 153 << QString() << 0.0;
    QTest::newRow("echo into reverb") << "comboBox_echo_to_rev" << button << 0.0 << 20 << 1 << 123 << QString() << 0.0;
}

void tst_MicEffectsPage::editReachesTheDevice()
{
    QFETCH(QString, control);
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(int, id);
    QFETCH(int, raw);
    QFETCH(int, imageByte);
    QFETCH(QString, partner);
    QFETCH(double, partnerValue);

    QVERIFY(m_bench->connectDevice());
    QWidget *widget = find<QWidget>(control.toLatin1().constData());
    QVERIFY(m_bench->focus(widget));
    switch (Control(kind)) {
    case Control::Slider:
        static_cast<QSlider *>(widget)->setValue(int(value));
        break;
    case Control::Box:
        static_cast<QSpinBox *>(widget)->setValue(int(value));
        break;
    case Control::DoubleBox:
        static_cast<QDoubleSpinBox *>(widget)->setValue(value);
        break;
    case Control::Button:
        static_cast<QAbstractButton *>(widget)->click();
        break;
    }
    // The partner is checked before any tick, so the conversion between the pair happens locally
    // on the edit.
    if (!partner.isEmpty()) {
        QWidget *other = find<QWidget>(partner.toLatin1().constData());
        // Double boxes compare as double; sliders and spin boxes go through their value property.
        if (auto *d = qobject_cast<QDoubleSpinBox *>(other))
            QCOMPARE(d->value(), partnerValue);
        else
            QCOMPARE(other->property("value").toInt(), int(partnerValue));
    }
    // Waiting without a tick must send nothing, because edits are held until the bench ticks.
    QTest::qWait(20);
    QCOMPARE(m_bench->device().receivedCount(), 0);

    m_bench->tick();
    QTRY_COMPARE(m_bench->device().receivedCount(CODE_EFFECT), 1);
    QCOMPARE(m_bench->device().lastCommand(CODE_EFFECT).payload, bytes({id, raw}));
    // The raw byte lands at the same offset in the shared programImage and in the emulated
    // device's program.
    QCOMPARE(int(programImage[imageByte]), raw);
    QCOMPARE(u8(m_bench->device().currentProgram(), imageByte), raw);
    // For the 100 % warmth row the whole frame is compared. It holds code 0x41 (65), length 2 and
    // payload 0x50 0x80 (80, 128), then the 7-bit sum (1 + 65 + 2 + 80 + 128) & 0x7F = 0x14 before
    // the trailer.
    if (id == 80 && raw == 128)
        QCOMPARE(m_bench->framesSinceMark(), QList<QByteArray>{QByteArray::fromHex("112233A301410250801444556"
                                                                                   "6")});
}

void tst_MicEffectsPage::burstCostsTwoCommands()
{
    QVERIFY(m_bench->connectDevice());
    auto *slider = find<QSlider>("sldr_echo_vol");
    QVERIFY(m_bench->focus(slider));
    // With two edits before the first tick, the first tick sends one command and later ticks send
    // the second. The wait that follows proves no third command arrives.
    slider->setValue(42);
    slider->setValue(43);
    m_bench->tick();
    QTRY_COMPARE(m_bench->device().receivedCount(CODE_EFFECT), 1);
    m_bench->tick(4);
    QTRY_COMPARE(m_bench->device().receivedCount(CODE_EFFECT), 2);
    QTest::qWait(50);
    QCOMPARE(m_bench->device().receivedCount(CODE_EFFECT), 2);
    // The last command carries the final value 43 under echo volume id 16.
    QCOMPARE(m_bench->device().lastCommand(CODE_EFFECT).payload, bytes({16, 43}));
}

void tst_MicEffectsPage::dualEchoShowsDerivedTapThenTheDevicesValues()
{
    QVERIFY(m_bench->connectDevice());
    // Device-side values for the read-back: echo 2 delay 30, echo 2 depth 44, echo-to-reverb on,
    // echo 2 pre-delay 9.
    for (auto [id, value] : std::initializer_list<std::pair<int, int>>{{22, 30}, {23, 44}, {20, 1}, {31, 9}})
        m_bench->device().setEffectParam(id, std::uint8_t(value));
    auto *mode = find<QComboBox>("comboBox_echo_type");
    QVERIFY(m_bench->focus(mode));
    mode->setCurrentIndex(2);
    // Echo 1 stands at delay 20 and depth 60: the second tap starts 3 steps shorter and deeper.
    QCOMPARE(find<QSlider>("sld_echo_delay_2")->value(), 17);
    QCOMPARE(find<QSpinBox>("spinBox_echo_delay_2")->value(), 134);
    QCOMPARE(find<QSlider>("sldr_echo_depth_2")->value(), 65);
    // The mode byte is written to programImage at once, while the second tap's byte at 125 stays
    // 0.
    QCOMPARE(int(programImage[124]), 2);
    QCOMPARE(int(programImage[125]), 0);

    // The tick sends the mode as id 21 value 2, and the page then replaces the derived tap with
    // the device's read-back values.
    m_bench->tick();
    QVERIFY(find<QSlider>("sld_echo_delay_2")->isEnabled());
    QTRY_COMPARE(find<QSlider>("sld_echo_delay_2")->value(), 30);
    QCOMPARE(find<QSpinBox>("spinBox_echo_delay_2")->value(), 160);
    QCOMPARE(find<QSlider>("sldr_echo_depth_2")->value(), 44);
    QCOMPARE(find<QSpinBox>("spinBox_echo_depth_2")->value(), 44);
    QVERIFY(find<QAbstractButton>("comboBox_echo_to_rev")->isChecked());
    QCOMPARE(find<QSlider>("sldr_echo2_predelay")->value(), 9);
    // The device counts only the one mode command.
    QCOMPARE(m_bench->device().receivedCommands().size(), 1);
    QCOMPARE(m_bench->device().lastCommand(CODE_EFFECT).payload, bytes({21, 2}));
    QCOMPARE(u8(m_bench->device().currentProgram(), 124), 2);
    // The device's values are shown, not taken as edits.
    QCOMPARE(int(programImage[125]), 0);
    m_bench->tick(3);
    QTest::qWait(50);
    QCOMPARE(m_bench->device().receivedCommands().size(), 1);

    // Going back to mode 0 leaves the second tap's controls disabled after the tick.
    mode->setCurrentIndex(0);
    m_bench->tick();
    QVERIFY(!find<QSlider>("sld_echo_delay_2")->isEnabled());
    QVERIFY(!find<QSpinBox>("spinBox_echo2_predelay")->isEnabled());
}

void tst_MicEffectsPage::reverbModeShowsTheDevicesValues()
{
    QVERIFY(m_bench->connectDevice());
    // Device values: reverb pre-delay 30, reverb time 28 (3.3 s) and warmth 64 (50 %).
    for (auto [id, value] : std::initializer_list<std::pair<int, int>>{{50, 30}, {51, 28}, {80, 64}})
        m_bench->device().setEffectParam(id, std::uint8_t(value));
    auto *mode = find<QComboBox>("comboBox_rev_type");
    QVERIFY(m_bench->focus(mode));
    mode->setCurrentIndex(3);
    m_bench->tick();
    QTRY_COMPARE(find<QSlider>("sldr_rev_predelay")->value(), 30);
    QCOMPARE(find<QSpinBox>("spinBox_rev_predelay")->value(), 30);
    QCOMPARE(find<QSlider>("sldr_rev_delay")->value(), 28);
    QCOMPARE(find<QDoubleSpinBox>("SpinBox_rev_delay")->value(), 3.3);
    QCOMPARE(find<QSlider>("horizontalSlider_revVol")->value(), 64);
    QCOMPARE(find<QSpinBox>("SpinBox_revVol")->value(), 50);
    // The reverb type goes out as id 52 with combo index 3 and lands at offset 156.
    QCOMPARE(m_bench->device().lastCommand(CODE_EFFECT).payload, bytes({52, 3}));
    QCOMPARE(u8(m_bench->device().currentProgram(), 156), 3);
    QCOMPARE(int(programImage[156]), 3);
    // programImage keeps 0 at pre-delay offset 154 though the page shows 30, so read-back values
    // are displayed without being written to the image.
    QCOMPARE(int(programImage[154]), 0);
}

void tst_MicEffectsPage::readBackWithBadChecksumLeavesEverythingAndLinkLossIsAnnouncedOnce()
{
    QVERIFY(m_bench->connectDevice());
    m_bench->device().setEffectParam(22, 30);
    // Code-65 replies from the emulated device now carry a bad checksum.
    m_bench->device().misbehaveOnCode(CODE_EFFECT, devsim::Fault::BadChecksum);
    EventRecorder events(m_bench->model());
    auto *mode = find<QComboBox>("comboBox_echo_type");
    QVERIFY(m_bench->focus(mode));
    mode->setCurrentIndex(2);
    // Snapshot taken to show that the failed read-back writes nothing into the image.
    const ProgramImage before = programImage;
    m_bench->tick();
    // The bad reply raises exactly one link-lost disconnect, still only one 100 ms later, and no
    // effect-data event.
    QTRY_COMPARE(events.count(EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG), 1);
    QTest::qWait(100);
    QCOMPARE(events.count(EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG), 1);
    QCOMPARE(events.count(EV_EFFECT_DATA), 0);
    // The second tap keeps the 17 and 65 it derived locally in dual-echo mode.
    QCOMPARE(find<QSlider>("sld_echo_delay_2")->value(), 17);
    QCOMPARE(find<QSlider>("sldr_echo_depth_2")->value(), 65);
    QVERIFY(programImage == before);
}

void tst_MicEffectsPage::readBackWithAnotherTagChangesNothing()
{
    QVERIFY(m_bench->connectDevice());
    // A 19-byte reply whose first byte is 30, with every other byte 7, so any value taken from it
    // would show.
    QByteArray foreign(19, '\x07');
    foreign[0] = 30;
    m_bench->device().overrideReply(CODE_EFFECT, foreign);
    EventRecorder events(m_bench->model());
    auto *mode = find<QComboBox>("comboBox_echo_type");
    QVERIFY(m_bench->focus(mode));
    mode->setCurrentIndex(1);
    m_bench->tick();
    // The effect-data event still fires once, yet none of the controls below take the reply's
    // values.
    QTRY_COMPARE(events.count(EV_EFFECT_DATA), 1);
    QTest::qWait(20);
    QCOMPARE(find<QSlider>("sld_echo_delay_2")->value(), 20);
    QCOMPARE(find<QSlider>("sldr_echo_depth_2")->value(), 60);
    QCOMPARE(find<QSlider>("sldr_rev_predelay")->value(), 0);
    QVERIFY(!find<QAbstractButton>("comboBox_echo_to_rev")->isChecked());
}

void tst_MicEffectsPage::programWithBytesOutOfRangeShowsOnBothPagesAndSendsNothing_data()
{
    QTest::addColumn<int>("event");
    QTest::newRow("program loaded") << int(EV_PROGRAM_LOADED);
    QTest::newRow("effects dialog closed") << int(EV_AUX_DIALOG_CLOSED);
}

void tst_MicEffectsPage::programWithBytesOutOfRangeShowsOnBothPagesAndSendsNothing()
{
    QFETCH(int, event);
    // A second page, the input page, is created alongside; its controls are checked only for the
    // program-loaded row.
    auto inputPage = std::make_unique<FormMikeParams>();
    QVERIFY(m_bench->connectDevice());
    m_bench->selectChannel(CH_MIC_A);
    // Values above range at offsets the effects rows use (93, 100, 119, 121, 123, 124, 155, 156,
    // 173) and at 47 and 49, which feed the input page's noise gate and feedback combos.
    for (auto [offset, value] : std::initializer_list<std::pair<int, int>>{{21, 20},
                                                                           {93, 150},
                                                                           {100, 3},
                                                                           {119, 90},
                                                                           {121, 255},
                                                                           {123, 5},
                                                                           {124, 9},
                                                                           {155, 200},
                                                                           {156, 12},
                                                                           {173, 200},
                                                                           {47, 60},
                                                                           {49, 200}})
        programImage[offset] = std::uint8_t(value);
    m_bench->model()->notifyRefresh(event, 0, 0);

    // Each over-range byte shows at its control's top. 150 gives direct gain 100, 90 gives echo
    // volume 61 (0.0 dB), 255 gives echo delay 250 (600 ms), and 200 gives reverb time 55 (6.0 s)
    // and warmth 127 (100 %).
    QCOMPARE(find<QComboBox>("comboBox_Direct_marcodelay")->currentIndex(), 6);
    QCOMPARE(find<QSlider>("sld_direct_gain")->value(), 100);
    // Phase byte 3 leaves the phase button unchecked, while echo-to-reverb byte 5 checks its
    // button.
    QVERIFY(!find<QAbstractButton>("Drictphase")->isChecked());
    QCOMPARE(find<QSlider>("sldr_echo_vol")->value(), 61);
    QCOMPARE(find<QDoubleSpinBox>("spinBox_echo_vol")->value(), 0.0);
    QCOMPARE(find<QSlider>("sld_echo_delay")->value(), 250);
    QCOMPARE(find<QSpinBox>("spinBox_echo_delay")->value(), 600);
    QVERIFY(find<QAbstractButton>("comboBox_echo_to_rev")->isChecked());
    QCOMPARE(find<QComboBox>("comboBox_echo_type")->currentIndex(), 2);
    QCOMPARE(find<QSlider>("sldr_rev_delay")->value(), 55);
    QCOMPARE(find<QDoubleSpinBox>("SpinBox_rev_delay")->value(), 6.0);
    QCOMPARE(find<QComboBox>("comboBox_rev_type")->currentIndex(), 6);
    QCOMPARE(find<QSlider>("horizontalSlider_revVol")->value(), 127);
    QCOMPARE(find<QSpinBox>("SpinBox_revVol")->value(), 100);
    // On the input page, noise gate 60 clamps to index 49 and feedback 200 falls to index 0.
    if (event == EV_PROGRAM_LOADED) {
        QCOMPARE(inputPage->findChild<QComboBox *>("comboBox_noisegate")->currentIndex(), 49);
        QCOMPARE(inputPage->findChild<QComboBox *>("comboBox_FBX")->currentIndex(), 0);
    }

    // Showing a loaded program sends nothing, even after several ticks.
    m_bench->tick(4);
    QTest::qWait(50);
    QCOMPARE(m_bench->device().receivedCount(), 0);
}

void tst_MicEffectsPage::panelFollowsTheChannel()
{
    auto *echo = find<QWidget>("echowidget");
    auto *reverb = find<QWidget>("revwidget");
    // CH_REVERB shows the reverb panel at a fixed geometry and hides the echo panel.
    m_bench->selectChannel(CH_REVERB);
    QCOMPARE(reverb->geometry(), QRect(0, 4, 283, 407));
    QVERIFY(!reverb->isHidden());
    QVERIFY(echo->isHidden());
    // A channel that is neither effect keeps the reverb panel shown.
    m_bench->selectChannel(CH_MAIN_L);
    QVERIFY(!reverb->isHidden());
    QVERIFY(echo->isHidden());
    m_bench->selectChannel(CH_ECHO);
    QCOMPARE(echo->geometry(), QRect(0, 0, 288, 421));
    QVERIFY(!echo->isHidden());
    QVERIFY(reverb->isHidden());
}

void tst_MicEffectsPage::coverFollowsTheEffectLock_data()
{
    // The first four bytes of the device info, padded to 12 bytes by the test before connecting.
    QTest::addColumn<QByteArray>("lockState");
    QTest::addColumn<bool>("covered");
    QTest::newRow("locked with the effect option") << QByteArray::fromHex("01040000") << true;
    QTest::newRow("locked without it") << QByteArray::fromHex("01FB0303") << false;
    QTest::newRow("unlocked") << QByteArray::fromHex("00FFFFFF") << false;
}

void tst_MicEffectsPage::coverFollowsTheEffectLock()
{
    QFETCH(QByteArray, lockState);
    QFETCH(bool, covered);
    auto *cover = find<QWidget>("THR_param");
    // The cover starts hidden before any connect.
    QVERIFY(cover->isHidden());
    m_bench->device().setDeviceInfo(lockState.leftJustified(12, '\0'));
    QVERIFY(m_bench->connectDevice());
    QTRY_COMPARE(!cover->isHidden(), covered);
    QCOMPARE(cover->geometry(), QRect(0, 0, 585, 415));
}

void tst_MicEffectsPage::textsFollowTheLanguageOnTheNextTick()
{
    QCOMPARE(find<QLabel>("label_10")->text(), QStringLiteral("Echo Vol"));
    QCOMPARE(find<QComboBox>("comboBox_rev_type")->itemText(3), QStringLiteral("Hall"));
    auto *mode = find<QComboBox>("comboBox_echo_type");
    QVERIFY(m_bench->focus(mode));
    // An echo-type choice made before the switch survives it; afterwards the combo shows the
    // Chinese name of index 1.
    mode->setCurrentIndex(1);
    // Setting the flag alone changes no text; the page retranslates on its next tick.
    m_bench->model()->setChineseUi(true);
    QCOMPARE(find<QLabel>("label_10")->text(), QStringLiteral("Echo Vol"));
    m_bench->tick();
    QCOMPARE(find<QLabel>("label_10")->text(), QStringLiteral("回声音量"));
    QCOMPARE(find<QComboBox>("comboBox_rev_type")->itemText(3), QStringLiteral("大厅"));
    QCOMPARE(mode->currentText(), QStringLiteral("立体声"));
    QCOMPARE(find<QSpinBox>("spinBox_echo_delay")->suffix(), QStringLiteral("毫秒"));
    QCOMPARE(find<QDoubleSpinBox>("SpinBox_rev_delay")->suffix(), QStringLiteral("秒"));
    QCOMPARE(find<QDoubleSpinBox>("spinBox_rev_vol")->specialValueText(), QStringLiteral("静音"));
    QCOMPARE(find<QTreeWidget>("treeWidget")->headerItem()->text(0), QStringLiteral("参数"));
}

void tst_MicEffectsPage::treeHeadersStartFromTheStoredValues_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("headers");
    QTest::newRow("English") << false << QStringList{"ON", "ON", "Short room A"};
    QTest::newRow("Chinese") << true << QStringList{"开", "开", "小房间A"};
}

void tst_MicEffectsPage::treeHeadersStartFromTheStoredValues()
{
    QFETCH(bool, chinese);
    QFETCH(QStringList, headers);
    // The page is rebuilt after the language is set, so the tree is built in that language from
    // the start.
    delete m_page;
    m_bench->model()->setChineseUi(chinese);
    m_page = new FormMikeEffect;
    auto *tree = find<QTreeWidget>("treeWidget");
    QStringList texts;
    for (int g = 0; g < 3; ++g)
        texts.append(tree->topLevelItem(g)->text(1));
    QCOMPARE(texts, headers);
    // selectedParamIndex reports 0 right after construction and still 0 after the selection is
    // cleared.
    QCOMPARE(m_page->selectedParamIndex(), 0);
    QCOMPARE(tree->headerItem()->text(0), chinese ? QStringLiteral("参数") : QStringLiteral("Parametric"));
    tree->clearSelection();
    QCOMPARE(m_page->selectedParamIndex(), 0);
}

void tst_MicEffectsPage::reverbPresetFillsTheReverbItems()
{
    QVERIFY(m_bench->connectDevice());
    // Selects the reverb header, whose value is a preset chosen from 19 entries, so the slider
    // runs 0..18.
    selectParam(2, -1);
    auto *choices = find<QComboBox>("spinbox_dis_com");
    QCOMPARE(choices->count(), 19);
    // The choice box stays hidden; the slider beside the tree edits a header as well.
    auto *slider = find<QSlider>("slider_param");
    QCOMPARE(slider->maximum(), 18);
    QVERIFY(m_bench->focus(slider));
    // Preset 14 rewrites the six reverb children and sets parameter 82, reverb time in tenths of a
    // second, to 33, shown as 3.3s.
    slider->setValue(14);
    QCOMPARE(choices->currentIndex(), 14);
    QCOMPARE(reverbTexts(), (QStringList{"50ms", "3.3s", "100Hz", "70%", "50%", "0%"}));
    QTreeWidgetItem *reverb = find<QTreeWidget>("treeWidget")->topLevelItem(2);
    QCOMPARE(reverb->text(1), QStringLiteral("Cathedral"));
    QCOMPARE(m_page->paramValue(82), 33);
    QVERIFY(reverb->child(0)->flags() & Qt::ItemIsEnabled);

    // Preset 0 disables the reverb children (children 0 and 7 are checked) and shows 关 for one
    // child even with the English UI.
    slider->setValue(0);
    QCOMPARE(reverbTexts(), (QStringList{"0ms", "2.5s", "关", "38%", "50%", "0%"}));
    QVERIFY(!(reverb->child(0)->flags() & Qt::ItemIsEnabled));
    QVERIFY(!(reverb->child(7)->flags() & Qt::ItemIsEnabled));

    // Tree edits stay local: several ticks send nothing.
    m_bench->tick(3);
    QTest::qWait(50);
    QCOMPARE(m_bench->device().receivedCount(), 0);
}

void tst_MicEffectsPage::headersSwitchTheirChildren()
{
    auto *choices = find<QComboBox>("spinbox_dis_com");
    auto *slider = find<QSlider>("slider_param");
    QTreeWidgetItem *direct = find<QTreeWidget>("treeWidget")->topLevelItem(0);
    QTreeWidgetItem *echo = find<QTreeWidget>("treeWidget")->topLevelItem(1);

    // Echo header value 0 shows OFF and disables the group's children; child 14 is checked.
    selectParam(1, -1);
    QVERIFY(m_bench->focus(slider));
    slider->setValue(0);
    QCOMPARE(echo->text(1), QStringLiteral("OFF"));
    QVERIFY(!(echo->child(14)->flags() & Qt::ItemIsEnabled));

    // The direct header is a two-state switch, slider maximum 1, starting at 1. Turning it off
    // leaves child 0 enabled, unlike the echo group.
    selectParam(0, -1);
    QCOMPARE(slider->maximum(), 1);
    QCOMPARE(slider->value(), 1);
    QVERIFY(m_bench->focus(slider));
    slider->setValue(0);
    QCOMPARE(direct->text(1), QStringLiteral("OFF"));
    QCOMPARE(m_page->paramValue(0), 0);
    QVERIFY(direct->child(0)->flags() & Qt::ItemIsEnabled);
    slider->setValue(1);
    QCOMPARE(choices->currentIndex(), 1);
    QCOMPARE(direct->text(1), QStringLiteral("ON"));
    QCOMPARE(m_page->paramValue(0), 1);
}

void tst_MicEffectsPage::childEditShowsItsUnitAndReachesNothing()
{
    QVERIFY(m_bench->connectDevice());
    selectParam(2, 1); // "Reverb Time"
    // The reverb time child is parameter 82, and the shared box and slider both take its range
    // 0..60.
    QCOMPARE(m_page->selectedParamIndex(), 82);
    auto *box = find<QSpinBox>("spinbox_dis");
    QCOMPARE(box->maximum(), 60);
    QCOMPARE(find<QSlider>("slider_param")->maximum(), 60);
    QVERIFY(m_bench->focus(box));
    // 45 tenths shows as 4.5s in the tree and moves the slider with it.
    box->setValue(45);
    QCOMPARE(find<QTreeWidget>("treeWidget")->topLevelItem(2)->child(1)->text(1), QStringLiteral("4.5s"));
    QCOMPARE(m_page->paramValue(82), 45);
    QCOMPARE(find<QSlider>("slider_param")->value(), 45);

    selectParam(1, 2); // "LP Filter"
    // Selecting another child loads its stored value, 1, into the shared box, shown as 50Hz.
    QCOMPARE(box->value(), 1);
    QCOMPARE(find<QTreeWidget>("treeWidget")->topLevelItem(1)->child(2)->text(1), QStringLiteral("50Hz"));
    // Child edits are not sent, even after several ticks.
    m_bench->tick(3);
    QTest::qWait(50);
    QCOMPARE(m_bench->device().receivedCount(), 0);
}

void tst_MicEffectsPage::chineseHeaderNamesTheSmallChurches()
{
    // The page is rebuilt with the Chinese UI so the reverb preset names are the Chinese ones.
    delete m_page;
    m_bench->model()->setChineseUi(true);
    m_page = new FormMikeEffect;
    QVERIFY(m_bench->show(m_page, 1200, 800));
    selectParam(2, -1);
    auto *choices = find<QComboBox>("spinbox_dis_com");
    auto *slider = find<QSlider>("slider_param");
    QVERIFY(m_bench->focus(slider));
    // While the reverb header is selected, preset 12 puts the choice box's text on the header.
    slider->setValue(12);
    QCOMPARE(choices->currentText(), QStringLiteral("教堂 A"));
    QCOMPARE(find<QTreeWidget>("treeWidget")->topLevelItem(2)->text(1), QStringLiteral("教堂 A"));
    // Selecting another header renames the reverb header from its value.
    selectParam(0, -1);
    QCOMPARE(find<QTreeWidget>("treeWidget")->topLevelItem(2)->text(1), QStringLiteral("小教堂 A"));
}

void tst_MicEffectsPage::effectButtonIsBuiltHiddenAndIsNoPage()
{
    // Builds the full main window to look at the effect button outside the bench.
    CMainWindow window;
    QWidget *button = window.widget->findChild<QWidget *>(QStringLiteral("formeffectpar"));
    QVERIFY(button);
    QVERIFY(button->isHidden());
    QVERIFY(!dynamic_cast<IDISPWIDGET *>(button));
    auto *inner = button->findChild<QPushButton *>(QStringLiteral("Buttoneffect"));
    QCOMPARE(inner->text(), QStringLiteral("更多参数"));
    QVERIFY(inner->isCheckable());
    QVERIFY(!inner->isChecked());
    // Showing each page type from 0 to 13 leaves the button hidden and at the same geometry.
    for (int type = 0; type <= 13; ++type) {
        window.widget->showPage(type);
        QVERIFY(button->isHidden());
        QCOMPARE(button->geometry(), QRect(525, 338, 115, 100));
    }
}

void tst_MicEffectsPage::deletingBothPagesDuringAReadBackIsClean()
{
    // Held through a QPointer and deleted by hand mid-case while a reply is still pending.
    QPointer<FormMikeParams> inputPage = new FormMikeParams;
    QVERIFY(m_bench->connectDevice());
    // The code-65 reply is held back by 150 so both pages can be deleted while it is pending.
    m_bench->device().misbehaveOnCode(CODE_EFFECT, devsim::Fault::LateReply, 150);
    EventRecorder events(m_bench->model());
    auto *mode = find<QComboBox>("comboBox_rev_type");
    QVERIFY(m_bench->focus(mode));
    mode->setCurrentIndex(2);
    m_bench->tick();
    QTRY_COMPARE(m_bench->device().receivedCount(CODE_EFFECT), 1);
    delete m_page;
    m_page = nullptr;
    delete inputPage;
    // The late reply still raises one effect-data event after both pages are gone, and a later
    // tick runs with no page attached.
    QTRY_COMPARE(events.count(EV_EFFECT_DATA), 1);
    QTest::qWait(20);
    m_bench->tick();
    // The model's effect block starts with 52, the id the reverb-type command used.
    QCOMPARE(m_bench->model()->effectBlock()[0], std::uint8_t(52));
}

QTEST_MAIN(tst_MicEffectsPage)
#include "tst_miceffectspage.moc"

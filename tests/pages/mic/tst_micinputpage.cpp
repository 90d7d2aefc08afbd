/*
 * Drives the microphone input page, FormMikeParams, on a UsbPageBench with an emulated device.
 * Edits wait for a bench tick, then leave as one request frame each, land at the expected program
 * offset and raise EV_VOLUMES_CHANGED for the right channels. Further cases cover linked
 * microphones, the compressor block kept apart from the program, coalescing of bursts and repeated
 * volume edits, and sending per channel. The rest cover clamped display of out-of-range program
 * bytes, panel-lock covers, language switches, offline edits and the input-tab mark in appObject.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/mic/FormMikeParams.h"
#include "support/EventRecorder.h"
#include "support/UsbPageBench.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// Code 64 carries the microphone parameters; code 209 carries detection time and threshold, kept
// in programImage at 2102 and 2101.
constexpr int CODE_MIC = 64;
constexpr int CODE_SYSTEM = 209;

// A request frame as the device receives it.
QByteArray frame(int code, const QByteArray &payload)
{
    QByteArray bytes = QByteArray::fromHex("112233A301");
    bytes.append(char(code)).append(char(payload.size())).append(payload);
    // Payload bytes are summed as unsigned, so a byte such as 0xBC adds 188 rather than a negative
    // value.
    int sum = 1 + code + int(payload.size());
    for (char b : payload)
        sum += static_cast<unsigned char>(b);
    bytes.append(char(sum & 0x7F)).append(QByteArray::fromHex("445566"));
    return bytes;
}

// Packs ints into a QByteArray one byte each, so bytes({0, 30}) is the payload 0x00 0x1E.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Picks which widget type and setter edit uses; stored as an int column in the data table.
enum class Control { Combo, Slider, DoubleBox, Box };

} // namespace

// The microphone input page against the emulated device: what each edit sends on the
// tick, where the device keeps it, what the page announces, and what it shows.
class tst_MicInputPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editReachesTheDevice_data();
    void editReachesTheDevice();
    void linkedEditIsKeptForBothMicrophones();
    void compressorSwitchAndDragSendTheBlock();
    void volumeAndNoiseGateEditedBeforeOneTickBothArrive();
    void burstCostsTwoCommandsHoweverLong();
    void volumeCommandOnlyWhenTheModelDiffers();
    void channelWithoutMicrophoneSendsNothingPerMicrophone();
    void programWithBytesOutOfRangeShowsClampedAndSendsNothing();
    void coversFollowThePanelLock_data();
    void coversFollowThePanelLock();
    void textsFollowTheLanguageOnTheNextTick();
    void offlineEditIsNotSentLater();
    void tabMarkFollowsTheInputTabShownOnline_data();
    void tabMarkFollowsTheInputTabShownOnline();

private:
    // Looks a widget up by object name under the page and aborts the whole run with qFatal rather
    // than failing one case.
    template <typename T> T *find(const char *name) const
    {
        T *widget = m_page->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    void edit(Control kind, const char *name, double value);

    // Created fresh in init and reset in cleanup only after the page is deleted.
    std::unique_ptr<UsbPageBench> m_bench;
    FormMikeParams *m_page = nullptr;
};

// Forces the English UI before building the page, then shows it at 1000 by 700 through the bench.
void tst_MicInputPage::init()
{
    m_bench = std::make_unique<UsbPageBench>();
    m_bench->model()->setChineseUi(false);
    m_page = new FormMikeParams;
    QVERIFY(m_bench->show(m_page, 1000, 700));
}

void tst_MicInputPage::cleanup()
{
    delete m_page;
    m_page = nullptr;
    m_bench.reset();
}

// Focuses the control through the bench, then sets it, truncating the value to int except for
// double boxes. A failed QVERIFY here returns only from this helper, not from the calling case.
void tst_MicInputPage::edit(Control kind, const char *name, double value)
{
    switch (kind) {
    case Control::Combo: {
        auto *combo = find<QComboBox>(name);
        QVERIFY(m_bench->focus(combo));
        combo->setCurrentIndex(int(value));
        break;
    }
    case Control::Slider: {
        auto *slider = find<QSlider>(name);
        QVERIFY(m_bench->focus(slider));
        slider->setValue(int(value));
        break;
    }
    case Control::DoubleBox: {
        auto *box = find<QDoubleSpinBox>(name);
        QVERIFY(m_bench->focus(box));
        box->setValue(value);
        break;
    }
    case Control::Box: {
        auto *box = find<QSpinBox>(name);
        QVERIFY(m_bench->focus(box));
        box->setValue(int(value));
        break;
    }
    }
}

// Each row gives the channel, the control and its value, the full frame expected after one tick,
// and the program offset and value the device must then hold.
void tst_MicInputPage::editReachesTheDevice_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("expectedFrame");
    QTest::addColumn<int>("imageByte");
    QTest::addColumn<int>("imageValue");
    QTest::addColumn<QList<int>>("announced"); // channels of the 449 events the tick raises

    const auto combo = int(Control::Combo);
    const auto slider = int(Control::Slider);
    // Written out in full, this equals frame(CODE_MIC, bytes({8, 10})), with checksum (1 + 64 + 2
    // + 8 + 10) & 0x7F = 0x55.
    QTest::newRow("noise gate item 10 on mic A")
        << 0 << combo << "comboBox_noisegate" << 10.0 << QByteArray::fromHex("112233A3014002080A55445566") << 47 << 10
        << QList<int>{0};
    // Mic B ids sit 16 above mic A's and offsets 26 above: noise gate 8/47 becomes 24/73,
    // optimisation 9/48 becomes 25/74 and volume 0/40 becomes 16/66.
    QTest::newRow("noise gate slider on mic B")
        << 1 << slider << "noise_mic_Slider" << 20.0 << frame(CODE_MIC, bytes({24, 20})) << 73 << 20 << QList<int>{1};
    QTest::newRow("EQ optimisation on mic B")
        << 1 << combo << "comboBox_Optimize" << 1.0 << frame(CODE_MIC, bytes({25, 1})) << 74 << 1 << QList<int>{1};
    QTest::newRow("EQ optimisation slider on mic A")
        << 0 << slider << "Mic_option_Slider" << 1.0 << frame(CODE_MIC, bytes({9, 1})) << 48 << 1 << QList<int>{0};
    QTest::newRow("volume slider on mic A")
        << 0 << slider << "Slider_MikeVol_12" << 30.0 << frame(CODE_MIC, bytes({0, 30})) << 40 << 30 << QList<int>{0};
    // −10 dB is raw −10 × 2 + 61 = 41.
    QTest::newRow("volume typed on mic B") << 1 << int(Control::DoubleBox) << "SpinBox_MikeVol_12" << -10.0
                                           << frame(CODE_MIC, bytes({16, 41})) << 66 << 41 << QList<int>{1};
    // Feedback uses the single id 11 and offset 49 for both microphones, and its tick announces
    // channels 0 and 1.
    QTest::newRow("feedback level 3 on mic B")
        << 1 << combo << "comboBox_FBX" << 3.0 << frame(CODE_MIC, bytes({11, 3})) << 49 << 3 << QList<int>{0, 1};
    QTest::newRow("feedback slider on mic A")
        << 0 << slider << "slder_FBX" << 5.0 << frame(CODE_MIC, bytes({11, 5})) << 49 << 5 << QList<int>{0, 1};
    // Enhance, voice mode and the detection values announce no channel.
    QTest::newRow("enhance +10% on mic B")
        << 1 << combo << "comboBox_enhance" << 60.0 << frame(CODE_MIC, bytes({7, 60})) << 76 << 60 << QList<int>{};
    QTest::newRow("voice mode professional")
        << 0 << combo << "comboBox_option" << 2.0 << frame(CODE_MIC, bytes({6, 2})) << 50 << 2 << QList<int>{};
    // Detection time and threshold go out under code 209 instead of 64.
    QTest::newRow("detection time 30 s") << 0 << int(Control::Box) << "spinbox_mike_check_time" << 30.0
                                         << frame(CODE_SYSTEM, bytes({12, 30})) << 2102 << 30 << QList<int>{};
    QTest::newRow("detection threshold -10 dB") << 1 << int(Control::Box) << "spinbox_mike_check_threshold" << 40.0
                                                << frame(CODE_SYSTEM, bytes({11, 40})) << 2101 << 40 << QList<int>{};
}

void tst_MicInputPage::editReachesTheDevice()
{
    QFETCH(int, channel);
    QFETCH(int, kind);
    QFETCH(QString, control);
    QFETCH(double, value);
    QFETCH(QByteArray, expectedFrame);
    QFETCH(int, imageByte);
    QFETCH(int, imageValue);
    QFETCH(QList<int>, announced);

    QVERIFY(m_bench->connectDevice());
    m_bench->selectChannel(channel);
    EventRecorder events(m_bench->model());
    edit(Control(kind), control.toLatin1().constData(), value);
    if (imageByte >= 2101)
        QCOMPARE(int(programImage[imageByte]), imageValue); // the detection values are written at once
    QTest::qWait(20);
    // No frame goes out before the tick.
    QVERIFY(m_bench->framesSinceMark().isEmpty());

    m_bench->tick();
    // Exactly the one expected frame reaches the device after the tick.
    QTRY_COMPARE(m_bench->framesSinceMark(), QList<QByteArray>{expectedFrame});
    QCOMPARE(int(static_cast<unsigned char>(m_bench->device().currentProgram().at(imageByte))), imageValue);
    QList<int> channels;
    // Collects the channel argument of each volume event in order, so a row's list also fixes the
    // order of the announcements.
    for (const EventRecorder::Event &event : events.ofKind(EV_VOLUMES_CHANGED))
        channels.append(event.arg1);
    QCOMPARE(channels, announced);

    // One edit, one command.
    m_bench->tick(3);
    QTest::qWait(50);
    QCOMPARE(m_bench->framesSinceMark().size(), 1);
}

void tst_MicInputPage::linkedEditIsKeptForBothMicrophones()
{
    QVERIFY(m_bench->connectDevice());
    // Linking is switched on directly in programImage, with no command.
    programImage[ImageOffset::MIC_LINK] = 1;
    m_bench->selectChannel(CH_MIC_A);
    edit(Control::Combo, "comboBox_noisegate", 10);
    edit(Control::Slider, "Slider_MikeVol_12", 33);
    m_bench->tick();
    // Both edits go out as two code-64 commands.
    QTRY_COMPARE(m_bench->device().receivedCount(CODE_MIC), 2);
    // Sent for the microphone shown only; the model holds the volume for both.
    QCOMPARE(m_bench->device().lastCommand(CODE_MIC).payload, bytes({0, 33}));
    QCOMPARE(m_bench->model()->channelVolume(CH_MIC_B), 33);

    // Mic B shows the linked values, and no further commands follow.
    m_bench->selectChannel(CH_MIC_B);
    QCOMPARE(find<QComboBox>("comboBox_noisegate")->currentIndex(), 10);
    QCOMPARE(find<QSlider>("noise_mic_Slider")->value(), 10);
    QCOMPARE(find<QSlider>("Slider_MikeVol_12")->value(), 33);
    m_bench->tick(3);
    QTest::qWait(50);
    QCOMPARE(m_bench->device().receivedCount(CODE_MIC), 2);
}

void tst_MicInputPage::compressorSwitchAndDragSendTheBlock()
{
    QVERIFY(m_bench->connectDevice());
    m_bench->selectChannel(CH_MIC_A);
    // Clicking the switch sends a 14-byte block under code 64.
    find<QRadioButton>("radioButton")->click();
    m_bench->tick();
    const QByteArray switchFrame = QByteArray::fromHex("112233A301400E70015ADCD254"
                                                       "38BC38BC38BC38BC6C445566");
    QTRY_COMPARE(m_bench->framesSinceMark(), QList<QByteArray>{switchFrame});

    m_bench->markFrames();
    MikeMultComp *editor = find<MikeMultComp>("MultComp");
    editor->dirty = 10; // as a drag of a handle leaves it
    m_bench->tick();
    // After a drag, the block goes out with a trailing 0, one byte longer than the switch frame.
    // Its checksum therefore ends 0x6D, one above the switch frame's 0x6C.
    const QByteArray block = QByteArray::fromHex("70015ADCD25438BC38BC38BC38BC00");
    QTRY_COMPARE(m_bench->framesSinceMark(), QList<QByteArray>{frame(CODE_MIC, block)});
    QVERIFY(m_bench->framesSinceMark().first().endsWith(QByteArray::fromHex("006D445566")));
    // Sending clears the dirty counter.
    QCOMPARE(editor->dirty, std::uint8_t(0));
    QTRY_COMPARE(m_bench->device().micCompressorBlock(), block);
    // Kept apart from the program.
    QCOMPARE(m_bench->device().currentProgram(), devsim::DeviceEmulator::factoryImage());
}

void tst_MicInputPage::volumeAndNoiseGateEditedBeforeOneTickBothArrive()
{
    QVERIFY(m_bench->connectDevice());
    m_bench->selectChannel(CH_MIC_A);
    edit(Control::Slider, "Slider_MikeVol_12", 30);
    edit(Control::Combo, "comboBox_noisegate", 5);
    m_bench->tick();
    // The noise gate frame comes first though the volume was edited first, and the model's volume
    // follows the slider.
    QTRY_COMPARE(m_bench->framesSinceMark(),
                 (QList<QByteArray>{frame(CODE_MIC, bytes({8, 5})), frame(CODE_MIC, bytes({0, 30}))}));
    const QByteArray program = m_bench->device().currentProgram();
    QCOMPARE(int(program.at(40)), 30);
    QCOMPARE(int(program.at(47)), 5);
    QCOMPARE(m_bench->model()->channelVolume(CH_MIC_A), 30);
}

void tst_MicInputPage::burstCostsTwoCommandsHoweverLong()
{
    QVERIFY(m_bench->connectDevice());
    m_bench->selectChannel(CH_MIC_B);
    auto *slider = find<QSlider>("noise_mic_Slider");
    QVERIFY(m_bench->focus(slider));
    // 256 edits: a counter that wrapped would send nothing at all.
    for (int i = 0; i < 256; ++i)
        slider->setValue(i % 2 ? 12 : 13);
    // The loop ends on i = 255, an odd value, so the slider rests at 12.
    QCOMPARE(slider->value(), 12);
    m_bench->tick(5);
    QTRY_COMPARE(m_bench->device().receivedCount(CODE_MIC), 2);
    QTest::qWait(50);
    // Both commands carry the final 12.
    QCOMPARE(m_bench->framesSinceMark(),
             (QList<QByteArray>{frame(CODE_MIC, bytes({24, 12})), frame(CODE_MIC, bytes({24, 12}))}));
}

void tst_MicInputPage::volumeCommandOnlyWhenTheModelDiffers()
{
    QVERIFY(m_bench->connectDevice());
    m_bench->selectChannel(CH_MIC_A);
    auto *slider = find<QSlider>("Slider_MikeVol_12");
    QVERIFY(m_bench->focus(slider));
    // Nine volume edits are made in a row before any tick.
    for (int v = 22; v <= 30; ++v)
        slider->setValue(v);
    m_bench->tick(3);
    // Only one command goes out, with the final 30, and mic B's model volume stays 0.
    QTRY_COMPARE(m_bench->device().receivedCount(CODE_MIC), 1);
    QTest::qWait(50);
    QCOMPARE(m_bench->framesSinceMark(), QList<QByteArray>{frame(CODE_MIC, bytes({0, 30}))});
    QCOMPARE(m_bench->model()->channelVolume(CH_MIC_A), 30);
    QCOMPARE(m_bench->model()->channelVolume(CH_MIC_B), 0);
}

void tst_MicInputPage::channelWithoutMicrophoneSendsNothingPerMicrophone()
{
    QVERIFY(m_bench->connectDevice());
    m_bench->selectChannel(CH_MIC_A);
    edit(Control::Combo, "comboBox_noisegate", 7);
    edit(Control::Combo, "comboBox_FBX", 2);
    edit(Control::Combo, "comboBox_option", 1);
    // The channel is switched in the model only, after the edits and before the tick.
    m_bench->model()->selectChannel(CH_MAIN_L);
    EventRecorder events(m_bench->model());
    m_bench->tick(3);
    // Only the voice mode belongs to no microphone.
    QTRY_COMPARE(m_bench->framesSinceMark(), QList<QByteArray>{frame(CODE_MIC, bytes({6, 1}))});
    // Each of the three channels is announced exactly once.
    QCOMPARE(events.count(EV_VOLUMES_CHANGED, CH_MAIN_L, 0), 1);
    QCOMPARE(events.count(EV_VOLUMES_CHANGED, CH_MIC_A, 0), 1);
    QCOMPARE(events.count(EV_VOLUMES_CHANGED, CH_MIC_B, 0), 1);
}

void tst_MicInputPage::programWithBytesOutOfRangeShowsClampedAndSendsNothing()
{
    QVERIFY(m_bench->connectDevice());
    m_bench->selectChannel(CH_MIC_B);
    // Values above range at mic A volume (40), mic B volume (66), noise gate (73), optimisation
    // (74), feedback (49), voice mode (50), enhance (76) and detection (2101, 2102).
    for (auto [offset, value] : std::initializer_list<std::pair<int, int>>{
             {40, 12}, {66, 200}, {73, 77}, {74, 5}, {49, 9}, {50, 7}, {76, 150}, {2101, 99}, {2102, 88}})
        programImage[offset] = std::uint8_t(value);
    m_bench->model()->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);

    // Mic B volume 200 clamps to slider 61, shown as 0.0 dB.
    QCOMPARE(find<QSlider>("Slider_MikeVol_12")->value(), 61);
    QCOMPARE(find<QDoubleSpinBox>("SpinBox_MikeVol_12")->value(), 0.0);
    // Noise gate 77 shows as 49 on combo and slider, optimisation 5 as 1, voice mode 7 as 2, and
    // detection 99 and 88 as 60.
    QCOMPARE(find<QComboBox>("comboBox_noisegate")->currentIndex(), 49);
    QCOMPARE(find<QSlider>("noise_mic_Slider")->value(), 49);
    QCOMPARE(find<QComboBox>("comboBox_Optimize")->currentIndex(), 1);
    // Feedback 9 falls back to OFF on both the combo and the slider.
    QCOMPARE(find<QComboBox>("comboBox_FBX")->currentText(), QStringLiteral("OFF"));
    QCOMPARE(find<QSlider>("slder_FBX")->value(), 0);
    QCOMPARE(find<QComboBox>("comboBox_option")->currentIndex(), 2);
    QCOMPARE(find<QComboBox>("comboBox_enhance")->currentText(), QStringLiteral("-50%(关)"));
    QCOMPARE(find<QSpinBox>("spinbox_mike_check_threshold")->value(), 60);
    QCOMPARE(find<QSpinBox>("spinbox_mike_check_time")->value(), 60);
    // The model keeps the raw volumes 12 and 200 without clamping them.
    QCOMPARE(m_bench->model()->channelVolume(CH_MIC_A), 12);
    QCOMPARE(m_bench->model()->channelVolume(CH_MIC_B), 200);

    m_bench->tick(4);
    QTest::qWait(50);
    QVERIFY(m_bench->framesSinceMark().isEmpty());
}

void tst_MicInputPage::coversFollowThePanelLock_data()
{
    QTest::addColumn<QByteArray>("lockState"); // connect-reply bytes 0..3
    QTest::addColumn<QStringList>("onMicA");
    QTest::addColumn<QStringList>("onMicB");

    QTest::newRow("mic B volume and feedback") << QByteArray::fromHex("01080008") << QStringList{"THR_mike_fbx"}
                                               << QStringList{"THR_mike_fbx", "THR_mikevolB"};
    QTest::newRow("mic A volume and other parameters")
        << QByteArray::fromHex("01020004") << QStringList{"THR_mike", "THR_mike_3", "THR_mikevolA"}
        << QStringList{"THR_mike", "THR_mike_3"};
    QTest::newRow("every option, panel unlocked") << QByteArray::fromHex("00FFFFFF") << QStringList{} << QStringList{};
}

void tst_MicInputPage::coversFollowThePanelLock()
{
    QFETCH(QByteArray, lockState);
    QFETCH(QStringList, onMicA);
    QFETCH(QStringList, onMicB);

    // The five lock covers checked; shown lists the visible ones in this order.
    const QStringList covers = {"THR_mike_fbx", "THR_mike", "THR_mike_3", "THR_mikevolA", "THR_mikevolB"};
    const auto shown = [&] {
        QStringList names;
        for (const QString &name : covers)
            if (!find<QWidget>(name.toLatin1().constData())->isHidden())
                names.append(name);
        return names;
    };
    QCOMPARE(shown(), QStringList{});
    m_bench->device().setDeviceInfo(lockState.leftJustified(12, '\0'));
    // Mic A is selected in the model before connecting, so the first covers appear for it.
    m_bench->model()->selectChannel(CH_MIC_A);
    QVERIFY(m_bench->connectDevice());
    QTRY_COMPARE(shown(), onMicA);
    m_bench->selectChannel(CH_MIC_B);
    QCOMPARE(shown(), onMicB);
    m_bench->selectChannel(CH_MIC_A);
    QCOMPARE(shown(), onMicA);
}

void tst_MicInputPage::textsFollowTheLanguageOnTheNextTick()
{
    m_bench->selectChannel(CH_MIC_A);
    QCOMPARE(find<QLabel>("label_42")->text(), QStringLiteral("MICA\nVol"));
    QCOMPARE(find<QComboBox>("comboBox_enhance")->count(), 101);
    QCOMPARE(find<QComboBox>("comboBox_enhance")->itemText(100), QStringLiteral("+50%"));

    // Texts change only on the tick after the flag is set, not at once.
    m_bench->model()->setChineseUi(true);
    QCOMPARE(find<QLabel>("label_43")->text(), QStringLiteral("FBE"));
    m_bench->tick();
    QCOMPARE(find<QLabel>("label_42")->text(), QStringLiteral("麦克风\nA音量"));
    QCOMPARE(find<QLabel>("label_43")->text(), QStringLiteral("反馈\n抑制"));
    QCOMPARE(find<QComboBox>("comboBox_FBX")->itemText(1), QStringLiteral("1级"));
    QCOMPARE(find<QComboBox>("comboBox_noisegate")->itemText(0), QStringLiteral("关"));
    QCOMPARE(find<QSpinBox>("spinbox_mike_check_time")->suffix(), QStringLiteral("秒"));
    QCOMPARE(find<QDoubleSpinBox>("SpinBox_MikeVol_12")->specialValueText(), QStringLiteral("静音"));
    QCOMPARE(find<QComboBox>("comboBox_enhance")->itemText(0), QStringLiteral("-50%(关)"));

    // The language switch and the volume caption word the caption differently.
    m_bench->model()->setChineseUi(false);
    m_bench->tick();
    QCOMPARE(find<QLabel>("label_42")->text(), QStringLiteral("MIC\nAVol"));
    m_bench->selectChannel(CH_MIC_A);
    QCOMPARE(find<QLabel>("label_42")->text(), QStringLiteral("MICA\nVol"));
}

void tst_MicInputPage::offlineEditIsNotSentLater()
{
    m_bench->selectChannel(CH_MIC_A);
    // Both edits are made with no device connected.
    edit(Control::Slider, "Slider_MikeVol_12", 40);
    edit(Control::Box, "spinbox_mike_check_threshold", 20);
    m_bench->tick();
    // The tick still updates the model volume and the threshold byte.
    QCOMPARE(m_bench->model()->channelVolume(CH_MIC_A), 40);
    QCOMPARE(int(programImage[2101]), 20);
    // Connecting afterwards sends none of the earlier edits.
    QVERIFY(m_bench->connectDevice());
    m_bench->tick(3);
    QTest::qWait(50);
    QCOMPARE(m_bench->device().receivedCount(), 0);
}

void tst_MicInputPage::tabMarkFollowsTheInputTabShownOnline_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("mark");
    // The mark is 100 only for the input tab, index 1, while online.
    QTest::newRow("input tab, online") << true << 1 << 100;
    QTest::newRow("enhance tab, online") << true << 0 << 0;
    QTest::newRow("notch filter tab, online") << true << 2 << 0;
    QTest::newRow("input tab, offline") << false << 1 << 0;
}

void tst_MicInputPage::tabMarkFollowsTheInputTabShownOnline()
{
    QFETCH(bool, online);
    QFETCH(int, tab);
    QFETCH(int, mark);
    if (online)
        QVERIFY(m_bench->connectDevice());
    auto *tabs = find<QTabWidget>("tabWidget");
    QTabBar *bar = tabs->tabBar();
    // A stale mark is replaced on the next tick.
    appObject->m_micTabMark = mark == 0 ? 100 : 0;
    // The tab is changed by a click on the tab bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QCOMPARE(tabs->currentIndex(), tab);
    m_bench->tick();
    QCOMPARE(int(appObject->m_micTabMark), mark);

    // Leaving the tab clears the mark.
    const int other = tab == 1 ? 0 : 1;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(other).center());
    m_bench->tick();
    // After the switch, the mark is 100 only when the new tab is the input tab and the device is
    // online.
    QCOMPARE(int(appObject->m_micTabMark), other == 1 && online ? 100 : 0);
}

QTEST_MAIN(tst_MicInputPage)
#include "tst_micinputpage.moc"

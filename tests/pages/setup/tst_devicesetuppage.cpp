// The device settings page against the device emulator: each entry edited through its
// focused control reaches the block, the program image, the model and the device on the
// tick; the tick's order and its linked centre/subwoofer steps; apply-all and the page
// events; the panel-lock covers; the language switch; the start state.
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/setup/FormDeviceSetup.h"
#include "support/EmulatorFixture.h"
#include "support/EventRecorder.h"
#include "support/UsbPageBench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Command codes as the emulator records them: systemParams keeps only the first,
// readButtonAsksForTheSetupBlock counts the second, and the tick-order test expects the third as
// the one command that follows all the system parameters.
constexpr int CODE_SYSTEM_PARAM = 209;
constexpr int CODE_READ_SETUP = 211;
constexpr int CODE_SET_RECALL_VOLUME = 247;
// Marks a data column that has nothing to expect: no image byte, no system parameter id, no
// announced item or no limited channel.
constexpr int NONE = -1;

using Pairs = QList<QPair<int, int>>;

} // namespace

// Each test function gets a fresh bench, model page and event recorder from init, and cleanup
// releases them afterwards. Edits go through focused controls, and ticks drive the page's sending.
class tst_DeviceSetupPage : public QObject
{
    Q_OBJECT

private slots:
    // Builds the bench, switches the model to the Chinese texts and shows a new page. The recorder
    // is attached last, so the page hears every model event before the recorder logs it.
    void init();
    // Releases the recorder, then the page, then the bench. The recorder and the page both hold
    // the model that the bench supplies, so the bench goes last.
    void cleanup();

    // One row per editable entry, giving the control, the value typed into it and every place the
    // edit must show up.
    void entryEditReachesDevice_data();
    void entryEditReachesDevice();
    void burstSendsTwiceOnSuccessiveTicks();
    void tickServesTheEntriesInItsOrder();
    void linkedCentreAndSubwooferCarryTheirLimits_data();
    void linkedCentreAndSubwooferCarryTheirLimits();
    void valuesShownByThePageSendNothing();
    void loadedProgramIsLimitedShownAndAnnounced();
    void subModeEventFollowsTheChannelBar_data();
    void subModeEventFollowsTheChannelBar();
    void coversFollowTheReportedLock_data();
    void coversFollowTheReportedLock();
    void languageSwitchesOnTheNextTick_data();
    void languageSwitchesOnTheNextTick();
    void startStateShowsTheLimitsAndNothingElse();
    void readButtonAsksForTheSetupBlock();
    void offlineEditIsNotSentAfterAConnect();
    void pageLeavesTheModelWhenDestroyed();

private:
    // Finds a page widget by object name, as a plain QWidget unless a type is given. A missing
    // name stops the whole run through qFatal instead of failing only the current test.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *widget = m_page->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }
    // Connects the emulated device and then clears the recorded events, so the assertions see only
    // events that came after the connect.
    void connectDevice();
    void tick(int passes = 1);
    // Fails the test with the widget's name if the bench cannot give that widget the focus.
    void focus(QWidget *widget);
    // Sets a control as the user does: with the focus in it.
    void edit(const QString &name, double value);
    // Writes {offset, value} bytes straight into the program image and raises EV_PROGRAM_LOADED.
    // The page reacts at once, so callers can check its boxes right after this call.
    void loadImage(std::initializer_list<QPair<int, int>> bytes);
    // The {id, value} pairs of the system parameters the device received, in order.
    Pairs systemParams() const;
    // The (value, item) pairs of the announced limits, in order.
    Pairs settingEvents() const;

    // Owns the bench. m_device is the bench's model and is not deleted here.
    std::unique_ptr<UsbPageBench> m_bench;
    IDEVICE *m_device = nullptr;
    // Owned by the test and deleted in cleanup. It is created with new so the bench can show it.
    FormDeviceSetup *m_page = nullptr;
    // Logs the model's events from the moment init creates it. connectDevice and several tests
    // clear its list to start counting afresh.
    std::unique_ptr<EventRecorder> m_events;
};

void tst_DeviceSetupPage::init()
{
    m_bench = std::make_unique<UsbPageBench>();
    m_device = m_bench->model();
    // The page starts with its Chinese texts, which the language test relies on when it reads its
    // first expected text.
    m_device->setChineseUi(true);
    // The system setup page shows its instance; the page hides itself when built.
    m_page = new FormDeviceSetup;
    // Shows the page in a 969 by 490 window and fails init if the bench cannot do so.
    QVERIFY(m_bench->show(m_page, 969, 490));
    // Created after the page, so it comes later in the model's listener order.
    m_events = std::make_unique<EventRecorder>(m_device);
}

void tst_DeviceSetupPage::cleanup()
{
    // Goes first because it holds the model the bench supplies.
    m_events.reset();
    delete m_page;
    m_page = nullptr;
    m_bench.reset();
}

void tst_DeviceSetupPage::connectDevice()
{
    QVERIFY(m_bench->connectDevice());
    // Drops the events the connect itself raised.
    m_events->events.clear();
}

void tst_DeviceSetupPage::tick(int passes)
{
    m_bench->tick(passes);
}

void tst_DeviceSetupPage::focus(QWidget *widget)
{
    QVERIFY2(m_bench->focus(widget), qPrintable(widget->objectName()));
}

void tst_DeviceSetupPage::edit(const QString &name, double value)
{
    // Focuses the control before changing it. Only changes made while the control has the focus
    // count as user edits.
    QWidget *control = find(name);
    focus(control);
    // Picks the setter by control type. Integer controls truncate the value, a combo box takes it
    // as an index, and a check box ignores it and just toggles. Any other type fails the test.
    if (auto *box = qobject_cast<QDoubleSpinBox *>(control))
        box->setValue(value);
    else if (auto *box = qobject_cast<QSpinBox *>(control))
        box->setValue(int(value));
    else if (auto *list = qobject_cast<QComboBox *>(control))
        list->setCurrentIndex(int(value));
    else if (auto *slider = qobject_cast<QSlider *>(control))
        slider->setValue(int(value));
    else if (auto *check = qobject_cast<QCheckBox *>(control))
        check->click();
    else
        QFAIL(qPrintable(name));
}

void tst_DeviceSetupPage::loadImage(std::initializer_list<QPair<int, int>> bytes)
{
    // programImage is the shared image the page reads on a load. Each value is cut to a byte.
    for (const auto &[offset, value] : bytes)
        programImage[offset] = static_cast<unsigned char>(value);
    // Both arguments are zero. The page's handler runs synchronously during this call.
    m_device->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
}

Pairs tst_DeviceSetupPage::systemParams() const
{
    Pairs params;
    // Walks every command the USB emulator has received, in arrival order, keeping payload bytes 0
    // and 1 of each system-parameter command as {id, value}.
    for (const devsim::ReceivedCommand &command : EmulatorFixture::usbDevice().receivedCommands())
        if (command.code == CODE_SYSTEM_PARAM)
            params.append(
                {static_cast<unsigned char>(command.payload.at(0)), static_cast<unsigned char>(command.payload.at(1))});
    // The bytes go through unsigned char so values above 127 come out positive, for example the
    // limited music maximum 145.
    return params;
}

Pairs tst_DeviceSetupPage::settingEvents() const
{
    Pairs events;
    // arg1 is the raw value and arg2 is the item number, so a music maximum of 124 appears as
    // {124, 2}.
    for (const EventRecorder::Event &event : m_events->ofKind(EV_SETTING_CHANGED))
        events.append({event.arg1, event.arg2});
    return events;
}

// The entry column is the page's setting index, and id is the wire id, which is not always the
// same. For example, the main equaliser is entry 30 but is sent as id 23, and the small-signal
// threshold is entry 23 but is sent as id 123.
void tst_DeviceSetupPage::entryEditReachesDevice_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("imageByte");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("limitedChannel");
    QTest::addColumn<int>("bandLimit");

    // Traced: typing 1.5 into the music maximum stores raw 124 in entry 0 and at image byte 2090.
    // The next tick sends {0, 124} and announces {124, 2}.
    QTest::newRow("music maximum +1.5 dB") << "spinbox_music_max" << 1.5 << 0 << 124 << 2090 << 0 << 2 << NONE << 0;
    QTest::newRow("microphone maximum mute") << "spinbox_mike_max" << -30.5 << 1 << 0 << 2091 << 1 << 0 << NONE << 0;
    QTest::newRow("effect maximum +6.0 dB") << "spinbox_effect_max" << 6.0 << 2 << 73 << 2092 << 2 << 6 << NONE << 0;
    QTest::newRow("centre maximum -10.0 dB") << "spinbox_cent_max" << -10.0 << 3 << 41 << 2093 << 3 << 5 << NONE << 0;
    QTest::newRow("surround maximum") << "SpinBox_surr_max" << -1.5 << 4 << 58 << 2094 << 4 << 9 << NONE << 0;
    QTest::newRow("subwoofer maximum +10.0 dB") << "spinbox_sub_max" << 10.0 << 5 << 81 << 2095 << 5 << 4 << NONE << 0;
    QTest::newRow("main maximum -3.0 dB") << "SpinBox_main_max" << -3.0 << 13 << 55 << 2103 << 13 << 7 << NONE << 0;
    // Rows with a limited channel first raise band 0 of that channel to 360. The edit must then
    // cap it, here the microphone's 6.7 dB, raw 7, brings it down to 307.
    QTest::newRow("microphone equaliser 6.7 dB")
        << "spinbox_mike_peq_gain" << 6.7 << 28 << 7 << 2118 << 28 << 100 << int(CH_MIC_B) << 307;
    QTest::newRow("music equaliser 11.0 dB")
        << "spinbox_music_peq_gain" << 11.0 << 29 << 50 << 2119 << 29 << 102 << int(CH_MUSIC_L) << 350;
    QTest::newRow("main equaliser 7.5 dB")
        << "spinbox_main_peq_gain" << 7.5 << 30 << 15 << 2113 << 23 << 107 << int(CH_MAIN_R) << 315;
    QTest::newRow("surround equaliser 8.0 dB")
        << "spinbox_surr_peq_gain" << 8.0 << 31 << 20 << 2114 << 24 << 109 << int(CH_SURROUND_R) << 320;
    QTest::newRow("centre equaliser 10.0 dB")
        << "spinbox_cent_peq_gain" << 10.0 << 32 << 40 << 2115 << 25 << 105 << int(CH_CENTER) << 340;
    QTest::newRow("subwoofer equaliser 9.0 dB")
        << "spinbox_sub_peq_gain" << 9.0 << 33 << 30 << 2116 << 26 << 104 << int(CH_SUB) << 330;
    QTest::newRow("effect equaliser 6.0 dB")
        << "spinbox_eff_peq_gain" << 6.0 << 34 << 0 << 2117 << 27 << 106 << int(CH_REVERB) << 300;
    // Two controls feed entry 8 here: the line input's third item and the input signal's second
    // item. Both send id 8 with raw 1.
    QTest::newRow("line input IN2") << "comboBox_music_line_input_select" << 1.0 << 6 << 1 << 2096 << 6 << NONE << NONE
                                    << 0;
    QTest::newRow("line input optical") << "comboBox_music_line_input_select" << 2.0 << 8 << 1 << 2098 << 8 << NONE
                                        << NONE << 0;
    QTest::newRow("input signal optical") << "comboBox_music_spdif" << 1.0 << 8 << 1 << 2098 << 8 << NONE << NONE << 0;
    QTest::newRow("music detection threshold -10.0 dB")
        << "spinbox_music_check_threshold" << 40.0 << 9 << 40 << 2099 << 9 << NONE << NONE << 0;
    QTest::newRow("music detection time 30 s")
        << "spinbox_music_check_time" << 30.0 << 10 << 30 << 2100 << 10 << NONE << NONE << 0;
    QTest::newRow("microphone detection threshold")
        << "spinbox_mike_check_threshold" << 20.0 << 11 << 20 << 2101 << 11 << NONE << NONE << 0;
    QTest::newRow("microphone detection time")
        << "spinbox_mike_check_time" << 45.0 << 12 << 45 << 2102 << 12 << NONE << NONE << 0;
    QTest::newRow("power-on effect user 3")
        << "comboBox_init_effect" << 3.0 << 17 << 3 << 2107 << 17 << NONE << NONE << 0;
    // The rows with no image byte expect every byte in the checked image range to stay as it was.
    QTest::newRow("remote recall of user programs")
        << "comboBox_program_select" << 1.0 << 16 << 1 << NONE << 16 << NONE << NONE << 0;
    QTest::newRow("key shift kept") << "comboBox_ptif" << 1.0 << 35 << 1 << 2120 << 30 << NONE << NONE << 0;
    QTest::newRow("auto-levelling on") << "checkBox_AGC_ONOFF" << 1.0 << 19 << 1 << NONE << 19 << NONE << NONE << 0;
    QTest::newRow("boost gain") << "spinbox_AGC_Attack_gain" << 5.0 << 20 << 5 << NONE << 20 << NONE << NONE << 0;
    QTest::newRow("cut gain") << "spinbox_AGC_decay_gain" << 7.0 << 21 << 7 << NONE << 21 << NONE << NONE << 0;
    QTest::newRow("large-signal threshold +10 dBu")
        << "spinbox_AGC_bigsig_thre" << 10.0 << 22 << 71 << NONE << 22 << NONE << NONE << 0;
    QTest::newRow("small-signal threshold -20 dBu")
        << "spinbox_AGC_lowsig_thre" << -20.0 << 23 << 41 << NONE << 123 << NONE << NONE << 0;
    QTest::newRow("no-signal threshold -51 dBu")
        << "spinbox_AGC_nosig_thre" << -51.0 << 24 << 10 << NONE << 124 << NONE << NONE << 0;
    // The detection-time slider and its combo box share entry 25. The slider passes its value
    // straight through, but the combo box's index 2 stores raw 11.
    QTest::newRow("detection time slider") << "slider_agc_att" << 4.0 << 25 << 4 << NONE << 125 << NONE << NONE << 0;
    QTest::newRow("detection time long") << "comboBox_att" << 2.0 << 25 << 11 << NONE << 125 << NONE << NONE << 0;
    QTest::newRow("recovery time") << "slider_agc_decay" << 7.0 << 26 << 7 << NONE << 126 << NONE << NONE << 0;
    // These two travel only inside the whole block, which the page never writes.
    QTest::newRow("subwoofer dance volume is kept")
        << "spinbox_sub_dance" << 5.0 << 14 << 51 << NONE << NONE << NONE << NONE << 0;
    QTest::newRow("subwoofer operation is kept")
        << "comboBox_sub_mode" << 1.0 << 15 << 1 << NONE << NONE << NONE << NONE << 0;
}

// Checks in order: the edit changes only its entry and its one image byte; nothing is sent before
// a tick; one tick sends one system parameter; the announcements and channel caps follow; later
// ticks send nothing more.
void tst_DeviceSetupPage::entryEditReachesDevice()
{
    QFETCH(QString, control);
    QFETCH(double, value);
    QFETCH(int, entry);
    QFETCH(int, raw);
    QFETCH(int, imageByte);
    QFETCH(int, id);
    QFETCH(int, item);
    QFETCH(int, limitedChannel);
    QFETCH(int, bandLimit);

    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    // Raises band 0 of the limited channel to 360 without sending anything, so the only way it
    // comes down afterwards is through the edited limit.
    if (limitedChannel != NONE)
        m_device->setBandGainNoSend(limitedChannel, 0, 360, false);
    // Copies the image so the loop below can check that every other byte in the range kept its old
    // value.
    const ProgramImage before = programImage;

    edit(control, value);
    QCOMPARE(int(m_page->setting(entry)), raw);
    // Walks the image from SYSTEM_PARAMS to AUX_MODE. Only imageByte may hold the new raw value.
    for (int offset = ImageOffset::SYSTEM_PARAMS; offset <= ImageOffset::AUX_MODE; ++offset)
        QCOMPARE(int(programImage[offset]), offset == imageByte ? raw : int(before[offset]));
    // Waits a little so that anything sent by the edit itself would have reached the emulator.
    QTest::qWait(20);
    QCOMPARE(emulator.receivedCount(), 0);

    tick();
    // Rows without a wire id must send nothing at all, even after three ticks and a wait.
    if (id == NONE) {
        tick(2);
        QTest::qWait(100);
        QCOMPARE(emulator.receivedCount(), 0);
        return;
    }
    // Delivery to the emulator is asynchronous, so the send is polled until it arrives.
    QTRY_COMPARE(systemParams(), (Pairs{{id, raw}}));
    if (item != NONE)
        QCOMPARE(settingEvents(), (Pairs{{raw, item}}));
    else
        QVERIFY(settingEvents().isEmpty());
    // The device's setup block must hold the new entry and the channel's band 0 must be cut to the
    // limit, with exactly one EV_CURVES_CHANGED event carrying zero arguments.
    if (limitedChannel != NONE) {
        QCOMPARE(int(m_device->setupByte(static_cast<unsigned char>(entry))), raw);
        QCOMPARE(m_device->bandGain(limitedChannel, 0), bandLimit);
        QCOMPARE(m_events->count(EV_CURVES_CHANGED, 0, 0), 1);
    }
    // One edit, one command.
    tick(2);
    // The total of system-parameter commands must stay at one after the extra ticks.
    QTest::qWait(100);
    QCOMPARE(emulator.receivedCount(CODE_SYSTEM_PARAM), 1);
}

// A burst of steps sends its final value on two ticks in a row and then stops.
void tst_DeviceSetupPage::burstSendsTwiceOnSuccessiveTicks()
{
    connectDevice();
    auto *box = find<QDoubleSpinBox>("spinbox_music_max");
    focus(box);
    // Three 0.5 dB steps up from the default 0.0 reach +1.5 dB, which the page stores as raw 124,
    // the same value as the music row of the entry table.
    for (int click = 0; click < 3; ++click)
        box->stepBy(1);
    QCOMPARE(box->value(), 1.5);
    QCOMPARE(int(m_page->setting(FormDeviceSetup::MUSIC_MAX)), 124);

    // The first tick sends {0, 124} and announces {124, 2}.
    tick();
    QTRY_COMPARE(systemParams(), (Pairs{{0, 124}}));
    QCOMPARE(settingEvents(), (Pairs{{124, 2}}));
    // The second tick repeats both the send and the announcement.
    tick();
    QTRY_COMPARE(systemParams(), (Pairs{{0, 124}, {0, 124}}));
    QCOMPARE(settingEvents(), (Pairs{{124, 2}, {124, 2}}));
    // Three more ticks must leave both counts at two.
    tick(3);
    QTest::qWait(100);
    QCOMPARE(systemParams().size(), 2);
    QCOMPARE(settingEvents().size(), 2);
}

// Edits every reachable entry and checks that one tick sends them in the tick's fixed order. It
// also checks the recall-volume command, the announced items and the number of curve refreshes.
void tst_DeviceSetupPage::tickServesTheEntriesInItsOrder()
{
    connectDevice();
    // Every entry the user can reach, edited once, in an order of its own.
    const QList<QPair<QString, double>> edits = {
        {"spinbox_music_max", 1.0},      {"spinbox_mike_peq_gain", 7.0},
        {"spinbox_music_peq_gain", 7.0}, {"comboBox_ptif", 1},
        {"spinbox_main_peq_gain", 7.0},  {"spinbox_surr_peq_gain", 7.0},
        {"spinbox_cent_peq_gain", 7.0},  {"spinbox_sub_peq_gain", 7.0},
        {"spinbox_eff_peq_gain", 7.0},   {"comboBox_music_line_input_select", 1},
        {"comboBox_music_spdif", 1},     {"spinbox_music_check_threshold", 30},
        {"spinbox_music_check_time", 5}, {"spinbox_mike_max", 2.0},
        {"spinbox_effect_max", 2.0},     {"spinbox_mike_check_threshold", 30},
        {"spinbox_mike_check_time", 5},  {"spinbox_cent_max", 2.0},
        {"SpinBox_surr_max", 2.0},       {"SpinBox_main_max", 2.0},
        {"spinbox_sub_max", 2.0},        {"comboBox_program_select", 1},
        {"comboBox_init_effect", 2},     {"checkBox_AGC_ONOFF", 1},
        {"spinbox_AGC_Attack_gain", 4},  {"spinbox_AGC_decay_gain", 4},
        {"spinbox_AGC_bigsig_thre", 5},  {"spinbox_AGC_lowsig_thre", -25},
        {"spinbox_AGC_nosig_thre", -50}, {"slider_agc_att", 5},
        {"slider_agc_decay", 5},         {"comboBox_ProgVolchange", 1},
    };
    // Applies the edits in reverse, so a send order that matched the edit order would fail the
    // comparison.
    for (auto it = edits.crbegin(); it != edits.crend(); ++it)
        edit(it->first, it->second);
    tick();

    // The expected wire ids in the tick's order, 31 of them. The combo box for recalled program
    // volumes is the one edit not sent as a system parameter.
    const QList<int> ids = {0,  28, 29, 30, 23, 24, 25, 26, 27, 6,  8,  9,   10,  1,   2,  11,
                            12, 3,  4,  13, 5,  16, 17, 19, 20, 21, 22, 123, 124, 125, 126};
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    // The recall-volume command comes after every system parameter, so waiting for it means the
    // whole tick has arrived.
    QTRY_COMPARE(emulator.receivedCount(CODE_SET_RECALL_VOLUME), 1);
    QList<int> order;
    // System parameters are logged by their id byte, and any other command by 1000 plus its code.
    // The offset keeps codes apart from ids, which here stay below 1000.
    for (const devsim::ReceivedCommand &command : emulator.receivedCommands())
        order.append(command.code == CODE_SYSTEM_PARAM ? static_cast<unsigned char>(command.payload.at(0))
                                                       : 1000 + command.code);
    QCOMPARE(order, ids + QList<int>{1000 + CODE_SET_RECALL_VOLUME});
    // The recall-volume payload is the single byte 1, taken from the combo box index, and the
    // model keeps that mode.
    QCOMPARE(emulator.lastCommand(CODE_SET_RECALL_VOLUME).payload, QByteArray(1, '\x01'));
    QCOMPARE(m_device->recallVolumeMode(), 1);

    QList<int> items;
    for (const auto &event : settingEvents())
        items.append(event.second);
    // Announcements follow the send order but cover only the 14 limit entries, the seven maximums
    // and seven equaliser limits. The other entries send without announcing.
    QCOMPARE(items, (QList<int>{2, 100, 102, 107, 109, 105, 104, 106, 0, 6, 5, 9, 7, 4}));
    // Once for each of the seven equaliser limits in this tick.
    QCOMPARE(m_events->count(EV_CURVES_CHANGED, 0, 0), 7);
}

void tst_DeviceSetupPage::linkedCentreAndSubwooferCarryTheirLimits_data()
{
    // surroundLink is the image byte that links centre and subwoofer. ids and items list the sends
    // and announcements one edit causes, and the partner columns give the other box of the pair
    // with what it shows and holds after the tick.
    QTest::addColumn<int>("surroundLink");
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<double>("partnerShows");
    QTest::addColumn<int>("partnerEntry");
    QTest::addColumn<int>("partnerRaw");

    // A linked equaliser edit makes the tick send ids 26, 25, 25, 26 with raw 30 and announce six
    // times. The centre box also shows 9.0 dB and its entry holds 30.
    QTest::newRow("subwoofer equaliser, linked")
        << 1 << "spinbox_sub_peq_gain" << 9.0 << 30 << QList<int>{26, 25, 25, 26}
        << QList<int>{105, 104, 105, 104, 105, 104} << "spinbox_cent_peq_gain" << 9.0 << 32 << 30;
    QTest::newRow("centre equaliser, linked")
        << 1 << "spinbox_cent_peq_gain" << 9.0 << 30 << QList<int>{26, 25, 25, 26}
        << QList<int>{105, 104, 105, 104, 105, 104} << "spinbox_sub_peq_gain" << 9.0 << 33 << 30;
    // Unlinked, only the subwoofer's own id goes out, and the centre keeps 12.0 dB, raw 60.
    QTest::newRow("subwoofer equaliser, unlinked") << 0 << "spinbox_sub_peq_gain" << 9.0 << 30 << QList<int>{26}
                                                   << QList<int>{104} << "spinbox_cent_peq_gain" << 12.0 << 32 << 60;
    QTest::newRow("subwoofer maximum, linked") << 1 << "spinbox_sub_max" << 3.0 << 67 << QList<int>{3, 5, 3, 3, 5}
                                               << QList<int>{5, 4, 5, 5, 4, 4} << "spinbox_cent_max" << 3.0 << 3 << 67;
    // The tick shows the centre's value in the subwoofer's box and sends it under both ids,
    // but leaves the subwoofer's own entry.
    QTest::newRow("centre maximum, linked") << 1 << "spinbox_cent_max" << 3.0 << 67 << QList<int>{3, 5, 3}
                                            << QList<int>{5, 4, 5} << "spinbox_sub_max" << 3.0 << 5 << 61;
    // In surround mode the subwoofer is surround right and tops out at +6.0 dB.
    QTest::newRow("subwoofer maximum, unlinked") << 0 << "spinbox_sub_max" << 8.0 << 73 << QList<int>{5}
                                                 << QList<int>{4} << "spinbox_cent_max" << 0.0 << 3 << 61;
}

// Puts the pair into the wanted link state, edits one box and checks the sends, the announcements
// and the partner box after one tick. Two more ticks must add no sends.
void tst_DeviceSetupPage::linkedCentreAndSubwooferCarryTheirLimits()
{
    QFETCH(int, surroundLink);
    QFETCH(QString, control);
    QFETCH(double, value);
    QFETCH(int, raw);
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, items);
    QFETCH(QString, partner);
    QFETCH(double, partnerShows);
    QFETCH(int, partnerEntry);
    QFETCH(int, partnerRaw);

    connectDevice();
    // Writes the link byte directly. The sub-mode event below from CH_CENTER in mode 1 makes the
    // page act on it, and the events that event raised are then cleared.
    programImage[ImageOffset::SURROUND_LINK] = static_cast<unsigned char>(surroundLink);
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, CH_CENTER, 1);
    m_events->events.clear();

    edit(control, value);
    tick();
    Pairs sends;
    // Every expected send carries the same raw value under the row's ids in order.
    for (int id : ids)
        sends.append({id, raw});
    QTRY_COMPARE(systemParams(), sends);
    Pairs announced;
    for (int item : items)
        announced.append({raw, item});
    QCOMPARE(settingEvents(), announced);
    QCOMPARE(find<QDoubleSpinBox>(partner)->value(), partnerShows);
    QCOMPARE(int(m_page->setting(partnerEntry)), partnerRaw);

    tick(2);
    QTest::qWait(100);
    QCOMPARE(systemParams(), sends);
}

// Values the page puts into its boxes are no edits, not even in the box that holds the
// focus: a program load or a mode change must not send the device its own values back.
void tst_DeviceSetupPage::valuesShownByThePageSendNothing()
{
    connectDevice();
    auto *music = find<QDoubleSpinBox>("spinbox_music_max");
    focus(music);
    // Byte 2090 = 100 shows as -10.5 dB in the music box, half a dB per step below the 0.0 dB that
    // raw 121 shows. The focus stays in the box.
    loadImage({{2090, 100}, {2118, 10}, {2093, 50}, {2115, 20}, {ImageOffset::SURROUND_LINK, 1}});
    QCOMPARE(music->value(), -10.5);
    QVERIFY(music->hasFocus());
    // The linked pair shows the centre's loaded values in the subwoofer's boxes: byte 2093 = 50 as
    // -5.5 dB and byte 2115 = 20 as 8.0 dB.
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, CH_CENTER, 1);
    QCOMPARE(find<QDoubleSpinBox>("spinbox_sub_max")->value(), -5.5);
    QCOMPARE(find<QDoubleSpinBox>("spinbox_sub_peq_gain")->value(), 8.0);
    tick(3);
    QTest::qWait(100);
    // Neither the load nor the mode change may send anything.
    QCOMPARE(EmulatorFixture::usbDevice().receivedCount(), 0);
}

// A loaded program with out-of-range bytes is clamped into the page's entries, shown in the boxes
// and announced once per limit. It is followed by one curve refresh and one setup-applied event,
// and nothing is sent.
void tst_DeviceSetupPage::loadedProgramIsLimitedShownAndAnnounced()
{
    connectDevice();
    // Sets the recall mode beforehand so the load can be checked to show it in its combo box.
    m_device->setRecallVolumeMode(1);
    edit("spinbox_sub_dance", 5.0);
    QCOMPARE(int(m_page->setting(FormDeviceSetup::SUB_DANCE_VOLUME)), 51);
    m_events->events.clear();

    // Several bytes are past their limits, for example music maximum 150, which must come out as
    // 145.
    loadImage({{2090, 150}, {2091, 90}, {2092, 70}, {2093, 80}, {2094, 60},  {2095, 41}, {2096, 1},
               {2097, 3},   {2098, 1},  {2099, 70}, {2100, 61}, {2103, 100}, {2107, 9},  {2113, 90},
               {2114, 30},  {2115, 40}, {2116, 50}, {2117, 0},  {2118, 10},  {2119, 20}, {2120, 5}});

    // The {entry, raw} each entry holds after the load. For example, main equaliser byte 90 is
    // held at 60 and the power-on effect byte 9 is held at 4.
    const QList<QPair<int, int>> limited = {
        {0, 145}, {1, 85},  {2, 70}, {3, 73},  {4, 60},  {5, 41},  {6, 0},   {7, 1},   {8, 0},   {9, 60}, {10, 60},
        {13, 73}, {14, 41}, {17, 4}, {28, 10}, {29, 20}, {30, 60}, {31, 30}, {32, 40}, {33, 50}, {34, 0}, {35, 1}};
    for (const auto &[entry, raw] : limited)
        QVERIFY2(m_page->setting(entry) == raw,
                 qPrintable(QStringLiteral("entry %1: %2").arg(entry).arg(m_page->setting(entry))));
    // 145 in the music maximum shows as the box's top, +12.0 dB. The subwoofer dance volume,
    // edited to 5.0 before the load, reads 0.0 afterwards.
    QCOMPARE(find<QDoubleSpinBox>("spinbox_music_max")->value(), 12.0);
    QCOMPARE(find<QDoubleSpinBox>("spinbox_mike_max")->value(), 12.0);
    QCOMPARE(find<QDoubleSpinBox>("spinbox_sub_dance")->value(), 0.0);
    QCOMPARE(find<QComboBox>("comboBox_init_effect")->currentIndex(), 4);
    QCOMPARE(find<QComboBox>("comboBox_ptif")->currentIndex(), 1);
    QCOMPARE(find<QDoubleSpinBox>("spinbox_main_peq_gain")->value(), 12.0);
    QCOMPARE(find<QComboBox>("comboBox_ProgVolchange")->currentIndex(), 1);
    // The model's setup block gets the limited equaliser values as well.
    QCOMPARE(int(m_device->setupByte(30)), 60);
    QCOMPARE(int(m_device->setupByte(28)), 10);

    QList<EventRecorder::Event> expected;
    // The exact sequence: fourteen limit announcements, then a single EV_CURVES_CHANGED for all of
    // them, then EV_SETUP_APPLIED.
    for (const auto &[value, item] : Pairs{{85, 0},
                                           {145, 2},
                                           {41, 4},
                                           {70, 6},
                                           {73, 5},
                                           {60, 9},
                                           {73, 7},
                                           {20, 102},
                                           {10, 100},
                                           {60, 107},
                                           {30, 109},
                                           {40, 105},
                                           {50, 104},
                                           {0, 106}})
        expected.append({EV_SETTING_CHANGED, value, item});
    expected.append({EV_CURVES_CHANGED, 0, 0});
    expected.append({EV_SETUP_APPLIED, 0, 0});
    // The page hears the load before this later recorder, so its answer comes first.
    expected.append({EV_PROGRAM_LOADED, 0, 0});
    QCOMPARE(m_events->events, expected);

    tick(3);
    QTest::qWait(100);
    QCOMPARE(EmulatorFixture::usbDevice().receivedCount(), 0);
}

// Each row sends a sub-mode event from channel first in the given mode with the pair linked or
// not. It expects the subwoofer maximum's upper limit, the announcements for items 4 and 104,
// whether the setup was reapplied, and what the two subwoofer entries hold afterwards.
void tst_DeviceSetupPage::subModeEventFollowsTheChannelBar_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("surroundLink");
    QTest::addColumn<double>("subLimit");
    QTest::addColumn<Pairs>("announced");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("subMax");
    QTest::addColumn<int>("subEq");

    // From another channel the event changes nothing visible: the limit stays at 10.0 dB, nothing
    // is announced, and the entries keep 81 and 60.
    QTest::newRow("another sender only sets the mode") << 3 << 1 << 1 << 10.0 << Pairs{} << false << 81 << 60;
    // Mode 1 with the pair linked copies the centre's loaded 50 and 20 into the subwoofer entries
    // and reapplies the setup. The clamp to 73 is announced before the copies.
    QTest::newRow("surround, pair linked")
        << 5 << 1 << 1 << 6.0 << Pairs{{73, 4}, {50, 4}, {20, 104}} << true << 50 << 20;
    // The box's lower limit lowers what it shows; the entry waits for the next apply-all.
    QTest::newRow("surround, pair unlinked") << 5 << 1 << 0 << 6.0 << Pairs{{73, 4}} << false << 81 << 60;
    // Mode 0 keeps the 10.0 dB limit but still announces the subwoofer maximum's own 81.
    QTest::newRow("centre and subwoofer") << 5 << 0 << 1 << 10.0 << Pairs{{81, 4}} << false << 81 << 60;
}

void tst_DeviceSetupPage::subModeEventFollowsTheChannelBar()
{
    QFETCH(int, first);
    QFETCH(int, mode);
    QFETCH(int, surroundLink);
    QFETCH(double, subLimit);
    QFETCH(Pairs, announced);
    QFETCH(bool, applied);
    QFETCH(int, subMax);
    QFETCH(int, subEq);

    connectDevice();
    // Loads centre and subwoofer values that differ, so the pair's copying can be seen.
    loadImage({{2093, 50}, {2095, 81}, {2115, 20}, {2116, 60}, {ImageOffset::SURROUND_LINK, surroundLink}});
    m_events->events.clear();

    // Only this notification decides the row's outcome. The clear above removed the load's own
    // events.
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, first, mode);
    auto *subBox = find<QDoubleSpinBox>("spinbox_sub_max");
    QCOMPARE(subBox->maximum(), subLimit);
    QCOMPARE(int(m_page->setting(FormDeviceSetup::SUB_MAX)), subMax);
    QCOMPARE(int(m_page->setting(FormDeviceSetup::SUB_EQ_MAX)), subEq);
    QCOMPARE(m_events->count(EV_SETUP_APPLIED), applied ? 1 : 0);
    Pairs seen;
    // Keeps only the subwoofer maximum and equaliser announcements, items 4 and 104.
    for (const auto &event : settingEvents())
        if (event.second == 4 || event.second == 104)
            seen.append(event);
    QCOMPARE(seen, announced);

    if (first != CH_CENTER) {
        // The mode was taken all the same: the pair now carries an edit over.
        edit("spinbox_sub_peq_gain", 9.0);
        QCOMPARE(int(m_page->setting(FormDeviceSetup::CENTRE_EQ_MAX)), 30);
    }
    tick(3);
    QTest::qWait(100);
    // Rows sent from CH_CENTER must send nothing over the three ticks. The other row is not
    // checked here because its edit is meant to be sent.
    if (first == CH_CENTER)
        QCOMPARE(EmulatorFixture::usbDevice().receivedCount(), 0);
}

// Each row gives the lock bytes the emulated device reports and the covers that must show after a
// connect. Any cover not listed must stay hidden.
void tst_DeviceSetupPage::coversFollowTheReportedLock_data()
{
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("unlocked") << QByteArray::fromHex("00ffffff") << QStringList{};
    QTest::newRow("microphone") << QByteArray::fromHex("01020000") << QStringList{"THR_mike"};
    QTest::newRow("effect") << QByteArray::fromHex("01040000") << QStringList{"THR_eff"};
    QTest::newRow("surround") << QByteArray::fromHex("01800000") << QStringList{"THR_sur"};
    QTest::newRow("music") << QByteArray::fromHex("01000200") << QStringList{"THR_music"};
    QTest::newRow("subwoofer") << QByteArray::fromHex("01002000") << QStringList{"THR_sub"};
    QTest::newRow("centre") << QByteArray::fromHex("01008000") << QStringList{"THR_center"};
    QTest::newRow("output") << QByteArray::fromHex("01000001") << QStringList{"THR_main"};
    QTest::newRow("configuration") << QByteArray::fromHex("01000010") << QStringList{"THR_other1"};
    QTest::newRow("other options") << QByteArray::fromHex("01795dee") << QStringList{};
    QTest::newRow("everything") << QByteArray::fromHex("01ffffff")
                                << QStringList{"THR_mike", "THR_eff",    "THR_sur",  "THR_music",
                                               "THR_sub",  "THR_center", "THR_main", "THR_other1"};
}

// Connects under a full lock, disconnects, then reconnects under the row's lock. Each cover must
// show or hide as listed, and a shown cover must be what a click at its group's centre hits.
void tst_DeviceSetupPage::coversFollowTheReportedLock()
{
    QFETCH(QByteArray, lock);
    QFETCH(QStringList, shown);
    // Each cover paired with the group it lies over. The surround cover has no group, so only its
    // visibility is checked.
    const QList<QPair<QString, QString>> covers = {
        {"THR_mike", "groupBox_mike"}, {"THR_eff", "groupBox_5"},    {"THR_sur", QString()},
        {"THR_music", "groupBox_4"},   {"THR_sub", "groupBox_2"},    {"THR_center", "groupBox_8"},
        {"THR_main", "groupBox_7"},    {"THR_other1", "groupBox_3"},
    };
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    // A first connect under a full lock shows every cover; the row's connect decides again.
    emulator.setDeviceInfo(QByteArray::fromHex("01ffffff") + QByteArray(8, '\0'));
    connectDevice();
    // Waits until the full-lock connect has put the covers up, so the row's connect has to hide
    // any that do not belong.
    QTRY_VERIFY(!find("THR_other1")->isHidden());
    m_device->disconnect();
    QTRY_COMPARE(m_device->isOnline(), 0);
    m_events->events.clear();

    emulator.setDeviceInfo(lock + QByteArray(8, '\0'));
    m_device->connect();
    QTRY_COMPARE(m_device->isOnline(), 1);
    // The covers are checked only after the model reports the connect.
    QTRY_VERIFY(m_events->count(EV_CONNECTED) >= 1);

    QWidget *panel = find("devicesetupwidget");
    for (const auto &[cover, group] : covers) {
        QCOMPARE(!find(cover)->isHidden(), shown.contains(cover));
        if (group.isEmpty())
            continue;
        // A shown cover takes the clicks meant for the group under it.
        const QPoint centre = find(group)->geometry().center();
        // childAt gives the topmost widget at the group's centre, which is the cover only when the
        // cover is shown.
        QWidget *hit = panel->childAt(centre);
        QVERIFY(hit);
        QCOMPARE(hit == find(cover), shown.contains(cover));
    }
}

// Each row names a widget, which text to read ("title", "text", "item N", "special" or "suffix")
// and the expected Chinese and English texts.
void tst_DeviceSetupPage::languageSwitchesOnTheNextTick_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");

    // Builds row names such as "label_18 text" from the widget name and the text kind.
    const auto row = [](const char *widget, const char *what, const char *chinese, const char *english) {
        QTest::addRow("%s %s", widget, what) << widget << what << QString::fromUtf8(chinese) << english;
    };
    row("groupBox_4", "title", "音乐", "Music");
    row("groupBox_mike", "title", "麦克风", "Mike");
    row("groupBox_8", "title", "中置/环绕/环绕左", "Center/SUR/SURL");
    row("groupBox_9", "title", "环绕", "Surround");
    row("groupBox_2", "title", "超低音/环绕/环绕右", "Subwoofer/SUR/SURR");
    row("groupBox_5", "title", "效果", "Effect");
    row("groupBox_7", "title", "主输出", "Main Output");
    for (const char *label : {"label_18", "label", "label_31", "label_33", "label_20", "label_3", "label_37"})
        row(label, "text", "最大音量", "Max Vol");
    for (const char *label : {"label_17", "label_28", "label_42", "label_38", "label_40", "label_41"})
        row(label, "text", "均衡增益最大值", "Max EQ Gain");
    for (const char *label : {"label_19", "label_2", "label_32", "label_34", "label_21"})
        row(label, "text", "初始音量", "InitVol");
    row("label_4", "text", "效果初始音量", "EffectIniVol");
    row("label_24", "text", "输入线路", "InputLine");
    row("label_25", "text", "切换速度", "AudioSpeed");
    row("label_30", "text", "输入信号", "InputSignal");
    row("label_22", "text", "检测阀值", "CheckThreshold");
    row("label_26", "text", "检测阀值", "CheckThreshold");
    row("label_23", "text", "检测时间", "CheckTime");
    row("label_27", "text", "检测时间", "CheckTime");
    row("label_7", "text", "演唱音量", "Sing Vol");
    row("label_8", "text", "热舞音量", "DISC Vol");
    row("label_9", "text", "操作", "Operation");
    row("label_11", "text", "程式调用选择", "Remote_rcall");
    row("label_12", "text", "开机效果", "EffectIni");
    row("label_progvol", "text", "                 调用程式时音乐、话筒、效果音量：",
        "The vol of music,MIC and effect recalled program:");
    row("reloadprog", "text", "调用预设效果", "LoadEffect");
    row("saveprog", "text", "存储预设效果", "SaveEffect");
    row("checkBox_auto_lock", "text", "自动上锁", "Auto Lock");
    row("btnopen", "text", "从电脑装载文件", "Open");
    row("btnsave", "text", "存储到电脑", "Save");
    row("btnread", "text", "读", "Read");
    row("comboBox_music_start", "item 0", "渐变", "gradually");
    row("comboBox_music_start", "item 1", "立即", "immediately");
    row("comboBox_music_spdif", "item 0", "模拟", "Analog");
    row("comboBox_music_spdif", "item 1", "光纤", "OPTICAL");
    row("comboBox_sub_mode", "item 0", "自动", "Auto");
    row("comboBox_sub_mode", "item 1", "手动", "Manual");
    row("comboBox_program_select", "item 0", "预置", "Preset");
    row("comboBox_program_select", "item 1", "用户", "User");
    row("comboBox_init_effect", "item 0", "关机前状态", "Auto Save");
    row("comboBox_init_effect", "item 1", "用户程式1", "User 1");
    row("comboBox_init_effect", "item 2", "用户程式2", "User 2");
    row("comboBox_init_effect", "item 3", "用户程式3", "User 3");
    row("comboBox_init_effect", "item 4", "用户程式4", "User 4");
    row("comboBox_ProgVolchange", "item 0", "不变化", "No Change");
    row("comboBox_ProgVolchange", "item 1", "变化", "Change");
    for (const char *box : {"spinbox_music_max", "spinbox_mike_max", "spinbox_effect_max", "SpinBox_main_max",
                            "spinbox_cent_max", "spinbox_sub_max"})
        row(box, "special", "静音", "Mute");
    // Texts outside the switch keep the form's text in both languages.
    row("label_43", "text", "音乐变调", "音乐变调");
    row("comboBox_ptif", "item 1", "不自动恢复", "不自动恢复");
    row("comboBox_music_line_input_select", "item 2", "光纤", "光纤");
    row("spinbox_music_check_time", "suffix", "秒", "秒");
    row("SpinBox_surr_max", "special", "静音", "静音");
}

// Reads a text in Chinese, switches the model to English, and expects the change only after a
// tick. It then switches back the same way. Combo boxes must also keep their selected item.
void tst_DeviceSetupPage::languageSwitchesOnTheNextTick()
{
    QFETCH(QString, widget);
    QFETCH(QString, what);
    QFETCH(QString, chinese);
    QFETCH(QString, english);

    QWidget *target = find(widget);
    auto *list = qobject_cast<QComboBox *>(target);
    // Reads the kind of text the row names. For "item N", the number after the space picks the
    // combo box item.
    const auto text = [&]() -> QString {
        if (what == QLatin1String("title"))
            return qobject_cast<QGroupBox *>(target)->title();
        if (what == QLatin1String("special"))
            return qobject_cast<QAbstractSpinBox *>(target)->specialValueText();
        if (what == QLatin1String("suffix"))
            return qobject_cast<QSpinBox *>(target)->suffix();
        if (list)
            return list->itemText(what.section(' ', 1).toInt());
        if (auto *label = qobject_cast<QLabel *>(target))
            return label->text();
        return qobject_cast<QAbstractButton *>(target)->text();
    };
    QCOMPARE(text(), chinese);
    // Selects the last item first, so a retranslation that refilled the list and lost the
    // selection would fail below.
    if (list)
        list->setCurrentIndex(list->count() - 1);

    m_device->setChineseUi(false);
    // The switch alone changes no text before the next tick.
    QCOMPARE(text(), chinese);
    tick();
    QCOMPARE(text(), english);
    if (list)
        QCOMPARE(list->currentIndex(), list->count() - 1);
    m_device->setChineseUi(true);
    tick();
    QCOMPARE(text(), chinese);
}

// Covers the start state: a new page is hidden, the threshold list and the default values are in
// place, and only the top groups and the limit groups, each with its label and box, lie visible
// inside the panel.
void tst_DeviceSetupPage::startStateShowsTheLimitsAndNothingElse()
{
    // A second page built here must also start hidden.
    FormDeviceSetup fresh;
    QVERIFY(fresh.isHidden());
    // The model's entry 30 starts at 60, the same default the linked test's unlinked row expects
    // for the centre equaliser.
    QCOMPARE(int(m_device->setupByte(30)), 60);

    // The threshold list: about 1 dB a step from 0.8 mVrms, 0 dBu near label 60.
    auto *thresholds = m_page->findChild<QComboBox *>("comboBox1");
    // 75 entries, indexes 0 to 74. The sample labels include the changes of unit at indexes 42 and
    // 43.
    QCOMPARE(thresholds->count(), 75);
    const QList<QPair<int, QString>> labels = {{0, "0.8mVrms"},   {1, "0.9mVrms"},  {2, "1.0mVrms"},  {3, "1.1mVrms"},
                                               {42, "97.0mVrms"}, {43, "0.11Vrms"}, {60, "0.77Vrms"}, {74, "3.84Vrms"}};
    for (const auto &[index, label] : labels)
        QCOMPARE(thresholds->itemText(index), label);

    // The block's defaults as the boxes show them.
    const QList<QPair<QString, double>> shown = {
        {"spinbox_music_max", 0.0}, {"spinbox_mike_max", 1.0},       {"spinbox_effect_max", 0.0},
        {"spinbox_cent_max", 0.0},  {"SpinBox_surr_max", -0.5},      {"spinbox_sub_max", 0.0},
        {"SpinBox_main_max", 0.0},  {"spinbox_mike_peq_gain", 12.0}, {"spinbox_sub_peq_gain", 12.0}};
    for (const auto &[name, value] : shown)
        QCOMPARE(find<QDoubleSpinBox>(name)->value(), value);
    QCOMPARE(find<QComboBox>("comboBox_init_effect")->currentIndex(), 0);
    QCOMPARE(find<QComboBox>("comboBox_ProgVolchange")->currentIndex(), 0);
    // This combo box starts disabled.
    QVERIFY(!find("comboBox_sub_vol_by_music")->isEnabled());

    // In the tab only the two top groups and the six limit groups show, with their own
    // controls; everything else is hidden or lies outside the panel.
    QWidget *panel = find("devicesetupwidget");
    // The panel's expected area, in its parent's coordinates.
    const QRect area(0, 0, 726, 331);
    QCOMPARE(panel->geometry(), area);
    const QStringList groups = {"groupBox_3", "groupBox_11", "groupBox_4", "groupBox_mike",
                                "groupBox_5", "groupBox_7",  "groupBox_8", "groupBox_2"};
    QStringList seen;
    // Collects the visible direct children that overlap the panel's area, and the visible controls
    // inside each that overlap its own rectangle. Both lists are sorted so only the names are
    // compared, not their order.
    for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden() || !child->geometry().intersects(area))
            continue;
        seen.append(child->objectName());
        for (QWidget *control : child->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->isHidden() && control->geometry().intersects(child->rect()))
                seen.append(control->objectName());
    }
    seen.sort();
    QStringList expected =
        groups + QStringList{"label_12", "comboBox_init_effect", "label_progvol", "comboBox_ProgVolchange"};
    // An empty suffix stands for the label named just "label".
    for (const char *suffix : {"18", "17", "", "28", "3", "42", "37", "38", "31", "40", "20", "41"})
        expected.append(*suffix ? QStringLiteral("label_%1").arg(suffix) : QStringLiteral("label"));
    expected += {"spinbox_music_max",  "spinbox_music_peq_gain", "spinbox_mike_max", "spinbox_mike_peq_gain",
                 "spinbox_effect_max", "spinbox_eff_peq_gain",   "SpinBox_main_max", "spinbox_main_peq_gain",
                 "spinbox_cent_max",   "spinbox_cent_peq_gain",  "spinbox_sub_max",  "spinbox_sub_peq_gain"};
    expected.sort();
    QCOMPARE(seen, expected);
    // Every other direct child of the page must lie outside that area, so none can show through
    // the panel.
    for (QWidget *child : m_page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != panel)
            QVERIFY2(!child->geometry().intersects(area), qPrintable(child->objectName()));

    // Every limit box shows its number on the right but the main output's.
    for (const QString &name : expected) {
        // Skips names that are not double spin boxes.
        if (auto *box = m_page->findChild<QDoubleSpinBox *>(name))
            QCOMPARE(bool(box->alignment() & Qt::AlignRight), name != QLatin1String("SpinBox_main_max"));
    }
}

// Clicking Read sends one setup-read command. When the emulator's block arrives as EV_SETUP_DATA,
// the page shows it, here a music maximum of 121.
void tst_DeviceSetupPage::readButtonAsksForTheSetupBlock()
{
    connectDevice();
    find<QPushButton>("btnread")->click();
    QTRY_COMPARE(EmulatorFixture::usbDevice().receivedCount(CODE_READ_SETUP), 1);
    QTRY_COMPARE(m_events->count(EV_SETUP_DATA), 1);
    QCOMPARE(int(m_page->setting(FormDeviceSetup::MUSIC_MAX)), 121);
}

// An edit made while offline is written to the image, 3.0 dB as raw 127, but neither offline ticks
// nor ticks after a connect send it.
void tst_DeviceSetupPage::offlineEditIsNotSentAfterAConnect()
{
    edit("spinbox_music_max", 3.0);
    QCOMPARE(int(programImage[2090]), 127);
    tick(2);
    connectDevice();
    tick(3);
    QTest::qWait(100);
    QCOMPARE(EmulatorFixture::usbDevice().receivedCount(CODE_SYSTEM_PARAM), 0);
}

// Builds and deletes a second page. The model's detach then finds nothing to remove, which shows
// the destructor already took the page off, and a tick with the page gone must still run.
void tst_DeviceSetupPage::pageLeavesTheModelWhenDestroyed()
{
    auto *page = new FormDeviceSetup;
    IDISPWIDGET *asPage = page;
    delete page;
    QVERIFY(!m_device->detach(asPage));
    tick();
}

QTEST_MAIN(tst_DeviceSetupPage)
#include "tst_devicesetuppage.moc"

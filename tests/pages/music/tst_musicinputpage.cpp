/*
 * Tests FormMainParams, the music input page with its pitch, noise gate, source, S/PDIF trim and
 * detection controls, against the device emulator through a UsbPageBench. select switches the
 * model to a channel and raises the page and volume events that make the page show it. An
 * EventRecorder made after the page counts the events the page raises. A focused edit goes out
 * under code 80 or 209 on the next tick and lands in the emulator's current program; a system
 * parameter is also written into programImage at once. Loading programImage through
 * EV_PROGRAM_LOADED must show its bytes, even out-of-range ones, and send nothing.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/music/FormMainParams.h"
#include "support/EventRecorder.h"
#include "support/ParameterSends.h"
#include "support/UsbPageBench.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>

#include <memory>

namespace {

// Music-channel and system parameter codes. Only these two are read from the emulator log.
constexpr int CODE_MUSIC = 80;
constexpr int CODE_SYSTEM = 209;

// Returns the logged sends under the two codes without ticking, for checks that nothing went out.
ParameterSends sentParameters(const devsim::DeviceEmulator &device)
{
    return parameterSends(device, {CODE_MUSIC, CODE_SYSTEM});
}

} // namespace

// The music input page against the emulator behind the hidapi double: an edit made on a
// focused control is sent on the next tick and lands in the device's current program.
class tst_MusicInputPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOnItsOwnPitchStep();
    void focusedEditReachesTheDevice_data();
    void focusedEditReachesTheDevice();
    void valuesSetWithoutFocusSendNothing();
    void burstWithinOneTickSendsTwiceWithTheLatest();
    void pitchListAndSliderFollowEachOtherWithoutASecondCount();
    void linkedNoiseGateIsStoredForBothChannels();
    void volumesEventShowsTheChannelsNoiseGate();
    void loadedProgramIsShown();
    void programOfOutOfRangeBytesLoadsSafely();
    void coversFollowThePanelLock_data();
    void coversFollowThePanelLock();
    void captionsFollowTheLanguageWithinOneTick_data();
    void captionsFollowTheLanguageWithinOneTick();

private:
    void tick(int passes = 1) { m_fixture->tick(passes); }
    // Sets the model's current channel, then raises EV_SHOW_PAGE and EV_VOLUMES_CHANGED with that
    // channel as the first argument.
    void select(int channel);
    void focus(QWidget *widget) { QVERIFY2(m_fixture->focus(widget), qPrintable(widget->objectName())); }
    // Sets a combo index, slider value or spin box value, whichever the widget is. Any other type
    // stops the run.
    void setControl(const QString &name, int value);
    ParameterSends sendsAfterTicks(int expected)
    {
        return ::sendsAfterTicks(m_device, EmulatorFixture::usbDevice(), {CODE_MUSIC, CODE_SYSTEM}, expected);
    }
    template <typename T> T *find(const QString &name) const
    {
        T *widget = m_page->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }

    std::unique_ptr<UsbPageBench> m_fixture;
    IDEVICE *m_device = nullptr;
    FormMainParams *m_page = nullptr;
    // Made in init after the page is shown, and reset first in cleanup, before the page and bench
    // go.
    std::unique_ptr<EventRecorder> m_events;
};

void tst_MusicInputPage::init()
{
    m_fixture = std::make_unique<UsbPageBench>();
    m_device = m_fixture->model();
    m_device->setChineseUi(false);
    m_page = new FormMainParams;
    QVERIFY(m_fixture->show(m_page, 712, 100));
    m_events = std::make_unique<EventRecorder>(m_device);
    // Every test starts on the left music channel.
    select(CH_MUSIC_L);
}

void tst_MusicInputPage::cleanup()
{
    m_events.reset();
    delete m_page;
    m_page = nullptr;
    m_fixture.reset();
}

void tst_MusicInputPage::select(int channel)
{
    m_device->selectChannel(channel);
    m_device->notifyRefresh(EV_SHOW_PAGE, channel, 0);
    m_device->notifyRefresh(EV_VOLUMES_CHANGED, channel, 0);
}

void tst_MusicInputPage::setControl(const QString &name, int value)
{
    QWidget *control = find<QWidget>(name);
    if (auto *list = qobject_cast<QComboBox *>(control))
        list->setCurrentIndex(value);
    else if (auto *slider = qobject_cast<QSlider *>(control))
        slider->setValue(value);
    else if (auto *box = qobject_cast<QSpinBox *>(control))
        box->setValue(value);
    else
        qFatal("no value control %s", qPrintable(name));
}

// Before any program or edit, pitch slider and list both stand on step 12 of PITCH_STEPS, and the
// trim box shows "0.0".
void tst_MusicInputPage::startsOnItsOwnPitchStep()
{
    QCOMPARE(find<QSlider>("vol_mus_Slider_2")->value(), 12);
    QCOMPARE(find<QComboBox>("combobox_noisegate_2")->currentIndex(), 12);
    QCOMPARE(find<QComboBox>("combobox_noisegate_2")->count(), FormMainParams::PITCH_STEPS);
    QCOMPARE(find<QSpinBox>("SpinBoxNumber")->text(), QStringLiteral("0.0"));
}

// The value is a combo index or a slider or spin box value. The rows with two sends show that
// choosing a source sends parameter 6 and then parameter 8. Optical keeps parameter 6 at 1 and
// checks byte 2098, while IN2 checks byte 2096. Threshold -20 goes out as 40, and trim index 1 as
// 6.
void tst_MusicInputPage::focusedEditReachesTheDevice_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<ParameterSends>("sends");
    QTest::addColumn<int>("imageByte"); // of the device's current program and, for system parameters, ours
    QTest::addColumn<int>("imageValue");

    QTest::newRow("pitch slider") << 2 << "vol_mus_Slider_2" << 3 << ParameterSends{{80, 32, 3}} << 183 << 3;
    QTest::newRow("pitch list") << 3 << "combobox_noisegate_2" << 14 << ParameterSends{{80, 32, 14}} << 183 << 14;
    QTest::newRow("recover off") << 2 << "comboBox_ptif" << 1 << ParameterSends{{209, 30, 1}} << 2120 << 1;
    QTest::newRow("threshold -20 dB") << 2 << "spinbox_music_check_threshold" << -20 << ParameterSends{{209, 9, 40}}
                                      << 2099 << 40;
    QTest::newRow("detection time 4.5 s")
        << 3 << "spinbox_music_check_time" << 9 << ParameterSends{{209, 10, 9}} << 2100 << 9;
    QTest::newRow("noise gate list on L")
        << 2 << "combobox_noisegate" << 12 << ParameterSends{{80, 8, 12}} << 211 << 12;
    QTest::newRow("noise gate slider on R")
        << 3 << "noise_mus_Slider" << 49 << ParameterSends{{80, 24, 49}} << 238 << 49;
    QTest::newRow("IN2") << 2 << "comboBox_music_line_input_select" << 1 << ParameterSends{{209, 6, 1}, {209, 8, 0}}
                         << 2096 << 1;
    QTest::newRow("optical") << 2 << "comboBox_music_line_input_select" << 2 << ParameterSends{{209, 6, 1}, {209, 8, 1}}
                             << 2098 << 1;
    QTest::newRow("trim -9 dB") << 3 << "SpinBoxNumber" << 1 << ParameterSends{{80, 34, 6}} << 185 << 6;
    QTest::newRow("trim -12 dB") << 2 << "SpinBoxNumber" << 0 << ParameterSends{{80, 34, 0}} << 185 << 0;
}

void tst_MusicInputPage::focusedEditReachesTheDevice()
{
    QFETCH(int, channel);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(ParameterSends, sends);
    QFETCH(int, imageByte);
    QFETCH(int, imageValue);

    // The optical row keeps the last analogue choice, here IN2.
    if (control == QLatin1String("comboBox_music_line_input_select") && value == FormMainParams::SOURCE_OPTICAL) {
        // Stores the IN2 choice in the image and has the page show it before the optical edit. The
        // expected {209, 6, 1} then comes from that stored choice.
        programImage[ImageOffset::SYSTEM_PARAMS + 6] = 1;
        m_device->notifyRefresh(EV_VOLUMES_CHANGED, channel, 0);
    }
    QVERIFY(m_fixture->connectDevice());
    select(channel);
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    // Clears what connecting and selecting logged, so only the edit's sends are compared.
    device.clearLog();

    focus(find<QWidget>(control));
    setControl(control, value);
    // A system parameter reaches programImage during the edit, before any tick. Music-channel
    // bytes are checked only in the emulator.
    if (imageByte >= ImageOffset::SYSTEM_PARAMS)
        QCOMPARE(int(programImage[imageByte]), imageValue);
    QTest::qWait(20);
    QCOMPARE(sentParameters(device), ParameterSends{});

    // Hidden, the page still sends what is pending.
    m_page->hide();
    QCOMPARE(sendsAfterTicks(sends.size()), sends);
    QCOMPARE(int(static_cast<unsigned char>(device.currentProgram().at(imageByte))), imageValue);
}

void tst_MusicInputPage::valuesSetWithoutFocusSendNothing()
{
    QVERIFY(m_fixture->connectDevice());
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    const QList<QPair<QString, int>> edits = {
        {"vol_mus_Slider_2", 2},
        {"combobox_noisegate_2", 5},
        {"comboBox_ptif", 1},
        {"spinbox_music_check_threshold", -7},
        {"spinbox_music_check_time", 40},
        {"combobox_noisegate", 9},
        {"noise_mus_Slider", 20},
        {"comboBox_music_line_input_select", 2},
        {"SpinBoxNumber", 2},
    };
    // A plain line edit on the page takes focus, so no music control has it while all the values
    // below are set.
    QLineEdit elsewhere(m_page);
    elsewhere.show();
    focus(&elsewhere);
    for (const auto &[name, value] : edits)
        setControl(name, value);
    // Five passes and a wait give any pending send time to appear. The threshold byte in
    // programImage must also stay 0, so nothing was stored without focus.
    tick(5);
    QTest::qWait(100);
    QCOMPARE(sentParameters(device), ParameterSends{});
    QCOMPARE(int(programImage[ImageOffset::SYSTEM_PARAMS + 9]), 0);
}

void tst_MusicInputPage::burstWithinOneTickSendsTwiceWithTheLatest()
{
    QVERIFY(m_fixture->connectDevice());
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    auto *slider = find<QSlider>("vol_mus_Slider_2");
    focus(slider);
    // Six changes within one tick come out as two sends, both carrying the last value, 9.
    for (int step = 4; step <= 9; ++step)
        slider->setValue(step);
    QCOMPARE(sendsAfterTicks(2), (ParameterSends{{80, 32, 9}, {80, 32, 9}}));

    // Each of two edits on its own pass goes out once.
    device.clearLog();
    slider->setValue(5);
    tick();
    // The first edit must be sent before the second is made. Each then appears once, in edit
    // order.
    QVERIFY(QTest::qWaitFor([&] { return sentParameters(device).size() == 1; }, 5000));
    slider->setValue(6);
    QCOMPARE(sendsAfterTicks(2), (ParameterSends{{80, 32, 5}, {80, 32, 6}}));
}

// List and slider mirror each other. An edit on either gives one send, not one for each widget
// that moved.
void tst_MusicInputPage::pitchListAndSliderFollowEachOtherWithoutASecondCount()
{
    QVERIFY(m_fixture->connectDevice());
    auto *slider = find<QSlider>("vol_mus_Slider_2");
    auto *list = find<QComboBox>("combobox_noisegate_2");
    focus(list);
    list->setCurrentIndex(2);
    QCOMPARE(slider->value(), 2);
    QCOMPARE(sendsAfterTicks(1), (ParameterSends{{80, 32, 2}}));

    EmulatorFixture::usbDevice().clearLog();
    focus(slider);
    slider->setValue(11);
    QCOMPARE(list->currentIndex(), 11);
    QCOMPARE(sendsAfterTicks(1), (ParameterSends{{80, 32, 11}}));
}

void tst_MusicInputPage::linkedNoiseGateIsStoredForBothChannels()
{
    // With the music link byte set, a noise gate edit on R must also show on L.
    programImage[ImageOffset::MUSIC_LINK] = 1;
    QVERIFY(m_fixture->connectDevice());
    select(CH_MUSIC_R);
    focus(find<QWidget>("combobox_noisegate"));
    setControl("combobox_noisegate", 7);
    // Events from the edit itself are dropped, so the count below covers only what follows the
    // edit: one EV_VOLUMES_CHANGED for R.
    m_events->events.clear();
    // Only the current channel's parameter goes to the device.
    QCOMPARE(sendsAfterTicks(1), (ParameterSends{{80, 24, 7}}));
    QCOMPARE(m_events->count(EV_VOLUMES_CHANGED, CH_MUSIC_R, 0), 1);
    QCOMPARE(find<QSlider>("noise_mus_Slider")->value(), 7);

    // Focus moves to the pitch slider so that selecting L, which updates the noise gate controls,
    // is not made on a focused noise gate control.
    find<QSlider>("vol_mus_Slider_2")->setFocus();
    select(CH_MUSIC_L);
    QCOMPARE(find<QComboBox>("combobox_noisegate")->currentIndex(), 7);
    QCOMPARE(find<QSlider>("noise_mus_Slider")->value(), 7);
}

void tst_MusicInputPage::volumesEventShowsTheChannelsNoiseGate()
{
    // Bytes 211 and 238 hold the L and R noise gates. The program is loaded without a connection,
    // and each select must show its own channel's gate.
    programImage[211] = 10;
    programImage[238] = 30;
    m_device->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
    const QList<QPair<int, int>> shown = {{CH_MUSIC_R, 30}, {CH_MUSIC_L, 10}};
    for (const auto &[channel, gate] : shown) {
        select(channel);
        QCOMPARE(find<QComboBox>("combobox_noisegate")->currentIndex(), gate);
        QCOMPARE(find<QSlider>("noise_mus_Slider")->value(), gate);
    }
    // Another channel's page type leaves the music controls as they are.
    select(CH_MAIN_L);
    QCOMPARE(find<QComboBox>("combobox_noisegate")->currentIndex(), 10);
}

void tst_MusicInputPage::loadedProgramIsShown()
{
    // The current channel is a main channel, so the load must still fill the music input controls
    // and the model.
    select(CH_MAIN_R);
    programImage[183] = 0;
    // Worked example: trim byte 18 shows index 3, as the edit rows pair index 1 with 6. Threshold
    // byte 15 shows -45, as edits pair -20 with 40. Time byte 120 shows "60.0s", and R's gate byte
    // 2 shows "-89dB".
    programImage[185] = 18;
    programImage[211] = 1;
    programImage[213] = 50;
    programImage[238] = 2;
    programImage[240] = 44;
    programImage[ImageOffset::SYSTEM_PARAMS + 6] = 1;
    programImage[ImageOffset::SYSTEM_PARAMS + 9] = 15;
    programImage[ImageOffset::SYSTEM_PARAMS + 10] = 120;
    programImage[ImageOffset::SYSTEM_PARAMS + 30] = 1;
    m_device->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);

    // The music input volumes reach the model whatever channel is current.
    QCOMPARE(m_device->channelVolume(CH_MUSIC_L), 50);
    QCOMPARE(m_device->channelVolume(CH_MUSIC_R), 44);
    QCOMPARE(find<QSlider>("vol_mus_Slider_2")->value(), 0);
    QCOMPARE(find<QComboBox>("combobox_noisegate_2")->currentIndex(), 0);
    QCOMPARE(find<QSpinBox>("SpinBoxNumber")->value(), 3);
    QCOMPARE(find<QComboBox>("comboBox_music_line_input_select")->currentIndex(), 1);
    QCOMPARE(find<QComboBox>("comboBox_ptif")->currentIndex(), 1);
    QCOMPARE(find<QSpinBox>("spinbox_music_check_threshold")->value(), -45);
    QCOMPARE(find<QSpinBox>("spinbox_music_check_time")->text(), QStringLiteral("60.0s"));
    select(CH_MUSIC_R);
    QCOMPARE(find<QComboBox>("combobox_noisegate")->currentText(), QStringLiteral("-89dB"));
    // Loading sends nothing.
    QCOMPARE(sentParameters(EmulatorFixture::usbDevice()), ParameterSends{});
}

void tst_MusicInputPage::programOfOutOfRangeBytesLoadsSafely()
{
    QVERIFY(m_fixture->connectDevice());
    select(CH_MUSIC_L);
    // The detection time box keeps focus during the load, so any value change caused by the load
    // would count as an edit if the page took it for one.
    auto *time = find<QSpinBox>("spinbox_music_check_time");
    focus(time);
    for (int byte : {183, 185, 211, 213, 238, 240, 2096, 2098, 2099, 2100, 2120})
        programImage[byte] = 255;
    m_device->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);

    // Byte 255 names none of the fifteen pitch steps: the list shows none, the slider its end.
    QCOMPARE(find<QComboBox>("combobox_noisegate_2")->currentIndex(), -1);
    // A pitch of 255 leaves the list on no item and the slider at its top, 14. The source shows
    // optical, time 120, threshold 0, recover no item, gate 49 and trim index 4.
    QCOMPARE(find<QSlider>("vol_mus_Slider_2")->value(), 14);
    QCOMPARE(find<QComboBox>("comboBox_music_line_input_select")->currentIndex(), FormMainParams::SOURCE_OPTICAL);
    QCOMPARE(time->value(), 120);
    QCOMPARE(find<QSpinBox>("spinbox_music_check_threshold")->value(), 0);
    QCOMPARE(find<QComboBox>("comboBox_ptif")->currentIndex(), -1);
    QCOMPARE(find<QComboBox>("combobox_noisegate")->currentIndex(), 49);
    QCOMPARE(find<QSlider>("noise_mus_Slider")->value(), 49);
    QCOMPARE(find<QSpinBox>("SpinBoxNumber")->value(), 4);
    // Showing a loaded program is no edit, though the focus rests on a control it changed.
    tick(3);
    QTest::qWait(100);
    QCOMPARE(sentParameters(EmulatorFixture::usbDevice()), ParameterSends{});

    // A pitch byte just past the steps shows no step either, not the previous program's.
    for (const int pitch : {3, 15, 14, 16}) {
        programImage[183] = static_cast<unsigned char>(pitch);
        m_device->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
        QCOMPARE(find<QComboBox>("combobox_noisegate_2")->currentIndex(), pitch < 15 ? pitch : -1);
        QCOMPARE(find<QSlider>("vol_mus_Slider_2")->value(), std::min(pitch, 14));
    }
    tick(3);
    QTest::qWait(100);
    QCOMPARE(sentParameters(EmulatorFixture::usbDevice()), ParameterSends{});
}

// lockByte goes to byte 0 of the connect reply and musicOptions to byte 2. 0x04 covers pitch and
// 0x02 the other parameters; 0x01 covers neither of these two. Without the lock byte, nothing is
// covered.
void tst_MusicInputPage::coversFollowThePanelLock_data()
{
    QTest::addColumn<int>("lockByte");
    QTest::addColumn<int>("musicOptions");
    QTest::addColumn<bool>("pitchCovered");
    QTest::addColumn<bool>("parametersCovered");
    QTest::newRow("lock off with options") << 0 << 0x07 << false << false;
    QTest::newRow("pitch only") << 1 << 0x04 << true << false;
    QTest::newRow("other music parameters") << 1 << 0x02 << false << true;
    QTest::newRow("music volume only") << 1 << 0x01 << false << false;
    QTest::newRow("all three") << 1 << 0x07 << true << true;
}

void tst_MusicInputPage::coversFollowThePanelLock()
{
    QFETCH(int, lockByte);
    QFETCH(int, musicOptions);
    QFETCH(bool, pitchCovered);
    QFETCH(bool, parametersCovered);
    QByteArray info(12, '\0');
    info[0] = char(lockByte);
    // Bytes 1 and 3 are filled, so covers tied to other bytes being set do not change the result
    // for these two.
    info[1] = char(0xFF);
    info[2] = char(musicOptions);
    info[3] = char(0xFF);
    EmulatorFixture::usbDevice().setDeviceInfo(info);
    QVERIFY(m_fixture->connectDevice());
    // Waits until the connection has been announced, and so the page has read the lock, before
    // checking the covers.
    QTRY_COMPARE(m_events->count(EV_CONNECTED), 1);
    QCOMPARE(find<QWidget>("THR_pitch")->isVisible(), pitchCovered);
    QCOMPARE(find<QWidget>("THR_ProgMusPar")->isVisible(), parametersCovered);

    // A shown cover lies over its row: the mouse reaches the cover, not the control.
    for (const char *name : {"vol_mus_Slider_2", "combobox_noisegate"}) {
        auto *control = find<QWidget>(name);
        // Hit-tests the control's centre in page coordinates. A cover counts only when the widget
        // found there is one whose name starts with "THR_".
        QWidget *under = m_page->childAt(control->mapTo(m_page, control->rect().center()));
        const bool covered = QByteArray(name) == "vol_mus_Slider_2" ? pitchCovered : parametersCovered;
        QCOMPARE(under && under->objectName().startsWith("THR_"), covered);
    }
}

// A name with a "/n" suffix reads combo item n, a spin box reads its suffix, and anything else
// reads a label.
void tst_MusicInputPage::captionsFollowTheLanguageWithinOneTick_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("pitch row") << "label_3"
                               << "Pitch\nShift"
                               << "音乐\n变调";
    QTest::newRow("recover") << "label_43"
                             << "Recover"
                             << "变调恢复";
    QTest::newRow("threshold") << "label_22"
                               << "Threshold"
                               << "检测阀值";
    QTest::newRow("time") << "label_23"
                          << "   Time"
                          << "检测时间";
    QTest::newRow("noise gate row") << "label_noisegate"
                                    << "Noise\ngate"
                                    << "噪声门";
    QTest::newRow("source") << "label_24"
                            << "Source"
                            << "音源选择";
    QTest::newRow("trim") << "label_14"
                          << "S/PDIF Trim"
                          << "数字音源音量校正";
    QTest::newRow("noise gate off") << "combobox_noisegate/0"
                                    << "Off"
                                    << "关";
    QTest::newRow("recover auto") << "comboBox_ptif/0"
                                  << "Auto"
                                  << "自动";
    QTest::newRow("recover not") << "comboBox_ptif/1"
                                 << "NotAuto"
                                 << "不自动";
    QTest::newRow("optical") << "comboBox_music_line_input_select/2"
                             << "OPTICAL"
                             << "光纤";
    QTest::newRow("time unit") << "spinbox_music_check_time"
                               << "s"
                               << "秒";
}

void tst_MusicInputPage::captionsFollowTheLanguageWithinOneTick()
{
    QFETCH(QString, object);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    const auto caption = [this, &object]() -> QString {
        const QStringList parts = object.split('/');
        if (parts.size() == 2)
            return find<QComboBox>(parts[0])->itemText(parts[1].toInt());
        if (auto *box = qobject_cast<QSpinBox *>(find<QWidget>(object)))
            return box->suffix();
        return find<QLabel>(object)->text();
    };
    QCOMPARE(caption(), english);
    m_device->setChineseUi(true);
    // One tick after each language change, every caption must have switched.
    tick();
    QCOMPARE(caption(), chinese);
    m_device->setChineseUi(false);
    tick();
    QCOMPARE(caption(), english);
}

QTEST_MAIN(tst_MusicInputPage)
#include "tst_musicinputpage.moc"

/*
 * Tests the master volume strip, Form3Vol, against the device emulator through a UsbPageBench.
 * init builds a fresh bench, model and page before every test, and cleanup deletes the page before
 * the bench. An edit made on a focused control is held until a tick. It then appears as a
 * parameter send under code 64, 65 or 80 in the emulator log, and as a byte in the emulator's
 * current program. Values set without focus, lowered maxima and loaded programs must send nothing.
 * Tests drive the page through model events (notifyRefresh, notifyTimeOut), the emulator's device
 * info for the panel lock, and setChineseUi for the captions.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/music/Form3Vol.h"
#include "support/EventRecorder.h"
#include "support/ParameterSends.h"
#include "support/UsbPageBench.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// Parameter codes for the microphone, effect and music volumes. kVolumeCodes limits every log
// comparison in this file to these three codes, so other traffic from the bench does not count.
constexpr int CODE_MIC = 64;
constexpr int CODE_EFFECT = 65;
constexpr int CODE_MUSIC = 80;
const QList<int> kVolumeCodes = {CODE_MIC, CODE_EFFECT, CODE_MUSIC};

// Item numbers passed as the third argument of EV_SETTING_CHANGED to set a volume's maximum. The
// lowered-maximum data also uses item 3, which the test expects to act on the music maximum as
// well.
constexpr int ITEM_MIC_MAXIMUM = 0;
constexpr int ITEM_MUSIC_MAXIMUM = 2;
constexpr int ITEM_EFFECT_MAXIMUM = 6;

} // namespace

// The master volume strip against the emulator: volumes kept under the device's maxima,
// sent on the tick, and a loaded program shown once the device setup has applied it.
class tst_MasterVolumes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void focusedEditReachesTheDevice_data();
    void focusedEditReachesTheDevice();
    void valuesSetWithoutFocusSendNothing();
    void sliderIsKeptUnderItsMaximum();
    void stripBuiltAloneLetsEveryValuePass();
    void typedValueMovesDownToTheGridAndGoesOutTwice();
    void lowerMaximumLowersTheVolumeWithoutASend_data();
    void lowerMaximumLowersTheVolumeWithoutASend();
    void loadedProgramShowsOnlyOnceTheSetupIsApplied_data();
    void loadedProgramShowsOnlyOnceTheSetupIsApplied();
    void stepSlotsStayUnderTheMaximumAndStopUnderACover();
    void coversFollowThePanelLock_data();
    void coversFollowThePanelLock();
    void captionsFollowTheLanguageWithinOneTick_data();
    void captionsFollowTheLanguageWithinOneTick();

private:
    // Forwards to the bench, which runs the given number of passes of the page's send cycle.
    void tick(int passes = 1) { m_fixture->tick(passes); }
    // Fails the current test with the widget's object name when the bench cannot give it focus.
    // Edits count as edits only on the focused control.
    void focus(QWidget *widget) { QVERIFY2(m_fixture->focus(widget), qPrintable(widget->objectName())); }
    // Uses the shared helper with this page's three codes. The tests compare its result, in order,
    // with the sends they expect after the ticks; with 0 they require that nothing went out.
    ParameterSends sendsAfterTicks(int expected)
    {
        return ::sendsAfterTicks(m_device, EmulatorFixture::usbDevice(), kVolumeCodes, expected);
    }
    // Stops the whole run with qFatal instead of failing one test, so a renamed widget is reported
    // at once, whichever test looks it up.
    template <typename T> T *find(const QString &name) const
    {
        T *widget = m_page->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }

    // The bench owns the emulator connection. m_device comes from its model() in init and is never
    // deleted here.
    std::unique_ptr<UsbPageBench> m_fixture;
    IDEVICE *m_device = nullptr;
    Form3Vol *m_page = nullptr;
};

void tst_MasterVolumes::init()
{
    m_fixture = std::make_unique<UsbPageBench>();
    m_device = m_fixture->model();
    // Every test starts with English captions, whatever the previous test left behind.
    m_device->setChineseUi(false);
    m_page = new Form3Vol;
    QVERIFY(m_fixture->show(m_page, 97, 336));
}

void tst_MasterVolumes::cleanup()
{
    // The page is deleted while the bench and its model still exist. The bench is reset only
    // afterwards.
    delete m_page;
    m_page = nullptr;
    m_fixture.reset();
}

// Each row names the control to edit and the value to set: a slider value, a spin box value or a
// combo index. It also gives the sends expected after the tick and the current-program byte that
// must then equal the first send's value. The last two columns give the volume's name and the text
// its spin box should show; both are empty for FBX, which has no spin box.
void tst_MasterVolumes::focusedEditReachesTheDevice_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("value");
    QTest::addColumn<ParameterSends>("sends");
    QTest::addColumn<int>("imageByte");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("shown"); // the volume's spin box afterwards

    // Worked example from this row: music slider 121 goes out as {80, 0, 121}, byte 182 holds 121,
    // and spinBox_musicvol shows "0.0dB". The box row that follows sets -60.0 and expects the
    // value 1 on the wire.
    QTest::newRow("music slider") << "sldrmusicvol" << 121.0 << ParameterSends{{80, 0, 121}} << 182 << "music"
                                  << "0.0dB";
    QTest::newRow("music box") << "spinBox_musicvol" << -60.0 << ParameterSends{{80, 0, 1}} << 182 << "music"
                               << "-60.0dB";
    QTest::newRow("microphone slider") << "sldrmikevol" << 85.0 << ParameterSends{{64, 32, 85}} << 16 << "mike"
                                       << "12.0dB";
    QTest::newRow("microphone box") << "spinBox_mikevol" << -29.0 << ParameterSends{{64, 32, 3}} << 16 << "mike"
                                    << "-29.0dB";
    QTest::newRow("effect slider") << "sldreffectvol" << 40.0 << ParameterSends{{65, 0, 40}} << 92 << "effect"
                                   << "-10.5dB";
    QTest::newRow("effect box") << "spinBox_effectvol" << 6.0 << ParameterSends{{65, 0, 73}} << 92 << "effect"
                                << "6.0dB";
    QTest::newRow("FBX level") << "comboBox_FBX" << 3.0 << ParameterSends{{64, 5, 3}} << 49 << ""
                               << "";
}

// Sets the value through whichever widget type the control is. A failed cast falls through to the
// combo box branch.
void tst_MasterVolumes::focusedEditReachesTheDevice()
{
    QFETCH(QString, control);
    QFETCH(double, value);
    QFETCH(ParameterSends, sends);
    QFETCH(int, imageByte);
    QFETCH(QString, volume);
    QFETCH(QString, shown);
    QVERIFY(m_fixture->connectDevice());
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();

    QWidget *widget = find<QWidget>(control);
    focus(widget);
    if (auto *slider = qobject_cast<QSlider *>(widget))
        slider->setValue(int(value));
    else if (auto *box = qobject_cast<QDoubleSpinBox *>(widget))
        box->setValue(value);
    else
        qobject_cast<QComboBox *>(widget)->setCurrentIndex(int(value));
    // The 20 ms wait before any tick shows that an edit is held until the tick and does not go out
    // at once.
    QTest::qWait(20);
    QCOMPARE(parameterSends(device, kVolumeCodes), ParameterSends{});

    // The expected count is the row's own send count. The byte is read as unsigned char so that
    // values above 127 compare as positive ints.
    QCOMPARE(sendsAfterTicks(sends.size()), sends);
    QCOMPARE(int(static_cast<unsigned char>(device.currentProgram().at(imageByte))), sends.first().value);
    if (!shown.isEmpty())
        QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("spinBox_") + volume + QStringLiteral("vol"))->text(), shown);
}

// The volume controls are set while FBX has focus, and FBX is changed while the music slider has
// focus. No value is set on its focused control, so nothing may go out.
void tst_MasterVolumes::valuesSetWithoutFocusSendNothing()
{
    QVERIFY(m_fixture->connectDevice());
    focus(find<QWidget>("comboBox_FBX"));
    find<QSlider>("sldrmusicvol")->setValue(100);
    find<QSlider>("sldrmikevol")->setValue(50);
    find<QSlider>("sldreffectvol")->setValue(30);
    find<QDoubleSpinBox>("spinBox_musicvol")->setValue(-3.0);
    find<QDoubleSpinBox>("spinBox_mikevol")->setValue(-3.0);
    find<QDoubleSpinBox>("spinBox_effectvol")->setValue(-3.0);
    focus(find<QWidget>("sldrmusicvol"));
    find<QComboBox>("comboBox_FBX")->setCurrentIndex(4);
    QCOMPARE(sendsAfterTicks(0), ParameterSends{});
}

// Music maximum 100 through ITEM_MUSIC_MAXIMUM. The focused slider is then asked for 145, holds at
// 100 and shows "-10.5dB".
void tst_MasterVolumes::sliderIsKeptUnderItsMaximum()
{
    QVERIFY(m_fixture->connectDevice());
    m_device->notifyRefresh(EV_SETTING_CHANGED, 100, ITEM_MUSIC_MAXIMUM);
    auto *slider = find<QSlider>("sldrmusicvol");
    focus(slider);
    slider->setValue(145);
    QCOMPARE(slider->value(), 100);
    QCOMPARE(find<QDoubleSpinBox>("spinBox_musicvol")->text(), QStringLiteral("-10.5dB"));

    // One timeout must produce exactly one send before the helper runs its own ticks. Whatever
    // follows may repeat it once more, and every send must carry the clamped 100, not the
    // requested 145.
    m_device->notifyTimeOut();
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    QTRY_COMPARE(parameterSends(device, kVolumeCodes).size(), 1);
    const ParameterSends sends = sendsAfterTicks(1);
    QVERIFY(sends.size() <= 2);
    for (const ParameterSend &send : sends)
        QCOMPARE(send, (ParameterSend{80, 0, 100}));
}

// With no maximum event received, each slider accepts its top value.
void tst_MasterVolumes::stripBuiltAloneLetsEveryValuePass()
{
    QVERIFY(m_fixture->connectDevice());
    const QList<QPair<QString, int>> tops = {{"sldrmusicvol", 145}, {"sldrmikevol", 85}, {"sldreffectvol", 73}};
    for (const auto &[name, top] : tops) {
        auto *slider = find<QSlider>(name);
        focus(slider);
        slider->setValue(top);
        QCOMPARE(slider->value(), top);
    }
    // The expected order is music, effect, microphone, although the edits run music, microphone,
    // effect. The test therefore pins the page's own send order, not the edit order.
    QCOMPARE(sendsAfterTicks(3), (ParameterSends{{80, 0, 145}, {65, 0, 73}, {64, 32, 85}}));
}

// A typed value that falls between slider steps. The test expects -20.3 to land on slider 20 and
// show "-20.5dB".
void tst_MasterVolumes::typedValueMovesDownToTheGridAndGoesOutTwice()
{
    QVERIFY(m_fixture->connectDevice());
    auto *box = find<QDoubleSpinBox>("spinBox_mikevol");
    focus(box);
    box->setValue(-20.3);
    QCOMPARE(find<QSlider>("sldrmikevol")->value(), 20);
    QCOMPARE(box->text(), QStringLiteral("-20.5dB"));

    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    // Each timeout must add exactly one send. The helper then reports both, each carrying the same
    // value of 20.
    m_device->notifyTimeOut();
    QTRY_COMPARE(parameterSends(device, kVolumeCodes).size(), 1);
    m_device->notifyTimeOut();
    QTRY_COMPARE(parameterSends(device, kVolumeCodes).size(), 2);
    QCOMPARE(sendsAfterTicks(2), (ParameterSends{{64, 32, 20}, {64, 32, 20}}));
}

// Maxima that lie below the current volume. A maximum of 0 shows "Mute" in both the spin box and
// the maximum slider's tooltip. The "music, second item" row checks that item 3 moves MAXSlider
// too.
void tst_MasterVolumes::lowerMaximumLowersTheVolumeWithoutASend_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("maxSlider");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("music to mute") << ITEM_MUSIC_MAXIMUM << 0 << "spinBox_musicvol"
                                   << "MAXSlider"
                                   << "Mute"
                                   << "Mute";
    QTest::newRow("music, second item") << 3 << 41 << "spinBox_musicvol"
                                        << "MAXSlider"
                                        << "-40.0dB"
                                        << "-40.0dB";
    QTest::newRow("microphone") << ITEM_MIC_MAXIMUM << 11 << "spinBox_mikevol"
                                << "MAXSlider_2"
                                << "-25.0dB"
                                << "-25.0dB";
    QTest::newRow("effect") << ITEM_EFFECT_MAXIMUM << 1 << "spinBox_effectvol"
                            << "MAXSlider_3"
                            << "-30.0dB"
                            << "-30.0dB";
}

void tst_MasterVolumes::lowerMaximumLowersTheVolumeWithoutASend()
{
    QFETCH(int, item);
    QFETCH(int, maximum);
    QFETCH(QString, volume);
    QFETCH(QString, maxSlider);
    QFETCH(QString, shown);
    QFETCH(QString, tooltip);
    QVERIFY(m_fixture->connectDevice());
    // Even with the user's focus on it, a lowered volume is no edit.
    focus(find<QWidget>(volume));
    // The lowered maximum must move the shown volume and the maximum slider and set the tooltip,
    // with no send at any tick.
    m_device->notifyRefresh(EV_SETTING_CHANGED, maximum, item);
    QCOMPARE(find<QDoubleSpinBox>(volume)->text(), shown);
    QCOMPARE(find<QSlider>(maxSlider)->value(), maximum);
    QCOMPARE(find<QSlider>(maxSlider)->toolTip(), tooltip);
    QCOMPARE(sendsAfterTicks(0), ParameterSends{});
}

// followsProgram is written to appObject->m_currentIsProgramOne. With 0, the loaded volumes are
// not shown even after the setup is applied. An FBX byte of 7 lies past the combo's levels.
void tst_MasterVolumes::loadedProgramShowsOnlyOnceTheSetupIsApplied_data()
{
    QTest::addColumn<int>("followsProgram");
    QTest::addColumn<int>("fbxByte");
    QTest::newRow("volumes follow the program") << 1 << 4;
    QTest::newRow("volumes stay after a recall") << 0 << 4;
    QTest::newRow("FBX byte out of range") << 1 << 7;
}

void tst_MasterVolumes::loadedProgramShowsOnlyOnceTheSetupIsApplied()
{
    QFETCH(int, followsProgram);
    QFETCH(int, fbxByte);
    QVERIFY(m_fixture->connectDevice());
    // Image bytes 182, 16, 49 and 92 are the music, microphone, FBX and effect bytes that the edit
    // test sends land in. 255 lies past the effect range.
    programImage[182] = 101;
    programImage[16] = 60;
    programImage[49] = static_cast<std::uint8_t>(fbxByte);
    programImage[92] = 255;
    appObject->m_currentIsProgramOne = static_cast<unsigned char>(followsProgram);
    m_device->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
    const auto shown = [this] {
        return QList<int>{find<QSlider>("sldrmusicvol")->value(), find<QSlider>("sldrmikevol")->value(),
                          find<QSlider>("sldreffectvol")->value(), find<QComboBox>("comboBox_FBX")->currentIndex()};
    };
    // The strip's own starting values. They must still show after EV_PROGRAM_LOADED and change
    // only on EV_SETUP_APPLIED.
    const QList<int> before = {81, 21, 21, 0};
    QCOMPARE(shown(), before);

    m_device->notifyRefresh(EV_SETUP_APPLIED, 0, 0);
    if (followsProgram) {
        // An effect byte past the range shows the range's top; an FBX byte past the levels
        // shows 0.
        QCOMPARE(shown(), (QList<int>{101, 60, 73, fbxByte > 5 ? 0 : fbxByte}));
        // Music byte 101 shows as "-10.0dB". Setting a program's values on screen must not count
        // as an edit, so no tick sends anything.
        QCOMPARE(find<QDoubleSpinBox>("spinBox_musicvol")->text(), QStringLiteral("-10.0dB"));
    } else {
        QCOMPARE(shown(), before);
    }
    QCOMPARE(sendsAfterTicks(0), ParameterSends{});
}

// The step slots are called directly, without focus. Their changes still go out, as the expected
// sends show.
void tst_MasterVolumes::stepSlotsStayUnderTheMaximumAndStopUnderACover()
{
    QVERIFY(m_fixture->connectDevice());
    // With the music maximum at 82, the first add would already pass it, so the slider stays at
    // 82.
    m_device->notifyRefresh(EV_SETTING_CHANGED, 82, ITEM_MUSIC_MAXIMUM);
    m_page->music_add_slot();
    m_page->music_add_slot();
    QCOMPARE(find<QSlider>("sldrmusicvol")->value(), 82);
    // The microphone starts at 21. One step down gives 20, shown as "-20.5dB" and sent as {64, 32,
    // 20}.
    m_page->mike_dec_slot();
    QCOMPARE(find<QDoubleSpinBox>("spinBox_mikevol")->text(), QStringLiteral("-20.5dB"));
    QCOMPARE(sendsAfterTicks(2), (ParameterSends{{80, 0, 82}, {64, 32, 20}}));

    // Lock byte 0 set and bit 0x01 in byte 2 cover the music volume, matching the "music volume
    // only" lock row. Reconnecting makes the page read the new info.
    QByteArray info(12, '\0');
    info[0] = 1;
    info[2] = 0x01;
    EmulatorFixture::usbDevice().setDeviceInfo(info);
    m_device->connect();
    QTRY_VERIFY(!find<QWidget>("THR_music")->isHidden());
    // With the cover shown, the decrement slot leaves the slider at 82.
    m_page->music_dec_slot();
    QCOMPARE(find<QSlider>("sldrmusicvol")->value(), 82);
}

void tst_MasterVolumes::coversFollowThePanelLock_data()
{
    // Byte 0 switches the lock and the rest select which controls it covers. With byte 0 zero, no
    // cover shows even with every option bit set. The "other options only" row sets every other
    // bit and still covers nothing.
    QTest::addColumn<QByteArray>("lock");     // connect reply bytes 0..3
    QTest::addColumn<QList<bool>>("covered"); // music, microphone, effect, FBX
    QTest::newRow("off with every option")
        << QByteArray::fromHex("00FFFFFF") << QList<bool>{false, false, false, false};
    QTest::newRow("music volume only") << QByteArray::fromHex("01000100") << QList<bool>{true, false, false, false};
    QTest::newRow("microphone volume") << QByteArray::fromHex("01010000") << QList<bool>{false, true, false, false};
    QTest::newRow("effect volume") << QByteArray::fromHex("01200000") << QList<bool>{false, false, true, false};
    QTest::newRow("FBX") << QByteArray::fromHex("01080000") << QList<bool>{false, false, false, true};
    QTest::newRow("other options only") << QByteArray::fromHex("01D6FEFF") << QList<bool>{false, false, false, false};
}

void tst_MasterVolumes::coversFollowThePanelLock()
{
    QFETCH(QByteArray, lock);
    QFETCH(QList<bool>, covered);
    // The lock bytes are put at the front of the connect reply before connecting, so the page sees
    // them in the first connect.
    QByteArray info(12, '\0');
    info.replace(0, 4, lock);
    EmulatorFixture::usbDevice().setDeviceInfo(info);
    EventRecorder events(m_device);
    QVERIFY(m_fixture->connectDevice());
    // The strip, attached before the recorder, has taken the announcement once it has.
    QTRY_COMPARE(events.count(EV_CONNECTED), 1);
    QList<bool> shown;
    // Uses isHidden rather than isVisible, so a cover counts as shown when only it has not been
    // hidden itself.
    for (const char *cover : {"THR_music", "THR_mike", "THR_effect", "THR_FBX"})
        shown.append(!find<QWidget>(cover)->isHidden());
    QCOMPARE(shown, covered);
}

// Captions with leading spaces are kept as the labels have them. The FBX items have the same text
// in both languages.
void tst_MasterVolumes::captionsFollowTheLanguageWithinOneTick_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("music") << "label"
                           << "Music"
                           << "音乐";
    QTest::newRow("microphone") << "label_2"
                                << "  MIC"
                                << "麦克风";
    QTest::newRow("effect") << "label_3"
                            << "      Effect"
                            << "麦克风效果";
    QTest::newRow("music at its minimum") << "spinBox_musicvol"
                                          << "Mute"
                                          << "静音";
    QTest::newRow("microphone at its minimum") << "spinBox_mikevol"
                                               << "Mute"
                                               << "静音";
    QTest::newRow("effect at its minimum") << "spinBox_effectvol"
                                           << "Mute"
                                           << "静音";
    QTest::newRow("FBX items stay Chinese") << "comboBox_FBX"
                                            << "1级(弱)"
                                            << "1级(弱)";
}

void tst_MasterVolumes::captionsFollowTheLanguageWithinOneTick()
{
    QFETCH(QString, object);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // A spin box is first moved to its minimum, where it shows a caption instead of a number. A
    // combo box is read by its item 1, and anything else is read as a QLabel.
    const auto caption = [this, &object] {
        QWidget *widget = find<QWidget>(object);
        if (auto *box = qobject_cast<QDoubleSpinBox *>(widget)) {
            box->setValue(box->minimum());
            return box->text();
        }
        if (auto *list = qobject_cast<QComboBox *>(widget))
            return list->itemText(1);
        return qobject_cast<QLabel *>(widget)->text();
    };
    QCOMPARE(caption(), english);
    m_device->setChineseUi(true);
    // One tick after the language flag changes, the captions must follow, in both directions.
    tick();
    QCOMPARE(caption(), chinese);
    // Labels must also switch to the expected font family. Spin boxes and combo boxes are not
    // checked.
    if (auto *label = qobject_cast<QLabel *>(find<QWidget>(object)))
        QCOMPARE(label->font().family(), QStringLiteral("微软雅黑"));
    m_device->setChineseUi(false);
    tick();
    QCOMPARE(caption(), english);
}

QTEST_MAIN(tst_MasterVolumes)
#include "tst_mastervolumes.moc"

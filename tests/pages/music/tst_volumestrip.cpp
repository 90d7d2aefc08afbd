/*
 * Drives the sing/dance volume page against an emulated device through a bench fixture and checks
 * what each action reaches: the buttons' checked states, the shared program image, the model,
 * recorded page events, the page's changedance signal and the parameter sends logged by the
 * emulator. Each test starts from a fresh fixture, a model set to English and main L, and a shown
 * page, all built by init and torn down in reverse by cleanup. Tests that count sends first
 * connect, tick, drain the link and clear the logs, so only the action under test is counted.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/music/FormMainVol.h"
#include "support/DialogCloser.h"
#include "support/EventRecorder.h"
#include "support/ParameterSends.h"
#include "support/ReceivedCommands.h"
#include "support/UsbPageBench.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// The only command code sendsAfterTicks collects; every expected send in the rows below carries it
// as its first value.
constexpr int CODE_SYSTEM = 209;

// Checked states of the three visible mode buttons.
struct Checked
{
    bool autoMode, sing, dance;
    // The defaulted comparison lets QCOMPARE compare Checked values member by member.
    bool operator==(const Checked &) const = default;
};

// The bands the copy takes over in the device's current program, sing into dance: the
// first three of the subwoofer and the centre, the first six of main L and main R.
struct CopiedBands
{
    // singBand and danceBand are byte offsets into the device's program; each band takes 6 bytes,
    // so a row compares 6 * bands bytes.
    int singBand, danceBand, bands;
};
// For example the first row compares the 18 bytes at 1508 with the 18 bytes at 1448, and the last
// compares the 36 bytes at 1358 with those at 1268.
constexpr CopiedBands kCopiedBands[] = {{1448, 1508, 3}, {1568, 1658, 3}, {1088, 1178, 6}, {1268, 1358, 6}};

// QTest calls this overload to print a failed QCOMPARE of two Checked values and frees the qstrdup
// buffer itself; Checked{false, true, false} prints "auto 0 sing 1 dance 0".
char *toString(const Checked &checked)
{
    return qstrdup(QByteArray("auto ") + (checked.autoMode ? "1" : "0") + " sing " + (checked.sing ? "1" : "0") +
                   " dance " + (checked.dance ? "1" : "0"));
}

} // namespace

// Needed so addColumn<Checked> and QFETCH can store the struct in a test row.
Q_DECLARE_METATYPE(Checked)

// The sing/dance strip against the emulator: its buttons set the model, the shared image
// and, on the next tick, the device; its copy makes the device's dance bank its sing bank.
class tst_VolumeStrip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsInManualModeWithTheSingBank();
    void modeButtonReachesModelImageAndDevice_data();
    void modeButtonReachesModelImageAndDevice();
    void twoClicksWithinOneTickSendEachChoiceInTurn();
    void loadedProgramShowsItsMode_data();
    void loadedProgramShowsItsMode();
    void copyAnsweredYesCopiesTheSingBank_data();
    void copyAnsweredYesCopiesTheSingBank();
    void copyAnsweredNoChangesNothing();
    void inputGainGroupFollowsTheMusicVolumeLock_data();
    void inputGainGroupFollowsTheMusicVolumeLock();
    void musicMaximumSetsTheInputGainRange();
    void captionsFollowTheLanguageWithinOneTick_data();
    void captionsFollowTheLanguageWithinOneTick();

private:
    // Forwards to the fixture, which runs the page's timer pass the given number of times.
    void tick(int passes = 1) { m_fixture->tick(passes); }
    // Waits until what the ticks sent has reached the device: the link sends in order, so
    // once a ping is through, so is all that went before. A fixed wait let a loaded
    // machine's late sends count as the next edit's.
    void drainLink() { QVERIFY(pingThrough(m_device, EmulatorFixture::usbDevice())); }
    // Reads the auto, sing and dance buttons in that order; the manual button is not part of it.
    Checked checked() const;
    ParameterSends sendsAfterTicks(int expected)
    {
        // Passes the number of sends the caller expects, so with 0 it checks that no command under
        // this code arrived.
        return ::sendsAfterTicks(m_device, EmulatorFixture::usbDevice(), {CODE_SYSTEM}, expected);
    }
    // qFatal stops the whole run at once, so a renamed widget shows up as a clear message instead
    // of a null pointer used later.
    template <typename T> T *find(const QString &name) const
    {
        T *widget = m_page->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }

    std::unique_ptr<UsbPageBench> m_fixture;
    // Borrowed from the fixture, so it is valid only until cleanup resets m_fixture.
    IDEVICE *m_device = nullptr;
    FormMainVol *m_page = nullptr;
    // Created after the page is shown, so events raised while the page is built are not counted.
    std::unique_ptr<EventRecorder> m_events;
};

void tst_VolumeStrip::init()
{
    m_fixture = std::make_unique<UsbPageBench>();
    m_device = m_fixture->model();
    // Set before the page is built so its captions start in English, which the caption and dialog
    // rows expect.
    m_device->setChineseUi(false);
    // The curve events below are counted for CH_MAIN_L, the channel selected here.
    m_device->selectChannel(CH_MAIN_L);
    m_page = new FormMainVol;
    QVERIFY(m_fixture->show(m_page, 365, 41));
    m_events = std::make_unique<EventRecorder>(m_device);
}

void tst_VolumeStrip::cleanup()
{
    // The recorder and page go first because both were built against the fixture's model.
    m_events.reset();
    delete m_page;
    m_page = nullptr;
    m_fixture.reset();
}

Checked tst_VolumeStrip::checked() const
{
    return {find<QPushButton>("pushButtonauto")->isChecked(), find<QPushButton>("pushButtonsing")->isChecked(),
            find<QPushButton>("pushButtondance")->isChecked()};
}

void tst_VolumeStrip::startsInManualModeWithTheSingBank()
{
    // A new model starts in manual mode with the sing bank, and the page shows that without a
    // tick.
    QCOMPARE(checked(), (Checked{false, true, false}));
    QCOMPARE(int(programImage[ImageOffset::MANUAL_MODE]), 1);
    QCOMPARE(int(programImage[ImageOffset::DANCE_MODE]), 0);
    QCOMPARE(m_device->isDanceMode(), 0);

    // Built while the device is online, it leaves the device's mode alone.
    QVERIFY(m_fixture->connectDevice());
    // A second page, built after connecting, must not send a mode of its own; sendsAfterTicks(0)
    // proves that nothing under the code went out.
    FormMainVol second;
    QCOMPARE(second.findChild<QPushButton *>("pushButtonsing")->isChecked(), true);
    QCOMPARE(sendsAfterTicks(0), ParameterSends{});
}

void tst_VolumeStrip::modeButtonReachesModelImageAndDevice_data()
{
    // The before column sets the starting mode; manual and dance hold the value expected both in
    // the model and in the shared image.
    QTest::addColumn<QString>("before"); // the button that set the mode before
    QTest::addColumn<QString>("button");
    QTest::addColumn<Checked>("shown");
    QTest::addColumn<ParameterSends>("sends");
    QTest::addColumn<int>("manual"); // the model's and the image's
    QTest::addColumn<int>("dance");
    QTest::addColumn<int>("curveEvents");

    // Each row's sends carry, in order, the values of its manual and dance columns; auto rows send
    // only the first.
    QTest::newRow("disco in automatic mode") << "pushButtonauto"
                                             << "pushButtondance" << Checked{false, false, true}
                                             << ParameterSends{{209, 15, 1}, {209, 14, 1}} << 1 << 1 << 1;
    QTest::newRow("sing after disco") << "pushButtondance"
                                      << "pushButtonsing" << Checked{false, true, false}
                                      << ParameterSends{{209, 15, 1}, {209, 14, 0}} << 1 << 0 << 1;
    // Auto clears only the manual byte, so the dance byte stays at 1 from the disco click and no
    // curve event is raised.
    QTest::newRow("auto after disco") << "pushButtondance"
                                      << "pushButtonauto" << Checked{true, false, false} << ParameterSends{{209, 15, 0}}
                                      << 0 << 1 << 0;
    // Clicking auto again still sends it, but with the bank unchanged no curves event or
    // changedance signal follows.
    QTest::newRow("auto clicked while auto")
        << "pushButtonauto"
        << "pushButtonauto" << Checked{true, false, false} << ParameterSends{{209, 15, 0}} << 0 << 0 << 0;
}

void tst_VolumeStrip::modeButtonReachesModelImageAndDevice()
{
    QFETCH(QString, before);
    QFETCH(QString, button);
    QFETCH(Checked, shown);
    QFETCH(ParameterSends, sends);
    QFETCH(int, manual);
    QFETCH(int, dance);
    QFETCH(int, curveEvents);

    // The manual byte of the model follows only Auto and Manual.
    find<QPushButton>("pushButtonman")->click();
    // Clicked before connecting, so the starting state goes out with the connection; tick(3) and
    // drainLink then let it reach the device before the logs are cleared.
    find<QPushButton>(before)->click();
    QVERIFY(m_fixture->connectDevice());
    tick(3);
    drainLink();
    EmulatorFixture::usbDevice().clearLog();
    m_events->events.clear();
    // The spy is made after the logs are cleared so it counts only the click under test.
    QSignalSpy changes(m_page, &FormMainVol::changedance);

    find<QPushButton>(button)->click();
    QCOMPARE(checked(), shown);
    QCOMPARE(int(programImage[ImageOffset::MANUAL_MODE]), manual);
    QCOMPARE(int(programImage[ImageOffset::DANCE_MODE]), dance);
    QCOMPARE(m_device->isDanceMode(), dance);
    // Only the auto row checks the model's manual flag, since the other rows expect it to stay set
    // from the manual click.
    if (button == QLatin1String("pushButtonauto"))
        QCOMPARE(m_device->isManualMode(), 0);
    QCOMPARE(m_events->count(EV_CURVES_CHANGED, CH_MAIN_L, 0), curveEvents);
    QCOMPARE(changes.count(), curveEvents);
    QCOMPARE(sendsAfterTicks(sends.size()), sends);
}

// The first choice goes out before the second is made: the device takes each parameter
// into the bank it is in, so a value set in the first bank must find the device there.
void tst_VolumeStrip::twoClicksWithinOneTickSendEachChoiceInTurn()
{
    QVERIFY(m_fixture->connectDevice());
    find<QPushButton>("pushButtondance")->click();
    find<QPushButton>("pushButtonsing")->click();
    // Four sends in click order, dance's pair before sing's pair, even though both clicks fall
    // before one tick.
    QCOMPARE(sendsAfterTicks(4), (ParameterSends{{209, 15, 1}, {209, 14, 1}, {209, 15, 1}, {209, 14, 0}}));
}

void tst_VolumeStrip::loadedProgramShowsItsMode_data()
{
    QTest::addColumn<int>("manualByte");
    QTest::addColumn<int>("danceByte");
    QTest::addColumn<Checked>("shown");
    QTest::newRow("automatic, dance bank") << 0 << 1 << Checked{true, false, false};
    QTest::newRow("manual, dance bank") << 1 << 1 << Checked{false, false, true};
    QTest::newRow("manual, sing bank") << 1 << 0 << Checked{false, true, false};
    // Bytes outside 0 and 1 read as manual with the dance bank, the same as the row above it but
    // one.
    QTest::newRow("bytes out of range") << 255 << 255 << Checked{false, false, true};
}

void tst_VolumeStrip::loadedProgramShowsItsMode()
{
    QFETCH(int, manualByte);
    QFETCH(int, danceByte);
    QFETCH(Checked, shown);
    QVERIFY(m_fixture->connectDevice());
    tick(3);
    drainLink();
    EmulatorFixture::usbDevice().clearLog();
    // Only the shared image is changed, and the program-loaded event alone must make the page read
    // it.
    programImage[ImageOffset::MANUAL_MODE] = static_cast<std::uint8_t>(manualByte);
    programImage[ImageOffset::DANCE_MODE] = static_cast<std::uint8_t>(danceByte);
    m_device->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
    QCOMPARE(checked(), shown);
    // Nothing is sent and the model keeps its bank.
    QCOMPARE(m_device->isDanceMode(), 0);
    QCOMPARE(sendsAfterTicks(0), ParameterSends{});
}

void tst_VolumeStrip::copyAnsweredYesCopiesTheSingBank_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<bool>("danceBank");
    QTest::newRow("English, sing bank") << false << "Copy"
                                        << "Do You Want To Copy Sing Data To Disco ?"
                                        << "Yes" << false;
    QTest::newRow("Chinese, dance bank") << true << "复制"
                                         << "确定将演唱数据复制到热舞模式?"
                                         << "是" << true;
}

void tst_VolumeStrip::copyAnsweredYesCopiesTheSingBank()
{
    QFETCH(bool, chinese);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, yes);
    QFETCH(bool, danceBank);

    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    QByteArray image = device.currentProgram();
    // Every byte from 250 to 2009 gets a value from its own index, which covers every range in
    // kCopiedBands (the highest ends at 1676), so a copy from the wrong offset would not compare
    // equal.
    for (int i = 250; i < 2010; ++i)
        image[i] = char(i * 5 + 1);
    // Stored in the emulator before connecting, so the comparison after the copy starts from this
    // program.
    device.setProgramImage(0, image);
    m_device->setChineseUi(chinese);
    // One tick lets the page take the language, so the confirmation dialog appears in the row's
    // language.
    tick();
    find<QPushButton>(danceBank ? "pushButtondance" : "pushButtonsing")->click();
    QVERIFY(m_fixture->connectDevice());
    tick(3);
    drainLink();
    device.clearLog();
    m_events->events.clear();
    QSignalSpy changes(m_page, &FormMainVol::changedance);
    const Checked shown = checked();

    DialogCloser closer;
    // The closer presses the button with this text on the next dialog, so the row's yes text must
    // match the dialog's button in that language.
    closer.clickNext(yes);
    find<QPushButton>("btn_copyto")->click();
    QCOMPARE(closer.count(), 1);
    QCOMPARE(closer.seen().first().title, title);
    QCOMPARE(closer.seen().first().text, text);

    // The copy goes out at once, the mode on the next tick.
    QTRY_COMPARE(parameterSends(device, {CODE_SYSTEM}), (ParameterSends{{209, 32, 1}}));
    const QByteArray after = device.currentProgram();
    for (const CopiedBands &copied : kCopiedBands)
        QCOMPARE(after.mid(copied.danceBand, 6 * copied.bands), image.mid(copied.singBand, 6 * copied.bands));
    QCOMPARE(checked(), shown);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(m_events->count(EV_CURVES_CHANGED, CH_MAIN_L, 0), 1);
    // After three ticks the copy is followed by the mode pair, and the bank value shows that the
    // mode sent matches the bank that was selected before the copy.
    QCOMPARE(sendsAfterTicks(3), (ParameterSends{{209, 32, 1}, {209, 15, 1}, {209, 14, danceBank ? 1 : 0}}));
}

void tst_VolumeStrip::copyAnsweredNoChangesNothing()
{
    QVERIFY(m_fixture->connectDevice());
    tick(3);
    drainLink();
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    device.clearLog();
    const QByteArray before = device.currentProgram();
    // Snapshots of both the device's program and the shared image, so the No answer can be shown
    // to leave each untouched.
    const ProgramImage imageBefore = programImage;
    m_events->events.clear();
    QSignalSpy changes(m_page, &FormMainVol::changedance);

    DialogCloser closer;
    closer.clickNext(QStringLiteral("No"));
    find<QPushButton>("btn_copyto")->click();
    QCOMPARE(closer.count(), 1);
    // No send, no program change and no signal or curves event on any channel: declining does
    // nothing beyond closing the dialog.
    QCOMPARE(sendsAfterTicks(0), ParameterSends{});
    QCOMPARE(device.currentProgram(), before);
    QCOMPARE(programImage, imageBefore);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_events->count(EV_CURVES_CHANGED), 0);
}

void tst_VolumeStrip::inputGainGroupFollowsTheMusicVolumeLock_data()
{
    QTest::addColumn<int>("lockByte");
    QTest::addColumn<int>("musicOptions");
    QTest::addColumn<bool>("enabled");
    // The emulator's device info supplies the lock flag in byte 0 and the music options in byte 2;
    // the group is disabled only when bit 0x01 of the options is set under a lock.
    QTest::newRow("unlocked") << 0 << 0x00 << true;
    QTest::newRow("music volume locked") << 1 << 0x01 << false;
    // Every option bit but 0x01 set and the group stays enabled, so only that bit counts.
    QTest::newRow("other music options locked") << 1 << 0xFE << true;
}

void tst_VolumeStrip::inputGainGroupFollowsTheMusicVolumeLock()
{
    QFETCH(int, lockByte);
    QFETCH(int, musicOptions);
    QFETCH(bool, enabled);
    QByteArray info(12, '\0');
    info[0] = char(lockByte);
    info[1] = char(0xFF);
    info[2] = char(musicOptions);
    info[3] = char(0xFF);
    EmulatorFixture::usbDevice().setDeviceInfo(info);
    // Set to the opposite of the expected state first, so the comparison proves that connecting
    // changed it.
    find<QGroupBox>("groupBox_3")->setEnabled(!enabled);
    QVERIFY(m_fixture->connectDevice());
    QTRY_COMPARE(m_events->count(EV_CONNECTED), 1);
    QCOMPARE(find<QGroupBox>("groupBox_3")->isEnabled(), enabled);
    // The left and right groups have no lock of their own.
    QVERIFY(find<QGroupBox>("groupBox_2")->isEnabled());
}

void tst_VolumeStrip::musicMaximumSetsTheInputGainRange()
{
    auto *knob = find<QAbstractSlider>("slider_input_gain");
    auto *box = find<QSpinBox>("spinbox_input_gain");
    // The refresh with 2 as its last argument sets both the knob's and the box's maximum to the
    // value given.
    m_device->notifyRefresh(EV_SETTING_CHANGED, 145, 2);
    QCOMPARE(knob->maximum(), 145);
    QCOMPARE(box->maximum(), 145);
    QCOMPARE(box->minimum(), 0);
    // Refreshes with other last arguments leave the maximum at 145.
    m_device->notifyRefresh(EV_SETTING_CHANGED, 100, 0);
    m_device->notifyRefresh(EV_SETTING_CHANGED, 90, 6);
    QCOMPARE(knob->maximum(), 145);
    QCOMPARE(box->maximum(), 145);
}

void tst_VolumeStrip::captionsFollowTheLanguageWithinOneTick_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("input gain") << "label1"
                                << "Music Input Vol"
                                << "音乐输入音量";
    QTest::newRow("left gain") << "label2"
                               << "Left Vol"
                               << "左音量";
    QTest::newRow("right gain") << "label3"
                                << "Right Vol"
                                << "右音量";
    QTest::newRow("input mute") << "btn_input_mute"
                                << "Mute"
                                << "静音";
    QTest::newRow("left mute") << "btn_left_mute"
                               << "Mute"
                               << "静音";
    QTest::newRow("right mute") << "btn_right_mute"
                                << "Mute"
                                << "静音";
    QTest::newRow("copy") << "btn_copyto"
                          << "Copy To >>"
                          << "复制到 >>";
    QTest::newRow("auto") << "pushButtonauto"
                          << "Auto"
                          << "自动";
    QTest::newRow("sing") << "pushButtonsing"
                          << "Sing"
                          << "演唱";
    QTest::newRow("disco") << "pushButtondance"
                           << "Disco"
                           << "热舞";
    QTest::newRow("manual keeps its caption") << "pushButtonman"
                                              << "手动"
                                              << "手动";
}

void tst_VolumeStrip::captionsFollowTheLanguageWithinOneTick()
{
    QFETCH(QString, object);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // Labels and buttons keep their text in different places, so the lambda reads whichever type
    // the object is.
    const auto caption = [this, &object] {
        QWidget *widget = find<QWidget>(object);
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text();
        return qobject_cast<QAbstractButton *>(widget)->text();
    };
    QCOMPARE(caption(), english);
    // One tick is all the page gets to take each language, and the switch back is checked too so
    // captions are not left stuck in Chinese.
    m_device->setChineseUi(true);
    tick();
    QCOMPARE(caption(), chinese);
    m_device->setChineseUi(false);
    tick();
    QCOMPARE(caption(), english);
}

// Creates the QApplication and runs every private slot, calling init and cleanup around each test
// and each data row.
QTEST_MAIN(tst_VolumeStrip)
#include "tst_volumestrip.moc"

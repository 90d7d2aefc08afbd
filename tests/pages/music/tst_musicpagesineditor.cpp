// The music input page, the sing/dance strips and the master volume strip inside the whole
// editor against the device emulator: what a connect shows from the device's program,
// the maxima the device setup owns, and pages that leave the model when they go.
#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/DeviceTypes.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "device/ValueTables.h"
#include "pages/music/Form3Vol.h"
#include "pages/music/FormMainParams.h"
#include "pages/music/FormMainVol.h"
#include "pages/programs/FormProg.h"
#include "pages/setup/FormDeviceSetup.h"
#include "shell/CMainWindow.h"
#include "shell/FormChTool.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/EventRecorder.h"
#include "support/ParameterSends.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <functional>

namespace {

constexpr int CODE_MIC = 64;
constexpr int CODE_EFFECT = 65;
constexpr int CODE_MUSIC = 80;
constexpr int CODE_SYSTEM = 209;
const QList<int> kParameterCodes = {CODE_MIC, CODE_EFFECT, CODE_MUSIC, CODE_SYSTEM};

constexpr int MUSIC_MAXIMUM_BYTE = 2090;

using BuildPage = std::function<QWidget *()>;

template <typename T> T *child(const QWidget *page, const char *name)
{
    T *widget = page->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

Form3Vol *masterStrip(const EditorFixture &editor)
{
    const QList<Form3Vol *> strips = editor.window()->findChildren<Form3Vol *>();
    return strips.size() == 1 ? strips.first() : nullptr;
}

// Shows the editor on an output channel page, where the master strip stands, as the
// active window, so that the strip's controls can take the focus.
bool showOutputPage(EditorFixture &editor)
{
    CMainWindow *window = editor.window();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QApplication::setActiveWindow(window);
    pageFormChTool->selectChannel(CH_MAIN_L);
    QTest::qWait(150);
    return QApplication::activeWindow() == window && masterStrip(editor) && masterStrip(editor)->isVisible();
}

bool giveFocus(QWidget *control)
{
    control->setFocus(Qt::MouseFocusReason);
    return control->hasFocus();
}

constexpr int OUTPUT_CHANNELS[] = {CH_SUB, CH_CENTER, CH_MAIN_L, CH_MAIN_R, CH_SURROUND_L, CH_SURROUND_R};
struct ChannelRecordAt
{
    int filters, allBypass, firstBand;
};
// Sing and dance records of the output channels in a program image.
constexpr std::pair<ChannelRecordAt, ChannelRecordAt> kOutputRecords[] = {
    {{346, 1997, 1448}, {359, 1998, 1508}}, {{387, 1999, 1568}, {400, 2000, 1658}},
    {{262, 1993, 1088}, {276, 1994, 1178}}, {{305, 1995, 1268}, {318, 1996, 1358}},
    {{428, 2001, 1748}, {442, 2002, 1808}}, {{471, 2003, 1868}, {484, 2004, 1928}},
};

void putWord(QByteArray &image, int at, int value)
{
    image[at] = char(value & 0xFF);
    image[at + 1] = char(value >> 8);
}

// Output records whose sing and dance values differ in every field, all within range.
void putRecord(QByteArray &image, const ChannelRecordAt &at, int channel, bool dance)
{
    const int shift = dance ? 40 : 0;
    putWord(image, at.filters, 30 + shift);         // high-pass frequency
    image[at.filters + 2] = char(dance ? 4 : 1);    // its slope
    putWord(image, at.filters + 3, 350 - shift);    // low-pass frequency
    image[at.filters + 5] = char(dance ? 7 : 2);    // its slope
    image[at.allBypass] = char(dance ? 1 : 0);
    for (int band = 0; band < bandCount(channel); ++band) {
        const int word = at.firstBand + 6 * band;
        putWord(image, word, 100 + 10 * band + shift);
        putWord(image, word + 2, dance ? 200 + band : 250 + band);
        image[word + 4] = char(dance ? 20 + band : 5 + band);
        image[word + 5] = char(dance ? 1 : 0);
    }
}

// The dance bank as the editor's model shows it.
QStringList danceBankShown(IDEVICE *model)
{
    QStringList shown;
    for (int channel : OUTPUT_CHANNELS) {
        shown << QStringLiteral("channel %1 filters %2 %3 %4 %5, all-bypass %6")
                     .arg(channel)
                     .arg(model->hpfFreq(channel))
                     .arg(model->hpfSlope(channel))
                     .arg(model->lpfFreq(channel))
                     .arg(model->lpfSlope(channel))
                     .arg(model->peqAllBypass(channel));
        for (int band = 0; band < bandCount(channel); ++band) {
            const BandWord word = model->bandWord(static_cast<unsigned char>(channel), static_cast<unsigned char>(band));
            shown << QStringLiteral("channel %1 band %2: %3 %4 %5 %6")
                         .arg(channel)
                         .arg(band)
                         .arg(word.frequency)
                         .arg(word.gain)
                         .arg(word.q)
                         .arg(word.type);
        }
    }
    return shown;
}

} // namespace

Q_DECLARE_METATYPE(BuildPage)

class tst_MusicPagesInEditor : public QObject
{
    Q_OBJECT

private slots:
    void pageLeavesTheModelWhenDestroyed_data();
    void pageLeavesTheModelWhenDestroyed();
    void loadedMusicMaximumHoldsTheMasterVolume();
    void maximumSliderGoesThroughTheDeviceSetup_data();
    void maximumSliderGoesThroughTheDeviceSetup();
    void programOfBytesAt255LoadsSafely();
    void copiedDanceBankIsTheDevicesAfterAReconnect();
};

void tst_MusicPagesInEditor::pageLeavesTheModelWhenDestroyed_data()
{
    QTest::addColumn<BuildPage>("build");
    QTest::newRow("music input page") << BuildPage([] { return new FormMainParams; });
    QTest::newRow("sing/dance strip") << BuildPage([] { return new FormMainVol; });
    QTest::newRow("master volumes") << BuildPage([] { return new Form3Vol; });
}

// A page that stayed on the observer list after it is gone would be called on the next
// announcement or tick.
void tst_MusicPagesInEditor::pageLeavesTheModelWhenDestroyed()
{
    QFETCH(BuildPage, build);
    EditorFixture editor(EditorFixture::Transport::Usb);
    IDEVICE *model = editor.model();
    QWidget *page = build();
    auto *observer = dynamic_cast<IDISPWIDGET *>(page);
    QVERIFY(observer);
    delete page;
    QVERIFY(!model->detach(observer));
    model->notifyRefresh(EV_CONNECTED, 0, 0);
    model->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
    model->notifyTimeOut();
    QCoreApplication::processEvents();
}

// The device's music maximum arrives with the program the connect reads: the program's
// louder volume shows at the maximum, a drag past it stops there, and the tick sends it.
void tst_MusicPagesInEditor::loadedMusicMaximumHoldsTheMasterVolume()
{
    EditorFixture editor(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = editor.device();
    QByteArray program = devsim::DeviceEmulator::factoryImage();
    program[MUSIC_MAXIMUM_BYTE] = 100;
    program[182] = 120;
    device.setProgramImage(0, program);
    DialogCloser closer;

    editor.runConnect();
    QCOMPARE(editor.model()->isOnline(), 1);
    QCOMPARE(int(appObject->m_currentIsProgramOne), 1);
    QVERIFY(showOutputPage(editor));
    Form3Vol *strip = masterStrip(editor);
    auto *slider = child<QSlider>(strip, "sldrmusicvol");
    auto *box = child<QDoubleSpinBox>(strip, "spinBox_musicvol");
    QCOMPARE(slider->value(), 100);
    QCOMPARE(box->text(), QStringLiteral("-10.5dB"));
    QTest::qWait(300);
    // Showing the program sends nothing.
    QCOMPARE(parameterSends(device, kParameterCodes), ParameterSends{});

    QVERIFY(giveFocus(slider));
    slider->setValue(30);
    QTRY_COMPARE(parameterSends(device, kParameterCodes), (ParameterSends{{CODE_MUSIC, 0, 30}}));
    device.clearLog();
    slider->setValue(145);
    QCOMPARE(slider->value(), 100);
    QCOMPARE(box->text(), QStringLiteral("-10.5dB"));
    QTRY_VERIFY(!parameterSends(device, kParameterCodes).isEmpty());
    QTest::qWait(300);
    const ParameterSends sends = parameterSends(device, kParameterCodes);
    QVERIFY2(sends.size() <= 2, qPrintable(QString::number(sends.size())));
    for (const ParameterSend &send : sends)
        QCOMPARE(send, (ParameterSend{CODE_MUSIC, 0, 100}));
    QCOMPARE(static_cast<unsigned char>(device.currentProgram().at(182)), 100);

    // A program read later with a higher maximum shows its louder volume: the maximum
    // from before does not hold it down.
    program[MUSIC_MAXIMUM_BYTE] = char(145);
    device.setProgramImage(0, program);
    device.clearLog();
    QVERIFY(pageFormProg->readProgramFromDevice(FormProg::CURRENT_PROGRAM, false));
    QTRY_COMPARE(slider->value(), 120);
    QCOMPARE(box->text(), QStringLiteral("-0.5dB"));
    QTest::qWait(300);
    QCOMPARE(parameterSends(device, kParameterCodes), ParameterSends{});
    QVERIFY(closer.seenOf(QStringLiteral("QMessageBox")).isEmpty());
}

void tst_MusicPagesInEditor::maximumSliderGoesThroughTheDeviceSetup_data()
{
    QTest::addColumn<QString>("maxSlider");
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("item"); // of the device setup's announcement
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("setupBox");
    QTest::addColumn<double>("setupShown");

    QTest::newRow("music") << "MAXSlider" << 0 << 60 << 2 << "sldrmusicvol"
                           << "spinbox_music_max" << -30.5;
    QTest::newRow("microphone") << "MAXSlider_2" << 1 << 40 << 0 << "sldrmikevol"
                                << "spinbox_mike_max" << -10.5;
    QTest::newRow("effect") << "MAXSlider_3" << 2 << 30 << 6 << "sldreffectvol"
                            << "spinbox_effect_max" << -15.5;
}

// The strip keeps its maximum sliders disabled; enabled, they hand the maximum to the
// device setup, which stores it, sends it once and announces it back to the strip.
void tst_MusicPagesInEditor::maximumSliderGoesThroughTheDeviceSetup()
{
    QFETCH(QString, maxSlider);
    QFETCH(int, which);
    QFETCH(int, maximum);
    QFETCH(int, item);
    QFETCH(QString, volume);
    QFETCH(QString, setupBox);
    QFETCH(double, setupShown);
    EditorFixture editor(EditorFixture::Transport::Usb);
    DialogCloser closer;
    editor.runConnect();
    QCOMPARE(editor.model()->isOnline(), 1);
    QVERIFY(showOutputPage(editor));
    Form3Vol *strip = masterStrip(editor);
    devsim::DeviceEmulator &device = editor.device();
    QTest::qWait(300);
    device.clearLog();
    EventRecorder events(editor.model());

    auto *slider = child<QSlider>(strip, qPrintable(maxSlider));
    QVERIFY(!slider->isEnabled());
    slider->setEnabled(true);
    QVERIFY(giveFocus(slider));
    slider->setValue(maximum);
    QCOMPARE(int(programImage[MUSIC_MAXIMUM_BYTE + which]), maximum);
    QCOMPARE(child<QDoubleSpinBox>(pageFormDeviceSetup, qPrintable(setupBox))->value(), setupShown);
    QTRY_COMPARE(parameterSends(device, kParameterCodes), (ParameterSends{{CODE_SYSTEM, which, maximum}}));
    QTest::qWait(300);
    QCOMPARE(parameterSends(device, kParameterCodes).size(), 1);
    QCOMPARE(events.count(EV_SETTING_CHANGED, maximum, item), 1);
    QCOMPARE(slider->value(), maximum);

    // The announcement came back: the volume now stops at the new maximum.
    auto *volumeSlider = child<QSlider>(strip, qPrintable(volume));
    QVERIFY(giveFocus(volumeSlider));
    volumeSlider->setValue(volumeSlider->maximum());
    QCOMPARE(volumeSlider->value(), maximum);

    // Without the focus the maximum slider is no edit.
    QVERIFY(giveFocus(volumeSlider));
    device.clearLog();
    slider->setValue(maximum - 10);
    QTest::qWait(300);
    QCOMPARE(int(programImage[MUSIC_MAXIMUM_BYTE + which]), maximum);
    QCOMPARE(device.receivedCount(CODE_SYSTEM), 0);
}

// Every byte these pages read from a program holds 255: the connect shows each control
// within its range, the pitch list shows no step, and showing it sends the device nothing.
void tst_MusicPagesInEditor::programOfBytesAt255LoadsSafely()
{
    EditorFixture editor(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = editor.device();
    QByteArray program = devsim::DeviceEmulator::factoryImage();
    for (int byte : {16, 49, 92, 182, 183, 185, 211, 213, 238, 240, 2096, 2098, 2099, 2100, 2104, 2105, 2120})
        program[byte] = char(0xFF);
    device.setProgramImage(0, program);
    DialogCloser closer;

    editor.runConnect();
    QCOMPARE(editor.model()->isOnline(), 1);
    QCOMPARE(editor.model()->currentChannel(), int(CH_MUSIC_L));

    auto *input = editor.window()->findChild<FormMainParams *>(QStringLiteral("formmainparams"));
    QVERIFY(input);
    // No pitch step is named by byte 255: the list shows none, the slider its end.
    QCOMPARE(child<QSlider>(input, "vol_mus_Slider_2")->value(), 14);
    QCOMPARE(child<QComboBox>(input, "combobox_noisegate_2")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(input, "comboBox_music_line_input_select")->currentIndex(), 2);
    QCOMPARE(child<QSpinBox>(input, "spinbox_music_check_time")->value(), 120);
    QCOMPARE(child<QSpinBox>(input, "spinbox_music_check_threshold")->value(), 0);
    QCOMPARE(child<QComboBox>(input, "comboBox_ptif")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(input, "combobox_noisegate")->currentIndex(), 49);
    QCOMPARE(child<QSlider>(input, "noise_mus_Slider")->value(), 49);
    QCOMPARE(child<QSpinBox>(input, "SpinBoxNumber")->value(), 4);

    Form3Vol *strip = masterStrip(editor);
    QVERIFY(strip);
    // The volumes stop at the device's maxima, which lie within the sliders' ranges.
    const auto maximum = [](int which) { return int(pageFormDeviceSetup->setting(which)); };
    QCOMPARE(child<QSlider>(strip, "sldrmusicvol")->value(), std::min(145, maximum(FormDeviceSetup::MAX_MUSIC)));
    QCOMPARE(child<QSlider>(strip, "sldrmikevol")->value(), std::min(85, maximum(FormDeviceSetup::MAX_MICROPHONE)));
    QCOMPARE(child<QSlider>(strip, "sldreffectvol")->value(), std::min(73, maximum(FormDeviceSetup::MAX_EFFECT)));
    QCOMPARE(child<QComboBox>(strip, "comboBox_FBX")->currentIndex(), 0);

    for (const char *name : {"formchtool_2", "formmainvol"}) {
        auto *bank = editor.window()->findChild<FormMainVol *>(QString::fromLatin1(name));
        QVERIFY(bank);
        QVERIFY(!child<QPushButton>(bank, "pushButtonauto")->isChecked());
        QCOMPARE(child<QPushButton>(bank, "pushButtonsing")->isChecked() +
                     child<QPushButton>(bank, "pushButtondance")->isChecked(),
                 1);
    }

    QTest::qWait(300);
    QCOMPARE(parameterSends(device, kParameterCodes), ParameterSends{});
    QVERIFY(closer.seenOf(QStringLiteral("QMessageBox")).isEmpty());
}

// "Copy To >>" makes the device's dance bank what the editor shows: a reconnect, which
// reads the bank back from the device, shows the same dance bank.
void tst_MusicPagesInEditor::copiedDanceBankIsTheDevicesAfterAReconnect()
{
    EditorFixture editor(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = editor.device();
    QByteArray program = devsim::DeviceEmulator::factoryImage();
    for (int i = 0; i < int(std::size(OUTPUT_CHANNELS)); ++i) {
        putRecord(program, kOutputRecords[i].first, OUTPUT_CHANNELS[i], false);
        putRecord(program, kOutputRecords[i].second, OUTPUT_CHANNELS[i], true);
    }
    device.setProgramImage(0, program);
    DialogCloser closer;
    editor.runConnect();
    QCOMPARE(editor.model()->isOnline(), 1);
    QVERIFY(showOutputPage(editor));
    auto *strip = editor.window()->findChild<FormMainVol *>(QStringLiteral("formchtool_2"));
    QVERIFY(strip && strip->isVisible());
    child<QPushButton>(strip, "pushButtondance")->click();
    QCOMPARE(editor.model()->isDanceMode(), 1);
    const QStringList loaded = danceBankShown(editor.model());

    closer.clickNext(QStringLiteral("Yes"));
    child<QPushButton>(strip, "btn_copyto")->click();
    QTRY_VERIFY(parameterSends(device, {CODE_SYSTEM}).contains(ParameterSend{CODE_SYSTEM, 32, 1}));
    const QStringList copied = danceBankShown(editor.model());
    QVERIFY(copied != loaded);

    editor.runConnect(); // drops the link
    QCOMPARE(editor.model()->isOnline(), 0);
    editor.runConnect();
    QCOMPARE(editor.model()->isOnline(), 1);
    QCOMPARE(editor.model()->isDanceMode(), 1);
    QCOMPARE(danceBankShown(editor.model()), copied);
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 1);
}

QTEST_MAIN(tst_MusicPagesInEditor)
#include "tst_musicpagesineditor.moc"

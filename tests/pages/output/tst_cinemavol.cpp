/*
 * Drives the cinema output page through OutputPagesFixture against the emulated device. Each case
 * edits the page, runs ticks, and checks three things: the short frames for module 81 that each
 * tick sends, the bytes written into both programImage and the device's current program, and what
 * the page's widgets show. init() builds a fresh fixture before each test function, and cleanup()
 * destroys it afterwards. start() connects, selects main L (7) or main R (8), loads a program from
 * program() and then clears the recorded events, so later event counts and frame lists hold only
 * what the test itself causes. Data-driven cases write their expectations as small strings, which
 * the test bodies split and compare tick by tick.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "link/usb_com.h"
#include "pages/output/FormCinemaVol.h"
#include "support/OutputPagesFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

namespace {

// Module code of main-output frames; tickFrames waits only for briefs carrying this code.
constexpr int MAIN_MODULE = 81;
// Filler for the main output bytes of a test program, so a byte the page never wrote still reads
// 33 afterwards, as unplugMidEditLosesNothing checks on the device.
constexpr int MARKER = 33;

// Maps the short volume names used in the data rows to slider object names; tickSendsAndWrites
// also uses it at the end to check that each edited slider shows the value it sent.
const QHash<QString, QString> kSliders = {
    {QStringLiteral("output"), QStringLiteral("sldr_output")},
    {QStringLiteral("direct"), QStringLiteral("sldr_direct")},
    {QStringLiteral("effect"), QStringLiteral("sldr_effect")},
    {QStringLiteral("reverb"), QStringLiteral("sldr_effrev")},
    {QStringLiteral("music"), QStringLiteral("sldr_music")},
};

// A program whose main output bytes all hold MARKER, in the given bank and link.
QByteArray program(bool dance, bool linked)
{
    // Starts from an all-zero image of programImage's size, so every byte outside 256–326 that is
    // not set below stays 0.
    QByteArray image(int(programImage.size()), char(0));
    for (int byte = 256; byte <= 326; ++byte)
        image[byte] = char(MARKER);
    // Clearing these after the fill starts every delay, switch and phase off. The cleared bytes
    // include the main delay words (260/261 and 303/304, low byte first, switch in bit 15) and the
    // phase bytes 268 and 282 that the tests read.
    for (int byte : {268, 282, 311, 324, 260, 261, 303, 304})
        image[byte] = 0;
    // These are set after the fill so they hold even if an offset falls inside 256–326;
    // MANUAL_MODE 1 keeps the automatic-bank cover hidden, which covers() shows appearing for 0.
    image[ImageOffset::MAIN_LINK] = linked ? 1 : 0;
    image[ImageOffset::DANCE_MODE] = dance ? 1 : 0;
    image[ImageOffset::MANUAL_MODE] = 1;
    return image;
}

// Splits on separator, drops empty pieces and trims each one, so "81 1 40, 81 17 40" gives two
// entries and an empty string gives an empty list.
QStringList split(const QString &text, const QString &separator)
{
    QStringList items;
    for (const QString &item : text.split(separator, Qt::SkipEmptyParts))
        items << item.trimmed();
    return items;
}

} // namespace

// The cinema page against the emulated device: what each tick sends, what it writes into
// the program image and the device's program, and how the page shows loaded programs.
class tst_CinemaVol : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tickSendsAndWrites_data();
    void tickSendsAndWrites();
    void burstGoesOutOnTwoTicks();
    void onlyBankByteOneIsTheDanceBank_data();
    void onlyBankByteOneIsTheDanceBank();
    void controlWithoutFocusMakesNoEdit();
    void typedValuesBecomeRawSteps_data();
    void typedValuesBecomeRawSteps();
    void leftLinkCopiesLeftToRight();
    void linkedRightSliderMovesBoth();
    void leftSwitchSetsBitAndLocksDelay();
    void programLoadShowsItsOwnPhasesAndSwitches();
    void longDelayStaysWholeInTheModel();
    void covers_data();
    void covers();
    void outputLimitFollowsSetting_data();
    void outputLimitFollowsSetting();
    void limiterThresholdRoundTrips_data();
    void limiterThresholdRoundTrips();
    void ratioBeyondListShowsNoItem();
    void balanceItems_data();
    void balanceItems();
    void testButtonShowsTenBytes_data();
    void testButtonShowsTenBytes();
    void languageSwitchesTexts();
    void unplugMidEditLosesNothing();

private:
    // The fixture's cinema page; only valid between init() and cleanup(), while m_pages exists.
    QWidget *page() const;
    template <typename T> T *find(const QString &name) const { return OutputPagesFixture::find<T>(page(), name); }
    // Puts the page on a connected device with a known program for one channel and bank.
    void start(int channel, bool dance, bool linked);
    // Runs one tick, then returns the module-81 briefs it produced, waiting for expected of them;
    // 0 asserts that nothing went out.
    QStringList tickFrames(int expected);

    // Owns the emulated device and the pages; it is rebuilt per test so no model or image state
    // carries over.
    std::unique_ptr<OutputPagesFixture> m_pages;
};

QWidget *tst_CinemaVol::page() const
{
    return m_pages->cinema();
}

void tst_CinemaVol::init()
{
    m_pages = std::make_unique<OutputPagesFixture>();
}

void tst_CinemaVol::cleanup()
{
    m_pages.reset();
}

void tst_CinemaVol::start(int channel, bool dance, bool linked)
{
    // On a failed connect QVERIFY records the failure and returns from start() before anything is
    // loaded.
    QVERIFY(m_pages->connectDevice());
    m_pages->model()->selectChannel(channel);
    m_pages->loadProgram(program(dance, linked));
    // EV_VOLUMES_CHANGED makes the page read this channel's volumes from the loaded program. The
    // events raised so far are then dropped, so announced in tickSendsAndWrites counts only what
    // the edits cause.
    m_pages->model()->notifyRefresh(EV_VOLUMES_CHANGED, channel, 0);
    m_pages->events().events.clear();
}

QStringList tst_CinemaVol::tickFrames(int expected)
{
    // Ticks first so anything the page has queued gets sent, then collects exactly the expected
    // number of briefs.
    m_pages->tick();
    return m_pages->waitForBriefs({MAIN_MODULE}, expected);
}

void tst_CinemaVol::tickSendsAndWrites_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("dance");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("edits");
    // Per tick, separated by '|': the frames, and the image bytes as the editor and the
    // device hold them afterwards.
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("writes");
    QTest::addColumn<int>("announced"); // events 449 in all

    // Sing rows use the L bank from 256 and the R bank from 299, dance rows 270 and 312; output,
    // music and direct sit at +0, +1 and +2 of these bases. L music is sent on id 1 and R music on
    // id 17.
    QTest::newRow("L sing: music") << 7 << false << false << "music=40"
                                   << "81 1 40"
                                   << "257=40" << 1;
    QTest::newRow("R sing: direct") << 8 << false << false << "direct=50"
                                    << "81 18 50"
                                    << "301=50" << 1;
    QTest::newRow("R dance: direct") << 8 << true << false << "direct=50"
                                     << "81 18 50"
                                     << "314=50" << 1;
    QTest::newRow("L dance: reverb") << 7 << true << false << "reverb=20"
                                     << "81 8 20"
                                     << "285=20" << 1;
    // A linked output goes out once on id 0 but is written into both sides' bytes, in whichever
    // bank is active.
    QTest::newRow("L sing linked: output once, both channels") << 7 << false << true << "output=61"
                                                               << "81 0 61"
                                                               << "256=61 299=61" << 1;
    QTest::newRow("R dance linked: output on L's id, both channels") << 8 << true << true << "output=61"
                                                                     << "81 0 61"
                                                                     << "270=61 312=61" << 1;
    // A linked music change is sent once per side, so one tick carries two frames and raises two
    // volume events.
    QTest::newRow("R sing linked: music twice") << 8 << false << true << "music=40"
                                                << "81 1 40, 81 17 40"
                                                << "257=40 300=40" << 2;
    QTest::newRow("R sing: two volumes before one tick both land") << 8 << false << false << "music=40 direct=50"
                                                                   << "81 17 40, 81 18 50"
                                                                   << "300=40 301=50" << 2;
    // In this dance row the phase and each volume take a tick of their own, while the sing row
    // above sends two volumes in a single tick.
    QTest::newRow("R dance: phase and two volumes, one per tick") << 8 << true << false << "phaseL=1 music=40 direct=50"
                                                                  << "81 7 1 | 81 17 40 | 81 18 50"
                                                                  << "282=1 | 313=40 | 314=50" << 2;
    // Linked effect goes out once on id 3 but is written to both 259 and 302; the linked output
    // queued after it waits for the next tick.
    QTest::newRow("L sing linked: a linked volume ends the tick") << 7 << false << true << "effect=30 output=61"
                                                                  << "81 3 30 | 81 0 61"
                                                                  << "259=30 302=30 | 256=61 299=61" << 2;
}

void tst_CinemaVol::tickSendsAndWrites()
{
    QFETCH(int, channel);
    QFETCH(bool, dance);
    QFETCH(bool, linked);
    QFETCH(QString, edits);
    QFETCH(QString, frames);
    QFETCH(QString, writes);
    QFETCH(int, announced);

    start(channel, dance, linked);
    // Edits are applied in the order written, before any tick, so a row can queue several changes
    // for the page to spread over ticks.
    for (const QString &edit : split(edits, QStringLiteral(" "))) {
        const QString name = edit.section('=', 0, 0);
        const int value = edit.section('=', 1).toInt();
        if (name == QLatin1String("phaseL")) {
            m_pages->click(page(), QStringLiteral("MainphaseL"));
            // A click can only turn the phase on from the program's 0, so the row must give 1.
            QCOMPARE(value, 1);
        } else {
            m_pages->moveSlider(page(), kSliders.value(name), value);
        }
    }

    // Tick t must produce row t's frames in order, and then each byte=value of the matching writes
    // row must hold in both programImage and the device's program; a missing writes row reads as
    // empty.
    const QStringList tickRows = frames.split('|');
    const QStringList writeRows = writes.split('|');
    for (int t = 0; t < tickRows.size(); ++t) {
        const QStringList expected = split(tickRows.at(t), QStringLiteral(","));
        QCOMPARE(tickFrames(expected.size()), expected);
        for (const QString &write : split(writeRows.value(t), QStringLiteral(" "))) {
            const int byte = write.section('=', 0, 0).toInt();
            const int value = write.section('=', 1).toInt();
            QCOMPARE(int(programImage[byte]), value);
            QCOMPARE(quint8(m_pages->device().currentProgram().at(byte)), quint8(value));
        }
    }
    // One extra tick must send nothing, so no edit is left waiting after the listed ticks.
    QCOMPARE(tickFrames(0), QStringList());
    QCOMPARE(m_pages->events().count(EV_VOLUMES_CHANGED), announced);
    // What the page shows is what was sent.
    for (const QString &edit : split(edits, QStringLiteral(" ")))
        if (kSliders.contains(edit.section('=', 0, 0)))
            QCOMPARE(find<QSlider>(kSliders.value(edit.section('=', 0, 0)))->value(), edit.section('=', 1).toInt());
}

void tst_CinemaVol::burstGoesOutOnTwoTicks()
{
    start(7, false, false);
    auto *slider = find<QSlider>(QStringLiteral("sldr_music"));
    m_pages->focus(slider);
    // Ten focused changes within one tick collapse to the last value, 40, which goes out on this
    // tick and again on the next, then nothing more.
    for (int value = 31; value <= 40; ++value)
        slider->setValue(value);
    QCOMPARE(tickFrames(1), QStringList{QStringLiteral("81 1 40")});
    QCOMPARE(tickFrames(1), QStringList{QStringLiteral("81 1 40")});
    QCOMPARE(tickFrames(0), QStringList());
    QCOMPARE(int(programImage[257]), 40);
}

void tst_CinemaVol::onlyBankByteOneIsTheDanceBank_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<int>("musicByte"); // main L's music volume in the bank the page uses
    // Only a bank byte of exactly 1 picks the dance bank; 0, 2 and 255 all read as sing.
    QTest::newRow("0 sing") << 0 << 257;
    QTest::newRow("1 dance") << 1 << 271;
    QTest::newRow("2 sing") << 2 << 257;
    QTest::newRow("255 sing") << 255 << 257;
}

void tst_CinemaVol::onlyBankByteOneIsTheDanceBank()
{
    QFETCH(int, bank);
    QFETCH(int, musicByte);
    QVERIFY(m_pages->connectDevice());
    m_pages->model()->selectChannel(7);
    QByteArray image = program(false, false);
    // The bank byte is set after program(), and the two music bytes get different values, so the
    // slider's starting value shows which bank the page read.
    image[ImageOffset::DANCE_MODE] = char(bank);
    image[257] = 20; // sing
    image[271] = 40; // dance
    m_pages->loadProgram(image);
    m_pages->model()->notifyRefresh(EV_VOLUMES_CHANGED, 7, 0);
    // The page shows the bank it writes.
    QCOMPARE(find<QSlider>(QStringLiteral("sldr_music"))->value(), int(image.at(musicByte)));

    m_pages->moveSlider(page(), QStringLiteral("sldr_music"), 45);
    QCOMPARE(tickFrames(1), QStringList{QStringLiteral("81 1 45")});
    QCOMPARE(int(programImage[musicByte]), 45);
    // The bank not in use keeps its value: dance stays 40 when sing was edited, and sing stays 20
    // when dance was.
    QCOMPARE(int(programImage[musicByte == 257 ? 271 : 257]), musicByte == 257 ? 40 : 20);
}

void tst_CinemaVol::controlWithoutFocusMakesNoEdit()
{
    start(7, false, false);
    // setValue on controls that never got focus is not taken as an edit: no frame goes out and the
    // model's delay for main L stays 0.
    find<QSlider>(QStringLiteral("sldr_output"))->setValue(50);
    find<QDoubleSpinBox>(QStringLiteral("spinBox_direct"))->setValue(-3.0);
    find<QSlider>(QStringLiteral("MaindelaySlider_L"))->setValue(100);
    QCOMPARE(tickFrames(0), QStringList());
    QCOMPARE(m_pages->model()->channelDelay(7), 0);
}

void tst_CinemaVol::typedValuesBecomeRawSteps_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("typed");
    QTest::addColumn<QString>("frame");

    // The rows fit half-decibel steps from -30.5 dB at raw 0: -10.3 falls to -10.5 = 40 × 0.5 −
    // 30.5, and +6 is 73 × 0.5 − 30.5.
    QTest::newRow("music -10.3 dB is -10.5") << "spinBox_music" << -10.3 << "81 1 40";
    QTest::newRow("output +6 dB") << "spinBox_output" << 6.0 << "81 0 73";
    QTest::newRow("echo at the floor") << "spinBox_effect" << -30.5 << "81 3 0";
    // Delays go out as a word in 0.1 ms steps, low byte first: 12.3 ms is 123, 0 and 30 ms is 300
    // = 44 + 1 × 256. delaySpinBox_4 is main L's box (id 4) and delaySpinBox_3 main R's (id 20).
    QTest::newRow("left delay 12.3 ms") << "delaySpinBox_4" << 12.3 << "81 4 123 0";
    QTest::newRow("right delay 30 ms") << "delaySpinBox_3" << 30.0 << "81 20 44 1";
}

void tst_CinemaVol::typedValuesBecomeRawSteps()
{
    QFETCH(QString, box);
    QFETCH(double, typed);
    QFETCH(QString, frame);

    // Main L is selected even for the right box: the frame follows the box typed into, not the
    // selected channel.
    start(7, false, false);
    m_pages->typeValue(page(), box, typed);
    QCOMPARE(tickFrames(1), QStringList{frame});
}

void tst_CinemaVol::leftLinkCopiesLeftToRight()
{
    start(7, false, false);
    IDEVICE *model = m_pages->model();
    // The two channels get different delays and switches, and EV_SETUP_APPLIED makes the page show
    // them, so the copy below is visible in both model and widgets.
    model->setChannelDelay(7, 300);
    model->setChannelSwitch(7, 0);
    model->setChannelDelay(8, 5);
    model->setChannelSwitch(8, 0x80);
    model->notifyRefresh(EV_SETUP_APPLIED, 0, 0);

    // Checking main L's link also checks main R's, and copies L's delay 300 and switch 0 over R's
    // 5 and 0x80.
    m_pages->click(page(), QStringLiteral("delay_main_L"));
    QVERIFY(find<QCheckBox>(QStringLiteral("delay_main_R"))->isChecked());
    QCOMPARE(model->channelDelay(8), 300);
    QCOMPARE(model->channelSwitch(8), 0);
    QVERIFY(!find<QPushButton>(QStringLiteral("RMIBut_switch"))->isChecked());
    QCOMPARE(find<QSlider>(QStringLiteral("MaindelaySlider_R"))->value(), 300);

    m_pages->tick();
    const QList<QByteArray> frames = m_pages->waitForFrames({MAIN_MODULE}, 1);
    // The whole frame for the copied word is compared: 300 appears as 2C 01, low byte first, the
    // same bytes the device then holds at 303 and 304.
    QCOMPARE(frames, QList<QByteArray>{"11 22 33 A3 01 51 03 14 2C 01 16 44 55 66"});
    QCOMPARE(quint8(m_pages->device().currentProgram().at(303)), quint8(0x2C));
    QCOMPARE(quint8(m_pages->device().currentProgram().at(304)), quint8(0x01));

    // Unchecking either side ends the link without a send.
    m_pages->click(page(), QStringLiteral("delay_main_R"));
    QVERIFY(!find<QCheckBox>(QStringLiteral("delay_main_L"))->isChecked());
    QCOMPARE(tickFrames(0), QStringList());
}

void tst_CinemaVol::linkedRightSliderMovesBoth()
{
    start(8, false, false);
    m_pages->click(page(), QStringLiteral("delay_main_L"));
    // Discards the frames already received, so the tick below is checked on its own.
    m_pages->takeFrames({MAIN_MODULE});
    // Moving R's slider while linked sets both channels' delays and both sliders and boxes; 125
    // steps show as 12.5 ms.
    m_pages->moveSlider(page(), QStringLiteral("MaindelaySlider_R"), 125);
    QCOMPARE(m_pages->model()->channelDelay(7), 125);
    QCOMPARE(m_pages->model()->channelDelay(8), 125);
    QCOMPARE(find<QSlider>(QStringLiteral("MaindelaySlider_L"))->value(), 125);
    QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("delaySpinBox_4"))->value(), 12.5);
    QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("delaySpinBox_3"))->value(), 12.5);
    // The link's own copy is still waiting: the right word goes out on the next tick too.
    QCOMPARE(tickFrames(2), (QStringList{QStringLiteral("81 4 125 0"), QStringLiteral("81 20 125 0")}));
}

void tst_CinemaVol::leftSwitchSetsBitAndLocksDelay()
{
    start(7, false, false);
    m_pages->model()->setChannelDelay(7, 20);
    m_pages->click(page(), QStringLiteral("LMIBut_switch"));
    // The delay was set only in the model, so the switch click sends the existing word: 20 in the
    // low byte and 128 (0x80, bit 15 of the word) in the high byte.
    QCOMPARE(tickFrames(1), QStringList{QStringLiteral("81 4 20 128")});
    QCOMPARE(quint8(m_pages->device().currentProgram().at(261)), quint8(0x80));
    // The switch locks only main L's delay slider, box and link check box; main R's slider stays
    // enabled.
    for (const char *name : {"MaindelaySlider_L", "delaySpinBox_4", "delay_main_L"})
        QVERIFY2(!find<QWidget>(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(find<QWidget>(QStringLiteral("MaindelaySlider_R"))->isEnabled());
}

void tst_CinemaVol::programLoadShowsItsOwnPhasesAndSwitches()
{
    QVERIFY(m_pages->connectDevice());
    m_pages->model()->selectChannel(8);
    IDEVICE *model = m_pages->model();

    // The delay words come into the model with the load, their switches in bit 15.
    QByteArray first = program(false, false);
    // Byte 268 is main L's sing phase and 261 the high byte of its delay word, so 0x80 there is
    // main L's switch.
    first[268] = 1;
    first[311] = 1;
    first[261] = char(0x80);
    first[304] = char(0x80);
    m_pages->loadProgram(first);
    QCOMPARE(model->channelSwitch(7), 0x80);
    m_pages->tick();
    QVERIFY(find<QPushButton>(QStringLiteral("MainphaseL"))->isChecked());
    QVERIFY(find<QPushButton>(QStringLiteral("LMIBut_switch"))->isChecked());
    QVERIFY(!find<QSlider>(QStringLiteral("MaindelaySlider_L"))->isEnabled());

    // The next program has both phases at 0 and both switches off.
    m_pages->loadProgram(program(false, false));
    m_pages->tick();
    for (const char *name : {"MainphaseL", "MainphaseR", "LMIBut_switch", "RMIBut_switch"})
        QVERIFY2(!find<QPushButton>(QString::fromLatin1(name))->isChecked(), name);
    for (const char *name : {"MaindelaySlider_L", "delaySpinBox_4", "MaindelaySlider_R", "delaySpinBox_3"})
        QVERIFY2(find<QWidget>(QString::fromLatin1(name))->isEnabled(), name);
}

void tst_CinemaVol::longDelayStaysWholeInTheModel()
{
    start(7, false, false);
    // 32767 is the largest word with bit 15 clear; the page clamps the slider and box to 300 and
    // 30.0 ms but leaves the model's value whole.
    m_pages->model()->setChannelDelay(7, 32767);
    m_pages->model()->notifyRefresh(EV_SETUP_APPLIED, 0, 0);
    QCOMPARE(find<QSlider>(QStringLiteral("MaindelaySlider_L"))->value(), 300);
    QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("delaySpinBox_4"))->value(), 30.0);
    QCOMPARE(m_pages->model()->channelDelay(7), 32767);
}

void tst_CinemaVol::covers_data()
{
    QTest::addColumn<int>("locked");
    QTest::addColumn<int>("options2");
    QTest::addColumn<int>("options3");
    QTest::addColumn<int>("manual");
    QTest::addColumn<bool>("volumeCover");
    QTest::addColumn<bool>("paramCover");
    QTest::addColumn<bool>("danceCover");

    // Param 0 is the lock, 0x08 in param 2 raises the volume cover and 0x01 in param 3 raises both
    // parameter covers. Options count only while the lock is set, while MANUAL_MODE 0 shows the
    // dance cover even unlocked.
    QTest::newRow("locked, volume option") << 1 << 0x08 << 0 << 1 << true << false << false;
    QTest::newRow("locked, other option") << 1 << 0 << 0x01 << 1 << false << true << false;
    QTest::newRow("not locked, every option") << 0 << 0xFF << 0xFF << 1 << false << false << false;
    QTest::newRow("automatic bank choice") << 0 << 0 << 0 << 0 << false << false << true;
}

void tst_CinemaVol::covers()
{
    QFETCH(int, locked);
    QFETCH(int, options2);
    QFETCH(int, options3);
    QFETCH(int, manual);
    QFETCH(bool, volumeCover);
    QFETCH(bool, paramCover);
    QFETCH(bool, danceCover);

    // No device connect is needed here: the params and MANUAL_MODE are written directly, and the
    // covers are read after the next tick.
    m_pages->model()->setDeviceParam(0, quint8(locked));
    m_pages->model()->setDeviceParam(2, quint8(options2));
    m_pages->model()->setDeviceParam(3, quint8(options3));
    programImage[ImageOffset::MANUAL_MODE] = quint8(manual);
    m_pages->tick();
    QCOMPARE(find<QWidget>(QStringLiteral("THR_mainvol"))->isVisible(), volumeCover);
    QCOMPARE(find<QWidget>(QStringLiteral("THR_param"))->isVisible(), paramCover);
    QCOMPARE(find<QWidget>(QStringLiteral("THR_param1"))->isVisible(), paramCover);
    QCOMPARE(find<QWidget>(QStringLiteral("THR_DanceAuto"))->isVisible(), danceCover);
}

void tst_CinemaVol::outputLimitFollowsSetting_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<double>("boxMaximum");

    // Raw 61 is 0.0 dB and 50 is -5.5 dB on the volume scale; a limit for output 5 must leave the
    // maximum at 73 (+6 dB).
    QTest::newRow("main L limit") << 7 << 61 << 0.0;
    QTest::newRow("main R limit") << 8 << 50 << -5.5;
    QTest::newRow("another output's limit") << 5 << 73 << 6.0;
}

void tst_CinemaVol::outputLimitFollowsSetting()
{
    QFETCH(int, item);
    QFETCH(int, maximum);
    QFETCH(double, boxMaximum);

    // For output 5 a limit of 61 is sent, so the test also shows that another output's 61 is not
    // applied to this page.
    m_pages->model()->notifyRefresh(EV_SETTING_CHANGED, item == 5 ? 61 : maximum, item);
    QCOMPARE(find<QSlider>(QStringLiteral("sldr_output"))->maximum(), maximum);
    QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("spinBox_output"))->maximum(), boxMaximum);
}

void tst_CinemaVol::limiterThresholdRoundTrips_data()
{
    QTest::addColumn<int>("raw");
    // The raw values cover both ends of 0–80 and points between; the box shows raw × 0.5 − 40 dB,
    // so 55 is -12.5 and 80 is 0.
    for (int raw : {0, 1, 25, 55, 79, 80})
        QTest::addRow("%d", raw) << raw;
}

void tst_CinemaVol::limiterThresholdRoundTrips()
{
    QFETCH(int, raw);
    QByteArray image = program(false, false);
    // Byte 2034 holds the limiter threshold that the box and slider load from.
    image[2034] = char(raw);
    m_pages->loadProgram(image);
    auto *box = find<QDoubleSpinBox>(QStringLiteral("spinbox_comp_threshold"));
    auto *slider = find<QSlider>(QStringLiteral("slider_comp_threshold1"));
    QCOMPARE(box->value(), raw * 0.5 - 40);
    QCOMPARE(slider->value(), raw);

    // The box's own text typed back gives the same step, and so does a value a little
    // above it.
    const QString shown = box->text();
    for (double offset : {0.0, 0.2}) {
        // Moving the box off its value first makes the focused setValue below a real change, since
        // QDoubleSpinBox emits valueChanged only when the value differs; raw 0 already shows -40,
        // hence -39.
        box->setValue(raw == 0 ? -39.0 : -40.0); // not an edit: the box has no focus
        m_pages->focus(box);
        // Offset 0.2 turns 55's -12.5 into -12.3, which must still give step 55; std::min stops
        // raw 80's 0.2 from going past the 0 dB top.
        box->setValue(std::min(0.0, box->valueFromText(shown) + offset));
        QCOMPARE(slider->value(), raw);
        // Focus moves away so the next reset of the box is again not taken as an edit.
        m_pages->focus(find<QSlider>(QStringLiteral("sldr_output")));
    }
}

void tst_CinemaVol::ratioBeyondListShowsNoItem()
{
    QByteArray image = program(false, false);
    // Byte 2035 is read as an index into the ratio list, and 9 finds no item there.
    image[2035] = 9;
    m_pages->loadProgram(image);
    QCOMPARE(find<QComboBox>(QStringLiteral("spinbox_comp_ratio1"))->currentIndex(), -1);
    image[2035] = 3;
    m_pages->loadProgram(image);
    QCOMPARE(find<QComboBox>(QStringLiteral("spinbox_comp_ratio1"))->currentText(), QStringLiteral("16:1"));
}

void tst_CinemaVol::balanceItems_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("left end") << 0 << "左 0%";
    QTest::newRow("middle") << 20 << "左右100%";
    QTest::newRow("right 5") << 39 << "右  5%";
    QTest::newRow("right end") << 40 << "右  0%";
}

void tst_CinemaVol::balanceItems()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    auto *balance = find<QComboBox>(QStringLiteral("comboBox_balance"));
    // The combo has 41 items, index 0 to 40, and it starts on the middle item, 20.
    QCOMPARE(balance->count(), 41);
    QCOMPARE(balance->currentIndex(), 20);
    QCOMPARE(balance->itemText(index), text);
    // The slider follows a chosen item.
    m_pages->focus(balance);
    balance->setCurrentIndex(index);
    QCOMPARE(find<QSlider>(QStringLiteral("sldr_balancd"))->value(), index);
}

void tst_CinemaVol::testButtonShowsTenBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The button shows the text's first ten bytes as signed values, each followed by a space,
    // padded with 0 for shorter text; bytes above 127 print negative, as the Chinese character's
    // two bytes do.
    QTest::newRow("two letters") << "AB"
                                 << "65 66 0 0 0 0 0 0 0 0 ";
    QTest::newRow("a Chinese character in the device code page") << "中"
                                                                 << "-42 -48 0 0 0 0 0 0 0 0 ";
    QTest::newRow("longer than ten bytes") << "ABCDEFGHIJKLMN"
                                           << "65 66 67 68 69 70 71 72 73 74 ";
}

void tst_CinemaVol::testButtonShowsTenBytes()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    auto *button = find<QPushButton>(QStringLiteral("pushButton"));
    // The button is hidden on the page, so it is clicked from code.
    QVERIFY(button->isHidden());
    find<QLineEdit>(QStringLiteral("lineEdit"))->setText(text);
    button->click();
    QCOMPARE(button->text(), shown);
}

void tst_CinemaVol::languageSwitchesTexts()
{
    auto *caption = find<QLabel>(QStringLiteral("label_12"));
    auto *link = find<QCheckBox>(QStringLiteral("delay_main_L"));
    QCOMPARE(caption->text(), QStringLiteral("Output\nVolume"));
    QCOMPARE(link->text(), QStringLiteral("Link\nTo R"));
    // The Chinese texts are read after a tick, once the page has picked up the language change.
    m_pages->model()->setChineseUi(true);
    m_pages->tick();
    QCOMPARE(caption->text(), QStringLiteral("主输出\n音量"));
    QCOMPARE(link->text(), QStringLiteral("链接到\n右延时"));
    QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("delaySpinBox_3"))->suffix(), QStringLiteral("毫秒"));
}

void tst_CinemaVol::unplugMidEditLosesNothing()
{
    start(7, false, false);
    EmulatorFixture::hid().unplug();
    // The first send finds the device gone and takes the link down.
    m_pages->moveSlider(page(), QStringLiteral("sldr_output"), 61);
    m_pages->tick();
    // QTRY_COMPARE polls, because the link may go down only after the tick returns.
    QTRY_COMPARE(m_pages->model()->isOnline(), 0);

    // While offline, edits still land in programImage and in the model's delay, even across two
    // ticks.
    m_pages->moveSlider(page(), QStringLiteral("sldr_music"), 40);
    m_pages->moveSlider(page(), QStringLiteral("MaindelaySlider_L"), 77);
    m_pages->tick(2);
    QCOMPARE(int(programImage[256]), 61);
    QCOMPARE(int(programImage[257]), 40);
    QCOMPARE(m_pages->model()->channelDelay(7), 77);

    // An edit made offline is not sent after the next connect; the image keeps it.
    EmulatorFixture::hid().plugIn();
    appObject->m_usb->close();
    QVERIFY(m_pages->connectDevice());
    // After reconnecting and three ticks, no module-81 frame goes out and the device has received
    // none. Its byte 257 still holds MARKER, while the page keeps showing the offline value 40.
    m_pages->tick(3);
    QCOMPARE(m_pages->waitForFrames({MAIN_MODULE}, 0), QList<QByteArray>{});
    QCOMPARE(m_pages->device().receivedCount(MAIN_MODULE), 0);
    QCOMPARE(quint8(m_pages->device().currentProgram().at(257)), quint8(MARKER));
    QCOMPARE(find<QSlider>(QStringLiteral("sldr_music"))->value(), 40);
}

QTEST_MAIN(tst_CinemaVol)
#include "tst_cinemavol.moc"

/*
 * Tests for the effects dialog (AuxDialog), run through EffectsDialogBench against an emulated
 * device and the shared programImage. Edits in the dialog land in programImage, and most go to the
 * device only on a sending turn of the bench's tick count. Each sent command is read back through
 * bench.dialogCommands() as hex bytes, for example "41 30 14". Device answers arrive as
 * EV_EFFECT_DATA events, counted with EventRecorder, and the tests compare programImage, the texts
 * bench.shown() reports and control state. Each test builds its own bench, and the tests that talk
 * to the device call goOnline() before openDialog().
 */
#include "EffectsDialogTesting.h"

#include "app/Fonts.h"
#include "app/Skin.h"

#include "device/PageEvents.h"
#include "link/CProtocol.h"
#include "support/DialogCloser.h"
#include "support/EventRecorder.h"
#include "support/RecordingProtocol.h"
#include "support/TextFitCheck.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Command and first payload byte (parameter id or channel) of each command.
QStringList expandedOrder()
{
    // Each entry is the command code, a space and the id as two lowercase hex digits; for example
    // add("41", {26}) yields "41 1a", the same form everyCounterIsSentInTheDevicesOrder builds
    // from bytes 5 and 7 of each frame.
    QStringList order;
    // An id given twice yields two entries, so the expected turn posts that parameter twice, as
    // with 28, 29, 53 and 54 below.
    const auto add = [&order](const char *code, std::initializer_list<int> ids) {
        for (int id : ids)
            order.append(QStringLiteral("%1 %2").arg(QLatin1String(code)).arg(id, 2, 16, QLatin1Char('0')));
    };
    // The groups follow one another in the order the sending turn posts them, so reordering any
    // call changes the expected list.
    add("41", {26, 27, 25, 24, 55, 56, 57});
    add("d9", {7});
    add("33", {0, 1, 2, 3, 7, 8, 9, 10, 5, 4});
    add("34", {0, 1, 2, 3, 7, 8, 9, 10, 5, 4});
    // Each of these ids is listed twice; the comparison needs both copies in this position.
    add("41", {28, 28, 29, 29, 53, 53, 54, 54});
    add("41", {32, 35, 33, 36, 34, 37, 38, 39, 42, 40, 43, 41, 44});
    add("41", {64, 67, 65, 68, 66, 69, 70, 71, 74, 72, 75, 73, 76});
    add("41", {58, 59, 60, 61, 62, 80, 81, 82, 63});
    add("31", {0, 1, 2, 3, 7, 8, 9, 10, 5, 4});
    add("32", {0, 1, 2, 3, 7, 8, 9, 10, 4, 5});
    add("30", {0, 1, 2, 3, 7, 8, 9, 10, 5, 4});
    add("41", {16, 21, 17, 20, 18, 19, 30, 23, 22, 31});
    add("41", {48, 52, 49, 50, 51});
    return order;
}

// The echo values the device answers a mode change with: echo 2 delay 190 ms, depth 70,
// echo into the reverb, echo 2 pre-delay 33 ms, echo 1 to main right 81, echo 2 tap to
// main right 17.
void giveDeviceEchoValues(EffectsDialogBench &bench)
{
    // The copy is taken from the emulator, not from the dialog's programImage, so the local image
    // keeps its own values until an answer is read back.
    QByteArray program = bench.emulator().currentProgram();
    program[125] = 45;
    program[126] = 70;
    program[123] = 1;
    program[138] = 33;
    program[107] = 81;
    program[147] = 17;
    // Writing the patched copy back as program image 0 is what later device answers report;
    // dualEchoDerivesEcho2ThenTakesTheDevicesValues shows that programImage stays unchanged by
    // this call.
    bench.emulator().setProgramImage(0, program);
}

} // namespace

// The frame of the effects dialog: the sending turns, the read-backs of the effect
// module, covers, keys, closing, texts and reopening.
class tst_AuxDialogFrame : public QObject
{
    Q_OBJECT

private slots:
    void everyCounterIsSentInTheDevicesOrder();
    void burstIsSentTwiceWithTheLastValue();
    void tickCountWrapsOntoASendingTurn();
    void offlineEditsReachOnlyTheImage();
    void algorithmAnswerLandsInTheReverbControls();
    void dualEchoDerivesEcho2ThenTakesTheDevicesValues();
    void openingAfterAnEchoReadBackShowsTheDevicesEchoValues();
    // Each _data slot fills a table, and QtTest runs the slot of the same name once per row with
    // QFETCH reading that row.
    void acknowledgementsChangeNothing_data();
    void acknowledgementsChangeNothing();
    void coversFollowThePanelLock_data();
    void coversFollowThePanelLock();
    void altMTogglesTheModulationRowsAndOtherKeysDoNothing();
    void closingTellsThePagesToReload();
    void otherEventsLeaveTheControls();
    void textsFollowTheLanguageAtTheNextTick();
    void textsFitAndReadOnBothTabs();
    void reopeningStartsAfreshAndStillSendsWhatWasPending();
    void destroyedDialogLeavesTheModel();
};

void tst_AuxDialogFrame::everyCounterIsSentInTheDevicesOrder()
{
    // Default bench; goOnline() must succeed before opening so the sending turn reaches the
    // emulated device.
    EffectsDialogBench bench;
    QVERIFY(bench.goOnline());
    QVERIFY(bench.openDialog());
    AuxDialog *dialog = bench.dialog();
    // The modulation rows show on the second Alt+M; dual echo enables echo 2 at the tick.
    QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
    // The second Alt+M makes the modulation rows visible, so their sliders are touched by the
    // loops below.
    QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
    auto *tabs = bench.control<QTabWidget>(QStringLiteral("tabWidget"));
    tabs->setCurrentIndex(0);
    QVERIFY(bench.edit(QStringLiteral("comboBox_echo_type"), EffectsDialogBench::Pick, QStringLiteral("2")));
    // The tick enables the echo 2 controls after the dual pick, so they count as visible in the
    // loops.
    bench.tick();

    // Controls that are hidden, or that sit under tab_3 while tab 0 is current and under tab_2
    // while tab 1 is current, are skipped.
    for (int tab : {0, 1}) {
        tabs->setCurrentIndex(tab);
        for (QAbstractSlider *slider : dialog->findChildren<QAbstractSlider *>()) {
            if (!slider->isVisible() ||
                bench.control<QWidget>(QStringLiteral("tab_%1").arg(3 - tab))->isAncestorOf(slider))
                continue;
            QVERIFY2(bench.focus(slider), qPrintable(slider->objectName()));
            // Moving each slider to the end it is not already at guarantees a change, even for one
            // resting at its minimum.
            slider->setValue(slider->value() == slider->minimum() ? slider->maximum() : slider->minimum());
        }
        // The echo type list is left alone so the dual mode, and with it the echo 2 controls,
        // stays in place.
        for (QComboBox *list : dialog->findChildren<QComboBox *>()) {
            if (!list->isVisible() || list->objectName() == QLatin1String("comboBox_echo_type") ||
                bench.control<QWidget>(QStringLiteral("tab_%1").arg(3 - tab))->isAncestorOf(list))
                continue;
            QVERIFY2(bench.focus(list), qPrintable(list->objectName()));
            // The modulo wraps the last item back to index 0, so every list changes whatever its
            // current index.
            list->setCurrentIndex((list->currentIndex() + 1) % list->count());
        }
    }
    tabs->setCurrentIndex(0);
    QTest::mouseClick(bench.control(QStringLiteral("btn_echo_phase_180")), Qt::LeftButton, {}, QPoint(5, 10));
    tabs->setCurrentIndex(1);
    QTest::mouseClick(bench.control(QStringLiteral("btn_rev_phase_180")), Qt::LeftButton, {}, QPoint(5, 10));
    // All the edits above are only queued; nothing is sent before the next sending turn.
    QVERIFY(bench.dialogCommands().isEmpty());

    // More records than the engine queues at once: what the command layer posts is what
    // the turn sent, in its order.
    CRemoteDevice *layer = appObject->remoteDevice();
    CProtocol *engine = appObject->protocolEngine();
    // The command layer is unhooked from the engine and attached to the recorder instead, so every
    // frame of the turn is captured rather than only what the engine queues at once.
    engine->removeProtocolEvent(layer);
    RecordingProtocol recorder(engine);
    recorder.addProtocolEvent(layer);
    layer->setProtocol(&recorder);
    bench.sendingTurn();
    // The layer gets the application's protocol back right after the turn; the recorded frames are
    // read afterwards.
    layer->setProtocol(appObject->m_protocol);
    QStringList posted;
    // Frames whose byte 5 is not a dialog command are dropped; byte 5 is the command and byte 7
    // its first payload byte.
    for (const QByteArray &frame : recorder.frames())
        if (EffectsDialogBench::isDialogCommand(std::uint8_t(frame.at(5))))
            posted.append(frame.mid(5, 1).toHex() + QLatin1Char(' ') + frame.mid(7, 1).toHex());
    QCOMPARE(posted, expandedOrder());
    // The bench settles before the recorder is removed and the layer is put back on the engine,
    // which leaves the wiring as it was for later tests.
    bench.settle();
    engine->removeProtocolEvent(&recorder);
    engine->addProtocolEvent(layer);
}

void tst_AuxDialogFrame::burstIsSentTwiceWithTheLastValue()
{
    EffectsDialogBench bench;
    QVERIFY(bench.goOnline());
    QVERIFY(bench.openDialog());
    // Twenty changes of the reverb volume before one turn must collapse into a single command
    // carrying the last value.
    auto *slider = bench.control<QAbstractSlider>(QStringLiteral("sldr1_rev_vol"));
    QVERIFY(bench.focus(slider));
    // Values 1 to 20 are set one after another; only 20, hex 14, is expected on the wire.
    for (int value = 1; value <= 20; ++value)
        slider->setValue(value);

    bench.sendingTurn();
    // "41 30 14": command 41, parameter 0x30 (48) and value 0x14 (20), the last slider value.
    QTRY_COMPARE(bench.dialogCommands(), QStringList{"41 30 14"});
    // Two ticks after the turn send nothing more; the repeat waits for the next sending turn.
    bench.tick();
    bench.tick();
    bench.settle();
    QCOMPARE(bench.dialogCommands().size(), 1);
    // The third tick after the turn is the next sending turn, and it repeats the same value once.
    bench.tick();
    QTRY_COMPARE(bench.dialogCommands(), (QStringList{"41 30 14", "41 30 14"}));
    // Two further sending turns add nothing, so the burst goes out exactly twice.
    bench.sendingTurn();
    bench.sendingTurn();
    bench.settle();
    QCOMPARE(bench.dialogCommands().size(), 2);
}

void tst_AuxDialogFrame::tickCountWrapsOntoASendingTurn()
{
    // Offline and alone: the damping byte is written only on a sending turn.
    EffectsDialogBench bench(EffectsDialogBench::Line::Usb, false);
    QVERIFY(bench.openDialog());
    // Ticks 10000 times before the edit, so the next tick is the one where the count wraps.
    bench.tick(10000);
    auto *slider = bench.control<QAbstractSlider>(QStringLiteral("horizontalSlider_9"));
    bench.control<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
    QVERIFY(bench.focus(slider));
    slider->setValue(40);
    // The damping edit is held back: byte 128 stays 0 until a sending turn.
    QCOMPARE(int(programImage[128]), 0);
    // Count 10000 becomes 0, a multiple of three.
    bench.tick();
    QCOMPARE(int(programImage[128]), 40);
}

void tst_AuxDialogFrame::offlineEditsReachOnlyTheImage()
{
    // The bench stays offline for the edits and the turns that follow.
    EffectsDialogBench bench;
    QVERIFY(bench.openDialog());
    // The typed time shows up in image byte 155 at once, as the check two lines below proves.
    QVERIFY(bench.edit(QStringLiteral("SpinBox_rev_delay"), EffectsDialogBench::Type, QStringLiteral("3.0")));
    QVERIFY(bench.edit(QStringLiteral("rev_tone_freq"), EffectsDialogBench::Slide, QStringLiteral("44")));
    QVERIFY(bench.edit(QStringLiteral("musSlider_16"), EffectsDialogBench::Slide, QStringLiteral("9")));
    QCOMPARE(int(programImage[155]), 25);
    // Sending turns while offline still let the tone frequency and music slider values reach the
    // image.
    bench.sendingTurn();
    bench.sendingTurn();
    QCOMPARE(int(programImage[168]), 44);
    QCOMPARE(int(programImage[2024]), 9);

    // Going online afterwards must not replay the offline edits: the turns below send no dialog
    // command.
    QVERIFY(bench.goOnline());
    bench.sendingTurn();
    bench.sendingTurn();
    bench.settle();
    QVERIFY(bench.dialogCommands().isEmpty());
}

void tst_AuxDialogFrame::algorithmAnswerLandsInTheReverbControls()
{
    EffectsDialogBench bench;
    QVERIFY(bench.goOnline());
    QVERIFY(bench.openDialog());
    // What the device holds for its reverb, all distinct from the dialog's.
    QByteArray program = bench.emulator().currentProgram();
    // Each value lands in one block byte of the device's program, listed in the same order in
    // bytes[].
    const int values[] = {90, 40, 7, 30, 66, 77, 3, 88, 2, 55, 0, 120, 99}; // block bytes 1..13
    // bytes[i] is the program offset that receives values[i]; for example bytes[0] is 154 and gets
    // 90.
    const int bytes[] = {154, 155, 160, 158, 168, 157, 167, 169, 170, 171, 172, 173, 174};
    for (int i = 0; i < 13; ++i)
        program[bytes[i]] = char(values[i]);
    bench.emulator().setProgramImage(0, program);
    EventRecorder events(EffectsDialogBench::device());

    // Picking index 3 of the reverb type list writes image byte 156 at once, before anything is
    // sent.
    QVERIFY(bench.edit(QStringLiteral("comboBox_rev_type"), EffectsDialogBench::Pick, QStringLiteral("3")));
    QCOMPARE(bench.control<QComboBox>(QStringLiteral("comboBox_rev_type"))->currentText(), QStringLiteral("Hall"));
    QCOMPARE(int(programImage[156]), 3);
    // The snapshot is taken after the pick, so byte 156 already reads 3 in the expected image.
    ProgramImage expected = programImage;
    bench.sendingTurn();
    // The sent command makes the emulated device answer with exactly one effect data block.
    QTRY_COMPARE(events.count(EV_EFFECT_DATA), 1);
    // "41 34 03": command 41, parameter 0x34 (52) and the type value 3.
    QCOMPARE(bench.dialogCommands(), QStringList{"41 34 03"});
    QCOMPARE(int(std::uint8_t(bench.emulator().currentProgram().at(156))), 3);

    // Only three of the thirteen device values reach programImage: bytes 154, 155 and 173 take 90,
    // 40 and 120; the others show only in the controls below.
    expected[154] = 90;
    expected[155] = 40;
    expected[173] = 120;
    QVERIFY(programImage == expected);
    // Each entry is an object name and the text bench.shown() must report for it after the answer.
    const QStringList shown = {"sldr1_rev_predelay=90",
                               "spinBox_rev_predelay=90ms",
                               "SpinBox_rev_delay=4.5s",
                               "SpinBox_rev_prehp_freq=350Hz",
                               "horizontalSlider_7=30",
                               "SpinBox_tone=3.0dB",
                               "SpinBox_rev_tone_freq=66%",
                               "SpinBox_filter=77%",
                               "low_pass_filter_SpinBox=11kHz",
                               "SpinBox_rev_Diffusion=88%",
                               "comrev_size=2",
                               "text_reflection_balance=55%",
                               "horizontalSlider_revVol_1=120",
                               "SpinBox_revVol=94%",
                               "SpinBox_Revspeed=99"};
    // Splitting at "=" gives the control name and its expected text.
    for (const QString &entry : shown) {
        const QStringList parts = entry.split(QLatin1Char('='));
        QCOMPARE(bench.shown(parts.at(0)), parts.at(1));
    }
    // Nothing of the answer goes back to the device.
    bench.sendingTurn();
    bench.sendingTurn();
    bench.settle();
    QCOMPARE(bench.dialogCommands().size(), 1);
}

void tst_AuxDialogFrame::dualEchoDerivesEcho2ThenTakesTheDevicesValues()
{
    EffectsDialogBench bench;
    QVERIFY(bench.goOnline());
    programImage[121] = 2; // echo 1 delay 104 ms, depth 60
    QVERIFY(bench.openDialog());
    bench.control<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
    bench.tick();
    // Before dual mode is chosen, the echo 2 delay slider is disabled.
    QVERIFY(!bench.control(QStringLiteral("sld1_echo_delay_2"))->isEnabled());
    // The device now holds echo values that differ from what the dialog derives, so the checks
    // below can tell the two apart.
    giveDeviceEchoValues(bench);
    EventRecorder events(EffectsDialogBench::device());

    // Picking dual echo derives echo 2 from echo 1 at once, shown as 100ms and 65.
    QVERIFY(bench.edit(QStringLiteral("comboBox_echo_type"), EffectsDialogBench::Pick, QStringLiteral("2")));
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo_delay_2")), QStringLiteral("100ms"));
    QCOMPARE(bench.shown(QStringLiteral("sldr1_echo_depth_2")), QStringLiteral("65"));
    // Only the mode byte 124 is written; the derived echo 2 delay is not, so byte 125 stays 0.
    QCOMPARE(int(programImage[124]), 2);
    QCOMPARE(int(programImage[125]), 0);
    // The tick enables the echo 2 controls and switches the labels to the echo 1 and echo 2 names.
    bench.tick();
    QVERIFY(bench.control(QStringLiteral("sld1_echo_delay_2"))->isEnabled());
    QVERIFY(bench.control(QStringLiteral("comecho2_to_REV_phase"))->isEnabled());
    QCOMPARE(bench.shown(QStringLiteral("label_79")), QStringLiteral("ECHO1 Delay"));
    QCOMPARE(bench.shown(QStringLiteral("label_111")), QStringLiteral("ECHO2 Depth"));

    // The snapshot lets the test name exactly which bytes the device's answer changes.
    const ProgramImage before = programImage;
    bench.sendingTurn();
    QTRY_COMPARE(events.count(EV_EFFECT_DATA), 1);
    // "41 15 02": command 41, parameter 0x15 (21) and mode 2; its answer is the one effect data
    // event above.
    QCOMPARE(bench.dialogCommands(), QStringList{"41 15 02"});
    // After the answer the controls show the device's values, not the ones derived from echo 1.
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo_delay_2")), QStringLiteral("190ms"));
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo_depth_2")), QStringLiteral("70%"));
    QCOMPARE(bench.shown(QStringLiteral("comboBox_echo_to_rev")), QStringLiteral("1"));
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo2_predelay")), QStringLiteral("33ms"));
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo1_to_MR_vol")), QStringLiteral("81%"));
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo2_subtap1_to_MR")), QStringLiteral("17%"));
    // Only bytes 125, 126, 123 and 138 take the device's values; 107 and 147, also set in the
    // emulator, stay as they were.
    ProgramImage expected = before;
    expected[125] = 45;
    expected[126] = 70;
    expected[123] = 1;
    expected[138] = 33;
    // The routing bytes wait until the values are next sent.
    QVERIFY(programImage == expected);
    // The answer is not echoed back: two more turns send nothing.
    bench.sendingTurn();
    bench.sendingTurn();
    bench.settle();
    QCOMPARE(bench.dialogCommands().size(), 1);

    // Mode 0 disables echo 2 again and puts the plain echo labels back after the tick.
    QVERIFY(bench.edit(QStringLiteral("comboBox_echo_type"), EffectsDialogBench::Pick, QStringLiteral("0")));
    bench.tick();
    QVERIFY(!bench.control(QStringLiteral("sld1_echo_delay_2"))->isEnabled());
    QCOMPARE(bench.shown(QStringLiteral("label_79")), QStringLiteral("ECHO Delay"));
    QCOMPARE(bench.shown(QStringLiteral("label_80")), QStringLiteral("ECHO Depth"));
    // Stereo keeps echo 2 off.
    QVERIFY(bench.edit(QStringLiteral("comboBox_echo_type"), EffectsDialogBench::Pick, QStringLiteral("1")));
    // The tick applies the stereo pick; echo 2 stays disabled as with mode 0.
    bench.tick();
    QVERIFY(!bench.control(QStringLiteral("spinBox_echo_depth_2"))->isEnabled());
}

void tst_AuxDialogFrame::openingAfterAnEchoReadBackShowsTheDevicesEchoValues()
{
    EffectsDialogBench bench;
    QVERIFY(bench.goOnline());
    giveDeviceEchoValues(bench);
    EventRecorder events(EffectsDialogBench::device());
    // The device answers a mode change before the dialog is opened.
    EffectsDialogBench::device()->readEffectBlock21(2);
    // The answer has arrived before the dialog exists; opening it must still show those values.
    QTRY_COMPARE(events.count(EV_EFFECT_DATA), 1);
    programImage[138] = 12; // the image's own echo 2 pre-delay
    const ProgramImage before = programImage;
    // Clearing the emulator's log before opening means the empty command list below covers only
    // what follows the opening.
    bench.emulator().clearLog();

    // Most echo values come from the answer read before opening, while the pre-delay comes from
    // the image's 12.
    QVERIFY(bench.openDialog());
    bench.control<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo_delay_2")), QStringLiteral("190ms"));
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo_depth_2")), QStringLiteral("70%"));
    QCOMPARE(bench.shown(QStringLiteral("comboBox_echo_to_rev")), QStringLiteral("1"));
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo1_to_MR_vol")), QStringLiteral("81%"));
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo2_subtap1_to_MR")), QStringLiteral("17%"));
    // Opening takes the echo 2 pre-delay from the image and writes nothing into it.
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo2_predelay")), QStringLiteral("12ms"));
    // Opening writes nothing into programImage.
    QVERIFY(programImage == before);
    bench.sendingTurn();
    bench.settle();
    // Opening queues nothing to send either.
    QCOMPARE(bench.dialogCommands(), QStringList());
}

void tst_AuxDialogFrame::acknowledgementsChangeNothing_data()
{
    // Each row gives the single byte the device will answer with; 21 and 52 match the parameter
    // ids 0x15 and 0x34 sent by the echo mode and reverb type tests.
    QTest::addColumn<int>("firstByte");
    QTest::newRow("echo tag") << 21;
    QTest::newRow("reverb tag") << 52;
}

void tst_AuxDialogFrame::acknowledgementsChangeNothing()
{
    QFETCH(int, firstByte);
    EffectsDialogBench bench;
    QVERIFY(bench.goOnline());
    QVERIFY(bench.openDialog());
    // A one-byte acknowledgement that happens to start like a block.
    bench.emulator().overrideReply(65, QByteArray(1, char(firstByte)));
    // Command 65 is 0x41, the dialog's parameter command, so the reverb volume change below gets
    // the one-byte reply.
    EventRecorder events(EffectsDialogBench::device());
    // Slide to 50, sent as "41 30 32" with 0x32 being 50.
    QVERIFY(bench.edit(QStringLiteral("sldr1_rev_vol"), EffectsDialogBench::Slide, QStringLiteral("50")));
    const ProgramImage before = programImage;
    const QString delay2 = bench.shown(QStringLiteral("spinBox_echo_delay_2"));
    const QString time = bench.shown(QStringLiteral("SpinBox_rev_delay"));

    bench.sendingTurn();
    // The command goes out as usual; the test then checks that the short reply is not taken for an
    // effect block.
    QTRY_COMPARE(bench.dialogCommands(), QStringList{"41 30 32"});
    bench.settle();
    // No effect data event, a first block byte still 0, an unchanged image and unchanged texts
    // show that the reply was ignored.
    QCOMPARE(events.count(EV_EFFECT_DATA), 0);
    QCOMPARE(int(EffectsDialogBench::device()->effectBlock()[0]), 0);
    QVERIFY(programImage == before);
    QCOMPARE(bench.shown(QStringLiteral("spinBox_echo_delay_2")), delay2);
    QCOMPARE(bench.shown(QStringLiteral("SpinBox_rev_delay")), time);
}

void tst_AuxDialogFrame::coversFollowThePanelLock_data()
{
    QTest::addColumn<QByteArray>("lock"); // device parameters 0..3
    QTest::addColumn<QStringList>("covers");

    const QStringList none;
    // A first byte of 00 leaves everything uncovered even with every other option bit set.
    QTest::newRow("unlocked, options set") << QByteArray::fromHex("00ffffff") << none;
    QTest::newRow("effects") << QByteArray::fromHex("01040000") << QStringList{"HTR_com_2", "HTR_com"};
    QTest::newRow("microphones") << QByteArray::fromHex("01020000") << QStringList{"HTR_mic_2"};
    QTest::newRow("music") << QByteArray::fromHex("01000200") << QStringList{"HTR_mus"};
    QTest::newRow("main") << QByteArray::fromHex("01000001") << QStringList{"HTR_main"};
    QTest::newRow("surround") << QByteArray::fromHex("01800000") << QStringList{"HTR_surr"};
    QTest::newRow("subwoofer and centre") << QByteArray::fromHex("0100a000") << QStringList{"HTR_sub", "HTR_cent"};
    // Every bit set in parameters 1 to 3 shows all eight covers.
    QTest::newRow("everything") << QByteArray::fromHex("01ffffff")
                                << QStringList{"HTR_mic_2", "HTR_mus",  "HTR_main",  "HTR_surr",
                                               "HTR_sub",   "HTR_cent", "HTR_com_2", "HTR_com"};
}

void tst_AuxDialogFrame::coversFollowThePanelLock()
{
    QFETCH(QByteArray, lock);
    QFETCH(QStringList, covers);
    // Offline bench: the lock comes only from setDeviceParam below.
    EffectsDialogBench bench(EffectsDialogBench::Line::Usb, false);
    QVERIFY(bench.openDialog());
    const QStringList all = {"HTR_mic_2", "HTR_mus",  "HTR_main",  "HTR_surr",
                             "HTR_sub",   "HTR_cent", "HTR_com_2", "HTR_com"};
    // All eight covers start hidden whatever the row.
    for (const QString &cover : all)
        QVERIFY(bench.control(cover)->isHidden());

    // Each byte of the row is written to device parameter i, for i from 0 up to the row's length.
    for (int i = 0; i < lock.size(); ++i)
        EffectsDialogBench::model()->setDeviceParam(static_cast<unsigned char>(i),
                                                    static_cast<unsigned char>(lock.at(i)));
    // The covers change only at the tick, not at setDeviceParam.
    bench.tick();
    // A cover must be hidden exactly when the row does not list it, so this catches covers shown
    // too many as well as too few.
    for (const QString &cover : all)
        QVERIFY2(bench.control(cover)->isHidden() != covers.contains(cover), qPrintable(cover));

    // The lock taken off hides them all again.
    EffectsDialogBench::model()->setDeviceParam(0, 0);
    // Parameter 0 set to 0 alone hides every cover, with parameters 1 to 3 left as the row set
    // them.
    bench.tick();
    for (const QString &cover : all)
        QVERIFY(bench.control(cover)->isHidden());
}

void tst_AuxDialogFrame::altMTogglesTheModulationRowsAndOtherKeysDoNothing()
{
    EffectsDialogBench bench(EffectsDialogBench::Line::Usb, false);
    QVERIFY(bench.openDialog());
    AuxDialog *dialog = bench.dialog();
    const QStringList rows = {"label_119", "horizontalSlider_Revspeed",  "SpinBox_Revspeed",
                              "label_120", "horizontalSlider_RevPreset", "SpinBox_RevsPreset"};
    // Counts how many of the six modulation controls are hidden, so 6 means all hidden and 0 means
    // all shown.
    const auto hidden = [&] {
        int count = 0;
        for (const QString &row : rows)
            count += bench.control(row)->isHidden() ? 1 : 0;
        return count;
    };
    // The first Alt+M changes nothing, and Ctrl+Alt+M is ignored and does not count as a press.
    QCOMPARE(hidden(), 6);
    QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(hidden(), 6);
    QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier | Qt::ControlModifier);
    QCOMPARE(hidden(), 6);
    // The next plain Alt+M shows all six rows, and the one after hides them again.
    QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(hidden(), 0);
    QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(hidden(), 6);

    // Neither Escape nor Return closes the dialog.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(dialog->isVisible());
}

void tst_AuxDialogFrame::closingTellsThePagesToReload()
{
    EffectsDialogBench bench(EffectsDialogBench::Line::Usb, false);
    QVERIFY(bench.openDialog());
    EventRecorder events(EffectsDialogBench::device());
    // The close button hides the dialog and posts EV_AUX_DIALOG_CLOSED with both arguments 0
    // twice.
    QTest::mouseClick(bench.control(QStringLiteral("pushButton_2")), Qt::LeftButton);
    QVERIFY(!bench.dialog()->isVisible());
    QCOMPARE(events.count(EV_AUX_DIALOG_CLOSED, 0, 0), 2);

    events.events.clear();
    // A direct close() posts the event once, unlike the button above.
    bench.dialog()->show();
    QVERIFY(bench.dialog()->close());
    QCOMPARE(events.count(EV_AUX_DIALOG_CLOSED, 0, 0), 1);
}

void tst_AuxDialogFrame::otherEventsLeaveTheControls()
{
    EffectsDialogBench bench(EffectsDialogBench::Line::Usb, false);
    QVERIFY(bench.openDialog());
    // The image changes behind the dialog's back; the events below must not load them into the
    // controls.
    programImage[152] = 3;
    programImage[2020] = 10;
    programImage[ImageOffset::MUSIC_LINK] = 1;
    // Program loaded, connected, dialog closed and show page all pass without re-reading the
    // controls.
    for (int event : {int(EV_PROGRAM_LOADED), int(EV_CONNECTED), int(EV_AUX_DIALOG_CLOSED), int(EV_SHOW_PAGE)})
        EffectsDialogBench::device()->notifyRefresh(event, 0, 0);
    QCoreApplication::processEvents();
    // 41 is the volume shown before byte 152 was set to 3.
    QCOMPARE(bench.shown(QStringLiteral("sldr1_rev_vol")), QStringLiteral("41"));
    QCOMPARE(bench.shown(QStringLiteral("comp1_Slider_11")), QStringLiteral("0"));
    QVERIFY(!bench.control<QCheckBox>(QStringLiteral("checkBoxlinmus"))->isChecked());
    // Event 448 re-reads the link flags, and only them.
    EffectsDialogBench::device()->notifyRefresh(EV_LINK_CHANGED, 0, 0);
    QCoreApplication::processEvents();
    QVERIFY(bench.control<QCheckBox>(QStringLiteral("checkBoxlinmus"))->isChecked());
    QCOMPARE(bench.shown(QStringLiteral("sldr1_rev_vol")), QStringLiteral("41"));
}

void tst_AuxDialogFrame::textsFollowTheLanguageAtTheNextTick()
{
    // Object, Chinese text, English text; lists give their items joined by "|".
    const QStringList table = {
        "label_121|高级参数设置|Advanced Setting",
        "groupBox_phase_5|模式|Mode",
        "comboBox_echo_type|单回声|立体声|双回声|Mono|Stereo|Dual",
        "label_18|回声音量|EchoVol",
        "groupBox_phase_2|相位|Phase",
        "label_41|相位|Phase",
        "label_63|相位|Phase",
        "groupBox_phase_3|相位|Phase",
        "groupBox_11|回声1|Echo1",
        "groupBox_3|回声1|Echo1",
        "groupBox_12|回声2|Echo2",
        "groupBox_4|回声2|Echo2",
        "label_112|延时|Delay",
        "label_111|重复次数|Depth",
        "label_113|预延时|Pre-Delay",
        "label_114|预延时|Pre-Delay",
        "label_116|预延时|Pre-Delay",
        "label_47|回声到左声道音量|Echo to L Vol",
        "label_57|回声到左声道音量|Echo to L Vol",
        "label_42|回声到右声道音量|Echo to R Vol",
        "label_51|回声到右声道音量|Echo to R Vol",
        "label_9|低频阻尼|L-Damp",
        "label_4|低频阻尼|L-Damp",
        "label_10|高频阻尼|H-Damp",
        "label_5|高频阻尼|H-Damp",
        "label_6|高频阻尼|H-Damp",
        "comecho1_to_ML_phase|0度|180度|0°|180°",
        "comecho2_to_REV_phase|0度|180度|0°|180°",
        "label_17|回声到混响|Echo to Reverb",
        "comboBox_echo_to_rev|关|开|OFF|ON",
        "label_45|回声到混响音量|Echo to Reverb Vol",
        "label_56|回声到混响音量|Echo to Reverb Vol",
        "groupBox_phase_4|预置模式|Algorithm",
        "comboBox_rev_type|关|房间|小厅|大厅|教堂|大教堂|人声|OFF|Room|Small Hall|Hall|Church|Cathedral|Vocal",
        "label_115|混响音量|Reverb Vol",
        "label_117|混响时间|Time",
        "label_69|早期反射声散射度|Difusion",
        "label_73|空间大小|Room Size",
        "comrev_size|小|中|大|Small|Middle|Large",
        "label_76|早期反射声/混响平衡|Early reflect/Reverb",
        "label_68|音调频率|Tone Freq",
        "label_7|音调增益|Tone Gain",
        "label_118|混响温暖度|Warmth",
        "label_119|混响调制速度|speed",
        "label_120|混响预设|Pre-Reverb",
        "pushButton_2|关\n闭|C\nl\no\ns\ne",
    };
    // Returns a list's items, or the single text of a label, button or group box; every row of the
    // table names one of these.
    const auto textsOf = [](QWidget *widget) {
        if (auto *list = qobject_cast<QComboBox *>(widget)) {
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items.append(list->itemText(i));
            return items;
        }
        if (auto *label = qobject_cast<QLabel *>(widget))
            return QStringList{label->text()};
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return QStringList{button->text()};
        return QStringList{qobject_cast<QGroupBox *>(widget)->title()};
    };

    EffectsDialogBench bench(EffectsDialogBench::Line::Usb, false);
    // The Chinese interface is set before opening, so the dialog first shows Chinese texts.
    EffectsDialogBench::device()->setChineseUi(true);
    QVERIFY(bench.openDialog());
    auto *tabs = bench.control<QTabWidget>(QStringLiteral("tabWidget"));
    auto *revType = bench.control<QComboBox>(QStringLiteral("comboBox_rev_type"));
    // Index 5 is chosen so the check further down can prove a language switch keeps each list's
    // selection.
    revType->setCurrentIndex(5);
    // The first pass needs no switch; the second switches to English and the third back to
    // Chinese.
    for (bool chinese : {true, false, true}) {
        if (chinese != EffectsDialogBench::device()->isChineseUi()) {
            EffectsDialogBench::device()->setChineseUi(chinese);
            // Nothing changes before the tick.
            QCOMPARE(tabs->tabText(0), QString::fromUtf8(chinese ? "Echo" : "回声"));
            // The tick applies the new language.
            bench.tick();
        }
        QCOMPARE(tabs->tabText(0), QString::fromUtf8(chinese ? "回声" : "Echo"));
        QCOMPARE(tabs->tabText(1), QString::fromUtf8(chinese ? "混响" : "Reverb"));
        // The first field is the object name, and the remaining fields are split in half: the
        // first half Chinese, the second English.
        for (const QString &row : table) {
            const QStringList parts = row.split(QLatin1Char('|'));
            // For example "comboBox_echo_type" has seven fields, so items is 3: fields 1 to 3 are
            // Chinese and 4 to 6 English.
            const int items = (parts.size() - 1) / 2;
            const QStringList expected = chinese ? parts.mid(1, items) : parts.mid(1 + items);
            QCOMPARE(textsOf(bench.control(parts.at(0))), expected);
        }
        const QString mute = QString::fromUtf8(chinese ? "静音" : "Mute");
        QCOMPARE(bench.control<QAbstractSpinBox>(QStringLiteral("spinBox_echo_vol"))->specialValueText(), mute);
        QCOMPARE(bench.control<QAbstractSpinBox>(QStringLiteral("spinBox_rev_vol"))->specialValueText(), mute);
        QCOMPARE(bench.control<QSpinBox>(QStringLiteral("spinBox_rev_predelay"))->suffix(),
                 QString::fromUtf8(chinese ? "毫秒" : "ms"));
        QCOMPARE(bench.control<QDoubleSpinBox>(QStringLiteral("SpinBox_rev_delay"))->suffix(),
                 QString::fromUtf8(chinese ? "秒" : "s"));
        // The mode's labels stand over the plain ones.
        QCOMPARE(bench.shown(QStringLiteral("label_79")), QString::fromUtf8(chinese ? "延时" : "ECHO Delay"));
        QCOMPARE(bench.shown(QStringLiteral("label_80")), QString::fromUtf8(chinese ? "重复次数" : "ECHO Depth"));
        // Lists keep their place; the areas the switch does not reach stay Chinese.
        QCOMPARE(revType->currentIndex(), 5);
        // These texts read the same in both languages.
        QCOMPARE(bench.shown(QStringLiteral("label_83")), QStringLiteral("阀值左"));
        QCOMPARE(bench.control<QComboBox>(QStringLiteral("Lmus_switch"))->itemText(1), QStringLiteral("开"));
        QCOMPARE(bench.control<QComboBox>(QStringLiteral("comecho1_subtap1_to_ML_phase"))->itemText(1),
                 QStringLiteral("180 度"));
        QCOMPARE(bench.shown(QStringLiteral("label_33")), QStringLiteral("回声低切"));
    }
}

void tst_AuxDialogFrame::textsFitAndReadOnBothTabs()
{
    // The suite's check sees the tab a dialog opens on; the other one is measured here,
    // with the program's fonts and skin, and with echo 2 in use.
    installFontSubstitutions();
    EffectsDialogBench bench;
    applySkin(bench.host());
    QVERIFY(bench.openDialog());
    // Mode byte 124 set to 2 and a reload from the image bring the echo 2 controls into use for
    // the measuring.
    programImage[124] = 2;
    bench.dialog()->loadFromImage();
    auto *tabs = bench.control<QTabWidget>(QStringLiteral("tabWidget"));
    for (bool chinese : {false, true}) {
        EffectsDialogBench::device()->setChineseUi(chinese);
        bench.tick();
        // One check per language collects the failures of both tabs together.
        TextFitCheck check(chinese ? QStringLiteral("Chinese") : QStringLiteral("English"));
        for (int tab : {0, 1}) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            check.checkDialog(bench.dialog());
        }
        // Every failure is printed before the verdict, so one run shows them all.
        for (const QString &failure : check.failures())
            qWarning().noquote() << failure;
        // More than 60 measured texts show that the check actually reached the dialog's controls.
        QVERIFY2(check.measured() > 60, qPrintable(QString::number(check.measured())));
        QVERIFY(check.failures().isEmpty());
    }
}

void tst_AuxDialogFrame::reopeningStartsAfreshAndStillSendsWhatWasPending()
{
    EffectsDialogBench bench;
    QVERIFY(bench.goOnline());
    // DialogCloser runs each registered answer when a dialog of that class is shown by the F12
    // key.
    DialogCloser closer;
    AuxDialog *seen = nullptr;
    // First opening: a change just before closing with the window's close control.
    closer.answerNext(QStringLiteral("AuxDialog"), [&](QDialog *dialog) {
        // The dialog is kept so the second opening can be shown to reuse the same object.
        seen = qobject_cast<AuxDialog *>(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
        QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
        dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
        auto *slider = dialog->findChild<QAbstractSlider *>(QStringLiteral("horizontalSlider_9"));
        // Mouse focus is given before the change, as bench.focus() does in the other tests.
        slider->setFocus(Qt::MouseFocusReason);
        slider->setValue(40);
        dialog->close();
    });
    // F12 on the host opens the dialog; the answer above edits it and closes it.
    QTest::keyClick(bench.host(), Qt::Key_F12);
    QVERIFY(seen);
    QVERIFY(!seen->isVisible());
    // The damping edit is still pending after the close: byte 128 is 0.
    QCOMPARE(int(programImage[128]), 0);

    // Meanwhile another page changes a value the dialog shows.
    programImage[152] = 11;
    bool checked = false;
    // The second opening checks the fresh state on the same dialog object.
    closer.answerNext(QStringLiteral("AuxDialog"), [&](QDialog *dialog) {
        QCOMPARE(dialog, static_cast<QDialog *>(seen));
        auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        // Index 1 is the reverb tab, while the first opening left tab 0 current.
        QCOMPARE(tabs->currentIndex(), 1);
        // The modulation rows start hidden again.
        QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("horizontalSlider_Revspeed"))->isHidden());
        // The reverb volume is re-read from the image and shows 11.
        QCOMPARE(dialog->findChild<QAbstractSlider *>(QStringLiteral("sldr1_rev_vol"))->value(), 11);
        // The pending damping keeps its value.
        QCOMPARE(dialog->findChild<QAbstractSlider *>(QStringLiteral("horizontalSlider_9"))->value(), 40);
        // The first Alt+M of this opening still changes nothing visible.
        QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
        // The Alt+M count is reset on reopening, so one press still leaves the rows hidden.
        QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("SpinBox_RevsPreset"))->isHidden());
        checked = true;
        dialog->close();
    });
    QTest::keyClick(bench.host(), Qt::Key_F12);
    QVERIFY(checked);
    // Both answers ran, one per opening.
    QCOMPARE(closer.count(), 2);

    // The closed dialog still ticks: the change goes out and lands in the image.
    bench.sendingTurn();
    // "41 1a 28": parameter 0x1a (26), value 0x28 (40), the damping set in the first opening.
    QTRY_COMPARE(bench.dialogCommands(), QStringList{"41 1a 28"});
    QCOMPARE(int(programImage[128]), 40);
}

void tst_AuxDialogFrame::destroyedDialogLeavesTheModel()
{
    EffectsDialogBench bench(EffectsDialogBench::Line::Usb, false);
    QVERIFY(bench.openDialog());
    AuxDialog *dialog = bench.dialog();
    // After destruction the device no longer holds the dialog, so detach() finds nothing and
    // returns false.
    bench.destroyDialog();
    QVERIFY(!EffectsDialogBench::device()->detach(dialog));
    // A call to the destroyed dialog would be caught by the address sanitiser.
    EffectsDialogBench::device()->notifyTimeOut();
    // A timeout and an effect data refresh must not reach the destroyed dialog.
    EffectsDialogBench::device()->notifyRefresh(EV_EFFECT_DATA, 0, 0);
}

// QTEST_MAIN creates the application and runs every private slot of the class in declaration
// order.
QTEST_MAIN(tst_AuxDialogFrame)
#include "tst_auxdialogframe.moc"

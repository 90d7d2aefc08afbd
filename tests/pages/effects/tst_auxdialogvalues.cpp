/*
 * Drives every family of the effects dialog's controls through one shared, online bench. It checks
 * how what a control shows, the raw value stored in the program image and the hex command sent on
 * the sending turn convert into each other. The table-driven test edits one control and sorts
 * image bytes into those written at once, those written only on the turn and those never written,
 * then compares the command text. Round-trip tests type each displayed text back and expect the
 * same raw value, and out-of-range tests check what the boxes correct to. The last two tests check
 * that a real wheel turn counts as an edit and that changes made by code without focus do not.
 */
#include "EffectsDialogTesting.h"

#include "device/DisplayUnits.h"
#include "device/ValueTables.h"

#include <QSpontaneKeyEvent>
#include <QWheelEvent>

// Every family of controls of the effects dialog, edited on a focused dialog against the
// device emulator: what is stored, what lands in the image at once and on the sending
// turn, and the exact command of that turn.
class tst_AuxDialogValues : public QObject
{
    Q_OBJECT

    std::unique_ptr<EffectsDialogBench> m_bench;

private slots:
    // One dialog, online, serves every case; each starts from the base image.
    void initTestCase()
    {
        // The bench is built once for all cases, so going online and opening the dialog happen a
        // single time; if either QVERIFY fails here, QtTest runs none of the test functions.
        m_bench = std::make_unique<EffectsDialogBench>();
        QVERIFY(m_bench->goOnline());
        QVERIFY(m_bench->openDialog());
    }
    // QtTest calls this before every test function and before every data row, so each row starts
    // from the base image; rows that expect a byte to still hold its old value rely on that.
    void init() { m_bench->reset(); }
    // Frees the bench, and with it the dialog, as soon as the last case has run.
    void cleanupTestCase() { m_bench.reset(); }

    void editsReachTheImageAndTheDevice_data();
    void editsReachTheImageAndTheDevice();
    void typedTextsReadBackAsTheirRawValue_data();
    void typedTextsReadBackAsTheirRawValue();
    void everyWarmthPercentageShowsBackAsTyped();
    void outOfRangeTypingStoresWhatTheBoxShows_data();
    void outOfRangeTypingStoresWhatTheBoxShows();
    void wheelTurnIsAnEditThatIsSent_data();
    void wheelTurnIsAnEditThatIsSent();
    void unfocusedChangesAreNotEdits();
};

// Each command string is space-separated two-digit hex: two leading bytes fixed by the control,
// then the value, with 16-bit values sent low byte first. For example, centre attack 300 is stored
// as 44 + 1·256 and goes out as 2c 01.
void tst_AuxDialogValues::editsReachTheImageAndTheDevice_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("linkByte");      // set to 1 before the edit; -1 for none
    QTest::addColumn<QString>("atOnce");    // image bytes the edit writes
    QTest::addColumn<QString>("onSend");    // image bytes only the sending turn writes
    QTest::addColumn<QString>("untouched"); // image bytes neither writes
    QTest::addColumn<QString>("shows");     // control=text afterwards
    QTest::addColumn<QStringList>("sent");

    using B = EffectsDialogBench;
    // Echo.
    QTest::newRow("echo volume typed to mute") << "spinBox_echo_vol" << int(B::Type) << "-30.5" << -1 << "119=0"
                                               << ""
                                               << ""
                                               << "spinBox_echo_vol=Mute" << QStringList{"41 10 00"};
    // With -30.5 typed as Mute storing 0, -30.0 storing 1 and 0.0 dB storing 61, echo volume fits
    // half-decibel steps counted up from -30.5; 61 goes out as 3d.
    QTest::newRow("echo volume -30.0 dB") << "spinBox_echo_vol" << int(B::Type) << "-30.0" << -1 << "119=1"
                                          << ""
                                          << ""
                                          << "sldr1_echo_vol=1" << QStringList{"41 10 01"};
    QTest::newRow("echo volume 0.0 dB") << "sldr1_echo_vol" << int(B::Slide) << "61" << -1 << "119=61"
                                        << ""
                                        << ""
                                        << "spinBox_echo_vol=0.0dB" << QStringList{"41 10 3d"};
    // 348 ms stores 124 and slider 250 shows 600 ms, which fits 100 ms plus 2 ms a step. 347 ms
    // gives 123.5 steps and stores 123, the half being dropped.
    QTest::newRow("echo delay 348 ms") << "spinBox_echo_delay" << int(B::Type) << "348" << -1 << "121=124"
                                       << ""
                                       << ""
                                       << "sld1_echo_delay=124" << QStringList{"41 12 7c"};
    QTest::newRow("echo delay 347 ms truncates") << "spinBox_echo_delay" << int(B::Type) << "347" << -1 << "121=123"
                                                 << ""
                                                 << ""
                                                 << "sld1_echo_delay=123" << QStringList{"41 12 7b"};
    QTest::newRow("echo delay slider 250") << "sld1_echo_delay" << int(B::Slide) << "250" << -1 << "121=250"
                                           << ""
                                           << ""
                                           << "spinBox_echo_delay=600ms" << QStringList{"41 12 fa"};
    QTest::newRow("echo phase 180") << "btn_echo_phase_180" << int(B::Click) << "" << -1 << "120=1"
                                    << ""
                                    << ""
                                    << "" << QStringList{"41 11 01"};
    QTest::newRow("echo to reverb on") << "comboBox_echo_to_rev" << int(B::Pick) << "1" << -1 << "123=1"
                                       << ""
                                       << ""
                                       << "" << QStringList{"41 14 01"};
    QTest::newRow("echo 1 predelay") << "spinBox_echo_predelay" << int(B::Type) << "77" << -1 << "137=77"
                                     << ""
                                     << ""
                                     << "sldr1_echo_predelay=77" << QStringList{"41 1e 4d"};
    // Nothing is written at the edit; the damping reaches byte 128 only on the sending turn, and
    // 40 goes out as 28.
    QTest::newRow("echo 1 low damping on the turn only") << "horizontalSlider_9" << int(B::Slide) << "40" << -1 << ""
                                                         << "128=40"
                                                         << ""
                                                         << "spinBox_horizontal=40%" << QStringList{"41 1a 28"};
    // The high damping typed as 33 is also deferred to the turn, and the slider picks up the typed
    // value at once.
    QTest::newRow("echo 1 high damping") << "spinBox_Slider_10" << int(B::Type) << "33" << -1 << ""
                                         << "127=33"
                                         << ""
                                         << "horizontalSlider_10=33" << QStringList{"41 18 21"};
    // Picking slope 5 sends the whole filter: the frequency word 35 (23 00) and then the slope 05.
    // Yet only the slope byte 133 is written, and only on the turn; 131 and 132 are never
    // rewritten.
    QTest::newRow("echo low cut slope sends the filter whole") << "comboBox_echo_LPS" << int(B::Pick) << "5" << -1 << ""
                                                               << "133=5"
                                                               << "131=35,132=0"
                                                               << "" << QStringList{"41 1c 23 00 05"};
    // Slider 380 is the word 124 + 1·256, shown as 15400 Hz; byte 136 goes out as the third value
    // byte, 00, but is never written.
    QTest::newRow("echo high cut frequency")
        << "echo_HPFSlider_13" << int(B::Slide) << "380" << -1 << ""
        << "134=124,135=1"
        << "136=0"
        << "echo_HPFspinBox_2=15400Hz"
        << QStringList{"41 1d 7c 01 00"};
    // The send to main right is deferred like the damping: byte 107 becomes 70 on the turn, sent
    // as 46.
    QTest::newRow("echo 1 to main right") << "echo1_to_MR_vol" << int(B::Slide) << "70" << -1 << ""
                                          << "107=70"
                                          << ""
                                          << "spinBox_echo1_to_MR_vol=70%" << QStringList{"41 21 46"};
    QTest::newRow("echo 1 to reverb phase") << "comecho1_to_REV_phase" << int(B::Pick) << "1" << -1 << ""
                                            << "111=1"
                                            << ""
                                            << "" << QStringList{"41 25 01"};
    QTest::newRow("echo 2 tap delay") << "spinBox_echo2_subtap1_delay" << int(B::Type) << "12" << -1 << ""
                                      << "145=12"
                                      << ""
                                      << "echo2_subtap1_delay_percent=12" << QStringList{"41 46 0c"};

    // Reverb.
    QTest::newRow("reverb volume mute") << "sldr1_rev_vol" << int(B::Slide) << "0" << -1 << "152=0"
                                        << ""
                                        << ""
                                        << "spinBox_rev_vol=Mute" << QStringList{"41 30 00"};
    QTest::newRow("reverb phase 180") << "btn_rev_phase_180" << int(B::Click) << "" << -1 << "153=1"
                                      << ""
                                      << ""
                                      << "" << QStringList{"41 31 01"};
    // 6.0 s stores 55 and slider 0 shows 0.5 s, which fits 0.1 s a step up from 0.5 s over the
    // 0..55 range used in the round-trip table.
    QTest::newRow("reverb time 6.0 s") << "SpinBox_rev_delay" << int(B::Type) << "6.0" << -1 << "155=55"
                                       << ""
                                       << ""
                                       << "sldr1_rev_delay=55" << QStringList{"41 33 37"};
    QTest::newRow("reverb time slider 0") << "sldr1_rev_delay" << int(B::Slide) << "0" << -1 << "155=0"
                                          << ""
                                          << ""
                                          << "SpinBox_rev_delay=0.5s" << QStringList{"41 33 00"};
    QTest::newRow("reverb pre-delay") << "sldr1_rev_predelay" << int(B::Slide) << "90" << -1 << "154=90"
                                      << ""
                                      << ""
                                      << "spinBox_rev_predelay=90ms" << QStringList{"41 32 5a"};
    // Warmth 100 % stores 128 in the image, yet its slider shows 127, and 0 % stores 1 rather than
    // 0.
    QTest::newRow("warmth 100 % is 128") << "SpinBox_revVol" << int(B::Type) << "100" << -1 << ""
                                         << "173=128"
                                         << ""
                                         << "horizontalSlider_revVol_1=127" << QStringList{"41 50 80"};
    QTest::newRow("warmth 0 % is 1") << "SpinBox_revVol" << int(B::Type) << "0" << -1 << ""
                                     << "173=1"
                                     << ""
                                     << "horizontalSlider_revVol_1=1" << QStringList{"41 50 01"};
    // Raw 9 shows the text 'off ' with a trailing space, and the expected text keeps that space.
    QTest::newRow("pre low-pass off") << "rev_pre_low_pass_filter" << int(B::Slide) << "9" << -1 << ""
                                      << "167=9"
                                      << ""
                                      << "low_pass_filter_SpinBox=off " << QStringList{"41 3a 09"};
    QTest::newRow("pre low-pass 12 kHz") << "rev_pre_low_pass_filter" << int(B::Slide) << "4" << -1 << ""
                                         << "167=4"
                                         << ""
                                         << "low_pass_filter_SpinBox=12kHz" << QStringList{"41 3a 04"};
    QTest::newRow("pre high-pass 1000 Hz") << "rev_prehp_freq" << int(B::Slide) << "20" << -1 << ""
                                           << "160=20"
                                           << ""
                                           << "SpinBox_rev_prehp_freq=1000Hz" << QStringList{"41 3e 14"};
    // Typing 0 in the pre high-pass box gives the same 'off' text that the box shows for raw 0.
    QTest::newRow("pre high-pass off") << "SpinBox_rev_prehp_freq" << int(B::Type) << "0" << -1 << ""
                                       << "160=0"
                                       << ""
                                       << "SpinBox_rev_prehp_freq=off" << QStringList{"41 3e 00"};
    // -6.5 stores 11; with the 0..48 tone range of the round-trip table, this fits half-decibel
    // steps up from -12 dB.
    QTest::newRow("tone gain") << "SpinBox_tone" << int(B::Type) << "-6.5" << -1 << ""
                               << "158=11"
                               << ""
                               << "horizontalSlider_7=11" << QStringList{"41 38 0b"};
    // Balance is a 16-bit value even at 100, so two bytes are written (100, 0) and sent as 64 00.
    QTest::newRow("balance 100 is a word") << "reflection_balance" << int(B::Slide) << "100" << -1 << ""
                                           << "171=100,172=0"
                                           << ""
                                           << "text_reflection_balance=100%" << QStringList{"41 3f 64 00"};
    QTest::newRow("room size") << "comrev_size" << int(B::Pick) << "2" << -1 << ""
                               << "170=2"
                               << ""
                               << "" << QStringList{"41 3d 02"};
    // Unlike most reverb picks, the algorithm is written to byte 156 at the edit itself.
    QTest::newRow("algorithm asks for its values") << "comboBox_rev_type" << int(B::Pick) << "3" << -1 << "156=3"
                                                   << ""
                                                   << ""
                                                   << "" << QStringList{"41 34 03"};
    // Only the slope byte 166 is written, and only on the turn; the frequency word 138 + 1·256
    // kept in 164 and 165 goes out in front of it unchanged.
    QTest::newRow("reverb high cut slope only") << "rev_HPScomboBox_4" << int(B::Pick) << "7" << -1 << ""
                                                << "166=7"
                                                << "164=138,165=1"
                                                << "" << QStringList{"41 36 8a 01 07"};
    QTest::newRow("reverb threshold") << "horizontalSlider_11" << int(B::Slide) << "100" << -1 << ""
                                      << "159=100"
                                      << ""
                                      << "label_12=100" << QStringList{"41 39 64"};
    // The gate slider never writes an image byte, and its command starts with d9 instead of the 41
    // of the other reverb controls; 50 is sent as 32.
    QTest::newRow("reverb gate is acknowledged, never stored")
        << "horizontalSlider_8" << int(B::Slide) << "50" << -1 << ""
        << ""
        << ""
        << "text_label8=50" << QStringList{"d9 07 32"};

    // Compressors and links.
    QTest::newRow("music L attack, unlinked") << "musSlider_14" << int(B::Slide) << "64" << -1 << ""
                                              << "2022=64,2023=0"
                                              << "2029=0"
                                              << "musSlider_15=0" << QStringList{"33 02 40 00"};
    // With the music link byte set, the partner slider follows on screen, yet neither partner
    // byte, 2029 nor 2030, is written, and a single command goes out.
    QTest::newRow("music L attack, linked: the partner shows it, only L is sent")
        << "musSlider_14" << int(B::Slide) << "64" << int(ImageOffset::MUSIC_LINK) << ""
        << "2022=64,2023=0"
        << "2029=0,2030=0"
        << "musSlider_15=64" << QStringList{"33 02 40 00"};
    // -20.0 dBu stores 40. With -25.0 at 30, -10.0 at 60 and -0.5 at 79 in other rows, thresholds
    // fit half-decibel steps up from -40 dBu, so the 0..80 range ends at 0 dBu.
    QTest::newRow("music L threshold -20.0 dBu") << "compSpinBox_12" << int(B::Type) << "-20.0" << -1 << "2020=40"
                                                 << ""
                                                 << "2027=0"
                                                 << "comp1_Slider_11=40" << QStringList{"31 02 28"};
    QTest::newRow("music R ratio 8:1") << "comp_comboBox_4" << int(B::Pick) << "2" << -1 << "2028=2"
                                       << ""
                                       << ""
                                       << "comp1_Slider_20=2" << QStringList{"32 03 02"};
    QTest::newRow("mic B ratio 4:1") << "comp_comboBox_2" << int(B::Pick) << "2" << -1 << "2014=2"
                                     << ""
                                     << ""
                                     << "comp1_Slider_18=2" << QStringList{"32 01 02"};
    // Unlike the music attack link, the mic link writes both records at the edit (2005 and 2012);
    // one command still goes out.
    QTest::newRow("mic A soft knee 2, linked: both records, only A is sent")
        << "AMIC_switch" << int(B::Pick) << "3" << int(ImageOffset::MIC_LINK) << "2005=3,2012=3"
        << ""
        << ""
        << "BMIC_switch=3" << QStringList{"30 00 03"};
    // The main link also writes both records at once, 2034 and 2041, and raw 30 shows as -25.0
    // dBu.
    QTest::newRow("main R threshold, linked: both records")
        << "comp1_Slider_14" << int(B::Slide) << "30" << int(ImageOffset::MAIN_LINK) << "2034=30,2041=30"
        << ""
        << ""
        << "compSpinBox_14=-25.0dBu" << QStringList{"31 08 1e"};
    // The expected release text is built from releaseTimeS(99) with three decimals and a capital
    // S, so it follows that function rather than a fixed number.
    QTest::newRow("surround R release") << "surrSlider_21" << int(B::Slide) << "99" << -1 << ""
                                        << "2073=99,2074=0"
                                        << ""
                                        << "spinBox_surr17=" + QString::number(releaseTimeS(99), 'f', 3) + "S"
                                        << QStringList{"34 0a 63 00"};
    // 500 ms is the word 244 + 1·256, written to 2010 and 2011 on the turn and sent low byte first
    // as f4 01.
    QTest::newRow("mic A release in ms") << "spinBox_mic3" << int(B::Type) << "500" << -1 << ""
                                         << "2010=244,2011=1"
                                         << ""
                                         << "micSlider_14=500" << QStringList{"34 00 f4 01"};
    QTest::newRow("centre threshold") << "compSpinBox_26" << int(B::Type) << "-10.0" << -1 << "2055=60"
                                      << ""
                                      << ""
                                      << "comp1_Slider_25=60" << QStringList{"31 05 3c"};
    // -0.5 dBu is one step below the top of the threshold range: 79 of 80, sent as 4f.
    QTest::newRow("subwoofer threshold") << "compSpinBox_25" << int(B::Type) << "-0.5" << -1 << "2048=79"
                                         << ""
                                         << ""
                                         << "comp1_Slider_26=79" << QStringList{"31 04 4f"};
    QTest::newRow("subwoofer knee") << "sub_switch" << int(B::Pick) << "6" << -1 << "2047=6"
                                    << ""
                                    << ""
                                    << "" << QStringList{"30 04 06"};
    QTest::newRow("centre attack") << "centSlider_20" << int(B::Slide) << "300" << -1 << ""
                                   << "2057=44,2058=1"
                                   << ""
                                   << "spinBox_cent11=300ms" << QStringList{"33 05 2c 01"};
}

// Each row is checked in two phases. Right after the edit, only the atOnce bytes may differ from
// the saved copy and no command may have left. After the sending turn, the command list must equal
// sent, the onSend bytes must hold their values and the untouched bytes must still match the copy.
void tst_AuxDialogValues::editsReachTheImageAndTheDevice()
{
    QFETCH(QString, control);
    QFETCH(int, action);
    QFETCH(QString, argument);
    QFETCH(int, linkByte);
    QFETCH(QString, atOnce);
    QFETCH(QString, onSend);
    QFETCH(QString, untouched);
    QFETCH(QString, shows);
    QFETCH(QStringList, sent);

    EffectsDialogBench &bench = *m_bench;
    // On its tab, so that it can take focus.
    auto *tabs = bench.control<QTabWidget>(QStringLiteral("tabWidget"));
    // isAncestorOf walks up the control's parent chain, so a control nested inside group boxes on
    // a page is still matched to its tab.
    for (int tab = 0; tab < tabs->count(); ++tab)
        if (tabs->widget(tab)->isAncestorOf(bench.control(control)))
            tabs->setCurrentIndex(tab);
    // The link byte is written straight into the image before the edit, so the dialog can learn of
    // the link only from the image; -1 leaves every link as it is.
    if (linkByte >= 0)
        programImage[linkByte] = 1;
    // Copied before the edit, so that onSend and untouched bytes can be compared with their
    // earlier values whatever the base image holds.
    const ProgramImage before = programImage;

    QVERIFY(bench.edit(control, EffectsDialogBench::Action(action), argument));

    // The atOnce bytes are checked before any sending turn has happened.
    for (const auto &[offset, value] : imageBytes(atOnce))
        QCOMPARE(int(programImage[offset]), value);
    // The two lists are joined with a comma and checked in one pass: after the edit alone, none of
    // their bytes may have moved.
    for (const auto &[offset, value] : imageBytes(onSend + QLatin1Char(',') + untouched))
        QCOMPARE(int(programImage[offset]), int(before[offset]));
    // A shows entry is split at '=' into a control name and its expected text; an empty entry
    // skips the check.
    if (!shows.isEmpty()) {
        const QStringList parts = shows.split(QLatin1Char('='));
        QCOMPARE(bench.shown(parts.at(0)), parts.at(1));
    }
    // The edit itself only queues a change; nothing may reach the device before a sending turn.
    QVERIFY(bench.dialogCommands().isEmpty());

    bench.sendingTurn();
    // QTRY_COMPARE polls until the list matches or its timeout passes, because the commands arrive
    // from the emulator after the turn rather than within it.
    QTRY_COMPARE(bench.dialogCommands(), sent);
    for (const auto &[offset, value] : imageBytes(onSend))
        QCOMPARE(int(programImage[offset]), value);
    // Bytes that are sent but not stored, such as a filter's frequency word, must still hold their
    // old values after the turn.
    for (const auto &[offset, value] : imageBytes(untouched))
        QCOMPARE(int(programImage[offset]), int(before[offset]));
}

// first and last span each slider's whole raw range, so every raw value of the control is shown,
// typed back and compared.
void tst_AuxDialogValues::typedTextsReadBackAsTheirRawValue_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("echo volume") << "spinBox_echo_vol"
                                 << "sldr1_echo_vol" << 0 << 61;
    QTest::newRow("reverb volume") << "spinBox_rev_vol"
                                   << "sldr1_rev_vol" << 0 << 61;
    QTest::newRow("echo delay") << "spinBox_echo_delay"
                                << "sld1_echo_delay" << 0 << 250;
    QTest::newRow("reverb time") << "SpinBox_rev_delay"
                                 << "sldr1_rev_delay" << 0 << 55;
    QTest::newRow("tone gain") << "SpinBox_tone"
                               << "horizontalSlider_7" << 0 << 48;
    QTest::newRow("pre high-pass") << "SpinBox_rev_prehp_freq"
                                   << "rev_prehp_freq" << 0 << 20;
    QTest::newRow("pre low-pass") << "low_pass_filter_SpinBox"
                                  << "rev_pre_low_pass_filter" << 0 << 8;
    QTest::newRow("centre threshold") << "compSpinBox_26"
                                      << "comp1_Slider_25" << 0 << 80;
    QTest::newRow("subwoofer threshold") << "compSpinBox_25"
                                         << "comp1_Slider_26" << 0 << 80;
    QTest::newRow("music L threshold") << "compSpinBox_12"
                                       << "comp1_Slider_11" << 0 << 80;
    QTest::newRow("surround R threshold") << "compSpinBox_15"
                                          << "comp1_Slider_16" << 0 << 80;
}

void tst_AuxDialogValues::typedTextsReadBackAsTheirRawValue()
{
    QFETCH(QString, box);
    QFETCH(QString, slider);
    QFETCH(int, first);
    QFETCH(int, last);

    EffectsDialogBench &bench = *m_bench;
    auto *spin = bench.control<QAbstractSpinBox>(box);
    auto *bar = bench.control<QAbstractSlider>(slider);
    for (int raw = first; raw <= last; ++raw) {
        // The slider is focused before it is moved, so the change counts as an edit;
        // unfocusedChangesAreNotEdits shows that a change without focus does not.
        QVERIFY(bench.focus(bar));
        bar->setValue(raw);
        QString text = spin->text();
        // The special text stands for the bottom number; that is what gets typed.
        if (text == spin->specialValueText())
            text = QLocale::c().toString(qobject_cast<QDoubleSpinBox *>(spin)->minimum(), 'f', 1);
        // The slider is moved to the other end of its range first, so the typed text has to bring
        // it back to raw. When raw is first, the slider goes to last instead.
        bar->setValue(raw == first ? last : first);
        QVERIFY(bench.edit(box, EffectsDialogBench::Type, text));
        // The failure message names the typed text, the value it gave and the value expected, so a
        // failed row shows which text broke the round trip.
        QVERIFY2(bar->value() == raw,
                 qPrintable(QStringLiteral("%1 typed gives %2, not %3").arg(text).arg(bar->value()).arg(raw)));
    }
}

// Every percentage from 0 to 100 is typed, and after the slider is moved away and back, the box
// must show that same percentage again. If two percentages shared one raw value, one of them would
// fail here.
void tst_AuxDialogValues::everyWarmthPercentageShowsBackAsTyped()
{
    EffectsDialogBench &bench = *m_bench;
    auto *slider = bench.control<QAbstractSlider>(QStringLiteral("horizontalSlider_revVol_1"));
    for (int percent = 0; percent <= 100; ++percent) {
        QVERIFY(bench.focus(slider));
        // The slider starts away from where the percentage will put it, at 127 for 0 % and at 0
        // otherwise, so the typed text has to move it.
        slider->setValue(percent == 0 ? 127 : 0);
        QVERIFY(bench.edit(QStringLiteral("SpinBox_revVol"), EffectsDialogBench::Type, QString::number(percent)));
        const int raw = slider->value();
        QVERIFY(bench.focus(slider));
        // Moving away and back again makes the box redraw its text from the raw value alone,
        // instead of keeping the text that was typed.
        slider->setValue(raw == 0 ? 127 : 0);
        slider->setValue(raw);
        QCOMPARE(bench.shown(QStringLiteral("SpinBox_revVol")), QString::number(percent) + QLatin1Char('%'));
    }
}

void tst_AuxDialogValues::outOfRangeTypingStoresWhatTheBoxShows_data()
{
    // imageByte is the byte the box writes, and raw is the value that both this byte and the
    // slider must hold after the typing.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("imageByte");
    QTest::addColumn<int>("raw");

    // A digit that would leave the range is refused as it is typed: -5.0 dBu.
    QTest::newRow("below the threshold range") << "compSpinBox_12"
                                               << "-50"
                                               << "comp1_Slider_11" << 2020 << 70;
    // A text that is no number: the music L threshold corrects to the nearest end of the
    // range from zero, its twin back to the value it had.
    QTest::newRow("corrected to the range") << "compSpinBox_12"
                                            << "-"
                                            << "comp1_Slider_11" << 2020 << 80;
    // The music R box corrects '-' back to the value it held before, raw 0 here, instead of to an
    // end of the range as music L does.
    QTest::newRow("corrected to the last value") << "compSpinBox_11"
                                                 << "-"
                                                 << "comp1_Slider_12" << 2027 << 0;
    // 70 ms is below the range and is put back to the last value, 140 ms.
    QTest::newRow("refused delay") << "spinBox_echo_delay"
                                   << "700"
                                   << "sld1_echo_delay" << 121 << 20;
}

void tst_AuxDialogValues::outOfRangeTypingStoresWhatTheBoxShows()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, slider);
    QFETCH(int, imageByte);
    QFETCH(int, raw);

    EffectsDialogBench &bench = *m_bench;
    QVERIFY(bench.edit(box, EffectsDialogBench::Type, text));
    // The image byte and the slider must both agree with the corrected value, so the correction is
    // stored and not only shown.
    QCOMPARE(int(programImage[imageByte]), raw);
    QCOMPARE(bench.control<QAbstractSlider>(slider)->value(), raw);
    // What the box shows turns back into the same raw value.
    const QString shown = bench.shown(box);
    QVERIFY(bench.edit(box, EffectsDialogBench::Type, shown));
    // Typing the shown text back must store the same raw value, so what the box shows after a
    // correction matches what is in the image.
    QCOMPARE(int(programImage[imageByte]), raw);
}

// command holds the two leading bytes of the slider's command; the test appends the value byte
// from the slider's final value.
void tst_AuxDialogValues::wheelTurnIsAnEditThatIsSent_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("command");

    QTest::newRow("subwoofer threshold") << "comp1_Slider_26"
                                         << "31 04";
    QTest::newRow("subwoofer ratio") << "comp1_Slider_28"
                                     << "32 04";
    QTest::newRow("echo volume") << "sldr1_echo_vol"
                                 << "41 10";
}

void tst_AuxDialogValues::wheelTurnIsAnEditThatIsSent()
{
    QFETCH(QString, slider);
    QFETCH(QString, command);

    EffectsDialogBench &bench = *m_bench;
    // Focus moves to pushButton_2 first, so the slider can gain focus only through the wheel
    // event.
    bench.control(QStringLiteral("pushButton_2"))->setFocus();
    auto *tabs = bench.control<QTabWidget>(QStringLiteral("tabWidget"));
    // The first tab is made current before the event is sent.
    tabs->setCurrentIndex(0);
    auto *bar = bench.control<QAbstractSlider>(slider);
    QVERIFY(!bar->hasFocus());
    const int before = bar->value();

    // The event is aimed at the slider's centre; an angle delta of (0, 120) is one standard wheel
    // notch upward.
    const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As a turn of the user's wheel arrives, not as a program's call.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // sendEvent delivers the event synchronously, so focus and value can be checked right
    // afterwards.
    QApplication::sendEvent(bar, &wheel);

    // A spontaneous wheel event gives the slider focus, and that focus is what lets the change
    // count as an edit.
    QVERIFY(bar->hasFocus());
    QVERIFY(bar->value() != before);
    bench.sendingTurn();
    QTRY_COMPARE(bench.dialogCommands().size(), 1);
    // The value is appended as two-digit lowercase hex, the format of every command byte: value 7
    // gives 07.
    QCOMPARE(bench.dialogCommands().at(0),
             command + QLatin1Char(' ') + QString::number(bar->value(), 16).rightJustified(2, QLatin1Char('0')));
}

void tst_AuxDialogValues::unfocusedChangesAreNotEdits()
{
    EffectsDialogBench &bench = *m_bench;
    // With the focus on the button, none of the controls changed below has focus.
    bench.control(QStringLiteral("pushButton_2"))->setFocus();
    const ProgramImage before = programImage;
    // Seven is set from code on four sliders, then a pick and a spin value are changed the same
    // way.
    for (const char *name : {"sldr1_rev_vol", "musSlider_14", "comp1_Slider_13", "horizontalSlider_11"})
        bench.control<QAbstractSlider>(QLatin1String(name))->setValue(7);
    bench.control<QComboBox>(QStringLiteral("comboBox_rev_type"))->setCurrentIndex(2);
    bench.control<QDoubleSpinBox>(QStringLiteral("compSpinBox_12"))->setValue(-12.0);
    // Two sending turns and a short wait leave time for any queued command to leave; none may, and
    // the image must equal the copy byte for byte.
    bench.sendingTurn();
    bench.sendingTurn();
    QTest::qWait(100);
    QVERIFY(bench.dialogCommands().isEmpty());
    QVERIFY(programImage == before);
}

// Creates the application object that the widgets need and runs the test slots in the order they
// are declared.
QTEST_MAIN(tst_AuxDialogValues)
#include "tst_auxdialogvalues.moc"

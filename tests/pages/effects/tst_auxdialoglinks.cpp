#include "EffectsDialogTesting.h"

#include "device/PageEvents.h"
#include "support/DialogCloser.h"
#include "support/EventRecorder.h"
#include "support/ProgressRecorder.h"

#include <QCheckBox>
#include <QProgressDialog>
#include <QTimer>

namespace {

constexpr int LINK_ID = 37;
constexpr int CODE_READ_PAGE = 241;

bool isLinkCommand(const devsim::ReceivedCommand &command)
{
    const bool module = command.code == 64 || command.code == 80 || command.code == 81 || command.code == 84;
    return module && command.payload.size() == 2 && command.payload.at(0) == LINK_ID;
}

// Each link command as "code value", followed by the number of pages of program 0 read
// before the next one.
QStringList linkSteps(const devsim::DeviceEmulator &device)
{
    QStringList steps;
    int pages = 0;
    const auto close = [&] {
        if (!steps.isEmpty())
            steps.last() += QStringLiteral(" +%1").arg(pages);
        pages = 0;
    };
    for (const devsim::ReceivedCommand &command : device.receivedCommands()) {
        if (isLinkCommand(command)) {
            close();
            steps.append(QStringLiteral("%1 %2").arg(command.code).arg(int(command.payload.at(1))));
        } else if (command.code == CODE_READ_PAGE && command.payload.at(0) == 0) {
            ++pages;
        }
    }
    close();
    return steps;
}

} // namespace

// The link check boxes of the effects dialog and the link procedure its tick runs: the
// link command, the read-back of the device's program and the reload.
class tst_AuxDialogLinks : public QObject
{
    Q_OBJECT

private slots:
    void linkWaitsForTheDeviceThenReadsItsProgramBack();
    void unlinkReadsNothing();
    void noProgressWindowWithoutALinkChange();
    void failedReadBackIsToldOnceAndTheImageReloaded_data();
    void failedReadBackIsToldOnceAndTheImageReloaded();
    void waitingChangesAreServedOneAfterAnother();
};

void tst_AuxDialogLinks::linkWaitsForTheDeviceThenReadsItsProgramBack()
{
    EffectsDialogBench bench;
    QVERIFY(bench.openDialog());
    EventRecorder events(EffectsDialogBench::device());
    auto *box = bench.control<QCheckBox>(QStringLiteral("checkBoxlinmus"));
    QVERIFY(!box->isChecked());

    box->click();
    QCOMPARE(int(programImage[ImageOffset::MUSIC_LINK]), 1);
    QCOMPARE(events.count(EV_LINK_CHANGED, 0, 0), 1);
    bench.tick(6);
    QVERIFY(bench.emulator().receivedCommands().isEmpty());

    // Online, with music R's own values on the device; linked, the pair holds music L's.
    QVERIFY(bench.goOnline());
    QVERIFY(bench.edit(QStringLiteral("musSlider_14"), EffectsDialogBench::Slide, QStringLiteral("64")));
    QByteArray program = bench.emulator().currentProgram();
    program[2029] = 77; // music R attack
    program[2020] = 30; // music L threshold
    program[2027] = 50; // music R threshold
    bench.emulator().setProgramImage(0, program);
    ProgressRecorder progress(false);

    bench.tick();
    QCOMPARE(linkSteps(bench.emulator()), QStringList{"80 1 +42"});
    QVERIFY(progress.values().contains(100));
    QVERIFY(std::any_of(progress.values().cbegin(), progress.values().cend(), [](int v) { return v > 0 && v < 100; }));
    QVERIFY(!bench.dialog()->linkProgress()->isVisible());
    QCOMPARE(events.count(EV_PROGRAM_LOADED), 1);
    // The dialog shows the device's program: both channels hold music L's threshold, and
    // the attack edited on music L, which went out before the read-back.
    QCOMPARE(bench.shown(QStringLiteral("musSlider_15")), QStringLiteral("64"));
    QCOMPARE(bench.shown(QStringLiteral("compSpinBox_12")), QStringLiteral("-25.0dBu"));
    QCOMPARE(bench.shown(QStringLiteral("compSpinBox_11")), QStringLiteral("-25.0dBu"));
    QCOMPARE(bench.shown(QStringLiteral("musSlider_14")), QStringLiteral("64"));
    QVERIFY(box->isChecked());
    QCOMPARE(int(programImage[ImageOffset::MUSIC_LINK]), 1);
    bench.sendingTurn();
    QTRY_COMPARE(bench.dialogCommands(), QStringList{"33 02 40 00"});
}

void tst_AuxDialogLinks::unlinkReadsNothing()
{
    EffectsDialogBench bench;
    programImage[ImageOffset::MAIN_LINK] = 1;
    QVERIFY(bench.goOnline());
    QVERIFY(bench.openDialog());
    auto *box = bench.control<QCheckBox>(QStringLiteral("checkBoxlinkmain"));
    QVERIFY(box->isChecked());
    ProgressRecorder progress(false);

    box->click();
    QCOMPARE(int(programImage[ImageOffset::MAIN_LINK]), 0);
    bench.tick();
    bench.settle();
    QCOMPARE(linkSteps(bench.emulator()), QStringList{"81 0 +0"});
    QCOMPARE(bench.emulator().receivedCount(CODE_READ_PAGE), 0);
    QVERIFY(progress.values().isEmpty());
    // Sent once: the change is not served again.
    bench.tick(6);
    bench.settle();
    QCOMPARE(linkSteps(bench.emulator()).size(), 1);
}

void tst_AuxDialogLinks::noProgressWindowWithoutALinkChange()
{
    EffectsDialogBench bench;
    QVERIFY(bench.goOnline());
    QVERIFY(bench.openDialog());
    QVERIFY(bench.edit(QStringLiteral("sldr1_rev_vol"), EffectsDialogBench::Slide, QStringLiteral("30")));
    bench.sendingTurn();
    // A progress window that is not reset shows itself after four seconds.
    QTest::qWait(4500);
    QVERIFY(!bench.dialog()->linkProgress()->isVisible());
    QCOMPARE(bench.emulator().receivedCount(CODE_READ_PAGE), 0);
}

void tst_AuxDialogLinks::failedReadBackIsToldOnceAndTheImageReloaded_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("messages");
    QTest::addColumn<bool>("stillOnline");

    // The device goes silent after the link command: the USB link is lost at the first
    // unanswered request, which the tool bar tells.
    QTest::newRow("silent device") << false << 248 << int(devsim::Fault::NoReply) << 0 << -1 << 1 << false;
    // On the serial line (the emulator on a pseudo-terminal, EmulatorFixture::startSerial)
    // bad pages fail the read and its retry; the read-back tells it.
    QTest::newRow("bad pages") << true << CODE_READ_PAGE << int(devsim::Fault::BadChecksum) << 0 << -1 << 1 << true;
    // A late page within the line's wait is no failure.
    QTest::newRow("late page") << true << CODE_READ_PAGE << int(devsim::Fault::LateReply) << 300 << 1 << 0 << true;
}

void tst_AuxDialogLinks::failedReadBackIsToldOnceAndTheImageReloaded()
{
    QFETCH(bool, serial);
    QFETCH(int, code);
    QFETCH(int, fault);
    QFETCH(int, param);
    QFETCH(int, count);
    QFETCH(int, messages);
    QFETCH(bool, stillOnline);

    EffectsDialogBench bench(serial ? EffectsDialogBench::Line::Serial : EffectsDialogBench::Line::Usb);
    QVERIFY(bench.goOnline());
    QVERIFY(bench.openDialog());
    DialogCloser closer;
    QByteArray program = bench.emulator().currentProgram();
    program[2020] = 50; // music L threshold as the device has it; linked, music R holds it too
    bench.emulator().setProgramImage(0, program);
    bench.emulator().misbehaveOnCode(code, devsim::Fault(fault), param, count);
    // Changed behind the dialog's back: shown only if the dialog reloads.
    programImage[2020] = 30;

    bench.control<QCheckBox>(QStringLiteral("checkBoxlinmus"))->click();
    bench.tick();
    QCOMPARE(EffectsDialogBench::device()->isOnline() == 1, stillOnline);
    QTest::qWait(500);
    QCOMPARE(closer.count(), messages);
    QCOMPARE(bench.shown(QStringLiteral("comp1_Slider_11")), messages ? QStringLiteral("30") : QStringLiteral("50"));
    QCOMPARE(bench.shown(QStringLiteral("comp1_Slider_12")), messages ? QStringLiteral("0") : QStringLiteral("50"));
    QVERIFY(!bench.dialog()->linkProgress()->isVisible());
    // Told once: the ticks after it bring nothing more.
    bench.tick(6);
    QTest::qWait(300);
    QCOMPARE(closer.count(), messages);
}

void tst_AuxDialogLinks::waitingChangesAreServedOneAfterAnother()
{
    EffectsDialogBench bench;
    programImage[ImageOffset::MAIN_LINK] = 1;
    QVERIFY(bench.openDialog());
    for (const char *name : {"checkBoxlinkmic", "checkBoxlinkmain", "checkBoxlinsur", "checkBoxlinmus"})
        bench.control<QCheckBox>(QLatin1String(name))->click();
    bench.tick(3);
    QVERIFY(bench.goOnline());

    // Ticks go on inside the procedure's waits, as the main window's timer makes them.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&bench] { bench.tick(); });
    ticker.start(100);
    bench.tick();
    ticker.stop();
    bench.settle();
    QCOMPARE(linkSteps(bench.emulator()), (QStringList{"80 1 +42", "81 0 +0", "84 1 +42", "64 1 +42"}));
    for (const char *name : {"checkBoxlinkmic", "checkBoxlinsur", "checkBoxlinmus"})
        QVERIFY2(bench.control<QCheckBox>(QLatin1String(name))->isChecked(), name);
    QVERIFY(!bench.control<QCheckBox>(QStringLiteral("checkBoxlinkmain"))->isChecked());
}

QTEST_MAIN(tst_AuxDialogLinks)
#include "tst_auxdialoglinks.moc"

/*
 * Drives the subwoofer output page of an AuxPairFixture against an emulated device and checks what
 * each tick sends and what it writes into the global programImage. init gives every test function
 * a fresh fixture. Most tests connect the device, load a program built by program(mode, link,
 * dance, MARKER), and apply edits through the edit helper; the fixture's tick() then turns those
 * edits into module frames and image writes, which waitForModuleFrames, takeModuleFrames and byte
 * reads of programImage check. Other tests read widgets back after an image load, a mode event or
 * a bank switch, and one counts widget events over idle ticks.
 */
#include "app/CNOVARIK.h"
#include "controls/CompressorCur.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/output/FormCenterParams.h"
#include "pages/output/FormSubParams.h"
#include "support/AuxPairEdits.h"
#include "support/AuxPairFixture.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

using namespace AuxPairEdits;

namespace {

// Handed to program() as the starting value. The tests see it back untouched in image byte 340,
// and in the direct gain box as 34 * 0.5 - 30.5 = -13.5 dB.
constexpr int MARKER = 34;

// Keys of the edit strings, mapped to slider object names on the sub page: "output=61" names
// sldr_outputgain with the value 61.
const QHash<QString, QString> kSliders = {
    {QStringLiteral("output"), QStringLiteral("sldr_outputgain")},
    {QStringLiteral("direct"), QStringLiteral("sldr_directgain")},
    {QStringLiteral("effect"), QStringLiteral("sldr_effect")},
    {QStringLiteral("reverb"), QStringLiteral("sldr_effrev")},
    {QStringLiteral("music"), QStringLiteral("sldr_musicgain")},
};

} // namespace

// The subwoofer page: its tick's paths through the two module commands into the image's
// banks, against the emulated device, and what the page shows of the image.
class tst_SubParams : public QObject
{
    Q_OBJECT

private slots:
    // Builds a new fixture per test function, so no device state, events or image edits carry from
    // one test to the next.
    void init();
    // Destroys the fixture, leaving m_pair null until the next init.
    void cleanup();

    void tickSendsAndWrites_data();
    void tickSendsAndWrites();
    void danceOutputFrameOnTheWire();
    void controlWithoutFocusMakesNoEdit();
    void burstCostsTwoSendsOfTheLastValue();
    void typedVolumeIsSentAsShown_data();
    void typedVolumeIsSentAsShown();
    void outOfRangeBytesShowClampedAndStayUnsent();
    void thresholdByteRoundTripsThroughTheHiddenBox();
    void captionsAndRowsFollowTheMode_data();
    void captionsAndRowsFollowTheMode();
    void bankSwitchShowsTheOtherBank();
    void idleTickTouchesNoWidget();

private:
    // Applies an edit string such as "output=61 phase=1" to the sub page.
    void edit(const QString &edits);
    // Looks widgets up by object name under the sub page only, not the centre page.
    template <typename T> T *find(const QString &name) const { return m_pair->find<T>(m_pair->sub(), name); }

    // Owned here, and null between tests.
    std::unique_ptr<AuxPairFixture> m_pair;
};

void tst_SubParams::init()
{
    m_pair = std::make_unique<AuxPairFixture>();
}

void tst_SubParams::cleanup()
{
    m_pair.reset();
}

void tst_SubParams::edit(const QString &edits)
{
    // Hands AuxPairEdits::edit the sub page, the slider names of kSliders and the two phase button
    // names, so the same edit strings can serve other pages with other names.
    AuxPairEdits::edit(
        *m_pair, {m_pair->sub(), kSliders, QStringLiteral("btn_phase_0"), QStringLiteral("btn_phase_180")}, edits);
}

// In frames, ticks are split by '|' and frames within a tick by ','; writes lists offset=value
// pairs. Across the rows, command 83 is sent exactly when the mode is not 0 and the link byte is
// set, and 82 otherwise.
void tst_SubParams::tickSendsAndWrites_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("dance");
    QTest::addColumn<QString>("edits");
    // Per tick, separated by '|': the frames and the image bytes the tick writes.
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("writes");

    QTest::newRow("mode 0, sing: every value in one tick")
        << 0 << 0 << false << "output=61 direct=50 music=40 effect=30 phase=1"
        << "82 7 1, 82 2 50, 82 1 40, 82 0 61, 82 3 30"
        << "340=61 341=40 342=50 343=30 352=1";
    // With dance set, the phase goes out alone in the first tick and the volumes in the second,
    // and the image bytes land in the other bank: 365 instead of 352, and 353 instead of 340.
    QTest::newRow("mode 0, dance: the phase ends its tick") << 0 << 0 << true << "phase=1 direct=50 output=61"
                                                            << "82 7 1 | 82 2 50, 82 0 61"
                                                            << "365=1 | 353=61 355=50";
    QTest::newRow("mode 0, link byte set: the phase once, into its own byte") << 0 << 1 << false << "phase=1"
                                                                              << "82 7 1"
                                                                              << "352=1";
    QTest::newRow("mode 0, dance, link byte set: the volumes into their own bank")
        << 0 << 1 << true << "output=61 effect=30"
        << "82 0 61, 82 3 30"
        << "353=61 356=30";
    // Linked in mode 1, each value is written into two blocks, so output=61 gives both 340=61 and
    // 381=61.
    QTest::newRow("mode 1, linked, sing: through the centre into both blocks")
        << 1 << 1 << false << "output=61 effect=30 reverb=20"
        << "83 0 61, 83 3 30, 83 8 20"
        << "340=61 343=30 366=20 381=61 384=30 407=20";
    QTest::newRow("mode 1, linked, dance: both banks of both blocks")
        << 1 << 1 << true << "direct=50 phase=1"
        << "83 7 1, 83 2 50"
        << "342=50 352=1 355=50 365=1 383=50 393=1 396=50 406=1";
    // The edits come as effect, music, direct, but the ticks send direct, music, effect, one value
    // per tick.
    QTest::newRow("mode 1, unlinked, dance: direct, music and effect one per tick")
        << 1 << 0 << true << "effect=30 music=40 direct=50"
        << "82 2 50 | 82 1 40 | 82 3 30"
        << "355=50 | 354=40 | 356=30";
    QTest::newRow("mode 1, unlinked, dance: the output stays in its bank") << 1 << 0 << true << "output=61"
                                                                           << "82 0 61"
                                                                           << "353=61";
    QTest::newRow("mode 1, unlinked, dance: output and reverb follow the phase's tick")
        << 1 << 0 << true << "reverb=20 output=61 phase=1"
        << "82 7 1 | 82 0 61, 82 8 20"
        << "365=1 | 353=61 367=20";
    QTest::newRow("mode 2, unlinked, sing: all in one tick") << 2 << 0 << false << "reverb=20 music=40 output=61"
                                                             << "82 1 40, 82 0 61, 82 8 20"
                                                             << "340=61 341=40 366=20";
    QTest::newRow("mode 2, linked, sing: the reverb pair") << 2 << 1 << false << "reverb=20"
                                                           << "83 8 20"
                                                           << "366=20 407=20";
    QTest::newRow("mode 3, linked, dance") << 3 << 1 << true << "output=61"
                                           << "83 0 61"
                                           << "340=61 353=61 381=61 394=61";
}

// Each row starts from the same program, except for mode, link and dance, so only the row's edits
// can explain the frames.
void tst_SubParams::tickSendsAndWrites()
{
    QFETCH(int, mode);
    QFETCH(int, link);
    QFETCH(bool, dance);
    QFETCH(QString, edits);
    QFETCH(QString, frames);
    QFETCH(QString, writes);

    QVERIFY(m_pair->connectDevice());
    m_pair->loadProgram(program(mode, link, dance, MARKER));
    edit(edits);
    // Cleared after loading and editing, so the count below sees only the events the ticks raise.
    m_pair->events().events.clear();

    QList<QByteArray> sent;
    // Ticks once per '|' group, compares each tick's frames and image writes, and collects every
    // frame sent.
    checkTicks(*m_pair, frames, writes, sent);
    // A failed compare inside checkTicks does not leave this function, so this return keeps the
    // event count from adding a second failure.
    if (QTest::currentTestFailed())
        return;
    // Each linked send is announced for the pages that show the pair.
    QCOMPARE(m_pair->events().count(EV_SUB_CENTER_CHANGED, 0, 0), mode != 0 && link != 0 ? int(sent.size()) : 0);
}

// Checks the exact bytes of one dance-bank output frame, and that only the dance byte 353 changes
// while the sing byte 340 keeps MARKER.
void tst_SubParams::danceOutputFrameOnTheWire()
{
    QVERIFY(m_pair->connectDevice());
    m_pair->loadProgram(program(1, 0, true, MARKER));
    edit(QStringLiteral("output=61"));
    m_pair->tick();
    QCOMPARE(m_pair->waitForModuleFrames(1), QList<QByteArray>{QByteArray::fromHex("112233A301520200 3D12445566")});
    QCOMPARE(int(programImage[353]), 61);
    QCOMPARE(int(programImage[340]), MARKER);
}

// A value set by code on an unfocused slider is not a user edit: two ticks send no frame and write
// no byte, and the box still shows the loaded -13.5 dB.
void tst_SubParams::controlWithoutFocusMakesNoEdit()
{
    QVERIFY(m_pair->connectDevice());
    m_pair->loadProgram(program(0, 0, false, MARKER));
    auto *slider = find<QSlider>("sldr_directgain");
    auto *box = find<QDoubleSpinBox>("spinBox_direct_gain");
    QVERIFY(!slider->hasFocus());
    slider->setValue(50);
    const ProgramImage before = programImage;
    m_pair->tick(2);
    // Gives any late frame time to arrive, so the empty takeModuleFrames really shows that nothing
    // was sent.
    QTest::qWait(100);
    QCOMPARE(m_pair->takeModuleFrames(), QList<QByteArray>{});
    QCOMPARE(AuxPairEdits::writes(before, programImage), QString());
    QCOMPARE(box->value(), MARKER * 0.5 - 30.5);
}

// Ten slider moves, from 50 to 59, collapse to the last value. The first two ticks each send "82 1
// 59", and the third sends nothing, so the device counts two frames.
void tst_SubParams::burstCostsTwoSendsOfTheLastValue()
{
    QVERIFY(m_pair->connectDevice());
    m_pair->loadProgram(program(0, 0, false, MARKER));
    for (int value = 50; value < 60; ++value)
        m_pair->moveSlider(m_pair->sub(), QStringLiteral("sldr_musicgain"), value);
    const QList<QByteArray> last = AuxPairEdits::frames(QStringLiteral("82 1 59"));
    m_pair->tick();
    QCOMPARE(m_pair->waitForModuleFrames(1), last);
    m_pair->tick();
    QCOMPARE(m_pair->waitForModuleFrames(1), last);
    m_pair->tick();
    QTest::qWait(100);
    QCOMPARE(m_pair->takeModuleFrames(), QList<QByteArray>{});
    QCOMPARE(m_pair->device().receivedCount(82), 2);
}

// Boxes show raw * 0.5 - 30.5 dB. Typed -12.3 is off the half-dB grid and snaps down to -12.5,
// which is raw 36. 0 dB is raw 61, 10 dB is raw 81, and -30.5 is raw 0, shown as the special text
// "Mute".
void tst_SubParams::typedVolumeIsSentAsShown_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("byte");

    QTest::newRow("off the grid snaps down") << "spinBox_direct_gain"
                                             << "-12.3" << 36 << "-12.5dB" << 342;
    QTest::newRow("0 dB") << "spinBox_music_gain"
                          << "0" << 61 << "0.0dB" << 341;
    QTest::newRow("top of the output row") << "spinBox_outputgain"
                                           << "10" << 81 << "10.0dB" << 340;
    QTest::newRow("bottom is mute") << "spinBox_effect"
                                    << "-30.5" << 0 << "Mute" << 343;
}

void tst_SubParams::typedVolumeIsSentAsShown()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, raw);
    QFETCH(QString, shown);
    QFETCH(int, byte);

    QVERIFY(m_pair->connectDevice());
    m_pair->loadProgram(program(0, 0, false, MARKER));
    auto *spin = find<QDoubleSpinBox>(box);
    // Focus comes first, since changes on an unfocused control are not treated as edits.
    m_pair->focus(spin);
    spin->selectAll();
    // Key by key: the box reports each one, and none of them may rewrite the number.
    QTest::keyClicks(spin, typed);
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(spin->text(), shown);
    m_pair->tick(2);
    // Two ticks, so up to two frames are awaited; the earlier one may carry an intermediate value.
    const QList<QByteArray> frames = m_pair->waitForModuleFrames(2);
    QVERIFY(!frames.isEmpty());
    // The last value sent is the one the box shows.
    QCOMPARE(int(quint8(frames.last().at(8))), raw);
    QCOMPARE(int(programImage[byte]), raw);
}

// Loads output byte 90, above the slider's maximum of 81, and ratio byte 12. The widgets clamp:
// the slider shows 81 and the box 10.0 (81 * 0.5 - 30.5); the ratio combo has no index, its slider
// shows 6 and the curve keeps index 12. Showing the clamped value must not count as an edit, so
// byte 340 stays 90 and nothing is sent.
void tst_SubParams::outOfRangeBytesShowClampedAndStayUnsent()
{
    QVERIFY(m_pair->connectDevice());
    QByteArray image = program(0, 0, false, MARKER);
    image[340] = char(90);
    image[2049] = char(12);
    m_pair->loadProgram(image);

    QCOMPARE(find<QSlider>("sldr_outputgain")->value(), 81);
    QCOMPARE(find<QDoubleSpinBox>("spinBox_outputgain")->value(), 10.0);
    QCOMPARE(find<QComboBox>("spinbox_comp_ratio")->currentIndex(), -1);
    QCOMPARE(find<QSlider>("slider_comp_ratio")->value(), 6);
    QCOMPARE(int(find<CompressorCur>("Compwidget")->ratioIndex), 12);
    m_pair->tick(2);
    QTest::qWait(100);
    QCOMPARE(m_pair->takeModuleFrames(), QList<QByteArray>{});
    QCOMPARE(int(programImage[340]), 90);

    // Moved by the user, the value is the control's.
    m_pair->moveSlider(m_pair->sub(), QStringLiteral("sldr_outputgain"), 80);
    m_pair->tick();
    QCOMPARE(m_pair->waitForModuleFrames(1), AuxPairEdits::frames(QStringLiteral("82 0 80")));
}

// Loads each threshold byte from 0 to 80, without connecting a device, and expects raw * 0.5 - 40
// dB in the box and the curve, for example raw 80 gives 0.0 dB.
void tst_SubParams::thresholdByteRoundTripsThroughTheHiddenBox()
{
    auto *box = find<QDoubleSpinBox>("spinbox_comp_threshold");
    auto *slider = find<QSlider>("slider_comp_threshold");
    auto *curve = find<CompressorCur>("Compwidget");
    QCOMPARE(slider->maximum(), 80);
    for (int raw = 0; raw <= 80; ++raw) {
        QByteArray image = program(0, 0, false, MARKER);
        image[2048] = char(raw);
        m_pair->loadProgram(image);
        const double dB = raw * 0.5 - 40.0;
        QCOMPARE(box->value(), dB);
        QCOMPARE(curve->threshold, float(dB));
        QCOMPARE(slider->value(), raw);

        // Typed back as the box shows it, it is the same byte.
        const QString shown = box->cleanText();
        m_pair->focus(box);
        box->selectAll();
        QTest::keyClicks(box, shown);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->value(), dB);
        QCOMPARE(slider->value(), raw);
    }
    // The loop ends at raw 80, so the box reads 0 dB with its "dBu" suffix.
    QCOMPARE(find<QDoubleSpinBox>("spinbox_comp_threshold")->text(), QStringLiteral("0.0dBu"));
}

void tst_SubParams::captionsAndRowsFollowTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("reverbRow");

    QTest::newRow("mode 0") << 0 << false << "Subwoofer\nVolume"
                            << "Effect\nVolume" << false;
    QTest::newRow("mode 0, Chinese") << 0 << true << "超低\n音量"
                                     << "效果\n音量" << false;
    QTest::newRow("mode 1") << 1 << false << "SR\nVolume"
                            << "Echo\nVolume" << true;
    QTest::newRow("mode 1, Chinese") << 1 << true << "环绕右\n音量"
                                     << "回声\n音量" << true;
    QTest::newRow("mode 2") << 2 << false << "SR\nVolume"
                            << "Echo\nVolume" << true;
    QTest::newRow("mode 3, Chinese") << 3 << true << "超低\n音量"
                                     << "效果\n音量" << false;
}

void tst_SubParams::captionsAndRowsFollowTheMode()
{
    QFETCH(int, mode);
    QFETCH(bool, chinese);
    QFETCH(QString, output);
    QFETCH(QString, effect);
    QFETCH(bool, reverbRow);

    // A mode change event is delivered first and the language switch second; a single tick must
    // then show captions for both.
    m_pair->model()->notifyRefresh(EV_SUB_MODE_CHANGED, 5, mode);
    // The language switches on the tick after the mode: the captions keep the mode.
    m_pair->model()->setChineseUi(chinese);
    m_pair->tick();
    QCOMPARE(find<QLabel>("label_6")->text(), output);
    QCOMPARE(find<QLabel>("label_8")->text(), effect);
    QCOMPARE(find<QLabel>("label_9")->text(), chinese ? QStringLiteral("音乐\n音量") : QStringLiteral("Music\nVolume"));
    QCOMPARE(find<QDoubleSpinBox>("spinBox_effect")->specialValueText(),
             chinese ? QStringLiteral("静音") : QStringLiteral("Mute"));
    // Following the data rows, the reverb row is shown only in modes 1 and 2.
    for (const char *name : {"label_17", "sldr_effrev", "spinBox_effrev"})
        QCOMPARE(find<QWidget>(name)->isVisible(), reverbRow);
    // The music row stays inside the area the page host shows in this mode.
    auto *music = find<QSlider>("sldr_musicgain");
    // The music slider's bottom edge, mapped into the sub page's coordinates, must lie within 326
    // pixels when the reverb row shows and within 194 otherwise, and groupBox_3 must be exactly
    // that tall.
    const int shownHeight = reverbRow ? 326 : 194;
    QVERIFY(music->mapTo(m_pair->sub(), QPoint(0, music->height())).y() <= shownHeight);
    QCOMPARE(find<QWidget>("groupBox_3")->height(), shownHeight);
}

// Loads dance bytes that differ from the sing bank, so the page can be seen to switch: first the
// sing bank with MARKER, then, after the switch, slider 61, box 0.0 dB (61 * 0.5 - 30.5) and phase
// 180.
void tst_SubParams::bankSwitchShowsTheOtherBank()
{
    QByteArray image = program(0, 0, false, MARKER);
    image[353] = 61; // dance output
    image[365] = 1;  // dance phase
    m_pair->loadProgram(image);
    QCOMPARE(find<QSlider>("sldr_outputgain")->value(), MARKER);

    // The volume strip writes the bank, then tells the page.
    programImage[ImageOffset::DANCE_MODE] = 1;
    // Called by name through the meta-object, so the page's slot must keep the name "changedance".
    QMetaObject::invokeMethod(m_pair->sub(), "changedance");
    QCOMPARE(find<QSlider>("sldr_outputgain")->value(), 61);
    QCOMPARE(find<QDoubleSpinBox>("spinBox_outputgain")->value(), 0.0);
    QVERIFY(find<QRadioButton>("btn_phase_180")->isChecked());
    QVERIFY(!find<QRadioButton>("btn_phase_0")->isChecked());
}

namespace {
// Counts what a tick would make Qt redo on a widget: a new style sheet, a text, a
// visibility change.
class ChangeCounter : public QObject
{
public:
    int count = 0;

protected:
    // Counts only restyle, show/hide, font, palette and enabled events. It returns false, so each
    // event still reaches its widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::EnabledChange:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};
} // namespace

// Puts the page into a state where its bank buttons show pressed, then requires ten idle ticks on
// both the sub and centre pages to cause none of the counted events on any widget.
void tst_SubParams::idleTickTouchesNoWidget()
{
    m_pair->loadProgram(program(1, 0, false, MARKER));
    // The page's own bank buttons in use: one of them shows pressed.
    auto *mode = find<QComboBox>("comboBox_sub_mode");
    m_pair->focus(mode);
    // The combo is focused, so this is a user edit, which the following tick carries out.
    mode->setCurrentIndex(1);
    m_pair->tick();
    // The dance button shows the pressed image and the sing button the other, so both style sheets
    // are already set before counting starts.
    QCOMPARE(find<QPushButton>("pushButton_dance")->styleSheet(), QStringLiteral("image: url(:/wy/Wy/sub_down.png);"));
    QCOMPARE(find<QPushButton>("pushButton_sing")->styleSheet(), QStringLiteral("image: url(:/wy/Wy/sub_pop.png);"));

    ChangeCounter counter;
    // Both pages are cast to QWidget so the initializer list has a single element type; the filter
    // goes on each page and every child widget.
    for (QWidget *page : {static_cast<QWidget *>(m_pair->sub()), static_cast<QWidget *>(m_pair->centre())}) {
        page->installEventFilter(&counter);
        for (QWidget *child : page->findChildren<QWidget *>())
            child->installEventFilter(&counter);
    }
    m_pair->tick(10);
    QCOMPARE(counter.count, 0);
}

QTEST_MAIN(tst_SubParams)
#include "tst_subparams.moc"

/*
 * Exercises the centre page alone inside an AuxPairFixture. Edits are made by short names through
 * AuxPairEdits::edit, the fixture's ticks send them, and checkTicks compares each tick's module
 * frames and programImage writes with a row's expected lists. Further tests cover sliders set
 * without focus, the output caption under each auxiliary mode and language, and a bank switch
 * through the page's changedance slot. init builds a fresh fixture per test and cleanup drops it.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/output/FormCenterParams.h"
#include "support/AuxPairEdits.h"
#include "support/AuxPairFixture.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

using namespace AuxPairEdits;

namespace {

constexpr int MARKER = 34;

// Short names used in the edit strings, mapped to the centre page's slider object names; the map
// has no phase entry, which the two radio names passed in edit serve instead.
const QHash<QString, QString> kSliders = {
    {QStringLiteral("output"), QStringLiteral("sldr_output")},
    {QStringLiteral("direct"), QStringLiteral("sldr_direct")},
    {QStringLiteral("effect"), QStringLiteral("sldr_effect")},
    {QStringLiteral("reverb"), QStringLiteral("sldr_effrev")},
    {QStringLiteral("music"), QStringLiteral("sldr_music")},
    {QStringLiteral("delay"), QStringLiteral("sldr_music_delay")},
};

} // namespace

// The centre page: every value through the centre module, into the centre's bytes of the
// image's bank, or into both blocks while the surround pair is linked.
class tst_CenterParams : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tickSendsAndWrites_data();
    void tickSendsAndWrites();
    void controlWithoutFocusMakesNoEdit();
    void outputCaptionFollowsTheMode_data();
    void outputCaptionFollowsTheMode();
    void bankSwitchShowsTheOtherBank();

private:
    void edit(const QString &edits);
    template <typename T> T *find(const QString &name) const { return m_pair->find<T>(m_pair->centre(), name); }

    std::unique_ptr<AuxPairFixture> m_pair;
};

void tst_CenterParams::init()
{
    m_pair = std::make_unique<AuxPairFixture>();
}

void tst_CenterParams::cleanup()
{
    m_pair.reset();
}

void tst_CenterParams::edit(const QString &edits)
{
    // Hands the centre page, the slider map and the two phase radios to the shared parser.
    AuxPairEdits::edit(
        *m_pair,
        {m_pair->centre(), kSliders, QStringLiteral("radio_cenphase0_on"), QStringLiteral("radio_cenphase180_off")},
        edits);
}

void tst_CenterParams::tickSendsAndWrites_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("dance");
    QTest::addColumn<QString>("edits");
    // Per tick, separated by '|': the frames and the image bytes the tick writes.
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("writes");

    // Frame order in a tick follows the page, not the edit string: phase, music, direct, echo,
    // reverb, output, then delay; no delay byte is among the writes.
    QTest::newRow("sing: every value in one tick, the delay last")
        << 0 << 0 << false << "delay=25 output=61 reverb=20 effect=30 direct=50 music=40 phase=1"
        << "83 7 1, 83 1 40, 83 2 50, 83 3 30, 83 8 20, 83 0 61, 83 4 25"
        << "381=61 382=40 383=50 384=30 393=1 407=20";
    // In the dance bank each of these three takes its own tick, and each write lands 13 bytes past
    // its sing offset (382 to 395).
    QTest::newRow("dance: music, direct and echo one per tick") << 0 << 0 << true << "effect=30 direct=50 music=40"
                                                                << "83 1 40 | 83 2 50 | 83 3 30"
                                                                << "395=40 | 396=50 | 397=30";
    // The output goes to dance byte 394; the delay follows a tick later and writes nothing.
    QTest::newRow("dance, surround unlinked: the delay waits its turn") << 1 << 0 << true << "delay=25 output=61"
                                                                        << "83 0 61 | 83 4 25"
                                                                        << "394=61 | ";
    QTest::newRow("mode 0, link byte set: the centre's bytes only") << 0 << 1 << false << "effect=30"
                                                                    << "83 3 30"
                                                                    << "384=30";
    // Echo offsets: 384 and 397 in the centre block, 343 and 356 in the subwoofer's.
    QTest::newRow("mode 1, linked, dance: the echo into both banks of both blocks") << 1 << 1 << true << "effect=30"
                                                                                    << "83 3 30"
                                                                                    << "343=30 356=30 384=30 397=30";
    // Output and phase reach only the sing bank, but of both blocks: 340 and 352 in the
    // subwoofer's.
    QTest::newRow("mode 2, linked, sing: output and phase into both blocks") << 2 << 1 << false << "output=61 phase=1"
                                                                             << "83 7 1, 83 0 61"
                                                                             << "340=61 352=1 381=61 393=1";
    // Music goes to both banks of both blocks; the reverb's dance copy lies one byte on (366 and
    // 367, 407 and 408); all three frames share one tick.
    QTest::newRow("mode 3, linked, dance: no value ends the tick")
        << 3 << 1 << true << "delay=25 music=40 reverb=20"
        << "83 1 40, 83 8 20, 83 4 25"
        << "341=40 354=40 366=20 367=20 382=40 395=40 407=20 408=20";
}

void tst_CenterParams::tickSendsAndWrites()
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
    // Events raised by the load and the edits are dropped, so only the ticks' events are counted.
    m_pair->events().events.clear();

    QList<QByteArray> sent;
    checkTicks(*m_pair, frames, writes, sent);
    if (QTest::currentTestFailed())
        return;
    // Linked values are announced, one event each; the delay never is.
    const auto notDelay = [](const QByteArray &frame) { return frame.at(7) != 4; };
    // Byte 7 of a raw frame is the parameter, 4 being the delay; the last row sends three frames,
    // one of them the delay, so two events are expected, and rows with mode 0 or link 0 expect
    // none.
    QCOMPARE(m_pair->events().count(EV_SUB_CENTER_CHANGED, 0, 0),
             mode != 0 && link != 0 ? int(std::count_if(sent.begin(), sent.end(), notDelay)) : 0);
}

void tst_CenterParams::controlWithoutFocusMakesNoEdit()
{
    QVERIFY(m_pair->connectDevice());
    m_pair->loadProgram(program(0, 0, false, MARKER));
    // Iterates the map's values, so every slider, the delay's included, is set without focus.
    for (const QString &name : kSliders) {
        auto *slider = find<QSlider>(name);
        QVERIFY(!slider->hasFocus());
        slider->setValue(20);
    }
    const ProgramImage before = programImage;
    m_pair->tick(2);
    QTest::qWait(100);
    QCOMPARE(m_pair->takeModuleFrames(), QList<QByteArray>{});
    QCOMPARE(AuxPairEdits::writes(before, programImage), QString());
    // The box still shows the fill value: 34 * 0.5 - 30.5 = -13.5.
    QCOMPARE(find<QDoubleSpinBox>("spinBox_music")->value(), MARKER * 0.5 - 30.5);
}

void tst_CenterParams::outputCaptionFollowsTheMode_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("caption");

    QTest::newRow("mode 0") << 5 << 0 << false << "Center\nVolume";
    QTest::newRow("mode 1") << 5 << 1 << false << "SL\nVolume";
    QTest::newRow("mode 1, Chinese") << 5 << 1 << true << "环绕左\n音量";
    QTest::newRow("mode 2, Chinese") << 5 << 2 << true << "中置\n音量";
    QTest::newRow("mode 3") << 5 << 3 << false << "S\nVolume";
    QTest::newRow("mode 3, Chinese") << 5 << 3 << true << "环绕\n音量";
    // Another tag keeps the caption; the next language switch shows the stored mode.
    QTest::newRow("mode 1 under another tag") << 4 << 1 << false << "Center\nVolume";
    QTest::newRow("mode 1 under another tag, then Chinese") << 4 << 1 << true << "环绕左\n音量";
}

void tst_CenterParams::outputCaptionFollowsTheMode()
{
    QFETCH(int, tag);
    QFETCH(int, mode);
    QFETCH(bool, chinese);
    QFETCH(QString, caption);

    // The mode event comes before the language switch and the tick, so a stored mode shows at that
    // switch.
    m_pair->model()->notifyRefresh(EV_SUB_MODE_CHANGED, tag, mode);
    m_pair->model()->setChineseUi(chinese);
    m_pair->tick();
    QCOMPARE(find<QLabel>("label_6")->text(), caption);
    // The echo caption and the mute text follow only the language.
    QCOMPARE(find<QLabel>("label_8")->text(), chinese ? QStringLiteral("回声\n音量") : QStringLiteral("Echo\nVolume"));
    QCOMPARE(find<QDoubleSpinBox>("spinBox_music")->specialValueText(),
             chinese ? QStringLiteral("静音") : QStringLiteral("Mute"));
}

void tst_CenterParams::bankSwitchShowsTheOtherBank()
{
    QByteArray image = program(0, 0, false, MARKER);
    image[397] = 50; // dance echo
    // Dance bank: echo at 384 + 13 and phase at 393 + 13.
    image[406] = 1;  // dance phase
    image[385] = 40; // the delay, which a bank switch leaves
    m_pair->loadProgram(image);
    QCOMPARE(find<QSlider>("sldr_music_delay")->value(), 40);

    programImage[ImageOffset::DANCE_MODE] = 1;
    // The delay byte is changed after load; the slider keeping 40 shows the bank switch does not
    // read it again.
    programImage[385] = 10;
    QMetaObject::invokeMethod(m_pair->centre(), "changedance");
    QCOMPARE(find<QSlider>("sldr_effect")->value(), 50);
    // 50 * 0.5 - 30.5 = -5.5.
    QCOMPARE(find<QDoubleSpinBox>("spinBox_effect")->value(), -5.5);
    QVERIFY(find<QRadioButton>("radio_cenphase180_off")->isChecked());
    QCOMPARE(find<QSlider>("sldr_music_delay")->value(), 40);
}

QTEST_MAIN(tst_CenterParams)
#include "tst_centerparams.moc"

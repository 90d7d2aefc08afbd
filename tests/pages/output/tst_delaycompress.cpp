/*
 * Runs the delay and limiter page, in its two instances page(0) and page(1), through
 * OutputPagesFixture against the emulated device. Tests load programs from program(), move, type
 * into or click controls, and run ticks. They then compare the short frames for the delay modules
 * or the limiter codes, the bytes in programImage and the device's program, and the model's delay,
 * switch and compressor values. EV_SHOW_PAGE picks the page type, subwoofer (4) or centre (5).
 * linkSurround() turns on the surround link, which makes subwoofer-side edits reach channel 5 as
 * well.
 */
#include "app/CNOVARIK.h"
#include "controls/CompressorCur.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/output/Formdelaycompress.h"
#include "support/OutputPagesFixture.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

namespace {

// Delay frames go out under 82 unlinked and 83 when the surround link sends channel 5's word;
// kDelayCodes accepts either.
constexpr int SUB_MODULE = 82;
constexpr int CENTRE_MODULE = 83;
const std::set<int> kDelayCodes = {SUB_MODULE, CENTRE_MODULE};
// Codes of the limiter frames; the tests below show 49 carrying the threshold, 51 the attack and
// 52 the release.
const std::set<int> kDynamicsCodes = {48, 49, 50, 51, 52};
// Tag given with EV_SUB_MODE_CHANGED; with the value 1 it puts the page into surround mode.
constexpr int AUX_MODE_TAG = 5;

QByteArray program()
{
    // All zero apart from MANUAL_MODE, so every delay, phase and limiter byte starts at 0.
    QByteArray image(int(programImage.size()), char(0));
    image[ImageOffset::MANUAL_MODE] = 1;
    return image;
}

} // namespace

// The delay and limiter page, both instances, against the emulated device.
class tst_DelayCompress : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void programLoadCarriesDelayWords_data();
    void programLoadCarriesDelayWords();
    void subDelayStepGoesOutOnTwoThirdTicks_data();
    void subDelayStepGoesOutOnTwoThirdTicks();
    void typedThresholdIsStoredAtOnceAndSent();
    void curveHandleStoresWholeDecibels_data();
    void curveHandleStoresWholeDecibels();
    void attackAndReleaseSend();
    void thresholdRoundTrips_data();
    void thresholdRoundTrips();
    void ratioControlsShowEachOther();
    void instancesKeepTheirOwnState();
    void linkedSwitchMovesEveryPage();
    void phaseTickWritesTheBank_data();
    void phaseTickWritesTheBank();
    void pageTypeShowsItsGroup();
    void lockCoversFollowThePageType_data();
    void lockCoversFollowThePageType();
    void closedEffectsDialogReloadsTheLimiter();
    void languageSetsCaptionsOnlyWhenItChanges();

private:
    // Instance 0 or 1 of the page as the fixture holds them; both answer the same model
    // notifications.
    Formdelaycompress *page(int instance = 0) const { return m_pages->delayPage(instance); }
    template <typename T> T *find(const QString &name, int instance = 0) const
    {
        return OutputPagesFixture::find<T>(page(instance), name);
    }
    // Waits for expected briefs among the given codes without ticking, so callers tick first.
    QStringList frames(const std::set<int> &codes, int expected);
    void linkSurround();

    // Owns the emulated device and both page instances; it is rebuilt for each test function.
    std::unique_ptr<OutputPagesFixture> m_pages;
};

void tst_DelayCompress::init()
{
    m_pages = std::make_unique<OutputPagesFixture>();
}

void tst_DelayCompress::cleanup()
{
    m_pages.reset();
}

QStringList tst_DelayCompress::frames(const std::set<int> &codes, int expected)
{
    return m_pages->waitForBriefs(codes, expected);
}

void tst_DelayCompress::linkSurround()
{
    // The link is written into the image and then announced through EV_SUB_MODE_CHANGED, which is
    // what the page reacts to.
    programImage[ImageOffset::SURROUND_LINK] = 1;
    m_pages->model()->notifyRefresh(EV_SUB_MODE_CHANGED, AUX_MODE_TAG, 1);
}

void tst_DelayCompress::programLoadCarriesDelayWords_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("byte");
    QTest::newRow("music L") << 2 << 202;
    QTest::newRow("music R") << 3 << 229;
    QTest::newRow("main L") << 7 << 260;
    QTest::newRow("main R") << 8 << 303;
    QTest::newRow("subwoofer") << 4 << 344;
    QTest::newRow("centre") << 5 << 385;
    QTest::newRow("surround L") << 9 << 426;
    QTest::newRow("surround R") << 10 << 469;
}

void tst_DelayCompress::programLoadCarriesDelayWords()
{
    QFETCH(int, channel);
    QFETCH(int, byte);
    QByteArray image = program();
    // Each delay word is two bytes, low first, with the switch in bit 15: 100 and 128 give a delay
    // of 100 and switch 0x80.
    image[byte] = 100;
    image[byte + 1] = char(128);
    m_pages->loadProgram(image);
    QCOMPARE(m_pages->model()->channelDelay(channel), 100);
    QCOMPARE(m_pages->model()->channelSwitch(channel), 0x80);
    // For the subwoofer the page is checked too: 100 steps show as 10.0 ms, and after a tick the
    // switch locks the slider and box.
    if (channel == 4) {
        QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("delaySpinBox_9"))->value(), 10.0);
        QVERIFY(find<QPushButton>(QStringLiteral("SBut_switch"))->isChecked());
        m_pages->tick();
        QVERIFY(!find<QSlider>(QStringLiteral("SubdelaySlider"))->isEnabled());
        QVERIFY(!find<QDoubleSpinBox>(QStringLiteral("delaySpinBox_9"))->isEnabled());
    }

    // A word beyond the controls' reach stays whole in the model.
    image[byte] = char(0xFF);
    image[byte + 1] = char(0x7F);
    m_pages->loadProgram(image);
    // 0xFF, 0x7F is 32767 with bit 15 clear, so the switch reads 0.
    QCOMPARE(m_pages->model()->channelDelay(channel), 32767);
    QCOMPARE(m_pages->model()->channelSwitch(channel), 0);
}

void tst_DelayCompress::subDelayStepGoesOutOnTwoThirdTicks_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("sent");
    QTest::newRow("subwoofer and centre") << false << "82 4 101 0";
    QTest::newRow("linked surround: channel 5's word only") << true << "83 4 101 0";
}

void tst_DelayCompress::subDelayStepGoesOutOnTwoThirdTicks()
{
    QFETCH(bool, linked);
    QFETCH(QString, sent);
    QVERIFY(m_pages->connectDevice());
    if (linked)
        linkSurround();
    m_pages->moveSlider(page(), QStringLiteral("SubdelaySlider"), 101);
    // The model takes the new delay at once; when linked, the centre's channel 5 follows.
    QCOMPARE(m_pages->model()->channelDelay(4), 101);
    QCOMPARE(m_pages->model()->channelDelay(5), linked ? 101 : 0);
    // Over nine ticks the same word goes out only on ticks 3 and 6, then nothing through tick 9.
    const QStringList perTick[] = {{}, {}, {sent}, {}, {}, {sent}, {}, {}, {}};
    for (const QStringList &expected : perTick) {
        m_pages->tick();
        QCOMPARE(frames(kDelayCodes, int(expected.size())), expected);
    }
    // 385 holds the centre's delay word and 344 the subwoofer's, matching the module that sent it.
    const int wordByte = linked ? 385 : 344;
    QCOMPARE(quint8(m_pages->device().currentProgram().at(wordByte)), quint8(101));
}

void tst_DelayCompress::typedThresholdIsStoredAtOnceAndSent()
{
    QVERIFY(m_pages->connectDevice());
    // -12.5 dB is raw (−12.5 + 40) × 2 = 55; the model, image byte 2048 and slider all hold it
    // before any tick.
    m_pages->typeValue(page(), QStringLiteral("compSpinBox_25"), -12.5);
    QCOMPARE(m_pages->model()->compThreshold(4), 55);
    QCOMPARE(int(programImage[2048]), 55);
    QCOMPARE(find<QSlider>(QStringLiteral("comp_Slider_26"))->value(), 55);
    m_pages->tick();
    QCOMPARE(m_pages->waitForFrames(kDynamicsCodes, 1), QList<QByteArray>{"11 22 33 A3 01 31 02 04 37 6F 44 55 66"});
    QCOMPARE(quint8(m_pages->device().currentProgram().at(2048)), quint8(55));
}

void tst_DelayCompress::curveHandleStoresWholeDecibels_data()
{
    QTest::addColumn<int>("pageType");
    QTest::addColumn<float>("handleDb");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("imageByte");
    QTest::addColumn<QString>("sent");

    // The handle stores whole decibels: -12.7 becomes -13 dB, raw (−13 + 40) × 2 = 54; -45 clamps
    // to 0, and 0 dB is the top, 80. The subwoofer's threshold sits at byte 2048, the centre's at
    // 2055.
    QTest::newRow("subwoofer at -12.7 dB") << 4 << -12.7f << 54 << 2048 << "49 4 54";
    QTest::newRow("centre at -12.7 dB") << 5 << -12.7f << 54 << 2055 << "49 5 54";
    QTest::newRow("centre below the floor") << 5 << -45.0f << 0 << 2055 << "49 5 0";
    QTest::newRow("subwoofer at the top") << 4 << 0.0f << 80 << 2048 << "49 4 80";
}

void tst_DelayCompress::curveHandleStoresWholeDecibels()
{
    QFETCH(int, pageType);
    QFETCH(float, handleDb);
    QFETCH(int, stored);
    QFETCH(int, imageByte);
    QFETCH(QString, sent);

    QVERIFY(m_pages->connectDevice());
    m_pages->model()->notifyRefresh(EV_SHOW_PAGE, pageType, 0);
    auto *curve = find<CompressorCur>(QStringLiteral("Compwidget"));
    // Writing the curve's fields directly acts as if handle 0 was dragged to handleDb; the next
    // tick takes it in and sets lastMovedHandle back to -1.
    curve->threshold = handleDb;
    curve->lastMovedHandle = 0;
    m_pages->tick();
    QCOMPARE(m_pages->model()->compThreshold(pageType), stored);
    QCOMPARE(int(programImage[imageByte]), stored);
    QCOMPARE(curve->lastMovedHandle, std::int8_t(-1));
    // The curve shows the stored value on the one threshold scale.
    QCOMPARE(curve->threshold, stored * 0.5f - 40.0f);
    if (pageType == 4)
        QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("compSpinBox_25"))->value(), double(stored / 2 - 40));
    QCOMPARE(frames(kDynamicsCodes, 1), QStringList{sent});
    QCOMPARE(quint8(m_pages->device().currentProgram().at(imageByte)), quint8(stored));
}

void tst_DelayCompress::attackAndReleaseSend()
{
    QVERIFY(m_pages->connectDevice());
    // Attack 1000 is sent at once and stored as a word at 2050, low byte first; the release word
    // at 2052 stays 0 until it is edited.
    m_pages->moveSlider(page(), QStringLiteral("subSlider_21"), 1000);
    QCOMPARE(find<QSpinBox>(QStringLiteral("spinBox_sub9"))->value(), 1000);
    m_pages->tick();
    QCOMPARE(m_pages->waitForFrames(kDynamicsCodes, 1), QList<QByteArray>{"11 22 33 A3 01 33 03 04 E8 03 26 44 55 66"});
    QCOMPARE(imageWord(programImage, 2050), 1000);
    QCOMPARE(imageWord(programImage, 2052), 0);

    // The release waits for the third tick.
    auto *release = find<QSpinBox>(QStringLiteral("spinBox_sub10"));
    m_pages->focus(release);
    // 300 goes out as 44, 1 (44 + 256), lands at 2052 and moves the release slider with it.
    release->setValue(300);
    m_pages->tick(2);
    QCOMPARE(frames(kDynamicsCodes, 1), QStringList{QStringLiteral("52 4 44 1")});
    QCOMPARE(imageWord(programImage, 2052), 300);
    QCOMPARE(find<QSlider>(QStringLiteral("subSlider_22"))->value(), 300);
}

void tst_DelayCompress::thresholdRoundTrips_data()
{
    QTest::addColumn<int>("raw");
    for (int raw : {0, 1, 25, 55, 79, 80})
        QTest::addRow("%d", raw) << raw;
}

void tst_DelayCompress::thresholdRoundTrips()
{
    QFETCH(int, raw);
    QByteArray image = program();
    // Both limiter thresholds get the same raw value: the subwoofer's at 2048 and the centre's at
    // 2055.
    image[2048] = char(raw);
    image[2055] = char(raw);
    m_pages->loadProgram(image);
    auto *box = find<QDoubleSpinBox>(QStringLiteral("compSpinBox_25"));
    QCOMPARE(box->value(), raw * 0.5 - 40);
    QCOMPARE(m_pages->model()->compThreshold(4), raw);

    const QString shown = box->text();
    box->setValue(raw == 0 ? -39.0 : -40.0); // no focus: no edit
    m_pages->focus(box);
    // Focused, setting the box to its own shown text must write back the same raw byte; the reset
    // just before makes this a real change.
    box->setValue(box->valueFromText(shown));
    QCOMPARE(int(programImage[2048]), raw);

    // The centre's threshold shows on the same scale.
    m_pages->model()->setCompThreshold(5, raw);
    m_pages->model()->notifyRefresh(EV_SHOW_PAGE, 5, 0);
    QCOMPARE(find<CompressorCur>(QStringLiteral("Compwidget"))->threshold, raw * 0.5f - 40.0f);
}

void tst_DelayCompress::ratioControlsShowEachOther()
{
    auto *combo = find<QComboBox>(QStringLiteral("comp_comboBox_17"));
    // There are 23 ratio items, index 0 to 22. With focus the combo and slider move each other and
    // write the model and byte 2049.
    QCOMPARE(combo->count(), 23);
    QCOMPARE(combo->itemText(22), QStringLiteral("128.00"));
    m_pages->focus(combo);
    combo->setCurrentIndex(22);
    QCOMPARE(find<QSlider>(QStringLiteral("comp_Slider_28"))->value(), 22);
    QCOMPARE(m_pages->model()->compRatio(4), 22);
    m_pages->moveSlider(page(), QStringLiteral("comp_Slider_28"), 5);
    QCOMPARE(combo->currentIndex(), 5);
    QCOMPARE(int(programImage[2049]), 5);

    // A ratio byte beyond the list leaves the list blank.
    QByteArray image = program();
    // A byte of 30 lies past index 22, so nothing is selected.
    image[2049] = 30;
    m_pages->loadProgram(image);
    QCOMPARE(combo->currentIndex(), -1);
}

void tst_DelayCompress::instancesKeepTheirOwnState()
{
    QVERIFY(m_pages->connectDevice());
    // Only instance 0's attack moves; instance 1 keeps 0, and after EV_SHOW_PAGE 5 the tick still
    // sends instance 0's word 200 alone.
    m_pages->moveSlider(page(0), QStringLiteral("subSlider_21"), 200);
    QCOMPARE(find<QSpinBox>(QStringLiteral("spinBox_sub9"), 0)->value(), 200);
    QCOMPARE(find<QSpinBox>(QStringLiteral("spinBox_sub9"), 1)->value(), 0);
    m_pages->model()->notifyRefresh(EV_SHOW_PAGE, 5, 0);
    // Only the instance that was edited has something to send.
    m_pages->tick();
    QCOMPARE(frames(kDynamicsCodes, 1), QStringList{QStringLiteral("51 4 200 0")});
}

void tst_DelayCompress::linkedSwitchMovesEveryPage()
{
    QVERIFY(m_pages->connectDevice());
    linkSurround();
    // Events from the link setup are dropped so the count below sees only the click.
    m_pages->events().events.clear();
    // A switch clicked on instance 1 while linked sets channels 4 and 5 to 0x80, raises one
    // EV_SUB_CENTER_CHANGED and checks both switch buttons on both instances.
    m_pages->click(page(1), QStringLiteral("SBut_switch"));
    QCOMPARE(m_pages->events().count(EV_SUB_CENTER_CHANGED), 1);
    QCOMPARE(m_pages->model()->channelSwitch(4), 0x80);
    QCOMPARE(m_pages->model()->channelSwitch(5), 0x80);
    for (int instance : {0, 1})
        for (const char *name : {"SBut_switch", "CBut_switch"})
            QVERIFY2(find<QPushButton>(QString::fromLatin1(name), instance)->isChecked(), name);
    // After three ticks only channel 5's word goes out, under 83, with delay 0 and 128 in its high
    // byte; instance 0's delay controls are then locked.
    m_pages->tick(3);
    QCOMPARE(frames(kDelayCodes, 1), QStringList{QStringLiteral("83 4 0 128")});
    for (const char *name : {"SubdelaySlider", "delaySpinBox_9", "CentdelaySlider", "delaySpinBox_7"})
        QVERIFY2(!find<QWidget>(QString::fromLatin1(name), 0)->isEnabled(), name);
}

void tst_DelayCompress::phaseTickWritesTheBank_data()
{
    QTest::addColumn<bool>("dance");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QList<int>>("written");
    // 352 is the subwoofer's sing phase and 365 its dance phase. Linked, all four of 352, 365, 393
    // and 406 are set, and the send moves to 83.
    QTest::newRow("sing") << false << false << "82 7 1" << QList<int>{352};
    QTest::newRow("dance") << true << false << "82 7 1" << QList<int>{365};
    QTest::newRow("dance, linked surround") << true << true << "83 7 1" << QList<int>{352, 365, 393, 406};
}

void tst_DelayCompress::phaseTickWritesTheBank()
{
    QFETCH(bool, dance);
    QFETCH(bool, linked);
    QFETCH(QString, sent);
    QFETCH(QList<int>, written);
    QVERIFY(m_pages->connectDevice());
    QByteArray image = program();
    image[ImageOffset::DANCE_MODE] = dance ? 1 : 0;
    m_pages->loadProgram(image);
    if (linked)
        linkSurround();
    m_pages->click(page(), QStringLiteral("Subphase"));
    m_pages->tick();
    QCOMPARE(frames(kDelayCodes, 1), QStringList{sent});
    // All four bytes are checked in every row, so a write into the wrong bank or side also fails.
    for (int byte : {352, 365, 393, 406})
        QCOMPARE(int(programImage[byte]), written.contains(byte) ? 1 : 0);
    // The other instance shows the linked phase it was told about.
    QCOMPARE(find<QPushButton>(QStringLiteral("Centerphase"), 1)->isChecked(), linked);
}

void tst_DelayCompress::pageTypeShowsItsGroup()
{
    // Type 5 shows the centre widget at the top-left; type 4 shows the subwoofer group with its
    // sub_switch.
    m_pages->model()->notifyRefresh(EV_SHOW_PAGE, 5, 0);
    QVERIFY(!find<QWidget>(QStringLiteral("widget_cent"))->isHidden());
    QVERIFY(find<QWidget>(QStringLiteral("Sub_groupBox"))->isHidden());
    QCOMPARE(find<QWidget>(QStringLiteral("widget_cent"))->geometry(), QRect(0, 0, 283, 326));
    m_pages->model()->notifyRefresh(EV_SHOW_PAGE, 4, 0);
    QVERIFY(find<QWidget>(QStringLiteral("widget_cent"))->isHidden());
    QVERIFY(!find<QWidget>(QStringLiteral("Sub_groupBox"))->isHidden());
    QVERIFY(!find<QWidget>(QStringLiteral("sub_switch"))->isHidden());
    // Surround mode hides the limiter and moves the delay to the top.
    m_pages->model()->notifyRefresh(EV_SUB_MODE_CHANGED, AUX_MODE_TAG, 1);
    QVERIFY(find<QWidget>(QStringLiteral("widget_3"))->isHidden());
    QCOMPARE(find<QWidget>(QStringLiteral("widget_5"))->geometry(), QRect(10, 10, 265, 92));
    // Leaving surround mode with tag 4 and value 0 does not bring widget_3 back.
    m_pages->model()->notifyRefresh(EV_SUB_MODE_CHANGED, 4, 0);
    QVERIFY(find<QWidget>(QStringLiteral("widget_3"))->isHidden());
}

void tst_DelayCompress::lockCoversFollowThePageType_data()
{
    QTest::addColumn<int>("locked");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("subCover");
    QTest::addColumn<bool>("centreCover");
    // Param 0 is the lock. In param 2, 0x20 covers the subwoofer limiter and 0x80 the centre's,
    // each only on its own page type. Page type 7 shows neither cover.
    QTest::newRow("subwoofer, its option") << 1 << 0x20 << 4 << true << false;
    QTest::newRow("subwoofer, the centre's option") << 1 << 0x80 << 4 << false << false;
    QTest::newRow("centre, its option") << 1 << 0x80 << 5 << false << true;
    QTest::newRow("centre, the subwoofer's option") << 1 << 0x20 << 5 << false << false;
    QTest::newRow("not locked, both options") << 0 << 0xA0 << 4 << false << false;
    QTest::newRow("another page, locked") << 1 << 0xA0 << 7 << false << false;
}

void tst_DelayCompress::lockCoversFollowThePageType()
{
    QFETCH(int, locked);
    QFETCH(int, options);
    QFETCH(int, type);
    QFETCH(bool, subCover);
    QFETCH(bool, centreCover);

    // Each cover starts shown, so a page type that should hide it has to.
    m_pages->model()->setDeviceParam(0, 1);
    m_pages->model()->setDeviceParam(2, 0xA0);
    m_pages->model()->notifyRefresh(EV_SHOW_PAGE, 4, 0);
    m_pages->model()->notifyRefresh(EV_SHOW_PAGE, 5, 0);
    QVERIFY(!find<QWidget>(QStringLiteral("Thr_compress_cent"))->isHidden());

    m_pages->model()->setDeviceParam(0, quint8(locked));
    m_pages->model()->setDeviceParam(2, quint8(options));
    m_pages->model()->notifyRefresh(EV_SHOW_PAGE, type, 0);
    QCOMPARE(!find<QWidget>(QStringLiteral("Thr_compress_sub"))->isHidden(), subCover);
    QCOMPARE(!find<QWidget>(QStringLiteral("Thr_compress_cent"))->isHidden(), centreCover);
    // A shown cover sits at 0,0 with size 590 × 340.
    if (subCover || centreCover)
        QCOMPARE(find<QWidget>(subCover ? QStringLiteral("Thr_compress_sub") : QStringLiteral("Thr_compress_cent"))->geometry(),
                 QRect(0, 0, 590, 340));
}

void tst_DelayCompress::closedEffectsDialogReloadsTheLimiter()
{
    constexpr int SUB = 4;
    QVERIFY(m_pages->connectDevice());
    m_pages->model()->notifyRefresh(EV_SHOW_PAGE, SUB, 0);
    // What the effects dialog left in the subwoofer's compressor record.
    m_pages->model()->setCompKnee(SUB, 1);
    m_pages->model()->setCompThreshold(SUB, 55);
    m_pages->model()->setCompRatio(SUB, 3);
    // Writes into the model alone leave the box at its start, -40.0, until the dialog-closed
    // event.
    QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("compSpinBox_25"))->value(), -40.0);

    // EV_AUX_DIALOG_CLOSED makes both instances reload: threshold 55 shows as -12.5, the ratio as
    // index 3, and knee 1 checks sub_switch.
    m_pages->model()->notifyRefresh(EV_AUX_DIALOG_CLOSED, 0, 0);
    for (int instance : {0, 1}) {
        QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("compSpinBox_25"), instance)->value(), -12.5);
        QCOMPARE(find<QSlider>(QStringLiteral("comp_Slider_26"), instance)->value(), 55);
        QCOMPARE(find<QComboBox>(QStringLiteral("comp_comboBox_17"), instance)->currentIndex(), 3);
        QVERIFY(find<QPushButton>(QStringLiteral("sub_switch"), instance)->isChecked());
    }
    // Taken as shown, not as edits: the next pass with something to send (the delay word)
    // carries no limiter frame.
    m_pages->moveSlider(page(), QStringLiteral("SubdelaySlider"), 10);
    m_pages->tick(3);
    // Limiter and delay codes are watched together, so any limiter frame would appear next to the
    // delay word.
    std::set<int> codes = kDynamicsCodes;
    codes.insert(kDelayCodes.begin(), kDelayCodes.end());
    QCOMPARE(frames(codes, 1), QStringList{QStringLiteral("82 4 10 0")});
}

void tst_DelayCompress::languageSetsCaptionsOnlyWhenItChanges()
{
    // The first tick sets the English captions that are checked next.
    m_pages->tick();
    auto *title = find<QLabel>(QStringLiteral("label_83"));
    QCOMPARE(title->text(), QStringLiteral("Compressor"));
    QCOMPARE(find<QLabel>(QStringLiteral("label_97"))->text(), QStringLiteral("Attact\nTime"));
    // A caption changed behind the page's back stays until the language changes.
    title->setText(QStringLiteral("x"));
    m_pages->tick();
    QCOMPARE(title->text(), QStringLiteral("x"));
    // Switching to Chinese replaces the caption on the next tick, the delay box's suffix included.
    m_pages->model()->setChineseUi(true);
    m_pages->tick();
    QCOMPARE(title->text(), QStringLiteral("超低音压限器"));
    QCOMPARE(find<QDoubleSpinBox>(QStringLiteral("delaySpinBox_9"))->suffix(), QStringLiteral("毫秒"));
}

QTEST_MAIN(tst_DelayCompress)
#include "tst_delaycompress.moc"

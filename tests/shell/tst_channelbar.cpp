/*
 * Drives the channel bar (FormChTool) through the shared device and checks what it shows and
 * announces. That covers checked buttons, group boxes and pair buttons lit by exact style sheets,
 * link check boxes that mirror and write link bytes of programImage, the two-entry mode menu and
 * the captions in either language. Each test calls build, which sets the language, creates the bar
 * and attaches a RecordingPage to the device, so every announced event is recorded in order.
 * cleanup detaches that page before deleting the bar. The tests drive the bar with the device's
 * notifyRefresh and notifyTimeOut, and init zeroes the program image so link and mode bytes start
 * at 0.
 */
#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "shell/FormChTool.h"
#include "support/AppFixture.h"
#include "support/LinkRecorders.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

using Events = QList<PageEventRecord>;

namespace {

// Style sheets are compared as whole strings, so any change of spacing or colour in the bar's
// sheets fails these tests. kBoxLit marks a box of a pair channel, kBoxLitSingle the box of a
// single channel.
const QString kBoxLit = QStringLiteral("background-image: url(:/wy/Wy/groupBox.png);");
const QString kBoxLitSingle = QStringLiteral("background-image: url(:/wy/Wy/groupBox2.png);");
// The lit and dim pair styles differ only in the text colour of the enabled button: white for a
// checked side button, grey for the others.
const QString kPairLit = QStringLiteral("QPushButton{background-color: rgb(162, 162, 162); color: rgb(255, 255,255);}\n"
                                        "QPushButton:disabled{color: rgb(112, 115, 124);}");
const QString kPairDim = QStringLiteral("QPushButton{background-color: rgb(162, 162, 162); color: rgb(80, 80,80);}\n"
                                        "QPushButton:disabled{color: rgb(112, 115, 124);}");

// The eight side buttons of the four pairs; kBoxes holds fourteen highlight boxes, one for each
// page type 0 to 13, listed pairs first rather than in page order.
const QStringList kPairButtons = {"Button_MIC_A",  "Button_MIC_B",  "Button_MUS_L",  "Button_MUS_R",
                                  "Button_MAIN_L", "Button_MAIN_R", "Button_SURR_L", "Button_SURR_R"};
const QStringList kBoxes = {"groupBox_MIC_A",  "groupBox_MIC_B",  "groupBox_mus_l",  "groupBox_mus_r",
                            "groupBox_MAIN_L", "groupBox_MAIN_R", "groupBox_SURR_L", "groupBox_SURR_R",
                            "groupBox_sub",    "groupBox_cent",   "groupBox_eff",    "groupBox_rev",
                            "groupBox_record", "groupBox_decom"};
// Kept in the order of the bar's strip; caption lists in the language tests follow this order.
const QStringList kStrip = {"btnmusic",  "btnmike", "btnmike_1", "echoButton",
                            "revButton", "btnmain", "btncenter", "btnsub"};
// Image offsets of the link bytes of the mic, music, main and surround pairs, as the link-box rows
// use them, kept as text and turned into numbers with toInt.
const QStringList kLinkImageBytes = {"20", "186", "269", "435"};

// What a selection of a pair channel, a single channel and a page without a channel
// announce, in order.
Events pairSelection(int ch)
{
    return {{EV_CHANNEL_SELECTED, ch, 0}, {EV_BAND_CHANGED, 0, 0}, {EV_SHOW_PAGE, ch, 0}, {EV_VOLUMES_CHANGED, ch, 0}};
}
// A single channel announces the same as a pair channel, minus the closing EV_VOLUMES_CHANGED.
Events singleSelection(int ch)
{
    return {{EV_CHANNEL_SELECTED, ch, 0}, {EV_BAND_CHANGED, 0, 0}, {EV_SHOW_PAGE, ch, 0}};
}

} // namespace

class ChannelBarTest : public QObject
{
    Q_OBJECT

private:
    static IDEVICE *device() { return appObject->m_device; }

    // Language before construction so the captions come out in it. The page is attached after the
    // bar is built and then cleared, so each test sees only the events that happen after build;
    // the construction test relies on that list being empty.
    void build(bool chinese)
    {
        device()->setChineseUi(chinese);
        m_bar = new FormChTool;
        device()->attach(&m_page);
        m_page.clear();
    }
    // A missing name stops the run with that name instead of failing later on a null pointer.
    template <typename T = QPushButton> T *child(const QString &name) const
    {
        auto *found = m_bar->findChild<T *>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    // The SubSelcet menu holds two actions: index 0 is centre plus subwoofer, index 1 is stereo
    // surround, going by their captions.
    QAction *modeAction(int index) const { return button("SubSelcet")->menu()->actions().at(index); }
    QStringList texts(const QStringList &names) const
    {
        QStringList shown;
        for (const QString &name : names)
            shown << button(name)->text();
        return shown;
    }

    FormChTool *m_bar = nullptr;
    RecordingPage m_page;

private slots:
    void initTestCase()
    {
        ensureAppObject();
        // The bar reads links back through the program page; none exists here.
        pageFormProg = nullptr;
    }

    // Every test starts from an all-zero image so link and mode bytes from one row cannot leak
    // into the next.
    void init() { programImage.fill(0); }

    // Detaching first keeps the device from notifying m_page after this test; the pointer is reset
    // so the next build starts fresh.
    void cleanup()
    {
        device()->detach(&m_page);
        delete m_bar;
        m_bar = nullptr;
    }

    void constructionSetsTheInitialState()
    {
        // A mode byte of 3 set before construction must be reset to 0, while the music link byte
        // is set to 1.
        programImage[ImageOffset::AUX_MODE] = 3;
        build(false);
        QCOMPARE(int(programImage[ImageOffset::MUSIC_LINK]), 1);
        QCOMPARE(int(programImage[ImageOffset::AUX_MODE]), 0);
        QVERIFY(button("Button_SURR")->isHidden());
        QVERIFY(button("Button_SURR_L")->isHidden());
        QVERIFY(button("Button_SURR_R")->isHidden());
        QVERIFY(!child<QCheckBox>("checkBox_surr_L")->isHidden());
        QVERIFY(button("Button_record")->isHidden());
        QVERIFY(child<QGroupBox>("groupBox_record")->isHidden());
        for (const QString &name : kStrip)
            QVERIFY2(!button(name)->isChecked(), qPrintable(name));
        QVERIFY(modeAction(0)->isChecked());
        QVERIFY(!modeAction(1)->isChecked());
        // The link boxes take the flags at start-up, not before.
        QVERIFY(!child<QCheckBox>("checkBox_mus_L")->isChecked());
        QVERIFY(m_page.events().isEmpty());
    }

    // After EV_STARTED, music is linked by construction and main by the byte set here, while mic
    // and surround stay at 0. The surround and delay/compressor widgets stay hidden until a
    // surround event.
    void startedEventShowsTheChannelSetAndTheLinks()
    {
        build(false);
        programImage[ImageOffset::MAIN_LINK] = 1;
        device()->notifyRefresh(EV_STARTED, 0, 0);
        for (const char *name : {"checkBox_mus_L", "checkBox_mus_R", "checkBox_main_L", "checkBox_main_R"})
            QVERIFY2(child<QCheckBox>(name)->isChecked(), name);
        for (const char *name : {"checkBox_mic_A", "checkBox_mic_B", "checkBox_surr_L", "checkBox_surr_R"})
            QVERIFY2(!child<QCheckBox>(name)->isChecked(), name);
        for (const char *name : {"checkBox_surr_L", "checkBox_surr_R", "Button_SURR_L", "pushButton_delay_compress"})
            QVERIFY2(child<QWidget>(name)->isHidden(), name);
        QVERIFY(child<QWidget>("groupBox_SURR_R")->isHidden());
        QVERIFY(child<QWidget>("groupBox_decom")->isHidden());
        for (const char *name : {"btnsub", "groupBox_sub", "btncenter", "groupBox_cent"})
            QVERIFY2(!child<QWidget>(name)->isHidden(), name);

        // EV_SHOW_SURROUND reveals the surround pair's buttons, link boxes and highlight boxes;
        // EV_HIDE_SURROUND hides them again.
        device()->notifyRefresh(EV_SHOW_SURROUND, 0, 0);
        for (const char *name : {"Button_SURR", "Button_SURR_L", "Button_SURR_R", "checkBox_surr_L", "checkBox_surr_R",
                                 "groupBox_SURR_L", "groupBox_SURR_R"})
            QVERIFY2(!child<QWidget>(name)->isHidden(), name);
        device()->notifyRefresh(EV_HIDE_SURROUND, 0, 0);
        QVERIFY(button("Button_SURR")->isHidden());
        QVERIFY(child<QWidget>("checkBox_surr_R")->isHidden());
    }

    // Each row names a button, the channel the device must end on and the events expected. The "at
    // start" rows press a side button before any page was shown, so it goes to its first side:
    // music to 2, btnsurround to 6 and Button_SURR to 9.
    void selectionAnnouncesItsEventsInOrder_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("channel");
        QTest::addColumn<Events>("expected");
        QTest::newRow("btnmike") << "btnmike" << 0 << pairSelection(0);
        QTest::newRow("Button_MIC_A") << "Button_MIC_A" << 0 << pairSelection(0);
        QTest::newRow("btnmike_1") << "btnmike_1" << 1 << pairSelection(1);
        QTest::newRow("Button_MIC_B") << "Button_MIC_B" << 1 << pairSelection(1);
        QTest::newRow("btnmusic at start") << "btnmusic" << 2 << pairSelection(2);
        QTest::newRow("Button_MUS_L") << "Button_MUS_L" << 2 << pairSelection(2);
        QTest::newRow("Button_MUS_R") << "Button_MUS_R" << 3 << pairSelection(3);
        QTest::newRow("btnsub") << "btnsub" << 4 << singleSelection(4);
        QTest::newRow("btncenter") << "btncenter" << 5 << singleSelection(5);
        QTest::newRow("echoButton") << "echoButton" << 6 << singleSelection(6);
        QTest::newRow("btnsurround at start") << "btnsurround" << 6 << singleSelection(6);
        QTest::newRow("btnmain") << "btnmain" << 7 << pairSelection(7);
        QTest::newRow("Button_MAIN_L") << "Button_MAIN_L" << 7 << pairSelection(7);
        QTest::newRow("Button_MAIN_R") << "Button_MAIN_R" << 8 << pairSelection(8);
        QTest::newRow("Button_SURR at start") << "Button_SURR" << 9 << pairSelection(9);
        QTest::newRow("Button_SURR_L") << "Button_SURR_L" << 9 << pairSelection(9);
        QTest::newRow("Button_SURR_R") << "Button_SURR_R" << 10 << pairSelection(10);
        QTest::newRow("revButton") << "revButton" << 11 << singleSelection(11);
        // The record and delay/compressor pages have no channel: the model keeps its own.
        QTest::newRow("Button_record") << "Button_record" << -1 << Events{{EV_SHOW_PAGE, 12, 0}};
        QTest::newRow("pushButton_delay_compress")
            << "pushButton_delay_compress" << -1 << Events{{EV_SHOW_PAGE, 13, 0}};
    }

    void selectionAnnouncesItsEventsInOrder()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, channel);
        QFETCH(Events, expected);
        build(false);
        // Reverb and band 3 are set first so a real selection shows as a change of channel and a
        // reset to band 0; rows with channel -1 must leave both as they were.
        device()->selectChannel(CH_REVERB);
        device()->selectBand(3);
        m_page.clear();

        button(buttonName)->click();

        QCOMPARE(m_page.events(), expected);
        QCOMPARE(device()->currentChannel(), channel < 0 ? int(CH_REVERB) : channel);
        QCOMPARE(device()->currentBand(), channel < 0 ? 3 : 0);
    }

    void selectChannelIgnoresValuesWithoutAPage()
    {
        build(false);
        device()->selectChannel(CH_MAIN_R);
        m_page.clear();
        // 14 and -1 lie just outside the page types 0 to 13, and neither announces anything nor
        // moves the device off CH_MAIN_R.
        m_bar->selectChannel(14);
        m_bar->selectChannel(-1);
        QVERIFY(m_page.events().isEmpty());
        QCOMPARE(device()->currentChannel(), int(CH_MAIN_R));
    }

    // For each page type: the buttons left checked, the box lit for it, the box of the other side
    // of its pair (empty for a single channel) and the pair's link byte (-1 where there is none).
    void highlightFollowsThePageType_data()
    {
        QTest::addColumn<int>("pageType");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("litBox");
        QTest::addColumn<QString>("partnerBox");
        QTest::addColumn<int>("linkByte");
        QTest::newRow("0") << 0 << QStringList{"btnmike", "Button_MIC_A"} << "groupBox_MIC_A"
                           << "groupBox_MIC_B" << 20;
        QTest::newRow("1") << 1 << QStringList{"btnmike_1", "Button_MIC_B"} << "groupBox_MIC_B"
                           << "groupBox_MIC_A" << 20;
        QTest::newRow("2") << 2 << QStringList{"btnmusic", "Button_MUS_L"} << "groupBox_mus_l"
                           << "groupBox_mus_r" << 186;
        QTest::newRow("3") << 3 << QStringList{"btnmusic", "Button_MUS_R"} << "groupBox_mus_r"
                           << "groupBox_mus_l" << 186;
        QTest::newRow("4") << 4 << QStringList{"btnsub"} << "groupBox_sub"
                           << "" << -1;
        QTest::newRow("5") << 5 << QStringList{"btncenter"} << "groupBox_cent"
                           << "" << -1;
        QTest::newRow("6") << 6 << QStringList{"echoButton"} << "groupBox_eff"
                           << "" << -1;
        QTest::newRow("7") << 7 << QStringList{"btnmain", "Button_MAIN_L"} << "groupBox_MAIN_L"
                           << "groupBox_MAIN_R" << 269;
        QTest::newRow("8") << 8 << QStringList{"btnmain", "Button_MAIN_R"} << "groupBox_MAIN_R"
                           << "groupBox_MAIN_L" << 269;
        QTest::newRow("9") << 9 << QStringList{"Button_SURR", "Button_SURR_L"} << "groupBox_SURR_L"
                           << "groupBox_SURR_R" << 435;
        QTest::newRow("10") << 10 << QStringList{"Button_SURR", "Button_SURR_R"} << "groupBox_SURR_R"
                            << "groupBox_SURR_L" << 435;
        QTest::newRow("11") << 11 << QStringList{"revButton"} << "groupBox_rev"
                            << "" << -1;
        QTest::newRow("12") << 12 << QStringList{"Button_record"} << "groupBox_record"
                            << "" << -1;
        QTest::newRow("13") << 13 << QStringList{"pushButton_delay_compress"} << "groupBox_decom"
                            << "" << -1;
    }

    void highlightFollowsThePageType()
    {
        QFETCH(int, pageType);
        QFETCH(QStringList, checked);
        QFETCH(QString, litBox);
        QFETCH(QString, partnerBox);
        QFETCH(int, linkByte);
        build(false);
        // Leave every pair and side button checked where a page type could leave one.
        device()->notifyRefresh(EV_SHOW_PAGE, 10, 0);
        button("btnsurround")->setChecked(true);
        button("pushButton_delay_compress")->setChecked(true);
        for (const char *name : {"Button_MIC_A", "Button_MUS_R", "Button_MAIN_L"})
            button(name)->setChecked(true);
        // All four pairs are linked first, so each pair page lights its partner box as well.
        for (const QString &linkByteText : kLinkImageBytes)
            programImage[linkByteText.toInt()] = 1;

        device()->notifyRefresh(EV_SHOW_PAGE, pageType, 0);

        for (const QString &name : checked)
            QVERIFY2(button(name)->isChecked(), qPrintable(name));
        // Every side and effect button not listed for the row must come out unchecked, whatever
        // the setup left checked.
        const QStringList alwaysCleared =
            kPairButtons + QStringList{"echoButton", "revButton", "btnsurround", "pushButton_delay_compress"};
        for (const QString &name : alwaysCleared)
            if (!checked.contains(name))
                QVERIFY2(!button(name)->isChecked(), qPrintable(name));
        // For page 3, groupBox_mus_r and groupBox_mus_l get kBoxLit. For page 5 only groupBox_cent
        // gets kBoxLitSingle. Every other box gets an empty sheet.
        for (const QString &name : kBoxes) {
            QString expected;
            if (name == litBox)
                expected = partnerBox.isEmpty() ? kBoxLitSingle : kBoxLit;
            else if (name == partnerBox)
                expected = kBoxLit;
            QCOMPARE(child<QGroupBox>(name)->styleSheet(), expected);
        }
        for (const QString &name : kPairButtons)
            QCOMPARE(button(name)->styleSheet(), checked.contains(name) ? kPairLit : kPairDim);

        // An unlinked pair lights only the selected side.
        if (linkByte >= 0) {
            // With the link byte cleared and page 2 shown again, groupBox_mus_r becomes empty and
            // groupBox_mus_l keeps kBoxLit, not the single-channel sheet.
            programImage[linkByte] = 0;
            device()->notifyRefresh(EV_SHOW_PAGE, pageType, 0);
            QCOMPARE(child<QGroupBox>(partnerBox)->styleSheet(), QString());
            QCOMPARE(child<QGroupBox>(litBox)->styleSheet(), kBoxLit);
        }
    }

    void effectPagesClearTheSideButtons_data()
    {
        QTest::addColumn<int>("pageType");
        QTest::addColumn<QString>("checkedButton");
        QTest::newRow("echo") << 6 << "echoButton";
        QTest::newRow("reverb") << 11 << "revButton";
    }

    // Echo and reverb pages check their own button and uncheck Button_SURR, Button_record and
    // btnsurround, all of which were checked just before.
    void effectPagesClearTheSideButtons()
    {
        QFETCH(int, pageType);
        QFETCH(QString, checkedButton);
        build(false);
        for (const char *name : {"Button_SURR", "Button_record", "btnsurround"})
            button(name)->setChecked(true);
        device()->notifyRefresh(EV_SHOW_PAGE, pageType, 0);
        QVERIFY(button(checkedButton)->isChecked());
        for (const char *name : {"Button_SURR", "Button_record", "btnsurround"})
            QVERIFY2(!button(name)->isChecked(), qPrintable(name));
    }

    // Page types 9, 10, 12 and 13 have no strip button of their own, so the strip keeps the button
    // clicked last.
    void pagesWithoutAStripButtonKeepTheStrip_data()
    {
        QTest::addColumn<int>("pageType");
        for (int type : {9, 10, 12, 13})
            QTest::addRow("%d", type) << type;
    }

    void pagesWithoutAStripButtonKeepTheStrip()
    {
        QFETCH(int, pageType);
        build(false);
        for (const char *stripButton : {"btnmain", "echoButton"}) {
            button(stripButton)->click();
            device()->notifyRefresh(EV_SHOW_PAGE, pageType, 0);
            for (const QString &name : kStrip)
                QCOMPARE(button(name)->isChecked(), name == stripButton);
        }
    }

    // Page types 14 and -1 must leave every box style, pair button style and check state as the
    // snapshot recorded them.
    void pageTypesOutsideTheBarChangeNothing()
    {
        build(false);
        programImage[ImageOffset::MAIN_LINK] = 1;
        button("btnmain")->click();
        const auto snapshot = [this] {
            QStringList state;
            for (const QString &name : kBoxes)
                state << child<QGroupBox>(name)->styleSheet();
            for (const QString &name : kPairButtons + kStrip)
                state << button(name)->styleSheet() << QString::number(button(name)->isChecked());
            return state;
        };
        const QStringList before = snapshot();
        device()->notifyRefresh(EV_SHOW_PAGE, 14, 0);
        device()->notifyRefresh(EV_SHOW_PAGE, -1, 0);
        QCOMPARE(snapshot(), before);
    }

    void sideButtonsReturnToTheSideShownLast_data()
    {
        QTest::addColumn<QString>("sideButton");
        QTest::addColumn<int>("firstSide");
        QTest::addColumn<int>("secondSide");
        QTest::newRow("music") << "btnmusic" << 2 << 3;
        QTest::newRow("surround") << "Button_SURR" << 9 << 10;
        QTest::newRow("effects") << "btnsurround" << 6 << 11;
    }

    void sideButtonsReturnToTheSideShownLast()
    {
        QFETCH(QString, sideButton);
        QFETCH(int, firstSide);
        QFETCH(int, secondSide);
        build(false);
        // Clears the record, presses the side button and returns the page type of the first
        // EV_SHOW_PAGE it announced.
        const auto pressAndSee = [&] {
            m_page.clear();
            button(sideButton)->click();
            return m_page.events(EV_SHOW_PAGE).value(0).arg1;
        };
        QCOMPARE(pressAndSee(), firstSide);
        // The other side, shown by anyone, is where the button goes next.
        device()->notifyRefresh(EV_SHOW_PAGE, secondSide, 0);
        QCOMPARE(pressAndSee(), secondSide);
        QCOMPARE(pressAndSee(), secondSide);
        device()->notifyRefresh(EV_SHOW_PAGE, firstSide, 0);
        QCOMPARE(pressAndSee(), firstSide);
    }

    void captionsFollowTheLanguage_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QStringList>("strip");
        QTest::addColumn<QStringList>("modes");
        QTest::addColumn<QString>("modeButton");
        QTest::newRow("English") << false
                                 << QStringList{"Music", "Mic A", "Mic B", "Echo", "Reverb", "Main", "Center", "SUB"}
                                 << QStringList{"Center+Subwoofer", "StereoSurround"} << "Mode";
        QTest::newRow("Chinese") << true << QStringList{"音乐", "麦克风A", "麦克风B", "回声",
                                                        "混响", "主输出",  "中置",    "超低音"}
                                 << QStringList{"中置+超低", "立体声环绕"} << "模式";
    }

    void captionsFollowTheLanguage()
    {
        QFETCH(bool, chinese);
        QFETCH(QStringList, strip);
        QFETCH(QStringList, modes);
        QFETCH(QString, modeButton);
        build(chinese);
        QCOMPARE(texts(kStrip), strip);
        QCOMPARE((QStringList{modeAction(0)->text(), modeAction(1)->text()}), modes);
        QCOMPARE(button("SubSelcet")->text(), modeButton);
        QCOMPARE(modeAction(0)->font().pointSize(), 12);
        QCOMPARE(button("SubSelcet")->menu()->actions().size(), 2);
    }

    void languageChangeShowsWithinOneTick()
    {
        build(false);
        // Surround mode is chosen before the language flips, so the strip's last two captions must
        // come out as the surround ones in the new language.
        modeAction(1)->trigger();
        m_page.clear();
        device()->setChineseUi(true);
        device()->notifyTimeOut();
        QCOMPARE(texts(kStrip),
                 (QStringList{"音乐", "麦克风A", "麦克风B", "回声", "混响", "主输出", "环绕左", "环绕右"}));
        QCOMPARE(modeAction(1)->text(), QStringLiteral("立体声环绕"));
        // The tick that relabels also announces the current mode once: arg1 5, arg2 1 for
        // surround.
        QCOMPARE(m_page.events(EV_SUB_MODE_CHANGED), (Events{{EV_SUB_MODE_CHANGED, 5, 1}}));

        // A tick without a language change announces nothing.
        m_page.clear();
        device()->notifyTimeOut();
        QVERIFY(m_page.events(EV_SUB_MODE_CHANGED).isEmpty());

        device()->setChineseUi(false);
        device()->notifyTimeOut();
        QCOMPARE(texts(kStrip), (QStringList{"Music", "Mic A", "Mic B", "Echo", "Reverb", "Main", "S L", "S R"}));
    }

    void surroundModeRelabelsButKeepsTheChannels()
    {
        build(false);
        // Surround mode changes only the captions: btncenter still opens page 5 and btnsub still
        // opens page 4, and the image's mode byte stays 0.
        modeAction(1)->trigger();
        QVERIFY(modeAction(1)->isChecked());
        QVERIFY(!modeAction(0)->isChecked());
        QCOMPARE(button("btncenter")->text(), QStringLiteral("S L"));
        QCOMPARE(button("btnsub")->text(), QStringLiteral("S R"));
        QCOMPARE(m_page.events(), (Events{{EV_SUB_MODE_CHANGED, 5, 1}}));
        // The mode reaches the image only through a loaded program.
        QCOMPARE(int(programImage[ImageOffset::AUX_MODE]), 0);

        m_page.clear();
        button("btncenter")->click();
        QCOMPARE(m_page.events(EV_SHOW_PAGE).value(0).arg1, 5);
        button("btnsub")->click();
        QCOMPARE(m_page.events(EV_SHOW_PAGE).value(1).arg1, 4);

        m_page.clear();
        modeAction(0)->trigger();
        QCOMPARE(button("btncenter")->text(), QStringLiteral("Center"));
        QCOMPARE(button("btnsub")->text(), QStringLiteral("SUB"));
        QCOMPARE(m_page.events(), (Events{{EV_SUB_MODE_CHANGED, 5, 0}}));
    }

    // Choosing the already checked mode keeps it checked and still announces it: two triggers give
    // two identical events.
    void choosingTheCheckedModeAgainKeepsIt()
    {
        build(true);
        modeAction(0)->trigger();
        modeAction(0)->trigger();
        QVERIFY(modeAction(0)->isChecked());
        QVERIFY(!modeAction(1)->isChecked());
        // The Chinese caption of the mode is the short one.
        QCOMPARE(button("btnsub")->text(), QStringLiteral("超低"));
        QCOMPARE(m_page.events(), (Events{{EV_SUB_MODE_CHANGED, 5, 0}, {EV_SUB_MODE_CHANGED, 5, 0}}));
    }

    // Modes 2 and 3 give btncenter and btnsub skin style sheets, while modes 0 and 1 leave the
    // form's styles. The mode 0 row first switches to surround so the load has to switch back.
    void loadedProgramSetsTheModeAndTheLinks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("centerSkin");
        QTest::addColumn<QString>("subSkin");
        QTest::addColumn<QString>("centerCaption");
        QTest::newRow("centre and subwoofer") << 0 << ""
                                              << ""
                                              << "Center";
        QTest::newRow("surround") << 1 << ""
                                  << ""
                                  << "S L";
        QTest::newRow("mode 2") << 2 << "fuzhu1"
                                << "Button_SURR"
                                << "Center";
        QTest::newRow("mode 3") << 3 << "Button_SURR"
                                << "fuzhu2"
                                << "Center";
    }

    void loadedProgramSetsTheModeAndTheLinks()
    {
        QFETCH(int, mode);
        QFETCH(QString, centerSkin);
        QFETCH(QString, subSkin);
        QFETCH(QString, centerCaption);
        build(false);
        const QString formCenterStyle = button("btncenter")->styleSheet();
        const QString formSubStyle = button("btnsub")->styleSheet();
        if (mode == 0)
            modeAction(1)->trigger();
        programImage[ImageOffset::AUX_MODE] = static_cast<unsigned char>(mode);
        programImage[ImageOffset::MIC_LINK] = 1;
        programImage[ImageOffset::MUSIC_LINK] = 0;
        m_page.clear();

        // The load reads the mode byte and the link bytes: a mic byte of 1 checks both mic boxes
        // and a music byte of 0 unchecks the music boxes. Modes 2 and 3 check neither menu entry.
        device()->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);

        QCOMPARE(m_page.events(EV_SUB_MODE_CHANGED), (Events{{EV_SUB_MODE_CHANGED, 5, mode}}));
        QCOMPARE(modeAction(0)->isChecked(), mode == 0);
        QCOMPARE(modeAction(1)->isChecked(), mode == 1);
        QCOMPARE(button("btncenter")->text(), centerCaption);
        QVERIFY(child<QCheckBox>("checkBox_mic_A")->isChecked());
        QVERIFY(child<QCheckBox>("checkBox_mic_B")->isChecked());
        QVERIFY(!child<QCheckBox>("checkBox_mus_R")->isChecked());
        // For mode 2 and btncenter the expected start is the sheet naming QPushButton#btncenter
        // with :/wy/Wy/fuzhu1_1.png; the checked state of btnsub uses the _3 picture.
        const auto skin = [](const QString &name, const QString &picture) {
            return QStringLiteral("QPushButton#%1{background:url(:/wy/Wy/%2_1.png); border:none;color:black; "
                                  "outline:none;}")
                .arg(name, picture);
        };
        if (centerSkin.isEmpty()) {
            QCOMPARE(button("btncenter")->styleSheet(), formCenterStyle);
            QCOMPARE(button("btnsub")->styleSheet(), formSubStyle);
            return;
        }
        QVERIFY(button("btncenter")->styleSheet().startsWith(skin("btncenter", centerSkin)));
        QVERIFY(button("btnsub")->styleSheet().startsWith(skin("btnsub", subSkin)));
        QVERIFY(button("btnsub")->styleSheet().contains(
            QStringLiteral(":checked{background:url(:/wy/Wy/%1_3.png)").arg(subSkin)));

        // A mode chosen later changes the captions and leaves the skins.
        modeAction(1)->trigger();
        QCOMPARE(button("btncenter")->text(), QStringLiteral("S L"));
        QCOMPARE(button("btnsub")->text(), QStringLiteral("S R"));
        QVERIFY(button("btncenter")->styleSheet().startsWith(skin("btncenter", centerSkin)));
    }

    // Either box of a pair links both and selects the pair's first channel, so mus_L and mus_R
    // both end on channel 2, and the box of the second channel is lit as partner.
    void linkBoxLinksThePairAndSelectsItsChannel_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<int>("imageByte");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("partnerBox"); // highlight box of the other channel of the pair
        QTest::newRow("mus_L") << "checkBox_mus_L"
                               << "checkBox_mus_R" << 186 << 2 << "groupBox_mus_r";
        QTest::newRow("mus_R") << "checkBox_mus_R"
                               << "checkBox_mus_L" << 186 << 2 << "groupBox_mus_r";
        QTest::newRow("mic_A") << "checkBox_mic_A"
                               << "checkBox_mic_B" << 20 << 0 << "groupBox_MIC_B";
        QTest::newRow("mic_B") << "checkBox_mic_B"
                               << "checkBox_mic_A" << 20 << 0 << "groupBox_MIC_B";
        QTest::newRow("main_L") << "checkBox_main_L"
                                << "checkBox_main_R" << 269 << 7 << "groupBox_MAIN_R";
        QTest::newRow("main_R") << "checkBox_main_R"
                                << "checkBox_main_L" << 269 << 7 << "groupBox_MAIN_R";
        QTest::newRow("surr_L") << "checkBox_surr_L"
                                << "checkBox_surr_R" << 435 << 9 << "groupBox_SURR_R";
        QTest::newRow("surr_R") << "checkBox_surr_R"
                                << "checkBox_surr_L" << 435 << 9 << "groupBox_SURR_R";
    }

    void linkBoxLinksThePairAndSelectsItsChannel()
    {
        QFETCH(QString, box);
        QFETCH(QString, partner);
        QFETCH(int, imageByte);
        QFETCH(int, channel);
        QFETCH(QString, partnerBox);
        build(false);
        // The music byte is cleared and announced so the music boxes start unchecked, matching the
        // image like the other pairs.
        programImage[ImageOffset::MUSIC_LINK] = 0;
        device()->notifyRefresh(EV_LINK_CHANGED, 0, 0);
        m_page.clear();

        // One click checks both boxes, sets the byte to 1 and announces the pair selection
        // followed by EV_LINK_CHANGED; a second click reverses the boxes and the byte but
        // announces the same sequence.
        child<QCheckBox>(box)->click();

        QVERIFY(child<QCheckBox>(box)->isChecked());
        QVERIFY(child<QCheckBox>(partner)->isChecked());
        QCOMPARE(int(programImage[imageByte]), 1);
        QCOMPARE(m_page.events(), (pairSelection(channel) + Events{{EV_LINK_CHANGED, 0, 0}}));
        QCOMPARE(device()->currentChannel(), channel);
        // The selection lit the partner: the image says the pair is linked.
        QCOMPARE(child<QGroupBox>(partnerBox)->styleSheet(), kBoxLit);

        m_page.clear();
        child<QCheckBox>(box)->click();
        QVERIFY(!child<QCheckBox>(box)->isChecked());
        QVERIFY(!child<QCheckBox>(partner)->isChecked());
        QCOMPARE(int(programImage[imageByte]), 0);
        QCOMPARE(m_page.events(), (pairSelection(channel) + Events{{EV_LINK_CHANGED, 0, 0}}));
        QCOMPARE(child<QGroupBox>(partnerBox)->styleSheet(), QString());
    }

    // A link byte of 2 leaves each box as it was on a load: music stays checked and mic stays
    // unchecked, while the highlight still treats the pair as linked.
    void linkByteOfAnotherValueKeepsTheBoxes()
    {
        build(false);
        device()->notifyRefresh(EV_STARTED, 0, 0);
        QVERIFY(child<QCheckBox>("checkBox_mus_L")->isChecked());
        programImage[ImageOffset::MUSIC_LINK] = 2;
        programImage[ImageOffset::MIC_LINK] = 2;
        device()->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
        QVERIFY(child<QCheckBox>("checkBox_mus_L")->isChecked());
        QVERIFY(!child<QCheckBox>("checkBox_mic_A")->isChecked());
        // The highlight counts any byte but 0 as linked.
        device()->notifyRefresh(EV_SHOW_PAGE, 1, 0);
        QCOMPARE(child<QGroupBox>("groupBox_MIC_A")->styleSheet(), kBoxLit);
    }

    void linkWindowStaysAwayUntilALinkIsReadBack()
    {
        build(false);
        // A progress window left alone shows itself after its minimum duration.
        QTest::qWait(m_bar->linkProgress()->minimumDuration() + 500);
        QVERIFY(!m_bar->linkProgress()->isVisible());
    }
};

QTEST_MAIN(ChannelBarTest)
#include "tst_channelbar.moc"

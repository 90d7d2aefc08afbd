/*
 * Runs the subwoofer and centre pages side by side in an AuxPairFixture against an emulated
 * device. Sliders are moved by name and the pages are ticked to send their edits as module frames.
 * init builds a fresh fixture for every test function and data row, and cleanup drops it. The
 * helpers turn edit strings into slider moves and shape the connect reply's lock bytes. The tests
 * then compare the frames the device got, the bytes of the global programImage and the covers and
 * limits each page shows.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "link/usb_com.h"
#include "pages/output/FormCenterParams.h"
#include "pages/output/FormSubParams.h"
#include "support/AuxPairEdits.h"
#include "support/AuxPairFixture.h"

#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

using namespace AuxPairEdits;

namespace {

// Fill value of the program image; a device byte still holding it shows that no edit reached the
// device.
constexpr int MARKER = 34;

// Lock state bytes of the connect reply: byte 0 bit 0 locked, byte 2 the output options.
constexpr int LOCKED = 0x01;
// Option bits of reply byte 2, each asking for one cover (a page's volume row or its other rows);
// per the cover rows below, a bit counts only while the lock bit of byte 0 is set.
constexpr int SUB_VOLUME = 0x10;
constexpr int SUB_OTHER = 0x20;
constexpr int CENTRE_VOLUME = 0x40;
constexpr int CENTRE_OTHER = 0x80;

} // namespace

// The two pages together: a linked edit on one shows on the other, the covers, the
// volume limits of the device setup and a device that goes away.
class tst_AuxPairPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linkedEchoEditShowsOnTheSubwooferPage();
    void linkedValuesEditedBeforeOneTickKeepTheUsersValues_data();
    void linkedValuesEditedBeforeOneTickKeepTheUsersValues();
    void bankReloadKeepsOnlyTheEditsOfTheBankShown_data();
    void bankReloadKeepsOnlyTheEditsOfTheBankShown();
    void settingLimitsOneOutputRow_data();
    void settingLimitsOneOutputRow();
    void coversFollowTheLockAtConnect_data();
    void coversFollowTheLockAtConnect();
    void otherParameterCoversFollowEveryTick();
    void automaticBankChoiceCoversBothPanels();
    void editsWhileTheDeviceIsGoneStayInTheImage();

private:
    QWidget *page(const QString &name) const;
    void edit(const QString &edits);
    void connectWithLock(int locked, int options);

    // Made anew by init and reset by cleanup, once per test function and data row.
    std::unique_ptr<AuxPairFixture> m_pair;
};

void tst_AuxPairPages::init()
{
    m_pair = std::make_unique<AuxPairFixture>();
}

void tst_AuxPairPages::cleanup()
{
    m_pair.reset();
}

QWidget *tst_AuxPairPages::page(const QString &name) const
{
    // Any name other than "sub" gives the centre page.
    return name == QLatin1String("sub") ? static_cast<QWidget *>(m_pair->sub())
                                        : static_cast<QWidget *>(m_pair->centre());
}

// "centre:sldr_effect=30 sub:sldr_outputgain=61"
void tst_AuxPairPages::edit(const QString &edits)
{
    // Each space-separated token is page:slider=value; for "centre:sldr_effect=30" the page is the
    // centre page, the slider sldr_effect and the value 30, and a value that is not a number reads
    // as 0 through toInt.
    for (const QString &one : edits.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString target = one.section(QLatin1Char('='), 0, 0);
        m_pair->moveSlider(page(target.section(QLatin1Char(':'), 0, 0)), target.section(QLatin1Char(':'), 1),
                           one.section(QLatin1Char('='), 1).toInt());
    }
}

void tst_AuxPairPages::connectWithLock(int locked, int options)
{
    // The connect reply is twelve bytes, zero except the lock byte 0 and the options byte 2.
    QByteArray info(12, '\0');
    info[0] = char(locked);
    info[2] = char(options);
    m_pair->device().setDeviceInfo(info);
    QVERIFY(m_pair->connectDevice());
}

void tst_AuxPairPages::linkedEchoEditShowsOnTheSubwooferPage()
{
    QVERIFY(m_pair->connectDevice());
    // Mode 1, linked, dance bank.
    m_pair->loadProgram(program(1, 1, true, MARKER));
    edit(QStringLiteral("centre:sldr_effect=30"));
    m_pair->tick();
    // A frame reads module, parameter, value: 83 with parameter 3 carries the echo.
    QCOMPARE(m_pair->waitForModuleFrames(1), AuxPairEdits::frames(QStringLiteral("83 3 30")));
    // The echo lands in both banks of both blocks: 343 and 384 in the sing bank, 356 and 397 in
    // the dance bank.
    for (int offset : {356, 397, 343, 384})
        QCOMPARE(int(programImage[offset]), 30);
    QCOMPARE(m_pair->find<QSlider>(m_pair->sub(), "sldr_effect")->value(), 30);
    // 30 * 0.5 - 30.5 gives -15.5 dB.
    QCOMPARE(m_pair->find<QDoubleSpinBox>(m_pair->sub(), "spinBox_effect")->value(), -15.5);
}

void tst_AuxPairPages::linkedValuesEditedBeforeOneTickKeepTheUsersValues_data()
{
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QString>("frames");

    QTest::newRow("two on the centre page") << "centre:sldr_music=40 centre:sldr_effect=30"
                                            << "83 1 40, 83 3 30";
    // While linked, the subwoofer page's edits also go out as 83 frames.
    QTest::newRow("two on the subwoofer page") << "sub:sldr_outputgain=61 sub:sldr_effect=30"
                                               << "83 0 61, 83 3 30";
    // The centre page ticks first; its announcement must not undo the subwoofer's edit.
    QTest::newRow("one on each page") << "sub:sldr_directgain=50 centre:sldr_effect=30"
                                      << "83 3 30, 83 2 50";
    // A burst is sent twice: the second send, after the first one's announcement, still
    // carries the user's value.
    QTest::newRow("a burst and a single edit") << "centre:sldr_music=39 centre:sldr_music=40 centre:sldr_output=61"
                                               << "83 1 40, 83 0 61 | 83 1 40";
}

void tst_AuxPairPages::linkedValuesEditedBeforeOneTickKeepTheUsersValues()
{
    QFETCH(QString, edits);
    QFETCH(QString, frames);

    QVERIFY(m_pair->connectDevice());
    m_pair->loadProgram(program(1, 1, false, MARKER));
    edit(edits);
    // Each tick's frames are split on '|'; each tick must bring exactly its listed frames, in
    // order.
    for (const QString &tick : frames.split(QLatin1Char('|'))) {
        const QList<QByteArray> expected = AuxPairEdits::frames(tick);
        m_pair->tick();
        QCOMPARE(m_pair->waitForModuleFrames(int(expected.size())), expected);
    }
    // One more tick with a 100 ms wait must send nothing, so no edit is sent again once its ticks
    // are done.
    m_pair->tick();
    QTest::qWait(100);
    QCOMPARE(m_pair->takeModuleFrames(), QList<QByteArray>{});
}

void tst_AuxPairPages::bankReloadKeepsOnlyTheEditsOfTheBankShown_data()
{
    QTest::addColumn<QString>("edits");
    QTest::addColumn<int>("bank"); // chosen before the tick
    QTest::addColumn<QString>("frames");
    // The bank's button pressed again reloads the bank shown: the waiting edit stays.
    QTest::newRow("subwoofer, sing again") << "sub:sldr_outputgain=61" << 0 << "82 0 61";
    QTest::newRow("centre, sing again") << "centre:sldr_music=40" << 0 << "83 1 40";
    // The other bank shows its own values; the edit made in the sing bank is not carried
    // into the dance bank's bytes.
    QTest::newRow("subwoofer, dance") << "sub:sldr_outputgain=61" << 1 << "82 0 20";
    QTest::newRow("centre, dance") << "centre:sldr_music=40" << 1 << "83 1 20";
}

void tst_AuxPairPages::bankReloadKeepsOnlyTheEditsOfTheBankShown()
{
    QFETCH(QString, edits);
    QFETCH(int, bank);
    QFETCH(QString, frames);
    QVERIFY(m_pair->connectDevice());
    QByteArray image = program(0, 0, false, MARKER);
    // The dance-bank output and music get 20, a value no edit uses, so a frame carrying 20 shows
    // the dance bank was read.
    image[353] = 20; // subwoofer output, dance
    image[395] = 20; // centre music, dance
    m_pair->loadProgram(image);
    edit(edits);
    // As the music volume page's bank buttons do.
    programImage[ImageOffset::DANCE_MODE] = static_cast<unsigned char>(bank);
    m_pair->sub()->changedance();
    m_pair->centre()->changedance();
    m_pair->tick();
    // One frame only; in the dance rows the waiting row goes out with the bank's value 20, not the
    // user's.
    QCOMPARE(m_pair->waitForModuleFrames(1), AuxPairEdits::frames(frames));
}

void tst_AuxPairPages::settingLimitsOneOutputRow_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("limited");

    QTest::newRow("subwoofer output to 0 dB") << 4 << 61 << "sub";
    QTest::newRow("centre output to 0 dB") << 5 << 61 << "centre";
    QTest::newRow("subwoofer output to -10 dB") << 4 << 41 << "sub";
    QTest::newRow("main outputs: neither page") << 7 << 41 << "";
}

void tst_AuxPairPages::settingLimitsOneOutputRow()
{
    QFETCH(int, item);
    QFETCH(int, limit);
    QFETCH(QString, limited);

    QByteArray image = program(0, 0, false, MARKER);
    // The sing output of both blocks is set above every limit used, so the clamping shows.
    image[340] = 70;
    image[381] = 70;
    m_pair->loadProgram(image);
    // Item 4 limits the subwoofer output, 5 the centre output; item 7 reaches neither page.
    m_pair->model()->notifyRefresh(EV_SETTING_CHANGED, limit, item);

    struct Row
    {
        QString page;
        QString slider;
        QString box;
        int formMaximum;
    };
    // Form maxima 81 and 73 read +10 and +6 dB; limits 61 and 41 read 0 and -10 dB through value *
    // 0.5 - 30.5.
    for (const Row &row : {Row{"sub", "sldr_outputgain", "spinBox_outputgain", 81},
                           Row{"centre", "sldr_output", "spinBox_output", 73}}) {
        const int maximum = row.page == limited ? limit : row.formMaximum;
        auto *slider = m_pair->find<QSlider>(page(row.page), row.slider);
        auto *box = m_pair->find<QDoubleSpinBox>(page(row.page), row.box);
        QCOMPARE(slider->maximum(), maximum);
        QCOMPARE(box->maximum(), maximum * 0.5 - 30.5);
        // A value above the limit shows clamped; the image keeps it until the user moves it.
        QCOMPARE(slider->value(), std::min(70, maximum));
        QCOMPARE(box->value(), std::min(70, maximum) * 0.5 - 30.5);
    }
    // The clamp is only on screen: both image bytes still hold 70.
    QCOMPARE(int(programImage[340]), 70);
    QCOMPARE(int(programImage[381]), 70);
}

void tst_AuxPairPages::coversFollowTheLockAtConnect_data()
{
    QTest::addColumn<int>("locked");
    QTest::addColumn<int>("options");
    // Shown covers: sub other, sub volume, centre other, centre volume.
    QTest::addColumn<QList<bool>>("shown");

    QTest::newRow("not locked, every option")
        << 0 << (SUB_VOLUME | SUB_OTHER | CENTRE_VOLUME | CENTRE_OTHER) << QList<bool>{false, false, false, false};
    QTest::newRow("locked, no option") << LOCKED << 0 << QList<bool>{false, false, false, false};
    QTest::newRow("locked, every option")
        << LOCKED << (SUB_VOLUME | SUB_OTHER | CENTRE_VOLUME | CENTRE_OTHER) << QList<bool>{true, true, true, true};
    QTest::newRow("locked, subwoofer volume") << LOCKED << SUB_VOLUME << QList<bool>{false, true, false, false};
    QTest::newRow("locked, subwoofer others") << LOCKED << SUB_OTHER << QList<bool>{true, false, false, false};
    QTest::newRow("locked, centre volume") << LOCKED << CENTRE_VOLUME << QList<bool>{false, false, false, true};
    QTest::newRow("locked, centre others") << LOCKED << CENTRE_OTHER << QList<bool>{false, false, true, false};
}

void tst_AuxPairPages::coversFollowTheLockAtConnect()
{
    QFETCH(int, locked);
    QFETCH(int, options);
    QFETCH(QList<bool>, shown);

    connectWithLock(locked, options);
    m_pair->tick();
    const QList<QWidget *> covers = {
        m_pair->find<QWidget>(m_pair->sub(), "THR_param"), m_pair->find<QWidget>(m_pair->sub(), "THR_subvol"),
        m_pair->find<QWidget>(m_pair->centre(), "THR_param"), m_pair->find<QWidget>(m_pair->centre(), "THR_centvol")};
    // A cover shows only when the lock bit is set and its own option bit is on.
    for (int i = 0; i < covers.size(); ++i)
        QVERIFY2(covers.at(i)->isVisible() == shown.at(i), qPrintable(covers.at(i)->objectName()));
    // The other-parameter covers lie over rows 2 to 5, the volume covers over row 1.
    QCOMPARE(covers.at(0)->geometry(), QRect(0, 50, 290, 283));
    QCOMPARE(covers.at(1)->geometry(), QRect(0, 0, 290, 50));
    QCOMPARE(covers.at(3)->geometry(), QRect(0, 0, 290, 50));
}

void tst_AuxPairPages::otherParameterCoversFollowEveryTick()
{
    connectWithLock(LOCKED, SUB_VOLUME | SUB_OTHER | CENTRE_VOLUME | CENTRE_OTHER);
    m_pair->tick();
    auto *subOther = m_pair->find<QWidget>(m_pair->sub(), "THR_param");
    auto *centreOther = m_pair->find<QWidget>(m_pair->centre(), "THR_param");
    auto *subVolume = m_pair->find<QWidget>(m_pair->sub(), "THR_subvol");
    auto *centreVolume = m_pair->find<QWidget>(m_pair->centre(), "THR_centvol");
    QVERIFY(subOther->isVisible() && centreOther->isVisible());

    // Unlocked without a new connect: the next tick takes the other-parameter covers away;
    // the volume covers wait for the next connect.
    m_pair->model()->setDeviceParam(0, 0);
    m_pair->tick();
    QVERIFY(!subOther->isVisible());
    QVERIFY(!centreOther->isVisible());
    QVERIFY(subVolume->isVisible());
    QVERIFY(centreVolume->isVisible());

    // An all-zero reply on the next connect drops the volume covers too.
    m_pair->device().setDeviceInfo(QByteArray(12, '\0'));
    QVERIFY(m_pair->connectDevice());
    QVERIFY(!subVolume->isVisible());
    QVERIFY(!centreVolume->isVisible());
}

void tst_AuxPairPages::automaticBankChoiceCoversBothPanels()
{
    // No connect is made: the cover follows only the image's manual flag, read on each tick.
    m_pair->loadProgram(program(0, 0, false, MARKER));
    auto *subCover = m_pair->find<QWidget>(m_pair->sub(), "THR_DanceAuto");
    auto *centreCover = m_pair->find<QWidget>(m_pair->centre(), "THR_DanceAuto");
    m_pair->tick();
    QVERIFY(!subCover->isVisible());
    QVERIFY(!centreCover->isVisible());

    // 0 leaves the bank to automatic choice, and both pages cover their whole volume panel on the
    // next tick.
    programImage[ImageOffset::MANUAL_MODE] = 0;
    m_pair->tick();
    QVERIFY(subCover->isVisible());
    QVERIFY(centreCover->isVisible());
    // Over the whole volume panel, above the lock covers' places.
    QCOMPARE(subCover->geometry(), QRect(0, 0, 290, 330));
    QCOMPARE(centreCover->geometry(), QRect(0, 0, 290, 330));

    // Back to manual choice: the covers go again on the next tick.
    programImage[ImageOffset::MANUAL_MODE] = 1;
    m_pair->tick();
    QVERIFY(!subCover->isVisible());
    QVERIFY(!centreCover->isVisible());
}

void tst_AuxPairPages::editsWhileTheDeviceIsGoneStayInTheImage()
{
    QVERIFY(m_pair->connectDevice());
    m_pair->loadProgram(program(0, 0, false, MARKER));
    // The device is unplugged while the link still counts as online.
    EmulatorFixture::hid().unplug();
    // The first send finds the device gone and takes the link down.
    edit(QStringLiteral("sub:sldr_outputgain=61"));
    m_pair->tick();
    // QTRY_COMPARE polls until the failed send has taken the link down.
    QTRY_COMPARE(m_pair->model()->isOnline(), 0);

    edit(QStringLiteral("sub:sldr_musicgain=40 centre:sldr_effect=30"));
    // Two ticks with the link down: these edits reach the image only.
    m_pair->tick(2);
    QCOMPARE(int(programImage[340]), 61);
    QCOMPARE(int(programImage[341]), 40);
    QCOMPARE(int(programImage[384]), 30);

    EmulatorFixture::hid().plugIn();
    appObject->m_usb->close();
    // After the old link is closed and a new connect made, three ticks and 200 ms pass with no
    // frame, and the device's count of 82 and 83 frames stays 0, so edits made offline are not
    // sent later.
    QVERIFY(m_pair->connectDevice());
    m_pair->tick(3);
    QTest::qWait(200);
    QCOMPARE(m_pair->takeModuleFrames(), QList<QByteArray>{});
    QCOMPARE(m_pair->device().receivedCount(82) + m_pair->device().receivedCount(83), 0);
    const QByteArray device = m_pair->device().currentProgram();
    // The device's own program still holds the fill value at the three edited offsets.
    for (int offset : {340, 341, 384})
        QCOMPARE(int(device.at(offset)), MARKER);
    // What the image holds is still the user's.
    QCOMPARE(m_pair->find<QSlider>(m_pair->sub(), "sldr_musicgain")->value(), 40);
}

QTEST_MAIN(tst_AuxPairPages)
#include "tst_auxpairpages.moc"

/*
 * Drives the real main window through EditorFixture to check the subwoofer and centre pages
 * against a program image copied straight into the global programImage. Each test loads a prepared
 * image with load, which raises the program-loaded and setup-applied events the pages react to. It
 * then raises further events or signals and reads back sliders, spin boxes and image bytes. The
 * checks cover caption fit in each auxiliary mode and language, the copy of the centre volumes
 * into the subwoofer block on entering surround mode, and the volume strip's bank switch.
 */
#include "app/CNOVARIK.h"
#include "app/Fonts.h"
#include "app/Skin.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/music/FormMainVol.h"
#include "pages/output/FormCenterParams.h"
#include "pages/output/FormSubParams.h"
#include "shell/CMainWindow.h"
#include "support/AuxPairEdits.h"
#include "support/EditorFixture.h"
#include "support/TextFitCheck.h"

#include <QDoubleSpinBox>
#include <QSlider>
#include <QtTest>

#include <algorithm>

namespace {
// Fill value handed to AuxPairEdits::program; after a switch back to the sing bank the sliders
// read it again, as the last test checks.
constexpr int MARKER = 34;
// Sing-bank offsets of the subwoofer's output, music, direct, effect and reverb bytes; the first
// four have their dance copy 13 bytes on (340 to 353), the reverb only one byte on (366 to 367).
const int kSubVolumeBytes[] = {340, 341, 342, 343, 366};
// The same five bytes of the centre block, each 41 bytes past its subwoofer counterpart.
const int kCentreVolumeBytes[] = {381, 382, 383, 384, 407};
} // namespace

// The pages as the page host builds and wires them: the order in which they hear the
// auxiliary mode, and the volume strip's bank switch.
class tst_AuxPairEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }
    void textsFitInEveryAuxiliaryMode_data();
    void textsFitInEveryAuxiliaryMode();
    void surroundModeCopiesTheCentreVolumesCentrePageFirst_data();
    void surroundModeCopiesTheCentreVolumesCentrePageFirst();
    void volumeStripBankSwitchReachesBothPages();

private:
    // Overwrites the whole global image, so image must be at least programImage.size() bytes long;
    // the loaded and setup-applied events then follow in that order, and after them the pages show
    // the new bytes.
    static void load(IDEVICE *model, const QByteArray &image)
    {
        std::copy_n(reinterpret_cast<const std::uint8_t *>(image.constData()), programImage.size(),
                    programImage.begin());
        model->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
        model->notifyRefresh(EV_SETUP_APPLIED, 0, 0);
    }
};

void tst_AuxPairEditor::textsFitInEveryAuxiliaryMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("chinese");
    // Four modes times two languages gives eight rows.
    for (int mode = 0; mode <= 3; ++mode)
        for (bool chinese : {false, true})
            QTest::addRow("mode %d, %s", mode, chinese ? "Chinese" : "English") << mode << chinese;
}

void tst_AuxPairEditor::textsFitInEveryAuxiliaryMode()
{
    QFETCH(int, mode);
    QFETCH(bool, chinese);
    EditorFixture editor(EditorFixture::Transport::Usb, chinese);
    applySkin(editor.window());
    editor.window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.window()));
    IDEVICE *model = editor.model();
    // A volume at its floor shows the mute text.
    load(model, AuxPairEdits::program(mode, 0, false, 0));
    // Puts the pages into the row's auxiliary mode before they are shown, so their captions are
    // measured in that mode.
    model->notifyRefresh(EV_SUB_MODE_CHANGED, 5, mode);

    TextFitCheck check(chinese ? QStringLiteral("Chinese") : QStringLiteral("English"));
    // Page types 4 and 5 open the subwoofer and the centre page; each is selected, shown and given
    // one timer tick before its captions are measured.
    for (int pageType : {4, 5}) {
        model->selectChannel(pageType);
        model->notifyRefresh(EV_SHOW_PAGE, pageType, 0);
        model->notifyTimeOut();
        auto *page = editor.window()->findChild<QWidget *>(pageType == 4 ? QStringLiteral("formsubparams")
                                                                         : QStringLiteral("formcenterparams"));
        QVERIFY(page->isVisible());
        check.checkTree(page);
    }
    QVERIFY2(check.failures().isEmpty(), qPrintable(check.failures().join(QLatin1Char('\n'))));
    // Five captions on the centre page, four or five on the subwoofer's.
    QVERIFY(check.measured() >= 9);
}

void tst_AuxPairEditor::surroundModeCopiesTheCentreVolumesCentrePageFirst_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("dance");
    QTest::addColumn<bool>("copied");

    QTest::newRow("linked, sing") << 1 << false << true;
    QTest::newRow("linked, dance") << 1 << true << true;
    QTest::newRow("link byte 2") << 2 << false << false;
    QTest::newRow("not linked") << 0 << false << false;
}

void tst_AuxPairEditor::surroundModeCopiesTheCentreVolumesCentrePageFirst()
{
    QFETCH(int, link);
    QFETCH(bool, dance);
    QFETCH(bool, copied);

    EditorFixture editor(EditorFixture::Transport::Usb);
    IDEVICE *model = editor.model();
    auto *sub = editor.window()->findChild<FormSubParams *>(QStringLiteral("formsubparams"));
    auto *centre = editor.window()->findChild<FormCenterParams *>(QStringLiteral("formcenterparams"));
    QVERIFY(sub && centre);

    // The centre page holds 20, 21, ... for its five volumes, the subwoofer's bytes 50.
    QByteArray image = AuxPairEdits::program(0, link, dance, MARKER);
    // Dance rows shift the first four bytes 13 on into the dance bank; the reverb byte's dance
    // copy lies only one on, hence the separate case for i == 4.
    const int delta = dance ? 13 : 0;
    for (int i = 0; i < 5; ++i) {
        image[kCentreVolumeBytes[i] + (i == 4 ? (dance ? 1 : 0) : delta)] = char(20 + i);
        image[kSubVolumeBytes[i] + (i == 4 ? (dance ? 1 : 0) : delta)] = char(50);
    }
    load(model, image);
    // Bytes the centre page never heard of: the page's own values go to both blocks, and
    // the subwoofer page, told after it, takes them from its bytes.
    for (int i = 0; i < 5; ++i)
        programImage[kCentreVolumeBytes[i] + (i == 4 ? (dance ? 1 : 0) : delta)] = 5;

    // Mode 1 under tag 5 is the surround mode; with link byte 1 the centre page's values end up in
    // both blocks, while link 0 or 2 leaves every byte as it was.
    model->notifyRefresh(EV_SUB_MODE_CHANGED, 5, 1);

    for (int i = 0; i < 5; ++i) {
        const int bank = i == 4 ? (dance ? 1 : 0) : delta;
        // Example, dance row, i = 0: subwoofer byte 353 and centre byte 394 both read 20 when
        // copied, else 50 and 5.
        QCOMPARE(int(programImage[kSubVolumeBytes[i] + bank]), copied ? 20 + i : 50);
        QCOMPARE(int(programImage[kCentreVolumeBytes[i] + bank]), copied ? 20 + i : 5);
    }
    // Output, direct, effect, reverb and music rows, top to bottom.
    const QList<int> shown = copied ? QList<int>{20, 22, 23, 24, 21} : QList<int>{50, 50, 50, 50, 50};
    const char *sliders[] = {"sldr_outputgain", "sldr_directgain", "sldr_effect", "sldr_effrev", "sldr_musicgain"};
    for (int row = 0; row < 5; ++row)
        QCOMPARE(sub->findChild<QSlider *>(sliders[row])->value(), shown.at(row));
}

void tst_AuxPairEditor::volumeStripBankSwitchReachesBothPages()
{
    EditorFixture editor(EditorFixture::Transport::Usb);
    IDEVICE *model = editor.model();
    auto *sub = editor.window()->findChild<FormSubParams *>(QStringLiteral("formsubparams"));
    auto *centre = editor.window()->findChild<FormCenterParams *>(QStringLiteral("formcenterparams"));
    auto *strip = editor.window()->findChild<FormMainVol *>(QStringLiteral("formchtool_2"));
    QVERIFY(sub && centre && strip);

    QByteArray image = AuxPairEdits::program(0, 0, false, MARKER);
    image[353] = 61; // subwoofer output, dance
    image[396] = 50; // centre direct, dance
    load(model, image);

    // What the strip's dance button does: the bank into the image, then its signal.
    programImage[ImageOffset::DANCE_MODE] = 1;
    programImage[ImageOffset::MANUAL_MODE] = 1;
    emit strip->changedance();
    QCOMPARE(sub->findChild<QSlider *>(QStringLiteral("sldr_outputgain"))->value(), 61);
    QCOMPARE(centre->findChild<QSlider *>(QStringLiteral("sldr_direct"))->value(), 50);
    // The box shows slider value * 0.5 - 30.5 dB, so 50 gives -5.5.
    QCOMPARE(centre->findChild<QDoubleSpinBox *>(QStringLiteral("spinBox_direct"))->value(), -5.5);

    programImage[ImageOffset::DANCE_MODE] = 0;
    emit strip->changedance();
    // Back in the sing bank, both pages show the fill value again.
    QCOMPARE(sub->findChild<QSlider *>(QStringLiteral("sldr_outputgain"))->value(), MARKER);
    QCOMPARE(centre->findChild<QSlider *>(QStringLiteral("sldr_direct"))->value(), MARKER);
}

QTEST_MAIN(tst_AuxPairEditor)
#include "tst_auxpaireditor.moc"

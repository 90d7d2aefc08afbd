#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/outchannel/CWidgetOutChannel.h"
#include "pages/programs/FormProg.h"
#include "shell/CMainWindow.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/EventRecorder.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
constexpr int CODE_MIC_MODULE = 64;
constexpr int CODE_READ_PAGE = 241;
constexpr int MIC_A_FIRST_BAND = 518;
constexpr int MIC_LINK_PARAM = 37;
} // namespace

// Switching a pair's link on in the whole editor: the page sends the link, then reads the
// device's current program back through the program page, and every page shows it.
class tst_OutChannelLink : public QObject
{
    Q_OBJECT

private slots:
    void linkReadsTheDevicesSettingsBack();
    void unlinkReadsNothing();
    void failedReadBackIsReportedOnce();
};

void tst_OutChannelLink::linkReadsTheDevicesSettingsBack()
{
    EditorFixture editor(EditorFixture::Transport::Usb);
    IDEVICE *model = editor.model();
    editor.window()->show();
    editor.runConnect();
    QCOMPARE(model->isOnline(), 1);
    // From here on nothing may ask the user anything.
    DialogCloser closer;
    model->selectChannel(CH_MIC_A);
    model->notifyRefresh(EV_SHOW_PAGE, CH_MIC_A, 0);
    auto *page = editor.window()->findChild<CWidgetOutChannel *>(QStringLiteral("widget_3"));
    QVERIFY(page);
    auto *link = page->findChild<QPushButton *>(QStringLiteral("ButtonMicLink"));
    QVERIFY(link->isVisible());
    QVERIFY(!link->isChecked());

    // What the device holds once the microphones are linked: the link flag and microphone
    // A's first band as the pair now plays it.
    QByteArray program = editor.device().currentProgram();
    program[ImageOffset::MIC_LINK] = 1;
    const QByteArray band = QByteArray::fromHex("2c01f0001400"); // 300, 0 dB, Q 20, peak
    program.replace(MIC_A_FIRST_BAND, 6, band);
    editor.device().setProgramImage(0, program);
    editor.device().clearLog();
    EventRecorder events(model);

    link->click();
    QCOMPARE(int(programImage[ImageOffset::MIC_LINK]), 1);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(EV_PROGRAM_LOADED, 0, 0), 1, 20000);

    const devsim::ReceivedCommand sent = editor.device().lastCommand(CODE_MIC_MODULE);
    QCOMPARE(sent.payload, QByteArray(1, char(MIC_LINK_PARAM)) + QByteArray(1, '\1'));
    QCOMPARE(editor.device().receivedCount(CODE_MIC_MODULE), 1);
    QCOMPARE(editor.device().receivedCount(CODE_READ_PAGE), 42);
    QCOMPARE(model->bandFreq(CH_MIC_A, 0), 300);
    QCOMPARE(model->bandQ(CH_MIC_A, 0), 20);
    QCOMPARE(page->findChild<QSpinBox *>(QStringLiteral("spbxOutEQFreq"))->value(), 300);
    QCOMPARE(int(programImage[ImageOffset::MIC_LINK]), 1);
    QVERIFY(closer.seen().isEmpty());
}

void tst_OutChannelLink::unlinkReadsNothing()
{
    EditorFixture editor(EditorFixture::Transport::Usb);
    IDEVICE *model = editor.model();
    editor.window()->show();
    QByteArray program = editor.device().currentProgram();
    program[ImageOffset::MIC_LINK] = 1;
    editor.device().setProgramImage(0, program);
    editor.runConnect();
    model->selectChannel(CH_MIC_B);
    auto *link = editor.window()->findChild<QPushButton *>(QStringLiteral("ButtonMicLink"));
    QVERIFY(link->isChecked());
    editor.device().clearLog();

    link->click();
    QTRY_COMPARE(editor.device().receivedCount(CODE_MIC_MODULE), 1);
    QCOMPARE(editor.device().lastCommand(CODE_MIC_MODULE).payload,
             QByteArray(1, char(MIC_LINK_PARAM)) + QByteArray(1, '\0'));
    QTest::qWait(500);
    QCOMPARE(editor.device().receivedCount(CODE_READ_PAGE), 0);
    QCOMPARE(int(programImage[ImageOffset::MIC_LINK]), 0);
}

void tst_OutChannelLink::failedReadBackIsReportedOnce()
{
    // On the serial line a bad reply fails only its own command: the link stays up and
    // the program arrives incomplete, on the first read and on its retry.
    EditorFixture editor(EditorFixture::Transport::Serial);
    IDEVICE *model = editor.model();
    editor.window()->show();
    editor.runConnect();
    QCOMPARE(model->isOnline(), 1);
    model->selectChannel(CH_MIC_A);
    model->notifyRefresh(EV_SHOW_PAGE, CH_MIC_A, 0);
    auto *page = editor.window()->findChild<CWidgetOutChannel *>(QStringLiteral("widget_3"));
    auto *link = page->findChild<QPushButton *>(QStringLiteral("ButtonMicLink"));
    DialogCloser closer;
    editor.device().misbehaveOnCode(CODE_READ_PAGE, devsim::Fault::BadChecksum);
    editor.device().clearLog();

    link->click();
    QTRY_COMPARE_WITH_TIMEOUT(closer.count(), 1, 60000);
    QCOMPARE(closer.seen().at(0).title, QStringLiteral("Error"));
    QCOMPARE(closer.seen().at(0).text,
             QStringLiteral("The linked channel data could not be read back from the device. The pages still show "
                            "the values from before the link."));
    QCOMPARE(editor.device().receivedCount(CODE_MIC_MODULE), 1);
    QVERIFY(editor.device().receivedCount(CODE_READ_PAGE) > 0);
    QCOMPARE(model->isOnline(), 1);
    QTest::qWait(200);
    QCOMPARE(closer.count(), 1);
    // The progress did not run on to its end.
    QVERIFY(!page->linkProgressWindow().isVisible());
    QCOMPARE(page->linkProgressWindow().value(), -1);
}

QTEST_MAIN(tst_OutChannelLink)
#include "tst_outchannellink.moc"

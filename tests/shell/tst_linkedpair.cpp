// A linked pair in the whole editor against the device emulator: what the editor keeps for
// both channels of a linked pair, the device holds for both, so the program read back
// shows both channels as they were shown before.
#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/DeviceTypes.h"
#include "device/IDEVICE.h"
#include "device/ProgramImage.h"
#include "pages/output/FormCenterParams.h"
#include "pages/output/FormSubParams.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "shell/FormChTool.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/PageControls.h"
#include "support/ReceivedCommands.h"

#include <QAbstractSpinBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

constexpr int CODE_READ_PAGE = 241;
constexpr int PROGRAM_PAGES = 42;
// Mic A's and mic B's volume bytes, and the gain word of band 1 of each.
constexpr int MIC_A_VOLUME = 40;
constexpr int MIC_B_VOLUME = 66;
constexpr int MIC_A_BAND1_GAIN = 520;
constexpr int MIC_B_BAND1_GAIN = 640;
// The subwoofer's and the centre's output volume and band 1 gain word, sing bank; the
// dance bank's lie 13 and 60 (centre 90) bytes on.
constexpr int SUB_OUTPUT = 340;
constexpr int CENTRE_OUTPUT = 381;
constexpr int SUB_BAND1_GAIN = 1450;
constexpr int CENTRE_BAND1_GAIN = 1570;
constexpr int DANCE_BLOCK_STEP = 13;
constexpr int SUB_DANCE_BANDS_STEP = 60;
constexpr int CENTRE_DANCE_BANDS_STEP = 90;
// -6 dB as the device holds a volume.
constexpr char MINUS_6_DB = 49;
// Guards what goes through the link (a disconnect, a link and its read-back) against a
// hang only, with room for a machine busy with other work.
constexpr int LINK_HANG_BOUND_MS = 30000;

} // namespace

class tst_LinkedPair : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linkedMicrophonesShowWhatWasTypedOnEither();
    void surroundPairKeepsItsVolumeAfterLinkAndUnlink();
    void surroundModeShowsWhatTheDeviceHolds_data();
    void surroundModeShowsWhatTheDeviceHolds();

private:
    devsim::DeviceEmulator &device() { return m_editor->device(); }
    CWidgetDevice *host() const { return m_editor->window()->widget; }
    template <class T> T *child(QWidget *parent, const QString &name) const
    {
        T *found = parent->findChild<T *>(name);
        if (!found)
            qFatal("no widget %s", qPrintable(name));
        return found;
    }
    void click(QPushButton *button);
    // Power off, then on: the connect reads the device's program.
    void powerCycle();
    // Types the text into the box and ends it with Return, as a user does.
    void enter(QAbstractSpinBox *box, const QString &text);
    // A factory-fresh device, read by the connect: no pair is linked.
    void connectFactoryDevice();
    // The auxiliary outputs as a stereo surround pair, from the channel bar's mode menu.
    void showSurroundPair();
    QPushButton *surroundLeft() const { return child<QPushButton>(host()->formchtool, QStringLiteral("btncenter")); }
    QPushButton *surroundRight() const { return child<QPushButton>(host()->formchtool, QStringLiteral("btnsub")); }
    QAbstractSpinBox *centreVolume() const
    {
        return child<QAbstractSpinBox>(host()->formcenterparams, QStringLiteral("spinBox_output"));
    }
    QAbstractSpinBox *subVolume() const
    {
        return child<QAbstractSpinBox>(host()->formsubparams, QStringLiteral("spinBox_outputgain"));
    }

    std::unique_ptr<EditorFixture> m_editor;
};

void tst_LinkedPair::init()
{
    m_editor = std::make_unique<EditorFixture>(EditorFixture::Transport::Usb);
    QVERIFY(m_editor->showActive());
}

void tst_LinkedPair::cleanup()
{
    m_editor.reset();
}

void tst_LinkedPair::click(QPushButton *button)
{
    QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The pages follow the channel on their next ticks.
    QTest::qWait(300);
}

void tst_LinkedPair::enter(QAbstractSpinBox *box, const QString &text)
{
    QVERIFY2(box->isVisible(), qPrintable(box->objectName()));
    box->setFocus(Qt::MouseFocusReason);
    QVERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void tst_LinkedPair::connectFactoryDevice()
{
    device().reset();
    m_editor->runConnect();
    QCOMPARE(m_editor->model()->isOnline(), 1);
}

void tst_LinkedPair::showSurroundPair()
{
    QVERIFY(chooseSurroundPair(pageFormChTool));
    QTRY_COMPARE(surroundLeft()->text(), QStringLiteral("S L"));
    QCOMPARE(surroundRight()->text(), QStringLiteral("S R"));
}

void tst_LinkedPair::powerCycle()
{
    QTest::mouseClick(host()->widget_online, Qt::LeftButton, {}, host()->widget_online->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->model()->isOnline(), 0, LINK_HANG_BOUND_MS);
    m_editor->runConnect();
    QCOMPARE(m_editor->model()->isOnline(), 1);
}

// As measured: the microphones linked, -16 typed into Mic B's volume and a band gain into
// Mic A's equaliser, then the power button off and on. Each microphone showed its own
// value only: the device had held each for the channel its command named.
void tst_LinkedPair::linkedMicrophonesShowWhatWasTypedOnEither()
{
    DialogCloser closer;
    connectFactoryDevice();
    QWidget *bar = host()->formchtool;
    QWidget *outputPage = host()->widget_3;
    auto *micA = child<QPushButton>(bar, QStringLiteral("btnmike"));
    auto *micB = child<QPushButton>(bar, QStringLiteral("btnmike_1"));
    auto *volume = child<QAbstractSpinBox>(host(), QStringLiteral("SpinBox_MikeVol_12"));
    auto *gain = child<QAbstractSpinBox>(outputPage, QStringLiteral("spbxOutEQGain"));
    click(micA);
    const QString volumeBefore = volume->text();
    const QString gainBefore = gain->text();

    auto *link = child<QPushButton>(outputPage, QStringLiteral("ButtonMicLink"));
    QVERIFY(!link->isChecked());
    device().clearLog();
    click(link);
    // The link goes out on the tick and the program is read back.
    QTRY_COMPARE_WITH_TIMEOUT(device().receivedCount(CODE_READ_PAGE), PROGRAM_PAGES, LINK_HANG_BOUND_MS);
    QTRY_COMPARE(int(programImage[ImageOffset::MIC_LINK]), 1);

    click(micB);
    QCOMPARE(m_editor->model()->currentChannel(), int(CH_MIC_B));
    enter(volume, QStringLiteral("-16"));
    click(micA);
    enter(gain, QStringLiteral("6"));
    // Band gains go out on every third tick.
    QTest::qWait(600);
    QVERIFY(volume->text().startsWith(QLatin1String("-16")));
    QVERIFY(volume->text() != volumeBefore);
    QCOMPARE(gain->text(), QStringLiteral("6.0"));
    QVERIFY(gain->text() != gainBefore);

    powerCycle();
    QCOMPARE(int(programImage[ImageOffset::MIC_LINK]), 1);

    for (QPushButton *microphone : {micA, micB, micA}) {
        click(microphone);
        QVERIFY2(volume->text().startsWith(QLatin1String("-16")),
                 qPrintable(microphone->objectName() + volume->text()));
        QCOMPARE(gain->text(), QStringLiteral("6.0"));
    }
    const QByteArray held = device().currentProgram();
    QCOMPARE(held.at(MIC_A_VOLUME), held.at(MIC_B_VOLUME));
    QCOMPARE(held.mid(MIC_A_BAND1_GAIN, 2), held.mid(MIC_B_BAND1_GAIN, 2));
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 0);
}

// As measured: the auxiliary outputs as a stereo surround pair, S L's volume typed as -12,
// then "LINK L/R" on and off again. The editor showed -12 on S R, which its device never
// held: after a power cycle S R read Mute. Linked, the pair takes S L's values.
void tst_LinkedPair::surroundPairKeepsItsVolumeAfterLinkAndUnlink()
{
    DialogCloser closer;
    connectFactoryDevice();
    showSurroundPair();
    QPushButton *left = surroundLeft();
    QPushButton *right = surroundRight();
    QAbstractSpinBox *leftVolume = centreVolume();
    QAbstractSpinBox *rightVolume = subVolume();
    click(right);
    QVERIFY(!rightVolume->text().startsWith(QLatin1String("-12")));

    click(left);
    enter(leftVolume, QStringLiteral("-12"));
    auto *link = child<QPushButton>(host()->widget_3, QStringLiteral("ButtonMicLink"));
    QVERIFY(!link->isChecked());
    device().clearLog();
    click(link);
    QTRY_COMPARE_WITH_TIMEOUT(device().receivedCount(CODE_READ_PAGE), PROGRAM_PAGES, LINK_HANG_BOUND_MS);
    QTRY_COMPARE(int(programImage[ImageOffset::SURROUND_LINK]), 1);
    click(link);
    QVERIFY(!link->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(int(device().currentProgram().at(ImageOffset::SURROUND_LINK)), 0, LINK_HANG_BOUND_MS);

    powerCycle();
    QCOMPARE(right->text(), QStringLiteral("S R"));
    for (QPushButton *output : {right, left}) {
        click(output);
        QAbstractSpinBox *volume = output == left ? leftVolume : rightVolume;
        QVERIFY2(volume->text().startsWith(QLatin1String("-12")), qPrintable(output->text() + volume->text()));
    }
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 0);
}

void tst_LinkedPair::surroundModeShowsWhatTheDeviceHolds_data()
{
    QTest::addColumn<bool>("dance");
    QTest::newRow("Sing") << false;
    QTest::newRow("Disco") << true;
}

// As measured: the auxiliary outputs as a stereo surround pair, S L's volume -6, "LINK L/R"
// on; then centre and subwoofer, the subwoofer's volume -20; then the surround pair again,
// the link still on. S R showed S L's -6, which the editor copies in its own image and
// does not send, while the device held -20, and still after a power cycle. The device
// now makes the same copy, of the volumes and the equaliser of the bank that plays.
void tst_LinkedPair::surroundModeShowsWhatTheDeviceHolds()
{
    QFETCH(bool, dance);
    DialogCloser closer;
    connectFactoryDevice();
    showSurroundPair();
    QPushButton *left = surroundLeft();
    QPushButton *right = surroundRight();
    QAbstractSpinBox *leftVolume = centreVolume();
    QAbstractSpinBox *rightVolume = subVolume();
    auto *gain = child<QAbstractSpinBox>(host()->widget_3, QStringLiteral("spbxOutEQGain"));
    auto *link = child<QPushButton>(host()->widget_3, QStringLiteral("ButtonMicLink"));
    click(left);
    if (dance)
        click(child<QPushButton>(host()->formchtool_2, QStringLiteral("pushButtondance")));
    QTRY_COMPARE(int(device().currentProgram().at(ImageOffset::DANCE_MODE)), dance ? 1 : 0);
    const QString leftGain = gain->text();
    QVERIFY(leftGain != QStringLiteral("6.0"));

    enter(leftVolume, QStringLiteral("-6"));
    QVERIFY(!link->isChecked());
    device().clearLog();
    click(link);
    QTRY_COMPARE_WITH_TIMEOUT(device().receivedCount(CODE_READ_PAGE), PROGRAM_PAGES, LINK_HANG_BOUND_MS);
    QTRY_COMPARE(int(programImage[ImageOffset::SURROUND_LINK]), 1);

    QVERIFY(chooseCentreAndSubwoofer(pageFormChTool));
    QTRY_COMPARE(right->text(), QStringLiteral("SUB"));
    click(right);
    enter(rightVolume, QStringLiteral("-20"));
    enter(gain, QStringLiteral("6"));
    // Band gains go out on every third tick.
    QTest::qWait(600);
    const int subOutput = SUB_OUTPUT + (dance ? DANCE_BLOCK_STEP : 0);
    const int subGain = SUB_BAND1_GAIN + (dance ? SUB_DANCE_BANDS_STEP : 0);
    QTRY_COMPARE(int(device().currentProgram().at(subOutput)), 21);
    QCOMPARE(device().currentProgram().mid(subGain, 2), QByteArray::fromHex("2c01"));

    showSurroundPair();
    QVERIFY(pingThrough(m_editor->model(), device()));
    const auto showsWhatTheDeviceHolds = [&] {
        click(right);
        QVERIFY2(rightVolume->text().startsWith(QLatin1String("-6")), qPrintable(rightVolume->text()));
        QCOMPARE(gain->text(), leftGain);
        const QByteArray held = device().currentProgram();
        QCOMPARE(int(held.at(ImageOffset::DANCE_MODE)), dance ? 1 : 0);
        QCOMPARE(held.at(subOutput), MINUS_6_DB);
        QCOMPARE(held.at(CENTRE_OUTPUT + (dance ? DANCE_BLOCK_STEP : 0)), MINUS_6_DB);
        QCOMPARE(held.mid(subGain, 2),
                 held.mid(CENTRE_BAND1_GAIN + (dance ? CENTRE_DANCE_BANDS_STEP : 0), 2));
    };
    showsWhatTheDeviceHolds();
    if (QTest::currentTestFailed())
        return;
    powerCycle();
    QCOMPARE(int(programImage[ImageOffset::SURROUND_LINK]), 1);
    showsWhatTheDeviceHolds();
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 0);
}

QTEST_MAIN(tst_LinkedPair)
#include "tst_linkedpair.moc"

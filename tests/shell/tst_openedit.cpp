// A value typed into a box whose edit is still open, in the whole editor against the
// device emulator: a press anywhere outside the box ends the edit (but not while the
// input is blocked), and the power button, the connect menu, the language switch, a
// recall and the window's close take it in and send it while the link is up, before
// anything of their own reaches the device. A quick click on another bank, mode, channel
// or page sends it for the bank and channel it was typed on. A click made while an earlier
// one is handled is not undone by it.
#include "app/CNOVARIK.h"
#include "device/DeviceTypes.h"
#include "device/IDEVICE.h"
#include "device/ProgramImage.h"
#include "pages/music/FormMainVol.h"
#include "pages/output/FormCinemaVol.h"
#include "pages/programs/FormProg.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "shell/FormChTool.h"
#include "shell/FormToolButton.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/PageControls.h"
#include "support/ReceivedCommands.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QMouseEvent>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int CODE_PING = 1;
constexpr int CODE_DISCONNECT = 3;
constexpr int CODE_READ_PAGE = 241;
constexpr int CODE_RECALL = 243;

// The microphone volume of the master strip at -3 dB: raw 55 of microphone parameter 32.
const QString kMicVolumeBox = QStringLiteral("spinBox_mikevol");
const QString kMicVolumeTyped = QStringLiteral("-3");
const QString kMicVolumeCommand = QStringLiteral("40 20 37");
// The master strip's "Effect" caption.
const QString kEffectCaption = QStringLiteral("label_3");

enum class Action { PowerButton, ConnectMenu, LanguageSwitch, Recall, WindowClose };

// A stored program of the device, told from the current one by a byte the pages do not
// show.
QByteArray storedProgram()
{
    QByteArray image = devsim::DeviceEmulator::factoryImage();
    image[0] = 1;
    image[9] = 0x5a;
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Action)

class tst_OpenEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void actionTakesInTheOpenEditFirst_data();
    void actionTakesInTheOpenEditFirst();
    void valueEndedOnACaptionSurvivesThePowerButton();
    void quickSwitchSendsTheValueWhereItWasTyped_data();
    void quickSwitchSendsTheValueWhereItWasTyped();
    void pressWhileTheInputIsBlockedEndsNoEdit();
    void laterClickIsNotOvertaken_data();
    void laterClickIsNotOvertaken();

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
    void showChannel(int channel) { ::showChannel(m_editor->model(), channel); }
    // "page." a button of the output channel page, "strip." the volume strip's, "bar." the
    // channel bar's, "tools." the tool bar's.
    QPushButton *button(const QString &path) const;
    // Types into the box with the focus in it, as a click into it gives; the edit stays open.
    void typeInto(QAbstractSpinBox *box, const QString &text);
    // What reached the device, each as "code payload" in hex, once all that the program
    // posted until now is through.
    QStringList receivedSoFar();
    QStringList received();

    std::unique_ptr<EditorFixture> m_editor;
};

void tst_OpenEdit::init()
{
    m_editor = std::make_unique<EditorFixture>(EditorFixture::Transport::Usb);
    QVERIFY(m_editor->showActive());
}

void tst_OpenEdit::cleanup()
{
    m_editor.reset();
}

QPushButton *tst_OpenEdit::button(const QString &path) const
{
    const QString prefix = path.section(QLatin1Char('.'), 0, 0);
    QWidget *parent = prefix == QLatin1String("page")    ? static_cast<QWidget *>(host()->widget_3)
                      : prefix == QLatin1String("strip") ? static_cast<QWidget *>(host()->formchtool_2)
                      : prefix == QLatin1String("bar")   ? static_cast<QWidget *>(host()->formchtool)
                                                         : static_cast<QWidget *>(m_editor->toolBar());
    return child<QPushButton>(parent, path.section(QLatin1Char('.'), 1));
}

void tst_OpenEdit::typeInto(QAbstractSpinBox *box, const QString &text)
{
    QVERIFY(box->isVisible());
    box->setFocus(Qt::MouseFocusReason);
    QVERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, text);
}

QStringList tst_OpenEdit::receivedSoFar()
{
    if (!pingThrough(m_editor->model(), device()))
        return {QStringLiteral("the link stalled")};
    return received();
}

QStringList tst_OpenEdit::received()
{
    QStringList commands;
    for (const devsim::ReceivedCommand &command : device().receivedCommands())
        commands.append(commandText(command));
    return commands;
}

void tst_OpenEdit::actionTakesInTheOpenEditFirst_data()
{
    QTest::addColumn<Action>("action");
    // The first command of the action that the typed value must come before; none: the
    // ping posted right after the action.
    QTest::addColumn<int>("actionCode");

    QTest::newRow("power button") << Action::PowerButton << CODE_DISCONNECT;
    QTest::newRow("connect menu, online") << Action::ConnectMenu << CODE_DISCONNECT;
    QTest::newRow("language switch") << Action::LanguageSwitch << CODE_PING;
    QTest::newRow("recall") << Action::Recall << CODE_READ_PAGE;
    QTest::newRow("window close") << Action::WindowClose << CODE_DISCONNECT;
}

// The typed value reaches the device once, before anything the action sends; the ticks to
// come would find the link down or the program replaced.
void tst_OpenEdit::actionTakesInTheOpenEditFirst()
{
    QFETCH(Action, action);
    QFETCH(int, actionCode);

    DialogCloser closer;
    QVERIFY(m_editor->goOnline());
    showChannel(CH_MUSIC_L);
    FormProg *programs = m_editor->programPage();
    if (action == Action::Recall) {
        device().setProgramImage(2, storedProgram());
        m_editor->model()->readProgramName(2);
        QTRY_COMPARE(programs->programFlag(2), 1);
        child<QTableWidget>(programs, QStringLiteral("progwidget"))->setCurrentCell(1, 0);
        // The page's tick offers the recall of a stored program also while the page is hidden.
        QTRY_VERIFY(child<QPushButton>(programs, QStringLiteral("btn_reload"))->isVisibleTo(programs));
    }
    auto *box = child<QAbstractSpinBox>(host(), kMicVolumeBox);
    typeInto(box, kMicVolumeTyped);
    // An open edit is no value: the ticks send nothing of it.
    QTest::qWait(400);
    QVERIFY(!receivedSoFar().contains(kMicVolumeCommand));
    device().clearLog();

    switch (action) {
    case Action::PowerButton:
        QTest::mouseClick(host()->widget_online, Qt::LeftButton, {}, host()->widget_online->rect().center());
        break;
    case Action::ConnectMenu: {
        QAction *usb = nullptr;
        for (QAction *candidate : m_editor->toolBar()->findChildren<QAction *>())
            if (candidate->text() == QStringLiteral("USB联机"))
                usb = candidate;
        QVERIFY(usb);
        usb->trigger();
        break;
    }
    case Action::LanguageSwitch: {
        auto *language = child<QPushButton>(m_editor->toolBar(), QStringLiteral("btnlanguage"));
        QTest::mouseClick(language, Qt::LeftButton, {}, language->rect().center());
        break;
    }
    case Action::Recall: {
        // The program page covers every box: the edit ends with the press that shows it, and
        // the recall follows before a tick has sent the value.
        auto *programButton = child<QPushButton>(m_editor->toolBar(), QStringLiteral("btnDevice"));
        QTest::mouseClick(programButton, Qt::LeftButton, {}, programButton->rect().center());
        auto *recall = child<QPushButton>(programs, QStringLiteral("btn_reload"));
        QVERIFY(recall->isVisible());
        QTest::mouseClick(recall, Qt::LeftButton, {}, recall->rect().center());
        break;
    }
    case Action::WindowClose:
        QVERIFY(m_editor->window()->close());
        break;
    }

    // Once the disconnect is through, so is all that went before; after it the link is
    // down.
    if (actionCode == CODE_DISCONNECT)
        QTRY_COMPARE(device().receivedCount(CODE_DISCONNECT), 1);
    const QStringList commands = actionCode == CODE_DISCONNECT ? received() : receivedSoFar();
    QCOMPARE(commands.count(kMicVolumeCommand), 1);
    qsizetype first = -1;
    for (qsizetype i = 0; i < commands.size() && first < 0; ++i)
        if (commands.at(i).section(QLatin1Char(' '), 0, 0).toInt(nullptr, 16) == actionCode)
            first = i;
    QVERIFY2(first >= 0, "the action sent nothing");
    QVERIFY2(commands.indexOf(kMicVolumeCommand) < first, qPrintable(commands.join(QLatin1String(" | "))));
    if (action == Action::Recall)
        QCOMPARE(device().receivedCount(CODE_RECALL), 1);
    QVERIFY(!box->hasFocus());
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 0);
}

// As measured: the music page's band 3 gain typed as 5, a click on the "3" above the band,
// and at once the power button. The value reaches the device before the disconnect, and
// the connect procedure reads it back.
void tst_OpenEdit::valueEndedOnACaptionSurvivesThePowerButton()
{
    DialogCloser closer;
    m_editor->runConnect();
    QCOMPARE(m_editor->model()->isOnline(), 1);
    showChannel(CH_MUSIC_L);
    CWidgetDevice *pages = host();
    auto *box = child<QAbstractSpinBox>(pages->widget_3, QStringLiteral("spbxOutEQGain_3"));
    auto *bandNumber = child<QLabel>(pages->widget_3, QStringLiteral("label_eq_3"));
    QCOMPARE(bandNumber->text(), QStringLiteral("3"));
    // The press goes to what lies at the "3" in the window: the music input page spans the
    // row of band numbers, and its ground, like the number, takes no focus.
    QWidget *window = m_editor->window();
    const QPoint atNumber = bandNumber->mapTo(window, bandNumber->rect().center());
    QWidget *pressed = window->childAt(atNumber);
    QVERIFY(pressed);
    QCOMPARE(pressed->focusPolicy(), Qt::NoFocus);
    QVERIFY(box->text() != QStringLiteral("5.0"));
    typeInto(box, QStringLiteral("5"));
    device().clearLog();

    QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->mapFrom(window, atNumber));
    QVERIFY(!box->hasFocus());
    QTest::mouseClick(pages->widget_online, Qt::LeftButton, {}, pages->widget_online->rect().center());

    QTRY_COMPARE(m_editor->model()->isOnline(), 0);
    const QStringList commands = received();
    // Band 2 of music L (the linked music pair) at raw gain 290 (0x0122).
    const QRegularExpression bandGain(QStringLiteral("^20 02 02 .. .. 22 01 .. ..$"));
    const qsizetype sent = commands.indexOf(bandGain);
    QVERIFY2(sent >= 0, qPrintable(commands.join(QLatin1String(" | "))));
    QVERIFY2(sent < commands.indexOf(QRegularExpression(QStringLiteral("^03"))),
             qPrintable(commands.join(QLatin1String(" | "))));

    m_editor->runConnect();
    QCOMPARE(m_editor->model()->isOnline(), 1);
    showChannel(CH_MUSIC_L);
    QCOMPARE(box->text(), QStringLiteral("5.0"));
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 0);
}

void tst_OpenEdit::quickSwitchSendsTheValueWhereItWasTyped_data()
{
    QTest::addColumn<QString>("button");   // "strip." the volume strip's, "bar." the channel
                                           // bar's, "tools." the tool bar's
    QTest::addColumn<QString>("back");     // what shows main L's sing bank again; none: nothing
    QTest::addColumn<QString>("following"); // the action's first command, after the value
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    // Main L's output volume, main parameter 0: -30 dB is raw 1, -20 dB raw 21.
    QTest::newRow("Disco, then Sing") << "strip.pushButtondance" << "strip.pushButtonsing" << "^d1 0f 01$"
                                      << "-30" << "51 00 01";
    QTest::newRow("Auto") << "strip.pushButtonauto" << "strip.pushButtonsing" << "^d1 0f 00$"
                          << "-30" << "51 00 01";
    QTest::newRow("Copy To") << "strip.btn_copyto" << "" << "^d1 20 01$"
                             << "-30" << "51 00 01";
    QTest::newRow("main R") << "bar.Button_MAIN_R" << "bar.Button_MAIN_L" << ""
                            << "-20" << "51 00 15";
    QTest::newRow("page button Scene") << "tools.btnDevice" << "tools.btnDevice" << ""
                                       << "-20" << "51 00 15";
    QTest::newRow("page button Device") << "tools.btnFile" << "tools.btnFile" << ""
                                        << "-20" << "51 00 15";
}

// As measured: main L's output volume typed, then another bank, mode, channel or page
// pressed and released at once (a tap on a touchpad), so that no tick falls between. The
// value reaches the device once, in the sing bank and for main L, before anything the
// click sends, no other channel's value is sent for it, and main L shows it when shown
// again.
void tst_OpenEdit::quickSwitchSendsTheValueWhereItWasTyped()
{
    QFETCH(QString, button);
    QFETCH(QString, back);
    QFETCH(QString, following);
    QFETCH(QString, typed);
    QFETCH(QString, sent);

    DialogCloser closer;
    // A factory-fresh device, read by the connect: main L's output volume is not the
    // typed one yet.
    device().reset();
    m_editor->runConnect();
    QCOMPARE(m_editor->model()->isOnline(), 1);
    showChannel(CH_MAIN_L);
    QTest::qWait(300);
    auto *box = child<QAbstractSpinBox>(host()->formcinemavol, QStringLiteral("spinBox_output"));
    const QString before = box->text();
    typeInto(box, typed);
    device().clearLog();

    if (button.endsWith(QLatin1String("btn_copyto")))
        closer.clickNext(QStringLiteral("Yes"));
    QPushButton *pressed = this->button(button);
    QVERIFY(pressed->isVisible());
    QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
    QTest::qWait(400);
    const QStringList commands = receivedSoFar();
    QStringList mainValues;
    for (const QString &command : commands)
        if (command.startsWith(QLatin1String("51 ")))
            mainValues.append(command);
    QCOMPARE(mainValues, QStringList{sent});
    if (!following.isEmpty()) {
        const qsizetype action = commands.indexOf(QRegularExpression(following));
        QVERIFY2(action >= 0, qPrintable(commands.join(QLatin1String(" | "))));
        QVERIFY2(commands.indexOf(sent) < action, qPrintable(commands.join(QLatin1String(" | "))));
    }

    if (!back.isEmpty()) {
        QPushButton *again = this->button(back);
        QTest::mouseClick(again, Qt::LeftButton, {}, again->rect().center());
        QTest::qWait(300);
    }
    QCOMPARE(m_editor->model()->currentChannel(), CH_MAIN_L);
    QVERIFY(box->text() != before);
    QVERIFY2(box->text().startsWith(typed), qPrintable(box->text()));
    QCOMPARE(receivedSoFar().count(sent), 1);
}

// While a long procedure blocks the mouse a press does nothing, so it ends no edit either;
// once the block is lifted the same press ends it.
void tst_OpenEdit::pressWhileTheInputIsBlockedEndsNoEdit()
{
    DialogCloser closer;
    QVERIFY(m_editor->goOnline());
    showChannel(CH_MUSIC_L);
    auto *box = child<QAbstractSpinBox>(host(), kMicVolumeBox);
    auto *caption = child<QLabel>(box->parentWidget(), kEffectCaption);
    typeInto(box, kMicVolumeTyped);
    device().clearLog();

    m_editor->model()->setBusyState(100);
    QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
    QVERIFY(box->hasFocus());
    QTest::qWait(400);
    QVERIFY(!receivedSoFar().contains(kMicVolumeCommand));

    m_editor->model()->setBusyState(0);
    QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
    QVERIFY(!box->hasFocus());
    QTRY_VERIFY(receivedSoFar().contains(kMicVolumeCommand));
    QTest::qWait(400);
    QCOMPARE(receivedSoFar().count(kMicVolumeCommand), 1);
    QCOMPARE(box->text(), QStringLiteral("-3.0dB"));
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 0);
}

void tst_OpenEdit::laterClickIsNotOvertaken_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("surroundPair"); // the auxiliary outputs as a surround pair
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("channelShown"); // at the end; -1: not looked at
    QTest::addColumn<int>("bankShown");    // 1 the dance bank, 0 the sing bank; -1: not looked at

    QTest::newRow("LINK A/B, Mic B, then Music")
        << int(CH_MIC_A) << false << "page.ButtonMicLink" << "bar.btnmike_1" << "bar.btnmusic" << int(CH_MUSIC_L)
        << -1;
    QTest::newRow("LINK L/R, Disco, then Sing")
        << int(CH_CENTER) << true << "page.ButtonMicLink" << "strip.pushButtondance" << "strip.pushButtonsing"
        << int(CH_CENTER) << 0;
}

// As measured: a link switched on, then at once (no tick between) another channel or bank,
// and while that click is handled a click on a third. The link's wait and read-back belong
// to the tick: the earlier click does not run them, so the later click is not handled
// inside it and then undone when the earlier one finishes. The editor shows what was
// clicked last, and the device ends in it.
void tst_OpenEdit::laterClickIsNotOvertaken()
{
    QFETCH(int, channel);
    QFETCH(bool, surroundPair);
    QFETCH(QString, link);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, channelShown);
    QFETCH(int, bankShown);

    DialogCloser closer;
    // A factory-fresh device, read by the connect: no microphone or surround link.
    device().reset();
    m_editor->runConnect();
    QCOMPARE(m_editor->model()->isOnline(), 1);
    if (surroundPair)
        QVERIFY(chooseSurroundPair(host()->formchtool));
    showChannel(channel);
    QTest::qWait(300);
    QPushButton *linkButton = button(link);
    QPushButton *firstButton = button(first);
    QPushButton *lastButton = button(last);
    for (QPushButton *pressed : {linkButton, firstButton, lastButton})
        QVERIFY2(pressed->isVisible(), qPrintable(pressed->objectName()));
    QVERIFY(!linkButton->isChecked());
    device().clearLog();

    // The last click waits in the queue of user input: it is handled as soon as anything
    // lets events run, were that inside the earlier click.
    const QPoint centre = lastButton->rect().center();
    const QPoint global = lastButton->mapToGlobal(centre);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(lastButton,
                                    new QMouseEvent(type, QPointF(centre), QPointF(global), Qt::LeftButton,
                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
    QTest::mouseClick(linkButton, Qt::LeftButton, {}, linkButton->rect().center());
    QTest::mouseClick(firstButton, Qt::LeftButton, {}, firstButton->rect().center());
    // The link goes out on the tick and is read back.
    QTRY_COMPARE_WITH_TIMEOUT(device().receivedCount(CODE_READ_PAGE), 42, 20000);
    QTest::qWait(500);

    QVERIFY(linkButton->isChecked());
    QVERIFY(lastButton->isChecked());
    QVERIFY(!firstButton->isChecked());
    if (channelShown >= 0)
        QCOMPARE(m_editor->model()->currentChannel(), channelShown);
    if (bankShown >= 0) {
        QCOMPARE(m_editor->model()->isDanceMode(), bankShown);
        // The bank the device was told last, system parameter 14.
        QStringList banks;
        for (const QString &command : receivedSoFar())
            if (command.startsWith(QLatin1String("d1 0e ")))
                banks.append(command);
        QVERIFY(!banks.isEmpty());
        QCOMPARE(banks.last(), QStringLiteral("d1 0e %1").arg(bankShown, 2, 10, QLatin1Char('0')));
        QCOMPARE(int(programImage[ImageOffset::DANCE_MODE]), bankShown);
    }
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size(), 0);
}

QTEST_MAIN(tst_OpenEdit)
#include "tst_openedit.moc"

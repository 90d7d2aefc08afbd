// A value typed into a box and followed at once by a click on a channel pair's link (press
// and release with no tick between, as a tap on a touchpad gives), against the device
// emulator: the output page's "LINK A/B" and "LINK L/R", the effects dialog's four link
// boxes and the channel bar's. Linking reads the device's program back and every page
// reloads from it, so the value must reach the device before the link, once, for the
// channel it was typed on, and the box shows it again after the read-back (typed on a
// pair's second channel, the link has given the pair the first one's value). A click that
// follows a link click sends no link itself: the tick does. Nothing ticks but the test, so
// each row meets the pages' sending turns at the same point.
#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/DeviceTypes.h"
#include "device/IDEVICE.h"
#include "device/ProgramImage.h"
#include "effects/EffectsDialogTesting.h"
#include "pages/effects/AuxDialog.h"
#include "pages/programs/FormProg.h"
#include "shell/CWidgetDevice.h"
#include "shell/FormChTool.h"
#include "support/PageControls.h"
#include "support/ReceivedCommands.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QtTest>

#include <memory>

namespace {

constexpr int CODE_PING = 1;
constexpr int CODE_READ_STATUS = 160;
constexpr int CODE_READ_PAGE = 241;
constexpr int PROGRAM_PAGES = 42;

// The commands of one parameter: those that start with its code and id.
QStringList startingWith(const QStringList &commands, const QString &parameter)
{
    QStringList found;
    for (const QString &command : commands)
        if (command.startsWith(parameter))
            found.append(command);
    return found;
}

} // namespace

class tst_LinkClicks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typedValueGoesOutBeforeTheLink_data();
    void typedValueGoesOutBeforeTheLink();
    void clickSendsNoLinkPendingBefore_data();
    void clickSendsNoLinkPendingBefore();
    void halfTypedValueStaysOutOfTheReadBack_data();
    void halfTypedValueStaysOutOfTheReadBack();

private:
    devsim::DeviceEmulator &device() { return m_bench->emulator(); }
    IDEVICE *model() const { return appObject->m_device; }
    void showChannel(int channel) { ::showChannel(model(), channel); }
    template <class T> T *find(const QString &key) const;
    // Every command that reached the device since the log was cleared, once all that the
    // program posted until now is through.
    QStringList received();
    // Shows the channel and finds the box and the link by their keys, the link off and the
    // box not showing the text to type yet; then a sending turn, so that the next tick
    // sends only what is sent on every tick, and the device's log cleared.
    void startAt(int channel, const QString &boxKey, const QString &linkKey, const QString &typed,
                 QAbstractSpinBox *&box, QAbstractButton *&link);
    // The ticks that send a link clicked, wait for it and read the program back.
    void linkTicks();
    // Gives the box the focus as a click into it does, and types the text; the edit stays
    // open.
    bool typeInto(QAbstractSpinBox *box, const QString &text);

    std::unique_ptr<EffectsDialogBench> m_bench;
};

void tst_LinkClicks::init()
{
    m_bench = std::make_unique<EffectsDialogBench>();
    CWidgetDevice *host = m_bench->host();
    host->resize(1120, 760);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host));
    // A device with no pair linked, its program read as the connect reads it: the pages
    // and the dialog show what the device holds.
    QByteArray program = devsim::DeviceEmulator::factoryImage();
    for (int byte :
         {ImageOffset::MIC_LINK, ImageOffset::MUSIC_LINK, ImageOffset::MAIN_LINK, ImageOffset::SURROUND_LINK})
        program[byte] = 0;
    program[ImageOffset::MANUAL_MODE] = 1;
    device().setProgramImage(0, program);
    QVERIFY(m_bench->goOnline());
    QVERIFY(pageFormProg->readProgramFromDevice(FormProg::CURRENT_PROGRAM, false));
    QCOMPARE(int(programImage[ImageOffset::MIC_LINK]), 0);
    QVERIFY(m_bench->openDialog());
    m_bench->settle();
    device().clearLog();
}

void tst_LinkClicks::cleanup()
{
    m_bench.reset();
}

template <class T> T *tst_LinkClicks::find(const QString &key) const
{
    // The volume strip above the output pages (the other one stays on the music page).
    if (key.startsWith(QLatin1String("strip.")))
        return m_bench->host()->formchtool_2->findChild<T *>(key.section(QLatin1Char('.'), 1));
    QWidget *window = key.startsWith(QLatin1String("AuxDialog.")) ? static_cast<QWidget *>(m_bench->dialog())
                                                                  : static_cast<QWidget *>(m_bench->host());
    for (T *widget : window->findChildren<T *>())
        if (pageKey(widget) == key && widget->isVisibleTo(window))
            return widget;
    return nullptr;
}

QStringList tst_LinkClicks::received()
{
    if (!pingThrough(model(), device()))
        return {QStringLiteral("the link stalled")};
    QStringList commands;
    for (const devsim::ReceivedCommand &command : device().receivedCommands())
        if (command.code != CODE_PING && command.code != CODE_READ_STATUS && command.code != CODE_READ_PAGE)
            commands.append(commandText(command));
    return commands;
}

void tst_LinkClicks::startAt(int channel, const QString &boxKey, const QString &linkKey, const QString &typed,
                             QAbstractSpinBox *&box, QAbstractButton *&link)
{
    showChannel(channel);
    box = find<QAbstractSpinBox>(boxKey);
    QVERIFY2(box, "the box is not shown");
    link = find<QAbstractButton>(linkKey);
    QVERIFY2(link, "the link is not shown");
    QVERIFY(!link->isChecked());
    QVERIFY(!box->text().startsWith(typed));
    m_bench->sendingTurn();
    m_bench->settle();
    device().clearLog();
}

void tst_LinkClicks::linkTicks()
{
    for (int tick = 0; tick < 9; ++tick)
        m_bench->tick();
    m_bench->settle();
}

bool tst_LinkClicks::typeInto(QAbstractSpinBox *box, const QString &text)
{
    QWidget *window = box->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    box->setFocus(Qt::MouseFocusReason);
    if (!box->hasFocus())
        return false;
    box->selectAll();
    QTest::keyClicks(box, text);
    return true;
}

void tst_LinkClicks::typedValueGoesOutBeforeTheLink_data()
{
    QTest::addColumn<int>("channel"); // shown while typing
    QTest::addColumn<int>("auxMode");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");      // the typed value's command
    QTest::addColumn<QString>("parameter"); // what every command of that value starts with
    QTest::addColumn<QString>("link");      // the control clicked
    QTest::addColumn<QString>("linkSent");  // the link's command
    // Typed on a pair's second channel: the pair's first channel, whose values the link
    // gives the pair; -1: typed on the first channel, the pair keeps the typed value.
    QTest::addColumn<int>("firstChannel");

    // Microphone volumes, microphone parameters 0 (A) and 16 (B): -10 dB is raw 41.
    QTest::newRow("LINK A/B") << int(CH_MIC_A) << 0 << "FormMikeParams.SpinBox_MikeVol_12"
                              << "-10"
                              << "40 00 29"
                              << "40 00 "
                              << "CWidgetOutChannel.ButtonMicLink"
                              << "40 25 01" << -1;
    // Compressor thresholds (command 49) of the pair's first channel: -20 dBu is raw 40.
    // The auxiliary outputs as a surround pair: the centre's output volume, centre
    // parameter 0; its link is centre parameter 9.
    QTest::newRow("LINK L/R") << int(CH_CENTER) << 1 << "FormCenterParams.spinBox_output"
                              << "-20"
                              << "53 00 15"
                              << "53 00 "
                              << "CWidgetOutChannel.ButtonMicLink"
                              << "53 09 01" << -1;
    QTest::newRow("effects dialog, microphones") << int(CH_MIC_A) << 0 << "AuxDialog.compSpinBox_10"
                                                 << "-20"
                                                 << "31 00 28"
                                                 << "31 00 "
                                                 << "AuxDialog.checkBoxlinkmic"
                                                 << "40 25 01" << -1;
    QTest::newRow("effects dialog, music") << int(CH_MIC_A) << 0 << "AuxDialog.compSpinBox_12"
                                           << "-20"
                                           << "31 02 28"
                                           << "31 02 "
                                           << "AuxDialog.checkBoxlinmus"
                                           << "50 25 01" << -1;
    QTest::newRow("effects dialog, main") << int(CH_MIC_A) << 0 << "AuxDialog.compSpinBox_14"
                                          << "-20"
                                          << "31 07 28"
                                          << "31 07 "
                                          << "AuxDialog.checkBoxlinkmain"
                                          << "51 25 01" << -1;
    QTest::newRow("effects dialog, surround") << int(CH_MIC_A) << 0 << "AuxDialog.compSpinBox_16"
                                              << "-20"
                                              << "31 09 28"
                                              << "31 09 "
                                              << "AuxDialog.checkBoxlinsur"
                                              << "54 25 01" << -1;
    // The bar's link boxes show the pair's first channel: typed on the second one.
    QTest::newRow("channel bar, microphones") << int(CH_MIC_B) << 0 << "FormMikeParams.SpinBox_MikeVol_12"
                                              << "-10"
                                              << "40 10 29"
                                              << "40 10 "
                                              << "FormChTool.checkBox_mic_B"
                                              << "40 25 01" << int(CH_MIC_A);
    // Output volumes, parameter 0 of the left channel, 16 of the right: -20 dB is raw 21.
    QTest::newRow("channel bar, main") << int(CH_MAIN_R) << 0 << "FormCinemaVol.spinBox_output"
                                       << "-20"
                                       << "51 10 15"
                                       << "51 10 "
                                       << "FormChTool.checkBox_main_R"
                                       << "51 25 01" << int(CH_MAIN_L);
}

void tst_LinkClicks::typedValueGoesOutBeforeTheLink()
{
    QFETCH(int, channel);
    QFETCH(int, auxMode);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QFETCH(QString, parameter);
    QFETCH(QString, link);
    QFETCH(QString, linkSent);
    QFETCH(int, firstChannel);

    if (auxMode == 1)
        QVERIFY(chooseSurroundPair(pageFormChTool));
    QAbstractSpinBox *edited = nullptr;
    QAbstractButton *control = nullptr;
    startAt(channel, box, link, typed, edited, control);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(typeInto(edited, typed));
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
    QVERIFY(control->isChecked());
    linkTicks();

    const QStringList commands = received();
    const QString all = commands.join(QLatin1String(" | "));
    QVERIFY2(startingWith(commands, parameter) == QStringList{sent}, qPrintable(all));
    QVERIFY2(commands.count(linkSent) == 1, qPrintable(all));
    QVERIFY2(commands.indexOf(sent) < commands.indexOf(linkSent), qPrintable(all));
    QCOMPARE(device().receivedCount(CODE_READ_PAGE), PROGRAM_PAGES);

    // After the read-back, on the channel it was typed on.
    if (model()->currentChannel() != channel)
        showChannel(channel);
    if (firstChannel < 0) {
        QVERIFY2(edited->text().startsWith(typed), qPrintable(edited->text()));
        return;
    }
    // The device, linked, holds the first channel's value for both: the second channel
    // shows it as the first does.
    const QString shownOnSecond = edited->text();
    showChannel(firstChannel);
    QCOMPARE(edited->text(), shownOnSecond);
    QVERIFY2(!shownOnSecond.startsWith(typed), qPrintable(shownOnSecond));
}

void tst_LinkClicks::clickSendsNoLinkPendingBefore_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("links"); // the link commands the ticks then send, in order

    QTest::newRow("LINK A/B, then Mic B")
        << int(CH_MIC_A) << QStringList{"CWidgetOutChannel.ButtonMicLink", "FormChTool.btnmike_1"}
        << QStringList{"40 25 01"};
    QTest::newRow("the dialog's microphone link, then its main link")
        << int(CH_MIC_A) << QStringList{"AuxDialog.checkBoxlinkmic", "AuxDialog.checkBoxlinkmain"}
        << QStringList{"51 25 01", "40 25 01"};
    QTest::newRow("the bar's main link, then Disco")
        << int(CH_MAIN_L) << QStringList{"FormChTool.checkBox_main_L", "strip.pushButtondance"}
        << QStringList{"51 25 01"};
}

// Clicks with no tick between: a later click sends what the pages hold pending, but not a
// link clicked before it, whose wait and read-back would let further clicks run inside it.
// The tick sends each link once.
void tst_LinkClicks::clickSendsNoLinkPendingBefore()
{
    QFETCH(int, channel);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, links);

    showChannel(channel);
    m_bench->settle();
    device().clearLog();
    for (const QString &key : clicks) {
        auto *control = find<QAbstractButton>(key);
        QVERIFY2(control && control->isVisibleTo(control->window()), qPrintable(key));
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
    }
    const auto linkCommands = [this] {
        QStringList sent;
        for (const QString &command : received())
            if (command.section(QLatin1Char(' '), 1, 1) == QLatin1String("25"))
                sent.append(command);
        return sent;
    };
    QCOMPARE(linkCommands(), QStringList{});
    QCOMPARE(device().receivedCount(CODE_READ_PAGE), 0);

    linkTicks();
    QCOMPARE(linkCommands(), links);
    QCOMPARE(device().receivedCount(CODE_READ_PAGE), PROGRAM_PAGES * int(links.size()));
}

void tst_LinkClicks::halfTypedValueStaysOutOfTheReadBack_data()
{
    QTest::addColumn<int>("channel");  // shown while typing
    QTest::addColumn<QString>("link"); // the control clicked first
    QTest::addColumn<QString>("linkSent");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");     // on the way to a longer number
    QTest::addColumn<QString>("parameter"); // what every command of that box's value starts with

    // Microphone A's volume, microphone parameter 0; -1 dB would be raw 59.
    QTest::newRow("LINK A/B, microphone A's volume") << int(CH_MIC_A) << "CWidgetOutChannel.ButtonMicLink"
                                                     << "40 25 01"
                                                     << "FormMikeParams.SpinBox_MikeVol_12"
                                                     << "-1"
                                                     << "40 00 ";
    // Main L's output volume, main parameter 0; -1 dB would be raw 59.
    QTest::newRow("the bar's main link, main L's output volume") << int(CH_MAIN_L) << "FormChTool.checkBox_main_L"
                                                                 << "51 25 01"
                                                                 << "FormCinemaVol.spinBox_output"
                                                                 << "-1"
                                                                 << "51 00 ";
}

// A link clicked, then a box typed into before the tick sends the link ("-1" on the way to
// "-10"), the edit still open when the link's read-back sends what the pages hold pending:
// a half-typed number is no value, and nothing of it reaches the device. The box keeps its
// edit open.
void tst_LinkClicks::halfTypedValueStaysOutOfTheReadBack()
{
    QFETCH(int, channel);
    QFETCH(QString, link);
    QFETCH(QString, linkSent);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, parameter);

    QAbstractSpinBox *edited = nullptr;
    QAbstractButton *control = nullptr;
    startAt(channel, box, link, typed, edited, control);
    if (QTest::currentTestFailed())
        return;

    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
    QVERIFY(control->isChecked());
    QVERIFY(typeInto(edited, typed));
    linkTicks();

    const QStringList commands = received();
    const QString all = commands.join(QLatin1String(" | "));
    // The link went out and was read back while the box was being typed into.
    QVERIFY2(commands.count(linkSent) == 1, qPrintable(all));
    QCOMPARE(device().receivedCount(CODE_READ_PAGE), PROGRAM_PAGES);
    QVERIFY2(startingWith(commands, parameter).isEmpty(), qPrintable(all));
    QVERIFY(edited->hasFocus());
}

QTEST_MAIN(tst_LinkClicks)
#include "tst_linkclicks.moc"

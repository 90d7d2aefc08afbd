// Every spin box of every page and of the effects dialog, driven from the keyboard as a
// user does (focus, type, then Return, Tab, a click on another control, a click on a
// caption, which takes no focus, or the power button), against the device emulator: the
// typed value reaches the program image and the device exactly once, with the commands, on
// the tick pass, that the same value set with the box focused gives, and the box then
// shows what was stored. Ended by the power button, the value reaches the device before
// the disconnect and is still there when the link is up again. Ended by a quick click on
// another bank or channel (press and release with no tick between), or by Return and then
// such a click, on the pages that reload for it, the value reaches the device for the bank
// and channel it was typed on, and shows there once they are shown again. Values the
// program shows (a load, a reload, a language change) never reach the device.
#include "app/CNOVARIK.h"
#include "device/DeviceTypes.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "effects/EffectsDialogTesting.h"
#include "pages/effects/AuxDialog.h"
#include "pages/music/FormMainVol.h"
#include "shell/CWidgetDevice.h"
#include "shell/FormChTool.h"
#include "support/EmulatorFixture.h"
#include "support/PageControls.h"
#include "support/ReceivedCommands.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <set>

namespace {

constexpr int CODE_PING = 1;
constexpr int CODE_DISCONNECT = 3;
constexpr int CODE_READ_STATUS = 160;
// Commands that carry a value to the device; the others only ask for something.
const std::set<int> kValueCodes = {16, 32, 33, 34, 48, 49, 50,  51,  52,  64,  65,
                                   80, 81, 82, 83, 84, 85, 209, 210, 212, 214, 217};

// Every batch of tick passes is this long: pages that send every third pass then meet
// each edit at the same point of their cycle.
constexpr int PASSES = 9;

constexpr int SETUP_DEVICE = 0;
constexpr int PAGE_TYPE_DELAY_COMPRESSOR = 13;

enum class Ending { Return, Tab, Click, Caption, PowerButton, BankButton, ChannelButton, ReturnThenSwitch };

// What the user sees: one page type of the page host, a setup page, or a tab of the
// effects dialog.
struct View
{
    const char *name;
    int channel;   // page type shown, or -1
    int setupPage; // setup page shown over it, or -1
    int dialogTab; // tab of the effects dialog, or -1
    // The channel bar's button that shows another channel (the pair's other one where
    // the bar shows it), on the views that reload for it; none: nullptr.
    const char *otherChannel;
};
constexpr View kViews[] = {
    {"microphone", CH_MIC_A, -1, -1, "btnmike_1"},
    {"music input", CH_MUSIC_L, -1, -1, "Button_MUS_R"},
    {"subwoofer", CH_SUB, -1, -1, "btncenter"},
    {"centre", CH_CENTER, -1, -1, "btnsub"},
    {"echo", CH_ECHO, -1, -1, "revButton"},
    {"main", CH_MAIN_L, -1, -1, "Button_MAIN_R"},
    // The bar keeps the surround pair's buttons hidden: the main channel is another.
    {"surround", CH_SURROUND_L, -1, -1, "btnmain"},
    {"reverb", CH_REVERB, -1, -1, "echoButton"},
    {"delay and compressor page", PAGE_TYPE_DELAY_COMPRESSOR, -1, -1, "btnmain"},
    {"device setup", CH_MAIN_L, SETUP_DEVICE, -1, nullptr},
    {"effects dialog, tab 1", -1, -1, 0, nullptr},
    {"effects dialog, tab 2", -1, -1, 1, nullptr},
    {"effects dialog, tab 3", -1, -1, 2, nullptr},
    {"effects dialog, tab 4", -1, -1, 3, nullptr},
};

// Boxes whose page keeps an edit without sending it as it is edited: the typed value
// must still land as the focused one does, in the image and in what the box shows.
const std::set<QString> kKeptNotSent = {
    // The depth beside the echo-to-reverb switch only moves its own slider.
    QStringLiteral("FormMikeEffect.spinBox_echoreverbdepth"),
    // The parameter tree's value box keeps its values in the tree.
    QStringLiteral("FormMikeEffect.spinbox_dis"),
    QStringLiteral("FormMikeParams.spinbox_Filter_freq_set"),
    // The sing/dance strip shows its gains; nothing sends them.
    QStringLiteral("FormMainVol.spinbox_input_gain"),
    QStringLiteral("FormMainVol.spinbox_left_gain"),
    QStringLiteral("FormMainVol.spinbox_right_gain"),
    // The subwoofer page's compressor, delay and bank volumes stay in the page.
    QStringLiteral("FormSubParams.spinbox_comp_threshold"),
    QStringLiteral("FormSubParams.spinbox_comp_threshold2"),
    QStringLiteral("FormSubParams.spinbox_comp_ratio2"),
    QStringLiteral("FormSubParams.spinbox_comp_attack"),
    QStringLiteral("FormSubParams.spinbox_comp_release"),
    QStringLiteral("FormSubParams.spinbox_sub_sing"),
    QStringLiteral("FormSubParams.spinbox_sub_dance"),
    QStringLiteral("FormSubParams.spinBox_delay"),
    QStringLiteral("FormSubParams.spinbox_EFF_LOVE"),
    // The main page's channel gains, limiter threshold and music delays.
    QStringLiteral("FormCinemaVol.spinbox_sub_gain"),
    QStringLiteral("FormCinemaVol.spinbox_cent_gain"),
    QStringLiteral("FormCinemaVol.spinbox_music_left_gain"),
    QStringLiteral("FormCinemaVol.spinbox_music_right_gain"),
    QStringLiteral("FormCinemaVol.spinbox_sur_left_gain"),
    QStringLiteral("FormCinemaVol.spinbox_sur_right_gain"),
    QStringLiteral("FormCinemaVol.spinbox_comp_threshold"),
    QStringLiteral("FormCinemaVol.spinBox_music_delay"),
    QStringLiteral("FormCinemaVol.spinBox_music_delay_2"),
    // The device setup's initial volumes, bank volumes and the boxes the setup keeps for
    // its next apply.
    QStringLiteral("FormDeviceSetup.spinbox_music_init"),
    QStringLiteral("FormDeviceSetup.spinbox_mike_init"),
    QStringLiteral("FormDeviceSetup.spinbox_cent_init"),
    QStringLiteral("FormDeviceSetup.spinbox_surround_init"),
    QStringLiteral("FormDeviceSetup.spinbox_sub_init"),
    QStringLiteral("FormDeviceSetup.spinbox_effect_init"),
    QStringLiteral("FormDeviceSetup.spinbox_sub_sing"),
    QStringLiteral("FormDeviceSetup.spinbox_sub_dance"),
    QStringLiteral("FormDeviceSetup.spinbox_surround_max"),
    QStringLiteral("FormDeviceSetup.SpinBox_surr_max_3"),
    QStringLiteral("FormDeviceSetup.spinbox_surr_peq_gain_3"),
};

// Boxes whose page, shown for another channel, reloads and sends that channel's stored
// value for what it held pending: a value taken in by Return and followed at once by a
// click on another channel was lost there, until the pages sent it before the switch.
const std::set<QString> kLostOnQuickSwitch = {
    QStringLiteral("FormMikeParams.SpinBox_MikeVol_12"), QStringLiteral("FormCinemaVol.spinBox_output"),
    QStringLiteral("FormCinemaVol.spinBox_direct"),      QStringLiteral("FormCinemaVol.spinBox_effect"),
    QStringLiteral("FormCinemaVol.spinBox_music"),       QStringLiteral("FormCinemaVol.spinBox_effrev"),
};

// A box's display and parse rules, called as the box itself calls them.
struct IntRules : QSpinBox
{
    static QString text(const QSpinBox *box, int value) { return (box->*(&IntRules::textFromValue))(value); }
    static int value(const QSpinBox *box, const QString &text) { return (box->*(&IntRules::valueFromText))(text); }
};
struct DoubleRules : QDoubleSpinBox
{
    static QString text(const QDoubleSpinBox *box, double value)
    {
        return (box->*(&DoubleRules::textFromValue))(value);
    }
    static double value(const QDoubleSpinBox *box, const QString &text)
    {
        return (box->*(&DoubleRules::valueFromText))(text);
    }
};

// Texts the user can type for the box's values near its own, each read back by the box as
// the value it stands for: inside the range, not the special text, accepted whole.
QStringList typeableTexts(QAbstractSpinBox *box)
{
    QStringList texts;
    const auto accepted = [box](const QString &full) {
        QString text = full;
        int pos = int(text.size());
        return box->validate(text, pos) == QValidator::Acceptable;
    };
    if (auto *integer = qobject_cast<QSpinBox *>(box)) {
        const int own = integer->value();
        for (int d : {0, 2, -2, 1, -1, 3, -3, 5, -5, 8, -8}) {
            const int v = own + d * integer->singleStep();
            if (v < integer->minimum() || v > integer->maximum())
                continue;
            if (v == integer->minimum() && !integer->specialValueText().isEmpty())
                continue;
            const QString text = IntRules::text(integer, v);
            // The box parses its whole text, prefix and suffix included.
            const QString full = integer->prefix() + text + integer->suffix();
            if (IntRules::value(integer, full) == v && accepted(full) && !texts.contains(text))
                texts.append(text);
        }
        return texts;
    }
    auto *decimal = qobject_cast<QDoubleSpinBox *>(box);
    const double own = decimal->value();
    const double scale = std::pow(10.0, decimal->decimals());
    for (int d : {0, 2, -2, 1, -1, 3, -3, 5, -5, 8, -8}) {
        const double v = std::round((own + d * decimal->singleStep()) * scale) / scale;
        if (v < decimal->minimum() || v > decimal->maximum())
            continue;
        if (v == decimal->minimum() && !decimal->specialValueText().isEmpty())
            continue;
        const QString text = DoubleRules::text(decimal, v);
        const QString full = decimal->prefix() + text + decimal->suffix();
        if (DoubleRules::value(decimal, full) == v && accepted(full) && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

// "pass 3: 50 00 3d" without its pass.
QStringList withoutPasses(const QStringList &sends)
{
    QStringList commands;
    for (const QString &send : sends)
        commands.append(send.section(QLatin1Char(':'), 1).trimmed());
    return commands;
}

int passOf(const QString &send)
{
    return send.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(' '), 1).toInt();
}

// The sends without those a switch there and back makes by itself, each taken once.
QStringList withoutSwitchSends(QStringList sends, const QStringList &switchSends)
{
    for (const QString &own : withoutPasses(switchSends)) {
        for (qsizetype i = 0; i < sends.size(); ++i) {
            if (withoutPasses({sends.at(i)}).first() == own) {
                sends.removeAt(i);
                break;
            }
        }
    }
    return sends;
}

// What one edit did: the program image afterwards, what the box shows, and each command
// that reached the device, as "pass N: code payload" (pass 0: before the first tick).
struct Outcome
{
    QStringList sends;
    ProgramImage image{};
    QString shown;
    QByteArray deviceProgram; // the device's current program
    // After the power button: what reached the device too late, after its disconnect or
    // once the link was up again.
    QStringList late;
};

} // namespace

Q_DECLARE_METATYPE(Ending)

class tst_TypedValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void typedValueReachesTheDeviceOnce_data();
    void typedValueReachesTheDeviceOnce();
    void valuesTheProgramShowsAreNeverSent_data();
    void valuesTheProgramShowsAreNeverSent();
    void measuredCasesReachTheDevice_data();
    void measuredCasesReachTheDevice();

private:
    devsim::DeviceEmulator &device() { return EmulatorFixture::usbDevice(); }
    IDEVICE *model() const { return appObject->m_device; }
    void showView(int view);
    QWidget *viewWindow(int view) const;
    QList<QAbstractSpinBox *> editableBoxes(int view) const;
    QAbstractSpinBox *findBox(int view, const QString &key) const;
    bool focus(QWidget *control) const;
    // Runs the batch of tick passes and returns what reached the device since the edit.
    QStringList passes();
    Outcome outcome(QAbstractSpinBox *box);
    // After the power button: what reached the device before its disconnect, then, the link
    // up again, the device's program and what the passes send from there on.
    Outcome reconnected(QAbstractSpinBox *box);
    QLabel *captionNear(QAbstractSpinBox *box) const;
    void setFocusedValue(QAbstractSpinBox *box, const QString &text);
    void end(QAbstractSpinBox *box, Ending ending, int view);
    // The button of a switch ending: the dance bank (BankButton), or another channel.
    QPushButton *switchButton(Ending ending, int view) const;
    bool bankShown(int view) const;
    // After a switch ending, whose press and release came with no tick between: the passes,
    // then back to the view's channel and the sing bank, and the passes again.
    Outcome switchedBack(QAbstractSpinBox *box, Ending ending, int view);

    std::unique_ptr<EffectsDialogBench> m_bench;
    CWidgetDevice *m_host = nullptr;
    AuxDialog *m_dialog = nullptr;
};

void tst_TypedValues::initTestCase()
{
    // The page host with every page, and the effects dialog beside it, both shown.
    m_bench = std::make_unique<EffectsDialogBench>();
    programImage[ImageOffset::MANUAL_MODE] = 1;
    m_host = m_bench->host();
    m_host->resize(1120, 760);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    QVERIFY(m_bench->openDialog());
    m_dialog = m_bench->dialog();
    QVERIFY(m_bench->goOnline());
    passes();
}

void tst_TypedValues::cleanupTestCase()
{
    m_bench.reset();
}

void tst_TypedValues::showView(int view)
{
    const View &shown = kViews[view];
    if (shown.dialogTab >= 0) {
        m_dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(shown.dialogTab);
    } else {
        if (shown.channel <= CH_REVERB)
            model()->selectChannel(shown.channel);
        model()->notifyRefresh(EV_SHOW_PAGE, shown.channel, 0);
        model()->notifyRefresh(EV_VOLUMES_CHANGED, model()->currentChannel(), 0);
        if (shown.setupPage >= 0)
            model()->notifyRefresh(EV_SHOW_SYSTEM_SETUP, shown.setupPage, 0);
    }
    QCoreApplication::processEvents();
}

QWidget *tst_TypedValues::viewWindow(int view) const
{
    return kViews[view].dialogTab >= 0 ? static_cast<QWidget *>(m_dialog) : static_cast<QWidget *>(m_host);
}

QList<QAbstractSpinBox *> tst_TypedValues::editableBoxes(int view) const
{
    QList<QAbstractSpinBox *> boxes;
    for (QAbstractSpinBox *box : viewWindow(view)->findChildren<QAbstractSpinBox *>()) {
        if (kViews[view].dialogTab < 0 && box->window() != m_host)
            continue;
        if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && (box->focusPolicy() & Qt::ClickFocus))
            boxes.append(box);
    }
    return boxes;
}

QAbstractSpinBox *tst_TypedValues::findBox(int view, const QString &key) const
{
    for (QAbstractSpinBox *box : editableBoxes(view))
        if (pageKey(box) == key)
            return box;
    return nullptr;
}

bool tst_TypedValues::focus(QWidget *control) const
{
    QWidget *window = control->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    control->setFocus(Qt::MouseFocusReason);
    return control->hasFocus();
}

QStringList tst_TypedValues::passes()
{
    QStringList sends;
    int seen = 0;
    for (int pass = 0; pass <= PASSES; ++pass) {
        if (pass > 0)
            model()->notifyTimeOut();
        if (!pingThrough(model(), device()))
            sends.append(QStringLiteral("pass %1: the link stalled").arg(pass));
        const QList<devsim::ReceivedCommand> received = device().receivedCommands();
        for (int i = seen; i < received.size(); ++i) {
            const devsim::ReceivedCommand &command = received.at(i);
            if (command.code == CODE_PING || command.code == CODE_READ_STATUS)
                continue;
            sends.append(QStringLiteral("pass %1: ").arg(pass) + commandText(command));
        }
        seen = int(received.size());
    }
    device().clearLog();
    return sends;
}

Outcome tst_TypedValues::outcome(QAbstractSpinBox *box)
{
    Outcome result;
    result.sends = passes();
    result.image = programImage;
    result.shown = box->text();
    result.deviceProgram = device().currentProgram();
    return result;
}

Outcome tst_TypedValues::reconnected(QAbstractSpinBox *box)
{
    Outcome result;
    bool disconnected = false;
    for (const devsim::ReceivedCommand &command : device().receivedCommands()) {
        if (command.code == CODE_DISCONNECT) {
            disconnected = true;
            continue;
        }
        if (command.code == CODE_PING || command.code == CODE_READ_STATUS)
            continue;
        if (disconnected)
            result.late.append(QStringLiteral("after the disconnect: ") + commandText(command));
        else
            result.sends.append(QStringLiteral("pass 0: ") + commandText(command));
    }
    if (!disconnected)
        result.late.append(QStringLiteral("no disconnect"));
    if (!m_bench->goOnline()) {
        result.late.append(QStringLiteral("no reconnect"));
        return result;
    }
    // Before any pass: a value still pending in a page would reach the device only now.
    result.deviceProgram = device().currentProgram();
    for (const QString &send : passes())
        result.late.append(QStringLiteral("after the reconnect, ") + send);
    result.image = programImage;
    result.shown = box->text();
    return result;
}

// The caption nearest the box that a click reaches: a plain label of the box's window,
// shown, under no cover, taking no focus.
QLabel *tst_TypedValues::captionNear(QAbstractSpinBox *box) const
{
    QWidget *window = box->window();
    const QPoint boxCentre = box->mapTo(window, box->rect().center());
    QLabel *nearest = nullptr;
    int nearestDistance = INT_MAX;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (qstrcmp(label->metaObject()->className(), "QLabel") != 0 || !label->isVisible() ||
            label->focusPolicy() != Qt::NoFocus)
            continue;
        const QPoint centre = label->mapTo(window, label->rect().center());
        if (window->childAt(centre) != label)
            continue;
        const int distance = (centre - boxCentre).manhattanLength();
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = label;
        }
    }
    return nearest;
}

// The reference: the value set with the box focused, then the focus moved on with nothing
// typed, as the page tests set their values.
void tst_TypedValues::setFocusedValue(QAbstractSpinBox *box, const QString &text)
{
    QVERIFY(focus(box));
    if (auto *integer = qobject_cast<QSpinBox *>(box))
        integer->setValue(IntRules::value(integer, integer->prefix() + text + integer->suffix()));
    else if (auto *decimal = qobject_cast<QDoubleSpinBox *>(box))
        decimal->setValue(DoubleRules::value(decimal, decimal->prefix() + text + decimal->suffix()));
    QTest::keyClick(box, Qt::Key_Tab);
}

QPushButton *tst_TypedValues::switchButton(Ending ending, int view) const
{
    if (ending == Ending::BankButton)
        return m_host->formchtool_2->findChild<QPushButton *>(QStringLiteral("pushButtondance"));
    return m_host->formchtool->findChild<QPushButton *>(QLatin1String(kViews[view].otherChannel));
}

bool tst_TypedValues::bankShown(int view) const
{
    return kViews[view].dialogTab < 0 && kViews[view].setupPage < 0 && m_host->formchtool_2->isVisible();
}

Outcome tst_TypedValues::switchedBack(QAbstractSpinBox *box, Ending ending, int view)
{
    QStringList sends = passes();
    if (ending == Ending::BankButton) {
        auto *sing = m_host->formchtool_2->findChild<QPushButton *>(QStringLiteral("pushButtonsing"));
        QTest::mouseClick(sing, Qt::LeftButton, {}, sing->rect().center());
    } else {
        showView(view);
    }
    Outcome result = outcome(box);
    result.sends = sends + result.sends;
    return result;
}

void tst_TypedValues::end(QAbstractSpinBox *box, Ending ending, int view)
{
    switch (ending) {
    case Ending::Return:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Ending::Tab:
        QTest::keyClick(box, Qt::Key_Tab);
        break;
    case Ending::Click: {
        // Into another box of the same view, where its text is.
        QAbstractSpinBox *other = nullptr;
        for (QAbstractSpinBox *candidate : editableBoxes(view))
            if (candidate != box && !other)
                other = candidate;
        QVERIFY(other);
        QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(4, other->height() / 2));
        break;
    }
    case Ending::Caption: {
        QLabel *caption = captionNear(box);
        QVERIFY2(caption, "no caption to click");
        QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
        break;
    }
    case Ending::PowerButton:
        // Straight after the typing: no tick runs in between.
        QTest::mouseClick(m_host->widget_online, Qt::LeftButton, {}, m_host->widget_online->rect().center());
        break;
    case Ending::ReturnThenSwitch:
        QTest::keyClick(box, Qt::Key_Return);
        [[fallthrough]];
    case Ending::BankButton:
    case Ending::ChannelButton: {
        // Pressed and released at once, as a tap on a touchpad: no tick between.
        QPushButton *button = switchButton(ending, view);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        break;
    }
    }
    if (ending != Ending::Return)
        QVERIFY2(!box->hasFocus(), "the focus stayed in the box");
}

void tst_TypedValues::typedValueReachesTheDeviceOnce_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Ending>("ending");

    std::set<QString> covered;
    std::set<QString> lostShown;
    for (int view = 0; view < int(std::size(kViews)); ++view) {
        showView(view);
        for (QAbstractSpinBox *box : editableBoxes(view)) {
            const QString key = pageKey(box);
            if (!covered.insert(key).second)
                continue;
            for (const auto &[name, ending] :
                 {std::pair{"Return", Ending::Return}, std::pair{"Tab", Ending::Tab},
                  std::pair{"click elsewhere", Ending::Click}, std::pair{"click on a caption", Ending::Caption},
                  std::pair{"power button", Ending::PowerButton}})
                QTest::addRow("%s: %s, %s", kViews[view].name, qPrintable(key), name) << view << key << ending;
            // The pages that reload for another bank or channel.
            if (bankShown(view))
                QTest::addRow("%s: %s, bank button", kViews[view].name, qPrintable(key))
                    << view << key << Ending::BankButton;
            if (kViews[view].otherChannel)
                QTest::addRow("%s: %s, channel button", kViews[view].name, qPrintable(key))
                    << view << key << Ending::ChannelButton;
        }
        // Ended by Return, then the channel switched before a tick: each box of the view
        // whose value a quick switch lost, or the view's first box where none did.
        if (!kViews[view].otherChannel)
            continue;
        const QList<QAbstractSpinBox *> boxes = editableBoxes(view);
        QStringList switchKeys;
        for (QAbstractSpinBox *box : boxes)
            if (kLostOnQuickSwitch.count(pageKey(box)) && !switchKeys.contains(pageKey(box)))
                switchKeys.append(pageKey(box));
        lostShown.insert(switchKeys.begin(), switchKeys.end());
        if (switchKeys.isEmpty() && !boxes.isEmpty())
            switchKeys.append(pageKey(boxes.first()));
        for (const QString &key : switchKeys)
            QTest::addRow("%s: %s, Return, then channel button", kViews[view].name, qPrintable(key))
                << view << key << Ending::ReturnThenSwitch;
    }
    // A box renamed or moved would drop its row unseen.
    QVERIFY2(lostShown == kLostOnQuickSwitch,
             "a box that a quick switch lost is shown on no view with a channel button");
}

// Each row compares the typed edit with the same value set while the box has the focus,
// as the page tests set their values, made just before from the same start.
void tst_TypedValues::typedValueReachesTheDeviceOnce()
{
    QFETCH(int, view);
    QFETCH(QString, key);
    QFETCH(Ending, ending);

    showView(view);
    QAbstractSpinBox *box = findBox(view, key);
    QVERIFY2(box, "the box is not shown");
    const QStringList texts = typeableTexts(box);
    QVERIFY2(texts.size() >= 2, "no two values to type");
    // Starts from a value the user could type, then types another one.
    const QString start = texts.at(0);
    const QString target = texts.at(1);
    passes();
    setFocusedValue(box, start);
    passes();
    setFocusedValue(box, target);
    const Outcome expected = outcome(box);
    setFocusedValue(box, start);
    passes();
    QVERIFY2(expected.sends.isEmpty() == (kKeptNotSent.count(key) == 1),
             expected.sends.isEmpty() ? "an edit of the box sends nothing" : "an edit of the box is sent");

    const bool switches =
        ending == Ending::BankButton || ending == Ending::ChannelButton || ending == Ending::ReturnThenSwitch;
    // What the switch there and back sends by itself.
    QStringList switchSends;
    if (switches) {
        const QString shownBefore = box->text();
        QPushButton *button = switchButton(ending, view);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        switchSends = switchedBack(box, ending, view).sends;
        QCOMPARE(box->text(), shownBefore);
    }

    QVERIFY(focus(box));
    box->selectAll();
    QTest::keyClicks(box, target);
    end(box, ending, view);
    Outcome typed = ending == Ending::PowerButton ? reconnected(box)
                    : switches                    ? switchedBack(box, ending, view)
                                                  : outcome(box);
    typed.sends = withoutSwitchSends(typed.sends, switchSends);

    QCOMPARE(typed.late, QStringList{});
    const QStringList commands = withoutPasses(typed.sends);
    QCOMPARE(commands, withoutPasses(expected.sends));
    // Once: no command reaches the device twice.
    QCOMPARE(QSet<QString>(commands.begin(), commands.end()).size(), commands.size());
    // No later than the focused edit's (a page's own pass count may wrap in between and
    // bring its sending pass forward).
    for (int i = 0; i < typed.sends.size(); ++i)
        QVERIFY2(passOf(typed.sends.at(i)) <= passOf(expected.sends.at(i)), qPrintable(typed.sends.at(i)));
    QVERIFY2(typed.image == expected.image, "the program image differs from the focused edit's");
    QCOMPARE(typed.shown, expected.shown);
    // What the device holds, also after a disconnect and a reconnect.
    QVERIFY2(typed.deviceProgram == expected.deviceProgram, "the device's program differs from the focused edit's");
}

void tst_TypedValues::valuesTheProgramShowsAreNeverSent_data()
{
    QTest::addColumn<int>("view");
    for (int view = 0; view < int(std::size(kViews)); ++view)
        QTest::addRow("%s", kViews[view].name) << view;
}

// With the focus in a box of the view, the program loads a program, reloads the pages and
// switches the language; then the focus leaves the box.
void tst_TypedValues::valuesTheProgramShowsAreNeverSent()
{
    QFETCH(int, view);
    showView(view);
    const QList<QAbstractSpinBox *> boxes = editableBoxes(view);
    QVERIFY(!boxes.isEmpty());
    QAbstractSpinBox *box = boxes.first();
    QVERIFY(focus(box));
    passes();

    const ProgramImage before = programImage;
    QByteArray image = devsim::DeviceEmulator::factoryImage();
    // A different value wherever the pages read one, within what each byte can hold.
    for (qsizetype i = 0; i < image.size(); ++i)
        if (i != ImageOffset::MANUAL_MODE && i != ImageOffset::DANCE_MODE)
            image[i] = char(static_cast<unsigned char>(image.at(i)) ^ 1);
    device().setProgramImage(0, image);
    std::copy_n(reinterpret_cast<const std::uint8_t *>(image.constData()), programImage.size(), programImage.begin());
    model()->notifyRefresh(EV_PROGRAM_LOADED, 0, 0);
    model()->notifyRefresh(EV_SETUP_APPLIED, 0, 0);
    model()->notifyRefresh(EV_VOLUMES_CHANGED, model()->currentChannel(), 0);
    model()->notifyRefresh(EV_CURVES_CHANGED, model()->currentChannel(), 0);
    model()->setChineseUi(true);
    QStringList sends = passes();
    model()->setChineseUi(false);
    sends += passes();
    QVERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Tab);
    sends += passes();

    QStringList values;
    for (const QString &send : sends)
        if (kValueCodes.count(
                send.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char(' '), 0, 0).toInt(nullptr, 16)))
            values.append(send);
    QCOMPARE(values, QStringList{});
    programImage = before;
}

void tst_TypedValues::measuredCasesReachTheDevice_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption"); // the caption clicked to end the edit; none: Tab
    QTest::addColumn<QString>("command"); // the one command expected, as a pattern
    QTest::addColumn<QString>("shown");

    // Music volume -30 dB is raw 61; band 5 at +3.0 dB is raw gain 270 (0x010E) of
    // microphone A's band 4; the detection threshold -12 dB is raw 36 (system 11).
    QTest::newRow("music volume") << 0 << "Form3Vol.spinBox_musicvol"
                                  << "-30"
                                  << ""
                                  << "^50 00 3d$"
                                  << "-30.0dB";
    QTest::newRow("band 5 gain") << 0 << "CWidgetOutChannel.spbxOutEQGain_5"
                                 << "3"
                                 << ""
                                 << "^20 00 04 .. .. 0e 01 .. ..$"
                                 << "3.0";
    QTest::newRow("microphone detection threshold") << 0 << "FormMikeParams.spinbox_mike_check_threshold"
                                                    << "-12"
                                                    << ""
                                                    << "^d1 0b 24$"
                                                    << "-12.0dB";
    // The microphone volume -3 dB is raw 55 (0x37) of microphone parameter 32. (The music
    // page's band 3 ended on its band number is measured in the whole editor, where the
    // main window lays the pages out as the user sees them.)
    QTest::newRow("microphone volume, then the effect caption") << 1 << "Form3Vol.spinBox_mikevol"
                                                                << "-3"
                                                                << "label_3"
                                                                << "^40 20 37$"
                                                                << "-3.0dB";
}

// The faults as they were seen: a value ended by Tab never left the editor, nor one ended
// by a click on a caption.
void tst_TypedValues::measuredCasesReachTheDevice()
{
    QFETCH(int, view);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QFETCH(QString, command);
    QFETCH(QString, shown);

    showView(view);
    QAbstractSpinBox *box = findBox(view, key);
    QVERIFY(box);
    passes();
    QVERIFY(focus(box));
    box->selectAll();
    QTest::keyClicks(box, typed);
    if (caption.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Tab);
    } else {
        QWidget *page = pageOf(box);
        QVERIFY(page);
        auto *label = page->findChild<QLabel *>(caption);
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(box->window()->childAt(label->mapTo(box->window(), label->rect().center())), label);
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        QVERIFY(!box->hasFocus());
    }
    const QStringList sends = withoutPasses(passes());
    QCOMPARE(sends.size(), 1);
    QVERIFY2(QRegularExpression(command).match(sends.first()).hasMatch(), qPrintable(sends.first()));
    QCOMPARE(box->text(), shown);
}

QTEST_MAIN(tst_TypedValues)
#include "tst_typedvalues.moc"

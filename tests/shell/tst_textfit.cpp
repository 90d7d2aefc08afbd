// Every text of every page the host shows, and of the dialogs and message boxes the pages
// open, fits its widget in both languages with the program's fonts and style, and every
// dialog's text stands out from its background.
#include "app/CNOVARIK.h"
#include "app/Fonts.h"
#include "app/PagePointers.h"
#include "app/Skin.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "pages/programs/FormProg.h"
#include "pages/setup/FormSystemSetup.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "shell/FormChTool.h"
#include "shell/FormToolButton.h"
#include "shell/IDISPWIDGET.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/TextFitCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <functional>

namespace {

constexpr int PAGE_TYPE_COUNT = 14; // the channels 0..11, the record page, the delay and compressor page
constexpr int SETUP_PAGE_COUNT = 3; // device settings, programs, system setup
constexpr int SYSTEM_SETUP_PAGE = 2;
constexpr int SERVICE_KEYS[] = {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};

void settle()
{
    // Pages relabel and reload on their 100 ms tick.
    QTest::qWait(250);
}

// The tabs a page shows one at a time; a table write shows its box on the code tabs.
void checkEveryTab(TextFitCheck &check, QWidget *window)
{
    auto *tabs = pageFormSystemSetup->findChild<QTabWidget *>(QStringLiteral("setuptabWidget"));
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        settle();
        check.checkTree(window);
    }
    for (const char *change : {"btn_down", "btn_down_rs232"}) {
        pageFormSystemSetup->findChild<QPushButton *>(QLatin1String(change))->click();
        settle();
    }

    // The lock tab of a locked device: the cover, the closed padlock and "Unlock"; a lock
    // without options first, for its box.
    tabs->setCurrentIndex(FormSystemSetup::TAB_LOCK);
    const auto press = [](const char *name) {
        pageFormSystemSetup->findChild<QAbstractButton *>(QLatin1String(name))->click();
        settle();
    };
    auto *password = pageFormSystemSetup->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    press("btn_lock");
    press("checkBox_SelectAll");
    QTest::keyClicks(password, QStringLiteral("ab"));
    press("btn_lock");
    QVERIFY(!pageFormSystemSetup->findChild<QWidget *>(QStringLiteral("btn_unlock"))->isHidden());
    check.checkTree(window);
    QTest::keyClicks(password, QStringLiteral("ab"));
    press("btn_unlock");
    QVERIFY(pageFormSystemSetup->findChild<QWidget *>(QStringLiteral("btn_unlock"))->isHidden());
    tabs->setCurrentIndex(0);
}

using BuildWidget = std::function<QWidget *(QWidget *parent)>;

int sizesNamed(const QString &failure)
{
    int sizes = 0;
    for (auto it = QRegularExpression(QStringLiteral("\\b\\d+ x \\d+\\b")).globalMatch(failure); it.hasNext();
         it.next())
        ++sizes;
    return sizes;
}

QString report(const QStringList &failures)
{
    return QStringLiteral("%1 texts do not fit or read:\n").arg(failures.size()) + failures.join(QLatin1Char('\n'));
}

} // namespace

Q_DECLARE_METATYPE(BuildWidget)

class tst_TextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextFitsAndReads_data();
    void everyTextFitsAndReads();
    void checkFindsWhatDoesNotFit_data();
    void checkFindsWhatDoesNotFit();
    void checkSkipsWhatLiesOutsideItsParent();
};

void tst_TextFit::initTestCase()
{
    installFontSubstitutions();
}

void tst_TextFit::everyTextFitsAndReads_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("switched"); // the language was changed while the editor ran

    QTest::newRow("English") << false << false;
    QTest::newRow("Chinese") << true << false;
    QTest::newRow("switched to Chinese") << false << true;
}

void tst_TextFit::everyTextFitsAndReads()
{
    QFETCH(bool, chinese);
    QFETCH(bool, switched);
    EditorFixture editor(EditorFixture::Transport::Usb, chinese);
    CMainWindow *window = editor.window();
    applySkin(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    IDEVICE *device = editor.model();
    editor.runConnect();
    QCOMPARE(device->isOnline(), 1);
    // The program page shows the buttons of a stored program only while one is selected.
    editor.programPage()->refreshProgramList();
    if (switched) {
        window->findChild<QPushButton *>(QStringLiteral("btnlanguage"))->click();
        settle();
    }
    const bool chineseShown = device->isChineseUi();
    TextFitCheck check(chineseShown ? QStringLiteral("Chinese") : QStringLiteral("English"));

    // Whatever dialog a step opens is measured before it is closed.
    DialogCloser closer;
    closer.inspectEach([&check](QDialog *dialog) { check.checkDialog(dialog); });

    // Every page the host shows, by its own navigation.
    for (int pageType = 0; pageType < PAGE_TYPE_COUNT; ++pageType) {
        pageFormChTool->selectChannel(pageType);
        settle();
        check.checkTree(window);
    }
    for (int setupPage = 0; setupPage < SETUP_PAGE_COUNT; ++setupPage) {
        device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, setupPage, 0);
        settle();
        check.checkTree(window);
        if (setupPage == SYSTEM_SETUP_PAGE)
            checkEveryTab(check, window);
        if (QTest::currentTestFailed())
            return;
        device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, setupPage, 0);
    }

    // A Yes/No box takes its look from the page that asks; every page asks one.
    QList<QWidget *> askers = {window};
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (dynamic_cast<IDISPWIDGET *>(widget))
            askers.append(widget);
    const qsizetype boxesBefore = closer.seenOf(QStringLiteral("QMessageBox")).size();
    for (QWidget *page : askers) {
        QMessageBox box(QMessageBox::Question, chineseShown ? QStringLiteral("提示") : QStringLiteral("Message"),
                        chineseShown ? QStringLiteral("需要复位所有的滤波器吗?")
                                     : QStringLiteral("Do you Reset all filter?"),
                        QMessageBox::NoButton, page);
        box.addButton(chineseShown ? QStringLiteral("是") : QStringLiteral("Yes"), QMessageBox::AcceptRole);
        box.addButton(chineseShown ? QStringLiteral("否") : QStringLiteral("No"), QMessageBox::RejectRole);
        box.exec();
    }
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size() - boxesBefore, askers.size());

    // The box that names a help document missing beside the program (none lies beside
    // the tests), with the path of this machine's build.
    pageFormToolButton->on_btnhelp_help_clicked();
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).size() - boxesBefore, askers.size() + 1);

    // The dialogs the host opens from the keyboard, and every other dialog built so far.
    CWidgetDevice *host = window->widget;
    QTest::keyClick(host, Qt::Key_F12);
    for (int key : SERVICE_KEYS)
        QTest::keyClick(host, Qt::Key(key));
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && !qobject_cast<QMessageBox *>(dialog) && !dialog->isVisible())
            dialog->exec();
    }

    // Qt Test cuts long messages; every failure is printed whole first.
    for (const QString &failure : check.failures())
        qWarning().noquote() << failure;
    QVERIFY2(check.measured() > 100, qPrintable(QString::number(check.measured())));
    QVERIFY2(check.failures().isEmpty(), qPrintable(report(check.failures())));
}

// The check itself: a caption longer than its widget, a text cut by its parent's edge, a
// checked state with a larger font, a list item too long for its field and a pale
// question on a pale box are each reported with the widget's name, the language and
// both sizes.
void tst_TextFit::checkFindsWhatDoesNotFit_data()
{
    using Build = BuildWidget;
    QTest::addColumn<Build>("build");
    QTest::addColumn<QString>("expected"); // a part of the one failure

    QTest::newRow("label fits") << Build([](QWidget *parent) {
        auto *label = new QLabel(QStringLiteral("Freq"), parent);
        label->setObjectName(QStringLiteral("shortCaption"));
        label->setGeometry(10, 10, 80, 24);
        return label;
    }) << QString();
    QTest::newRow("caption longer than its label") << Build([](QWidget *parent) {
        auto *label = new QLabel(QStringLiteral("Delete a Scene"), parent);
        label->setObjectName(QStringLiteral("longCaption"));
        label->setGeometry(10, 10, 30, 24);
        return label;
    }) << QStringLiteral("longCaption [test]: \"Delete a Scene\" needs");
    QTest::newRow("line taller than its button") << Build([](QWidget *parent) {
        auto *button = new QPushButton(QStringLiteral("Flag"), parent);
        button->setObjectName(QStringLiteral("flatButton"));
        button->setStyleSheet(QStringLiteral("font: 20pt; border: none; padding: 0px;"));
        button->setGeometry(10, 10, 120, 12);
        return button;
    }) << QStringLiteral("flatButton [test]: \"Flag\" needs");
    QTest::newRow("cut by the parent's edge") << Build([](QWidget *parent) {
        auto *label = new QLabel(QStringLiteral("20kHz"), parent);
        label->setObjectName(QStringLiteral("edgeLabel"));
        label->setGeometry(parent->width() - 20, 10, 60, 24);
        return label;
    }) << QStringLiteral("edgeLabel [test]: \"20kHz\" needs");
    QTest::newRow("checked state with a larger font") << Build([](QWidget *parent) {
        auto *button = new QPushButton(QStringLiteral("Mic A"), parent);
        button->setObjectName(QStringLiteral("channelButton"));
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral("QPushButton { font: 9pt; padding: 0px; border: none; }"
                                             "QPushButton:checked { font: 40pt; }"));
        button->setGeometry(10, 10, 60, 30);
        return button;
    }) << QStringLiteral("channelButton [test]: \"Mic A\" (checked) needs");
    QTest::newRow("list item wider than the field") << Build([](QWidget *parent) {
        auto *list = new QComboBox(parent);
        list->setObjectName(QStringLiteral("typeList"));
        list->addItems({QStringLiteral("12dB"), QStringLiteral("Linkwitz-Riley 24 dB per octave")});
        list->setGeometry(10, 10, 90, 24);
        return list;
    }) << QStringLiteral("typeList [test]: \"Linkwitz-Riley 24 dB per octave\" needs");
    QTest::newRow("group title wider than the group") << Build([](QWidget *parent) {
        auto *group = new QGroupBox(QStringLiteral("Microphone equaliser gain maximum"), parent);
        group->setObjectName(QStringLiteral("narrowGroup"));
        group->setGeometry(10, 10, 60, 60);
        return group;
    }) << QStringLiteral("narrowGroup [test]: \"Microphone equaliser gain maximum\" needs");
    QTest::newRow("tab text across the tab") << Build([](QWidget *parent) {
        auto *tabs = new QTabWidget(parent);
        tabs->setObjectName(QStringLiteral("sceneTabs"));
        tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: 30px; }"));
        tabs->addTab(new QWidget, QStringLiteral("User Scene"));
        tabs->setGeometry(10, 10, 200, 100);
        return tabs;
    }) << QStringLiteral("sceneTabs/qt_tabwidget_tabbar [test]: \"User Scene\" needs");
    QTest::newRow("pale question on a pale box") << Build([](QWidget *parent) {
        parent->setStyleSheet(QStringLiteral("QWidget { color: rgb(220, 220, 220); }"));
        auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Delete"),
                                    QStringLiteral("Do you Delete this program?"), QMessageBox::Yes, parent);
        box->setStyleSheet(QStringLiteral("QMessageBox { background-color: rgb(240, 240, 240); }"
                                          "QPushButton { color: black; }"));
        return box;
    }) << QStringLiteral("qt_msgbox_label [test]: \"Do you Delete this program?\" in #dcdcdc on #f0f0f0: contrast");
}

void tst_TextFit::checkFindsWhatDoesNotFit()
{
    QFETCH(BuildWidget, build);
    QFETCH(QString, expected);
    QWidget window;
    window.resize(300, 200);
    QWidget *widget = build(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TextFitCheck check(QStringLiteral("test"));
    if (auto *dialog = qobject_cast<QDialog *>(widget)) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        check.checkDialog(dialog);
    } else {
        check.checkTree(&window);
    }

    QVERIFY(check.measured() > 0);
    if (expected.isEmpty()) {
        QVERIFY2(check.failures().isEmpty(), qPrintable(report(check.failures())));
        return;
    }
    QCOMPARE(check.failures().size(), 1);
    QVERIFY2(check.failures().constFirst().contains(expected), qPrintable(check.failures().constFirst()));
    // Both sizes are named: what the text needs and what the widget has.
    QVERIFY2(expected.contains(QLatin1String("contrast")) || sizesNamed(check.failures().constFirst()) == 2,
             qPrintable(check.failures().constFirst()));
}

void tst_TextFit::checkSkipsWhatLiesOutsideItsParent()
{
    // A form may keep state-holding controls below its visible strip.
    QWidget window;
    window.resize(300, 60);
    auto *strip = new QWidget(&window);
    strip->setGeometry(0, 0, 300, 40);
    auto *hidden = new QLabel(QStringLiteral("A caption far too long for this label"), strip);
    hidden->setObjectName(QStringLiteral("belowTheStrip"));
    hidden->setGeometry(0, 360, 20, 16);
    auto *shown = new QLabel(QStringLiteral("Mode"), strip);
    shown->setGeometry(0, 0, 100, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    TextFitCheck check(QStringLiteral("test"));
    check.checkTree(&window);
    QCOMPARE(check.measured(), 1);
    QVERIFY2(check.failures().isEmpty(), qPrintable(report(check.failures())));
}

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"

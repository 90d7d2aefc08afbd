// Every text of every page the host shows, and of the dialogs, file dialogs and message
// boxes the pages open, fits its widget in both languages with the program's fonts and
// style, every value at its widest included, and every dialog's text, every tab's title and
// every list's picture stands out from its ground, whether the skin is set on the main
// window or on the whole application. Every spin box a page can show is measured: the pages
// are walked in both auxiliary-channel modes, with the filters at their flat positions and
// away from them, on every channel. Spin box arrows and check box ticks read, a title laid
// over a tab keeps inside its outline, and a file dialog shows a file's name, size and date
// and its folder's path whole.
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

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <functional>

namespace {

constexpr int PAGE_TYPE_COUNT = 14; // the channels 0..11, the record page, the delay and compressor page
constexpr int SETUP_PAGE_COUNT = 3; // device settings, programs, system setup
constexpr int DELAY_PAGE = 13;
constexpr int FILE_DATE_COLUMN = 3; // of a file dialog's list
constexpr int PROGRAM_PAGE = 1;
constexpr int SYSTEM_SETUP_PAGE = 2;
constexpr int SERVICE_KEYS[] = {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};

void settle()
{
    // Pages relabel and reload on their 100 ms tick.
    QTest::qWait(250);
}

// Channels whose output page shows its filters; the walk moves them off their flat
// positions, into each channel's ranges, for its second pass.
constexpr int FILTER_CHANNELS[] = {0, 1, 4, 5, 6, 9, 10, 11};
constexpr int SUBWOOFER = 4;
constexpr int CENTRE = 5;
constexpr int HPF_OFF_FLAT = 100;        // 68.8 Hz
constexpr int LPF_OFF_FLAT = 370;        // 12700 Hz
constexpr int SUB_LPF_OFF_FLAT = 250;    // 1260 Hz: the subwoofer's is flat above 2 kHz
constexpr int CENTRE_LPF_OFF_FLAT = 300; // 3300 Hz

// The page a widget belongs to: the nearest one the model talks to, or its window.
QWidget *pageOf(QWidget *widget)
{
    QWidget *page = widget->parentWidget();
    while (page && !dynamic_cast<IDISPWIDGET *>(page) && !page->isWindow())
        page = page->parentWidget();
    return page;
}

// The spin boxes the user could see now: their page is shown and they lie inside their
// ancestors' area, though the page may hide them in this state. Each must be measured in
// some state the walk reaches.
void noteSpinBoxesInSight(QWidget *window, QSet<QAbstractSpinBox *> &inSight)
{
    for (QAbstractSpinBox *box : window->findChildren<QAbstractSpinBox *>()) {
        QWidget *page = pageOf(box);
        if (page && page->isVisible() && !TextFitCheck::visibleRect(box).isEmpty())
            inSight.insert(box);
    }
}

// The tabs a page shows one at a time; a table write shows its box on the code tabs.
void checkEveryTab(TextFitCheck &check, QWidget *window, QSet<QAbstractSpinBox *> &inSight)
{
    auto *tabs = pageFormSystemSetup->findChild<QTabWidget *>(QStringLiteral("setuptabWidget"));
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        settle();
        check.checkTree(window);
        noteSpinBoxesInSight(window, inSight);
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

// Every file dialog of the program, opened by its button: program and setup files and the
// text export on the program page, both code tables on the system setup page, and the
// boot logo of the service dialog.
int openEveryFileDialog(DialogCloser &closer, IDEVICE *device, QWidget *host)
{
    int opened = 0;
    const auto press = [&opened](QWidget *page, const char *name) {
        auto *button = page->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button && button->isVisible(), name);
        button->click();
        ++opened;
        settle();
    };
    device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, PROGRAM_PAGE, 0);
    settle();
    for (const char *name : {"btn_openfile", "btn_savefile", "btn_allopenfile", "btn_allsavefile", "btn_outtext"})
        press(pageFormProg, name);

    device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, SYSTEM_SETUP_PAGE, 0);
    settle();
    auto *tabs = pageFormSystemSetup->findChild<QTabWidget *>(QStringLiteral("setuptabWidget"));
    tabs->setCurrentIndex(FormSystemSetup::TAB_IR);
    press(pageFormSystemSetup, "btn_fileopen");
    press(pageFormSystemSetup, "btn_filesave");
    tabs->setCurrentIndex(FormSystemSetup::TAB_RS232);
    press(pageFormSystemSetup, "btn_open_rs232");
    press(pageFormSystemSetup, "btn_save_rs232");
    tabs->setCurrentIndex(FormSystemSetup::TAB_CONFIGURE);

    // The service dialog opens on its key sequence; its picture button opens the dialog.
    // The click waits for the closer's answer to return: the closer cannot see a dialog
    // opened from inside its own answer.
    closer.answerNext(QStringLiteral("Dialogsec"), [&opened](QDialog *service) {
        QTimer::singleShot(0, service, [service, &opened] {
            service->findChild<QPushButton *>(QStringLiteral("btnfileopen"))->click();
            ++opened;
            service->reject();
        });
    });
    for (int key : SERVICE_KEYS)
        QTest::keyClick(host, Qt::Key(key));
    return opened;
}

// A file dialog lists the folder it opens in a moment after it shows.
void waitForFolderListing(QFileDialog *files)
{
    QAbstractItemView *list = files->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
    for (int waited = 0; list && list->model()->rowCount(list->rootIndex()) == 0 && waited < 2000; waited += 20)
        QTest::qWait(20);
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
    void checkFindsWhatAFileDialogCuts();
};

void tst_TextFit::initTestCase()
{
    installFontSubstitutions();
}

void tst_TextFit::everyTextFitsAndReads_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("switched");          // the language was changed while the editor ran
    QTest::addColumn<bool>("skinOnApplication"); // else on the main window, as start-up sets it

    QTest::newRow("English") << false << false << false;
    QTest::newRow("Chinese") << true << false << false;
    QTest::newRow("switched to Chinese") << false << true << false;
    QTest::newRow("English, skin on the application") << false << false << true;
}

void tst_TextFit::everyTextFitsAndReads()
{
    QFETCH(bool, chinese);
    QFETCH(bool, switched);
    QFETCH(bool, skinOnApplication);
    EditorFixture editor(EditorFixture::Transport::Usb, chinese);
    CMainWindow *window = editor.window();
    const auto unskin = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    if (skinOnApplication)
        qApp->setStyleSheet(skinStyleSheet());
    else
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
    closer.inspectEach([&check](QDialog *dialog) {
        if (qobject_cast<QFileDialog *>(dialog)) {
            waitForFolderListing(static_cast<QFileDialog *>(dialog));
            check.checkDialogReads(dialog);
            check.checkNothingCut(dialog);
        } else {
            check.checkDialog(dialog);
        }
    });

    // Every page the host shows, by its own navigation, in both auxiliary-channel modes.
    // The second pass moves the filters off their flat positions: a box's text is the
    // page's to set as well as the box's.
    QSet<QAbstractSpinBox *> inSight;
    for (bool surroundMode : {false, true}) {
        if (surroundMode) {
            pageFormChTool->SubAction_sur_clicked();
            for (int channel : FILTER_CHANNELS) {
                device->setHpfFreq(channel, HPF_OFF_FLAT);
                device->setLpfFreq(channel, channel == SUBWOOFER ? SUB_LPF_OFF_FLAT
                                            : channel == CENTRE  ? CENTRE_LPF_OFF_FLAT
                                                                 : LPF_OFF_FLAT);
            }
        }
        for (int pageType = 0; pageType < PAGE_TYPE_COUNT; ++pageType) {
            pageFormChTool->selectChannel(pageType);
            settle();
            check.checkTree(window);
            noteSpinBoxesInSight(window, inSight);
        }
    }
    // The delay and limiter page shows the group of whichever of the subwoofer and centre
    // pages was shown last (the walk ends on the centre's), with the limiter in the centre
    // and subwoofer mode.
    pageFormChTool->SubAction_sub_clicked();
    for (int pageType : {SUBWOOFER, DELAY_PAGE}) {
        pageFormChTool->selectChannel(pageType);
        settle();
        check.checkTree(window);
        noteSpinBoxesInSight(window, inSight);
    }
    for (int setupPage = 0; setupPage < SETUP_PAGE_COUNT; ++setupPage) {
        device->notifyRefresh(EV_SHOW_SYSTEM_SETUP, setupPage, 0);
        settle();
        check.checkTree(window);
        noteSpinBoxesInSight(window, inSight);
        if (setupPage == SYSTEM_SETUP_PAGE)
            checkEveryTab(check, window, inSight);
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

    const qsizetype fileDialogsBefore = closer.seenOf(QStringLiteral("QFileDialog")).size();
    const int fileDialogs = openEveryFileDialog(closer, device, window->widget);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fileDialogs, 10);
    QCOMPARE(closer.seenOf(QStringLiteral("QFileDialog")).size() - fileDialogsBefore, fileDialogs);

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

    // Every spin box a page could show was shown and measured.
    QStringList unmeasured;
    for (QAbstractSpinBox *box : std::as_const(inSight))
        if (!check.measuredSpinBox(box))
            unmeasured.append(pageOf(box)->objectName() + QLatin1Char('/') + box->objectName());
    unmeasured.sort();
    QVERIFY2(inSight.size() > 100, qPrintable(QString::number(inSight.size())));
    QVERIFY2(unmeasured.isEmpty(), qPrintable(QStringLiteral("spin boxes never measured: ") + unmeasured.join(", ")));
}

// The check itself: a caption longer than its widget, a text cut by its parent's edge, a
// checked state with a larger font, a list item too long for its field, a value that
// fits only away from its widest, a title past a slanted tab's
// outline, a caption over the control beside it, a pale tab title, a faint mark in a list
// of pictures, light names in a white list, a pale question on a pale box, a title laid
// over a slanted tab past its outline, pale spin box arrows and a tick that hardly differs
// from an empty box are each reported with the widget's name, the language and both sizes
// or the contrast; the skin's check box passes.
void tst_TextFit::checkFindsWhatDoesNotFit_data()
{
    using Build = BuildWidget;
    QTest::addColumn<Build>("build");
    QTest::addColumn<QString>("expected"); // a part of the first failure
    QTest::addColumn<int>("count");        // of failures, all of the same widget

    QTest::newRow("label fits") << Build([](QWidget *parent) {
        auto *label = new QLabel(QStringLiteral("Freq"), parent);
        label->setObjectName(QStringLiteral("shortCaption"));
        label->setGeometry(10, 10, 80, 24);
        return label;
    }) << QString() << 0;
    QTest::newRow("caption longer than its label") << Build([](QWidget *parent) {
        auto *label = new QLabel(QStringLiteral("Delete a Scene"), parent);
        label->setObjectName(QStringLiteral("longCaption"));
        label->setGeometry(10, 10, 30, 24);
        return label;
    }) << QStringLiteral("longCaption [test]: \"Delete a Scene\" needs")
                                                   << 1;
    QTest::newRow("line taller than its button") << Build([](QWidget *parent) {
        auto *button = new QPushButton(QStringLiteral("Flag"), parent);
        button->setObjectName(QStringLiteral("flatButton"));
        button->setStyleSheet(QStringLiteral("font: 20pt; border: none; padding: 0px;"));
        button->setGeometry(10, 10, 120, 12);
        return button;
    }) << QStringLiteral("flatButton [test]: \"Flag\" needs")
                                                 << 1;
    QTest::newRow("cut by the parent's edge") << Build([](QWidget *parent) {
        auto *label = new QLabel(QStringLiteral("20kHz"), parent);
        label->setObjectName(QStringLiteral("edgeLabel"));
        label->setGeometry(parent->width() - 20, 10, 60, 24);
        return label;
    }) << QStringLiteral("edgeLabel [test]: \"20kHz\" needs")
                                              << 1;
    QTest::newRow("checked state with a larger font") << Build([](QWidget *parent) {
        auto *button = new QPushButton(QStringLiteral("Mic A"), parent);
        button->setObjectName(QStringLiteral("channelButton"));
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral("QPushButton { font: 9pt; padding: 0px; border: none; }"
                                             "QPushButton:checked { font: 40pt; }"));
        button->setGeometry(10, 10, 60, 30);
        return button;
    }) << QStringLiteral("channelButton [test]: \"Mic A\" (checked) needs")
                                                      << 1;
    QTest::newRow("list item wider than the field") << Build([](QWidget *parent) {
        auto *list = new QComboBox(parent);
        list->setObjectName(QStringLiteral("typeList"));
        list->addItems({QStringLiteral("12dB"), QStringLiteral("Linkwitz-Riley 24 dB per octave")});
        list->setGeometry(10, 10, 90, 24);
        return list;
    }) << QStringLiteral("typeList [test]: \"Linkwitz-Riley 24 dB per octave\" needs")
                                                    << 1;
    QTest::newRow("group title wider than the group") << Build([](QWidget *parent) {
        auto *group = new QGroupBox(QStringLiteral("Microphone equaliser gain maximum"), parent);
        group->setObjectName(QStringLiteral("narrowGroup"));
        group->setGeometry(10, 10, 60, 60);
        return group;
    }) << QStringLiteral("narrowGroup [test]: \"Microphone equaliser gain maximum\" needs")
                                                      << 1;
    QTest::newRow("tab text across the tab") << Build([](QWidget *parent) {
        auto *tabs = new QTabWidget(parent);
        tabs->setObjectName(QStringLiteral("sceneTabs"));
        tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: 30px; }"));
        tabs->addTab(new QWidget, QStringLiteral("User Scene"));
        tabs->setGeometry(10, 10, 200, 100);
        return tabs;
    }) << QStringLiteral("sceneTabs/qt_tabwidget_tabbar [test]: \"User Scene\" needs")
                                             << 1;
    QTest::newRow("value fits only away from its widest") << Build([](QWidget *parent) {
        auto *box = new QDoubleSpinBox(parent);
        box->setObjectName(QStringLiteral("gainBox"));
        box->setRange(-30.5, 10.0);
        box->setDecimals(1);
        box->setSingleStep(0.5);
        box->setSuffix(QStringLiteral("dB"));
        box->setValue(0.0);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setStyleSheet(QStringLiteral("QDoubleSpinBox { font: 10pt \"Arial\"; border: none; padding: 0px; }"));
        box->setFixedWidth(QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("0.0dB")) + 10);
        box->move(10, 10);
        return box;
    }) << QStringLiteral("gainBox/qt_spinbox_lineedit [test]: \"-30.5dB\" (widest value) needs")
                                                          << 1;
    QTest::newRow("title past a slanted tab's outline") << Build([](QWidget *parent) {
        auto *tabs = new QTabWidget(parent);
        tabs->setObjectName(QStringLiteral("setupTabs"));
        tabs->setTabShape(QTabWidget::Triangular);
        tabs->setStyleSheet(QStringLiteral("QTabBar::tab { font: bold 12pt \"Arial\"; width: 105px; height: 35px; "
                                           "padding: 0px; }"));
        tabs->addTab(new QWidget, QStringLiteral("RS232Control"));
        tabs->setGeometry(10, 10, 200, 100);
        return tabs;
    }) << QStringLiteral("setupTabs/qt_tabwidget_tabbar [test]: \"RS232Control\" runs past the outline of its tab")
                                                        << 1;
    QTest::newRow("pale title on a pale tab") << Build([](QWidget *parent) {
        auto *tabs = new QTabWidget(parent);
        tabs->setObjectName(QStringLiteral("paleTabs"));
        tabs->setStyleSheet(QStringLiteral("QTabBar::tab { background: rgb(239, 239, 239); color: rgb(244, 185, 124); "
                                           "border: none; padding: 4px 10px; }"));
        tabs->addTab(new QWidget, QStringLiteral("Lock"));
        tabs->setGeometry(10, 10, 200, 100);
        return tabs;
    }) << QStringLiteral("paleTabs/qt_tabwidget_tabbar [test]: \"Lock\" in #f4b97c on #efefef: contrast")
                                              << 1;
    QTest::newRow("faint sign in a list of pictures") << Build([](QWidget *parent) {
        // A bright digit and beside it a sign a third as strong, as the pitch list had.
        QPixmap picture(20, 20);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            painter.fillRect(QRect(10, 5, 4, 9), QColor(235, 235, 235));
            painter.fillRect(QRect(4, 5, 1, 9), QColor(75, 75, 75, 84));
        }
        auto *list = new QComboBox(parent);
        list->setObjectName(QStringLiteral("pitchList"));
        list->setStyleSheet(QStringLiteral("QComboBox { background-color: rgb(30, 30, 30); border: none; }"
                                           "QComboBox QAbstractItemView { background-color: rgb(29, 29, 29); }"));
        list->setIconSize(QSize(20, 20));
        list->addItem(QIcon(picture), QString());
        list->setGeometry(10, 10, 65, 31);
        return list;
    }) << QStringLiteral("pitchList [test]: picture of item 0 shown in the list: the mark at (4, 5)")
                                                      << 2;
    QTest::newRow("caption over the curve beside it") << Build([](QWidget *parent) {
        auto *curve = new QSlider(Qt::Vertical, parent);
        curve->setObjectName(QStringLiteral("levelSlider"));
        curve->setStyleSheet(
            QStringLiteral("QSlider::groove:vertical { background: rgb(200, 200, 200); width: 30px; }"));
        curve->setGeometry(20, 40, 30, 120);
        auto *label = new QLabel(QStringLiteral("Effect"), parent);
        label->setObjectName(QStringLiteral("effectCaption"));
        label->setGeometry(15, 30, 60, 20);
        return label;
    }) << QStringLiteral("effectCaption [test]: \"Effect\" runs over levelSlider")
                                                      << 1;
    QTest::newRow("light names in a white list") << Build([](QWidget *parent) {
        parent->setStyleSheet(QStringLiteral("QWidget { color: rgb(220, 220, 220); }"));
        auto *dialog = new QDialog(parent);
        dialog->resize(200, 120);
        auto *files = new QListWidget(dialog);
        files->setObjectName(QStringLiteral("fileList"));
        files->setStyleSheet(QStringLiteral("QListWidget { background-color: white; border: none; }"));
        files->setSelectionMode(QAbstractItemView::NoSelection);
        files->setFocusPolicy(Qt::NoFocus);
        files->addItem(QStringLiteral("Programs"));
        files->setGeometry(0, 0, 200, 120);
        return dialog;
    }) << QStringLiteral("fileList/qt_scrollarea_viewport [test]: \"Programs\" in #dcdcdc on #ffffff: contrast")
                                                 << 1;
    QTest::newRow("pale question on a pale box") << Build([](QWidget *parent) {
        parent->setStyleSheet(QStringLiteral("QWidget { color: rgb(220, 220, 220); }"));
        auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Delete"),
                                    QStringLiteral("Do you Delete this program?"), QMessageBox::Yes, parent);
        box->setStyleSheet(QStringLiteral("QMessageBox { background-color: rgb(240, 240, 240); }"
                                          "QPushButton { color: black; }"));
        return box;
    }) << QStringLiteral("qt_msgbox_label [test]: \"Do you Delete this program?\" in #dcdcdc on #f0f0f0: contrast")
                                                 << 1;
    QTest::newRow("title laid over a slanted tab")
        << Build([](QWidget *parent) {
               // The tab has no title of its own; a label stands on it, from its left corner.
               auto *tabs = new QTabWidget(parent);
               tabs->setObjectName(QStringLiteral("listTabs"));
               tabs->setTabShape(QTabWidget::Triangular);
               tabs->setStyleSheet(
                   QStringLiteral("QTabBar::tab { width: 105px; height: 35px; background: transparent; }"));
               tabs->addTab(new QWidget, QString());
               tabs->setGeometry(10, 10, 260, 200);
               auto *title = new QLabel(QStringLiteral("User Scene"), parent);
               title->setObjectName(QStringLiteral("listTitle"));
               title->setFont(QFont(QStringLiteral("Arial Narrow"), 16));
               title->setGeometry(13, 13, 175, 26);
               return title;
           })
        << QStringLiteral("listTitle [test]: \"User Scene\" stands on tab 0 of listTabs/qt_tabwidget_tabbar and runs "
                          "past its outline")
        << 1;
    QTest::newRow("pale arrows of a spin box") << Build([](QWidget *parent) {
        // Light text asked of a box whose step buttons the style draws light.
        auto *box = new QSpinBox(parent);
        box->setObjectName(QStringLiteral("cutOffBox"));
        box->setStyleSheet(QStringLiteral("color: white; border: none;"));
        box->setButtonSymbols(QAbstractSpinBox::PlusMinus);
        box->setRange(0, 99);
        box->setGeometry(10, 10, 60, 23);
        return box;
    }) << QStringLiteral("cutOffBox [test]: up arrow at")
                                               << 2;
    QTest::newRow("tick that hardly differs from an empty box") << Build([](QWidget *parent) {
        parent->setStyleSheet(QStringLiteral("QWidget { color: rgb(255, 255, 255); }"));
        auto *option = new QCheckBox(QStringLiteral("MIC Vol"), parent);
        option->setObjectName(QStringLiteral("lockOption"));
        option->setGeometry(10, 10, 120, 20);
        return option;
    }) << QStringLiteral("lockOption [test]: checked and unchecked indicators at")
                                                                << 1;
    QTest::newRow("the skin's check box") << Build([](QWidget *parent) {
        parent->setStyleSheet(skinStyleSheet());
        auto *option = new QCheckBox(QStringLiteral("MIC Vol"), parent);
        option->setObjectName(QStringLiteral("skinnedOption"));
        option->setGeometry(10, 10, 120, 20);
        return option;
    }) << QString() << 0;
}

void tst_TextFit::checkFindsWhatDoesNotFit()
{
    QFETCH(BuildWidget, build);
    QFETCH(QString, expected);
    QFETCH(int, count);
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
    QVERIFY2(check.failures().size() == count, qPrintable(report(check.failures())));
    QVERIFY2(check.failures().constFirst().contains(expected), qPrintable(check.failures().constFirst()));
    const QString failing = check.failures().constFirst().section(QStringLiteral(" ["), 0, 0);
    for (const QString &failure : check.failures())
        QVERIFY2(failure.startsWith(failing + QStringLiteral(" [")), qPrintable(failure));
    // Both sizes are named: what the text needs and what the widget has.
    QVERIFY2(!expected.contains(QLatin1String(" needs")) || sizesNamed(check.failures().constFirst()) == 2,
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

void tst_TextFit::checkFindsWhatAFileDialogCuts()
{
    // Qt's dialog as narrow as it opened in the editor (its columns keep the widths an
    // earlier dialog saved), over a folder with a file deep down: the last columns lie past
    // the list's edge and the folder's path is cut short.
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QString folder = top.filePath(QStringLiteral(
        "Programs of the karaoke room/Saved before the show on Saturday/Kept for the second half of the evening"));
    QVERIFY(QDir().mkpath(folder));
    QFile file(QDir(folder).filePath(QStringLiteral("live.sgd")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDialog dialog(nullptr, QString(), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(380, 320);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    waitForFolderListing(&dialog);

    TextFitCheck check(QStringLiteral("test"));
    check.checkNothingCut(&dialog);
    const QStringList failures = check.failures();
    const auto named = [&failures](const QString &part) {
        return std::any_of(failures.begin(), failures.end(), [&part](const QString &f) { return f.contains(part); });
    };
    // In the language of Qt's texts an earlier row may have installed.
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(list);
    const QString date = list->model()->headerData(FILE_DATE_COLUMN, Qt::Horizontal).toString();
    QVERIFY2(named(QStringLiteral("treeView [test]: column \"%1\" lies at").arg(date)), qPrintable(report(failures)));
    QVERIFY2(named(QStringLiteral("lookInCombo [test]: \"")), qPrintable(report(failures)));
    QVERIFY2(named(QStringLiteral("\" is cut short")), qPrintable(report(failures)));
}

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"

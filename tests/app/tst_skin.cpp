// The dark skin dresses the program's own windows and dialogs, while Qt's own dialogs
// (file dialogs, message boxes, progress and input dialogs) read as the platform draws
// them, whether the skin is set on the main window or on the whole application, and also
// when the page that opens one gives its labels a light colour of its own. A disabled
// button of the program's windows and dialogs looks disabled.
#include "app/Fonts.h"
#include "app/PagePointers.h"
#include "app/Skin.h"
#include "pages/effects/AuxDialog.h"
#include "pages/programs/DialogInputStr.h"
#include "pages/programs/FormProg.h"
#include "pages/setup/Dialogsec.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "shell/DialogAbout.h"
#include "shell/FormToolButton.h"
#include "support/EditorFixture.h"
#include "support/TextFitCheck.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using BuildDialog = std::function<QDialog *(QWidget *page, const QString &folder)>;

// A page of the editor styles its own labels ("QLabel { color: white }" on the device
// settings page); a dialog it opens is its child.
constexpr char PAGE_SHEET[] = "QLabel { font: bold 10pt \"Arial\"; color: white; }";

// The colours a plain dialog draws its texts in: the palette's text roles.
QList<QRgb> plainTextColours(const QPalette &palette)
{
    QList<QRgb> colours;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                         QPalette::HighlightedText, QPalette::PlaceholderText})
            colours.append(palette.color(group, role).rgb());
    return colours;
}

// A file dialog lists its folder a moment after it shows.
void waitForListing(QDialog *dialog)
{
    auto *files = qobject_cast<QFileDialog *>(dialog);
    if (!files)
        return;
    auto *list = files->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
    QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) > 0);
}

// Shows the window with the skin where start-up puts it, or on the whole application.
bool showSkinned(QWidget &window, bool skinOnApplication)
{
    if (skinOnApplication)
        qApp->setStyleSheet(skinStyleSheet());
    else
        applySkin(&window);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// The colour of the first text a button draws; invalid for a button that draws none (a
// picture button).
QColor firstTextColour(QPushButton *button)
{
    const QList<TextFitCheck::DrawnText> texts = TextFitCheck::drawnTexts(button);
    return texts.isEmpty() ? QColor() : texts.constFirst().colour;
}

// The text colours of a button enabled and disabled, in the check state it has. The
// button's own enabled state comes back afterwards.
struct EnabledAndDisabled
{
    QColor enabled;
    QColor disabled;
};

EnabledAndDisabled textColours(QPushButton *button)
{
    const bool wasDisabled = button->testAttribute(Qt::WA_ForceDisabled);
    button->setEnabled(true);
    EnabledAndDisabled colours;
    colours.enabled = firstTextColour(button);
    button->setEnabled(false);
    colours.disabled = firstTextColour(button);
    button->setEnabled(!wasDisabled);
    return colours;
}

// The program's own class the button belongs to (a page or a dialog), for the report.
QString ownerOf(const QWidget *button)
{
    for (const QWidget *above = button->parentWidget(); above; above = above->parentWidget()) {
        const QString name = QString::fromLatin1(above->metaObject()->className());
        if (!name.startsWith(QLatin1Char('Q')))
            return name;
    }
    return QString();
}

// Turns a checkable button over for a moment without telling anyone: no signal, and
// neither its group nor its auto-exclusive siblings change.
class QuietCheckFlip
{
public:
    explicit QuietCheckFlip(QPushButton *button)
        : m_button(button), m_blocker(button), m_autoExclusive(button->autoExclusive()),
          m_groupExclusive(button->group() && button->group()->exclusive())
    {
        m_button->setAutoExclusive(false);
        if (m_groupExclusive)
            m_button->group()->setExclusive(false);
        m_button->setChecked(!m_button->isChecked());
    }
    ~QuietCheckFlip()
    {
        m_button->setChecked(!m_button->isChecked());
        if (m_groupExclusive)
            m_button->group()->setExclusive(true);
        m_button->setAutoExclusive(m_autoExclusive);
    }

private:
    QPushButton *m_button;
    QSignalBlocker m_blocker;
    bool m_autoExclusive;
    bool m_groupExclusive;
};

} // namespace

Q_DECLARE_METATYPE(BuildDialog)

class tst_Skin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void qtDialogsReadAsPlainDialogs_data();
    void qtDialogsReadAsPlainDialogs();
    void programDialogsKeepTheSkin_data();
    void programDialogsKeepTheSkin();
    void disabledButtonsLookDisabled_data();
    void disabledButtonsLookDisabled();

private:
    QPalette m_plain;
};

void tst_Skin::initTestCase()
{
    Q_INIT_RESOURCE(orvex);
    installFontSubstitutions();
    m_plain = QApplication::palette();
    QVERIFY(!skinStyleSheet().isEmpty());
}

void tst_Skin::cleanup()
{
    qApp->setStyleSheet(QString());
}

void tst_Skin::qtDialogsReadAsPlainDialogs_data()
{
    QTest::addColumn<bool>("skinOnApplication");
    QTest::addColumn<BuildDialog>("build");

    const QList<QPair<const char *, BuildDialog>> dialogs = {
        {"file dialog",
         [](QWidget *page, const QString &folder) {
             auto *dialog = new QFileDialog(page, QString(), folder, QStringLiteral("single program File (*.sgd)"));
             dialog->setOption(QFileDialog::DontUseNativeDialog);
             return dialog;
         }},
        {"message box",
         [](QWidget *page, const QString &) {
             return new QMessageBox(QMessageBox::Warning, QStringLiteral("Message"),
                                    QStringLiteral("Do you Reset all filter?"), QMessageBox::Yes | QMessageBox::No,
                                    page);
         }},
        {"progress dialog",
         [](QWidget *page, const QString &) {
             auto *dialog =
                 new QProgressDialog(QStringLiteral("Save to file..."), QStringLiteral("Cancel"), 0, 100, page);
             dialog->setValue(30);
             return dialog;
         }},
        {"input dialog",
         [](QWidget *page, const QString &) {
             auto *dialog = new QInputDialog(page);
             dialog->setLabelText(QStringLiteral("Program name"));
             dialog->setTextValue(QStringLiteral("Hall"));
             return dialog;
         }},
    };
    for (const auto &[name, build] : dialogs) {
        QTest::addRow("%s, skin on the main window", name) << false << build;
        QTest::addRow("%s, skin on the application", name) << true << build;
    }
}

void tst_Skin::qtDialogsReadAsPlainDialogs()
{
    QFETCH(bool, skinOnApplication);
    QFETCH(BuildDialog, build);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : {"Hall.sgd", "Room.sgd"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QWidget window;
    window.resize(400, 300);
    auto *page = new QWidget(&window);
    page->setStyleSheet(QLatin1String(PAGE_SHEET));
    page->setGeometry(0, 0, 400, 300);
    QVERIFY(showSkinned(window, skinOnApplication));

    std::unique_ptr<QDialog> dialog(build(page, folder.path()));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    waitForListing(dialog.get());
    // A field selects its text as it shows; the selection's colours are the platform's.
    for (QLineEdit *field : dialog->findChildren<QLineEdit *>())
        field->deselect();

    TextFitCheck check(QStringLiteral("test"));
    check.checkDialogReads(dialog.get());
    QVERIFY2(check.measured() > 0, "no text was measured");
    QVERIFY2(check.failures().isEmpty(), qPrintable(check.failures().join(QLatin1Char('\n'))));

    // Read as the platform draws it: every text in a colour of the palette's own, and
    // the skin's light grey and the page's white in none.
    const QList<QRgb> plain = plainTextColours(m_plain);
    int texts = 0;
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        for (const TextFitCheck::DrawnText &text : TextFitCheck::drawnTexts(widget)) {
            ++texts;
            QVERIFY2(plain.contains(text.colour.rgb()),
                     qPrintable(QStringLiteral("\"%1\" in %2 of %3")
                                    .arg(text.text, text.colour.name(), widget->metaObject()->className())));
        }
    }
    QVERIFY(texts > 0);
    // And on the palette's own ground.
    QCOMPARE(dialog->grab().toImage().pixelColor(2, 2), m_plain.color(QPalette::Active, QPalette::Window));
}

void tst_Skin::programDialogsKeepTheSkin_data()
{
    QTest::addColumn<bool>("skinOnApplication");
    QTest::newRow("skin on the main window") << false;
    QTest::newRow("skin on the application") << true;
}

void tst_Skin::programDialogsKeepTheSkin()
{
    // A dialog of the program's own (a plain QDialog, as the about box and the name and
    // service dialogs are) opened from a page takes the dark skin.
    QFETCH(bool, skinOnApplication);
    QWidget window;
    auto *page = new QWidget(&window);
    QVERIFY(showSkinned(window, skinOnApplication));

    QDialog dialog(page);
    dialog.resize(200, 80);
    auto *caption = new QLabel(QStringLiteral("Program name"), &dialog);
    caption->setGeometry(10, 10, 180, 20);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QList<TextFitCheck::DrawnText> texts = TextFitCheck::drawnTexts(caption);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.constFirst().colour, QColor(220, 220, 220));
    QCOMPARE(dialog.grab().toImage().pixelColor(100, 60), QColor(40, 43, 51));
    QVERIFY(dialog.styleSheet().isEmpty());
}

void tst_Skin::disabledButtonsLookDisabled_data()
{
    QTest::addColumn<bool>("skinOnApplication");
    QTest::newRow("skin on the main window") << false;
    QTest::newRow("skin on the application") << true;
}

void tst_Skin::disabledButtonsLookDisabled()
{
    // Every text button of the editor's windows, whatever style sheet dresses it (the
    // skin's, a form's own or one the program builds), draws its text in another colour
    // while it is disabled, checked or not.
    QFETCH(bool, skinOnApplication);
    EditorFixture editor(EditorFixture::Transport::Usb);
    CMainWindow *window = editor.window();
    QVERIFY(showSkinned(*window, skinOnApplication));

    // The program's own dialogs, with the parents the program gives them.
    CWidgetDevice *host = window->widget;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.emplace_back(new AuxDialog(host));
    dialogs.emplace_back(new Dialogsec(host));
    dialogs.emplace_back(new DialogInputStr(pageFormProg));
    auto *about = new DialogAbout(pageFormToolButton);
    about->retranslate(false);
    dialogs.emplace_back(about);
    QList<QWidget *> windows = {window};
    for (const std::unique_ptr<QDialog> &dialog : dialogs) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        windows.append(dialog.get());
    }

    QStringList unchanged;
    QSet<QRgb> disabledColours;
    int compared = 0;
    const auto compare = [&](QPushButton *button, const QString &state) {
        const EnabledAndDisabled colours = textColours(button);
        if (!colours.enabled.isValid())
            return;
        ++compared;
        disabledColours.insert(colours.disabled.rgba());
        if (colours.disabled == colours.enabled)
            unchanged.append(
                QStringLiteral("%1/%2 (%3): %4")
                    .arg(ownerOf(button), button->objectName(), state, colours.enabled.name(QColor::HexArgb)));
    };
    QSet<QString> windowsSeen;
    for (QWidget *top : std::as_const(windows)) {
        windowsSeen.insert(top->metaObject()->className());
        for (QPushButton *button : top->findChildren<QPushButton *>()) {
            // A button inside a disabled container cannot be enabled alone.
            if (!button->isEnabledTo(top) && !button->testAttribute(Qt::WA_ForceDisabled))
                continue;
            compare(button, button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"));
            if (button->isCheckable()) {
                const QuietCheckFlip flip(button);
                compare(button, button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"));
            }
        }
    }
    for (const QString &button : std::as_const(unchanged))
        qWarning().noquote() << "looks the same disabled:" << button;
    QCOMPARE(windowsSeen.size(), 5);
    QVERIFY2(compared > 20, qPrintable(QString::number(compared)));
    QVERIFY2(unchanged.isEmpty(),
             qPrintable(QStringLiteral("%1 buttons look the same disabled").arg(unchanged.size())));
    // And all alike: one grey for every disabled button of the program.
    QCOMPARE(disabledColours.size(), 1);
}

QTEST_MAIN(tst_Skin)
#include "tst_skin.moc"

// The dark skin dresses the program's own windows and dialogs, while Qt's own dialogs
// (file dialogs, message boxes, progress and input dialogs) read as the platform draws
// them, whether the skin is set on the main window or on the whole application, and also
// when the page that opens one gives its labels a light colour of its own.
#include "app/Fonts.h"
#include "app/Skin.h"
#include "support/TextFitCheck.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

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

QTEST_MAIN(tst_Skin)
#include "tst_skin.moc"

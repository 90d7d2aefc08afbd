// Every file dialog opens wide enough to show a file's name, its size and its date whole,
// with every column of its list in view and the folder's path whole, as the text-fit check
// measures them; a dialog at the width Qt opens it at does not.
#include "app/FileDialogs.h"
#include "app/Fonts.h"
#include "app/Skin.h"
#include "support/DialogCloser.h"
#include "support/TestSupport.h"
#include "support/TextFitCheck.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kProgramFilters = QStringLiteral("single program File (*.sgd);;All program Files (*.agd)");

// A dialog lists its folder a moment after it shows, from a thread of its own: the bound
// guards that against a hang only, for a busy machine can hold the thread back for seconds.
constexpr int LISTING_HANG_BOUND_MS = 30000;

bool waitForFolderListing(QFileDialog *files)
{
    QAbstractItemView *list = files->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
    return list && QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) > 0; },
                                   LISTING_HANG_BOUND_MS);
}

} // namespace

class FileDialogSizeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program's skin and fonts: the dialogs take the application's font.
        Q_INIT_RESOURCE(orvex);
        installFontSubstitutions();
        QVERIFY(!skinStyleSheet().isEmpty());
    }
    void init()
    {
        m_top = std::make_unique<QTemporaryDir>();
        // A folder as deep as a user's, with a program file in it; the dialogs open in the
        // working folder.
        m_folder = m_top->filePath(QStringLiteral("Programs of the karaoke room/Saved before the show"));
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(writeWholeFile(QDir(m_folder).filePath(QStringLiteral("live.sgd")), QByteArray("x")));
        m_previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder));
        m_page = std::make_unique<QWidget>();
        applySkin(m_page.get());
    }
    void cleanup()
    {
        m_page.reset();
        QDir::setCurrent(m_previous);
        m_top.reset();
    }

    void opensShowingNameSizeAndDateWhole_data();
    void opensShowingNameSizeAndDateWhole();
    void qtsOwnWidthCutsThem();

private:
    // A page of the program: its skin reaches the dialogs it opens, which are then given
    // their plain sheet and the program's font, and open as narrow as the editor's do.
    std::unique_ptr<QWidget> m_page;
    std::unique_ptr<QTemporaryDir> m_top;
    QString m_folder;
    QString m_previous;
};

void FileDialogSizeTest::opensShowingNameSizeAndDateWhole_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("open") << int(FileDialogMode::Open);
    QTest::newRow("save") << int(FileDialogMode::Save);
}

void FileDialogSizeTest::opensShowingNameSizeAndDateWhole()
{
    QFETCH(int, mode);
    DialogCloser closer;
    TextFitCheck check(QStringLiteral("English"));
    QString shownFolder;
    bool listed = false;
    closer.inspectEach([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return;
        listed = waitForFolderListing(files);
        shownFolder = files->directory().absolutePath();
        check.checkNothingCut(files);
    });
    QVERIFY(askFileName(m_page.get(), FileDialogMode(mode), kProgramFilters).isEmpty());
    QCOMPARE(closer.seenOf(QStringLiteral("QFileDialog")).size(), 1);
    QVERIFY(listed);
    QCOMPARE(shownFolder, QDir(m_folder).absolutePath());
    QVERIFY(check.measured() > 10);
    QVERIFY2(check.failures().isEmpty(), qPrintable(check.failures().join(QLatin1Char('\n'))));
}

void FileDialogSizeTest::qtsOwnWidthCutsThem()
{
    // The same folder in Qt's dialog as Qt sizes it: what the check finds there is what the
    // wider dialog mends.
    QFileDialog dialog(m_page.get(), QString(), m_folder, kProgramFilters);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(waitForFolderListing(&dialog));
    TextFitCheck check(QStringLiteral("English"));
    check.checkNothingCut(&dialog);
    const QString failures = check.failures().join(QLatin1Char('\n'));
    QVERIFY2(failures.contains(QStringLiteral("column \"Date Modified\" lies at")), qPrintable(failures));
    QVERIFY2(failures.contains(QStringLiteral("lookInCombo [English]: \"")), qPrintable(failures));
}

QTEST_MAIN(FileDialogSizeTest)
#include "tst_filedialogsize.moc"

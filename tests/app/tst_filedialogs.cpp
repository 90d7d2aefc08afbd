// The one file dialog seam, driven as a user drives Qt's dialog: a name typed into its
// name box and Return. A saved name takes the chosen filter's extension in the dialog
// itself, so the dialog asks before it replaces the file that is then written.
#include "app/FileDialogs.h"
#include "support/DialogCloser.h"
#include "support/TestSupport.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The two filters as one string, separated by ;; as the dialog takes them; the first, *.sgd, is
// the one the dialog opens on.
const QString kProgramFilters = QStringLiteral("single program File (*.sgd);;All program Files (*.agd)");
const QString kAllPrograms = QStringLiteral("All program Files (*.agd)");

} // namespace

class FileDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets its own empty temporary folder and a fresh closer, so answers queued in one
    // test cannot carry into the next.
    void init()
    {
        m_temporary = std::make_unique<QTemporaryDir>();
        m_dir.setPath(m_temporary->path());
        m_closer = std::make_unique<DialogCloser>();
    }
    void cleanup()
    {
        m_closer.reset();
        m_temporary.reset();
    }

    void savedNameTakesTheChosenFiltersExtension_data();
    void savedNameTakesTheChosenFiltersExtension();
    void dialogIsQtsOwnWithTheFiltersOffered_data();
    void dialogIsQtsOwnWithTheFiltersOffered();
    void openAnswersTheChosenFile();
    void cancelledDialogAnswersNothing_data();
    void cancelledDialogAnswersNothing();
    void typedNameAsksBeforeReplacingTheSuffixedFile_data();
    void typedNameAsksBeforeReplacingTheSuffixedFile();

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    QDir m_dir;
    std::unique_ptr<DialogCloser> m_closer;
};

void FileDialogsTest::savedNameTakesTheChosenFiltersExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter"); // empty: the first one, as the dialog opens
    QTest::addColumn<QString>("saved");
    QTest::newRow("one program") << "live" << QString() << "live.sgd";
    QTest::newRow("all programs") << "live" << kAllPrograms << "live.agd";
    QTest::newRow("its extension") << "live.agd" << kAllPrograms << "live.agd";
    // The program tells a file's kind by its extension as written: "live.SGD" would be
    // taken for all programs.
    QTest::newRow("its extension in capitals") << "live.SGD" << QString() << "live.SGD.sgd";
    // Typed as the other kind: the page writes the kind the name says.
    QTest::newRow("the other filter's extension") << "live.sgd" << kAllPrograms << "live.sgd";
    // A foreign extension stays part of the name and the filter's extension is appended, so
    // live.bak becomes live.bak.sgd.
    QTest::newRow("an extension of its own") << "live.bak" << QString() << "live.bak.sgd";
    QTest::newRow("a dot in the name") << "live 1.5" << QString() << "live 1.5.sgd";
    // With All program Files chosen, .0 is not agd, so v2.0 becomes v2.0.agd.
    QTest::newRow("a version in the name") << "v2.0" << kAllPrograms << "v2.0.agd";
    QTest::newRow("a folder in the name") << "sets/live 1.5" << QString() << "sets/live 1.5.sgd";
    // A filter with two patterns: a name ending in either one, here .xls, is left as typed.
    QTest::newRow("the second extension of the filter") << "notes.xls" << QStringLiteral("Texts (*.txt *.xls)")
                                                        << "notes.xls";
}

void FileDialogsTest::savedNameTakesTheChosenFiltersExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    QVERIFY(m_dir.mkpath(QStringLiteral("sets")));
    // Only the Texts row needs its own filter string; every other row chooses between the two
    // program filters.
    const QString filters = filter.startsWith(QStringLiteral("Texts")) ? filter : kProgramFilters;
    // Queues the answer for the next QFileDialog: the full path typed under the row's filter.
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::typeFileName(m_dir.filePath(typed), filter));
    QCOMPARE(askFileName(nullptr, FileDialogMode::Save, filters), m_dir.filePath(saved));
    // The single queued answer must be the only one used.
    QCOMPARE(m_closer->count(), 1);
}

void FileDialogsTest::dialogIsQtsOwnWithTheFiltersOffered_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("acceptMode");
    QTest::newRow("open") << int(FileDialogMode::Open) << int(QFileDialog::AcceptOpen);
    QTest::newRow("save") << int(FileDialogMode::Save) << int(QFileDialog::AcceptSave);
}

void FileDialogsTest::dialogIsQtsOwnWithTheFiltersOffered()
{
    QFETCH(int, mode);
    QFETCH(int, acceptMode);
    QWidget page;
    QStringList offered;
    // Inspects the dialog instead of typing into it, then rejects it so that askFileName returns
    // empty.
    m_closer->answerNext(QStringLiteral("QFileDialog"), [&](QDialog *shown) {
        auto *files = qobject_cast<QFileDialog *>(shown);
        QVERIFY(files);
        QCOMPARE(files->parentWidget(), &page);
        // Both modes must use Qt's own widget dialog, not the platform's.
        QVERIFY(files->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(int(files->acceptMode()), acceptMode);
        offered = files->nameFilters();
        files->reject();
    });
    QVERIFY(askFileName(&page, FileDialogMode(mode), kProgramFilters).isEmpty());
    // The offered filters must be exactly the ;;-separated parts, in their order.
    QCOMPARE(offered, kProgramFilters.split(QStringLiteral(";;")));
}

void FileDialogsTest::openAnswersTheChosenFile()
{
    const QString path = m_dir.filePath(QStringLiteral("live.sgd"));
    QVERIFY(writeWholeFile(path, QByteArray("x")));
    // A name without its extension is no file to open: the open dialog adds none.
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::typeFileName(m_dir.filePath("live")));
    // Opening with live typed: live.sgd exists but live does not, so the answer is empty.
    QVERIFY(askFileName(nullptr, FileDialogMode::Open, kProgramFilters).isEmpty());
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::typeFileName(path));
    QCOMPARE(askFileName(nullptr, FileDialogMode::Open, kProgramFilters), path);
}

void FileDialogsTest::cancelledDialogAnswersNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("open") << int(FileDialogMode::Open);
    QTest::newRow("save") << int(FileDialogMode::Save);
}

void FileDialogsTest::cancelledDialogAnswersNothing()
{
    QFETCH(int, mode);
    // With no answer queued, the dialog is seen once, ends with no choice, and nothing is written
    // to the folder.
    QVERIFY(askFileName(nullptr, FileDialogMode(mode), kProgramFilters).isEmpty());
    QCOMPARE(m_closer->seenOf(QStringLiteral("QFileDialog")).size(), 1);
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList());
}

void FileDialogsTest::typedNameAsksBeforeReplacingTheSuffixedFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("replace");
    // Each name is typed without .rcq while the .rcq file already exists, so the suffixed name
    // clashes with it.
    QTest::newRow("kept") << "codes" << "codes.rcq" << false;
    QTest::newRow("replaced") << "codes" << "codes.rcq" << true;
    // A dot in the typed name must not count as an extension: v2.1 still gets .rcq and still
    // clashes.
    QTest::newRow("a dot in the name, kept") << "codes v2.1" << "codes v2.1.rcq" << false;
    QTest::newRow("a dot in the name, replaced") << "codes v2.1" << "codes v2.1.rcq" << true;
}

void FileDialogsTest::typedNameAsksBeforeReplacingTheSuffixedFile()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(bool, replace);
    const QString existingPath = m_dir.filePath(existing);
    QVERIFY(writeWholeFile(existingPath, QByteArray("an earlier table")));
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::typeFileName(m_dir.filePath(typed)));
    // Answers the replace question with Yes or No, depending on the row.
    m_closer->answerNext(QStringLiteral("QMessageBox"),
                         DialogCloser::press(replace ? QMessageBox::Yes : QMessageBox::No));
    const QString chosen = askFileName(nullptr, FileDialogMode::Save, QStringLiteral("REMOTE CONTROL Files (*.rcq)"));

    const QList<DialogCloser::Seen> questions = m_closer->seenOf(QStringLiteral("QMessageBox"));
    QCOMPARE(questions.size(), 1);
    // The question names the suffixed file, which shows it was asked after .rcq was added.
    QVERIFY2(questions.first().text.startsWith(existing + QStringLiteral(" already exists.")),
             qPrintable(questions.first().text));
    // Kept: the dialog stays open after "No", and is then cancelled.
    QCOMPARE(chosen, replace ? existingPath : QString());
    QCOMPARE(m_closer->seenOf(QStringLiteral("QFileDialog")).size(), replace ? 1 : 2);
    // Either way the folder still holds only the earlier file: askFileName only chooses a name and
    // writes nothing.
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList{existing});
}

// QTEST_MAIN rather than the guiless form, since the test opens widget dialogs.
QTEST_MAIN(FileDialogsTest)
#include "tst_filedialogs.moc"

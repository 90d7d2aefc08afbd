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

const QString kProgramFilters = QStringLiteral("single program File (*.sgd);;All program Files (*.agd)");
const QString kAllPrograms = QStringLiteral("All program Files (*.agd)");

} // namespace

class FileDialogsTest : public QObject
{
    Q_OBJECT

private slots:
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
    QTest::newRow("its extension in capitals") << "live.AGD" << kAllPrograms << "live.AGD";
    QTest::newRow("the other filter's extension") << "live.sgd" << kAllPrograms << "live.sgd";
    QTest::newRow("an extension of its own") << "live.bak" << QString() << "live.bak";
}

void FileDialogsTest::savedNameTakesTheChosenFiltersExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::typeFileName(m_dir.filePath(typed), filter));
    QCOMPARE(askFileName(nullptr, FileDialogMode::Save, kProgramFilters), m_dir.filePath(saved));
    QCOMPARE(m_closer->count(), 1);
}

void FileDialogsTest::dialogIsQtsOwnWithTheFiltersOffered_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("acceptMode");
    QTest::addColumn<QString>("defaultSuffix");
    QTest::newRow("open") << int(FileDialogMode::Open) << int(QFileDialog::AcceptOpen) << QString();
    QTest::newRow("save") << int(FileDialogMode::Save) << int(QFileDialog::AcceptSave) << "sgd";
}

void FileDialogsTest::dialogIsQtsOwnWithTheFiltersOffered()
{
    QFETCH(int, mode);
    QFETCH(int, acceptMode);
    QFETCH(QString, defaultSuffix);
    QWidget page;
    QStringList offered;
    m_closer->answerNext(QStringLiteral("QFileDialog"), [&](QDialog *shown) {
        auto *files = qobject_cast<QFileDialog *>(shown);
        QVERIFY(files);
        QCOMPARE(files->parentWidget(), &page);
        QVERIFY(files->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(int(files->acceptMode()), acceptMode);
        QCOMPARE(files->defaultSuffix(), defaultSuffix);
        offered = files->nameFilters();
        files->reject();
    });
    QVERIFY(askFileName(&page, FileDialogMode(mode), kProgramFilters).isEmpty());
    QCOMPARE(offered, kProgramFilters.split(QStringLiteral(";;")));
}

void FileDialogsTest::openAnswersTheChosenFile()
{
    const QString path = m_dir.filePath(QStringLiteral("live.sgd"));
    QVERIFY(writeWholeFile(path, QByteArray("x")));
    // A name without its extension is no file to open: the open dialog adds none.
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::typeFileName(m_dir.filePath("live")));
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
    QVERIFY(askFileName(nullptr, FileDialogMode(mode), kProgramFilters).isEmpty());
    QCOMPARE(m_closer->seenOf(QStringLiteral("QFileDialog")).size(), 1);
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList());
}

void FileDialogsTest::typedNameAsksBeforeReplacingTheSuffixedFile_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("kept") << false;
    QTest::newRow("replaced") << true;
}

void FileDialogsTest::typedNameAsksBeforeReplacingTheSuffixedFile()
{
    QFETCH(bool, replace);
    const QString existing = m_dir.filePath(QStringLiteral("codes.rcq"));
    QVERIFY(writeWholeFile(existing, QByteArray("an earlier table")));
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::typeFileName(m_dir.filePath("codes")));
    m_closer->answerNext(QStringLiteral("QMessageBox"),
                         DialogCloser::press(replace ? QMessageBox::Yes : QMessageBox::No));
    const QString chosen = askFileName(nullptr, FileDialogMode::Save, QStringLiteral("REMOTE CONTROL Files (*.rcq)"));

    const QList<DialogCloser::Seen> questions = m_closer->seenOf(QStringLiteral("QMessageBox"));
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.first().text.startsWith(QStringLiteral("codes.rcq already exists.")),
             qPrintable(questions.first().text));
    // Kept: the dialog stays open after "No", and is then cancelled.
    QCOMPARE(chosen, replace ? existing : QString());
    QCOMPARE(m_closer->seenOf(QStringLiteral("QFileDialog")).size(), replace ? 1 : 2);
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList{QStringLiteral("codes.rcq")});
}

QTEST_MAIN(FileDialogsTest)
#include "tst_filedialogs.moc"

// Program files and the text export on the program page, against the device emulator:
// files saved from a device hold its programs, downloaded into a fresh device they give
// them back; a bad file sends nothing; a failed save or export leaves an earlier file byte
// for byte and tells the user once; a download names what the device did not take.
#include "app/Fonts.h"
#include "app/PagePointers.h"
#include "app/Skin.h"
#include "device/CLocalDevice.h"
#include "device/DeviceCodePage.h"
#include "device/IDEVICE.h"
#include "device/ParameterText.h"
#include "device/ProgramImage.h"
#include "pages/programs/FormProg.h"
#include "pages/setup/FormSystemSetup.h"
#include "shell/CMainWindow.h"
#include "shell/FormToolButton.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/ProgramSamples.h"
#include "support/ExportSample.h"
#include "support/FileSizeLimit.h"
#include "support/NamedPipe.h"
#include "support/TestSupport.h"
#include "support/TextFitCheck.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets the Transport enum serve as a data column for addColumn and QFETCH.
Q_DECLARE_METATYPE(EditorFixture::Transport)

namespace {

using programsamples::distinctTable;
using programsamples::storedProgram;

// Command codes the emulator's received log is counted by; countOf sums them to show what a
// procedure did or did not send.
constexpr int CODE_WRITE_PAGE = 240;
constexpr int CODE_READ_PAGE = 241;
constexpr int CODE_SAVE_PROGRAM = 242;
constexpr int CODE_DELETE = 244;
constexpr int CODE_READ_NAME = 246;
constexpr int CODE_WRITE_IR_TABLE = 212;
constexpr int CODE_WRITE_RS232_TABLE = 214;

// Programs 4 and 11 are left empty.
bool emptySlot(int program)
{
    // fillDevice leaves these programs unset, and saved files must hold zero-filled images in
    // their places.
    return program == 4 || program == 11;
}

// Every other program from 1 to 15 gets storedProgram(p) and a 15-byte name: "Scene " plus the
// number padded to 9, so program 7 is "Scene 7" followed by eight spaces.
void fillDevice(devsim::DeviceEmulator &device)
{
    for (int p = 1; p <= 15; ++p) {
        if (emptySlot(p))
            continue;
        device.setProgramImage(p, storedProgram(p));
        device.setProgramName(p, QByteArray("Scene ") + QByteArray::number(p).leftJustified(9, ' '));
    }
}


QByteArray bytesOf(const std::array<std::uint8_t, 70> &table)
{
    // Copies a page's 70-byte table; files carry only its first 64 bytes, so the tests compare
    // left(64) or join 64 bytes with 6 kept ones.
    return QByteArray(reinterpret_cast<const char *>(table.data()), int(table.size()));
}

// Typed as a user types: Chinese comes from the input method as a committed text.
void typeText(QWidget *edit, const QString &text)
{
    // A committed input method event delivers the whole text at once, which key clicks cannot do
    // for Chinese characters.
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(edit, &typed);
}

int countOf(const devsim::DeviceEmulator &device, std::initializer_list<int> codes)
{
    // Sums the received counts of all the given codes, so a zero proves that none of them was
    // sent.
    int count = 0;
    for (int code : codes)
        count += device.receivedCount(code);
    return count;
}

} // namespace

// Each test function builds its own EditorFixture and DialogCloser through the helpers, and uses a
// temporary folder that init makes.
class ProgramFilesTest : public QObject
{
    Q_OBJECT

private:
    FormProg *page() const { return m_editor->programPage(); }
    QPushButton *button(const char *name) const { return page()->findChild<QPushButton *>(QLatin1String(name)); }
    void selectProgram(int program)
    {
        // Table rows count from 0 and programs from 1, so program 6 is row 5.
        page()->findChild<QTableWidget *>(QStringLiteral("progwidget"))->setCurrentCell(program - 1, 0);
    }
    // The connect procedure over USB with a device that holds these code tables and its
    // programs: the tables are read into the system setup page.
    void connectToFilledDevice(const QByteArray &ir, const QByteArray &rs232)
    {
        // The tables and programs go into the emulator before runConnect, so the connect procedure
        // reads them, and the closer exists before it, so connect's dialogs are answered. A failed
        // QVERIFY here only leaves this helper, so callers check currentTestFailed.
        m_editor = std::make_unique<EditorFixture>(EditorFixture::Transport::Usb);
        QVERIFY(m_editor->ready());
        devsim::DeviceEmulator &device = m_editor->device();
        device.setIrCodeTable(ir);
        device.setRs232CodeTable(rs232);
        fillDevice(device);
        m_closer = std::make_unique<DialogCloser>();
        m_editor->runConnect();
        QCOMPARE(m_editor->model()->isOnline(), 1);
    }
    void startOnline(EditorFixture::Transport transport)
    {
        m_editor = std::make_unique<EditorFixture>(transport);
        QVERIFY(m_editor->ready());
        QVERIFY(m_editor->goOnline());
        m_closer = std::make_unique<DialogCloser>();
    }
    // The next file dialog is answered with this name, its first filter chosen.
    void chooseFile(const QString &path)
    {
        // Only queues the answer, so it must come before the click that opens the dialog.
        m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::chooseFile(path));
    }
    // Opens the system setup page on the table's tab and types the code into its "Music
    // Vol Inc" row, as a user does; the row's box.
    QSpinBox *typeMusicVolIncCode(bool ir, const QString &typed)
    {
        // Each step that can fail returns null, and the caller verifies the box.
        FormSystemSetup *setup = pageFormSystemSetup;
        CMainWindow *window = m_editor->window();
        // Visibility and keyboard focus need a shown, exposed window.
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        // The tool bar's button brings the page up and, pressed again, takes it away.
        if (!setup->isVisible())
            m_editor->toolBar()->findChild<QPushButton *>(QStringLiteral("btnFile"))->click();
        setup->findChild<QTabWidget *>(QStringLiteral("setuptabWidget"))
            ->setCurrentIndex(ir ? FormSystemSetup::TAB_IR : FormSystemSetup::TAB_RS232);
        auto *box = setup->findChild<QSpinBox *>(QLatin1String(ir ? "spinbox_IR2" : "spinbox_music_a_2"));
        if (!box || !box->isVisible())
            return nullptr;
        // The window is activated so that setFocus takes; without focus the typed keys would go
        // nowhere, so null is returned instead.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        box->setFocus(Qt::MouseFocusReason);
        if (!box->hasFocus())
            return nullptr;
        // Selected first, so the typed code replaces the old one rather than joining it.
        box->selectAll();
        QTest::keyClicks(box, typed);
        return box;
    }
    QStringList messages() const
    {
        // Holds every message box seen since the closer was made, in order; later calls include
        // the earlier boxes, so an unchanged list proves that no new box appeared.
        QStringList texts;
        for (const DialogCloser::Seen &seen : m_closer->seenOf(QStringLiteral("QMessageBox")))
            texts << seen.text;
        return texts;
    }

    // Rebuilt by the helpers in each test and reset in cleanup.
    std::unique_ptr<EditorFixture> m_editor;
    std::unique_ptr<DialogCloser> m_closer;
    // Owns the folder for this test function; m_dir points into it.
    std::unique_ptr<QTemporaryDir> m_temporary;
    QDir m_dir;

private slots:
    void init()
    {
        // Replacing the previous folder deletes it along with its files, so no file is shared
        // between test functions.
        m_temporary = std::make_unique<QTemporaryDir>();
        m_dir.setPath(m_temporary->path());
    }
    void cleanup()
    {
        // The closer goes first, then the editor and its windows.
        m_closer.reset();
        m_editor.reset();
    }

    void roundTrips_data();
    void roundTrips();
    void badFilesSendNothing_data();
    void badFilesSendNothing();
    void failedSavesKeepTheOldFile_data();
    void failedSavesKeepTheOldFile();
    void downloadNamesTheProgramNotTaken();
    void setupFileRoundTrips();
    void setupFileWithWrongCodesSendsNothingAfterNo_data();
    void setupFileWithWrongCodesSendsNothingAfterNo();
    void backupOfTablesThatFailTheChecksGoesBackAfterYes_data();
    void backupOfTablesThatFailTheChecksGoesBackAfterYes();
    void setupDownloadNamesTheTableNotTaken_data();
    void setupDownloadNamesTheTableNotTaken();
    void refusedChangeLeavesTheBackupTheDevicesTable_data();
    void refusedChangeLeavesTheBackupTheDevicesTable();
    void abandonedTableSaveLeavesTheBackupTheDevicesTable_data();
    void abandonedTableSaveLeavesTheBackupTheDevicesTable();
    void exportWritesTheDevicesCurrentProgram_data();
    void exportWritesTheDevicesCurrentProgram();
    void oneProcedureAtATime();
    void nameTypedWithoutItsExtensionAsksBeforeReplacing_data();
    void nameTypedWithoutItsExtensionAsksBeforeReplacing();
    void withoutAGbkConverter_data();
    void withoutAGbkConverter();
    void messagesFitAndRead_data();
    void messagesFitAndRead();
};

void ProgramFilesTest::roundTrips_data()
{
    // 2688 bytes is one program file; an all-programs file is 15 × 2688 = 40320 bytes. A name
    // typed without an extension, such as "scene", is saved as "scene.sgd".
    QTest::addColumn<EditorFixture::Transport>("transport");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("size");
    QTest::newRow("one program, USB") << EditorFixture::Transport::Usb << "scene"
                                      << "scene.sgd" << 2688;
    QTest::newRow("all programs, USB") << EditorFixture::Transport::Usb << "all.agd"
                                       << "all.agd" << 40320;
    QTest::newRow("one program, serial") << EditorFixture::Transport::Serial << "live.sgd"
                                         << "live.sgd" << 2688;
    // A name with a dot in it still gets the extension of the kind chosen: without it the
    // page would take the name for all programs.
    QTest::newRow("one program, a dot in the name") << EditorFixture::Transport::Usb << "live 1.5"
                                                    << "live 1.5.sgd" << 2688;
    // The kind follows the file's own name, at saving and at downloading, whatever its
    // folder is called.
    QTest::newRow("all programs, in a folder named .sgd") << EditorFixture::Transport::Usb << "show.sgd.d/all.agd"
                                                          << "show.sgd.d/all.agd" << 40320;
    QTest::newRow("one program, in a folder named .sgd") << EditorFixture::Transport::Usb << "show.sgd.d/live"
                                                         << "show.sgd.d/live.sgd" << 2688;
}

void ProgramFilesTest::roundTrips()
{
    QFETCH(EditorFixture::Transport, transport);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(int, size);
    startOnline(transport);
    devsim::DeviceEmulator &device = m_editor->device();
    fillDevice(device);
    // The file size tells the two kinds of row apart.
    const bool single = size == 2688;
    // Creates the sub-folder for the folder rows; for the others the parent is m_dir itself.
    QVERIFY(m_dir.mkpath(QFileInfo(m_dir.filePath(saved)).path()));

    // Program 6 is saved, so a one-program file must equal its stored image.
    selectProgram(6);
    chooseFile(m_dir.filePath(typed));
    button("btn_savefile")->click();
    const QByteArray file = wholeFile(m_dir.filePath(saved));
    QCOMPARE(file.size(), size);
    if (single) {
        QCOMPARE(file, storedProgram(6));
    } else {
        for (int p = 1; p <= 15; ++p)
            QCOMPARE(file.mid(2688 * (p - 1), 2688), emptySlot(p) ? QByteArray(2688, '\0') : storedProgram(p));
    }
    QCOMPARE(messages(), QStringList());

    // Into a fresh device; a program held in a slot the file has empty is deleted.
    device.reset();
    device.setProgramImage(4, storedProgram(40));
    // A one-program file goes into the selected program 9, not back into 6.
    selectProgram(9);
    chooseFile(m_dir.filePath(saved));
    button("btn_openfile")->click();
    QCOMPARE(messages(), QStringList());
    if (single) {
        QCOMPARE(device.programImage(9), storedProgram(6));
        // A one-program download takes exactly 42 page writes.
        QCOMPARE(device.receivedCount(CODE_WRITE_PAGE), 42);
    } else {
        for (int p = 1; p <= 15; ++p) {
            QCOMPARE(device.programInUse(p), !emptySlot(p));
            if (!emptySlot(p))
                QCOMPARE(device.programImage(p), storedProgram(p));
        }
        // Exactly two deletes are sent.
        QCOMPARE(device.receivedCount(CODE_DELETE), 2);
    }
}

void ProgramFilesTest::badFilesSendNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString fileError = QStringLiteral("file error.");
    QByteArray program = storedProgram(3);
    QTest::newRow("empty") << "a.sgd" << QByteArray() << fileError;
    QTest::newRow("one byte short") << "a.sgd" << program.chopped(1) << fileError;
    // 40000 bytes fits neither size: longer than one program and shorter than all.
    QTest::newRow("more bytes short") << "a.agd" << QByteArray(40000, '\0') << fileError;
    // 8 << 20 = 8388608 bytes of 1.
    QTest::newRow("huge") << "a.agd" << QByteArray(8 << 20, '\1') << fileError;
    // Sizes that would be right for the other kind of file.
    QTest::newRow("one program named all") << "a.agd" << program << fileError;
    QTest::newRow("all named one program") << "a.sgd" << program.repeated(15) << fileError;
    QByteArray unchecked = program;
    // Clears byte 2686 of an image that is marked used.
    unchecked[2686] = 0;
    QTest::newRow("used image without check bytes") << "a.sgd" << unchecked << fileError;
    // Only a prefix is compared, since the system's error text follows it.
    QTest::newRow("unreadable") << "folder.sgd" << QByteArray() << "Cannot read file %1: ";
    const QString notAFile = QStringLiteral("Cannot read file %1: Not a regular file.");
    QTest::newRow("named pipe") << "pipe.sgd" << QByteArray() << notAFile;
    QTest::newRow("setup file, named pipe") << "pipe.adf" << QByteArray() << notAFile;
    // 40447 is one byte short of a setup file's 128 + 40320 = 40448.
    QTest::newRow("setup file one byte short") << "a.adf" << QByteArray(40447, '\0') << fileError;
    QByteArray setup = QByteArray(128, '\0') + program.repeated(15);
    // The last byte of the 15th image: 128 + 2688 * 14 + 2687 = 40447.
    setup[128 + 2688 * 14 + 2687] = 0;
    QTest::newRow("setup file, last image without check bytes") << "a.adf" << setup << fileError;
    // Foreign bytes of each exact size: an image starts with 1 (used) or 0 (empty).
    QRandomGenerator random(7411);
    for (const auto &[name, size] : {std::pair{"noise.sgd", 2688}, {"noise.agd", 40320}, {"noise.adf", 40448}}) {
        QByteArray noise(size, '\0');
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), size / 4);
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << noise << fileError;
    }
    QByteArray stray = program.repeated(15);
    // The first byte of the 15th image.
    stray[2688 * 14] = 2;
    QTest::newRow("all programs, the last starting with 2") << "a.agd" << stray << fileError;
}

void ProgramFilesTest::badFilesSendNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    const QString path = m_dir.filePath(name);
    std::unique_ptr<NamedPipe> pipe;
    // Pipe rows create a FIFO; the other rows write their bytes, and folder rows start with an
    // empty file that the dialog answer replaces by a folder.
    if (name.startsWith(QStringLiteral("pipe")))
        QVERIFY((pipe = std::make_unique<NamedPipe>(path))->isValid());
    else
        QVERIFY(writeWholeFile(path, bytes));
    // Cleared after going online, so only what the download sends is counted.
    device.clearLog();

    if (name.startsWith(QStringLiteral("folder"))) {
        // The dialog opens a folder rather than choose it: the file becomes one once chosen.
        m_closer->answerNext(QStringLiteral("QFileDialog"), [this, path, name](QDialog *dialog) {
            DialogCloser::chooseFile(path)(dialog);
            QVERIFY(QFile::remove(path));
            QVERIFY(m_dir.mkpath(name));
        });
    } else {
        chooseFile(path);
    }
    // Setup files (.adf) go through the setup open button, the others through the program open
    // button.
    button(name.endsWith(QStringLiteral(".adf")) ? "btn_allopenfile" : "btn_openfile")->click();
    const QStringList shown = messages();
    // Exactly one message; a %1 in the expected text is filled with the file's path before the
    // prefix check.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(message.contains(QLatin1Char('%')) ? message.arg(path) : message),
             qPrintable(shown.first()));
    QCOMPARE(countOf(device, {CODE_WRITE_PAGE, CODE_DELETE, CODE_WRITE_IR_TABLE, CODE_WRITE_RS232_TABLE}), 0);
    // Refused before anything waited for the pipe's writer.
    QVERIFY(!pipe || !pipe->readerWasHeld());
}

void ProgramFilesTest::failedSavesKeepTheOldFile_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const QString readError = QStringLiteral("Read error.");
    QTest::newRow("one program silent") << "btn_savefile"
                                        << "page" << readError;
    QTest::newRow("a program silent") << "btn_savefile"
                                      << "page" << readError;
    QTest::newRow("a name reply missing") << "btn_savefile"
                                          << "name" << readError;
    QTest::newRow("link lost") << "btn_savefile"
                               << "unplug" << readError;
    QTest::newRow("one program, write cut short") << "btn_savefile"
                                                  << "limit"
                                                  << "Cannot write file %1: ";
    QTest::newRow("setup, a program silent") << "btn_allsavefile"
                                             << "page" << readError;
    QTest::newRow("setup, link lost") << "btn_allsavefile"
                                      << "unplug" << readError;
    QTest::newRow("export, current program silent") << "btn_outtext"
                                                    << "page" << readError;
    QTest::newRow("export, write cut short") << "btn_outtext"
                                             << "limit"
                                             << "Cannot write file %1: ";
}

void ProgramFilesTest::failedSavesKeepTheOldFile()
{
    QFETCH(QString, button);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    fillDevice(device);
    // The data tag decides the file kind: tags starting with "one" use old.sgd, the others
    // old.agd, so renaming a row's tag changes which save it tests.
    const bool single = QString::fromLatin1(QTest::currentDataTag()).startsWith(QStringLiteral("one"));
    const bool exporting = button == QStringLiteral("btn_outtext");
    // The old file takes the name the save will write, so a failed save would overwrite it.
    const char *name = exporting                                     ? "old.txt"
                       : button == QStringLiteral("btn_allsavefile") ? "old.adf"
                       : single                                      ? "old.sgd"
                                                                     : "old.agd";
    const QString path = m_dir.filePath(QLatin1String(name));
    const QByteArray old("an earlier file, kept byte for byte");
    QVERIFY(writeWholeFile(path, old));

    // Program 5 (the selected one, or one of all) or, for the export, the current program.
    const char program = exporting ? 0 : 5;
    // Program 5 is selected in every row, but the export reads program 0, the current one.
    selectProgram(5);
    // "page" leaves the read of this program's page unanswered, "name" its name read, and "unplug"
    // cuts the link on that read; "limit" faults only the file write.
    if (fault == QStringLiteral("page"))
        device.misbehaveOnCommand(CODE_READ_PAGE, QByteArray(1, program) + char(20), devsim::Fault::NoReply);
    else if (fault == QStringLiteral("name"))
        device.misbehaveOnCommand(CODE_READ_NAME, QByteArray(1, program), devsim::Fault::NoReply);
    else if (fault == QStringLiteral("unplug"))
        device.misbehaveOnCommand(CODE_READ_PAGE, QByteArray(1, program) + char(20), devsim::Fault::Unplug);
    chooseFile(path);
    {
        // The file size limit holds only for the click and is lifted when the block ends; rows
        // other than "limit" run unlimited.
        FileSizeLimit limit(fault == QStringLiteral("limit") ? 1000 : RLIM_INFINITY);
        this->button(button.toLatin1().constData())->click();
    }
    // The old bytes survive, and the folder holds no other file, not even a partial one.
    QCOMPARE(wholeFile(path), old);
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    // Other boxes may be shown; exactly one must carry the expected text.
    QStringList told;
    for (const QString &text : messages())
        if (text.startsWith(message.contains(QLatin1Char('%')) ? message.arg(path) : message))
            told << text;
    QCOMPARE(told.size(), 1);
}

void ProgramFilesTest::downloadNamesTheProgramNotTaken()
{
    // On the serial line an unanswered write fails alone, so the other programs go on.
    startOnline(EditorFixture::Transport::Serial);
    devsim::DeviceEmulator &device = m_editor->device();
    QByteArray file;
    for (int p = 1; p <= 15; ++p)
        file += storedProgram(p);
    const QString path = m_dir.filePath(QStringLiteral("all.agd"));
    QVERIFY(writeWholeFile(path, file));
    // Page writes for program 7 go unanswered.
    device.misbehaveOnCommand(CODE_WRITE_PAGE, QByteArray(1, 7), devsim::Fault::NoReply);

    chooseFile(path);
    button("btn_openfile")->click();
    for (int p = 1; p <= 15; ++p)
        if (p != 7)
            QCOMPARE(device.programImage(p), storedProgram(p));
    // The device took the first page of 7 and was sent no more of it.
    QVERIFY(device.programImage(7) != storedProgram(7));
    // Only program 7 is named.
    QCOMPARE(messages(), QStringList{QStringLiteral("Not written to the device: 7.")});
}

void ProgramFilesTest::setupFileRoundTrips()
{
    const QByteArray ir = distinctTable(4);
    const QByteArray rs232 = distinctTable(5);
    connectToFilledDevice(ir, rs232);
    // The helper's failed checks only left the helper, so this test stops here.
    if (QTest::currentTestFailed())
        return;
    devsim::DeviceEmulator &device = m_editor->device();
    QCOMPARE(messages(), QStringList());
    FormSystemSetup *setup = pageFormSystemSetup;
    QVERIFY(setup);
    // The connect procedure read the device's IR table into the page.
    QCOMPARE(bytesOf(setup->m_irCodes), ir);

    // "whole" is saved as whole.adf.
    chooseFile(m_dir.filePath(QStringLiteral("whole")));
    button("btn_allsavefile")->click();
    QCOMPARE(messages(), QStringList());
    const QByteArray file = wholeFile(m_dir.filePath(QStringLiteral("whole.adf")));
    // 40448 = 64 IR bytes + 64 RS232 bytes + 40320 program bytes.
    QCOMPARE(file.size(), 40448);
    QCOMPARE(file.left(64), ir.left(64));
    QCOMPARE(file.mid(64, 64), rs232.left(64));
    for (int p = 1; p <= 15; ++p)
        QCOMPARE(file.mid(128 + 2688 * (p - 1), 2688), emptySlot(p) ? QByteArray(2688, '\0') : storedProgram(p));

    // Into a factory device. The file has no bytes 64 to 69 of the tables: those stay as
    // the page holds them, here unlike the saved device's and the factory's.
    device.reset();
    // Slot 11 now holds a program the file has empty, so the download must delete it.
    device.setProgramImage(11, storedProgram(40));
    const QByteArray kept = QByteArray::fromHex("a1a2a3a4a5a6");
    // Sets the page's table bytes 64 to 69 to a pattern of their own; the download must keep them
    // after the file's 64 bytes.
    std::copy_n(reinterpret_cast<const std::uint8_t *>(kept.constData()), 6, setup->m_irCodes.begin() + 64);
    std::copy_n(reinterpret_cast<const std::uint8_t *>(kept.constData()), 6, setup->m_rs232Codes.begin() + 64);
    // Codes typed but not written are replaced by the file's.
    setup->findChild<QSpinBox *>(QStringLiteral("spinbox_IR1"))->setValue(0);
    setup->findChild<QSpinBox *>(QStringLiteral("spinbox_st1"))->setValue(0);
    chooseFile(m_dir.filePath(QStringLiteral("whole.adf")));
    button("btn_allopenfile")->click();
    QCOMPARE(messages(), QStringList());
    for (int p = 1; p <= 15; ++p) {
        QCOMPARE(device.programInUse(p), !emptySlot(p));
        if (!emptySlot(p))
            QCOMPARE(device.programImage(p), storedProgram(p));
    }
    // The device's tables become the file's 64 bytes followed by the page's 6 kept bytes.
    QCOMPARE(device.irCodeTable(), ir.left(64) + kept);
    QCOMPARE(device.rs232CodeTable(), rs232.left(64) + kept);
    QCOMPARE(bytesOf(setup->m_irCodes), ir.left(64) + kept);
    QCOMPARE(bytesOf(setup->m_rs232Codes), rs232.left(64) + kept);
    // Each box shows the first byte of the matching table from the file.
    QCOMPARE(setup->findChild<QSpinBox *>(QStringLiteral("spinbox_IR1"))->value(), int(std::uint8_t(ir.at(0))));
    QCOMPARE(setup->findChild<QSpinBox *>(QStringLiteral("spinbox_st1"))->value(), int(std::uint8_t(rs232.at(0))));
    // Each table is written once.
    QCOMPARE(countOf(device, {CODE_WRITE_IR_TABLE, CODE_WRITE_RS232_TABLE}), 2);
}

void ProgramFilesTest::setupFileWithWrongCodesSendsNothingAfterNo_data()
{
    QTest::addColumn<int>("irRow"); // -1: the table as made
    QTest::addColumn<int>("irCode");
    QTest::addColumn<int>("rs232Row");
    QTest::addColumn<int>("rs232Code");
    QTest::addColumn<QString>("message");
    const QString irWrong = QStringLiteral("This file's IR code table does not pass the code checks:\n");
    const QString rs232Wrong = QStringLiteral("This file's RS232 code table does not pass the code checks:\n");
    const QString question =
        QStringLiteral("\n\nSend the programs and both code tables of this file as they are?");
    // IR row 2 gets 0x01, the code row 1 already holds, so the check reports a code used twice.
    QTest::newRow("IR code twice") << 2 << 0x01 << -1 << 0
                                   << irWrong + QStringLiteral("Data is wrong.\n\r01: Music Vol Inc Music Vol Dec") +
                                          question;
    // RS232 row 7 gets the code FF.
    QTest::newRow("RS232 invalid code")
        << -1 << 0 << 7 << 0xFF << rs232Wrong + QString::fromUtf8("Code “FF” is wrong.\n\r Music Vol Inc:") + question;
    // Both tables fail: IR row 22 gets FF and RS232 row 8 gets 0x01, the code of row 7. The IR
    // report comes first, then the RS232 report, then the question.
    QTest::newRow("both") << 22 << 0xFF << 8 << 0x01
                          << irWrong + QString::fromUtf8("Code “FF” is wrong.\n\r20+:") + QStringLiteral("\n\n") +
                                 rs232Wrong + QStringLiteral("Data is wrong.\n\r01: Music Vol Inc Music Vol Dec") +
                                 question;
}

void ProgramFilesTest::setupFileWithWrongCodesSendsNothingAfterNo()
{
    QFETCH(int, irRow);
    QFETCH(int, irCode);
    QFETCH(int, rs232Row);
    QFETCH(int, rs232Code);
    QFETCH(QString, message);
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    // Tables that pass as made: IR row k holds k, RS232 rows 7 on hold k - 6.
    QByteArray ir(64, '\0');
    QByteArray rs232(64, '\0');
    for (int row = 0; row < 64; ++row) {
        ir[row] = char(row);
        rs232[row] = char(row < 7 ? 0x90 + row : row - 6);
    }
    if (irRow >= 0)
        ir[irRow] = char(irCode);
    if (rs232Row >= 0)
        rs232[rs232Row] = char(rs232Code);
    const QString path = m_dir.filePath(QStringLiteral("whole.adf"));
    // 64 + 64 bytes of tables, program 2 in the first slot and 14 empty images: 40448 bytes.
    QVERIFY(writeWholeFile(path, ir + rs232 + storedProgram(2) + QByteArray(2688 * 14, '\0')));
    FormSystemSetup *setup = pageFormSystemSetup;
    // The page's tables and the first IR box are recorded so that the "No" answer can be shown to
    // leave them unchanged.
    const QByteArray pageIr = bytesOf(setup->m_irCodes);
    const QByteArray pageRs232 = bytesOf(setup->m_rs232Codes);
    const int shownUserCode = setup->findChild<QSpinBox *>(QStringLiteral("spinbox_IR1"))->value();
    device.clearLog();

    chooseFile(path);
    // Queued before the click, so the question is answered "No".
    m_closer->clickNext(QStringLiteral("No"));
    button("btn_allopenfile")->click();
    const QList<DialogCloser::Seen> boxes = m_closer->seenOf(QStringLiteral("QMessageBox"));
    QCOMPARE(boxes.size(), 1);
    // One box, titled "Download", with the whole expected text.
    QCOMPARE(boxes.first().title, QStringLiteral("Download"));
    QCOMPARE(boxes.first().text, message);
    QCOMPARE(countOf(device, {CODE_WRITE_PAGE, CODE_DELETE, CODE_WRITE_IR_TABLE, CODE_WRITE_RS232_TABLE}), 0);
    QCOMPARE(bytesOf(setup->m_irCodes), pageIr);
    QCOMPARE(bytesOf(setup->m_rs232Codes), pageRs232);
    QCOMPARE(setup->findChild<QSpinBox *>(QStringLiteral("spinbox_IR1"))->value(), shownUserCode);
}

void ProgramFilesTest::backupOfTablesThatFailTheChecksGoesBackAfterYes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// The device holds a table the system setup page's checks refuse (the invalid code FF in
// the "Music Vol Inc" row); a backup of it is saved without a word and goes back when the
// user says so.
void ProgramFilesTest::backupOfTablesThatFailTheChecksGoesBackAfterYes()
{
    QFETCH(bool, yes);
    QByteArray ir = distinctTable(4);
    // Row 1 of the IR table gets FF, a code the page's checks refuse.
    ir[1] = char(0xFF);
    const QByteArray rs232 = distinctTable(5);
    connectToFilledDevice(ir, rs232);
    if (QTest::currentTestFailed())
        return;
    devsim::DeviceEmulator &device = m_editor->device();
    chooseFile(m_dir.filePath(QStringLiteral("backup")));
    button("btn_allsavefile")->click();
    // The backup is saved without any message, even though its IR table fails the checks.
    QCOMPARE(messages(), QStringList());
    const QByteArray file = wholeFile(m_dir.filePath(QStringLiteral("backup.adf")));
    QCOMPARE(file.left(64), ir.left(64));
    for (int p = 1; p <= 15; ++p)
        QCOMPARE(file.mid(128 + 2688 * (p - 1), 2688), emptySlot(p) ? QByteArray(2688, '\0') : storedProgram(p));

    // A factory device with slot 11 filled; its tables are recorded so the "No" branch can show
    // that they stay.
    device.reset();
    device.setProgramImage(11, storedProgram(40));
    const QByteArray factoryIr = device.irCodeTable();
    const QByteArray factoryRs232 = device.rs232CodeTable();
    device.clearLog();
    chooseFile(m_dir.filePath(QStringLiteral("backup.adf")));
    m_closer->clickNext(yes ? QStringLiteral("Yes") : QStringLiteral("No"));
    button("btn_allopenfile")->click();
    const QStringList shown = messages();
    // Whatever the answer, exactly one box is shown, reporting the IR table's failure.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("This file's IR code table does not pass the code checks:\n"
                                                     "Code \u201CFF\u201D is wrong.\n\r Music Vol Inc:")),
             qPrintable(shown.first()));
    // After "Yes" the programs and both tables are sent as they are; after "No" nothing is sent
    // and the device keeps its factory tables and slot 11.
    if (yes) {
        for (int p = 1; p <= 15; ++p) {
            QCOMPARE(device.programInUse(p), !emptySlot(p));
            if (!emptySlot(p))
                QCOMPARE(device.programImage(p), storedProgram(p));
        }
        QCOMPARE(device.irCodeTable().left(64), ir.left(64));
        QCOMPARE(device.rs232CodeTable().left(64), rs232.left(64));
        QCOMPARE(countOf(device, {CODE_WRITE_IR_TABLE, CODE_WRITE_RS232_TABLE}), 2);
    } else {
        QCOMPARE(countOf(device, {CODE_WRITE_PAGE, CODE_DELETE, CODE_WRITE_IR_TABLE, CODE_WRITE_RS232_TABLE}), 0);
        QCOMPARE(device.irCodeTable(), factoryIr);
        QCOMPARE(device.rs232CodeTable(), factoryRs232);
        QCOMPARE(device.programImage(11), storedProgram(40));
    }
}

void ProgramFilesTest::refusedChangeLeavesTheBackupTheDevicesTable_data()
{
    QTest::addColumn<bool>("ir");
    QTest::addColumn<QString>("typed"); // into the "Music Vol Inc" row
    QTest::addColumn<QString>("refusal");
    // distinctTable(4) holds 0x12 in IR row 2 ("Music Vol Dec"), distinctTable(5) 0x3D
    // in RS232 row 8.
    QTest::newRow("IR, FF") << true << "FF" << QString::fromUtf8("Code “FF” is wrong.\n\r Music Vol Inc:");
    QTest::newRow("IR, another row's code") << true << "12"
                                            << QStringLiteral("Data is wrong.\n\r12: Music Vol Inc Music Vol Dec");
    QTest::newRow("RS232, FF") << false << "FF" << QString::fromUtf8("Code “FF” is wrong.\n\r Music Vol Inc:");
    QTest::newRow("RS232, another row's code")
        << false << "3D" << QStringLiteral("Data is wrong.\n\r3D: Music Vol Inc Music Vol Dec");
}

// "Change" refuses a table that fails the code checks; the refused codes stay in the boxes
// alone, and a setup backup then holds the tables the device has.
void ProgramFilesTest::refusedChangeLeavesTheBackupTheDevicesTable()
{
    QFETCH(bool, ir);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    const QByteArray irTable = distinctTable(4);
    const QByteArray rs232Table = distinctTable(5);
    connectToFilledDevice(irTable, rs232Table);
    if (QTest::currentTestFailed())
        return;
    devsim::DeviceEmulator &device = m_editor->device();
    FormSystemSetup *setup = pageFormSystemSetup;
    QSpinBox *box = typeMusicVolIncCode(ir, typed);
    QVERIFY(box);
    QPushButton *change = setup->findChild<QPushButton *>(QLatin1String(ir ? "btn_down" : "btn_down_rs232"));
    device.clearLog();
    // Clicked at the button's centre, as a user would.
    QTest::mouseClick(change, Qt::LeftButton, {}, change->rect().center());
    // The click shows only the refusal.
    QCOMPARE(messages(), QStringList{refusal});
    // The box keeps the typed code, while the page's tables still hold the device's.
    QCOMPARE(box->text(), typed);
    QCOMPARE(bytesOf(setup->m_irCodes), irTable);
    QCOMPARE(bytesOf(setup->m_rs232Codes), rs232Table);

    chooseFile(m_dir.filePath(QStringLiteral("backup")));
    button("btn_allsavefile")->click();
    // The list still holds only the refusal, so the backup save raised no message of its own.
    QCOMPARE(messages(), QStringList{refusal});
    const QByteArray file = wholeFile(m_dir.filePath(QStringLiteral("backup.adf")));
    QCOMPARE(file.size(), 40448);
    QCOMPARE(file.left(64), irTable.left(64));
    QCOMPARE(file.mid(64, 64), rs232Table.left(64));
    // No table reached the device.
    QCOMPARE(countOf(device, {CODE_WRITE_IR_TABLE, CODE_WRITE_RS232_TABLE}), 0);
    QCOMPARE(box->text(), typed);
}

void ProgramFilesTest::abandonedTableSaveLeavesTheBackupTheDevicesTable_data()
{
    QTest::addColumn<bool>("irSaveFails"); // otherwise the RS232 table's save fails
    QTest::newRow("IR save fails, RS232 save cancelled") << true;
    QTest::newRow("IR save cancelled, RS232 save fails") << false;
}

// A code typed into each table and a save of each table that writes no file, one cancelled
// in its dialog and one that cannot be written: the page's tables stay the device's, and so
// does what a setup backup then holds. The boxes of IR rows 14 and 20, which hold 0x50,
// differ from the device's rows too.
void ProgramFilesTest::abandonedTableSaveLeavesTheBackupTheDevicesTable()
{
    QFETCH(bool, irSaveFails);
    const QByteArray irTable = distinctTable(4);
    const QByteArray rs232Table = distinctTable(5);
    connectToFilledDevice(irTable, rs232Table);
    if (QTest::currentTestFailed())
        return;
    FormSystemSetup *setup = pageFormSystemSetup;
    // 5D is in neither table, so the checks pass it.
    const QString typed = QStringLiteral("5D");
    // Types a code into the IR table, then into the RS232 table, and abandons each table's save.
    for (const bool ir : {true, false}) {
        QSpinBox *box = typeMusicVolIncCode(ir, typed);
        QVERIFY(box);
        QPushButton *save = setup->findChild<QPushButton *>(QLatin1String(ir ? "btn_filesave" : "btn_save_rs232"));
        const QString path = m_dir.filePath(QLatin1String(ir ? "codes.rcq" : "codes.rxq"));
        // The failing save gets a file name and a 10-byte size limit that lasts only for its
        // click; the other save's dialog gets no answer and is cancelled.
        if (ir == irSaveFails) {
            chooseFile(path);
            const FileSizeLimit diskFull(10);
            QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        } else {
            // A dialog without an answer is cancelled.
            QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        }
        // The typed code stays in its box either way.
        QCOMPARE(box->text(), typed);
    }
    // Two file dialogs, one per table save.
    QCOMPARE(m_closer->seenOf(QStringLiteral("QFileDialog")).size(), 2);
    const QString failed = m_dir.filePath(QLatin1String(irSaveFails ? "codes.rcq" : "codes.rxq"));
    // Only the failed write is reported; the cancelled save is silent.
    QCOMPARE(messages(), QStringList{QStringLiteral("Cannot write file %1: File too large.").arg(failed)});
    // Neither save left a file behind, not even a partial one.
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList());
    QCOMPARE(bytesOf(setup->m_irCodes), irTable);
    QCOMPARE(bytesOf(setup->m_rs232Codes), rs232Table);

    chooseFile(m_dir.filePath(QStringLiteral("backup")));
    button("btn_allsavefile")->click();
    // The list still holds only the write failure, so the backup raised no message.
    QCOMPARE(messages().size(), 1);
    const QByteArray file = wholeFile(m_dir.filePath(QStringLiteral("backup.adf")));
    QCOMPARE(file.size(), 40448);
    QCOMPARE(file.left(64), irTable.left(64));
    QCOMPARE(file.mid(64, 64), rs232Table.left(64));
}

void ProgramFilesTest::setupDownloadNamesTheTableNotTaken_data()
{
    QTest::addColumn<int>("silent");
    QTest::addColumn<QString>("named");
    QTest::newRow("IR table") << CODE_WRITE_IR_TABLE << "IR code table";
    QTest::newRow("RS232 table") << CODE_WRITE_RS232_TABLE << "RS232 code table";
}

void ProgramFilesTest::setupDownloadNamesTheTableNotTaken()
{
    QFETCH(int, silent);
    QFETCH(QString, named);
    // On the serial line an unanswered write fails alone.
    startOnline(EditorFixture::Transport::Serial);
    devsim::DeviceEmulator &device = m_editor->device();
    const QByteArray ir = distinctTable(4);
    const QByteArray rs232 = distinctTable(5);
    // IR 64 bytes, RS232 64 bytes, program 2 in the first slot, then 14 empty images.
    QByteArray file = ir.left(64) + rs232.left(64) + storedProgram(2);
    file += QByteArray(2688 * 14, '\0');
    const QString path = m_dir.filePath(QStringLiteral("whole.adf"));
    QVERIFY(writeWholeFile(path, file));
    // The page's bytes 64 to 69 are what the device's tables must hold after the file's 64.
    const QByteArray pageIr = bytesOf(pageFormSystemSetup->m_irCodes);
    const QByteArray pageRs232 = bytesOf(pageFormSystemSetup->m_rs232Codes);
    // Every frame with this code goes unanswered, not just one program's.
    device.misbehaveOnCode(silent, devsim::Fault::NoReply);

    chooseFile(path);
    button("btn_allopenfile")->click();
    // The file's first image goes into program 1.
    QCOMPARE(device.programImage(1), storedProgram(2));
    // The silent table was sent all the same; the other one was taken.
    QCOMPARE(device.irCodeTable(), ir.left(64) + pageIr.mid(64));
    QCOMPARE(device.rs232CodeTable(), rs232.left(64) + pageRs232.mid(64));
    // Only the table that got no answer is named.
    QCOMPARE(messages(), QStringList{QStringLiteral("Not written to the device: %1.").arg(named)});
}

void ProgramFilesTest::exportWritesTheDevicesCurrentProgram_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("golden");
    // "now" gets the .txt extension, so both rows write now.txt.
    QTest::newRow("Chinese") << true << "now"
                             << "parameters_zh.txt";
    QTest::newRow("English") << false << "now.txt"
                             << "parameters_en.txt";
}

void ProgramFilesTest::exportWritesTheDevicesCurrentProgram()
{
    QFETCH(bool, chinese);
    QFETCH(QString, typed);
    QFETCH(QString, golden);
    // The UI language is chosen when the fixture is built.
    m_editor = std::make_unique<EditorFixture>(EditorFixture::Transport::Usb, chinese);
    QVERIFY(m_editor->ready());
    QVERIFY(m_editor->goOnline());
    m_closer = std::make_unique<DialogCloser>();
    const ProgramImage sample = exportSampleImage();
    // The sample goes into the device's program 0, which the export reads.
    m_editor->device().setProgramImage(0,
                                       QByteArray(reinterpret_cast<const char *>(sample.data()), int(sample.size())));
    // What the pages hold is not what the device plays.
    programImage.fill(0);

    chooseFile(m_dir.filePath(typed));
    // Program 3 is selected, yet the export still writes the device's current program.
    selectProgram(3);
    button("btn_outtext")->click();
    // Compared byte for byte with the golden file of the row's language.
    QFile expected(QStringLiteral(ORVEX_TEST_SOURCE_DIR "/device/golden/") + golden);
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(wholeFile(m_dir.filePath(QStringLiteral("now.txt"))), expected.readAll());
    QCOMPARE(messages(), QStringList());
}

void ProgramFilesTest::oneProcedureAtATime()
{
    startOnline(EditorFixture::Transport::Usb);
    fillDevice(m_editor->device());
    const QString path = m_dir.filePath(QStringLiteral("once.sgd"));
    selectProgram(2);
    // While the save waits for its file name, the other file buttons start nothing.
    m_closer->answerNext(QStringLiteral("QFileDialog"), [this, path](QDialog *dialog) {
        for (const char *other : {"btn_outtext", "btn_openfile", "btn_savefile"})
            button(other)->click();
        DialogCloser::chooseFile(path)(dialog);
    });
    button("btn_savefile")->click();
    // One file dialog in all, and the file holds program 2.
    QCOMPARE(m_closer->seenOf(QStringLiteral("QFileDialog")).size(), 1);
    QCOMPARE(wholeFile(path), storedProgram(2));
}

void ProgramFilesTest::nameTypedWithoutItsExtensionAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("existing");
    QTest::newRow("one program") << "btn_savefile"
                                 << "saved.sgd";
    QTest::newRow("setup") << "btn_allsavefile"
                           << "saved.adf";
    QTest::newRow("export") << "btn_outtext"
                            << "saved.txt";
}

void ProgramFilesTest::nameTypedWithoutItsExtensionAsksBeforeReplacing()
{
    QFETCH(QString, button);
    QFETCH(QString, existing);
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    fillDevice(device);
    selectProgram(2);
    const QByteArray old("an earlier file, kept byte for byte");
    QVERIFY(writeWholeFile(m_dir.filePath(existing), old));
    device.clearLog();

    // The name is typed without an extension; the save adds it, finds the existing file and asks,
    // and the answer is "No".
    m_closer->answerNext(QStringLiteral("QFileDialog"), DialogCloser::typeFileName(m_dir.filePath("saved")));
    m_closer->answerNext(QStringLiteral("QMessageBox"), DialogCloser::press(QMessageBox::No));
    this->button(button.toLatin1().constData())->click();
    const QStringList shown = messages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(existing + QStringLiteral(" already exists.")), qPrintable(shown.first()));
    // After "No" the dialog is still open; it is then cancelled, and nothing is read.
    QCOMPARE(m_closer->seenOf(QStringLiteral("QFileDialog")).size(), 2);
    QCOMPARE(wholeFile(m_dir.filePath(existing)), old);
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList{existing});
    // No program page or name was read from the device.
    QCOMPARE(countOf(device, {CODE_READ_PAGE, CODE_READ_NAME}), 0);
}

void ProgramFilesTest::withoutAGbkConverter_data()
{
    QTest::addColumn<QString>("name");     // empty: the export
    QTest::addColumn<QByteArray>("saved"); // the name bytes the device then holds
    QTest::addColumn<QString>("message");
    // Expected boxes are written as "title|text".
    QTest::newRow("export") << QString() << QByteArray()
                            << "Save|This program's Qt has no GBK converter, so the "
                               "parameter text cannot be written. Nothing was exported.";
    // An ASCII name needs no converter and is saved padded to 15 bytes.
    QTest::newRow("ASCII name") << "Party" << QByteArray("Party          ") << QString();
    QTest::newRow("Chinese name") << QString::fromUtf8("卡拉OK") << QByteArray()
                                  << "Save|This program's Qt has no GBK converter: a name may hold only letters, "
                                     "digits and signs. Nothing was sent.";
}

void ProgramFilesTest::withoutAGbkConverter()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, saved);
    QFETCH(QString, message);
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    fillDevice(device);
    selectProgram(3);
    const QByteArray before = device.programName(3);
    device.clearLog();
    // Makes the page behave as if Qt had no GBK converter; the scope guard restores this even when
    // a check returns early.
    DeviceCodePage::setMissingForTesting(true);
    const auto restore = qScopeGuard([] { DeviceCodePage::setMissingForTesting(false); });

    if (name.isEmpty()) {
        button("btn_outtext")->click();
    } else {
        // Answers the name dialog by clearing the field, committing the name through the input
        // method and pressing its button.
        m_closer->answerNext(QStringLiteral("DialogInputStr"), [name](QDialog *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
            edit->clear();
            typeText(edit, name);
            dialog->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        });
        button("btn_save")->click();
    }
    QStringList boxes;
    for (const DialogCloser::Seen &seen : m_closer->seenOf(QStringLiteral("QMessageBox")))
        boxes << seen.title + QLatin1Char('|') + seen.text;
    QCOMPARE(boxes, message.isEmpty() ? QStringList() : QStringList{message});
    // Refused before a file is asked for or anything is sent.
    QCOMPARE(m_closer->seenOf(QStringLiteral("QFileDialog")).size(), 0);
    QCOMPARE(m_dir.entryList(QDir::Files), QStringList());
    // The program is saved only in the ASCII row; in the other rows the name on the device stays
    // as it was.
    QCOMPARE(device.receivedCount(CODE_SAVE_PROGRAM), saved.isEmpty() ? 0 : 1);
    QCOMPARE(device.programName(3), saved.isEmpty() ? before : saved);
}

void ProgramFilesTest::messagesFitAndRead_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void ProgramFilesTest::messagesFitAndRead()
{
    QFETCH(bool, chinese);
    // Fonts, skin and a shown window, so the message boxes are laid out and measured as they would
    // be drawn.
    installFontSubstitutions();
    m_editor = std::make_unique<EditorFixture>(EditorFixture::Transport::Usb, chinese);
    QVERIFY(m_editor->ready());
    applySkin(m_editor->window());
    m_editor->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->window()));
    QVERIFY(m_editor->goOnline());
    m_editor->model()->notifyTimeOut(); // the setup file buttons follow the link on the tick
    m_closer = std::make_unique<DialogCloser>();
    TextFitCheck check(chinese ? QStringLiteral("Chinese") : QStringLiteral("English"));
    // Every message box shown from here on is checked for fit.
    m_closer->inspectEach([&check](QDialog *dialog) {
        if (qobject_cast<QMessageBox *>(dialog))
            check.checkDialog(dialog);
    });

    // Both code tables of a setup file wrong, with the longest names of their rows.
    QByteArray ir(64, char(0x01));
    QByteArray rs232(64, char(0xFF));
    const QString path = m_dir.filePath(QStringLiteral("wrong.adf"));
    QVERIFY(writeWholeFile(path, ir + rs232 + QByteArray(2688 * 15, '\0')));
    chooseFile(path);
    button("btn_allopenfile")->click();
    // Without a GBK converter: the export, and a name that needs it.
    DeviceCodePage::setMissingForTesting(true);
    const auto restore = qScopeGuard([] { DeviceCodePage::setMissingForTesting(false); });
    button("btn_outtext")->click();
    m_closer->answerNext(QStringLiteral("DialogInputStr"), [](QDialog *dialog) {
        typeText(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit")), QString::fromUtf8("卡拉"));
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    });
    button("btn_save")->click();
    // Saving while the device is away.
    m_editor->localModel()->setOnline(0);
    button("btn_save")->click();

    // Four boxes: the failing tables, the export without a converter, the name that needs one, and
    // the save while offline.
    QCOMPARE(messages().size(), 4);
    // Each failure is printed before the check, so every one of them shows in the log.
    for (const QString &failure : check.failures())
        qWarning().noquote() << failure;
    // At least one text was measured, so an empty failure list means something.
    QVERIFY(check.measured() > 0);
    QVERIFY(check.failures().isEmpty());
}

QTEST_MAIN(ProgramFilesTest)
#include "tst_programfiles.moc"

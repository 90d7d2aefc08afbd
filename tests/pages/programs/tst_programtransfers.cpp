// The program page against the device emulator: listing, saving, recalling and
// deleting programs over USB and over a serial line, reading programs into the page and
// the shared image, and writing programs page by page.
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/programs/FormProg.h"
#include "shell/FormToolButton.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/EventRecorder.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

// Registers the transport enum as a metatype so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(EditorFixture::Transport)

namespace {

// Command codes as the emulator logs them; the tests select requests of one kind by these.
constexpr int CODE_READ_PAGE = 241;
constexpr int CODE_WRITE_PAGE = 240;
constexpr int CODE_SAVE = 242;
constexpr int CODE_RECALL = 243;
constexpr int CODE_DELETE = 244;
constexpr int CODE_READ_NAME = 246;

// Copies the image bytes into a QByteArray so they compare directly with the emulator's images.
QByteArray imageBytes(const ProgramImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), int(image.size()));
}

// bytes must hold at least image.size() bytes, because copy_n reads that many whatever the array's
// length.
ProgramImage imageOf(const QByteArray &bytes)
{
    ProgramImage image{};
    std::copy_n(reinterpret_cast<const unsigned char *>(bytes.constData()), image.size(), image.begin());
    return image;
}

// A stored program of the device that differs from every other one.
QByteArray storedProgram(char mark)
{
    // Byte 9 of each of the 42 64-byte pages becomes mark ^ page (mark 0x31 gives 0x33 on page 2),
    // so pages differ within an image and images differ between marks; byte 0 is set to 1.
    QByteArray image = devsim::DeviceEmulator::factoryImage();
    for (int page = 0; page < 42; ++page)
        image[page * 64 + 9] = static_cast<char>(mark ^ page);
    image[0] = 1;
    return image;
}

// Keeps the payloads in the order the emulator received them.
QList<QByteArray> payloadsOf(const devsim::DeviceEmulator &device, int code)
{
    QList<QByteArray> payloads;
    for (const devsim::ReceivedCommand &command : device.receivedCommands())
        if (command.code == code)
            payloads.append(command.payload);
    return payloads;
}

// Types a name into the next name dialog and presses its OK button.
DialogCloser::Answer typeName(const QString &name)
{
    // The name is captured by value because the answer runs later, when the dialog appears, after
    // typeName has returned.
    return [name](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(name);
        dialog->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    };
}

} // namespace

class ProgramTransfersTest : public QObject
{
    Q_OBJECT

private:
    FormProg *page() const { return m_editor->programPage(); }
    QPushButton *button(const char *name) const { return page()->findChild<QPushButton *>(QLatin1String(name)); }
    QTableWidget *list() const { return page()->findChild<QTableWidget *>(QStringLiteral("progwidget")); }
    // An empty string stands for a cell whose item was never created.
    QString rowName(int row) const
    {
        QTableWidgetItem *item = list()->item(row, 2);
        return item ? item->text() : QString();
    }
    void startOnline(EditorFixture::Transport transport)
    {
        m_editor = std::make_unique<EditorFixture>(transport);
        QVERIFY(m_editor->ready());
        QVERIFY(m_editor->goOnline());
    }

    std::unique_ptr<EditorFixture> m_editor;

private slots:
    // There is no init; each test builds its own fixture on the transport it needs, and cleanup
    // destroys it.
    void cleanup() { m_editor.reset(); }

    void transports_data();
    // Reuses the transport rows, so the whole sequence runs once over USB and once over serial.
    void listSaveRecallAndDelete_data() { transports_data(); }
    void listSaveRecallAndDelete();

    void readingTheCurrentProgramFillsTheImage();
    void readingAStoredProgramLeavesTheImage();
    void innerReadThatGivesUpLeavesTheOuterReadsPages();
    void programOutsideTheDeviceIsReadAsProgramOne();
    void recallShowsOnlyTheRecalledProgram();
    void recallOfABrokenProgramLeavesDeviceAndImage();
    void writeSendsEveryPageAndTheDeviceKeepsIt();
    void writeThatIsNotAcknowledgedFails();
    void cancelledNameDialogSendsNothing();
    void deleteAllAnsweredNoOnlyRefreshes();
    void deleteAllEmptiesEveryProgram();
};

void ProgramTransfersTest::transports_data()
{
    QTest::addColumn<EditorFixture::Transport>("transport");
    QTest::newRow("usb") << EditorFixture::Transport::Usb;
    QTest::newRow("serial") << EditorFixture::Transport::Serial;
}

void ProgramTransfersTest::listSaveRecallAndDelete()
{
    QFETCH(EditorFixture::Transport, transport);
    m_editor = std::make_unique<EditorFixture>(transport);
    QVERIFY(m_editor->ready());
    devsim::DeviceEmulator &device = m_editor->device();
    const QByteArray karaoke = storedProgram(0x31);
    // Program 2 gets a distinct image and a two-byte-character name; programs 1 and 3 keep the
    // emulator's own names.
    device.setProgramImage(2, karaoke);
    device.setProgramName(2, QByteArray::fromHex("BFA8C0AD") + "OK"); // 卡拉OK
    device.setRecallVolumeMode(0);
    DialogCloser closer;
    // The recorder is created before connecting and is cleared again before the recall, so only
    // the recall's events are counted.
    EventRecorder events(m_editor->model());

    // Connect, then open the program page: its first opening reads the names.
    m_editor->runConnect();
    QCOMPARE(m_editor->model()->isOnline(), 1);
    m_editor->toolBar()->findChild<QPushButton *>(QStringLiteral("btnDevice"))->click();
    QVERIFY(!page()->isHidden());
    // One name read for each of the 15 programs; QTRY waits while the replies arrive.
    QTRY_COMPARE(payloadsOf(device, CODE_READ_NAME).size(), 15);
    QTRY_COMPARE(rowName(0), QStringLiteral("KTV") + QString(12, ' '));
    QTRY_COMPARE(rowName(1), QString::fromUtf8("卡拉OK") + QString(9, ' '));
    QTRY_COMPARE(rowName(2), QStringLiteral("Music") + QString(10, ' '));
    QTRY_COMPARE(page()->programName(15), QString()); // the last name reply has been handled
    QCOMPARE(rowName(4), QString());
    QCOMPARE(page()->programFlag(2), 1);
    QCOMPARE(page()->programFlag(5), 0);

    // Save the device's settings as program 5 under a Chinese name too long for the
    // device: the name is cut before the character that would not fit whole.
    list()->setCurrentCell(4, 0);
    // Eight two-byte characters would need 16 bytes; seven take 14, so the eighth is cut and one
    // space fills byte 15.
    closer.answerNext(QStringLiteral("DialogInputStr"), typeName(QString::fromUtf8("新歌一二三四五六")));
    button("btn_save")->click();
    const QByteArray savedName = QByteArray::fromHex("D0C2B8E8D2BBB6FEC8FDCBC4CEE5") + " "; // 新歌一二三四五 + space
    // The save payload is the program number byte followed by the 15 name bytes.
    QCOMPARE(device.lastCommand(CODE_SAVE).payload, QByteArray(1, 5) + savedName);
    QCOMPARE(device.programName(5), savedName);
    QVERIFY(device.programInUse(5));
    // The new row appears only after the page reads the name back, hence the wait.
    QTRY_COMPARE(rowName(4), QString::fromUtf8("新歌一二三四五 "));
    QCOMPARE(page()->programFlag(5), 1);

    // Recall program 2: the page shows it, and the device switches to it.
    list()->setCurrentCell(1, 0);
    QTest::qWait(150); // a tick shows the buttons of a stored program
    QVERIFY(!button("btn_reload")->isHidden());
    events.events.clear();
    button("btn_reload")->click();
    // The recall fills the shared programImage with program 2, emits EV_PROGRAM_LOADED once and
    // sends exactly one recall command with payload 2.
    QCOMPARE(imageBytes(programImage), karaoke);
    QCOMPARE(events.count(EV_PROGRAM_LOADED, 0, 0), 1);
    QCOMPARE(payloadsOf(device, CODE_RECALL), QList<QByteArray>{QByteArray(1, 2)});
    QCOMPARE(device.currentProgram(), karaoke);
    QCOMPARE(appObject->m_currentIsProgramOne, 0);
    QCOMPARE(m_editor->model()->busyState(), 0);

    // Delete program 1 after saying yes.
    list()->setCurrentCell(0, 0);
    // The closer answers the next box with Yes, and only one box is shown.
    closer.clickNext(QStringLiteral("Yes"));
    button("btn_deleta_a")->click();
    const QList<DialogCloser::Seen> asked = closer.seenOf(QStringLiteral("QMessageBox"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).title, QStringLiteral("Delete"));
    QCOMPARE(asked.at(0).text, QStringLiteral("Do you Delete this program?"));
    // The delete payload is program number 1; the row empties once the page rereads its name.
    QTRY_COMPARE(payloadsOf(device, CODE_DELETE), QList<QByteArray>{QByteArray(1, 1)});
    QTRY_VERIFY(!device.programInUse(1));
    QTRY_COMPARE(rowName(0), QString());
    QCOMPARE(page()->programFlag(1), 0);

    // Disconnect.
    m_editor->runConnect();
    // A second runConnect toggles the link off.
    QTRY_COMPARE(m_editor->model()->isOnline(), 0);
}

// Reading program 0 writes its bytes into the shared image and emits EV_PROGRAM_LOADED once.
void ProgramTransfersTest::readingTheCurrentProgramFillsTheImage()
{
    startOnline(EditorFixture::Transport::Usb);
    const QByteArray program = storedProgram(0x55);
    m_editor->device().setProgramImage(0, program);
    EventRecorder events(m_editor->model());
    QVERIFY(page()->readProgramFromDevice(0));
    QCOMPARE(imageBytes(programImage), program);
    QCOMPARE(events.ofKind(EV_PROGRAM_LOADED).size(), 1);
    QCOMPARE(m_editor->model()->busyState(), 0);
}

// Filling the image with 0x22 first makes any stray write visible; program 3 goes only into the
// page's own buffer for that program, with no events.
void ProgramTransfersTest::readingAStoredProgramLeavesTheImage()
{
    startOnline(EditorFixture::Transport::Usb);
    const QByteArray program = storedProgram(0x66);
    m_editor->device().setProgramImage(3, program);
    programImage.fill(0x22);
    const ProgramImage before = programImage;
    EventRecorder events(m_editor->model());
    QVERIFY(page()->readProgramFromDevice(3));
    QCOMPARE(imageBytes(page()->programBuffer(3)), program);
    QVERIFY(programImage == before);
    QCOMPARE(events.count(EV_PROGRAM_LOADED), 0);
    QCOMPARE(events.count(EV_PROGRAM_RECEIVED), 0);
}

// A read of program 0 started while another program is being read (a read-back during
// "Save All Files") gives up behind the outer read's slow pages; the outer read goes on.
void ProgramTransfersTest::innerReadThatGivesUpLeavesTheOuterReadsPages()
{
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    const QByteArray program = storedProgram(0x3C);
    device.setProgramImage(5, program);
    // Slow enough that the outer read's pages outlast the inner read's patience.
    device.misbehaveOnCommand(CODE_READ_PAGE, QByteArray(1, 5), devsim::Fault::LateReply, 400);
    // innerRan proves the timer fired, and inner starts true, so only a real false return passes.
    bool innerRan = false;
    bool inner = true;
    // The single shot can fire during the outer call only because that call runs an event loop
    // while it waits for pages; the inner read starts inside it, 1500 after the outer read begins.
    QTimer::singleShot(1500, page(), [&] {
        innerRan = true;
        inner = page()->readProgramFromDevice(0, false);
    });
    const bool outer = page()->readProgramFromDevice(5, false);
    QVERIFY(innerRan);
    QVERIFY(!inner);
    QVERIFY(outer);
    QCOMPARE(imageBytes(page()->programBuffer(5)), program);
    // Requests whose first byte is 5 belong to the outer read; all 42 are still sent.
    QList<QByteArray> outerPages;
    for (const QByteArray &request : payloadsOf(device, CODE_READ_PAGE))
        if (request.at(0) == 5)
            outerPages.append(request);
    QCOMPARE(outerPages.size(), 42);
    QCOMPARE(m_editor->model()->busyState(), 0);
}

// Program numbers 20, 16 and -1 each read 42 pages, all addressed to program 1; the log is cleared
// each time so counts are per read.
void ProgramTransfersTest::programOutsideTheDeviceIsReadAsProgramOne()
{
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    for (int program : {20, 16, -1}) {
        device.clearLog();
        QVERIFY(page()->readProgramFromDevice(program));
        const QList<QByteArray> pages = payloadsOf(device, CODE_READ_PAGE);
        QCOMPARE(pages.size(), 42);
        for (const QByteArray &request : pages)
            QCOMPARE(int(request.at(0)), 1);
    }
}

// While a recall runs, a reader of program 0 (the channel bar's tick after a link change)
// must not put the current program over the recalled one; after the recall program 0 is
// taken again and stored programs are not.
void ProgramTransfersTest::recallShowsOnlyTheRecalledProgram()
{
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    const QByteArray recalled = storedProgram(0x11);
    const QByteArray current = storedProgram(0x77);
    device.setProgramImage(4, recalled);
    device.setProgramImage(0, current);
    device.setProgramImage(6, storedProgram(0x44));
    // The name read marks program 4 as stored, so its Recall button can act.
    m_editor->model()->readProgramName(4);
    QTRY_COMPARE(page()->programFlag(4), 1);
    list()->setCurrentCell(3, 0);

    // Ten after start, while the recall runs, this clears program 0's page flags and asks the
    // model for program 0, as another reader would.
    QTimer currentProgramReader;
    currentProgramReader.setSingleShot(true);
    currentProgramReader.setInterval(10);
    QObject::connect(&currentProgramReader, &QTimer::timeout, [this] {
        page()->clearPageFlags(0);
        m_editor->model()->readProgram(0, 0);
    });
    currentProgramReader.start();
    EventRecorder events(m_editor->model());
    button("btn_reload")->click();

    // Waits until program 0's read completes, then 100 more, so any late use of that reply would
    // have reached the image.
    QTRY_VERIFY(page()->isProgramComplete(0));
    QTest::qWait(100);
    QCOMPARE(imageBytes(programImage), recalled);
    QCOMPARE(events.count(EV_PROGRAM_LOADED), 1);

    // Afterwards, a stored program leaves the image alone, while program 0 replaces it with the
    // device's current program.
    QVERIFY(page()->readProgramFromDevice(6));
    QCOMPARE(imageBytes(programImage), recalled);
    QVERIFY(page()->readProgramFromDevice(0));
    QCOMPARE(imageBytes(programImage), device.currentProgram());
}

void ProgramTransfersTest::recallOfABrokenProgramLeavesDeviceAndImage()
{
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    QByteArray broken = storedProgram(0x12);
    // Zeroing byte 2686 (page 41, offset 62) is enough for the page to reject the program.
    broken[2686] = 0;
    device.setProgramImage(7, broken);
    m_editor->model()->readProgramName(7);
    QTRY_COMPARE(page()->programFlag(7), 1);
    list()->setCurrentCell(6, 0);
    programImage.fill(0x33);
    const ProgramImage before = programImage;
    const QByteArray currentBefore = device.currentProgram();
    EventRecorder events(m_editor->model());
    DialogCloser closer;

    button("btn_reload")->click();

    const QList<DialogCloser::Seen> boxes = closer.seenOf(QStringLiteral("QMessageBox"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).title, QStringLiteral("Error"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("Data is error."));
    // The only EV_PROGRAM_RECEIVED carries 0 and 0x5A; no load follows, and the image, the
    // device's current program and the recall count are unchanged.
    QCOMPARE(events.ofKind(EV_PROGRAM_RECEIVED), (QList<EventRecorder::Event>{{EV_PROGRAM_RECEIVED, 0, 0x5A}}));
    QCOMPARE(events.count(EV_PROGRAM_LOADED), 0);
    QVERIFY(programImage == before);
    QCOMPARE(device.receivedCount(CODE_RECALL), 0);
    QCOMPARE(device.currentProgram(), currentBefore);
    QCOMPARE(m_editor->model()->busyState(), 0);
}

// Each of the 42 write payloads is the program number, the page index, then that page's 64 bytes:
// page 3 carries bytes 192 to 255.
void ProgramTransfersTest::writeSendsEveryPageAndTheDeviceKeepsIt()
{
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    const QByteArray program = storedProgram(0x5C);
    QVERIFY(page()->writeProgramToDevice(imageOf(program), 9));
    const QList<QByteArray> pages = payloadsOf(device, CODE_WRITE_PAGE);
    QCOMPARE(pages.size(), 42);
    for (int page = 0; page < 42; ++page)
        QCOMPARE(pages.at(page), QByteArray(1, 9) + char(page) + program.mid(page * 64, 64));
    QCOMPARE(device.programImage(9), program);
}

// On the serial line an unanswered command fails alone, without ending the link: the
// write must see that the page was not taken.
void ProgramTransfersTest::writeThatIsNotAcknowledgedFails()
{
    // With these two faults set, page index 5 is the last write sent (6 in all) and the call
    // returns false.
    startOnline(EditorFixture::Transport::Serial);
    devsim::DeviceEmulator &device = m_editor->device();
    device.misbehaveOnCode(CODE_WRITE_PAGE, devsim::Fault::LateReply, 0, 5);
    device.misbehaveOnCode(CODE_WRITE_PAGE, devsim::Fault::NoReply);
    QVERIFY(!page()->writeProgramToDevice(imageOf(storedProgram(0x21)), 8));
    const QList<QByteArray> pages = payloadsOf(device, CODE_WRITE_PAGE);
    QCOMPARE(pages.size(), 6);
    QCOMPARE(int(pages.last().at(1)), 5);
}

// No answer is set for the name dialog, so it closes without OK; even after 100 more, nothing has
// reached the device.
void ProgramTransfersTest::cancelledNameDialogSendsNothing()
{
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    device.clearLog();
    DialogCloser closer;
    button("btn_save")->click();
    QCOMPARE(closer.seenOf(QStringLiteral("DialogInputStr")).size(), 1);
    QTest::qWait(100);
    QCOMPARE(device.receivedCount(), 0);
}

// Answering No deletes nothing but still rereads all 15 names; program 1 stays stored and row 0
// stays current.
void ProgramTransfersTest::deleteAllAnsweredNoOnlyRefreshes()
{
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    device.clearLog();
    DialogCloser closer;
    closer.clickNext(QStringLiteral("No"));
    button("btn_delete_all")->click();
    const QList<DialogCloser::Seen> asked = closer.seenOf(QStringLiteral("QMessageBox"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).text, QStringLiteral("Delete All program?"));
    QTRY_COMPARE(device.receivedCount(CODE_READ_NAME), 15);
    QCOMPARE(device.receivedCount(CODE_DELETE), 0);
    QVERIFY(device.programInUse(1));
    QCOMPARE(list()->currentRow(), 0);
    QCOMPARE(m_editor->model()->busyState(), 0);
}

// In the Chinese interface the box's title, question and Yes button are Chinese; programs 1 to 15
// are each deleted by one command, in order.
void ProgramTransfersTest::deleteAllEmptiesEveryProgram()
{
    startOnline(EditorFixture::Transport::Usb);
    devsim::DeviceEmulator &device = m_editor->device();
    m_editor->model()->setChineseUi(true);
    DialogCloser closer;
    closer.clickNext(QStringLiteral("是"));
    button("btn_delete_all")->click();
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).at(0).title, QStringLiteral("删除"));
    QCOMPARE(closer.seenOf(QStringLiteral("QMessageBox")).at(0).text, QStringLiteral("删除全部程式?"));
    QList<QByteArray> deleted;
    for (int program = 1; program <= 15; ++program)
        deleted.append(QByteArray(1, char(program)));
    QCOMPARE(payloadsOf(device, CODE_DELETE), deleted);
    for (int program = 1; program <= 15; ++program)
        QVERIFY(!device.programInUse(program));
    QTRY_COMPARE(rowName(0), QString());
    QCOMPARE(page()->programFlag(1), 0);
    QCOMPARE(m_editor->model()->busyState(), 0);
}

// QTEST_MAIN builds the application and runs each private slot, and the .moc include is required
// for the Q_OBJECT class defined here.
QTEST_MAIN(ProgramTransfersTest)
#include "tst_programtransfers.moc"

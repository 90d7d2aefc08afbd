// The service dialog in the editor as start-up builds it: opened by the page host, a
// picture chosen through the file dialog, the logo uploaded to the device emulator over
// USB and the serial line, and what the user is told when the device does not take it.
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/CProtocol.h"
#include "pages/setup/Dialogsec.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/LogoReference.h"
#include "support/NamedPipe.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <memory>

// Registers the fixture's transport enum and the emulator's fault enum with QMetaType, so they can
// be columns in the data tables below and be read back with QFETCH.
Q_DECLARE_METATYPE(EditorFixture::Transport)
Q_DECLARE_METATYPE(devsim::Fault)

namespace {

// The command code under which the emulator counts and faults logo page writes. Every upload check
// that says "16" counts commands with this code.
constexpr int CODE_LOGO_PAGE = 18;
// The trailing spaces belong to the text. Boxes are compared as whole strings, so a trimmed copy
// would never match a confirmation.
const QString kSetOk = QStringLiteral("Set OK!          ");

// Copies the dialog's logo bitmap into a QByteArray so QCOMPARE can print a difference. The size
// is narrowed to int, which QByteArray's constructor needs.
QByteArray bytesOf(const Dialogsec::LogoBitmap &logo)
{
    return QByteArray(reinterpret_cast<const char *>(logo.data()), int(logo.size()));
}

// Light and dark areas in every band, so that a page sent in the wrong place shows.
QImage stripes()
{
    // Width 150 and height 70 are both larger than the 128 by 64 preview label. The colour flips
    // every 3 columns and every 5 rows. For example, (0,0) gives 0 and is blue, (3,0) gives 1 and
    // is white, and (3,5) gives 2 and is blue again.
    QImage image(150, 70, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x / 3 + y / 5) % 2 ? qRgb(255, 255, 255) : qRgb(30, 90, 200));
    return image;
}

// Builds the device's whole logo by reading its pages in order. A blank device gives 1024 zero
// bytes, which replyBytesDecideTheConfirmation compares against.
QByteArray logoOfDevice(const devsim::DeviceEmulator &device)
{
    QByteArray logo;
    // Page order matters: a page stored in the wrong slot moves its bytes and makes the comparison
    // with referenceLogo fail.
    for (int page = 0; page < 16; ++page)
        logo.append(device.logoPage(page));
    return logo;
}

// Wraps the closer's own file choice. It can delete the file at once after it is chosen, so the
// dialog's read finds nothing there; badFileKeepsLogoAndPreview uses this for its "gone" row.
DialogCloser::Answer chooseFile(const QString &path, bool removeAfterChoosing = false)
{
    return [path, removeAfterChoosing](QDialog *dialog) {
        DialogCloser::chooseFile(path)(dialog);
        if (removeAfterChoosing)
            QFile::remove(path);
    };
}

// Joins each box as "title|text", so one QStringList comparison checks both the title and the
// message, and also their count and order.
QStringList textsOf(const QList<DialogCloser::Seen> &seen)
{
    QStringList texts;
    for (const DialogCloser::Seen &box : seen)
        texts.append(box.title + QLatin1Char('|') + box.text);
    return texts;
}

} // namespace

class ServiceDialogTest : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by start() for each test and reset in cleanup(). No editor, emulator or answered
    // dialog carries over from one test to the next.
    std::unique_ptr<EditorFixture> m_editor;
    std::unique_ptr<DialogCloser> m_closer;
    // Lives for the whole test case. It holds the striped picture and the bad files that
    // badFileKeepsLogoAndPreview writes.
    QTemporaryDir m_dir;
    // Set once in initTestCase. Every load() of "the picture" reads this file.
    QString m_picture;

    // With online set, the fixture connects before the test body runs. Tests that start offline
    // check what the dialog does with no device.
    void start(EditorFixture::Transport transport, bool online, bool chinese = false)
    {
        m_editor = std::make_unique<EditorFixture>(transport, chinese);
        m_closer = std::make_unique<DialogCloser>();
        QVERIFY(m_editor->ready());
        if (online)
            QVERIFY(m_editor->goOnline());
    }
    CWidgetDevice *host() const { return m_editor->window()->widget; }
    // Opens the dialog the way the maker's staff do; the closer ends its modal run.
    Dialogsec *open()
    {
        // open() returns only after the closer has ended the modal run. Callers therefore inspect
        // a dialog that is already closed, unless they queued an answer that looks at it while it
        // is shown.
        for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
            QTest::keyClick(host(), key);
        return host()->findChild<Dialogsec *>();
    }
    // qFatal stops the whole run when a name is missing. A renamed widget then fails at once, with
    // its name, instead of crashing on a null pointer.
    template <typename T> static T *child(Dialogsec *dialog, const char *name)
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    static void click(Dialogsec *dialog, const char *button) { child<QPushButton>(dialog, button)->click(); }
    void load(Dialogsec *dialog, const QString &path)
    {
        // The answer must be queued before the click, because the file dialog runs modally inside
        // the click and would otherwise block.
        m_closer->answerNext(QStringLiteral("QFileDialog"), chooseFile(path));
        click(dialog, "btnfileopen");
    }
    QStringList boxes() const { return textsOf(m_closer->seenOf(QStringLiteral("QMessageBox"))); }
    // Counts only exact confirmation boxes. Any failure box or differently spaced text adds
    // nothing to the count.
    int setOkCount() const { return int(boxes().count(QStringLiteral("LOGO|") + kSetOk)); }
    // Waits for the upload's verdict, then lets whatever the link still announces arrive.
    bool waitForVerdict(Dialogsec *dialog)
    {
        // Polls for up to 20 s and returns false on timeout, so each caller wraps it in QVERIFY.
        const bool ended = QTest::qWaitFor([&] { return !dialog->isUploadOutstanding(); }, 20000);
        QCoreApplication::processEvents();
        return ended;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // All tests read the same file. It is written once here, so no test can change another's
        // picture.
        m_picture = m_dir.filePath("stripes.png");
        QVERIFY(stripes().save(m_picture, "png"));
    }
    void cleanup()
    {
        // The closer is dropped before the fixture. Each test then starts with no queued answers
        // and no seen boxes.
        m_closer.reset();
        m_editor.reset();
    }

    void formAsBuilt();
    void buttonsFollowTheLanguageWithinATick_data();
    void buttonsFollowTheLanguageWithinATick();
    void hostReusesOneDialogAndEachOpeningStartsBlank();
    void filterOffersTheFourPatterns_data();
    void filterOffersTheFourPatterns();
    void badFileKeepsLogoAndPreview_data();
    void badFileKeepsLogoAndPreview();
    void uploadLeavesTheLogoInTheDevice_data();
    void uploadLeavesTheLogoInTheDevice();
    void pageNotAcknowledgedIsReported_data();
    void pageNotAcknowledgedIsReported();
    void unplugMidUploadIsReported();
    void pagesTheLinkRefusesEndTheUpload();
    void offlineChangeWarnsAndSendsNothing_data();
    void offlineChangeWarnsAndSendsNothing();
    void outstandingUploadKeepsItsPictureAndIgnoresChange();
    void replyBytesDecideTheConfirmation();
    void acknowledgementsWithoutUploadShowNothing();
    void destroyedDialogLeavesTheModel();
};

void ServiceDialogTest::formAsBuilt()
{
    // Starts offline with a Chinese editor. The table below expects the Chinese button texts, and
    // opening the dialog needs no device.
    start(EditorFixture::Transport::Usb, false, true);
    Dialogsec *dialog = open();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), host());
    QCOMPARE(dialog->size(), QSize(645, 270));
    QVERIFY(dialog->windowTitle().isEmpty());
    // The first window the closer saw is the service dialog itself. No other dialog came before
    // it.
    QCOMPARE(m_closer->seen().at(0).className, QStringLiteral("Dialogsec"));

    auto *group = child<QGroupBox>(dialog, "groupBox");
    struct Control
    {
        const char *name;
        QWidget *parent;
        QRect geometry;
        const char *text;
    };
    // Each entry gives the widget name, its expected parent, its geometry in that parent, and its
    // shown text. For groupBox the text is its title, and label_6 starts with no text.
    const Control controls[] = {
        {"groupBox", dialog, {10, 13, 221, 206}, "LOGO"},      {"label_6", group, {30, 20, 128, 64}, ""},
        {"btnfileopen", group, {30, 175, 71, 20}, "打开文件"}, {"btnOkk", group, {120, 175, 61, 20}, "修改"},
        {"btnCancell", dialog, {200, 235, 51, 20}, "关闭"},
    };
    for (const Control &control : controls) {
        QWidget *widget = child<QWidget>(dialog, control.name);
        QCOMPARE(widget->parentWidget(), control.parent);
        QCOMPARE(widget->geometry(), control.geometry);
        QString text;
        if (auto *button = qobject_cast<QPushButton *>(widget))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else
            text = group->title();
        QCOMPARE(text, QString::fromUtf8(control.text));
    }
    // Before any picture is loaded, the preview shows no pixmap.
    QVERIFY(child<QLabel>(dialog, "label_6")->pixmap().isNull());

    // The close button ends the modal run.
    m_closer->answerNext(QStringLiteral("Dialogsec"), [](QDialog *shown) {
        // This runs while the dialog is modal. Clicking close must end that run with a rejection,
        // which the two checks after open() confirm.
        child<QPushButton>(static_cast<Dialogsec *>(shown), "btnCancell")->click();
    });
    open();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void ServiceDialogTest::buttonsFollowTheLanguageWithinATick_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("english editor") << false;
    QTest::newRow("chinese editor") << true;
}

void ServiceDialogTest::buttonsFollowTheLanguageWithinATick()
{
    QFETCH(bool, chinese);
    start(EditorFixture::Transport::Usb, false, chinese);
    // Built directly rather than through open(), so it never runs modally. It has to be detached
    // and deleted by hand at the end.
    auto *dialog = new Dialogsec(host());
    const auto texts = [dialog] {
        return QStringList{
            child<QPushButton>(dialog, "btnfileopen")->text(), child<QPushButton>(dialog, "btnOkk")->text(),
            child<QPushButton>(dialog, "btnCancell")->text(), child<QGroupBox>(dialog, "groupBox")->title()};
    };
    const QStringList english = {"Open file", "Change", "Close", "LOGO"};
    const QStringList chineseTexts = {QString::fromUtf8("打开文件"), QString::fromUtf8("修改"),
                                      QString::fromUtf8("关闭"), "LOGO"};
    // Straight after construction both rows show the Chinese texts, whatever the editor's
    // language. Only a model tick applies the language.
    QCOMPARE(texts(), chineseTexts);

    IDEVICE *model = m_editor->model();
    // One timeout tick is enough for the dialog to take the model's language. That is the "within
    // a tick" of the test's name.
    model->notifyTimeOut();
    QCOMPARE(texts(), chinese ? chineseTexts : english);
    // Flipping the language applies nothing until the next tick. The comparison after that tick
    // expects the other set.
    model->setChineseUi(!chinese);
    model->notifyTimeOut();
    QCOMPARE(texts(), chinese ? english : chineseTexts);
    // The dialog is taken off the model before it is deleted, so later ticks do not reach it.
    model->detach(dialog);
    delete dialog;
}

void ServiceDialogTest::hostReusesOneDialogAndEachOpeningStartsBlank()
{
    start(EditorFixture::Transport::Usb, false);
    Dialogsec *dialog = open();
    // Shown without a modal run, so load() can run and its results can be read while the dialog
    // stays open.
    dialog->show();
    load(dialog, m_picture);
    QCOMPARE(bytesOf(dialog->currentLogo()), referenceLogo(QImage(m_picture)));
    QCOMPARE(child<QLabel>(dialog, "label_6")->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             QImage(m_picture).convertToFormat(QImage::Format_RGB32));
    dialog->hide();

    QByteArray logoWhenOpened;
    bool previewWhenOpened = true;
    // This runs while the reopened dialog is shown. It records the logo and preview at that
    // moment, then rejects so open() can return.
    m_closer->answerNext(QStringLiteral("Dialogsec"), [&](QDialog *shown) {
        auto *again = static_cast<Dialogsec *>(shown);
        logoWhenOpened = bytesOf(again->currentLogo());
        previewWhenOpened = !child<QLabel>(again, "label_6")->pixmap().isNull();
        shown->reject();
    });
    // The host hands back the very same object and keeps exactly one such child. Reopening clears
    // its state rather than building a new dialog.
    QCOMPARE(open(), dialog);
    QCOMPARE(host()->findChildren<Dialogsec *>().size(), 1);
    // The 1024 zero bytes are the same blank logo that a never-loaded dialog holds.
    QCOMPARE(logoWhenOpened, QByteArray(1024, '\0'));
    QVERIFY(!previewWhenOpened);
}

void ServiceDialogTest::filterOffersTheFourPatterns_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("filter");
    QTest::newRow("english") << false << "single program File (*.bmp *.jpg *.png *.JPEG)";
    QTest::newRow("chinese") << true << QString::fromUtf8("打开图形文件 (*.bmp *.jpg *.png *.JPEG)");
}

void ServiceDialogTest::filterOffersTheFourPatterns()
{
    QFETCH(bool, chinese);
    QFETCH(QString, filter);
    start(EditorFixture::Transport::Usb, false, chinese);
    Dialogsec *dialog = open();
    QStringList offered;
    QStringList patterns;
    m_closer->answerNext(QStringLiteral("QFileDialog"), [&](QDialog *shown) {
        // A QFileSystemModel child exists only in Qt's widget-based file dialog. This check
        // therefore also shows that the dialog is not a native one.
        auto *files = qobject_cast<QFileDialog *>(shown);
        offered = files->nameFilters();
        // What the dialog matches file names with.
        patterns = files->findChild<QFileSystemModel *>()->nameFilters();
        files->reject();
    });
    click(dialog, "btnfileopen");
    // The label the user sees must match the editor's language.
    QCOMPARE(offered, QStringList{filter});
    // The patterns the model actually matches with. The upper-case "*.JPEG" is kept exactly as
    // listed.
    QCOMPARE(patterns, (QStringList{"*.bmp", "*.jpg", "*.png", "*.JPEG"}));
    // Nothing chosen, nothing changes.
    QCOMPARE(bytesOf(dialog->currentLogo()), QByteArray(1024, '\0'));
    QCOMPARE(m_closer->seenOf(QStringLiteral("QMessageBox")).size(), 0);
}

void ServiceDialogTest::badFileKeepsLogoAndPreview_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not a picture") << "text";
    QTest::newRow("gone before it was read") << "gone";
    QTest::newRow("named pipe") << "pipe";
    // Running as root would make the "locked" row pass for the wrong reason.
    if (geteuid() != 0) // root reads every file
        QTest::newRow("not readable") << "locked";
}

void ServiceDialogTest::badFileKeepsLogoAndPreview()
{
    QFETCH(QString, kind);
    start(EditorFixture::Transport::Usb, false);
    Dialogsec *dialog = open();
    load(dialog, m_picture);
    // cacheKey identifies this very pixmap. An unchanged key later shows the preview was never
    // replaced, not merely redrawn alike.
    const QByteArray logo = bytesOf(dialog->currentLogo());
    const qint64 preview = child<QLabel>(dialog, "label_6")->pixmap().cacheKey();

    // Every bad file carries a .png name, so the file name alone cannot reject it; only reading it
    // can.
    const QString path = m_dir.filePath(kind + ".png");
    std::unique_ptr<NamedPipe> pipe;
    if (kind == "pipe") {
        QVERIFY((pipe = std::make_unique<NamedPipe>(path))->isValid());
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no pixels here\n");
        file.close();
        // Leaves only write permission for the owner, so opening the file for reading fails.
        if (kind == "locked")
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    }
    // For "gone", the file exists when chosen and is removed before the dialog reads it.
    m_closer->answerNext(QStringLiteral("QFileDialog"), chooseFile(path, kind == "gone"));
    click(dialog, "btnfileopen");

    QString reason;
    if (kind == "pipe") {
        // The dialog must not have opened the pipe for reading. A FIFO opened for reading blocks
        // until a writer appears.
        QVERIFY(!pipe->readerWasHeld());
        reason = QStringLiteral("Not a regular file");
    } else if (kind == "text") {
        // The expected reason comes from Qt's own reader on the same file. The message then
        // matches whatever this platform's Qt reports for content that is not an image.
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        QVERIFY(reader.read().isNull());
        reason = reader.errorString();
    } else {
        // The "gone" and "locked" rows both fail at open. QFile's error text is the reason the box
        // must quote.
        QFile unreadable(path);
        QVERIFY(!unreadable.open(QIODevice::ReadOnly));
        reason = unreadable.errorString();
    }
    QVERIFY(!reason.isEmpty());
    // Exactly one box, with the path and the reason filled into a fixed sentence ending in a full
    // stop.
    QCOMPARE(boxes(), QStringList{QStringLiteral("Read File|Cannot read file %1: %2.").arg(path, reason)});
    QCOMPARE(m_closer->seenOf(QStringLiteral("QMessageBox")).at(0).title, QStringLiteral("Read File"));
    QCOMPARE(bytesOf(dialog->currentLogo()), logo);
    QCOMPARE(child<QLabel>(dialog, "label_6")->pixmap().cacheKey(), preview);
    QFile::remove(path);
}

void ServiceDialogTest::uploadLeavesTheLogoInTheDevice_data()
{
    QTest::addColumn<EditorFixture::Transport>("transport");
    QTest::newRow("usb") << EditorFixture::Transport::Usb;
    QTest::newRow("serial") << EditorFixture::Transport::Serial;
}

void ServiceDialogTest::uploadLeavesTheLogoInTheDevice()
{
    QFETCH(EditorFixture::Transport, transport);
    start(transport, true);
    devsim::DeviceEmulator &device = m_editor->device();
    // Clears the log left by connecting, so receivedCommands() starts at the first logo page and
    // index 0 means page 0.
    device.clearLog();
    Dialogsec *dialog = open();
    load(dialog, m_picture);
    click(dialog, "btnOkk");
    QVERIFY(waitForVerdict(dialog));

    QCOMPARE(logoOfDevice(device), referenceLogo(QImage(m_picture)));
    QCOMPARE(device.receivedCount(CODE_LOGO_PAGE), 16);
    // The first payload byte of the n-th command is n. The pages go out in order, 0 to 15.
    for (int page = 0; page < 16; ++page)
        QCOMPARE(int(static_cast<unsigned char>(device.receivedCommands().at(page).payload.at(0))), page);
    QCOMPARE(boxes(), QStringList{QStringLiteral("LOGO|") + kSetOk});
    // Once the verdict is in, the model reports no busy state, so the editor's other work is not
    // held up.
    QCOMPARE(m_editor->model()->busyState(), 0);
}

void ServiceDialogTest::pageNotAcknowledgedIsReported_data()
{
    QTest::addColumn<devsim::Fault>("fault");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("message");
    const QString english = "LOGO|The logo was not set: 1 of 16 pages were not acknowledged.";
    const QString chinese = QString::fromUtf8("LOGO|LOGO未设置：16页中有1页设备未确认。");
    QTest::newRow("no reply") << devsim::Fault::NoReply << false << english;
    QTest::newRow("bad checksum") << devsim::Fault::BadChecksum << false << english;
    QTest::newRow("no reply, chinese") << devsim::Fault::NoReply << true << chinese;
}

void ServiceDialogTest::pageNotAcknowledgedIsReported()
{
    QFETCH(devsim::Fault, fault);
    QFETCH(bool, chinese);
    QFETCH(QString, message);
    // On the serial line a page without a valid answer fails alone; the link stays.
    start(EditorFixture::Transport::Serial, true, chinese);
    Dialogsec *dialog = open();
    load(dialog, m_picture);
    // Faults only the write whose payload is the single byte 7, so just one page of the 16 fails.
    m_editor->device().misbehaveOnCommand(CODE_LOGO_PAGE, QByteArray(1, 7), fault, 0, 1);
    click(dialog, "btnOkk");
    QVERIFY(waitForVerdict(dialog));
    QCOMPARE(boxes(), QStringList{message});
    // One bad page leaves the device online, unlike the USB unplug case.
    QCOMPARE(m_editor->model()->isOnline(), 1);

    // The marks of a judged upload bring no late confirmation.
    for (int reply = 0; reply < 10; ++reply)
        m_editor->model()->notifyRefresh(EV_LOGO_PAGE_ACK, reply, WRITE_ACKNOWLEDGED);
    // Lets any late confirmation arrive before the count, so a box shown by these fake
    // acknowledgements would be caught.
    QCoreApplication::processEvents();
    QCOMPARE(setOkCount(), 0);
}

void ServiceDialogTest::unplugMidUploadIsReported()
{
    start(EditorFixture::Transport::Usb, true);
    Dialogsec *dialog = open();
    load(dialog, m_picture);
    // Pages 0 to 4 are taken; the device goes away at page 5 and the rest is dropped.
    m_editor->device().misbehaveOnCommand(CODE_LOGO_PAGE, QByteArray(1, 5), devsim::Fault::Unplug, 0, 1);
    click(dialog, "btnOkk");
    QVERIFY(waitForVerdict(dialog));
    // 16 pages minus the 5 taken gives the 11 the message reports.
    QVERIFY(boxes().contains("LOGO|The logo was not set: 11 of 16 pages were not acknowledged."));
    QCOMPARE(setOkCount(), 0);
    // Exactly pages 0 to 4 reached the device; nothing after the unplug got through.
    QCOMPARE(m_editor->device().receivedCount(CODE_LOGO_PAGE), 5);
    QCOMPARE(m_editor->model()->isOnline(), 0);
}

void ServiceDialogTest::pagesTheLinkRefusesEndTheUpload()
{
    start(EditorFixture::Transport::Usb, true);
    Dialogsec *dialog = open();
    load(dialog, m_picture);
    devsim::DeviceEmulator &device = m_editor->device();
    // The link's queue has room for pages 0 to 4 only; the other eleven are refused.
    QVERIFY(m_editor->fillLinkQueue(1500, 5));
    click(dialog, "btnOkk");
    QVERIFY(waitForVerdict(dialog));
    // The number of fillers the emulator has to receive before the queue has drained.
    const int fillers = 1 + CProtocol::QUEUE_LIMIT - 5;
    QTRY_COMPARE(device.receivedCount(EditorFixture::FILLER_CODE), fillers);
    QTRY_COMPARE(device.receivedCount(CODE_LOGO_PAGE), 5);
    // Gives any late box time to appear, so the single-box check below would catch a second
    // message.
    QTest::qWait(200);
    // 5 pages got through and 11 were refused, so the same count appears as in the unplug case.
    QCOMPARE(boxes(), QStringList{"LOGO|The logo was not set: 11 of 16 pages were not acknowledged."});
    QCOMPARE(m_editor->model()->busyState(), 0);

    // Nothing is left waiting: the same button uploads the whole logo.
    click(dialog, "btnOkk");
    QVERIFY(waitForVerdict(dialog));
    QCOMPARE(setOkCount(), 1);
    QCOMPARE(boxes().size(), 2);
    QCOMPARE(logoOfDevice(device), referenceLogo(QImage(m_picture)));
}

void ServiceDialogTest::offlineChangeWarnsAndSendsNothing_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("message");
    QTest::newRow("english") << false << "LOGO|The device is not connected; nothing was sent.";
    QTest::newRow("chinese") << true << QString::fromUtf8("LOGO|设备未连接，未发送。");
}

void ServiceDialogTest::offlineChangeWarnsAndSendsNothing()
{
    QFETCH(bool, chinese);
    QFETCH(QString, message);
    start(EditorFixture::Transport::Usb, false, chinese);
    Dialogsec *dialog = open();
    load(dialog, m_picture);
    click(dialog, "btnOkk");
    // The warning appears during the click itself, with no waiting. Offline, the dialog decides at
    // once.
    QCOMPARE(boxes(), QStringList{message});
    QCOMPARE(m_closer->seenOf(QStringLiteral("QMessageBox")).at(0).title, QStringLiteral("LOGO"));
    QVERIFY(!dialog->isUploadOutstanding());
    // No command of any code reached the emulator.
    QCOMPARE(m_editor->device().receivedCount(), 0);
    QCOMPARE(m_editor->model()->busyState(), 0);

    // Nothing was left waiting: once online, the same button uploads.
    QVERIFY(m_editor->goOnline());
    click(dialog, "btnOkk");
    QVERIFY(waitForVerdict(dialog));
    QCOMPARE(setOkCount(), 1);
}

void ServiceDialogTest::outstandingUploadKeepsItsPictureAndIgnoresChange()
{
    start(EditorFixture::Transport::Usb, true);
    Dialogsec *dialog = open();
    load(dialog, m_picture);
    const QByteArray logo = bytesOf(dialog->currentLogo());
    // Makes the logo page replies come late, so the upload is still outstanding when the next
    // steps run.
    m_editor->device().misbehaveOnCode(CODE_LOGO_PAGE, devsim::Fault::LateReply, 600, 1);
    click(dialog, "btnOkk");
    // The upload counts as outstanding right after the click, before any reply.
    QVERIFY(dialog->isUploadOutstanding());

    // The second click comes while the first upload is still waiting.
    click(dialog, "btnOkk");
    // Reopening during an upload keeps the loaded logo and preview. This is unlike the blank
    // reopen in hostReusesOneDialogAndEachOpeningStartsBlank.
    QCOMPARE(open(), dialog);
    QCOMPARE(bytesOf(dialog->currentLogo()), logo);
    QVERIFY(!child<QLabel>(dialog, "label_6")->pixmap().isNull());

    QVERIFY(waitForVerdict(dialog));
    // Exactly 16 page writes, not 32. The second click sent nothing.
    QCOMPARE(m_editor->device().receivedCount(CODE_LOGO_PAGE), 16);
    QCOMPARE(setOkCount(), 1);
}

void ServiceDialogTest::replyBytesDecideTheConfirmation()
{
    start(EditorFixture::Transport::Usb, true);
    Dialogsec *dialog = open();
    // Every page is answered, but never with a page number the confirmation needs.
    m_editor->device().overrideReply(CODE_LOGO_PAGE, QByteArray(1, '\x20'));
    click(dialog, "btnOkk");
    QVERIFY(waitForVerdict(dialog));
    QCOMPARE(m_editor->device().receivedCount(CODE_LOGO_PAGE), 16);
    // No box at all: neither a confirmation nor a failure message.
    QCOMPARE(boxes(), QStringList());
    // A blank logo went out: nothing had been loaded.
    QCOMPARE(logoOfDevice(m_editor->device()), QByteArray(1024, '\0'));
}

void ServiceDialogTest::acknowledgementsWithoutUploadShowNothing()
{
    start(EditorFixture::Transport::Usb, false);
    Dialogsec *dialog = open();
    IDEVICE *model = m_editor->model();
    // Two rounds of acknowledgements, counting down from 8 to 0, with no upload having started.
    for (int round = 0; round < 2; ++round)
        for (int reply = 8; reply >= 0; --reply)
            model->notifyRefresh(EV_LOGO_PAGE_ACK, reply, WRITE_ACKNOWLEDGED);
    // Also delivers a link loss, which on its own brings the tool bar's warning.
    model->notifyRefresh(EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG);
    QCoreApplication::processEvents();
    // The tool bar warns of the lost link; the dialog says nothing.
    QCOMPARE(boxes().filter(QRegularExpression("^LOGO\\|")), QStringList());
    QVERIFY(!dialog->isUploadOutstanding());
}

void ServiceDialogTest::destroyedDialogLeavesTheModel()
{
    start(EditorFixture::Transport::Usb, false);
    auto *dialog = new Dialogsec(host());
    // Deleted without a detach call first.
    delete dialog;
    // Returns false here because the dialog is already gone from the model.
    QVERIFY(!m_editor->model()->detach(dialog));
    // The test passes only if these notifications do not reach the deleted dialog.
    m_editor->model()->notifyRefresh(EV_LOGO_PAGE_ACK, 0, WRITE_ACKNOWLEDGED);
    m_editor->model()->notifyTimeOut();
}

QTEST_MAIN(ServiceDialogTest)
#include "tst_servicedialog.moc"

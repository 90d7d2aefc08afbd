// The connect procedures of the tool bar against the device emulator, over USB (behind
// the hidapi double) and over a serial line (a pseudo-terminal that is COM1): what they
// send, the progress they show, what they leave in the model, and the second call that
// drops the link again.
#include "app/CNOVARIK.h"
#include "app/PagePointers.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "link/CRemoteDevice.h"
#include "link/IPROTOCOL.h"
#include "link/ISerialPort.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"
#include "shell/CMainWindow.h"
#include "shell/CWidgetDevice.h"
#include "shell/FormChTool.h"
#include "shell/FormToolButton.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/EventRecorder.h"
#include "support/ProgressRecorder.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(EditorFixture::Transport)

namespace {

constexpr int CODE_PING = 1;
constexpr int CODE_CONNECT = 2;
constexpr int CODE_DISCONNECT = 3;
constexpr int CODE_READ_IR = 213;
constexpr int CODE_READ_RS232 = 215;
constexpr int CODE_READ_PAGE = 241;
constexpr int CODE_GET_RECALL_VOLUME = 248;

// The commands a connect exchanges with the device; other pages' ticks may add their own.
QList<int> connectCodes(const devsim::DeviceEmulator &device)
{
    static const QList<int> relevant = {CODE_PING,       CODE_CONNECT,   CODE_DISCONNECT,       CODE_READ_IR,
                                        CODE_READ_RS232, CODE_READ_PAGE, CODE_GET_RECALL_VOLUME};
    QList<int> codes;
    for (int code : device.receivedCodes())
        if (relevant.contains(code))
            codes.append(code);
    return codes;
}

// A program the editor cannot have made up: the factory image with marks in its pages.
QByteArray markedImage(char mark)
{
    QByteArray image = devsim::DeviceEmulator::factoryImage();
    for (int page = 1; page < 41; ++page)
        image[page * 64 + 7] = static_cast<char>(mark + page);
    return image;
}

QByteArray imageBytes(const ProgramImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), int(image.size()));
}

QPushButton *connectButton(FormToolButton *toolBar)
{
    return toolBar->findChild<QPushButton *>(QStringLiteral("btnConnect"));
}

QAction *action(FormToolButton *toolBar, int index)
{
    return connectButton(toolBar)->menu()->actions().at(index);
}

} // namespace

class ConnectTest : public QObject
{
    Q_OBJECT

private slots:
    void transports_data();

    void connectReadsTheDeviceAndShowsItsProgram_data() { transports_data(); }
    void connectReadsTheDeviceAndShowsItsProgram();
    void connectWhileOnlineDropsTheLink_data() { transports_data(); }
    void connectWhileOnlineDropsTheLink();
    void startUpConnectLoadsTheProgram();
    void serialLineAcceptsItsOwnVersion();
    void serialPortThatWillNotOpenEndsTheProcedure();
    void onlineButtonDuringAConnectIsIgnored();
};

void ConnectTest::transports_data()
{
    QTest::addColumn<EditorFixture::Transport>("transport");
    QTest::newRow("usb") << EditorFixture::Transport::Usb;
    QTest::newRow("serial") << EditorFixture::Transport::Serial;
}

void ConnectTest::connectReadsTheDeviceAndShowsItsProgram()
{
    QFETCH(EditorFixture::Transport, transport);
    EditorFixture editor(transport);
    QVERIFY(editor.ready());
    const bool usb = transport == EditorFixture::Transport::Usb;
    devsim::DeviceEmulator &device = editor.device();
    const QByteArray program = markedImage(0x20);
    device.setProgramImage(0, program);
    device.setRecallVolumeMode(1);
    QByteArray rs232(70, '\0');
    for (int i = 0; i < 70; ++i)
        rs232[i] = static_cast<char>(0x30 + i);
    device.setRs232CodeTable(rs232);
    appObject->m_currentIsProgramOne = 0;
    programImage.fill(0);

    EventRecorder events(editor.model());
    DialogCloser closer;
    ProgressRecorder progress;
    editor.runConnect();

    QVERIFY2(closer.seenOf(QStringLiteral("QMessageBox")).isEmpty(), "a successful connect shows no message");
    QCOMPARE(editor.model()->isOnline(), 1);

    // The device is asked, in order: (serial: the port search's ping,) connect, both code
    // tables, the recall-volume mode, then program 0 after asking the mode once more,
    // page by page.
    QList<int> expected;
    if (!usb)
        expected << CODE_PING;
    expected << CODE_CONNECT << CODE_READ_RS232 << CODE_READ_IR << CODE_GET_RECALL_VOLUME << CODE_GET_RECALL_VOLUME;
    for (int page = 0; page < 42; ++page)
        expected << CODE_READ_PAGE;
    QCOMPARE(connectCodes(device), expected);
    int page = 0;
    for (const devsim::ReceivedCommand &command : device.receivedCommands())
        if (command.code == CODE_READ_PAGE)
            QCOMPARE(command.payload, QByteArray::fromRawData("\0", 1) + char(page++));

    // Progress: the set-up, the tables, the mode, the program, done, and the closing
    // steps' final value. The serial search counts its rounds in between, until the
    // device answers (often before the first round).
    const QList<int> tail = {3, 70, 80, 85, 90, 100, 100};
    const QList<int> values = progress.values();
    if (usb) {
        QCOMPARE(values, QList<int>{100} + tail);
    } else {
        const std::unique_ptr<char[]> shown(QTest::toString(values));
        QVERIFY2(values.size() >= tail.size() + 2, shown.get());
        QCOMPARE(values.first(), 100);
        QCOMPARE(values.mid(values.size() - tail.size() - 1), QList<int>{100} + tail);
        const QList<int> search = values.mid(1, values.size() - tail.size() - 2);
        for (int i = 0; i < search.size(); ++i)
            QCOMPARE(search.at(i), i + 1);
    }

    // The model holds what the device sent, and every page was told to load program 0.
    QCOMPARE(imageBytes(programImage), program);
    QCOMPARE(events.count(EV_PROGRAM_LOADED), 1);
    QCOMPARE(editor.model()->deviceParams()[10], usb ? 1 : 10);
    const Rs232CodeTable rs232InModel = editor.model()->rs232CodeTable();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rs232InModel.data()), 70), rs232);
    const IrCodeTable irInModel = editor.model()->irCodeTable();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(irInModel.data()), 70), device.irCodeTable());
    QCOMPARE(editor.model()->recallVolumeMode(), 1);
    QCOMPARE(appObject->m_currentIsProgramOne, 1);

    // An offline start shows the music left page before anything else happens.
    QCOMPARE(events.events.mid(0, 2), (QList<EventRecorder::Event>{{EV_CHANNEL_SELECTED, 2, 0}, {EV_SHOW_PAGE, 2, 0}}));
    QCOMPARE(editor.model()->currentChannel(), int(CH_MUSIC_L));

    // The tool bar shows the link and locks the other transport out; nothing stays busy.
    FormToolButton *toolBar = editor.toolBar();
    QVERIFY(connectButton(toolBar)->styleSheet().contains(QStringLiteral("btn_offline_1.png")));
    QVERIFY(connectButton(toolBar)->isEnabled());
    QCOMPARE(action(toolBar, 0)->isEnabled(), usb);
    QCOMPARE(action(toolBar, 1)->isEnabled(), !usb);
    QCOMPARE(editor.model()->busyState(), 0);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(int(appObject->m_usbLinkLost), usb ? 0 : 1);
}

void ConnectTest::connectWhileOnlineDropsTheLink()
{
    QFETCH(EditorFixture::Transport, transport);
    EditorFixture editor(transport);
    QVERIFY(editor.ready());
    // The device reports a panel lock; without a link there is none.
    editor.device().setDeviceInfo(QByteArray::fromHex("011f0f070000000000000000"));
    DialogCloser closer;
    editor.runConnect();
    QCOMPARE(editor.model()->isOnline(), 1);
    QCOMPARE(editor.model()->deviceParams()[1], 0x1f);

    editor.device().clearLog();
    EventRecorder events(editor.model());
    editor.runConnect();

    QVERIFY(closer.seenOf(QStringLiteral("QMessageBox")).isEmpty());
    QCOMPARE(editor.device().receivedCodes(), QList<int>{CODE_DISCONNECT});
    QTRY_COMPARE(editor.model()->isOnline(), 0);
    for (int param : {1, 2, 3})
        QCOMPARE(editor.model()->deviceParams()[param], 0);
    QVERIFY(events.count(EV_CONNECTED, 0, 0) >= 1);
    QVERIFY(events.count(EV_SHOW_PAGE) == 0);
    FormToolButton *toolBar = editor.toolBar();
    QVERIFY(connectButton(toolBar)->styleSheet().contains(QStringLiteral("btn_online_1.png")));
    QVERIFY(action(toolBar, 0)->isEnabled());
    QVERIFY(action(toolBar, 1)->isEnabled());
    if (transport == EditorFixture::Transport::Serial)
        QVERIFY2(!appObject->m_serialPort->isOpen(), "the line is let go for other programs");
}

// The start-up sequence of the program, as the run script starts it without a device:
// the editor against the emulator behind the hidapi double, connecting once over USB.
void ConnectTest::startUpConnectLoadsTheProgram()
{
    EditorFixture editor(EditorFixture::Transport::Usb);
    QByteArray program = markedImage(0x40);
    // Mic A's high-pass at index 100, main L's (sing bank) low-pass at 300.
    program[41] = 100;
    program[42] = 0;
    program[265] = static_cast<char>(300 & 0xFF);
    program[266] = static_cast<char>(300 >> 8);
    editor.device().setProgramImage(0, program);
    IDEVICE *model = editor.model();
    EventRecorder events(model);
    DialogCloser closer;

    model->notifyRefresh(EV_SET_PAGE_TYPE, 2, 0);
    model->notifyRefresh(EV_STARTED, 0, 0);
    model->selectBand(14);
    model->notifyRefresh(EV_NULL, 0, 0);
    editor.window()->show();
    pageFormChTool->selectChannel(CH_MIC_A);
    appObject->m_protocol->setLinkMode(LINK_USB);
    pageFormToolButton->connectUsb();

    QVERIFY(closer.seenOf(QStringLiteral("QMessageBox")).isEmpty());
    QCOMPARE(model->isOnline(), 1);
    QCOMPARE(imageBytes(programImage), program);
    QCOMPARE(events.count(EV_PROGRAM_LOADED, 0, 0), 1);
    QVERIFY(pageFormProg->isProgramComplete(0));
    QCOMPARE(imageBytes(pageFormProg->programBuffer(0)), program);
    // The pages took their values out of it.
    QCOMPARE(model->hpfFreq(CH_MIC_A), 100);
    QCOMPARE(model->lpfFreq(CH_MAIN_L), 300);
}

// The same device reply that the USB link refuses (version 10) is the serial link's own.
void ConnectTest::serialLineAcceptsItsOwnVersion()
{
    EditorFixture editor(EditorFixture::Transport::Serial);
    QVERIFY(editor.ready());
    editor.device().setVersion(devsim::Transport::Serial, 10);
    DialogCloser closer;
    editor.runConnect();
    QVERIFY(closer.seenOf(QStringLiteral("QMessageBox")).isEmpty());
    QCOMPARE(editor.model()->isOnline(), 1);
    QCOMPARE(editor.model()->deviceParams()[10], 10);
}

// The port the search found goes away before the connect can open it: the procedure
// gives up after a bounded number of attempts instead of keeping the editor busy.
void ConnectTest::serialPortThatWillNotOpenEndsTheProcedure()
{
    EditorFixture editor(EditorFixture::Transport::Serial);
    QVERIFY(editor.ready());
    DialogCloser closer;
    QTimer portGoesAway;
    portGoesAway.setInterval(2);
    QObject::connect(&portGoesAway, &QTimer::timeout, [&] {
        if (appObject->m_replyMark == 99) {
            // COM1 no longer leads anywhere. (Unplugging the line would free its terminal
            // number, which another program may take at once.)
            qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "/nonexistent/orvex-com1-gone");
            portGoesAway.stop();
        }
    });
    portGoesAway.start();
    editor.runConnect();

    QVERIFY(!portGoesAway.isActive());
    const QList<DialogCloser::Seen> boxes = closer.seenOf(QStringLiteral("QMessageBox"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).title, QStringLiteral("Search Device"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("No device had been find."));
    QCOMPARE(editor.device().receivedCodes(), QList<int>{CODE_PING});
    QCOMPARE(editor.model()->isOnline(), 0);
    QCOMPARE(editor.model()->busyState(), 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(connectButton(editor.toolBar())->isEnabled());
}

// The page host's online button stays live while a connect waits (the busy state only
// swallows the mouse from the connect command on): pressing it then must not start a
// second procedure on the same line.
void ConnectTest::onlineButtonDuringAConnectIsIgnored()
{
    EditorFixture editor(EditorFixture::Transport::Usb);
    DialogCloser closer;
    auto *onlineButton = editor.window()->widget->findChild<QPushButton *>(QStringLiteral("widget_online"));
    QVERIFY(onlineButton);
    QTimer press;
    press.setSingleShot(true);
    press.setInterval(5);
    QObject::connect(&press, &QTimer::timeout, onlineButton, &QPushButton::click);
    press.start();
    editor.runConnect();

    QVERIFY(!press.isActive());
    QCOMPARE(editor.device().receivedCount(CODE_CONNECT), 1);
    QCOMPARE(editor.device().receivedCount(CODE_DISCONNECT), 0);
    QCOMPARE(editor.model()->isOnline(), 1);
    QVERIFY(closer.seenOf(QStringLiteral("QMessageBox")).isEmpty());
}

QTEST_MAIN(ConnectTest)
#include "tst_connect.moc"

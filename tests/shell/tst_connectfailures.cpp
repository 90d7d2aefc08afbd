// How the connect procedures end when the device, the line or the data fail them: the
// message each failure gives (in both languages), and a model left as it was: offline,
// the program image untouched, nothing told to reload, nothing left busy.
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "shell/FormToolButton.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"
#include "support/EventRecorder.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

Q_DECLARE_METATYPE(EditorFixture::Transport)

namespace {

enum class Failure {
    NoDevice,          // USB: nothing to open; serial: a line where nothing answers
    NoPort,            // serial: no port opens at all
    NoConnectReply,    // the device takes the connect command and never answers
    WrongVersion,      // the connect reply carries the other line's software version
    TableNeverArrives, // the IR code table is asked for and never comes
    ProgramIncomplete, // program 0 arrives with a page missing
    CheckBytesWrong,   // program 0 arrives whole, but its check bytes are wrong
};

constexpr int CODE_CONNECT = 2;
constexpr int CODE_READ_IR = 213;
constexpr int CODE_READ_PAGE = 241;
constexpr int CHECK_BYTE_2 = 2687;
// Guards what a failed connect leaves behind, from the connect's end, against a hang only:
// a USB reply that never came ends the link 5 s after its request, stretched on a busy
// machine.
constexpr int END_HANG_BOUND_MS = 30000;

using Box = QPair<QString, QString>; // title, text

QList<Box> boxesSeen(const DialogCloser &closer)
{
    QList<Box> boxes;
    for (const DialogCloser::Seen &seen : closer.seenOf(QStringLiteral("QMessageBox")))
        boxes.append({seen.title, seen.text});
    return boxes;
}

} // namespace

Q_DECLARE_METATYPE(Failure)

class ConnectFailuresTest : public QObject
{
    Q_OBJECT

private slots:
    void failureEndsWithItsMessageAndLeavesTheModel_data();
    void failureEndsWithItsMessageAndLeavesTheModel();
};

void ConnectFailuresTest::failureEndsWithItsMessageAndLeavesTheModel_data()
{
    QTest::addColumn<EditorFixture::Transport>("transport");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QList<Box>>("boxes");

    const auto usb = EditorFixture::Transport::Usb;
    const auto serial = EditorFixture::Transport::Serial;
    const Box noPort{QStringLiteral("Search Device"), QStringLiteral("No communication port had been find.")};
    const Box noDevice{QStringLiteral("Search Device"), QStringLiteral("No device had been find.")};
    const Box version{QStringLiteral("Search Device"), QStringLiteral("Software version is error.")};
    const Box readFailed{QStringLiteral("Error"), QStringLiteral("Data is error.")};
    const Box dataError{QStringLiteral("Online"), QStringLiteral("Data is error.")};

    QTest::newRow("usb: no device") << usb << Failure::NoDevice << false << QList<Box>{noPort};
    QTest::newRow("usb: no device, Chinese")
        << usb << Failure::NoDevice << true
        << QList<Box>{{QStringLiteral("打开USB设备"), QStringLiteral("通讯设备未找到.\n请检查通讯线是否已正确连接好")}};
    QTest::newRow("usb: no connect reply") << usb << Failure::NoConnectReply << false << QList<Box>{};
    QTest::newRow("usb: wrong version") << usb << Failure::WrongVersion << false << QList<Box>{version};
    QTest::newRow("usb: wrong version, Chinese")
        << usb << Failure::WrongVersion << true
        << QList<Box>{{QStringLiteral("搜索设备"), QStringLiteral("软件版本不对，请将机器软件升级到V1.0.1.")}};
    QTest::newRow("usb: code table never arrives") << usb << Failure::TableNeverArrives << false << QList<Box>{};
    QTest::newRow("usb: program incomplete") << usb << Failure::ProgramIncomplete << false << QList<Box>{readFailed};
    QTest::newRow("usb: check bytes wrong") << usb << Failure::CheckBytesWrong << false << QList<Box>{dataError};
    QTest::newRow("usb: check bytes wrong, Chinese")
        << usb << Failure::CheckBytesWrong << true
        << QList<Box>{{QStringLiteral("连机"), QStringLiteral("读取参数出错.")}};

    QTest::newRow("serial: no port") << serial << Failure::NoPort << false << QList<Box>{noPort};
    QTest::newRow("serial: no port, Chinese")
        << serial << Failure::NoPort << true
        << QList<Box>{
               {QStringLiteral("搜索设备"),
                QStringLiteral("通讯端口未找到.\n1.请检查通讯线是否已正确连接好。\n2.请检查是否有程序占用通讯端口。")}};
    QTest::newRow("serial: no device") << serial << Failure::NoDevice << false << QList<Box>{noDevice};
    QTest::newRow("serial: no device, Chinese")
        << serial << Failure::NoDevice << true
        << QList<Box>{{QStringLiteral("搜索设备"),
                       QStringLiteral(
                           "设备没有找到.\n1.请检查通讯线是否已正确连接好。\n2.请检查设备是否正常上电初始化完成。")}};
    QTest::newRow("serial: no connect reply") << serial << Failure::NoConnectReply << false << QList<Box>{};
    QTest::newRow("serial: wrong version") << serial << Failure::WrongVersion << false << QList<Box>{version};
    QTest::newRow("serial: code table never arrives") << serial << Failure::TableNeverArrives << false << QList<Box>{};
    QTest::newRow("serial: program incomplete")
        << serial << Failure::ProgramIncomplete << false << QList<Box>{readFailed};
    QTest::newRow("serial: program incomplete, Chinese")
        << serial << Failure::ProgramIncomplete << true
        << QList<Box>{{QStringLiteral("错误"), QStringLiteral("读取参数出错.")}};
    QTest::newRow("serial: check bytes wrong") << serial << Failure::CheckBytesWrong << false << QList<Box>{dataError};
}

void ConnectFailuresTest::failureEndsWithItsMessageAndLeavesTheModel()
{
    QFETCH(EditorFixture::Transport, transport);
    QFETCH(Failure, failure);
    QFETCH(bool, chinese);
    QFETCH(QList<Box>, boxes);
    const bool usb = transport == EditorFixture::Transport::Usb;

    QList<EmulatorFixture::Port> ports = {EmulatorFixture::Port::Device};
    if (!usb && failure == Failure::NoDevice)
        ports = {EmulatorFixture::Port::Silent};
    if (!usb && failure == Failure::NoPort)
        ports = {EmulatorFixture::Port::Missing};
    EditorFixture editor(transport, chinese, ports);
    QVERIFY(editor.ready());

    switch (failure) {
    case Failure::NoDevice:
        if (usb)
            EmulatorFixture::hid().unplug();
        break;
    case Failure::NoPort:
        break;
    case Failure::NoConnectReply:
        editor.device().misbehaveOnCode(CODE_CONNECT, devsim::Fault::NoReply);
        break;
    case Failure::WrongVersion:
        editor.device().setVersion(editor.deviceTransport(), usb ? 10 : 1);
        break;
    case Failure::TableNeverArrives:
        editor.device().misbehaveOnCode(CODE_READ_IR, devsim::Fault::NoReply);
        break;
    case Failure::ProgramIncomplete:
        if (usb) {
            // Every page answers as a page the program does not have (USB cannot lose a
            // reply without losing the link).
            QByteArray foreignPage(66, '\0');
            foreignPage[1] = 50;
            editor.device().overrideReply(CODE_READ_PAGE, foreignPage);
        } else {
            editor.device().misbehaveOnCode(CODE_READ_PAGE, devsim::Fault::NoReply, 0, 1);
        }
        break;
    case Failure::CheckBytesWrong: {
        QByteArray program = devsim::DeviceEmulator::factoryImage();
        program[CHECK_BYTE_2] = 0;
        editor.device().setProgramImage(0, program);
        break;
    }
    }

    // What the pages showed before must still be there afterwards.
    programImage.fill(0x11);
    programImage[2686] = 0xA5;
    programImage[2687] = 0x5A;
    const ProgramImage before = programImage;
    EventRecorder events(editor.model());
    DialogCloser closer;

    editor.runConnect();

    QCOMPARE(boxesSeen(closer), boxes);
    FormToolButton *toolBar = editor.toolBar();
    auto *connectButton = toolBar->findChild<QPushButton *>(QStringLiteral("btnConnect"));
    QVERIFY(connectButton->isEnabled());
    QCOMPARE(editor.model()->busyState(), 0);
    QVERIFY(!QApplication::overrideCursor());

    QTRY_COMPARE_WITH_TIMEOUT(editor.model()->isOnline(), 0, END_HANG_BOUND_MS);
    // A USB reply that never came ends the link later; the procedure has said what went
    // wrong, so that is no second message.
    if (usb && (failure == Failure::NoConnectReply || failure == Failure::TableNeverArrives))
        QTRY_VERIFY_WITH_TIMEOUT(events.count(EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG) == 1, END_HANG_BOUND_MS);
    QCOMPARE(boxesSeen(closer), boxes);
    QVERIFY(programImage == before);
    QCOMPARE(events.count(EV_PROGRAM_LOADED), 0);
    QVERIFY(connectButton->styleSheet().contains(QStringLiteral("btn_online_1.png")));
    if (failure == Failure::CheckBytesWrong)
        QCOMPARE(events.ofKind(EV_PROGRAM_RECEIVED), (QList<EventRecorder::Event>{{EV_PROGRAM_RECEIVED, 0xA5, 0}}));
}

QTEST_MAIN(ConnectFailuresTest)
#include "tst_connectfailures.moc"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/CProtocol.h"
#include "link/CommandPacket.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"

#include "support/EmulatorFixture.h"
#include "support/LinkRecorders.h"
#include "support/RecordingListener.h"

#include <QtTest>

using devsim::Fault;

namespace {
constexpr unsigned char CODE_DISCONNECT = 3;
constexpr unsigned char CODE_BAND = 32;
constexpr unsigned char CODE_READ_STATUS = 160;
constexpr unsigned char CODE_READ_IR = 213;
// A code the device answers without data.
constexpr unsigned char CODE_PLAIN = 0x60;
// A reply that never comes ends its wait five seconds after the request; what follows it
// is waited for against a hang only, for a busy machine stretches the wait.
constexpr int LINK_LOSS_BOUND_MS = 30000;
} // namespace

class tst_protocolusb : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The engine alone, with a recording listener.
    void replyDataReachTheListener();
    void queueHoldsAtMostFortyThreeInPostingOrder();
    void recordsTooLongForAFrameAreRefused_data();
    void recordsTooLongForAFrameAreRefused();
    void largestPayloadIsSent();
    void garbledReplyFailsTheCommand_data();
    void garbledReplyFailsTheCommand();
    void lateSecondReportStillCompletesTheReply();
    void unwrittenRecordReachesTheListenerWithError();
    void closeUsbWaitsUntilTheWorkerIsOutOfItsRead();
    void requestsDroppedAtALinkLossReachTheListener();
    void droppedRequestsAreThoseOfOneSubject();

    // The application's engine: link loss reaches the model and the pages.
    void missingReplyEndsTheLink();
    void secondFailedWriteInARowEndsTheLink();
    void validReplyInBetweenKeepsTheLink();
    void lostLinkIsAnnouncedOnceWithOneDisconnect_data();
    void lostLinkIsAnnouncedOnceWithOneDisconnect();
    void disconnectRightBehindAnotherIsNotSent();

private:
    void startApplication();
    void connectModel();

    std::unique_ptr<EmulatorFixture> m_emulator;
    std::unique_ptr<usb_com> m_usb;
    std::unique_ptr<RecordingListener> m_listener;
    std::unique_ptr<CProtocol> m_engine;
    RecordingPage m_page;
};

void tst_protocolusb::init()
{
    m_emulator = std::make_unique<EmulatorFixture>();
    // No serial port of the machine takes part.
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    m_usb = std::make_unique<usb_com>(0x0416, 0x511B);
    QVERIFY(m_usb->open());
    m_listener = std::make_unique<RecordingListener>();
    m_engine = std::make_unique<CProtocol>();
    m_engine->addProtocolEvent(m_listener.get());
    m_engine->setUsbCom(m_usb.get());
    m_engine->setLinkMode(LINK_USB);
}

void tst_protocolusb::cleanup()
{
    m_engine.reset();
    if (appObject) {
        appObject->m_device->detach(&m_page);
        delete appObject;
        appObject = nullptr;
    }
    m_page.clear();
    m_listener.reset();
    m_usb.reset();
    m_emulator.reset();
}

void tst_protocolusb::startApplication()
{
    appObject = new CNOVARIK;
    appObject->m_device->attach(&m_page);
    appObject->m_protocol->setLinkMode(LINK_USB);
    QVERIFY(appObject->m_usb->open());
}

void tst_protocolusb::connectModel()
{
    appObject->m_device->connect();
    QTRY_COMPARE(appObject->m_device->isOnline(), 1);
    appObject->m_usbLinkLost = 0;
    EmulatorFixture::usbDevice().clearLog();
    QTRY_VERIFY(!m_page.events(EV_CONNECTED).isEmpty());
    m_page.clear();
}

void tst_protocolusb::replyDataReachTheListener()
{
    EmulatorFixture::usbDevice().setStatusBytes(0x12, 0x34);
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2, 1, 10));
    QVERIFY(m_listener->waitForCount(1));
    const CommandPacket record = m_listener->records().at(0);
    QCOMPARE(int(record.error), 0);
    QCOMPARE(record.state, PACKET_STATE_DONE);
    QCOMPARE(int(record.replyCode), int(CODE_READ_STATUS));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.reply), 3), QByteArray::fromHex("123400"));
}

void tst_protocolusb::queueHoldsAtMostFortyThreeInPostingOrder()
{
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    device.misbehaveNext(1, Fault::LateReply, 500);
    m_engine->postCommand(makeCommand(CODE_PLAIN, QByteArray(1, char(200))));
    // The worker holds the first record while 44 more are posted.
    QTRY_COMPARE(device.receivedCount(), 1);
    for (int i = 0; i < 44; ++i)
        m_engine->postCommand(makeCommand(CODE_PLAIN, QByteArray(1, char(i))));
    QCOMPARE(m_engine->refusedCount(), 1);

    QVERIFY(m_listener->waitForCount(45));
    QTest::qWait(100);
    QCOMPARE(m_listener->count(), 45);
    const QList<devsim::ReceivedCommand> received = device.receivedCommands();
    QCOMPARE(received.size(), 44);
    const QList<CommandPacket> records = m_listener->records();
    // The refused record is not sent; its poster hears of it as of a command that could
    // not be written, as soon as the record in hand is finished.
    QCOMPARE(int(records.at(0).payload[0]), 200);
    QCOMPARE(int(records.at(1).payload[0]), 43);
    QCOMPARE(int(records.at(1).error), 1);
    QCOMPARE(records.at(1).state, 0);
    for (int i = 0; i < 43; ++i) {
        QCOMPARE(received.at(i + 1).payload, QByteArray(1, char(i)));
        QCOMPARE(int(records.at(i + 2).payload[0]), i);
        QCOMPARE(int(records.at(i + 2).error), 0);
    }
}

void tst_protocolusb::recordsTooLongForAFrameAreRefused_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("replyLength");
    QTest::newRow("payload of 118") << 118 << 0;
    QTest::newRow("payload of 255") << 255 << 0;
    QTest::newRow("reply of 118") << 0 << 118;
    QTest::newRow("reply of 255") << 2 << 255;
}

void tst_protocolusb::recordsTooLongForAFrameAreRefused()
{
    QFETCH(int, length);
    QFETCH(int, replyLength);
    m_engine->postCommand(makeCommand(CODE_PLAIN, QByteArray(length, '\x01'), static_cast<unsigned char>(replyLength)));
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2));
    QVERIFY(m_listener->waitForCount(2));
    QTest::qWait(50);
    QCOMPARE(m_listener->count(), 2);
    QCOMPARE(EmulatorFixture::usbDevice().receivedCodes(), QList<int>{CODE_READ_STATUS});
    QCOMPARE(m_engine->refusedCount(), 1);
    for (const CommandPacket &record : m_listener->records()) {
        const bool refused = record.code == CODE_PLAIN;
        QCOMPARE(int(record.error), refused ? 1 : 0);
        QCOMPARE(record.state, refused ? 0 : PACKET_STATE_DONE);
    }
}

void tst_protocolusb::largestPayloadIsSent()
{
    const QByteArray payload(PAYLOAD_MAX, '\x7E');
    m_engine->postCommand(makeCommand(CODE_PLAIN, payload));
    QVERIFY(m_listener->waitForCount(1));
    QCOMPARE(int(m_listener->records().at(0).error), 0);
    QCOMPARE(EmulatorFixture::usbDevice().lastCommand().payload, payload);
    QCOMPARE(EmulatorFixture::hid().outputReports().size(), 2);
}

void tst_protocolusb::garbledReplyFailsTheCommand_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("bad checksum") << int(Fault::BadChecksum);
    QTest::newRow("last trailer byte missing") << int(Fault::WrongTrailer);
    QTest::newRow("garbage before the frame") << int(Fault::Garbage);
}

void tst_protocolusb::garbledReplyFailsTheCommand()
{
    QFETCH(int, fault);
    EmulatorFixture::usbDevice().misbehaveNext(1, Fault(fault));
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2));
    QVERIFY(m_listener->waitForCount(1, 2000));
    const CommandPacket record = m_listener->records().at(0);
    QCOMPARE(int(record.error), 1);
    // Transmitted: the wait ran, whatever its result.
    QCOMPARE(record.state, PACKET_STATE_DONE);
    // Written once, not repeated.
    QCOMPARE(EmulatorFixture::usbDevice().receivedCount(), 1);
}

void tst_protocolusb::lateSecondReportStillCompletesTheReply()
{
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    device.misbehaveOnCode(CODE_READ_IR, Fault::LateSecondReport, 400);
    m_engine->postCommand(makeCommand(CODE_READ_IR, {}, 70));
    QVERIFY(m_listener->waitForCount(1));
    const CommandPacket record = m_listener->records().at(0);
    QCOMPARE(int(record.error), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.reply), 70), device.irCodeTable());
}

void tst_protocolusb::unwrittenRecordReachesTheListenerWithError()
{
    m_usb->close();
    m_engine->postCommand(makeCommand(CODE_PLAIN, {}, 0, 1));
    QVERIFY(m_listener->waitForCount(1));
    const CommandPacket record = m_listener->records().at(0);
    QCOMPARE(int(record.error), 1);
    QCOMPARE(record.state, 0);
    QVERIFY(EmulatorFixture::hid().outputReports().isEmpty());
}

void tst_protocolusb::closeUsbWaitsUntilTheWorkerIsOutOfItsRead()
{
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    device.misbehaveNext(1, Fault::LateReply, 300);
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2));
    QTRY_COMPARE(device.receivedCount(), 1);
    m_engine->closeUsb();
    QVERIFY(!m_usb->isOpen());
    QCOMPARE(EmulatorFixture::hid().closeDuringReadCount(), 0);
    QVERIFY(m_listener->waitForCount(1));
    QCOMPARE(int(m_listener->records().at(0).error), 0);
}

void tst_protocolusb::requestsDroppedAtALinkLossReachTheListener()
{
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    device.misbehaveOnCode(CODE_BAND, Fault::NoReply);
    m_engine->postCommand(makeCommand(CODE_BAND, QByteArray(8, '\x01')));
    QTRY_COMPARE(device.receivedCount(), 1);
    m_engine->postCommand(makeCommand(CODE_READ_STATUS, {}, 2));
    m_engine->postCommand(makeCommand(CODE_READ_IR, {}, 70));

    QVERIFY(m_listener->waitForCount(3, LINK_LOSS_BOUND_MS));
    QTest::qWait(100);
    QCOMPARE(m_listener->count(), 3);
    const QList<CommandPacket> records = m_listener->records();
    // The unanswered command was transmitted; the two behind it never went out.
    QCOMPARE(int(records.at(0).code), int(CODE_BAND));
    QCOMPARE(records.at(0).state, PACKET_STATE_DONE);
    QCOMPARE(QList<int>({records.at(1).code, records.at(2).code}), QList<int>({CODE_READ_STATUS, CODE_READ_IR}));
    for (const CommandPacket &record : records)
        QCOMPARE(int(record.error), 1);
    QCOMPARE(records.at(1).state, 0);
    QCOMPARE(records.at(2).state, 0);
    QCOMPARE(device.receivedCodes(), QList<int>{CODE_BAND});
}

void tst_protocolusb::droppedRequestsAreThoseOfOneSubject()
{
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    constexpr unsigned char CODE_READ_PAGE = 241;
    device.misbehaveNext(1, Fault::LateReply, 400);
    m_engine->postCommand(makeCommand(CODE_PLAIN, QByteArray(1, '\x00')));
    QTRY_COMPARE(device.receivedCount(), 1);
    // Page reads of programs 5 and 0, interleaved, and a command of another code.
    for (int page = 0; page < 3; ++page) {
        m_engine->postCommand(makeCommand(CODE_READ_PAGE, QByteArray::fromHex("05") + char(page), 66));
        m_engine->postCommand(makeCommand(CODE_READ_PAGE, QByteArray::fromHex("00") + char(page), 66));
    }
    m_engine->postCommand(makeCommand(CODE_PLAIN, QByteArray(1, '\x00')));

    QCOMPARE(m_engine->dropQueued(CODE_READ_PAGE, 0), 3);
    QVERIFY(m_listener->waitForCount(8));
    QTest::qWait(100);
    QCOMPARE(m_listener->count(), 8);
    QList<QByteArray> sentPages;
    for (const devsim::ReceivedCommand &command : device.receivedCommands())
        if (command.code == CODE_READ_PAGE)
            sentPages.append(command.payload);
    QCOMPARE(sentPages, (QList<QByteArray>{QByteArray::fromHex("0500"), QByteArray::fromHex("0501"),
                                           QByteArray::fromHex("0502")}));
    QCOMPARE(device.receivedCount(CODE_PLAIN), 2);
    // The dropped reads end as failed commands; the others were answered.
    int failed = 0;
    for (const CommandPacket &record : m_listener->records()) {
        if (record.error != 0) {
            ++failed;
            QCOMPARE(int(record.payload[0]), 0);
            QCOMPARE(record.state, 0);
        }
    }
    QCOMPARE(failed, 3);
}

void tst_protocolusb::missingReplyEndsTheLink()
{
    startApplication();
    connectModel();
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    device.misbehaveOnCode(CODE_BAND, Fault::NoReply);
    IDEVICE *model = appObject->m_device;
    model->sendBandWord(7, 0, BandWord{47, 250, 35, 0});
    QTRY_COMPARE(device.receivedCount(), 1);
    // Queued behind the command whose reply never comes: dropped unsent.
    model->readStatus();
    model->readSetupBlock();

    QTRY_COMPARE_WITH_TIMEOUT(appObject->m_usbLinkLost.load(), 1, LINK_LOSS_BOUND_MS);
    QTRY_VERIFY(m_page.events().contains(PageEventRecord{EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG}));
    // The disconnect posted while the model was online reached the device and its reply
    // took the model offline.
    QTRY_COMPARE(model->isOnline(), 0);
    QTRY_COMPARE(device.receivedCodes(), (QList<int>{CODE_BAND, CODE_DISCONNECT}));
    QTest::qWait(200);
    QCOMPARE(device.receivedCodes(), (QList<int>{CODE_BAND, CODE_DISCONNECT}));
}

void tst_protocolusb::secondFailedWriteInARowEndsTheLink()
{
    startApplication();
    connectModel();
    appObject->m_usb->close();
    IDEVICE *model = appObject->m_device;
    model->readStatus(); // one attempt: the first failed write
    QTest::qWait(100);
    QVERIFY(m_page.events(EV_DISCONNECTED).isEmpty());
    QCOMPARE(appObject->m_usbLinkLost.load(), 0);

    model->readStatus(); // the second one in a row
    QTRY_VERIFY(m_page.events().contains(PageEventRecord{EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG}));
    QCOMPARE(appObject->m_usbLinkLost.load(), 1);
    // The disconnect it posts cannot be written either; its listener still runs and
    // takes the model offline.
    QTRY_COMPARE(model->isOnline(), 0);
    QVERIFY(EmulatorFixture::usbDevice().receivedCodes().isEmpty());
}

void tst_protocolusb::validReplyInBetweenKeepsTheLink()
{
    startApplication();
    connectModel();
    IDEVICE *model = appObject->m_device;
    appObject->m_usb->close();
    model->readStatus();
    QTest::qWait(100);
    QVERIFY(appObject->m_usb->open());
    model->readStatus();
    QTRY_COMPARE(EmulatorFixture::usbDevice().receivedCount(CODE_READ_STATUS), 1);
    QTest::qWait(100);
    appObject->m_usb->close();
    model->readStatus();
    QTest::qWait(200);
    QVERIFY(m_page.events(EV_DISCONNECTED).isEmpty());
    QCOMPARE(appObject->m_usbLinkLost.load(), 0);
    QCOMPARE(model->isOnline(), 1);
}

void tst_protocolusb::lostLinkIsAnnouncedOnceWithOneDisconnect_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QList<int>>("received");
    // The band command and the disconnect after it both go unanswered.
    QTest::newRow("silent device") << "silent" << QList<int>{CODE_BAND, CODE_DISCONNECT};
    // Only the band command goes unanswered; the disconnect is answered.
    QTest::newRow("one reply missing") << "band" << QList<int>{CODE_BAND, CODE_DISCONNECT};
    // Nothing can be written at all.
    QTest::newRow("closed handle") << "closed" << QList<int>{};
}

void tst_protocolusb::lostLinkIsAnnouncedOnceWithOneDisconnect()
{
    QFETCH(QString, failure);
    QFETCH(QList<int>, received);
    startApplication();
    connectModel();
    devsim::DeviceEmulator &device = EmulatorFixture::usbDevice();
    if (failure == "silent")
        device.misbehaveOnCode(devsim::DeviceEmulator::ANY_CODE, Fault::NoReply);
    else if (failure == "band")
        device.misbehaveOnCode(CODE_BAND, Fault::NoReply);
    else
        appObject->m_usb->close();
    IDEVICE *model = appObject->m_device;

    model->sendBandWord(7, 0, BandWord{47, 250, 35, 0});
    model->sendBandWord(7, 0, BandWord{47, 250, 35, 0}); // a second failure in a row on a closed handle
    QTRY_VERIFY_WITH_TIMEOUT(!m_page.events(EV_DISCONNECTED).isEmpty(), LINK_LOSS_BOUND_MS);
    // Sent while the model still says online, behind the disconnect: not for a lost link.
    model->readStatus();
    QTRY_COMPARE_WITH_TIMEOUT(model->isOnline(), 0, LINK_LOSS_BOUND_MS);
    QTest::qWait(300);

    QCOMPARE(m_page.events(EV_DISCONNECTED).count(PageEventRecord{EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG}), 1);
    QCOMPARE(device.receivedCodes(), received);
    QCOMPARE(appObject->m_usbLinkLost.load(), 1);
}

void tst_protocolusb::disconnectRightBehindAnotherIsNotSent()
{
    // The engine on its own: the second of two disconnects in a row would only repeat
    // the first, on a silent device after a whole reply wait.
    EmulatorFixture::usbDevice().misbehaveOnCode(CODE_DISCONNECT, Fault::LateReply, 200, 1);
    m_engine->postCommand(makeCommand(CODE_DISCONNECT, {}, 0, 2, 100));
    m_engine->postCommand(makeCommand(CODE_DISCONNECT, {}, 0, 2, 100));
    QVERIFY(m_listener->waitForCount(1));
    QTest::qWait(200);
    QCOMPARE(EmulatorFixture::usbDevice().receivedCodes(), QList<int>{CODE_DISCONNECT});
    QCOMPARE(m_engine->refusedCount(), 1);
    // The one that went out answers both posters: the second is not told as a failure.
    QCOMPARE(m_listener->count(), 1);
    // Once the first has been answered, a new one goes out again.
    m_engine->postCommand(makeCommand(CODE_DISCONNECT, {}, 0, 2, 100));
    QVERIFY(m_listener->waitForCount(2));
    QCOMPARE(EmulatorFixture::usbDevice().receivedCount(CODE_DISCONNECT), 2);
}

QTEST_GUILESS_MAIN(tst_protocolusb)
#include "tst_protocolusb.moc"

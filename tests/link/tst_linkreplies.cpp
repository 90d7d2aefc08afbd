// What the device's answers do to the model, over the real engine and the device
// emulator: on USB through the hidapi double, on a serial line over a pseudo-terminal
// where the failed-ping rule applies (on USB a missing reply ends the link at once).
#include "app/CNOVARIK.h"
#include "device/PageEvents.h"
#include "link/CProtocol.h"
#include "link/CRemoteDevice.h"
#include "link/CommandTable.h"
#include "link/ISerialPort.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"

#include "support/EmulatorFixture.h"
#include "support/LinkRecorders.h"
#include "support/RecordingProtocol.h"

#include <QtTest>

#include <array>

namespace {

// This copies size bytes from a raw model buffer into a QByteArray, so QCOMPARE can match it
// against the emulator's data and print both on a mismatch.
QByteArray bytesOf(const unsigned char *data, int size)
{
    return QByteArray(reinterpret_cast<const char *>(data), size);
}

// size may be smaller than N, so only a prefix of the block is compared.
template <std::size_t N> QByteArray bytesOf(const std::array<std::uint8_t, N> &block, int size)
{
    return bytesOf(block.data(), size);
}

// Byte i is (seed + 7*i) & 0xFF, so seed 3 gives 3, 10, 17, … and wraps past 255. Different seeds
// give different contents, which lets a test catch two tables or pages being swapped.
QByteArray patterned(int size, int seed)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((seed + i * 7) & 0xFF);
    return bytes;
}

} // namespace

class TestLinkReplies : public QObject
{
    Q_OBJECT

private:
    // One fixture serves the whole run: it is created in initTestCase and deleted in
    // cleanupTestCase, while single tests start and stop its serial ports.
    EmulatorFixture *m_fixture = nullptr;
    RecordingProtocol *m_recorder = nullptr;
    CRemoteDevice *m_device = nullptr;
    RecordingStatus m_status;
    RecordingPage m_page;

    devsim::DeviceEmulator &emulator() { return EmulatorFixture::usbDevice(); }

    // The call only queues commands. Waiting until the recorder is idle lets the replies reach the
    // model before the test asserts on it.
    template <typename Call> void runAndWait(Call call)
    {
        call(m_device);
        QVERIFY(m_recorder->waitIdle());
    }

    // Connecting only when offline lets any test call this whatever state the previous test left.
    void bringOnline()
    {
        if (!m_device->isOnline())
            runAndWait([](CRemoteDevice *d) { d->connect(); });
        QCOMPARE(m_device->isOnline(), 1);
    }

    void bringOffline()
    {
        if (m_device->isOnline())
            runAndWait([](CRemoteDevice *d) { d->disconnect(); });
        QCOMPARE(m_device->isOnline(), 0);
    }

    // The serial port is closed before USB becomes the link mode and the USB double is opened, so
    // only one transport is open.
    void useUsb()
    {
        appObject->m_serialPort->close();
        m_recorder->setLinkMode(LINK_USB);
        QVERIFY(appObject->m_usb->open());
    }

    // The emulated device becomes serial port 1, and the port is opened before the recorder
    // switches to LINK_SERIAL.
    void useSerial()
    {
        QVERIFY(m_fixture->startSerial({EmulatorFixture::Port::Device}));
        appObject->m_serialPort->setPort(1);
        QVERIFY(appObject->m_serialPort->open());
        m_recorder->setLinkMode(LINK_SERIAL);
    }

private slots:
    // The device is unregistered from the engine and registered with a RecordingProtocol wrapped
    // around that engine. The device then sends through the recorder, so waitIdle can see when
    // each exchange is done.
    void initTestCase()
    {
        // The machine's own serial ports stay out of the scan at construction.
        qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
        appObject = new CNOVARIK;
        m_fixture = new EmulatorFixture;
        m_device = appObject->remoteDevice();
        CProtocol *engine = appObject->protocolEngine();
        engine->removeProtocolEvent(m_device);
        m_recorder = new RecordingProtocol(engine);
        m_recorder->addProtocolEvent(m_device);
        m_device->setProtocol(m_recorder);
        m_device->setCommStatus(&m_status);
        m_device->attach(&m_page);
    }

    // The setup is undone in reverse order. The device's protocol is set back to
    // appObject->m_protocol before the recorder is deleted, and only then is the device
    // re-registered with the engine.
    void cleanupTestCase()
    {
        m_device->detach(&m_page);
        m_device->setCommStatus(nullptr);
        m_device->setProtocol(appObject->m_protocol);
        delete m_recorder;
        appObject->protocolEngine()->addProtocolEvent(m_device);
        appObject->m_usb->close();
        appObject->m_serialPort->close();
        delete m_fixture;
    }

    // Every test starts on USB, offline, with a reset emulator, English texts, a zero failed-ping
    // count and empty records.
    void init()
    {
        emulator().reset();
        useUsb();
        bringOffline();
        m_device->setChineseUi(false);
        appObject->m_pingFailCount = 0;
        m_page.clear();
        m_status.clear();
    }

    void connectStoresTheDeviceInformation_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::newRow("english") << false << QStringLiteral("Connected");
        QTest::newRow("chinese") << true << QStringLiteral("连机成功");
    }

    void connectStoresTheDeviceInformation()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        // The twelve bytes are 1,2,3,4,1,6,7,8,0,0,11,12. The first eleven land in params[0..10],
        // and the twelfth, 12, lands in params[64].
        emulator().setDeviceInfo(QByteArray::fromHex("010203040106070800000B0C"));
        emulator().setVersion(devsim::Transport::Usb, 0x0B);
        m_device->setChineseUi(chinese);

        runAndWait([](CRemoteDevice *d) { d->connect(); });

        const DeviceParams params = m_device->deviceParams();
        const int expected[] = {1, 2, 3, 4, 1, 6, 7, 8, 0, 0, 11};
        for (int k = 0; k < 11; ++k)
            QCOMPARE(params[k], expected[k]);
        QCOMPARE(params[64], 12); // device parameter 63
        QCOMPARE(m_device->isOnline(), 1);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_CONNECTED, 0, 0}}));
        QCOMPARE(m_status.texts(), QStringList({text}));
    }

    void disconnectGoesOffline_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::newRow("english") << false << QStringLiteral("Disconnect");
        QTest::newRow("chinese") << true << QStringLiteral("离线");
    }

    void disconnectGoesOffline()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        bringOnline();
        m_page.clear();
        m_status.clear();
        // The records are cleared after bringOnline, so only the disconnect's event, text and
        // single CMD_DISCONNECT are counted.
        emulator().clearLog();
        m_device->setChineseUi(chinese);

        runAndWait([](CRemoteDevice *d) { d->disconnect(); });

        QCOMPARE(m_device->isOnline(), 0);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_DISCONNECTED, 0, 0}}));
        QCOMPARE(m_status.texts(), QStringList({text}));
        QCOMPARE(emulator().receivedCount(CMD_DISCONNECT), 1);
    }

    void programReadFillsThePageStore()
    {
        const QByteArray image = patterned(PROGRAM_IMAGE_SIZE, 3);
        emulator().setProgramImage(4, image);
        bringOnline();
        m_page.clear();

        // Reading program 4 must post one EV_PAGE_DATA per page, in page order. Each stored page
        // must equal its PROGRAM_PAGE_SIZE slice of the image. The image read also becomes
        // currentProgramImage(0).
        runAndWait([](CRemoteDevice *d) { d->readProgram(4, 0); });

        QList<PageEventRecord> expected;
        for (int page = 0; page < PROGRAM_PAGE_COUNT; ++page)
            expected.append({EV_PAGE_DATA, 4, page});
        QCOMPARE(m_page.events(EV_PAGE_DATA), expected);
        for (int page = 0; page < PROGRAM_PAGE_COUNT; ++page) {
            unsigned char stored[PROGRAM_PAGE_SIZE] = {};
            m_device->programPage(4, static_cast<unsigned char>(page), stored);
            QCOMPARE(bytesOf(stored, PROGRAM_PAGE_SIZE), image.mid(page * PROGRAM_PAGE_SIZE, PROGRAM_PAGE_SIZE));
        }
        QCOMPARE(bytesOf(m_device->currentProgramImage(0), PROGRAM_IMAGE_SIZE), image);
    }

    void sixFailedPingsGoOffline()
    {
        // The failed-ping rule is tested over serial, where the emulator's NoReply fault leaves
        // each ping unanswered.
        useSerial();
        bringOnline();
        m_fixture->serialDevice().misbehaveOnCode(CMD_PING, devsim::Fault::NoReply);
        m_page.clear();

        // Each of the first five failures posts an EV_LINK_CHECK and keeps the link online. The
        // sixth takes it offline, which makes six events in all.
        for (int ping = 1; ping <= 5; ++ping) {
            runAndWait([](CRemoteDevice *d) { d->sendPing(); });
            QCOMPARE(m_device->isOnline(), 1);
        }
        runAndWait([](CRemoteDevice *d) { d->sendPing(); });
        QCOMPARE(m_device->isOnline(), 0);
        QCOMPARE(m_page.events(EV_LINK_CHECK).size(), 6);

        // The count starts again: a seventh failure alone does nothing more.
        runAndWait([](CRemoteDevice *d) { d->sendPing(); });
        QCOMPARE(int(appObject->m_pingFailCount), 1);
        m_fixture->serialDevice().clearMisbehaviour();
        // The serial emulator is stopped so the next init's switch to USB leaves no serial device
        // running.
        m_fixture->stopSerial();
    }

    void answeredPingResetsTheCount()
    {
        // Over USB, where the reply wait is long enough for any machine's load; a serial
        // ping waits 10 ms, which a loaded machine can miss with the device answering.
        bringOnline();
        // Starting one failure short of the limit shows that a single answered ping brings the
        // count back to 0 and posts no link-check event.
        appObject->m_pingFailCount = 5;
        runAndWait([](CRemoteDevice *d) { d->sendPing(); });
        QCOMPARE(int(appObject->m_pingFailCount), 0);
        QCOMPARE(m_device->isOnline(), 1);
        QVERIFY(m_page.events(EV_LINK_CHECK).isEmpty());
    }

    void codeTablesLandInTheModel()
    {
        const QByteArray ir = patterned(CODE_TABLE_SIZE, 11);
        const QByteArray rs232 = patterned(CODE_TABLE_SIZE, 90);
        emulator().setIrCodeTable(ir);
        emulator().setRs232CodeTable(rs232);
        bringOnline();
        m_page.clear();

        // The two replies are read in call order, RS232 first and then IR, which the event list
        // checks.
        runAndWait([](CRemoteDevice *d) {
            d->readRs232CodeTable();
            d->readIrCodeTable();
        });

        QCOMPARE(bytesOf(m_device->irCodeTable(), CODE_TABLE_SIZE), ir);
        QCOMPARE(bytesOf(m_device->rs232CodeTable(), CODE_TABLE_SIZE), rs232);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_RS232_TABLE_DATA, 0, 0}, {EV_IR_TABLE_DATA, 0, 0}}));
    }

    void setupBlockLandsInTheModel()
    {
        // Bytes 0..32 hold their own index, except for three marked values. The model stores byte
        // 23 at setup index 30, byte 27 at index 34 and byte 28 at index 28. The values 61, 67 and
        // 68 lie outside 0..32, so a match can only come from the marked bytes.
        QByteArray setup(33, 0);
        for (int i = 0; i < 33; ++i)
            setup[i] = static_cast<char>(i);
        setup[23] = 61; // main L/R EQ maximum
        setup[27] = 67; // echo and reverb EQ maximum
        setup[28] = 68; // microphones
        emulator().setSetupBlock(setup);
        bringOnline();
        m_page.clear();

        runAndWait([](CRemoteDevice *d) { d->readSetupBlock(); });

        QCOMPARE(m_device->setupByte(30), 61);
        QCOMPARE(m_device->setupByte(34), 67);
        QCOMPARE(m_device->setupByte(28), 68);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_SETUP_DATA, 0, 0}}));
    }

    void statusAndRecallVolumeLandInTheModel()
    {
        emulator().setStatusBytes(0x21, 0x42);
        emulator().setRecallVolumeMode(1);
        bringOnline();
        // All eight status bytes are preset to 0xEE. After the reply, bytes 0 and 1 read 0x21 and
        // 0x42 and bytes 2..7 read 0, showing that the reply overwrites all eight.
        for (int i = 0; i < 8; ++i)
            m_device->setStatusByte(i, 0xEE);
        m_page.clear();

        runAndWait([](CRemoteDevice *d) {
            d->readStatus();
            d->readRecallVolumeMode();
        });

        QCOMPARE(m_device->statusByte(0), 0x21);
        QCOMPARE(m_device->statusByte(1), 0x42);
        for (int i = 2; i < 8; ++i)
            QCOMPARE(m_device->statusByte(i), 0);
        QCOMPARE(m_device->recallVolumeMode(), 1);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_STATUS_DATA, 0, 0}, {EV_RECALL_VOLUME_DATA, 0, 0}}));
    }

    void block64LandsInTheModel()
    {
        const QByteArray block = patterned(64, 5);
        emulator().setBlock64(block);
        bringOnline();
        runAndWait([](CRemoteDevice *d) { d->readBlock64(); });
        for (int i = 0; i < 64; ++i)
            QCOMPARE(m_device->block64Byte(static_cast<unsigned char>(i)), static_cast<unsigned char>(block[i]));
    }

    void programNameLandsInItsRow()
    {
        emulator().setProgramName(6, QByteArray("Duet rehearsal "));
        bringOnline();
        m_page.clear();
        runAndWait([](CRemoteDevice *d) { d->readProgramName(6); });
        // In row 6, character 0 holds the program number and characters 2 to 16 hold the
        // 15-character name; character 1 is not checked.
        QCOMPARE(m_device->programNameChar(6, 0), 6);
        QByteArray name;
        for (int i = 2; i < 17; ++i)
            name.append(static_cast<char>(m_device->programNameChar(6, i)));
        QCOMPARE(name, QByteArray("Duet rehearsal "));
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_NAME_DATA, 6, 0}}));
    }

    void outOfRangePageReplyChangesNothing()
    {
        bringOnline();
        // This is a page reply of 66 bytes of 0x5C whose first two bytes name program 17 and page
        // 3.
        QByteArray reply(66, 0x5C);
        reply[0] = 17; // one past the store's last program
        reply[1] = 3;
        emulator().overrideReply(CMD_READ_PAGE, reply);
        // The current image and page 3 of program 15 are snapshotted, so the test can show that
        // neither changes and no event is posted.
        const ProgramImage image = m_device->currentProgramImage(0);
        unsigned char lastPage[PROGRAM_PAGE_SIZE];
        m_device->programPage(15, 3, lastPage);
        m_page.clear();

        runAndWait([](CRemoteDevice *d) { d->readProgram(1, 0); });

        QCOMPARE(m_device->currentProgramImage(0), image);
        unsigned char after[PROGRAM_PAGE_SIZE];
        m_device->programPage(15, 3, after);
        QCOMPARE(bytesOf(after, PROGRAM_PAGE_SIZE), bytesOf(lastPage, PROGRAM_PAGE_SIZE));
        QVERIFY(m_page.events().isEmpty());
        // The override is removed so later reads get the emulator's normal replies.
        emulator().clearReplyOverrides();
    }

    void outOfRangeNameReplyChangesNothing()
    {
        bringOnline();
        // This reply is 17 bytes: a 0x33 byte naming row 51, just past row 50, then 0x01 and a
        // 15-character name. Row 50's 21 characters are snapshotted and must stay the same.
        emulator().overrideReply(CMD_READ_NAME, QByteArray("\x33\x01"
                                                           "Stray record   ",
                                                           17));
        QList<int> lastRow;
        for (int i = 0; i < 21; ++i)
            lastRow.append(m_device->programNameChar(50, i));
        m_page.clear();

        runAndWait([](CRemoteDevice *d) { d->readProgramName(3); });

        for (int i = 0; i < 21; ++i)
            QCOMPARE(m_device->programNameChar(50, i), lastRow[i]);
        QVERIFY(m_page.events().isEmpty());
        emulator().clearReplyOverrides();
    }

    void effectAcknowledgementKeepsTheReadBack()
    {
        bringOnline();
        m_page.clear();
        // Reading effect block 21 posts one EV_EFFECT_DATA and puts 21 in block[0]. The block and
        // the device parameters are then snapshotted.
        runAndWait([](CRemoteDevice *d) { d->readEffectBlock21(1); });
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_EFFECT_DATA, 0, 0}}));
        const EffectBlock block = m_device->effectBlock();
        const DeviceParams params = m_device->deviceParams();
        QCOMPARE(block[0], 21);

        // Acknowledgements to the three effect writes must change neither the effect block nor the
        // device parameters, and must post no further EV_EFFECT_DATA.
        runAndWait([](CRemoteDevice *d) {
            d->sendEffectParam(16, 40);
            d->sendEffectParam16(18, 300);
            d->sendEffectFilter(28, 100, 2);
        });

        QCOMPARE(m_device->effectBlock(), block);
        QCOMPARE(m_device->deviceParams(), params);
        QCOMPARE(m_page.events(EV_EFFECT_DATA).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLinkReplies)
#include "tst_linkreplies.moc"

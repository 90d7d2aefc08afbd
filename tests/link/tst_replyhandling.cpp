// Reply handling fed with records as the engine hands them over: complete replies,
// missing replies and written-but-unanswered commands, including the answers a
// well-behaved emulator never gives (out-of-range program numbers).
#include "app/CNOVARIK.h"
#include "app/UserNotice.h"
#include "device/PageEvents.h"
#include "link/CRemoteDevice.h"
#include "link/CommandPacket.h"
#include "link/CommandTable.h"
#include "link/SerialPortTable.h"

#include "support/LinkRecorders.h"

#include <QtTest>

#include <cstring>
#include <stdexcept>

namespace {

CommandPacket *answered(int code, int replyLength, const QByteArray &reply)
{
    auto *packet = new CommandPacket;
    packet->code = static_cast<std::uint8_t>(code);
    packet->replyLength = static_cast<std::uint8_t>(replyLength);
    // The reply bytes go to the front of the packet's reply buffer, and replyLength is set on its
    // own, not from reply.size(), so reply.size() must fit that buffer; an empty QByteArray copies
    // nothing.
    std::memcpy(packet->reply, reply.constData(), static_cast<size_t>(reply.size()));
    // State DONE with error 0 is how these tests mark a command that was written and got a valid
    // reply.
    packet->state = PACKET_STATE_DONE;
    packet->error = 0;
    return packet;
}

// Written, the wait ran, nothing valid came back.
CommandPacket *unanswered(int code, int replyLength)
{
    // State DONE with error 1 marks a command written whose wait ended with no valid reply; tests
    // then set state to 0 to mark one never written at all.
    auto *packet = new CommandPacket;
    packet->code = static_cast<std::uint8_t>(code);
    packet->replyLength = static_cast<std::uint8_t>(replyLength);
    packet->state = PACKET_STATE_DONE;
    packet->error = 1;
    return packet;
}

// Builds a page reply as program byte, page byte, then PROGRAM_PAGE_SIZE fill bytes; with the
// 64-byte page the tests compare against, that is 66 bytes, the replyLength passed with
// CMD_READ_PAGE. Program and page are cast to char, so 255 goes out as the single byte 0xFF.
QByteArray pageReply(int program, int page, char fill)
{
    QByteArray reply;
    reply.append(static_cast<char>(program));
    reply.append(static_cast<char>(page));
    reply.append(QByteArray(PROGRAM_PAGE_SIZE, fill));
    return reply;
}

// Status sink that throws from textChanged, so a test can check that an exception raised while
// showing a status text reaches the user notice handler and does not leave onCommandDone.
class ThrowingStatus : public ICommStatus
{
public:
    void textChanged(const QString &) override { throw std::runtime_error("status line gone"); }
};

} // namespace

// One CNOVARIK and its remote device serve the whole run; init() returns the device to English,
// offline, with no failed pings before each test, and the recorders are cleared so each test sees
// only the events and texts it caused.
class TestReplyHandling : public QObject
{
    Q_OBJECT

private:
    // Taken from appObject in initTestCase; the test does not own it.
    CRemoteDevice *m_device = nullptr;
    RecordingStatus m_status;
    RecordingPage m_page;

    // A 12-byte connect reply of all ones puts the device online; the recorders are cleared
    // afterwards, so the connect event and its "Connected" text stay out of the caller's
    // expectations.
    void goOnline()
    {
        m_device->onCommandDone(answered(CMD_CONNECT, 12, QByteArray(12, 1)));
        QCOMPARE(m_device->isOnline(), 1);
        m_page.clear();
        m_status.clear();
    }

private slots:
    void initTestCase()
    {
        // The machine's own serial ports stay out of the scan at construction.
        qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
        appObject = new CNOVARIK;
        m_device = appObject->remoteDevice();
        // Status and page recorders are hooked up once for the run, and cleanupTestCase undoes
        // both.
        m_device->setCommStatus(&m_status);
        m_device->attach(&m_page);
    }

    void cleanupTestCase()
    {
        // Detaching before the test object goes away keeps the device from holding pointers into
        // members that are destroyed with it.
        m_device->detach(&m_page);
        m_device->setCommStatus(nullptr);
    }

    void init()
    {
        m_device->setChineseUi(false);
        // An unanswered disconnect still takes the device offline (see
        // disconnectWithoutReplyStillGoesOffline), so this is a baseline whatever the last test
        // left; the recorders are cleared after it so its event and text are dropped.
        m_device->onCommandDone(unanswered(CMD_DISCONNECT, 0));
        appObject->m_pingFailCount = 0;
        m_page.clear();
        m_status.clear();
    }

    void connectReplyStoresDeviceInformation_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::newRow("english") << false << QStringLiteral("Connected");
        QTest::newRow("chinese") << true << QStringLiteral("连机成功");
    }

    void connectReplyStoresDeviceInformation()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        m_device->setChineseUi(chinese);
        // The pending flag is set to 100 first so the check below proves the connect reply clears
        // it to 0.
        m_device->setPendingFlag(100);
        // Twelve reply bytes: the first eleven land in params[0..10] in order, and the twelfth
        // (0x0C = 12) lands in params[64], not params[11].
        m_device->onCommandDone(answered(CMD_CONNECT, 12, QByteArray::fromHex("010203040106070800000B0C")));

        const DeviceParams params = m_device->deviceParams();
        const int expected[] = {1, 2, 3, 4, 1, 6, 7, 8, 0, 0, 11};
        for (int k = 0; k < 11; ++k)
            QCOMPARE(params[k], expected[k]);
        QCOMPARE(params[64], 12); // device parameter 63
        QCOMPARE(m_device->isOnline(), 1);
        QCOMPARE(m_device->pendingFlag(), 0);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_CONNECTED, 0, 0}}));
        QCOMPARE(m_status.texts(), QStringList({text}));
    }

    void connectWithoutReplyStaysOfflineSilently()
    {
        // With error set, the connect reply produces no event and no status text, and the device
        // stays offline.
        m_device->onCommandDone(unanswered(CMD_CONNECT, 12));
        QCOMPARE(m_device->isOnline(), 0);
        QVERIFY(m_page.events().isEmpty());
        QVERIFY(m_status.texts().isEmpty());
    }

    void sixFailedPingsGoOffline()
    {
        goOnline();
        // Five failed pings leave the device online, with the count going 1, 2, 3, 4, 5.
        for (int ping = 1; ping <= 5; ++ping) {
            m_device->onCommandDone(unanswered(CMD_PING, 0));
            QCOMPARE(m_device->isOnline(), 1);
            QCOMPARE(int(appObject->m_pingFailCount), ping);
        }
        // The sixth failure takes the device offline and resets the count to 0; each of the six
        // failures has produced an EV_LINK_CHECK event.
        m_device->onCommandDone(unanswered(CMD_PING, 0));
        QCOMPARE(m_device->isOnline(), 0);
        QCOMPARE(m_page.events(EV_LINK_CHECK).size(), 6);
        QCOMPARE(int(appObject->m_pingFailCount), 0);

        // Counting goes on while offline: one more failed ping brings the count to 1.
        m_device->onCommandDone(unanswered(CMD_PING, 0));
        QCOMPARE(int(appObject->m_pingFailCount), 1);
    }

    void answeredPingResetsTheCount()
    {
        goOnline();
        m_device->onCommandDone(unanswered(CMD_PING, 0));
        m_device->onCommandDone(unanswered(CMD_PING, 0));
        // An answered ping resets the count from 2 to 0 and adds no EV_LINK_CHECK of its own, so
        // only the two failures show.
        m_device->onCommandDone(answered(CMD_PING, 0, {}));
        QCOMPARE(int(appObject->m_pingFailCount), 0);
        QCOMPARE(m_page.events(EV_LINK_CHECK).size(), 2);
    }

    void disconnectWithoutReplyStillGoesOffline_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::newRow("english") << false << QStringLiteral("Disconnect");
        QTest::newRow("chinese") << true << QStringLiteral("离线");
    }

    void disconnectWithoutReplyStillGoesOffline()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        goOnline();
        // The language is set after goOnline, so the only text recorded is the disconnect text in
        // that language.
        m_device->setChineseUi(chinese);
        m_device->onCommandDone(unanswered(CMD_DISCONNECT, 0));
        QCOMPARE(m_device->isOnline(), 0);
        QCOMPARE(m_status.texts(), QStringList({text}));
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_DISCONNECTED, 0, 0}}));
    }

    void irTableReadWithoutReplyChangesNothing()
    {
        const IrCodeTable before = m_device->irCodeTable();
        // With no valid reply, a 70-byte IR table read leaves the table as it was and sends no
        // event or text.
        m_device->onCommandDone(unanswered(CMD_READ_IR_TABLE, 70));
        QCOMPARE(m_device->irCodeTable(), before);
        QVERIFY(m_page.events().isEmpty());
        QCOMPARE(m_status.texts(), QStringList());
    }

    void codeTableRepliesLandInTheModel()
    {
        QByteArray ir(70, 0);
        QByteArray rs232(70, 0);
        // IR bytes run 1..70 and RS232 bytes 200 down to 131, so a reply stored in the wrong table
        // would show.
        for (int i = 0; i < 70; ++i) {
            ir[i] = static_cast<char>(i + 1);
            rs232[i] = static_cast<char>(200 - i);
        }
        // Cleared to 0 so the check below proves a table reply sets it to 100.
        m_device->setReplyStoredFlag(0);
        m_device->onCommandDone(answered(CMD_READ_IR_TABLE, 70, ir));
        m_device->onCommandDone(answered(CMD_READ_RS232_TABLE, 70, rs232));
        const IrCodeTable irTable = m_device->irCodeTable();
        const Rs232CodeTable rsTable = m_device->rs232CodeTable();
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(irTable.data()), 70), ir);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(rsTable.data()), 70), rs232);
        QCOMPARE(m_device->replyStoredFlag(), 100);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_IR_TABLE_DATA, 0, 0}, {EV_RS232_TABLE_DATA, 0, 0}}));
        // The IR read gives two texts, "Connected" then "Send is OK", and the RS232 read gives
        // only "Send is OK".
        QCOMPARE(m_status.texts(), QStringList({QStringLiteral("Connected"), QStringLiteral("Send is OK"),
                                                QStringLiteral("Send is OK")}));
    }

    void pageReplyFillsTheStore()
    {
        // Program 3, page 5, filled with 0x4B; programPage reads the stored page back into a
        // caller's buffer.
        m_device->onCommandDone(answered(CMD_READ_PAGE, 66, pageReply(3, 5, 0x4B)));
        unsigned char page[PROGRAM_PAGE_SIZE] = {};
        m_device->programPage(3, 5, page);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(page), PROGRAM_PAGE_SIZE), QByteArray(64, 0x4B));
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_PAGE_DATA, 3, 5}}));
    }

    void outOfRangePageReplyChangesNothing_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("page");
        QTest::newRow("program 16") << 16 << 5;
        QTest::newRow("program 255") << 255 << 0;
        QTest::newRow("page 42") << 3 << 42;
        QTest::newRow("page 200") << 0 << 200;
    }

    void outOfRangePageReplyChangesNothing()
    {
        QFETCH(int, program);
        QFETCH(int, page);
        // Snapshots program 0 and the slot (15, 41) the test reads back as the last page; each row
        // puts the program at 16 or 255 or the page at 42 or 200, past that slot, and expects
        // neither snapshot to change and no event.
        const ProgramImage image = m_device->currentProgramImage(0);
        unsigned char lastPage[PROGRAM_PAGE_SIZE];
        m_device->programPage(15, 41, lastPage);

        m_device->onCommandDone(answered(CMD_READ_PAGE, 66, pageReply(program, page, 0x77)));

        QCOMPARE(m_device->currentProgramImage(0), image);
        unsigned char after[PROGRAM_PAGE_SIZE];
        m_device->programPage(15, 41, after);
        QCOMPARE(std::memcmp(after, lastPage, PROGRAM_PAGE_SIZE), 0);
        QVERIFY(m_page.events().isEmpty());
    }

    void nameReplyFillsTheRowOfItsProgram()
    {
        // Seventeen bytes: program 7, then 0x01, then fifteen characters; all seventeen, the two
        // header bytes included, are expected in row 7 as characters 0..16.
        QByteArray reply("\x07\x01"
                         "Karaoke night  ",
                         17);
        m_device->setReplyStoredFlag(0);
        m_device->onCommandDone(answered(CMD_READ_NAME, 17, reply));
        for (int i = 0; i < 17; ++i)
            QCOMPARE(m_device->programNameChar(7, i), static_cast<unsigned char>(reply[i]));
        QCOMPARE(m_device->replyStoredFlag(), 100);
        // The event carries the reply's program number, 7, in its second field.
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_NAME_DATA, 7, 0}}));
    }

    void outOfRangeNameReplyChangesNothing()
    {
        // The test snapshots 21 characters of row 50, the row it treats as last, to show that an
        // out-of-range reply writes nowhere near it.
        QList<int> lastRow;
        for (int i = 0; i < 21; ++i)
            lastRow.append(m_device->programNameChar(50, i));
        m_device->setReplyStoredFlag(0);

        // Program byte 0x3C is 60, past the rows the store keeps; the reply must change no row,
        // leave replyStoredFlag at 0 and send no event.
        m_device->onCommandDone(answered(CMD_READ_NAME, 17,
                                         QByteArray("\x3C\x01"
                                                    "Not a program  ",
                                                    17)));

        for (int i = 0; i < 21; ++i)
            QCOMPARE(m_device->programNameChar(50, i), lastRow[i]);
        QCOMPARE(m_device->replyStoredFlag(), 0);
        QVERIFY(m_page.events().isEmpty());
    }

    // Whoever wrote a table learns whether the device took it: every finished write is
    // announced, with its outcome.
    void tableWriteEndIsAnnouncedWithItsOutcome_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("event");
        // "broken" is an unanswered packet with a data byte left in its reply, and "unwritten" is
        // one whose state goes back to 0.
        QTest::addColumn<QString>("reply"); // "valid", "none", "broken", "unwritten"
        QTest::addColumn<int>("outcome");
        const QList<QPair<int, int>> writes = {{CMD_WRITE_IR_TABLE, EV_IR_TABLE_WRITTEN},
                                               {CMD_WRITE_RS232_TABLE, EV_RS232_TABLE_WRITTEN}};
        for (const auto &[code, event] : writes) {
            const QByteArray name = code == CMD_WRITE_IR_TABLE ? "IR " : "RS232 ";
            QTest::newRow(name + "acknowledged") << code << event << "valid" << int(WRITE_ACKNOWLEDGED);
            QTest::newRow(name + "no reply") << code << event << "none" << int(WRITE_NOT_ACKNOWLEDGED);
            QTest::newRow(name + "broken reply") << code << event << "broken" << int(WRITE_NOT_ACKNOWLEDGED);
            QTest::newRow(name + "never written") << code << event << "unwritten" << int(WRITE_NOT_ACKNOWLEDGED);
        }
    }

    void tableWriteEndIsAnnouncedWithItsOutcome()
    {
        QFETCH(int, code);
        QFETCH(int, event);
        QFETCH(QString, reply);
        QFETCH(int, outcome);
        // Only "valid" uses answered(); the other three begin as unanswered packets and differ
        // only in the changes below.
        CommandPacket *packet = reply == "valid" ? answered(code, 0, QByteArray()) : unanswered(code, 0);
        if (reply == "broken")
            packet->reply[0] = 0x37;
        if (reply == "unwritten")
            packet->state = 0;
        const IrCodeTable irBefore = m_device->irCodeTable();
        const Rs232CodeTable rs232Before = m_device->rs232CodeTable();
        m_device->onCommandDone(packet);
        // Exactly one event per write, with the write outcome in its third field.
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{event, 0, outcome}}));
        // A write leaves the model's tables to the reads.
        QVERIFY(m_device->irCodeTable() == irBefore);
        QVERIFY(m_device->rs232CodeTable() == rs232Before);
    }

    // A program write goes on page by page with each acknowledgement and reports the
    // program written after the last: an unanswered page must not count as one.
    void pageWriteIsAnnouncedWithItsAcknowledgement()
    {
        // The unanswered page is announced as not acknowledged; the answered one after it as
        // acknowledged.
        m_device->onCommandDone(unanswered(CMD_WRITE_PAGE, 0));
        m_device->onCommandDone(answered(CMD_WRITE_PAGE, 0, QByteArray()));
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_PAGE_WRITTEN, 0, WRITE_NOT_ACKNOWLEDGED},
                                                          {EV_PAGE_WRITTEN, 0, WRITE_ACKNOWLEDGED}}));
    }

    void effectReadBackLandsInTheModel()
    {
        QByteArray reply(19, 0);
        // reply[0] is 21 and reply[i] is i*3 after that, so params[24] = 21 and params[25] =
        // reply[1] = 3.
        reply[0] = 21;
        for (int i = 1; i < 19; ++i)
            reply[i] = static_cast<char>(i * 3);
        m_device->onCommandDone(answered(CMD_EFFECT_PARAM, 19, reply));

        const EffectBlock block = m_device->effectBlock();
        for (int i = 0; i < 19; ++i)
            QCOMPARE(block[i], static_cast<unsigned char>(reply[i]));
        // The block is longer than the reply; the byte after the 19 copied ones stays 0.
        QCOMPARE(block[19], 0);
        // Device parameters 24.. follow the same bytes (24..47 are little-endian words).
        const DeviceParams params = m_device->deviceParams();
        QCOMPARE(params[24], 21);
        QCOMPARE(params[25], 3);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_EFFECT_DATA, 0, 0}}));
    }

    void effectAcknowledgementKeepsTheReadBack()
    {
        QByteArray reply(14, 0);
        reply[0] = 52;
        reply[1] = 9;
        // A 14-byte reply is taken as a read-back; the block and the params after it are the
        // baseline for the checks below.
        m_device->onCommandDone(answered(CMD_EFFECT_PARAM, 14, reply));
        const EffectBlock block = m_device->effectBlock();
        const DeviceParams params = m_device->deviceParams();
        // Cleared so that only events from the two short replies below would show.
        m_page.clear();

        // Replies of 1 and 0 bytes with the same code are treated as acknowledgements: neither the
        // block nor the params change and no event follows.
        m_device->onCommandDone(answered(CMD_EFFECT_PARAM, 1, QByteArray(1, 0)));
        m_device->onCommandDone(answered(CMD_EFFECT_PARAM, 0, {}));

        QCOMPARE(m_device->effectBlock(), block);
        QCOMPARE(m_device->deviceParams(), params);
        QVERIFY(m_page.events().isEmpty());
    }

    void statusReplyClearsTheUnsentBytes()
    {
        for (int i = 0; i < 8; ++i)
            m_device->setStatusByte(i, 0x55);
        m_device->onCommandDone(answered(CMD_READ_STATUS, 2, QByteArray::fromHex("0A0B")));
        QCOMPARE(m_device->statusByte(0), 0x0A);
        QCOMPARE(m_device->statusByte(1), 0x0B);
        for (int i = 2; i < 8; ++i)
            QCOMPARE(m_device->statusByte(i), 0);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_STATUS_DATA, 0, 0}}));
        QCOMPARE(m_status.texts(), QStringList({QStringLiteral("Send is OK")}));
    }

    void setupReplyStoresTheEqMaxima()
    {
        QByteArray reply(33, 0);
        for (int i = 0; i < 33; ++i)
            reply[i] = static_cast<char>(40 + i);
        m_device->onCommandDone(answered(CMD_READ_SETUP, 33, reply));
        // System parameters 23..27 sit at setup bytes 30..34, 28 and 29 at their own.
        QCOMPARE(m_device->setupByte(30), 40 + 23);
        QCOMPARE(m_device->setupByte(34), 40 + 27);
        QCOMPARE(m_device->setupByte(28), 40 + 28);
        QCOMPARE(m_device->setupByte(29), 40 + 29);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_SETUP_DATA, 0, 0}}));
    }

    void recallVolumeReplyLandsInTheModel()
    {
        // Set to 0 first so the 1-byte reply of 1 can be seen landing.
        m_device->setRecallVolumeMode(0);
        m_device->onCommandDone(answered(CMD_GET_RECALL_VOLUME, 1, QByteArray(1, 1)));
        QCOMPARE(m_device->recallVolumeMode(), 1);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_RECALL_VOLUME_DATA, 0, 0}}));
    }

    void logoPageEndIsAnnouncedWithItsOutcome_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("outcome");
        QTest::newRow("acknowledged") << true << QByteArray(1, 7) << 1 << 7 << int(WRITE_ACKNOWLEDGED);
        // A reply byte of 0 still counts as acknowledged, so the outcome comes from the packet's
        // state and error, not from the byte's value.
        QTest::newRow("acknowledged with zero") << true << QByteArray(1, 0) << 1 << 0 << int(WRITE_ACKNOWLEDGED);
        QTest::newRow("no reply") << false << QByteArray() << 1 << 0 << int(WRITE_NOT_ACKNOWLEDGED);
        // A frame that failed its checks can leave data bytes behind; they are no answer.
        QTest::newRow("broken reply") << false << QByteArray(1, 7) << 1 << 0 << int(WRITE_NOT_ACKNOWLEDGED);
        QTest::newRow("never written") << false << QByteArray() << 0 << 0 << int(WRITE_NOT_ACKNOWLEDGED);
    }

    void logoPageEndIsAnnouncedWithItsOutcome()
    {
        QFETCH(bool, valid);
        QFETCH(QByteArray, reply);
        QFETCH(int, written);
        QFETCH(int, byte);
        QFETCH(int, outcome);
        CommandPacket *packet = valid ? answered(CMD_LOGO_PAGE, 1, reply) : unanswered(CMD_LOGO_PAGE, 1);
        // Copies the bytes into unanswered packets too, which gives the "broken reply" row its
        // leftover 7; the event must still report byte 0 and not acknowledged.
        std::memcpy(packet->reply, reply.constData(), static_cast<size_t>(reply.size()));
        // A written value of 0 returns the packet to state 0, the never-written case.
        if (!written)
            packet->state = 0;
        m_device->onCommandDone(packet);
        QCOMPARE(m_page.events(), QList<PageEventRecord>({{EV_LOGO_PAGE_ACK, byte, outcome}}));
    }

    void statusTextsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        // Panel lock and recall answer with "Connected" or its Chinese text; setup write answers
        // with "Send is OK" or its Chinese text.
        QTest::newRow("lock en") << int(CMD_PANEL_LOCK) << false << QStringLiteral("Connected");
        QTest::newRow("lock zh") << int(CMD_PANEL_LOCK) << true << QStringLiteral("连机中");
        QTest::newRow("recall en") << int(CMD_RECALL_PROGRAM) << false << QStringLiteral("Connected");
        QTest::newRow("recall zh") << int(CMD_RECALL_PROGRAM) << true << QStringLiteral("连机中");
        QTest::newRow("setup write en") << int(CMD_WRITE_SETUP) << false << QStringLiteral("Send is OK");
        QTest::newRow("setup write zh") << int(CMD_WRITE_SETUP) << true << QStringLiteral("发送成功");
    }

    void statusTextsFollowTheLanguage()
    {
        QFETCH(int, code);
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        m_device->setChineseUi(chinese);
        m_device->onCommandDone(answered(code, 0, QByteArray()));
        QCOMPARE(m_status.texts(), QStringList({text}));
    }

    // A text of success follows only a request the device answered: one that was written
    // but not answered, or never written (refused by a full queue, dropped with the link),
    // shows nothing of success.
    void successTextsFollowOnlyAnsweredRequests_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("outcome"); // 0 answered, 1 unanswered, 2 never written
        QTest::addColumn<QStringList>("texts");
        const struct
        {
            const char *name;
            int code;
            QStringList answeredTexts;
        } requests[] = {
            {"panel lock", CMD_PANEL_LOCK, {QStringLiteral("Connected")}},
            {"setup write", CMD_WRITE_SETUP, {QStringLiteral("Send is OK")}},
            {"IR table read", CMD_READ_IR_TABLE, {QStringLiteral("Connected"), QStringLiteral("Send is OK")}},
            {"recall", CMD_RECALL_PROGRAM, {QStringLiteral("Connected")}},
        };
        for (const auto &request : requests) {
            QTest::addRow("%s, answered", request.name) << request.code << 0 << request.answeredTexts;
            QTest::addRow("%s, unanswered", request.name) << request.code << 1 << QStringList();
            QTest::addRow("%s, never written", request.name) << request.code << 2 << QStringList();
        }
    }

    void successTextsFollowOnlyAnsweredRequests()
    {
        QFETCH(int, code);
        QFETCH(int, outcome);
        QFETCH(QStringList, texts);
        // The IR table read needs its full 70-byte reply for the answered case; the other requests
        // carry no data.
        const int replyLength = code == CMD_READ_IR_TABLE ? 70 : 0;
        CommandPacket *packet = outcome == 0 ? answered(code, replyLength, QByteArray(replyLength, 1))
                                             : unanswered(code, replyLength);
        if (outcome == 2)
            packet->state = 0;
        m_device->onCommandDone(packet);
        QCOMPARE(m_status.texts(), texts);
    }

    void failingSendConfirmationIsShownAsError()
    {
        QStringList notices;
        // The handler collects title then text, so one notice adds two entries.
        setUserNoticeHandler(
            [&notices](NoticeKind, const QString &title, const QString &text) { notices << title << text; });
        ThrowingStatus throwing;
        m_device->setCommStatus(&throwing);
        m_device->onCommandDone(answered(CMD_WRITE_SETUP, 0, QByteArray()));
        // The status and the handler are put back before the comparison, because a failing
        // QCOMPARE returns at once and would leave the throwing status in place for later tests.
        m_device->setCommStatus(&m_status);
        setUserNoticeHandler({});
        // The exception's message becomes the text of a notice titled "Error".
        QCOMPARE(notices, QStringList({QStringLiteral("Error"), QStringLiteral("status line gone")}));
    }

    void unknownCodeIsFreedWithoutEffect()
    {
        const DeviceParams params = m_device->deviceParams();
        // Set to 100 so the check below proves it reads 0 after the replies with no handler.
        m_device->setPendingFlag(100);
        m_device->onCommandDone(answered(CMD_BAND, 0, {}));
        // Code 0x7E with four bytes of 9 stands for a reply of a code with no handling; like
        // CMD_BAND, it must change no parameter and give no event or text.
        m_device->onCommandDone(answered(0x7E, 4, QByteArray(4, 9)));
        QCOMPARE(m_device->deviceParams(), params);
        QCOMPARE(m_device->pendingFlag(), 0);
        QVERIFY(m_page.events().isEmpty());
        QVERIFY(m_status.texts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReplyHandling)
#include "tst_replyhandling.moc"

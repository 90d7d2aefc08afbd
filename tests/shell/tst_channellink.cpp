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
#include "shell/CWidgetDevice.h"
#include "shell/FormChTool.h"
#include "support/DialogCloser.h"
#include "support/EmulatorFixture.h"
#include "support/LinkRecorders.h"
#include "support/ProgressRecorder.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <memory>

using devsim::DeviceEmulator;
using devsim::ReceivedCommand;

namespace {

constexpr int CODE_MIC = 64;
constexpr int CODE_MUSIC = 80;
constexpr int CODE_MAIN = 81;
constexpr int CODE_SURROUND = 84;
constexpr int CODE_SYSTEM_PARAM = 209;
constexpr int CODE_READ_PAGE = 241;
constexpr int LINK_ID = 37;

// A link command as the device received it: module code and link value.
struct LinkSend
{
    int code;
    int value;
    bool operator==(const LinkSend &) const = default;
};

} // namespace

Q_DECLARE_METATYPE(LinkSend)

namespace QTest {
template <> char *toString(const LinkSend &send)
{
    return qstrdup(QByteArray::number(send.code).append(':').append(QByteArray::number(send.value)).constData());
}
} // namespace QTest

// The channel bar's link step and mode sends against the device emulator, with the page
// host around the bar so that the program page reads the program back.
class ChannelLinkTest : public QObject
{
    Q_OBJECT

private:
    static IDEVICE *device() { return appObject->m_device; }
    static CLocalDevice *model() { return appObject->remoteDevice()->local(); }
    static DeviceEmulator &emulator() { return EmulatorFixture::usbDevice(); }

    // Builds the application and the page host, gives the pairs in `linkedBytes` their
    // link, and brings the link up (USB, or the first serial line).
    bool start(const QList<int> &linkedBytes = {})
    {
        programImage.fill(0);
        appObject = new CNOVARIK;
        m_host = new CWidgetDevice;
        recordPagePointers(m_host);
        m_bar = pageFormChTool;
        for (int imageByte :
             {ImageOffset::MUSIC_LINK, ImageOffset::MIC_LINK, ImageOffset::MAIN_LINK, ImageOffset::SURROUND_LINK})
            programImage[imageByte] = linkedBytes.contains(imageByte) ? 1 : 0;
        device()->notifyRefresh(EV_STARTED, 0, 0);
        device()->attach(&m_page);
        if (m_serial) {
            appObject->m_serialPort->setPort(1);
            if (!appObject->m_serialPort->open())
                return false;
            appObject->m_protocol->setLinkMode(LINK_SERIAL);
        } else {
            appObject->m_protocol->setLinkMode(LINK_USB);
            if (!appObject->m_usb->open())
                return false;
        }
        device()->connect();
        if (!QTest::qWaitFor([] { return device()->isOnline() == 1; }, 5000))
            return false;
        linkedDevice().clearLog();
        m_page.clear();
        return true;
    }
    DeviceEmulator &linkedDevice() const { return m_serial ? m_emulator->serialDevice() : emulator(); }

    void tick() { device()->notifyTimeOut(); }
    void settle() { QTest::qWait(150); }
    QCheckBox *box(const char *name) const { return m_bar->findChild<QCheckBox *>(QLatin1String(name)); }
    QAction *modeAction(int index) const
    {
        return m_bar->findChild<QPushButton *>(QStringLiteral("SubSelcet"))->menu()->actions().at(index);
    }

    QList<LinkSend> linkSends() const
    {
        QList<LinkSend> sends;
        for (const ReceivedCommand &command : linkedDevice().receivedCommands()) {
            const bool module = command.code == CODE_MIC || command.code == CODE_MUSIC || command.code == CODE_MAIN ||
                                command.code == CODE_SURROUND;
            if (module && command.payload.size() == 2 && command.payload.at(0) == LINK_ID)
                sends.append({command.code, command.payload.at(1)});
        }
        return sends;
    }
    // Program pages read after each link command, in the order of the link commands.
    QList<int> pagesReadAfterEachLink() const
    {
        QList<int> pages;
        for (const ReceivedCommand &command : linkedDevice().receivedCommands()) {
            if (command.payload.size() == 2 && command.payload.at(0) == LINK_ID && command.code != CODE_SYSTEM_PARAM)
                pages.append(0);
            else if (command.code == CODE_READ_PAGE && !pages.isEmpty() && command.payload.at(0) == 0)
                ++pages.last();
        }
        return pages;
    }
    QList<QByteArray> modeSends() const
    {
        QList<QByteArray> sends;
        for (const ReceivedCommand &command : linkedDevice().receivedCommands())
            if (command.code == CODE_SYSTEM_PARAM)
                sends.append(command.payload);
        return sends;
    }

    std::unique_ptr<EmulatorFixture> m_emulator;
    bool m_serial = false;
    CWidgetDevice *m_host = nullptr;
    FormChTool *m_bar = nullptr;
    RecordingPage m_page;

private slots:
    void init()
    {
        Q_INIT_RESOURCE(orvex);
        m_emulator = std::make_unique<EmulatorFixture>();
        // The machine's own serial ports stay out of the tests.
        qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
        m_serial = false;
    }

    void cleanup()
    {
        if (appObject)
            device()->detach(&m_page);
        delete m_host;
        m_host = nullptr;
        m_bar = nullptr;
        pageFormToolButton = nullptr;
        pageFormChTool = nullptr;
        pageFormDeviceSetup = nullptr;
        pageFormProg = nullptr;
        pageFormSystemSetup = nullptr;
        delete appObject;
        appObject = nullptr;
        // Replies announced on the worker are queued calls on the model deleted above;
        // they must not run in the next test.
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        m_emulator.reset();
    }

    void linkIsSentOnTheTickAndTheProgramReadBack()
    {
        DialogCloser closer;
        // The device's program: mic pair linked and the surround mode.
        QByteArray deviceProgram = DeviceEmulator::factoryImage();
        deviceProgram[ImageOffset::MIC_LINK] = 1;
        deviceProgram[ImageOffset::AUX_MODE] = 1;
        emulator().setProgramImage(0, deviceProgram);
        QVERIFY(start());

        box("checkBox_mus_R")->click();
        QVERIFY(box("checkBox_mus_L")->isChecked());
        QCOMPARE(int(programImage[ImageOffset::MUSIC_LINK]), 1);
        QCOMPARE(device()->currentChannel(), int(CH_MUSIC_L));
        QCOMPARE(m_page.events(EV_LINK_CHANGED).size(), 1);
        settle();
        QVERIFY(linkSends().isEmpty());

        // Watch the progress window while the pages come in.
        QProgressDialog *progress = m_bar->linkProgress();
        ProgressRecorder recorder(false);
        QList<int> valuesWhileReading;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            const int pages = emulator().receivedCount(CODE_READ_PAGE);
            if (pages > 0 && pages < 42)
                valuesWhileReading.append(progress->value());
        });
        watch.start(5);
        tick();
        watch.stop();

        QCOMPARE(linkSends(), (QList<LinkSend>{{CODE_MUSIC, 1}}));
        QCOMPARE(pagesReadAfterEachLink(), QList<int>{42});
        QVERIFY(!valuesWhileReading.isEmpty());
        QVERIFY(std::all_of(valuesWhileReading.begin(), valuesWhileReading.end(), [](int v) { return v == 30; }));
        QCOMPARE(recorder.values(), (QList<int>{30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 100}));
        QCOMPARE(progress->labelText(), QStringLiteral("Link Channel Data..."));
        QCOMPARE(progress->windowTitle(), QStringLiteral("Linking"));
        QCOMPARE(progress->windowType(), Qt::ToolTip);
        // It ran to the end: a finished progress window resets itself.
        QCOMPARE(progress->value(), -1);
        QVERIFY(!progress->isVisible());
        QCOMPARE(closer.count(), 0);

        // The pages reloaded from the device's program, the bar with them.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(programImage.data()), PROGRAM_IMAGE_SIZE),
                 emulator().currentProgram());
        QCOMPARE(int(programImage[ImageOffset::MUSIC_LINK]), 1);
        QVERIFY(box("checkBox_mus_R")->isChecked());
        QVERIFY(box("checkBox_mic_A")->isChecked());
        QVERIFY(modeAction(1)->isChecked());
        QCOMPARE(m_page.events(EV_SUB_MODE_CHANGED).value(0), (PageEventRecord{EV_SUB_MODE_CHANGED, 5, 1}));

        tick();
        settle();
        QCOMPARE(linkSends().size(), 1);
    }

    void unlinkIsSentWithoutReadBack()
    {
        DialogCloser closer;
        QVERIFY(start({ImageOffset::MUSIC_LINK}));
        QVERIFY(box("checkBox_mus_R")->isChecked());
        box("checkBox_mus_L")->click();
        QVERIFY(!box("checkBox_mus_R")->isChecked());
        QCOMPARE(int(programImage[ImageOffset::MUSIC_LINK]), 0);

        tick();
        settle();
        QCOMPARE(linkSends(), (QList<LinkSend>{{CODE_MUSIC, 0}}));
        QCOMPARE(linkedDevice().receivedCount(CODE_READ_PAGE), 0);
        QCOMPARE(m_bar->linkProgress()->value(), -1);
        QCOMPARE(closer.count(), 0);
    }

    void pairsAreSentInPairOrderEachLinkWithItsReadBack()
    {
        DialogCloser closer;
        QByteArray deviceProgram = DeviceEmulator::factoryImage();
        deviceProgram[ImageOffset::MIC_LINK] = 1;
        deviceProgram[ImageOffset::SURROUND_LINK] = 1;
        emulator().setProgramImage(0, deviceProgram);
        QVERIFY(start({ImageOffset::MIC_LINK, ImageOffset::SURROUND_LINK}));
        box("checkBox_surr_R")->click(); // unlink
        box("checkBox_main_L")->click(); // link
        box("checkBox_mic_B")->click();  // unlink
        box("checkBox_mus_R")->click();  // link

        tick();
        settle();
        QCOMPARE(linkSends(), (QList<LinkSend>{{CODE_MUSIC, 1}, {CODE_MIC, 0}, {CODE_MAIN, 1}, {CODE_SURROUND, 0}}));
        QCOMPARE(pagesReadAfterEachLink(), (QList<int>{42, 0, 42, 0}));
        QCOMPARE(closer.count(), 0);
        // The program read back after the music link still held the device's old links
        // of the later pairs; the user's choices were sent all the same and stay shown.
        for (const char *name : {"checkBox_mus_L", "checkBox_main_R"})
            QVERIFY2(box(name)->isChecked(), name);
        for (const char *name : {"checkBox_mic_A", "checkBox_surr_L"})
            QVERIFY2(!box(name)->isChecked(), name);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(programImage.data()), PROGRAM_IMAGE_SIZE),
                 emulator().currentProgram());
    }

    void burstOfClicksCostsTwoSends()
    {
        DialogCloser closer;
        QVERIFY(start({ImageOffset::MIC_LINK}));
        for (int click = 0; click < 3; ++click)
            box("checkBox_mic_A")->click();
        QVERIFY(!box("checkBox_mic_B")->isChecked());

        tick();
        settle();
        QCOMPARE(linkSends(), (QList<LinkSend>{{CODE_MIC, 0}}));

        // The second send carries the flag as it is on its own tick.
        programImage[ImageOffset::MIC_LINK] = 1;
        device()->notifyRefresh(EV_LINK_CHANGED, 0, 0);
        tick();
        settle();
        QCOMPARE(linkSends(), (QList<LinkSend>{{CODE_MIC, 0}, {CODE_MIC, 1}}));
        QCOMPARE(pagesReadAfterEachLink(), (QList<int>{0, 42}));

        tick();
        settle();
        QCOMPARE(linkSends().size(), 2);
        QCOMPARE(closer.count(), 0);
    }

    void linkChangedElsewhereSendsNothing()
    {
        QVERIFY(start());
        programImage[ImageOffset::SURROUND_LINK] = 1;
        device()->notifyRefresh(EV_LINK_CHANGED, 0, 0);
        QVERIFY(box("checkBox_surr_L")->isChecked());
        QVERIFY(box("checkBox_surr_R")->isChecked());
        for (int i = 0; i < 3; ++i)
            tick();
        settle();
        QVERIFY(linkSends().isEmpty());
    }

    void offlineChangesAreDropped()
    {
        QVERIFY(start({ImageOffset::MUSIC_LINK, ImageOffset::MAIN_LINK}));
        model()->setOnline(0);
        box("checkBox_mus_L")->click();
        box("checkBox_main_R")->click();
        modeAction(1)->trigger();

        // Offline, the first pending pair is counted down and the tick ends there.
        tick();
        model()->setOnline(1);
        tick();
        settle();
        QCOMPARE(linkSends(), (QList<LinkSend>{{CODE_MAIN, 0}}));
        QCOMPARE(modeSends(), (QList<QByteArray>{QByteArray::fromHex("1f01")}));

        // Dropped for good: nothing follows on later ticks.
        for (int i = 0; i < 3; ++i)
            tick();
        settle();
        QCOMPARE(linkSends().size(), 1);
        // The user's choice stays in the bar and the image.
        QVERIFY(!box("checkBox_mus_R")->isChecked());
        QCOMPARE(int(programImage[ImageOffset::MUSIC_LINK]), 0);

        // Changes made while offline throughout never reach the device.
        model()->setOnline(0);
        box("checkBox_mic_A")->click();
        modeAction(0)->trigger();
        modeAction(1)->trigger();
        for (int i = 0; i < 4; ++i)
            tick();
        model()->setOnline(1);
        for (int i = 0; i < 3; ++i)
            tick();
        settle();
        QCOMPARE(linkSends().size(), 1);
        QCOMPARE(modeSends().size(), 1);
    }

    void modeChangesAreSentOnTheTick_data()
    {
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("sends");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("five") << 5 << 2;
    }

    void modeChangesAreSentOnTheTick()
    {
        QFETCH(int, changes);
        QFETCH(int, sends);
        QVERIFY(start());
        for (int change = 0; change < changes; ++change)
            modeAction(change % 2 == 0 ? 1 : 0)->trigger();
        const QByteArray current = QByteArray::fromHex(changes % 2 == 1 ? "1f01" : "1f00");
        settle();
        QVERIFY(modeSends().isEmpty());
        for (int i = 0; i < 4; ++i)
            tick();
        settle();
        QCOMPARE(modeSends(), QList<QByteArray>(sends, current));
        // The device keeps the mode; the bar's image byte changes only with a loaded program.
        QCOMPARE(int(linkedDevice().currentProgram().at(ImageOffset::AUX_MODE)), changes % 2);
        QCOMPARE(int(programImage[ImageOffset::AUX_MODE]), 0);
    }

    void failedReadBackIsReported_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("pagesFail");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString english = QStringLiteral("The linked channel data could not be read back from the device. The "
                                               "pages still show the values from before the link.");
        // On the serial line a bad reply fails only its own command: the link stays up
        // and the program arrives incomplete, on the first read and on its retry.
        QTest::newRow("pages fail, English") << false << true << "Error" << english;
        QTest::newRow("pages fail, Chinese") << true << true << "错误"
                                             << "无法从机器读回链接后的通道数据，页面显示的仍是链接前的参数。";
        // Every page arrives, but the program's check bytes are wrong: it is kept out of
        // the pages just the same.
        QTest::newRow("check bytes wrong") << false << false << "Error" << english;
    }

    void failedReadBackIsReported()
    {
        QFETCH(bool, chinese);
        QFETCH(bool, pagesFail);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QVERIFY(m_emulator->startSerial({EmulatorFixture::Port::Device}));
        m_serial = true;
        QVERIFY(start());
        device()->setChineseUi(chinese);
        tick();
        DialogCloser closer;
        if (pagesFail) {
            linkedDevice().misbehaveOnCode(CODE_READ_PAGE, devsim::Fault::BadChecksum);
        } else {
            QByteArray broken = DeviceEmulator::factoryImage();
            broken[ImageOffset::CHECK_2] = 0;
            linkedDevice().setProgramImage(0, broken);
        }

        box("checkBox_main_L")->click();
        const QByteArray imageBefore(reinterpret_cast<const char *>(programImage.data()), PROGRAM_IMAGE_SIZE);
        tick();

        QCOMPARE(linkSends(), (QList<LinkSend>{{CODE_MAIN, 1}}));
        // On the serial line each bad reply costs its wait, so not every page request
        // of the two reads reaches the device before they give up.
        QVERIFY(pagesReadAfterEachLink().value(0) > 0);
        QCOMPARE(device()->isOnline(), 1);
        // The two failed reads make one message, saying what they mean for the link.
        QTRY_COMPARE(closer.count(), 1);
        QCOMPARE(closer.seen().last().text, text);
        QCOMPARE(closer.seen().last().title, title);
        QTest::qWait(100);
        QCOMPARE(closer.count(), 1);
        // The progress did not run on to its end.
        QVERIFY(!m_bar->linkProgress()->isVisible());
        QCOMPARE(m_bar->linkProgress()->value(), -1);
        QByteArray imageAfter(reinterpret_cast<const char *>(programImage.data()), PROGRAM_IMAGE_SIZE);
        QCOMPARE(imageAfter, imageBefore);
        device()->setChineseUi(false);
    }
};

QTEST_MAIN(ChannelLinkTest)
#include "tst_channellink.moc"

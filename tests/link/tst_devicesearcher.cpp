// The serial port search over pseudo-terminals put on port numbers through
// ORVEX_SERIAL_PORTS: silent lines, missing nodes and the device emulator.
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "link/CDeviceSearcher.h"
#include "link/CommandTable.h"
#include "link/SerialPortTable.h"

#include "support/EmulatorFixture.h"
#include "support/LinkRecorders.h"

#include <QtTest>

#include <memory>

using Port = EmulatorFixture::Port;

class TestDeviceSearcher : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EmulatorFixture> m_fixture;
    RecordingStatus m_status;

    // Texts end a search: found, or no device.
    bool waitForEnd(int timeoutMs = 10000)
    {
        // Polls the recorded status texts until the last one is no longer a progress line, either
        // the English " Search Device on Port N......" or the Chinese "查找设备在COMn". A result such
        // as " Searched on Port 2", "No Device." or "发现设备在COM2." ends the wait. An empty list
        // keeps it waiting, and it returns false after timeoutMs, 10 s by default.
        return QTest::qWaitFor(
            [this] {
                const QStringList texts = m_status.texts();
                return !texts.isEmpty() && !texts.last().contains(QLatin1String("Search Device")) &&
                       !texts.last().startsWith(QStringLiteral("查找设备"));
            },
            timeoutMs);
    }

    // Each searcher reports to m_status, so the tests can compare the exact sequence of texts; the
    // last test leaves this out on purpose.
    std::unique_ptr<CDeviceSearcher> newSearcher()
    {
        auto searcher = std::make_unique<CDeviceSearcher>();
        searcher->setCommStatus(&m_status);
        return searcher;
    }

private slots:
    // appObject is created once for the whole run, and the environment variable is emptied before
    // that construction.
    void initTestCase()
    {
        // The machine's own serial ports stay out of the scan at construction.
        qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
        appObject = new CNOVARIK;
    }

    // Every test starts from a fresh emulator, an empty shared port list, no recorded texts,
    // m_replyMark at 0 and English texts. The found-device tests then expect m_replyMark to read
    // 99.
    void init()
    {
        m_fixture = std::make_unique<EmulatorFixture>();
        // The port list is one for the whole application and keeps its order between
        // searches; a scan on which nothing opens empties it.
        qputenv("ORVEX_SERIAL_PORTS", "/nonexistent/orvex-no-port");
        // Pointing the variable at a path that cannot open makes this scan leave the shared list
        // empty, which the next line checks.
        CDeviceSearcher().enumeratePorts();
        QVERIFY(CDeviceSearcher::portList().isEmpty());
        m_status.clear();
        appObject->m_replyMark = 0;
        appObject->m_device->setChineseUi(false);
    }

    // Dropping the fixture closes that test's pseudo-terminals, so the next init builds its ports
    // from scratch.
    void cleanup() { m_fixture.reset(); }

    void findsTheDeviceBehindASilentPort()
    {
        // Port 1 never answers and port 2 is the emulated device, so the search must move past
        // port 1. Port 2 then receives exactly one code, CMD_PING.
        QVERIFY(m_fixture->startSerial({Port::Silent, Port::Device}));
        auto searcher = newSearcher();

        QVERIFY(searcher->startSearch());
        QVERIFY(waitForEnd());

        QCOMPARE(m_status.texts(), QStringList({QStringLiteral(" Search Device on Port 1......"),
                                                QStringLiteral(" Search Device on Port 2......"),
                                                QStringLiteral(" Searched on Port 2")}));
        QCOMPARE(int(searcher->m_currentPort), 2);
        QCOMPARE(int(appObject->m_replyMark), 99);
        QCOMPARE(m_fixture->serialDevice(2).receivedCodes(), QList<int>({CMD_PING}));
    }

    void reportsNoDeviceWhenNothingAnswers()
    {
        // With the only port silent, the search ends with "No Device.", and both m_currentPort and
        // m_replyMark stay at 0.
        QVERIFY(m_fixture->startSerial({Port::Silent}));
        auto searcher = newSearcher();

        QVERIFY(searcher->startSearch());
        QVERIFY(waitForEnd());

        QCOMPARE(m_status.texts(),
                 QStringList({QStringLiteral(" Search Device on Port 1......"), QStringLiteral("No Device.")}));
        QCOMPARE(int(searcher->m_currentPort), 0);
        QCOMPARE(int(appObject->m_replyMark), 0);
    }

    void speaksChinese()
    {
        QVERIFY(m_fixture->startSerial({Port::Silent, Port::Device}));
        // The Chinese texts have no leading space and no trailing dots on the progress lines, and
        // the result line ends with a period.
        appObject->m_device->setChineseUi(true);
        auto searcher = newSearcher();

        QVERIFY(searcher->startSearch());
        QVERIFY(waitForEnd());

        QCOMPARE(m_status.texts(), QStringList({QStringLiteral("查找设备在COM1"), QStringLiteral("查找设备在COM2"),
                                                QStringLiteral("发现设备在COM2.")}));
    }

    void chineseNoDeviceText()
    {
        QVERIFY(m_fixture->startSerial({Port::Silent}));
        appObject->m_device->setChineseUi(true);
        auto searcher = newSearcher();
        QVERIFY(searcher->startSearch());
        QVERIFY(waitForEnd());
        QCOMPARE(m_status.texts().last(), QStringLiteral("没有发现设备."));
    }

    void noOpenablePortSendsNothing()
    {
        // When neither port opens, startSearch returns false and the list stays empty. The 300 ms
        // wait then shows that no text is posted afterwards.
        QVERIFY(m_fixture->startSerial({Port::Missing, Port::Missing}));
        auto searcher = newSearcher();
        QVERIFY(!searcher->startSearch());
        QVERIFY(CDeviceSearcher::portList().isEmpty());
        QTest::qWait(300);
        QVERIFY(m_status.texts().isEmpty());
    }

    void portsListedInOrderOfDiscovery()
    {
        // Port 1 is missing at the first scan and turns up later: it is probed last.
        QVERIFY(m_fixture->startSerial({Port::Device, Port::Silent}));
        // This saves the two-path value startSerial set, so the later restore makes port 1 visible
        // again.
        const QByteArray bothPorts = qgetenv("ORVEX_SERIAL_PORTS");
        qputenv("ORVEX_SERIAL_PORTS", "/nonexistent/orvex-port-1:" + m_fixture->serialPath(2).toLocal8Bit());
        auto searcher = newSearcher();
        // Constructing the searcher scans while only port 2 can open, so the list is {2}.
        QCOMPARE(CDeviceSearcher::portList(), QList<int>({2}));

        qputenv("ORVEX_SERIAL_PORTS", bothPorts);
        QVERIFY(searcher->startSearch());
        // The rescan in startSearch appends the newly seen port 1 after port 2 rather than
        // sorting. As a result, silent port 2 is probed first and the device on port 1 second.
        QCOMPARE(CDeviceSearcher::portList(), QList<int>({2, 1}));
        QVERIFY(waitForEnd());

        QCOMPARE(m_status.texts(), QStringList({QStringLiteral(" Search Device on Port 2......"),
                                                QStringLiteral(" Search Device on Port 1......"),
                                                QStringLiteral(" Searched on Port 1")}));
        QCOMPARE(int(searcher->m_currentPort), 1);
    }

    void portGoneDuringTheSearchIsSkipped()
    {
        QVERIFY(m_fixture->startSerial({Port::Silent, Port::Silent, Port::Device}));
        const QString first = m_fixture->serialPath(1);
        const QString third = m_fixture->serialPath(3);
        auto searcher = newSearcher();

        QVERIFY(searcher->startSearch());
        // Port 2 disappears while port 1 is being probed.
        qputenv("ORVEX_SERIAL_PORTS", (first + QStringLiteral(":/nonexistent/orvex-port-2:") + third).toLocal8Bit());
        QVERIFY(waitForEnd());

        QCOMPARE(m_status.texts(), QStringList({QStringLiteral(" Search Device on Port 1......"),
                                                QStringLiteral(" Search Device on Port 3......"),
                                                QStringLiteral(" Searched on Port 3")}));
    }

    void withoutASinkTheSearchStillFinds()
    {
        QVERIFY(m_fixture->startSerial({Port::Device}));
        // No status sink is set here, so there are no texts to wait on. QTRY_COMPARE instead polls
        // m_replyMark until the ping answer sets it to 99.
        CDeviceSearcher searcher;
        QVERIFY(searcher.startSearch());
        QTRY_COMPARE(int(appObject->m_replyMark), 99);
        QCOMPARE(int(searcher.m_currentPort), 1);
    }
};

QTEST_GUILESS_MAIN(TestDeviceSearcher)
#include "tst_devicesearcher.moc"

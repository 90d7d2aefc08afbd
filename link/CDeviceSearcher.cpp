/*
 * Finds the serial port the device answers on by pinging listed ports one at a time. The
 * constructor ties a private CProtocol engine to a private serial port in serial mode and fills
 * the application-wide port list. startSearch rescans, opens the first listed port and posts a
 * ping. onCommandDone, on the engine's worker, either records the find (search finished, reply
 * mark 99) or opens the next listed port that still opens and pings it, until the list runs out.
 * m_currentPort is written on the caller's thread and on the worker, and the list is only touched
 * under s_portListLock.
 */
#include "link/CDeviceSearcher.h"

#include "app/CNOVARIK.h"
#include "app/UserNotice.h"
#include "device/IDEVICE.h"
#include "link/CProtocol.h"
#include "link/CWinSerialPort.h"
#include "link/CommandPacket.h"
#include "link/CommandTable.h"
#include "shell/ICommStatus.h"

#include <QMutexLocker>
#include <QString>

#include <exception>

namespace {

constexpr int FIRST_PORT = 1;
constexpr int LAST_PORT = 100;
// Never a port number: nextListedPort returns it for the end of the list, and it leaves
// m_currentPort after a failed search.
constexpr int NO_PORT = 0;
// Bounds the write attempts of a ping; once a ping is written, CProtocol sleeps this wait before
// polling for its reply.
constexpr int PROBE_ATTEMPTS = 2;
constexpr int PROBE_WAIT_MS = 200;
constexpr unsigned char DEVICE_FOUND_MARK = 99;

// False until the application object and its model exist, so status text falls back to English.
bool chineseUi()
{
    return appObject && appObject->m_device && appObject->m_device->isChineseUi();
}

void searchFinished()
{
    if (appObject && appObject->m_device)
        appObject->m_device->setSearchFinished(1);
}

} // namespace

QList<int> CDeviceSearcher::s_portList;
QMutex CDeviceSearcher::s_portListLock;

// The engine's worker starts only with the first post, so no ping can finish before this searcher
// is registered; enumeratePorts leaves every port closed.
CDeviceSearcher::CDeviceSearcher() : m_protocol(new CProtocol), m_serialPort(new CWinSerialPort)
{
    m_protocol->addProtocolEvent(this);
    enumeratePorts();
    m_protocol->setSerialPort(m_serialPort);
    m_protocol->setLinkMode(LINK_SERIAL);
}

CDeviceSearcher::~CDeviceSearcher()
{
    // The engine first: its worker may still be handing a probe back to this searcher.
    delete m_protocol;
    // CProtocol's destructor waits for its worker, so the port is no longer in use when it is
    // deleted.
    delete m_serialPort;
}

void CDeviceSearcher::setCommStatus(ICommStatus *sink)
{
    m_commStatus = sink;
}

QList<int> CDeviceSearcher::portList()
{
    QMutexLocker lock(&s_portListLock);
    return s_portList;
}

// Each port is opened and closed at once. New ports are appended, and ports that fail are removed,
// so a returning port goes to the end: with list [3,5], COM3 failing and COM4 opening gives [5,4].
void CDeviceSearcher::enumeratePorts()
{
    try {
        for (int number = FIRST_PORT; number <= LAST_PORT; ++number) {
            m_serialPort->setPort(number);
            const bool opens = m_serialPort->open();
            if (opens)
                m_serialPort->close();
            // Taken per number after the open, so the list is not locked while a port is being
            // opened.
            QMutexLocker lock(&s_portListLock);
            if (opens && !s_portList.contains(number))
                s_portList.append(number);
            else if (!opens)
                s_portList.removeAll(number);
        }
    } catch (const std::exception &error) {
        // Runs before the application object exists too; the notice then goes to the trace.
        showUserNotice(NoticeKind::Information, QStringLiteral("Error"), QString::fromUtf8(error.what()));
    }
}

bool CDeviceSearcher::startSearch()
{
    enumeratePorts();
    const QList<int> ports = portList();
    if (ports.isEmpty() || ports.first() == NO_PORT)
        return false;
    m_currentPort = ports.first();
    m_serialPort->setPort(m_currentPort);
    // If this open fails, the ping's write fails and CProtocol reopens the port between attempts;
    // a ping that still fails leads onCommandDone on to the next port.
    m_serialPort->open();
    return probePort();
}

bool CDeviceSearcher::probePort()
{
    if (!m_protocol)
        return false;
    const int port = m_currentPort;
    showStatus(QStringLiteral("查找设备在COM%1").arg(port),
               QStringLiteral(" Search Device on Port %1......").arg(port));
    auto *packet = new CommandPacket;
    packet->code = CMD_PING;
    packet->attempts = PROBE_ATTEMPTS;
    packet->waitMs = PROBE_WAIT_MS;
    m_protocol->postCommand(packet);
    return true;
}

// With list [3,5,8]: 5 gives 8, while 8 and an unlisted 4 both give 0.
int CDeviceSearcher::nextListedPort(int port) const
{
    QMutexLocker lock(&s_portListLock);
    const qsizetype at = s_portList.indexOf(port);
    if (at < 0 || at + 1 >= s_portList.size())
        return NO_PORT;
    return s_portList.at(at + 1);
}

void CDeviceSearcher::onCommandDone(CommandPacket *packet)
{
    if (packet->code != CMD_PING) {
        delete packet;
        return;
    }
    // Closed on both outcomes; after a find, m_currentPort still names the port.
    m_serialPort->close();

    if (packet->error == 0) {
        searchFinished();
        if (appObject)
            appObject->m_replyMark = DEVICE_FOUND_MARK;
        const int port = m_currentPort;
        showStatus(QStringLiteral("发现设备在COM%1.").arg(port), QStringLiteral(" Searched on Port %1").arg(port));
        delete packet;
        return;
    }

    // A listed port that no longer opens is skipped rather than ending the search
    // without a word: the connect procedure would otherwise only learn of it by time-out.
    int next = nextListedPort(m_currentPort);
    // The candidate that opens is left open for its ping.
    while (next != NO_PORT) {
        m_serialPort->setPort(next);
        if (m_serialPort->open())
            break;
        next = nextListedPort(next);
    }
    m_currentPort = next;
    if (next == NO_PORT) {
        searchFinished();
        showStatus(QStringLiteral("没有发现设备."), QStringLiteral("No Device."));
    } else {
        probePort();
    }
    delete packet;
}

// The sink is loaded once, so a concurrent setCommStatus cannot clear it between the test and the
// call.
void CDeviceSearcher::showStatus(const QString &chinese, const QString &english)
{
    if (ICommStatus *sink = m_commStatus)
        sink->textChanged(chineseUi() ? chinese : english);
}

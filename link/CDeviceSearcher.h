#pragma once

#include "link/IProtocolEvent.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>

class ICommStatus;
class CProtocol;
class CWinSerialPort;

// Finds the serial port the device hangs on: keeps the list of ports that open and
// pings them in turn over its own protocol engine and port until one answers. The
// result is the application's reply mark (99 when found) and m_currentPort.
class CDeviceSearcher : public IProtocolEvent
{
public:
    CDeviceSearcher();
    // Runs on the own protocol's worker thread.
    void onCommandDone(CommandPacket *packet) override;
    virtual ~CDeviceSearcher();
    virtual void setCommStatus(ICommStatus *sink);

    // Rescans COM1..COM100: ports that open join the list, ports that no longer do leave it.
    void enumeratePorts();
    // Rescans and pings the first listed port; false when no port can be opened.
    bool startSearch();
    // Pings the current port; false without a protocol.
    bool probePort();

    static QList<int> portList();

    // The port being probed; after a successful search, the port the device answered on.
    std::atomic<int> m_currentPort{0};

private:
    void showStatus(const QString &chinese, const QString &english);
    int nextListedPort(int port) const;

    CProtocol *m_protocol = nullptr;
    CWinSerialPort *m_serialPort = nullptr;
    std::atomic<ICommStatus *> m_commStatus{nullptr};

    // One list for the whole application, in the order the ports were first found.
    static QList<int> s_portList;
    static QMutex s_portListLock;
};

#include "link/CProtocol.h"

#include "link/CommandPacket.h"
#include "link/IProtocolEvent.h"

#include <QMutexLocker>

// Placeholder engine: records are answered as failed at once until the transports land.
CProtocol::CProtocol() = default;

CProtocol::~CProtocol()
{
    wait();
    qDeleteAll(m_queue);
}

void CProtocol::setSerialPort(ISerialPort *port) { m_serialPort = port; }
ISerialPort *CProtocol::serialPort() { return m_serialPort; }

void CProtocol::addProtocolEvent(IProtocolEvent *listener)
{
    QMutexLocker lock(&m_queueLock);
    m_listeners.append(listener);
}

void CProtocol::removeProtocolEvent(IProtocolEvent *listener)
{
    QMutexLocker lock(&m_queueLock);
    m_listeners.removeOne(listener);
}

void CProtocol::setUsbCom(usb_com *usb) { m_usb = usb; }
void CProtocol::setLinkMode(unsigned char mode) { m_linkMode = mode; }
unsigned char CProtocol::linkMode() { return m_linkMode; }

void CProtocol::postCommand(CommandPacket *packet)
{
    packet->error = 1;
    QList<IProtocolEvent *> listeners;
    {
        QMutexLocker lock(&m_queueLock);
        listeners = m_listeners;
    }
    if (listeners.isEmpty()) {
        delete packet;
        return;
    }
    for (IProtocolEvent *listener : listeners)
        listener->onCommandDone(packet);
}

void CProtocol::run() {}

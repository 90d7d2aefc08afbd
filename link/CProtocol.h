#pragma once

#include "link/IPROTOCOL.h"

#include <QList>
#include <QMutex>
#include <QThread>

class CProtocol : public QThread, public IPROTOCOL
{
public:
    CProtocol();
    ~CProtocol() override;

    void setSerialPort(ISerialPort *port) override;
    ISerialPort *serialPort() override;
    void addProtocolEvent(IProtocolEvent *listener) override;
    void removeProtocolEvent(IProtocolEvent *listener) override;
    void setUsbCom(usb_com *usb) override;
    void setLinkMode(unsigned char mode) override;
    unsigned char linkMode() override;
    void postCommand(CommandPacket *packet) override;

protected:
    void run() override;

private:
    QMutex m_mutex;
    QMutex m_queueLock;
    QList<CommandPacket *> m_queue;
    unsigned char m_usbErrorCount = 0;
    usb_com *m_usb = nullptr;
    ISerialPort *m_serialPort = nullptr;
    QList<IProtocolEvent *> m_listeners;
    unsigned char m_linkMode = LINK_SERIAL;
};

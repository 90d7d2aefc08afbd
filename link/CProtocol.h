#pragma once

#include "link/IPROTOCOL.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// The protocol engine: records posted from any thread are sent one at a time, in posting
// order, by a worker thread over the selected transport; the worker parses the reply into
// the record and hands it to the listeners. On USB it also decides when the link is lost.
class CProtocol : public QThread, public IPROTOCOL
{
public:
    static constexpr int QUEUE_LIMIT = 43;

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

    // Close a transport from the GUI thread: each waits for the transfer lock, so the
    // worker is out of its write and read before the handle goes away.
    void closeUsb();
    void closeSerialPort();

    // Records refused by postCommand (queue full, or payload or reply too long for a
    // frame): freed unsent, no listener hears of them.
    int refusedCount() const { return m_refused; }

protected:
    void run() override;

private:
    void transact(CommandPacket *packet);
    bool writeSerialFrame(CommandPacket *packet);
    bool writeUsbFrame(CommandPacket *packet);
    bool waitSerialReply(CommandPacket *packet);
    bool waitUsbReply(CommandPacket *packet);
    void declareUsbLinkLost(const char *trace);
    void reopenSerialPort(unsigned long pauseMs);

    QMutex m_mutex;
    QMutex m_queueLock;
    QWaitCondition m_queueChanged;
    QList<CommandPacket *> m_queue;
    unsigned char m_usbErrorCount = 0;
    usb_com *m_usb = nullptr;
    ISerialPort *m_serialPort = nullptr;
    QList<IProtocolEvent *> m_listeners;
    std::atomic<unsigned char> m_linkMode{LINK_SERIAL};
    bool m_workerStarted = false;
    bool m_stopping = false;
    std::atomic<int> m_refused{0};
};

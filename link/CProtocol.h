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

    // Records refused by postCommand (queue full, payload or reply too long for a frame,
    // or a disconnect right behind another). A refused record reaches its listeners unsent,
    // as a failed command, so that whoever waits for it ends; a disconnect right behind
    // another is answered by the one ahead of it and is freed without a word.
    int refusedCount() const { return m_refused; }

    // Takes the queued records of one command whose first payload byte is `subject` (the
    // program of a page read) out of the queue; they reach their listeners unsent, as
    // failed commands. The record in hand is finished. A procedure that gave up on its
    // replies uses it, so that what it sends next is not held up behind requests nobody
    // waits for, while the requests of another procedure stay.
    int dropQueued(unsigned char code, unsigned char subject);

protected:
    void run() override;

private:
    void transact(CommandPacket *packet);
    void announceDone(CommandPacket *packet);
    void failUnsent(CommandPacket *packet);
    void ensureWorker();
    bool writeSerialFrame(CommandPacket *packet);
    bool writeUsbFrame(CommandPacket *packet);
    bool waitSerialReply(CommandPacket *packet);
    bool waitUsbReply(CommandPacket *packet);
    void declareUsbLinkLost(const CommandPacket *packet, const char *trace);
    void usbExchangeFailed(const CommandPacket *packet, const char *trace);
    bool heldBackByLostLink(const CommandPacket *packet) const;
    void reopenSerialPort(unsigned long pauseMs);

    QMutex m_mutex;
    QMutex m_queueLock;
    QWaitCondition m_queueChanged;
    QList<CommandPacket *> m_queue;
    // Refused or dropped records whose listeners have still to hear of them: the worker
    // tells them before it takes the next queued record, so the listeners keep running on
    // the worker alone and no page is called from inside a post.
    QList<CommandPacket *> m_unsent;
    unsigned char m_usbErrorCount = 0;
    usb_com *m_usb = nullptr;
    ISerialPort *m_serialPort = nullptr;
    QList<IProtocolEvent *> m_listeners;
    std::atomic<unsigned char> m_linkMode{LINK_SERIAL};
    // Code of the record the worker has in hand, -1 while it has none.
    int m_inHandCode = -1;
    // The USB link was declared lost and no connect has been tried since: the loss is
    // announced once, and only the disconnect it posted (or a new connect) still goes out.
    std::atomic<bool> m_usbLossAnnounced{false};
    bool m_workerStarted = false;
    bool m_stopping = false;
    std::atomic<int> m_refused{0};
};

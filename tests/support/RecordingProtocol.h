#pragma once

#include "link/CommandPacket.h"
#include "link/IPROTOCOL.h"
#include "link/IProtocolEvent.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>

// What a sender posted: a copy of the record as it entered the engine, its request
// frame as the link's frame builder makes it, and when it was posted.
struct PostedRecord
{
    CommandPacket packet;
    QByteArray frame;
    qint64 postedNs = 0;
};

// Sits between a sender and the real protocol engine: keeps a copy of every record
// posted and hands the record itself on, so the engine and the device (or emulator)
// behind it do the actual work. Listeners added through it are called by it, so it
// also knows when a record's reply handling has finished.
class RecordingProtocol : public IPROTOCOL, public IProtocolEvent
{
public:
    explicit RecordingProtocol(IPROTOCOL *engine);
    virtual ~RecordingProtocol();

    void setSerialPort(ISerialPort *port) override;
    ISerialPort *serialPort() override;
    void addProtocolEvent(IProtocolEvent *listener) override;
    void removeProtocolEvent(IProtocolEvent *listener) override;
    void setUsbCom(usb_com *usb) override;
    void setLinkMode(unsigned char mode) override;
    unsigned char linkMode() override;
    void postCommand(CommandPacket *packet) override;

    // Called by the engine's worker: hands the record to the listener, which frees it.
    void onCommandDone(CommandPacket *packet) override;

    QList<PostedRecord> posted() const;
    // Records whose listener has returned.
    int completedCount() const;
    // The error flag of each completed record, in completion order (0: the device answered).
    QList<int> completedErrors() const;
    // Waits, processing events, until every posted record has been through its listener.
    bool waitIdle(int timeoutMs = 20000) const;
    // The request frames posted so far, in order.
    QList<QByteArray> frames() const;
    void clear();

private:
    IPROTOCOL *m_engine;
    IProtocolEvent *m_listener = nullptr;
    mutable QMutex m_lock;
    QList<PostedRecord> m_posted;
    int m_postedTotal = 0;
    int m_completed = 0;
    QList<int> m_errors;
    QElapsedTimer m_clock;
};

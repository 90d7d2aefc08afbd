#pragma once

#include "link/CommandPacket.h"
#include "link/IProtocolEvent.h"

#include <QList>
#include <QMutex>

// Listener of a protocol engine that keeps a copy of every finished record (and frees the
// record, as every listener must). Called on the engine's worker thread.
class RecordingListener final : public IProtocolEvent
{
public:
    void onCommandDone(CommandPacket *packet) override;

    QList<CommandPacket> records() const;
    int count() const;
    // Waits, processing events, until `count` records have finished; false on time-out.
    bool waitForCount(int count, int timeoutMs = 10000) const;
    void clear();

private:
    mutable QMutex m_lock;
    QList<CommandPacket> m_records;
};

// A zero-filled record as a sender makes it.
CommandPacket *makeCommand(unsigned char code, const QByteArray &payload = QByteArray(), unsigned char replyLength = 0,
                           unsigned char attempts = 2, int waitMs = 100);

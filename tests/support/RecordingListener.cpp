/*
 * Keeps a locked copy of each finished packet from the engine's worker thread and deletes the
 * original. Tests read these copies from their own thread, and can wait for a count of them.
 */
#include "RecordingListener.h"

#include <QByteArray>
#include <QMutexLocker>
#include <QTest>

#include <cstring>

void RecordingListener::onCommandDone(CommandPacket *packet)
{
    {
        QMutexLocker lock(&m_lock);
        // The copy is taken under the lock. The delete happens after the lock is released, because
        // this listener owns the packet.
        m_records.append(*packet);
    }
    delete packet;
}

QList<CommandPacket> RecordingListener::records() const
{
    QMutexLocker lock(&m_lock);
    return m_records;
}

int RecordingListener::count() const
{
    QMutexLocker lock(&m_lock);
    return int(m_records.size());
}

bool RecordingListener::waitForCount(int wanted, int timeoutMs) const
{
    // Polls count, which takes the lock each time, while events keep being processed.
    return QTest::qWaitFor([&] { return count() >= wanted; }, timeoutMs);
}

void RecordingListener::clear()
{
    QMutexLocker lock(&m_lock);
    m_records.clear();
}

CommandPacket *makeCommand(unsigned char code, const QByteArray &payload, unsigned char replyLength,
                           unsigned char attempts, int waitMs)
{
    auto *packet = new CommandPacket;
    packet->code = code;
    // The length is capped at 255 to fit the unsigned char field, and memcpy copies that many
    // payload bytes.
    packet->length = static_cast<unsigned char>(qMin<qsizetype>(payload.size(), 255));
    std::memcpy(packet->payload, payload.constData(), packet->length);
    packet->replyLength = replyLength;
    packet->attempts = attempts;
    packet->waitMs = waitMs;
    return packet;
}

/*
 * Wraps a real IPROTOCOL. Configuration calls go straight through. Each posted packet is copied
 * with its request frame and post time. This object registers itself with the engine as the one
 * listener, so it sees every completion, records its error flag, and passes the packet on to the
 * test's listener. waitIdle compares completions with the total posted.
 */
#include "RecordingProtocol.h"

#include "link/FrameCodec.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

RecordingProtocol::RecordingProtocol(IPROTOCOL *engine) : m_engine(engine)
{
    // postedNs values are nanoseconds since construction.
    m_clock.start();
}

void RecordingProtocol::setSerialPort(ISerialPort *port)
{
    m_engine->setSerialPort(port);
}

ISerialPort *RecordingProtocol::serialPort()
{
    return m_engine->serialPort();
}

RecordingProtocol::~RecordingProtocol()
{
    // The wrapper is registered with the engine only while a listener is set.
    if (m_listener)
        m_engine->removeProtocolEvent(this);
}

void RecordingProtocol::addProtocolEvent(IProtocolEvent *listener)
{
    // One listener, as every engine of the program has: it frees the record.
    if (!m_listener)
        m_engine->addProtocolEvent(this);
    // The first add registers the wrapper with the engine. Later adds only replace the listener it
    // forwards to.
    m_listener = listener;
}

void RecordingProtocol::removeProtocolEvent(IProtocolEvent *listener)
{
    if (listener == m_listener) {
        m_engine->removeProtocolEvent(this);
        m_listener = nullptr;
    }
}

void RecordingProtocol::onCommandDone(CommandPacket *packet)
{
    // Read before forwarding, because the listener deletes the packet.
    const int error = packet->error;
    if (m_listener)
        m_listener->onCommandDone(packet);
    else
        delete packet;
    // Counted after the listener returns, so waitIdle reports idle only once reply handling has
    // finished.
    QMutexLocker lock(&m_lock);
    ++m_completed;
    m_errors.append(error);
}

QList<int> RecordingProtocol::completedErrors() const
{
    QMutexLocker lock(&m_lock);
    return m_errors;
}

int RecordingProtocol::completedCount() const
{
    QMutexLocker lock(&m_lock);
    return m_completed;
}

bool RecordingProtocol::waitIdle(int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        {
            QMutexLocker lock(&m_lock);
            // clear() resets neither m_postedTotal nor m_completed, so this comparison spans
            // everything since construction.
            if (m_completed >= m_postedTotal)
                break;
        }
        if (deadline.hasExpired())
            return false;
        // Lets queued work run for up to 5 ms, then sleeps 1 ms between checks.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    // The announcements of the last replies are queued to this thread.
    QCoreApplication::processEvents();
    return true;
}

void RecordingProtocol::setUsbCom(usb_com *usb)
{
    m_engine->setUsbCom(usb);
}

void RecordingProtocol::setLinkMode(unsigned char mode)
{
    m_engine->setLinkMode(mode);
}

unsigned char RecordingProtocol::linkMode()
{
    return m_engine->linkMode();
}

void RecordingProtocol::postCommand(CommandPacket *packet)
{
    PostedRecord record;
    // Copied before the handoff, because the packet is later freed by a listener.
    record.packet = *packet;
    unsigned char frame[FRAME_MAX] = {};
    const int length = buildRequestFrame(*packet, frame);
    // The frame stays empty when buildRequestFrame returns zero or less.
    if (length > 0)
        record.frame = QByteArray(reinterpret_cast<const char *>(frame), length);
    {
        QMutexLocker lock(&m_lock);
        record.postedNs = m_clock.nsecsElapsed();
        m_posted.append(record);
        ++m_postedTotal;
    }
    // Called outside the lock, so the worker's onCommandDone can take the lock meanwhile.
    m_engine->postCommand(packet);
}

QList<PostedRecord> RecordingProtocol::posted() const
{
    QMutexLocker lock(&m_lock);
    return m_posted;
}

QList<QByteArray> RecordingProtocol::frames() const
{
    QMutexLocker lock(&m_lock);
    QList<QByteArray> frames;
    for (const PostedRecord &record : m_posted)
        frames.append(record.frame);
    return frames;
}

void RecordingProtocol::clear()
{
    QMutexLocker lock(&m_lock);
    m_posted.clear();
    m_errors.clear();
}

#include "link/CProtocol.h"

#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "link/CommandPacket.h"
#include "link/FrameCodec.h"
#include "link/IProtocolEvent.h"
#include "link/ISerialPort.h"
#include "link/usb_com.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

namespace {
constexpr unsigned char CODE_PING = 1;
constexpr unsigned char CODE_CONNECT = 2;
constexpr unsigned char CODE_DISCONNECT = 3;

bool isPingOrDisconnect(const CommandPacket *packet)
{
    return packet->code == CODE_PING || packet->code == CODE_DISCONNECT;
}
} // namespace

CProtocol::CProtocol() = default;

CProtocol::~CProtocol()
{
    {
        QMutexLocker lock(&m_queueLock);
        m_stopping = true;
        m_queueChanged.wakeAll();
    }
    // The worker finishes the record in hand; what is still queued is freed unsent.
    // Nobody waits any more: the listeners are being taken down with the application.
    wait();
    qDeleteAll(m_queue);
    m_queue.clear();
    qDeleteAll(m_unsent);
    m_unsent.clear();
}

void CProtocol::setSerialPort(ISerialPort *port)
{
    m_serialPort = port;
}

ISerialPort *CProtocol::serialPort()
{
    return m_serialPort;
}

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

void CProtocol::setUsbCom(usb_com *usb)
{
    m_usb = usb;
}

void CProtocol::setLinkMode(unsigned char mode)
{
    m_linkMode = mode;
}

unsigned char CProtocol::linkMode()
{
    return m_linkMode;
}

void CProtocol::closeUsb()
{
    QMutexLocker transfer(&m_mutex);
    if (m_usb)
        m_usb->close();
}

void CProtocol::closeSerialPort()
{
    QMutexLocker transfer(&m_mutex);
    if (m_serialPort && m_serialPort->isOpen())
        m_serialPort->close();
}

void CProtocol::postCommand(CommandPacket *packet)
{
    if (!packet)
        return;
    QMutexLocker lock(&m_queueLock);
    if (m_stopping) {
        ++m_refused;
        delete packet;
        return;
    }
    // Neither transport can carry a frame over 128 bytes, and the USB reader keeps no
    // more: such a record would overrun the frame buffers, so it is never queued.
    const bool tooLong = packet->length > PAYLOAD_MAX || packet->replyLength > PAYLOAD_MAX;
    if (tooLong)
        qDebug() << "refused cmd" << int(packet->code) << "length" << int(packet->length) << "reply"
                 << int(packet->replyLength);
    // A disconnect right behind another one (the link loss posts one while the closing
    // window or a failed connect posts theirs) would only keep a silent device's line
    // busy for another reply wait; the one ahead answers both posters.
    const int codeAhead = m_queue.isEmpty() ? m_inHandCode : m_queue.last()->code;
    if (!tooLong && packet->code == CODE_DISCONNECT && codeAhead == CODE_DISCONNECT) {
        ++m_refused;
        delete packet;
        return;
    }
    if (!tooLong && m_queue.size() < QUEUE_LIMIT) {
        m_queue.append(packet);
    } else {
        if (!tooLong)
            qDebug() << "queue full, refused cmd" << int(packet->code);
        ++m_refused;
        m_unsent.append(packet);
    }
    ensureWorker();
}

void CProtocol::ensureWorker()
{
    if (!m_workerStarted) {
        m_workerStarted = true;
        start();
    } else {
        m_queueChanged.wakeOne();
    }
}

void CProtocol::run()
{
    // One long-lived worker that sleeps while the queue is empty: posting order and one
    // command at a time hold, and no record can be left behind by a worker that is ending.
    for (;;) {
        CommandPacket *packet = nullptr;
        QList<CommandPacket *> unsent;
        {
            QMutexLocker lock(&m_queueLock);
            while (m_queue.isEmpty() && m_unsent.isEmpty() && !m_stopping)
                m_queueChanged.wait(&m_queueLock);
            if (m_stopping)
                return;
            if (!m_unsent.isEmpty()) {
                unsent.swap(m_unsent);
            } else {
                packet = m_queue.takeFirst();
                m_inHandCode = packet->code;
            }
        }
        if (!packet) {
            for (CommandPacket *record : unsent)
                failUnsent(record);
            continue;
        }
        transact(packet);
        QMutexLocker lock(&m_queueLock);
        m_inHandCode = -1;
    }
}

int CProtocol::dropQueued(unsigned char code, unsigned char subject)
{
    QMutexLocker lock(&m_queueLock);
    int dropped = 0;
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if ((*it)->code == code && (*it)->length > 0 && (*it)->payload[0] == subject) {
            m_unsent.append(*it);
            it = m_queue.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (dropped > 0)
        ensureWorker();
    return dropped;
}

bool CProtocol::heldBackByLostLink(const CommandPacket *packet) const
{
    // Requests posted after the loss, while the model still said online, would each wait
    // out the reply time of a device that is gone.
    return m_usbLossAnnounced && packet->code != CODE_DISCONNECT;
}

void CProtocol::transact(CommandPacket *packet)
{
    if (m_linkMode == LINK_USB) {
        if (packet->code == CODE_CONNECT) {
            m_usbLossAnnounced = false;
        } else if (heldBackByLostLink(packet)) {
            qDebug() << "dropped after USB loss cmd" << int(packet->code);
            failUnsent(packet);
            return;
        }
    }
    packet->error = 0;
    bool written = false;
    for (int attempt = 1; attempt <= packet->attempts; ++attempt) {
        QMutexLocker transfer(&m_mutex);
        if (m_linkMode == LINK_SERIAL) {
            if (writeSerialFrame(packet)) {
                written = true;
                waitSerialReply(packet);
                packet->state = PACKET_STATE_DONE;
                break;
            }
            reopenSerialPort(15);
            continue;
        }
        if (writeUsbFrame(packet)) {
            written = true;
            if (waitUsbReply(packet)) {
                m_usbErrorCount = 0;
            } else {
                ++m_usbErrorCount;
                qDebug() << "attempt" << attempt << "cmd" << int(packet->code);
                qDebug() << "error USB rpl times" << int(m_usbErrorCount);
                usbExchangeFailed(packet, "error USB Rpl");
            }
            packet->state = PACKET_STATE_DONE;
            break;
        }
        ++m_usbErrorCount;
        qDebug() << "attempt" << attempt << "cmd" << int(packet->code);
        qDebug() << "error USB Send times" << int(m_usbErrorCount);
        if (m_usbErrorCount >= 2) {
            usbExchangeFailed(packet, "error USB Send");
            break;
        }
    }
    if (!written)
        packet->error = 1;
    announceDone(packet);
}

void CProtocol::failUnsent(CommandPacket *packet)
{
    // A request that never went out ends as a command whose frame could not be written:
    // the poster hears the same as of a failed reply, and its procedure ends.
    packet->error = 1;
    packet->state = 0;
    announceDone(packet);
}

void CProtocol::announceDone(CommandPacket *packet)
{
    QList<IProtocolEvent *> listeners;
    {
        QMutexLocker lock(&m_queueLock);
        listeners = m_listeners;
    }
    for (IProtocolEvent *listener : listeners)
        listener->onCommandDone(packet);
}

void CProtocol::reopenSerialPort(unsigned long pauseMs)
{
    if (!m_serialPort)
        return;
    m_serialPort->close();
    msleep(pauseMs);
    m_serialPort->open();
}

bool CProtocol::writeSerialFrame(CommandPacket *packet)
{
    if (!packet || !m_serialPort || !m_serialPort->isOpen())
        return false;
    unsigned char frame[FRAME_MAX];
    const int length = buildRequestFrame(*packet, frame);
    if (length < 0)
        return false;
    // A late reply to an earlier command must not be taken as this command's reply.
    m_serialPort->flushInput();
    packet->checksum = 1 + packet->code + packet->length;
    for (int i = 0; i < packet->length; ++i)
        packet->checksum += packet->payload[i];
    packet->state = 0;
    for (int i = 0; i < length; ++i) {
        if (!m_serialPort->writeByte(frame[i])) {
            reopenSerialPort(5);
            return false;
        }
    }
    return true;
}

bool CProtocol::writeUsbFrame(CommandPacket *packet)
{
    if (!packet || !m_usb || !m_usb->isOpen())
        return false;
    unsigned char frame[FRAME_MAX];
    const int length = buildRequestFrame(*packet, frame);
    if (length < 0)
        return false;
    packet->state = 0;
    packet->checksum = 1 + packet->code + packet->length;
    for (int i = 0; i < packet->length; ++i)
        packet->checksum += packet->payload[i];
    packet->index = static_cast<unsigned char>(length - 1);
    // A write that did not reach the device shows up as a failed reply wait.
    m_usb->sendFrame(frame, length);
    return true;
}

bool CProtocol::waitSerialReply(CommandPacket *packet)
{
    std::memset(packet->reply, 0, sizeof packet->reply);
    unsigned char byte = 0;
    if (isPingOrDisconnect(packet)) {
        msleep(static_cast<unsigned long>(qMax(0, packet->waitMs)));
        packet->state = 0;
        packet->error = 0;
        for (int poll = 0; poll < 31 && packet->state != PACKET_STATE_DONE; ++poll) {
            if (m_serialPort->readByte(&byte))
                parseReplyByte(*packet, byte);
        }
    } else {
        msleep(50);
        packet->state = 0;
        packet->error = 0;
        const int passes = qMax(1, (2 * packet->waitMs) / 3 - 5);
        for (int pass = 0; pass < passes && packet->state != PACKET_STATE_DONE; ++pass) {
            msleep(2);
            for (int poll = 0; poll < 101 && packet->state != PACKET_STATE_DONE; ++poll) {
                if (m_serialPort->readByte(&byte))
                    parseReplyByte(*packet, byte);
            }
        }
        // The device sometimes drops the final trailer byte; the rest of the frame,
        // checksum included, was right.
        if (packet->state == PACKET_STATE_LAST_TRAILER) {
            packet->state = PACKET_STATE_DONE;
            reopenSerialPort(3);
        }
        m_serialPort->flushInput();
    }
    if (packet->state != PACKET_STATE_DONE) {
        packet->error = 1;
        packet->state = 0;
        return false;
    }
    return true;
}

bool CProtocol::waitUsbReply(CommandPacket *packet)
{
    std::memset(packet->reply, 0, sizeof packet->reply);
    packet->state = 0;
    packet->error = 0;
    unsigned char frame[FRAME_MAX] = {};
    const int length = m_usb->readFrame(frame);
    for (int i = 0; i < length && packet->state != PACKET_STATE_DONE; ++i)
        parseReplyByte(*packet, frame[i]);
    if (!isPingOrDisconnect(packet) && packet->state == PACKET_STATE_LAST_TRAILER) {
        packet->state = PACKET_STATE_DONE;
        m_usb->close();
        msleep(30);
        m_usb->open();
    }
    if (packet->state != PACKET_STATE_DONE) {
        packet->error = 1;
        packet->state = 0;
    }
    return length != -1 && packet->error == 0;
}

void CProtocol::usbExchangeFailed(const CommandPacket *packet, const char *trace)
{
    if (!m_usbLossAnnounced) {
        declareUsbLinkLost(packet, trace);
        return;
    }
    // The loss was announced and its disconnect is this record or already went: one
    // lost link is one warning and one disconnect.
    qDebug() << trace << "after the loss";
    m_usbErrorCount = 0;
}

void CProtocol::declareUsbLinkLost(const CommandPacket *packet, const char *trace)
{
    {
        // The queued requests are not sent to a device that is gone; their posters hear
        // of them as failed commands once the record in hand is finished.
        QMutexLocker lock(&m_queueLock);
        m_unsent.append(m_queue);
        m_queue.clear();
    }
    qDebug() << trace;
    m_usbLossAnnounced = true;
    if (appObject) {
        appObject->m_usbLinkLost = 1;
        if (IDEVICE *device = appObject->m_device) {
            // A disconnect that fails takes the model offline in its own listener; posting
            // another one would only wait out the reply time once more.
            if (packet->code != CODE_DISCONNECT)
                device->disconnect();
            device->setOnline(0);
            device->notifyRefresh(EV_DISCONNECTED, LINK_LOST_ARG, LINK_LOST_ARG);
        }
    }
    m_usbErrorCount = 0;
}

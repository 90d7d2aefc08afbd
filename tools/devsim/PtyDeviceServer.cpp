#include "PtyDeviceServer.h"

#include "DeviceEmulator.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace devsim {

namespace {

const QByteArray REQUEST_START = QByteArray::fromHex("112233A301");
const char *const LINK_NAME = "/tty";
// 10 bit times at 38400 baud.
constexpr auto BYTE_TIME = std::chrono::microseconds(260);
// A frame whose bytes stop coming for this long is dropped, like a device that times out
// a half-received request. The host writes a request a byte at a time, and a busy host
// can stall between two bytes for far more than a byte time: such a request is still
// whole, and dropping it would make a busy test machine look like a deaf device.
constexpr long long FRAME_GAP_MS = 1000;

long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

PtyDeviceServer::PtyDeviceServer(DeviceEmulator *device, bool paced) : m_device(device), m_paced(paced)
{
}

PtyDeviceServer::~PtyDeviceServer()
{
    stop();
}

bool PtyDeviceServer::start()
{
    if (m_master >= 0 || m_unplugged)
        return m_master >= 0;
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return false;
    char name[128];
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name) != 0) {
        closeMaster();
        return false;
    }
    // Raw until the host sets its own line: no echo, no line editing, no CR/LF mapping.
    termios tio{};
    if (tcgetattr(m_master, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B38400);
        cfsetospeed(&tio, B38400);
        tcsetattr(m_master, TCSANOW, &tio);
    }
    m_terminalPath = QString::fromLocal8Bit(name);
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/orvex-line-XXXXXX";
    if (!mkdtemp(folder.data())) {
        closeMaster();
        return false;
    }
    m_linkFolder = folder;
    const QByteArray link = folder + LINK_NAME;
    if (symlink(name, link.constData()) != 0) {
        closeMaster();
        return false;
    }
    m_slavePath = QFile::decodeName(link);
    m_stop = false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void PtyDeviceServer::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    closeMaster();
}

void PtyDeviceServer::closeMaster()
{
    std::lock_guard lock(m_writeLock);
    // The name goes first: once the master is closed the number may be another line's.
    if (!m_linkFolder.isEmpty()) {
        ::unlink((m_linkFolder + LINK_NAME).constData());
        ::rmdir(m_linkFolder.constData());
        m_linkFolder.clear();
    }
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PtyDeviceServer::unplug()
{
    m_unplugged = true;
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id()) {
        m_stop = true;
        m_thread.join();
    }
    closeMaster();
}

QByteArray PtyDeviceServer::receivedBytes() const
{
    std::lock_guard lock(m_receivedLock);
    return m_received;
}

bool PtyDeviceServer::sendRaw(const QByteArray &bytes)
{
    return sendBytes(bytes, 0, int(bytes.size()));
}

bool PtyDeviceServer::sleepUnlessStopped(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (m_stop)
            return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(5), until - std::chrono::steady_clock::now()));
    }
    return !m_stop;
}

bool PtyDeviceServer::sendBytes(const QByteArray &bytes, int from, int to)
{
    std::lock_guard lock(m_writeLock);
    if (m_master < 0)
        return false;
    auto next = std::chrono::steady_clock::now();
    for (int i = from; i < to;) {
        const int chunk = m_paced ? 1 : to - i;
        const ssize_t written = ::write(m_master, bytes.constData() + i, static_cast<size_t>(chunk));
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        i += int(written);
        if (m_paced) {
            next += BYTE_TIME;
            std::this_thread::sleep_until(next);
        }
    }
    return true;
}

void PtyDeviceServer::serve()
{
    while (!m_stop) {
        pollfd pfd{m_master, POLLIN, 0};
        const int ready = poll(&pfd, 1, 20);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && (pfd.revents & POLLIN)) {
            unsigned char buffer[256];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                {
                    std::lock_guard lock(m_receivedLock);
                    m_received.append(reinterpret_cast<const char *>(buffer), int(n));
                    if (m_received.size() > RECENT_BYTES)
                        m_received.remove(0, m_received.size() - RECENT_BYTES);
                }
                for (ssize_t i = 0; i < n && !m_stop; ++i)
                    feed(buffer[i]);
                continue;
            }
        }
        // No slave end open (the host closed the port): the master reports a hang-up
        // until the port is opened again.
        if (ready > 0 && !(pfd.revents & POLLIN))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!m_frame.isEmpty() && nowMs() - m_lastByteMs > FRAME_GAP_MS)
            m_frame.clear();
    }
}

void PtyDeviceServer::feed(unsigned char byte)
{
    const long long now = nowMs();
    if (!m_frame.isEmpty() && now - m_lastByteMs > FRAME_GAP_MS)
        m_frame.clear();
    m_lastByteMs = now;
    if (!m_device)
        return;
    m_frame.append(static_cast<char>(byte));
    // Hunt for the request header: drop bytes until the buffer starts like a frame.
    while (!m_frame.isEmpty() && !REQUEST_START.startsWith(m_frame.left(REQUEST_START.size())))
        m_frame.remove(0, 1);
    if (m_frame.size() < 7)
        return;
    const int total = static_cast<unsigned char>(m_frame.at(6)) + 11;
    if (m_frame.size() < total)
        return;
    const QByteArray frame = m_frame;
    m_frame.clear();
    reply(frame);
}

void PtyDeviceServer::reply(const QByteArray &frame)
{
    const std::optional<ReplyPlan> plan = m_device->handleFrame(frame, Transport::Serial);
    if (!plan)
        return;
    if (plan->unplug) {
        m_unplugged = true;
        m_stop = true;
        closeMaster();
        return;
    }
    if (plan->delayMs > 0 && !sleepUnlessStopped(plan->delayMs))
        return;
    const int split = int(std::min<qsizetype>(64, plan->bytes.size()));
    if (!sendBytes(plan->bytes, 0, split))
        return;
    if (split < plan->bytes.size()) {
        if (plan->splitDelayMs > 0 && !sleepUnlessStopped(plan->splitDelayMs))
            return;
        if (!sendBytes(plan->bytes, split, int(plan->bytes.size())))
            return;
    }
    ++m_repliesWritten;
}

} // namespace devsim

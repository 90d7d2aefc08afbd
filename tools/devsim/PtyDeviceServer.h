#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace devsim {

class DeviceEmulator;

// A serial line on a pseudo-terminal: the host opens the slave path like a serial port,
// the server answers on the master side from its own thread. Without a device the line
// is silent: bytes are taken and never answered (a port with nothing attached).
class PtyDeviceServer
{
public:
    // `device` is not owned and may be null for a silent line. A paced line sends its
    // replies at the speed of 38400 baud, 8N1.
    explicit PtyDeviceServer(DeviceEmulator *device, bool paced = false);
    ~PtyDeviceServer();

    PtyDeviceServer(const PtyDeviceServer &) = delete;
    PtyDeviceServer &operator=(const PtyDeviceServer &) = delete;

    // Opens the pseudo-terminal and starts serving; false when none can be had.
    bool start();
    void stop();
    // The name the host opens the line by: a link to the slave side that lives as long as
    // the line. The kernel hands a freed pseudo-terminal's number to the next process that
    // asks for one, so a host reopening a vanished line by that number would reach a line
    // of another program (another test running beside this one) and read its replies.
    QString slavePath() const { return m_slavePath; }
    // The pseudo-terminal's own slave device, for a person who starts the emulator by hand.
    QString terminalPath() const { return m_terminalPath; }

    // The line goes away: the master side is closed, the host's reads and writes fail and
    // the slave path no longer opens.
    void unplug();
    bool isUnplugged() const { return m_unplugged; }

    // The latest bytes the host wrote, up to RECENT_BYTES of them, in order. A line
    // started by hand serves an editor for days, so the older ones are let go.
    static constexpr int RECENT_BYTES = 64 * 1024;
    QByteArray receivedBytes() const;
    // Sends bytes to the host as if the device had sent them.
    bool sendRaw(const QByteArray &bytes);
    // Replies written to the line in full (a late one counts once it has gone out).
    int repliesWritten() const { return m_repliesWritten; }

private:
    void serve();
    void feed(unsigned char byte);
    void reply(const QByteArray &frame);
    bool sendBytes(const QByteArray &bytes, int from, int to);
    bool sleepUnlessStopped(int ms);
    void closeMaster();

    DeviceEmulator *m_device;
    bool m_paced;
    int m_master = -1;
    QString m_slavePath;
    QString m_terminalPath;
    // The private folder holding the link named by m_slavePath.
    QByteArray m_linkFolder;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_unplugged{false};
    std::atomic<int> m_repliesWritten{0};
    std::mutex m_writeLock;
    mutable std::mutex m_receivedLock;
    QByteArray m_received;
    QByteArray m_frame;
    long long m_lastByteMs = 0;
};

} // namespace devsim

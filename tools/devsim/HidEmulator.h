#pragma once

#include "DeviceEmulator.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

struct hid_device_;

namespace devsim {

// The device behind the hidapi double: 65-byte output reports (report id 0 and 64 frame
// bytes) in, 64-byte input reports out, a reply longer than 64 bytes in two reports.
// One process-wide instance serves the hid_* functions of the double; tests reach it
// through instance() to steer the device and to look at the reports.
class HidEmulator
{
public:
    static constexpr unsigned short VENDOR_ID = 0x0416;
    static constexpr unsigned short PRODUCT_ID = 0x511B;
    static constexpr int REPORT_SIZE = 64;

    static HidEmulator &instance();

    HidEmulator();
    ~HidEmulator();

    DeviceEmulator &device() { return m_device; }

    // Factory device, plugged in, no reports waiting, counters cleared.
    void reset();

    // The device leaves the bus: open fails, handles opened before fail to read and write
    // until they are closed. plugIn lets it be opened again.
    void unplug();
    void plugIn();
    bool isPlugged() const;

    // The next `count` calls of hid_init fail.
    void failInit(int count);

    // Output reports as written, report id included. Only the latest RECENT_REPORTS are
    // kept, as the device keeps only its latest commands; counts run over every report
    // since the last clear (or reset).
    static constexpr int RECENT_REPORTS = 4096;
    int outputReportCount() const;
    // Every report since the last clear, in order, so that a report's index is the
    // outputReportCount() read just before it came. Asked once they are no longer all
    // kept, it stops the program with a message, as DeviceEmulator::receivedCommands does.
    QList<QByteArray> outputReports() const;
    // The reports from `position` (an outputReportCount() read earlier) on; nothing when
    // some of them are no longer kept.
    std::optional<QList<QByteArray>> outputReportsFrom(int position) const;
    // The latest reports, oldest first, however many came since the clear.
    QList<QByteArray> recentOutputReports() const;
    void clearOutputReports();
    // The reports written since the last take (or clear), taken in the same step: a report
    // the editor writes between a read and a clear would otherwise be lost. Stops the
    // program like outputReports() when some of them are no longer kept.
    QList<QByteArray> takeOutputReports();
    // An input report of up to 64 data bytes (zero-padded), readable after delayMs.
    void queueInputReport(const QByteArray &data, int delayMs = 0);
    int pendingInputReports() const;
    int openHandleCount() const;
    // Times hid_close was called while a read on the same handle was still waiting: the
    // real library would free the handle under the reader.
    int closeDuringReadCount() const;

    // ---- hidapi side ----
    int init();
    int exit();
    hid_device_ *open(unsigned short vendorId, unsigned short productId);
    int setNonblocking(hid_device_ *handle, int nonblock);
    int write(hid_device_ *handle, const unsigned char *data, std::size_t length);
    int readTimeout(hid_device_ *handle, unsigned char *data, std::size_t length, int milliseconds);
    int read(hid_device_ *handle, unsigned char *data, std::size_t length);
    void close(hid_device_ *handle);
    const wchar_t *error(hid_device_ *handle) const;

private:
    using Clock = std::chrono::steady_clock;
    struct InputReport
    {
        QByteArray data;
        Clock::time_point readyAt;
    };

    bool usable(const hid_device_ *handle) const;
    // Locked by the caller: the reports from `position` on, or a stop with a message.
    QList<QByteArray> allReportsFrom(int position) const;
    void takeFrameBytes(const unsigned char *bytes, int count, bool &unplugNow);
    void scheduleReply(const ReplyPlan &plan);

    DeviceEmulator m_device;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_plugged = true;
    int m_generation = 0;
    int m_failInit = 0;
    int m_openHandles = 0;
    int m_closeDuringRead = 0;
    RecentLog<QByteArray> m_outputReports{RECENT_REPORTS};
    int m_takenReports = 0; // position after the last taken report
    std::deque<InputReport> m_input;
    QByteArray m_partialFrame;
};

} // namespace devsim

/*
 * Stands in for the USB device behind the hidapi functions: each report written through write() is
 * logged, joined into a frame, and passed to the DeviceEmulator, whose reply is queued as timed
 * 64-byte input reports that readTimeout hands out once their time has come. One mutex guards all
 * state, including the handles, and a condition variable wakes waiting reads when input arrives,
 * the device is unplugged or a handle is closed. Each handle records the generation it was opened
 * in; unplug raises the generation, so older handles fail until closed. A handle is freed by
 * close, or by its last waiting read when close came during that read.
 */
#include "HidEmulator.h"

#include <algorithm>
#include <cstring>
#include <utility>

struct hid_device_
{
    // m_generation at open; compared on every use by usable().
    int generation = 0;
    bool nonblocking = false;
    bool closed = false;
    // Reads now waiting on this handle, so close knows whether it may free it.
    int readers = 0;
};

namespace devsim {

HidEmulator &HidEmulator::instance()
{
    static HidEmulator emulator;
    return emulator;
}

HidEmulator::HidEmulator() = default;
HidEmulator::~HidEmulator() = default;

void HidEmulator::reset()
{
    m_device.reset();
    std::lock_guard lock(m_mutex);
    m_plugged = true;
    m_failInit = 0;
    m_closeDuringRead = 0;
    m_outputReports.clear();
    m_takenReports = 0;
    m_input.clear();
    m_partialFrame.clear();
    // Wakes waiting reads so they see the emptied queue; open handles, their count and the
    // generation are left as they were.
    m_changed.notify_all();
}

void HidEmulator::unplug()
{
    std::lock_guard lock(m_mutex);
    m_plugged = false;
    // Handles opened before stay unusable even after plugIn, since their generation no longer
    // matches.
    ++m_generation;
    m_input.clear();
    m_partialFrame.clear();
    m_changed.notify_all();
}

void HidEmulator::plugIn()
{
    std::lock_guard lock(m_mutex);
    m_plugged = true;
}

bool HidEmulator::isPlugged() const
{
    std::lock_guard lock(m_mutex);
    return m_plugged;
}

void HidEmulator::failInit(int count)
{
    std::lock_guard lock(m_mutex);
    m_failInit = count;
}

int HidEmulator::outputReportCount() const
{
    std::lock_guard lock(m_mutex);
    return m_outputReports.total();
}

// Fatal when `position` lies before the oldest kept report or past the total.
QList<QByteArray> HidEmulator::allReportsFrom(int position) const
{
    const std::optional<QList<QByteArray>> reports = m_outputReports.from(position);
    if (!reports)
        qFatal("devsim: %d output reports came since they were last cleared and only the latest %d are kept; "
               "read them with recentOutputReports()",
               m_outputReports.total(), m_outputReports.limit());
    return *reports;
}

QList<QByteArray> HidEmulator::outputReports() const
{
    std::lock_guard lock(m_mutex);
    return allReportsFrom(0);
}

std::optional<QList<QByteArray>> HidEmulator::outputReportsFrom(int position) const
{
    std::lock_guard lock(m_mutex);
    return m_outputReports.from(position);
}

QList<QByteArray> HidEmulator::recentOutputReports() const
{
    std::lock_guard lock(m_mutex);
    return m_outputReports.recent();
}

void HidEmulator::clearOutputReports()
{
    std::lock_guard lock(m_mutex);
    m_outputReports.clear();
    m_takenReports = 0;
}

QList<QByteArray> HidEmulator::takeOutputReports()
{
    std::lock_guard lock(m_mutex);
    // Returns the reports from the previous take's position and moves the mark to the current
    // total in one locked step: with a mark of 4 and a total of 10, reports 4 to 9 come back and
    // the mark becomes 10.
    return allReportsFrom(std::exchange(m_takenReports, m_outputReports.total()));
}

void HidEmulator::queueInputReport(const QByteArray &data, int delayMs)
{
    std::lock_guard lock(m_mutex);
    m_input.push_back(
        {data.left(REPORT_SIZE).leftJustified(REPORT_SIZE, '\0'), Clock::now() + std::chrono::milliseconds(delayMs)});
    m_changed.notify_all();
}

int HidEmulator::pendingInputReports() const
{
    std::lock_guard lock(m_mutex);
    return int(m_input.size());
}

int HidEmulator::openHandleCount() const
{
    std::lock_guard lock(m_mutex);
    return m_openHandles;
}

int HidEmulator::closeDuringReadCount() const
{
    std::lock_guard lock(m_mutex);
    return m_closeDuringRead;
}

int HidEmulator::init()
{
    std::lock_guard lock(m_mutex);
    // failInit(2) makes the next two calls return -1 and the third return 0.
    if (m_failInit > 0) {
        --m_failInit;
        return -1;
    }
    return 0;
}

int HidEmulator::exit()
{
    return 0;
}

hid_device_ *HidEmulator::open(unsigned short vendorId, unsigned short productId)
{
    std::lock_guard lock(m_mutex);
    if (!m_plugged || vendorId != VENDOR_ID || productId != PRODUCT_ID)
        return nullptr;
    // A freshly opened device node holds no reports from before.
    if (m_openHandles == 0) {
        m_input.clear();
        m_partialFrame.clear();
    }
    ++m_openHandles;
    auto *handle = new hid_device_;
    handle->generation = m_generation;
    return handle;
}

bool HidEmulator::usable(const hid_device_ *handle) const
{
    // Callers hold m_mutex.
    return handle && !handle->closed && m_plugged && handle->generation == m_generation;
}

int HidEmulator::setNonblocking(hid_device_ *handle, int nonblock)
{
    std::lock_guard lock(m_mutex);
    if (!handle)
        return -1;
    handle->nonblocking = nonblock != 0;
    return 0;
}

// Called with m_mutex held. The frame's length is byte 6 plus 11: a length byte of 80 gives 91
// bytes, so a 64-byte report is kept whole in m_partialFrame and the next report supplies the
// missing 27, the rest being padding.
void HidEmulator::takeFrameBytes(const unsigned char *bytes, int count, bool &unplugNow)
{
    // A frame starts at the first data byte of a report; one longer than 64 bytes goes on
    // at the first data byte of the next report. Bytes after the frame are padding.
    QByteArray frame;
    if (m_partialFrame.isEmpty()) {
        const QByteArray report(reinterpret_cast<const char *>(bytes), count);
        if (count < 7) {
            // Too short to read a length from; the device still sees it.
            m_device.handleFrame(report, Transport::Usb); // counted as rejected
            return;
        }
        const int total = bytes[6] + 11;
        if (total > count) {
            m_partialFrame = report;
            return;
        }
        frame = report.left(total);
    } else {
        const int total = static_cast<unsigned char>(m_partialFrame.at(6)) + 11;
        const int missing = total - int(m_partialFrame.size());
        frame = m_partialFrame + QByteArray(reinterpret_cast<const char *>(bytes), std::min(missing, count));
        m_partialFrame.clear();
    }
    const std::optional<ReplyPlan> plan = m_device.handleFrame(frame, Transport::Usb);
    if (!plan)
        return;
    if (plan->unplug) {
        unplugNow = true;
        return;
    }
    scheduleReply(*plan);
}

void HidEmulator::scheduleReply(const ReplyPlan &plan)
{
    Clock::time_point at = Clock::now() + std::chrono::milliseconds(plan.delayMs);
    // Each 64-byte slice becomes one input report; a slice after the first comes splitDelayMs
    // later. A 91-byte reply with delayMs 100 and splitDelayMs 50 is readable at +100 ms and +150
    // ms, the second report zero-padded.
    for (int offset = 0; offset < plan.bytes.size(); offset += REPORT_SIZE) {
        if (offset > 0)
            at += std::chrono::milliseconds(plan.splitDelayMs);
        m_input.push_back({plan.bytes.mid(offset, REPORT_SIZE).leftJustified(REPORT_SIZE, '\0'), at});
    }
    m_changed.notify_all();
}

int HidEmulator::write(hid_device_ *handle, const unsigned char *data, std::size_t length)
{
    std::unique_lock lock(m_mutex);
    if (!usable(handle) || !data || length == 0)
        return -1;
    // Logged before parsing, so even reports the device rejects appear in the log.
    m_outputReports.append(QByteArray(reinterpret_cast<const char *>(data), int(length)));
    bool unplugNow = false;
    // The first byte is the report id and is skipped; a length of 1 gives 0 frame bytes, handled
    // as too short.
    const int count = int(std::min<std::size_t>(length - 1, REPORT_SIZE));
    takeFrameBytes(data + 1, count, unplugNow);
    if (unplugNow) {
        // unplug() locks m_mutex itself, and std::mutex is not recursive.
        lock.unlock();
        unplug();
        return -1;
    }
    return int(length);
}

int HidEmulator::readTimeout(hid_device_ *handle, unsigned char *data, std::size_t length, int milliseconds)
{
    std::unique_lock lock(m_mutex);
    if (!usable(handle) || !data)
        return -1;
    ++handle->readers;
    const bool waitForever = milliseconds < 0;
    // A timeout of 0 sets the deadline to now, so a nonblocking read checks the queue once.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    int result = 0;
    for (;;) {
        if (!usable(handle)) {
            result = -1;
            break;
        }
        const Clock::time_point now = Clock::now();
        // Only the queue's head is looked at, so reports come out in queue order even if a later
        // one is ready sooner.
        if (!m_input.empty() && m_input.front().readyAt <= now) {
            const QByteArray report = m_input.front().data;
            m_input.pop_front();
            result = int(std::min<std::size_t>(length, REPORT_SIZE));
            std::memcpy(data, report.constData(), static_cast<std::size_t>(result));
            break;
        }
        if (!waitForever && now >= deadline)
            break;
        // Waits for the deadline or the head's ready time, whichever is sooner; an endless wait
        // wakes each hour and loops.
        Clock::time_point wakeAt = waitForever ? now + std::chrono::hours(1) : deadline;
        if (!m_input.empty())
            wakeAt = std::min(wakeAt, m_input.front().readyAt);
        m_changed.wait_until(lock, wakeAt);
    }
    --handle->readers;
    // A close that came in while this read waited left the freeing to the reader.
    if (handle->closed && handle->readers == 0)
        delete handle;
    return result;
}

int HidEmulator::read(hid_device_ *handle, unsigned char *data, std::size_t length)
{
    bool nonblocking;
    {
        std::lock_guard lock(m_mutex);
        if (!handle)
            return -1;
        nonblocking = handle->nonblocking;
    }
    // Nonblocking handles read with timeout 0, others wait without limit.
    return readTimeout(handle, data, length, nonblocking ? 0 : -1);
}

void HidEmulator::close(hid_device_ *handle)
{
    std::lock_guard lock(m_mutex);
    if (!handle || handle->closed)
        return;
    handle->closed = true;
    --m_openHandles;
    // Closing the last handle drops queued input and any half-joined frame, as a fresh open would.
    if (m_openHandles == 0) {
        m_input.clear();
        m_partialFrame.clear();
    }
    if (handle->readers > 0) {
        // The handle is only marked closed; the woken readers find it unusable, return -1, and the
        // last of them frees it.
        ++m_closeDuringRead;
        m_changed.notify_all();
        return;
    }
    delete handle;
}

const wchar_t *HidEmulator::error(hid_device_ *handle) const
{
    std::lock_guard lock(m_mutex);
    // Unplugged reports before a stale generation; a handle from an earlier generation while
    // plugged in gets the second message.
    if (!m_plugged)
        return L"device unplugged";
    if (handle && handle->generation != m_generation)
        return L"device was unplugged while open";
    return L"Success";
}

} // namespace devsim

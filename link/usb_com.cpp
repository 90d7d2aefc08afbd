/*
 * Carries protocol frames over a USB HID device through hidapi. open initialises the library,
 * reopens the device by vendor and product id and makes it nonblocking. sendFrame and writeReports
 * split a request frame into one or two 65-byte output reports, each starting with report id 0.
 * readFrame reads one input report and hands it to joinReplyReports, which checks the header and
 * trailer around the payload. When the length byte announces more than one report holds, readFrame
 * waits for a second report and joins the two. Every call reuses the member buffers m_outReport
 * and m_inReport, so calls on one object must not run at the same time.
 */
#include "link/usb_com.h"

#include "link/CommandPacket.h"

#include <hidapi.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>

namespace {
// An output report is one report id byte followed by REPORT_DATA_SIZE data bytes, 1 + 64. Reads
// ask for up to the same count, and the 128-byte m_inReport has room for it.
constexpr int OUTPUT_REPORT_SIZE = 65;
// Frame bytes that fit one report after the header of a reply: 64 - 11.
constexpr int SHORT_REPLY_MAX_DATA = 53;
} // namespace

usb_com::usb_com(unsigned short vendorId, unsigned short productId) : m_vendorId(vendorId), m_productId(productId)
{
}

usb_com::~usb_com()
{
    close();
}

bool usb_com::open()
{
    // The library is initialised once per object. A failed hid_init leaves the flag clear, so the
    // next open tries again.
    if (!m_hidInitialised) {
        if (hid_init() != 0)
            return false;
        m_hidInitialised = true;
    }
    // Any device already open is closed first, so calling open twice reopens the device instead of
    // keeping the earlier handle.
    close();
    m_hidDevice = hid_open(m_vendorId, m_productId, nullptr);
    if (!m_hidDevice)
        return false;
    hid_set_nonblocking(m_hidDevice, 1);
    return true;
}

void usb_com::close()
{
    if (!m_hidDevice)
        return;
    hid_close(m_hidDevice);
    m_hidDevice = nullptr;
}

int usb_com::sendFrame(const unsigned char *frame, int length)
{
    if (!m_hidDevice)
        return -1;
    return writeReports(frame, length);
}

int usb_com::writeReports(const unsigned char *frame, int length)
{
    std::memset(m_outReport, 0, sizeof m_outReport);
    if (!m_hidDevice || length < 0 || length > FRAME_MAX)
        return -1;
    m_outReport[0] = 0; // report id
    // For example, an 80-byte frame goes out as 64 bytes in the first report and 16 in the second.
    const int first = std::min(length, REPORT_DATA_SIZE);
    std::memcpy(m_outReport + 1, frame, static_cast<size_t>(first));
    if (hid_write(m_hidDevice, m_outReport, OUTPUT_REPORT_SIZE) != OUTPUT_REPORT_SIZE)
        return -1;
    if (length <= REPORT_DATA_SIZE)
        return length;
    // The data bytes are cleared again, so the tail of a short second part is zeros rather than
    // the first part's bytes.
    std::memset(m_outReport + 1, 0, REPORT_DATA_SIZE);
    std::memcpy(m_outReport + 1, frame + REPORT_DATA_SIZE, static_cast<size_t>(length - REPORT_DATA_SIZE));
    // If this second write fails, the call returns -1 even though the first report has already
    // gone out.
    if (hid_write(m_hidDevice, m_outReport, OUTPUT_REPORT_SIZE) != OUTPUT_REPORT_SIZE)
        return -1;
    return length;
}

int usb_com::readReport(int timeoutMs)
{
    std::memset(m_inReport, 0, sizeof m_inReport);
    // hid_read_timeout returns the number of bytes read, 0 when nothing came within timeoutMs, or
    // -1 on error.
    return hid_read_timeout(m_hidDevice, m_inReport, OUTPUT_REPORT_SIZE, timeoutMs);
}

int usb_com::readFrame(unsigned char *out)
{
    std::memset(m_inReport, 0, sizeof m_inReport);
    if (!m_hidDevice)
        return -1;
    // The clock starts before the first read, so both reads of a two-report reply share one
    // time-out.
    QElapsedTimer clock;
    clock.start();
    const int got = readReport(REPLY_TIMEOUT_MS);
    if (got < 0)
        return -1;
    if (got == 0)
        return 0;
    const int joined = joinReplyReports(m_inReport, nullptr, out);
    if (joined != NEEDS_SECOND_REPORT)
        return joined;
    // The first report is copied out because the second read clears and refills m_inReport.
    unsigned char first[REPORT_DATA_SIZE];
    std::memcpy(first, m_inReport, REPORT_DATA_SIZE);
    // The second report may still be on its way: it is waited for within what is left of
    // the reply's time-out instead of being polled once.
    const int remaining = std::max(0, REPLY_TIMEOUT_MS - int(clock.elapsed()));
    const int second = readReport(remaining);
    if (second < 0)
        return -1;
    // If the second report never arrives, the first is dropped and the call reports that nothing
    // came.
    if (second == 0)
        return 0;
    return joinReplyReports(first, m_inReport, out);
}

int usb_com::joinReplyReports(const unsigned char *first, const unsigned char *second, unsigned char *out)
{
    // Bytes 0 to 2 must be the header. Byte 6 is the payload length m, so the frame is m + 11
    // bytes and its three trailer bytes sit at m + 8 to m + 10.
    if (first[0] != 0x44 || first[1] != 0x55 || first[2] != 0x66)
        return 0;
    const int m = first[6];
    // A longer reply would not fit the 128-byte frame: no command has one.
    if (m > PAYLOAD_MAX)
        return 0;
    const int length = m + 11;
    // For example, m = 20 gives a 31-byte frame with its trailer at 28 to 30, all inside the first
    // report.
    if (m <= SHORT_REPLY_MAX_DATA) {
        if (first[m + 8] != 0x11 || first[m + 9] != 0x22 || first[m + 10] != 0x33)
            return 0;
        std::memcpy(out, first, static_cast<size_t>(length));
        return length;
    }
    if (!second)
        return NEEDS_SECOND_REPORT;
    // For example, m = 60 gives 71 bytes: 64 from the first report and 7 from the second. Bytes 4
    // to 6 of the second report become the trailer at 68 to 70.
    std::memcpy(out, first, REPORT_DATA_SIZE);
    std::memcpy(out + REPORT_DATA_SIZE, second, static_cast<size_t>(length - REPORT_DATA_SIZE));
    if (out[m + 8] != 0x11 || out[m + 9] != 0x22 || out[m + 10] != 0x33)
        return 0;
    return length;
}

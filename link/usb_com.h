#pragma once

#include <QObject>

struct hid_device_;

// The USB HID transport: request frames go out as 65-byte output reports (report id 0 and
// up to 64 frame bytes), reply frames come back in 64-byte input reports, a frame longer
// than 64 bytes in two. Used by the protocol worker under its transfer lock, and opened or
// closed by the GUI thread only while no command is in progress.
class usb_com : public QObject
{
public:
    // How long a reply may take, the second report of a long reply included.
    static constexpr int REPLY_TIMEOUT_MS = 5000;
    static constexpr int REPORT_DATA_SIZE = 64;

    usb_com(unsigned short vendorId, unsigned short productId);
    ~usb_com() override;

    bool open();
    void close();
    bool isOpen() const { return m_hidDevice != nullptr; }

    // Writes a whole request frame (11 + payload bytes); its length, or -1.
    int sendFrame(const unsigned char *frame, int length);
    int writeReports(const unsigned char *frame, int length);
    // Reads one reply frame into out (room for 128 bytes): its length, 0 when nothing
    // valid came within the time-out, -1 on a read error.
    int readFrame(unsigned char *out);

    // What joinReplyReports returns when the first report announces a frame longer than
    // one report and no second report was given.
    static constexpr int NEEDS_SECOND_REPORT = -2;
    // Joins a reply frame from its input reports (REPORT_DATA_SIZE data bytes each; `second`
    // may be null) into out (room for 128 bytes): the frame length, 0 when the reports hold
    // no valid frame (wrong header, too long for a frame, trailer not where the length byte
    // puts it), or NEEDS_SECOND_REPORT.
    static int joinReplyReports(const unsigned char *first, const unsigned char *second, unsigned char *out);

private:
    int readReport(int timeoutMs);

    unsigned char m_outReport[128] = {};
    unsigned char m_inReport[128] = {};
    hid_device_ *m_hidDevice = nullptr;
    unsigned short m_vendorId;
    unsigned short m_productId;
    bool m_hidInitialised = false;
};

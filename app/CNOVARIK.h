#pragma once

#include <atomic>

class IDEVICE;
class IPROTOCOL;
class ISerialPort;
class CDeviceSearcher;
class CProtocol;
class CRemoteDevice;
class usb_com;

constexpr unsigned short DEVICE_VENDOR_ID = 0x0416;
constexpr unsigned short DEVICE_PRODUCT_ID = 0x511B;

// The application object: built once before the user interface exists, owns the
// device link and the model for the whole life of the process.
class CNOVARIK
{
public:
    CNOVARIK();
    virtual ~CNOVARIK();

    CNOVARIK(const CNOVARIK &) = delete;
    CNOVARIK &operator=(const CNOVARIK &) = delete;

    std::atomic<unsigned char> m_pingFailCount{0};
    std::atomic<unsigned char> m_usbLinkLost{1};
    unsigned char m_currentIsProgramOne = 1;
    usb_com *m_usb = nullptr;
    int m_graphWidth = 878;
    int m_graphHeight = 202;
    std::atomic<unsigned char> m_replyMark{0};
    unsigned char m_micTabMark = 0;
    IDEVICE *m_device = nullptr;
    ISerialPort *m_serialPort = nullptr;
    IPROTOCOL *m_protocol = nullptr;
    CDeviceSearcher *m_searcher = nullptr;

    // Concrete views of the owned objects, for the code that wires and tears them down.
    CRemoteDevice *remoteDevice() const { return m_remote; }
    CProtocol *protocolEngine() const { return m_engine; }

    // Set once the main window closes; the program ends with it. Every procedure that
    // waits asks here after its waits and, once it is set, ends where it stands: it sends
    // nothing more, opens nothing again and tells the user nothing.
    bool windowClosed() const { return m_windowClosed; }
    void markWindowClosed() { m_windowClosed = true; }

private:
    CRemoteDevice *m_remote = nullptr;
    CProtocol *m_engine = nullptr;
    bool m_windowClosed = false;
};

extern CNOVARIK *appObject;

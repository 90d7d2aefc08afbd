/*
 * Builds the link objects and wires them together. The protocol engine gets the serial port and
 * the USB link. The remote device gets the engine and listens to its events.
 */
#include "app/CNOVARIK.h"

#include "link/CDeviceSearcher.h"
#include "link/CProtocol.h"
#include "link/CRemoteDevice.h"
#include "link/CWinSerialPort.h"
#include "link/usb_com.h"

CNOVARIK *appObject = nullptr;

CNOVARIK::CNOVARIK()
{
    m_remote = new CRemoteDevice;
    m_engine = new CProtocol;
    m_protocol = m_engine;
    m_serialPort = new CWinSerialPort;
    m_searcher = new CDeviceSearcher;
    m_protocol->setSerialPort(m_serialPort);
    m_usb = new usb_com(DEVICE_VENDOR_ID, DEVICE_PRODUCT_ID);
    m_protocol->setUsbCom(m_usb);
    m_remote->setProtocol(m_protocol);
    m_protocol->addProtocolEvent(m_remote);
    m_device = m_remote;
    m_device->setDeviceId(1);
}

CNOVARIK::~CNOVARIK()
{
    // The engine first: its worker may still hand a record to the device.
    delete m_engine;
    // m_device and m_protocol point at the owned remote device and engine, so they are not deleted
    // on their own.
    delete m_serialPort;
    delete m_remote;
    delete m_searcher;
    delete m_usb;
    // appObject is cleared only when it points at this object.
    if (appObject == this)
        appObject = nullptr;
}

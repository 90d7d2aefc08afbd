/*
 * Interface of the protocol engine: a caller wires in a serial port or a usb_com, picks a
 * LinkMode, registers listeners and posts command records.
 */
#pragma once

class ISerialPort;
class IProtocolEvent;
class usb_com;
struct CommandPacket;

enum LinkMode : unsigned char {
    LINK_SERIAL = 0,
    LINK_USB = 1,
};

class IPROTOCOL
{
public:
    virtual void setSerialPort(ISerialPort *port) = 0;
    virtual ISerialPort *serialPort() = 0;
    virtual void addProtocolEvent(IProtocolEvent *listener) = 0;
    virtual void removeProtocolEvent(IProtocolEvent *listener) = 0;
    virtual void setUsbCom(usb_com *usb) = 0;
    virtual void setLinkMode(unsigned char mode) = 0;
    virtual unsigned char linkMode() = 0;
    // Takes ownership: the record is either queued or freed at once.
    virtual void postCommand(CommandPacket *packet) = 0;

protected:
    // Protected and non-virtual, so nothing can delete an engine through this interface.
    ~IPROTOCOL() = default;
};

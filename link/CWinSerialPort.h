#pragma once

#include "link/ISerialPort.h"

// The serial line on a POSIX terminal device: 38400 baud, 8N1, raw, no flow control,
// opened exclusively. The port number picks the device node through SerialPortTable.
class CWinSerialPort : public ISerialPort
{
public:
    CWinSerialPort();
    ~CWinSerialPort() override;

    void setPort(int number) override;
    int port() override;
    bool open() override;
    bool close() override;
    bool writeByte(unsigned char byte) override;
    bool readByte(unsigned char *byte) override;
    bool reserved(int) override;
    bool isOpen() override;
    void flushInput() override;

private:
    int m_handle = -1;
    int m_portNumber = 0;
};

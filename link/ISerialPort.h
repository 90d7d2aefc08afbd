#pragma once

// A byte-wise serial line. Port numbers are the program's "COM" numbers 1..100.
class ISerialPort
{
public:
    virtual void setPort(int number) = 0;
    virtual int port() = 0;
    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual bool writeByte(unsigned char byte) = 0;
    virtual bool readByte(unsigned char *byte) = 0;
    virtual bool reserved(int) = 0;
    virtual bool isOpen() = 0;
    virtual void flushInput() = 0;
    virtual ~ISerialPort() = default;
};

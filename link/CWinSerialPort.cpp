#include "link/CWinSerialPort.h"

CWinSerialPort::CWinSerialPort() = default;
CWinSerialPort::~CWinSerialPort() = default;

void CWinSerialPort::setPort(int number) { m_portNumber = number; }
int CWinSerialPort::port() { return m_portNumber; }
bool CWinSerialPort::open() { return false; }
bool CWinSerialPort::close() { return true; }
bool CWinSerialPort::writeByte(unsigned char) { return false; }
bool CWinSerialPort::readByte(unsigned char *) { return false; }
bool CWinSerialPort::reserved(int) { return false; }
bool CWinSerialPort::isOpen() { return m_handle >= 0; }
void CWinSerialPort::flushInput() {}

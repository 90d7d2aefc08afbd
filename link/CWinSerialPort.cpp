#include "link/CWinSerialPort.h"

#include "link/SerialPortTable.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

CWinSerialPort::CWinSerialPort() = default;

CWinSerialPort::~CWinSerialPort()
{
    if (m_handle >= 0)
        close();
}

void CWinSerialPort::setPort(int number)
{
    if (number == m_portNumber)
        return;
    m_portNumber = number;
    if (isOpen()) {
        close();
        open();
    }
}

int CWinSerialPort::port()
{
    return m_portNumber;
}

bool CWinSerialPort::open()
{
    if (m_handle >= 0)
        return true;
    const QString path = SerialPortTable::devicePath(m_portNumber);
    if (path.isEmpty())
        return false;
    // Non-blocking for the open itself, so a port without carrier does not hang it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // No second program may talk on the line while the editor does.
    if (ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B38400);
        cfsetospeed(&tio, B38400);
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &tio);
    }
    // Writes are synchronous; reads are only made when bytes are waiting.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_handle = fd;
    return true;
}

bool CWinSerialPort::close()
{
    if (m_handle < 0)
        return false;
    // On a pseudo-terminal the exclusive flag outlives the close: nobody but root could
    // open the line again, not even this program.
    ioctl(m_handle, TIOCNXCL);
    const int result = ::close(m_handle);
    m_handle = -1;
    return result == 0;
}

bool CWinSerialPort::writeByte(unsigned char byte)
{
    if (m_handle < 0)
        return false;
    for (;;) {
        const ssize_t written = ::write(m_handle, &byte, 1);
        if (written == 1)
            return true;
        if (written < 0 && errno == EINTR)
            continue;
        return false;
    }
}

bool CWinSerialPort::readByte(unsigned char *byte)
{
    if (m_handle < 0 || !byte)
        return false;
    int waiting = 0;
    if (ioctl(m_handle, FIONREAD, &waiting) != 0 || waiting <= 0)
        return false;
    for (;;) {
        const ssize_t got = ::read(m_handle, byte, 1);
        if (got == 1)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        return false;
    }
}

bool CWinSerialPort::reserved(int)
{
    return false;
}

bool CWinSerialPort::isOpen()
{
    return m_handle >= 0;
}

void CWinSerialPort::flushInput()
{
    unsigned char discarded = 0;
    while (readByte(&discarded)) {
    }
}

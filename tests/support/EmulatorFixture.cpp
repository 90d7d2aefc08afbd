/*
 * Sets up the emulated devices a test talks to: the USB one behind the process-wide HID emulator,
 * and serial lines on pseudo-terminals that are published through the serial-port environment
 * variable. The variable's earlier state is saved on construction. On destruction the lines are
 * stopped first, and then the variable is put back, set or unset as it was.
 */
#include "EmulatorFixture.h"

#include "link/SerialPortTable.h"

#include <QStringList>

EmulatorFixture::EmulatorFixture()
{
    m_hadEnvironment = qEnvironmentVariableIsSet(SerialPortTable::ENVIRONMENT_VARIABLE);
    m_savedEnvironment = qgetenv(SerialPortTable::ENVIRONMENT_VARIABLE);
    // Resetting the HID singleton keeps one test's USB device state from reaching the next test.
    hid().reset();
}

EmulatorFixture::~EmulatorFixture()
{
    stopSerial();
    if (m_hadEnvironment)
        qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, m_savedEnvironment);
    else
        qunsetenv(SerialPortTable::ENVIRONMENT_VARIABLE);
}

devsim::HidEmulator &EmulatorFixture::hid()
{
    return devsim::HidEmulator::instance();
}

devsim::DeviceEmulator &EmulatorFixture::usbDevice()
{
    return hid().device();
}

bool EmulatorFixture::startSerial(const QList<Port> &ports, bool paced)
{
    stopSerial();
    QStringList paths;
    for (Port kind : ports) {
        Line line;
        line.kind = kind;
        if (kind == Port::Missing) {
            // A Missing port gets a path that does not exist, numbered by its place in the list. A
            // kind other than Device or Missing gets a server with no emulator behind it.
            line.path = QStringLiteral("/nonexistent/orvex-serial-%1").arg(m_lines.size() + 1);
        } else {
            if (kind == Port::Device)
                line.device = std::make_unique<devsim::DeviceEmulator>();
            line.server = std::make_unique<devsim::PtyDeviceServer>(line.device.get(), paced);
            // On failure, the lines already started stay in m_lines and the variable is left as it
            // was.
            if (!line.server->start())
                return false;
            line.path = line.server->slavePath();
        }
        paths.append(line.path);
        m_lines.push_back(std::move(line));
    }
    // Example: Device then Missing gives the device's pty slave path, a colon, then
    // /nonexistent/orvex-serial-2.
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, paths.join(QLatin1Char(':')).toLocal8Bit());
    return true;
}

void EmulatorFixture::stopSerial()
{
    for (Line &line : m_lines)
        if (line.server)
            line.server->stop();
    m_lines.clear();
}

devsim::DeviceEmulator &EmulatorFixture::serialDevice(int number)
{
    // Numbers are 1-based. An out-of-range number, or a line without an emulator, falls back to
    // the first line that has one; when there is no such line, the program ends.
    if (number >= 1 && number <= int(m_lines.size()) && m_lines[number - 1].device)
        return *m_lines[number - 1].device;
    for (Line &line : m_lines)
        if (line.device)
            return *line.device;
    qFatal("EmulatorFixture: no emulated device on a serial line");
}

devsim::PtyDeviceServer *EmulatorFixture::serialLine(int number)
{
    if (number < 1 || number > int(m_lines.size()))
        return nullptr;
    return m_lines[number - 1].server.get();
}

QString EmulatorFixture::serialPath(int number) const
{
    if (number < 1 || number > int(m_lines.size()))
        return QString();
    return m_lines[number - 1].path;
}

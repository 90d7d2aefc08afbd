#pragma once

#include "DeviceEmulator.h"
#include "HidEmulator.h"
#include "PtyDeviceServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The device emulator as the tests meet it: the in-process USB device behind the hidapi
// double, and serial lines on pseudo-terminals served from threads of the test process,
// put on port numbers through ORVEX_SERIAL_PORTS.
class EmulatorFixture
{
public:
    // What stands on one serial port number.
    enum class Port {
        Device,  // the emulated device
        Silent,  // a line that opens but never answers
        Missing, // a path that does not open
    };

    // Resets the in-process USB device (factory state, plugged in, empty logs).
    EmulatorFixture();
    // Stops the serial lines and restores ORVEX_SERIAL_PORTS.
    ~EmulatorFixture();

    EmulatorFixture(const EmulatorFixture &) = delete;
    EmulatorFixture &operator=(const EmulatorFixture &) = delete;

    static devsim::HidEmulator &hid();
    static devsim::DeviceEmulator &usbDevice();

    // COM1 .. COMn become the given ports, in order. Each Device port has its own
    // emulated device. False when no pseudo-terminal can be had.
    bool startSerial(const QList<Port> &ports = {Port::Device}, bool paced = false);
    void stopSerial();
    // The device on COM`number`, or on the first Device port when number is 0.
    devsim::DeviceEmulator &serialDevice(int number = 0);
    devsim::PtyDeviceServer *serialLine(int number);
    QString serialPath(int number) const;

private:
    struct Line
    {
        Port kind;
        QString path;
        std::unique_ptr<devsim::DeviceEmulator> device;
        std::unique_ptr<devsim::PtyDeviceServer> server;
    };

    std::vector<Line> m_lines;
    bool m_hadEnvironment = false;
    QByteArray m_savedEnvironment;
};

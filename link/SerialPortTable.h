#pragma once

#include <QString>
#include <QStringList>

// The program's port numbers 1..100 ("COM1" .. "COM100") and the device nodes behind them.
// ORVEX_SERIAL_PORTS, a colon-separated list of paths, replaces the table when it is set;
// otherwise the table lists the machine's serial devices: /dev/ttyUSB*, then /dev/ttyACM*,
// then the /dev/ttyS* that have hardware behind them, each group in numeric order.
class SerialPortTable
{
public:
    static constexpr int MAX_PORT = 100;
    static constexpr const char *ENVIRONMENT_VARIABLE = "ORVEX_SERIAL_PORTS";

    // The node of COM`number`; empty when the table has no such entry.
    static QString devicePath(int number);
    // The whole table, COM1 first. Read afresh on every call, so hot-plugged adapters
    // and a changed environment take effect at the next open.
    static QStringList devicePaths();
    // The machine's serial devices found under `devDir`, with `sysTtyDir` telling which
    // 8250 ports exist in hardware.
    static QStringList scanDevices(const QString &devDir = QStringLiteral("/dev"),
                                   const QString &sysTtyDir = QStringLiteral("/sys/class/tty"));
};

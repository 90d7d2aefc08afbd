/*
 * Builds the numbered serial port table and resolves a port number to a device node. scanDevices
 * collects ttyUSB, ttyACM and hardware-backed ttyS nodes. devicePaths prefers the environment
 * list, and devicePath maps number n to entry n - 1.
 */
#include "link/SerialPortTable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QStringList numbered(const QString &devDir, const QString &prefix)
{
    // The anchored pattern drops names the glob also matches that are not the prefix followed only
    // by digits.
    const QRegularExpression pattern(QStringLiteral("^%1(\\d+)$").arg(QRegularExpression::escape(prefix)));
    QList<QPair<qulonglong, QString>> found;
    const QStringList names = QDir(devDir).entryList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            found.append({match.captured(1).toULongLong(), name});
    }
    // Pairs sort by number first, so ttyUSB2 comes before ttyUSB10, unlike a plain name sort.
    std::sort(found.begin(), found.end());
    QStringList paths;
    for (const auto &entry : found)
        paths.append(devDir + QLatin1Char('/') + entry.second);
    return paths;
}

// The kernel creates ttyS0..ttyS3 (or more) whether a UART exists or not; a port without
// hardware reports the unknown UART type.
bool hasHardware(const QString &path, const QString &name, const QString &sysTtyDir)
{
    QFile typeFile(sysTtyDir + QLatin1Char('/') + name + QStringLiteral("/type"));
    if (typeFile.open(QIODevice::ReadOnly)) {
        bool ok = false;
        // A type file that does not parse as a number counts as no hardware.
        const int type = typeFile.readAll().trimmed().toInt(&ok);
        return ok && type != PORT_UNKNOWN;
    }
    // Without a readable sysfs type file, the driver is asked for the port type; a node that
    // cannot be opened counts as absent.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    serial_struct info{};
    const bool known = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return known;
}

} // namespace

QStringList SerialPortTable::scanDevices(const QString &devDir, const QString &sysTtyDir)
{
    QStringList paths = numbered(devDir, QStringLiteral("ttyUSB"));
    paths += numbered(devDir, QStringLiteral("ttyACM"));
    for (const QString &path : numbered(devDir, QStringLiteral("ttyS"))) {
        if (hasHardware(path, path.section(QLatin1Char('/'), -1), sysTtyDir))
            paths.append(path);
    }
    return paths;
}

QStringList SerialPortTable::devicePaths()
{
    if (qEnvironmentVariableIsSet(ENVIRONMENT_VARIABLE))
        return qEnvironmentVariable(ENVIRONMENT_VARIABLE).split(QLatin1Char(':'), Qt::KeepEmptyParts);
    return scanDevices();
}

QString SerialPortTable::devicePath(int number)
{
    if (number < 1 || number > MAX_PORT)
        return QString();
    const QStringList paths = devicePaths();
    // COM1 is entry 0; with three entries, COM4 gives an empty string.
    return number <= paths.size() ? paths.at(number - 1) : QString();
}

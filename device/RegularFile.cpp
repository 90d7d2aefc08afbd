#include "device/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString notRegularReason(mode_t mode)
{
    // Qt's own words for a folder, as its open gives them.
    if (S_ISDIR(mode))
        return QCoreApplication::translate("QIODevice", "file to open is a directory");
    return QStringLiteral("Not a regular file");
}

} // namespace

QString openRegularFile(QFile &file)
{
    const QByteArray name = QFile::encodeName(file.fileName());
    // Looked at first, so that a device is not even opened.
    struct stat named = {};
    if (::stat(name.constData(), &named) != 0)
        return qt_error_string(errno);
    if (!S_ISREG(named.st_mode))
        return notRegularReason(named.st_mode);

    // The name may stand for a pipe by the time it is opened: the open must not wait, and
    // what was opened is looked at again.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return qt_error_string(error);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return notRegularReason(opened.st_mode);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
}

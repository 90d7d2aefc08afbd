#include "app/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A starting instance creates its lock file and locks it at once, then writes its id;
// one that stays empty and unlocked this long was left by an instance that died between.
constexpr qint64 ABANDONED_AFTER_MS = 200;

QString lockFilePath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/Orvex_checkRun.lock");
}

// The holder of a lock file keeps it locked while it lives; the kernel lets go of the
// lock of a process that died.
bool heldByALiveProcess(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

bool removeAbandonedLockFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const qint64 pid = file.readLine().trimmed().toLongLong(&ok);
    file.close();
    if (ok && pid > 0)
        return false;
    const QDateTime written = QFileInfo(path).lastModified();
    if (qAbs(written.msecsTo(QDateTime::currentDateTime())) < ABANDONED_AFTER_MS || heldByALiveProcess(path))
        return false;
    return QFile::remove(path);
}

int checkSingleInstance()
{
    // A lock file rather than shared memory: the kernel-owned segment would outlive a
    // crashed process and block every later start, while a lock whose holder died is
    // recognised as stale.
    static QLockFile lock(lockFilePath());
    if (lock.isLocked())
        return 0;
    // With a stale time of 0 the lock file itself never counts as stale: only a holder
    // that no longer runs does, and that needs the id a dead instance may not have written.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return 0;
    if (lock.error() == QLockFile::LockFailedError && removeAbandonedLockFile(lockFilePath()))
        return lock.tryLock(0) ? 0 : -1;
    return -1;
}

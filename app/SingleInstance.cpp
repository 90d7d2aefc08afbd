#include "app/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A starting instance creates its lock file and locks it at once, then writes its id;
// one that stays empty and unlocked this long was left by an instance that died between.
constexpr qint64 ABANDONED_AFTER_MS = 200;

const QLatin1String LOCK_KEY("Orvex_checkRun");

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

// A file without an id that is younger than an instance needs to lock it: one that is
// starting this moment.
bool justCreatedWithoutHolder(const QString &path)
{
    const QFileInfo info(path);
    return info.size() == 0 && qAbs(info.lastModified().msecsTo(QDateTime::currentDateTime())) < ABANDONED_AFTER_MS;
}

enum class LockOutcome { Taken, HeldByAnInstance, Unusable };

// QLockFile tells the kind of failure but keeps the system's error to itself; the same
// steps are looked at again to name it.
QString systemReason(const QString &path)
{
    const QFileInfo info(path);
    int error = 0;
    if (info.isDir()) {
        error = EISDIR;
    } else if (info.exists() || info.isSymLink()) {
        // A lock file nobody holds that could not be replaced, or a link to nowhere.
        const QByteArray folder = QFile::encodeName(info.absolutePath());
        if (::access(folder.constData(), W_OK) != 0 || ::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0)
            error = errno;
    } else {
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(name.constData());
        } else {
            error = errno;
        }
    }
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

LockOutcome takeLockFile(std::unique_ptr<QLockFile> &held, const QString &path, QString *reason)
{
    auto lock = std::make_unique<QLockFile>(path);
    // With a stale time of 0 the lock file itself never counts as stale: only a holder
    // that no longer runs does, and that needs the id a dead instance may not have written.
    lock->setStaleLockTime(0);
    bool taken = lock->tryLock(0);
    if (!taken && lock->error() == QLockFile::LockFailedError && QFileInfo(path).isFile()) {
        // Only a live instance keeps its lock file locked.
        if (heldByALiveProcess(path) || justCreatedWithoutHolder(path))
            return LockOutcome::HeldByAnInstance;
        taken = removeAbandonedLockFile(path) && lock->tryLock(0);
    }
    if (!taken) {
        *reason = systemReason(path);
        return LockOutcome::Unusable;
    }
    held = std::move(lock);
    return LockOutcome::Taken;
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

QStringList instanceLockPaths()
{
    QStringList paths;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        paths << runtime + QLatin1Char('/') + LOCK_KEY + QStringLiteral(".lock");
    // The temporary folder is shared by every user: the user's id keeps their locks apart.
    paths << QDir::tempPath() + QLatin1Char('/') + LOCK_KEY + QStringLiteral("-%1.lock").arg(::geteuid());
    return paths;
}

int takeInstanceLock(std::unique_ptr<QLockFile> &held, const QStringList &paths, UnusableLock *unusable)
{
    if (held && held->isLocked())
        return 0;
    UnusableLock last;
    for (const QString &path : paths) {
        QString reason;
        switch (takeLockFile(held, path, &reason)) {
        case LockOutcome::Taken:
            return 0;
        case LockOutcome::HeldByAnInstance:
            return -1;
        case LockOutcome::Unusable:
            last = {path, reason};
            break;
        }
    }
    if (unusable)
        *unusable = last;
    return -1;
}

int checkSingleInstance(UnusableLock *unusable)
{
    // A lock file rather than shared memory: the kernel-owned segment would outlive a
    // crashed process and block every later start, while a lock whose holder died is
    // recognised as stale.
    static std::unique_ptr<QLockFile> lock;
    return takeInstanceLock(lock, instanceLockPaths(), unusable);
}

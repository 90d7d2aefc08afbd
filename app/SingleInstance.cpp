#include "app/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

int checkSingleInstance()
{
    // A lock file rather than shared memory: the kernel-owned segment would outlive a
    // crashed process and block every later start, while a lock whose holder died is
    // recognised as stale.
    static QLockFile lock([] {
        QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (dir.isEmpty())
            dir = QDir::tempPath();
        return dir + QStringLiteral("/Orvex_checkRun.lock");
    }());
    if (lock.isLocked())
        return 0;
    lock.setStaleLockTime(0);
    return lock.tryLock(0) ? 0 : -1;
}

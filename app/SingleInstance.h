#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

// Why no instance lock could be had: the lock file last tried and the system's reason.
struct UnusableLock
{
    QString path;
    QString reason;
};

// 0 when this process is the only running editor (it holds the lock from now on until it
// ends), -1 when another one runs. A lock file the program cannot use (a read-only folder,
// something else at its path) is no running instance: the lock is taken in the temporary
// folder instead. When that fails too, -1, and `unusable` names the file and the reason.
int checkSingleInstance(UnusableLock *unusable = nullptr);

// The lock files tried in order: the one in the runtime folder, then the one in the
// temporary folder.
QStringList instanceLockPaths();

// The work of checkSingleInstance on the given lock files: the first one that can be used
// decides. The lock taken is kept in `held`.
int takeInstanceLock(std::unique_ptr<QLockFile> &held, const QStringList &paths, UnusableLock *unusable);

// Removes a lock file that holds no process id and was written a while ago: its holder
// died before writing it, and no live instance can be recognised by it. True when removed.
bool removeAbandonedLockFile(const QString &path);

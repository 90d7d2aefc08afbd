#pragma once

#include <QString>

// 0 when this process is the only running editor (it holds the lock from now on until it
// ends), -1 when another one runs.
int checkSingleInstance();

// Removes a lock file that holds no process id and was written a while ago: its holder
// died before writing it, and no live instance can be recognised by it. True when removed.
bool removeAbandonedLockFile(const QString &path);

#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {
QString lockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/Orvex_checkRun.lock");
}

// What stands in the way of the lock file in the first folder.
enum class Obstacle { ReadOnlyFolder, FolderAtLockPath, LinkToNowhere, MissingFolder, StaleLockInReadOnlyFolder };

// Builds the obstacle around `lockFile` in its folder.
bool place(Obstacle obstacle, const QString &lockFile)
{
    const QFileInfo lock(lockFile);
    QDir folder = lock.absoluteDir();
    if (obstacle == Obstacle::MissingFolder)
        return !folder.exists();
    if (!folder.mkpath(QStringLiteral(".")))
        return false;
    switch (obstacle) {
    case Obstacle::FolderAtLockPath:
        return folder.mkdir(lock.fileName());
    case Obstacle::LinkToNowhere:
        return QFile::link(folder.filePath(QStringLiteral("gone/Orvex_checkRun.lock")), lockFile);
    case Obstacle::StaleLockInReadOnlyFolder: {
        QFile stale(lockFile);
        if (!stale.open(QIODevice::WriteOnly))
            return false;
        stale.write(QByteArray("999999\norvex\n") + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        return QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    case Obstacle::ReadOnlyFolder:
        return QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    case Obstacle::MissingFolder:
        break;
    }
    return false;
}

// Root writes into read-only folders: there the first lock file is usable after all.
bool writableForAll(Obstacle obstacle)
{
    return ::geteuid() == 0 && (obstacle == Obstacle::ReadOnlyFolder || obstacle == Obstacle::StaleLockInReadOnlyFolder);
}
} // namespace

Q_DECLARE_METATYPE(Obstacle)

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void staleLockOfACrashedInstanceDoesNotBlock()
    {
        // A lock left by a process that no longer runs must not keep the editor from starting.
        QFile stale(lockPath());
        QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stale.write(QByteArray("999999\norvex\n") + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        QCOMPARE(checkSingleInstance(), 0);
        QCOMPARE(checkSingleInstance(), 0);
    }

    void onlyAnOldLockWithoutHolderIsRemoved_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("removed");
        const QByteArray live = QByteArray::number(QCoreApplication::applicationPid()) + "\ntst\nhost\n";
        QTest::newRow("empty, old") << QByteArray() << 60 << false << true;
        QTest::newRow("unreadable id, old") << QByteArray("garbage\n") << 60 << false << true;
        // An instance that is starting has created the file and locks it next.
        QTest::newRow("empty, just created") << QByteArray() << 0 << false << false;
        // A live instance that has locked its file and not yet written its id.
        QTest::newRow("empty, locked") << QByteArray() << 60 << true << false;
        // A holder with an id is QLockFile's to judge.
        QTest::newRow("live holder, old") << live << 60 << false << false;
    }

    void onlyAnOldLockWithoutHolderIsRemoved()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, locked);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Orvex_checkRun.lock"));
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.flush();
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        lock.close();
        const int holder = locked ? ::open(QFile::encodeName(path).constData(), O_RDONLY) : -1;
        if (locked)
            QCOMPARE(flock(holder, LOCK_EX | LOCK_NB), 0);

        QCOMPARE(removeAbandonedLockFile(path), removed);
        if (holder >= 0)
            ::close(holder);
        QCOMPARE(QFile::exists(path), !removed);
    }

    // A lock file the program cannot use is no running instance: the lock is taken in the
    // second folder, and a second start is still refused.
    void unusableLockFallsBackToTheNextFolder_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::newRow("read-only folder") << Obstacle::ReadOnlyFolder;
        QTest::newRow("folder at the lock path") << Obstacle::FolderAtLockPath;
        QTest::newRow("link to nowhere at the lock path") << Obstacle::LinkToNowhere;
        QTest::newRow("missing folder") << Obstacle::MissingFolder;
        QTest::newRow("stale lock in a read-only folder") << Obstacle::StaleLockInReadOnlyFolder;
    }

    void unusableLockFallsBackToTheNextFolder()
    {
        QFETCH(Obstacle, obstacle);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("runtime/Orvex_checkRun.lock"));
        const QString second = dir.filePath(QStringLiteral("Orvex_checkRun-1.lock"));
        QVERIFY(place(obstacle, first));

        std::unique_ptr<QLockFile> lock;
        UnusableLock unusable;
        QCOMPARE(takeInstanceLock(lock, {first, second}, &unusable), 0);
        QVERIFY(lock && lock->isLocked());
        QCOMPARE(QFile::exists(second), !writableForAll(obstacle));
        QVERIFY(unusable.path.isEmpty());
        // Asked again, the lock held counts.
        QCOMPARE(takeInstanceLock(lock, {first, second}, &unusable), 0);

        std::unique_ptr<QLockFile> secondStart;
        QCOMPARE(takeInstanceLock(secondStart, {first, second}, &unusable), -1);
        QVERIFY(!secondStart);
        // Refused as a running instance, not for a lock it could not use.
        QVERIFY2(unusable.path.isEmpty(), qPrintable(unusable.path));

        lock.reset();
        QCOMPARE(takeInstanceLock(secondStart, {first, second}, &unusable), 0);
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Where no lock file can be used at all, the last one tried is named with the reason.
    void noUsableLockNamesFileAndReason_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<int>("error");
        QTest::newRow("folders at both lock paths") << Obstacle::FolderAtLockPath << EISDIR;
        QTest::newRow("both folders read-only") << Obstacle::ReadOnlyFolder << EACCES;
    }

    void noUsableLockNamesFileAndReason()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(int, error);
        if (writableForAll(obstacle))
            QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("runtime/Orvex_checkRun.lock"));
        const QString second = dir.filePath(QStringLiteral("tmp/Orvex_checkRun-1.lock"));
        QVERIFY(place(obstacle, first));
        QVERIFY(place(obstacle, second));

        std::unique_ptr<QLockFile> lock;
        UnusableLock unusable;
        QCOMPARE(takeInstanceLock(lock, {first, second}, &unusable), -1);
        QVERIFY(!lock);
        QCOMPARE(unusable.path, second);
        QCOMPARE(unusable.reason, QString::fromLocal8Bit(std::strerror(error)));
        for (const char *folder : {"runtime", "tmp"})
            QFile::setPermissions(dir.filePath(QLatin1String(folder)),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void secondInstanceIsRefused()
    {
        // The lock above is held by this process now; another holder of the same key is
        // what a second start sees.
        QLockFile other(lockPath());
        QVERIFY(!other.tryLock(0));
        QCOMPARE(other.error(), QLockFile::LockFailedError);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

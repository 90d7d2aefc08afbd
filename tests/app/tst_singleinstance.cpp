#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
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
} // namespace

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

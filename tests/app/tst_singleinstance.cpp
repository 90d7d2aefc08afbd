#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtTest>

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

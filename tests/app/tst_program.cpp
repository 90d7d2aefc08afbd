#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <QDirIterator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {
// Guards a start of the editor, up to its lock, its settings or the exit of a refused
// start, against a hang only: a sanitised start beside other builds takes many times what
// it takes alone.
constexpr int START_HANG_BOUND_MS = 120000;
// Guards the end of a killed editor against a hang only.
constexpr int KILLED_END_BOUND_MS = 30000;
} // namespace

// Starts the built editor as a user would, headless, in an empty folder.
class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        QDir(m_dir->path()).mkpath(QStringLiteral("runtime"));
        QDir(m_dir->path()).mkpath(QStringLiteral("tmp"));
        QFile::setPermissions(m_dir->filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void cleanup()
    {
        for (auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(KILLED_END_BOUND_MS);
            }
        }
        m_processes.clear();
        QFile::setPermissions(m_dir->filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void firstStartWritesEnglishAndSecondInstanceExits()
    {
        QProcess *first = start();
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(configPath()); }, START_HANG_BOUND_MS));
        QCOMPARE(language(), QStringLiteral("en"));
        QVERIFY(QTest::qWaitFor([&] { return lockExists(); }, START_HANG_BOUND_MS));
        QCOMPARE(first->state(), QProcess::Running);

        QProcess *second = start();
        QVERIFY(second->waitForFinished(START_HANG_BOUND_MS));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 255); // -1 from main
        QVERIFY(second->readAllStandardError().contains("The Process Is Running!"));
        QCOMPARE(first->state(), QProcess::Running);
    }

    void lockOfAKilledInstanceDoesNotBlockAndChineseIsRead()
    {
        QProcess *killed = start();
        QVERIFY(QTest::qWaitFor([&] { return lockExists(); }, START_HANG_BOUND_MS));
        ::kill(pid_t(killed->processId()), SIGKILL);
        QVERIFY(killed->waitForFinished(KILLED_END_BOUND_MS));
        QVERIFY(lockExists());

        QSettings(configPath(), QSettings::IniFormat).setValue(QStringLiteral("Langue"), QStringLiteral("chs"));

        QProcess *next = start();
        // It takes the stale lock over and keeps running.
        QVERIFY(QTest::qWaitFor([&] { return lockHeldBy(next->processId()); }, START_HANG_BOUND_MS));
        QCOMPARE(next->state(), QProcess::Running);

        QProcess *second = start();
        QVERIFY(second->waitForFinished(START_HANG_BOUND_MS));
        QCOMPARE(second->exitCode(), 255);
        QVERIFY(QString::fromUtf8(second->readAllStandardError()).contains(QStringLiteral("程序已经运行！")));
    }

    void emptyLockOfAnInstanceKilledWhileWritingItDoesNotBlock()
    {
        // Killed between creating its lock file and writing its id into it: the file
        // names no holder, and an old one is no lock.
        QFile empty(lockPath());
        QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(empty.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        empty.close();

        QProcess *next = start();
        QVERIFY(QTest::qWaitFor([&] { return lockHeldBy(next->processId()); }, START_HANG_BOUND_MS));
        QCOMPARE(next->state(), QProcess::Running);
    }

    // A lock file the program cannot use is no running instance: the editor starts once,
    // with its lock in the temporary folder, and a second start is refused.
    void unusableLockStillStartsOnceAndRefusesASecondStart_data()
    {
        QTest::addColumn<bool>("readOnlyRuntime");
        QTest::newRow("read-only runtime folder") << true;
        QTest::newRow("folder at the lock path") << false;
    }

    void unusableLockStillStartsOnceAndRefusesASecondStart()
    {
        QFETCH(bool, readOnlyRuntime);
        if (readOnlyRuntime)
            QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("runtime")),
                                          QFile::ReadOwner | QFile::ExeOwner));
        else
            QVERIFY(QDir(m_dir->path()).mkpath(lockPath()));

        QProcess *first = start();
        QVERIFY(QTest::qWaitFor([&] { return anyLockHeldBy(first->processId()); }, START_HANG_BOUND_MS));
        QCOMPARE(first->state(), QProcess::Running);

        QProcess *second = start();
        QVERIFY(second->waitForFinished(START_HANG_BOUND_MS));
        QCOMPARE(second->exitCode(), 255);
        QVERIFY(second->readAllStandardError().contains("The Process Is Running!"));
        QCOMPARE(first->state(), QProcess::Running);
    }

    // Where the temporary folder's lock cannot be used either, the box names that file and
    // the system's reason, and the program does not start.
    void noUsableLockIsNamedWithItsReason()
    {
        QVERIFY(QDir(m_dir->path()).mkpath(lockPath()));
        QVERIFY(QDir(m_dir->path()).mkpath(fallbackLockPath()));
        QSettings(configPath(), QSettings::IniFormat).setValue(QStringLiteral("Langue"), QStringLiteral("chs"));

        QProcess *refused = start();
        QVERIFY(refused->waitForFinished(START_HANG_BOUND_MS));
        QCOMPARE(refused->exitCode(), 255);
        const QString said = QString::fromUtf8(refused->readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("无法使用防止重复启动的锁文件")), qPrintable(said));
        QVERIFY2(said.contains(fallbackLockPath()), qPrintable(said));
        QVERIFY2(said.contains(QString::fromLocal8Bit(std::strerror(EISDIR))), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("程序已经运行")), qPrintable(said));
    }

private:
    QString fallbackLockPath() const
    {
        return m_dir->filePath(QStringLiteral("tmp/Orvex_checkRun-%1.lock").arg(::geteuid()));
    }

    // Wherever the program took its lock under the test's folder.
    bool anyLockHeldBy(qint64 pid) const
    {
        QDirIterator locks(m_dir->path(), {QStringLiteral("Orvex_checkRun*.lock")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (locks.hasNext()) {
            QFile lock(locks.next());
            if (lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed().toLongLong() == pid)
                return true;
        }
        return false;
    }

    QString configPath() const { return m_dir->filePath(QStringLiteral("UserConfig.ini")); }
    QString lockPath() const { return m_dir->filePath(QStringLiteral("runtime/Orvex_checkRun.lock")); }
    bool lockExists() const { return QFile::exists(lockPath()); }

    bool lockHeldBy(qint64 pid) const
    {
        QFile lock(lockPath());
        if (!lock.open(QIODevice::ReadOnly))
            return false;
        return lock.readLine().trimmed().toLongLong() == pid;
    }

    QString language() const
    {
        return QSettings(configPath(), QSettings::IniFormat).value(QStringLiteral("Langue")).toString();
    }

    QProcess *start()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
        // The fallback lock and the toolkit's own runtime folder stay in the test's folder.
        env.insert(QStringLiteral("TMPDIR"), m_dir->filePath(QStringLiteral("tmp")));
        // No real serial port is probed by the port search at start-up.
        env.insert(QStringLiteral("ORVEX_SERIAL_PORTS"), m_dir->filePath(QStringLiteral("no-such-port")));
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(m_dir->path());
        process->start(QStringLiteral(ORVEX_PROGRAM_PATH), {});
        if (!process->waitForStarted(START_HANG_BOUND_MS))
            qWarning() << "editor did not start" << process->errorString();
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"

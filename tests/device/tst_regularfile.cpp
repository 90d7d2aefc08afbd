// Files the user chooses are opened for reading only when they are regular files: a
// named pipe would hold the editor in the open, a device, socket or folder is no file.
#include "device/RegularFile.h"
#include "support/NamedPipe.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

namespace {

// A socket file at the path, bound and left without a listener; -1 when it cannot be made.
int boundSocket(const QString &path)
{
    // The path must fit in sun_path with room left for the terminating zero, which the zeroed
    // address already holds; a longer path gives -1 instead of a truncated name.
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address = {};
    if (name.size() >= int(sizeof(address.sun_path)))
        return -1;
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    // bind creates the socket file, and the descriptor is closed if bind fails. A failed socket()
    // already returns -1.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class RegularFileTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyRegularFilesAreOpened_data();
    void onlyRegularFilesAreOpened();
};

void RegularFileTest::onlyRegularFilesAreOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: opened and read
    QTest::newRow("regular file") << "file" << QString();
    QTest::newRow("link to a regular file") << "link" << QString();
    QTest::newRow("named pipe") << "pipe"
                                << "Not a regular file";
    QTest::newRow("device") << "device"
                            << "Not a regular file";
    QTest::newRow("socket") << "socket"
                            << "Not a regular file";
    QTest::newRow("folder") << "folder"
                            << "file to open is a directory";
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
}

// Each row builds one kind of path inside a temporary folder, which also holds a regular file with
// known contents.
void RegularFileTest::onlyRegularFilesAreOpened()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("table.rcq"));
    const QByteArray contents("seventy bytes, or any other number");
    QVERIFY(writeWholeFile(target, contents));
    QString path = dir.filePath(kind);
    std::unique_ptr<NamedPipe> pipe;
    int socket = -1;
    if (kind == QStringLiteral("file"))
        path = target;
    else if (kind == QStringLiteral("link"))
        QVERIFY(QFile::link(target, path));
    else if (kind == QStringLiteral("pipe"))
        QVERIFY((pipe = std::make_unique<NamedPipe>(path))->isValid());
    else if (kind == QStringLiteral("device"))
        path = QStringLiteral("/dev/null");
    else if (kind == QStringLiteral("socket"))
        QVERIFY((socket = boundSocket(path)) >= 0);
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QDir(dir.path()).mkdir(kind));

    // openRegularFile returns an empty string when it opened the file, and otherwise the reason,
    // which must match word for word.
    QFile file(path);
    const QString answer = openRegularFile(file);
    // The socket stays bound until openRegularFile has run.
    if (socket >= 0)
        ::close(socket);
    QCOMPARE(answer, reason);
    // The file must be open exactly when no reason is given. A link is read through to its
    // target's contents.
    QCOMPARE(file.isOpen(), reason.isEmpty());
    if (reason.isEmpty())
        QCOMPARE(file.readAll(), contents);
    // The open attempt must not have held a reader on the pipe.
    if (pipe)
        QVERIFY(!pipe->readerWasHeld());
}

QTEST_GUILESS_MAIN(RegularFileTest)
#include "tst_regularfile.moc"

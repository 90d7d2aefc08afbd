/*
 * Tests how SerialPortTable finds serial devices. A colon-separated list in its environment
 * variable replaces the port table and is read again on every call. Port numbers start at 1, and a
 * number outside the table gives an empty path. scanDevices is given separate dev and sys roots,
 * so the tests build fake trees in temporary directories. cleanup unsets the variable after each
 * test.
 */
#include "link/SerialPortTable.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The parent directories are created first because opening a QFile for writing does not create
// them. A failed QVERIFY here returns only from this helper, though the failure is still recorded.
void touch(const QString &path, const QByteArray &content = QByteArray())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class tst_serialporttable : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so a list set by one test cannot change the results of the
    // next.
    void cleanup() { qunsetenv(SerialPortTable::ENVIRONMENT_VARIABLE); }

    void environmentListReplacesTheTable();
    void portNumbersOutsideTheTableHaveNoDevice_data();
    void portNumbersOutsideTheTableHaveNoDevice();
    void scanListsAdaptersThenBuiltInPortsInNumericOrder();
    void phantomBuiltInPortsAreLeftOut();
};

void tst_serialporttable::environmentListReplacesTheTable()
{
    // Colons split the entries; the space in "/tmp/line b" stays part of that path.
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "/dev/pts/7:/tmp/line b:/dev/pts/3");
    QCOMPARE(SerialPortTable::devicePaths(), (QStringList{"/dev/pts/7", "/tmp/line b", "/dev/pts/3"}));
    // Numbering is 1-based: number 1 is the first entry and 3 is the last.
    QCOMPARE(SerialPortTable::devicePath(1), QStringLiteral("/dev/pts/7"));
    QCOMPARE(SerialPortTable::devicePath(3), QStringLiteral("/dev/pts/3"));
    // Read afresh: a changed list applies at once.
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "/dev/pts/9");
    QCOMPARE(SerialPortTable::devicePath(1), QStringLiteral("/dev/pts/9"));
}

void tst_serialporttable::portNumbersOutsideTheTableHaveNoDevice_data()
{
    QTest::addColumn<int>("number");
    // With the three entries "/dev/pts/0" to "/dev/pts/2", only 1 to 3 are valid. 0 and -1 fall
    // below that range, 4 is one past the end and 101 is far past it.
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("past the list") << 4;
    QTest::newRow("101") << 101;
}

void tst_serialporttable::portNumbersOutsideTheTableHaveNoDevice()
{
    QFETCH(int, number);
    QStringList many;
    for (int i = 0; i < 3; ++i)
        many << QStringLiteral("/dev/pts/%1").arg(i);
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, many.join(':').toLocal8Bit());
    QVERIFY(SerialPortTable::devicePath(number).isEmpty());
}

void tst_serialporttable::scanListsAdaptersThenBuiltInPortsInNumericOrder()
{
    QTemporaryDir root;
    const QString dev = root.filePath("dev");
    const QString sys = root.filePath("sys");
    // The last four names are not taken: "tty1", "ttyUSB" with no number, "ttyS1x" with trailing
    // letters, and "console".
    for (const char *name : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyACM1", "ttyACM0", "ttyS10", "ttyS2", "tty1",
                             "ttyUSB", "ttyS1x", "console"})
        touch(dev + '/' + name);
    // Only these two built-in ports get a sysfs type, and it is nonzero.
    for (const char *name : {"ttyS10", "ttyS2"})
        touch(sys + '/' + name + "/type", "4\n");

    // Adapters come first, USB before ACM, then the built-in ports. Each group is sorted by
    // number, so 2 comes before 10 even though "10" sorts first as text.
    const QStringList expected = {dev + "/ttyUSB0", dev + "/ttyUSB2", dev + "/ttyUSB10", dev + "/ttyACM0",
                                  dev + "/ttyACM1", dev + "/ttyS2",   dev + "/ttyS10"};
    QCOMPARE(SerialPortTable::scanDevices(dev, sys), expected);
}

void tst_serialporttable::phantomBuiltInPortsAreLeftOut()
{
    QTemporaryDir root;
    const QString dev = root.filePath("dev");
    const QString sys = root.filePath("sys");
    for (const char *name : {"ttyS0", "ttyS1", "ttyS2", "ttyS3"})
        touch(dev + '/' + name);
    // Of the four nodes, only ttyS0 has a parseable, nonzero type, and it is the only one kept.
    touch(sys + "/ttyS0/type", "4\n"); // a 16550A
    touch(sys + "/ttyS1/type", "0\n"); // no UART behind it
    touch(sys + "/ttyS2/type", "garbled");
    // ttyS3 has no type in sysfs and is no terminal: left out as well.
    QCOMPARE(SerialPortTable::scanDevices(dev, sys), QStringList{dev + "/ttyS0"});
}

// No application object is created because the tests touch only files and the environment.
QTEST_APPLESS_MAIN(tst_serialporttable)
#include "tst_serialporttable.moc"

/*
 * Checks, row by row, which bytes of the emulator's current program a single main-output command
 * changes. Each row loads a prepared image as program 0, sends one frame through handleFrame over
 * USB, and compares the list of changed offsets and their new values with the row's expected text.
 */
#include "DeviceEmulator.h"
#include "support/AuxPairFixture.h"

#include <QStringList>
#include <QtTest>

using devsim::DeviceEmulator;
using devsim::Transport;

namespace {

// Filler written over the main L and R records, so a command that writes any other value there
// shows up as a difference.
constexpr char MARKER = 34;

// Starts from the factory image, and linked and dance set the two bytes the rows depend on, so one
// builder serves every combination.
QByteArray program(bool linked, bool dance)
{
    QByteArray image = DeviceEmulator::factoryImage();
    for (int byte = 256; byte <= 326; ++byte)
        image[byte] = MARKER;
    // These bytes are set back to 0 after the fill, so the delay-word rows start from 0 rather
    // than the marker; offsets 344, 345, 385 and 386 lie past the filled range and stay as the
    // factory image has them, then are zeroed too.
    for (int byte : {260, 261, 303, 304, 344, 345, 385, 386})
        image[byte] = 0;
    // The rows treat byte 269 as the main pair's link and byte 2104 as the bank switch, 1 for
    // linked or dance and 0 otherwise.
    image[269] = linked ? 1 : 0;
    image[2104] = dance ? 1 : 0;
    return image;
}

} // namespace

// The emulated device's main outputs and output delay words: where a command lands in its
// current program, for the bank it plays and while main L and R are linked.
class tst_EmulatorMainOutputs : public QObject
{
    Q_OBJECT

private slots:
    void commandLandsInTheCurrentProgram_data();
    void commandLandsInTheCurrentProgram();
};

void tst_EmulatorMainOutputs::commandLandsInTheCurrentProgram_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("dance");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("changed");

    // Payloads are an id byte then a value: 003D writes 0x3D = 61, which this row expects at
    // offset 256.
    QTest::newRow("main L output, sing") << false << false << 81 << QByteArray::fromHex("003D") << "256=61";
    QTest::newRow("main R music, dance") << false << true << 81 << QByteArray::fromHex("1128") << "313=40";
    QTest::newRow("main R reverb, sing") << false << false << 81 << QByteArray::fromHex("1814") << "325=20";
    // With the pair linked, one command changes two offsets, here 259 and 302, both to 0x1E = 30.
    QTest::newRow("linked: main L echo lands on R too")
        << true << false << 81 << QByteArray::fromHex("031E") << "259=30 302=30";
    QTest::newRow("linked, dance: main L reverb on both")
        << true << true << 81 << QByteArray::fromHex("0814") << "285=20 326=20";
    QTest::newRow("linked: the phase stays main L's own")
        << true << false << 81 << QByteArray::fromHex("0701") << "268=1";
    QTest::newRow("linked: main R's own id lands on main L too")
        << true << false << 81 << QByteArray::fromHex("1032") << "256=50 299=50";
    QTest::newRow("linked: main R's phase stays its own")
        << true << true << 81 << QByteArray::fromHex("1701") << "324=1";
    // Three-byte payloads carry two value bytes after the id, landing in payload order: 7B and 80
    // become 123 at 260 and 128 at 261.
    QTest::newRow("main L delay word with its switch")
        << false << false << 81 << QByteArray::fromHex("047B80") << "260=123 261=128";
    QTest::newRow("main R delay word") << true << true << 81 << QByteArray::fromHex("142C01") << "303=44 304=1";
    QTest::newRow("subwoofer delay word") << false << false << 82 << QByteArray::fromHex("04E803") << "344=232 345=3";
    QTest::newRow("centre delay word") << false << false << 83 << QByteArray::fromHex("040A80") << "385=10 386=128";
    // Id 5 has no place in the record, so the expected text is empty and no byte may change.
    QTest::newRow("an id of no value") << false << false << 81 << QByteArray::fromHex("0505") << "";
}

void tst_EmulatorMainOutputs::commandLandsInTheCurrentProgram()
{
    QFETCH(bool, linked);
    QFETCH(bool, dance);
    QFETCH(int, code);
    QFETCH(QByteArray, payload);
    QFETCH(QString, changed);

    DeviceEmulator device;
    const QByteArray before = program(linked, dance);
    device.setProgramImage(0, before);
    // A rejected frame gives no plan, which fails here before the byte comparison.
    const auto plan = device.handleFrame(AuxPairFixture::frame(code, payload), Transport::Usb);
    QVERIFY(plan.has_value());

    const QByteArray after = device.currentProgram();
    // Lists each changed byte as offset=value, in rising offset order and with values read
    // unsigned, so the joined text equals the row's only if exactly those bytes changed.
    QStringList differences;
    for (int offset = 0; offset < after.size(); ++offset)
        if (after.at(offset) != before.at(offset))
            differences.append(QStringLiteral("%1=%2").arg(offset).arg(quint8(after.at(offset))));
    QCOMPARE(differences.join(QLatin1Char(' ')), changed);
}

QTEST_MAIN(tst_EmulatorMainOutputs)
#include "tst_emulatormainoutputs.moc"

/*
 * Checks which bytes of the current program a single subwoofer (82) or centre (83) command
 * changes, for combinations of mode, link and bank. Each row builds its starting image with
 * AuxPairEdits::program from those three values and 34, loads it as program 0, and sends one frame
 * through handleFrame. It then checks the reply is a bare frame and compares the changed offsets
 * with the row's text.
 */
#include "DeviceEmulator.h"
#include "support/AuxPairEdits.h"
#include "support/AuxPairFixture.h"

#include <QStringList>
#include <QtTest>

using devsim::DeviceEmulator;
using devsim::Transport;

// The emulated device's subwoofer and centre parameters: where a level or phase lands in
// its current program, for the bank it plays and while the surround pair is linked, and
// the pair's link.
class tst_EmulatorOutputs : public QObject
{
    Q_OBJECT

private slots:
    void parameterLandsInTheCurrentProgram_data();
    void parameterLandsInTheCurrentProgram();
};

void tst_EmulatorOutputs::parameterLandsInTheCurrentProgram_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("dance");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("changed");

    // Payloads are an id and a value: 003D puts 61 at 340 here, while the dance rows expect other
    // offsets for their ids.
    QTest::newRow("subwoofer output, sing") << 0 << 0 << false << 82 << QByteArray::fromHex("003D") << "340=61";
    QTest::newRow("subwoofer reverb, dance") << 0 << 0 << true << 82 << QByteArray::fromHex("0814") << "367=20";
    QTest::newRow("centre phase, dance") << 0 << 0 << true << 83 << QByteArray::fromHex("0701") << "406=1";
    QTest::newRow("centre music, sing") << 1 << 0 << false << 83 << QByteArray::fromHex("0128") << "382=40";
    QTest::newRow("link byte in the subwoofer and centre mode")
        << 0 << 1 << false << 83 << QByteArray::fromHex("0232") << "383=50";
    // A linked pair in the dance bank: one echo command changes four offsets, all to 30.
    QTest::newRow("linked pair, centre echo, dance")
        << 1 << 1 << true << 83 << QByteArray::fromHex("031E") << "343=30 356=30 384=30 397=30";
    QTest::newRow("linked pair, subwoofer output, sing")
        << 2 << 1 << false << 82 << QByteArray::fromHex("003D") << "340=61 381=61";
    QTest::newRow("linked pair, reverb, dance")
        << 3 << 1 << true << 83 << QByteArray::fromHex("0814") << "366=20 367=20 407=20 408=20";
    // Id 4 is sent with one value byte only, and the expected text is empty: no byte may change.
    QTest::newRow("the centre's two-byte delay") << 0 << 0 << false << 83 << QByteArray::fromHex("0419") << "";
    // With the outputs as centre and subwoofer the link changes its byte alone.
    QTest::newRow("the pair's link in the centre and subwoofer mode")
        << 0 << 0 << false << 83 << QByteArray::fromHex("0901") << "435=1";
    // Value 0 is still stored in byte 435; applyLink runs copyLinkedPairs only for nonzero values,
    // so nothing else changes.
    QTest::newRow("the pair unlinked") << 1 << 1 << true << 83 << QByteArray::fromHex("0900") << "435=0";
    // Id 9 is taken as the link only on the centre code, so on 82 it changes nothing.
    QTest::newRow("an id of no level") << 1 << 1 << false << 82 << QByteArray::fromHex("0905") << "";
}

void tst_EmulatorOutputs::parameterLandsInTheCurrentProgram()
{
    QFETCH(int, mode);
    QFETCH(int, link);
    QFETCH(bool, dance);
    QFETCH(int, code);
    QFETCH(QByteArray, payload);
    QFETCH(QString, changed);

    DeviceEmulator device;
    const QByteArray before = AuxPairEdits::program(mode, link, dance, 34);
    device.setProgramImage(0, before);
    const auto plan = device.handleFrame(AuxPairFixture::frame(code, payload), Transport::Usb);
    QVERIFY(plan.has_value());
    // Answered as the command table says: no data.
    QCOMPARE(plan->bytes.size(), 11);

    const QByteArray after = device.currentProgram();
    // Same offset=value listing as the main-output test; an empty string means no byte changed.
    QStringList differences;
    for (int offset = 0; offset < after.size(); ++offset)
        if (after.at(offset) != before.at(offset))
            differences.append(QStringLiteral("%1=%2").arg(offset).arg(quint8(after.at(offset))));
    QCOMPARE(differences.join(QLatin1Char(' ')), changed);
}

QTEST_MAIN(tst_EmulatorOutputs)
#include "tst_emulatoroutputs.moc"

#include "DeviceEmulator.h"

#include <QtTest>

using devsim::DeviceEmulator;
using devsim::ReplyPlan;
using devsim::Transport;

namespace {

constexpr int CODE_MIC = 64;
constexpr int CODE_EFFECT = 65;
constexpr int CODE_MUSIC = 80;
constexpr int CODE_SYSTEM = 209;

QByteArray request(int code, const QByteArray &payload)
{
    QByteArray frame = QByteArray::fromHex("112233A301");
    frame.append(char(code)).append(char(payload.size())).append(payload);
    int sum = 1 + code + int(payload.size());
    for (char b : payload)
        sum += static_cast<unsigned char>(b);
    frame.append(char(sum % 128));
    frame.append(QByteArray::fromHex("445566"));
    return frame;
}

bool send(DeviceEmulator &device, int code, const QByteArray &payload)
{
    return device.handleFrame(request(code, payload), Transport::Usb).has_value();
}

// What the editor's model copies of its sing bank into its dance bank, as image bytes:
// bytes 0..3 and 12 of the sing block, a single byte after the dance block into the byte
// after it, and the first bands (6 bytes each).
struct BankCopy
{
    const char *name;
    int singBlock, danceBlock, twinByte;
    int singBand, danceBand, copiedBands;
};
constexpr BankCopy kCopies[] = {
    {"main L", 256, 270, 284, 1088, 1178, 6},
    {"main R", 299, 312, 325, 1268, 1358, 6},
    {"subwoofer", 340, 353, 366, 1448, 1508, 3},
    {"centre", 381, 394, 407, 1568, 1658, 3},
};

} // namespace

// The device side of the music input page, the sing/dance strip and the master volumes.
class tst_emulatormusic : public QObject
{
    Q_OBJECT

private slots:
    void moduleParametersLandInTheCurrentProgram_data();
    void moduleParametersLandInTheCurrentProgram();
    void filterPayloadsOfTheSameIdsKeepTheirOwnPlace();
    void bankCopyTakesOverWhatTheEditorCopies();
    void bankCopyIsNoStoredParameter();
};

void tst_emulatormusic::moduleParametersLandInTheCurrentProgram_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("imageByte");
    QTest::newRow("music volume") << CODE_MUSIC << 0 << 182;
    QTest::newRow("music L volume") << CODE_MUSIC << 1 << 213;
    QTest::newRow("music R volume") << CODE_MUSIC << 17 << 240;
    QTest::newRow("music L noise gate") << CODE_MUSIC << 8 << 211;
    QTest::newRow("music R noise gate") << CODE_MUSIC << 24 << 238;
    QTest::newRow("pitch") << CODE_MUSIC << 32 << 183;
    QTest::newRow("digital trim") << CODE_MUSIC << 34 << 185;
    QTest::newRow("equaliser optimisation, no byte") << CODE_MUSIC << 9 << -1;
    QTest::newRow("microphone volume") << CODE_MIC << 32 << 16;
    QTest::newRow("FBX level") << CODE_MIC << 5 << 49;
    QTest::newRow("effect volume") << CODE_EFFECT << 0 << 92;
}

void tst_emulatormusic::moduleParametersLandInTheCurrentProgram()
{
    QFETCH(int, code);
    QFETCH(int, id);
    QFETCH(int, imageByte);
    DeviceEmulator device;
    const QByteArray before = device.currentProgram();
    QVERIFY(send(device, code, QByteArray(1, char(id)) + QByteArray(1, char(0x5B))));

    QByteArray expected = before;
    if (imageByte >= 0)
        expected[imageByte] = char(0x5B);
    QCOMPARE(device.currentProgram(), expected);
    if (code == CODE_MUSIC)
        QCOMPARE(int(device.musicParam(id)), 0x5B);
    // A program read returns it.
    QCOMPARE(device.programImage(0), expected);
}

void tst_emulatormusic::filterPayloadsOfTheSameIdsKeepTheirOwnPlace()
{
    DeviceEmulator device;
    // Microphone 5 with four bytes is mic A's high-pass filter, not the FBX level.
    QVERIFY(send(device, CODE_MIC, QByteArray::fromHex("052C0103")));
    QCOMPARE(device.currentProgram().mid(41, 3), QByteArray::fromHex("2C0103"));
    QCOMPARE(int(device.currentProgram().at(49)), 0);
}

void tst_emulatormusic::bankCopyTakesOverWhatTheEditorCopies()
{
    DeviceEmulator device;
    QByteArray image = DeviceEmulator::factoryImage();
    for (int i = 250; i < 2010; ++i)
        image[i] = char(i * 7 + 3);
    image[186] = 0; // the music pair stays unlinked
    device.setProgramImage(0, image);

    QVERIFY(send(device, CODE_SYSTEM, QByteArray::fromHex("2001")));

    // Only those bytes change: the filters, all-bypass bytes and later bands of the dance
    // records, and the surround channels, keep their dance values.
    QByteArray expected = image;
    for (const BankCopy &copy : kCopies) {
        for (int offset : {0, 1, 2, 3, 12})
            expected[copy.danceBlock + offset] = image[copy.singBlock + offset];
        expected[copy.twinByte + 1] = image[copy.twinByte];
        expected.replace(copy.danceBand, 6 * copy.copiedBands, image.mid(copy.singBand, 6 * copy.copiedBands));
    }
    const QByteArray after = device.currentProgram();
    for (const BankCopy &copy : kCopies) {
        QVERIFY2(after.mid(copy.danceBand, 6 * copy.copiedBands) == image.mid(copy.singBand, 6 * copy.copiedBands),
                 copy.name);
        QVERIFY2(after.mid(copy.danceBand + 6 * copy.copiedBands, 6) == image.mid(copy.danceBand + 6 * copy.copiedBands, 6),
                 copy.name);
    }
    QCOMPARE(after, expected);
}

void tst_emulatormusic::bankCopyIsNoStoredParameter()
{
    DeviceEmulator device;
    const QByteArray before = device.currentProgram();
    const QByteArray setupBefore = device.setupBlock();
    // Any other value runs nothing.
    QVERIFY(send(device, CODE_SYSTEM, QByteArray::fromHex("2000")));
    QCOMPARE(device.currentProgram(), before);
    QCOMPARE(device.setupBlock(), setupBefore);
    QVERIFY(send(device, CODE_SYSTEM, QByteArray::fromHex("2001")));
    QCOMPARE(device.currentProgram().at(2090 + 32), before.at(2090 + 32));
    QCOMPARE(device.setupBlock(), setupBefore);
}

QTEST_APPLESS_MAIN(tst_emulatormusic)
#include "tst_emulatormusic.moc"

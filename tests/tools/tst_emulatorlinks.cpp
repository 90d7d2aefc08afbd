// The emulated device plays a linked channel pair as one: a value the editor sends once
// for a linked pair, naming either channel, is held for both channels in the bank that
// plays, and the program read back shows it on both; what a channel keeps apart stays its
// own. Switching a link on leaves the pair holding its first channel's values; switching
// it off changes none. The auxiliary mode that makes the subwoofer and centre a surround
// pair under a set link gives the subwoofer the centre's values, as the editor shows them.
#include "DeviceEmulator.h"
#include "support/PageWindowFixture.h"

#include <QStringList>
#include <QtTest>

using devsim::DeviceEmulator;
using devsim::Transport;

namespace {

constexpr int CODE_READ_PAGE = 241;
constexpr int PAGES = 42;
constexpr int PAGE_SIZE = 64;
constexpr int REPLY_DATA = 7; // 44 55 66 A3 01, code, length

// Link bytes, the bank byte and the auxiliary mode byte of a program.
constexpr int LINK_BYTES[] = {20, 186, 269, 435};
constexpr int SURROUND_LINK_BYTE = 435;
constexpr int DANCE_BYTE = 2104;
constexpr int AUX_MODE_BYTE = 2121;

// "40 2501": the command as the editor sends it, code first, in hex.
bool send(DeviceEmulator &device, const QString &command)
{
    const QByteArray bytes = QByteArray::fromHex(command.toLatin1());
    const auto plan = device.handleFrame(PageWindowFixture::frame(quint8(bytes.at(0)), bytes.mid(1)), Transport::Usb);
    return plan.has_value() && !plan->bytes.isEmpty();
}

// The current program as the editor reads it: its 42 pages, each asked for and answered.
QByteArray readBack(DeviceEmulator &device)
{
    QByteArray program;
    for (int page = 0; page < PAGES; ++page) {
        QByteArray request(2, '\0');
        request[1] = char(page);
        const auto plan = device.handleFrame(PageWindowFixture::frame(CODE_READ_PAGE, request), Transport::Usb);
        if (!plan)
            return {};
        program.append(plan->bytes.mid(REPLY_DATA + 2, PAGE_SIZE));
    }
    return program;
}

// "530=2c 531=01": the bytes that differ, by offset.
QString differences(const QByteArray &before, const QByteArray &after)
{
    QStringList changed;
    for (int offset = 0; offset < std::min(before.size(), after.size()); ++offset)
        if (before.at(offset) != after.at(offset))
            changed.append(QStringLiteral("%1=%2").arg(offset).arg(QString::fromLatin1(after.mid(offset, 1).toHex())));
    return changed.join(QLatin1Char(' '));
}

// The program with the value written at each offset.
QByteArray withValue(QByteArray program, const QList<int> &offsets, const QByteArray &value)
{
    for (int at : offsets)
        program.replace(at, value.size(), value);
    return program;
}

// A device whose program tells every byte from its neighbours and from the same byte of
// the other channel, no pair linked, the sing bank playing and the auxiliary outputs as
// centre and subwoofer.
QByteArray patternedProgram()
{
    QByteArray image = DeviceEmulator::factoryImage();
    for (int offset = 1; offset < image.size() - 2; ++offset)
        image[offset] = char((offset * 37 + 11) & 0x7F);
    for (int byte : LINK_BYTES)
        image[byte] = 0;
    image[DANCE_BYTE] = 0;
    image[AUX_MODE_BYTE] = 0;
    return image;
}

// "41:67:6" (first channel's bytes, second's, count) or "1988:1989:bit" (bit 0 alone).
struct Shared
{
    int first;
    int second;
    int count; // 0: bit 0 only
};

QList<Shared> sharedOf(const QString &ranges)
{
    QList<Shared> shared;
    for (const QString &item : ranges.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList fields = item.split(QLatin1Char(':'));
        shared.append({fields.at(0).toInt(), fields.at(1).toInt(),
                       fields.at(2) == QLatin1String("bit") ? 0 : fields.at(2).toInt()});
    }
    return shared;
}

// The program once each second channel's bytes have taken the first one's.
QByteArray withCopies(QByteArray program, const QList<Shared> &shared)
{
    const QByteArray source = program;
    for (const Shared &bytes : shared) {
        if (bytes.count == 0)
            program[bytes.second] = char((source.at(bytes.second) & ~1) | (source.at(bytes.first) & 1));
        else
            program.replace(bytes.second, bytes.count, source.mid(bytes.first, bytes.count));
    }
    return program;
}

// The pattern tells the channels apart, so a copy shows.
bool twinsDiffer(const QByteArray &program, const QList<Shared> &shared)
{
    return std::all_of(shared.begin(), shared.end(), [&program](const Shared &bytes) {
        return bytes.count == 0 || program.mid(bytes.first, bytes.count) != program.mid(bytes.second, bytes.count);
    });
}

} // namespace

class tst_EmulatorLinks : public QObject
{
    Q_OBJECT

private slots:
    void valueSentOnceIsHeldForBothChannels_data();
    void valueSentOnceIsHeldForBothChannels();
    void linkLeavesThePairHoldingTheFirstChannelsValues_data();
    void linkLeavesThePairHoldingTheFirstChannelsValues();
    void surroundModeGivesTheSubwooferTheCentresValues_data();
    void surroundModeGivesTheSubwooferTheCentresValues();
};

void tst_EmulatorLinks::valueSentOnceIsHeldForBothChannels_data()
{
    QTest::addColumn<QStringList>("setup"); // bank and auxiliary mode, sent first
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("named");   // where the value lands for the channel named
    QTest::addColumn<int>("partner"); // and for its partner while linked; -1: kept apart
    QTest::addColumn<QString>("value");

    const QStringList sing;
    const QStringList dance{QStringLiteral("d1 0e01")};
    const QStringList surroundPair{QStringLiteral("d1 1f01")};
    const QStringList surroundPairDance{QStringLiteral("d1 1f01"), QStringLiteral("d1 0e01")};
    const QString band = QStringLiteral("2c01f5000c00");
    const QString mic = QStringLiteral("40 2501");
    const QString music = QStringLiteral("50 2501");
    const QString main = QStringLiteral("51 2501");
    const QString surround = QStringLiteral("54 2501");
    const QString aux = QStringLiteral("53 0901");

    QTest::newRow("mic A band word") << sing << mic << "20 0002" + band << 530 << 650 << band;
    QTest::newRow("mic B band gain") << sing << mic << "22 0104 0501" << 664 << 544 << "0501";
    QTest::newRow("mic B high-pass") << sing << mic << "40 15 300002" << 67 << 41 << "300002";
    QTest::newRow("mic A low-pass slope") << sing << mic << "40 06 800105" << 44 << 70 << "800105";
    QTest::newRow("mic B all-bypass") << sing << mic << "21 000101" << 1989 << 1988 << "01";
    QTest::newRow("mic B volume") << sing << mic << "40 1032" << 66 << 40 << "32";
    QTest::newRow("mic A noise gate") << sing << mic << "40 080a" << 47 << 73 << "0a";
    QTest::newRow("mic B equaliser optimisation") << sing << mic << "40 1902" << 74 << 48 << "02";
    QTest::newRow("mic B compressor threshold") << sing << mic << "31 012a" << 2013 << 2006 << "2a";
    QTest::newRow("mic A compressor attack") << sing << mic << "33 003412" << 2008 << 2015 << "3412";

    QTest::newRow("music R band word") << sing << music << "20 0301" + band << 974 << 854 << band;
    QTest::newRow("music L high-pass") << sing << music << "50 05 280003" << 204 << 231 << "280003";
    QTest::newRow("music R input volume") << sing << music << "50 1140" << 240 << 213 << "40";
    QTest::newRow("music R noise gate") << sing << music << "50 1807" << 238 << 211 << "07";
    QTest::newRow("music R compressor ratio") << sing << music << "32 0305" << 2028 << 2021 << "05";
    QTest::newRow("music R all-bypass") << sing << music << "21 000301" << 1992 << 1991 << "01";

    QTest::newRow("main R band word, dance") << dance << main << "20 0800" + band << 1358 << 1178 << band;
    QTest::newRow("main R low-pass") << sing << main << "51 16 900104" << 308 << 265 << "900104";
    QTest::newRow("main L output level") << sing << main << "51 003d" << 256 << 299 << "3d";
    QTest::newRow("main R echo level, dance") << dance << main << "51 131e" << 315 << 273 << "1e";
    QTest::newRow("main L reverb level, dance") << dance << main << "51 0814" << 285 << 326 << "14";
    QTest::newRow("main R compressor release") << sing << main << "34 08e803" << 2045 << 2038 << "e803";
    QTest::newRow("main L all-bypass, dance") << dance << main << "21 000701" << 1994 << 1996 << "01";

    QTest::newRow("surround R band word") << sing << surround << "20 0a04" + band << 1892 << 1772 << band;
    QTest::newRow("surround R high-pass, dance") << dance << surround << "54 15 300002" << 484 << 442 << "300002";
    QTest::newRow("surround L compressor knee") << sing << surround << "30 0903" << 2061 << 2068 << "03";

    QTest::newRow("centre band word") << surroundPair << aux << "20 0501" + band << 1574 << 1454 << band;
    QTest::newRow("centre band word, dance") << surroundPairDance << aux << "20 0501" + band << 1664 << 1514 << band;
    QTest::newRow("centre all-bypass") << surroundPair << aux << "21 000501" << 1999 << 1997 << "01";
    QTest::newRow("centre delay word and switch") << surroundPair << aux << "53 042c81" << 385 << 344 << "2c81";
    QTest::newRow("subwoofer music level") << surroundPair << aux << "52 0128" << 341 << 382 << "28";
    QTest::newRow("subwoofer phase") << surroundPair << aux << "52 0701" << 352 << 393 << "01";

    // What each channel keeps apart while linked.
    QTest::newRow("main L phase") << sing << main << "51 0701" << 268 << -1 << "01";
    QTest::newRow("main L delay word") << sing << main << "51 047b80" << 260 << -1 << "7b80";
    QTest::newRow("subwoofer high-pass") << surroundPair << aux << "52 05 300002" << 346 << -1 << "300002";
    QTest::newRow("centre limiter threshold") << surroundPair << aux << "31 052a" << 2055 << -1 << "2a";
    QTest::newRow("centre band word, centre and subwoofer") << sing << aux << "20 0501" + band << 1574 << -1 << band;
    // In the two layouts a program alone can set, the pair plays its levels as one but
    // keeps each equaliser.
    QTest::newRow("centre band word, auxiliary mode 2")
        << QStringList{QStringLiteral("d1 1f02")} << aux << "20 0501" + band << 1574 << -1 << band;
    QTest::newRow("centre all-bypass, auxiliary mode 3")
        << QStringList{QStringLiteral("d1 1f03")} << aux << "21 000501" << 1999 << -1 << "01";
}

void tst_EmulatorLinks::valueSentOnceIsHeldForBothChannels()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, link);
    QFETCH(QString, command);
    QFETCH(int, named);
    QFETCH(int, partner);
    QFETCH(QString, value);
    const QByteArray bytes = QByteArray::fromHex(value.toLatin1());

    for (const bool linked : {false, true}) {
        DeviceEmulator device;
        for (const QString &step : setup)
            QVERIFY(send(device, step));
        if (linked)
            QVERIFY(send(device, link));
        const QByteArray before = readBack(device);
        QCOMPARE(before.size(), DeviceEmulator::IMAGE_SIZE);
        QVERIFY(send(device, command));
        const QList<int> holding = linked && partner >= 0 ? QList<int>{named, partner} : QList<int>{named};
        QCOMPARE(differences(before, readBack(device)), differences(before, withValue(before, holding, bytes)));
    }
}

void tst_EmulatorLinks::linkLeavesThePairHoldingTheFirstChannelsValues_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("unlink");
    QTest::addColumn<int>("linkByte");
    // The second channel's bytes that take the first one's: filters, all-bypass bit, bands
    // (sing and dance records), compressor, and the values of the pair's own page.
    QTest::addColumn<QString>("shared");

    const QString surroundShared =
        QStringLiteral("428:471:6 442:484:6 2001:2003:bit 2002:2004:bit 1748:1868:30 1808:1928:30 2061:2068:7");
    QTest::newRow("mic A/B") << QStringList() << "40 2501"
                             << "40 2500" << 20
                             << "41:67:6 1988:1989:bit 518:638:90 2005:2012:7 40:66:1 47:73:1 48:74:1";
    QTest::newRow("music L/R") << QStringList() << "50 2501"
                               << "50 2500" << 186
                               << "204:231:6 1991:1992:bit 848:968:60 2019:2026:7 213:240:1 211:238:1";
    // Each main output keeps its phase (268, 282 and 311, 324) and its delay.
    QTest::newRow("main L/R") << QStringList() << "51 2501"
                              << "51 2500" << 269
                              << "262:305:6 276:318:6 1993:1995:bit 1994:1996:bit 1088:1268:60 1178:1358:60 "
                                 "2033:2040:7 256:299:4 270:312:4 284:325:1 285:326:1";
    QTest::newRow("surround L/R") << QStringList() << "54 2501"
                                  << "54 2500" << 435 << surroundShared;
    // The centre is the first of the subwoofer and centre pair; each keeps its filters and
    // limiter. Their link byte links the surround pair too.
    const QString auxShared = QStringLiteral("1999:1997:bit 2000:1998:bit 1568:1448:18 1658:1508:18 "
                                             "381:340:4 394:353:4 393:352:1 406:365:1 407:366:1 408:367:1 385:344:2");
    QTest::newRow("subwoofer and centre") << QStringList{QStringLiteral("d1 1f01")} << "53 0901"
                                          << "53 0900" << 435 << auxShared + QLatin1Char(' ') + surroundShared;
    QTest::newRow("surround L/R, the auxiliary outputs a surround pair")
        << QStringList{QStringLiteral("d1 1f01")} << "54 2501"
        << "54 2500" << 435 << auxShared + QLatin1Char(' ') + surroundShared;
}

void tst_EmulatorLinks::linkLeavesThePairHoldingTheFirstChannelsValues()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, link);
    QFETCH(QString, unlink);
    QFETCH(int, linkByte);
    QFETCH(QString, shared);

    DeviceEmulator device;
    device.setProgramImage(0, patternedProgram());
    for (const QString &step : setup)
        QVERIFY(send(device, step));
    const QByteArray before = readBack(device);
    QVERIFY(send(device, link));
    const QByteArray linked = readBack(device);

    const QList<Shared> copied = sharedOf(shared);
    QVERIFY(twinsDiffer(before, copied));
    QByteArray expected = withCopies(before, copied);
    expected[linkByte] = 1;
    QCOMPARE(differences(before, linked), differences(before, expected));

    // Unlinked, the pair keeps what it holds.
    QVERIFY(send(device, unlink));
    QByteArray unlinked = linked;
    unlinked[linkByte] = 0;
    QCOMPARE(differences(linked, readBack(device)), differences(linked, unlinked));

    // So does a pair whose twins differ under a set link byte, as a downloaded program
    // leaves it.
    DeviceEmulator downloaded;
    downloaded.setProgramImage(0, patternedProgram());
    for (const QString &step : setup)
        QVERIFY(send(downloaded, step));
    QByteArray held = readBack(downloaded);
    held[linkByte] = 1;
    downloaded.setProgramImage(0, held);
    QVERIFY(twinsDiffer(held, copied));
    QVERIFY(send(downloaded, unlink));
    unlinked = held;
    unlinked[linkByte] = 0;
    QCOMPARE(differences(held, readBack(downloaded)), differences(held, unlinked));
}

void tst_EmulatorLinks::surroundModeGivesTheSubwooferTheCentresValues_data()
{
    QTest::addColumn<QStringList>("setup"); // the bank, sent first
    QTest::addColumn<int>("link");          // the surround link byte, set in the centre and
                                            // subwoofer mode
    QTest::addColumn<int>("mode");
    // The subwoofer's bytes that take the centre's: output, music, direct and effect level,
    // reverb level, the bands and the all-bypass bit, of the bank that plays.
    QTest::addColumn<QString>("shared");

    const QStringList sing;
    const QStringList dance{QStringLiteral("d1 0e01")};
    const QString singEqualiser = QStringLiteral("1568:1448:18 1999:1997:bit");
    const QString singShared = QStringLiteral("381:340:4 407:366:1 ") + singEqualiser;
    QTest::newRow("stereo surround, linked") << sing << 1 << 1 << singShared;
    QTest::newRow("stereo surround, linked, dance")
        << dance << 1 << 1 << "394:353:4 408:367:1 1658:1508:18 2000:1998:bit";
    // The editor's volume pages copy under a link byte of 1 only, its output page under any.
    QTest::newRow("stereo surround, link byte 2") << sing << 2 << 1 << singEqualiser;
    QTest::newRow("stereo surround, not linked") << sing << 0 << 1 << "";
    QTest::newRow("centre and subwoofer again") << sing << 1 << 0 << "";
    QTest::newRow("auxiliary mode 2") << sing << 1 << 2 << "";
    QTest::newRow("auxiliary mode 3") << sing << 1 << 3 << "";
}

void tst_EmulatorLinks::surroundModeGivesTheSubwooferTheCentresValues()
{
    QFETCH(QStringList, setup);
    QFETCH(int, link);
    QFETCH(int, mode);
    QFETCH(QString, shared);

    DeviceEmulator device;
    device.setProgramImage(0, patternedProgram());
    for (const QString &step : setup)
        QVERIFY(send(device, step));
    QByteArray before = readBack(device);
    before[SURROUND_LINK_BYTE] = char(link);
    device.setProgramImage(0, before);
    const QList<Shared> copied = sharedOf(shared);
    QVERIFY(twinsDiffer(before, copied));

    QVERIFY(send(device, QStringLiteral("d1 1f%1").arg(mode, 2, 16, QLatin1Char('0'))));
    QByteArray expected = withCopies(before, copied);
    expected[AUX_MODE_BYTE] = char(mode);
    QCOMPARE(differences(before, readBack(device)), differences(before, expected));
}

QTEST_MAIN(tst_EmulatorLinks)
#include "tst_emulatorlinks.moc"

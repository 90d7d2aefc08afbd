/*
 * Checks the response calculators against fixed numbers. CCoordinateCalculator maps between
 * frequency, table index, raw gain and plot pixels; CPEQCalculator builds band tables,
 * CXoverCalculator builds high- and low-pass shapes, and CChannelCalculator sums its components.
 * The pixel mappings read the plot size from the global appObject, so initTestCase builds one
 * CNOVARIK for the whole run and init resets its graph to 878 by 201 before every test. Band and
 * filter tests read the table arrays directly and overwrite single entries to tell whether a
 * setter recomputed them.
 */
#include "app/CNOVARIK.h"
#include "controls/calc/CChannelCalculator.h"
#include "controls/calc/CCoordinateCalculator.h"
#include "controls/calc/CPEQCalculator.h"
#include "controls/calc/CXoverCalculator.h"
#include "device/ValueTables.h"
#include "link/SerialPortTable.h"

#include <QTest>

#include <cmath>
#include <limits>

class tst_ResponseCalculators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void frequencyToX_data();
    void frequencyToX();
    void frequencyAtOrBelowZeroLiesOffLeft();
    void levelToY_data();
    void levelToY();
    void levelBeyondIntRangeSaturates();
    void frequencyToIndex_data();
    void frequencyToIndex();
    void frequencyToIndexIsFirstIndexReachingTheFrequency();
    void indexToFrequency_data();
    void indexToFrequency();
    void gainToDb_data();
    void gainToDb();
    void rangesAreStoredOnlyWhenOrdered();

    void peakBandReachesItsGainAtItsFrequency();
    void secondOrderBandIsThreeDbDownAtItsCutoff();
    void lowShelfHoldsItsGainUpToItsIndex();
    void highShelfHoldsItsGainFromItsIndex();
    void bandAboveTheTableAnswersItsLastEntry();
    void bypassedBandContributesNothingAndKeepsItsTable();
    void unchangedBandIsNotRecomputed();

    void highPassShape_data();
    void highPassShape();
    void lowPassShape_data();
    void lowPassShape();
    void humpShapeRisesToItsHeightAtTheCorner();
    void humpWithoutWidthContributesNothing();
    void unknownFilterCodeIsFlat();
    void filterSetterRecomputesOnlyOnChange();

    void channelSumsItsComponents();

private:
    CNOVARIK *m_app = nullptr;
};

void tst_ResponseCalculators::initTestCase()
{
    // The serial port table's environment variable is set to empty before the application object
    // is constructed, so that construction already sees the empty value.
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    m_app = new CNOVARIK;
    // The calculators read the graph size through this global, which must point at a live
    // application object before any of them is used.
    appObject = m_app;
}

void tst_ResponseCalculators::cleanupTestCase()
{
    delete m_app;
}

void tst_ResponseCalculators::init()
{
    // This is reset before every test because levelBeyondIntRangeSaturates sets the width to the
    // largest int and does not restore it.
    appObject->m_graphWidth = 878;
    appObject->m_graphHeight = 201;
}

void tst_ResponseCalculators::frequencyToX_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("x");
    // The x rows are truncated, not rounded. Rows below 10 Hz give negative x, yet 9.99 Hz still
    // gives 0 because truncation goes toward zero.
    QTest::newRow("10 Hz at the left edge") << 10.0 << 0;
    QTest::newRow("20 Hz") << 20.0 << 78;
    QTest::newRow("1 kHz") << 1000.0 << 524;
    QTest::newRow("last table frequency short of the edge") << 20200.0 << 867;
    QTest::newRow("22.2 kHz one short of the width") << 22200.0 << 877;
    QTest::newRow("below 10 Hz truncates toward zero") << 9.99 << 0;
    QTest::newRow("5 Hz left of the plot") << 5.0 << -78;
}

void tst_ResponseCalculators::frequencyToX()
{
    QFETCH(double, hz);
    QFETCH(int, x);
    CCoordinateCalculator c;
    QCOMPARE(c.freqToX(hz), x);
}

void tst_ResponseCalculators::frequencyAtOrBelowZeroLiesOffLeft()
{
    CCoordinateCalculator c;
    // Zero, negative and NaN frequencies have no place on the plot. They all give the same
    // sentinel, which lies further left than a whole graph width, so lines drawn to it start
    // outside the picture.
    QCOMPARE(c.freqToX(0.0), OFF_LEFT_X);
    QCOMPARE(c.freqToX(-20.0), OFF_LEFT_X);
    QCOMPARE(c.freqToX(std::numeric_limits<double>::quiet_NaN()), OFF_LEFT_X);
    QVERIFY(OFF_LEFT_X < -appObject->m_graphWidth);
}

void tst_ResponseCalculators::levelToY_data()
{
    QTest::addColumn<double>("db");
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<int>("y");
    // These rows fit a straight scale from +15 dB at y 0 to -27 dB at y 201. For 0 dB, 201 × 15 /
    // 42 = 71.8 truncates to 71; for +12 dB, 201 × 3 / 42 = 14.4 gives 14.
    QTest::newRow("-27 dB at the bottom") << -27.0 << 0 << 201;
    QTest::newRow("+15 dB at the top") << 15.0 << 0 << 0;
    QTest::newRow("0 dB") << 0.0 << 0 << 71;
    QTest::newRow("+12 dB") << 12.0 << 0 << 14;
    QTest::newRow("above the top truncates toward zero") << 15.1 << 0 << 0;
    // The y offset is subtracted from the result, so 71 becomes 61. The x offset of 99 passed in
    // levelToY has no effect on y.
    QTest::newRow("offset moves up") << 0.0 << 10 << 61;
}

void tst_ResponseCalculators::levelToY()
{
    QFETCH(double, db);
    QFETCH(int, offsetY);
    QFETCH(int, y);
    CCoordinateCalculator c;
    c.setOffset(99, offsetY);
    QCOMPARE(c.dbToY(db), y);
}

void tst_ResponseCalculators::levelBeyondIntRangeSaturates()
{
    CCoordinateCalculator c;
    // Infinite levels saturate at the int limits instead of overflowing. Minus infinity goes to
    // the bottom (largest y) and plus infinity to the top. NaN gives 0.
    QCOMPARE(c.dbToY(-std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
    QCOMPARE(c.dbToY(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::min());
    QCOMPARE(c.dbToY(std::numeric_limits<double>::quiet_NaN()), 0);
    appObject->m_graphWidth = std::numeric_limits<int>::max();
    // With the width at the largest int, a huge frequency also saturates to the largest int rather
    // than wrapping.
    QCOMPARE(c.freqToX(1.0e300), std::numeric_limits<int>::max());
}

void tst_ResponseCalculators::frequencyToIndex_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("index");
    QTest::newRow("10 Hz") << 10.0 << 0;
    QTest::newRow("below the table") << 1.0 << 0;
    QTest::newRow("1 kHz") << 1000.0 << 238;
    // 99.5 Hz lies between entry 118 (99 Hz) and entry 119 (101 Hz), so the first index reaching
    // it is 119.
    QTest::newRow("between 99 and 101") << 99.5 << 119;
    QTest::newRow("99 Hz in tenths") << 99.0 << 118;
    QTest::newRow("20200 Hz") << 20200.0 << 394;
    // 20300 Hz is above entry 394 (20200 Hz). The answer is then 395, one past the last index the
    // scan looks at. NaN gives 395 too, because no comparison with NaN is true.
    QTest::newRow("no index of 0..394 reaches it") << 20300.0 << 395;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 395;
}

void tst_ResponseCalculators::frequencyToIndex()
{
    QFETCH(double, hz);
    QFETCH(int, index);
    CCoordinateCalculator c;
    QCOMPARE(c.freqToIndex(hz), index);
}

void tst_ResponseCalculators::frequencyToIndexIsFirstIndexReachingTheFrequency()
{
    // The rule is a scan from index 0; the lookup must agree with it everywhere, also
    // between and on the table's own frequencies.
    CCoordinateCalculator c;
    // This is the reference rule: the first of indices 0 to 394 whose frequency is at or above hz,
    // otherwise 395.
    const auto scan = [&c](double hz) {
        for (int i = 0; i <= 394; ++i) {
            if (c.indexToFreq(i) >= hz)
                return i;
        }
        return 395;
    };
    for (int i = 0; i <= 395; ++i) {
        const double f = c.indexToFreq(i);
        // Each table frequency is probed exactly, 0.01 either side, and one representable double
        // below it. An off-by-one at an exact table value would show up here. The i = 395 pass
        // probes around 20400 Hz, beyond the scanned range.
        for (double probe : {f, f - 0.01, f + 0.01, std::nextafter(f, 0.0)})
            QCOMPARE(c.freqToIndex(probe), scan(probe));
    }
}

void tst_ResponseCalculators::indexToFrequency_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("hz");
    QTest::newRow("first") << 0 << 10.0;
    QTest::newRow("last entry in tenths") << 118 << 99.0;
    QTest::newRow("first entry in hertz") << 119 << 101.0;
    QTest::newRow("1 kHz") << 238 << 1000.0;
    // Index 395 still answers 20400 Hz. Indices past it, and negative ones, are clamped to the two
    // ends of the table.
    QTest::newRow("395 of the integer table") << 395 << 20400.0;
    QTest::newRow("past the table") << 400 << 20400.0;
    QTest::newRow("negative") << -3 << 10.0;
}

void tst_ResponseCalculators::indexToFrequency()
{
    QFETCH(int, index);
    QFETCH(double, hz);
    CCoordinateCalculator c;
    QCOMPARE(c.indexToFreq(index), hz);
}

void tst_ResponseCalculators::gainToDb_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("db");
    // The rows fit 0.1 dB per raw step with raw 240 at 0 dB: (360 - 240) / 10 = +12 and (0 - 240)
    // / 10 = -24.
    QTest::newRow("0 dB") << 240 << 0.0;
    QTest::newRow("top") << 360 << 12.0;
    QTest::newRow("bottom") << 0 << -24.0;
    QTest::newRow("one step") << 241 << 0.1;
}

void tst_ResponseCalculators::gainToDb()
{
    QFETCH(int, raw);
    QFETCH(double, db);
    CCoordinateCalculator c;
    QCOMPARE(c.gainToDb(raw), db);
}

void tst_ResponseCalculators::rangesAreStoredOnlyWhenOrdered()
{
    CCoordinateCalculator c;
    // Reversed bounds are ignored and the defaults of -27 and +15 dB stay. In the same way, equal
    // frequency bounds leave the 10 Hz minimum in place.
    c.setDbRange(5.0, -5.0);
    QCOMPARE(c.minDb, -27.0);
    QCOMPARE(c.maxDb, 15.0);
    c.setDbRange(-30.0, 20.0);
    QCOMPARE(c.minDb, -30.0);
    QCOMPARE(c.maxDb, 20.0);
    c.setFreqRange(100.0, 100.0);
    QCOMPARE(c.minFreq, 10.0);
    c.setFreqRange(20.0, 20000.0);
    QCOMPARE(c.maxFreq, 20000.0);
}

void tst_ResponseCalculators::peakBandReachesItsGainAtItsFrequency()
{
    CPEQCalculator band;
    // Index 238 is the 1 kHz entry, so the table must peak there at the band's gain.
    band.setBand(1000.0, 6.0, 1.4276);
    QVERIFY(std::abs(band.table[238] - 6.0) < 1e-4);
    QVERIFY(std::abs(band.response(1000.0) - 6.0) < 1e-4);
    // Falls away on both sides, and is nearly flat two decades off.
    QVERIFY(band.table[200] < 6.0 && band.table[280] < 6.0);
    QVERIFY(std::abs(band.table[0]) < 0.05);
    // A cut is the mirror image of a boost.
    CPEQCalculator cut;
    cut.setBand(1000.0, -6.0, 1.4276);
    // At the same index, a -6 dB band's entry is the exact negative of the +6 dB band's entry.
    QVERIFY(std::abs(cut.table[200] + band.table[200]) < 1e-6);
}

void tst_ResponseCalculators::secondOrderBandIsThreeDbDownAtItsCutoff()
{
    CPEQCalculator band;
    band.type = 3;
    band.setBand(1000.0, 9.0, 2.0);
    // At its frequency, type 3 is 3.0103 dB down (10·log10 of one half), is flat two decades
    // below, and has fallen more than 40 dB by the table's top.
    QVERIFY(std::abs(band.table[238] + 3.0103) < 0.01);
    QVERIFY(std::abs(band.table[0]) < 0.01);
    QVERIFY(band.table[394] < -40.0);
}

void tst_ResponseCalculators::lowShelfHoldsItsGainUpToItsIndex()
{
    CPEQCalculator band;
    band.type = 1;
    band.setBand(500.0, -8.0, 9.0);
    const int k0 = band.freqToIndex(500.0);
    // Every entry from index 0 up to the index of the shelf frequency holds the full -8 dB. Twenty
    // entries above it, the shelf has already begun to rise toward 0 dB.
    for (int i = 0; i <= k0; ++i)
        QVERIFY2(std::abs(band.table[i] + 8.0) < 1e-3, qPrintable(QString::number(i)));
    QVERIFY(band.table[k0 + 20] > -8.0);
    QVERIFY(std::abs(band.table[394]) < 0.5);
}

void tst_ResponseCalculators::highShelfHoldsItsGainFromItsIndex()
{
    CPEQCalculator band;
    band.type = 2;
    band.setBand(2000.0, 5.0, 9.0);
    const int k0 = band.freqToIndex(2000.0);
    // The mirror of the low shelf: every entry from the shelf index up to the last point holds +5
    // dB.
    for (int i = k0; i < CURVE_POINT_COUNT; ++i)
        QVERIFY2(std::abs(band.table[i] - 5.0) < 1e-3, qPrintable(QString::number(i)));
    QVERIFY(band.table[k0 - 20] < 5.0);
    QVERIFY(std::abs(band.table[0]) < 0.5);
}

void tst_ResponseCalculators::bandAboveTheTableAnswersItsLastEntry()
{
    CPEQCalculator band;
    band.type = 2;
    band.setBand(8000.0, 4.0, 9.0);
    // A band asked about a frequency above its table answers with entry 394.
    QCOMPARE(band.response(30000.0), band.table[394]);
}

void tst_ResponseCalculators::bypassedBandContributesNothingAndKeepsItsTable()
{
    CPEQCalculator band;
    band.setBand(1000.0, 6.0, 1.4276);
    const auto before = band.table;
    band.bypass = true;
    // While bypassed, setBand still stores the new frequency but leaves the table untouched, and
    // response gives 0 dB. A channel containing the band therefore sums to 0 as well.
    band.setBand(100.0, -12.0, 2.0);
    QCOMPARE(band.response(1000.0), 0.0);
    QCOMPARE(band.freq, 100.0);
    QVERIFY(band.table == before);

    CChannelCalculator channel;
    channel.addCalculator(&band);
    QCOMPARE(channel.response(1000.0), 0.0);

    band.bypass = false;
    // 101 Hz is itself a table entry (index 119), so once the bypass is off the response there
    // equals the new gain.
    band.setBand(101.0, -12.0, 2.0);
    QVERIFY(std::abs(band.response(101.0) + 12.0) < 1e-4);
}

void tst_ResponseCalculators::unchangedBandIsNotRecomputed()
{
    CPEQCalculator band;
    band.setBand(1000.0, 6.0, 1.4276);
    band.table[10] = 99.0; // a recompute would overwrite this
    // Identical settings are skipped, so the overwritten entry survives. Changing only the type is
    // enough to force the next setBand to rebuild the table.
    band.setBand(1000.0, 6.0, 1.4276);
    QCOMPARE(band.table[10], 99.0);
    band.type = 1;
    band.setBand(1000.0, 6.0, 1.4276);
    QVERIFY(band.table[10] != 99.0);
}

void tst_ResponseCalculators::highPassShape_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("offset"); // table index relative to the index of F/2
    QTest::addColumn<double>("db");
    // Offsets count table indices from the index of F/2. For these rows, 36 indices make one
    // octave: F/2 = 200 Hz and the corner of 400 Hz is 36 indices up.
    QTest::newRow("type 2 at F/2") << 2 << 0 << -12.0;
    QTest::newRow("type 2 an octave up") << 2 << 36 << -3.0;
    QTest::newRow("type 2 flat from 61 up") << 2 << 61 << 0.0;
    QTest::newRow("type 2 far up") << 2 << 200 << 0.0;
    QTest::newRow("type 2 an octave below F/2") << 2 << -36 << -21.0;
    QTest::newRow("type 5 at F/2") << 5 << 0 << -18.0;
    QTest::newRow("type 5 an octave below F/2") << 5 << -36 << -33.0;
    QTest::newRow("type 0 is off") << 0 << 0 << 0.0;
}

void tst_ResponseCalculators::highPassShape()
{
    QFETCH(int, type);
    QFETCH(int, offset);
    QFETCH(double, db);
    CXoverCalculator filter;
    // The setter is given the corner frequency, while h is the index of half of it.
    filter.setHighPass(400.0, type);
    const int h = filter.freqToIndex(200.0);
    QVERIFY(std::abs(filter.table[h + offset] - db) < 0.01);
}

void tst_ResponseCalculators::lowPassShape_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("offset"); // table index relative to the index of F/2
    QTest::addColumn<double>("db");
    QTest::newRow("type 2 flat below") << 2 << 0 << 0.0;
    // With a 1 kHz corner, h is the index of 500 Hz, so the corner sits at h + 36 and the next
    // octave at h + 72.
    QTest::newRow("type 2 at the corner") << 2 << 36 << -3.0;
    QTest::newRow("type 2 an octave above") << 2 << 72 << -12.0;
    QTest::newRow("type 2 two octaves above") << 2 << 108 << -21.0;
    QTest::newRow("type 8 an octave above") << 8 << 72 << -24.0;
}

void tst_ResponseCalculators::lowPassShape()
{
    QFETCH(int, type);
    QFETCH(int, offset);
    QFETCH(double, db);
    CXoverCalculator filter;
    filter.setLowPass(1000.0, type);
    const int h = filter.freqToIndex(500.0);
    QVERIFY(std::abs(filter.table[h + offset] - db) < 0.01);
}

void tst_ResponseCalculators::humpShapeRisesToItsHeightAtTheCorner()
{
    CXoverCalculator high;
    high.setHighPass(400.0, 31);
    const int h = high.freqToIndex(200.0);
    // Hump codes 31 and 26 reach heights of 6 and 3 dB exactly at the corner (h + 36) and are
    // lower on either side of it.
    QVERIFY(std::abs(high.table[h + 36] - 6.0) < 1e-9);
    QVERIFY(high.table[h] < 6.0);

    CXoverCalculator low;
    low.setLowPass(1000.0, 26);
    const int hl = low.freqToIndex(500.0);
    QVERIFY(std::abs(low.table[hl + 36] - 3.0) < 1e-9);
    QVERIFY(low.table[hl + 36 + 20] < 3.0);
}

void tst_ResponseCalculators::humpWithoutWidthContributesNothing()
{
    // At both ends of the table the corner and half the corner fall on one index.
    for (double hz : {10.0, 40600.0, 50000.0}) {
        CXoverCalculator low;
        low.setLowPass(hz, 25);
        for (double v : low.table)
            QCOMPARE(v, 0.0);
    }
}

void tst_ResponseCalculators::unknownFilterCodeIsFlat()
{
    // Codes 32, 40 and -1 leave every one of the SHAPE_POINT_COUNT entries at 0, for both high-
    // and low-pass.
    for (int type : {32, 40, -1}) {
        CXoverCalculator high;
        high.setHighPass(400.0, type);
        CXoverCalculator low;
        low.setLowPass(400.0, type);
        for (int k = 0; k < CXoverCalculator::SHAPE_POINT_COUNT; ++k) {
            QCOMPARE(high.table[k], 0.0);
            QCOMPARE(low.table[k], 0.0);
        }
    }
}

void tst_ResponseCalculators::filterSetterRecomputesOnlyOnChange()
{
    CXoverCalculator filter;
    filter.setHighPass(400.0, 2);
    filter.table[300] = 42.0;
    // Repeating the same frequency and type keeps the overwritten entry. A new type rebuilds the
    // table, and with type 5 entry 300 comes out 0 dB.
    filter.setHighPass(400.0, 2);
    QCOMPARE(filter.table[300], 42.0);
    filter.setHighPass(400.0, 5);
    QCOMPARE(filter.table[300], 0.0);
    QCOMPARE(filter.hpfType, 5);
    // A frequency that is not a number never equals the stored one.
    filter.table[300] = 42.0;
    filter.setHighPass(std::numeric_limits<double>::quiet_NaN(), 5);
    QVERIFY(filter.table[300] != 42.0);
    // The index 395 is a valid entry of a shape.
    filter.table[395] = 7.0;
    // Unlike a band, whose response above its table reads entry 394, a filter shape answers 30 kHz
    // with entry 395.
    QCOMPARE(filter.response(30000.0), 7.0);
}

void tst_ResponseCalculators::channelSumsItsComponents()
{
    CChannelCalculator empty;
    // A channel with no components answers 0 dB.
    QCOMPARE(empty.response(1000.0), 0.0);

    CPEQCalculator a;
    a.setBand(1000.0, 6.0, 1.4276);
    CPEQCalculator b;
    b.setBand(100.0, -3.0, 2.0);
    CXoverCalculator high;
    high.setHighPass(400.0, 2);
    // The channel is declared after its components, so it is destroyed before they are.
    CChannelCalculator channel;
    channel.addCalculator(&a);
    channel.addCalculator(&b);
    channel.addCalculator(&high);
    // At each probed frequency, the channel's answer is exactly the sum of its components'
    // answers.
    for (double hz : {20.0, 100.0, 1000.0, 20200.0})
        QCOMPARE(channel.response(hz), a.response(hz) + b.response(hz) + high.response(hz));
}

QTEST_GUILESS_MAIN(tst_ResponseCalculators)
#include "tst_responsecalculators.moc"

/*
 * Checks the constant tables and lookups that turn stored indexes into values. These cover
 * frequencies in two tables, one of doubles in hertz and one of integers, along with Q bandwidths,
 * compressor attack and release times, band counts, default Q and band-frequency indexes per
 * channel, and reverb presets. Data rows pin known entries and edge cases, while table-wide tests
 * compare the two frequency tables and check that each table rises strictly. Lookups with numbers
 * past either end must return the nearest entry, or 0 for per-channel values. For every raw value
 * in those rows, the clamp helpers must match std::clamp.
 */
#include "device/ValueTables.h"

#include <QtTest>

#include <algorithm>

class TestValueTables : public QObject
{
    Q_OBJECT

private slots:
    void frequencyEntries_data();
    void frequencyEntries();
    void integerTableMatchesDoubleTableExceptAtTop();
    void tablesRiseStrictly();
    void qAndTimeEntries_data();
    void qAndTimeEntries();

    void frequencySearchTakesLargestEntryNotAbove_data();
    void frequencySearchTakesLargestEntryNotAbove();
    void defaultBandFrequencyIndexes_data();
    void defaultBandFrequencyIndexes();
    void channelTables();

    void lookupsTakeNearestEntryPastEitherEnd_data();
    void lookupsTakeNearestEntryPastEitherEnd();
    void reverbPresets_data();
    void reverbPresets();
};

// Below index 119 the integer table holds tenths of a hertz, so 193 means 19.3 Hz; from 119 on it
// holds whole hertz, so 101 means 101 Hz.
void TestValueTables::frequencyEntries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("integer");
    QTest::newRow("lowest") << 0 << 10.0 << 100;
    QTest::newRow("19.3 Hz") << 34 << 19.3 << 193;
    QTest::newRow("19.7 Hz") << 35 << 19.7 << 197;
    QTest::newRow("22.1 Hz") << 41 << 22.1 << 221;
    QTest::newRow("35.1 Hz") << 65 << 35.1 << 351;
    QTest::newRow("90.1 Hz before the large step") << 114 << 90.1 << 901;
    QTest::newRow("94 Hz after it") << 115 << 94.0 << 940;
    QTest::newRow("last entry in tenths") << 118 << 99.0 << 990;
    QTest::newRow("first entry in hertz") << 119 << 101.0 << 101;
    QTest::newRow("1 kHz") << 238 << 1000.0 << 1000;
    QTest::newRow("12.1 kHz") << 367 << 12100.0 << 12100;
    QTest::newRow("16 kHz") << 382 << 16000.0 << 16000;
    QTest::newRow("20.2 kHz") << 394 << 20200.0 << 20200;
    QTest::newRow("top: the tables differ") << 395 << 21200.0 << 20400;
}

void TestValueTables::frequencyEntries()
{
    QFETCH(int, index);
    QFETCH(double, hz);
    QFETCH(int, integer);
    // frequencyHz reads the double table, so its result must equal the entry exactly.
    QCOMPARE(frequencyTableHz[index], hz);
    QCOMPARE(int(frequencyTable[index]), integer);
    QCOMPARE(frequencyHz(index), hz);
}

void TestValueTables::integerTableMatchesDoubleTableExceptAtTop()
{
    // The double table has one more entry, 21500 at index 396. Index 395 is where the two tables
    // disagree: 21200 against 20400.
    QCOMPARE(frequencyTableHz.size(), std::size_t(397));
    QCOMPARE(frequencyTable.size(), std::size_t(396));
    QCOMPARE(frequencyTableHz[396], 21500.0);
    // Every index below 395 must agree. qFuzzyCompare absorbs the rounding of 193 / 10.0 against
    // the literal 19.3, while frequencyHzFromInt must return that very quotient.
    for (int i = 0; i < 395; ++i) {
        const double fromInteger = i < 119 ? frequencyTable[i] / 10.0 : double(frequencyTable[i]);
        QVERIFY2(qFuzzyCompare(fromInteger, frequencyTableHz[i]), qPrintable(QString::number(i)));
        QCOMPARE(frequencyHzFromInt(i), fromInteger);
    }
    QCOMPARE(frequencyHzFromInt(395), 20400.0);
}

void TestValueTables::tablesRiseStrictly()
{
    // Each entry must be strictly above the one before it, so an equal pair also fails.
    for (std::size_t i = 1; i < frequencyTableHz.size(); ++i)
        QVERIFY2(frequencyTableHz[i] > frequencyTableHz[i - 1], qPrintable(QString::number(i)));
    for (std::size_t i = 1; i < qTable.size(); ++i)
        QVERIFY2(qTable[i] > qTable[i - 1], qPrintable(QString::number(i)));
    for (std::size_t i = 1; i < attackTimeTable.size(); ++i)
        QVERIFY2(attackTimeTable[i] > attackTimeTable[i - 1], qPrintable(QString::number(i)));
    for (std::size_t i = 1; i < releaseTimeTable.size(); ++i)
        QVERIFY2(releaseTimeTable[i] > releaseTimeTable[i - 1], qPrintable(QString::number(i)));
}

// Index 0 and index 127 are the two ends of both time tables, and index 39 is the end of the Q
// table.
void TestValueTables::qAndTimeEntries_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    QTest::newRow("Q first") << "q" << 0 << 0.011;
    QTest::newRow("Q one octave") << "q" << 31 << 0.991;
    QTest::newRow("Q 1.414") << "q" << 33 << 1.414;
    QTest::newRow("Q last") << "q" << 39 << 3.595;
    QTest::newRow("attack first") << "attack" << 0 << 0.1;
    QTest::newRow("attack 1 ms") << "attack" << 60 << 1.0;
    QTest::newRow("attack 10 ms") << "attack" << 100 << 10.0;
    QTest::newRow("attack last") << "attack" << 127 << 100.0;
    QTest::newRow("release first") << "release" << 0 << 0.01;
    QTest::newRow("release 0.1 s") << "release" << 60 << 0.1;
    QTest::newRow("release 1 s") << "release" << 100 << 1.0;
    QTest::newRow("release last") << "release" << 127 << 5.0;
}

void TestValueTables::qAndTimeEntries()
{
    QFETCH(QString, table);
    QFETCH(int, index);
    QFETCH(double, value);
    if (table == QLatin1String("q"))
        QCOMPARE(qBandwidth(index), value);
    else if (table == QLatin1String("attack"))
        QCOMPARE(attackTimeMs(index), value);
    else
        QCOMPARE(releaseTimeS(index), value);
}

// frequencyIndexNotAbove returns the largest index whose entry is not above the value; for
// example, 25 Hz falls between entries and gives 47. Values below 10 Hz give 0, and the search
// stops at 394, so even 21200, the value of entry 395, gives 394.
void TestValueTables::frequencySearchTakesLargestEntryNotAbove_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("index");
    // double(19.7f) lies slightly above 19.7 and must still map to 35.
    QTest::newRow("19.7 in single precision") << double(19.7f) << 35;
    QTest::newRow("22.1 in single precision") << double(22.1f) << 41;
    QTest::newRow("19.7") << 19.7 << 35;
    QTest::newRow("25 (not in the table)") << 25.0 << 47;
    QTest::newRow("50 (not in the table)") << 50.0 << 83;
    QTest::newRow("76 (not in the table)") << 76.0 << 105;
    QTest::newRow("101") << 101.0 << 119;
    QTest::newRow("just below 1 kHz") << 999.9 << 237;
    QTest::newRow("1 kHz") << 1000.0 << 238;
    QTest::newRow("below the table") << 5.0 << 0;
    QTest::newRow("lowest entry") << 10.0 << 0;
    QTest::newRow("21.2 kHz stops at 394") << 21200.0 << 394;
    QTest::newRow("far above") << 1e9 << 394;
}

void TestValueTables::frequencySearchTakesLargestEntryNotAbove()
{
    QFETCH(double, hz);
    QFETCH(int, index);
    QCOMPARE(frequencyIndexNotAbove(hz), index);
}

// Indexes into the frequency table for each channel's 15 default bands. Channels 0..3 share one
// list, channel 4 has its own, 5..8 and 11 share the output list, and 9..10 share the surround
// list. 382 is the 16 kHz entry, so output bands from the eleventh onward repeat 16 kHz.
void TestValueTables::defaultBandFrequencyIndexes_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<int>>("indexes");
    const QList<int> inputs{35, 47, 83, 105, 119, 140, 155, 191, 227, 248, 263, 299, 335, 367, 382};
    const QList<int> sub{41, 47, 83, 105, 119, 140, 155, 128, 128, 128, 128, 128, 128, 128, 128};
    const QList<int> outputs{47, 83, 119, 155, 191, 227, 263, 299, 335, 367, 382, 382, 382, 382, 382};
    const QList<int> surround{83, 119, 155, 191, 227, 263, 299, 335, 367, 382, 382, 382, 382, 382, 382};
    const QList<int> rows[12] = {inputs,  inputs,  inputs,  inputs,   sub,      outputs,
                                 outputs, outputs, outputs, surround, surround, outputs};
    for (int channel = 0; channel < 12; ++channel)
        QTest::addRow("channel %d", channel) << channel << rows[channel];
}

void TestValueTables::defaultBandFrequencyIndexes()
{
    QFETCH(int, channel);
    QFETCH(QList<int>, indexes);
    // DEFAULT_BAND_COUNT bands are checked for every channel, even past that channel's own band
    // count.
    for (int band = 0; band < DEFAULT_BAND_COUNT; ++band)
        QCOMPARE(defaultBandFrequencyIndex(channel, band), indexes[band]);
}

void TestValueTables::channelTables()
{
    // Band counts per channel, and each channel's default Q as an index into the Q table.
    const int bands[12] = {15, 15, 10, 10, 3, 3, 5, 10, 10, 5, 5, 5};
    const int q[12] = {32, 32, 32, 32, 26, 39, 39, 35, 35, 26, 26, 39};
    for (int channel = 0; channel < 12; ++channel) {
        QCOMPARE(bandCount(channel), bands[channel]);
        QCOMPARE(int(defaultQIndex[channel]), q[channel]);
    }
}

// Each row names a lookup and a raw value past an end. Frequency lookups stop at index 395, so 396
// and 65535 both give 21200 even though the double table has an entry at 396. The integer lookup
// tops out at 20400. Per-channel lookups give 0 for a channel or band they do not have.
void TestValueTables::lookupsTakeNearestEntryPastEitherEnd_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("value");
    QTest::newRow("frequency below") << "frequency" << -5 << 10.0;
    QTest::newRow("frequency 395") << "frequency" << 395 << 21200.0;
    QTest::newRow("frequency 396 is no index") << "frequency" << 396 << 21200.0;
    QTest::newRow("frequency raw word") << "frequency" << 65535 << 21200.0;
    QTest::newRow("integer frequency below") << "integer" << -1 << 10.0;
    QTest::newRow("integer frequency past") << "integer" << 500 << 20400.0;
    QTest::newRow("Q below") << "q" << -1 << 0.011;
    QTest::newRow("Q 40") << "q" << 40 << 3.595;
    QTest::newRow("Q 255") << "q" << 255 << 3.595;
    QTest::newRow("attack below") << "attack" << -3 << 0.1;
    QTest::newRow("attack 128") << "attack" << 128 << 100.0;
    QTest::newRow("release 999") << "release" << 999 << 5.0;
    QTest::newRow("release below") << "release" << -1 << 0.01;
    QTest::newRow("band count of channel 12") << "bands" << 12 << 0.0;
    QTest::newRow("band count of channel -1") << "bands" << -1 << 0.0;
    QTest::newRow("default band of channel 12") << "default" << 12 << 0.0;
    QTest::newRow("default band 15") << "default band" << 15 << 0.0;
}

void TestValueTables::lookupsTakeNearestEntryPastEitherEnd()
{
    QFETCH(QString, lookup);
    QFETCH(int, raw);
    QFETCH(double, value);
    double got = -1;
    if (lookup == QLatin1String("frequency"))
        got = frequencyHz(raw);
    else if (lookup == QLatin1String("integer"))
        got = frequencyHzFromInt(raw);
    else if (lookup == QLatin1String("q"))
        got = qBandwidth(raw);
    else if (lookup == QLatin1String("attack"))
        got = attackTimeMs(raw);
    else if (lookup == QLatin1String("release"))
        got = releaseTimeS(raw);
    else if (lookup == QLatin1String("bands"))
        got = bandCount(raw);
    else if (lookup == QLatin1String("default"))
        got = defaultBandFrequencyIndex(raw, 0);
    else
        got = defaultBandFrequencyIndex(0, raw);
    QCOMPARE(got, value);
    // Every raw value also goes through both clamp helpers, which must agree with std::clamp to
    // 0..395 and to 0..39.
    QCOMPARE(clampFrequencyIndex(raw), std::clamp(raw, 0, 395));
    QCOMPARE(clampQIndex(raw), std::clamp(raw, 0, 39));
}

// Presets run from 1 to 18: 0 and negative numbers read as 1, and anything above 18 reads as 18.
void TestValueTables::reverbPresets_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QList<int>>("parameters");
    QTest::newRow("preset 0 counts as 1") << 0 << QList<int>{0, 25, 0, 38, 50, 0};
    QTest::newRow("preset 1") << 1 << QList<int>{0, 25, 0, 38, 50, 0};
    QTest::newRow("preset 9") << 9 << QList<int>{2, 33, 1, 50, 50, 0};
    QTest::newRow("preset 14") << 14 << QList<int>{5, 33, 2, 70, 50, 0};
    QTest::newRow("preset 15") << 15 << QList<int>{0, 32, 2, 60, 50, 22};
    QTest::newRow("preset 18") << 18 << QList<int>{0, 30, 2, 50, 50, 38};
    QTest::newRow("preset 19 counts as 18") << 19 << QList<int>{0, 30, 2, 50, 50, 38};
    QTest::newRow("negative counts as 1") << -4 << QList<int>{0, 25, 0, 38, 50, 0};
}

void TestValueTables::reverbPresets()
{
    QFETCH(int, preset);
    QFETCH(QList<int>, parameters);
    // reverbPreset yields six parameters for the clamped preset.
    const auto values = reverbPreset(preset);
    QCOMPARE(QList<int>(values.begin(), values.end()), parameters);
    // Columns 18 and 19 of every table row must hold 0.
    for (const auto &row : reverbPresetTable) {
        QCOMPARE(int(row[18]), 0);
        QCOMPARE(int(row[19]), 0);
    }
}

QTEST_GUILESS_MAIN(TestValueTables)
#include "tst_valuetables.moc"

/*
 * Checks the fixed label, name, band-frequency and colour tables from device/LabelTables.h entry
 * by entry, and checks that the lookup function beside each table returns the same entry. Each
 * test is data-driven: a _data slot lists rows of index and expected text or colour, and the
 * matching slot reads both the raw table and its lookup for every row. A change on either side
 * therefore fails the same row. The last test shows that every lookup clamps an index outside its
 * table to the nearest entry, and that band rows are padded with empty texts.
 */
#include "device/LabelTables.h"

#include <QtTest>

class TestLabelTables : public QObject
{
    Q_OBJECT

private slots:
    void percentLabelEntries_data();
    void percentLabelEntries();
    void reverbTypeNameEntries_data();
    void reverbTypeNameEntries();
    void bandFrequencyLabelEntries_data();
    void bandFrequencyLabelEntries();
    void bandFrequencyRowsEndWithEmptyTexts_data();
    void bandFrequencyRowsEndWithEmptyTexts();
    void channelColorEntries_data();
    void channelColorEntries();
    void lookupsTakeNearestEntryPastEitherEnd_data();
    void lookupsTakeNearestEntryPastEitherEnd();
};

void TestLabelTables::percentLabelEntries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // The table holds 105 entries. Index i from 0 to 100 gives i - 50 percent, with a plus sign
    // above zero (49 gives -1%, 51 gives +1%). Indices 101 to 104 repeat +50%.
    QTest::newRow("first") << 0 << "-50%";
    QTest::newRow("-1") << 49 << "-1%";
    QTest::newRow("zero has no sign") << 50 << "0%";
    QTest::newRow("+1") << 51 << "+1%";
    QTest::newRow("+50") << 100 << "+50%";
    QTest::newRow("101 repeats +50") << 101 << "+50%";
    QTest::newRow("last repeats +50") << 104 << "+50%";
}

void TestLabelTables::percentLabelEntries()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    // The size is checked first so that the rows at 101 and 104 test real entries.
    QCOMPARE(percentLabels.size(), 105);
    QCOMPARE(percentLabels.at(index), text);
    QCOMPARE(percentLabel(index), text);
}

void TestLabelTables::reverbTypeNameEntries_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("off") << 0 << QStringLiteral("关");
    QTest::newRow("small room A") << 1 << QStringLiteral("小房间A");
    QTest::newRow("small room C") << 3 << QStringLiteral("小房间C");
    QTest::newRow("room B") << 5 << QStringLiteral("房间B");
    // The rows pin the exact spelling of each entry, including the space that value 7 has and
    // value 6 lacks. They also pin the English names the table holds from value 10 on.
    QTest::newRow("small hall A without space") << 6 << QStringLiteral("小厅A");
    QTest::newRow("small hall B with space") << 7 << QStringLiteral("小厅 B");
    QTest::newRow("hall B") << 9 << QStringLiteral("大厅B");
    QTest::newRow("short plate") << 10 << QStringLiteral("Short Plate");
    QTest::newRow("church A in both languages") << 12 << QStringLiteral("Church A");
    QTest::newRow("cathedral") << 14 << QStringLiteral("Cathedral");
    QTest::newRow("last") << 18 << QStringLiteral("Gated Plate B");
}

void TestLabelTables::reverbTypeNameEntries()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    // With 19 entries, value 18 is the last one; the clamping test relies on this.
    QCOMPARE(reverbTypeNames.size(), 19);
    QCOMPARE(reverbTypeNames.at(value), text);
    QCOMPARE(reverbTypeName(value), text);
}

void TestLabelTables::bandFrequencyLabelEntries_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("text");
    // Channels run 0 to 11 in the order the row names give, from mic A to reverb. Rows differ in
    // width, so a band index is only meaningful within its own channel.
    QTest::newRow("mic A first") << 0 << 0 << "25";
    QTest::newRow("mic B 1.6K") << 1 << 6 << "1.6K";
    QTest::newRow("mic B last") << 1 << 11 << "12K";
    QTest::newRow("music L 640") << 2 << 2 << "640";
    QTest::newRow("music R last") << 3 << 10 << "16K";
    QTest::newRow("sub second") << 4 << 1 << "80";
    QTest::newRow("sub last") << 4 << 10 << "120";
    QTest::newRow("centre 1K") << 5 << 1 << "1K";
    QTest::newRow("echo last") << 6 << 9 << "10K";
    QTest::newRow("main L 3.3K") << 7 << 3 << "3.3K";
    QTest::newRow("main R last") << 8 << 13 << "10K";
    QTest::newRow("surround L first") << 9 << 0 << "55";
    QTest::newRow("surround R 120") << 10 << 2 << "120";
    QTest::newRow("reverb first") << 11 << 0 << "101";
}

void TestLabelTables::bandFrequencyLabelEntries()
{
    QFETCH(int, channel);
    QFETCH(int, band);
    QFETCH(QString, text);
    // The table stores narrow strings, so each entry is widened with fromLatin1 before it is
    // compared with the QString that the lookup returns.
    QCOMPARE(QString::fromLatin1(bandFrequencyLabels[channel][band]), text);
    QCOMPARE(bandFrequencyLabel(channel, band), text);
}

void TestLabelTables::bandFrequencyRowsEndWithEmptyTexts_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("texts");
    // This is the number of non-empty labels per channel. It agrees with the last-band rows above:
    // channel 1 has 12 texts and band 11 is its last, channel 8 has 14 texts and band 13 is its
    // last.
    const int texts[12] = {12, 12, 11, 11, 11, 10, 10, 14, 14, 11, 11, 10};
    for (int channel = 0; channel < 12; ++channel)
        QTest::addRow("channel %d", channel) << channel << texts[channel];
}

void TestLabelTables::bandFrequencyRowsEndWithEmptyTexts()
{
    QFETCH(int, channel);
    QFETCH(int, texts);
    // Every band below the count must have text, and every band from the count up to 14 must be
    // empty. For example, channel 7 with 14 texts leaves only band 14 empty.
    for (int band = 0; band < 15; ++band)
        QCOMPARE(bandFrequencyLabel(channel, band).isEmpty(), band >= texts);
}

void TestLabelTables::channelColorEntries_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QColor>("color");
    // This is the expected opaque colour per channel. Channels 0 and 10, 1 and 8, 3 and 6, and 7
    // and 9 share a colour.
    const QColor colors[12] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255}, {255, 0, 255}, {128, 0, 64}, {128, 128, 255},
                               {255, 0, 255}, {0, 255, 255}, {0, 255, 0}, {0, 255, 255}, {255, 0, 0},  {255, 128, 0}};
    for (int channel = 0; channel < 12; ++channel)
        QTest::addRow("channel %d", channel) << channel << colors[channel];
}

void TestLabelTables::channelColorEntries()
{
    QFETCH(int, channel);
    QFETCH(QColor, color);
    QCOMPARE(channelColors[channel], color);
    QCOMPARE(channelColors[channel].alpha(), 255);
    QCOMPARE(channelColor(channel), color);
    // The shared highlight colour is checked once per row, since it has no index of its own.
    QCOMPARE(graphHighlightColor, QColor(234, 219, 36));
}

void TestLabelTables::lookupsTakeNearestEntryPastEitherEnd_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("text");
    // first is the percent index, reverb value or channel, and second is the band (used only by
    // "band"). For example, percent 200 clamps to entry 104, and reverb 255 clamps to value 18.
    QTest::newRow("percent below") << "percent" << -1 << 0 << "-50%";
    QTest::newRow("percent past") << "percent" << 200 << 0 << "+50%";
    QTest::newRow("reverb below") << "reverb" << -1 << 0 << QStringLiteral("关");
    QTest::newRow("reverb 19") << "reverb" << 19 << 0 << "Gated Plate B";
    QTest::newRow("reverb 255") << "reverb" << 255 << 0 << "Gated Plate B";
    // Channel 12 clamps to channel 11 (reverb), and channel -1 clamps to channel 0. Band -3 clamps
    // to band 0 of its row.
    QTest::newRow("band label of channel 12") << "band" << 12 << 0 << "101";
    QTest::newRow("band label of channel -1") << "band" << -1 << 1 << "50";
    // Band 40 clamps to the last slot of channel 7's row. By the test above, every slot from 14 up
    // is empty, so the result is empty text.
    QTest::newRow("band label past the row") << "band" << 7 << 40 << "";
    QTest::newRow("band label below the row") << "band" << 2 << -3 << "76";
}

void TestLabelTables::lookupsTakeNearestEntryPastEitherEnd()
{
    QFETCH(QString, lookup);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, text);
    if (lookup == QLatin1String("percent"))
        QCOMPARE(percentLabel(first), text);
    else if (lookup == QLatin1String("reverb"))
        QCOMPARE(reverbTypeName(first), text);
    else
        QCOMPARE(bandFrequencyLabel(first, second), text);
    // Channel colours clamp the same way: -4 gives channel 0's red and 12 gives channel 11's
    // orange.
    QCOMPARE(channelColor(-4), QColor(255, 0, 0));
    QCOMPARE(channelColor(12), QColor(255, 128, 0));
}

QTEST_GUILESS_MAIN(TestLabelTables)
#include "tst_labeltables.moc"

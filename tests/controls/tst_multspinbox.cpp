/*
 * Tests CMultSpinBox, where each mode number picks the value text, suffix, maximum, validator
 * verdicts and parse rule. Every test gets a fresh box on a shown form; verdicts come from
 * verdict, parsing from SpinBoxAccess::parse, and keyboard entry from typeInto. A table-driven
 * round trip checks every value of every listed mode, fixed tables pin the exact texts, verdicts
 * and parse results, and the remaining tests cover typing, limits, modes outside the table, a
 * caller-set minimum and a decimal-comma locale.
 */
#include "SpinBoxTesting.h"
#include "controls/CMultSpinBox.h"

#include <QLocale>
#include <QTest>

// The multi-format value box: every mode's texts, typed-text verdicts and parse rules.
class tst_MultSpinBox : public QObject
{
    Q_OBJECT

private:
    QWidget *form = nullptr;
    CMultSpinBox *box = nullptr;

private slots:
    void init()
    {
        form = new QWidget;
        box = new CMultSpinBox(form);
        box->setObjectName(QStringLiteral("spinbox_dis"));
        form->show();
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
        box = nullptr;
    }

    void everyValueReadsBackItsOwnText_data()
    {
        QTest::addColumn<int>("mode");
        // pageSuffix only matters for mode 90, whose suffix follows it; mode 89 shows 毫秒 whatever
        // the page set.
        QTest::addColumn<QString>("pageSuffix"); // set before the mode, as a form would
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("maximum");

        const QString none;
        for (int mode : {0, 40})
            QTest::addRow("on/off %d", mode) << mode << none << QString() << 1;
        for (int mode : {1, 54, 57, 58, 59, 60, 61, 87})
            QTest::addRow("half dB %d", mode) << mode << none << QStringLiteral("dB") << 60;
        for (int mode : {2, 55, 88})
            QTest::addRow("sign %d", mode) << mode << none << QString() << 1;
        for (int mode : {41, 42, 45, 47, 48, 49, 50, 51, 52, 53, 62, 84, 85, 86})
            QTest::addRow("percent %d", mode) << mode << none << QStringLiteral("%") << 100;
        for (int mode : {43, 83})
            QTest::addRow("50 Hz steps %d", mode) << mode << none << QString() << 20;
        QTest::addRow("kHz 44") << 44 << none << QString() << 8;
        // The suffix carries the trailing zero of the tens: value 5 shows "5" then "0ms", that is
        // 50ms.
        QTest::addRow("tens of ms 46") << 46 << none << QStringLiteral("0ms") << 64;
        QTest::addRow("tens of ms 81") << 81 << none << QStringLiteral("0ms") << 25;
        QTest::addRow("filters 56") << 56 << none << QString() << 1;
        QTest::addRow("reverb type 80") << 80 << none << QString() << 18;
        QTest::addRow("tenths of s 82") << 82 << none << QString() << 60;
        QTest::addRow("half ms 89") << 89 << none << QStringLiteral("毫秒") << 10;
        QTest::addRow("half ms 90, page suffix 毫秒") << 90 << QStringLiteral("毫秒") << QStringLiteral("毫秒") << 60;
        QTest::addRow("half ms 90, page suffix ms") << 90 << QStringLiteral("ms") << QStringLiteral("ms") << 60;
        QTest::addRow("half ms 90, no suffix") << 90 << none << QString() << 60;
        QTest::addRow("dBu 160") << 160 << none << QStringLiteral("dBu") << 40;
    }
    void everyValueReadsBackItsOwnText()
    {
        QFETCH(int, mode);
        QFETCH(QString, pageSuffix);
        QFETCH(QString, suffix);
        QFETCH(int, maximum);

        box->setMode(999); // a mode outside the table changes nothing but the text
        box->setSuffix(pageSuffix);
        box->setMode(mode);
        QCOMPARE(box->suffix(), suffix);
        QCOMPARE(box->maximum(), maximum);
        // Every listed mode starts from 0.
        QCOMPARE(box->minimum(), 0);

        QStringList shown;
        // Every value's own text must pass the validator as Acceptable.
        for (int v = 0; v <= maximum; ++v) {
            box->setValue(v);
            shown << box->text();
            QVERIFY2(verdict(box, box->text()) == QValidator::Acceptable, qPrintable(box->text()));
        }
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), maximum + 1); // no two values share a text
        for (int v = 0; v <= maximum; ++v) {
            // Start elsewhere: a rule that falls back to "unchanged" must not pass by accident.
            box->setValue(v == maximum ? 0 : maximum);
            // Every text must parse back to the value that produced it.
            QVERIFY2(SpinBoxAccess::parse(box, shown[v]) == v, qPrintable(QString::number(v) + u' ' + shown[v]));
        }
    }

    void showsTheListedTexts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // Half-dB modes show (value - 60) / 2: 60 is 0dB without a decimal, 59 is -0.5dB, 0 is
        // -30.0dB.
        QTest::newRow("dB 0 dB") << 1 << 60 << "0dB";
        QTest::newRow("dB -0.5") << 1 << 59 << "-0.5dB";
        QTest::newRow("dB -30") << 1 << 0 << "-30.0dB";
        QTest::newRow("on/off 0") << 0 << 0 << "OFF";
        QTest::newRow("on/off 1") << 40 << 1 << "ON";
        QTest::newRow("sign +") << 2 << 0 << "+";
        QTest::newRow("sign -") << 88 << 1 << "-";
        QTest::newRow("percent") << 41 << 37 << "37%";
        QTest::newRow("ms 0") << 46 << 0 << "0ms";
        QTest::newRow("ms 50") << 46 << 5 << "50ms";
        QTest::newRow("ms 640") << 46 << 64 << "640ms";
        // 50 Hz steps show value * 50, with 0 as OFF.
        QTest::newRow("Hz off") << 43 << 0 << "OFF";
        QTest::newRow("Hz 50") << 83 << 1 << "50Hz";
        QTest::newRow("Hz 1000") << 43 << 20 << "1000Hz";
        // kHz shows 8 + value, so 0 to 8 covers 8 to 16.
        QTest::newRow("kHz 8") << 44 << 0 << "8KHz";
        QTest::newRow("kHz 16") << 44 << 8 << "16KHz";
        // Value 0 means 4 filters and 1 means 2.
        QTest::newRow("filters 4") << 56 << 0 << "4 FILTERS";
        QTest::newRow("filters 2") << 56 << 1 << "2 FILTERS";
        QTest::newRow("reverb off") << 80 << 0 << "关";
        QTest::newRow("reverb small room") << 80 << 1 << "小房间A";
        QTest::newRow("reverb hall B spaced") << 80 << 7 << "小厅 B";
        QTest::newRow("reverb last") << 80 << 18 << "Gated Plate B";
        // Tenths of a second: value 15 shows 1.5s.
        QTest::newRow("s 0") << 82 << 0 << "0.0s";
        QTest::newRow("s 1.5") << 82 << 15 << "1.5s";
        QTest::newRow("s 6") << 82 << 60 << "6.0s";
        QTest::newRow("half ms 0") << 89 << 0 << "0毫秒";
        QTest::newRow("half ms 2.5") << 89 << 5 << "2.5毫秒";
        // dBu shows value - 20: 0 to 40 covers -20 to 20.
        QTest::newRow("dBu -20") << 160 << 0 << "-20dBu";
        QTest::newRow("dBu 0") << 160 << 20 << "0dBu";
        QTest::newRow("dBu 20") << 160 << 40 << "20dBu";
    }
    void showsTheListedTexts()
    {
        QFETCH(int, mode);
        QFETCH(int, value);
        QFETCH(QString, text);
        box->setMode(mode);
        box->setValue(value);
        QCOMPARE(box->text(), text);
    }

    void judgesTypedText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // Intermediate marks text that could still grow into an acceptable one, Invalid text that
        // cannot.
        const int A = QValidator::Acceptable, I = QValidator::Intermediate, X = QValidator::Invalid;
        QTest::newRow("on") << 0 << "on" << A;
        QTest::newRow("O") << 0 << "O" << I;
        QTest::newRow("yes") << 0 << "yes" << X;
        QTest::newRow("dB typed") << 1 << "-12.3dB" << A;
        QTest::newRow("dB spaced") << 1 << "12 dB" << A;
        QTest::newRow("dB lone minus") << 1 << "-" << I;
        QTest::newRow("dB without unit") << 1 << "-12.3" << I;
        // A decimal comma is refused even though the dot is accepted.
        QTest::newRow("dB decimal comma") << 1 << "-12,3dB" << X;
        QTest::newRow("sign empty") << 2 << "" << A;
        QTest::newRow("sign twice") << 2 << "+-" << X;
        QTest::newRow("percent bare") << 41 << "55" << A;
        QTest::newRow("percent four digits") << 41 << "1000%" << X;
        QTest::newRow("Hz lower case") << 43 << "1000hz" << A;
        QTest::newRow("Hz bare") << 83 << "1000" << A;
        // 75 is no multiple of 50, but 75 may still grow into 750, which is.
        QTest::newRow("Hz 75 refused") << 43 << "75Hz" << X;
        QTest::newRow("Hz 75 on its way to 750") << 43 << "75" << I;
        QTest::newRow("kHz") << 44 << "12khz" << A;
        // 17 lies beyond the 16 kHz top of the range.
        QTest::newRow("kHz 17") << 44 << "17" << X;
        QTest::newRow("ms tens") << 46 << "50ms" << A;
        QTest::newRow("ms three digits") << 46 << "1000ms" << X;
        QTest::newRow("filters partial") << 56 << "4 F" << I;
        QTest::newRow("filters 3") << 56 << "3 FILTERS" << X;
        // English reverb names pass the validator alongside the texts the box shows.
        QTest::newRow("reverb English word") << 80 << "Short room A" << A;
        QTest::newRow("reverb partial") << 80 << "Gated" << I;
        QTest::newRow("reverb unknown") << 80 << "Plate" << X;
        QTest::newRow("s one decimal") << 82 << "1.5s" << A;
        QTest::newRow("s two digits") << 82 << "12" << X;
        QTest::newRow("half ms with ms") << 89 << "2.5ms" << A;
        QTest::newRow("half ms with suffix") << 89 << "2.5毫秒" << A;
        QTest::newRow("half ms unit missing") << 89 << "2.5" << I;
        QTest::newRow("dBu") << 160 << "-20dBu" << A;
        QTest::newRow("dBu partial") << 160 << "-2" << I;
        QTest::newRow("dBu three digits") << 160 << "200dBu" << X;
    }
    void judgesTypedText()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(int, expected);
        box->setMode(mode);
        QCOMPARE(int(verdict(box, text)), expected);
    }

    void readsTypedText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // -12.3 dB times two plus 60 is 35.4, truncated to 35.
        QTest::newRow("dB truncates") << 1 << 10 << "-12.3dB" << 35;
        // Without a number, or without the unit, the start value 10 stays.
        QTest::newRow("dB lone minus keeps") << 1 << 10 << "-dB" << 10;
        QTest::newRow("dB no unit keeps") << 1 << 10 << "-12" << 10;
        // A unit with no number reads as 0 dB, value 60.
        QTest::newRow("dB empty number is 0 dB") << 1 << 10 << "dB" << 60;
        QTest::newRow("on lower case") << 40 << 0 << "on" << 1;
        QTest::newRow("off") << 0 << 1 << "OFF" << 0;
        QTest::newRow("sign plus") << 2 << 1 << "+" << 0;
        QTest::newRow("sign other") << 2 << 0 << "" << 1;
        QTest::newRow("percent bare") << 41 << 0 << "37" << 37;
        QTest::newRow("ms whole text first") << 46 << 0 << "50ms" << 5;
        QTest::newRow("ms 250") << 81 << 0 << "250ms" << 25;
        QTest::newRow("Hz bare") << 43 << 0 << "1000" << 20;
        QTest::newRow("Hz lower case") << 83 << 0 << "1000hz" << 20;
        // 75Hz falls between two steps and reads as 0, not as the start value 5.
        QTest::newRow("Hz between steps") << 43 << 5 << "75Hz" << 0;
        QTest::newRow("kHz bare") << 44 << 0 << "16" << 8;
        QTest::newRow("kHz lower case") << 44 << 0 << "12khz" << 4;
        QTest::newRow("filters lower case") << 56 << 0 << "2 filters" << 1;
        QTest::newRow("reverb Chinese") << 80 << 5 << "关" << 0;
        QTest::newRow("reverb English name") << 80 << 0 << "Church A" << 12;
        // Passes the validator, yet reads as 0 rather than the start value.
        QTest::newRow("reverb word of the pattern only") << 80 << 5 << "Short room A" << 0;
        QTest::newRow("s whole text first") << 82 << 0 << "1.5s" << 15;
        QTest::newRow("s without unit") << 82 << 0 << "2.5" << 25;
        // Empty text keeps the start value 7.
        QTest::newRow("s empty keeps") << 82 << 7 << "" << 7;
        QTest::newRow("half ms in ms") << 89 << 0 << "2.5ms" << 5;
        QTest::newRow("dBu") << 160 << 0 << "5dBu" << 25;
        QTest::newRow("dBu negative") << 160 << 30 << "-20dBu" << 0;
        QTest::newRow("dBu no number keeps") << 160 << 30 << "x" << 30;
        // A mode outside the table reads "17" as 0.
        QTest::newRow("mode outside the table") << 999 << 0 << "17" << 0;
    }
    void readsTypedText()
    {
        QFETCH(int, mode);
        QFETCH(int, start);
        QFETCH(QString, text);
        QFETCH(int, expected);
        box->setMode(mode);
        box->setValue(start);
        // Confirms the start value lies within the mode's range, so the parse result below cannot
        // come from clamping.
        QCOMPARE(box->value(), start);
        QCOMPARE(SpinBoxAccess::parse(box, text), expected);
    }

    void typingHalfDecibelsSnapsToTheStep()
    {
        box->setMode(1);
        box->setValue(60);
        typeInto(box, QStringLiteral("-12.3"));
        // -12.3 reads as value 35, and the text is rebuilt from it: (35 - 60) / 2 = -12.5.
        QCOMPARE(box->value(), 35);
        QCOMPARE(box->text(), QStringLiteral("-12.5dB"));
    }

    void typingTensOfMillisecondsReadsTheWholeText()
    {
        box->setMode(46);
        box->setValue(0);
        // The typed digit is read together with the suffix as 50ms, giving value 5 rather than 50.
        typeInto(box, QStringLiteral("5"));
        QCOMPARE(box->value(), 5);
        QCOMPARE(box->text(), QStringLiteral("50ms"));
    }

    void typingARefusedTextKeepsTheValue()
    {
        box->setMode(43);
        box->setValue(3);
        // 75Hz is Invalid in this mode, so value 3 stays.
        typeInto(box, QStringLiteral("75Hz"));
        QCOMPARE(box->value(), 3);
    }

    void typedEntryWorksWhereTheSuffixDiffersFromTheUnit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        // The dBu box takes 5 as value 5 + 20 = 25, and the half-ms box takes 3.5 as 7, even
        // though 毫秒 is shown instead of ms.
        QTest::newRow("dBu") << 160 << "5" << 25;
        QTest::newRow("half ms") << 89 << "3.5" << 7;
    }
    void typedEntryWorksWhereTheSuffixDiffersFromTheUnit()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(int, expected);
        box->setMode(mode);
        box->setValue(0);
        typeInto(box, typed);
        QCOMPARE(box->value(), expected);
    }

    void typedValueAboveTheMaximumIsLimited()
    {
        // Mode 81 tops out at 25; typed 99 becomes 25, shown as 250ms.
        box->setMode(81);
        box->setValue(0);
        typeInto(box, QStringLiteral("99"));
        QCOMPARE(box->value(), 25);
        QCOMPARE(box->text(), QStringLiteral("250ms"));
    }

    void hugeTypedNumberIsLimitedNotOverflowed()
    {
        box->setMode(1);
        box->setValue(30);
        // The parse saturates at the largest int instead of wrapping, and the box then holds it to
        // its maximum of 60.
        QCOMPARE(SpinBoxAccess::parse(box, QStringLiteral("99999999999999999999dB")), std::numeric_limits<int>::max());
        typeInto(box, QStringLiteral("99999999999999999999"));
        QCOMPARE(box->value(), 60);
    }

    void lowerMaximumLimitsTheValue()
    {
        box->setMode(1);
        box->setValue(60);
        // Mode 2's maximum is 1, so the value 60 kept from mode 1 drops to 1, shown as -.
        box->setMode(2);
        QCOMPARE(box->value(), 1);
        QCOMPARE(box->text(), QStringLiteral("-"));
    }

    void modeOutsideTheTableKeepsSuffixPatternAndMaximum()
    {
        box->setMode(46);
        box->setValue(30);
        // 63 is not in the table, so mode 46's suffix, maximum, value and validator all stay; only
        // the value text becomes empty.
        box->setMode(63);
        QCOMPARE(box->mode, 63);
        QCOMPARE(box->suffix(), QStringLiteral("0ms"));
        QCOMPARE(box->maximum(), 64);
        QCOMPARE(box->value(), 30);
        QCOMPARE(box->text(), QStringLiteral("0ms")); // empty value text, the suffix alone
        QCOMPARE(verdict(box, QStringLiteral("50ms")), QValidator::Acceptable);
        QCOMPARE(verdict(box, QStringLiteral("5s")), QValidator::Invalid);
    }

    void minimumIsThePages()
    {
        // A minimum set by the caller survives setMode, for a listed mode and an unlisted one
        // alike.
        box->setMinimum(5);
        box->setMode(41);
        QCOMPARE(box->minimum(), 5);
        box->setMode(999);
        QCOMPARE(box->minimum(), 5);
    }

    void outOfTableReverbValueShowsTheNearestName()
    {
        box->setMode(80);
        box->setMinimum(-3);
        // A value below the table shows the name given to value 0.
        box->setValue(-3);
        QCOMPARE(box->text(), QStringLiteral("关"));
    }

    void decimalCommaLocaleChangesNothing()
    {
        // Keeps the current default locale so it can be restored after the German one.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            QWidget germanForm;
            CMultSpinBox german(&germanForm);
            germanForm.show();
            german.setMode(1);
            german.setValue(59);
            // Texts keep the dot under a decimal-comma locale, and typed dots still parse.
            QCOMPARE(german.text(), QStringLiteral("-0.5dB"));
            typeInto(&german, QStringLiteral("-12.3"));
            QCOMPARE(german.value(), 35);
            german.setMode(82);
            german.setValue(15);
            QCOMPARE(german.text(), QStringLiteral("1.5s"));
            QCOMPARE(SpinBoxAccess::parse(&german, QStringLiteral("1.5s")), 15);
        }
        QLocale::setDefault(saved);
    }
};

QTEST_MAIN(tst_MultSpinBox)
#include "tst_multspinbox.moc"

/*
 * Checks the program's single-unit spin boxes through their text conversions. Each shown text must
 * be judged acceptable and read back to its own value, listed values must show listed texts, typed
 * texts must get the expected validator verdict and parsed value, and typed values must end up
 * inside the range. verdict, typeInto and SpinBoxAccess come from SpinBoxTesting.h. One
 * application object, made once for the whole run, holds the device model that some boxes consult
 * for the selected channel and the interface language. init resets both to channel 0 and the
 * non-Chinese texts and builds a fresh shown form that owns the boxes a test makes; cleanup
 * deletes it.
 */
#include "SpinBoxTesting.h"
#include "app/CNOVARIK.h"
#include "controls/CCOMP_ATTACKSpinBox.h"
#include "controls/CCOMP_RELEASESpinBox.h"
#include "controls/CEQQSpinBox.h"
#include "controls/CFreqSpinBox.h"
#include "controls/CHEXSpinBox.h"
#include "controls/CHFreqSpinBox.h"
#include "controls/CMULTX.h"
#include "controls/CMULTY.h"
#include "controls/CNUMGainSpinBox.h"
#include "controls/COKGainSpinBox.h"
#include "controls/COKtimeSpinBox.h"
#include "controls/LOWFRQSpinBox.h"
#include "controls/QDoubleSpinBoxCliced.h"
#include "controls/QSpinBoxCliced.h"
#include "device/IDEVICE.h"

#include <QLocale>
#include <QTest>

// The single-unit value boxes: texts over their whole ranges, typed-text verdicts and
// parse rules, the cut-off box's flat text, and the select-on-click base.
class tst_ValueSpinBoxes : public QObject
{
    Q_OBJECT

private:
    // Parent of every box made through makeBox; it is replaced for each test, so no box carries
    // over into the next one.
    QWidget *form = nullptr;

    // Builds the box named by className as a child of form; an unknown name leaves box null and
    // returns null. The box is handed back by looking up its object name in form, which finds it
    // because each test calls this once on a fresh form.
    QSpinBox *makeBox(const QString &className, const QString &suffix)
    {
        QSpinBox *box = nullptr;
        if (className == QLatin1String("CFreqSpinBox"))
            box = new CFreqSpinBox(form);
        else if (className == QLatin1String("CHFreqSpinBox"))
            box = new CHFreqSpinBox(form);
        else if (className == QLatin1String("CNUMGainSpinBox"))
            box = new CNUMGainSpinBox(form);
        else if (className == QLatin1String("CMULTY"))
            box = new CMULTY(form);
        else if (className == QLatin1String("CMULTX"))
            box = new CMULTX(form);
        else if (className == QLatin1String("CEQQSpinBox"))
            box = new CEQQSpinBox(form);
        else if (className == QLatin1String("CCOMP_ATTACKSpinBox"))
            box = new CCOMP_ATTACKSpinBox(form);
        else if (className == QLatin1String("CCOMP_RELEASESpinBox"))
            box = new CCOMP_RELEASESpinBox(form);
        else if (className == QLatin1String("CHEXSpinBox"))
            box = new CHEXSpinBox(form);
        else if (className == QLatin1String("COKGainSpinBox"))
            box = new COKGainSpinBox(form);
        else if (className == QLatin1String("COKtimeSpinBox"))
            box = new COKtimeSpinBox(form);
        if (!box)
            return nullptr;
        box->setObjectName(QStringLiteral("valuebox"));
        // Set after construction, so it replaces any suffix the box had, including with an empty
        // string.
        box->setSuffix(suffix);
        return form->findChild<QSpinBox *>(QStringLiteral("valuebox"));
    }

    // The device model lives in the application object's m_device; boxes such as CHFreqSpinBox
    // read its channel and language when they format their text.
    static IDEVICE *model() { return appObject->m_device; }

private slots:
    void initTestCase()
    {
        // No serial port is probed by the application object in this test.
        qputenv("ORVEX_SERIAL_PORTS", "/nonexistent/orvex-test-port");
        // Created once before any test and deleted in cleanupTestCase; its model state is reset
        // for each test in init.
        appObject = new CNOVARIK;
    }
    void cleanupTestCase() { delete appObject; }
    void init()
    {
        // Language and channel persist on the shared model between tests, so each test starts from
        // the non-Chinese texts and channel 0.
        model()->setChineseUi(false);
        model()->selectChannel(0);
        form = new QWidget;
        form->show();
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void everyValueReadsBackItsOwnText_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Each row gives a range of indices, from first to last, that must all show distinct texts
        // which read back to the same index.
        QTest::newRow("frequency Hz") << "CFreqSpinBox"
                                      << "Hz" << 0 << 0 << 395;
        QTest::newRow("frequency bare") << "CFreqSpinBox"
                                        << "" << 0 << 0 << 395;
        // The cut-off box shows Flat at both ends (34 and 395 on channel 0), so only the numbered
        // indices between them are checked.
        QTest::newRow("cut-off, shown numbers") << "CHFreqSpinBox"
                                                << " Hz" << 0 << 35 << 394;
        // On channel 4 the numbers stop at 274 and every index above shows Flat, as
        // cutOffShowsFlatAboveTwoKilohertzOnTheSubwoofer checks.
        QTest::newRow("cut-off, subwoofer numbers") << "CHFreqSpinBox"
                                                    << " Hz" << 4 << 35 << 274;
        QTest::newRow("trim steps") << "CNUMGainSpinBox"
                                    << "" << 0 << 0 << 4;
        QTest::newRow("multi-point out") << "CMULTY"
                                         << "" << 0 << 0 << 192;
        QTest::newRow("multi-point in") << "CMULTX"
                                        << "" << 0 << 0 << 192;
        QTest::newRow("Q") << "CEQQSpinBox"
                           << "" << 0 << 0 << 39;
        QTest::newRow("attack ms") << "CCOMP_ATTACKSpinBox"
                                   << "ms" << 0 << 0 << 127;
        QTest::newRow("attack bare") << "CCOMP_ATTACKSpinBox"
                                     << "" << 0 << 0 << 127;
        QTest::newRow("release s") << "CCOMP_RELEASESpinBox"
                                   << "s" << 0 << 0 << 127;
        QTest::newRow("release bare") << "CCOMP_RELEASESpinBox"
                                      << "" << 0 << 0 << 127;
        // Release also accepts a capital S suffix; this row checks that texts carrying it still
        // read back.
        QTest::newRow("release S, as the forms show it") << "CCOMP_RELEASESpinBox"
                                                         << "S" << 0 << 0 << 127;
        QTest::newRow("hex") << "CHEXSpinBox"
                             << "" << 0 << 0 << 255;
        QTest::newRow("gain dB") << "COKGainSpinBox"
                                 << "dB" << 0 << 0 << 60;
        QTest::newRow("time s") << "COKtimeSpinBox"
                                << "s" << 0 << 0 << 120;
        // A non-Latin suffix must survive the same round trip.
        QTest::newRow("time 秒") << "COKtimeSpinBox"
                                 << "秒" << 0 << 0 << 120;
    }
    void everyValueReadsBackItsOwnText()
    {
        QFETCH(QString, className);
        QFETCH(QString, suffix);
        QFETCH(int, channel);
        QFETCH(int, first);
        QFETCH(int, last);
        // The channel decides which cut-off indices show numbers rather than Flat.
        model()->selectChannel(channel);
        QSpinBox *box = makeBox(className, suffix);
        QVERIFY(box);
        // Narrows the range to the row's bounds so setValue reaches every index without clamping.
        box->setRange(first, last);

        QStringList shown;
        for (int v = first; v <= last; ++v) {
            box->setValue(v);
            shown << box->text();
            // The box's own display must pass its own validator; on failure the offending text is
            // printed.
            QVERIFY2(verdict(box, box->text()) == QValidator::Acceptable, qPrintable(box->text()));
        }
        // All texts are distinct: two indices showing the same text could not both read back.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), last - first + 1);
        for (int v = first; v <= last; ++v) {
            // The box is first moved away from v (to last, or to first when v is last) because
            // some parses fall back to the current value, so a match must come from the text
            // itself. For trim, indices 0..3 start from 4 and index 4 starts from 0.
            box->setValue(v == last ? first : last);
            const QString &text = shown[v - first];
            QVERIFY2(SpinBoxAccess::parse(box, text) == v, qPrintable(QString::number(v) + u' ' + text));
        }
    }

    void showsTheListedTexts_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("frequency lowest") << "CFreqSpinBox" << 0 << "10.0";
        // Frequencies below 100 show one decimal and from index 119 on whole hertz: index 118 is
        // 99.0 and the next entry is 101.
        QTest::newRow("frequency tenths") << "CFreqSpinBox" << 118 << "99.0";
        QTest::newRow("frequency whole Hz") << "CFreqSpinBox" << 119 << "101";
        QTest::newRow("frequency 1 kHz") << "CFreqSpinBox" << 238 << "1000";
        QTest::newRow("frequency five digits") << "CFreqSpinBox" << 358 << "10100";
        QTest::newRow("frequency integer table top") << "CFreqSpinBox" << 395 << "20400";
        QTest::newRow("cut-off lowest number") << "CHFreqSpinBox" << 35 << "19.7";
        // On channel 0, indices outside the numbered span 35..394 show Flat.
        QTest::newRow("cut-off flat below 19.7") << "CHFreqSpinBox" << 34 << "Flat";
        QTest::newRow("cut-off whole Hz") << "CHFreqSpinBox" << 238 << "1000";
        QTest::newRow("cut-off 20.2 kHz") << "CHFreqSpinBox" << 394 << "20200";
        QTest::newRow("cut-off flat above 20.2 kHz") << "CHFreqSpinBox" << 395 << "Flat";
        QTest::newRow("trim -12") << "CNUMGainSpinBox" << 0 << "-12.0";
        QTest::newRow("trim 0") << "CNUMGainSpinBox" << 4 << "0.0";
        QTest::newRow("out +6") << "CMULTY" << 0 << "6.0";
        QTest::newRow("out -90") << "CMULTY" << 192 << "-90.0";
        QTest::newRow("in -90") << "CMULTX" << 0 << "-90.0";
        QTest::newRow("in +6") << "CMULTX" << 192 << "6.0";
        QTest::newRow("Q narrowest") << "CEQQSpinBox" << 0 << "0.011";
        // Every Q text has three decimals, even where the value needs fewer.
        QTest::newRow("Q two decimals in the table") << "CEQQSpinBox" << 22 << "0.370";
        QTest::newRow("Q widest") << "CEQQSpinBox" << 39 << "3.595";
        QTest::newRow("attack") << "CCOMP_ATTACKSpinBox" << 0 << "0.10";
        QTest::newRow("attack top") << "CCOMP_ATTACKSpinBox" << 127 << "100.00";
        QTest::newRow("release") << "CCOMP_RELEASESpinBox" << 0 << "0.010";
        QTest::newRow("release top") << "CCOMP_RELEASESpinBox" << 127 << "5.000";
        // Hex shows two upper-case digits with a leading zero.
        QTest::newRow("hex 10") << "CHEXSpinBox" << 10 << "0A";
        QTest::newRow("hex 5") << "CHEXSpinBox" << 5 << "05";
        QTest::newRow("hex 255") << "CHEXSpinBox" << 255 << "FF";
        // The gain index counts up towards 0 dB: 60 shows 0.0 and 0 shows -30.0.
        QTest::newRow("gain 0 dB") << "COKGainSpinBox" << 60 << "0.0";
        QTest::newRow("gain -30") << "COKGainSpinBox" << 0 << "-30.0";
        QTest::newRow("time") << "COKtimeSpinBox" << 5 << "2.5";
    }
    void showsTheListedTexts()
    {
        QFETCH(QString, className);
        QFETCH(int, value);
        QFETCH(QString, text);
        // No suffix, so the text compared is the bare number.
        QSpinBox *box = makeBox(className, QString());
        // Wide enough for every listed index; the range is set before the value so setValue does
        // not clamp a row's value.
        box->setRange(0, 395);
        box->setValue(value);
        QCOMPARE(box->text(), text);
    }

    void judgesTypedText_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // Short names for the three validator states, compared as ints against the fetched column.
        const int A = QValidator::Acceptable, I = QValidator::Intermediate, X = QValidator::Invalid;
        QTest::newRow("frequency with unit") << "CFreqSpinBox"
                                             << "Hz"
                                             << "99.5 Hz" << A;
        QTest::newRow("frequency bare") << "CFreqSpinBox"
                                        << ""
                                        << "1000" << A;
        // Even with no suffix set the box knows its unit: a half-typed Hz is Intermediate, not
        // Invalid.
        QTest::newRow("frequency unit half typed") << "CFreqSpinBox"
                                                   << ""
                                                   << "1000 H" << I;
        // A comma is refused; decimalCommaLocaleChangesNothing checks the same texts under a
        // German default locale.
        QTest::newRow("frequency decimal comma") << "CFreqSpinBox"
                                                 << ""
                                                 << "99,5" << X;
        QTest::newRow("trim") << "CNUMGainSpinBox"
                              << ""
                              << "-7dB" << A;
        QTest::newRow("trim unit half typed") << "CNUMGainSpinBox"
                                              << ""
                                              << "-7d" << I;
        QTest::newRow("trim letters") << "CNUMGainSpinBox"
                                      << ""
                                      << "x" << X;
        QTest::newRow("out level") << "CMULTY"
                                   << ""
                                   << "-90.0" << A;
        // Unlike trim, the level boxes take no dB unit at all.
        QTest::newRow("out level with unit") << "CMULTY"
                                             << ""
                                             << "6dB" << X;
        // A lone minus, the start of a negative level, is Acceptable; parsing it keeps the current
        // index, as the 'out lone minus keeps' row shows.
        QTest::newRow("in level lone minus") << "CMULTX"
                                             << ""
                                             << "-" << A;
        QTest::newRow("Q") << "CEQQSpinBox"
                           << ""
                           << "1.168" << A;
        QTest::newRow("Q two points") << "CEQQSpinBox"
                                      << ""
                                      << "1.1.1" << X;
        QTest::newRow("attack with unit") << "CCOMP_ATTACKSpinBox"
                                          << "ms"
                                          << "0.10ms" << A;
        QTest::newRow("attack unit half typed") << "CCOMP_ATTACKSpinBox"
                                                << "ms"
                                                << "0.1m" << I;
        // The attack unit must follow the number directly; a space before ms makes the text
        // Invalid.
        QTest::newRow("attack spaced unit") << "CCOMP_ATTACKSpinBox"
                                            << "ms"
                                            << "0.1 ms" << X;
        QTest::newRow("release with unit") << "CCOMP_RELEASESpinBox"
                                           << "s"
                                           << "0.010s" << A;
        QTest::newRow("release with the forms' unit") << "CCOMP_RELEASESpinBox"
                                                      << "S"
                                                      << "0.010S" << A;
        // A different unit is refused outright rather than read as milliseconds.
        QTest::newRow("release in ms") << "CCOMP_RELEASESpinBox"
                                       << "s"
                                       << "5ms" << X;
        QTest::newRow("hex lower case") << "CHEXSpinBox"
                                        << ""
                                        << "ff" << A;
        // An empty hex text is Intermediate, the state the box is in while the user clears it and
        // retypes.
        QTest::newRow("hex empty") << "CHEXSpinBox"
                                   << ""
                                   << "" << I;
        // More than two hex digits is Invalid.
        QTest::newRow("hex three digits") << "CHEXSpinBox"
                                          << ""
                                          << "100" << X;
        QTest::newRow("hex not a digit") << "CHEXSpinBox"
                                         << ""
                                         << "G" << X;
        QTest::newRow("gain") << "COKGainSpinBox"
                              << "dB"
                              << "-30.0 dB" << A;
        // With a dB suffix set, a gain typed without its unit is only Intermediate.
        QTest::newRow("gain without unit") << "COKGainSpinBox"
                                           << "dB"
                                           << "-30.0" << I;
        QTest::newRow("time English suffix") << "COKtimeSpinBox"
                                             << "s"
                                             << "2.5s" << A;
        // The time box accepts 秒 whichever suffix is set, but it refuses any other unit.
        QTest::newRow("time Chinese unit under English suffix") << "COKtimeSpinBox"
                                                                << "s"
                                                                << "2.5秒" << A;
        QTest::newRow("time Chinese suffix") << "COKtimeSpinBox"
                                             << "秒"
                                             << "2.5秒" << A;
        QTest::newRow("time without unit") << "COKtimeSpinBox"
                                           << "s"
                                           << "2.5" << I;
        QTest::newRow("time other unit") << "COKtimeSpinBox"
                                         << "s"
                                         << "2.5m" << X;
    }
    void judgesTypedText()
    {
        QFETCH(QString, className);
        QFETCH(QString, suffix);
        QFETCH(QString, text);
        QFETCH(int, expected);
        QSpinBox *box = makeBox(className, suffix);
        QCOMPARE(int(verdict(box, text)), expected);
    }

    void readsTypedText_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("frequency 1 kHz") << "CFreqSpinBox" << 0 << "1000" << 238;
        // 99.5 is 0.5 from 99.0 (index 118) and 1.5 from 101 (index 119), so the result is 118.
        QTest::newRow("frequency nearer below") << "CFreqSpinBox" << 0 << "99.5" << 118;
        // 100 is 1 from both neighbours, and the tie goes to the lower index.
        QTest::newRow("frequency tie goes down") << "CFreqSpinBox" << 0 << "100" << 118;
        // 100.5 is nearer to 101; a trailing Hz is read even with no suffix set.
        QTest::newRow("frequency nearer above") << "CFreqSpinBox" << 0 << "100.5Hz" << 119;
        // Below the table the first index is taken; the start of 9 shows that the result does not
        // come from the old value.
        QTest::newRow("frequency below the table") << "CFreqSpinBox" << 9 << "5" << 0;
        QTest::newRow("frequency above the table") << "CFreqSpinBox" << 0 << "30000" << 395;
        // The cut-off box instead takes the first entry at or above the text: 99.5 gives 101,
        // index 119.
        QTest::newRow("cut-off first at or above") << "CHFreqSpinBox" << 0 << "99.5" << 119;
        QTest::newRow("cut-off 19.7") << "CHFreqSpinBox" << 0 << "19.7 Hz" << 35;
        QTest::newRow("cut-off above the table") << "CHFreqSpinBox" << 0 << "30000" << 395;
        // -7 reads as the -6 entry, index 2.
        QTest::newRow("trim -7 to -6") << "CNUMGainSpinBox" << 4 << "-7" << 2;
        QTest::newRow("trim -12") << "CNUMGainSpinBox" << 4 << "-12" << 0;
        QTest::newRow("trim below") << "CNUMGainSpinBox" << 4 << "-40dB" << 0;
        // Above the table trim reads as one past its last index, 5; Q gives 40, and attack and
        // release give 128.
        QTest::newRow("trim above") << "CNUMGainSpinBox" << 0 << "3" << 5;
        // A lone minus reads as the current value, here the start index 3.
        QTest::newRow("trim lone minus keeps") << "CNUMGainSpinBox" << 3 << "-" << 3;
        // The level boxes truncate the index, not the decibels: counting 0.5 dB a step down from
        // 6.0 at index 0, -0.3 is 12.6 steps, which gives 12.
        QTest::newRow("out truncates") << "CMULTY" << 0 << "-0.3" << 12;
        QTest::newRow("out -90") << "CMULTY" << 0 << "-90" << 192;
        QTest::newRow("out lone minus keeps") << "CMULTY" << 7 << "-" << 7;
        // Counting up from -90.0 at index 0, -0.3 is 179.4 steps, which gives 179, not the 180
        // that rounding the level to 0 first would give.
        QTest::newRow("in truncates") << "CMULTX" << 0 << "-0.3" << 179;
        QTest::newRow("in +6") << "CMULTX" << 0 << "6" << 192;
        QTest::newRow("Q first at or above") << "CEQQSpinBox" << 0 << "1.0" << 32;
        QTest::newRow("Q above all") << "CEQQSpinBox" << 0 << "5" << 40;
        QTest::newRow("attack with unit") << "CCOMP_ATTACKSpinBox" << 9 << "0.1ms" << 0;
        QTest::newRow("attack first at or above") << "CCOMP_ATTACKSpinBox" << 0 << "1.1" << 61;
        QTest::newRow("attack above all") << "CCOMP_ATTACKSpinBox" << 0 << "200" << 128;
        QTest::newRow("release first at or above") << "CCOMP_RELEASESpinBox" << 0 << "0.0105s" << 1;
        QTest::newRow("release with the forms' unit") << "CCOMP_RELEASESpinBox" << 0 << "0.0105S" << 1;
        QTest::newRow("release above all") << "CCOMP_RELEASESpinBox" << 0 << "6" << 128;
        QTest::newRow("hex") << "CHEXSpinBox" << 0 << "0A" << 10;
        QTest::newRow("hex lower case") << "CHEXSpinBox" << 0 << "ff" << 255;
        // Unreadable text gives 0, not the start index 9.
        QTest::newRow("hex unreadable") << "CHEXSpinBox" << 9 << "" << 0;
        // Gain counts 0.5 dB a step up from -30.0 at index 0: -12.3 is 35.4 steps, which gives 35,
        // shown as -12.5.
        QTest::newRow("gain truncates") << "COKGainSpinBox" << 0 << "-12.3dB" << 35;
        QTest::newRow("gain lone minus keeps") << "COKGainSpinBox" << 7 << "-dB" << 7;
        QTest::newRow("time") << "COKtimeSpinBox" << 0 << "2.5秒" << 5;
        QTest::newRow("time no match") << "COKtimeSpinBox" << 9 << "abc" << 0;
    }
    void readsTypedText()
    {
        QFETCH(QString, className);
        QFETCH(int, start);
        QFETCH(QString, text);
        QFETCH(int, expected);
        QSpinBox *box = makeBox(className, QString());
        // Wide enough that every start index in the rows is kept as set.
        box->setRange(0, 395);
        box->setValue(start);
        QCOMPARE(SpinBoxAccess::parse(box, text), expected);
    }

    void typedValuesAreLimitedToTheRange_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("shown");
        // Here the text goes through a whole typed edit, so the range's bounds apply after
        // parsing.
        QTest::newRow("frequency nearest") << "CFreqSpinBox"
                                           << "Hz" << 35 << 394 << "99.5" << 118 << "99.0Hz";
        // 30000 parses past the table; the maximum of 394 holds it, shown with the suffix as
        // 20200Hz.
        QTest::newRow("frequency above the range") << "CFreqSpinBox"
                                                   << "Hz" << 35 << 394 << "30000" << 394 << "20200Hz";
        QTest::newRow("trim above 0 dB") << "CNUMGainSpinBox"
                                         << "" << 0 << 4 << "3" << 4 << "0.0";
        // 1.0 reads as the first Q entry at or above it, index 32, which shows as 1.168.
        QTest::newRow("Q") << "CEQQSpinBox"
                           << "" << 0 << 39 << "1.0" << 32 << "1.168";
        QTest::newRow("attack above all") << "CCOMP_ATTACKSpinBox"
                                          << "ms" << 0 << 127 << "500" << 127 << "100.00ms";
        QTest::newRow("gain beyond 0 dB") << "COKGainSpinBox"
                                          << "dB" << 0 << 60 << "12" << 60 << "0.0dB";
        // A number far beyond int's range still ends at the maximum.
        QTest::newRow("gain huge number") << "COKGainSpinBox"
                                          << "dB" << 0 << 60 << "99999999999" << 60 << "0.0dB";
        // Time moves 0.5 s a step, so 7.5 s is index 15.
        QTest::newRow("time") << "COKtimeSpinBox"
                              << "s" << 0 << 120 << "7.5" << 15 << "7.5s";
    }
    void typedValuesAreLimitedToTheRange()
    {
        QFETCH(QString, className);
        QFETCH(QString, suffix);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, typed);
        QFETCH(int, expected);
        QFETCH(QString, shown);
        QSpinBox *box = makeBox(className, suffix);
        box->setRange(minimum, maximum);
        box->setValue(minimum);
        typeInto(box, typed);
        QCOMPARE(box->value(), expected);
        QCOMPARE(box->text(), shown);
    }

    void cutOffShowsFlatAboveTwoKilohertzOnTheSubwoofer()
    {
        CHFreqSpinBox box(form);
        box.setRange(34, 395);
        box.setValue(300);
        QCOMPARE(box.text(), QStringLiteral("3300"));
        // On channel 4 the same index lies past the last number, at 274, so it must turn Flat.
        model()->selectChannel(4);
        box.setValue(301);
        box.setValue(300); // asked at every display
        QCOMPARE(box.text(), QStringLiteral("Flat"));
        box.setValue(274);
        QCOMPARE(box.text(), QStringLiteral("2000"));
        box.setValue(275);
        QCOMPARE(box.text(), QStringLiteral("Flat"));
    }

    void cutOffFlatTextFollowsTheLanguage()
    {
        CHFreqSpinBox box(form);
        box.setRange(0, 395);
        box.setValue(395);
        QCOMPARE(box.text(), QStringLiteral("Flat"));
        model()->setChineseUi(true);
        // A new value makes the box format its text again, now with the Chinese flat text; index 0
        // is Flat as well.
        box.setValue(0);
        QCOMPARE(box.text(), QStringLiteral("平直"));
    }

    // Return on a low-pass box that shows "Flat" must not move the cut-off: the flat text
    // is no number, and reading it would put the filter at 10 Hz.
    void returnOnTheFlatTextKeepsTheCutOff()
    {
        CHFreqSpinBox box(form);
        box.setRange(65, 395);
        box.setValue(395);
        // The flat text is Invalid to the box's own validator; the next lines check that neither
        // Return nor typing it moves index 395.
        QCOMPARE(verdict(&box, box.text()), QValidator::Invalid);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.value(), 395);
        typeInto(&box, QStringLiteral("Flat"));
        QCOMPARE(box.value(), 395);
    }

    void numberTypedOverTheFlatTextIsTaken()
    {
        CHFreqSpinBox box(form);
        box.setRange(34, 383);
        box.setValue(34); // the page empties the suffix while the flat text shows
        // With the suffix emptied, a unit is refused, so '100 Hz' is Invalid.
        QCOMPARE(verdict(&box, QStringLiteral("100 Hz")), QValidator::Invalid);
        typeInto(&box, QStringLiteral("100"));
        // 100 is not in the table; the first cut-off entry at or above it is 101, index 119.
        QCOMPARE(box.value(), 119);
    }

    // The size hint formats the range's ends; a flat end must not make a shown number
    // refuse its own unit.
    void sizeHintDoesNotChangeWhatMayBeTyped()
    {
        // Channel 4 makes the top of the range, 394, a Flat text.
        model()->selectChannel(4);
        CHFreqSpinBox box(form);
        box.setSuffix(QStringLiteral(" Hz"));
        box.setRange(65, 394);
        box.setValue(238);
        QCOMPARE(box.text(), QStringLiteral("1000 Hz"));
        (void)box.sizeHint();
        (void)box.minimumSizeHint();
        QCOMPARE(verdict(&box, QStringLiteral("500 Hz")), QValidator::Acceptable);
        typeInto(&box, QStringLiteral("500"));
        QCOMPARE(box.value(), 202);
    }

    void outOfTableValuesShowTheNearestEntry_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // format is called directly with indices outside the tables; each shows the entry at the
        // nearer end.
        QTest::newRow("frequency") << "CFreqSpinBox" << 500 << "20400";
        QTest::newRow("frequency negative") << "CFreqSpinBox" << -5 << "10.0";
        QTest::newRow("Q") << "CEQQSpinBox" << 40 << "3.595";
        QTest::newRow("attack") << "CCOMP_ATTACKSpinBox" << 128 << "100.00";
        QTest::newRow("release") << "CCOMP_RELEASESpinBox" << 300 << "5.000";
        QTest::newRow("trim") << "CNUMGainSpinBox" << 5 << "0.0";
    }
    void outOfTableValuesShowTheNearestEntry()
    {
        QFETCH(QString, className);
        QFETCH(int, value);
        QFETCH(QString, text);
        QSpinBox *box = makeBox(className, QString());
        QCOMPARE(SpinBoxAccess::format(box, value), text);
    }

    void constructorsSetTheirRanges()
    {
        // Temporaries: each box is built, read and destroyed within one statement.
        QCOMPARE(CNUMGainSpinBox(form).maximum(), 4);
        QCOMPARE(CMULTY(form).maximum(), 192);
        QCOMPARE(CMULTX(form).maximum(), 192);
        CHEXSpinBox hex(form);
        QCOMPARE(hex.minimum(), 0);
        QCOMPARE(hex.maximum(), 255);
        CEQQSpinBox q(form);
        QCOMPARE(q.maximum(), 39);
        // After setMaximum(10) and then setMode(7) the maximum reads 39 again.
        q.setMaximum(10);
        q.setMode(7);
        QCOMPARE(q.maximum(), 39);
    }

    void cutOffBoxShowsOffAtItsMaximum()
    {
        LOWFRQSpinBox box(form);
        box.setDecimals(0);
        box.setRange(8, 17);
        box.setSuffix(QStringLiteral("kHz"));
        box.setValue(12);
        QCOMPARE(box.text(), QStringLiteral("12kHz"));
        box.setValue(17);
        // At its maximum the box shows off, and the suffix still follows it.
        QCOMPARE(box.text(), QStringLiteral("offkHz"));
        box.setValue(16);
        typeInto(&box, QStringLiteral("9"));
        QCOMPARE(box.value(), 9.0);
        box.setValue(17);
        // Return on the off text leaves the maximum in place.
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.value(), 17.0);
    }

    void cutOffBoxRoundsHalfToEvenLikePrintf()
    {
        LOWFRQSpinBox box(form);
        box.setDecimals(1);
        box.setRange(0, 20);
        box.setValue(2.5);
        // Halves go to the even neighbour, so 2.5 shows as 2 and 3.5 as 4, and no decimal appears
        // even though setDecimals(1) was set.
        QCOMPARE(box.text(), QStringLiteral("2"));
        box.setValue(3.5);
        QCOMPARE(box.text(), QStringLiteral("4"));
    }

    void clickSelectsTheWholeTextOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("QSpinBoxCliced") << "int";
        QTest::newRow("QDoubleSpinBoxCliced") << "double";
        QTest::newRow("CFreqSpinBox") << "frequency";
    }
    void clickSelectsTheWholeTextOnce()
    {
        QFETCH(QString, kind);
        QAbstractSpinBox *box = nullptr;
        if (kind == QLatin1String("int"))
            box = new QSpinBoxCliced(form);
        else if (kind == QLatin1String("double"))
            box = new QDoubleSpinBoxCliced(form);
        else
            box = new CFreqSpinBox(form);
        // The object name is what findChild uses to fetch the box back below.
        box->setObjectName(QStringLiteral("spbxOutEQGain"));
        // A second box takes the focus first, so the click below moves the focus into the box
        // under test.
        auto *other = new QSpinBoxCliced(form);
        other->move(0, 40);
        box->setGeometry(0, 0, 120, 24);
        box->show();
        other->show();
        form->activateWindow();
        // Focus only reaches widgets in an active window.
        QVERIFY(QTest::qWaitForWindowActive(form));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());

        box = form->findChild<QAbstractSpinBox *>(QStringLiteral("spbxOutEQGain"));
        QLineEdit *edit = box->findChild<QLineEdit *>();
        const QPoint inside(3, edit->height() / 2);
        QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
        QTRY_VERIFY(box->hasFocus());
        // QTRY is used because the selection may only appear once the click's events have been
        // processed.
        QTRY_COMPARE(edit->selectedText(), edit->text());
        QVERIFY(!edit->text().isEmpty());

        // A second click into the box that already has the focus must clear the selection, not
        // select everything again.
        QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
        // update and the short wait let a paint run, so a selection made at paint time would show.
        box->update();
        QTest::qWait(50);
        QVERIFY(edit->selectedText().isEmpty());
    }

    void decimalCommaLocaleChangesNothing()
    {
        // The default locale is global, so it is saved here and restored for the tests that
        // follow.
        const QLocale saved;
        // German uses a decimal comma, which the boxes here must not adopt.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            // The widgets live in this inner scope so they are destroyed before the default locale
            // is restored.
            QWidget germanForm;
            germanForm.show();
            CFreqSpinBox frequency(&germanForm);
            frequency.setRange(0, 395);
            frequency.setValue(1);
            QCOMPARE(frequency.text(), QStringLiteral("10.2"));
            typeInto(&frequency, QStringLiteral("99.5"));
            QCOMPARE(frequency.value(), 118);

            CEQQSpinBox q(&germanForm);
            q.setValue(32);
            QCOMPARE(q.text(), QStringLiteral("1.168"));

            COKGainSpinBox gain(&germanForm);
            gain.setRange(0, 60);
            gain.setSuffix(QStringLiteral("dB"));
            typeInto(&gain, QStringLiteral("-12.5"));
            // -12.5 is exactly 35 steps of 0.5 dB up from -30.
            QCOMPARE(gain.value(), 35);
            QCOMPARE(gain.text(), QStringLiteral("-12.5dB"));

            QDoubleSpinBoxCliced plain(&germanForm);
            plain.setDecimals(1);
            plain.setRange(-24, 12);
            plain.setValue(2.5);
            // The plain decimal base box also keeps the point under the German locale.
            QCOMPARE(plain.text(), QStringLiteral("2.5"));
            typeInto(&plain, QStringLiteral("-3.5"));
            QCOMPARE(plain.value(), -3.5);
        }
        QLocale::setDefault(saved);
    }
};

QTEST_MAIN(tst_ValueSpinBoxes)
#include "tst_valuespinboxes.moc"

// The fault texts of the emulator's front ends: what each one makes the device do, and
// the texts that are refused with a reason instead of being half taken.
#include "DeviceEmulator.h"
#include "FaultSpec.h"

#include <QtTest>

using devsim::DeviceEmulator;
using devsim::Fault;
using devsim::FaultSpec;

// Registers Fault with Qt's meta-type system so it can be a QTest data column and pass through
// QFETCH.
Q_DECLARE_METATYPE(devsim::Fault)

class tst_faultspec : public QObject
{
    Q_OBJECT

private slots:
    void textsBecomeFaults_data();
    void textsBecomeFaults();
    void malformedTextsAreRefused_data();
    void malformedTextsAreRefused();
    void environmentListsFaultsAndAllOrNoneApply();
};

void tst_faultspec::textsBecomeFaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("count");
    // Texts read KIND, an optional =value, @ and a code, then an optional :hex payload prefix and
    // *count. These rows expect param 0 where no value is given and count -1 where no *count is
    // given.
    QTest::newRow("no reply to connect") << "no-reply@2" << Fault::NoReply << 0 << 2 << QByteArray() << -1;
    // Without =value a late reply gets 500.
    QTest::newRow("late, default time") << "late@241" << Fault::LateReply << 500 << 241 << QByteArray() << -1;
    QTest::newRow("late one page once") << "late=400@241:0014*1" << Fault::LateReply << 400 << 241
                                        << QByteArray::fromHex("0014") << 1;
    // Codes may be written in hex: 0xD5 is 213.
    QTest::newRow("hex code") << "bad-checksum@0xD5" << Fault::BadChecksum << 0 << 213 << QByteArray() << -1;
    // any becomes DeviceEmulator::ANY_CODE, which takeRule matches against every code.
    QTest::newRow("any command") << "garbage=7@any*3" << Fault::Garbage << 7 << int(DeviceEmulator::ANY_CODE)
                                 << QByteArray() << 3;
    // The kind missing-trailer becomes Fault::WrongTrailer, for which handleFrame cuts the reply's
    // last byte.
    QTest::newRow("missing trailer") << "missing-trailer@215" << Fault::WrongTrailer << 0 << 215 << QByteArray() << -1;
    QTest::newRow("second report late") << "late-second-report=900@213" << Fault::LateSecondReport << 900 << 213
                                        << QByteArray() << -1;
    QTest::newRow("unplug") << "unplug@32" << Fault::Unplug << 0 << 32 << QByteArray() << -1;
}

void tst_faultspec::textsBecomeFaults()
{
    QFETCH(QString, text);
    QFETCH(Fault, fault);
    QFETCH(int, param);
    QFETCH(int, code);
    QFETCH(QByteArray, prefix);
    QFETCH(int, count);
    QString error;
    const std::optional<FaultSpec> spec = devsim::parseFaultSpec(text, &error);
    // The parser's error text is the failure message, so a refused text shows its reason.
    QVERIFY2(spec.has_value(), qPrintable(error));
    QCOMPARE(spec->fault, fault);
    QCOMPARE(spec->param, param);
    QCOMPARE(spec->code, code);
    QCOMPARE(spec->payloadPrefix, prefix);
    QCOMPARE(spec->count, count);
}

void tst_faultspec::malformedTextsAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // Each row gives a text that parseFaultSpec must refuse and a fragment its error must contain.
    QTest::newRow("no code") << "no-reply"
                             << "is not KIND";
    QTest::newRow("unknown kind") << "slow@2"
                                  << "unknown fault";
    QTest::newRow("value on a fault without one") << "unplug=3@2"
                                                  << "takes no value";
    // 256 is one past the largest value a code byte can hold.
    QTest::newRow("code too big") << "late@256"
                                  << "is not 0..255";
    // Payload prefixes are hex and need an even number of digits; 001 has three.
    QTest::newRow("half a byte") << "no-reply@241:001"
                                 << "not whole bytes";
    QTest::newRow("payload without code") << "no-reply@any:00"
                                          << "needs a command code";
    QTest::newRow("no times") << "no-reply@2*0"
                              << "at least 1";
}

void tst_faultspec::malformedTextsAreRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!devsim::parseFaultSpec(text, &error).has_value());
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void tst_faultspec::environmentListsFaultsAndAllOrNoneApply()
{
    // Entries are comma separated with surrounding spaces trimmed; the variable is unset right
    // after reading so nothing else sees it.
    qputenv("ORVEX_TEST_FAULTS", " no-reply@2*1, late=50@211  ");
    const QStringList texts = devsim::faultSpecsFromEnvironment("ORVEX_TEST_FAULTS");
    qunsetenv("ORVEX_TEST_FAULTS");
    QCOMPARE(texts, (QStringList{"no-reply@2*1", "late=50@211"}));

    DeviceEmulator device;
    // A connect request: code 2, no payload, checksum (1 + 2 + 0) & 0x7F = 3.
    const QByteArray connect = QByteArray::fromHex("112233A301020003445566");
    // One bad text among good ones: none of them is taken.
    QString error;
    // One text that fails to parse must keep every text from applying; the answered connect shows
    // the no-reply rule was not added.
    QVERIFY(!devsim::applyFaultSpecs(device, texts + QStringList{"bogus"}, &error));
    QVERIFY(device.handleFrame(connect, devsim::Transport::Serial).has_value());

    QVERIFY(devsim::applyFaultSpecs(device, texts, &error));
    // no-reply@2*1 swallows one connect reply only; the next connect is answered because the rule
    // was used up.
    QVERIFY(!device.handleFrame(connect, devsim::Transport::Serial).has_value());
    QVERIFY(device.handleFrame(connect, devsim::Transport::Serial).has_value());
    // Code 0xD3 = 211 with no payload has checksum (1 + 211) & 0x7F = 0x54; the late rule has no
    // count, so it still applies and sets a 50 ms delay.
    const auto setup = device.handleFrame(QByteArray::fromHex("112233A301D30054445566"), devsim::Transport::Serial);
    QVERIFY(setup.has_value());
    QCOMPARE(setup->delayMs, 50);
}

QTEST_GUILESS_MAIN(tst_faultspec)
#include "tst_faultspec.moc"

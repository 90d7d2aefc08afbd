// The cut-off frequency boxes show a frequency or the flat text alone, at every channel,
// position and language, and their captions name the unit: five digits and a unit did not
// fit the 46-pixel box ("12100" showed without it, "8000 H" cut). The boxes' texts are
// measured for fit by tst_textfit.
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "pages/outchannel/CWidgetOutChannel.h"

#include <QLabel>
#include <QSpinBox>
#include <QtTest>

class tst_CutOffUnits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxShowsTheFrequencyWithoutAUnit_data();
    void boxShowsTheFrequencyWithoutAUnit();
    void subwooferLowPassDraggedPastTwoKilohertzReadsFlat();

private:
    void select(int channel);
    template <typename T> T *find(const char *name) const
    {
        T *widget = m_page->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    IDEVICE *m_device = nullptr;
    CWidgetOutChannel *m_page = nullptr;
};

void tst_CutOffUnits::init()
{
    Q_INIT_RESOURCE(orvex);
    programImage.fill(0);
    programImage[ImageOffset::MANUAL_MODE] = 1;
    appObject = new CNOVARIK;
    m_device = appObject->m_device;
    m_page = new CWidgetOutChannel;
    m_page->resize(1024, 420);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void tst_CutOffUnits::cleanup()
{
    delete m_page;
    m_page = nullptr;
    delete appObject;
    appObject = nullptr;
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}

void tst_CutOffUnits::select(int channel)
{
    // As the channel bar does; the tick after it takes the language and places the filters.
    m_device->selectChannel(channel);
    m_device->notifyRefresh(EV_SHOW_PAGE, channel, 0);
    m_device->notifyTimeOut();
}

void tst_CutOffUnits::boxShowsTheFrequencyWithoutAUnit_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("caption");

    const QString en = QStringLiteral("Freq(Hz)");
    const QString zh = QStringLiteral("频率(Hz)");
    QTest::newRow("mic A high-pass flat") << 0 << true << 34 << false << "Flat" << en;
    QTest::newRow("mic A high-pass 19.7 Hz") << 0 << true << 35 << false << "19.7" << en;
    QTest::newRow("mic A low-pass 12100 Hz") << 0 << false << 367 << false << "12100" << en;
    QTest::newRow("mic A low-pass 20200 Hz") << 0 << false << 394 << false << "20200" << en;
    QTest::newRow("mic A low-pass flat") << 0 << false << 395 << false << "Flat" << en;
    QTest::newRow("mic B low-pass flat, Chinese") << 1 << false << 395 << true << "平直" << zh;
    QTest::newRow("subwoofer high-pass 120 Hz") << 4 << true << 128 << false << "120" << en;
    QTest::newRow("subwoofer low-pass 2000 Hz") << 4 << false << 274 << false << "2000" << en;
    QTest::newRow("subwoofer low-pass above 2 kHz") << 4 << false << 300 << false << "Flat" << en;
    QTest::newRow("subwoofer low-pass above 2 kHz, Chinese") << 4 << false << 300 << true << "平直" << zh;
    QTest::newRow("centre high-pass 303 Hz, Chinese") << 5 << true << 176 << true << "303" << zh;
    QTest::newRow("echo low-pass 8000 Hz") << 6 << false << 346 << false << "8000" << en;
    QTest::newRow("echo high-pass 90.1 Hz, Chinese") << 6 << true << 114 << true << "90.1" << zh;
    QTest::newRow("surround L low-pass 101 Hz") << 9 << false << 119 << false << "101" << en;
}

void tst_CutOffUnits::boxShowsTheFrequencyWithoutAUnit()
{
    QFETCH(int, channel);
    QFETCH(bool, highPass);
    QFETCH(int, index);
    QFETCH(bool, chinese);
    QFETCH(QString, shown);
    QFETCH(QString, caption);

    m_device->setChineseUi(chinese);
    if (highPass)
        m_device->setHpfFreq(channel, index);
    else
        m_device->setLpfFreq(channel, index);
    select(channel);

    auto *box = find<QSpinBox>(highPass ? "spbxOutHPFFreq" : "spbxOutLPFFreq");
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), shown);
    QCOMPARE(box->suffix(), QString());
    QCOMPARE(find<QLabel>(highPass ? "label_15" : "label_16")->text(), caption);
}

void tst_CutOffUnits::subwooferLowPassDraggedPastTwoKilohertzReadsFlat()
{
    // The graph moves the subwoofer's low-pass above 2 kHz: the box reads the flat text
    // alone, where it read "Flat " with a blank for a unit.
    m_device->setChineseUi(false);
    m_device->setLpfFreq(CH_SUB, 250);
    select(CH_SUB);
    auto *box = find<QSpinBox>("spbxOutLPFFreq");
    QCOMPARE(box->text(), QStringLiteral("1260"));

    m_device->setLpfFreq(CH_SUB, 300);
    m_device->notifyRefresh(EV_GRAPH_LPF_MOVED, 300, 0);
    m_device->notifyRefresh(EV_CURVES_CHANGED, CH_SUB, 0);
    QCOMPARE(box->text(), QStringLiteral("Flat"));
    QCOMPARE(box->suffix(), QString());
}

QTEST_MAIN(tst_CutOffUnits)
#include "tst_cutoffunits.moc"

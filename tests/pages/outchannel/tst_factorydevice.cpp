// A newcomer's first minutes with the emulated editor: it connects to a factory-fresh
// device, every channel's filter lists show a type and a slope, and a band takes the
// largest gain the device's setup block allows.
#include "app/PagePointers.h"
#include "device/CLocalDevice.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ValueTables.h"
#include "shell/CMainWindow.h"
#include "shell/FormChTool.h"
#include "support/DialogCloser.h"
#include "support/EditorFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QtTest>

#include <memory>

namespace {
constexpr int FACTORY_MAXIMUM_GAIN = 360; // +12.0 dB: setup maximum 60 over the 300 floor
}

class tst_FactoryDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void factoryProgramHoldsTheModelsResetValues();
    void everyChannelShowsItsFilterTypes_data();
    void everyChannelShowsItsFilterTypes();
    void bandTakesTheFactoryMaximumGain_data();
    void bandTakesTheFactoryMaximumGain();

private:
    template <typename T> T *find(const char *name)
    {
        return m_editor->window()->findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<EditorFixture> m_editor;
};

void tst_FactoryDevice::initTestCase()
{
    m_editor = std::make_unique<EditorFixture>(EditorFixture::Transport::Usb);
    m_editor->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->window()));
    m_editor->runConnect();
    QCOMPARE(m_editor->model()->isOnline(), 1);
    // The equaliser maxima reach the model from the device's setup block, as the device
    // settings page's read button asks for it.
    IDEVICE *model = m_editor->model();
    model->readSetupBlock();
    QTRY_COMPARE(int(model->setupByte(28)), 60);
    for (int group = 29; group <= 34; ++group)
        QCOMPARE(int(model->setupByte(group)), 60);
}

void tst_FactoryDevice::cleanupTestCase()
{
    m_editor.reset();
}

void tst_FactoryDevice::factoryProgramHoldsTheModelsResetValues()
{
    // A freshly built model is what the program's reset calls a new device.
    CLocalDevice fresh;
    CLocalDevice *read = m_editor->localModel();
    for (int dance : {0, 1}) {
        fresh.setDanceMode(dance);
        read->setDanceMode(dance);
        for (int channel = 0; channel < 12; ++channel) {
            const QByteArray where =
                QByteArray("channel ") + QByteArray::number(channel) + (dance ? " dance" : " sing");
            QVERIFY2(read->hpfFreq(channel) == fresh.hpfFreq(channel), where);
            QVERIFY2(read->hpfSlope(channel) == fresh.hpfSlope(channel), where);
            QVERIFY2(read->lpfFreq(channel) == fresh.lpfFreq(channel), where);
            QVERIFY2(read->lpfSlope(channel) == fresh.lpfSlope(channel), where);
            QVERIFY2(read->peqAllBypass(channel) == fresh.peqAllBypass(channel), where);
            for (int band = 0; band < bandCount(channel); ++band) {
                const QByteArray at = where + " band " + QByteArray::number(band);
                QVERIFY2(read->bandFreq(channel, band) == fresh.bandFreq(channel, band), at);
                QVERIFY2(read->bandGain(channel, band) == fresh.bandGain(channel, band), at);
                QVERIFY2(read->bandQ(channel, band) == fresh.bandQ(channel, band), at);
                QVERIFY2(read->bandType(channel, band) == fresh.bandType(channel, band), at);
                QVERIFY2(read->bandBypass(channel, band) == fresh.bandBypass(channel, band), at);
            }
        }
    }
    read->setDanceMode(0);
    QCOMPARE(m_editor->device().setupBlock(), devsim::DeviceEmulator::factorySetup());
}

void tst_FactoryDevice::everyChannelShowsItsFilterTypes_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("typeLists"); // filter type lists the page shows for the channel

    QTest::newRow("mic A") << int(CH_MIC_A) << 2;
    QTest::newRow("mic B") << int(CH_MIC_B) << 2;
    QTest::newRow("music L") << int(CH_MUSIC_L) << 0;
    QTest::newRow("music R") << int(CH_MUSIC_R) << 0;
    QTest::newRow("subwoofer") << int(CH_SUB) << 2;
    QTest::newRow("centre") << int(CH_CENTER) << 1;
    QTest::newRow("echo") << int(CH_ECHO) << 0;
    QTest::newRow("main L") << int(CH_MAIN_L) << 0;
    QTest::newRow("main R") << int(CH_MAIN_R) << 0;
    QTest::newRow("surround L") << int(CH_SURROUND_L) << 2;
    QTest::newRow("surround R") << int(CH_SURROUND_R) << 2;
    QTest::newRow("reverb") << int(CH_REVERB) << 0;
}

void tst_FactoryDevice::everyChannelShowsItsFilterTypes()
{
    QFETCH(int, channel);
    QFETCH(int, typeLists);
    pageFormChTool->selectChannel(channel);
    QTest::qWait(250); // the page takes the channel's filters on its tick

    int shownTypeLists = 0;
    for (QComboBox *list : m_editor->window()->findChildren<QComboBox *>()) {
        // The microphone page keeps lists of these names beyond its panels' edges: built
        // and visible, but clipped away.
        if (!list->isVisible() || list->visibleRegion().isEmpty())
            continue;
        const QString name = list->objectName();
        const bool typeList = name == QLatin1String("cbxHPFSlope") || name == QLatin1String("cbxLPFSlope");
        if (!typeList && !name.startsWith(QLatin1String("cbxHPFdB")) && !name.startsWith(QLatin1String("cbxLPFdB")))
            continue;
        shownTypeLists += typeList ? 1 : 0;
        QVERIFY2(list->currentIndex() >= 0 && !list->currentText().isEmpty(), qPrintable(name));
    }
    QCOMPARE(shownTypeLists, typeLists);
}

void tst_FactoryDevice::bandTakesTheFactoryMaximumGain_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("firstBand"); // the channel's first band in the device's program

    QTest::newRow("mic A") << int(CH_MIC_A) << 518;
    QTest::newRow("music L") << int(CH_MUSIC_L) << 848;
    QTest::newRow("subwoofer") << int(CH_SUB) << 1448;
    QTest::newRow("centre") << int(CH_CENTER) << 1568;
    QTest::newRow("echo") << int(CH_ECHO) << 758;
    QTest::newRow("main L") << int(CH_MAIN_L) << 1088;
    QTest::newRow("surround L") << int(CH_SURROUND_L) << 1748;
}

void tst_FactoryDevice::bandTakesTheFactoryMaximumGain()
{
    QFETCH(int, channel);
    QFETCH(int, firstBand);
    DialogCloser closer;
    pageFormChTool->selectChannel(channel);
    QTest::qWait(250);

    auto *gain = find<QDoubleSpinBox>("spbxOutEQGain");
    QVERIFY(gain && gain->isVisible());
    QCOMPARE(gain->maximum(), 12.0);
    if (QApplication::activeWindow() != m_editor->window())
        QApplication::setActiveWindow(m_editor->window());
    gain->setFocus(Qt::MouseFocusReason);
    QVERIFY(gain->hasFocus());
    gain->setValue(12.0);

    QTRY_COMPARE(m_editor->model()->bandGain(channel, 0), FACTORY_MAXIMUM_GAIN);
    const auto sentGain = [&] {
        const QByteArray program = m_editor->device().currentProgram();
        return quint8(program[firstBand + 2]) | quint8(program[firstBand + 3]) << 8;
    };
    QTRY_COMPARE(sentGain(), FACTORY_MAXIMUM_GAIN);
    QTest::qWait(250); // the page's next ticks show what the model holds
    QCOMPARE(gain->value(), 12.0);
    QVERIFY(closer.seen().isEmpty());
}

QTEST_MAIN(tst_FactoryDevice)
#include "tst_factorydevice.moc"

/*
 * Drives the output-channel equaliser page against an emulated device reached over a USB link, one
 * fresh set of objects per test. init builds a global app object and a shown, active page, and
 * each test that needs the device online calls connectDevice first. A test changes controls found
 * by object name, then calls tick to run the device's timeout passes, which apply the recorded
 * edits. It then checks the model through m_device, the events caught by EventRecorder, and the
 * commands and program bytes logged by the emulator. programImage is global state shared with the
 * page and model: init clears it, and tests set its link and mode bytes before they select a
 * channel.
 */
#include "app/CNOVARIK.h"
#include "device/IDEVICE.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "device/ValueTables.h"
#include "link/IPROTOCOL.h"
#include "link/SerialPortTable.h"
#include "link/usb_com.h"
#include "pages/outchannel/CWidgetOutChannel.h"
#include "support/DialogCloser.h"
#include "support/EmulatorFixture.h"
#include "support/EventRecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Command codes the emulator logs, read back through receivedCount and lastCommand. A CODE_BAND
// payload is laid out by bandPayload; other module codes appear as bare numbers in the data rows.
constexpr int CODE_BAND = 32;
constexpr int CODE_EQ_SWITCH = 33;
constexpr int CODE_MIC_MODULE = 64;
constexpr int CODE_SURROUND_MODULE = 84;
constexpr int CODE_CENTER_MODULE = 83;
constexpr int CODE_READ_STATUS = 160;

// Where the device keeps a channel's record in its current program (sing bank): the filter
// fields (HPF frequency +0, slope +2, LPF frequency +3, slope +5), all-bypass, first band.
struct DeviceRecord
{
    // Base of the channel's cut-off fields: the tests read a two-byte little-endian frequency at
    // filters for the high-pass or at filters + 3 for the low-pass, and the low-pass slope byte at
    // filters + 5.
    int filters;
    // Byte holding the all-bypass flag; the tests look only at bit 0.
    int allBypass;
    // Start of band 0's six-byte word; band b starts at firstBand + 6 * b, so microphone A's band
    // 5 (index 4) starts at 518 + 24 = 542.
    int firstBand;
};
// Indexed directly by the channel number the data rows use, from 0 for microphone A to 11 for
// reverb, so the row order must follow that numbering.
constexpr DeviceRecord kRecords[12] = {
    {41, 1988, 518}, {67, 1989, 638},   {204, 1991, 848},  {231, 1992, 968},  {346, 1997, 1448}, {387, 1999, 1568},
    {94, 1990, 758}, {262, 1993, 1088}, {305, 1995, 1268}, {428, 2001, 1748}, {471, 2003, 1868}, {2651, 2650, 2560},
};

// Lays out a band word in the order the device stores it: frequency low byte, frequency high byte,
// gain low byte, gain high byte, Q, type. A frequency of 300 (0x012C) gives 0x2C then 0x01, and a
// gain of 240 gives 0xF0 then 0x00.
QByteArray wordBytes(const BandWord &w)
{
    QByteArray bytes;
    bytes.append(char(w.frequency & 0xFF)).append(char(w.frequency >> 8));
    bytes.append(char(w.gain & 0xFF)).append(char(w.gain >> 8));
    bytes.append(char(w.q)).append(char(w.type));
    return bytes;
}

// Eight bytes: channel, band, then the word, so byte 4 is the low byte of the gain, which
// gainBurstCostsTwoCommands reads.
QByteArray bandPayload(int ch, int band, const BandWord &w)
{
    return QByteArray(1, char(ch)) + QByteArray(1, char(band)) + wordBytes(w);
}

int u8(const QByteArray &bytes, int i)
{
    // The cast keeps bytes above 127 from turning negative when they are compared with ints such
    // as 250.
    return static_cast<unsigned char>(bytes.at(i));
}

QString suffix(int band)
{
    // Band 0's controls carry bare names, and the others carry a one-based suffix: band 2 gives
    // "_3", so "sldrOutEQGain_3" is the third band's slider.
    return band == 0 ? QString() : QStringLiteral("_%1").arg(band + 1);
}

// Answers the reset question with its accept button, as a user who confirms.
class ConfirmingCloser : public QObject
{
public:
    // Polls because the reset button's message box runs its own modal loop inside click(). The
    // timer keeps firing inside that loop, so the test does not block.
    ConfirmingCloser()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Any other modal widget makes the cast return null, and the poll then does nothing.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Each poll that finds a visible box appends before clicking, so one answered question
            // leaves one title and one text.
            titles.append(box->windowTitle());
            texts.append(box->text());
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::AcceptRole) {
                    button->click();
                    return;
                }
            }
        });
        m_timer.start();
    }
    // Filled by the timer, so tests can check which question was asked.
    QStringList titles;
    QStringList texts;

private:
    QTimer m_timer;
};

// The kinds of edit that edit() performs and edited() predicts. Data rows carry them as int and
// cast back.
enum class Edit { Freq, GainSlider, GainBox, Q, Bypass, ZeroDb, LowShelf, HighShelf };

} // namespace

// The road of an edit on the equaliser page: a control slot records it, the tick writes
// the model and a linked partner, announces it and sends it through the link to the
// device, here the emulator behind the hidapi double.
class tst_OutChannelPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so every row starts from a cleared
    // programImage and a new app object.
    void init();
    void cleanup();

    void bandEditReachesModelGraphAndDevice_data();
    void bandEditReachesModelGraphAndDevice();
    void gainBurstCostsTwoCommands();
    void frequencyBurstCostsOneCommand();
    void changesMadeByThePageAreNoEdits();
    void linkedPairEditReachesPartner_data();
    void linkedPairEditReachesPartner();
    void pendingEditStaysWithItsChannel();
    void pendingCutOffStaysWithItsChannel();
    void reloadKeepsAFocusedEdit();
    void cutOffEditReachesDevice_data();
    void cutOffEditReachesDevice();
    void cutOffStaysBelowTheOtherFilter();
    void bothCutOffsEditedBeforeATickLand();
    void slopeSelectionReachesDeviceAndPartner();
    void typeSelectionOnTheSubwooferGivesLinkwitzRiley();
    void textsThatNameNoFilterChangeNothing();
    void frequencyChangeKeepsTheSlope_data();
    void frequencyChangeKeepsTheSlope();
    void resetRestoresDefaultBandsAndSendsThem_data();
    void resetRestoresDefaultBandsAndSendsThem();
    void resetAnsweredNoChangesNothing();
    void allBypassReachesDevice_data();
    void allBypassReachesDevice();
    void linkButtonReachesDevice_data();
    void linkButtonReachesDevice();
    void offlineLinkClickIsDroppedAndLaterSent();
    void statusIsPolledEveryEleventhPass();
    void channelLayoutFollowsTheChannel();
    void offlineEditsChangeOnlyTheModel();
    void typeButtonClickedTwiceStaysChecked();
    void stereoSurroundModeCopiesTheCentreIntoTheSubwoofer();
    void noProgressWindowAppearsByItself();

private:
    void connectDevice();
    void tick(int passes = 1);
    void select(int channel);
    // A missing object name ends the whole run through qFatal rather than failing only the current
    // test.
    template <typename T> T *find(const QString &name) const
    {
        T *widget = m_page->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }
    void focus(QWidget *widget);
    void edit(Edit kind, int band, int value);

    // m_emulator and m_events are owned here. m_device belongs to the global app object, and
    // m_page is created in init and deleted in cleanup.
    std::unique_ptr<EmulatorFixture> m_emulator;
    IDEVICE *m_device = nullptr;
    CWidgetOutChannel *m_page = nullptr;
    std::unique_ptr<EventRecorder> m_events;
};

void tst_OutChannelPage::init()
{
    Q_INIT_RESOURCE(orvex);
    // The emulator is made before the app object, so the USB open below has a device to find.
    m_emulator = std::make_unique<EmulatorFixture>();
    // Set to an empty value before the app object is built, so its value is the same for every
    // test.
    qputenv(SerialPortTable::ENVIRONMENT_VARIABLE, "");
    // Clears the link bytes and other flags that earlier tests set. MANUAL_MODE = 1 keeps the
    // automatic-mode cover hidden; channelLayoutFollowsTheChannel sets it to 0 to make the cover
    // show.
    programImage.fill(0);
    programImage[ImageOffset::MANUAL_MODE] = 1;
    appObject = new CNOVARIK;
    appObject->m_protocol->setLinkMode(LINK_USB);
    QVERIFY(appObject->m_usb->open());
    // statusIsPolledEveryEleventhPass sets this to 1 to stop the polling; each test starts with
    // the link counted as present.
    appObject->m_usbLinkLost = 0;
    m_device = appObject->m_device;
    // The Chinese texts are the default that the dialog titles and combo entries are compared
    // against; tests that need English switch it off and tick.
    m_device->setChineseUi(true);
    m_page = new CWidgetOutChannel;
    m_page->resize(1024, 420);
    m_page->show();
    // The page must be exposed and the active window before focus() can give a control keyboard
    // focus, and focus() checks hasFocus.
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    QApplication::setActiveWindow(m_page);
    QTRY_COMPARE(QApplication::activeWindow(), m_page);
    // The recorder watches the device's events from here on; tests clear its list just before the
    // action they measure.
    m_events = std::make_unique<EventRecorder>(m_device);
}

void tst_OutChannelPage::cleanup()
{
    // The recorder goes first because it listens to a device that the app object owns and deletes
    // below.
    m_events.reset();
    delete m_page;
    m_page = nullptr;
    delete appObject;
    appObject = nullptr;
    // Replies announced on the worker are handed over as queued calls on the model deleted
    // above; they must not run in the next test.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    // The emulator goes last, after every object that talks to it.
    m_emulator.reset();
}

// Tests that skip this stay offline, where edits reach only the model.
void tst_OutChannelPage::connectDevice()
{
    m_device->connect();
    QTRY_COMPARE(m_device->isOnline(), 1);
    QTest::qWait(20);
    // Clearing the log means the later counts cover only the test's own actions and not the
    // connection traffic.
    EmulatorFixture::usbDevice().clearLog();
}

// Each pass is one notifyTimeOut. The tests count passes: pending edits land during a pass, and
// the eleventh pass asks for the status.
void tst_OutChannelPage::tick(int passes)
{
    for (int i = 0; i < passes; ++i)
        m_device->notifyTimeOut();
}

void tst_OutChannelPage::select(int channel)
{
    // As the channel bar does: the channel with band 0, then the page type.
    m_device->selectChannel(channel);
    m_device->notifyRefresh(EV_SHOW_PAGE, channel, 0);
}

// Controls changed while they have focus count as user edits. changesMadeByThePageAreNoEdits sets
// values without focus and expects nothing to be stored or sent.
void tst_OutChannelPage::focus(QWidget *widget)
{
    // The window system may still be taking activation away from the last test's page.
    if (QApplication::activeWindow() != m_page)
        QApplication::setActiveWindow(m_page);
    widget->setFocus(Qt::MouseFocusReason);
    QVERIFY2(widget->hasFocus(), qPrintable(widget->objectName()));
}

// Turns an Edit into a widget action on the named band. band picks the object-name suffix, and
// value is the new setting where the kind has one.
void tst_OutChannelPage::edit(Edit kind, int band, int value)
{
    const QString n = suffix(band);
    const QString t = QString::number(band + 1);
    switch (kind) {
    case Edit::Freq: {
        auto *box = find<QSpinBox>("spbxOutEQFreq" + n);
        focus(box);
        box->setValue(value);
        break;
    }
    case Edit::GainSlider: {
        auto *slider = find<QSlider>("sldrOutEQGain" + n);
        focus(slider);
        slider->setValue(value);
        break;
    }
    case Edit::GainBox: {
        auto *box = find<QDoubleSpinBox>("spbxOutEQGain" + n);
        focus(box);
        // value is in model gain units and the box shows dB: (value - 240) / 10, so 215 becomes
        // -2.5, 295 becomes 5.5 and 0 becomes -24.0. The model's 240 is 0 dB.
        box->setValue((value - 240) / 10.0);
        break;
    }
    case Edit::Q: {
        auto *box = find<QSpinBox>("spbxOutEQQ" + n);
        focus(box);
        box->setValue(value);
        break;
    }
    case Edit::Bypass: {
        auto *button = find<QPushButton>("btnOutEQBypass" + n);
        focus(button);
        // Clicks only when the button's state differs from the one asked for, so value 1 on an
        // unchecked button toggles it once.
        if (button->isChecked() != (value != 0))
            button->click();
        break;
    }
    case Edit::ZeroDb: {
        // The value is ignored; the click sets the gain to 240, which is what the data row passes
        // as expected.
        auto *button = find<QPushButton>("btnset0dB" + n);
        focus(button);
        button->click();
        break;
    }
    // The shelf buttons use a one-based number with no empty case, so band 2 gives "btnls12_3".
    // They are clicked without taking focus first.
    case Edit::LowShelf:
        find<QPushButton>("btnls12_" + t)->click();
        break;
    case Edit::HighShelf:
        find<QPushButton>("btnhs12_" + t)->click();
        break;
    }
}

void tst_OutChannelPage::bandEditReachesModelGraphAndDevice_data()
{
    // kind is an int column because Edit is not a registered metatype; the test casts it back.
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("value");

    QTest::newRow("mic A frequency") << 0 << int(Edit::Freq) << 4 << 300;
    QTest::newRow("music R gain slider") << 3 << int(Edit::GainSlider) << 9 << 300;
    QTest::newRow("main L gain box") << 7 << int(Edit::GainBox) << 1 << 215;
    // The test first puts the gain at 300 without sending it, so the 0 dB click is a real change
    // from 300 to 240.
    QTest::newRow("main R 0 dB after a gain") << 8 << int(Edit::ZeroDb) << 5 << 240;
    QTest::newRow("echo Q") << 6 << int(Edit::Q) << 2 << 33;
    QTest::newRow("reverb bypass") << 11 << int(Edit::Bypass) << 0 << 1;
    QTest::newRow("subwoofer low shelf") << 4 << int(Edit::LowShelf) << 2 << 1;
    QTest::newRow("centre high shelf") << 5 << int(Edit::HighShelf) << 1 << 2;
    QTest::newRow("surround L gain box") << 9 << int(Edit::GainBox) << 4 << 295;
    // Band index 12 reaches microphone B's thirteenth band, stored at 638 + 72 = 710 in the
    // emulator's program; the gain 0 enters the box as -24.0 dB.
    QTest::newRow("mic B gain box of band 13") << 1 << int(Edit::GainBox) << 12 << 0;
}

// The band as the model holds it after the edit: only the edited field changes, except
// that a type change resets the gain and keeps a shelf on its side of 1 kHz.
static BandWord edited(BandWord w, Edit kind, int value)
{
    switch (kind) {
    case Edit::Freq:
        w.frequency = std::uint16_t(value);
        break;
    case Edit::GainSlider:
    case Edit::GainBox:
    case Edit::ZeroDb:
        w.gain = std::uint16_t(value);
        break;
    case Edit::Q:
        w.q = std::uint8_t(value);
        break;
    case Edit::Bypass:
        // Bypass is bit 0x10 of the type byte, so setting it keeps the filter type in the low
        // bits.
        w.type = std::uint8_t(w.type | 0x10);
        break;
    case Edit::LowShelf:
        w.type = 1;
        w.gain = 240;
        // 238 is the split the comment above puts at 1 kHz: a low shelf on index 300 moves down to
        // 238, and a high shelf on index 100 moves up to 238.
        w.frequency = std::min<std::uint16_t>(w.frequency, 238);
        break;
    case Edit::HighShelf:
        w.type = 2;
        w.gain = 240;
        w.frequency = std::max<std::uint16_t>(w.frequency, 238);
        break;
    }
    return w;
}

void tst_OutChannelPage::bandEditReachesModelGraphAndDevice()
{
    QFETCH(int, channel);
    QFETCH(int, kind);
    QFETCH(int, band);
    QFETCH(int, value);

    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    if (Edit(kind) == Edit::ZeroDb)
        m_device->setBandGainNoSend(channel, band, 300, false);
    select(channel);
    // The expectation is taken from the model after the channel is selected and before the edit,
    // so it includes any earlier state of that band.
    const BandWord expected = edited(m_device->bandWord(channel, band), Edit(kind), value);
    m_events->events.clear();

    edit(Edit(kind), band, value);
    // The edited control's band becomes the device's current band as soon as the edit is made.
    QCOMPARE(m_device->currentBand(), band);
    // The edit is only recorded until a tick runs; nothing goes to the device yet.
    QCOMPARE(emulator.receivedCount(CODE_BAND), 0);
    tick(6);

    const BandWord word = m_device->bandWord(channel, band);
    QCOMPARE(word, expected);
    QVERIFY(m_events->count(EV_CURVES_CHANGED, channel, 0) >= 1);

    // At least one band command and at most two, with the last one carrying the word the model
    // ended with.
    QTRY_VERIFY(emulator.receivedCount(CODE_BAND) >= 1);
    QTest::qWait(50);
    QVERIFY(emulator.receivedCount(CODE_BAND) <= 2);
    QCOMPARE(emulator.lastCommand(CODE_BAND).payload, bandPayload(channel, band, word));
    // The emulator's program record for this channel and band now holds the same six bytes.
    QCOMPARE(emulator.currentProgram().mid(kRecords[channel].firstBand + 6 * band, 6), wordBytes(word));
    // The strip shows what the model holds.
    QCOMPARE(find<QSlider>("sldrOutEQGain" + suffix(band))->value(), int(word.gain));
    QCOMPARE(find<QSpinBox>("spbxOutEQFreq" + suffix(band))->value(), int(word.frequency));
}

void tst_OutChannelPage::gainBurstCostsTwoCommands()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    select(CH_MAIN_L);
    auto *slider = find<QSlider>("sldrOutEQGain_3");
    focus(slider);
    // Ten slider steps before any tick; the first pass must store only the last one, 250.
    for (int v = 241; v <= 250; ++v)
        slider->setValue(v);

    tick();
    QCOMPARE(m_device->bandGain(CH_MAIN_L, 2), 250);
    for (int pass = 0; pass < 12; ++pass)
        tick();
    // Twelve more passes after the burst add up to exactly two band commands, and the last one
    // carries the final gain in payload byte 4.
    QTRY_COMPARE(emulator.receivedCount(CODE_BAND), 2);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_BAND), 2);
    QCOMPARE(u8(emulator.lastCommand(CODE_BAND).payload, 4), 250);
}

void tst_OutChannelPage::frequencyBurstCostsOneCommand()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    select(CH_MIC_B);
    auto *box = find<QSpinBox>("spbxOutEQFreq_2");
    focus(box);
    // Three values before the first pass collapse into one command that carries 270.
    box->setValue(250);
    box->setValue(260);
    box->setValue(270);
    tick(6);
    QTRY_COMPARE(emulator.receivedCount(CODE_BAND), 1);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_BAND), 1);
    QCOMPARE(m_device->bandFreq(CH_MIC_B, 1), 270);

    // Changed again between two passes: a second command, never a third.
    emulator.clearLog();
    box->setValue(280);
    tick();
    box->setValue(290);
    tick(6);
    QTRY_COMPARE(emulator.receivedCount(CODE_BAND), 2);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_BAND), 2);
    QCOMPARE(m_device->bandFreq(CH_MIC_B, 1), 290);
}

void tst_OutChannelPage::changesMadeByThePageAreNoEdits()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    select(CH_MAIN_R);
    const int band = m_device->currentBand();
    const BandWord before = m_device->bandWord(CH_MAIN_R, 3);
    find<QSpinBox>("spbxOutEQFreq_4")->setValue(100);
    find<QSlider>("sldrOutEQGain_4")->setValue(100);
    find<QSpinBox>("spbxOutHPFFreq")->setValue(120);
    tick(12);
    QTest::qWait(50);
    QCOMPARE(m_device->currentBand(), band);
    QCOMPARE(m_device->bandWord(CH_MAIN_R, 3), before);
    QCOMPARE(emulator.receivedCount(CODE_BAND), 0);
    // 81 is the module code that the main L row of frequencyChangeKeepsTheSlope expects for that
    // pair's cut-off commands.
    QCOMPARE(emulator.receivedCount(81), 0);
}

void tst_OutChannelPage::linkedPairEditReachesPartner_data()
{
    QTest::addColumn<int>("channel");
    // The programImage byte that links the pair. auxMode is sent with EV_SUB_MODE_CHANGED, partner
    // is the other channel of the pair, and addressed is the channel that the band commands carry
    // in byte 0.
    QTest::addColumn<int>("linkByte");
    QTest::addColumn<int>("auxMode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("addressed");

    // Editing main R stores on both channels but sends to channel 7, while the music L row sends
    // to its own channel 2.
    QTest::newRow("main R frequency") << 8 << ImageOffset::MAIN_LINK << 0 << int(Edit::Freq) << 7 << 7;
    QTest::newRow("mic B gain") << 1 << ImageOffset::MIC_LINK << 0 << int(Edit::GainSlider) << 0 << 0;
    QTest::newRow("music L Q") << 2 << ImageOffset::MUSIC_LINK << 0 << int(Edit::Q) << 3 << 2;
    QTest::newRow("surround R bypass") << 10 << ImageOffset::SURROUND_LINK << 0 << int(Edit::Bypass) << 9 << 9;
    // With auxMode 1 the subwoofer and centre act as a pair, and the subwoofer's edit is sent for
    // channel 5.
    QTest::newRow("subwoofer type as a surround pair")
        << 4 << ImageOffset::SURROUND_LINK << 1 << int(Edit::HighShelf) << 5 << 5;
}

void tst_OutChannelPage::linkedPairEditReachesPartner()
{
    QFETCH(int, channel);
    QFETCH(int, linkByte);
    QFETCH(int, auxMode);
    QFETCH(int, kind);
    QFETCH(int, partner);
    QFETCH(int, addressed);

    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    programImage[linkByte] = 1;
    // Sent before selection so the page lays out the channel under the mode the row asks for.
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, 5, auxMode);
    select(channel);
    m_events->events.clear();

    const int band = 1;
    // A value that differs from the defaults for each kind. The 280 is a gain for GainSlider and
    // is ignored by HighShelf, whose expected type is 2.
    const int value = Edit(kind) == Edit::Freq     ? 300
                      : Edit(kind) == Edit::Q      ? 30
                      : Edit(kind) == Edit::Bypass ? 1
                                                   : 280;
    edit(Edit(kind), band, value);
    tick(6);

    // The edited field reaches both channels of the pair.
    const BandWord mine = m_device->bandWord(channel, band);
    const BandWord theirs = m_device->bandWord(partner, band);
    switch (Edit(kind)) {
    case Edit::Freq:
        QCOMPARE(int(mine.frequency), value);
        QCOMPARE(int(theirs.frequency), value);
        break;
    case Edit::GainSlider:
        QCOMPARE(int(mine.gain), value);
        QCOMPARE(int(theirs.gain), value);
        break;
    case Edit::Q:
        QCOMPARE(int(mine.q), value);
        QCOMPARE(int(theirs.q), value);
        break;
    case Edit::Bypass:
        QCOMPARE(int(mine.type & 0x10), 0x10);
        QCOMPARE(int(theirs.type & 0x10), 0x10);
        break;
    default:
        QCOMPARE(int(mine.type), 2);
        QCOMPARE(int(theirs.type), 2);
        break;
    }
    QVERIFY(m_events->count(EV_CURVES_CHANGED, channel, 0) >= 1);
    QVERIFY(m_events->count(EV_CURVES_CHANGED, partner, 0) >= 1);

    QTRY_VERIFY(emulator.receivedCount(CODE_BAND) >= 1);
    QTest::qWait(50);
    QVERIFY(emulator.receivedCount(CODE_BAND) <= 2);
    // Every band command in the log names the addressed channel and none names the other channel
    // of the pair.
    for (const devsim::ReceivedCommand &command : emulator.receivedCommands()) {
        if (command.code == CODE_BAND)
            QCOMPARE(u8(command.payload, 0), addressed);
    }
    const BandWord sent = m_device->bandWord(addressed, band);
    // The device record that changes is the addressed channel's, and it holds the model's word for
    // that channel.
    QCOMPARE(emulator.currentProgram().mid(kRecords[addressed].firstBand + 6 * band, 6), wordBytes(sent));
}

void tst_OutChannelPage::pendingEditStaysWithItsChannel()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    select(CH_MIC_A);
    const BandWord mainBefore = m_device->bandWord(CH_MAIN_L, 2);
    edit(Edit::Freq, 2, 300);
    edit(Edit::GainSlider, 2, 280);
    // The user moves on before the tick has run.
    select(CH_MAIN_L);
    m_device->selectBand(2);
    tick(6);

    QCOMPARE(m_device->bandFreq(CH_MIC_A, 2), 300);
    QCOMPARE(m_device->bandGain(CH_MIC_A, 2), 280);
    QCOMPARE(m_device->bandWord(CH_MAIN_L, 2), mainBefore);
    QTRY_VERIFY(emulator.receivedCount(CODE_BAND) >= 2);
    QTest::qWait(50);
    for (const devsim::ReceivedCommand &command : emulator.receivedCommands()) {
        if (command.code == CODE_BAND)
            QCOMPARE(u8(command.payload, 0), int(CH_MIC_A));
    }
    // Offset 12 is band index 2 at six bytes a band.
    QCOMPARE(emulator.currentProgram().mid(kRecords[CH_MIC_A].firstBand + 12, 6),
             wordBytes(m_device->bandWord(CH_MIC_A, 2)));
    // The page shows the channel it is on.
    QCOMPARE(find<QSpinBox>("spbxOutEQFreq_3")->value(), int(mainBefore.frequency));
}

void tst_OutChannelPage::pendingCutOffStaysWithItsChannel()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    select(CH_MIC_B);
    auto *lpf = find<QSpinBox>("spbxOutLPFFreq");
    focus(lpf);
    // The box has focus, so this is a user edit that is pending until the next pass.
    lpf->setValue(300);
    // Main L shows no low-pass at all; the edit still belongs to microphone B.
    select(CH_MAIN_L);
    tick(11);

    QCOMPARE(m_device->lpfFreq(CH_MIC_B), 300);
    // Main L keeps the low-pass value it had, 395, while the edit lands on microphone B.
    QCOMPARE(m_device->lpfFreq(CH_MAIN_L), 395);
    QTRY_COMPARE(emulator.receivedCount(CODE_MIC_MODULE), 1);
    const QByteArray payload = emulator.lastCommand(CODE_MIC_MODULE).payload;
    QCOMPARE(u8(payload, 0), 22); // microphone B's low-pass
    // The cut-off payload holds the filter id in byte 0, the frequency little-endian in bytes 1
    // and 2, and the slope in byte 3.
    QCOMPARE(u8(payload, 1) | (u8(payload, 2) << 8), 300);
    QCOMPARE(emulator.receivedCount(81), 0);
    // The rest of the pass ran too: the eleventh asks for the status.
    QTRY_COMPARE(emulator.receivedCount(CODE_READ_STATUS), 1);
}

void tst_OutChannelPage::reloadKeepsAFocusedEdit()
{
    connectDevice();
    select(CH_MIC_A);
    // A gain left pending on band 1, then a frequency typed into band 2: the tick's reload
    // after the gain must not take the box's old value for a new edit.
    edit(Edit::GainSlider, 0, 300);
    // The gain on band 1 is stored on the first pass, and the reload that follows must keep the
    // 320 typed into band 2's focused box.
    edit(Edit::Freq, 1, 320);
    tick(6);
    QCOMPARE(m_device->bandGain(CH_MIC_A, 0), 300);
    QCOMPARE(m_device->bandFreq(CH_MIC_A, 1), 320);
    QCOMPARE(find<QSpinBox>("spbxOutEQFreq_2")->value(), 320);
}

void tst_OutChannelPage::cutOffEditReachesDevice_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("code");
    // The filter id expected in payload byte 0: 5 for each high-pass row, 22 for the surround
    // low-pass and 6 for the subwoofer low-pass. partner is -1 when the row links no pair.
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("partner");

    QTest::newRow("mic A high-pass") << 0 << true << 100 << CODE_MIC_MODULE << 5 << -1;
    QTest::newRow("surround R low-pass, linked") << 10 << false << 300 << CODE_SURROUND_MODULE << 22 << 9;
    QTest::newRow("subwoofer low-pass") << 4 << false << 200 << 82 << 6 << -1;
    QTest::newRow("centre high-pass") << 5 << true << 150 << CODE_CENTER_MODULE << 5 << -1;
    QTest::newRow("echo high-pass") << 6 << true << 200 << 65 << 5 << -1;
}

void tst_OutChannelPage::cutOffEditReachesDevice()
{
    QFETCH(int, channel);
    QFETCH(bool, highPass);
    QFETCH(int, value);
    QFETCH(int, code);
    QFETCH(int, id);
    QFETCH(int, partner);

    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    // Only the surround row has a partner, so this link byte is the only one set.
    if (partner >= 0)
        programImage[ImageOffset::SURROUND_LINK] = 1;
    select(channel);
    m_events->events.clear();
    const int slopeBefore = highPass ? m_device->hpfSlope(channel) : m_device->lpfSlope(channel);

    auto *box = find<QSpinBox>(highPass ? "spbxOutHPFFreq" : "spbxOutLPFFreq");
    auto *slider = find<QSlider>(highPass ? "sldrOutHPFFreq" : "sldrOutLPFFreq");
    focus(slider);
    // Two slider steps before the ticks; only the final value may reach the device, in one
    // command.
    slider->setValue(value - 3);
    slider->setValue(value);
    tick(3);

    const auto freqOf = [this, highPass](int ch) { return highPass ? m_device->hpfFreq(ch) : m_device->lpfFreq(ch); };
    QCOMPARE(freqOf(channel), value);
    if (partner >= 0)
        QCOMPARE(freqOf(partner), value);
    QCOMPARE(box->value(), value);
    QCOMPARE(slider->value(), value);
    QVERIFY(m_events->count(EV_CURVES_CHANGED, channel, 0) >= 1);
    // Changing the frequency must not touch the slope, and payload byte 3 must carry the same
    // slope.
    QCOMPARE(highPass ? m_device->hpfSlope(channel) : m_device->lpfSlope(channel), slopeBefore);

    QTRY_COMPARE(emulator.receivedCount(code), 1);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(code), 1);
    const QByteArray payload = emulator.lastCommand(code).payload;
    QCOMPARE(u8(payload, 0), id);
    QCOMPARE(u8(payload, 1) | (u8(payload, 2) << 8), value);
    QCOMPARE(u8(payload, 3), slopeBefore);
    // The low-pass frequency is three bytes past the high-pass one in the channel's record.
    const int at = kRecords[channel].filters + (highPass ? 0 : 3);
    QCOMPARE(u8(emulator.currentProgram(), at) | (u8(emulator.currentProgram(), at + 1) << 8), value);
}

void tst_OutChannelPage::cutOffStaysBelowTheOtherFilter()
{
    connectDevice();
    select(CH_MIC_A);
    m_device->setLpfFreq(CH_MIC_A, 200);
    auto *box = find<QSpinBox>("spbxOutHPFFreq");
    focus(box);
    // A high-pass above the low-pass at 200 is clamped to 199, one below it. Box and slider show
    // this before any tick, and the tick stores 199.
    box->setValue(250);
    QCOMPARE(box->value(), 199);
    QCOMPARE(find<QSlider>("sldrOutHPFFreq")->value(), 199);
    tick();
    QCOMPARE(m_device->hpfFreq(CH_MIC_A), 199);
}

void tst_OutChannelPage::bothCutOffsEditedBeforeATickLand()
{
    connectDevice();
    select(CH_MIC_B);
    auto *lpf = find<QSpinBox>("spbxOutLPFFreq");
    focus(lpf);
    lpf->setValue(300);
    auto *hpf = find<QSlider>("sldrOutHPFFreq");
    focus(hpf);
    // Two cut-offs pending at once: one pass stores both, and each sends its own module command.
    hpf->setValue(100);
    tick();
    QCOMPARE(m_device->lpfFreq(CH_MIC_B), 300);
    QCOMPARE(m_device->hpfFreq(CH_MIC_B), 100);
    QTRY_COMPARE(EmulatorFixture::usbDevice().receivedCount(CODE_MIC_MODULE), 2);
}

void tst_OutChannelPage::slopeSelectionReachesDeviceAndPartner()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    // Microphones linked, so the low-pass slope set on A also lands on B.
    programImage[ImageOffset::MIC_LINK] = 1;
    select(CH_MIC_A);
    auto *type = find<QComboBox>("cbxLPFSlope");
    auto *slope = find<QComboBox>("cbxLPFdB");
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->currentText(), QStringLiteral("贝塞尔")); // the model's code 1
    focus(type);
    type->setCurrentIndex(1);
    focus(slope);
    // Type index 1 followed by slope index 1 maps to slope code 5, checked in the model for both
    // microphones.
    slope->setCurrentIndex(1); // "18dB" with "巴特沃斯"

    QCOMPARE(m_device->lpfSlope(CH_MIC_A), 5);
    QCOMPARE(m_device->lpfSlope(CH_MIC_B), 5);
    // One command per combo change, two in total, both addressed to microphone A's low-pass id 6.
    QTRY_COMPARE(emulator.receivedCount(CODE_MIC_MODULE), 2);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_MIC_MODULE), 2);
    const QByteArray payload = emulator.lastCommand(CODE_MIC_MODULE).payload;
    QCOMPARE(u8(payload, 0), 6); // microphone A's low-pass only
    QCOMPARE(u8(payload, 3), 5);
    QCOMPARE(u8(emulator.currentProgram(), kRecords[CH_MIC_A].filters + 5), 5);

    // The choice the model already holds stores and sends nothing.
    m_events->events.clear();
    // Calls the slot directly with the index already shown; the code it gives equals the model's,
    // so no slope event and no further command follow.
    QVERIFY(QMetaObject::invokeMethod(m_page, "oncbxLPFdB_changed", Q_ARG(int, 1)));
    QCOMPARE(m_events->count(EV_LPF_SLOPE_CHANGED), 0);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_MIC_MODULE), 2);
}

void tst_OutChannelPage::typeSelectionOnTheSubwooferGivesLinkwitzRiley()
{
    m_device->setChineseUi(false);
    // The tick lets the page take up the English texts that the item comparison below uses.
    tick();
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    select(CH_SUB);
    select(CH_SUB);
    auto *type = find<QComboBox>("cbxLPFSlope");
    QCOMPARE(type->count(), 3);
    QCOMPARE(type->itemText(2), QStringLiteral("Lnk/Ril"));
    auto *slope = find<QComboBox>("cbxLPFdB_3");
    QVERIFY(slope->isVisible());
    focus(slope);
    // Slope first, then type; the type change to the third entry is what produces code 9, and each
    // combo change sends one command to code 82.
    slope->setCurrentIndex(2);
    focus(type);
    type->setCurrentIndex(2);
    QCOMPARE(m_device->lpfSlope(CH_SUB), 9);
    QTRY_COMPARE(emulator.receivedCount(82), 2);
    QCOMPARE(u8(emulator.lastCommand(82).payload, 3), 9);

    // Back on microphone A the lists lose Linkwitz-Riley again.
    select(CH_MIC_A);
    QCOMPARE(type->count(), 2);
    QCOMPARE(find<QComboBox>("cbxHPFSlope")->count(), 2);
}

void tst_OutChannelPage::textsThatNameNoFilterChangeNothing()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    // Linkwitz-Riley 12 dB cannot be shown by microphone A's two-type list.
    m_device->setLpfSlope(CH_MIC_A, 3);
    select(CH_MIC_A);
    auto *type = find<QComboBox>("cbxLPFSlope");
    QCOMPARE(type->currentIndex(), -1);
    auto *slope = find<QComboBox>("cbxLPFdB");
    focus(slope);
    // With no type selected, the slope choice gives no code, and the model keeps 3.
    slope->setCurrentIndex(2);
    QCOMPARE(m_device->lpfSlope(CH_MIC_A), 3);

    // The other language's type names name nothing either.
    QCOMPARE(CWidgetOutChannel::slopeCodeFromTexts("24dB", "Lnk/Ril", true), 20);
    QCOMPARE(CWidgetOutChannel::slopeCodeFromTexts("24dB", "林奎瑞利", true), 9);
    QCOMPARE(CWidgetOutChannel::slopeCodeFromTexts("24dB", "Lnk/Ril", false), 9);
    QCOMPARE(CWidgetOutChannel::slopeCodeFromTexts("48dB", "Butwrth", false), 14);
    QCOMPARE(CWidgetOutChannel::slopeCodeFromTexts("24db", "Butwrth", false), 20);

    // A frequency change reads the same empty list and keeps the model's code.
    auto *lpf = find<QSpinBox>("spbxOutLPFFreq");
    focus(lpf);
    // The frequency path reads the same combos; with no code from them it sends the model's 3 in
    // payload byte 3.
    lpf->setValue(300);
    tick();
    QCOMPARE(m_device->lpfFreq(CH_MIC_A), 300);
    QCOMPARE(m_device->lpfSlope(CH_MIC_A), 3);
    QTRY_COMPARE(emulator.receivedCount(CODE_MIC_MODULE), 1);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_MIC_MODULE), 1);
    QCOMPARE(u8(emulator.lastCommand(CODE_MIC_MODULE).payload, 3), 3);
}

void tst_OutChannelPage::frequencyChangeKeepsTheSlope_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("fromGraph");
    QTest::addColumn<int>("moduleCode");

    QTest::newRow("surround L, typed") << 9 << false << CODE_SURROUND_MODULE;
    QTest::newRow("surround L, dragged") << 9 << true << CODE_SURROUND_MODULE;
    QTest::newRow("echo, typed") << 6 << false << 65;
    QTest::newRow("main L, dragged") << 7 << true << 81;
}

void tst_OutChannelPage::frequencyChangeKeepsTheSlope()
{
    QFETCH(int, channel);
    QFETCH(bool, fromGraph);
    QFETCH(int, moduleCode);

    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    // Microphone A's lists are left at Bessel 24 dB: lists this channel does not show.
    select(CH_MIC_A);
    auto *slope = find<QComboBox>("cbxHPFdB");
    focus(slope);
    slope->setCurrentIndex(2);
    QCOMPARE(m_device->hpfSlope(CH_MIC_A), 7);
    // The channel under test gets slope 5 in the model, without any combo change.
    m_device->setHpfSlope(channel, 5);

    select(channel);
    emulator.clearLog();
    if (fromGraph) {
        // The graph stores and sends the dragged frequency, then tells the page.
        m_device->setHpfFreq(channel, 120);
        m_device->notifyRefresh(EV_GRAPH_HPF_MOVED, 120, 0);
        m_device->sendHpfFreq(channel, 120);
    } else {
        auto *box = find<QSpinBox>("spbxOutHPFFreq");
        focus(box);
        box->setValue(120);
        tick();
    }
    QCOMPARE(m_device->hpfFreq(channel), 120);
    QCOMPARE(m_device->hpfSlope(channel), 5);
    QTRY_COMPARE(emulator.receivedCount(moduleCode), 1);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(moduleCode), 1);
    QCOMPARE(u8(emulator.lastCommand(moduleCode).payload, 3), 5);
}

void tst_OutChannelPage::resetRestoresDefaultBandsAndSendsThem_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("linkByte");
    // partner is the linked channel whose bands must also reset, and addressed is the channel that
    // the band commands and the checked program record belong to.
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("addressed");

    QTest::newRow("main R, linked") << 8 << ImageOffset::MAIN_LINK << 7 << 7;
    QTest::newRow("music R, linked") << 3 << ImageOffset::MUSIC_LINK << 2 << 3;
    QTest::newRow("subwoofer alone") << 4 << -1 << -1 << 4;
}

void tst_OutChannelPage::resetRestoresDefaultBandsAndSendsThem()
{
    QFETCH(int, channel);
    QFETCH(int, linkByte);
    QFETCH(int, partner);
    QFETCH(int, addressed);

    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    if (linkByte >= 0)
        programImage[linkByte] = 1;
    select(channel);
    const int bands = bandCount(channel);
    // Spoils every band of the channel and of its partner, if any, with a non-default word and
    // bypass, so that each reset field shows up as a change.
    for (int c : {channel, partner}) {
        if (c < 0)
            continue;
        for (int b = 0; b < bands; ++b) {
            m_device->setBandWordSilently(c, b, BandWord{300, 200, 5, 2});
            m_device->setBandBypass(c, b, 1);
        }
    }

    // Accepts the confirmation question when it appears inside click().
    ConfirmingCloser closer;
    find<QPushButton>("btnOutEQReset")->click();
    QCOMPARE(closer.titles, QStringList{QStringLiteral("复位")});
    // After the reset returns, the device reports busy state 0 and no override cursor is left set.
    QCOMPARE(m_device->busyState(), 0);
    QVERIFY(!QApplication::overrideCursor());

    // One band command per band of the channel, all addressed to the row's channel.
    QTRY_COMPARE(emulator.receivedCount(CODE_BAND), bands);
    for (int b = 0; b < bands; ++b) {
        // A reset band has the default frequency index for its position, gain 240 (0 dB), the
        // channel's default Q index and type 0, with bypass cleared.
        const BandWord expected{std::uint16_t(defaultBandFrequencyIndex(channel, b)), 240, defaultQIndex[channel], 0};
        QCOMPARE(m_device->bandWord(channel, b), expected);
        QCOMPARE(m_device->bandBypass(channel, b), 0);
        if (partner >= 0)
            QCOMPARE(m_device->bandWord(partner, b), expected);
        QCOMPARE(emulator.currentProgram().mid(kRecords[addressed].firstBand + 6 * b, 6), wordBytes(expected));
    }
    for (const devsim::ReceivedCommand &command : emulator.receivedCommands()) {
        if (command.code == CODE_BAND)
            QCOMPARE(u8(command.payload, 0), addressed);
    }
    if (channel == CH_MAIN_R) {
        // Main channels: 25 Hz .. 12.1 kHz as table indices, Q index 35.
        const int expected[] = {47, 83, 119, 155, 191, 227, 263, 299, 335, 367};
        for (int b = 0; b < 10; ++b)
            QCOMPARE(m_device->bandFreq(CH_MAIN_L, b), expected[b]);
    }
    QCOMPARE(find<QPushButton>("btnOutEQBypass")->isChecked(), false);
}

void tst_OutChannelPage::resetAnsweredNoChangesNothing()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    select(CH_MIC_A);
    m_device->setBandWordSilently(CH_MIC_A, 0, BandWord{300, 200, 5, 2});
    // The unchanged word and the zero band commands below show that no reset followed the closer's
    // answer.
    DialogCloser closer;
    find<QPushButton>("btnOutEQReset")->click();
    QCOMPARE(closer.count(), 1);
    QCOMPARE(closer.seen().first().text, QStringLiteral("需要复位所有的滤波器吗?"));
    QCOMPARE(m_device->bandWord(CH_MIC_A, 0), (BandWord{300, 200, 5, 2}));
    QCOMPARE(m_device->busyState(), 0);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_BAND), 0);
}

void tst_OutChannelPage::allBypassReachesDevice_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("linkByte");
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("addressed");

    // In the microphone row, channel 1 stores on both microphones, but the switch command and the
    // record are channel 0's.
    QTest::newRow("mic B, linked") << 1 << ImageOffset::MIC_LINK << 0 << 0;
    QTest::newRow("music R, linked") << 3 << ImageOffset::MUSIC_LINK << 2 << 2;
    QTest::newRow("reverb") << 11 << -1 << -1 << 11;
}

void tst_OutChannelPage::allBypassReachesDevice()
{
    QFETCH(int, channel);
    QFETCH(int, linkByte);
    QFETCH(int, partner);
    QFETCH(int, addressed);

    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    if (linkByte >= 0)
        programImage[linkByte] = 1;
    select(channel);
    m_events->events.clear();
    auto *button = find<QPushButton>("btnBypass");
    button->click();

    QCOMPARE(m_device->peqAllBypass(channel), 1);
    if (partner >= 0)
        QCOMPARE(m_device->peqAllBypass(partner), 1);
    // The curve event for the all-bypass comes once, with both arguments 0, whatever channel is
    // shown.
    QCOMPARE(m_events->count(EV_CURVES_CHANGED, 0, 0), 1);
    QTRY_COMPARE(emulator.receivedCount(CODE_EQ_SWITCH), 1);
    // EQ switch payload: a zero byte, the addressed channel, then the new state.
    QCOMPARE(emulator.lastCommand(CODE_EQ_SWITCH).payload, QByteArray("\x00", 1) + char(addressed) + char(1));
    QCOMPARE(u8(emulator.currentProgram(), kRecords[addressed].allBypass) & 1, 1);
    // The button's checked state follows once the change has come back to the page.
    QTRY_VERIFY(button->isChecked());

    button->click();
    QTRY_COMPARE(emulator.receivedCount(CODE_EQ_SWITCH), 2);
    QCOMPARE(m_device->peqAllBypass(channel), 0);
    QCOMPARE(u8(emulator.currentProgram(), kRecords[addressed].allBypass) & 1, 0);
}

void tst_OutChannelPage::linkButtonReachesDevice_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("linkByte");
    QTest::addColumn<int>("moduleCode");
    QTest::addColumn<int>("param");

    // param is the first payload byte of the link command, followed by the new link state.
    QTest::newRow("microphones") << 0 << ImageOffset::MIC_LINK << CODE_MIC_MODULE << 37;
    QTest::newRow("centre as a surround pair") << 5 << ImageOffset::SURROUND_LINK << CODE_CENTER_MODULE << 9;
}

void tst_OutChannelPage::linkButtonReachesDevice()
{
    QFETCH(int, channel);
    QFETCH(int, linkByte);
    QFETCH(int, moduleCode);
    QFETCH(int, param);

    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    programImage[linkByte] = 1;
    // Mode 1 pairs the centre with the subwoofer, so the link button shows for the centre row as
    // well.
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, 5, 1);
    select(channel);
    auto *button = find<QPushButton>("ButtonMicLink");
    QVERIFY(button->isVisible());
    QVERIFY(button->isChecked());

    button->click();
    // The click changes programImage at once, but the command waits for the next tick.
    QCOMPARE(int(programImage[linkByte]), 0);
    QCOMPARE(emulator.receivedCount(moduleCode), 0);
    tick();
    QTRY_COMPARE(emulator.receivedCount(moduleCode), 1);
    QCOMPARE(emulator.lastCommand(moduleCode).payload, QByteArray(1, char(param)) + QByteArray(1, '\0'));

    // Linked again: sent, then the device's settings are read back under a progress box.
    button->click();
    QCOMPARE(int(programImage[linkByte]), 1);
    tick();
    QTRY_COMPARE(emulator.receivedCount(moduleCode), 2);
    QCOMPARE(emulator.lastCommand(moduleCode).payload, QByteArray(1, char(param)) + QByteArray(1, '\1'));
    // Further passes while the settings are read back must not send the link command again.
    tick(3);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(moduleCode), 2);

    // The pair is linked for the all-bypass from the next click on.
    if (channel == CH_CENTER) {
        find<QPushButton>("btnBypass")->click();
        QCOMPARE(m_device->peqAllBypass(CH_SUB), 1);
    }
}

void tst_OutChannelPage::offlineLinkClickIsDroppedAndLaterSent()
{
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    programImage[ImageOffset::MIC_LINK] = 1;
    select(CH_MIC_B);
    auto *button = find<QPushButton>("ButtonMicLink");
    // Clicked while offline: programImage changes, but no command is queued for later.
    button->click();
    tick(2);
    connectDevice();
    tick(2);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_MIC_MODULE), 0);
    button->click();
    tick();
    QTRY_COMPARE(emulator.receivedCount(CODE_MIC_MODULE), 1);
    // 0x25 is 37, the microphone param from linkButtonReachesDevice_data, and the second byte is
    // the link state after the second click.
    QCOMPARE(emulator.lastCommand(CODE_MIC_MODULE).payload, QByteArray("\x25\x01", 2));
}

void tst_OutChannelPage::statusIsPolledEveryEleventhPass()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    select(CH_MAIN_L);
    // Ten passes ask nothing. The eleventh asks once, and the 22nd asks a second time.
    tick(10);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_READ_STATUS), 0);
    tick();
    QTRY_COMPARE(emulator.receivedCount(CODE_READ_STATUS), 1);
    tick(11);
    QTRY_COMPARE(emulator.receivedCount(CODE_READ_STATUS), 2);

    // While the USB link is lost the page asks nothing.
    appObject->m_usbLinkLost = 1;
    tick(22);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_READ_STATUS), 2);
}

void tst_OutChannelPage::channelLayoutFollowsTheChannel()
{
    // Visibility depends on the page's layout for the selected channel; no device is connected
    // here.
    const auto shown = [this](const char *name) { return find<QWidget>(name)->isVisible(); };
    select(CH_MUSIC_L);
    QVERIFY(!shown("widget_HighPass"));
    QVERIFY(!shown("widget_LowPass"));
    QVERIFY(!shown("ButtonMicLink"));
    QVERIFY(!shown("label_5"));
    QVERIFY(shown("widgetEQ_10"));
    QVERIFY(!shown("widgetEQ_11"));

    select(CH_CENTER);
    QVERIFY(shown("widget_HighPass"));
    QVERIFY(!shown("widget_LowPass"));
    QVERIFY(shown("cbxHPFdB_2"));
    QVERIFY(!shown("widgetEQ_4"));

    select(CH_SURROUND_R);
    QVERIFY(shown("cbxHPFdB_3"));
    QVERIFY(shown("cbxLPFdB_3"));
    QVERIFY(!shown("cbxHPFdB"));

    // Locked panel on the subwoofer's option bit covers its controls; not on microphone A.
    m_device->setDeviceParam(0, 1);
    m_device->setDeviceParam(2, 0x20);
    select(CH_SUB);
    tick();
    QVERIFY(shown("THR_ProgLock_par"));
    QVERIFY(shown("THR_ProgLock_parHLP"));
    QVERIFY(shown("THR_prog_Eq"));
    select(CH_MIC_A);
    tick();
    QVERIFY(!shown("THR_ProgLock_par"));
    QVERIFY(!shown("THR_prog_Eq"));

    // Automatic sing/dance mode covers the main pair's bands.
    programImage[ImageOffset::MANUAL_MODE] = 0;
    select(CH_MAIN_R);
    tick();
    QVERIFY(shown("THR_DanceAuto"));
    programImage[ImageOffset::MANUAL_MODE] = 1;
    tick();
    QVERIFY(!shown("THR_DanceAuto"));

    // A tick applies the switch to English to the labels and the combo lists.
    m_device->setChineseUi(false);
    tick();
    QCOMPARE(find<QLabel>("label_5")->text(), QStringLiteral("HP"));
    QCOMPARE(find<QPushButton>("btnBypass")->text(), QStringLiteral("All Bypass"));
    QCOMPARE(find<QComboBox>("cbxHPFSlope")->itemText(1), QStringLiteral("Butwrth"));
}

void tst_OutChannelPage::offlineEditsChangeOnlyTheModel()
{
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    select(CH_MAIN_L);
    edit(Edit::Freq, 0, 150);
    edit(Edit::GainSlider, 0, 250);
    // Nine passes store both offline edits in the model, and the emulator logs no command of any
    // code.
    tick(9);
    QCOMPARE(m_device->bandFreq(CH_MAIN_L, 0), 150);
    QCOMPARE(m_device->bandGain(CH_MAIN_L, 0), 250);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(), 0);
}

void tst_OutChannelPage::typeButtonClickedTwiceStaysChecked()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    select(CH_MIC_A);
    auto *lowShelf = find<QPushButton>("btnls12_3");
    // Makes band 3 a low shelf. Its peak button is released, and its Q box hides after the pass.
    lowShelf->click();
    QVERIFY(lowShelf->isChecked());
    QVERIFY(!find<QPushButton>("btnpeq_3")->isChecked());
    tick();
    QCOMPARE(m_device->bandType(CH_MIC_A, 2), 1);
    QVERIFY(!find<QSpinBox>("spbxOutEQQ_3")->isVisible()); // a shelf has no Q
    // A second click on the checked shelf keeps it checked and leaves the type as it is, so only
    // the first click's command is sent.
    lowShelf->click();
    QVERIFY(lowShelf->isChecked());
    tick(3);
    // The same type again is no change for the device.
    QTRY_COMPARE(emulator.receivedCount(CODE_BAND), 1);
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(CODE_BAND), 1);
}

void tst_OutChannelPage::stereoSurroundModeCopiesTheCentreIntoTheSubwoofer()
{
    connectDevice();
    devsim::DeviceEmulator &emulator = EmulatorFixture::usbDevice();
    programImage[ImageOffset::SURROUND_LINK] = 1;
    // Centre state set silently: all-bypass on and three distinct band words, so copying them into
    // the subwoofer is visible.
    m_device->setPeqAllBypass(CH_CENTER, 1);
    for (int b = 0; b < 3; ++b)
        m_device->setBandWordSilently(CH_CENTER, b, BandWord{std::uint16_t(250 + b), 260, 20, 0});
    select(CH_SUB);
    // Switching to mode 1 copies the centre's all-bypass and bands into the subwoofer in the model
    // only; the emulator logs nothing.
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, 5, 1);
    QCOMPARE(m_device->peqAllBypass(CH_SUB), 1);
    for (int b = 0; b < 3; ++b)
        QCOMPARE(m_device->bandWord(CH_SUB, b), m_device->bandWord(CH_CENTER, b));
    QVERIFY(find<QPushButton>("ButtonMicLink")->isVisible());
    QVERIFY(find<QPushButton>("ButtonMicLink")->isChecked());
    QVERIFY(!find<QWidget>("widget_HighPass")->isVisible());
    QTest::qWait(50);
    QCOMPARE(emulator.receivedCount(), 0);

    // Back to centre and subwoofer: the filters return, the link button goes.
    m_device->notifyRefresh(EV_SUB_MODE_CHANGED, 5, 0);
    QVERIFY(find<QWidget>("widget_HighPass")->isVisible());
    QVERIFY(!find<QPushButton>("ButtonMicLink")->isVisible());
}

void tst_OutChannelPage::noProgressWindowAppearsByItself()
{
    // Longer than a progress dialog's own wait before it shows itself.
    QTest::qWait(4500);
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QProgressDialog *>(window) || !window->isVisible(), "a progress window showed up");
}

// QTEST_MAIN creates the QApplication the page needs, and the moc include is needed because the
// Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(tst_OutChannelPage)
#include "tst_outchannelpage.moc"

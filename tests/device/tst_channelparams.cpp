/*
 * Unit tests for CLocalDevice's per-channel parameter storage. Each test builds a fresh device
 * over a zeroed program image and attaches a ProbePage that records every announcement. It then
 * drives setters and compares the getters and the recorded event list against expected values. Two
 * name-keyed tables, kFields and kOperations, let data-driven tests run one check over many
 * setters; field() and runOperation() look them up by the string a data row carries. The tests
 * cover the sing/dance record split (only output channels keep a separate dance record),
 * stereo-link partners, frequency, gain and Q limits, the band-word type byte, which calls
 * announce, reset and copy defaults, and what happens to channels and bands out of range.
 */
#include "device/CLocalDevice.h"
#include "device/PageEvents.h"
#include "device/ProgramImage.h"
#include "support/ModelHelpers.h"
#include "support/ProbePage.h"

#include <QtTest>

#include <memory>

namespace {

// Formats an expected announcement with ProbePage's own formatter, so an expected QStringList
// compares equal to m_page.events(). Arguments left out default to 0, as in ev(EV_BAND_CHANGED).
QString ev(int cmd, int arg1 = 0, int arg2 = 0)
{
    return ProbePage::eventText(cmd, arg1, arg2);
}

// Channels that keep a separate dance-mode record: 4, 5 and 7 to 10 (subwoofer, centre, main L/R,
// surround L/R in the data rows below). Channels 0 to 3, 6 and 11 have one record shared by both
// modes, which is why many expectations branch on this.
bool isOutput(int channel)
{
    return channel == 4 || channel == 5 || (channel >= 7 && channel <= 10);
}

// One single-value channel field: how to write it, how to read it back, whether it lives
// in the bank of the current mode and whether a linked partner is written too.
struct FieldAccess
{
    // Matched against data-row strings by field(); if two entries shared a name, the first would
    // always win.
    const char *name;
    // Captureless lambda converted to a plain function pointer; band-based setters are pinned to
    // band 1.
    void (*set)(CLocalDevice &, int channel, int value);
    int (*get)(CLocalDevice &, int channel);
    // True when the value is stored per mode on output channels, so a write made in dance mode
    // leaves the sing-mode value unchanged there (checked by fieldLivesInItsBank).
    bool bank;
    // True when, with stereo link on, the setter also writes the same value to
    // linkPartner(channel) (checked by linkAwareFieldsWritePartner).
    bool linked;
};

// The Direct filter setters read back through the same getters as the plain ones, so both kinds
// are checked against the same stored value. fieldLivesInItsBank writes 7 through every entry and
// resetChannelSetsBothRecords writes 3, so each entry here must store those values on channels 2
// and 7 without limiting them.
const FieldAccess kFields[] = {
    {"setChannelSetting1", [](CLocalDevice &m, int c, int v) { m.setChannelSetting1(c, v); },
     [](CLocalDevice &m, int c) { return m.channelSetting1(c); }, true, true},
    {"setChannelSetting2", [](CLocalDevice &m, int c, int v) { m.setChannelSetting2(c, v); },
     [](CLocalDevice &m, int c) { return m.channelSetting2(c); }, true, false},
    {"setChannelSetting3", [](CLocalDevice &m, int c, int v) { m.setChannelSetting3(c, v); },
     [](CLocalDevice &m, int c) { return m.channelSetting3(c); }, true, true},
    {"setChannelSetting4", [](CLocalDevice &m, int c, int v) { m.setChannelSetting4(c, v); },
     [](CLocalDevice &m, int c) { return m.channelSetting4(c); }, false, true},
    {"setChannelSetting5", [](CLocalDevice &m, int c, int v) { m.setChannelSetting5(c, v); },
     [](CLocalDevice &m, int c) { return m.channelSetting5(c); }, false, false},
    {"setChannelDelay", [](CLocalDevice &m, int c, int v) { m.setChannelDelay(c, v); },
     [](CLocalDevice &m, int c) { return m.channelDelay(c); }, false, false},
    {"setHpfFreq", [](CLocalDevice &m, int c, int v) { m.setHpfFreq(c, v); },
     [](CLocalDevice &m, int c) { return m.hpfFreq(c); }, true, false},
    {"setHpfSlope", [](CLocalDevice &m, int c, int v) { m.setHpfSlope(c, v); },
     [](CLocalDevice &m, int c) { return m.hpfSlope(c); }, true, false},
    {"setLpfFreq", [](CLocalDevice &m, int c, int v) { m.setLpfFreq(c, v); },
     [](CLocalDevice &m, int c) { return m.lpfFreq(c); }, true, false},
    {"setLpfSlope", [](CLocalDevice &m, int c, int v) { m.setLpfSlope(c, v); },
     [](CLocalDevice &m, int c) { return m.lpfSlope(c); }, true, false},
    {"setHpfFreqDirect", [](CLocalDevice &m, int c, int v) { m.setHpfFreqDirect(c, v); },
     [](CLocalDevice &m, int c) { return m.hpfFreq(c); }, true, false},
    {"setHpfSlopeDirect", [](CLocalDevice &m, int c, int v) { m.setHpfSlopeDirect(c, v); },
     [](CLocalDevice &m, int c) { return m.hpfSlope(c); }, true, false},
    {"setLpfFreqDirect", [](CLocalDevice &m, int c, int v) { m.setLpfFreqDirect(c, v); },
     [](CLocalDevice &m, int c) { return m.lpfFreq(c); }, true, false},
    {"setLpfSlopeDirect", [](CLocalDevice &m, int c, int v) { m.setLpfSlopeDirect(c, v); },
     [](CLocalDevice &m, int c) { return m.lpfSlope(c); }, true, false},
    {"setChannelVolume", [](CLocalDevice &m, int c, int v) { m.setChannelVolume(c, v); },
     [](CLocalDevice &m, int c) { return m.channelVolume(c); }, false, false},
    {"setEqMode", [](CLocalDevice &m, int c, int v) { m.setEqMode(c, v); },
     [](CLocalDevice &m, int c) { return m.eqMode(c); }, true, false},
    {"setPeqAllBypass", [](CLocalDevice &m, int c, int v) { m.setPeqAllBypass(c, v); },
     [](CLocalDevice &m, int c) { return m.peqAllBypass(c); }, true, false},
    {"setChannelSwitch", [](CLocalDevice &m, int c, int v) { m.setChannelSwitch(c, v); },
     [](CLocalDevice &m, int c) { return m.channelSwitch(c); }, false, false},
    {"setCompRatio", [](CLocalDevice &m, int c, int v) { m.setCompRatio(c, v); },
     [](CLocalDevice &m, int c) { return m.compRatio(c); }, false, true},
    {"setCompSetting1", [](CLocalDevice &m, int c, int v) { m.setCompSetting1(c, v); },
     [](CLocalDevice &m, int c) { return m.compSetting1(c); }, false, true},
    {"setCompThreshold", [](CLocalDevice &m, int c, int v) { m.setCompThreshold(c, v); },
     [](CLocalDevice &m, int c) { return m.compThreshold(c); }, false, true},
    {"setCompSetting2", [](CLocalDevice &m, int c, int v) { m.setCompSetting2(c, v); },
     [](CLocalDevice &m, int c) { return m.compSetting2(c); }, false, true},
    {"setCompKnee", [](CLocalDevice &m, int c, int v) { m.setCompKnee(c, v); },
     [](CLocalDevice &m, int c) { return m.compKnee(c); }, false, false},
    {"setBandQ", [](CLocalDevice &m, int c, int v) { m.setBandQ(c, 1, v); },
     [](CLocalDevice &m, int c) { return m.bandQ(c, 1); }, true, true},
    {"setBandBypass", [](CLocalDevice &m, int c, int v) { m.setBandBypass(c, 1, v); },
     [](CLocalDevice &m, int c) { return m.bandBypass(c, 1); }, true, false},
};

// Linear search by name. An unknown name ends the run through qFatal instead of returning, so a
// misspelled data row fails at once rather than testing the wrong field.
const FieldAccess &field(const QString &name)
{
    for (const FieldAccess &f : kFields) {
        if (name == QLatin1String(f.name))
            return f;
    }
    qFatal("no field %s", qPrintable(name));
}

// Operations whose announcements a test compares, all on main L band 0 unless named.
struct Operation
{
    // Name used as the data-row key in setterEvents.
    const char *name;
    // Performs exactly one call with fixed arguments, so the events it leaves on the page can be
    // compared.
    void (*run)(CLocalDevice &);
};

// Channel 7 is main L, which has a dance record, and channel 2 is music L, which has not. The two
// setGeqGainBothBanks rows contrast those cases: only the first announces. setBandQ here runs with
// stereo link off, hence "unlinked".
const Operation kOperations[] = {
    {"setHpfFreq", [](CLocalDevice &m) { m.setHpfFreq(7, 100); }},
    {"setHpfSlope", [](CLocalDevice &m) { m.setHpfSlope(7, 4); }},
    {"setLpfFreq", [](CLocalDevice &m) { m.setLpfFreq(7, 300); }},
    {"setLpfFreqDirect", [](CLocalDevice &m) { m.setLpfFreqDirect(7, 300); }},
    {"setLpfSlope", [](CLocalDevice &m) { m.setLpfSlope(7, 4); }},
    {"setLpfSlopeDirect", [](CLocalDevice &m) { m.setLpfSlopeDirect(7, 4); }},
    {"setHpfFreqDirect", [](CLocalDevice &m) { m.setHpfFreqDirect(7, 100); }},
    {"setHpfSlopeDirect", [](CLocalDevice &m) { m.setHpfSlopeDirect(7, 4); }},
    {"setChannelSetting1", [](CLocalDevice &m) { m.setChannelSetting1(7, 4); }},
    {"setChannelDelay", [](CLocalDevice &m) { m.setChannelDelay(7, 4); }},
    {"setCompRatio", [](CLocalDevice &m) { m.setCompRatio(7, 4); }},
    {"setEqMode", [](CLocalDevice &m) { m.setEqMode(7, 1); }},
    {"setBandFreq", [](CLocalDevice &m) { m.setBandFreq(7, 0, 100); }},
    {"setBandGain", [](CLocalDevice &m) { m.setBandGain(7, 0, 250, false); }},
    {"setBandGainNoSend", [](CLocalDevice &m) { m.setBandGainNoSend(7, 0, 250, true); }},
    {"setGeqGainNoSend", [](CLocalDevice &m) { m.setGeqGainNoSend(7, 0, 250); }},
    {"setGeqGain", [](CLocalDevice &m) { m.setGeqGain(7, 0, 250); }},
    {"setGeqGainNotify", [](CLocalDevice &m) { m.setGeqGainNotify(7, 0, 250); }},
    {"setGeqGainBothBanks output", [](CLocalDevice &m) { m.setGeqGainBothBanks(7, 0, 250, 260); }},
    {"setGeqGainBothBanks music", [](CLocalDevice &m) { m.setGeqGainBothBanks(2, 0, 250, 260); }},
    {"setBandQ unlinked", [](CLocalDevice &m) { m.setBandQ(7, 0, 5); }},
    {"setBandType", [](CLocalDevice &m) { m.setBandType(7, 0, 1); }},
    {"setBandBypass", [](CLocalDevice &m) { m.setBandBypass(7, 0, 1); }},
    {"setBand", [](CLocalDevice &m) { m.setBand(7, 0, 100, 250, 5); }},
    {"setBandWordSilently",
     [](CLocalDevice &m) {
         // BandWord fields are frequency, gain, Q and type byte, in that order; the type byte
         // carries the type in its low bits and the bypass flag in 0x10.
         m.setBandWordSilently(7, 0, BandWord{100, 250, 5, 1});
     }},
    {"setBandWord",
     [](CLocalDevice &m) {
         m.setBandWord(7, 0, BandWord{100, 250, 5, 1});
     }},
    {"setBandWordBothBanks",
     [](CLocalDevice &m) {
         // The second word belongs to the dance record; it is left empty here because setterEvents
         // only checks that one EV_BAND_CHANGED is sent.
         m.setBandWordBothBanks(7, 0, BandWord{100, 250, 5, 1}, BandWord{});
     }},
    {"selectChannel", [](CLocalDevice &m) { m.selectChannel(5); }},
    {"selectBand", [](CLocalDevice &m) { m.selectBand(3); }},
    {"resetPeq", [](CLocalDevice &m) { m.resetPeq(9); }},
    {"clampBandGains", [](CLocalDevice &m) { m.clampBandGains(7); }},
    {"copySingToDance", [](CLocalDevice &m) { m.copySingToDance(0); }},
    {"setDanceMode", [](CLocalDevice &m) { m.setDanceMode(1); }},
};

// Runs the first entry whose name matches and returns at once; an unknown name aborts through
// qFatal.
void runOperation(CLocalDevice &model, const QString &name)
{
    for (const Operation &op : kOperations) {
        if (name == QLatin1String(op.name)) {
            op.run(model);
            return;
        }
    }
    qFatal("no operation %s", qPrintable(name));
}

} // namespace

// Each X_data/X slot pair is a Qt Test data-driven test: the _data slot adds rows and QTest runs X
// once per row, with QFETCH reading the row's columns. init and cleanup run around every row, so
// each row gets a fresh device.
class TestChannelParams : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bankRuleFollowsModeOnEveryCall_data();
    void bankRuleFollowsModeOnEveryCall();
    void fieldLivesInItsBank_data();
    void fieldLivesInItsBank();
    void linkAwareFieldsWritePartner_data();
    void linkAwareFieldsWritePartner();
    void linkPartner_data();
    void linkPartner();
    void bandQAnnouncesOnlyWhenPartnerWritten_data();
    void bandQAnnouncesOnlyWhenPartnerWritten();

    void setBandFreqLimitsByType_data();
    void setBandFreqLimitsByType();
    void setHpfFreqDirectLimitsSubwoofer_data();
    void setHpfFreqDirectLimitsSubwoofer();
    void setBandTypeEffects_data();
    void setBandTypeEffects();
    void gainsCappedAndClampedToEqMaximum_data();
    void gainsCappedAndClampedToEqMaximum();
    void gainSetterClampsEveryBandOfChannel();
    void geqGainClampsOnlyWhenSingRecordWritten();
    void geqGainBothBanksOnOutputChannelsOnly_data();
    void geqGainBothBanksOnOutputChannelsOnly();

    void bandWordLimitsAndType_data();
    void bandWordLimitsAndType();
    void bandWordBothBanksSplitsRecords();
    void bandWordBypassBit_data();
    void bandWordBypassBit();

    void setterEvents_data();
    void setterEvents();
    void slopeSettersStoreAgainAfterAnnouncing_data();
    void slopeSettersStoreAgainAfterAnnouncing();
    void pagesSeeStoredValueWhenAnnounced();

    void constructionGivesDefaultBandFrequencies_data();
    void constructionGivesDefaultBandFrequencies();
    void resetPeqResetsBankBandsOfChannel_data();
    void resetPeqResetsBankBandsOfChannel();
    void resetChannelSetsBothRecords_data();
    void resetChannelSetsBothRecords();
    void copySingToDanceRecords_data();
    void copySingToDanceRecords();

    void eqSwitchWritesSingRecord_data();
    void eqSwitchWritesSingRecord();
    void channelsAndBandsOutsideRecordsAreIgnored();

private:
    // Created in init and destroyed in cleanup, so no stored value carries over from one row to
    // the next.
    std::unique_ptr<CLocalDevice> m_model;
    // Reused across rows; init clears its recorded events and removes any onRefresh handler a
    // previous row installed.
    ProbePage m_page;
};

void TestChannelParams::init()
{
    // Zero the shared program image before constructing the device, so every row starts from the
    // same bytes whatever an earlier row left there.
    programImage.fill(0);
    m_model = std::make_unique<CLocalDevice>();
    m_page.clear();
    m_page.onRefresh = nullptr;
    // Attaching after construction means only calls made by the test body can reach the page's
    // event list.
    m_model->attach(&m_page);
}

void TestChannelParams::cleanup()
{
    // The page outlives the device, which is destroyed here after every row.
    m_model.reset();
}

void TestChannelParams::bankRuleFollowsModeOnEveryCall_data()
{
    QTest::addColumn<int>("channel");
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        QTest::addRow("channel %d", channel) << channel;
}

// Checks that the current mode is read on every getter call, not fixed when the value was written.
// Switching modes back and forth must flip what hpfFreq returns on output channels and leave it
// unchanged on the others.
void TestChannelParams::bankRuleFollowsModeOnEveryCall()
{
    QFETCH(int, channel);
    CLocalDevice &m = *m_model;
    // Read in sing mode before any write, so this is the constructed default.
    const int singValue = m.hpfFreq(channel);

    m.setDanceMode(1);
    m.setHpfFreq(channel, 200);
    QCOMPARE(m.hpfFreq(channel), 200);

    m.setDanceMode(0);
    // Example: on channel 7 the sing record never saw the 200 and still returns singValue. On
    // channel 2 there is one record, so the dance-mode write of 200 is visible in sing mode too.
    QCOMPARE(m.hpfFreq(channel), isOutput(channel) ? singValue : 200);
    m.setDanceMode(1);
    QCOMPARE(m.hpfFreq(channel), 200);
}

void TestChannelParams::fieldLivesInItsBank_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("channel");
    for (const FieldAccess &f : kFields) {
        for (int channel : {2, 7})
            QTest::addRow("%s on %d", f.name, channel) << QString::fromLatin1(f.name) << channel;
    }
}

void TestChannelParams::fieldLivesInItsBank()
{
    QFETCH(QString, field);
    QFETCH(int, channel);
    const FieldAccess &f = ::field(field);
    CLocalDevice &m = *m_model;

    const int singBefore = f.get(m, channel);
    // The value 7 must differ from the default, or the sing/dance comparison below could pass with
    // no split at all.
    QVERIFY(singBefore != 7);
    m.setDanceMode(1);
    f.set(m, channel, 7);
    m.setDanceMode(0);
    // Only fields flagged bank, on output channels, have a separate sing value. Example:
    // setHpfFreq on channel 7 still reads singBefore, while setChannelSetting4 (bank false) on
    // channel 7 reads 7 in sing mode.
    const bool danceRecord = f.bank && isOutput(channel);
    QCOMPARE(f.get(m, channel), danceRecord ? singBefore : 7);
    m.setDanceMode(1);
    QCOMPARE(f.get(m, channel), 7);
}

void TestChannelParams::linkAwareFieldsWritePartner_data()
{
    QTest::addColumn<QString>("field");
    for (const FieldAccess &f : kFields)
        QTest::newRow(f.name) << QString::fromLatin1(f.name);
}

void TestChannelParams::linkAwareFieldsWritePartner()
{
    QFETCH(QString, field);
    const FieldAccess &f = ::field(field);
    CLocalDevice &m = *m_model;
    setLinkMode(m, 1); // main R's partner is mic A
    // Read before any write so both the unlinked case and fields that ignore the link can be
    // compared against it.
    const int partnerBefore = f.get(m, 0);

    // With stereo link off, no field may touch the partner.
    m.setStereoLink(0);
    f.set(m, 8, 3);
    QCOMPARE(f.get(m, 8), 3);
    QCOMPARE(f.get(m, 0), partnerBefore);

    // With stereo link on, only fields flagged linked copy 5 onto channel 0; the rest leave it at
    // partnerBefore. All writes here happen in sing mode.
    m.setStereoLink(1);
    f.set(m, 8, 5);
    QCOMPARE(f.get(m, 8), 5);
    QCOMPARE(f.get(m, 0), f.linked ? 5 : partnerBefore);
}

void TestChannelParams::linkPartner_data()
{
    // -1 in the partner column means the channel has no partner in that link mode.
    QTest::addColumn<int>("linkMode");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("partner");
    // In mode 1, channels 0 to 5 pair up both ways (0 with 3, 1 with 4, 2 with 5). Channels 6 to 9
    // point into that group without being pointed back to: 6 names 2, but 2 names 5. Channels 10
    // and 11 have no partner.
    const int mode1[CHANNEL_COUNT] = {3, 4, 5, 0, 1, 2, 2, 3, 0, 1, -1, -1};
    // In mode 0, only the two input pairs 0/2 and 1/3 are linked.
    const int mode0[CHANNEL_COUNT] = {2, 3, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        QTest::addRow("mode 1 channel %d", channel) << 1 << channel << mode1[channel];
        QTest::addRow("mode 0 channel %d", channel) << 0 << channel << mode0[channel];
    }
    // Mode 2 is sampled on channel 0 only. The rows after it check channels past both ends of the
    // range in modes 1 and 0.
    QTest::newRow("mode 2 has no partners") << 2 << 0 << -1;
    QTest::newRow("mode 1 channel 12") << 1 << 12 << -1;
    QTest::newRow("mode 1 channel -1") << 1 << -1 << -1;
    QTest::newRow("mode 0 channel 12") << 0 << 12 << -1;
    QTest::newRow("mode 0 channel -6") << 0 << -6 << -1;
}

void TestChannelParams::linkPartner()
{
    QFETCH(int, linkMode);
    QFETCH(int, channel);
    QFETCH(int, partner);
    setLinkMode(*m_model, linkMode);
    QCOMPARE(m_model->linkPartner(channel), partner);
}

void TestChannelParams::bandQAnnouncesOnlyWhenPartnerWritten_data()
{
    QTest::addColumn<int>("stereoLink");
    QTest::addColumn<int>("linkMode");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("partner");
    QTest::newRow("linked, partner") << 1 << 1 << 8 << 0;
    QTest::newRow("linked, mode 0 partner") << 1 << 0 << 2 << 0;
    QTest::newRow("linked, no partner") << 1 << 0 << 8 << -1;
    QTest::newRow("not linked") << 0 << 1 << 8 << -1;
}

void TestChannelParams::bandQAnnouncesOnlyWhenPartnerWritten()
{
    QFETCH(int, stereoLink);
    QFETCH(int, linkMode);
    QFETCH(int, channel);
    QFETCH(int, partner);
    CLocalDevice &m = *m_model;
    setLinkMode(m, linkMode);
    m.setStereoLink(stereoLink);
    // Clear whatever the link setup recorded, so only events caused by setBandQ are compared.
    m_page.clear();

    m.setBandQ(channel, 2, 17);
    QCOMPARE(m.bandQ(channel, 2), 17);
    // One EV_BAND_CHANGED is expected exactly when the partner copy was made. A linked channel
    // with no partner in the current mode (channel 8 in mode 0) stays silent, like an unlinked
    // write.
    if (partner >= 0) {
        QCOMPARE(m.bandQ(partner, 2), 17);
        QCOMPARE(m_page.events(), QStringList{ev(EV_BAND_CHANGED)});
    } else {
        QCOMPARE(m_page.events(), QStringList{});
    }
}

void TestChannelParams::setBandFreqLimitsByType_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("stored");
    // The row names give the limits: 382 is the 16 kHz ceiling of a low shelf and 238 is 1 kHz. On
    // the subwoofer (4), a low shelf is capped at 238 and a high shelf is raised to 238 instead of
    // the usual 65 floor.
    QTest::newRow("low shelf above 16 kHz") << 7 << 1 << 400 << 382;
    QTest::newRow("low shelf on sub above 1 kHz") << 4 << 1 << 400 << 238;
    QTest::newRow("low shelf on sub at 1 kHz") << 4 << 1 << 238 << 238;
    QTest::newRow("low shelf in range") << 7 << 1 << 200 << 200;
    QTest::newRow("high shelf below 35.1 Hz") << 7 << 2 << 10 << 65;
    QTest::newRow("high shelf on sub below 1 kHz") << 4 << 2 << 10 << 238;
    QTest::newRow("high shelf in range") << 7 << 2 << 300 << 300;
    QTest::newRow("high shelf on sub above 1 kHz") << 4 << 2 << 300 << 300;
    // Type 3 has a floor of 367 on every channel, the subwoofer included; peaking (0) and type 5
    // are not limited at all.
    QTest::newRow("type 3 below 12.1 kHz") << 7 << 3 << 300 << 367;
    QTest::newRow("type 3 on sub below 12.1 kHz") << 4 << 3 << 300 << 367;
    QTest::newRow("type 3 in range") << 7 << 3 << 390 << 390;
    QTest::newRow("peaking unlimited high") << 7 << 0 << 400 << 400;
    QTest::newRow("peaking unlimited low") << 4 << 0 << 0 << 0;
    QTest::newRow("type 5 unlimited") << 7 << 5 << 10 << 10;
}

void TestChannelParams::setBandFreqLimitsByType()
{
    QFETCH(int, channel);
    QFETCH(int, type);
    QFETCH(int, frequency);
    QFETCH(int, stored);
    CLocalDevice &m = *m_model;
    // Set the type on bands 0 and 1 first, so setBandFreq and setBand each apply that type's
    // limits to the same input.
    m.setBandType(channel, 0, type);
    m.setBandType(channel, 1, type);

    m.setBandFreq(channel, 0, frequency);
    QCOMPARE(m.bandFreq(channel, 0), stored);
    // setBand must apply the same frequency limit as setBandFreq; gain 240 and Q 3 are incidental.
    m.setBand(channel, 1, frequency, 240, 3);
    QCOMPARE(m.bandFreq(channel, 1), stored);
}

void TestChannelParams::setHpfFreqDirectLimitsSubwoofer_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("stored");
    QTest::newRow("sub above 1 kHz") << 4 << 300 << 238;
    QTest::newRow("sub below 1 kHz") << 4 << 100 << 100;
    QTest::newRow("centre unlimited") << 5 << 300 << 300;
}

void TestChannelParams::setHpfFreqDirectLimitsSubwoofer()
{
    QFETCH(int, channel);
    QFETCH(int, frequency);
    QFETCH(int, stored);
    // Only the Direct setter caps the subwoofer high-pass at 238. The plain setHpfFreq then stores
    // the same input unchanged, so both paths are compared on one channel in one row.
    m_model->setHpfFreqDirect(channel, frequency);
    QCOMPARE(m_model->hpfFreq(channel), stored);
    m_model->setHpfFreq(channel, frequency);
    QCOMPARE(m_model->hpfFreq(channel), frequency);
}

void TestChannelParams::setBandTypeEffects_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("frequencyAfter");
    QTest::addColumn<int>("gainAfter");
    QTest::newRow("peaking keeps frequency, 0 dB") << 0 << 300 << 300 << 240;
    QTest::newRow("low shelf lowers to 1 kHz") << 1 << 300 << 238 << 240;
    QTest::newRow("low shelf below 1 kHz") << 1 << 100 << 100 << 240;
    QTest::newRow("high shelf raises to 1 kHz") << 2 << 100 << 238 << 240;
    QTest::newRow("high shelf above 1 kHz") << 2 << 300 << 300 << 240;
    QTest::newRow("type 3 moves to 16 kHz, gain kept") << 3 << 300 << 382 << 330;
    QTest::newRow("type 3 from above") << 3 << 390 << 382 << 330;
    QTest::newRow("other type changes nothing more") << 4 << 300 << 300 << 330;
}

void TestChannelParams::setBandTypeEffects()
{
    QFETCH(int, type);
    QFETCH(int, frequency);
    QFETCH(int, frequencyAfter);
    QFETCH(int, gainAfter);
    CLocalDevice &m = *m_model;
    m.setSetupByte(23, 60); // main L/R may reach +12 dB
    // Start above the 240 gain that the shelf and peaking rows reset to, so the rows can show
    // which types change gain; 330 fits under the +12 dB maximum set above.
    m.setBand(7, 2, frequency, 330, 7);
    m_page.clear();

    // Peaking and both shelves set gain to 240 and move the frequency into the shelf's range. Type
    // 3 moves it to 382 from below or above and keeps the gain. Type 4 changes only the type. Q 7
    // survives every case, and exactly one EV_BAND_CHANGED is sent.
    m.setBandType(7, 2, type);
    QCOMPARE(m.bandType(7, 2), type);
    QCOMPARE(m.bandFreq(7, 2), frequencyAfter);
    QCOMPARE(m.bandGain(7, 2), gainAfter);
    QCOMPARE(m.bandQ(7, 2), 7);
    QCOMPARE(m_page.events(), QStringList{ev(EV_BAND_CHANGED)});
}

void TestChannelParams::gainsCappedAndClampedToEqMaximum_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("systemParam");
    QTest::addColumn<int>("eqMaximum");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("stored");
    // The same six cases run through each gain path. Each row pairs a channel with the setup byte
    // that holds its EQ maximum: 28 for channel 0, 23 for channel 7, 24 for channel 9 and 26 for
    // channel 4.
    for (const char *setter : {"band gain", "geq gain", "geq no send"}) {
        const QString s = QString::fromLatin1(setter);
        // Worked from the row names: a maximum of 60 allows +12 dB, so 355 is kept; 20 allows +8
        // dB, so 355 becomes 320; 0 means +6 dB, so 350 becomes 300.
        QTest::addRow("%s: +12 dB maximum keeps 355", setter) << s << 0 << 28 << 60 << 355 << 355;
        QTest::addRow("%s: +8 dB maximum lowers 355", setter) << s << 0 << 28 << 20 << 355 << 320;
        QTest::addRow("%s: above 360 capped", setter) << s << 0 << 28 << 60 << 500 << 360;
        // 380 is first capped at 360, even though a maximum of 100 would let it through.
        QTest::addRow("%s: cap before a higher maximum", setter) << s << 7 << 23 << 100 << 380 << 360;
        QTest::addRow("%s: maximum 0 is +6 dB", setter) << s << 9 << 24 << 0 << 350 << 300;
        QTest::addRow("%s: below maximum", setter) << s << 4 << 26 << 20 << 200 << 200;
    }
    // setBand skips the 360 cap, so 380 is kept under maximum 100, but it still clamps to the EQ
    // maximum (355 to 320).
    QTest::newRow("setBand is not capped at 360") << "band" << 7 << 23 << 100 << 380 << 380;
    QTest::newRow("setBand clamps to the maximum") << "band" << 0 << 28 << 20 << 355 << 320;
}

void TestChannelParams::gainsCappedAndClampedToEqMaximum()
{
    QFETCH(QString, setter);
    QFETCH(int, channel);
    QFETCH(int, systemParam);
    QFETCH(int, eqMaximum);
    QFETCH(int, gain);
    QFETCH(int, stored);
    CLocalDevice &m = *m_model;
    // Set the maximum before writing, so each setter sees it at write time.
    m.setSetupByte(static_cast<unsigned char>(systemParam), static_cast<unsigned char>(eqMaximum));

    // Covers setBandGain and setBandGainNoSend with their last argument false; each must store the
    // same limited value.
    if (setter == QLatin1String("band gain")) {
        m.setBandGain(channel, 1, gain, false);
        QCOMPARE(m.bandGain(channel, 1), stored);
        m.setBandGainNoSend(channel, 2, gain, false);
        QCOMPARE(m.bandGain(channel, 2), stored);
    } else if (setter == QLatin1String("geq gain")) {
        // With the last argument true, setBandGain writes the GEQ gain instead and leaves the band
        // gain at its default of 240.
        m.setBandGain(channel, 1, gain, true);
        QCOMPARE(m.geqGain(channel, 1), stored);
        QCOMPARE(m.bandGain(channel, 1), 240);
    } else if (setter == QLatin1String("geq no send")) {
        // Three GEQ setters on three different bands, so one setter's clamping does not hide
        // another's.
        m.setGeqGainNoSend(channel, 1, gain);
        QCOMPARE(m.geqGain(channel, 1), stored);
        m.setGeqGain(channel, 2, gain);
        QCOMPARE(m.geqGain(channel, 2), stored);
        m.setGeqGainNotify(channel, 0, gain);
        QCOMPARE(m.geqGain(channel, 0), stored);
    } else {
        // setBand has its own cap rules (see the last two data rows), so it is checked through
        // bandGain with frequency 100 and Q 4.
        m.setBand(channel, 1, 100, gain, 4);
        QCOMPARE(m.bandGain(channel, 1), stored);
    }
}

void TestChannelParams::gainSetterClampsEveryBandOfChannel()
{
    CLocalDevice &m = *m_model;
    // Words are stored without the EQ maximum; the next gain setter brings every band of
    // the channel, in both gain kinds, under it.
    for (int band = 0; band < 11; ++band)
        m.setBandWordSilently(7, band, BandWord{100, 360, 5, 0});
    // Raise the main L/R maximum to +12 dB so the 360 GEQ writes are kept as written.
    m.setSetupByte(23, 60);
    for (int band = 0; band < 10; ++band)
        m.setGeqGainNoSend(7, band, 360);
    m.setSetupByte(23, 40); // lowers channels 7 and 8 to 340 at once
    // The setup write alone lowered both the band gain stored by the silent word and the GEQ gain.
    QCOMPARE(m.bandGain(7, 4), 340);
    QCOMPARE(m.geqGain(7, 4), 340);

    // Put 360 back silently; writing a setup byte of another group must not clamp main L.
    m.setBandWordSilently(7, 4, BandWord{100, 360, 5, 0});
    m.setSetupByte(29, 0); // another group: main L is left alone
    QCOMPARE(m.bandGain(7, 4), 360);

    // A gain setter on the channel clamps every other band under the current maximum (340), while
    // the band it writes takes 200.
    m.setBandGain(7, 0, 200, false);
    for (int band = 1; band < 10; ++band)
        QCOMPARE(m.bandGain(7, band), 340);
    QCOMPARE(m.bandGain(7, 0), 200);
    QCOMPARE(m.bandGain(7, 10), 360); // past main L's ten bands
}

void TestChannelParams::geqGainClampsOnlyWhenSingRecordWritten()
{
    CLocalDevice &m = *m_model;
    m.setBandWordSilently(7, 3, BandWord{100, 350, 5, 0}); // sing record, above the +6 dB maximum
    m.setDanceMode(1);
    // In dance mode this GEQ write goes to the dance record and keeps 350 although the maximum is
    // +6 dB. Sing band 3 is not clamped either.
    m.setGeqGainNoSend(7, 1, 350);
    QCOMPARE(m.geqGain(7, 1), 350);
    m.setDanceMode(0);
    QCOMPARE(m.bandGain(7, 3), 350);

    // The same write in sing mode clamps both the GEQ value and the other sing band to 300.
    m.setGeqGainNoSend(7, 1, 350);
    QCOMPARE(m.geqGain(7, 1), 300);
    QCOMPARE(m.bandGain(7, 3), 300);
}

void TestChannelParams::geqGainBothBanksOnOutputChannelsOnly_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("stored");
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        QTest::addRow("channel %d", channel) << channel << isOutput(channel);
}

void TestChannelParams::geqGainBothBanksOnOutputChannelsOnly()
{
    QFETCH(int, channel);
    QFETCH(bool, stored);
    CLocalDevice &m = *m_model;
    m_page.clear();

    // The first value reaches the dance record, capped from 400 to 360, and the second the sing
    // record. Channels without a dance record store neither, stay at 240 and send no event.
    m.setGeqGainBothBanks(channel, 0, 400, 250);
    QCOMPARE(m.geqGain(channel, 0), stored ? 250 : 240);
    m.setDanceMode(1);
    QCOMPARE(m.geqGain(channel, 0), stored ? 360 : 240);
    QCOMPARE(m_page.events(), stored ? QStringList{ev(EV_BAND_CHANGED)} : QStringList{});
}

void TestChannelParams::bandWordLimitsAndType_data()
{
    QTest::addColumn<bool>("silently");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("q");
    QTest::addColumn<int>("typeByte");
    QTest::addColumn<int>("storedFrequency");
    QTest::addColumn<int>("storedGain");
    QTest::addColumn<int>("storedQ");
    QTest::addColumn<int>("storedType");
    QTest::addColumn<int>("storedBypass");
    for (bool silently : {true, false}) {
        const char *how = silently ? "silently" : "announced";
        // The type byte keeps the type in its low four bits and bypass in 0x10; bits from 0x20 up
        // are dropped, so 0x22 reads back as type 2, not bypassed.
        QTest::addRow("%s: in range", how) << silently << 300 << 250 << 20 << 0x01 << 300 << 250 << 20 << 1 << 0;
        // Both paths cap frequency at 395, gain at 360 and Q at 39, each independently of the
        // other fields.
        QTest::addRow("%s: frequency above 395", how)
            << silently << 500 << 250 << 20 << 0 << 395 << 250 << 20 << 0 << 0;
        QTest::addRow("%s: gain above 360", how) << silently << 100 << 400 << 20 << 0 << 100 << 360 << 20 << 0 << 0;
        QTest::addRow("%s: Q above 39, gain kept", how)
            << silently << 100 << 350 << 45 << 0 << 100 << 350 << 39 << 0 << 0;
        QTest::addRow("%s: bypassed high shelf", how)
            << silently << 100 << 240 << 5 << 0x12 << 100 << 240 << 5 << 2 << 1;
        QTest::addRow("%s: bypassed type 3", how) << silently << 100 << 240 << 5 << 0x13 << 100 << 240 << 5 << 3 << 1;
        QTest::addRow("%s: upper bits ignored", how)
            << silently << 100 << 240 << 5 << 0x22 << 100 << 240 << 5 << 2 << 0;
    }
    // Only the silent path turns types 5 and 15 into 0; the announced path stores them as given.
    // Both keep the bypass bit.
    QTest::newRow("silently: type 5 becomes 0") << true << 100 << 240 << 5 << 0x05 << 100 << 240 << 5 << 0 << 0;
    QTest::newRow("silently: bypassed type 15") << true << 100 << 240 << 5 << 0x1F << 100 << 240 << 5 << 0 << 1;
    QTest::newRow("announced: type 5 kept") << false << 100 << 240 << 5 << 0x05 << 100 << 240 << 5 << 5 << 0;
    QTest::newRow("announced: bypassed type 15") << false << 100 << 240 << 5 << 0x1F << 100 << 240 << 5 << 15 << 1;
}

void TestChannelParams::bandWordLimitsAndType()
{
    QFETCH(bool, silently);
    QFETCH(int, frequency);
    QFETCH(int, gain);
    QFETCH(int, q);
    QFETCH(int, typeByte);
    QFETCH(int, storedFrequency);
    QFETCH(int, storedGain);
    QFETCH(int, storedQ);
    QFETCH(int, storedType);
    QFETCH(int, storedBypass);
    CLocalDevice &m = *m_model;
    const BandWord word{static_cast<std::uint16_t>(frequency), static_cast<std::uint16_t>(gain),
                        static_cast<std::uint8_t>(q), static_cast<std::uint8_t>(typeByte)};

    // Write in dance mode to channel 9, which has a dance record, so the sing-mode read at the end
    // can show the sing record was untouched.
    m.setDanceMode(1);
    if (silently)
        m.setBandWordSilently(9, 4, word);
    else
        m.setBandWord(9, 4, word);
    QCOMPARE(m.bandFreq(9, 4), storedFrequency);
    QCOMPARE(m.bandGain(9, 4), storedGain);
    QCOMPARE(m.bandQ(9, 4), storedQ);
    QCOMPARE(m.bandType(9, 4), storedType);
    QCOMPARE(m.bandBypass(9, 4), storedBypass);
    QCOMPARE(m_page.events(), silently ? QStringList{} : QStringList{ev(EV_BAND_CHANGED)});
    m.setDanceMode(0);
    QCOMPARE(m.bandFreq(9, 4), 227); // the sing record keeps surround L's default band 4
}

void TestChannelParams::bandWordBothBanksSplitsRecords()
{
    CLocalDevice &m = *m_model;
    // The first word goes to the sing record and the second to the dance record, each limited on
    // its own: 500 becomes 395 and Q 45 becomes 39 in the first, gain 400 becomes 360 in the
    // second. Type byte 0x15 is kept, and a single EV_BAND_CHANGED covers both.
    m.setBandWordBothBanks(8, 1, BandWord{500, 100, 45, 0x15}, BandWord{200, 400, 3, 0x02});
    QCOMPARE(m_page.events(), QStringList{ev(EV_BAND_CHANGED)});
    QCOMPARE(m.bandWord(8, 1), (BandWord{395, 100, 39, 0x15}));
    m.setDanceMode(1);
    QCOMPARE(m.bandWord(8, 1), (BandWord{200, 360, 3, 0x02}));

    // Any channel: music L has no dance bank in use, its sing record takes the first word.
    m.setBandWordBothBanks(2, 1, BandWord{150, 250, 8, 0x11}, BandWord{});
    QCOMPARE(m.bandWord(2, 1), (BandWord{150, 250, 8, 0x11}));
}

void TestChannelParams::bandWordBypassBit_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bypass");
    QTest::addColumn<int>("typeByte");
    QTest::newRow("not bypassed") << 2 << 0 << 0x02;
    QTest::newRow("bypassed") << 2 << 1 << 0x12;
    QTest::newRow("bypassed type 3") << 3 << 1 << 0x13;
    QTest::newRow("bypass byte 2 is not a bypass") << 1 << 2 << 0x01;
    QTest::newRow("bypass byte 255 is not a bypass") << 0 << 255 << 0x00;
}

void TestChannelParams::bandWordBypassBit()
{
    QFETCH(int, type);
    QFETCH(int, bypass);
    QFETCH(int, typeByte);
    CLocalDevice &m = *m_model;
    // setBand fixes Q at 12, so the test also shows that bandWord passes the Q byte through
    // untouched.
    m.setBand(5, 2, 150, 230, 12);
    m.setBandType(5, 2, type);
    m.setBandBypass(5, 2, bypass);
    // bandWord rebuilds the type byte from the stored type and bypass. Only a bypass of exactly 1
    // sets 0x10, so 2 and 255 leave the byte equal to the type.
    const BandWord word = m.bandWord(5, 2);
    QCOMPARE(int(word.type), typeByte);
    QCOMPARE(int(word.q), 12);
}

void TestChannelParams::setterEvents_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("events");
    const QStringList none;
    // For filter and channel events, arg1 is the channel; band events carry no arguments.
    QTest::newRow("setHpfFreq") << "setHpfFreq" << QStringList{ev(EV_HPF_FREQ_CHANGED, 7)};
    // The plain slope setters follow their own event with EV_CURVES_CHANGED. setLpfSlopeDirect
    // sends only the slope event, while setHpfSlopeDirect and setHpfFreqDirect send nothing.
    QTest::newRow("setHpfSlope") << "setHpfSlope" << QStringList{ev(EV_HPF_SLOPE_CHANGED, 7), ev(EV_CURVES_CHANGED, 7)};
    QTest::newRow("setLpfFreq") << "setLpfFreq" << QStringList{ev(EV_LPF_FREQ_CHANGED, 7)};
    QTest::newRow("setLpfFreqDirect") << "setLpfFreqDirect" << QStringList{ev(EV_LPF_FREQ_CHANGED, 7)};
    QTest::newRow("setLpfSlope") << "setLpfSlope" << QStringList{ev(EV_LPF_SLOPE_CHANGED, 7), ev(EV_CURVES_CHANGED, 7)};
    QTest::newRow("setLpfSlopeDirect") << "setLpfSlopeDirect" << QStringList{ev(EV_LPF_SLOPE_CHANGED, 7)};
    QTest::newRow("setGeqGainNotify") << "setGeqGainNotify" << QStringList{ev(EV_BAND_CHANGED)};
    QTest::newRow("setGeqGainBothBanks output") << "setGeqGainBothBanks output" << QStringList{ev(EV_BAND_CHANGED)};
    QTest::newRow("setBandType") << "setBandType" << QStringList{ev(EV_BAND_CHANGED)};
    QTest::newRow("setBandWord") << "setBandWord" << QStringList{ev(EV_BAND_CHANGED)};
    QTest::newRow("setBandWordBothBanks") << "setBandWordBothBanks" << QStringList{ev(EV_BAND_CHANGED)};
    QTest::newRow("selectChannel") << "selectChannel" << QStringList{ev(EV_CHANNEL_SELECTED, 5)};
    QTest::newRow("selectBand") << "selectBand" << QStringList{ev(EV_BAND_CHANGED)};
    // resetPeq announces a selection of the reset channel (9) rather than a band change.
    QTest::newRow("resetPeq") << "resetPeq" << QStringList{ev(EV_CHANNEL_SELECTED, 9)};
    // Every operation listed here must leave the event list empty, setBandGain with its flag false
    // and setDanceMode included.
    for (const char *silent :
         {"setHpfFreqDirect", "setHpfSlopeDirect", "setChannelSetting1", "setChannelDelay", "setCompRatio", "setEqMode",
          "setBandFreq", "setBandGain", "setBandGainNoSend", "setGeqGainNoSend", "setGeqGain",
          "setGeqGainBothBanks music", "setBandQ unlinked", "setBandBypass", "setBand", "setBandWordSilently",
          "clampBandGains", "copySingToDance", "setDanceMode"})
        QTest::newRow(silent) << silent << none;
}

void TestChannelParams::setterEvents()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, events);
    // Each row runs on a freshly initialised device and page, so events() holds only what this one
    // call sent.
    runOperation(*m_model, operation);
    QCOMPARE(m_page.events(), events);
}

void TestChannelParams::slopeSettersStoreAgainAfterAnnouncing_data()
{
    QTest::addColumn<bool>("highPass");
    QTest::newRow("high-pass") << true;
    QTest::newRow("low-pass") << false;
}

void TestChannelParams::slopeSettersStoreAgainAfterAnnouncing()
{
    QFETCH(bool, highPass);
    CLocalDevice &m = *m_model;
    // A page that answers the slope event by writing the slope itself does not win.
    QList<int> seen;
    m_page.onRefresh = [&](int cmd, int arg1, int) {
        // Only the first announcement: the direct low-pass setter announces again.
        if (seen.isEmpty() && (cmd == EV_HPF_SLOPE_CHANGED || cmd == EV_LPF_SLOPE_CHANGED)) {
            // The slope visible at announcement time must already be the new value 6.
            seen << (highPass ? m.hpfSlope(arg1) : m.lpfSlope(arg1));
            // This write of 9 happens inside the announcement. The plain setter stores 6 again
            // afterwards, so the final read below is still 6.
            highPass ? m.setHpfSlopeDirect(arg1, 9) : m.setLpfSlopeDirect(arg1, 9);
        }
    };
    // Channel 10 (surround R) is an output channel; the test does not switch modes, so it runs in
    // sing mode.
    highPass ? m.setHpfSlope(10, 6) : m.setLpfSlope(10, 6);
    QCOMPARE(seen, QList<int>{6});
    QCOMPARE(highPass ? m.hpfSlope(10) : m.lpfSlope(10), 6);
}

void TestChannelParams::pagesSeeStoredValueWhenAnnounced()
{
    CLocalDevice &m = *m_model;
    QList<int> seen;
    m_page.onRefresh = [&](int cmd, int arg1, int) {
        if (cmd == EV_HPF_FREQ_CHANGED)
            seen << m.hpfFreq(arg1);
        else if (cmd == EV_LPF_FREQ_CHANGED)
            seen << m.lpfFreq(arg1);
        else if (cmd == EV_BAND_CHANGED)
            seen << m.bandType(3, 1);
    };
    // Each announcement comes after the value is stored, so the handler reads 120, 330 and type 2
    // in call order.
    m.setHpfFreq(3, 120);
    m.setLpfFreq(3, 330);
    m.setBandType(3, 1, 2);
    QCOMPARE(seen, (QList<int>{120, 330, 2}));
}

void TestChannelParams::constructionGivesDefaultBandFrequencies_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<int>>("frequencies");
    QTest::addColumn<int>("q");
    // 25, 50 and 76 Hz are not in the frequency table: each takes the largest entry not
    // above it (24.8, 49.6, 75.8); 19.7 and 22.1 Hz land on their own entries.
    const QList<int> inputs{35, 47, 83, 105, 119, 140, 155, 191, 227, 248, 263, 299, 335, 367, 382};
    // A channel's band count is the length of its list: 15 for the mics, 10 for music and main, 3
    // for subwoofer and centre, 5 for echo, surround and reverb.
    const QList<int> sub{41, 47, 83};
    const QList<int> outputs{47, 83, 119, 155, 191, 227, 263, 299, 335, 367};
    const QList<int> surround{83, 119, 155, 191, 227};
    // The last column is the channel's default Q after construction: 32 for inputs, 26 for
    // subwoofer and surround, 39 for centre, echo and reverb, 35 for main.
    QTest::newRow("mic A") << 0 << inputs << 32;
    QTest::newRow("mic B") << 1 << inputs << 32;
    QTest::newRow("music L") << 2 << inputs.mid(0, 10) << 32;
    QTest::newRow("music R") << 3 << inputs.mid(0, 10) << 32;
    QTest::newRow("subwoofer") << 4 << sub << 26;
    QTest::newRow("centre") << 5 << outputs.mid(0, 3) << 39;
    QTest::newRow("echo") << 6 << outputs.mid(0, 5) << 39;
    QTest::newRow("main L") << 7 << outputs << 35;
    QTest::newRow("main R") << 8 << outputs << 35;
    QTest::newRow("surround L") << 9 << surround << 26;
    QTest::newRow("surround R") << 10 << surround << 26;
    QTest::newRow("reverb") << 11 << outputs.mid(0, 5) << 39;
}

void TestChannelParams::constructionGivesDefaultBandFrequencies()
{
    QFETCH(int, channel);
    QFETCH(QList<int>, frequencies);
    QFETCH(int, q);
    CLocalDevice &m = *m_model;
    // Every band within the count gets its default frequency, the channel's Q and 240 for both
    // gain kinds.
    for (int band = 0; band < frequencies.size(); ++band) {
        QCOMPARE(m.bandFreq(channel, band), frequencies[band]);
        QCOMPARE(m.bandQ(channel, band), q);
        QCOMPARE(m.bandGain(channel, band), 240);
        QCOMPARE(m.geqGain(channel, band), 240);
    }
    // Channels with fewer than 15 bands are checked one band past their count.
    if (frequencies.size() < 15) {
        // Past the band count the sing record keeps the flat values of the channel reset.
        QCOMPARE(m.bandFreq(channel, frequencies.size()), 238);
        QCOMPARE(m.bandQ(channel, frequencies.size()), 10);
    }
    if (isOutput(channel)) {
        // The dance record got its default frequencies from the channel reset, not the
        // channel's default Q.
        m.setDanceMode(1);
        for (int band = 0; band < frequencies.size(); ++band) {
            QCOMPARE(m.bandFreq(channel, band), frequencies[band]);
            QCOMPARE(m.bandQ(channel, band), 10);
        }
    }
}

void TestChannelParams::resetPeqResetsBankBandsOfChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("danceMode");
    QTest::addColumn<int>("bands");
    QTest::addColumn<int>("q");
    QTest::newRow("main L in sing mode") << 7 << 0 << 10 << 35;
    QTest::newRow("main L in dance mode") << 7 << 1 << 10 << 35;
    QTest::newRow("mic A in dance mode") << 0 << 1 << 15 << 32;
    QTest::newRow("subwoofer in sing mode") << 4 << 0 << 3 << 26;
    QTest::newRow("reverb") << 11 << 0 << 5 << 39;
}

void TestChannelParams::resetPeqResetsBankBandsOfChannel()
{
    QFETCH(int, channel);
    QFETCH(int, danceMode);
    QFETCH(int, bands);
    QFETCH(int, q);
    CLocalDevice &m = *m_model;
    QList<int> defaults;
    for (int band = 0; band < bands; ++band)
        defaults << m.bandFreq(channel, band);
    const BandWord edited{300, 200, 20, 0x12};
    // band <= bands also edits the first band past the count, so the test can show the reset stops
    // there.
    for (int band = 0; band <= bands; ++band) {
        // Both records and both gain kinds are edited, so the reach of the reset into each can be
        // told apart.
        m.setBandWordBothBanks(channel, band, edited, edited);
        m.setGeqGainBothBanks(channel, band, 200, 200);
        m.setGeqGainNoSend(channel, band, 200);
    }
    // Select the mode only after editing; resetPeq is expected to act on the record of this mode.
    m.setDanceMode(danceMode);
    m_page.clear();

    m.resetPeq(channel);
    QCOMPARE(m_page.events(), QStringList{ev(EV_CHANNEL_SELECTED, channel)});
    for (int band = 0; band < bands; ++band) {
        // Reset restores the constructed frequency, gain 240, the channel's default Q and type
        // byte 0 in the current record.
        QCOMPARE(m.bandWord(channel, band), (BandWord{std::uint16_t(defaults[band]), 240, std::uint8_t(q), 0}));
        QCOMPARE(m.geqGain(channel, band), 240);
    }
    QCOMPARE(m.bandWord(channel, bands), edited); // past the band count
    QCOMPARE(m.geqGain(channel, bands), 200);

    // The other bank keeps its bands; a channel without a dance bank has only one record.
    m.setDanceMode(danceMode ? 0 : 1);
    if (isOutput(channel))
        QCOMPARE(m.bandWord(channel, 0), edited);
    else
        QCOMPARE(int(m.bandWord(channel, 0).gain), 240);
}

void TestChannelParams::resetChannelSetsBothRecords_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<int>>("danceFrequencies");
    // Dance-record frequencies for all 15 bands after resetChannel. Entries past each channel's
    // construction defaults continue the list, then repeat a fixed value: 128 on the subwoofer,
    // 382 on the others.
    QTest::newRow("subwoofer") << 4
                               << QList<int>{41, 47, 83, 105, 119, 140, 155, 128, 128, 128, 128, 128, 128, 128, 128};
    QTest::newRow("centre") << 5 << QList<int>{47, 83, 119, 155, 191, 227, 263, 299, 335, 367, 382, 382, 382, 382, 382};
    QTest::newRow("main R") << 8 << QList<int>{47, 83, 119, 155, 191, 227, 263, 299, 335, 367, 382, 382, 382, 382, 382};
    QTest::newRow("surround L") << 9
                                << QList<int>{83, 119, 155, 191, 227, 263, 299, 335, 367, 382, 382, 382, 382, 382, 382};
}

void TestChannelParams::resetChannelSetsBothRecords()
{
    QFETCH(int, channel);
    QFETCH(QList<int>, danceFrequencies);
    CLocalDevice &m = *m_model;
    // Dirty both records: every kFields setter writes 3, every band up to MAX_BANDS gets the
    // edited word, and GEQ band 0 gets 230.
    for (int dance : {0, 1}) {
        m.setDanceMode(dance);
        for (const FieldAccess &f : kFields)
            f.set(m, channel, 3);
        for (int band = 0; band < MAX_BANDS; ++band)
            m.setBandWordSilently(channel, band, BandWord{300, 200, 20, 0x12});
        m.setGeqGainNoSend(channel, 0, 230);
    }

    m_page.clear();
    // resetChannel is silent and resets both records whatever the current mode.
    m.resetChannel(channel);
    QCOMPARE(m_page.events(), QStringList{});
    for (int dance : {0, 1}) {
        m.setDanceMode(dance);
        QCOMPARE(m.channelSetting1(channel), 80);
        QCOMPARE(m.channelSetting2(channel), 0);
        QCOMPARE(m.channelSetting3(channel), 0);
        QCOMPARE(m.channelSetting4(channel), 0);
        QCOMPARE(m.channelDelay(channel), 0);
        QCOMPARE(m.hpfFreq(channel), 34);
        QCOMPARE(m.hpfSlope(channel), 1);
        QCOMPARE(m.lpfFreq(channel), 395);
        QCOMPARE(m.lpfSlope(channel), 1);
        QCOMPARE(m.channelSwitch(channel), 0);
        QCOMPARE(m.peqAllBypass(channel), 0);
        QCOMPARE(m.compRatio(channel), 30);
        QCOMPARE(m.compSetting1(channel), 11);
        QCOMPARE(m.compThreshold(channel), 0);
        QCOMPARE(m.compSetting2(channel), 11);
        for (int band = 0; band < 15; ++band) {
            // Sing bands go flat at 238 and dance bands take danceFrequencies; both get gain 240,
            // Q 10 and type byte 0.
            const int frequency = dance ? danceFrequencies[band] : 238;
            QCOMPARE(m.bandWord(channel, band), (BandWord{std::uint16_t(frequency), 240, 10, 0}));
        }
        // Band 15 lies outside the reset and keeps the edited word.
        QCOMPARE(m.bandWord(channel, 15), (BandWord{300, 200, 20, 0x12}));
        // Left as they were.
        QCOMPARE(m.eqMode(channel), 3);
        QCOMPARE(m.geqGain(channel, 0), 230);
        QCOMPARE(m.channelSetting5(channel), 3);
        QCOMPARE(m.channelVolume(channel), 3);
        QCOMPARE(m.compKnee(channel), 3);
    }
}

void TestChannelParams::copySingToDanceRecords_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("copiedBands");
    QTest::newRow("subwoofer") << 4 << 3;
    QTest::newRow("centre") << 5 << 3;
    QTest::newRow("main L") << 7 << 6;
    QTest::newRow("main R") << 8 << 6;
    QTest::newRow("surround L") << 9 << 0;
    QTest::newRow("surround R") << 10 << 0;
}

void TestChannelParams::copySingToDanceRecords()
{
    QFETCH(int, channel);
    QFETCH(int, copiedBands);
    CLocalDevice &m = *m_model;
    // Fill ten bands, their GEQ gains, three settings and the high-pass in the sing record before
    // copying.
    for (int band = 0; band < 10; ++band) {
        m.setBandWord(channel, band, BandWord{std::uint16_t(100 + band), 250, 20, 0x12});
        m.setGeqGainNoSend(channel, band, 230);
    }
    m.setChannelSetting1(channel, 91);
    m.setChannelSetting2(channel, 92);
    m.setChannelSetting3(channel, 93);
    m.setHpfFreq(channel, 111);
    m.setDanceMode(1);
    // Snapshot of the dance record, so bands the copy skips can be compared against it.
    QList<BandWord> danceBands;
    for (int band = 0; band < 10; ++band)
        danceBands << m.bandWord(channel, band);
    const int danceSetting1 = m.channelSetting1(channel);
    m.setDanceMode(0);
    m_page.clear();

    // With argument 0 the copy is silent. Per the rows, subwoofer and centre copy 3 bands, main
    // L/R copy 6 and surround copies none.
    m.copySingToDance(0);
    QCOMPARE(m_page.events(), QStringList{});
    m.setDanceMode(1);
    const bool copied = copiedBands > 0;
    // Settings 1 to 3 follow the same per-channel rule: they are copied where any band is copied.
    // Otherwise the dance values stay: the earlier snapshot for setting 1, 0 for settings 2 and 3.
    QCOMPARE(m.channelSetting1(channel), copied ? 91 : danceSetting1);
    QCOMPARE(m.channelSetting2(channel), copied ? 92 : 0);
    QCOMPARE(m.channelSetting3(channel), copied ? 93 : 0);
    QCOMPARE(m.hpfFreq(channel), 34); // the filters are not copied
    for (int band = 0; band < 10; ++band) {
        if (band < copiedBands) {
            QCOMPARE(m.bandWord(channel, band), (BandWord{std::uint16_t(100 + band), 250, 20, 0x12}));
            QCOMPARE(m.geqGain(channel, band), 230);
        } else {
            QCOMPARE(m.bandWord(channel, band), danceBands[band]);
        }
    }
}

void TestChannelParams::eqSwitchWritesSingRecord_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("allBypass");
    QTest::addColumn<int>("eqMode");
    QTest::newRow("all-bypass") << 0 << 1 << 0;
    QTest::newRow("EQ mode") << 1 << 0 << 1;
    QTest::newRow("other kind") << 2 << 0 << 0;
}

void TestChannelParams::eqSwitchWritesSingRecord()
{
    QFETCH(int, kind);
    QFETCH(int, allBypass);
    QFETCH(int, eqMode);
    CLocalDevice &m = *m_model;
    m.setDanceMode(1);
    // Kind 0 writes the all-bypass flag and kind 1 the EQ mode; other kinds write neither. The
    // write lands in the sing record of channel 8 even though dance mode is on, and nothing is
    // announced.
    m.setEqSwitch(static_cast<unsigned char>(kind), 8, 1);
    QCOMPARE(m.peqAllBypass(8), 0);
    QCOMPARE(m.eqMode(8), 0);
    m.setDanceMode(0);
    QCOMPARE(m.peqAllBypass(8), allBypass);
    QCOMPARE(m.eqMode(8), eqMode);
    QCOMPARE(m_page.events(), QStringList{});
}

void TestChannelParams::channelsAndBandsOutsideRecordsAreIgnored()
{
    CLocalDevice &m = *m_model;
    const BandWord before = m.bandWord(0, 0);
    // Channels -1, 12 and 255 lie past the channel range. Setters must do nothing, getters return
    // 0, and the reset and clamp calls must leave storage alone.
    for (int channel : {-1, 12, 255}) {
        for (const FieldAccess &f : kFields) {
            f.set(m, channel, 9);
            // Getters return 0 for these channels, not the 9 just written.
            QCOMPARE(f.get(m, channel), 0);
        }
        m.setBand(channel, 0, 1, 2, 3);
        m.setBandType(channel, 0, 1);
        m.setGeqGainNotify(channel, 0, 300);
        m.resetPeq(channel);
        m.resetChannel(channel);
        m.clampBandGains(channel);
        QCOMPARE(m.bandFreq(channel, 0), 0);
    }
    // Bands -1, 30 and 1000 are rejected by every band setter, setGeqGainBothBanks on output
    // channel 7 included; reads of them return 0.
    for (int band : {-1, 30, 1000}) {
        m.setBand(0, band, 1, 2, 3);
        m.setBandFreq(0, band, 1);
        m.setBandGain(0, band, 1, true);
        m.setGeqGainBothBanks(7, band, 1, 1);
        m.setBandQ(0, band, 1);
        m.setBandType(0, band, 1);
        m.setBandBypass(0, band, 1);
        QCOMPARE(m.bandFreq(0, band), 0);
        QCOMPARE(m.geqGain(0, band), 0);
    }
    m.setBandWord(200, 0, BandWord{1, 2, 3, 4});
    m.setBandWordBothBanks(12, 0, BandWord{1, 2, 3, 4}, BandWord{1, 2, 3, 4});
    m.setBandWordSilently(0, 30, BandWord{1, 2, 3, 4});
    // bandWord returns an empty BandWord out of range, and the final check shows none of the calls
    // above changed channel 0 band 0.
    QCOMPARE(m.bandWord(12, 0), BandWord{});
    QCOMPARE(m.bandWord(0, 30), BandWord{});
    QCOMPARE(m.bandWord(0, 0), before);
}

QTEST_GUILESS_MAIN(TestChannelParams)
#include "tst_channelparams.moc"

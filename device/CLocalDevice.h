/*
 * Declares the in-memory device model. It keeps every channel's parameters twice, in the sing bank
 * m_sing and the dance bank m_dance, beside a set of working-state bytes, the device's
 * configuration blocks and several stores of programs. Pages register through attach and detach
 * into m_observers, which has its own mutex apart from the recursive lock over the data. Programs
 * live as full page images, as packed programs of 16-byte rows and as stored and tabled names.
 * They can be moved row by row or whole through the QFile m_programFile.
 */
#pragma once

#include "device/IDEVICE.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>

#include <atomic>

// One channel's parameters in one bank (sing or dance).
struct ChannelRecord
{
    // Every field has a zero default, so a default-constructed record reads as all zero.
    // Byte-sized settings use uint8_t, and the wider values (delay, filter and band frequencies,
    // band and GEQ gains) use int.
    std::uint8_t setting1 = 0;
    std::uint8_t setting2 = 0;
    std::uint8_t setting3 = 0;
    // For example, a stored value of 25 stands for 2.5 ms.
    int delay = 0; // 0.1 ms steps
    int hpfFreq = 0;
    std::uint8_t hpfSlope = 0;
    int lpfFreq = 0;
    std::uint8_t lpfSlope = 0;
    std::uint8_t eqMode = 0;
    std::uint8_t allBypass = 0;
    // Each per-band array has MAX_BANDS entries, so a band index must lie in 0..MAX_BANDS-1, the
    // range validBand accepts.
    int bandFreq[MAX_BANDS] = {};
    int bandGain[MAX_BANDS] = {};
    std::uint8_t bandQ[MAX_BANDS] = {};
    std::uint8_t bandType[MAX_BANDS] = {};
    std::uint8_t bandBypass[MAX_BANDS] = {};
    // Graphic-EQ gains sit in their own array beside bandGain, so one band index reaches both a
    // parametric gain and a GEQ gain of the same channel.
    int geqGain[MAX_BANDS] = {};
    std::uint8_t compRatio = 0;
    std::uint8_t compSetting1 = 0;
    std::uint8_t compThreshold = 0;
    std::uint8_t compSetting2 = 0;
    std::uint8_t setting4 = 0;
    std::uint8_t setting5 = 0;
    std::uint8_t inputVolume = 0;
    std::uint8_t channelSwitch = 0;
    std::uint8_t compKnee = 0;
};

// The in-memory model of the whole device. Getters and setters hold the data lock;
// setters that announce release it before they notify. Send operations do nothing here.
class CLocalDevice : public IDEVICE
{
public:
    // The number of full program images in m_pageStore, each PROGRAM_IMAGE_SIZE bytes long.
    static constexpr int PROGRAM_STORE_PROGRAMS = 16;
    // Dimensions of m_nameTable: 51 rows of 30 bytes each, 1530 bytes in all.
    static constexpr int NAME_TABLE_ROWS = 51;
    static constexpr int NAME_TABLE_COLUMNS = 30;
    // The number of 20-byte name slots in m_storedNames.
    static constexpr int STORED_NAME_PROGRAMS = 41;
    // m_packed holds this many programs of PACKED_ROWS rows of 16 bytes each: 18 × 30 × 16 = 8640
    // bytes.
    static constexpr int PACKED_PROGRAMS = 18;
    // Rows 0..25 are the device's packed layout (channels 0..5, name, flags); channel 6
    // keeps its rows after them so that packing it never lands on the name, the flags
    // or the next program.
    static constexpr int PACKED_ROWS = 30;
    // The device's layout covers rows 0..25 only, so this count leaves out rows 26..29, where
    // channel 6 sits.
    static constexpr int PACKED_FILE_ROWS = 26;
    // Channels 0..5 fill rows 0..23 ahead of these two rows. With four rows left after the flags
    // row, channel 6 takes rows 26..29, the last of PACKED_ROWS.
    static constexpr int PACKED_NAME_ROW = 24;
    static constexpr int PACKED_FLAGS_ROW = 25;
    static constexpr std::uint8_t PACKED_VALID = 0x5A;

    // m_pageStore and m_workingName carry no default member initializer, unlike the other arrays,
    // so their contents are only what the constructor writes into them.
    CLocalDevice();
    // Marked override, so IDEVICE's destructor is virtual, and deleting the model through an
    // IDEVICE pointer runs this destructor as well.
    ~CLocalDevice() override;

    // IDEVICE, in its order
    void attach(IDISPWIDGET *page) override;
    bool detach(IDISPWIDGET *page) override;
    void notifyRefresh(int event, int value1, int value2) override;
    void notifyTimeOut() override;
    void setSearchFinished(int finished) override;
    void setCommStatus(ICommStatus *sink) override;
    void setRecallVolumeMode(int mode) override;
    int recallVolumeMode() override;
    void spareOp1(int) override;
    void spareOp2(int, int) override;
    void setProgramFlag(int on) override;
    void spareOp3(int, int) override;
    int spareOp4(int) override;
    int programFlag() override;
    int spareOp5(int) override;
    void setChannelSetting4(int channel, int value) override;
    void setChannelSetting5(int channel, int value) override;
    void setChannelSetting1(int channel, int value) override;
    void setChannelSetting2(int channel, int value) override;
    void setChannelSetting3(int channel, int value) override;
    void setChannelDelay(int channel, int delay) override;
    void setStatusByte(int index, int value) override;
    void setProgramNameChar(int row, int column, int character) override;
    int programNameChar(int row, int column) override;
    void sendDelay(int channel) override;
    int channelSetting4(int channel) override;
    int channelSetting5(int channel) override;
    int channelSetting1(int channel) override;
    int channelSetting2(int channel) override;
    int channelSetting3(int channel) override;
    int channelDelay(int channel) override;
    int statusByte(int index) override;
    void sendEffectFilter(int id, int frequency, int slope) override;
    void sendHpfFreq(int channel, int frequency) override;
    void setHpfFreq(int channel, int frequency) override;
    void sendHpfSlope(int channel, int slope) override;
    void setHpfSlope(int channel, int slope) override;
    void sendLpfFreq(int channel, int frequency) override;
    void setLpfFreq(int channel, int frequency) override;
    void sendLpfSlope(int channel, int slope) override;
    void setLpfSlope(int channel, int slope) override;
    void setHpfFreqDirect(int channel, int frequency) override;
    void setHpfSlopeDirect(int channel, int slope) override;
    void setLpfFreqDirect(int channel, int frequency) override;
    void setLpfSlopeDirect(int channel, int slope) override;
    void setChannelVolume(int channel, int volume) override;
    int hpfFreq(int channel) override;
    int hpfSlope(int channel) override;
    int lpfFreq(int channel) override;
    int lpfSlope(int channel) override;
    int channelVolume(int channel) override;
    void setBandFreq(int channel, int band, int frequency) override;
    void setBandGain(int channel, int band, int gain, bool geq) override;
    void setBandGainNoSend(int channel, int band, int gain, bool geq) override;
    void setGeqGainNoSend(int channel, int band, int gain) override;
    void setGeqGain(int channel, int band, int gain) override;
    void setGeqGainNotify(int channel, int band, int gain) override;
    // The dance gain comes before the sing gain here, the reverse of the sing-then-dance order of
    // setBandWordBothBanks.
    void setGeqGainBothBanks(int channel, int band, int danceGain, int singGain) override;
    void setBandQ(int channel, int band, int q) override;
    void setBandType(int channel, int band, int type) override;
    void setBandBypass(int channel, int band, int on) override;
    void setBand(int channel, int band, int frequency, int gain, int q) override;
    int bandFreq(int channel, int band) override;
    int bandGain(int channel, int band) override;
    int bandQ(int channel, int band) override;
    int bandType(int channel, int band) override;
    int bandBypass(int channel, int band) override;
    int geqGain(int channel, int band) override;
    int eqMode(int channel) override;
    void setEqMode(int channel, int mode) override;
    int peqAllBypass(int channel) override;
    void setPeqAllBypass(int channel, int on) override;
    void setChannelSwitch(int channel, int value) override;
    int channelSwitch(int channel) override;
    void resetPeq(int channel) override;
    void setCompRatio(int channel, int value) override;
    void setCompSetting1(int channel, int value) override;
    void setCompThreshold(int channel, int value) override;
    void setCompSetting2(int channel, int value) override;
    void setCompKnee(int channel, int value) override;
    int compRatio(int channel) override;
    int compSetting1(int channel) override;
    int compThreshold(int channel) override;
    int compSetting2(int channel) override;
    int compKnee(int channel) override;
    void setOnline(int on) override;
    void setGraphMode(int mode, int) override;
    void setDeviceId(int id) override;
    void setDeviceOption(int value) override;
    void selectChannel(int channel) override;
    void selectBand(int band) override;
    void setDanceMode(int on) override;
    void setManualMode(int on) override;
    void copySingToDance(int) override;
    void setViewIndex(int value) override;
    void setStereoLink(int on) override;
    void setDelayUnit(int unit) override;
    void setEnableFlag(int on, int, int) override;
    void setDisableFlag(int value) override;
    int isDanceMode() override;
    int isManualMode() override;
    int isOnline() override;
    int graphMode() override;
    int deviceId() override;
    int deviceOption() override;
    int currentChannel() override;
    int currentBand() override;
    int viewIndex() override;
    int isStereoLink() override;
    int delayUnit() override;
    int enableFlag() override;
    int disableFlag() override;
    void setProgramName(int program, const char *name16) override;
    void programName(int program, char *out16) override;
    bool isProgramValid(int program) override;
    void storeProgram(int program, const char *name16) override;
    void loadProgram(int program) override;
    void invalidateProgram(int program) override;
    void spareOp6() override;
    void spareOp7(int, int, int) override;
    bool openProgramFile(int, int) override;
    void closeProgramFile() override;
    bool readProgramFromFile(int program) override;
    bool writeProgramToFile(int program) override;
    bool readAllProgramsFromFile() override;
    bool writeAllProgramsToFile() override;
    // A row is 16 bytes, the width of one row of m_packed.
    void programRow(int program, int row, unsigned char *out16) override;
    void setProgramRow(int program, int row, const unsigned char *row16) override;
    void spareOp8(int) override;
    void spareOp9(int) override;
    void setBandWordSilently(unsigned char channel, unsigned char band, BandWord word) override;
    void setBandWord(unsigned char channel, unsigned char band, BandWord word) override;
    void setBandWordBothBanks(unsigned char channel, unsigned char band, BandWord sing, BandWord dance) override;
    BandWord bandWord(unsigned char channel, unsigned char band) override;
    void sendPing() override;
    void sendCheck() override;
    void connect() override;
    void disconnect() override;
    void loadOutputsFromImage() override;
    void loadInputsFromImage() override;
    void sendPanelLock(const unsigned char *record8) override;
    void sendLogoPage(unsigned char page, const unsigned char *data64) override;
    void readStatus() override;
    void sendBandWord(unsigned char channel, unsigned char band, BandWord word) override;
    void sendBandGain(unsigned char channel, unsigned char band, int gain) override;
    void setEqSwitch(unsigned char kind, unsigned char channel, unsigned char value) override;
    void sendSpare54(unsigned char a) override;
    void sendCompKnee(unsigned char channel, unsigned char value) override;
    void sendCompAttack(unsigned char channel, unsigned short value) override;
    void sendCompRelease(unsigned char channel, unsigned short value) override;
    void sendCompThreshold(unsigned char channel, unsigned char value) override;
    void sendCompRatio(unsigned char channel, unsigned char value) override;
    void sendSpare55(unsigned char a, unsigned char b) override;
    void sendSpare56(unsigned char a, unsigned char b) override;
    void sendSpare96(unsigned char a, unsigned char b) override;
    void sendSpare97(unsigned char a, unsigned char b) override;
    void sendSpare98(unsigned char a, unsigned char b) override;
    void sendSpare99(unsigned char a, unsigned char b) override;
    void sendSpare100(unsigned char a, unsigned char b) override;
    void sendMicParam(unsigned char id, unsigned char value) override;
    void sendEffectParam(unsigned char id, unsigned char value) override;
    void sendEffectParam16(unsigned char id, unsigned short value) override;
    void readEffectBlock21(unsigned char a) override;
    void readEffectBlock52(unsigned char a) override;
    void sendMusicParam(unsigned char id, unsigned char value) override;
    void sendMainParam(unsigned char id, unsigned char value) override;
    void sendSurroundParam(unsigned char id, unsigned char value) override;
    void sendSubParam(unsigned char id, unsigned char value) override;
    void sendCenterParam(unsigned char id, unsigned char value) override;
    void sendSpareModuleParam(unsigned char id, unsigned char value) override;
    void sendRaw(unsigned char code, unsigned char length, const unsigned char *data) override;
    void sendBlock53(unsigned char a, const unsigned char *block33, const unsigned char *block6) override;
    void sendSpare208(unsigned char a, unsigned char b) override;
    void sendSystemParam(unsigned char id, unsigned char value) override;
    void setSetupBlock(const unsigned char *block36) override;
    void setSetupByte(unsigned char index, unsigned char value) override;
    void setBlock64Byte(unsigned char index, unsigned char value) override;
    void setupByteHook(int group, unsigned char value) override;
    void clampBandGains(int channel) override;
    unsigned char setupByte(unsigned char index) override;
    unsigned char block64Byte(unsigned char index) override;
    void readSetupBlock() override;
    void readBlock64() override;
    void sendAckedParam(unsigned char id, unsigned char value) override;
    void setIrCodeTable(const unsigned char *table70) override;
    void readIrCodeTable() override;
    void setRs232CodeTable(const unsigned char *table70) override;
    void readRs232CodeTable() override;
    void sendSpareQuery0() override;
    void writeProgramPage(unsigned char program, unsigned char page, const unsigned char *data64) override;
    void readProgram(unsigned char program, int) override;
    void saveProgram(unsigned char program, const char *name15) override;
    void recallProgram(unsigned char program) override;
    void deleteProgram(unsigned char program) override;
    void sendProgramBlock(unsigned char program, const unsigned char *data16) override;
    void readProgramName(unsigned char program) override;
    void sendRecallVolumeMode(unsigned char mode) override;
    void readRecallVolumeMode() override;
    unsigned char pendingFlag() override;
    void setPendingFlag(unsigned char value) override;
    int counter() override;
    void setCounter(int value) override;
    void incrementCounter() override;
    void decrementCounter() override;
    void storedProgramName(unsigned char program, QByteArray &out) override;
    void setStoredProgramName(unsigned char program, const char *name17) override;
    void programPage(unsigned char program, unsigned char page, unsigned char *out64) override;
    void setProgramByte(unsigned char program, unsigned char page, unsigned char index, unsigned char value) override;
    void setSpareByte1(unsigned char value) override;
    void setSpareByte2(unsigned char value) override;
    void setSpareByte6(unsigned char value) override;
    void setSpareByte4(unsigned char value) override;
    void setSpareByte5(unsigned char value) override;
    void setSpareByte3(unsigned char value) override;
    void setSpareByte7(unsigned char value) override;
    int busyState() override;
    void setBusyState(int value) override;
    unsigned char replyStoredFlag() override;
    void setReplyStoredFlag(unsigned char value) override;
    unsigned char spareByte1() override;
    unsigned char spareByte2() override;
    unsigned char spareByte6() override;
    unsigned char spareByte4() override;
    unsigned char spareByte7() override;
    unsigned char spareByte3() override;
    SetupBlock setupBlock() override;
    IrCodeTable irCodeTable() override;
    Rs232CodeTable rs232CodeTable() override;
    void setChineseUi(bool on) override;
    bool isChineseUi() override;
    ProgramImage currentProgramImage(int) override;
    DeviceParams deviceParams() override;
    EffectBlock effectBlock() override;
    void setDeviceParam(unsigned char type, unsigned char value) override;
    void setEffectBlockByte(unsigned char index, unsigned char value) override;
    void spareOp10(int) override;
    void resetAll() override;
    void spareOp11(int, int) override;
    void spareOp12() override;
    void setSpareByte0(unsigned char value) override;
    unsigned char spareByte0() override;
    int linkPartner(int channel) override;
    void shutdownLink() override;
    // The model's own operations
    virtual void clearStatusByte(int index);
    virtual void resetChannel(int channel);
    virtual void resetWorkingState();
    virtual void storeWorkingName(int program);
    virtual void loadWorkingName(int program);
    virtual void setPackedValid(int program, int on);
    virtual void storeFlagsRow(int program, int);
    virtual void loadFlagsRow(int program, int);
    virtual void packChannel(int program, int channel);
    virtual void unpackChannel(int program, int channel);
    virtual bool writeRowToFile(int program, int row);
    virtual bool readRowFromFile(int program, int row);

    static bool isOutputChannel(int channel);
    // Channels 0..5 have their rows within 0..23 and channel 6 within 26..29, so the base for
    // channel 6 skips past name row 24 and flags row 25.
    static int packedRowBase(int channel);

private:
    ChannelRecord *bankRecord(int channel);
    ChannelRecord *singRecord(int channel);
    // Refuses a negative band and any band equal to or past MAX_BANDS, so it guards every per-band
    // array of ChannelRecord.
    static bool validBand(int band) { return band >= 0 && band < MAX_BANDS; }
    // Both are const, so neither can change the banks. limitBandFrequency works on a record passed
    // in, which can come from either bank.
    int gainLimit(int channel) const;
    int limitBandFrequency(int channel, const ChannelRecord &rec, int band, int frequency) const;
    void clampBandGainsLocked(int channel);
    void resetPeqLocked(int channel);
    // Writes into the record it is handed, so the caller chooses which bank is changed.
    void storeBandWord(ChannelRecord *rec, int band, BandWord word, bool restrictType);
    std::uint8_t *packedRow(int program, int row);
    // These helpers take a pointer to a uint8_t member of ChannelRecord, so one helper serves any
    // byte field. Int fields such as delay, the filter frequencies or the band arrays cannot be
    // passed to them.
    void writeSingAndPartner(int channel, std::uint8_t ChannelRecord::*field, int value);
    void writeBankAndPartner(int channel, std::uint8_t ChannelRecord::*field, int value);
    int readBank(int channel, std::uint8_t ChannelRecord::*field);
    int readSing(int channel, std::uint8_t ChannelRecord::*field);
    void writeBank(int channel, std::uint8_t ChannelRecord::*field, int value);
    void writeSing(int channel, std::uint8_t ChannelRecord::*field, int value);
    bool packedValid(int program);
    // Takes the same event and two values as notifyRefresh.
    void announce(int event, int value1, int value2);

    // Receives the queued announcements of events raised on a worker thread; lives on the
    // GUI thread.
    QObject m_guiContext;
    // A plain mutex of its own guards m_observers. The observer list can therefore be changed or
    // walked while m_dataLock is free, as the setters need when they notify after releasing it.
    QMutex m_observerLock;
    QList<IDISPWIDGET *> m_observers;
    // Recursive, so a method holding it may call another method that takes it again on the same
    // thread without deadlocking.
    QRecursiveMutex m_dataLock;

    // Both banks are indexed by channel, 0..CHANNEL_COUNT-1, so a channel's sing and dance records
    // sit at the same index.
    ChannelRecord m_sing[CHANNEL_COUNT];
    ChannelRecord m_dance[CHANNEL_COUNT];

    // working state
    std::uint8_t m_online = 0;
    std::uint8_t m_graphMode = 0;
    // The device ID and option start at 1; every other working-state byte starts at 0.
    std::uint8_t m_deviceId = 1;
    std::uint8_t m_deviceOption = 1;
    std::uint8_t m_currentChannel = 0;
    std::uint8_t m_currentBand = 0;
    std::uint8_t m_viewIndex = 0;
    std::uint8_t m_stereoLink = 0;
    std::uint8_t m_linkMode = 0;
    std::uint8_t m_delayUnit = 0;
    std::uint8_t m_programFlag = 0;
    std::uint8_t m_enableFlag = 0;
    std::uint8_t m_disableFlag = 0;
    int m_busyState = 0;
    std::uint8_t m_pendingFlag = 0;
    std::uint8_t m_replyStoredFlag = 0;
    int m_counter = 0;
    // Atomic, so setChineseUi and isChineseUi can read and write it without a data race whether or
    // not m_dataLock is held.
    std::atomic<bool> m_chineseUi{false};
    std::uint8_t m_recallVolumeMode = 0;
    std::uint8_t m_spare[8] = {};

    // device blocks
    DeviceParams m_deviceParams{};
    // Each block is value-initialised by its braces, so it starts in a defined state before any
    // read fills it.
    EffectBlock m_effectBlock{};
    SetupBlock m_setup{};
    std::uint8_t m_block64[65] = {};
    // IrCodeTable and Rs232CodeTable are both the 70-byte CodeTable array that CodeTableCheck
    // judges.
    IrCodeTable m_irCodes{};
    Rs232CodeTable m_rs232Codes{};
    std::uint8_t m_status[8] = {};

    // programs
    std::uint8_t m_pageStore[PROGRAM_STORE_PROGRAMS][PROGRAM_IMAGE_SIZE];
    ProgramImage m_currentImage{};
    // One 20-byte slot for each of the STORED_NAME_PROGRAMS programs, zeroed at start.
    std::uint8_t m_storedNames[STORED_NAME_PROGRAMS][20] = {};
    std::uint8_t m_nameTable[NAME_TABLE_ROWS][NAME_TABLE_COLUMNS] = {};
    char m_workingName[PROGRAM_NAME_LENGTH];
    // Indexed [program][row][byte]. Rows 0..25 follow the device's layout, and rows 26..29 hold
    // channel 6.
    std::uint8_t m_packed[PACKED_PROGRAMS][PACKED_ROWS][16] = {};
    // A single QFile member, so only one program file can be open at a time.
    QFile m_programFile;
};

/*
 * Maps each kind of request the command layer makes to the device code it sends and to its
 * exchange settings: reply data length, attempts, serial wait, whether it may go out offline, and
 * a longer wait for a few parameter ids. kCommandTable is indexed directly by Command, and a
 * compile-time check keeps that indexing valid. commandWaitMs then picks the wait from a row and
 * the request's first payload byte. A second table ties each channel number to the module code and
 * the parameter ids of its filters and delay.
 */
#pragma once

#include <cstdint>

// The device's command codes.
enum CommandCode : std::uint8_t {
    CMD_SPARE_QUERY_0 = 0,
    CMD_PING = 1,
    CMD_CONNECT = 2,
    CMD_DISCONNECT = 3,
    CMD_SEND_CHECK = 5,
    CMD_PANEL_LOCK = 16,
    CMD_LOGO_PAGE = 18,
    CMD_BAND = 32,
    CMD_EQ_SWITCH = 33,
    CMD_BAND_GAIN = 34,
    CMD_COMP_KNEE = 48,
    CMD_COMP_THRESHOLD = 49,
    CMD_COMP_RATIO = 50,
    CMD_COMP_ATTACK = 51,
    CMD_COMP_RELEASE = 52,
    CMD_SPARE_BLOCK_53 = 53,
    CMD_SPARE_54 = 54,
    CMD_SPARE_55 = 55,
    CMD_SPARE_56 = 56,
    CMD_MIC_PARAM = 64,
    CMD_EFFECT_PARAM = 65,
    CMD_MUSIC_PARAM = 80,
    CMD_MAIN_PARAM = 81,
    CMD_SUB_PARAM = 82,
    CMD_CENTER_PARAM = 83,
    CMD_SURROUND_PARAM = 84,
    CMD_SPARE_MODULE_85 = 85,
    CMD_SPARE_96 = 96,
    CMD_SPARE_97 = 97,
    CMD_SPARE_98 = 98,
    CMD_SPARE_99 = 99,
    CMD_SPARE_100 = 100,
    CMD_READ_STATUS = 160,
    CMD_SPARE_208 = 208,
    CMD_SYSTEM_PARAM = 209,
    CMD_WRITE_SETUP = 210,
    CMD_READ_SETUP = 211,
    CMD_WRITE_IR_TABLE = 212,
    CMD_READ_IR_TABLE = 213,
    CMD_WRITE_RS232_TABLE = 214,
    CMD_READ_RS232_TABLE = 215,
    CMD_ACKED_PARAM = 217,
    CMD_READ_BLOCK64 = 219,
    CMD_WRITE_PAGE = 240,
    CMD_READ_PAGE = 241,
    CMD_SAVE_PROGRAM = 242,
    CMD_RECALL_PROGRAM = 243,
    CMD_DELETE_PROGRAM = 244,
    CMD_SPARE_245 = 245,
    CMD_READ_NAME = 246,
    CMD_SET_RECALL_VOLUME = 247,
    CMD_GET_RECALL_VOLUME = 248,
};

// One kind of request the command layer makes. Several kinds share a code (the effect
// module's writes and read-backs, the module filter and delay commands).
enum class Command : std::uint8_t {
    SpareQuery0,
    Ping,
    Connect,
    Disconnect,
    SendCheck,
    PanelLock,
    LogoPage,
    Band,
    EqSwitch,
    BandGain,
    CompKnee,
    CompThreshold,
    CompRatio,
    CompAttack,
    CompRelease,
    Block53,
    Spare54,
    Spare55,
    Spare56,
    MicParam,
    ModuleFilter,
    ModuleDelay,
    Raw,
    EffectParam,
    EffectParam16,
    EffectBlock21,
    EffectBlock52,
    EffectFilter,
    MusicParam,
    MainParam,
    SubParam,
    CenterParam,
    SurroundParam,
    SpareModule85,
    Spare96,
    Spare97,
    Spare98,
    Spare99,
    Spare100,
    ReadStatus,
    Spare208,
    SystemParam,
    WriteSetup,
    ReadSetup,
    WriteIrTable,
    ReadIrTable,
    WriteRs232Table,
    ReadRs232Table,
    AckedParam,
    ReadBlock64,
    WritePage,
    ReadPage,
    SaveProgram,
    RecallProgram,
    DeleteProgram,
    ProgramBlock,
    ReadName,
    SetRecallVolume,
    GetRecallVolume,
    Count
};

// Rows whose code the sender supplies (the channel's module command, a raw command).
constexpr int CODE_FROM_SENDER = -1;
constexpr int NO_SLOW_ID = -1;

// One row of kCommandTable; replyLength, attempts and waitMs carry the same names as the
// CommandPacket fields of a record.
struct CommandEntry
{
    Command command;
    // An int rather than a byte so it can hold CODE_FROM_SENDER (-1), which no real device code
    // equals; such rows take their code from the sender.
    int code;
    // Reply data bytes expected: 0 for most write rows such as Band, 66 for ReadPage, 70 for the
    // IR and RS232 table reads.
    std::uint8_t replyLength;
    // Tries per request: 1 for Ping, Connect, SendCheck, MicParam, ReadStatus and Spare208, and 2
    // for every other row.
    std::uint8_t attempts;
    // Serial wait in milliseconds, from 10 (Ping, ReadStatus) to 10000 (EffectBlock21,
    // EffectBlock52); 16 bits hold up to 65535.
    std::uint16_t waitMs;
    // Ping, connect and send check are what bring a device online, so they go out offline.
    bool sentOffline;
    // Parameter ids (first payload byte) that make the device work longer before it
    // answers, and the serial wait they need.
    int slowId1;
    // NO_SLOW_ID when only one id is slow; only SystemParam sets both, to 20 and 21.
    int slowId2;
    // Used instead of waitMs when a slow id matches: 8000 ms for the rows with slow id 37
    // (MicParam, MusicParam, MainParam, SurroundParam) and 5000 ms for SystemParam.
    std::uint16_t slowWaitMs;
};

// Row i must describe Command value i. Rows may share a code and differ at most in reply length
// and wait: EffectParam expects 1 byte within 1000 ms, EffectBlock21 19 bytes within 10000 ms,
// EffectFilter none within 150 ms.
constexpr CommandEntry kCommandTable[] = {
    {Command::SpareQuery0, CMD_SPARE_QUERY_0, 15, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Ping, CMD_PING, 0, 1, 10, true, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Connect, CMD_CONNECT, 12, 1, 350, true, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Disconnect, CMD_DISCONNECT, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::SendCheck, CMD_SEND_CHECK, 0, 1, 120, true, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::PanelLock, CMD_PANEL_LOCK, 1, 2, 1000, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::LogoPage, CMD_LOGO_PAGE, 1, 2, 300, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Band, CMD_BAND, 0, 2, 200, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::EqSwitch, CMD_EQ_SWITCH, 1, 2, 300, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::BandGain, CMD_BAND_GAIN, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::CompKnee, CMD_COMP_KNEE, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::CompThreshold, CMD_COMP_THRESHOLD, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::CompRatio, CMD_COMP_RATIO, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::CompAttack, CMD_COMP_ATTACK, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::CompRelease, CMD_COMP_RELEASE, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Block53, CMD_SPARE_BLOCK_53, 0, 2, 1000, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Spare54, CMD_SPARE_54, 0, 2, 500, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Spare55, CMD_SPARE_55, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Spare56, CMD_SPARE_56, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::MicParam, CMD_MIC_PARAM, 0, 1, 200, false, 37, NO_SLOW_ID, 8000},
    {Command::ModuleFilter, CODE_FROM_SENDER, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::ModuleDelay, CODE_FROM_SENDER, 0, 2, 500, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Raw, CODE_FROM_SENDER, 0, 2, 350, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::EffectParam, CMD_EFFECT_PARAM, 1, 2, 1000, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::EffectParam16, CMD_EFFECT_PARAM, 1, 2, 1000, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::EffectBlock21, CMD_EFFECT_PARAM, 19, 2, 10000, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::EffectBlock52, CMD_EFFECT_PARAM, 14, 2, 10000, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::EffectFilter, CMD_EFFECT_PARAM, 0, 2, 150, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::MusicParam, CMD_MUSIC_PARAM, 0, 2, 150, false, 37, NO_SLOW_ID, 8000},
    {Command::MainParam, CMD_MAIN_PARAM, 0, 2, 150, false, 37, NO_SLOW_ID, 8000},
    {Command::SubParam, CMD_SUB_PARAM, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::CenterParam, CMD_CENTER_PARAM, 0, 2, 150, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::SurroundParam, CMD_SURROUND_PARAM, 0, 2, 150, false, 37, NO_SLOW_ID, 8000},
    {Command::SpareModule85, CMD_SPARE_MODULE_85, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Spare96, CMD_SPARE_96, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Spare97, CMD_SPARE_97, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Spare98, CMD_SPARE_98, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Spare99, CMD_SPARE_99, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Spare100, CMD_SPARE_100, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::ReadStatus, CMD_READ_STATUS, 2, 1, 10, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::Spare208, CMD_SPARE_208, 0, 1, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::SystemParam, CMD_SYSTEM_PARAM, 0, 2, 150, false, 20, 21, 5000},
    {Command::WriteSetup, CMD_WRITE_SETUP, 0, 2, 500, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::ReadSetup, CMD_READ_SETUP, 33, 2, 300, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::WriteIrTable, CMD_WRITE_IR_TABLE, 0, 2, 1000, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::ReadIrTable, CMD_READ_IR_TABLE, 70, 2, 300, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::WriteRs232Table, CMD_WRITE_RS232_TABLE, 0, 2, 1000, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::ReadRs232Table, CMD_READ_RS232_TABLE, 70, 2, 300, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::AckedParam, CMD_ACKED_PARAM, 1, 2, 200, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::ReadBlock64, CMD_READ_BLOCK64, 64, 2, 500, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::WritePage, CMD_WRITE_PAGE, 0, 2, 1200, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::ReadPage, CMD_READ_PAGE, 66, 2, 1000, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::SaveProgram, CMD_SAVE_PROGRAM, 0, 2, 1500, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::RecallProgram, CMD_RECALL_PROGRAM, 0, 2, 4500, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::DeleteProgram, CMD_DELETE_PROGRAM, 0, 2, 210, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::ProgramBlock, CMD_SPARE_245, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::ReadName, CMD_READ_NAME, 17, 2, 1200, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::SetRecallVolume, CMD_SET_RECALL_VOLUME, 0, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
    {Command::GetRecallVolume, CMD_GET_RECALL_VOLUME, 1, 2, 100, false, NO_SLOW_ID, NO_SLOW_ID, 0},
};

// Runs at compile time. Each row's command must equal its position, and the row count must equal
// Command::Count, so a Command added without its row, or a row out of place, stops the build.
constexpr bool commandTableInOrder()
{
    int row = 0;
    for (const CommandEntry &entry : kCommandTable) {
        if (static_cast<int>(entry.command) != row)
            return false;
        ++row;
    }
    return row == static_cast<int>(Command::Count);
}
static_assert(commandTableInOrder(), "one row per Command, in the enum's order");

// A direct index with no search; valid only for values below Command::Count, since Count itself
// has no row.
constexpr const CommandEntry &commandEntry(Command command)
{
    return kCommandTable[static_cast<int>(command)];
}

// The serial wait of a request: a few parameters make the device work for seconds.
constexpr int commandWaitMs(const CommandEntry &entry, int firstPayloadByte)
{
    // The ids are tested only when slowId1 is set. Example: MicParam with first payload byte 37
    // waits 8000 ms, and with 5 it waits 200. SystemParam waits 5000 ms for 20 or 21 and 150
    // otherwise. A byte value 0..255 never equals the NO_SLOW_ID left in slowId2.
    if (entry.slowId1 != NO_SLOW_ID && (firstPayloadByte == entry.slowId1 || firstPayloadByte == entry.slowId2))
        return entry.slowWaitMs;
    return entry.waitMs;
}

// Which module command carries a channel's filters and delay, and under which ids.
constexpr int NO_PARAM_ID = -1;

// One channel's module: the device code that carries it and the parameter ids of its hpf, lpf and
// delay, with NO_PARAM_ID where the channel has no delay id.
struct ChannelModule
{
    int channel;
    std::uint8_t code;
    int hpfId;
    int lpfId;
    int delayId;
};

// Channels 0..11, one row each. Two channels on one module code are told apart by their ids: the
// first uses 5, 6 and 4, the second 21, 22 and 20. Channels 0 and 1 on CMD_MIC_PARAM have no delay
// id. Channels 6 and 11 share CMD_EFFECT_PARAM, with ids 5, 6 and 8, 9.
constexpr ChannelModule kChannelModules[] = {
    {0, CMD_MIC_PARAM, 5, 6, NO_PARAM_ID},
    {1, CMD_MIC_PARAM, 21, 22, NO_PARAM_ID},
    {2, CMD_MUSIC_PARAM, 5, 6, 4},
    {3, CMD_MUSIC_PARAM, 21, 22, 20},
    {4, CMD_SUB_PARAM, 5, 6, 4},
    {5, CMD_CENTER_PARAM, 5, 6, 4},
    {6, CMD_EFFECT_PARAM, 5, 6, NO_PARAM_ID},
    {7, CMD_MAIN_PARAM, 5, 6, 4},
    {8, CMD_MAIN_PARAM, 21, 22, 20},
    {9, CMD_SURROUND_PARAM, 5, 6, 4},
    {10, CMD_SURROUND_PARAM, 21, 22, 20},
    {11, CMD_EFFECT_PARAM, 8, 9, NO_PARAM_ID},
};

// A linear search by channel number, so row order does not matter. It returns nullptr for any
// channel not listed, such as 12 or -1, and callers must check for that.
constexpr const ChannelModule *channelModule(int channel)
{
    for (const ChannelModule &module : kChannelModules)
        if (module.channel == channel)
            return &module;
    return nullptr;
}

// Filter slope codes above this are selections that matched nothing; the device must not get them.
constexpr int MAX_SENT_SLOPE_CODE = 10;

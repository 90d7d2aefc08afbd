#pragma once

#include <cstdint>

// What the emulator's parts share of the device: its command codes and where the current
// program keeps each channel's record.
namespace devsim::layout {

// Command codes the device acts on.
enum : std::uint8_t {
    C_SPARE_QUERY_0 = 0,
    C_PING = 1,
    C_CONNECT = 2,
    C_DISCONNECT = 3,
    C_SEND_CHECK = 5,
    C_PANEL_LOCK = 16,
    C_LOGO_PAGE = 18,
    C_BAND = 32,
    C_EQ_SWITCH = 33,
    C_BAND_GAIN = 34,
    C_COMP_KNEE = 48,
    C_COMP_THRESHOLD = 49,
    C_COMP_RATIO = 50,
    C_COMP_ATTACK = 51,
    C_COMP_RELEASE = 52,
    C_MIC = 64,
    C_EFFECT = 65,
    C_MUSIC = 80,
    C_MAIN = 81,
    C_SUB = 82,
    C_CENTER = 83,
    C_SURROUND = 84,
    C_READ_STATUS = 160,
    C_SYSTEM_PARAM = 209,
    C_WRITE_SETUP = 210,
    C_READ_SETUP = 211,
    C_WRITE_IR = 212,
    C_READ_IR = 213,
    C_WRITE_RS232 = 214,
    C_READ_RS232 = 215,
    C_ACKED_PARAM = 217,
    C_READ_BLOCK64 = 219,
    C_WRITE_PAGE = 240,
    C_READ_PAGE = 241,
    C_SAVE_PROGRAM = 242,
    C_RECALL_PROGRAM = 243,
    C_DELETE_PROGRAM = 244,
    C_READ_NAME = 246,
    C_SET_RECALL_VOLUME = 247,
    C_GET_RECALL_VOLUME = 248,
};

// Where a channel's record lies in a program image: the filter fields (HPF frequency at
// +0, HPF slope +2, LPF frequency +3, LPF slope +5), the all-bypass byte and the first
// band (6 bytes each). Output channels have a sing and a dance record.
struct ChannelRecord
{
    int filters;
    int allBypass;
    int firstBand;
};
struct ChannelLayout
{
    ChannelRecord sing;
    ChannelRecord dance; // same as sing for channels without a dance bank
    int bands;
};

constexpr ChannelLayout CHANNELS[12] = {
    {{41, 1988, 518}, {41, 1988, 518}, 15},      // 0 mic A
    {{67, 1989, 638}, {67, 1989, 638}, 15},      // 1 mic B
    {{204, 1991, 848}, {204, 1991, 848}, 10},    // 2 music L
    {{231, 1992, 968}, {231, 1992, 968}, 10},    // 3 music R
    {{346, 1997, 1448}, {359, 1998, 1508}, 3},   // 4 subwoofer
    {{387, 1999, 1568}, {400, 2000, 1658}, 3},   // 5 centre
    {{94, 1990, 758}, {94, 1990, 758}, 5},       // 6 echo
    {{262, 1993, 1088}, {276, 1994, 1178}, 10},  // 7 main L
    {{305, 1995, 1268}, {318, 1996, 1358}, 10},  // 8 main R
    {{428, 2001, 1748}, {442, 2002, 1808}, 5},   // 9 surround L
    {{471, 2003, 1868}, {484, 2004, 1928}, 5},   // 10 surround R
    {{2651, 2650, 2560}, {2651, 2650, 2560}, 5}, // 11 reverb
};

// The compressors: one 7-byte record per channel from byte 2005 (switch/knee, threshold,
// ratio, attack word, release word), in the channel order 0, 1, 2, 3, 7, 8, 4, 5, 9, 10.
constexpr int DYNAMICS_FIRST_BYTE = 2005;
constexpr int DYNAMICS_RECORD_SIZE = 7;
// Record of each channel 0..10; channel 6 (the echo) has none.
constexpr int DYNAMICS_RECORD_OF_CHANNEL[] = {0, 1, 2, 3, 6, 7, -1, 4, 5, 8, 9};

// One level or phase of main L and main R (command 81, {id, value}; main R's id is main
// L's + 16): sing and dance bank bytes of each.
struct MainParam
{
    std::uint8_t leftId;
    int leftSing;
    int leftDance;
    int rightSing;
    int rightDance;
};
constexpr std::uint8_t MAIN_R_ID_OFFSET = 16;
constexpr std::uint8_t MAIN_PHASE_ID = 7;
constexpr MainParam MAIN_PARAMS[] = {
    {0, 256, 270, 299, 312},             // output level
    {1, 257, 271, 300, 313},             // music level
    {2, 258, 272, 301, 314},             // direct level
    {3, 259, 273, 302, 315},             // echo level
    {MAIN_PHASE_ID, 268, 282, 311, 324}, // phase
    {8, 284, 285, 325, 326},             // reverb level
};

// One parameter of the auxiliary pair (commands 82 and 83, {id, value}): subwoofer and
// centre, sing and dance bank. Output, music, direct and effect level, phase: the dance
// bank lies 13 bytes on; the reverb level keeps its two banks side by side.
struct AuxParam
{
    std::uint8_t id;
    int subSing;
    int subDance;
    int centreSing;
    int centreDance;
};
constexpr std::uint8_t AUX_PHASE_ID = 7;
constexpr AuxParam AUX_PARAMS[] = {
    {0, 340, 353, 381, 394}, {1, 341, 354, 382, 395},
    {2, 342, 355, 383, 396}, {3, 343, 356, 384, 397},
    {AUX_PHASE_ID, 352, 365, 393, 406}, {8, 366, 367, 407, 408},
};
// The delay words of the subwoofer and the centre, low byte first, the switch in bit 7 of
// the high byte.
constexpr int SUB_DELAY_WORD = 344;
constexpr int CENTRE_DELAY_WORD = 385;

// The link bytes of the channel pairs. The surround pair's byte also links the subwoofer
// and the centre while they play as a stereo surround pair (auxiliary mode byte not 0).
constexpr int MIC_LINK_BYTE = 20;
constexpr int MUSIC_LINK_BYTE = 186;
constexpr int MAIN_LINK_BYTE = 269;
constexpr int SURROUND_LINK_BYTE = 435;

// System parameter k is kept in byte SYSTEM_PARAMS_OFFSET + k of the current program.
constexpr int SYSTEM_PARAMS_OFFSET = 2090;
constexpr int DANCE_MODE_PARAM = 14;
constexpr int AUX_MODE_PARAM = 31;
constexpr int AUX_MODE_BYTE = SYSTEM_PARAMS_OFFSET + AUX_MODE_PARAM;
constexpr int AUX_MODE_STEREO_SURROUND = 1;
constexpr int CHECK_OFFSET = 2686;

} // namespace devsim::layout

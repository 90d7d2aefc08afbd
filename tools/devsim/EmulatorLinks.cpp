#include "DeviceEmulator.h"
#include "EmulatorLayout.h"

#include <algorithm>
#include <array>

// How the device plays a linked channel pair as one. The editor sends a value once for a
// linked pair, naming either channel, and keeps it for both: the device holds it for both
// too, in the bank that plays. Switching a link on leaves the pair holding the first
// channel's values; switching it off changes none. What each channel of a pair keeps
// apart (the main outputs' phases and delays, the subwoofer's and centre's filters and
// limiters) stays its own. The subwoofer and centre become a pair by the auxiliary mode
// too: the editor then gives the subwoofer the centre's values in its own image and sends
// nothing, so the device makes the same copy.

namespace devsim {

using namespace layout;

namespace {

// When a pair plays as one. The subwoofer and centre are a pair only under the surround
// link byte, and only while they play as surround outputs: their equaliser as the stereo
// surround pair, their levels, phases and delays in every surround layout.
enum class Pairing : std::uint8_t { None, Mic, Music, Main, Surround, AuxEqualiser, AuxLevels };

struct PairRule
{
    Pairing pairing;
    int linkByte;
};
constexpr PairRule PAIR_RULES[] = {
    {Pairing::Mic, MIC_LINK_BYTE},
    {Pairing::Music, MUSIC_LINK_BYTE},
    {Pairing::Main, MAIN_LINK_BYTE},
    {Pairing::Surround, SURROUND_LINK_BYTE},
    {Pairing::AuxEqualiser, SURROUND_LINK_BYTE},
    {Pairing::AuxLevels, SURROUND_LINK_BYTE},
};

// A program byte's place in its pair: the other channel's byte, the bits the pair shares,
// and whether this is the first channel's byte, which a link copies.
struct Twin
{
    Pairing pairing = Pairing::None;
    bool first = false;
    std::uint8_t mask = 0;
    int other = -1;
};
using TwinTable = std::array<Twin, DeviceEmulator::IMAGE_SIZE>;

struct ChannelPairing
{
    int first;
    int second;
    Pairing pairing;
};
// The first channel of each pair is the one the editor sends a linked band change for.
constexpr ChannelPairing CHANNEL_PAIRS[] = {
    {0, 1, Pairing::Mic},       {2, 3, Pairing::Music},        {7, 8, Pairing::Main},
    {9, 10, Pairing::Surround}, {5, 4, Pairing::AuxEqualiser},
};

constexpr int SUB_CHANNEL = 4;
constexpr int CENTRE_CHANNEL = 5;
constexpr int BAND_SIZE = 6;
constexpr int FILTER_FIELDS = 6;
constexpr std::uint8_t ALL_BYPASS_BIT = 0x01;

// Per-channel values outside the channel records: the first channel's byte, the second's.
struct TwinBytes
{
    int first;
    int second;
    Pairing pairing;
};
constexpr TwinBytes VALUE_TWINS[] = {
    {40, 66, Pairing::Mic},     // volume
    {47, 73, Pairing::Mic},     // noise gate
    {48, 74, Pairing::Mic},     // equaliser optimisation
    {213, 240, Pairing::Music}, // input volume
    {211, 238, Pairing::Music}, // noise gate
};

void pairBytes(TwinTable &table, int first, int second, Pairing pairing, std::uint8_t mask = 0xFF)
{
    table[static_cast<std::size_t>(first)] = {pairing, true, mask, second};
    table[static_cast<std::size_t>(second)] = {pairing, false, mask, first};
}

void pairRange(TwinTable &table, int first, int second, int count, Pairing pairing)
{
    for (int i = 0; i < count; ++i)
        pairBytes(table, first + i, second + i, pairing);
}

TwinTable buildTwins()
{
    TwinTable table{};
    for (const ChannelPairing &pair : CHANNEL_PAIRS) {
        const ChannelLayout &first = CHANNELS[pair.first];
        const ChannelLayout &second = CHANNELS[pair.second];
        const int bands = std::min(first.bands, second.bands);
        const std::pair<const ChannelRecord &, const ChannelRecord &> banks[] = {{first.sing, second.sing},
                                                                                 {first.dance, second.dance}};
        for (const auto &[a, b] : banks) {
            pairRange(table, a.firstBand, b.firstBand, BAND_SIZE * bands, pair.pairing);
            pairBytes(table, a.allBypass, b.allBypass, pair.pairing, ALL_BYPASS_BIT);
            // The subwoofer and centre keep their own filters when linked.
            if (pair.pairing != Pairing::AuxEqualiser)
                pairRange(table, a.filters, b.filters, FILTER_FIELDS, pair.pairing);
        }
        // ... and their own limiters.
        if (pair.pairing != Pairing::AuxEqualiser)
            pairRange(table, DYNAMICS_FIRST_BYTE + DYNAMICS_RECORD_SIZE * DYNAMICS_RECORD_OF_CHANNEL[pair.first],
                      DYNAMICS_FIRST_BYTE + DYNAMICS_RECORD_SIZE * DYNAMICS_RECORD_OF_CHANNEL[pair.second],
                      DYNAMICS_RECORD_SIZE, pair.pairing);
    }
    for (const TwinBytes &twin : VALUE_TWINS)
        pairBytes(table, twin.first, twin.second, twin.pairing);
    // Linked main outputs play main L's levels on both; each keeps its own phase.
    for (const MainParam &param : MAIN_PARAMS) {
        if (param.leftId == MAIN_PHASE_ID)
            continue;
        pairBytes(table, param.leftSing, param.rightSing, Pairing::Main);
        pairBytes(table, param.leftDance, param.rightDance, Pairing::Main);
    }
    for (const AuxParam &param : AUX_PARAMS) {
        pairBytes(table, param.centreSing, param.subSing, Pairing::AuxLevels);
        pairBytes(table, param.centreDance, param.subDance, Pairing::AuxLevels);
    }
    pairRange(table, CENTRE_DELAY_WORD, SUB_DELAY_WORD, 2, Pairing::AuxLevels);
    return table;
}

const TwinTable &twins()
{
    static const TwinTable table = buildTwins();
    return table;
}

std::uint8_t byteOf(const QByteArray &program, int at)
{
    return static_cast<std::uint8_t>(program.at(at));
}

bool playsAsOne(const QByteArray &program, Pairing pairing)
{
    const auto rule = std::find_if(std::begin(PAIR_RULES), std::end(PAIR_RULES),
                                   [pairing](const PairRule &r) { return r.pairing == pairing; });
    if (rule == std::end(PAIR_RULES) || byteOf(program, rule->linkByte) == 0)
        return false;
    const std::uint8_t auxMode = byteOf(program, AUX_MODE_BYTE);
    switch (pairing) {
    case Pairing::AuxEqualiser:
        return auxMode == AUX_MODE_STEREO_SURROUND;
    case Pairing::AuxLevels:
        return auxMode != 0;
    default:
        return true;
    }
}

} // namespace

void DeviceEmulator::writeCurrent(int at, const QByteArray &bytes)
{
    QByteArray &program = m_programs[0];
    for (int i = 0; i < bytes.size(); ++i) {
        const int offset = at + i;
        if (offset < 0 || offset >= IMAGE_SIZE)
            continue;
        program[offset] = bytes.at(i);
        const Twin &twin = twins()[static_cast<std::size_t>(offset)];
        if (twin.pairing == Pairing::None || !playsAsOne(program, twin.pairing))
            continue;
        const auto value = static_cast<std::uint8_t>(bytes.at(i));
        program[twin.other] = static_cast<char>((byteOf(program, twin.other) & ~twin.mask) | (value & twin.mask));
    }
}

void DeviceEmulator::writeCurrent(int at, char value)
{
    writeCurrent(at, QByteArray(1, value));
}

void DeviceEmulator::copyLinkedPairs(int linkByte)
{
    QByteArray &program = m_programs[0];
    const TwinTable &table = twins();
    for (const PairRule &rule : PAIR_RULES) {
        if (rule.linkByte != linkByte || !playsAsOne(program, rule.pairing))
            continue;
        for (int offset = 0; offset < IMAGE_SIZE; ++offset) {
            const Twin &twin = table[static_cast<std::size_t>(offset)];
            if (twin.pairing != rule.pairing || !twin.first)
                continue;
            program[twin.other] =
                static_cast<char>((byteOf(program, twin.other) & ~twin.mask) | (byteOf(program, offset) & twin.mask));
        }
    }
}

void DeviceEmulator::auxModeChosen(std::uint8_t mode)
{
    QByteArray &program = m_programs[0];
    const std::uint8_t link = byteOf(program, SURROUND_LINK_BYTE);
    if (mode != AUX_MODE_STEREO_SURROUND || link == 0)
        return;
    const bool dance = danceBank();
    // The editor's output page takes the centre's equaliser of the bank that plays for the
    // subwoofer under any set link: every band and the all-bypass bit, not the filters.
    const ChannelRecord &centre = dance ? CHANNELS[CENTRE_CHANNEL].dance : CHANNELS[CENTRE_CHANNEL].sing;
    const ChannelRecord &sub = dance ? CHANNELS[SUB_CHANNEL].dance : CHANNELS[SUB_CHANNEL].sing;
    program.replace(sub.firstBand, BAND_SIZE * CHANNELS[SUB_CHANNEL].bands,
                    program.mid(centre.firstBand, BAND_SIZE * CHANNELS[CENTRE_CHANNEL].bands));
    program[sub.allBypass] = static_cast<char>((byteOf(program, sub.allBypass) & ~ALL_BYPASS_BIT) |
                                               (byteOf(program, centre.allBypass) & ALL_BYPASS_BIT));
    // Its centre and subwoofer pages take the centre's levels only under a link byte of 1,
    // and each output keeps its phase.
    if (link != 1)
        return;
    for (const AuxParam &param : AUX_PARAMS)
        if (param.id != AUX_PHASE_ID)
            program[dance ? param.subDance : param.subSing] = program.at(dance ? param.centreDance : param.centreSing);
}

} // namespace devsim

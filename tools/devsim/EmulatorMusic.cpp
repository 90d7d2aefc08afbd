// The device side of the music input page, the sing/dance strip and the master volumes.

#include "DeviceEmulator.h"
#include "EmulatorLayout.h"

#include <algorithm>

namespace devsim {

using namespace layout;

namespace {

// Two-byte music parameters (id, value) the current program keeps, by parameter id.
struct MusicImageByte
{
    std::uint8_t id;
    int imageByte;
};
constexpr MusicImageByte MUSIC_IMAGE_BYTES[] = {
    {0, 182},  // music master volume
    {1, 213},  // music L input volume
    {17, 240}, // music R input volume
    {8, 211},  // music L noise gate
    {24, 238}, // music R noise gate
    {32, 183}, // pitch shift step
    {34, 185}, // digital source trim
};

constexpr std::uint8_t BANK_COPY_PARAM = 32;
constexpr std::uint8_t BANK_COPY_RUN = 1;

// The bank copy takes over what the editor's model copies of its own banks, so that both
// show the same dance bank afterwards: of the subwoofer and the centre bands 0..2, of
// main L and main R bands 0..5, and bytes 0..3 and 12 of each of their 13-byte blocks.
// Their filters and all-bypass bytes, their other bands and the surround channels keep
// their dance values.
struct CopiedChannel
{
    int channel;
    int bands;
};
constexpr CopiedChannel COPIED_CHANNELS[] = {{4, 3}, {5, 3}, {7, 6}, {8, 6}};
// A block starts 6 bytes before the channel's filter fields.
constexpr int BLOCK_BEFORE_FILTERS = 6;
constexpr int COPIED_BLOCK_BYTES[] = {0, 1, 2, 3, 12};
constexpr int BAND_SIZE = 6;
// Single sing bytes of main L, main R, subwoofer and centre with their dance twin.
constexpr std::pair<int, int> SING_DANCE_BYTES[] = {{284, 285}, {325, 326}, {366, 367}, {407, 408}};

std::uint8_t byteAt(const QByteArray &bytes, int i)
{
    return i < bytes.size() ? static_cast<std::uint8_t>(bytes.at(i)) : 0;
}

} // namespace

void DeviceEmulator::storeMusicParam(const QByteArray &payload)
{
    // Four-byte filters share ids with these parameters.
    if (payload.size() != 2)
        return;
    const std::uint8_t id = byteAt(payload, 0);
    const std::uint8_t value = byteAt(payload, 1);
    m_musicParams[id] = value;
    for (const MusicImageByte &entry : MUSIC_IMAGE_BYTES)
        if (entry.id == id)
            writeCurrent(entry.imageByte, static_cast<char>(value));
}

bool DeviceEmulator::runBankCopy(const QByteArray &payload)
{
    if (byteAt(payload, 0) != BANK_COPY_PARAM)
        return false;
    if (byteAt(payload, 1) != BANK_COPY_RUN)
        return true;
    QByteArray &program = m_programs[0];
    const auto copy = [&program](int from, int to, int count) { program.replace(to, count, program.mid(from, count)); };
    for (const CopiedChannel &copied : COPIED_CHANNELS) {
        const ChannelLayout &record = CHANNELS[copied.channel];
        for (int offset : COPIED_BLOCK_BYTES)
            copy(record.sing.filters - BLOCK_BEFORE_FILTERS + offset,
                 record.dance.filters - BLOCK_BEFORE_FILTERS + offset, 1);
        copy(record.sing.firstBand, record.dance.firstBand, BAND_SIZE * copied.bands);
    }
    for (const auto &[sing, dance] : SING_DANCE_BYTES)
        copy(sing, dance, 1);
    return true;
}

std::uint8_t DeviceEmulator::musicParam(int id) const
{
    std::lock_guard lock(m_mutex);
    return id >= 0 && id < int(m_musicParams.size()) ? m_musicParams[id] : 0;
}

} // namespace devsim

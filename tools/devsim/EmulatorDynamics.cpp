#include "DeviceEmulator.h"

// The compressors (commands 48 to 52, {channel, value} or {channel, word}): the current
// program keeps one 7-byte record per channel from byte 2005, in the channel order
// 0, 1, 2, 3, 7, 8, 4, 5, 9, 10: switch/knee, threshold, ratio, attack word, release word.

namespace devsim {

namespace {

constexpr int DYNAMICS_FIRST_BYTE = 2005;
constexpr int DYNAMICS_RECORD_SIZE = 7;
// Record of each channel 0..10; channel 6 (the echo) has none.
constexpr int RECORD_OF_CHANNEL[] = {0, 1, 2, 3, 6, 7, -1, 4, 5, 8, 9};

constexpr std::uint8_t C_COMP_KNEE = 48;

struct RecordField
{
    int offset;
    int width;
};
// Commands 48 to 52 in order.
constexpr RecordField FIELDS[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {5, 2}};

} // namespace

void DeviceEmulator::applyDynamics(std::uint8_t code, const QByteArray &payload)
{
    if (payload.isEmpty())
        return;
    const int channel = static_cast<std::uint8_t>(payload.at(0));
    if (channel >= int(std::size(RECORD_OF_CHANNEL)) || RECORD_OF_CHANNEL[channel] < 0)
        return;
    const RecordField &field = FIELDS[code - C_COMP_KNEE];
    if (payload.size() < 1 + field.width)
        return;
    const int at = DYNAMICS_FIRST_BYTE + DYNAMICS_RECORD_SIZE * RECORD_OF_CHANNEL[channel] + field.offset;
    m_programs[0].replace(at, field.width, payload.mid(1, field.width));
}

} // namespace devsim

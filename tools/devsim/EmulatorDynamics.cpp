#include "DeviceEmulator.h"
#include "EmulatorLayout.h"

// The compressors (commands 48 to 52, {channel, value} or {channel, word}), kept in the
// channel's record of the current program.

namespace devsim {

using namespace layout;

namespace {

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
    if (channel >= int(std::size(DYNAMICS_RECORD_OF_CHANNEL)) || DYNAMICS_RECORD_OF_CHANNEL[channel] < 0)
        return;
    const RecordField &field = FIELDS[code - C_COMP_KNEE];
    if (payload.size() < 1 + field.width)
        return;
    writeCurrent(DYNAMICS_FIRST_BYTE + DYNAMICS_RECORD_SIZE * DYNAMICS_RECORD_OF_CHANNEL[channel] + field.offset,
                 payload.mid(1, field.width));
}

} // namespace devsim

#include "DeviceEmulator.h"

namespace devsim {

namespace {

// The current program's master volumes: music, microphone and effect.
constexpr int MASTER_VOLUME_BYTES[] = {182, 16, 92};
constexpr std::uint8_t PROGRAM_IN_USE = 1;

} // namespace

void DeviceEmulator::recallProgram(int program)
{
    // An empty slot holds no program to recall.
    if (program <= 0 || program >= PROGRAM_COUNT || m_programs[program][0] != PROGRAM_IN_USE)
        return;
    // In mode 0 the music, microphone and effect volumes stay as the user set them; in
    // mode 1 they follow the recalled program like every other parameter.
    const QByteArray before = m_programs[0];
    m_programs[0] = m_programs[program];
    if (m_recallVolumeMode == 0)
        for (int offset : MASTER_VOLUME_BYTES)
            m_programs[0][offset] = before[offset];
}

} // namespace devsim

#include "DeviceEmulator.h"
#include "EmulatorLayout.h"

// The subwoofer and centre modules' levels and phases: where the device keeps them in its
// current program, and how the pair plays as one while it is linked.

namespace devsim {

using namespace layout;

void DeviceEmulator::applyOutputParam(std::uint8_t code, const QByteArray &payload)
{
    if (code != C_SUB && code != C_CENTER)
        return;
    // Delay words and filters carry more bytes; the centre's two-byte delay (id 4) has no
    // place in the program and changes nothing.
    if (payload.size() != 2)
        return;
    const std::uint8_t id = static_cast<std::uint8_t>(payload.at(0));
    const char value = payload.at(1);
    const AuxParam *param = nullptr;
    for (const AuxParam &candidate : AUX_PARAMS)
        if (candidate.id == id)
            param = &candidate;
    if (!param)
        return;

    const bool sub = code == C_SUB;
    const bool dance = danceBank();
    const QByteArray &program = m_programs[0];
    const bool linked = program.at(SURROUND_LINK_BYTE) != 0 && program.at(AUX_MODE_BYTE) != 0;
    if (dance)
        writeCurrent(sub ? param->subDance : param->centreDance, value);
    // The linked pair keeps the sing bank's copy of a value whichever bank plays.
    if (!dance || linked)
        writeCurrent(sub ? param->subSing : param->centreSing, value);
}

} // namespace devsim

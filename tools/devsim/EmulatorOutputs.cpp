#include "DeviceEmulator.h"

// The output modules' level and phase parameters: where the device keeps them in its
// current program, and how a linked surround pair plays as one.

namespace devsim {

namespace {

constexpr std::uint8_t SUB_MODULE = 82;
constexpr std::uint8_t CENTRE_MODULE = 83;

constexpr int SURROUND_LINK_BYTE = 435;
constexpr int AUX_MODE_BYTE = 2121; // 0: the pair is a subwoofer and a centre

// Bytes of one parameter of the auxiliary pair in a program: subwoofer and centre, sing
// and dance bank.
struct AuxParam
{
    std::uint8_t id;
    int subSing;
    int subDance;
    int centreSing;
    int centreDance;
};

// Output, music, direct and effect level, phase: the dance bank lies 13 bytes on; the
// reverb level keeps its two banks side by side.
constexpr AuxParam AUX_PARAMS[] = {
    {0, 340, 353, 381, 394}, {1, 341, 354, 382, 395}, {2, 342, 355, 383, 396},
    {3, 343, 356, 384, 397}, {7, 352, 365, 393, 406}, {8, 366, 367, 407, 408},
};

} // namespace

void DeviceEmulator::applyOutputParam(std::uint8_t code, const QByteArray &payload)
{
    if (code != SUB_MODULE && code != CENTRE_MODULE)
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

    QByteArray &program = m_programs[0];
    const bool dance = danceBank();
    const bool linked = program.at(SURROUND_LINK_BYTE) != 0 && program.at(AUX_MODE_BYTE) != 0;
    if (linked) {
        // The linked surround pair takes a value for either output on both, and keeps
        // the sing bank's copy of it whichever bank plays.
        if (dance) {
            program[param->subDance] = value;
            program[param->centreDance] = value;
        }
        program[param->subSing] = value;
        program[param->centreSing] = value;
        return;
    }
    if (code == SUB_MODULE)
        program[dance ? param->subDance : param->subSing] = value;
    else
        program[dance ? param->centreDance : param->centreSing] = value;
}

} // namespace devsim

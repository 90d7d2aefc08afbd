#include "DeviceEmulator.h"
#include "EmulatorLayout.h"

// The main output module's levels and phases (command 81, {id, value}) where the device
// keeps them in its current program, and the delay words of the main, subwoofer and centre
// modules ({id, low, high | switch}).

namespace devsim {

using namespace layout;

namespace {

// Where a module's delay word lies in a program.
struct DelayWord
{
    std::uint8_t code;
    std::uint8_t id;
    int imageByte;
};

constexpr DelayWord DELAY_WORDS[] = {
    {C_MAIN, 4, 260},
    {C_MAIN, 20, 303},
    {C_SUB, 4, SUB_DELAY_WORD},
    {C_CENTER, 4, CENTRE_DELAY_WORD},
};

} // namespace

void DeviceEmulator::applyMainOutputParam(std::uint8_t code, const QByteArray &payload)
{
    if (payload.size() == 3) {
        for (const DelayWord &word : DELAY_WORDS)
            if (word.code == code && word.id == static_cast<std::uint8_t>(payload.at(0)))
                writeCurrent(word.imageByte, payload.mid(1, 2));
        return;
    }
    if (code != C_MAIN || payload.size() != 2)
        return;
    const auto id = static_cast<std::uint8_t>(payload.at(0));
    const bool right = id >= MAIN_R_ID_OFFSET;
    const std::uint8_t leftId = right ? static_cast<std::uint8_t>(id - MAIN_R_ID_OFFSET) : id;
    for (const MainParam &param : MAIN_PARAMS) {
        if (param.leftId != leftId)
            continue;
        const bool dance = danceBank();
        writeCurrent(right ? (dance ? param.rightDance : param.rightSing) : (dance ? param.leftDance : param.leftSing),
                     payload.at(1));
        return;
    }
}

} // namespace devsim

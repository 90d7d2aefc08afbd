#include "DeviceEmulator.h"
#include "EmulatorLayout.h"

// The main output module's levels and phases (command 81, {id, value}) where the device
// keeps them in its current program, and the delay words of the main, subwoofer and centre
// modules ({id, low, high | switch}).

namespace devsim {

using namespace layout;

namespace {

constexpr int MAIN_LINK_BYTE = 269;
// Ids of main R's parameters are main L's + 16.
constexpr std::uint8_t MAIN_R_ID_OFFSET = 16;
constexpr std::uint8_t PHASE_ID = 7;

// One parameter of main L and main R: sing and dance bank bytes of each.
struct MainParam
{
    std::uint8_t leftId;
    int leftSing;
    int leftDance;
    int rightSing;
    int rightDance;
};

constexpr MainParam MAIN_PARAMS[] = {
    {0, 256, 270, 299, 312}, // output level
    {1, 257, 271, 300, 313}, // music level
    {2, 258, 272, 301, 314}, // direct level
    {3, 259, 273, 302, 315}, // echo level
    {7, 268, 282, 311, 324}, // phase
    {8, 284, 285, 325, 326}, // reverb level
};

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
    {C_SUB, 4, 344},
    {C_CENTER, 4, 385},
};

} // namespace

void DeviceEmulator::applyMainOutputParam(std::uint8_t code, const QByteArray &payload)
{
    if (payload.size() == 3) {
        for (const DelayWord &word : DELAY_WORDS)
            if (word.code == code && word.id == static_cast<std::uint8_t>(payload.at(0)))
                m_programs[0].replace(word.imageByte, 2, payload.mid(1, 2));
        return;
    }
    if (code != C_MAIN || payload.size() != 2)
        return;
    const auto id = static_cast<std::uint8_t>(payload.at(0));
    const char value = payload.at(1);
    const bool right = id >= MAIN_R_ID_OFFSET;
    const std::uint8_t leftId = right ? static_cast<std::uint8_t>(id - MAIN_R_ID_OFFSET) : id;
    for (const MainParam &param : MAIN_PARAMS) {
        if (param.leftId != leftId)
            continue;
        QByteArray &program = m_programs[0];
        const bool dance = danceBank();
        program[right ? (dance ? param.rightDance : param.rightSing) : (dance ? param.leftDance : param.leftSing)] =
            value;
        // Linked main outputs play main L's levels on both; each keeps its own phase.
        if (!right && program.at(MAIN_LINK_BYTE) != 0 && param.leftId != PHASE_ID)
            program[dance ? param.rightDance : param.rightSing] = value;
        return;
    }
}

} // namespace devsim

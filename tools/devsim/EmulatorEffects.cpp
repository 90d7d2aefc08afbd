#include "DeviceEmulator.h"

// The device's effect module (command 65): a parameter is kept in the current program's
// byte for it, a filter in its frequency word and slope byte, and a new echo mode or
// reverb algorithm is stored and answered with that effect's values as the program holds
// them.

namespace devsim {

namespace {

constexpr std::uint8_t EFFECT_MODULE = 65;

// Effect module ids whose change makes the device send the new mode's parameters back.
constexpr std::uint8_t ECHO_MODE_TAG = 21;
constexpr std::uint8_t REVERB_MODE_TAG = 52;
constexpr int ECHO_READBACK_LENGTH = 19;
constexpr int REVERB_READBACK_LENGTH = 14;

// The routing records of echo 1 and echo 2: ids 32 + k and 64 + k, 13 fields each.
constexpr int ROUTING_FIELDS = 13;
constexpr int ECHO1_ROUTING_ID = 32;
constexpr int ECHO1_ROUTING_BYTE = 106;
constexpr int ECHO2_ROUTING_ID = 64;
constexpr int ECHO2_ROUTING_BYTE = 139;

// Effect parameters the current program keeps, by parameter id (the two modes included);
// id 63 is a word, its value low byte first.
struct EffectImageByte
{
    std::uint8_t id;
    int imageByte;
};
constexpr EffectImageByte EFFECT_IMAGE_BYTES[] = {
    {0, 92},   // effect volume
    {1, 93},   // direct level
    {7, 100},  // direct phase
    {16, 119}, // echo volume
    {17, 120}, // echo phase
    {18, 121}, // echo 1 delay
    {19, 122}, // echo 1 depth
    {20, 123}, // echo into reverb
    {21, 124}, // echo mode
    {22, 125}, // echo 2 delay
    {23, 126}, // echo 2 depth
    {24, 127}, // echo 1 high damping
    {25, 129}, // echo 2 high damping
    {26, 128}, // echo 1 low damping
    {27, 130}, // echo 2 low damping
    {30, 137}, // echo 1 pre-delay
    {31, 138}, // echo 2 pre-delay
    {48, 152}, // reverb volume
    {49, 153}, // reverb phase
    {50, 154}, // reverb pre-delay
    {51, 155}, // reverb time
    {52, 156}, // reverb mode
    {55, 157}, // reverb high-frequency damping
    {56, 158}, // tone gain
    {57, 159}, // reverb threshold
    {58, 167}, // pre low-pass
    {59, 168}, // tone frequency
    {60, 169}, // diffusion
    {61, 170}, // room size
    {62, 160}, // pre high-pass
    {63, 171}, // early reflection / reverb balance, a word
    {80, 173}, // reverb warmth
    {81, 174}, // modulation speed
    {82, 175}, // reverb preset
};
// Filters: frequency word, then the slope byte.
constexpr EffectImageByte EFFECT_FILTERS[] = {{28, 131}, {29, 134}, {53, 161}, {54, 164}};

// Routing fields the echo block carries, echo 1 from block byte 4, echo 2 from byte 11.
constexpr int BLOCK_ROUTING_FIELDS[] = {0, 1, 2, 6, 7, 8, 9};

int effectImageByte(int id)
{
    if (id >= ECHO1_ROUTING_ID && id < ECHO1_ROUTING_ID + ROUTING_FIELDS)
        return ECHO1_ROUTING_BYTE + id - ECHO1_ROUTING_ID;
    if (id >= ECHO2_ROUTING_ID && id < ECHO2_ROUTING_ID + ROUTING_FIELDS)
        return ECHO2_ROUTING_BYTE + id - ECHO2_ROUTING_ID;
    for (const EffectImageByte &entry : EFFECT_IMAGE_BYTES)
        if (entry.id == id)
            return entry.imageByte;
    return -1;
}

bool isModeRequest(const QByteArray &payload, std::uint8_t tag)
{
    return payload.size() == 2 && static_cast<std::uint8_t>(payload.at(0)) == tag;
}

} // namespace

int effectReplyLength(const QByteArray &payload)
{
    if (isModeRequest(payload, ECHO_MODE_TAG))
        return ECHO_READBACK_LENGTH;
    if (isModeRequest(payload, REVERB_MODE_TAG))
        return REVERB_READBACK_LENGTH;
    // A parameter (id, value) or (id, value low, value high) is acknowledged with one
    // byte; filters (four bytes) are not.
    return payload.size() == 2 || payload.size() == 3 ? 1 : 0;
}

void DeviceEmulator::storeEffectParam(int id, std::uint8_t value)
{
    if (id < 0 || id >= int(m_effect.size()))
        return;
    m_effect[id] = value;
    const int imageByte = effectImageByte(id);
    if (imageByte >= 0)
        m_programs[0][imageByte] = static_cast<char>(value);
}

QByteArray DeviceEmulator::answerEffect(const QByteArray &payload)
{
    if (isModeRequest(payload, ECHO_MODE_TAG)) {
        storeEffectParam(ECHO_MODE_TAG, static_cast<std::uint8_t>(payload.at(1)));
        return echoBlock();
    }
    if (isModeRequest(payload, REVERB_MODE_TAG)) {
        storeEffectParam(REVERB_MODE_TAG, static_cast<std::uint8_t>(payload.at(1)));
        return reverbBlock();
    }
    if (payload.isEmpty())
        return {};
    const auto id = static_cast<std::uint8_t>(payload.at(0));
    if (payload.size() == 2) {
        storeEffectParam(id, static_cast<std::uint8_t>(payload.at(1)));
        return QByteArray(1, '\x01');
    }
    if (payload.size() == 3) {
        // A word parameter: its low byte is what the device reports for the id.
        storeEffectParam(id, static_cast<std::uint8_t>(payload.at(1)));
        const int imageByte = effectImageByte(id);
        if (imageByte >= 0)
            m_programs[0][imageByte + 1] = payload.at(2);
        return QByteArray(1, '\x01');
    }
    if (payload.size() == 4) {
        for (const EffectImageByte &filter : EFFECT_FILTERS) {
            if (filter.id == id) {
                m_programs[0].replace(filter.imageByte, 3, payload.mid(1, 3));
                return {};
            }
        }
    }
    // The echo and reverb channels' own equaliser filters.
    applyFilter(EFFECT_MODULE, payload);
    return {};
}

QByteArray DeviceEmulator::echoBlock() const
{
    const QByteArray &program = m_programs[0];
    QByteArray block(ECHO_READBACK_LENGTH, '\0');
    block[0] = static_cast<char>(ECHO_MODE_TAG);
    block[1] = program[125]; // echo 2 delay
    block[2] = program[126]; // echo 2 depth
    block[3] = program[123]; // echo into the reverb
    for (int i = 0; i < int(std::size(BLOCK_ROUTING_FIELDS)); ++i) {
        block[4 + i] = program[ECHO1_ROUTING_BYTE + BLOCK_ROUTING_FIELDS[i]];
        block[11 + i] = program[ECHO2_ROUTING_BYTE + BLOCK_ROUTING_FIELDS[i]];
    }
    block[18] = program[138]; // echo 2 pre-delay
    return block;
}

QByteArray DeviceEmulator::reverbBlock() const
{
    const QByteArray &program = m_programs[0];
    // Pre-delay, time, pre high-pass, tone gain, tone frequency, damping, pre low-pass,
    // diffusion, room size, balance word, warmth, modulation speed.
    constexpr int BYTES[] = {154, 155, 160, 158, 168, 157, 167, 169, 170, 171, 172, 173, 174};
    QByteArray block(REVERB_READBACK_LENGTH, '\0');
    block[0] = static_cast<char>(REVERB_MODE_TAG);
    for (int i = 0; i < int(std::size(BYTES)); ++i)
        block[1 + i] = program[BYTES[i]];
    return block;
}

} // namespace devsim

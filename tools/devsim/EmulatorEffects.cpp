#include "DeviceEmulator.h"

namespace devsim {

namespace {

constexpr std::uint8_t EFFECT_MODULE = 65;

// Effect module ids whose change makes the device send the new mode's parameters back.
constexpr std::uint8_t ECHO_MODE_TAG = 21;
constexpr std::uint8_t REVERB_MODE_TAG = 52;
constexpr int ECHO_READBACK_LENGTH = 19;
constexpr int REVERB_READBACK_LENGTH = 14;

// Effect parameters the current program keeps, by parameter id (the two modes included).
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
    {30, 137}, // echo 1 pre-delay
    {31, 138}, // echo 2 pre-delay
    {48, 152}, // reverb volume
    {49, 153}, // reverb phase
    {50, 154}, // reverb pre-delay
    {51, 155}, // reverb time
    {52, 156}, // reverb mode
    {80, 173}, // reverb warmth
};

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
    for (const EffectImageByte &entry : EFFECT_IMAGE_BYTES)
        if (entry.id == id)
            m_programs[0][entry.imageByte] = static_cast<char>(value);
}

QByteArray DeviceEmulator::answerEffect(const QByteArray &payload)
{
    if (isModeRequest(payload, ECHO_MODE_TAG)) {
        storeEffectParam(ECHO_MODE_TAG, static_cast<std::uint8_t>(payload.at(1)));
        QByteArray data(ECHO_READBACK_LENGTH, '\0');
        data[0] = static_cast<char>(ECHO_MODE_TAG);
        data[1] = static_cast<char>(m_effect[22]);  // echo 2 delay
        data[2] = static_cast<char>(m_effect[23]);  // echo 2 depth
        data[3] = static_cast<char>(m_effect[20]);  // echo into reverb
        data[18] = static_cast<char>(m_effect[31]); // echo 2 pre-delay
        return data;
    }
    if (isModeRequest(payload, REVERB_MODE_TAG)) {
        storeEffectParam(REVERB_MODE_TAG, static_cast<std::uint8_t>(payload.at(1)));
        QByteArray data(REVERB_READBACK_LENGTH, '\0');
        data[0] = static_cast<char>(REVERB_MODE_TAG);
        data[1] = static_cast<char>(m_effect[50]);  // pre-delay
        data[2] = static_cast<char>(m_effect[51]);  // reverb time
        data[12] = static_cast<char>(m_effect[80]); // warmth
        return data;
    }
    if (payload.size() == 2) {
        storeEffectParam(static_cast<std::uint8_t>(payload.at(0)), static_cast<std::uint8_t>(payload.at(1)));
        return QByteArray(1, '\x01');
    }
    if (payload.size() == 3) {
        m_effect[static_cast<std::uint8_t>(payload.at(0))] = static_cast<std::uint8_t>(payload.at(1));
        return QByteArray(1, '\x01');
    }
    applyFilter(EFFECT_MODULE, payload);
    return {};
}

} // namespace devsim

#include "DeviceEmulator.h"

namespace devsim {

namespace {

constexpr std::uint8_t MIC_MODULE = 64;
constexpr std::uint8_t COMPRESSOR_BLOCK_ID = 112;

// Microphone parameters the current program keeps, by parameter id.
struct MicImageByte
{
    std::uint8_t id;
    int imageByte;
};
constexpr MicImageByte MIC_IMAGE_BYTES[] = {
    {0, 40},  // mic A volume
    {16, 66}, // mic B volume
    {8, 47},  // mic A noise gate
    {24, 73}, // mic B noise gate
    {9, 48},  // mic A EQ optimisation
    {25, 74}, // mic B EQ optimisation
    {11, 49}, // feedback suppression, both microphones
    {6, 50},  // voice optimisation mode
    {7, 76},  // enhance
    {32, 16}, // microphone master volume
    {5, 49},  // feedback suppression level of the master volume strip
};

} // namespace

QByteArray DeviceEmulator::answerMic(const QByteArray &payload)
{
    applyLink(MIC_MODULE, payload);
    applyFilter(MIC_MODULE, payload);
    if (payload.isEmpty())
        return {};
    const auto id = static_cast<std::uint8_t>(payload.at(0));
    // The compressor's curve travels as one block; the device keeps it outside the program.
    if (id == COMPRESSOR_BLOCK_ID && payload.size() > 2) {
        m_micCompressor = payload;
        return {};
    }
    if (payload.size() != 2)
        return {};
    const auto value = static_cast<std::uint8_t>(payload.at(1));
    m_mic[id] = value;
    for (const MicImageByte &entry : MIC_IMAGE_BYTES)
        if (entry.id == id)
            writeCurrent(entry.imageByte, static_cast<char>(value));
    return {};
}

} // namespace devsim

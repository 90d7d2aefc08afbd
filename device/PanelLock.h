#pragma once

#include "device/DeviceTypes.h"

// The device's panel lock as the connect reply reports it in DeviceParams bytes 0..3:
// byte 0 bit 0 while the lock is on, bytes 1..3 its options in the order of the lock
// command. Pages cover or disable what a set option protects.
namespace PanelLock {

struct Option
{
    int byte;
    std::uint8_t bit;
};

constexpr Option MIC_VOLUME{1, 0x01};
constexpr Option MIC_OTHER{1, 0x02};
constexpr Option EFFECT_OTHER{1, 0x04};
constexpr Option FBX{1, 0x08};
constexpr Option PROGRAMS{1, 0x10};
constexpr Option EFFECT_VOLUME{1, 0x20};
constexpr Option MUSIC_VOLUME{2, 0x01};
constexpr Option MUSIC_OTHER{2, 0x02};
constexpr Option MUSIC_PITCH{2, 0x04};
constexpr Option MAIN_VOLUME{2, 0x08};
constexpr Option SUB_VOLUME{2, 0x10};
constexpr Option SUB_OTHER{2, 0x20};
constexpr Option CENTER_VOLUME{2, 0x40};
constexpr Option CENTER_OTHER{2, 0x80};
constexpr Option MAIN_OTHER{3, 0x01};
constexpr Option RECORDING{3, 0x02};
constexpr Option MIC_A_VOLUME{3, 0x04};
constexpr Option MIC_B_VOLUME{3, 0x08};
constexpr Option OTHER{3, 0x10};

inline bool isOn(const DeviceParams &params)
{
    return (params[0] & 0x01) != 0;
}

// An option protects its controls only while the lock itself is on.
inline bool locks(const DeviceParams &params, Option option)
{
    return isOn(params) && (params[option.byte] & option.bit) != 0;
}

} // namespace PanelLock

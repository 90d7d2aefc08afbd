#pragma once

// Raw device values and the units the pages show them in, both ways. A typed value is
// turned back in single precision and truncated toward zero, as the device's own panel
// does; the steps are exact binary fractions, so every shown value reads back as the
// raw value it came from.
namespace DisplayUnits {

// Volumes: raw 0..61, 0.5 dB a step from -30.5 dB (raw 0 is mute).
constexpr double volumeDb(int raw)
{
    return raw * 0.5 - 30.5;
}
inline int volumeRaw(double db)
{
    return static_cast<int>((static_cast<float>(db) + 30.5f) * 2.0f);
}

// Compressor thresholds of every channel: raw 0..80, 0.5 dBu a step from -40 dBu.
constexpr double compThresholdDbu(int raw)
{
    return raw * 0.5 - 40.0;
}
inline int compThresholdRaw(double dbu)
{
    return static_cast<int>((static_cast<float>(dbu) + 40.0f) * 2.0f);
}

} // namespace DisplayUnits

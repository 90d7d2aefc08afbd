#pragma once

#include <array>
#include <cstdint>

// Tables the device defines: parameters travel as indexes into them.

constexpr int FREQUENCY_TABLE_HZ_SIZE = 397;
constexpr int FREQUENCY_TABLE_SIZE = 396;
constexpr int FREQUENCY_INDEX_MAX = 395;
constexpr int Q_TABLE_SIZE = 40;
constexpr int Q_INDEX_MAX = 39;
constexpr int TIME_TABLE_SIZE = 128;
constexpr int DEFAULT_BAND_COUNT = 15;
constexpr int REVERB_PRESET_COUNT = 18;
constexpr int REVERB_PRESET_PARAMS = 6;

// In Hz; entry 396 only closes the scale at the top.
extern const std::array<double, FREQUENCY_TABLE_HZ_SIZE> frequencyTableHz;
// The same scale as integers: tenths of a hertz below index 119, hertz from 119 on.
constexpr int FIRST_WHOLE_HERTZ_INDEX = 119;
// Index 395 holds 20400 here and 21200 in the double table; each user keeps to its own.
extern const std::array<std::uint32_t, FREQUENCY_TABLE_SIZE> frequencyTable;
// Bandwidths in octaves per Q index.
extern const std::array<double, Q_TABLE_SIZE> qTable;
extern const std::array<double, TIME_TABLE_SIZE> attackTimeTable;  // ms
extern const std::array<double, TIME_TABLE_SIZE> releaseTimeTable; // s

extern const std::array<std::uint8_t, 12> bandCountTable;
extern const std::array<std::uint8_t, 12> defaultQIndex;
extern const std::array<std::array<double, DEFAULT_BAND_COUNT>, 12> defaultBandFrequencies;
// Rows are the six preset parameters, columns presets 1..18 (two spare zero columns).
extern const std::array<std::array<std::uint8_t, 20>, REVERB_PRESET_PARAMS> reverbPresetTable;

// Lookups that never read outside their table: an index past either end takes the
// nearest entry. Raw values come from files and from the device unchecked.
int clampFrequencyIndex(int index);
int clampQIndex(int index);
double frequencyHz(int index);        // double table, index limited to 0..395
double frequencyHzFromInt(int index); // integer table in Hz, index limited to 0..395
double qBandwidth(int index);
double attackTimeMs(int index);
double releaseTimeS(int index);
int bandCount(int channel); // 0 for channels outside 0..11

// Largest index k in 0..394 whose double table entry is not above hz (0 when none is).
int frequencyIndexNotAbove(double hz);
// The default band frequency of a channel's band as an index (frequency search above).
int defaultBandFrequencyIndex(int channel, int band);

// Byte n-1 of each parameter row; preset 0 counts as 1 and values above 18 as 18.
std::array<std::uint8_t, REVERB_PRESET_PARAMS> reverbPreset(int preset);

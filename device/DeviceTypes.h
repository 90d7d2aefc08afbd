#pragma once

#include <array>
#include <cstdint>

// One equaliser band as the device carries it: in the program image, in the band
// command and through the model. Six bytes, little-endian words.
struct BandWord
{
    std::uint16_t frequency = 0; // index into the frequency table, 0..395
    std::uint16_t gain = 0;      // 0..360, 240 = 0 dB, 0.1 dB steps
    std::uint8_t q = 0;          // index into the Q table, 0..39
    std::uint8_t type = 0;       // type in bits 0..3, 0x10 while bypassed

    bool operator==(const BandWord &) const = default;
};

constexpr std::uint8_t BAND_BYPASS_BIT = 0x10;

// Fixed-size blocks the model hands out by value.
using DeviceParams = std::array<std::uint8_t, 66>;
using EffectBlock = std::array<std::uint8_t, 21>;
using SetupBlock = std::array<std::uint8_t, 37>; // 36 setup bytes and one spare that stays 0
using IrCodeTable = std::array<std::uint8_t, 70>;
using Rs232CodeTable = std::array<std::uint8_t, 70>;

constexpr int PROGRAM_PAGE_SIZE = 64;
constexpr int PROGRAM_PAGE_COUNT = 42;
constexpr int PROGRAM_IMAGE_SIZE = PROGRAM_PAGE_SIZE * PROGRAM_PAGE_COUNT; // 2688
using ProgramImage = std::array<std::uint8_t, PROGRAM_IMAGE_SIZE>;

constexpr int SETUP_BLOCK_SIZE = 36;
constexpr int CODE_TABLE_SIZE = 70;
constexpr int PANEL_LOCK_RECORD_SIZE = 8;
constexpr int CHANNEL_COUNT = 12;
constexpr int MAX_BANDS = 30;
constexpr int PROGRAM_NAME_LENGTH = 16;

// Channel numbers shared by the model, the link and every page.
enum Channel : int {
    CH_MIC_A = 0,
    CH_MIC_B = 1,
    CH_MUSIC_L = 2,
    CH_MUSIC_R = 3,
    CH_SUB = 4,
    CH_CENTER = 5,
    CH_ECHO = 6,
    CH_MAIN_L = 7,
    CH_MAIN_R = 8,
    CH_SURROUND_L = 9,
    CH_SURROUND_R = 10,
    CH_REVERB = 11,
};

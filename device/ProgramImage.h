#pragma once

#include "device/DeviceTypes.h"

// The current program, held once for every page: filled by the program page when all
// 42 pages of a program arrived or a file was loaded, and written by pages as they send.
// GUI thread only.
extern ProgramImage programImage;

// Byte offsets of the image that more than one part of the program uses.
namespace ImageOffset {
constexpr int PROGRAM_USED = 0;
constexpr int MIC_LINK = 20;
constexpr int MUSIC_LINK = 186;
constexpr int MAIN_LINK = 269;
constexpr int SURROUND_LINK = 435;
constexpr int SYSTEM_PARAMS = 2090; // system parameter k at 2090 + k
constexpr int DANCE_MODE = 2104;
constexpr int MANUAL_MODE = 2105;
constexpr int AUX_MODE = 2121;
constexpr int CHECK_1 = 2686;
constexpr int CHECK_2 = 2687;
} // namespace ImageOffset

constexpr unsigned char IMAGE_CHECK_1 = 0xA5;
constexpr unsigned char IMAGE_CHECK_2 = 0x5A;

inline int imageWord(const ProgramImage &image, int offset)
{
    return image[offset] | (image[offset + 1] << 8);
}

inline void setImageWord(ProgramImage &image, int offset, int value)
{
    image[offset] = static_cast<std::uint8_t>(value & 0xFF);
    image[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

inline bool imageIsComplete(const ProgramImage &image)
{
    return image[ImageOffset::CHECK_1] == IMAGE_CHECK_1 && image[ImageOffset::CHECK_2] == IMAGE_CHECK_2;
}

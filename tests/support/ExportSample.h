#pragma once

#include "device/DeviceTypes.h"
#include "device/ProgramImage.h"

#include <utility>

// The image the export's golden files were made from: every byte the rows read holds a
// value of its own, so a row reading a wrong byte writes a wrong value. Its check bytes are
// good, so a device can hold it as its current program.
namespace exportsample {
struct BandBlock
{
    int first;
    int bands;
    int firstType;
};

// Every byte the rows read differs from its neighbours', so a row reading a wrong byte
// writes a wrong value.
inline ProgramImage exportSampleImage()
{
    ProgramImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::pair<int, int> bytes[] = {
        {16, 90},  {40, 33},  {66, 70},   {47, 0},   {49, 3},    {73, 1},   {75, 0},    {43, 1},  {46, 15},
        {69, 0},   {72, 16},  {92, 0},    {93, 140}, {100, 1},   {96, 5},   {99, 9},    {119, 1}, {120, 0},
        {121, 20}, {122, 55}, {123, 0},   {124, 7},  {125, 255}, {126, 99}, {152, 255}, {153, 2}, {154, 255},
        {155, 0},  {156, 9},  {182, 121}, {183, 15}, {206, 12},  {209, 3},  {211, 0},   {233, 7}, {236, 14},
        {238, 4},  {1988, 0}, {1989, 1},  {1990, 2}, {1991, 1},  {1992, 0},
    };
    for (const auto &[offset, value] : bytes)
        image[offset] = static_cast<std::uint8_t>(value);
    const std::pair<int, int> words[] = {{41, 34},  {44, 300},  {67, 238},  {70, 1000}, {94, 0},
                                         {97, 394}, {204, 118}, {207, 119}, {231, 200}, {234, 395}};
    for (const auto &[offset, value] : words)
        setImageWord(image, offset, value);
    const BandBlock blocks[] = {{518, 15, 0}, {638, 15, 1}, {758, 5, 0x13}, {848, 10, 2}, {968, 10, 0x10}};
    for (int b = 0; b < 5; ++b) {
        for (int k = 0; k < blocks[b].bands; ++k) {
            const int record = blocks[b].first + 6 * k;
            setImageWord(image, record, 20 + 37 * b + 11 * k);
            setImageWord(image, record + 2, 121 + 17 * b + 9 * k);
            image[record + 4] = static_cast<std::uint8_t>((5 * b + 3 * k) % 40);
            image[record + 5] = static_cast<std::uint8_t>(k == 0 ? blocks[b].firstType : (k % 5) | (k % 2 ? 0x10 : 0));
        }
    }
    image[518 + 4] = 45; // past the Q table: its last Q
    image[ImageOffset::CHECK_1] = IMAGE_CHECK_1;
    image[ImageOffset::CHECK_2] = IMAGE_CHECK_2;
    return image;
}

} // namespace exportsample

using exportsample::exportSampleImage;

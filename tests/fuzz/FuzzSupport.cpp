/*
 * Builds fuzz seeds: a well-formed reply frame from a code and its data, and filler data that
 * places the frame's marker bytes inside it. fuzzFail is the abort that both the driver and
 * libFuzzer record as a failing input.
 */
#include "FuzzSupport.h"

#include "link/FrameCodec.h"

#include <cstdio>
#include <cstdlib>

FuzzInput replyFrameBytes(std::uint8_t code, const FuzzInput &data)
{
    FuzzInput frame = {REPLY_HEADER[0], REPLY_HEADER[1], REPLY_HEADER[2], FRAME_FIXED_1, FRAME_FIXED_2, code,
                       static_cast<std::uint8_t>(data.size())};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(frameChecksum(code, static_cast<unsigned char>(data.size()), data.data()));
    frame.insert(frame.end(), REQUEST_HEADER, REQUEST_HEADER + 3);
    return frame;
}

FuzzInput sampleData(int length)
{
    static constexpr std::uint8_t markers[] = {0x44, 0x55, 0x66, 0xA3, 0x01, 0x11, 0x22, 0x33};
    FuzzInput data(static_cast<std::size_t>(length));
    // Every seventh byte from index 3 is a marker, cycling through all eight: i = 10 gives
    // markers[1] = 0x55; other bytes are i * 37 + 5 truncated, so i = 1 gives 42.
    for (int i = 0; i < length; ++i)
        data[static_cast<std::size_t>(i)] = i % 7 == 3 ? markers[(i / 7) % 8] : static_cast<std::uint8_t>(i * 37 + 5);
    return data;
}

void fuzzFail(const char *what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

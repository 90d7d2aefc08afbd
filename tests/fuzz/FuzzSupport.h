#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Shared by the fuzz targets and the driver that runs them without libFuzzer.

using FuzzInput = std::vector<std::uint8_t>;

// The inputs the driver starts from, defined by each target in its own input layout.
// libFuzzer builds do not call it: they start from their own corpus.
std::vector<FuzzInput> fuzzSeeds();

// A reply frame as the device sends it: header, code, data length, data, checksum, trailer.
FuzzInput replyFrameBytes(std::uint8_t code, const FuzzInput &data);

// Data bytes 0, 1, 2 ... of the given length, with the frame's marker bytes among them so
// that the parser meets header and trailer values inside the data.
FuzzInput sampleData(int length);

// Reports a broken invariant of the code under test and aborts, so that libFuzzer and the
// driver both keep the input that caused it.
[[noreturn]] void fuzzFail(const char *what);

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            fuzzFail(#condition);                                                                                      \
    } while (false)

// Arbitrary input reports through the USB transport's reply join and on into the reply
// parser, as the engine does with what usb_com returns. Input layout: bytes 0..63 are the
// first input report, bytes 64..127 the second (both zero-padded like a report).

#include "FuzzSupport.h"

#include "link/CommandPacket.h"
#include "link/FrameCodec.h"
#include "link/usb_com.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int REPORT = usb_com::REPORT_DATA_SIZE;

// Buffers of exactly their nominal size on the heap, so that a read or write past a
// report or past the 128-byte frame is caught by AddressSanitizer.
std::unique_ptr<std::uint8_t[]> report(const std::uint8_t *data, std::size_t size, std::size_t from)
{
    auto bytes = std::make_unique<std::uint8_t[]>(REPORT);
    if (size > from)
        std::memcpy(bytes.get(), data + from, std::min<std::size_t>(size - from, REPORT));
    return bytes;
}

void checkJoinedFrame(int length, const std::uint8_t *frame, const std::uint8_t *first, const std::uint8_t *second)
{
    FUZZ_CHECK(length >= FRAME_OVERHEAD && length <= FRAME_MAX);
    const int m = frame[6];
    FUZZ_CHECK(m + FRAME_OVERHEAD == length);
    FUZZ_CHECK(frame[0] == 0x44 && frame[1] == 0x55 && frame[2] == 0x66);
    FUZZ_CHECK(frame[length - 3] == 0x11 && frame[length - 2] == 0x22 && frame[length - 1] == 0x33);
    // The frame is the reports' bytes in order, nothing moved or invented.
    for (int i = 0; i < length; ++i)
        FUZZ_CHECK(frame[i] == (i < REPORT ? first[i] : second[i - REPORT]));

    // The engine parses what the join returned against the reply length it expects; take
    // the frame's own. The join checks only header, length and trailer: with the fixed
    // bytes right the parser is aligned on the frame, and then a right checksum completes
    // on the last byte and a wrong one never.
    if (frame[3] != FRAME_FIXED_1 || frame[4] != FRAME_FIXED_2)
        return;
    CommandPacket packet;
    packet.replyLength = static_cast<std::uint8_t>(m);
    const bool checksumRight = frame[7 + m] == frameChecksum(frame[5], frame[6], frame + 7);
    for (int i = 0; i < length; ++i) {
        parseReplyByte(packet, frame[i]);
        if (i + 1 < length)
            FUZZ_CHECK(packet.state != PACKET_STATE_DONE);
    }
    FUZZ_CHECK((packet.state == PACKET_STATE_DONE) == checksumRight);
    if (checksumRight)
        FUZZ_CHECK(std::memcmp(packet.reply, frame + 7, static_cast<std::size_t>(m)) == 0);
    for (int i = std::max(m, 1); i < int(sizeof packet.reply); ++i)
        FUZZ_CHECK(packet.reply[i] == 0);
}

FuzzInput twoReports(const FuzzInput &frame)
{
    FuzzInput input = frame;
    if (input.size() > std::size_t(REPORT))
        input.resize(2 * REPORT, 0);
    return input;
}

} // namespace

std::vector<FuzzInput> fuzzSeeds()
{
    std::vector<FuzzInput> seeds;
    for (int length : {0, 2, 12, 52, 53, 54, 55, 56, 57, 66, 70, 116, 117})
        seeds.push_back(twoReports(replyFrameBytes(0xF1, sampleData(length))));
    // A frame that claims more data than a frame can hold.
    FuzzInput tooLong = replyFrameBytes(0xF1, sampleData(117));
    tooLong[6] = 118;
    seeds.push_back(twoReports(tooLong));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto first = report(data, size, 0);
    const auto second = report(data, size, REPORT);
    auto alone = std::make_unique<std::uint8_t[]>(FRAME_MAX);
    auto joined = std::make_unique<std::uint8_t[]>(FRAME_MAX);

    // The first report alone: a frame it holds whole, nothing, or a call for the second.
    const int single = usb_com::joinReplyReports(first.get(), nullptr, alone.get());
    FUZZ_CHECK(single == 0 || single == usb_com::NEEDS_SECOND_REPORT || (single > 0 && single <= REPORT));
    if (single > 0)
        checkJoinedFrame(single, alone.get(), first.get(), second.get());

    const int both = usb_com::joinReplyReports(first.get(), second.get(), joined.get());
    if (single != usb_com::NEEDS_SECOND_REPORT) {
        // A short frame never looks at the second report.
        FUZZ_CHECK(both == single);
        return 0;
    }
    FUZZ_CHECK(both == 0 || (both > REPORT && both <= FRAME_MAX));
    if (both > 0)
        checkJoinedFrame(both, joined.get(), first.get(), second.get());
    return 0;
}

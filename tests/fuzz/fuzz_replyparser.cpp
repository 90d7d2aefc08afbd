// Arbitrary bytes through the reply parser of the frame codec, the parser both transports
// feed. Input layout: byte 0 chooses the record's expected reply length (modulo 118, so
// 0..117 as the command table allows), byte 1 the code of a well-formed reply that is
// checked on its own, the rest is the received byte stream.

#include "FuzzSupport.h"

#include "link/CommandPacket.h"
#include "link/FrameCodec.h"

#include <algorithm>
#include <cstring>

namespace {

bool isParserState(int state)
{
    return state == 0 || (state >= 3 && state <= PACKET_STATE_DONE);
}

// Highest number of reply bytes the parser may fill: with an expected length of 0 a
// frame that carries data still puts its first byte into the reply area.
int replyAreaLimit(const CommandPacket &packet)
{
    return std::max<int>(packet.replyLength, 1);
}

void feedStream(std::uint8_t replyLength, const std::uint8_t *bytes, std::size_t size)
{
    CommandPacket packet;
    packet.replyLength = replyLength;
    for (std::size_t i = 0; i < size; ++i) {
        parseReplyByte(packet, bytes[i]);
        FUZZ_CHECK(isParserState(packet.state));
        if (packet.state == 9)
            FUZZ_CHECK(packet.index < replyAreaLimit(packet));
        if (packet.state >= 11)
            FUZZ_CHECK(packet.checksum >= 0 && packet.checksum < 128);
        // A complete reply holds either no data (length byte 0) or exactly what the
        // record expects, never more.
        if (packet.state == PACKET_STATE_DONE)
            FUZZ_CHECK(packet.index == 0 || packet.index == replyAreaLimit(packet));
    }
    for (int i = replyAreaLimit(packet); i < int(sizeof packet.reply); ++i)
        FUZZ_CHECK(packet.reply[i] == 0);
}

// A well-formed reply whose data length is what the record expects completes on its last
// byte, not before, with the data and code it carried; without its last byte it stops
// one state short.
void checkWellFormedReply(std::uint8_t replyLength, std::uint8_t code, const std::uint8_t *bytes, std::size_t size)
{
    FuzzInput data(replyLength, 0);
    std::copy_n(bytes, std::min<std::size_t>(size, replyLength), data.begin());
    const FuzzInput frame = replyFrameBytes(code, data);
    FUZZ_CHECK(frame.size() == std::size_t(replyLength) + FRAME_OVERHEAD && frame.size() <= FRAME_MAX);

    CommandPacket packet;
    packet.replyLength = replyLength;
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        parseReplyByte(packet, frame[i]);
        FUZZ_CHECK(packet.state != PACKET_STATE_DONE);
    }
    FUZZ_CHECK(packet.state == PACKET_STATE_LAST_TRAILER);
    parseReplyByte(packet, frame.back());
    FUZZ_CHECK(packet.state == PACKET_STATE_DONE);
    FUZZ_CHECK(packet.replyCode == code);
    FUZZ_CHECK(std::equal(data.begin(), data.end(), packet.reply));
    for (std::size_t i = data.size(); i < sizeof packet.reply; ++i)
        FUZZ_CHECK(packet.reply[i] == 0);
}

FuzzInput withPrefix(std::uint8_t replyLength, std::uint8_t code, const FuzzInput &stream)
{
    FuzzInput input = {replyLength, code};
    input.insert(input.end(), stream.begin(), stream.end());
    return input;
}

} // namespace

std::vector<FuzzInput> fuzzSeeds()
{
    std::vector<FuzzInput> seeds;
    for (int length : {0, 1, 2, 12, 53, 54, 66, 70, 117}) {
        const auto m = static_cast<std::uint8_t>(length);
        const FuzzInput frame = replyFrameBytes(0xF1, sampleData(length));
        seeds.push_back(withPrefix(m, 0xF1, frame));
        // The record expects fewer or more data bytes than the frame carries.
        seeds.push_back(withPrefix(static_cast<std::uint8_t>(length / 2), 0x20, frame));
        seeds.push_back(withPrefix(static_cast<std::uint8_t>(std::min(117, length + 5)), 0x20, frame));
        // Noise before the reply, and two replies in a row.
        FuzzInput noisy = {0x44, 0x55, 0x00, 0x66, 0xA3, 0x13};
        noisy.insert(noisy.end(), frame.begin(), frame.end());
        noisy.insert(noisy.end(), frame.begin(), frame.end());
        seeds.push_back(withPrefix(m, 0x01, noisy));
    }
    seeds.push_back(withPrefix(0, 0x03, replyFrameBytes(0x03, {})));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto replyLength = static_cast<std::uint8_t>(data[0] % (PAYLOAD_MAX + 1));
    feedStream(replyLength, data + 2, size - 2);
    checkWellFormedReply(replyLength, data[1], data + 2, size - 2);
    return 0;
}

#pragma once

#include <cstdint>

// One device command and, after the exchange, its reply. Created zero-filled by a
// sender, owned by the protocol engine while queued, freed by the listener.
struct CommandPacket
{
    std::uint8_t code = 0;
    std::uint8_t length = 0;
    std::uint8_t payload[257] = {};
    std::int32_t checksum = 0;
    std::uint8_t replyCode = 0;
    std::uint8_t attempts = 0;
    std::uint8_t index = 0;
    std::uint8_t replyLength = 0;
    std::uint8_t reply[256] = {};
    std::int32_t state = 0;
    std::int32_t waitMs = 0;
    std::uint8_t error = 0;
};

// Parser state of a complete, valid reply (and of a written command whose wait ended).
constexpr int PACKET_STATE_DONE = 14;
// Everything of the reply seen but its last trailer byte.
constexpr int PACKET_STATE_LAST_TRAILER = 13;
// A frame is at most 128 bytes: payload and reply data at most 117.
constexpr int FRAME_MAX = 128;
constexpr int PAYLOAD_MAX = 117;

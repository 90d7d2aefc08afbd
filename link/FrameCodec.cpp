/*
 * Builds request frames from a command record and parses reply frames into one, without I/O.
 * buildRequestFrame lays out the whole frame in one pass. parseReplyByte is a state machine kept
 * in the record's state, index and checksum fields, advanced by one received byte per call until
 * it reaches PACKET_STATE_DONE. The request trailer reuses the reply header, and the reply trailer
 * reuses the request header.
 */
#include "link/FrameCodec.h"

#include <cstring>

unsigned char frameChecksum(unsigned char code, unsigned char length, const unsigned char *data)
{
    // Example: code 240, length 1 and data {10} give 1 + 240 + 1 + 10 = 252, and 252 & 0x7F = 124.
    unsigned int sum = 1u + code + length;
    for (int i = 0; i < length; ++i)
        sum += data[i];
    return static_cast<unsigned char>(sum & 0x7F);
}

int buildRequestFrame(const CommandPacket &packet, unsigned char *out128)
{
    const int n = packet.length;
    // With n = 117 the frame ends at index 10 + 117 = 127, the last of FRAME_MAX bytes.
    if (n > PAYLOAD_MAX)
        return -1;
    out128[0] = REQUEST_HEADER[0];
    out128[1] = REQUEST_HEADER[1];
    out128[2] = REQUEST_HEADER[2];
    out128[3] = FRAME_FIXED_1;
    out128[4] = FRAME_FIXED_2;
    out128[5] = packet.code;
    out128[6] = packet.length;
    std::memcpy(out128 + 7, packet.payload, static_cast<size_t>(n));
    out128[7 + n] = frameChecksum(packet.code, packet.length, packet.payload);
    out128[8 + n] = REPLY_HEADER[0];
    out128[9 + n] = REPLY_HEADER[1];
    out128[10 + n] = REPLY_HEADER[2];
    return n + FRAME_OVERHEAD;
}

namespace {
// Parser states; 1 and 2 are never used.
enum : int {
    WAIT_HEADER_1 = 0,
    WAIT_HEADER_2 = 3,
    WAIT_HEADER_3 = 4,
    WAIT_FIXED_1 = 5,
    WAIT_FIXED_2 = 6,
    WAIT_CODE = 7,
    WAIT_LENGTH = 8,
    WAIT_DATA = 9,
    WAIT_CHECKSUM = 10,
    WAIT_TRAILER_1 = 11,
    WAIT_TRAILER_2 = 12,
    WAIT_TRAILER_3 = PACKET_STATE_LAST_TRAILER,
};
} // namespace

void parseReplyByte(CommandPacket &packet, unsigned char byte)
{
    switch (packet.state) {
    case WAIT_HEADER_1:
        if (byte == REPLY_HEADER[0]) {
            packet.index = 0;
            packet.checksum = 0;
            packet.state = WAIT_HEADER_2;
        }
        break;
    case WAIT_HEADER_2:
        if (byte == REPLY_HEADER[1]) {
            packet.index = 0;
            packet.checksum = 0;
            packet.state = WAIT_HEADER_3;
        }
        break;
    case WAIT_HEADER_3:
        if (byte == REPLY_HEADER[2]) {
            packet.index = 0;
            packet.checksum = 0;
            packet.state = WAIT_FIXED_1;
        }
        break;
    case WAIT_FIXED_1:
        if (byte == FRAME_FIXED_1)
            packet.state = WAIT_FIXED_2;
        break;
    case WAIT_FIXED_2:
        if (byte == FRAME_FIXED_2) {
            // Seeds the 1 that frameChecksum adds, so the sum built over code, length and data
            // matches the sender's.
            packet.checksum += 1;
            packet.state = WAIT_CODE;
        }
        break;
    case WAIT_CODE:
        packet.checksum += byte;
        packet.replyCode = byte;
        packet.state = WAIT_LENGTH;
        break;
    case WAIT_LENGTH:
        packet.checksum += byte;
        packet.index = 0;
        packet.state = byte != 0 ? WAIT_DATA : WAIT_CHECKSUM;
        break;
    case WAIT_DATA:
        packet.checksum += byte;
        // index is an 8-bit counter and the reply area has 256 bytes, so this cannot
        // leave the array whatever replyLength says.
        packet.reply[packet.index] = byte;
        packet.index += 1;
        if (packet.index >= packet.replyLength)
            packet.state = WAIT_CHECKSUM;
        break;
    case WAIT_CHECKSUM:
        // The int32 sum is reduced only here; with at most 256 data bytes it cannot overflow, and
        // % 128 equals the sender's & 0x7F for a non-negative sum.
        packet.checksum %= 128;
        if (byte == packet.checksum)
            packet.state = WAIT_TRAILER_1;
        break;
    case WAIT_TRAILER_1:
        if (byte == REQUEST_HEADER[0])
            packet.state = WAIT_TRAILER_2;
        break;
    case WAIT_TRAILER_2:
        if (byte == REQUEST_HEADER[1])
            packet.state = WAIT_TRAILER_3;
        break;
    case WAIT_TRAILER_3:
        if (byte == REQUEST_HEADER[2])
            packet.state = PACKET_STATE_DONE;
        break;
    // Covers the unused states 1 and 2 and PACKET_STATE_DONE. The byte is dropped and the header
    // hunt restarts, so feeding a finished record one more byte loses its done state.
    default:
        packet.state = WAIT_HEADER_1;
        break;
    }
}

#pragma once

#include "link/CommandPacket.h"

// The device's frame format, without any I/O: the request frame of a command record and
// the reply parser that fills a record byte by byte. Both transports carry these frames.

constexpr unsigned char REQUEST_HEADER[3] = {0x11, 0x22, 0x33};
constexpr unsigned char REPLY_HEADER[3] = {0x44, 0x55, 0x66};
constexpr unsigned char FRAME_FIXED_1 = 0xA3;
constexpr unsigned char FRAME_FIXED_2 = 0x01;
// Bytes around the payload: three header bytes, two fixed bytes, code, length,
// checksum and three trailer bytes.
constexpr int FRAME_OVERHEAD = 11;

// (1 + code + length + every payload byte) modulo 128, the same rule in both directions.
unsigned char frameChecksum(unsigned char code, unsigned char length, const unsigned char *data);

// Writes the request frame of `packet` into `out128` (room for FRAME_MAX bytes) and
// returns its length, payload length + 11. A payload longer than PAYLOAD_MAX does not fit
// the 128-byte frame: nothing is written and -1 is returned. The record is not changed;
// the engine keeps its own bookkeeping fields.
int buildRequestFrame(const CommandPacket &packet, unsigned char *out128);

// Feeds one received byte to the reply parser of `packet`. `state` reaches
// PACKET_STATE_DONE on a complete reply whose checksum matched; data bytes are counted
// against the record's `replyLength`, the frame's length byte only says whether data
// follow. A wrong fixed byte or checksum does not restart the hunt: the parser waits
// for the right byte.
void parseReplyByte(CommandPacket &packet, unsigned char byte);

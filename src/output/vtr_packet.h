#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Packets of the Sony 9-pin (RS-422) deck control protocol. A packet is CMD1 (the command
// group in the high nibble, the number of data bytes in the low nibble), CMD2 (the command),
// the data bytes and a checksum: the sum of every byte before it, modulo 256.

struct VtrCommand {
    uint8_t cmd1;
    uint8_t cmd2;
};

namespace VtrCommands {
inline constexpr VtrCommand Stop{0x20, 0x00};
inline constexpr VtrCommand AutoEdit{0x20, 0x42};
// Insert edit: one track byte (VtrTrackByte) and, since CMD1 announces two, a 0x00.
inline constexpr VtrCommand EditPreset{0x42, 0x30};
// Four bytes each: frames, seconds, minutes, hours in BCD (VtrBcdPoint).
inline constexpr VtrCommand InDataPreset{0x44, 0x14};
inline constexpr VtrCommand OutDataPreset{0x44, 0x15};
// One byte: the first status byte in the high nibble, how many in the low one.
inline constexpr VtrCommand StatusSense{0x61, 0x20};
// One byte: 0x01 asks for the longitudinal timecode.
inline constexpr VtrCommand CurrentTimeSense{0x61, 0x0C};
} // namespace VtrCommands

// The bytes STATUS SENSE and CURRENT TIME SENSE send.
inline constexpr uint8_t kStatusBytesWanted = 0x07; // seven bytes from byte 0
inline constexpr uint8_t kTimeSenseLtc = 0x01;

// Status byte 1's record bit.
inline constexpr uint8_t kStatusRecording = 0x02;

// The number of bytes in a packet that starts with `cmd1`.
inline size_t VtrPacketLength(uint8_t cmd1) {
    return static_cast<size_t>(cmd1 & 0x0F) + 3;
}

// The packet for a command: as many data bytes as CMD1 announces, taken from `data` and then
// 0x00 for those not given, and the checksum.
std::vector<uint8_t> MakeVtrPacket(VtrCommand command, std::span<const uint8_t> data);

// EDIT PRESET's track byte: 0x40 (insert) plus 0x10 video, 0x01 audio 1, 0x02 audio 2.
struct VtrTracks {
    bool video = true;
    bool audio1 = true;
    bool audio2 = true;
};
uint8_t VtrTrackByte(VtrTracks tracks);

// An edit point "HH:MM:SS:FF" as IN/OUT DATA PRESET's four BCD bytes, frames first. Each pair of
// digits becomes (first << 4) | second.
std::vector<uint8_t> VtrBcdPoint(const std::string& hhmmssff);

enum class VtrReplyKind { Ack, Nak, Status, Time, Other };

struct VtrReply {
    VtrReplyKind kind = VtrReplyKind::Other;
    std::vector<uint8_t> data; // the data bytes, without header and checksum
    std::string time;          // a time reply as "HH:MM:SS:FF"
};

// Whether status bytes (from byte 0) report record.
bool VtrStatusRecording(const std::vector<uint8_t>& status);

// Reads one whole packet from a deck. False with `problem` (a sentence about the deck's reply)
// when it is shorter than its CMD1 announces, its checksum is wrong, it is a NAK, or it is a
// time reply without the four time bytes. Bytes after the packet are not looked at.
bool ReadVtrReply(std::span<const uint8_t> packet, VtrReply& reply, std::string& problem);

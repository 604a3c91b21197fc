/*
 * Builds and checks Sony 9-pin packets as byte vectors. MakeVtrPacket sizes a command from the
 * data count in CMD1's low nibble and appends the checksum. ReadVtrReply takes one received
 * packet, checks its length and checksum, and sorts it into an acknowledgement, a NAK, a status
 * reply or a time reply. The other helpers turn edit settings and timecode text into the data
 * bytes the commands carry.
 */
#include "output/vtr_packet.h"

#include <cstdio>

namespace {

// The sum is kept in an unsigned int and masked at the end, giving the sum modulo 256.
uint8_t Checksum(std::span<const uint8_t> bytes) {
    unsigned sum = 0;
    for (uint8_t byte : bytes)
        sum += byte;
    return static_cast<uint8_t>(sum & 0xFF);
}

std::string TimeText(std::span<const uint8_t> data) {
    char text[16];
    // Each byte holds two BCD digits, so printing it in hex shows those digits: 0x23 prints "23".
    // The masks drop the bits above each field's digits.
    std::snprintf(text, sizeof text, "%2.2x:%2.2x:%2.2x:%2.2x", data[3] & 0x3F, data[2] & 0x7F,
                  data[1] & 0x7F, data[0] & 0x3F);
    return text;
}

std::string Hex(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

} // namespace

std::vector<uint8_t> MakeVtrPacket(VtrCommand command, std::span<const uint8_t> data) {
    // This is CMD1's low nibble, because VtrPacketLength adds 3 for CMD1, CMD2 and the checksum.
    // For EditPreset (0x42) and data {0x53}, the packet is 0x42 0x30 0x53 0x00 and then the
    // checksum 0xC5. Data beyond the count is dropped.
    const size_t count = VtrPacketLength(command.cmd1) - 3;
    std::vector<uint8_t> packet{command.cmd1, command.cmd2};
    for (size_t i = 0; i < count; ++i)
        packet.push_back(i < data.size() ? data[i] : 0x00);
    packet.push_back(Checksum(packet));
    return packet;
}

uint8_t VtrTrackByte(VtrTracks tracks) {
    // With all three tracks on, this gives 0x40|0x10|0x01|0x02 = 0x53.
    return static_cast<uint8_t>(0x40 | (tracks.video ? 0x10 : 0) | (tracks.audio1 ? 0x01 : 0) |
                                (tracks.audio2 ? 0x02 : 0));
}

std::vector<uint8_t> VtrBcdPoint(const std::string& hhmmssff) {
    auto digit = [&](size_t at) {
        // A character that is missing or is not a digit counts as 0.
        const char c = at < hhmmssff.size() ? hhmmssff[at] : '0';
        return c >= '0' && c <= '9' ? c - '0' : 0;
    };
    auto pair = [&](size_t at) { return static_cast<uint8_t>(digit(at) << 4 | digit(at + 1)); };
    // The pairs start at positions 0, 3, 6 and 9, and the bytes go out frames first. "01:02:03:04"
    // becomes {0x04, 0x03, 0x02, 0x01}.
    return {pair(9), pair(6), pair(3), pair(0)};
}

bool VtrStatusRecording(const std::vector<uint8_t>& status) {
    // Status byte 1 has to be there; fewer bytes read as not recording.
    return status.size() >= 2 && (status[1] & kStatusRecording) != 0;
}

bool ReadVtrReply(std::span<const uint8_t> packet, VtrReply& reply, std::string& problem) {
    // A packet's length is always at least 3, so once this passes, CMD2 and the checksum are there
    // too.
    if (packet.empty() || packet.size() < VtrPacketLength(packet[0])) {
        problem = "the deck's reply is incomplete";
        return false;
    }
    const size_t length = VtrPacketLength(packet[0]);
    if (packet[length - 1] != Checksum(packet.first(length - 1))) {
        problem = "the deck's reply has a bad checksum";
        return false;
    }
    const uint8_t cmd1 = packet[0];
    const uint8_t cmd2 = packet[1];
    reply = VtrReply{};
    // CMD1, CMD2 and the checksum are left out of the data.
    reply.data.assign(packet.begin() + 2, packet.begin() + static_cast<long>(length - 1));
    if (cmd1 == 0x10 && cmd2 == 0x01) {
        reply.kind = VtrReplyKind::Ack;
    } else if (cmd1 == 0x11 && cmd2 == 0x12) {
        reply.kind = VtrReplyKind::Nak;
        problem = "the deck refused the command (NAK " +
                  (reply.data.empty() ? std::string("without a reason") : Hex(reply.data[0])) + ")";
        return false;
    } else if ((cmd1 & 0xF0) == 0x70 && cmd2 == 0x20) {
        reply.kind = VtrReplyKind::Status;
    } else if ((cmd1 & 0xF0) == 0x70) {
        if (reply.data.size() < 4) {
            problem = "the deck's time reply has fewer than four time bytes";
            return false;
        }
        reply.kind = VtrReplyKind::Time;
        reply.time = TimeText(reply.data);
    }
    // Any other command stays Other and still counts as read.
    return true;
}

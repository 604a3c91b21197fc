/*
 * Checks the deck protocol's encoding and decoding with no port. MakeVtrPacket builds command
 * packets, and VtrTrackByte and VtrBcdPoint build their data. ReadVtrReply parses bytes into a
 * VtrReply or a problem, and VtrStatusRecording reads status bytes. The port helpers map a port
 * number to a label and a device through a ProfileStore. In every command packet here, the low
 * four bits of the first byte give the data count, and the last byte is the low byte of the sum of
 * the others.
 */
#include "output/vtr_packet.h"
#include "output/vtr_ports.h"
#include "platform/profile_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

// The deck protocol's packets, byte for byte, without a line.

using Bytes = std::vector<uint8_t>;

TEST(VtrPacketTest, CommandsAreWrittenByteForByte) {
    struct Case {
        VtrCommand command;
        Bytes data;
        Bytes packet;
    };
    // For example, {0x4F, 0xFF} announces 15 data bytes, all padded with 0x00, and its checksum
    // 0x4F + 0xFF = 0x14E keeps only 0x4E.
    const Case cases[] = {
        {VtrCommands::Stop, {}, {0x20, 0x00, 0x20}},
        {VtrCommands::AutoEdit, {}, {0x20, 0x42, 0x62}},
        // CMD1 0x42 announces two data bytes: the track byte and a 0x00 before the checksum.
        {VtrCommands::EditPreset, {0x53}, {0x42, 0x30, 0x53, 0x00, 0xC5}},
        {VtrCommands::InDataPreset,
         VtrBcdPoint("01:00:00:00"),
         {0x44, 0x14, 0x00, 0x00, 0x00, 0x01, 0x59}},
        {VtrCommands::OutDataPreset,
         VtrBcdPoint("01:00:15:29"),
         {0x44, 0x15, 0x29, 0x15, 0x00, 0x01, 0x98}},
        {VtrCommands::StatusSense, {kStatusBytesWanted}, {0x61, 0x20, 0x07, 0x88}},
        {VtrCommands::CurrentTimeSense, {kTimeSenseLtc}, {0x61, 0x0C, 0x01, 0x6E}},
        // Data the header does not announce is not sent; data it announces and lacks is 0x00.
        {VtrCommands::Stop, {0x01}, {0x20, 0x00, 0x20}},
        {VtrCommands::StatusSense, {}, {0x61, 0x20, 0x00, 0x81}},
        {{0x4F, 0xFF}, {}, Bytes{0x4F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x4E}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeVtrPacket(c.command, c.data), c.packet)
            << std::hex << int(c.command.cmd1) << " " << int(c.command.cmd2);
}

TEST(VtrPacketTest, TracksAndEditPointsAreEncoded) {
    // The track byte is 0x40, plus 0x10 for the first track, 0x01 for the second and 0x02 for the
    // third, so all three give 0x53.
    const std::pair<VtrTracks, uint8_t> tracks[] = {{{true, true, true}, 0x53},
                                                    {{true, false, false}, 0x50},
                                                    {{false, true, false}, 0x41},
                                                    {{false, false, true}, 0x42},
                                                    {{false, false, false}, 0x40}};
    for (const auto& [chosen, byte] : tracks)
        EXPECT_EQ(VtrTrackByte(chosen), byte);
    // Each point becomes four BCD bytes from frames up to hours: "23:59:58:29" gives 0x29 0x58
    // 0x59 0x23.
    const std::pair<std::string, Bytes> points[] = {{"01:00:00:00", {0x00, 0x00, 0x00, 0x01}},
                                                    {"23:59:58:29", {0x29, 0x58, 0x59, 0x23}},
                                                    {"12:34:56:07", {0x07, 0x56, 0x34, 0x12}}};
    for (const auto& [text, bcd] : points)
        EXPECT_EQ(VtrBcdPoint(text), bcd) << text;
}

TEST(VtrPacketTest, RepliesAreReadAsTheDeckMeantThem) {
    struct Case {
        Bytes packet;
        bool good;
        VtrReplyKind kind;
        Bytes data;
        // Built from the four data bytes in reverse, hours first: 0x12 0x34 0x56 0x01 reads
        // 01:56:34:12; hours and frames are masked to 0x3F, minutes and seconds to 0x7F.
        std::string time;    // for a time reply
        std::string problem; // for a bad one
    };
    // The header sets the kind: 0x10 0x01 acknowledges, 0x11 0x12 refuses with its data byte shown
    // in the problem, and 0x77 0x20 or 0x72 0x20 carry status. 0x74 0x04 carries time, while 0x72
    // 0x0C with only two bytes is a time reply that is too short. A packet shorter than its header
    // announces, including an empty one, is incomplete, and a well-formed packet of another kind
    // is good but Other.
    const Case cases[] = {
        {{0x10, 0x01, 0x11}, true, VtrReplyKind::Ack, {}, "", ""},
        {{0x11, 0x12, 0x01, 0x24},
         false,
         VtrReplyKind::Nak,
         {0x01},
         "",
         "the deck refused the command (NAK 0x01)"},
        {{0x77, 0x20, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x99},
         true,
         VtrReplyKind::Status,
         {0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00},
         "",
         ""},
        {{0x77, 0x20, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x98},
         false,
         VtrReplyKind::Other,
         {},
         "",
         "the deck's reply has a bad checksum"},
        {{0x72, 0x20, 0x00, 0x02, 0x94}, true, VtrReplyKind::Status, {0x00, 0x02}, "", ""},
        {{0x74, 0x04, 0x12, 0x34, 0x56, 0x01, 0x15},
         true,
         VtrReplyKind::Time,
         {0x12, 0x34, 0x56, 0x01},
         "01:56:34:12",
         ""},
        {{0x74, 0x04, 0x12, 0x34, 0x56, 0x01, 0x16},
         false,
         VtrReplyKind::Other,
         {},
         "",
         "the deck's reply has a bad checksum"},
        // The flag bits beside the digits are masked off.
        {{0x74, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x74},
         true,
         VtrReplyKind::Time,
         {0xFF, 0xFF, 0xFF, 0xFF},
         "3f:7f:7f:3f",
         ""},
        {{0x72, 0x0C, 0x01, 0x02, 0x81},
         false,
         VtrReplyKind::Other,
         {},
         "",
         "the deck's time reply has fewer than four time bytes"},
        {{0x77, 0x20, 0x00, 0x02},
         false,
         VtrReplyKind::Other,
         {},
         "",
         "the deck's reply is incomplete"},
        {{}, false, VtrReplyKind::Other, {}, "", "the deck's reply is incomplete"},
        {{0x20, 0x00, 0x20}, true, VtrReplyKind::Other, {}, "", ""},
        // Whatever follows the packet is not part of it.
        {{0x10, 0x01, 0x11, 0xFF}, true, VtrReplyKind::Ack, {}, "", ""},
    };
    for (const Case& c : cases) {
        VtrReply reply;
        std::string problem;
        const std::string label = ::testing::PrintToString(c.packet);
        ASSERT_EQ(ReadVtrReply(c.packet, reply, problem), c.good) << label;
        EXPECT_EQ(problem, c.problem) << label;
        if (!c.good)
            continue;
        EXPECT_EQ(reply.kind, c.kind) << label;
        EXPECT_EQ(reply.data, c.data) << label;
        EXPECT_EQ(reply.time, c.time) << label;
    }
    // Recording is bit 0x02 of the second status byte; a status of one byte is not recording.
    EXPECT_TRUE(VtrStatusRecording({0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(VtrStatusRecording({0xFF, 0xFF}));
    EXPECT_FALSE(VtrStatusRecording({0x02, 0xFD, 0x02}));
    EXPECT_FALSE(VtrStatusRecording({0x02}));
}

TEST(VtrPortsTest, EachPortNamesItsDevice) {
    TempDir dir;
    ProfileStore profile(dir / "k.ini");
    // Port 1 takes its device from this stored setting. Ports 2 and 4 have none stored and fall
    // back to /dev/ttyS with the port number less one, while 0, 5 and -1 give "None" and no
    // device.
    ASSERT_TRUE(profile.Write(Settings::VTRDevice(1), "/dev/ttyUSB0"));
    const std::tuple<int, std::string, std::string> cases[] = {
        {0, "None", ""},
        {1, "Com 1 (/dev/ttyUSB0)", "/dev/ttyUSB0"},
        {2, "Com 2 (/dev/ttyS1)", "/dev/ttyS1"},
        {4, "Com 4 (/dev/ttyS3)", "/dev/ttyS3"},
        {5, "None", ""},
        {-1, "None", ""}};
    for (const auto& [port, choice, device] : cases) {
        EXPECT_EQ(VtrPortChoice(profile, port), choice);
        EXPECT_EQ(VtrPortDevice(profile, port), device);
    }
    EXPECT_EQ(VtrPortLabel(3), "Com 3");
    // Settings::VTRDevice(1) is stored in the System section under the key VTRDevice1.
    EXPECT_EQ(profile.GetProfileString("System", "VTRDevice1", ""), "/dev/ttyUSB0");
}

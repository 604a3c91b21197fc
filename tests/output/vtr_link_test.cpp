/*
 * Drives VtrLink against a DeckSimulator on a pseudo-terminal and checks both sides: what the link
 * returns and reports through Error(), and the exact bytes the deck received. A link must be
 * opened on the simulator's path before it sends. An insert edit goes out as edit preset, in
 * point, out point and then auto edit, and it stops at the first command the deck refuses,
 * misanswers or leaves unanswered. Error text is the device path, a colon and the problem, and a
 * port serves one link at a time.
 */
#include "output/vtr_link.h"
#include "support/deck_simulator.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>

// The link on a real pseudo-terminal, with a simulated deck at its far end. The deck is given no
// settle time: a simulator needs none.

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the packets in the order given, so an expected stream can be written packet by packet;
// an empty list gives an empty run.
Bytes Concatenated(std::initializer_list<Bytes> packets) {
    Bytes all;
    for (const Bytes& packet : packets)
        all.insert(all.end(), packet.begin(), packet.end());
    return all;
}

} // namespace

class VtrLinkTest : public ::testing::Test {
protected:
    // Never opened by the fixture itself, so the last wait and port checks can use it as a closed
    // link.
    VtrLink link{std::chrono::milliseconds(0)};
};

// Each case gets a fresh deck and link, so the received bytes hold only that edit. Points go out
// as four BCD bytes, frames first: "01:00:15:29" becomes 0x29 0x15 0x00 0x01. Short labels are
// read from the right, so "10:00" is ten seconds, and at 25 fps "00:00:00:45" carries into 1
// second 20 frames, 0x20 0x01.
TEST_F(VtrLinkTest, InsertEditPresetsTracksAndPointsThenStarts) {
    struct Case {
        std::string in, out;
        // Frames per second times 100: 3000, 2500, or 2997 for 29.97.
        int32_t frameRate;
        VtrTracks tracks;
        Bytes preset, inPoint, outPoint;
    };
    const Case cases[] = {
        {"01:00:00:00",
         "01:00:15:29",
         3000,
         {true, true, true},
         {0x42, 0x30, 0x53, 0x00, 0xC5},
         {0x44, 0x14, 0x00, 0x00, 0x00, 0x01, 0x59},
         {0x44, 0x15, 0x29, 0x15, 0x00, 0x01, 0x98}},
        // Points are written out whole; at 29.97 they are drop-frame labels, cued as given.
        {"1:0:0:0",
         "2:0:0:0",
         2997,
         {true, false, false},
         {0x42, 0x30, 0x50, 0x00, 0xC2},
         {0x44, 0x14, 0x00, 0x00, 0x00, 0x01, 0x59},
         {0x44, 0x15, 0x00, 0x00, 0x00, 0x02, 0x5B}},
        {"00:01:00;02",
         "00:01:10;00",
         2997,
         {true, true, true},
         {0x42, 0x30, 0x53, 0x00, 0xC5},
         {0x44, 0x14, 0x02, 0x00, 0x01, 0x00, 0x5B},
         {0x44, 0x15, 0x00, 0x10, 0x01, 0x00, 0x6A}},
        // A label drop-frame timecode leaves out is cued at the frame it reads as.
        {"00:01:00;00",
         "00:01:10;00",
         2997,
         {true, true, true},
         {0x42, 0x30, 0x53, 0x00, 0xC5},
         {0x44, 0x14, 0x02, 0x00, 0x01, 0x00, 0x5B},
         {0x44, 0x15, 0x00, 0x10, 0x01, 0x00, 0x6A}},
        // Frames past a second carry into the seconds.
        {"00:00:00:45",
         "10:00",
         2500,
         {false, true, true},
         {0x42, 0x30, 0x43, 0x00, 0xB5},
         {0x44, 0x14, 0x20, 0x01, 0x00, 0x00, 0x79},
         {0x44, 0x15, 0x00, 0x10, 0x00, 0x00, 0x69}},
    };
    for (const Case& c : cases) {
        DeckSimulator deck;
        VtrLink edit{std::chrono::milliseconds(0)};
        ASSERT_TRUE(edit.Open(deck.Path())) << edit.Error();
        ASSERT_TRUE(edit.InsertEdit(c.in, c.out, c.tracks, c.frameRate)) << edit.Error();
        // The auto edit packet is the last thing an insert edit sends, after the three cueing
        // packets.
        const Bytes expected = Concatenated({c.preset, c.inPoint, c.outPoint, {0x20, 0x42, 0x62}});
        EXPECT_EQ(deck.ReceivedAtLeast(expected.size()), expected) << c.in << " " << c.out;
    }
}

TEST_F(VtrLinkTest, AnInsertEditStopsAtACommandTheDeckDoesNotAcknowledge) {
    struct Case {
        DeckSimulator::Behaviour behaviour;
        size_t bytesSent; // up to and with the command not acknowledged
        std::string problem;
    };
    // Counts of bytes sent: a refused in point follows the 5-byte edit preset and the 7-byte in
    // point, so 12; a misanswered auto edit comes after 5 + 7 + 7 + 3 = 22; a silent deck gets
    // only the first packet, so no command follows an unanswered one.
    const Case cases[] = {
        {{.refuse = DeckSimulator::Command{0x44, 0x14}},
         12,
         "the deck refused the command (NAK 0x01) (IN DATA PRESET)"},
        {{.misanswer = DeckSimulator::Command{0x20, 0x42}},
         22,
         "the deck answered AUTO EDIT with a reply that is no acknowledgement"},
        {{.silent = true}, 5, "the deck did not answer (EDIT PRESET)"},
    };
    for (const Case& c : cases) {
        DeckSimulator deck(c.behaviour);
        VtrLink edit{std::chrono::milliseconds(0)};
        ASSERT_TRUE(edit.Open(deck.Path())) << edit.Error();
        EXPECT_FALSE(edit.InsertEdit("01:00:00:00", "02:00:00:00", {}, 3000));
        // The refused and silent problems name the command in parentheses; the misanswer problem
        // names it in its sentence.
        EXPECT_EQ(edit.Error(), deck.Path() + ": " + c.problem);
        EXPECT_EQ(deck.Received().size(), c.bytesSent) << c.problem;
    }
}

TEST_F(VtrLinkTest, RepliesAreTakenWholeOrNamedAsTheFault) {
    struct Case {
        const char* label;
        DeckSimulator::Behaviour behaviour;
        std::string problem; // empty when the reply is good
    };
    const Case cases[] = {
        {"whole", {}, ""},
        {"in two pieces", {.splitReplies = true}, ""},
        {"bad checksum", {.badChecksum = true}, "the deck's reply has a bad checksum"},
        {"silent", {.silent = true}, "the deck did not answer"},
    };
    for (const Case& c : cases) {
        DeckSimulator deck(c.behaviour);
        VtrLink line{std::chrono::milliseconds(0)};
        ASSERT_TRUE(line.Open(deck.Path())) << line.Error();
        Bytes status;
        std::string time;
        // A reply split in two is put back together and read as good; a bad checksum or silence
        // fails both calls with the same message.
        EXPECT_EQ(line.SenseStatus(status), c.problem.empty()) << c.label;
        EXPECT_EQ(line.SenseTime(time), c.problem.empty()) << c.label;
        if (c.problem.empty()) {
            EXPECT_EQ(status, Bytes(7, 0x00)) << c.label;
            EXPECT_EQ(time, "01:56:34:12") << c.label;
            // At 30 fps, 01:56:34:12 is ((1 * 60 + 56) * 60 + 34) * 30 + 12 = 209832 frames; when
            // the time cannot be read, CurrentTimecode gives -1.
            EXPECT_EQ(line.CurrentTimecode(3000), ((1 * 60 + 56) * 60 + 34) * 30 + 12);
        } else {
            EXPECT_EQ(line.Error(), deck.Path() + ": " + c.problem) << c.label;
            EXPECT_EQ(line.CurrentTimecode(3000), -1) << c.label;
        }
        // CurrentTimecode sends a time sense of its own. In every case, even after failures, the
        // deck therefore gets one status sense and then two time senses, 12 bytes.
        const Bytes timeSense = {0x61, 0x0C, 0x01, 0x6E};
        EXPECT_EQ(deck.ReceivedAtLeast(12),
                  Concatenated({{0x61, 0x20, 0x07, 0x88}, timeSense, timeSense}))
            << c.label;
    }
}

TEST_F(VtrLinkTest, ACommandSentRightAfterAnotherLeavesItWhole) {
    // The insert edit starts and the status is asked at once: the start must reach the deck.
    DeckSimulator deck;
    ASSERT_TRUE(link.Open(deck.Path())) << link.Error();
    // Twenty pairs sent back to back: all 140 expected bytes must arrive in order, with no packet
    // cut short.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(link.Send(VtrCommands::AutoEdit)) << link.Error();
        ASSERT_TRUE(link.Send(VtrCommands::StatusSense, {kStatusBytesWanted})) << link.Error();
    }
    Bytes expected;
    for (int i = 0; i < 20; ++i)
        expected = Concatenated({expected, {0x20, 0x42, 0x62}, {0x61, 0x20, 0x07, 0x88}});
    EXPECT_EQ(deck.ReceivedAtLeast(expected.size()), expected);
}

TEST_F(VtrLinkTest, WaitForRecordPollsUntilTheDeckRecords) {
    DeckSimulator deck({.recordAfterPolls = 3});
    ASSERT_TRUE(link.Open(deck.Path())) << link.Error();
    int asked = 0;
    // The callback ends the wait by returning true; this one never does before record is found.
    EXPECT_TRUE(link.WaitForRecord([&] { return ++asked > 100; }));
    // With recordAfterPolls = 3, three polls find no record and the fourth does.
    EXPECT_EQ(deck.StatusPolls(), 4);
    EXPECT_EQ(asked, 3) << "asked between polls, not after the one that found record";
    EXPECT_TRUE(link.IsRecording());
}

TEST_F(VtrLinkTest, WaitForRecordEndsWhenAskedTo) {
    for (const bool silent : {false, true}) {
        // recordAfterPolls = -1 never records. With a silent deck the unanswered polls do not end
        // the wait either; only the callback does.
        DeckSimulator deck({.recordAfterPolls = -1, .silent = silent});
        VtrLink line{std::chrono::milliseconds(0)};
        ASSERT_TRUE(line.Open(deck.Path())) << line.Error();
        int asked = 0;
        EXPECT_FALSE(line.WaitForRecord([&] { return ++asked == 2; }));
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(line.Error(), deck.Path() + ": stopped while waiting for the deck to record");
        // A status poll is 4 bytes, so 8 bytes are the two polls made before the second ask
        // stopped the wait.
        EXPECT_EQ(deck.ReceivedAtLeast(8).size(), 8u) << "two polls";
    }
    EXPECT_FALSE(link.WaitForRecord([] { return false; })) << "a closed link never records";
}

TEST_F(VtrLinkTest, APortThatCannotBeUsedIsNamedWithTheReason) {
    TempDir dir;
    WriteText(dir / "plain", "not a port");
    const std::pair<std::string, std::string> cases[] = {
        {(dir / "missing").string(), "cannot open the port: No such file or directory"},
        {(dir / "plain").string(), "not a serial port"},
        {dir.Path().string(), "cannot open the port: Is a directory"},
    };
    // A failed open leaves the link closed, and the error names the device that was tried.
    for (const auto& [device, problem] : cases) {
        EXPECT_FALSE(link.Open(device));
        EXPECT_EQ(link.Error(), device + ": " + problem);
        EXPECT_FALSE(link.IsOpen());
    }
    // VtrOpenProblem turns an errno into the message text without a real port; for EACCES it adds
    // the group hint.
    EXPECT_EQ(VtrOpenProblem(EACCES),
              "cannot open the port: Permission denied; the user needs to be in the dialout group");
    // Error still names the last device tried, the folder from the loop, when a send is made on
    // the closed link.
    EXPECT_FALSE(link.Send(VtrCommands::Stop));
    EXPECT_EQ(link.Error(), dir.Path().string() + ": the port is not open");
}

TEST_F(VtrLinkTest, APortServesOneLinkAtATime) {
    DeckSimulator deck;
    ASSERT_TRUE(link.Open(deck.Path())) << link.Error();
    VtrLink other{std::chrono::milliseconds(0)};
    // The same path is refused to a second link while the first holds it, and the first cannot
    // open it twice; after Close the other link opens, and its Stop packet reaches the deck.
    EXPECT_FALSE(other.Open(deck.Path()));
    EXPECT_EQ(other.Error(), deck.Path() + ": the port is in use by another program");
    EXPECT_FALSE(link.Open(deck.Path()));
    EXPECT_EQ(link.Error(), deck.Path() + ": the port is already open");
    link.Close();
    EXPECT_TRUE(other.Open(deck.Path())) << other.Error();
    EXPECT_TRUE(other.Send(VtrCommands::Stop));
    EXPECT_EQ(deck.ReceivedAtLeast(3), (Bytes{0x20, 0x00, 0x20}));
}

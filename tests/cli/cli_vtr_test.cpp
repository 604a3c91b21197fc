/*
 * Runs the vtr verb of kestrel-cli against a DeckSimulator, which offers a pseudo-terminal path
 * and records the bytes the program writes to it. Each case builds a simulator with a chosen
 * Behaviour, such as silent, refusing or misanswering one command, split replies, bad checksums, a
 * set time or a record state. The verb runs through Vtr, and the test compares stdout, stderr and
 * the exact bytes the deck received. The argument tests use a port path that does not exist, so a
 * bad operand must be reported before any port is opened.
 */
#include "cli_support.h"

#include "support/deck_simulator.h"

// kestrel-cli vtr against a simulated deck on a pseudo-terminal.

namespace {

using Bytes = std::vector<uint8_t>;

// Takes args by value so it can wrap them, with the device after the verb and the settings path at
// the end.
CommandResult Vtr(const std::string& device, std::vector<std::string> args,
                  const std::string& profile) {
    args.insert(args.begin(), {"vtr", device});
    args.insert(args.end(), {"--profile", profile});
    return Cli(args);
}

} // namespace

TEST_F(CliTest, VtrAsksTheDeckAndPrintsItsAnswer) {
    struct Case {
        std::vector<std::string> args;
        DeckSimulator::Behaviour deck;
        std::string out;
        Bytes sent;
    };
    // With a default Behaviour the deck is expected to report not recording and the timecode
    // 01:56:34:12. With splitReplies the output must match the plain case. The two edit cases
    // differ in track selection and out point, and their expected bytes differ with them.
    const Case cases[] = {
        {{"status"}, {}, "00 00 00 00 00 00 00 not recording\n", {0x61, 0x20, 0x07, 0x88}},
        {{"status"},
         {.recordAfterPolls = 0},
         "00 02 00 00 00 00 00 recording\n",
         {0x61, 0x20, 0x07, 0x88}},
        {{"status"},
         {.splitReplies = true},
         "00 00 00 00 00 00 00 not recording\n",
         {0x61, 0x20, 0x07, 0x88}},
        {{"timecode"}, {}, "01:56:34:12\n", {0x61, 0x0C, 0x01, 0x6E}},
        {{"timecode"},
         {.splitReplies = true, .time = {0x29, 0x59, 0x59, 0x23}},
         "23:59:59:29\n",
         {0x61, 0x0C, 0x01, 0x6E}},
        {{"stop"}, {}, "", {0x20, 0x00, 0x20}},
        {{"edit", "01:00:00:00", "1:00:15:29", "--tracks", "V,A2"},
         {},
         "",
         {0x42, 0x30, 0x52, 0x00, 0xC4, 0x44, 0x14, 0x00, 0x00, 0x00, 0x01,
          0x59, 0x44, 0x15, 0x29, 0x15, 0x00, 0x01, 0x98, 0x20, 0x42, 0x62}},
        {{"edit", "01:00:00:00", "02:00:00:00"}, {}, "", {0x42, 0x30, 0x53, 0x00, 0xC5, 0x44,
                                                          0x14, 0x00, 0x00, 0x00, 0x01, 0x59,
                                                          0x44, 0x15, 0x00, 0x00, 0x00, 0x02,
                                                          0x5B, 0x20, 0x42, 0x62}},
    };
    // A new simulator for each case keeps any state from carrying over. A successful run must
    // leave stderr empty, and the bytes received are compared with the expected list.
    for (const Case& c : cases) {
        DeckSimulator deck(c.deck);
        const auto result = Vtr(deck.Path(), c.args, profile);
        EXPECT_EQ(result.exitCode, 0) << c.args[0] << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.args[0];
        EXPECT_EQ(result.err, "") << c.args[0];
        EXPECT_EQ(deck.ReceivedAtLeast(c.sent.size()), c.sent) << c.args[0];
    }
}

TEST_F(CliTest, VtrCuesDropFrameLabelsAsTyped) {
    DeckSimulator deck;
    // FrameRate=2997 in the settings gives 29.97, under which the semicolon labels below are
    // accepted. The expected bytes are for the labels as written.
    WriteText(profile, "[System]\nFrameRate=2997\n");
    const auto result = Vtr(deck.Path(), {"edit", "00:01:00;02", "00:01:10;00"}, profile);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const Bytes sent = {0x42, 0x30, 0x53, 0x00, 0xC5, 0x44, 0x14, 0x02, 0x00, 0x01, 0x00,
                        0x5B, 0x44, 0x15, 0x00, 0x10, 0x01, 0x00, 0x6A, 0x20, 0x42, 0x62};
    EXPECT_EQ(deck.ReceivedAtLeast(sent.size()), sent);
}

TEST_F(CliTest, VtrFindsAPortsDeviceInTheSettings) {
    DeckSimulator deck({.recordAfterPolls = 0});
    // With VTRDevice2 in the [System] section, the device operand "2" resolves to that entry's
    // path, here the simulator's.
    WriteText(profile, "[System]\nVTRDevice2=" + deck.Path() + "\n");
    const auto result = Vtr("2", {"status"}, profile);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "00 02 00 00 00 00 00 recording\n");
}

TEST_F(CliTest, VtrFailsInOneLineNamingTheDevice) {
    struct Case {
        std::vector<std::string> args;
        DeckSimulator::Behaviour deck;
        std::string problem;
    };
    // Every failure is one line giving the program, the verb, the device path and the problem.
    // Where a case shows it, the failing command's name follows in brackets, such as STOP or OUT
    // DATA PRESET.
    const Case cases[] = {
        {{"status"}, {.silent = true}, "the deck did not answer"},
        {{"timecode"}, {.silent = true}, "the deck did not answer"},
        {{"stop"}, {.silent = true}, "the deck did not answer (STOP)"},
        {{"edit", "01:00:00:00", "02:00:00:00"},
         {.refuse = DeckSimulator::Command{0x44, 0x15}},
         "the deck refused the command (NAK 0x01) (OUT DATA PRESET)"},
        {{"edit", "01:00:00:00", "02:00:00:00"},
         {.misanswer = DeckSimulator::Command{0x42, 0x30}},
         "the deck answered EDIT PRESET with a reply that is no acknowledgement"},
        {{"status"}, {.badChecksum = true}, "the deck's reply has a bad checksum"},
        {{"timecode"},
         {.splitReplies = true, .badChecksum = true},
         "the deck's reply has a bad checksum"},
    };
    for (const Case& c : cases) {
        DeckSimulator deck(c.deck);
        const auto result = Vtr(deck.Path(), c.args, profile);
        EXPECT_NE(result.exitCode, 0) << c.problem;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "kestrel-cli: vtr: " + deck.Path() + ": " + c.problem + "\n");
    }
    // A port path that does not exist gives the system's error text after "cannot open the port".
    const std::string missing = (dir / "ttyUSB7").string();
    const auto result = Vtr(missing, {"status"}, profile);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.err, "kestrel-cli: vtr: " + missing +
                              ": cannot open the port: No such file or directory\n");
}

TEST_F(CliTest, VtrNamesTheArgumentThatIsWrongBeforeTouchingThePort) {
    // The device path does not exist, so opening it would fail with "cannot open the port". Each
    // expected message therefore shows that the arguments were checked first.
    const std::string missing = (dir / "ttyS9").string();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"vtr"}, "give DEVICE and one of status, timecode, stop, edit; see --help"},
        {{"vtr", missing}, "give DEVICE and one of status, timecode, stop, edit; see --help"},
        {{"vtr", missing, "rewind"},
         "unknown command \"rewind\"; give status, timecode, stop or edit"},
        {{"vtr", missing, "status", "now"}, "status takes no more operands; see --help"},
        {{"vtr", missing, "edit", "01:00:00:00"}, "edit needs IN and OUT timecodes; see --help"},
        {{"vtr", missing, "edit", "soon", "01:00:00:00"},
         "edit: \"soon\" is not a timecode (hh:mm:ss:ff)"},
        {{"vtr", missing, "edit", "01:00:00:00", "+10"},
         "edit: \"+10\" is not a timecode (hh:mm:ss:ff)"},
        {{"vtr", missing, "edit", "1:2:3:4:5", "01:00:00:00"},
         "edit: \"1:2:3:4:5\" is not a timecode (hh:mm:ss:ff)"},
        {{"vtr", missing, "edit", "01:00:00:00", "02:00:00:00", "--tracks", "V,A3"},
         "--tracks V,A3: give V, A1 and A2, one or more, separated by commas"},
        {{"vtr", missing, "edit", "01:00:00:00", "02:00:00:00", "--tracks", ""},
         "--tracks : give V, A1 and A2, one or more, separated by commas"},
        {{"vtr", missing, "status", "--speed", "9600"}, "unknown option --speed"},
        {{"vtr", missing, "stop", "--tracks", "V"},
         "--tracks belongs to edit; stop records nothing"},
    };
    for (const auto& [args, message] : cases) {
        const auto result = Cli(args);
        EXPECT_NE(result.exitCode, 0) << message;
        EXPECT_EQ(result.err, "kestrel-cli: vtr: " + message + "\n");
    }
    const auto help = Cli({"vtr", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The usage line must start vtr's help, and the general help must list vtr on its own indented
    // line.
    EXPECT_EQ(help.out.rfind("usage: kestrel-cli vtr DEVICE status|timecode|stop|edit IN OUT", 0),
              0u);
    EXPECT_NE(Cli({"--help"}).out.find("\n  vtr "), std::string::npos);
}

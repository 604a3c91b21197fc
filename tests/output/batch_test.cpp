/*
 * Runs the command-line batch over show files and checks what it leaves: forward and reverse
 * movies with their frame counts and rates, ALE and EDL logs, and the progress and error lines on
 * stderr. BatchTest adds only Batch, which puts "batch" and the shows before the options, and
 * Path, which names a file in the test's folder; showing, probing and reading files come from
 * OutputTest. Rates set with WriteProfile are in hundredths, and a pass lasts the show plus both
 * holds, so the expected timecodes follow from adding those frame counts to the start. Tests that
 * loop over cases reuse one folder, so later cases overwrite earlier files.
 */
#include "output_fixture.h"

#include <algorithm>

namespace {

class BatchTest : public OutputTest {
protected:
    // kestrel-cli batch SHOWS... plus options.
    CommandResult Batch(const std::vector<std::string>& shows,
                        const std::vector<std::string>& options) {
        std::vector<std::string> args{"batch"};
        args.insert(args.end(), shows.begin(), shows.end());
        args.insert(args.end(), options.begin(), options.end());
        return Cli(args);
    }
    // A plain string, so it can go straight into an option list or be compared with stderr text.
    std::string Path(const std::string& name) { return (dir / name).string(); }
};

// Two short shows, both passes, with holds of 1 and 2 seconds from 01:00:02:00.
const std::vector<std::string> kTwoShowOptions{
    "--reverse",   "--start-hold", "1",     "--end-hold", "2",   "--timecode",
    "01:00:02:00", "--size",       "80x60", "--codec",    "ffv1"};

} // namespace

TEST_F(BatchTest, EachShowBecomesAForwardAndAReverseMovieBesideIt) {
    const std::string forest = WriteShow(PanningShow(30), "FOREST.json");
    const std::string lake = WriteShow(PanningShow(60), "LAKE.json");
    // No --out-dir is given, so the movies are looked for in the folder the shows were written to.
    const auto result = Batch({forest, lake}, kTwoShowOptions);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    struct Expected {
        const char* movie;
        int frames; // the show and 30 + 60 frames of holds at 30 fps
    };
    for (const Expected& e : {Expected{"FOREST.avi", 120}, Expected{"FORESTR.avi", 120},
                              Expected{"LAKE.avi", 150}, Expected{"LAKER.avi", 150}}) {
        SCOPED_TRACE(e.movie);
        const auto probe = Probe(Path(e.movie));
        EXPECT_EQ(probe["nb_read_frames"], std::to_string(e.frames));
        EXPECT_EQ(probe["r_frame_rate"], "30/1");
        EXPECT_EQ(probe["width"], 80);
        EXPECT_EQ(probe["codec_name"], "ffv1");
    }
    // Progress names each show as it comes.
    EXPECT_NE(result.err.find("batch: " + forest + " (1 of 2)\n"), std::string::npos);
    EXPECT_NE(result.err.find("batch: " + lake + " (2 of 2)\n"), std::string::npos);
    // Before the start hold is written, the show is named without its folder or extension.
    EXPECT_NE(result.err.find("batch: LAKE: Writing Start Hold\n"), std::string::npos);
    // Only the start of the closing line is matched, since the elapsed time varies.
    EXPECT_NE(result.err.find("batch: Batch finished: 2 shows in 0:00:"), std::string::npos);
}

TEST_F(BatchTest, TheReverseMovieIsTheForwardOneBackwards) {
    const std::string show = WriteShow(PanningShow(30), "FOREST.json");
    // With no holds each movie holds exactly the show's 30 frames, so reversing one list must
    // reproduce the other frame for frame.
    const auto result = Batch({show}, {"--reverse", "--start-hold", "0", "--end-hold", "0",
                                       "--size", "80x60", "--codec", "ffv1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto forward = Frames(Path("FOREST.avi"));
    auto backward = Frames(Path("FORESTR.avi"));
    ASSERT_EQ(forward.size(), 30u);
    ASSERT_EQ(backward.size(), 30u);
    // A still show would pass the comparison trivially, so its first and last frames must differ.
    ASSERT_NE(forward.front(), forward.back()) << "the show moves";
    std::reverse(backward.begin(), backward.end());
    for (size_t i = 0; i < forward.size(); ++i)
        EXPECT_EQ(forward[i], backward[i]) << "forward frame " << i;
}

TEST_F(BatchTest, TheLogSaysWhereEveryPassLies) {
    const std::string forest = WriteShow(PanningShow(30), "FOREST.json");
    const std::string lake = WriteShow(PanningShow(60), "LAKE.json");
    struct Case {
        const char* log;
        std::string text;
    };
    // Both logs end lines with CRLF; the passes run from 01:00:02:00 to 01:00:20:00 in steps of 4
    // s and 5 s, and each EDL event has reel 001 with source and record times equal.
    const Case cases[] = {
        {"batch.ale", "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tNTSC\r\nFPS\t30\r\n\r\n"
                      "Column\r\nStart\tEnd\tName\tTracks\tTape\r\n\r\nData\r\n"
                      "01:00:02:00\t01:00:06:00\tFOREST\tVA1A2\t001\r\n"
                      "01:00:06:00\t01:00:10:00\tFOREST Reverse Motion\tVA1A2\t001\r\n"
                      "01:00:10:00\t01:00:15:00\tLAKE\tVA1A2\t001\r\n"
                      "01:00:15:00\t01:00:20:00\tLAKE Reverse Motion\tVA1A2\t001\r\n"},
        {"batch.edl",
         "TITLE: batch\r\nFCM: NON-DROP FRAME\r\n\r\n"
         "001  001      AA/V  C        01:00:02:00 01:00:06:00 01:00:02:00 01:00:06:00 \r\n"
         "* FROM CLIP NAME: FOREST.avi\r\nNOTE: FOREST \r\n\r\n"
         "002  001      AA/V  C        01:00:06:00 01:00:10:00 01:00:06:00 01:00:10:00 \r\n"
         "* FROM CLIP NAME: FORESTR.avi\r\nNOTE: FOREST Reverse Motion \r\n\r\n"
         "003  001      AA/V  C        01:00:10:00 01:00:15:00 01:00:10:00 01:00:15:00 \r\n"
         "* FROM CLIP NAME: LAKE.avi\r\nNOTE: LAKE \r\n\r\n"
         "004  001      AA/V  C        01:00:15:00 01:00:20:00 01:00:15:00 01:00:20:00 \r\n"
         "* FROM CLIP NAME: LAKER.avi\r\nNOTE: LAKE Reverse Motion \r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        auto options = kTwoShowOptions;
        options.insert(options.end(), {"--log", Path(c.log), "--out-dir", Path("movies")});
        // The folder exists before each run; --out-dir sends every movie there while the log goes
        // where --log says.
        std::filesystem::create_directories(dir / "movies");
        const auto result = Batch({forest, lake}, options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(ReadText(dir / c.log), c.text);
        for (const char* movie : {"FOREST.avi", "FORESTR.avi", "LAKE.avi", "LAKER.avi"})
            EXPECT_TRUE(std::filesystem::exists(dir / "movies" / movie)) << movie;
        EXPECT_FALSE(std::filesystem::exists(dir / "FOREST.avi")) << "not beside the show";
    }
}

// An editing system's reading of the EDLs (a CMX 3600 parser): at 30 and at 29.97 fps, both
// passes of two shows are cuts on V, A1 and A2 from their movies, the record times run on from
// pass to pass and the frame count mode is the rate's.
TEST_F(BatchTest, EditingSystemsReadTheEdlAtEveryRate) {
    const std::string forest = WriteShow(PanningShow(30), "FOREST.json");
    const std::string lake = WriteShow(PanningShow(60), "LAKE.json");
    struct Case {
        const char* rate;
        const char* fcm;
        std::vector<std::string> times; // each pass's In, then the last Out
    };
    // At 29.97 the labels are drop-frame: from 01:00:58;00, FOREST's 118 frames (30 + 29 + 59)
    // cross into minute 01, whose labels skip ;00 and ;01, so 60 frames reach 01:01:00;02 and the
    // other 58 reach 01:01:02;00.
    const Case cases[] = {
        {"3000",
         "NON-DROP FRAME",
         {"01:00:02:00", "01:00:06:00", "01:00:10:00", "01:00:15:00", "01:00:20:00"}},
        {"2997",
         "DROP FRAME",
         // 1 and 2 s holds are 29 and 59 frames; labels as smpte-timecode counts them
         {"01:00:58;00", "01:01:02;00", "01:01:05;28", "01:01:10;26", "01:01:15;24"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // The frame rate is set per case through the profile, in hundredths.
        WriteProfile(std::string("[System]\nFrameRate=") + c.rate + "\n");
        auto options = kTwoShowOptions;
        options[6] = c.times.front(); // after --timecode
        options.insert(options.end(), {"--log", Path("night.edl")});
        const auto result = Batch({forest, lake}, options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // EDL_CHECK is a Python script whose output is parsed as JSON below.
        const auto read = RunCommand("python3", {EDL_CHECK, Path("night.edl")});
        ASSERT_EQ(read.exitCode, 0) << read.out << read.err;
        const auto edl = nlohmann::json::parse(read.out);
        // The title is the log file's name without its extension.
        EXPECT_EQ(edl["title"], "night");
        EXPECT_EQ(edl["fcm"], c.fcm);
        const char* clips[] = {"FOREST.avi", "FORESTR.avi", "LAKE.avi", "LAKER.avi"};
        ASSERT_EQ(edl["events"].size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const auto& event = edl["events"][i];
            // Events are numbered from 1, and each pass's record out is the next pass's in.
            EXPECT_EQ(event["number"], i + 1);
            EXPECT_EQ(event["video"], true);
            EXPECT_EQ(event["audio"], nlohmann::json::array({1, 2}));
            EXPECT_EQ(event["cut"], true);
            EXPECT_EQ(event["clip_name"], clips[i]);
            EXPECT_EQ(event["record_in"], c.times[i]);
            EXPECT_EQ(event["record_out"], c.times[i + 1]);
            EXPECT_EQ(event["source_in"], c.times[i]);
        }
        // The movie's own rate follows the profile, 2997 written as the exact 30000/1001.
        EXPECT_EQ(Probe(Path("FOREST.avi"))["r_frame_rate"],
                  std::string(c.rate) == "2997" ? "30000/1001" : "30/1");
    }
}

// Tape timecode at 29.97 is drop-frame, cued and logged at the label typed; hours run to 23 and
// the day wraps as a deck's does.
TEST_F(BatchTest, TheLogKeepsTheLabelsTyped) {
    struct Case {
        const char* rate;
        const char* timecode;
        const char* line; // the ALE's line for a 90-frame show without holds
    };
    // Each line is a 90-frame show from the typed label: 3 s at 30 fps, so 23:59:58:00 wraps past
    // midnight to 00:00:01:00; 3 s 15 frames at 25 fps; 3 s 18 frames at 24 fps, carrying 09:59:59
    // into the next hour; at 29.97 the first 60 frames reach 01:01:00;02 and the last 30 reach
    // 01:01:01;02.
    const Case cases[] = {
        {"2997", "01:00:58;00", "01:00:58;00\t01:01:01;02\tSHORT\tVA1A2\t001\r\n"},
        {"3000", "23:59:58:00", "23:59:58:00\t00:00:01:00\tSHORT\tVA1A2\t001\r\n"},
        {"3000", "13:00:00:00", "13:00:00:00\t13:00:03:00\tSHORT\tVA1A2\t001\r\n"},
        {"2500", "13:00:00:00", "13:00:00:00\t13:00:03:15\tSHORT\tVA1A2\t001\r\n"},
        {"2400", "09:59:59:00", "09:59:59:00\t10:00:02:18\tSHORT\tVA1A2\t001\r\n"},
    };
    const std::string show = WriteShow(PanningShow(90), "SHORT.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " " + c.timecode);
        WriteProfile(std::string("[System]\nFrameRate=") + c.rate + "\n");
        const auto result =
            Batch({show}, {"--timecode", c.timecode, "--start-hold", "0", "--end-hold", "0",
                           "--size", "64x48", "--codec", "mjpeg", "--log", Path("X.ALE")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string log = ReadText(dir / "X.ALE");
        // 6 is the length of "Data\r\n", so this is all that follows the last Data heading: the
        // single pass's line.
        EXPECT_EQ(log.substr(log.rfind("Data\r\n") + 6), c.line);
    }
}

// NTSC deliveries are written at their exact rates.
TEST_F(BatchTest, NtscRatesAreExact) {
    const std::string show = WriteShow(PanningShow(30), "SHORT.json");
    // Each rate writes SHORT.avi again and only its frame rate is checked; 23.976 becomes
    // 24000/1001 and 25 stays whole.
    for (const auto& [rate, expected] :
         {std::pair{"29.97", "30000/1001"}, std::pair{"23.976", "24000/1001"},
          std::pair{"25", "25/1"}}) {
        const auto result = Batch({show}, {"--rate", rate, "--start-hold", "1", "--end-hold", "0",
                                           "--size", "64x48", "--codec", "mjpeg"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto probe = Probe(Path("SHORT.avi"));
        EXPECT_EQ(probe["r_frame_rate"], expected) << rate;
    }
}

// The settings' Conform and Movie sections give what the command line leaves out: here 3-second
// holds from one hour, at 30 fps, so a 300-frame show takes 480 frames of timecode.
TEST_F(BatchTest, DefaultsComeFromTheSettings) {
    // Only the Movie section is written, so holds, start timecode and reverse take the Conform
    // defaults.
    WriteProfile("[Movie]\nWidth=64\nHeight=48\nCodec=ffv1\n");
    const std::string show = WriteShow(PanningShow(300), "FOREST.json");
    const auto result = Batch({show}, {"--log", Path("batch.ale")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto probe = Probe(Path("FOREST.avi"));
    EXPECT_EQ(probe["nb_read_frames"], "480");
    EXPECT_EQ(probe["width"], 64);
    EXPECT_EQ(probe["codec_name"], "ffv1");
    // Reverse is off by default, so no R movie is made.
    EXPECT_FALSE(std::filesystem::exists(dir / "FORESTR.avi"));
    const std::string log = ReadText(dir / "batch.ale");
    EXPECT_EQ(log.substr(log.rfind("Data\r\n") + 6),
              "01:00:00:00\t01:00:16:00\tFOREST\tVA1A2\t001\r\n");
}

// A show that fails ends the batch with one line naming it and leaves nothing of its own; the
// show before it keeps its movies and its log lines.
TEST_F(BatchTest, AFailingShowLeavesTheShowsBeforeItWhole) {
    const std::string forest = WriteShow(PanningShow(30), "FOREST.json");
    const std::string lake = WriteShow(PanningShow(30), "LAKE.json");
    // Text that is no show, under a show's extension.
    WriteText(dir / "DAMAGED.shw", "this is no show");
    struct Case {
        const char* what;
        std::string second;
        std::string message;
    };
    // Each message must follow "kestrel-cli: " directly: the show's path for a show that cannot be
    // read, or for the blocked reverse movie the batch prefix, the show and the movie's path.
    const Case cases[] = {
        {"a damaged show", Path("DAMAGED.shw"), Path("DAMAGED.shw") + ": "},
        {"a missing show", Path("MISSING.json"), Path("MISSING.json") + ": "},
        {"a reverse movie that cannot be written", lake,
         "batch: " + lake + ": " + Path("LAKER.avi")},
    };
    // The reverse movie's place is taken by a folder.
    std::filesystem::create_directories(dir / "LAKER.avi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder may already hold FOREST's movies and the log from an earlier case, besides
        // the LAKER.avi folder.
        const auto before = Files();
        auto options = kTwoShowOptions;
        options.insert(options.end(), {"--log", Path("batch.ale")});
        const auto result = Batch({forest, c.second}, options);
        EXPECT_NE(result.exitCode, 0);

        const size_t errorLine = result.err.find("kestrel-cli: ");
        ASSERT_NE(errorLine, std::string::npos) << result.err;
        // 13 is the length of "kestrel-cli: ", so the message must start right after it.
        EXPECT_EQ(result.err.find(c.message, errorLine), errorLine + 13) << result.err;
        // The first newline after the error's start must be the output's last character.
        EXPECT_EQ(result.err.find('\n', errorLine), result.err.size() - 1)
            << "one error line, the last";

        std::vector<std::string> after = before;
        // FOREST's movies and the log are added only if absent, then sorted before the comparison
        // with Files().
        for (const char* added : {"FOREST.avi", "FORESTR.avi", "batch.ale"})
            if (std::find(after.begin(), after.end(), added) == after.end())
                after.push_back(added);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(Files(), after) << "the first show's movies and the log, nothing more";
        // FOREST's reverse movie is whole: 30 show frames and 30 + 60 hold frames.
        EXPECT_EQ(Probe(Path("FORESTR.avi"))["nb_read_frames"], "120");
        const std::string log = ReadText(dir / "batch.ale");
        // The log keeps FOREST's two lines and none for the failed show.
        EXPECT_EQ(log.substr(log.rfind("Data\r\n") + 6),
                  "01:00:02:00\t01:00:06:00\tFOREST\tVA1A2\t001\r\n"
                  "01:00:06:00\t01:00:10:00\tFOREST Reverse Motion\tVA1A2\t001\r\n");
    }
}

TEST_F(BatchTest, WrongArgumentsSayWhat) {
    const std::string show = WriteShow(PanningShow(30), "FOREST.json");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each case has one bad argument; --start-hold and --end-hold accept 0 to 100, and the last
    // two name a folder that does not exist.
    const Case cases[] = {
        {{"batch"}, "batch: give one SHOW or more"},
        {{"batch", show, "--start-hold", "101"},
         "batch: --start-hold takes a whole number from 0 to 100"},
        {{"batch", show, "--end-hold", "-1"},
         "batch: --end-hold takes a whole number from 0 to 100"},
        {{"batch", show, "--timecode", "soon"},
         "batch: --timecode takes a timecode such as 01:00:00:00 or a frame number, not \"soon\""},
        {{"batch", show, "--codec", "nosuch"}, "batch: the codec \"nosuch\" is not available here"},
        {{"batch", show, "--rate", "0"}, "batch: --rate takes frames per second above 0"},
        {{"batch", show, "--out-dir", Path("nowhere")}, "--out-dir must be a folder that exists"},
        {{"batch", show, "--log", Path("nowhere/batch.ale")}, Path("nowhere/batch.ale") + ": "},
    };
    const auto before = Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Cli is called directly, since these argument lists already begin with "batch".
        const auto result = Cli(c.args);
        EXPECT_NE(result.exitCode, 0);
        // rfind from position 0 matches only at the start, so stderr must begin with the prefix.
        EXPECT_EQ(result.err.rfind("kestrel-cli: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
        // A rejected command leaves the folder as it was.
        EXPECT_EQ(Files(), before);
    }
}

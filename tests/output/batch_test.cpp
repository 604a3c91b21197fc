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
    EXPECT_NE(result.err.find("batch: LAKE: Writing Start Hold\n"), std::string::npos);
}

TEST_F(BatchTest, TheReverseMovieIsTheForwardOneBackwards) {
    const std::string show = WriteShow(PanningShow(30), "FOREST.json");
    const auto result = Batch({show}, {"--reverse", "--start-hold", "0", "--end-hold", "0",
                                       "--size", "80x60", "--codec", "ffv1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto forward = Frames(Path("FOREST.avi"));
    auto backward = Frames(Path("FORESTR.avi"));
    ASSERT_EQ(forward.size(), 30u);
    ASSERT_EQ(backward.size(), 30u);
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
    const Case cases[] = {
        {"batch.ale", "Heading\r\nFIELD_DELIM\tTABS\r\nFPS\t30\r\n\r\n"
                      "Column\r\nStart\tEnd\tName\tTracks\tTape\r\n\r\nData\r\n"
                      "01:00:02:00\t01:00:06:00\tFOREST\tVA1A2\t001\r\n"
                      "01:00:06:00\t01:00:10:00\tFOREST Reverse Motion\tVA1A2\t001\r\n"
                      "01:00:10:00\t01:00:15:00\tLAKE\tVA1A2\t001\r\n"
                      "01:00:15:00\t01:00:20:00\tLAKE Reverse Motion\tVA1A2\t001\r\n"},
        {"batch.edl",
         "001  001      AA/V           01:00:02:00 01:00:06:00 01:00:02:00 01:00:06:00 \r\n"
         "NOTE: FOREST \r\n\r\n"
         "002  001      AA/V           01:00:06:00 01:00:10:00 01:00:06:00 01:00:10:00 \r\n"
         "NOTE: FOREST Reverse Motion \r\n\r\n"
         "003  001      AA/V           01:00:10:00 01:00:15:00 01:00:10:00 01:00:15:00 \r\n"
         "NOTE: LAKE \r\n\r\n"
         "004  001      AA/V           01:00:15:00 01:00:20:00 01:00:15:00 01:00:20:00 \r\n"
         "NOTE: LAKE Reverse Motion \r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        auto options = kTwoShowOptions;
        options.insert(options.end(), {"--log", Path(c.log), "--out-dir", Path("movies")});
        std::filesystem::create_directories(dir / "movies");
        const auto result = Batch({forest, lake}, options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(ReadText(dir / c.log), c.text);
        for (const char* movie : {"FOREST.avi", "FORESTR.avi", "LAKE.avi", "LAKER.avi"})
            EXPECT_TRUE(std::filesystem::exists(dir / "movies" / movie)) << movie;
        EXPECT_FALSE(std::filesystem::exists(dir / "FOREST.avi")) << "not beside the show";
    }
}

// The settings' Conform and Movie sections give what the command line leaves out: here 3-second
// holds from one hour, at 30 fps, so a 300-frame show takes 480 frames of timecode.
TEST_F(BatchTest, DefaultsComeFromTheSettings) {
    WriteProfile("[Movie]\nWidth=64\nHeight=48\nCodec=ffv1\n");
    const std::string show = WriteShow(PanningShow(300), "FOREST.json");
    const auto result = Batch({show}, {"--log", Path("batch.ale")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto probe = Probe(Path("FOREST.avi"));
    EXPECT_EQ(probe["nb_read_frames"], "480");
    EXPECT_EQ(probe["width"], 64);
    EXPECT_EQ(probe["codec_name"], "ffv1");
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
    WriteText(dir / "DAMAGED.shw", "this is no show");
    struct Case {
        const char* what;
        std::string second;
        std::string message;
    };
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
        const auto before = Files();
        auto options = kTwoShowOptions;
        options.insert(options.end(), {"--log", Path("batch.ale")});
        const auto result = Batch({forest, c.second}, options);
        EXPECT_NE(result.exitCode, 0);

        const size_t errorLine = result.err.find("kestrel-cli: ");
        ASSERT_NE(errorLine, std::string::npos) << result.err;
        EXPECT_EQ(result.err.find(c.message, errorLine), errorLine + 13) << result.err;
        EXPECT_EQ(result.err.find('\n', errorLine), result.err.size() - 1)
            << "one error line, the last";

        std::vector<std::string> after = before;
        for (const char* added : {"FOREST.avi", "FORESTR.avi", "batch.ale"})
            if (std::find(after.begin(), after.end(), added) == after.end())
                after.push_back(added);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(Files(), after) << "the first show's movies and the log, nothing more";
        EXPECT_EQ(Probe(Path("FORESTR.avi"))["nb_read_frames"], "120");
        const std::string log = ReadText(dir / "batch.ale");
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
        const auto result = Cli(c.args);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.err.rfind("kestrel-cli: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
        EXPECT_EQ(Files(), before);
    }
}

/*
 * Tests CMovieWriter the way the desktop drives it: it renders through OffscreenFrames opened at
 * 32 x 24 on the fixture's document, and the size passed to Init matches. The first test has
 * StopRequested answer yes on its sixth call. It then checks the status lines, which stills are on
 * disk, that the document's frame is kept, and that AbandonOutput removes the stills. A rerun with
 * no StopRequested writes all the frames. The second test has ChooseOptions accept once and cancel
 * after that, and checks that the codec chosen the first time is reused for a batch.
 */
#include "monitor/offscreen_frames.h"
#include "output/movie_writer.h"
#include "support/doc_fixture.h"
#include "support/run_command.h"

// The driver as the desktop uses it: a person may press a key, and the codec dialog asks.
class MovieWriterTest : public DocFixture {
protected:
    OffscreenFrames frames{doc};

    void SetUp() override {
        std::string error;
        // The offscreen size has to match the 32 x 24 that each Init below asks for.
        ASSERT_TRUE(frames.Open(32, 24, RenderOptions{}, error)) << error;
        doc.ResetShow(true); // one scene of 300 frames
    }
};

TEST_F(MovieWriterTest, AKeyPressStopsTheMovieWhichThenSaysItIsIncomplete) {
    // Frame 7 is set beforehand so that the check at the end can show that making a movie leaves
    // the user's frame as it was.
    doc.GoToFrame(7, false);
    CMovieWriter writer(doc, frames);
    int asked = 0;
    // The first five calls return false and the sixth returns true, so five frames (0 to 4) are
    // written before the movie stops.
    writer.StopRequested = [&] { return ++asked > 5; };
    std::vector<std::string> statuses;
    writer.ShowStatus = [&](const std::string& text) { statuses.push_back(text); };
    writer.Init(PathIn("stop.tga"), MovieFormat::Targa24, 30, 32, 24);
    ASSERT_TRUE(writer.OpenOutput(false));
    // A stopped movie returns false. The 20 frames asked for are 0 to 19, as the last file name,
    // all0019, shows.
    EXPECT_FALSE(writer.MakeMovie(0, 20, false, 0, 0));
    // There is one status per written frame, 100 * i / 20 percent for frame i, which gives 0, 5,
    // 10, 15 and 20. The empty text clears the status once the run ends.
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"0 Percent Done", "5 Percent Done", "10 Percent Done",
                                        "15 Percent Done", "20 Percent Done", ""}));
    for (const char* name : {"stop0000.tga", "stop0004.tga"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "stop0005.tga"));
    EXPECT_EQ(doc.CurrentFrame(), 7) << "the user's frame stays";

    // AbandonOutput removes the stills this run wrote, not only its open file.
    writer.AbandonOutput();
    EXPECT_FALSE(std::filesystem::exists(dir / "stop0000.tga"));

    // The writer is reused: a null StopRequested means nothing stops the run, and a fresh Init
    // points it at new file names.
    writer.StopRequested = nullptr;
    writer.Init(PathIn("all.tga"), MovieFormat::Targa24, 30, 32, 24);
    ASSERT_TRUE(writer.OpenOutput(false));
    EXPECT_TRUE(writer.MakeMovie(0, 20, false, 0, 0));
    EXPECT_TRUE(std::filesystem::exists(dir / "all0019.tga"));
}

TEST_F(MovieWriterTest, TheCodecIsAskedForOnceAndReusedThroughABatch) {
    CMovieWriter writer(doc, frames);
    int asked = 0;
    writer.ChooseOptions = [&](AviOptions& options) {
        ++asked;
        options.codec = "ffv1";
        // The callback fills the options and returns whether the person accepted them. Only the
        // first call accepts.
        return asked == 1; // the second time the person cancels
    };
    for (const char* name : {"first.avi", "second.avi"}) {
        writer.Init(PathIn(name), MovieFormat::Avi, 30, 32, 24);
        // For second.avi OpenOutput gets true and reuses the codec already chosen, so the dialog
        // stays at one call. For first.avi it gets false and asks.
        ASSERT_TRUE(writer.OpenOutput(std::string(name) == "second.avi")) << writer.Error();
        EXPECT_TRUE(writer.MakeMovie(0, 3, false, 0, 0));
        EXPECT_TRUE(writer.CloseOutput()) << writer.Error();
        // ffprobe reads the stream's codec, which proves that the dialog's "ffv1" reached the
        // file.
        const auto probe =
            RunCommand("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of",
                                   "csv=p=0", PathIn(name)});
        EXPECT_EQ(probe.out, "ffv1\n") << name;
    }
    EXPECT_EQ(asked, 1);

    writer.Init(PathIn("cancelled.avi"), MovieFormat::Avi, 30, 32, 24);
    // With false the dialog is asked again. Its second answer cancels, so opening fails with an
    // error that names the path, and no file is created.
    EXPECT_FALSE(writer.OpenOutput(false));
    EXPECT_EQ(writer.Error(), PathIn("cancelled.avi") + ": no codec was chosen");
    EXPECT_FALSE(std::filesystem::exists(dir / "cancelled.avi"));
}

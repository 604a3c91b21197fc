#include "output_fixture.h"

#include <sstream>

namespace {

using nlohmann::json;

// Movies made with --burn-in at 1280 x 720: the strip along the bottom read back by tesseract,
// and the picture above it compared with the same movie made without, and with the monitor's
// own picture of the frame.
class BurnInTest : public OutputTest {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr int kStrip = 90; // an eighth of the height
    const std::vector<std::string> look{"--size", "1280x720", "--codec", "ffv1"};

    // The rich show under a name of its own, its scene labelled.
    std::string Show(int length, const std::string& name) {
        json show = PanningShow(length);
        show["scenes"][0]["label"] = "Opening Shot";
        return WriteShow(show, name);
    }
    std::vector<QImage> MovieFrames(const std::string& show, const std::string& name,
                                    std::vector<std::string> options) {
        options.insert(options.end(), look.begin(), look.end());
        Movie(show, (dir / name).string(), options);
        return Frames((dir / name).string());
    }
    // What tesseract reads in the strip of a frame, cut out, doubled in size and made dark on
    // light, its words one space apart.
    std::string StripText(const QImage& frame) {
        QImage strip =
            frame.copy(0, kHeight - kStrip, kWidth, kStrip)
                .scaled(2 * kWidth, 2 * kStrip, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_Grayscale8);
        strip.invertPixels();
        const auto path = dir / "strip.png";
        EXPECT_TRUE(strip.save(QString::fromStdString(path.string())));
        const auto read = RunCommand("tesseract", {path.string(), "-", "--psm", "6"});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        std::istringstream words(read.out);
        std::string text, word;
        while (words >> word)
            text += (text.empty() ? "" : " ") + word;
        return text;
    }
    static QImage AboveStrip(const QImage& frame) {
        return frame.copy(0, 0, kWidth, kHeight - kStrip);
    }
    static QImage Strip(const QImage& frame) {
        return frame.copy(0, kHeight - kStrip, kWidth, kStrip);
    }
};

} // namespace

TEST_F(BurnInTest, TheStripNamesShowSceneAndTimecodeAndNothingAboveItChanges) {
    const std::string show = Show(300, "HarbourChase.json");
    // One frame a second: show frames 0, 30, ... 150.
    const std::vector<std::string> range{"--end", "00:00:05:01", "--rate", "1"};
    std::vector<std::string> burning = range;
    burning.push_back("--burn-in");
    const auto burnt = MovieFrames(show, "burnt.avi", burning);
    const auto plain = MovieFrames(show, "plain.avi", range);
    ASSERT_EQ(burnt.size(), 6u);
    ASSERT_EQ(plain.size(), 6u);
    for (size_t i = 0; i < burnt.size(); ++i) {
        SCOPED_TRACE("movie frame " + std::to_string(i));
        EXPECT_EQ(AboveStrip(burnt[i]), AboveStrip(plain[i]));
        EXPECT_NE(Strip(burnt[i]), Strip(plain[i]));
    }
    const struct {
        size_t movieFrame;
        int showFrame;
        const char* text;
    } read[] = {{0, 0, "HarbourChase Opening Shot 00:00:00:00"},
                {5, 150, "HarbourChase Opening Shot 00:00:05:00"}};
    for (const auto& r : read) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(StripText(burnt[r.movieFrame]), r.text);
        EXPECT_EQ(AboveStrip(burnt[r.movieFrame]),
                  AboveStrip(Render(show, r.showFrame, "1280x720")));
    }
}

TEST_F(BurnInTest, At2997HoldsAndReverseFramesShowTheDropFrameLabelOfTheFrameTheyHold) {
    WriteProfile("[System]\nFrameRate=2997\n");
    const std::string show = Show(1900, "NightRun.json");
    // Frames 1800 and 1801 backwards, a still frame before and after: 1801, 1801, 1800, 1800.
    // The first minute has 1800 frames, and the second minute's labels begin at ;02.
    const auto frames = MovieFrames(show, "reverse.avi",
                                    {"--start", "00:01:00;02", "--end", "00:01:00;04", "--reverse",
                                     "--start-hold", "1", "--end-hold", "1", "--burn-in"});
    ASSERT_EQ(frames.size(), 4u);
    const struct {
        int showFrame;
        const char* text;
    } shown[] = {{1801, "NightRun Opening Shot 00:01:00;03"},
                 {1801, "NightRun Opening Shot 00:01:00;03"},
                 {1800, "NightRun Opening Shot 00:01:00;02"},
                 {1800, "NightRun Opening Shot 00:01:00;02"}};
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("movie frame " + std::to_string(i));
        EXPECT_EQ(StripText(frames[i]), shown[i].text);
        EXPECT_EQ(AboveStrip(frames[i]), AboveStrip(Render(show, shown[i].showFrame, "1280x720")));
    }
}

TEST_F(BurnInTest, ABatchBurnsInTheNameOfEachShow) {
    const std::string forest = Show(30, "Forest.json");
    const std::string lake = Show(30, "Lake.json");
    std::vector<std::string> args{"batch", forest,   lake, "--start-hold", "0", "--end-hold",
                                  "0",     "--rate", "1",  "--burn-in"};
    args.insert(args.end(), look.begin(), look.end());
    const auto result = Cli(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const std::string name : {"Forest", "Lake"}) {
        const auto frames = Frames((dir / (name + ".avi")).string());
        ASSERT_EQ(frames.size(), 1u) << name;
        EXPECT_EQ(StripText(frames[0]), name + " Opening Shot 00:00:00:00");
    }
}

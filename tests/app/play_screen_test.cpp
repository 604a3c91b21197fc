// The desktop program playing a show as a person sees it: the real kestrel on a virtual X screen
// of its own, its sound going to a capture file through ALSA, its timeline pane compared with
// `kestrel-cli timeline` of the same show at the pane's size.

#include "playback/wave_fixtures.h"
#include "support/temp_dir.h"
#include "support/x_screen.h"

#include <QImage>

#include <nlohmann/json.hpp>

#include <optional>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

constexpr int kStageHeight = 500;
// The scene bar's colour, which no other pane shows: the pane is found by it.
constexpr QRgb kSceneBar = qRgb(0, 255, 255);

// Where the timeline's viewport is on the screen, and its size.
struct Pane {
    QPoint origin;
    QSize size;
};

// The first pixel of a colour, row by row, at or below a row.
std::optional<QPoint> FirstPixel(const QImage& image, QRgb color, int fromRow) {
    for (int y = fromRow; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                return QPoint(x, y);
    return std::nullopt;
}

// A show of one scene with its camera and a sound track of four seconds from frame 0.
class PlayScreenTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string soundData = wave::Samples(4 * 8000 * 2);

    void SetUp() override {
        WriteText(dir / "tone.wav", wave::Riff(wave::Chunk("fmt ", wave::Format(1, 1, 8000, 16)) +
                                               wave::Chunk("data", soundData)));
        const json camera = {
            {"kind", "Camera"},
            {"end", 300},
            {"keys", json::array({{{"channels", {500, 60, 700, 25, 0, 0, 0, 0, 0, 0, 0, 0}}}})}};
        const json sound = {{"kind", "Sound"},
                            {"label", "tone"},
                            {"file", (dir / "tone.wav").string()},
                            {"end", 120}};
        const json scene = {{"kind", "Scene"},
                            {"label", "PLAY"},
                            {"end", 300},
                            {"children", json::array({camera, sound})}};
        WriteText(dir / "show.json", json{{"scenes", json::array({scene})}}.dump());
        WriteText(dir / "kestrel.ini", "[Window]\nLeft=0\nTop=0\nRight=1023\nBottom=899\n"
                                       "Stage Width=400\nStage Height=" +
                                           std::to_string(kStageHeight) + "\n");
        // Every byte the program plays lands in the capture file.
        WriteText(dir / "asound.conf", "pcm.!default { type file slave.pcm { type null } file \"" +
                                           (dir / "out.raw").string() + "\" format \"raw\" }\n");
    }

    // The program's timeline of the show at a frame and size.
    QImage Timeline(int32_t frame, QSize size) {
        const auto out = dir / "timeline.png";
        const auto result = RunCommand(
            KESTREL_CLI,
            {"timeline", (dir / "show.json").string(), "--frame", std::to_string(frame), "--size",
             std::to_string(size.width()) + "x" + std::to_string(size.height()), "--profile",
             (dir / "kestrel.ini").string(), "-o", out.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB32);
    }

    // Finds the timeline's viewport: the scene bar's corner puts its origin.
    std::optional<Pane> FindTimeline(const QImage& screen) {
        const QImage wide = Timeline(0, {2000, 600});
        const auto barOnScreen = FirstPixel(screen, kSceneBar, kStageHeight);
        const auto barDrawn = FirstPixel(wide, kSceneBar, 0);
        if (!barOnScreen || !barDrawn)
            return std::nullopt;
        const QPoint origin = *barOnScreen - *barDrawn;
        // The pane's frame, just left of the viewport, goes round it: along a row below the bars
        // and down the first band beside its time label to the frame.
        const QRgb frame = screen.pixel(origin - QPoint(1, 0));
        const int row = 100, column = 32;
        int width = 0, height = row;
        while (origin.x() + width < screen.width() &&
               screen.pixel(origin + QPoint(width, row)) != frame)
            ++width;
        while (origin.y() + height < screen.height() &&
               screen.pixel(origin + QPoint(column, height)) != frame)
            ++height;
        return Pane{origin, {width, height}};
    }

    // The pixels of the pane that differ from the timeline drawn at a frame, leaving out the
    // info column laid over its bottom left.
    int Differing(const QImage& screen, const Pane& pane, int32_t frame) {
        const QImage drawn = Timeline(frame, pane.size);
        int differing = 0;
        for (int y = 0; y < pane.size.height(); ++y)
            for (int x = 0; x < pane.size.width(); ++x)
                if (!(x < 32 && y > pane.size.height() - 160) &&
                    screen.pixel(pane.origin + QPoint(x, y)) != drawn.pixel(x, y))
                    ++differing;
        return differing;
    }
};

} // namespace

TEST_F(PlayScreenTest, PlaysThreeSecondsWithItsSoundAndTheTimelineShowsWhereItStopped) {
    XScreen screen(1280, 1024);
    ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
    ChildProcess kestrel(KESTREL_GUI_PROGRAM, {(dir / "show.json").string()},
                         {screen.DisplayVariable(),
                          "KESTREL_PROFILE=" + (dir / "kestrel.ini").string(),
                          "ALSA_CONFIG_PATH=" + (dir / "asound.conf").string()});
    ASSERT_TRUE(kestrel.Started());

    // The timeline pane shows the show at frame 0 once the program is up.
    std::optional<Pane> pane;
    QImage shot;
    for (int attempt = 0; attempt < 40 && !pane; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        shot = screen.Grab(dir / "start.png");
        pane = FindTimeline(shot);
    }
    ASSERT_TRUE(pane) << "no timeline on the screen";
    EXPECT_GT(pane->size.width(), 600) << "the pane spans the window";
    EXPECT_GT(pane->size.height(), 200);
    EXPECT_EQ(Differing(shot, *pane, 0), 0)
        << "at " << pane->size.width() << "x" << pane->size.height();

    // A click on frame 0 below the bars gives the timeline the keys; P plays, any key stops.
    screen.XDoTool({"mousemove", std::to_string(pane->origin.x() + 30),
                    std::to_string(pane->origin.y() + 150), "click", "1"});
    screen.XDoTool({"key", "p"});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    screen.XDoTool({"key", "space"});
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    shot = screen.Grab(dir / "stopped.png");

    // The cut line stands where play stopped: about three seconds of frames on.
    int32_t best = -1, fewest = pane->size.width() * pane->size.height();
    for (int32_t frame = 75; frame <= 110; ++frame) {
        const int differing = Differing(shot, *pane, frame);
        if (differing < fewest) {
            fewest = differing;
            best = frame;
        }
    }
    EXPECT_EQ(fewest, 0) << "the pane shows the timeline at frame " << best;
    EXPECT_NEAR(best, 90, 8);

    // The sound went out from its first byte.
    const std::string captured = ReadText(dir / "out.raw");
    ASSERT_GE(captured.size(), size_t{8000 * 2}) << "less than a second of sound";
    const size_t compared = std::min(captured.size(), soundData.size());
    EXPECT_TRUE(captured.compare(0, compared, soundData, 0, compared) == 0)
        << "the captured sound is not the file's from its start";
}

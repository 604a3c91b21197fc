// The desktop program playing a show as a person sees it: the real kestrel on a virtual X screen
// of its own, its sound going to a capture file through ALSA, its timeline pane compared with
// `kestrel-cli timeline` of the same show at the pane's size.

#include "playback/wave_fixtures.h"
#include "support/temp_dir.h"
#include "support/x_screen.h"

#include <QImage>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <tuple>
#include <utility>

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
        // A machine without a sound card: the default device is a card that is not there.
        WriteText(dir / "nocard.conf", "pcm.!default { type hw card 31 }\n");
    }

    // Starts the program on the show with an ALSA configuration, and waits until its timeline
    // pane shows the show at frame 0.
    std::optional<Pane> Start(const std::string& alsaConfig) {
        EXPECT_TRUE(screen.Ready()) << "Xvfb did not start";
        kestrel = std::make_unique<ChildProcess>(
            KESTREL_GUI_PROGRAM, std::vector<std::string>{(dir / "show.json").string()},
            std::vector<std::string>{screen.DisplayVariable(),
                                     "KESTREL_PROFILE=" + (dir / "kestrel.ini").string(),
                                     "ALSA_CONFIG_PATH=" + (dir / alsaConfig).string()});
        if (!kestrel->Started())
            return std::nullopt;
        std::optional<Pane> pane;
        for (int attempt = 0; attempt < 40 && !pane; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            pane = FindTimeline(screen.Grab(dir / "start.png"));
        }
        if (pane) {
            EXPECT_GT(pane->size.width(), 600) << "the pane spans the window";
            EXPECT_GT(pane->size.height(), 200);
            EXPECT_EQ(Differing(screen.Grab(dir / "start.png"), *pane, 0), 0)
                << "at " << pane->size.width() << "x" << pane->size.height();
        }
        return pane;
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
    std::optional<Pane> FindTimeline(const QImage& shot) {
        const QImage wide = Timeline(0, {2000, 600});
        const auto barOnScreen = FirstPixel(shot, kSceneBar, kStageHeight);
        const auto barDrawn = FirstPixel(wide, kSceneBar, 0);
        if (!barOnScreen || !barDrawn)
            return std::nullopt;
        const QPoint origin = *barOnScreen - *barDrawn;
        // The pane's frame, just left of the viewport, goes round it: along a row below the bars
        // and down the first band beside its time label to the frame.
        const QRgb frame = shot.pixel(origin - QPoint(1, 0));
        const int row = 100, column = 32;
        int width = 0, height = row;
        while (origin.x() + width < shot.width() &&
               shot.pixel(origin + QPoint(width, row)) != frame)
            ++width;
        while (origin.y() + height < shot.height() &&
               shot.pixel(origin + QPoint(column, height)) != frame)
            ++height;
        return Pane{origin, {width, height}};
    }

    // The pixels of the pane that differ from the timeline drawn at a frame, leaving out the
    // info column laid over its bottom left.
    int Differing(const QImage& shot, const Pane& pane, int32_t frame) {
        const QImage drawn = Timeline(frame, pane.size);
        int differing = 0;
        for (int y = 0; y < pane.size.height(); ++y)
            for (int x = 0; x < pane.size.width(); ++x)
                if (!(x < 32 && y > pane.size.height() - 160) &&
                    shot.pixel(pane.origin + QPoint(x, y)) != drawn.pixel(x, y))
                    ++differing;
        return differing;
    }

    // The frame among `from`..`to` whose timeline the pane looks most like, and the pixels that
    // still differ.
    std::pair<int32_t, int> FrameShown(const QImage& shot, const Pane& pane, int32_t from,
                                       int32_t to) {
        int32_t best = -1;
        int fewest = pane.size.width() * pane.size.height();
        for (int32_t frame = from; frame <= to; ++frame) {
            const int differing = Differing(shot, pane, frame);
            if (differing < fewest) {
                fewest = differing;
                best = frame;
            }
        }
        return {best, fewest};
    }

    XScreen screen{1280, 1024};
    std::unique_ptr<ChildProcess> kestrel;
};

// A click on frame 0 below the bars gives the timeline the keys and the frame; P plays.
void PlayFromFrame0(const XScreen& screen, const Pane& pane) {
    screen.XDoTool({"mousemove", std::to_string(pane.origin.x() + 30),
                    std::to_string(pane.origin.y() + 150), "click", "1"});
    screen.XDoTool({"key", "p"});
}

// Any key stops play; the screen once it has settled.
QImage StopAndGrab(const XScreen& screen, const std::filesystem::path& file) {
    screen.XDoTool({"key", "space"});
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    return screen.Grab(file);
}

// Whether a message box of the program's is on the screen (the main window's title names the
// show), after waiting up to `seconds` for it to be as `up` says.
bool MessageBoxShown(const XScreen& screen, bool up, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const bool shown =
            !screen.XDoTool({"search", "--onlyvisible", "--name", "^Kestrel$"}).empty();
        if (shown == up || std::chrono::steady_clock::now() > end)
            return shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

TEST_F(PlayScreenTest, PlaysThreeSecondsWithItsSoundAndTheTimelineShowsWhereItStopped) {
    const std::optional<Pane> pane = Start("asound.conf");
    ASSERT_TRUE(pane) << "no timeline on the screen";

    PlayFromFrame0(screen, *pane);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const QImage shot = StopAndGrab(screen, dir / "stopped.png");

    // The cut line stands where play stopped: about three seconds of frames on.
    const auto [frame, differing] = FrameShown(shot, *pane, 75, 110);
    EXPECT_EQ(differing, 0) << "the pane shows the timeline at frame " << frame;
    EXPECT_NEAR(frame, 90, 8);
    EXPECT_FALSE(MessageBoxShown(screen, true, 0)) << "a message about the sound";

    // The sound went out from its first byte.
    const std::string captured = ReadText(dir / "out.raw");
    ASSERT_GE(captured.size(), size_t{8000 * 2}) << "less than a second of sound";
    const size_t compared = std::min(captured.size(), soundData.size());
    EXPECT_TRUE(captured.compare(0, compared, soundData, 0, compared) == 0)
        << "the captured sound is not the file's from its start";
}

TEST_F(PlayScreenTest, WithoutASoundDevicePlaySaysSoOnceAndPlaysOnSilently) {
    const std::optional<Pane> pane = Start("nocard.conf");
    ASSERT_TRUE(pane) << "no timeline on the screen";

    // The first play says that the device cannot be opened; the message stays up for two
    // seconds, and play then runs from where it stood, not two seconds on (at 120 or more).
    PlayFromFrame0(screen, *pane);
    ASSERT_TRUE(MessageBoxShown(screen, true, 10)) << "no message about the sound device";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    screen.XDoTool({"key", "Return"});
    ASSERT_FALSE(MessageBoxShown(screen, false, 5)) << "the message did not go";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    auto [frame, differing] = FrameShown(StopAndGrab(screen, dir / "first.png"), *pane, 40, 95);
    EXPECT_EQ(differing, 0) << "the pane shows the timeline at frame " << frame;
    EXPECT_NEAR(frame, 60, 15);

    // The second play says nothing and plays.
    PlayFromFrame0(screen, *pane);
    EXPECT_FALSE(MessageBoxShown(screen, true, 2)) << "the message came back";
    std::tie(frame, differing) = FrameShown(StopAndGrab(screen, dir / "second.png"), *pane, 40, 95);
    EXPECT_EQ(differing, 0) << "the pane shows the timeline at frame " << frame;
    EXPECT_NEAR(frame, 60, 15);
}

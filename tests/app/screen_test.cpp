// The desktop program as a person sees it: the real kestrel on a virtual X screen of its own,
// photographed from the X server, its monitor pane compared with `kestrel-cli render` of the
// same show at the pane's size.

#include "model/set_file.h"
#include "model/world_units.h"
#include "support/temp_dir.h"
#include "support/x_screen.h"

#include <QColor>
#include <QImage>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

// The show's camera. The stage pane is kept narrower than 200 pixels, so that centring the camera
// at the end of the start-up picture takes the saved pane size (Stage Width, Stage Height) as
// the stage position and puts the camera just where the show's own camera stands: the monitor
// shows the same picture before and after.
constexpr int kStageWidth = 150, kStageHeight = 700;
const json kCamera = {kStageWidth, 60, kStageHeight, 25, 0, 0, 0, 0, 0, 0, 0, 0};

// A magenta backdrop fills the picture's edges, so that the pane is where magenta is on screen.
bool IsBackdrop(QRgb pixel) {
    return qRed(pixel) > 235 && qGreen(pixel) < 20 && qBlue(pixel) > 235;
}

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << box.width << "x" << box.height << "+" << box.left << "+" << box.top;
}

// The smallest rectangle holding every backdrop pixel: the monitor's picture on screen.
Box FindMonitor(const QImage& screen) {
    int left = screen.width(), top = screen.height(), right = -1, bottom = -1;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            if (!IsBackdrop(line[x]))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// How far a region of the screen is from a picture: the mean difference over all channels and
// the share of pixels that differ by more than a little in some channel (the software renderer
// may round an edge pixel differently in its two contexts).
struct Difference {
    double mean = 0;
    double farShare = 0;
};

// Pixels under `hidden` (a window over the region) are left out.
Difference Compare(const QImage& screen, const Box& box, const QImage& expected,
                   const Box& hidden = {}) {
    Difference difference;
    long total = 0, far = 0, pixels = 0;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const int sx = box.left + x, sy = box.top + y;
            if (sx >= hidden.left && sx < hidden.left + hidden.width && sy >= hidden.top &&
                sy < hidden.top + hidden.height)
                continue;
            ++pixels;
            const QRgb a = screen.pixel(sx, sy);
            const QRgb b = expected.pixel(x, y);
            const int dr = std::abs(qRed(a) - qRed(b)), dg = std::abs(qGreen(a) - qGreen(b)),
                      db = std::abs(qBlue(a) - qBlue(b));
            total += dr + dg + db;
            far += std::max({dr, dg, db}) > 40;
        }
    }
    if (pixels == 0)
        return difference;
    difference.mean = static_cast<double>(total) / (3.0 * static_cast<double>(pixels));
    difference.farShare = static_cast<double>(far) / static_cast<double>(pixels);
    return difference;
}

// Twelve actors with pictures of their own, in two rows, on a textured floor panel before the
// backdrop; the camera is kCamera.
class ScreenTest : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override {
        json children = json::array(
            {{{"kind", "Camera"}, {"end", 300}, {"keys", json::array({{{"channels", kCamera}}})}}});
        for (int i = 0; i < 12; ++i) {
            const bool front = i < 6;
            QImage picture(64, 128, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 30, 200, 230));
            for (int y = 16; y < 48; ++y)
                for (int x = 16; x < 48; ++x)
                    picture.setPixel(x, y, qRgb(255, 255, 255));
            const auto path = dir / ("actor" + std::to_string(i) + ".png");
            picture.save(QString::fromStdString(path.string()));
            const double eastWest = kStageWidth + (front ? -75 + 30 * i : -125 + 50 * (i - 6));
            const double northSouth = kStageHeight - (front ? 320 : 520);
            const double width = front ? 26 : 40;
            children.push_back(
                {{"kind", "Actor"},
                 {"file", path.string()},
                 {"end", 300},
                 {"keys", json::array({{{"channels",
                                         {eastWest, 0, northSouth, width, 2 * width, 0, 0,
                                          10 * (i % 3) - 10, 0, 0, 0, 0}}}})}});
        }
        QImage floor(128, 128, QImage::Format_RGB32);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                floor.setPixel(x, y,
                               ((x / 32 + y / 32) % 2) ? qRgb(200, 160, 60) : qRgb(60, 90, 40));
        floor.save(QString::fromStdString((dir / "floor.png").string()));

        using namespace WorldUnits;
        const auto x = [](double eastWest) { return static_cast<float>(SceneX(eastWest)); };
        const auto z = [](double northSouth) { return static_cast<float>(SceneZ(northSouth)); };
        Set set;
        Panel backdrop;
        backdrop.Color = 0xFF00FF;
        const float bx[4] = {x(kStageWidth - 1200), x(kStageWidth + 1200), x(kStageWidth + 1200),
                             x(kStageWidth - 1200)};
        const float by[4] = {6, 6, -6, -6};
        std::copy(bx, bx + 4, backdrop.X);
        std::copy(by, by + 4, backdrop.Y);
        std::fill(backdrop.Z, backdrop.Z + 4, z(kStageHeight - 1300));
        set.AppendPanel(backdrop);
        Panel ground;
        ground.PicturePath = (dir / "floor.png").string();
        const float gx[4] = {x(kStageWidth - 200), x(kStageWidth + 200), x(kStageWidth + 200),
                             x(kStageWidth - 200)};
        const float gz[4] = {z(kStageHeight - 700), z(kStageHeight - 700), z(kStageHeight - 400),
                             z(kStageHeight - 400)};
        std::copy(gx, gx + 4, ground.X);
        std::copy(gz, gz + 4, ground.Z);
        set.AppendPanel(ground);
        WriteText(dir / "stage.set", EncodeSetFile(set));

        const json scene = {{"kind", "Scene"},
                            {"label", "TWELVE"},
                            {"end", 300},
                            {"file", (dir / "stage.set").string()},
                            {"children", children}};
        WriteText(dir / "show.json", json{{"scenes", json::array({scene})}}.dump());
        WriteText(dir / "kestrel.ini", "[Window]\nLeft=0\nTop=0\nRight=1023\nBottom=999\n"
                                       "Stage Width=" +
                                           std::to_string(kStageWidth) +
                                           "\nStage Height=" + std::to_string(kStageHeight) + "\n");
    }

    // Starts the program on the show and waits until its monitor shows the show.
    Box Start() {
        EXPECT_TRUE(screen.Ready()) << "Xvfb did not start";
        kestrel = std::make_unique<ChildProcess>(
            KESTREL_GUI_PROGRAM, std::vector<std::string>{(dir / "show.json").string()},
            std::vector<std::string>{screen.DisplayVariable(),
                                     "KESTREL_PROFILE=" + (dir / "kestrel.ini").string()});
        EXPECT_TRUE(kestrel->Started());
        return ExpectMonitorShowsTheShow("start");
    }

    XScreen screen{kScreenWidth, kScreenHeight};
    std::unique_ptr<ChildProcess> kestrel;

    // The program's monitor picture of frame 0 at a size.
    QImage Rendered(int width, int height) {
        const auto out = dir / "expected.png";
        const auto result = RunCommand(
            KESTREL_CLI, {"render", (dir / "show.json").string(), "--frame", "0", "--size",
                          std::to_string(width) + "x" + std::to_string(height), "-o", out.string(),
                          "--profile", (dir / "kestrel.ini").string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB32);
    }

    // Photographs the screen until the monitor shows the same place twice running (or time is
    // up), and checks that it shows the rendered picture there.
    Box ExpectMonitorShowsTheShow(const std::string& when) {
        Box box, last;
        QImage shot;
        for (int attempt = 0; attempt < 40; ++attempt) {
            shot = screen.Grab(dir / (when + ".png"));
            box = FindMonitor(shot);
            if (box.width > 0 && box == last)
                break;
            last = box;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        EXPECT_GT(box.width, 40) << when << ": no picture on the monitor";
        if (box.width <= 40)
            return box;
        const Difference difference = Compare(shot, box, Rendered(box.width, box.height));
        EXPECT_LT(difference.mean, 2.0) << when << " at " << box;
        EXPECT_LT(difference.farShare, 0.005) << when << " at " << box;
        return box;
    }
};

} // namespace

TEST_F(ScreenTest, MonitorShowsTheRenderedPictureDockedAndFullScreenAndTheProgramEnds) {
    const Box docked = Start();
    ASSERT_GT(docked.width, 40);
    EXPECT_EQ(docked.left + docked.width, 1024) << "the monitor fills the right column";
    const auto centre = [](const Box& box) {
        return std::vector<std::string>{"mousemove", std::to_string(box.left + box.width / 2),
                                        std::to_string(box.top + box.height / 2), "click", "1"};
    };

    // 0 plays from the first frame and any key stops it (no window manager: the click gives the
    // monitor the keys); nothing moves in this show, so every frame looks the same.
    screen.XDoTool(centre(docked));
    screen.XDoTool({"key", "0"});
    screen.XDoTool({"key", "space"});
    EXPECT_EQ(ExpectMonitorShowsTheShow("frame-change"), docked);

    screen.XDoTool({"key", "z"});
    EXPECT_EQ(ExpectMonitorShowsTheShow("full-screen"),
              (Box{0, 0, kScreenWidth - 1, kScreenHeight - 1}));

    screen.XDoTool({"key", "z"});
    EXPECT_EQ(ExpectMonitorShowsTheShow("back-in-pane"), docked) << "the pane has its size back";

    // A narrower window: the stage keeps its width and the monitor its shape.
    const std::string window = screen.XDoTool({"search", "--name", "^Kestrel( - |$)"});
    ASSERT_FALSE(window.empty());
    const unsigned long windowId = std::stoul(window);
    screen.XDoTool({"windowsize", std::to_string(windowId), "900", "1000"});
    const Box narrower = ExpectMonitorShowsTheShow("resized");
    EXPECT_EQ(narrower.width - docked.width, 900 - 1024);
    EXPECT_NEAR(narrower.height - docked.height, (900 - 1024) * 0.75, 1.0);

    // Closing the full-screen monitor's window closes the program, which ends; the pane sizes
    // are saved as they were.
    screen.XDoTool(centre(narrower));
    screen.XDoTool({"key", "z"});
    ExpectMonitorShowsTheShow("full-screen-again");
    const unsigned long fullScreenId = screen.TopLevelUnderPointer();
    ASSERT_NE(fullScreenId, 0ul);
    EXPECT_NE(fullScreenId, windowId) << "full screen is a window of its own";
    screen.CloseWindow(fullScreenId);
    EXPECT_EQ(kestrel->WaitForExit(30), std::optional<int>(0)) << "the program ends";
    const std::string settings = ReadText(dir / "kestrel.ini");
    EXPECT_NE(settings.find("Stage Width=" + std::to_string(kStageWidth) + "\n"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("Stage Height=" + std::to_string(kStageHeight) + "\n"),
              std::string::npos)
        << settings;
    EXPECT_NE(settings.find("Right=899\n"), std::string::npos) << settings;
}

namespace {

// The program's message box or question over the main window (whose title names the show):
// where it stands, once it is up, or nothing after `seconds`.
std::optional<Box> WaitForQuestion(const XScreen& screen, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        const std::string found =
            screen.XDoTool({"search", "--onlyvisible", "--name", "^Kestrel$"});
        if (!found.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500)); // drawn whole
            const std::string shell =
                screen.XDoTool({"getwindowgeometry", "--shell", found.substr(0, found.find('\n'))});
            const auto value = [&shell](const std::string& name) {
                const auto at = shell.find(name + "=");
                return at == std::string::npos ? 0 : std::stoi(shell.substr(at + name.size() + 1));
            };
            return Box{value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

} // namespace

// Closing the window during play: play stops before the save question, the monitor keeps its
// pictures while the question is up, and a close whose save did not happen leaves the window
// with every picture; the next close ends the program.
TEST_F(ScreenTest, ClosingDuringPlayStopsPlayAndKeepsThePicturesUntilTheWindowGoes) {
    const Box docked = Start();
    ASSERT_GT(docked.width, 40);
    const QImage expected = Rendered(docked.width, docked.height);
    const std::string window = screen.XDoTool({"search", "--name", "^Kestrel( - |$)"});
    ASSERT_FALSE(window.empty());
    const std::string centre[] = {std::to_string(docked.left + docked.width / 2),
                                  std::to_string(docked.top + docked.height / 2)};

    // A change (Actors, Add Sound, its file chooser cancelled: a sound track without a file),
    // and a folder where the show's file was, so that saving it fails.
    screen.XDoTool({"mousemove", centre[0], centre[1], "click", "1"});
    screen.XDoTool({"key", "alt+a"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screen.XDoTool({"key", "s"});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    screen.XDoTool({"key", "Escape"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string showText = ReadText(dir / "show.json");
    std::filesystem::remove(dir / "show.json");
    std::filesystem::create_directories(dir / "show.json" / "in the way");

    // Play, then the window's close box.
    screen.XDoTool({"mousemove", centre[0], centre[1], "click", "1"});
    screen.XDoTool({"key", "0"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    screen.CloseWindow(std::stoul(window));
    const std::optional<Box> question = WaitForQuestion(screen, 10);
    ASSERT_TRUE(question) << "no question about saving the show";
    const QImage asked = screen.Grab(dir / "asked.png");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(screen.Grab(dir / "still-asked.png") == asked)
        << "the screen moves behind the question: play goes on";
    const Difference behind = Compare(asked, docked, expected, *question);
    EXPECT_LT(behind.mean, 2.0) << "the monitor behind the question";
    EXPECT_LT(behind.farShare, 0.005) << "the monitor behind the question";

    // Yes: the save fails and says so; the window stays, with every picture.
    screen.XDoTool({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(WaitForQuestion(screen, 5)) << "no word of the failed save";
    screen.XDoTool({"key", "Return"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_FALSE(WaitForQuestion(screen, 0));
    ASSERT_TRUE(kestrel->Running()) << "the window closed although the show was not saved";
    std::filesystem::remove_all(dir / "show.json");
    WriteText(dir / "show.json", showText);
    EXPECT_EQ(ExpectMonitorShowsTheShow("kept"), docked);

    // The next close saves the show and ends the program.
    screen.CloseWindow(std::stoul(window));
    ASSERT_TRUE(WaitForQuestion(screen, 10));
    screen.XDoTool({"key", "Return"});
    EXPECT_EQ(kestrel->WaitForExit(30), std::optional<int>(0)) << "the program ends";
}

// The show ends at frame 300: a click on the timeline past its end goes where no scene is, and
// the monitor keeps the last picture it showed rather than going black.
TEST_F(ScreenTest, TheMonitorKeepsItsLastPictureWhereNoSceneIs) {
    const Box docked = Start();
    ASSERT_GT(docked.width, 40);
    // One second of frames per 60 timeline pixels from x = 30: x = 700 is frame 335.
    screen.XDoTool({"mousemove", "700", "960", "click", "1"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(ExpectMonitorShowsTheShow("no-scene"), docked);
}

TEST_F(ScreenTest, TheReticleLiesOverTheMonitorsPictureOnScreenAndGoesAgain) {
    const Box box = Start();
    ASSERT_GT(box.width, 40);
    screen.XDoTool({"mousemove", std::to_string(box.left + box.width / 2),
                    std::to_string(box.top + box.height / 2), "click", "1"});

    // TV Safe (the default ratio 0.75): a frame 90% as wide as the widest 4:3 frame that fits,
    // centred, drawn in white three pixels wide with black one pixel wide over it.
    screen.XDoTool({"key", "ctrl+r"});
    const int cx = box.width / 2, cy = box.height / 2;
    const int halfWidth = static_cast<int>(std::min(cx, static_cast<int>(cy / 0.75)) * 0.9);
    const auto onFrame = [&](const QImage& shot, QRgb colour) {
        for (int x = cx - halfWidth - 2; x <= cx - halfWidth + 2; ++x)
            if (shot.pixel(box.left + x, box.top + cy) == colour)
                return true;
        return false;
    };
    // Photographs the screen until the frame's pens are there (or gone), or time is up.
    const auto photographUntil = [&](bool shown, const std::string& name) {
        QImage shot;
        for (int attempt = 0; attempt < 40; ++attempt) {
            shot = screen.Grab(dir / name);
            if ((onFrame(shot, qRgb(255, 255, 255)) && onFrame(shot, qRgb(0, 0, 0))) == shown)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return shot;
    };
    const QImage shot = photographUntil(true, "with-reticle.png");
    EXPECT_TRUE(onFrame(shot, qRgb(255, 255, 255))) << "white pen at the frame's left edge";
    EXPECT_TRUE(onFrame(shot, qRgb(0, 0, 0))) << "black pen at the frame's left edge";
    const QImage rendered = Rendered(box.width, box.height);
    EXPECT_EQ(shot.pixel(box.left + cx, box.top + cy), rendered.pixel(cx, cy))
        << "the picture shows inside the frame";

    // Off again: the monitor is the rendered picture alone.
    screen.XDoTool({"key", "ctrl+r"});
    photographUntil(false, "without-reticle-again.png");
    EXPECT_EQ(ExpectMonitorShowsTheShow("reticle-gone"), box);
}

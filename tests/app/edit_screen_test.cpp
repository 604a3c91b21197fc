// Editing a show as a person does it: the real kestrel on a virtual X screen, its stage and
// timeline panes driven with the mouse through xdotool, the show saved with Ctrl+S and read back
// with `kestrel-cli dump`.

#include "support/temp_dir.h"
#include "support/x_screen.h"

#include <QImage>
#include <QRect>

#include <nlohmann/json.hpp>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

constexpr QRgb kSceneBar = qRgb(0, 255, 255);
constexpr QRgb kCameraBody = qRgb(255, 255, 0);
// The toolbar's second button, "Add or Reset KeyFrame", with the window at the screen's corner.
constexpr QPoint kAddKeyButton(48, 34);

bool IsFloor(QRgb pixel) {
    return pixel == qRgb(192, 192, 192) || pixel == qRgb(160, 160, 160);
}

// The stage pane's viewport: the floor fills it from edge to edge, so the first row with much
// floor in it is its top, that row's first and last floor pixels its sides, and the floor down
// its left side its height.
std::optional<QRect> FindStage(const QImage& screen) {
    for (int y = 0; y < screen.height(); ++y) {
        int left = -1, right = -1, count = 0;
        for (int x = 0; x < screen.width(); ++x) {
            if (!IsFloor(screen.pixel(x, y)))
                continue;
            left = left < 0 ? x : left;
            right = x;
            ++count;
        }
        if (count < 200)
            continue;
        int bottom = y;
        while (bottom < screen.height() && IsFloor(screen.pixel(left, bottom)))
            ++bottom;
        return QRect(left, y, right + 1 - left, bottom - y);
    }
    return std::nullopt;
}

// The first pixel of a colour, row by row, at or below a row.
std::optional<QPoint> FirstPixel(const QImage& image, QRgb color, int fromRow) {
    for (int y = fromRow; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                return QPoint(x, y);
    return std::nullopt;
}

// One scene of 300 frames: a floor square two metres across round the stage's centre, an actor,
// and the camera keyed at frame 0 on the stage's floor plan at (2000, 2150).
json YardShow() {
    const json camera = {
        {"kind", "Camera"},
        {"end", 300},
        {"keys", json::array({{{"channels", {2000, 70, 2150, 40, 0, 0, 0, 20, 5, 0, 0, 0}}}})}};
    const json actor = {
        {"kind", "Actor"},
        {"label", "a"},
        {"end", 300},
        {"keys", json::array({{{"channels", {1850, 0, 2060, 60, 60, 0, 0, 30, 0, 0, 0, 0}}}})}};
    json scene = {{"kind", "Scene"},
                  {"label", "YARD"},
                  {"end", 300},
                  {"children", json::array({camera, actor})}};
    scene["set"]["panels"] = json::array(
        {{{"color", 255}, {"x", {-1, 1, 1, -1}}, {"y", {0, 0, 0, 0}}, {"z", {-1, -1, 1, 1}}}});
    return {{"scenes", json::array({scene})}};
}

class EditScreenTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path show = dir / "yard.shw";
    std::filesystem::path profile = dir / "kestrel.ini";
    XScreen screen{1600, 1000};

    void SetUp() override {
        WriteText(dir / "yard.json", YardShow().dump());
        const auto made =
            RunCommand(KESTREL_CLI, {"convert", (dir / "yard.json").string(), show.string(),
                                     "--profile", (dir / "cli.ini").string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // The window where it was left (there is no window manager to place it), one second
        // of frames per 60 timeline pixels.
        WriteText(profile, "[Window]\nLeft=0\nTop=0\nRight=1279\nBottom=899\n"
                           "Stage Width=700\nStage Height=600\n[Timeline]\nScale=30\n");
    }

    // A failed run leaves its pictures where they can be looked at.
    void TearDown() override {
        if (!HasFailure())
            return;
        const auto kept = std::filesystem::path(::testing::TempDir()) / "kestrel-edit-screen";
        std::filesystem::remove_all(kept);
        std::filesystem::copy(dir.Path(), kept);
        std::cerr << "pictures kept in " << kept << "\n";
    }

    // The program on the show.
    std::unique_ptr<ChildProcess> Start() {
        EXPECT_TRUE(screen.Ready()) << "Xvfb did not start";
        auto kestrel = std::make_unique<ChildProcess>(
            KESTREL_GUI_PROGRAM, std::vector<std::string>{show.string()},
            std::vector<std::string>{screen.DisplayVariable(),
                                     "KESTREL_PROFILE=" + profile.string()});
        EXPECT_TRUE(kestrel->Started());
        return kestrel;
    }

    // The stage pane once the view has come to the camera after the start-up picture, the
    // camera standing in its middle; empty when it does not.
    QRect WaitForStageWithTheCamera() {
        QRect stage;
        const bool came = Eventually("start.png", [&](const QImage& shot) {
            const auto found = FindStage(shot);
            if (!found || found->width() < 600)
                return false;
            stage = *found;
            return shot.pixel(stage.center() + QPoint(0, 10)) == kCameraBody;
        });
        return came ? stage : QRect();
    }

    // Photographs the screen for up to 20 seconds until the check holds.
    bool Eventually(const std::string& name, const std::function<bool(const QImage&)>& check) {
        for (int i = 0; i < 40; ++i) {
            if (check(screen.Grab(dir / name)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return false;
    }
};

// xdotool, then a moment for the program to take it in.
void Act(const XScreen& screen, std::vector<std::string> args) {
    screen.XDoTool(args);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

void MoveTo(const XScreen& screen, QPoint p) {
    Act(screen, {"mousemove", std::to_string(p.x()), std::to_string(p.y())});
}

} // namespace

// A Control-drag turns the camera and the toolbar's "Add or Reset KeyFrame" keys it, a selected
// floor panel's corner is dragged with snapping on, a held scene end in the timeline is dragged
// shorter, and the show saved with Ctrl+S holds all three.
TEST_F(EditScreenTest, StageAndTimelineDragsEndInTheSavedShow) {
    const auto kestrel = Start();

    // After the start-up picture the view comes to the camera, standing in its middle.
    const QRect stage = WaitForStageWithTheCamera();
    ASSERT_FALSE(stage.isEmpty()) << "the camera in the middle of the stage";
    std::this_thread::sleep_for(std::chrono::seconds(1)); // the panes settle
    const QPoint middle = stage.topLeft() + QPoint(stage.width() / 2, stage.height() / 2);
    const QPoint scroll(2000 - stage.width() / 2, 2150 - stage.height() / 2);

    // Control-drag of the body, 40 pixels to the right: a turn of 40 degrees, keyed from the
    // toolbar's second button.
    MoveTo(screen, middle + QPoint(10, 10));
    Act(screen, {"keydown", "ctrl"});
    Act(screen, {"mousedown", "1"});
    MoveTo(screen, middle + QPoint(30, 10));
    MoveTo(screen, middle + QPoint(50, 10));
    Act(screen, {"mouseup", "1"});
    Act(screen, {"keyup", "ctrl"});
    screen.Grab(dir / "turned.png");
    MoveTo(screen, kAddKeyButton);
    Act(screen, {"click", "1"});

    // The floor panel: a click on its centre handle selects it; then, snapping on (Ctrl+G), its
    // corner 2 (stage 2200, 2200) goes 17 right and 23 down.
    const QPoint toScreen = stage.topLeft() - scroll;
    MoveTo(screen, toScreen + QPoint(2000, 2000));
    Act(screen, {"click", "1"});
    Act(screen, {"key", "ctrl+g"});
    const QPoint corner = toScreen + QPoint(2200, 2200);
    MoveTo(screen, corner);
    Act(screen, {"mousedown", "1"});
    MoveTo(screen, corner + QPoint(9, 11));
    MoveTo(screen, corner + QPoint(17, 23));
    Act(screen, {"mouseup", "1"});
    screen.Grab(dir / "panel.png");

    // The timeline: the scene's bar starts at frame 0, 30 units into the pane, two units a
    // frame. A click selects the scene; its end, held more than half a second 4 units left of
    // the bar's right edge and let go at pane x = 430, comes to XToFrame(434) = frame 202.
    const QImage before = screen.Grab(dir / "timeline.png");
    // Looked for below the stage, where the actor is drawn in the same colour.
    const auto bar = FirstPixel(before, kSceneBar, stage.bottom() + 1);
    ASSERT_TRUE(bar) << "no scene bar on the screen";
    auto paneX = [&](int x) { return QPoint(bar->x() - 30 + x, bar->y() + 4); };
    MoveTo(screen, paneX(30 + 2 * 100));
    Act(screen, {"click", "1"});
    MoveTo(screen, paneX(30 + 2 * 300 - 3));
    Act(screen, {"mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    MoveTo(screen, paneX(330));
    MoveTo(screen, paneX(430));
    Act(screen, {"mouseup", "1"});
    screen.Grab(dir / "stretched.png");

    // Ctrl+S, and the file on disk changes before the program is asked to end.
    const auto unsaved = std::filesystem::last_write_time(show);
    Act(screen, {"key", "ctrl+s"});
    for (int i = 0; i < 50 && std::filesystem::last_write_time(show) == unsaved; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_NE(std::filesystem::last_write_time(show), unsaved) << "Ctrl+S saved the show";
    Act(screen, {"key", "alt+f"});
    Act(screen, {"key", "x"});
    EXPECT_EQ(kestrel->WaitForExit(30), std::optional<int>(0)) << "the program ends";

    const auto dumped =
        RunCommand(KESTREL_CLI, {"dump", show.string(), "--profile", (dir / "cli.ini").string()});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    const json saved = json::parse(dumped.out);
    const json& scene = saved["scenes"][0];
    const json& key = scene["children"][0]["keys"][0];
    EXPECT_EQ(key["channels"][7], 60.0)
        << "the camera key holds its 20 and the turn: " << key.dump();
    EXPECT_EQ(key["channels"][0], 2000.0) << "and the camera where it stood";
    EXPECT_EQ(key["channels"][2], 2150.0);

    // Where the drag puts corner 2: the grab and the pointer both lose their remainder modulo
    // 12, in the pane's units.
    auto snapped = [](int v) { return v - v % 12; };
    const QPoint press = corner - stage.topLeft(), release = press + QPoint(17, 23);
    const double x2 = ((snapped(release.x()) - snapped(press.x() - 2200)) - 2000) / 200.0;
    const double z2 = ((snapped(release.y()) - snapped(press.y() - 2200)) - 2000) / 200.0;
    const json& panel = scene["set"]["panels"][0];
    EXPECT_NEAR(panel["x"][2].get<double>(), x2, 1e-5) << panel.dump();
    EXPECT_NEAR(panel["z"][2].get<double>(), z2, 1e-5);
    EXPECT_EQ(panel["x"][1], 1.0) << "the other corners stay";

    EXPECT_EQ(scene["end"].get<int>() - scene["start"].get<int>(), 202) << scene.dump();
    const json& actor = scene["children"].back();
    EXPECT_EQ(actor["label"], "a");
    EXPECT_EQ(actor["end"], 202) << "the scene's children end with it";
}

// The pointer the X server shows: the open hand over the camera's body, and over bare floor the
// same arrow as over the toolbar, never a handle's cursor left behind.
TEST_F(EditScreenTest, TheHoverCursorIsTheArrowOverBareStage) {
    const auto kestrel = Start();
    const QRect stage = WaitForStageWithTheCamera();
    ASSERT_FALSE(stage.isEmpty()) << "the camera in the middle of the stage";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const QPoint middle = stage.topLeft() + QPoint(stage.width() / 2, stage.height() / 2);

    MoveTo(screen, kAddKeyButton + QPoint(0, -30)); // the menu bar
    const XScreen::Pointer arrow = screen.PointerShown();
    MoveTo(screen, middle + QPoint(10, 10));
    const XScreen::Pointer hand = screen.PointerShown();
    EXPECT_EQ(hand.width, 32) << "the program's own open hand over the body";
    EXPECT_EQ(hand.hotX, 16);
    EXPECT_NE(hand, arrow);
    MoveTo(screen, stage.topLeft() + QPoint(40, 40)); // bare floor
    EXPECT_EQ(screen.PointerShown(), arrow) << "the arrow over bare stage";
    MoveTo(screen, middle + QPoint(10, 10));
    EXPECT_EQ(screen.PointerShown(), hand) << "and the hand again over the body";
}

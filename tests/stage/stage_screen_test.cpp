// The stage as a person sees it: the real program on an X screen, photographed, against
// `kestrel-cli plan` of the same show at the stage's size and scroll.
#include "imaging/drawing.h"
#include "model/keyframe.h"
#include "stage/info_column.h"

#include "screen_session.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <QPainter>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

const QColor kFloor(192, 192, 192);
const QColor kGrid(160, 160, 160);

struct Pose {
    float eastWest, northSouth, width, pan;
};

json Actor(const char* label, const Pose& pose) {
    return {{"kind", "Actor"},
            {"label", label},
            {"end", 300},
            {"keys", json::array({{{"channels",
                                    {pose.eastWest, 0, pose.northSouth, pose.width, pose.width, 0,
                                     0, pose.pan, 0, 0, 0, 0}}}})}};
}

// A yard: a floor square and a wall from the set, three actors and the camera looking up the
// stage, turned and tilted a little.
json Show(const KeyFrame& camera) {
    json children = json::array(
        {{{"kind", "Camera"},
          {"end", 300},
          {"keys", json::array({{{"channels",
                                  std::vector<float>(camera.Channels, camera.Channels + 12)}}})}},
         Actor("a", {1850, 2060, 60, 30}),
         Actor("b", {2000, 2100, 40, 0}),
         Actor("c", {1750, 2250, 80, -45})});
    json scene = {{"kind", "Scene"}, {"label", "YARD"}, {"end", 300}, {"children", children}};
    scene["set"]["panels"] = json::array(
        {{{"color", 255}, {"x", {-1, 1, 1, -1}}, {"y", {0, 0, 0, 0}}, {"z", {-1, -1, 1, 1}}},
         {{"color", 65280}, {"x", {-2, 1, 1, -2}}, {"y", {2, 2, 0, 0}}, {"z", {-1, -1, -1, -1}}}});
    return {{"scenes", json::array({scene})}};
}

KeyFrame CameraAt(float eastWest, float northSouth) {
    KeyFrame camera;
    camera[EastWest] = eastWest;
    camera[UpDown] = 70;
    camera[NorthSouth] = northSouth;
    camera[Width] = 40;
    camera[Pan] = 20;
    camera[Tilt] = 5;
    return camera;
}

bool IsFloor(QRgb pixel) {
    return pixel == kFloor.rgb() || pixel == kGrid.rgb();
}

// The longest run of true values.
std::pair<int, int> LongestRun(const std::vector<bool>& values) {
    int bestStart = 0, bestLength = 0;
    for (int i = 0, start = 0; i <= static_cast<int>(values.size()); ++i) {
        if (i < static_cast<int>(values.size()) && values[static_cast<size_t>(i)])
            continue;
        if (i - start > bestLength) {
            bestStart = start;
            bestLength = i - start;
        }
        start = i + 1;
    }
    return {bestStart, bestLength};
}

// The block of the screen where pixels of the given kind make up most of each row and column:
// rows with at least `inRow` of them, then the columns that have them in a quarter of those rows.
QRect FindBlock(const QImage& screen, const QRect& within, int inRow,
                const std::function<bool(QRgb)>& kind) {
    std::vector<bool> rows(static_cast<size_t>(within.height()));
    for (int y = 0; y < within.height(); ++y) {
        int count = 0;
        for (int x = within.left(); x <= within.right(); ++x)
            count += kind(screen.pixel(x, within.top() + y));
        rows[static_cast<size_t>(y)] = count >= inRow;
    }
    const auto [top, height] = LongestRun(rows);
    std::vector<bool> columns(static_cast<size_t>(within.width()));
    for (int x = 0; x < within.width(); ++x) {
        int count = 0;
        for (int y = top; y < top + height; ++y)
            count += kind(screen.pixel(within.left() + x, within.top() + y));
        columns[static_cast<size_t>(x)] = count >= height / 4;
    }
    const auto [left, width] = LongestRun(columns);
    return QRect(left, top, width, height).translated(within.topLeft());
}

// The stage's visible area: its floor and grid.
QRect FindStage(const QImage& screen) {
    return FindBlock(screen, screen.rect(), 200, IsFloor);
}

// The info column: a grey strip laid over the timeline pane's bottom left, 3 pixels in from the
// pane's edges, from 152 pixels above its bottom to 15 above. The timeline's own margin is the
// same grey, so the pane is found by the line of its frame going down its left side.
QRect FindInfoColumn(const QImage& screen, int below) {
    const QRect frame = FindBlock(screen, QRect(0, below, 6, screen.height() - below), 1,
                                  [](QRgb pixel) { return pixel == qRgb(184, 184, 184); });
    return QRect(QPoint(frame.left() + 3, frame.bottom() - 152),
                 QPoint(frame.left() + 28, frame.bottom() - 15));
}

// Text cut by the edge of its strip leaves ink on that edge.
bool InkOnTheEdges(const QImage& strip) {
    auto inked = [&](int x, int y) { return QColor(strip.pixel(x, y)).value() < 100; };
    for (int y = 0; y < strip.height(); ++y)
        if (inked(0, y) || inked(strip.width() - 1, y))
            return true;
    for (int x = 0; x < strip.width(); ++x)
        if (inked(x, 0) || inked(x, strip.height() - 1))
            return true;
    return false;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

QImage InfoColumnOf(const KeyFrame& pose, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintInfoColumn(Surface(painter), image.rect(), 1.0f, pose);
    return image;
}

class StageOnScreen : public ::testing::Test {
protected:
    TempDir dir;
    std::string profile = (dir / "kestrel.ini").string();

    // A failed run leaves its pictures where they can be looked at.
    void TearDown() override {
        if (!HasFailure())
            return;
        const auto kept = std::filesystem::path(::testing::TempDir()) / "kestrel-stage-screen";
        std::filesystem::remove_all(kept);
        std::filesystem::copy(dir.Path(), kept);
        std::cerr << "pictures kept in " << kept << "\n";
    }

    void SetUp() override {
        // The window where it was left, without a window manager to move it: the stage 700
        // wide and 600 high, the timeline below it tall enough for the info column.
        WriteText(profile, "[Window]\nLeft=0\nTop=0\nRight=1279\nBottom=899\n"
                           "Stage Width=700\nStage Height=600\n");
    }

    // `kestrel-cli plan` of a show at a size and scroll.
    QImage Plan(const json& show, QSize size, QPoint scroll) {
        const auto path = dir / "plan.json";
        WriteText(path, show.dump());
        const auto out = (dir / "plan.png").string();
        const auto result = RunCommand(
            KESTREL_CLI, {"plan", path.string(), "--frame", "0", "--size",
                          std::to_string(size.width()) + "x" + std::to_string(size.height()),
                          "--scroll", std::to_string(scroll.x()) + "," + std::to_string(scroll.y()),
                          "-o", out, "--profile", profile});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    }

    // Takes pictures of the screen for up to 20 seconds until the check holds (the program
    // takes its time to start, and three seconds of start-up picture); the last one is kept.
    bool Eventually(ScreenSession& screen, const std::string& name,
                    const std::function<bool(const QImage&)>& check) {
        const auto path = (dir / name).string();
        for (int i = 0; i < 40; ++i) {
            if (check(screen.Shot(path)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return false;
    }
};

} // namespace

TEST_F(StageOnScreen, ShowsThePlanWithTheCameraInTheMiddleAndFollowsTheFrame) {
    ScreenSession screen(1600, 1000);
    ASSERT_TRUE(screen.Ready()) << "no X screen could be started";
    const KeyFrame camera = CameraAt(1900, 2300);
    const auto showPath = dir / "yard.json";
    WriteText(showPath, Show(camera).dump());
    ASSERT_TRUE(screen.Launch({KESTREL, "--profile", profile, showPath.string()}, "kestrel"));

    // After the start-up picture the view comes to the show's camera, which stays as keyed.
    QRect stage, column;
    QPoint scroll;
    QImage expected, seen;
    const bool startsRight = Eventually(screen, "start.png", [&](const QImage& shot) {
        stage = FindStage(shot);
        if (stage.width() < 600 || stage.height() < 500)
            return false;
        scroll = {std::max(0, 1900 - stage.width() / 2), std::max(0, 2300 - stage.height() / 2)};
        expected = Plan(Show(camera), stage.size(), scroll);
        seen = shot.copy(stage);
        column = FindInfoColumn(shot, stage.bottom() + 2);
        return DifferingPixels(seen, expected) == 0 &&
               DifferingPixels(shot.copy(column), InfoColumnOf(camera, column.size())) == 0;
    });
    ASSERT_TRUE(startsRight) << "stage " << stage.x() << "," << stage.y() << " " << stage.width()
                             << "x" << stage.height() << ": " << DifferingPixels(seen, expected)
                             << " pixels differ from the plan; "
                             << "info column " << column.width() << "x" << column.height();
    EXPECT_NEAR(stage.width(), 680, 20) << "the stage pane's width, less its frame and scroll bar";
    EXPECT_EQ(column.size(), QSize(26, 138)) << "the info column's full strip";
    EXPECT_FALSE(InkOnTheEdges(QImage((dir / "start.png").string().c_str()).copy(column)))
        << "every row of the info column in full";

    // The arrows move the camera; the info column shows where to.
    screen.Do({"mousemove", std::to_string(stage.left() + 30), std::to_string(stage.bottom() - 30),
               "click", "1"});
    screen.Do({"key", "--delay", "50", "Right", "Right", "Right", "Down", "Down"});
    KeyFrame moved = camera;
    moved[EastWest] += 3;
    moved[NorthSouth] += 2;
    const QImage movedPlan = Plan(Show(moved), stage.size(), scroll);
    EXPECT_TRUE(Eventually(screen, "moved.png", [&](const QImage& shot) {
        return DifferingPixels(shot.copy(stage), movedPlan) == 0 &&
               DifferingPixels(shot.copy(column), InfoColumnOf(moved, column.size())) == 0;
    })) << "the moved camera on the stage and in the info column";

    // Going to the frame again (O on the monitor) brings back the camera's keyed pose, on the
    // stage and in the info column.
    screen.Do({"mousemove", std::to_string(stage.right() + 150), std::to_string(stage.top() + 100),
               "click", "1"});
    screen.Do({"key", "o"});
    const QImage keyed = Plan(Show(camera), stage.size(), scroll);
    EXPECT_TRUE(Eventually(screen, "frame.png", [&](const QImage& shot) {
        return DifferingPixels(shot.copy(stage), keyed) == 0 &&
               DifferingPixels(shot.copy(column), InfoColumnOf(camera, column.size())) == 0;
    })) << "the stage and the info column after the frame change";
}

// The stage alone in a window on the X screen: a Control-drag of the camera's body turns it,
// "Add or Reset KeyFrame" keys it, a selected floor panel's corner is dragged with snapping on,
// and the saved show holds both, as kestrel-cli reads it.
TEST_F(StageOnScreen, DragsOnTheScreenEndInTheSavedShow) {
    ScreenSession screen(1600, 1000);
    ASSERT_TRUE(screen.Ready()) << "no X screen could be started";
    const auto showPath = (dir / "yard.json").string();
    WriteText(showPath, Show(CameraAt(2000, 2150)).dump());
    ASSERT_TRUE(screen.Launch({STAGE_HOST, profile, showPath}, "stage_host"));

    // After the start-up picture the camera stands in the middle of the view.
    QRect stage;
    ASSERT_TRUE(Eventually(screen, "host.png", [&](const QImage& shot) {
        stage = FindStage(shot);
        const QPoint body = stage.topLeft() + QPoint(stage.width() / 2, stage.height() / 2 + 10);
        return stage.width() > 600 && QColor(shot.pixel(body)) == QColor(255, 255, 0);
    })) << "the camera in the middle of the stage";
    const QPoint middle = stage.topLeft() + QPoint(stage.width() / 2, stage.height() / 2);
    const QPoint scroll(2000 - stage.width() / 2, 2150 - stage.height() / 2);
    auto at = [](QPoint p) {
        return std::vector<std::string>{std::to_string(p.x()), std::to_string(p.y())};
    };
    auto act = [&](std::vector<std::string> args) {
        EXPECT_EQ(screen.Do(args).exitCode, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    auto moveTo = [&](QPoint p) {
        std::vector<std::string> args{"mousemove"};
        for (const auto& v : at(p))
            args.push_back(v);
        act(args);
    };

    // Control-drag of the body, 40 pixels to the right: a turn of 40 degrees.
    moveTo(middle + QPoint(10, 10));
    act({"keydown", "ctrl"});
    act({"mousedown", "1"});
    moveTo(middle + QPoint(30, 10));
    moveTo(middle + QPoint(50, 10));
    screen.Shot((dir / "turning.png").string());
    act({"mouseup", "1"});
    act({"keyup", "ctrl"});
    act({"key", "ctrl+k"});

    // The floor panel: a click on its centre handle selects it; then, snapping on, its corner 2
    // (stage 2200, 2200) goes 17 right and 23 down.
    const QPoint toClient = stage.topLeft() - scroll;
    moveTo(toClient + QPoint(2000, 2000));
    act({"click", "1"});
    act({"key", "ctrl+g"});
    const QPoint corner = toClient + QPoint(2200, 2200);
    moveTo(corner);
    act({"mousedown", "1"});
    moveTo(corner + QPoint(9, 11));
    moveTo(corner + QPoint(17, 23));
    act({"mouseup", "1"});
    act({"key", "ctrl+s"});

    // Where the drag formulas put corner 2: the grab and the pointer both lose their remainder
    // modulo 12, in client units.
    auto snapped = [](int v) { return v - v % 12; };
    const QPoint press = corner - stage.topLeft(), release = press + QPoint(17, 23);
    const double x2 = ((snapped(release.x()) - snapped(press.x() - 2200)) - 2000) / 200.0;
    const double z2 = ((snapped(release.y()) - snapped(press.y() - 2200)) - 2000) / 200.0;
    json saved;
    for (int i = 0; i < 40; ++i) {
        const CommandResult dump = RunCommand(KESTREL_CLI, {"dump", showPath});
        saved = json::parse(dump.out, nullptr, false);
        if (!saved.is_discarded() &&
            saved["scenes"][0]["children"][0]["keys"][0]["channels"][7] == 40.0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_FALSE(saved.is_discarded());
    const json& key = saved["scenes"][0]["children"][0]["keys"][0];
    EXPECT_EQ(key["channels"][7], 40.0) << "the camera key holds the turn";
    EXPECT_EQ(key["channels"][0], 2000.0) << "and the camera where Center Camera put it";
    const json& panel = saved["scenes"][0]["set"]["panels"][0];
    EXPECT_NEAR(panel["x"][2].get<double>(), x2, 1e-5);
    EXPECT_NEAR(panel["z"][2].get<double>(), z2, 1e-5);
    EXPECT_EQ(panel["x"][1], 1.0) << "the other corners stay";
}

// The stage as a person sees it: the real program on an X screen, photographed, against
// `kestrel-cli plan` of the same show at the stage's size and scroll.
#include "model/keyframe.h"
#include "stage/drawing.h"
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

    // After the start-up picture the view is scrolled so that the camera is in its middle.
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
    const KeyFrame moved = CameraAt(1903, 2302);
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
    EXPECT_TRUE(Eventually(screen, "frame.png", [&](const QImage& shot) {
        return DifferingPixels(shot.copy(stage), expected) == 0 &&
               DifferingPixels(shot.copy(column), InfoColumnOf(camera, column.size())) == 0;
    })) << "the stage and the info column after the frame change";
}

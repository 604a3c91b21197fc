// The script window as a person uses it: the real kestrel on a virtual X screen, a show whose
// scene carries a script, the script following the show and leading it, the scene traded with a
// scheduling program through the X clipboard (xclip), and the script edited and saved as the
// program closes.

#include "model/world_units.h"
#include "support/temp_dir.h"
#include "support/x_screen.h"

#include <QImage>
#include <QRect>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <iostream>
#include <optional>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

constexpr int kLines = 90;
constexpr int32_t kSceneEnd = 300;
// Where the script window stands (its settings): over the stage, clear of the monitor.
const QRect kScriptWindow(QPoint(20, 120), QPoint(320, 420));
constexpr QRgb kCutLine = qRgb(255, 0, 0);
constexpr QRgb kSceneBar = qRgb(0, 255, 255);

// Line i of the script is three solid blocks in a colour of its own, (0, 100 + i, 255), so the
// screen tells which line is at the top of the window.
std::string ColoredScript() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans Mono;}}{\\colortbl;";
    for (int i = 0; i < kLines; ++i)
        rtf += "\\red0\\green" + std::to_string(100 + i) + "\\blue255;";
    rtf += "}\\f0\\fs32 ";
    for (int i = 0; i < kLines; ++i)
        rtf += "{\\cf" + std::to_string(i + 1) + " \\u9608?\\u9608?\\u9608?} " +
               std::to_string(i + 1) + "\\par\n";
    return rtf + "}";
}

// The top line of the script window as the screen shows it.
std::optional<int> TopLine(const QImage& screen) {
    for (int y = kScriptWindow.top(); y <= kScriptWindow.bottom(); ++y)
        for (int x = kScriptWindow.left(); x <= kScriptWindow.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            if (qRed(pixel) == 0 && qBlue(pixel) == 255 && qGreen(pixel) >= 100 &&
                qGreen(pixel) < 100 + kLines)
                return qGreen(pixel) - 100;
        }
    return std::nullopt;
}

// The timeline's cut line: the column below the window's top row where the cut colour runs
// longest.
std::optional<int> CutLineX(const QImage& screen, int fromRow) {
    int best = -1, longest = 0;
    for (int x = 0; x < screen.width(); ++x) {
        int run = 0;
        for (int y = fromRow; y < screen.height(); ++y)
            run += screen.pixel(x, y) == kCutLine;
        if (run > longest) {
            longest = run;
            best = x;
        }
    }
    return longest > 40 ? std::optional(best) : std::nullopt;
}

// The centre of the green actor in a picture, across.
std::optional<double> ActorCentre(const QImage& picture, const QRect& box) {
    double sum = 0;
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qGreen(p) > 180 && qRed(p) < 80 && qBlue(p) < 80) {
                sum += x - box.left();
                ++count;
            }
        }
    return count > 20 ? std::optional(sum / count) : std::nullopt;
}

// The monitor's picture: where the magenta backdrop is.
QRect FindBackdrop(const QImage& screen) {
    QRect box;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb p = screen.pixel(x, y);
            if (qRed(p) > 235 && qGreen(p) < 20 && qBlue(p) > 235)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// One scene of 300 frames: a green actor crossing from left to right before a magenta backdrop,
// and the coloured script over the whole scene.
json ScriptedShow(const std::filesystem::path& script, const std::filesystem::path& actor) {
    using namespace WorldUnits;
    const json camera = {
        {"kind", "Camera"},
        {"end", kSceneEnd},
        {"keys", json::array({{{"channels", {2000, 60, 2700, 25, 0, 0, 0, 0, 0, 0, 0, 0}}}})}};
    const json crossing = {
        {"kind", "Actor"},
        {"file", actor.string()},
        {"end", kSceneEnd},
        {"keys", json::array({{{"channels", {1950, 0, 2400, 26, 52, 0, 0, 0, 0, 0, 0, 0}}},
                              {{"frame", kSceneEnd - 1},
                               {"channels", {2050, 0, 2400, 26, 52, 0, 0, 0, 0, 0, 0, 0}}}})}};
    const json text = {{"kind", "Script"}, {"file", script.string()}, {"end", kSceneEnd}};
    const double left = SceneX(800), right = SceneX(3200), back = SceneZ(1400);
    json scene = {{"kind", "Scene"},
                  {"label", "SCENE 3 Yard"},
                  {"end", kSceneEnd},
                  {"children", json::array({camera, crossing, text})}};
    scene["set"]["panels"] = json::array({{{"color", 0xFF00FF},
                                           {"x", {left, right, right, left}},
                                           {"y", {6, 6, -6, -6}},
                                           {"z", {back, back, back, back}}}});
    return {{"scenes", json::array({scene})}};
}

class ScriptScreenTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path script = dir / "script.rtf";
    std::filesystem::path show = dir / "show.json";
    std::filesystem::path profile = dir / "kestrel.ini";

    void SetUp() override {
        WriteText(script, ColoredScript());
        QImage actor(64, 128, QImage::Format_RGB32);
        actor.fill(qRgb(0, 230, 0));
        actor.save(QString::fromStdString((dir / "actor.png").string()));
        WriteText(show, ScriptedShow(script, dir / "actor.png").dump());
        WriteText(profile, "[Window]\nLeft=0\nTop=0\nRight=1279\nBottom=899\n"
                           "Stage Width=700\nStage Height=600\n[Timeline]\nScale=30\n"
                           "[Script]\nWindowLeft=" +
                               std::to_string(kScriptWindow.left()) +
                               "\nWindowTop=" + std::to_string(kScriptWindow.top()) +
                               "\nWindowRight=" + std::to_string(kScriptWindow.right()) +
                               "\nWindowBottom=" + std::to_string(kScriptWindow.bottom()) + "\n");
    }

    void TearDown() override {
        if (!HasFailure())
            return;
        const auto kept = std::filesystem::path(::testing::TempDir()) / "kestrel-script-screen";
        std::filesystem::remove_all(kept);
        std::filesystem::copy(dir.Path(), kept);
        std::cerr << "pictures kept in " << kept << "\n";
    }

    // Photographs the screen for up to 20 seconds until the check holds; the last picture.
    QImage Eventually(const XScreen& screen, const std::string& name,
                      const std::function<bool(const QImage&)>& check) {
        QImage shot;
        for (int i = 0; i < 40; ++i) {
            shot = screen.Grab(dir / name);
            if (check(shot))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return shot;
    }

    // The monitor's picture of a frame at a size, as kestrel-cli renders it.
    QImage Rendered(int32_t frame, QSize size) {
        const auto out = dir / ("frame" + std::to_string(frame) + ".png");
        const auto result = RunCommand(
            KESTREL_CLI, {"render", show.string(), "--frame", std::to_string(frame), "--size",
                          std::to_string(size.width()) + "x" + std::to_string(size.height()), "-o",
                          out.string(), "--profile", (dir / "cli.ini").string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB32);
    }

    std::string Clipboard(const XScreen& screen) {
        return RunCommand("env",
                          {screen.DisplayVariable(), "xclip", "-selection", "clipboard", "-o"})
            .out;
    }
    // xclip serves the text from the background until another program takes the clipboard.
    void OfferOnClipboard(const XScreen& screen, const std::string& text) {
        WriteText(dir / "offer.txt", text);
        RunCommand("sh", {"-c", screen.DisplayVariable() + " xclip -selection clipboard -i '" +
                                    (dir / "offer.txt").string() + "' >/dev/null 2>&1"});
    }
};

void Act(const XScreen& screen, std::vector<std::string> args, int settleMs = 300) {
    screen.XDoTool(args);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
}

} // namespace

TEST_F(ScriptScreenTest, TheScriptFollowsTheShowLeadsItTradesTheSceneAndIsSavedOnClosing) {
    XScreen screen(1280, 1024);
    ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
    ChildProcess kestrel(KESTREL_GUI_PROGRAM, {show.string()},
                         {screen.DisplayVariable(), "KESTREL_PROFILE=" + profile.string()});
    ASSERT_TRUE(kestrel.Started());

    // The show opens with its script shown, titled by its file, at its top.
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        window = screen.XDoTool({"search", "--onlyvisible", "--name", "^script$"});
    }
    ASSERT_FALSE(window.empty()) << "no script window";
    std::this_thread::sleep_for(std::chrono::seconds(4)); // past the start-up picture
    QImage shot = Eventually(screen, "opened.png", [](const QImage& s) { return TopLine(s) == 0; });
    ASSERT_EQ(TopLine(shot), std::optional(0));
    const auto bar = std::optional<QPoint>([&]() -> std::optional<QPoint> {
        for (int y = 620; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) == kSceneBar)
                    return QPoint(x, y);
        return std::nullopt;
    }());
    ASSERT_TRUE(bar) << "no scene bar in the timeline";
    const auto startX = CutLineX(shot, bar->y());
    ASSERT_TRUE(startX);
    const auto frameOnScreen = [&](const QImage& s) -> std::optional<int32_t> {
        const auto x = CutLineX(s, bar->y());
        return x ? std::optional((*x - *startX) / 2) : std::nullopt; // 2 pixels a frame
    };

    // Five seconds on with the timeline's Page Down (a second each): frame 150 is half way down
    // the script.
    Act(screen,
        {"mousemove", std::to_string(*startX), std::to_string(bar->y() + 160), "click", "1"});
    for (int i = 0; i < 5; ++i)
        Act(screen, {"key", "Next"}, 200);
    shot = Eventually(screen, "followed.png",
                      [&](const QImage& s) { return frameOnScreen(s) == 150 && TopLine(s); });
    EXPECT_EQ(frameOnScreen(shot), std::optional(150));
    EXPECT_EQ(TopLine(shot), std::optional(kLines / 2));

    // The mouse wheel over the script takes it further down; the show follows to the frame of
    // the line now on top, and the monitor shows that frame.
    Act(screen, {"mousemove", std::to_string(kScriptWindow.center().x()),
                 std::to_string(kScriptWindow.center().y())});
    for (int i = 0; i < 4; ++i)
        Act(screen, {"click", "5"}, 200);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    shot = screen.Grab(dir / "scrolled.png");
    const auto line = TopLine(shot);
    const auto frame = frameOnScreen(shot);
    ASSERT_TRUE(line && frame);
    EXPECT_GT(*line, kLines / 2);
    // The frame of the top line (one line either way: the top line may show only its edge).
    EXPECT_NEAR(*frame, *line * kSceneEnd / kLines, kSceneEnd / kLines + 1) << "line " << *line;
    const QRect monitor = FindBackdrop(shot);
    ASSERT_GT(monitor.width(), 40) << "no picture on the monitor";
    const auto shown = ActorCentre(shot, monitor);
    const auto due = ActorCentre(Rendered(*frame, monitor.size()), QRect(QPoint(), monitor.size()));
    const auto first = ActorCentre(Rendered(0, monitor.size()), QRect(QPoint(), monitor.size()));
    ASSERT_TRUE(shown && due && first);
    EXPECT_NEAR(*shown, *due, 1.5) << "the monitor shows frame " << *frame;
    EXPECT_GT(std::abs(*shown - *first), 10.0) << "the actor has crossed since frame 0";

    // The scheduling program's scene, taken from the X clipboard: the scene bar shrinks to five
    // seconds and the clipboard is emptied.
    OfferOnClipboard(screen, "SCENE=12\r\nNAME=Kitchen\r\nLENGTH=00:00:05:00\r\n");
    Act(screen,
        {"mousemove", std::to_string(*startX), std::to_string(bar->y() + 160), "click", "1"});
    Act(screen, {"key", "alt+a"}, 500);
    Act(screen, {"key", "g"}, 800);
    shot = Eventually(screen, "imported.png", [&](const QImage& s) {
        return s.pixel(bar->x() + 2 * 150 + 5, bar->y()) != kSceneBar;
    });
    EXPECT_EQ(shot.pixel(bar->x() + 2 * 150 - 5, bar->y()), kSceneBar);
    EXPECT_NE(shot.pixel(bar->x() + 2 * 150 + 5, bar->y()), kSceneBar);
    EXPECT_EQ(Clipboard(screen), "") << "the import takes the text";

    // Sent back: the name as it now stands (no "SCENE" in it, so all of it is the name), the
    // length, this program and the script's copy.
    Act(screen, {"key", "alt+a"}, 500);
    Act(screen, {"key", "d"}, 1000);
    const std::string caller =
        std::filesystem::canonical(KESTREL_GUI_PROGRAM).string(); // as the program names itself
    EXPECT_EQ(Clipboard(screen),
              "MODE=RETURN\r\nNAME=12 Kitchen\r\n"
              "LENGTH=00:00:05:00\r\nCALLER=" +
                  caller + "\r\nSCRIPT=" + (dir / "ExportedScript.rtf").string() + "\r\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "ExportedScript.rtf"));

    // A line typed at the end of the script; on closing, the show is not saved, the script is,
    // under a new name chosen in the save dialog.
    Act(screen, {"mousemove", std::to_string(kScriptWindow.center().x()),
                 std::to_string(kScriptWindow.center().y()), "click", "1"});
    Act(screen, {"key", "ctrl+End"});
    Act(screen, {"type", "--delay", "20", "Edited line"});
    Act(screen,
        {"mousemove", std::to_string(*startX), std::to_string(bar->y() + 160), "click", "1"});
    Act(screen, {"key", "alt+f"}, 500);
    Act(screen, {"key", "x"}, 1500);
    Act(screen, {"key", "n"}, 1500); // "Save changes to .../show.json?"
    Act(screen, {"key", "y"}, 2000); // "Save changes to .../script.rtf?"
    const auto edited = dir / "edited.rtf";
    Act(screen, {"key", "ctrl+a"});
    Act(screen, {"type", "--delay", "20", edited.string()});
    Act(screen, {"key", "Return"});
    EXPECT_EQ(kestrel.WaitForExit(30), std::optional<int>(0)) << "the program ends";

    const auto text =
        RunCommand(KESTREL_CLI, {"script", edited.string(), "-o", (dir / "edited.txt").string(),
                                 "--profile", (dir / "cli.ini").string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::string saved = ReadText(dir / "edited.txt");
    EXPECT_EQ(saved.rfind("\u2588\u2588\u2588 1\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("\u2588\u2588\u2588 90"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Edited line"), std::string::npos) << saved;
    EXPECT_EQ(ReadText(script), ColoredScript()) << "the original is left as it was";
}

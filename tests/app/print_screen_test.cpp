// Storyboards as a person makes them: the real kestrel on a virtual X screen, frames chosen with
// the timeline's keys and added, captioned and removed in the Print / Preview dialog with the
// keyboard, the pages previewed, the board printed through the platform's print dialog to a PDF
// file, and the show saved and read back with `kestrel-cli dump`.

#include "support/screen_show.h"
#include "support/x_screen.h"

#include <QImage>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>

namespace {

using nlohmann::json;

constexpr QRgb kSceneBar = qRgb(0, 255, 255);

json ShortShow() {
    const json camera = {
        {"kind", "Camera"},
        {"end", 300},
        {"keys", json::array({{{"channels", {2000, 70, 2150, 40, 0, 0, 0, 20, 5, 0, 0, 0}}}})}};
    json scene = {{"kind", "Scene"}, {"label", "YARD"}, {"end", 300}, {"children", {camera}}};
    scene["set"]["panels"] = json::array(
        {{{"color", 255}, {"x", {-1, 1, 1, -1}}, {"y", {2, 2, 0, 0}}, {"z", {-1, -1, -1, -1}}}});
    return {{"scenes", {scene}}, {"captions", {"00:00:03:00Preset"}}};
}

class PrintScreenTest : public ScreenShowTest {
protected:
    std::filesystem::path board = dir / "printed board.pdf";

    void SetUp() override { MakeShow(ShortShow()); }
    std::string KeptName() const override { return "kestrel-print-screen"; }
};

void Act(const XScreen& screen, std::vector<std::string> args) {
    screen.XDoTool(args);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Where the visible window whose name matches stands, waiting for it to show.
std::optional<QRect> WindowPlace(const XScreen& screen, const std::string& name) {
    for (int i = 0; i < 60; ++i) {
        std::istringstream ids(screen.XDoTool({"search", "--onlyvisible", "--name", name}));
        std::string id;
        if (ids >> id) {
            std::istringstream shell(screen.XDoTool({"getwindowgeometry", "--shell", id}));
            std::string line;
            std::map<std::string, int> values;
            while (std::getline(shell, line))
                if (const size_t equals = line.find('='); equals != std::string::npos)
                    values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
            if (values.count("X") && values.count("WIDTH"))
                return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return std::nullopt;
}

int WhitePixels(const QImage& shot, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += shot.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    return count;
}

void ClickAt(const XScreen& screen, QPoint p) {
    Act(screen, {"mousemove", std::to_string(p.x()), std::to_string(p.y())});
    Act(screen, {"click", "1"});
}

} // namespace

TEST_F(PrintScreenTest, TheDialogAddsCaptionsAndRemovesFramesAndPrintsThemToAFile) {
    XScreen screen(1600, 1000);
    ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
    ChildProcess kestrel(KESTREL_GUI_PROGRAM, {show.string()},
                         {screen.DisplayVariable(), "KESTREL_PROFILE=" + profile.string(),
                          "KESTREL_PRINT_FILE=" + board.string()});
    ASSERT_TRUE(kestrel.Started());

    // The timeline's scene bar (nothing else on the screen is cyan below the toolbar): a click
    // there gives the timeline the keys.
    std::optional<QPoint> bar;
    for (int i = 0; i < 40 && !bar; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const QImage shot = screen.Grab(dir / "start.png");
        for (int y = 100; y < shot.height() && !bar; ++y)
            for (int x = 0; x < shot.width() && !bar; ++x)
                if (shot.pixel(x, y) == kSceneBar)
                    bar = QPoint(x + 40, y + 3);
    }
    ASSERT_TRUE(bar) << "no scene bar on the screen";
    auto goToFrame = [&](int pageDowns) {
        ClickAt(screen, *bar);
        Act(screen, {"key", "Home"});
        for (int i = 0; i < pageDowns; ++i)
            Act(screen, {"key", "Next"});
    };
    goToFrame(0);

    // File > Print... opens the dialog; a click on its edge gives it the keys, on Add Frame.
    // Remove Frame, one step on, does nothing while no frame is selected.
    Act(screen, {"key", "alt+f"});
    Act(screen, {"key", "p"});
    const auto dialog = WindowPlace(screen, "^Print / Preview$");
    ASSERT_TRUE(dialog) << "the Print / Preview dialog shows";
    const QPoint edge = dialog->topLeft() + QPoint(3, 3);
    ClickAt(screen, edge);
    Act(screen, {"key", "Tab"});
    Act(screen, {"key", "space"});
    Act(screen, {"key", "shift+Tab"});
    Act(screen, {"key", "space"});
    Act(screen, {"type", "Opening shot"});

    // Frame 60, then frame 30: added out of order before the caption the show had, each
    // captioned. From the caption box, Add Frame is two steps back.
    auto addFrame = [&](int pageDowns) {
        goToFrame(pageDowns);
        ClickAt(screen, edge);
        Act(screen, {"key", "shift+Tab"});
        Act(screen, {"key", "shift+Tab"});
        Act(screen, {"key", "space"});
    };
    // Return in the caption box starts no second caption line.
    addFrame(2);
    Act(screen, {"type", "Six"});
    Act(screen, {"key", "Return"});
    Act(screen, {"type", "ty"});
    addFrame(1);
    Act(screen, {"type", "Thirty"});
    // Frame 30 again: it has a caption already, so nothing is added and the keys stay on Add
    // Frame.
    addFrame(1);
    screen.Grab(dir / "dialog.png");
    // Remove Frame removes the selected frame 30.
    Act(screen, {"key", "Tab"});
    Act(screen, {"key", "space"});

    // Preview, eight steps on, shows the page (white paper, most of it) on the grey of a window
    // of its own; closed, it leaves the dialog open.
    for (int i = 0; i < 8; ++i)
        Act(screen, {"key", "Tab"});
    Act(screen, {"key", "space"});
    const auto preview = WindowPlace(screen, "^Print Preview$");
    ASSERT_TRUE(preview) << "the print preview shows";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const QImage shown = screen.Grab(dir / "preview.png");
    EXPECT_GT(WhitePixels(shown, preview->intersected(shown.rect())), 60000)
        << "a page on the screen";
    ClickAt(screen, preview->topLeft() + QPoint(3, 3));
    Act(screen, {"key", "Escape"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(WindowPlace(screen, "^Print / Preview$")) << "the dialog stays open";

    // Enter in the title box, six steps back from Preview, prints.
    ClickAt(screen, edge);
    for (int i = 0; i < 6; ++i)
        Act(screen, {"key", "shift+Tab"});
    Act(screen, {"type", "Yard"});
    Act(screen, {"key", "Return"});

    const auto printDialog = WindowPlace(screen, "^Print$");
    ASSERT_TRUE(printDialog) << "the platform's print dialog shows";
    screen.Grab(dir / "print dialog.png");
    ClickAt(screen, printDialog->topLeft() + QPoint(3, 3));
    Act(screen, {"key", "Return"});
    for (int i = 0; i < 60 && !std::filesystem::exists(board); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(std::filesystem::exists(board)) << "the board is printed to its file";
    EXPECT_EQ(RunCommand("qpdf", {"--check", board.string()}).exitCode, 0);
    const auto text = RunCommand("pdftotext", {board.string(), "-"});
    EXPECT_NE(text.out.find("00:00:00:00 Opening shot"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("00:00:02:00 Sixty"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Thirty"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("00:00:03:00 Preset"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Yard"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Page 1 of 1"), std::string::npos) << text.out;

    // Saved with Ctrl+S in the main window, the show keeps the captions in frame order.
    const auto unsaved = std::filesystem::last_write_time(show);
    ClickAt(screen, *bar);
    Act(screen, {"key", "ctrl+s"});
    for (int i = 0; i < 50 && std::filesystem::last_write_time(show) == unsaved; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Act(screen, {"key", "alt+f"});
    Act(screen, {"key", "x"});
    EXPECT_EQ(kestrel.WaitForExit(30), std::optional<int>(0)) << "the program ends";
    const auto dumped =
        RunCommand(KESTREL_CLI, {"dump", show.string(), "--profile", cliProfile.string()});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_EQ(json::parse(dumped.out)["captions"],
              json::array({"00:00:00:00Opening shot", "00:00:02:00Sixty", "00:00:03:00Preset"}));
}

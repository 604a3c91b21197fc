// The menus as a person uses them: the real kestrel on a virtual X screen, driven only with the
// keyboard through xdotool, and the settings file it leaves behind.

#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/x_screen.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Waits until `settings` holds `text` (the program writes its settings as they change).
bool SettingsSay(const std::filesystem::path& settings, const std::string& text) {
    for (int i = 0; i < 50; ++i) {
        if (std::filesystem::exists(settings) && ReadText(settings).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// The id of the first window whose name matches `pattern`, waited for up to 20 seconds; empty
// when none appears.
std::string WaitForWindow(const XScreen& screen, const std::string& pattern) {
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        window = screen.XDoTool({"search", "--name", pattern});
    }
    return window.substr(0, window.find('\n'));
}

// The main window's id once it has appeared, shown the start-up picture and been clicked (no
// window manager: a click on the timeline pane gives the window the keyboard); empty when it
// does not appear.
std::string WaitForMainWindowToTakeKeys(const XScreen& screen) {
    const std::string window = WaitForWindow(screen, "^Kestrel( - |$)");
    if (window.empty())
        return window;
    std::this_thread::sleep_for(std::chrono::seconds(4)); // past the start-up picture
    screen.XDoTool({"mousemove", "500", "680", "click", "1"});
    return window;
}

} // namespace

TEST(ShellScreen, OpenAShowThroughTheFileMenuFlipASettingAndExit) {
    TempDir dir;
    const auto show = dir / "garden.shw";
    WriteText(dir / "garden.json",
              R"({"scenes": [{"kind": "Scene", "label": "GARDEN", "end": 120}]})");
    const auto made =
        RunCommand(KESTREL_CLI, {"convert", (dir / "garden.json").string(), show.string(),
                                 "--profile", (dir / "cli.ini").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const auto settings = dir / "kestrel.ini";

    XScreen screen(1280, 1024);
    ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
    ChildProcess kestrel(KESTREL_GUI_PROGRAM, {},
                         {screen.DisplayVariable(), "KESTREL_PROFILE=" + settings.string()});
    ASSERT_TRUE(kestrel.Started());
    const std::string window = WaitForMainWindowToTakeKeys(screen);
    ASSERT_FALSE(window.empty()) << "the main window did not appear";

    // File by its mnemonic, then Open Show by its own; the file dialog takes a typed path.
    screen.XDoTool({"key", "alt+f"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screen.XDoTool({"key", "o"});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    screen.XDoTool({"type", "--delay", "20", show.string()});
    screen.XDoTool({"key", "Return"});
    EXPECT_TRUE(SettingsSay(settings, "File1=" + show.string())) << "the show joins the list";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string title = screen.XDoTool({"getwindowname", window});
    EXPECT_NE(title.find("garden"), std::string::npos) << title;

    // Stage -> Draw Grid Floor, by mnemonics: the grid was off, the setting says on.
    screen.XDoTool({"mousemove", "500", "680", "click", "1"});
    screen.XDoTool({"key", "alt+g"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screen.XDoTool({"key", "g"});
    EXPECT_TRUE(SettingsSay(settings, "ShowGrid=1")) << ReadText(settings);

    // File -> Exit.
    screen.XDoTool({"key", "alt+f"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screen.XDoTool({"key", "x"});
    EXPECT_EQ(kestrel.WaitForExit(30), std::optional<int>(0)) << "the program ends";
    const std::string saved = ReadText(settings);
    EXPECT_NE(saved.find("ShowGrid=1\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("File1=" + show.string() + "\n"), std::string::npos) << saved;
}

TEST(ShellScreen, ALinkUnderAnotherNameRunsThePictureEdition) {
    TempDir dir;
    const auto link = dir / "pictures";
    std::filesystem::create_symlink(KESTREL_GUI_PROGRAM, link);
    const auto settings = dir / "kestrel.ini";
    const auto saved = dir / "board.shw";

    XScreen screen(1280, 1024);
    ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
    ChildProcess kestrel(link.string(), {},
                         {screen.DisplayVariable(), "KESTREL_PROFILE=" + settings.string()});
    ASSERT_TRUE(kestrel.Started());
    const std::string window = WaitForMainWindowToTakeKeys(screen);
    ASSERT_FALSE(window.empty()) << "the main window did not appear";

    // File -> Save Show As, then File -> Exit.
    screen.XDoTool({"key", "alt+f"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screen.XDoTool({"key", "a"});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    screen.XDoTool({"type", "--delay", "20", saved.string()});
    screen.XDoTool({"key", "Return"});
    EXPECT_TRUE(SettingsSay(settings, "File1=" + saved.string()));
    screen.XDoTool({"mousemove", "500", "680", "click", "1"}); // the keys back to the window
    screen.XDoTool({"key", "alt+f"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screen.XDoTool({"key", "x"});
    EXPECT_EQ(kestrel.WaitForExit(30), std::optional<int>(0)) << "the program ends";

    // The show it started with: one scene of 300 frames, its camera looking straight down from
    // the rostrum's height.
    const auto dumped =
        RunCommand(KESTREL_CLI, {"dump", saved.string(), "--profile", (dir / "cli.ini").string()});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    const auto show = nlohmann::json::parse(dumped.out);
    ASSERT_EQ(show["scenes"].size(), 1u);
    const auto& scene = show["scenes"][0];
    EXPECT_EQ(scene["end"].get<int>() - scene["start"].get<int>(), 300);
    const auto& camera = scene["children"][0];
    EXPECT_EQ(camera["kind"], "Camera");
    EXPECT_EQ(camera["keys"][0]["channels"][1].get<double>(), 200.0) << camera.dump();
}

TEST(ShellScreen, ARecoveredShowIsSavedBesideTheDamagedFile) {
    TempDir dir;
    WriteText(dir / "walk.json", R"({"scenes": [{"kind": "Scene", "label": "ONE", "end": 90},
                                                {"kind": "Scene", "label": "TWO", "end": 90}]})");
    const auto show = dir / "walk.shw";
    const auto made =
        RunCommand(KESTREL_CLI, {"convert", (dir / "walk.json").string(), show.string(),
                                 "--profile", (dir / "cli.ini").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string whole = ReadText(show);
    const std::string damaged = whole.substr(0, whole.size() * 3 / 4);
    WriteText(show, damaged);

    XScreen screen(1280, 1024);
    ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
    ChildProcess kestrel(KESTREL_GUI_PROGRAM, {show.string()},
                         {screen.DisplayVariable(), "KESTREL_PROFILE=" + (dir / "k.ini").string()});
    ASSERT_TRUE(kestrel.Started());
    const std::string window = WaitForWindow(screen, "^Kestrel - .*walk \\(recovered\\)$");
    ASSERT_FALSE(window.empty()) << "the title does not say the show was recovered";
    std::this_thread::sleep_for(std::chrono::seconds(4)); // past the start-up picture
    screen.XDoTool({"key", "Return"});                    // the box that tells of the damage
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // Ctrl+S opens Save As on a name of its own beside the damaged file: Enter takes it.
    screen.XDoTool({"mousemove", "500", "680", "click", "1"});
    screen.XDoTool({"key", "ctrl+s"});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    screen.XDoTool({"key", "Return"});
    const auto recovered = dir / "walk-recovered.shw";
    for (int i = 0; i < 50 && !std::filesystem::exists(recovered); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(std::filesystem::exists(recovered)) << "Save As did not offer walk-recovered.shw";
    EXPECT_EQ(ReadText(show), damaged) << "the damaged file is as it was";
    std::string title;
    for (int i = 0; i < 25 && title.find("recovered\n") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        title = screen.XDoTool({"getwindowname", window});
    }
    EXPECT_EQ(title, "Kestrel - " + (dir / "walk-recovered").string() + "\n");
    const auto dumped = RunCommand(
        KESTREL_CLI, {"dump", recovered.string(), "--profile", (dir / "cli.ini").string()});
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
}

TEST(ShellScreen, JogAmountFromThePlayerMenuSetsTheFramesAJogMoves) {
    TempDir dir;
    const auto settings = dir / "kestrel.ini";
    XScreen screen(1280, 1024);
    ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
    ChildProcess kestrel(KESTREL_GUI_PROGRAM, {},
                         {screen.DisplayVariable(), "KESTREL_PROFILE=" + settings.string()});
    ASSERT_TRUE(kestrel.Started());
    const std::string window = WaitForMainWindowToTakeKeys(screen);
    ASSERT_FALSE(window.empty()) << "the main window did not appear";

    // Player -> Jog Amount..., by mnemonics; the prompt takes a typed timecode.
    screen.XDoTool({"key", "alt+p"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screen.XDoTool({"key", "j"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    screen.XDoTool({"type", "--delay", "20", "00:00:00:05"});
    screen.XDoTool({"key", "Return"});
    EXPECT_TRUE(SettingsSay(settings, "JogAmt=5")) << ReadText(settings);
}

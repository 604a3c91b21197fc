/*
 * Runs the shot-list export command on a started show app and checks each way it can end. A
 * two-scene show is written to a temporary folder. The command's action is triggered three times.
 * The scripted prompter answers each save dialog from its queue of paths and records the dialogs,
 * messages and errors it was shown. The first run checks the dialog settings and the CSV text, the
 * second a folder that is not there, and the third a dialog left without a path.
 */
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/menu_table.h"
#include "app/show_app.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QAction>

#include <gtest/gtest.h>

#include <filesystem>

// File > Export Shot List... on the real main window, answered by a scripted prompter.
TEST(ExportShotList, WritesTheListWhereChosenAndSaysWhyWhenItCannot) {
    TempDir dir;
    const std::string show = (dir / "Harbour.json").string();
    // Sixty frames print as 00:00:02:00, so the list counts 30 frames a second. The caption at one
    // second falls in the first scene. The quoted label checks CSV quoting. The second camera's
    // later key takes the fourth channel from 40 to 30, which the list calls zoom.
    WriteText(show, R"({"captions": ["00:00:01:00Hero waves"], "scenes": [
        {"kind": "Scene", "label": "Quay", "end": 60, "children": [
            {"kind": "Camera", "end": 60, "keys": [{"channels": [2000, 100, 2600, 40, 0, 0, 0, 0, 0, 0, 0, 0]}]},
            {"kind": "Actor", "label": "Hero", "end": 60, "keys": [{"channels": [2000, 0, 2000, 100, 100, 0, 0, 0, 0, 0, 0, 0]}]}]},
        {"kind": "Scene", "label": "Boat, \"Ada\"", "start": 60, "end": 120, "children": [
            {"kind": "Camera", "start": 60, "end": 120, "keys": [
                {"channels": [2000, 100, 2600, 40, 0, 0, 0, 0, 0, 0, 0, 0]},
                {"frame": 60, "channels": [2000, 100, 2600, 30, 0, 0, 0, 0, 0, 0, 0, 0]}]}]}]})");
    ScriptedPrompter prompter;
    CShowApp app{(dir / "kestrel.ini").string(), "/usr/bin/kestrel", &prompter};
    app.Start(show);
    QAction* command = app.MainFrame().Commands().Action(ID_EXPORT_SHOT_LIST);
    ASSERT_TRUE(command->isEnabled());

    const std::string out = (dir / "list.csv").string();
    // The path is queued before the trigger, so the dialog the command opens takes it as the
    // chosen file.
    prompter.files.push_back(out);
    command->trigger();
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].filter, "Shot Lists (*.csv)|*.csv|All Files *.*|*.*||");
    EXPECT_EQ(prompter.dialogs[0].defaultExtension, "csv");
    EXPECT_EQ(prompter.dialogs[0].initialName, "Harbour.csv");
    EXPECT_TRUE(prompter.dialogs[0].confirmOverwrite);
    // front() runs only when the expectation fails, that is, only when a message exists.
    EXPECT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    // A 40 degree view is a 33 mm lens (12 / tan 20 degrees = 32.97).
    EXPECT_EQ(ReadText(out),
              "Shot,Scene,Start,End,Duration,Lens (mm),Camera,Actors,Captions\r\n"
              "1,Quay,00:00:00:00,00:00:02:00,00:00:02:00,33,static,Hero,Hero waves\r\n"
              "2,\"Boat, \"\"Ada\"\"\",00:00:02:00,00:00:04:00,00:00:02:00,33,zoom,,\r\n");

    // A folder that is not there: the message names the file, and nothing is written.
    const std::string nowhere = (dir / "none" / "list.csv").string();
    prompter.files.push_back(nowhere);
    command->trigger();
    ASSERT_EQ(prompter.errors.size(), 1u);
    // rfind with position 0 tests a prefix: the path and fixed text must lead, while the system's
    // reason in brackets is not matched.
    EXPECT_EQ(prompter.errors[0].rfind(nowhere + ": Couldn't write file (", 0), 0u)
        << prompter.errors[0];
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));

    // Cancelled: nothing more is written or said.
    command->trigger();
    // The third dialog was still shown, with no path left to give. The message count of one shows
    // the cancel added nothing.
    EXPECT_EQ(prompter.dialogs.size(), 3u);
    EXPECT_EQ(prompter.messages.size(), 1u);
}

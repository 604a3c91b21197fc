/*
 * Checks the main frame's menus, toolbar, status bar and commands as a user meets them. Most tests
 * build an App, which starts a CShowApp on a new show. It keeps its profile in a temporary folder
 * and uses a ScriptedPrompter that supplies answers and records what was asked. Commands are
 * reached by ID through CommandSet::Action and fired with trigger. The tests then look at the
 * document, the views and the settings re-read from the ini file. kMenuBar lists every menu row in
 * order, and modal dialogs a command opens are answered by single-shot timers queued before the
 * trigger.
 */
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/menu_table.h"
#include "app/show_app.h"
#include "app/status_bar_controls.h"
#include "model/doc.h"
#include "model/set.h"
#include "monitor/monitor_view.h"
#include "platform/profile_store.h"
#include "playback/player.h"
#include "script/script_window.h"
#include "stage/stage_view.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "timeline/time_scale.h"
#include "timeline/timeline_view.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

// The menu bar as the program has always shown it: menu, text, keys (as Qt writes them, ", "
// between several), checkable, enabled at start. An empty text is a separator.
struct Expected {
    // menu is the owning menu's title, checked once rows are counted out per menu.
    const char* menu;
    const char* text;
    // keys is compared with Keys(action), so an action without shortcuts must list "".
    const char* keys;
    bool checkable;
    bool enabled;
};

// Rows are compared by position, so order matters. The text after a tab is only part of the label:
// Print shows Ctrl+P yet has no shortcut, Show Camera Reticle shows Ctrl-R while its key is
// Ctrl+R, and Get Help has keys with no tab at all. Text and keys are therefore checked
// separately.
const Expected kMenuBar[] = {
    {"&File", "&New Show\tCtrl+N", "Ctrl+N", false, true},
    {"&File", "&Open Show...\tCtrl+O", "Ctrl+O", false, true},
    {"&File", "&Import Screenplay...", "", false, true},
    {"&File", "&Save Show\tCtrl+S", "Ctrl+S", false, true},
    {"&File", "Save Show &As...", "", false, true},
    {"&File", "", "", false, true},
    // Ctrl+P is the standard print command's: it prints with the Print / Preview dialog's
    // choices once the dialog has been opened.
    {"&File", "&Print...\tCtrl+P", "", false, true},
    {"&File", "&Make Movie", "", false, true},
    {"&File", "Make Parts &List", "", false, true},
    {"&File", "&Export Shot List...", "", false, true},
    {"&File", "Batch Record/AVI", "", false, true},
    {"&File", "", "", false, true},
    {"&File", "Recent File", "", false, false},
    {"&File", "Recent File", "", false, false},
    {"&File", "Recent File", "", false, false},
    {"&File", "", "", false, true},
    {"&File", "E&xit", "", false, true},
    {"&Edit", "&Undo\tCtrl+Z", "Ctrl+Z, Alt+Backspace", false, false},
    {"&Edit", "&Redo\tCtrl+A", "Ctrl+A, Ctrl+Shift+Z, Ctrl+Y", false, false},
    {"&Edit", "", "", false, true},
    {"&Edit", "&Scale Keys", "", true, true},
    {"&Edit", "&Constant Motion", "", false, true},
    {"&Edit", "", "", false, true},
    {"&Edit", "&Add New Scene", "", false, true},
    {"&Edit", "&Delete Scene\tCtrl+D", "Ctrl+D", false, false},
    {"&Edit", "", "", false, true},
    {"&Edit", "Preferences", "", false, true},
    {"Sta&ge", "Show Monitor on &Drag", "", true, true},
    {"Sta&ge", "&Skylight Mode", "", true, true},
    {"Sta&ge", "Draw &Grid Floor", "", true, true},
    {"Sta&ge", "Show Camera &Path", "", true, true},
    {"Sta&ge", "&Center Camera", "", false, true},
    {"Sta&ge", "&Enlarge Stage Area", "", false, true},
    {"Sta&ge", "&Shrink Stage Area", "", false, true},
    {"&Player", "Moving &Timeline", "", true, true},
    {"&Player", "Moving &Camera", "", true, true},
    {"&Player", "Play Sound Tracks", "", true, true},
    {"&Player", "Show Camera Reticle\t Ctrl-R", "Ctrl+R", true, true},
    {"&Player", "&Jog Amount...", "", false, true},
    {"&Set", "&New Set", "", false, true},
    {"&Set", "&Open Set", "", false, true},
    {"&Set", "Save Set &As...", "", false, true},
    {"&Set", "Append to Set", "", false, true},
    {"&Set", "", "", false, true},
    {"&Set", "Snap to Grid\tCtrl-G", "Ctrl+G", true, true},
    {"&Set", "Draw &Set", "", true, true},
    {"&Set", "Color Key", "", true, true},
    {"&Set", "", "", false, true},
    {"&Set", "Cu&t Panel\tCtrl-X", "Ctrl+X, Shift+Del", false, false},
    {"&Set", "&Copy Panel\tCtrl-C", "Ctrl+C, Ctrl+Ins", false, true},
    {"&Set", "&Paste Panel\tCtrl-V", "Ctrl+V, Shift+Ins", false, false},
    {"&Set", "", "", false, true},
    {"&Set", "Add Floor Panel\tCtrl-F", "Ctrl+F", false, true},
    {"&Set", "Add Wall Panel\tCtrl-W", "Ctrl+W", false, true},
    {"&Actors", "Add &Actor", "", false, true},
    {"&Actors", "Add &Sound ", "", false, true},
    {"&Actors", "Add S&cript", "", false, true},
    {"&Actors", "Add &Movie", "", false, true},
    {"&Actors", "", "", false, true},
    {"&Actors", "Smooth Filtering", "", true, true},
    {"&Actors", "&Feather Edges", "", true, true},
    {"&Actors", "Show Script", "", true, true},
    {"&Actors", "&Get Scene from Scheduler", "", false, true},
    {"&Actors", "Sen&d Scene to Scheduler", "", false, true},
    {"&Actors", "", "", false, true},
    {"&Actors", "Delete Actor", "", false, false},
    {"&Help", "Get &Help", "F1, Shift+F1", false, true},
    {"&Help", "&About", "", false, true},
    {"&Help", "", "", false, true},
    {"&Help", "&Test Frame Rate", "", false, true},
};

// Joins every shortcut of the action, each written by QKeySequence::toString, with ", "; an action
// without shortcuts gives an empty string.
QString Keys(const QAction* action) {
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts())
        keys << key.toString();
    return keys.join(", ");
}

// Members are built in declaration order, so dir and prompter exist before app, which takes the
// ini path and the prompter; reordering them would hand app members not yet constructed.
struct App {
    TempDir dir;
    ScriptedPrompter prompter;
    CShowApp app{(dir / "kestrel.ini").string(), "/usr/bin/kestrel", &prompter};
    // An empty argument starts on a new show rather than a file.
    App() { app.Start({}); }
    // A new store on each call reads the ini file as it stands, so tests see what was written to
    // disk.
    ProfileStore Settings() const { return ProfileStore(dir / "kestrel.ini"); }
};

} // namespace

TEST(Menu, TheMenuBarIsTheProgramsOwn) {
    App a;
    // All rows of all menus, flattened in menu-bar order, to be matched against kMenuBar by index.
    std::vector<QAction*> actions;
    for (QAction* top : a.app.MainFrame().menuBar()->actions())
        for (QAction* action : top->menu()->actions())
            actions.push_back(action);
    // Equal counts are asserted first, so kMenuBar[i] below never runs past the table.
    ASSERT_EQ(actions.size(), std::size(kMenuBar));
    for (size_t i = 0; i < actions.size(); ++i) {
        const Expected& want = kMenuBar[i];
        QAction* action = actions[i];
        SCOPED_TRACE(want.text);
        // A separator must line up with an empty-text row, and the remaining checks are skipped
        // for it.
        EXPECT_EQ(action->isSeparator(), std::string(want.text).empty());
        if (action->isSeparator())
            continue;
        EXPECT_EQ(action->text().toStdString(), want.text);
        EXPECT_EQ(Keys(action).toStdString(), want.keys);
        EXPECT_EQ(action->isCheckable(), want.checkable);
        EXPECT_EQ(action->isEnabled(), want.enabled);
    }
    // The menus in order, each holding its own rows.
    QStringList titles;
    for (QAction* top : a.app.MainFrame().menuBar()->actions())
        titles << top->text();
    EXPECT_EQ(titles.join("|"), "&File|&Edit|Sta&ge|&Player|&Set|&Actors|&Help");
    // Each menu consumes as many table rows as it has actions, so a row that lands under the wrong
    // menu is caught even when the flattened order matches.
    size_t row = 0;
    for (QAction* top : a.app.MainFrame().menuBar()->actions())
        for (size_t n = top->menu()->actions().size(); n > 0; --n, ++row)
            EXPECT_EQ(top->text().toStdString(), kMenuBar[row].menu) << kMenuBar[row].text;
}

// Undo and Redo light up the moment there is something to undo or redo, without a menu being
// opened; grey, their keys do nothing, and an unkeyed camera pose stays where it was put.
TEST(Menu, UndoAndRedoAreGreyWithNothingToUndoOrRedo) {
    App a;
    CDoc& doc = a.app.Doc();
    QAction* undo = a.app.MainFrame().Commands().Action(ID_EDIT_UNDO);
    QAction* redo = a.app.MainFrame().Commands().Action(ID_EDIT_REDO);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // The pan is then set directly, which records nothing to undo.
    doc.GoToFrame(60, false);
    doc.Camera.Key[Pan] = 40; // turned on the stage, not keyed
    // Undo is grey, so the trigger does nothing and the pan stays at 40.
    undo->trigger();
    EXPECT_FLOAT_EQ(doc.Camera.Key[Pan], 40);

    Element& scene = *doc.Scene(0);
    // The snapshot is taken before the change, so undo restores the label a new show's first scene
    // has, "SCENE 1".
    doc.SaveUndo(&scene);
    scene.SetLabel("CHANGED");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    undo->trigger();
    EXPECT_EQ(scene.Label(), "SCENE 1");
    // After one undo there is nothing left to undo and one step to redo; the redo below flips both
    // states back.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(scene.Label(), "CHANGED");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    doc.NewShow(); // the show has changed: it asks first, and the answer is No
    EXPECT_TRUE(undo->isEnabled());
    // The prompter answers the next yes/no question with yes, so this NewShow goes through and
    // clears the undo history.
    a.prompter.yesNo = {true};
    doc.NewShow();
    EXPECT_FALSE(undo->isEnabled()) << "a new show has nothing to undo";
}

// Cut Panel needs a selected panel and Paste Panel a filled clipboard, both in a set that is
// not locked; grey, they do nothing.
TEST(Menu, CutAndPastePanelAreGreyWithNothingToCutOrPaste) {
    App a;
    CDoc& doc = a.app.Doc();
    CommandSet& commands = a.app.MainFrame().Commands();
    QAction* cut = commands.Action(ID_CUT_PANEL);
    QAction* paste = commands.Action(ID_PASTE_PANEL);
    // Update is called before each reading, so the enabled states reflect the document after the
    // direct writes to Selected and LockSet below.
    const auto lit = [&] {
        commands.Update();
        return std::pair(cut->isEnabled(), paste->isEnabled());
    };
    EXPECT_EQ(lit(), std::pair(false, false)) << "a new show";
    // The prompter has no file queued, so no picture is chosen, yet a panel is still added and
    // selected.
    commands.Action(ID_ADD_FLOOR_PANEL)->trigger(); // no picture chosen
    Set& set = *doc.Scene(0)->GetSet();
    ASSERT_EQ(set.PanelCount(), 1);
    EXPECT_EQ(lit(), std::pair(true, false)) << "a new panel is selected";
    set.Panels[0].Selected = 0;
    EXPECT_EQ(lit(), std::pair(false, false)) << "a panel, none selected";
    set.Panels[0].Selected = 1;
    EXPECT_EQ(lit(), std::pair(true, false)) << "selected again";
    // Cutting removes the panel from the set and fills the clipboard, so only Paste lights up.
    cut->trigger();
    EXPECT_EQ(set.PanelCount(), 0);
    EXPECT_EQ(lit(), std::pair(false, true)) << "the panel on the clipboard";
    // Locking the set greys both commands, even with the clipboard filled.
    doc.LockSet = true;
    EXPECT_EQ(lit(), std::pair(false, false)) << "the set locked";
    doc.LockSet = false;
    EXPECT_EQ(lit(), std::pair(false, true)) << "the set unlocked";
    // Paste adds a selected copy, which makes Cut available again.
    paste->trigger();
    EXPECT_EQ(set.PanelCount(), 1);
    EXPECT_EQ(lit(), std::pair(true, true)) << "pasted, the copy selected";
}

// Add Sound and Add Movie add a track at the current frame, one second long until a file says
// otherwise, and are grey where no scene is.
TEST(Menu, AddSoundAndAddMovieAddATrackAtTheCurrentFrame) {
    const struct {
        int id;
        ElementKind kind;
        const char* filter;
    } cases[] = {
        {ID_ADD_SOUND, ElementKind::Sound, "Wave Audio Files (*.wav)|*.wav|All Files *.*|*.*||"},
        {ID_ADD_MOVIE, ElementKind::Movie, "AVI Movie Files (*.avi)|*.avi|All Files *.*|*.*||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        App a;
        CDoc& doc = a.app.Doc();
        CommandSet& commands = a.app.MainFrame().Commands();
        Element& scene = *doc.Scene(0);
        const int children = scene.ChildCount();
        doc.GoToFrame(40, false);
        commands.Update();
        // Update runs first, so the enabled state matches frame 40.
        ASSERT_TRUE(commands.Action(c.id)->isEnabled());
        commands.Action(c.id)->trigger(); // the file chooser cancelled
        ASSERT_EQ(a.prompter.dialogs.size(), 1u);
        EXPECT_EQ(a.prompter.dialogs[0].filter, c.filter);
        ASSERT_EQ(scene.ChildCount(), children + 1);
        const Element& track = *scene.GetChild(children);
        EXPECT_EQ(track.Kind(), c.kind);
        EXPECT_EQ(track.StartFrame, 40);
        // The track runs from frame 40 to 40 + 30 = 70, one second at the new show's 30 fps.
        EXPECT_EQ(track.EndFrame, 70);
        EXPECT_TRUE(track.Selected());

        // Ten frames past the scene's end, no scene covers the current frame and the command is
        // greyed.
        doc.SetCurrentFrame(scene.EndFrame + 10);
        commands.Update();
        EXPECT_FALSE(commands.Action(c.id)->isEnabled()) << "no scene at the current frame";
    }
}

// Add Script puts a script over the whole scene, loaded and shown at once; Show Script hides and
// shows the window with its check mark; without a scene Add Script only beeps.
TEST(Menu, AddScriptLoadsAScriptOverTheSceneAndShowsIt) {
    App a;
    CDoc& doc = a.app.Doc();
    CommandSet& commands = a.app.MainFrame().Commands();
    CScriptDlg& window = a.app.MainFrame().Script();
    EXPECT_FALSE(window.isVisible()) << "hidden until asked for";
    // A name with a space checks that the label keeps it and only the extension is dropped.
    const auto path = a.dir / "Opening Night.txt";
    WriteText(path, "Curtain up\n");
    // prompter.files queues the path the file chooser returns.
    a.prompter.files = {path.string()};
    doc.GoToFrame(40, false);
    commands.Action(ID_ADD_SCRIPT)->trigger();
    ASSERT_EQ(a.prompter.dialogs.size(), 1u);
    EXPECT_EQ(a.prompter.dialogs[0].filter,
              "Rich Text Files (*.rtf)|*.rtf|Plain Text Files (*.txt)|*.txt|All Files *.*|*.*||");
    Element& scene = *doc.Scene(0);
    const Element& script = *scene.GetChild(scene.ChildCount() - 1);
    EXPECT_EQ(script.Kind(), ElementKind::Script);
    // The script spans the scene's whole range, not just from the current frame onward.
    EXPECT_EQ(std::pair(script.StartFrame, script.EndFrame),
              std::pair(scene.StartFrame, scene.EndFrame));
    EXPECT_EQ(script.FilePath(), path.string());
    EXPECT_EQ(script.Label(), "Opening Night");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Opening Night");
    // The editor holds the file's text without its trailing newline.
    EXPECT_EQ(window.Editor().toPlainText(), "Curtain up");
    // A successful add gives an information beep; without a scene the command gives only an
    // exclamation beep.
    EXPECT_EQ(a.prompter.beeps.back(), BeepKind::Information);

    // Update sets the check mark from the window's visibility before it is read.
    commands.Update();
    EXPECT_TRUE(commands.Action(ID_SHOW_SCRIPT)->isChecked());
    commands.Action(ID_SHOW_SCRIPT)->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(commands.Action(ID_SHOW_SCRIPT)->isChecked());
    commands.Action(ID_SHOW_SCRIPT)->trigger();
    EXPECT_TRUE(window.isVisible());

    doc.SetCurrentFrame(scene.EndFrame + 10);
    const int children = scene.ChildCount();
    commands.Action(ID_ADD_SCRIPT)->trigger();
    EXPECT_EQ(scene.ChildCount(), children);
    // The dialog count is still 1, so no second file chooser was opened.
    EXPECT_EQ(a.prompter.dialogs.size(), 1u) << "no file asked for";
    EXPECT_EQ(a.prompter.beeps.back(), BeepKind::Exclamation);
}

// Test Frame Rate: the next play runs without waiting for each frame's time and reports the
// rate it reached; the play after it is an ordinary one.
TEST(Menu, TestFrameRateReportsTheRateOfTheNextPlay) {
    App a;
    CDoc& doc = a.app.Doc();
    Player& player = a.app.MainFrame().Player();
    // Triggering only arms the test and shows the prompt; the rate is measured on the next play.
    a.app.MainFrame().Commands().Action(ID_TEST_FRAME_RATE)->trigger();
    EXPECT_EQ(a.prompter.messages, std::vector<std::string>{"Play show to test Frame Rate"});
    for (const int play : {1, 2}) {
        SCOPED_TRACE(play);
        // Starting ten frames before the first scene's end keeps each play short.
        doc.GoToFrame(doc.Scene(0)->EndFrame - 10, true);
        QEventLoop loop;
        // The loop ends when the play ends; the 30-second timer ends it anyway, so a play that
        // never finishes cannot hang the test, and the assert below catches that case.
        QObject::connect(&player, &Player::PlayEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        player.SetMode(Player::Play);
        loop.exec();
        ASSERT_FALSE(player.InLoop());
    }
    // Two messages, the prompt and one report, so the second play reported nothing.
    ASSERT_EQ(a.prompter.messages.size(), 2u);
    // The report gives the rate with two decimals, the frame count, two spaces and a bracketed
    // whole number.
    EXPECT_TRUE(QRegularExpression(R"(^Frame rate is \d+\.\d\d fps in \d+ frames  \[ \d+ \]$)")
                    .match(QString::fromStdString(a.prompter.messages[1]))
                    .hasMatch())
        << a.prompter.messages[1];
    // The flag is cleared after the measured play.
    EXPECT_FALSE(player.TestFrameRate);
}

TEST(Menu, PromptsGoToTheStatusBarAndTooltips) {
    App a;
    CommandSet& commands = a.app.MainFrame().Commands();
    // Status tips carry the long prompts, tooltips the short names.
    EXPECT_EQ(commands.Action(ID_FILE_NEW)->statusTip(), "Create a new show");
    EXPECT_EQ(commands.Action(ID_FILE_NEW)->toolTip(), "New");
    EXPECT_EQ(commands.Action(ID_FILE_SAVE)->statusTip(), "Save the script with timings added");
    EXPECT_EQ(commands.Action(ID_SCALE_KEYS)->toolTip(), "Stretch Keys");
    EXPECT_EQ(commands.Action(ID_PRINT)->statusTip(), "Print Storyboards");
    // Ctrl+P belongs to ID_FILE_PRINT, not to the Print menu row, which has no shortcut.
    EXPECT_EQ(commands.Action(ID_FILE_PRINT)->shortcut().toString(), "Ctrl+P");
    EXPECT_EQ(commands.Action(ID_MAKE_MOVIE)->toolTip(), "Make a movie file");
    EXPECT_EQ(commands.Action(ID_SEND_SCENE)->statusTip(),
              "Put the current scene and its script on the clipboard for the scheduling program");
}

// Ctrl+P and the other standard print commands print with the Print / Preview dialog's choices;
// before the dialog has been opened they open nothing at all.
TEST(Menu, StandardPrintCommandsDoNothingBeforeThePrintDialogIsOpened) {
    App a;
    CommandSet& commands = a.app.MainFrame().Commands();
    for (const int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW}) {
        bool opened = false;
        // The timer is queued before the trigger, so a modal dialog opened by the command would
        // fire it inside its own event loop and be closed. If nothing opens, processEvents below
        // fires the timer while no modal widget is active.
        QTimer::singleShot(0, [&] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                opened = true;
                window->close();
            }
        });
        commands.Action(id)->trigger();
        QCoreApplication::processEvents();
        EXPECT_FALSE(opened) << id;
    }
}

TEST(Menu, EveryFlipWritesItsSettingAtOnceAndMovesItsCheckMark) {
    struct Case {
        int id;
        IntSetting setting;
    };
    const Case flips[] = {
        {ID_SCALE_KEYS, Settings::ScaleKeys},       {ID_SHOW_ON_DRAG, Settings::ShowOnDrag},
        {ID_SKYLIGHT_MODE, Settings::RostrumMode},  {ID_GRID_FLOOR, Settings::ShowGrid},
        {ID_MOVING_TIMELINE, Settings::MovePlay},   {ID_MOVING_CAMERA, Settings::MoveCamera},
        {ID_PLAY_SOUND, Settings::PlayAudio},       {ID_SNAP_TO_GRID, Settings::GridSnap},
        {ID_DRAW_SET, Settings::ShowSet},           {ID_COLOR_KEY, Settings::ColorKeying},
        {ID_SMOOTH_FILTERING, Settings::Filtering}, {ID_FEATHER_EDGES, Settings::FeatherActors},
    };
    App a;
    CommandSet& commands = a.app.MainFrame().Commands();
    // Each flip is triggered twice, so every setting ends where it started and later cases see the
    // defaults.
    for (const Case& flip : flips) {
        SCOPED_TRACE(flip.setting.key);
        QAction* action = commands.Action(flip.id);
        const bool before = action->isChecked();
        action->trigger();
        EXPECT_EQ(action->isChecked(), !before);
        // The setting is read back from disk, so it must be written at the moment of the trigger:
        // 1 when turned on, 0 when off.
        EXPECT_EQ(a.Settings().Get(flip.setting), before ? 0 : 1);
        action->trigger();
        EXPECT_EQ(action->isChecked(), before);
        EXPECT_EQ(a.Settings().Get(flip.setting), before ? 1 : 0);
    }
}

TEST(Menu, ASettingWrittenElsewhereReachesItsOwnerAndItsCheckMark) {
    App a;
    CMainFrame& frame = a.app.MainFrame();
    CDoc& doc = a.app.Doc();
    struct Case {
        int id;
        IntSetting setting;
        std::function<bool()> owner;
    };
    const Case cases[] = {
        {ID_SCALE_KEYS, Settings::ScaleKeys, [&] { return doc.ScaleKeys; }},
        {ID_FEATHER_EDGES, Settings::FeatherActors, [&] { return doc.FeatherActors; }},
        {ID_GRID_FLOOR, Settings::ShowGrid, [&] { return frame.Monitor().Options().ShowGrid; }},
        {ID_DRAW_SET, Settings::ShowSet, [&] { return frame.Monitor().Options().ShowSet; }},
        {ID_SNAP_TO_GRID, Settings::GridSnap, [&] { return frame.Stage().GridSnap(); }},
        {ID_SHOW_ON_DRAG, Settings::ShowOnDrag, [&] { return frame.Stage().ShowOnDrag(); }},
        {ID_MOVING_TIMELINE, Settings::MovePlay, [&] { return frame.Timeline().MovePlay(); }},
        {ID_MOVING_CAMERA, Settings::MoveCamera, [&] { return frame.Player().MoveCamera; }},
        {ID_PLAY_SOUND, Settings::PlayAudio, [&] { return frame.Player().PlayAudio; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.key);
        // The values 1, 0, 1 move each setting both ways, whatever its starting value.
        for (int value : {1, 0, 1}) {
            // The setting is written straight to the profile, not through the menu; Update must
            // then carry it to the owning object and to the check mark.
            doc.Profile().Write(c.setting, value);
            frame.Commands().Update();
            EXPECT_EQ(c.owner(), value == 1);
            EXPECT_EQ(frame.Commands().Action(c.id)->isChecked(), value == 1);
        }
    }
}

TEST(Menu, CameraPathAsksForItsColourAndReticleFlipsOnTheMonitor) {
    App a;
    CommandSet& commands = a.app.MainFrame().Commands();
    // The prompter's colour chooser returns 0x302010.
    a.prompter.colors = {0x302010};
    commands.Action(ID_CAMERA_PATH)->trigger();
    EXPECT_EQ(a.prompter.colorsAsked, std::vector<int32_t>{0}); // the chooser opens on black
    EXPECT_TRUE(commands.Action(ID_CAMERA_PATH)->isChecked());
    // While the path is shown the setting holds the chosen colour; turning it off stores -1.
    EXPECT_EQ(a.Settings().Get(Settings::ShowCameraPath), 0x302010);
    commands.Action(ID_CAMERA_PATH)->trigger();
    EXPECT_FALSE(commands.Action(ID_CAMERA_PATH)->isChecked());
    EXPECT_EQ(a.Settings().Get(Settings::ShowCameraPath), -1);

    const bool reticle = a.app.MainFrame().Monitor().ShowReticle();
    commands.Action(ID_CAMERA_RETICLE)->trigger();
    EXPECT_EQ(a.app.MainFrame().Monitor().ShowReticle(), !reticle);
    EXPECT_EQ(commands.Action(ID_CAMERA_RETICLE)->isChecked(), !reticle);
}

TEST(Menu, StageScaleStepsAndRostrumModeHidesThePanelButtons) {
    App a;
    CMainFrame& frame = a.app.MainFrame();
    CommandSet& commands = frame.Commands();
    // Shrink and enlarge each take one step; the setting stores the scale times 1000, so 0.75 is
    // 750 and 1.5 is 1500.
    commands.Action(ID_SHRINK_STAGE)->trigger();
    EXPECT_FLOAT_EQ(frame.Stage().Scale(), 0.75f);
    EXPECT_EQ(a.Settings().Get(Settings::StageScale), 750);
    commands.Action(ID_ENLARGE_STAGE)->trigger();
    commands.Action(ID_ENLARGE_STAGE)->trigger();
    EXPECT_FLOAT_EQ(frame.Stage().Scale(), 1.5f);
    EXPECT_EQ(a.Settings().Get(Settings::StageScale), 1500);

    QToolBar& bar = frame.ToolBar();
    // widgetForAction gives the button the toolbar made for the action, or null if the action is
    // not on it, hence the ASSERT.
    QWidget* wall = bar.widgetForAction(commands.Action(ID_ADD_WALL_PANEL));
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->isVisible());
    // Skylight mode hides both panel buttons, turns RostrumMode on and sets the current camera to
    // 0; turning it off shows the wall button again.
    commands.Action(ID_SKYLIGHT_MODE)->trigger();
    EXPECT_TRUE(a.app.Doc().RostrumMode);
    EXPECT_FALSE(wall->isVisible());
    EXPECT_FALSE(bar.widgetForAction(commands.Action(ID_ADD_FLOOR_PANEL))->isVisible());
    EXPECT_EQ(a.app.Doc().CurrentCamera, 0);
    commands.Action(ID_SKYLIGHT_MODE)->trigger();
    EXPECT_TRUE(wall->isVisible());
}

TEST(Menu, TheToolbarHoldsTenButtonsWithGaps) {
    App a;
    QStringList shown;
    // Separators are written as "|", so the gaps are part of the compared text.
    for (QAction* action : a.app.MainFrame().ToolBar().actions())
        shown << (action->isSeparator() ? QString("|") : action->toolTip());
    EXPECT_EQ(shown.join(", ").toStdString(),
              "Add KeyFrame and advance 1 sec, Add or Reset KeyFrame, |, Enlarge Stage, "
              "Center Camera, Shrink Stage, |, Stretch Keys, Snap to Grid, Lock Set, |, "
              "Add New Wall Panel, Add New Floor Panel");
    for (QAction* action : a.app.MainFrame().ToolBar().actions()) {
        if (!action->isSeparator()) {
            // actualSize never exceeds the requested size, so equality means each icon supplies at
            // least 16 by 15 pixels.
            EXPECT_EQ(action->icon().actualSize(QSize(16, 15)), QSize(16, 15))
                << action->toolTip().toStdString();
        }
    }
}

TEST(Menu, ThePictureEditionHasNoSetMenuAndStagesPicturesStraightDown) {
    TempDir dir;
    ScriptedPrompter prompter;
    // The program path given here makes the app start as the picture edition, as the first check
    // confirms.
    CShowApp app((dir / "kestrel.ini").string(), "/opt/lanternfly/pictures", &prompter);
    app.Start({});
    EXPECT_TRUE(app.PictureEdition());
    QStringList titles;
    for (QAction* top : app.MainFrame().menuBar()->actions())
        titles << top->text();
    // The Set menu is absent, and Pictures sits where Actors does in the full edition.
    EXPECT_EQ(titles.join("|"), "&File|&Edit|Sta&ge|&Player|Pictures|&Help");
    CommandSet& commands = app.MainFrame().Commands();
    // Action returns null for a command this edition does not have.
    EXPECT_EQ(commands.Action(ID_SKYLIGHT_MODE), nullptr);
    EXPECT_EQ(commands.Action(ID_ADD_ACTOR)->text(), "Add Picture");
    EXPECT_EQ(commands.Action(ID_DELETE_ACTOR)->text(), "Delete Picture");
    EXPECT_TRUE(app.Doc().RostrumMode);
    ASSERT_EQ(app.Doc().SceneCount(), 1);
    // The single scene spans 300 frames.
    EXPECT_EQ(app.Doc().Scene(0)->EndFrame - app.Doc().Scene(0)->StartFrame, 300);
    // These names, differing in case, prefix or suffix, must not count as the picture edition.
    for (const char* name : {"kestrel", "/usr/bin/KESTREL-dev", "MyKestrel"})
        EXPECT_FALSE(IsPictureEditionName(name)) << name;
}

TEST(StatusBar, TimelineZoomButtonsStepTheTimelineAndNameTheZoom) {
    App a;
    CommandSet& commands = a.app.MainFrame().Commands();
    const int start = a.app.Doc().TimelineScale;
    // Each step up doubles the scale, which is stored in the profile and named in the status-bar
    // label.
    commands.Action(ID_TIMELINE_SCALE_UP)->trigger();
    EXPECT_EQ(a.app.Doc().TimelineScale, start * 2);
    EXPECT_EQ(a.Settings().Get(Settings::TimelineScale(3000)), start * 2);
    auto* text = a.app.MainFrame().findChild<QLabel*>("timelineScale");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text().toStdString(), ScaleText(start * 2, a.app.Doc().FrameRate));

    // Every text fits its box whole, the narrowest scale's too.
    for (const int scale : {15, 30, 60, 960}) {
        // Each scale is set directly and the views redrawn, so the label shows that scale's text.
        a.app.Doc().TimelineScale = scale;
        a.app.Doc().RedrawViews();
        // The room is the label's content width less its margin on both sides.
        const int room = text->contentsRect().width() - 2 * text->margin();
        EXPECT_GE(room, text->fontMetrics().horizontalAdvance(text->text()))
            << text->text().toStdString();
    }
}

TEST(Menu, JogAmountAsksForTheFramesAJogMoves) {
    App a;
    std::string title;
    // The timer fires inside the modal dialog's event loop opened by the trigger, types five
    // frames as timecode and accepts; with no modal dialog it does nothing and the checks fail.
    QTimer::singleShot(0, [&title] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle().toStdString();
        dialog->findChild<QLineEdit*>()->setText("00:00:00:05");
        dialog->accept();
    });
    a.app.MainFrame().Commands().Action(ID_JOG_AMOUNT)->trigger();
    EXPECT_EQ(title, "Type frames to advance on jog");
    EXPECT_EQ(a.app.MainFrame().Player().JogAmount, 5);
    EXPECT_EQ(a.Settings().Get(Settings::JogAmt), 5);
    // The new show starts at frame 0, so one jog lands on frame 5.
    a.app.MainFrame().Player().JogForward();
    EXPECT_EQ(a.app.Doc().CurrentFrame(), 5) << "a jog moves the new amount";
}

TEST(Menu, HelpShowsTheGuideAboutTheVersionAndF12OpensTheTestShow) {
    App a;
    CommandSet& commands = a.app.MainFrame().Commands();
    commands.Action(ID_HELP_FINDER)->trigger();
    auto* guide = a.app.MainFrame().findChild<QTextBrowser*>("userGuide");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_TRUE(guide->toPlainText().contains("Kestrel user guide"));
    EXPECT_TRUE(guide->toPlainText().contains("Staging a scene"));
    // The guide's pictures come with it.
    for (const char* picture : {"burn-in.png", "shot-list.png", "screenplay.png"}) {
        // Each picture is fetched through the browser's resource loader; a width over 600 shows a
        // real image was found, since data that fails to decode gives a null image of width 0.
        const QImage image = QImage::fromData(
            guide->loadResource(QTextDocument::ImageResource, QUrl(picture)).toByteArray());
        EXPECT_GT(image.width(), 600) << picture;
    }

    QString version;
    QTimer::singleShot(0, [&version] {
        QWidget* dialog = QApplication::activeModalWidget();
        // ASSERT_NE inside the lambda returns only from the lambda; with no modal widget active
        // the test fails there.
        ASSERT_NE(dialog, nullptr);
        if (auto* label = dialog->findChild<QLabel*>("version"))
            version = label->text();
        static_cast<QDialog*>(dialog)->accept();
    });
    commands.Action(ID_APP_ABOUT)->trigger();
    EXPECT_TRUE(version.startsWith("Kestrel Version ")) << version.toStdString();

    // The test show lives in the system's temporary folder ($TMPDIR here).
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    // The old value, and whether it was set at all, are kept so the environment can be restored
    // exactly at the end.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(a.dir.Path().string()));
    a.app.Doc().Scene(0)->SetLabel("TEST SHOW");
    // The show is saved as test.shw in the folder TMPDIR now points at; NewShow then clears it, so
    // the label shows whether F12 loaded it back.
    a.prompter.files.push_back((a.dir / "test.shw").string());
    commands.Action(ID_FILE_SAVE_AS)->trigger();
    a.app.Doc().NewShow();
    QAction* f12 = commands.Action(ID_OPEN_TEST_SHOW);
    // F12 must be the action's shortcut.
    EXPECT_EQ(f12->shortcut(), QKeySequence(Qt::Key_F12));
    f12->trigger();
    // The label set before saving shows the test show was loaded from that folder.
    EXPECT_EQ(a.app.Doc().Scene(0)->Label(), "TEST SHOW");
    // When TMPDIR was absent it is unset rather than set to an empty value, leaving the
    // environment as it was.
    if (hadTemp)
        qputenv("TMPDIR", oldTemp);
    else
        qunsetenv("TMPDIR");
}

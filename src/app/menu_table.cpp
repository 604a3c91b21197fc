/*
 * Holds the program's command tables as constant arrays: the menu bar rows, the commands reached
 * only by keys or buttons, the key bindings and the toolbar order. It hands them out as read-only
 * spans over storage that lasts the whole run. The tables share nothing but command ids, so a
 * command's text, keys and toolbar place stay in step only by using the same id in each. The
 * picture edition's menu is built on demand as a filtered, renamed copy of the menu rows, leaving
 * the tables untouched.
 */
#include "app/menu_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Passed as Item's last argument to make a row an on/off entry; rows that leave it out are plain
// commands.
constexpr bool kCheck = true;

// Builds a row at compile time; checkable defaults to false, so only rows given kCheck toggle.
constexpr MenuRow Item(const char* menu, int id, const char* text, const char* prompt,
                       bool checkable = false) {
    return {menu, id, text, prompt, checkable};
}
// A separator carries id kSeparator with empty text and prompt, yet keeps its menu name.
constexpr MenuRow Separator(const char* menu) {
    return {menu, kSeparator, "", "", false};
}

// A separator row sits under the name of the menu it splits, and every row of a menu must spell
// that name exactly alike. PictureEditionMenu picks out the &Set and &Actors rows, separators
// included, by comparing it.
constexpr auto kMenu = std::to_array<MenuRow>({
    Item("&File", ID_FILE_NEW, "&New Show\tCtrl+N", "Create a new show\nNew"),
    Item("&File", ID_FILE_OPEN, "&Open Show...\tCtrl+O", "Open an existing show\nOpen"),
    Item("&File", ID_IMPORT_SCREENPLAY, "&Import Screenplay...",
         "Make a new show from a Fountain or Final Draft screenplay\nImport Screenplay"),
    Item("&File", ID_FILE_SAVE, "&Save Show\tCtrl+S", "Save the script with timings added"),
    Item("&File", ID_FILE_SAVE_AS, "Save Show &As...", "Save the show with a new name\nSave As"),
    Separator("&File"),
    Item("&File", ID_PRINT, "&Print...\tCtrl+P", "Print Storyboards"),
    Item("&File", ID_MAKE_MOVIE, "&Make Movie", "Make a Movie file\nMake a movie file"),
    Item("&File", ID_PARTS_LIST, "Make Parts &List", "Make a list of all elements used in show."),
    Item("&File", ID_EXPORT_SHOT_LIST, "&Export Shot List...",
         "Write the show's scenes as a shot list for a spreadsheet\nExport Shot List"),
    Item("&File", ID_BATCH_RECORD, "Batch Record/AVI", "Batch Record shows to tape or AVI files.."),
    Separator("&File"),
    Item("&File", ID_FILE_MRU_FILE1, "Recent File", "Open this document"),
    Item("&File", ID_FILE_MRU_FILE2, "Recent File", "Open this document"),
    Item("&File", ID_FILE_MRU_FILE3, "Recent File", "Open this document"),
    Separator("&File"),
    Item("&File", ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents\nExit"),

    Item("&Edit", ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last action\nUndo"),
    Item("&Edit", ID_EDIT_REDO, "&Redo\tCtrl+A", "Redo the previously undone action\nRedo"),
    Separator("&Edit"),
    Item("&Edit", ID_SCALE_KEYS, "&Scale Keys",
         "Stretch keys when stetching entire scene\nStretch Keys", kCheck),
    Item("&Edit", ID_CONSTANT_MOTION, "&Constant Motion", "Make all motion go at the same rate"),
    Separator("&Edit"),
    Item("&Edit", ID_ADD_SCENE, "&Add New Scene", "Add a new scene to the show"),
    Item("&Edit", ID_DELETE_SCENE, "&Delete Scene\tCtrl+D", "Removes selected scene(s) from show"),
    Separator("&Edit"),
    Item("&Edit", ID_PREFERENCES, "Preferences", "Set Preferences and system settings"),

    Item("Sta&ge", ID_SHOW_ON_DRAG, "Show Monitor on &Drag",
         "Display 3D scene on monitor when dragging things", kCheck),
    Item("Sta&ge", ID_SKYLIGHT_MODE, "&Skylight Mode", "Show camera pointing straight down",
         kCheck),
    Item("Sta&ge", ID_GRID_FLOOR, "Draw &Grid Floor",
         "Draws grey and black checkerboard floor for reference.", kCheck),
    Item("Sta&ge", ID_CAMERA_PATH, "Show Camera &Path", "Shows path of camera on Stage floor.",
         kCheck),
    Item("Sta&ge", ID_CENTER_CAMERA, "&Center Camera", "Center Camera in Stage\nCenter Camera"),
    Item("Sta&ge", ID_ENLARGE_STAGE, "&Enlarge Stage Area", "Enlarge Stage view\nEnlarge Stage"),
    Item("Sta&ge", ID_SHRINK_STAGE, "&Shrink Stage Area", "Shrink Stage View\nShrink Stage"),

    Item("&Player", ID_MOVING_TIMELINE, "Moving &Timeline", "Timeline will move when playing scene",
         kCheck),
    Item("&Player", ID_MOVING_CAMERA, "Moving &Camera",
         "Camera will move  to its positions when playing scene", kCheck),
    Item("&Player", ID_PLAY_SOUND, "Play Sound Tracks", "Play any sound tracks when playing show",
         kCheck),
    Item("&Player", ID_CAMERA_RETICLE, "Show Camera Reticle\t Ctrl-R",
         "Show reticle grid area on monitor screen.", kCheck),
    Item("&Player", ID_JOG_AMOUNT, "&Jog Amount...", "Set how many frames a jog moves\nJog Amount"),

    Item("&Set", ID_NEW_SET, "&New Set", "Create a new set for the current scene "),
    Item("&Set", ID_OPEN_SET, "&Open Set", "Load an existing set to current scene"),
    Item("&Set", ID_SAVE_SET_AS, "Save Set &As...", "Save set to disk"),
    Item("&Set", ID_APPEND_SET, "Append to Set", "Add new set panels to existing set from file"),
    Separator("&Set"),
    Item("&Set", ID_SNAP_TO_GRID, "Snap to Grid\tCtrl-G", "Snap set panels to grid\nSnap to Grid",
         kCheck),
    Item("&Set", ID_DRAW_SET, "Draw &Set", "Show the set in the viewfinder window", kCheck),
    Item("&Set", ID_COLOR_KEY, "Color Key", "Enable or disable color keying on set panels", kCheck),
    Separator("&Set"),
    Item("&Set", ID_CUT_PANEL, "Cu&t Panel\tCtrl-X",
         "Copy panel[s] to cut & paste buffer and remove from set"),
    Item("&Set", ID_COPY_PANEL, "&Copy Panel\tCtrl-C", "Copy panel[s] to cut & paste buffer"),
    Item("&Set", ID_PASTE_PANEL, "&Paste Panel\tCtrl-V",
         "Copy panel[s] from the cut & paste buffer to the set"),
    Separator("&Set"),
    Item("&Set", ID_ADD_FLOOR_PANEL, "Add Floor Panel\tCtrl-F",
         "Add a new floor panel\nAdd New Floor Panel"),
    Item("&Set", ID_ADD_WALL_PANEL, "Add Wall Panel\tCtrl-W",
         "Add a new wall panel\nAdd New Wall Panel"),

    Item("&Actors", ID_ADD_ACTOR, "Add &Actor", "Add a new actor to the scene"),
    Item("&Actors", ID_ADD_SOUND, "Add &Sound ", "Add a new sound to the scene"),
    Item("&Actors", ID_ADD_SCRIPT, "Add S&cript", "Add a Script to a Scene"),
    Item("&Actors", ID_ADD_MOVIE, "Add &Movie", "Add an AVI Movie file to the background."),
    Separator("&Actors"),
    Item("&Actors", ID_SMOOTH_FILTERING, "Smooth Filtering", "Smoothly filter Actor", kCheck),
    Item("&Actors", ID_FEATHER_EDGES, "&Feather Edges", "Feather edges of actors", kCheck),
    Item("&Actors", ID_SHOW_SCRIPT, "Show Script", "Show Script Window", kCheck),
    Item("&Actors", ID_GET_SCENE, "&Get Scene from Scheduler",
         "Get the script and scene data from the scheduling program"),
    Item("&Actors", ID_SEND_SCENE, "Sen&d Scene to Scheduler",
         "Put the current scene and its script on the clipboard for the scheduling program"),
    Separator("&Actors"),
    Item("&Actors", ID_DELETE_ACTOR, "Delete Actor", "Remove actor from the scene"),

    Item("&Help", ID_HELP_FINDER, "Get &Help", "Show online help "),
    Item("&Help", ID_APP_ABOUT, "&About", "Shows the version number\nAbout"),
    Separator("&Help"),
    Item("&Help", ID_TEST_FRAME_RATE, "&Test Frame Rate", "Setup to test frame rate"),
});

// Commands with no menu row but with their own text and prompt in the same form. They cover the
// transport and zoom commands, the test show (F12 in kKeys), the two key-frame buttons and Lock
// Set of kToolbar, and the print commands (ID_FILE_PRINT is bound to Ctrl+P).
constexpr auto kOffMenu = std::to_array<CommandText>({
    {ID_TRANSPORT_REVERSE, "Reverse", "Play backwards\nReverse"},
    {ID_TRANSPORT_STOP, "Stop", "Stop playing\nStop"},
    {ID_TRANSPORT_PLAY, "Play", "Play forwards\nPlay"},
    {ID_TIMELINE_SCALE_DOWN, "Zoom In", "Show fewer frames on the timeline\nZoom In"},
    {ID_TIMELINE_SCALE_UP, "Zoom Out", "Show more frames on the timeline\nZoom Out"},
    {ID_OPEN_TEST_SHOW, "Open Test Show", "Open the test show\nOpen Test Show"},
    {ID_ADD_KEYFRAME, "Add or Reset KeyFrame",
     "Add or reset the key of the selection here\nAdd or Reset KeyFrame"},
    {ID_KEYFRAME_AND_ADVANCE, "Add KeyFrame and advance 1 sec",
     "Add a key, then go one second on\nAdd KeyFrame and advance 1 sec"},
    {ID_LOCK_SET, "Lock Set", "Keep the set panels where they are\nLock Set"},
    {ID_FILE_PRINT, "Print", "Print the active document\nPrint"},
    {ID_FILE_PRINT_DIRECT, "Print Direct", "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Print Preview", "Display full pages\nPrint Preview"},
});

// A command may sit on several rows, such as Undo on Ctrl+Z and Alt+Backspace, or Copy Panel on
// Ctrl+C and Ctrl+Insert. Each key string appears only once, so no key is bound to two commands.
constexpr auto kKeys = std::to_array<AcceleratorRow>({
    {"Ctrl+N", ID_FILE_NEW},
    {"Ctrl+O", ID_FILE_OPEN},
    {"Ctrl+S", ID_FILE_SAVE},
    {"Ctrl+P", ID_FILE_PRINT},
    {"Ctrl+Z", ID_EDIT_UNDO},
    {"Alt+Backspace", ID_EDIT_UNDO},
    {"Ctrl+A", ID_EDIT_REDO},
    // The Linux desktop's own Redo keys.
    {"Ctrl+Shift+Z", ID_EDIT_REDO},
    {"Ctrl+Y", ID_EDIT_REDO},
    {"Ctrl+C", ID_COPY_PANEL},
    {"Ctrl+Insert", ID_COPY_PANEL},
    {"Ctrl+X", ID_CUT_PANEL},
    {"Shift+Delete", ID_CUT_PANEL},
    {"Ctrl+V", ID_PASTE_PANEL},
    {"Shift+Insert", ID_PASTE_PANEL},
    {"Ctrl+F", ID_ADD_FLOOR_PANEL},
    {"Ctrl+W", ID_ADD_WALL_PANEL},
    {"Ctrl+G", ID_SNAP_TO_GRID},
    {"Ctrl+R", ID_CAMERA_RETICLE},
    {"Ctrl+D", ID_DELETE_SCENE},
    {"F1", ID_HELP_FINDER},
    {"Shift+F1", ID_HELP_FINDER},
    {"F12", ID_OPEN_TEST_SHOW},
});

// Thirteen entries: ten buttons in four groups split by three kSeparator gaps. Scale Keys and Snap
// to Grid are checkable rows in kMenu; Lock Set and both key-frame buttons take their text from
// kOffMenu.
constexpr auto kToolbar = std::to_array<int>({
    ID_KEYFRAME_AND_ADVANCE,
    ID_ADD_KEYFRAME,
    kSeparator,
    ID_ENLARGE_STAGE,
    ID_CENTER_CAMERA,
    ID_SHRINK_STAGE,
    kSeparator,
    ID_SCALE_KEYS,
    ID_SNAP_TO_GRID,
    ID_LOCK_SET,
    kSeparator,
    ID_ADD_WALL_PANEL,
    ID_ADD_FLOOR_PANEL,
});

} // namespace

// Each accessor returns a span over a constexpr array with static storage, so the span stays valid
// for the whole run and nothing can change the table through it.
std::span<const MenuRow> MenuRows() {
    return kMenu;
}

std::span<const CommandText> OffMenuCommands() {
    return kOffMenu;
}

std::span<const AcceleratorRow> Accelerators() {
    return kKeys;
}

std::span<const int> ToolbarButtons() {
    return kToolbar;
}

// Each row is taken by value, so renaming the copy leaves kMenu as it is. Example: the &Actors row
// "Add &Actor" comes out under menu "Pictures" as "Add Picture", with no mnemonic; the other actor
// rows keep their texts under the new title.
std::vector<MenuRow> PictureEditionMenu() {
    std::vector<MenuRow> rows;
    for (MenuRow row : kMenu) {
        // strcmp compares by content, not by pointer, so any row spelling "&Set" is dropped.
        if (std::strcmp(row.menu, "&Set") == 0 || row.id == ID_SKYLIGHT_MODE)
            continue;
        if (std::strcmp(row.menu, "&Actors") == 0)
            row.menu = "Pictures";
        // Only the text changes: the prompt still speaks of an actor.
        if (row.id == ID_ADD_ACTOR)
            row.text = "Add Picture";
        if (row.id == ID_DELETE_ACTOR)
            row.text = "Delete Picture";
        rows.push_back(row);
    }
    return rows;
}

// The standard edition gets an unchanged copy of every row, as the same vector type the picture
// edition returns, so callers handle both alike.
std::vector<MenuRow> MenuFor(bool pictureEdition) {
    return pictureEdition ? PictureEditionMenu() : std::vector<MenuRow>(kMenu.begin(), kMenu.end());
}

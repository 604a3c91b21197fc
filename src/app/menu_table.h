#pragma once

#include <span>
#include <vector>

// The program's commands, by number: the numbers keep the menu, the toolbar and the
// accelerators in step (the show and set files never store them).
enum CommandId : int {
    ID_TRANSPORT_REVERSE = 150,
    ID_TRANSPORT_STOP = 151,
    ID_TRANSPORT_PLAY = 152,
    ID_TIMELINE_SCALE_DOWN = 197,
    ID_TIMELINE_SCALE_UP = 198,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_FILE2 = 57617,
    ID_FILE_MRU_FILE3 = 57618,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57667,
    ID_CENTER_CAMERA = 32776,
    ID_JOG_AMOUNT = 32780,
    ID_MOVING_TIMELINE = 32785,
    ID_SCALE_KEYS = 32790,
    ID_DELETE_SCENE = 32793,
    ID_MOVING_CAMERA = 32796,
    ID_ADD_ACTOR = 32797,
    ID_SHOW_ON_DRAG = 32801,
    ID_DELETE_ACTOR = 32817,
    ID_ADD_SCENE = 32818,
    ID_SAVE_SET_AS = 32823,
    ID_DRAW_SET = 32824,
    ID_GRID_FLOOR = 32825,
    ID_ADD_FLOOR_PANEL = 32826,
    ID_NEW_SET = 32827,
    ID_OPEN_SET = 32828,
    ID_APPEND_SET = 32830,
    ID_PLAY_SOUND = 32849,
    ID_ADD_SOUND = 32850,
    ID_COLOR_KEY = 32862,
    ID_PASTE_PANEL = 32864,
    ID_COPY_PANEL = 32866,
    ID_CUT_PANEL = 32867,
    ID_ADD_SCRIPT = 32869,
    ID_SHOW_SCRIPT = 32870,
    ID_PREFERENCES = 32871,
    ID_MAKE_MOVIE = 32876,
    ID_PRINT = 32877,
    ID_SKYLIGHT_MODE = 32879,
    ID_PARTS_LIST = 32881,
    ID_OPEN_TEST_SHOW = 32882,
    ID_CAMERA_PATH = 32883,
    ID_FEATHER_EDGES = 32884,
    ID_TEST_FRAME_RATE = 32885,
    ID_ADD_WALL_PANEL = 32892,
    ID_ADD_MOVIE = 32893,
    ID_ENLARGE_STAGE = 32894,
    ID_SHRINK_STAGE = 32895,
    ID_ADD_KEYFRAME = 32896,
    ID_LOCK_SET = 32897,
    ID_SNAP_TO_GRID = 32898,
    ID_KEYFRAME_AND_ADVANCE = 32904,
    ID_SMOOTH_FILTERING = 32905,
    ID_CAMERA_RETICLE = 32912,
    ID_BATCH_RECORD = 32913,
    ID_CONSTANT_MOTION = 32914,
    ID_GET_SCENE = 32918,
    ID_SEND_SCENE = 32919,
    ID_IMPORT_SCREENPLAY = 32920,
    ID_EXPORT_SHOT_LIST = 32921,
};

// The recent-file list's three entries, the newest first.
inline constexpr int kRecentFileIds[] = {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE2, ID_FILE_MRU_FILE3};

// One command's face: its text (mnemonic after "&", the accelerator shown after the tab) and
// its prompt, whose first line goes on the status bar and whose second line, when there is one,
// is the tooltip.
struct CommandText {
    int id;
    const char* text;
    const char* prompt;
};

// One row of the menu bar: a command under its menu, or a separator (id 0).
struct MenuRow {
    const char* menu;
    int id;
    const char* text;
    const char* prompt;
    bool checkable;
};

inline constexpr int kSeparator = 0;

// The menu bar, top to bottom and left to right.
std::span<const MenuRow> MenuRows();

// Commands that are reached only by a key or a button, never from the menu.
std::span<const CommandText> OffMenuCommands();

// The keys of each command; a command may have several.
struct AcceleratorRow {
    const char* key; // as QKeySequence reads it
    int id;
};
std::span<const AcceleratorRow> Accelerators();

// The toolbar: command ids in order, kSeparator for a gap.
std::span<const int> ToolbarButtons();

// The picture edition's menu bar: the "&Set" menu and "&Skylight Mode" gone, the actors menu
// titled "Pictures" and its actors called pictures.
std::vector<MenuRow> PictureEditionMenu();
// The menu bar of the edition the program runs as.
std::vector<MenuRow> MenuFor(bool pictureEdition);

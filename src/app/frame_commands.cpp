// The main frame's commands: what each menu item, key and toolbar button does. A command not
// handled here stays grey until its part of the program handles it.

#include "app/about_dialog.h"
#include "app/batch_recorder.h"
#include "app/commands.h"
#include "app/help_window.h"
#include "app/main_frame.h"
#include "app/make_movie_command.h"
#include "app/preferences_dialog.h"
#include "app/prompt_timecode_asker.h"
#include "app/status_bar_controls.h"
#include "app/storyboard_commands.h"
#include "model/doc.h"
#include "model/file_types.h"
#include "monitor/monitor_view.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "playback/player.h"
#include "playback/timecode_asker.h"
#include "script/screenplay_import.h"
#include "script/script_window.h"
#include "stage/stage_view.h"
#include "timeline/timeline_view.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QToolBar>

#include <functional>
#include <new>
#include <utility>

namespace {

// A setting that one command turns on and off. The command only writes the setting; the part
// that owns it (the document, the monitor, the stage, the timeline, the player) follows the
// change, and the check mark shows what that owner holds.
struct Flip {
    int id;
    IntSetting setting;
    // Reads the owner's current state; it picks the value written and draws the check mark.
    std::function<bool()> isOn;
};

} // namespace

void CMainFrame::WireFileCommands() {
    commands_->Handle(ID_FILE_NEW, [this] { doc_.NewShow(); });
    commands_->Handle(ID_FILE_OPEN, [this] { doc_.OpenShow(); });
    commands_->Handle(ID_IMPORT_SCREENPLAY, [this] { ImportScreenplayFrom(std::nullopt); });
    commands_->Handle(ID_FILE_SAVE, [this] { doc_.SaveShow(); });
    commands_->Handle(ID_FILE_SAVE_AS, [this] { doc_.SaveShowAs(); });
    // Three slots read the profile's File1 to File3 entries; each opens its file and is enabled
    // only while its entry is non-empty.
    for (int i = 0; i < 3; ++i) {
        commands_->Handle(kRecentFileIds[i], [this, i] { OpenFile(RecentFile(i)); });
        commands_->EnableWhen(kRecentFileIds[i], [this, i] { return !RecentFile(i).empty(); });
    }
    // Labels are refreshed whenever the command set emits Updating, so the menu follows the
    // profile.
    connect(commands_, &CommandSet::Updating, this, &CMainFrame::RefreshRecentFiles);
    commands_->Handle(ID_MAKE_MOVIE, [this] { MakeMovieCommand(doc_, *monitor_, this); });
    // monitor_, stage_ and player_ are dereferenced here, so they must exist before this wiring
    // runs.
    storyboards_ = std::make_unique<StoryboardCommands>(doc_, *monitor_, *stage_, this);
    storyboards_->Wire(*commands_);
    batch_ = std::make_unique<BatchRecorder>(doc_, *monitor_, *player_, this);
    commands_->Handle(ID_BATCH_RECORD, [this] { batch_->Run(); });
    // Batch recording is grey while a batch runs; Finished triggers Update so it turns enabled
    // again.
    commands_->EnableWhen(ID_BATCH_RECORD, [this] { return !batch_->Running(); });
    connect(batch_.get(), &BatchRecorder::Finished, commands_, &CommandSet::Update);
    commands_->Handle(ID_APP_EXIT, [this] { close(); });
    // The test show lives in the system's temporary folder.
    commands_->Handle(ID_OPEN_TEST_SHOW,
                      [this] { OpenFile(QDir::temp().filePath("test.shw").toStdString()); });
}

void CMainFrame::WireEditCommands() {
    commands_->Handle(ID_EDIT_UNDO, [this] { doc_.Undo(); });
    commands_->EnableWhen(ID_EDIT_UNDO, [this] { return doc_.History().CanUndo(); });
    commands_->Handle(ID_EDIT_REDO, [this] { doc_.Redo(); });
    commands_->EnableWhen(ID_EDIT_REDO, [this] { return doc_.History().CanRedo(); });
    commands_->Handle(ID_CONSTANT_MOTION, [this] { doc_.ConstantMotionCommand(); });
    commands_->Handle(ID_ADD_SCENE, [this] { doc_.AddNewScene(); });
    commands_->Handle(ID_DELETE_SCENE, [this] { doc_.DeleteSelectedScenes(); });
    // Enabled when any scene is selected; the scan stops at the first selected one.
    commands_->EnableWhen(ID_DELETE_SCENE, [this] {
        for (int i = 0; i < doc_.SceneCount(); ++i)
            if (doc_.Scene(i)->Selected())
                return true;
        return false;
    });
    commands_->Handle(ID_PREFERENCES, [this] {
        // The pane sizes and redraw follow only when RunPreferences returns true.
        if (RunPreferences(doc_, this)) {
            SetPaneSizes(-1, -1); // the monitor takes the new picture shape
            doc_.RedrawViews();
        }
        // The camera is recentred whether or not the preferences were accepted.
        stage_->CenterCamera(true);
    });
}

void CMainFrame::WireFlipCommands() {
    // render refers to the monitor's own options, and the lambdas below capture that object, so
    // they read live values after this function returns.
    const RenderOptions& render = monitor_->Options();
    const Flip flips[] = {
        {ID_SCALE_KEYS, Settings::ScaleKeys, [this] { return doc_.ScaleKeys; }},
        {ID_GRID_FLOOR, Settings::ShowGrid, [&render] { return render.ShowGrid; }},
        {ID_MOVING_CAMERA, Settings::MoveCamera, [this] { return player_->MoveCamera; }},
        {ID_PLAY_SOUND, Settings::PlayAudio, [this] { return player_->PlayAudio; }},
        {ID_DRAW_SET, Settings::ShowSet, [&render] { return render.ShowSet; }},
        {ID_COLOR_KEY, Settings::ColorKeying, [this] { return doc_.ColorKeying; }},
        {ID_SMOOTH_FILTERING, Settings::Filtering, [this] { return doc_.Filtering; }},
        {ID_FEATHER_EDGES, Settings::FeatherActors, [this] { return doc_.FeatherActors; }},
        {ID_SHOW_ON_DRAG, Settings::ShowOnDrag, [this] { return stage_->ShowOnDrag(); }},
        {ID_SNAP_TO_GRID, Settings::GridSnap, [this] { return stage_->GridSnap(); }},
        {ID_MOVING_TIMELINE, Settings::MovePlay, [this] { return timeline_->MovePlay(); }},
    };
    for (const Flip& flip : flips) {
        commands_->Handle(flip.id, [this, flip] {
            // Writes the opposite of the current state, 0 when on and 1 when off; a shown grid,
            // for example, writes 0. The owner follows the change, and the redraw shows it.
            doc_.Profile().Write(flip.setting, flip.isOn() ? 0 : 1);
            doc_.RedrawViews();
        });
        // The check mark uses the same reader as the write, so both agree on what "on" is.
        commands_->CheckWith(flip.id, flip.isOn);
    }
    // Without these watches, the move-camera and play-sound flips would write settings the
    // player's fields never take.
    FollowPlayerSettings();
    commands_->Handle(ID_SKYLIGHT_MODE, [this] { FlipRostrumMode(); });
    commands_->CheckWith(ID_SKYLIGHT_MODE, [this] { return doc_.RostrumMode; });
    commands_->Handle(ID_CAMERA_PATH, [this] { FlipCameraPath(); });
    // The camera path is checked whenever its colour is anything but -1.
    commands_->CheckWith(ID_CAMERA_PATH, [this] { return stage_->CameraPathColor() != -1; });
    commands_->Handle(ID_CAMERA_RETICLE,
                      [this] { monitor_->SetShowReticle(!monitor_->ShowReticle()); });
    commands_->CheckWith(ID_CAMERA_RETICLE, [this] { return monitor_->ShowReticle(); });
    commands_->Handle(ID_LOCK_SET, [this] { stage_->ToggleLockSet(); });
    commands_->CheckWith(ID_LOCK_SET, [this] { return doc_.LockSet; });
}

// The player keeps its two flags as plain fields; it hears their settings through the window
// that made it.
void CMainFrame::FollowPlayerSettings() {
    ProfileStore& profile = doc_.Profile();
    // The watch handles are kept in watches_ with the window. Each flag becomes true only for the
    // value 1; any other value, 0 included, clears it.
    const auto follow = [&](const IntSetting& setting, bool& flag) {
        watches_.push_back(profile.OnChange(setting, [&flag](int value) { flag = value == 1; }));
    };
    follow(Settings::MoveCamera, player_->MoveCamera);
    follow(Settings::PlayAudio, player_->PlayAudio);
}

void CMainFrame::FlipRostrumMode() {
    // The mode flips through the profile like the other settings; switching also resets the
    // current camera to 0, recentres it and reshows the panel buttons.
    doc_.Profile().Write(Settings::RostrumMode, doc_.RostrumMode ? 0 : 1);
    doc_.CurrentCamera = 0;
    stage_->CenterCamera(true);
    ShowPanelButtons();
    doc_.RedrawViews();
}

void CMainFrame::FlipCameraPath() {
    stage_->ToggleCameraPath();
}

void CMainFrame::WireViewCommands() {
    // Shift changes what keying does to a key already there.
    const auto keyHere = [this] {
        // With Shift held, SetKeyFrame gets true.
        doc_.SetKeyFrame(doc_.CurrentFrame(),
                         QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    };
    commands_->Handle(ID_ADD_KEYFRAME, keyHere);
    commands_->Handle(ID_KEYFRAME_AND_ADVANCE, [this, keyHere] {
        keyHere();
        // The frame advances by (FrameRate + 50) / 100, rounded to the nearest whole frame; a
        // FrameRate of 2997 gives 30.
        doc_.GoToFrame(doc_.CurrentFrame() + (doc_.FrameRate + 50) / 100, true);
    });
    commands_->Handle(ID_TIMELINE_SCALE_DOWN, [this] { timeline_->HalveScale(); });
    commands_->Handle(ID_TIMELINE_SCALE_UP, [this] { timeline_->DoubleScale(); });
    commands_->Handle(ID_TRANSPORT_REVERSE, [this] { player_->SetMode(::Player::Reverse); });
    commands_->Handle(ID_TRANSPORT_STOP, [this] { player_->SetMode(::Player::Stopped); });
    commands_->Handle(ID_TRANSPORT_PLAY, [this] { player_->SetMode(::Player::Play); });
    commands_->Handle(ID_JOG_AMOUNT, [this] { AskJogAmount(*player_, *asker_); });
    commands_->Handle(ID_CENTER_CAMERA, [this] { stage_->CenterCamera(true); });
    commands_->Handle(ID_ENLARGE_STAGE, [this] { stage_->Enlarge(); });
    commands_->Handle(ID_SHRINK_STAGE, [this] { stage_->Shrink(); });
}

void CMainFrame::WireSetAndActorCommands() {
    commands_->Handle(ID_NEW_SET, [this] { doc_.NewSet(); });
    commands_->Handle(ID_OPEN_SET, [this] { doc_.ChooseSet(false); });
    commands_->Handle(ID_APPEND_SET, [this] { doc_.ChooseSet(true); });
    commands_->Handle(ID_SAVE_SET_AS, [this] { doc_.SaveSet(true); });
    commands_->Handle(ID_CUT_PANEL, [this] { doc_.CutPanels(); });
    commands_->Handle(ID_COPY_PANEL, [this] { doc_.CopyPanels(); });
    commands_->Handle(ID_PASTE_PANEL, [this] { doc_.PastePanels(); });
    commands_->EnableWhen(ID_CUT_PANEL, [this] { return doc_.CanCutPanels(); });
    commands_->EnableWhen(ID_PASTE_PANEL, [this] { return doc_.CanPastePanels(); });
    commands_->Handle(ID_ADD_FLOOR_PANEL, [this] { doc_.AddPanel(CDoc::PanelKind::Floor); });
    commands_->Handle(ID_ADD_WALL_PANEL, [this] { doc_.AddPanel(CDoc::PanelKind::Wall); });
    commands_->Handle(ID_ADD_ACTOR, [this] {
        // The actor spans the scene at the current frame; outside any scene nothing is added, but
        // the views still redraw.
        if (Element* scene = doc_.FindSceneAt(doc_.CurrentFrame()))
            doc_.AddElement(ElementKind::Actor, scene->StartFrame, scene->EndFrame);
        doc_.RedrawViews();
    });
    // A sound or a movie starts at the current frame and lasts a second until its file is
    // measured.
    for (const auto& track : {std::pair(ID_ADD_SOUND, ElementKind::Sound),
                              std::pair(ID_ADD_MOVIE, ElementKind::Movie)}) {
        // Each iteration captures its own kind by value.
        commands_->Handle(track.first, [this, kind = track.second] {
            const int32_t start = doc_.CurrentFrame();
            // At frame 100 with a FrameRate of 2400, the element runs to frame 124.
            doc_.AddElement(kind, start, start + (doc_.FrameRate + 50) / 100);
        });
        // Sounds and movies can be added only inside a scene.
        commands_->EnableWhen(track.first,
                              [this] { return doc_.FindSceneAt(doc_.CurrentFrame()) != nullptr; });
    }
    commands_->Handle(ID_DELETE_ACTOR, [this] { doc_.DeleteSelectedElements(); });
    // Enabled only while at least one element is selected.
    commands_->EnableWhen(ID_DELETE_ACTOR, [this] { return doc_.CountSelected() > 0; });
}

void CMainFrame::WireScriptCommands() {
    commands_->Handle(ID_SHOW_SCRIPT, [this] { script_->ToggleShown(); });
    commands_->CheckWith(ID_SHOW_SCRIPT, [this] { return script_->isVisible(); });
    commands_->Handle(ID_ADD_SCRIPT, [this] { AddScript(); });
    // The scheduling program learns nothing of a failed exchange: the user hears it.
    const auto beepFor = [this](bool done) {
        // Information marks a completed exchange and Exclamation a failed one.
        doc_.Prompts().Beep(done ? BeepKind::Information : BeepKind::Exclamation);
    };
    commands_->Handle(ID_GET_SCENE, [this, beepFor] { beepFor(script_->ImportScene()); });
    commands_->Handle(ID_SEND_SCENE, [this, beepFor] { beepFor(script_->ExportScene()); });
}

void CMainFrame::AddScript() {
    // A script needs a scene at the current frame; without one the user hears Exclamation and
    // nothing is added.
    const Element* scene = doc_.FindSceneAt(doc_.CurrentFrame());
    if (!scene) {
        doc_.Prompts().Beep(BeepKind::Exclamation);
        return;
    }
    doc_.AddElement(ElementKind::Script, scene->StartFrame, scene->EndFrame);
    // The script window is opened if hidden so the new script can be seen.
    if (!script_->isVisible())
        script_->ToggleShown();
    doc_.Prompts().Beep(BeepKind::Information);
}

void CMainFrame::WireHelpCommands() {
    commands_->Handle(ID_APP_ABOUT, [this] { ShowAbout(this); });
    commands_->Handle(ID_HELP_FINDER, [this] { ShowUserGuide(this); });
    commands_->Handle(ID_TEST_FRAME_RATE, [this] { player_->TestFrameRateCommand(); });
}

void CMainFrame::ShowPanelButtons() {
    // The wall and floor panel buttons hide in rostrum mode; an id with no action is skipped.
    for (const int id : {ID_ADD_WALL_PANEL, ID_ADD_FLOOR_PANEL})
        if (QAction* action = commands_->Action(id))
            toolbar_->widgetForAction(action)->setVisible(!doc_.RostrumMode);
}

void CMainFrame::BatchRecord(const std::vector<std::string>& shows) {
    batch_->Run(shows);
    // Update runs after Run so the batch command's enabled state follows Running.
    commands_->Update();
}

std::string CMainFrame::RecentFile(int index) const {
    // Slot 0 reads the key "File1"; a missing entry gives an empty string.
    return doc_.Profile().GetProfileString(Settings::RecentFileSection,
                                           "File" + std::to_string(index + 1), "");
}

void CMainFrame::RefreshRecentFiles() {
    for (int i = 0; i < 3; ++i) {
        QAction* action = commands_->Action(kRecentFileIds[i]);
        const QString path = QString::fromStdString(RecentFile(i));
        // An empty list shows one grey "Recent File"; a filled one shows each file by number.
        action->setText(path.isEmpty()
                            ? tr("Recent File")
                            : QString("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        // Slot 0 always shows, as "Recent File" when empty; slots 1 and 2 show only when filled. A
        // path ending in a.shw in slot 1 reads "&2 a.shw", with 2 as its mnemonic.
        action->setVisible(i == 0 || !path.isEmpty());
    }
}

void CMainFrame::ImportScreenplayFrom(const std::optional<std::string>& path) {
    // The stage shows the opened show only when the import succeeds; the commands update either
    // way.
    if (ImportScreenplay(doc_, path))
        stage_->ShowOpened();
    commands_->Update();
}

void CMainFrame::OpenFile(const std::string& path) {
    // Screenplays go through import rather than the document, and this path does not add them to
    // the recent list.
    if (FileTypeOf(path) == FileType::Screenplay) {
        ImportScreenplayFrom(path);
        return;
    }
    // A show too large for the memory left is read into a copy that never replaces the open
    // one: it stays as it was.
    try {
        doc_.OpenDocumentFile(path);
    } catch (const std::bad_alloc&) {
        // The wait cursor is turned off before the message so it does not stay on after the failed
        // open.
        doc_.Prompts().SetWaitCursor(false);
        doc_.Prompts().ShowMessage("Not enough memory");
        return;
    }
    // A path is added to the recent list only if it is a show path the document now holds as
    // ShowPath; any other kind of file leaves the list as it was.
    if (IsShowPath(path) && doc_.ShowPath == path) {
        doc_.AddRecentFile(path);
        stage_->ShowOpened();
    }
    commands_->Update();
}

#pragma once

#include "model/element.h"
#include "model/loaded_show.h"
#include "model/media_hooks.h"
#include "model/stage_camera.h"
#include "model/undo_history.h"
#include "platform/profile_store.h"

#include <cstdint>
#include <string>
#include <vector>

class DocObserver;
class Prompter;

// Where the stage view stands, as far as the document needs it: new actors and panels are put
// in the middle of what the user sees.
struct StageViewGeometry {
    int ClientWidth = 600;    // pixels
    int ClientHeight = 400;   // pixels
    int CenterEastWest = 300; // the view's centre in stage units
    int CenterNorthSouth = 200;
};

// The one open show: its tree of elements under Root, its captions, the settings that shape it,
// and the show-wide current frame. Views observe it through DocObserver; it asks the user
// through a Prompter and reaches pictures, movies, sounds and scripts through their hooks.
class CDoc {
public:
    CDoc(ProfileStore& profile, Prompter& prompter);
    ~CDoc();
    CDoc(const CDoc&) = delete;
    CDoc& operator=(const CDoc&) = delete;

    ProfileStore& Profile() const { return profile_; }
    Prompter& Prompts() const { return prompter_; }
    // Each medium's part, attached on its own; null detaches it.
    void AttachPictures(PictureHooks* hooks) { pictures_.Attach(hooks); }
    void AttachMovies(MovieHooks* hooks) { movies_.Attach(hooks); }
    void AttachSounds(SoundHooks* hooks) { sounds_.Attach(hooks); }
    void AttachScripts(ScriptHooks* hooks) { scripts_.Attach(hooks); }
    // Each medium's part (or one that does nothing), for files loaded again after a dialog
    // changed an element's or a panel's file.
    PictureHooks& Pictures() const { return *pictures_.operator->(); }
    MovieHooks& Movies() const { return *movies_.operator->(); }
    SoundHooks& Sounds() const { return *sounds_.operator->(); }
    ScriptHooks& Scripts() const { return *scripts_.operator->(); }
    void AddObserver(DocObserver* observer);
    void RemoveObserver(DocObserver* observer);

    // ---- the show
    std::string ShowPath;
    bool Modified = false;
    // The show is what could be read of a damaged file: saving it must not replace that file.
    bool Recovered = false;
    std::string ProgramPath;
    std::string PictureFilter;
    Element* CurrentScene = nullptr;
    std::string ProjectFolder;
    std::vector<std::string> Captions;
    std::vector<Panel> PanelClipboard;

    // ---- settings read from the profile at start-up; the flags a command flips (ScaleKeys,
    // Filtering, FeatherActors, ColorKeying, RostrumMode) follow their settings from then on
    bool ScaleKeys = true;
    bool MipMapped = false;
    bool Filtering = true;
    bool FeatherActors = true;
    bool ColorKeying = true;
    float AspectRatio = 0.75f;
    float ReticleRatio = 0.75f;
    int32_t DefaultKeyColor = 0xFF0000;
    int32_t StageUnits = 0;
    int32_t CurrentCamera = 0;
    int32_t Cameras = 1;
    int32_t VTRPort = 0;

    // ---- show-wide values beside the document
    int32_t FrameRate = 3000; // frames per second x 100
    bool RostrumMode = false;
    StageCamera Camera;
    int32_t TimelineScale = 30; // frames per 60 timeline pixels
    StageViewGeometry StageView;
    bool LockSet = false;   // the stage's Lock Set: panels stay as they are
    bool ShiftDown = false; // Shift is held over the stage or the timeline

    // ---- queries
    Element& GetRoot() { return root_; }
    const Element& GetRoot() const { return root_; }
    int SceneCount() const { return root_.ChildCount(); }
    Element* Scene(int index) const { return root_.GetChild(index); }
    // The scene holding a frame (start <= frame < end), remembered as CurrentScene.
    Element* FindSceneAt(int32_t frame);
    // The same scene, for readers that change nothing.
    Element* SceneAt(int32_t frame) const;
    Element* FindSelectedAt(int32_t frame);
    Element* FindKindAt(ElementKind kind, int32_t frame, Element* scene = nullptr);
    int CountSelected() const;
    Element* FirstSelected() const;
    Element* CameraOf(Element* element) const;
    int32_t KeyFrameNear(int32_t frame, bool earlier) const;

    // ---- frame and views
    // The show-wide position every view shows. Only the document changes it: the views and
    // the player ask it to.
    int32_t CurrentFrame() const { return currentFrame_; }
    // Makes a frame with a scene the current one: evaluates it into the elements' State and
    // the stage camera, then tells the observers. Nothing happens at a frame without a scene.
    void GoToFrame(int32_t frame, bool redraw);
    // Moves the position to any frame, one without a scene too, and goes there as GoToFrame
    // does when a scene is there.
    void MoveTo(int32_t frame, bool redraw);
    // Moves the position alone, drawing nothing: for a caller that goes to the frame itself
    // once it has settled where play, a jog or a drag ends.
    void SetCurrentFrame(int32_t frame) { currentFrame_ = frame; }
    void RedrawViews();
    void SetShowTitle(const std::string& path = {});

    // ---- undo
    // The show is about to change: an undo copy of the element, when there is one.
    void SaveUndo(Element* element = nullptr);
    // One action is about to change several elements: one undo step holding a copy of each.
    void SaveUndo(const std::vector<Element*>& elements);
    // Each puts one whole step back, and does nothing at all when there is none.
    void Undo();
    void Redo();
    const UndoHistory& History() const { return history_; }

    // ---- show commands
    void ResetShow(bool makeScene);
    void NewShow();
    Element* NewScene(int32_t length);
    // Edit > Add New Scene: a scene of 300 frames after the last, a change to the show.
    void AddNewScene();
    void DeleteSelectedScenes();
    void DeleteSelectedElements();
    bool AddElement(ElementKind kind, int32_t start, int32_t end, const std::string& file = {});
    void SetKeyFrame(int32_t frame, bool force);
    void ConstantMotionCommand();
    bool SetRange(Element& element, int32_t start, int32_t end, bool scaleKeys, bool absolute,
                  bool recurse);
    bool LocateFile(ElementKind kind, std::string& path);
    // The prompts before the show is closed. False when a save the user said Yes to did not
    // happen (its file chooser cancelled, the file not written): the show must stay open, or
    // the changes would be lost.
    bool CloseDocument();

    // ---- show files
    bool SaveShow();
    bool SaveShowAs();
    bool OpenShow();
    bool LoadShow(const std::string& path);
    // Opens a file the way the command line and dropped files do, by its type: a show, a set
    // for the scene at the current frame, or anything else added to that scene as an actor.
    void OpenDocumentFile(const std::string& path);
    // Writes each changed or unwritten set to its scene's set file.
    void WriteChangedSets();
    // Asks whether to save when labels or paths would not fit the show file; true when there
    // are none.
    bool ConfirmLongPaths();
    // Locates each file a read show names and loads its pictures, sets and scripts.
    void ResolveShowFiles(LoadedShow& show);
    // Puts a show that was read from a file in place of the open one.
    void ReplaceShow(LoadedShow&& show);

    // ---- sets
    bool ReadSetFile(Set& set, std::string path, bool append, bool noLocate);
    bool WriteSetFile(Set& set, const std::string& path);
    bool OpenSet(const std::string& path, Element* scene, bool append, bool noLocate);
    // Set > Open Set / Append Set: a set file the user chooses, for the scene at the current
    // frame.
    void ChooseSet(bool append);
    bool SaveSet(bool askName, Element* scene = nullptr);
    void NewSet();
    enum class PanelKind { Wall, Floor };
    void AddPanel(PanelKind kind);
    void CopyPanels();
    void CutPanels();
    void PastePanels();
    // What Cut Panel and Paste Panel would act on: a selected panel, a filled clipboard.
    bool CanCutPanels();
    bool CanPastePanels();

    // ---- helpers for scenes
    // A camera of the scene over [start, end), with a new scene's first key.
    Element* AddCamera(Element& scene, int32_t start, int32_t end,
                       const std::string& label = "Camera");
    // Gives a scene its four cameras as children 0-3: cameras found later among its children
    // move up, and new ones fill the rest. False when the scene has no room for them.
    bool EnsureCameras(Element& scene) const;
    // The first key of a new scene and of every new camera.
    KeyFrame NewCameraKey() const;
    // Puts a show at the top of the recent-file list in the profile.
    void AddRecentFile(const std::string& path);
    // Remembers the folder of a file the user chose, here and in the profile.
    void SetProjectFolderFrom(const std::string& path);
    // The folder file choosers open in: the last one used, or else the open show's; empty
    // (the working folder) when neither is a folder on this machine.
    std::string DialogFolder() const;

private:
    void ReadSettings();
    // The set the panel commands change: the current scene's, while sets are not locked.
    Set* PanelSet();
    void FollowFlippedSettings();
    std::unique_ptr<Element> MakeCamera(int32_t start, int32_t end, const std::string& label) const;
    void Beep(bool information) const;
    void LoadElementFile(Element& element);
    bool AskSaveChanges(const std::string& name, const char* emptyName);
    // Undo (back) or Redo of one whole step.
    void StepHistory(bool back);
    // Tells the observers when Undo or Redo has become possible or impossible.
    void TellUndoChanged(bool couldUndo, bool couldRedo);

    ProfileStore& profile_;
    Prompter& prompter_;
    AttachedHooks<PictureHooks> pictures_;
    AttachedHooks<MovieHooks> movies_;
    AttachedHooks<SoundHooks> sounds_;
    AttachedHooks<ScriptHooks> scripts_;
    Element root_;
    int32_t currentFrame_ = 0;
    UndoHistory history_;
    std::vector<DocObserver*> observers_;
    std::vector<SettingWatch> watches_;
};

// The window title for a show path: "Kestrel", then " - " and the whole path without the
// file name's extension.
std::string ShowTitle(const std::string& path);

// The name Save As suggests for a show recovered from a damaged file: "NAME-recovered.shw".
std::string RecoveredShowName(const std::string& path);

// "Save changes to " + name + "?", with the word for an empty name.
std::string SaveChangesText(const std::string& name, const char* emptyName);

// Labels and paths the show file and its set files cannot hold whole.
std::vector<std::string> PathsTooLongForShowFile(const CDoc& doc);

// The file-dialog filters.
extern const char* const kPictureFilter;
extern const char* const kShowFilter;
extern const char* const kSetFilter;
extern const char* const kSoundFilter;
extern const char* const kMovieFilter;
extern const char* const kScriptFilter;

/*
 * Reads the settings from the profile when it is built, and profile watches keep the flags a
 * command flips in step from then on. Root's children are scenes, and a scene's children are its
 * cameras and actors; the queries walk that tree. GoToFrame is the path that writes the elements'
 * State and Camera.Key and tells the observers. FindSceneAt also stores CurrentScene, so queries
 * that go through it change that field.
 */
#include "model/doc.h"

#include "model/doc_observer.h"
#include "model/file_types.h"
#include "model/frame_state.h"
#include "model/motion.h"
#include "model/numeric.h"
#include "model/text.h"
#include "platform/profile_store.h"

#include <algorithm>

// Each filter is pairs of "description|patterns", and the list ends with "||".
const char* const kPictureFilter =
    "All Graphics Files |*.bmp;*.tga;*.png;*.gif;*.jpg;*.pcx;*.avi;*.wmf;*.tif|"
    "Windows BMPs (*.bmp)|*.bmp|"
    "JPEG Compressed (*.jpg)|*.jpg|"
    "Portable Network Graphics (*.png)|*.png|"
    "Targa Files (*.tga)|*.tga|"
    "GIF Files (*.gif)|*.gif|"
    "TIF Files (*.tif)|*.tif|"
    "PCX Files (*.pcx)|*.pcx|"
    "Windows Metafile (*.wmf)|*.wmf|"
    "AVI Movie Files (*.avi)|*.avi|"
    "All Files *.*|*.*||";
const char* const kShowFilter = "Show Files (*.shw)|*.shw|All Files *.*|*.*||";
const char* const kSetFilter = "Set Files (*.set)|*.set||";
const char* const kSoundFilter = "Wave Audio Files (*.wav)|*.wav|All Files *.*|*.*||";
const char* const kMovieFilter = "AVI Movie Files (*.avi)|*.avi|All Files *.*|*.*||";
const char* const kScriptFilter =
    "Rich Text Files (*.rtf)|*.rtf|Plain Text Files (*.txt)|*.txt|All Files *.*|*.*||";

std::string SaveChangesText(const std::string& name, const char* emptyName) {
    return "Save changes to " + (name.empty() ? std::string(emptyName) : name) + "?";
}

// Only the extension's length is taken from LowerExtension, so the rest of the path keeps its own
// letter case.
std::string ShowTitle(const std::string& path) {
    if (path.empty())
        return "Kestrel";
    // Letter case is kept: on this system it tells one file from another.
    return "Kestrel - " + path.substr(0, path.size() - LowerExtension(path).size());
}

// The file name without its extension gets the suffix, whatever the case of the old extension.
std::string RecoveredShowName(const std::string& path) {
    const std::string name = FileName(path);
    return name.substr(0, name.size() - LowerExtension(name).size()) + "-recovered.shw";
}

// Root covers frame 0 up to the largest int32_t, so any frame a scene holds is inside it. The
// settings are read before the watches are set up, so the flags start with the stored values.
CDoc::CDoc(ProfileStore& profile, Prompter& prompter) : profile_(profile), prompter_(prompter) {
    root_.SetLabel("Root");
    root_.StartFrame = 0;
    root_.EndFrame = 0x7FFFFFFF;
    ReadSettings();
    FollowFlippedSettings();
    PictureFilter = kPictureFilter;
}

CDoc::~CDoc() = default;

void CDoc::ReadSettings() {
    ProjectFolder = profile_.Get(Settings::ProjectFolder);
    ScaleKeys = profile_.GetFlag(Settings::ScaleKeys);
    MipMapped = profile_.GetFlag(Settings::MipMapped);
    Filtering = profile_.GetFlag(Settings::Filtering);
    FeatherActors = profile_.GetFlag(Settings::FeatherActors);
    ColorKeying = profile_.GetFlag(Settings::ColorKeying);
    // Ratios are stored in ten-thousandths: a stored 7500 gives 0.75.
    AspectRatio = static_cast<float>(profile_.Get(Settings::AspectRatio) / 10000.0);
    ReticleRatio = static_cast<float>(profile_.Get(Settings::ReticleRatio) / 10000.0);
    DefaultKeyColor = profile_.Get(Settings::DefaultKeyColor);
    StageUnits = profile_.Get(Settings::Units);
    Cameras = profile_.Get(Settings::Cameras);
    VTRPort = profile_.Get(Settings::VTRPort);
    RostrumMode = profile_.GetFlag(Settings::RostrumMode);
    FrameRate = profile_.Get(Settings::FrameRate);
    // The Preferences dialog never stores a rate below 1; a damaged file could.
    if (FrameRate < 1)
        FrameRate = Settings::FrameRate.defaultValue;
    // The scale setting depends on the rate, so FrameRate has to be corrected first; the value
    // read is clamped to 15..960.
    TimelineScale = std::clamp(profile_.Get(Settings::TimelineScale(FrameRate)), 15, 960);
}

void CDoc::FollowFlippedSettings() {
    // Each callback holds a reference to a member flag, and its watch is kept in watches_; any
    // positive value turns the flag on.
    const auto follow = [this](const IntSetting& setting, bool& flag) {
        watches_.push_back(profile_.OnChange(setting, [&flag](int value) { flag = value > 0; }));
    };
    follow(Settings::ScaleKeys, ScaleKeys);
    follow(Settings::Filtering, Filtering);
    follow(Settings::FeatherActors, FeatherActors);
    follow(Settings::ColorKeying, ColorKeying);
    follow(Settings::RostrumMode, RostrumMode);
}

void CDoc::AddObserver(DocObserver* observer) {
    observers_.push_back(observer);
}

void CDoc::RemoveObserver(DocObserver* observer) {
    std::erase(observers_, observer);
}

// ---- queries

Element* CDoc::FindSceneAt(int32_t frame) {
    CurrentScene = SceneAt(frame);
    return CurrentScene;
}

// Ranges are half-open and scenes are tried in child order: a frame equal to one scene's EndFrame
// belongs to the next scene.
Element* CDoc::SceneAt(int32_t frame) const {
    for (int i = 0; i < root_.ChildCount(); ++i) {
        Element* scene = root_.GetChild(i);
        if (scene->StartFrame <= frame && frame < scene->EndFrame)
            return scene;
    }
    return nullptr;
}

// Only the scene's direct children are checked; the first selected one wins.
Element* CDoc::FindSelectedAt(int32_t frame) {
    Element* scene = FindSceneAt(frame);
    if (!scene)
        return nullptr;
    for (int i = 0; i < scene->ChildCount(); ++i)
        if (scene->GetChild(i)->Selected())
            return scene->GetChild(i);
    return nullptr;
}

// Children are searched from the last one back, so the latest child of that kind whose range holds
// the frame wins. Passing a scene skips FindSceneAt and leaves CurrentScene as it was.
Element* CDoc::FindKindAt(ElementKind kind, int32_t frame, Element* scene) {
    if (!scene)
        scene = FindSceneAt(frame);
    if (!scene)
        return nullptr;
    for (int i = scene->ChildCount() - 1; i >= 0; --i) {
        Element* child = scene->GetChild(i);
        if (child->Kind() == kind && child->StartFrame <= frame && frame < child->EndFrame)
            return child;
    }
    return nullptr;
}

// Three levels are counted (scenes, their children and their grandchildren), and each selected
// flag adds 1.
int CDoc::CountSelected() const {
    int count = 0;
    for (int s = 0; s < root_.ChildCount(); ++s) {
        const Element* scene = root_.GetChild(s);
        count += scene->Selected();
        for (int c = 0; c < scene->ChildCount(); ++c) {
            const Element* child = scene->GetChild(c);
            count += child->Selected();
            for (int g = 0; g < child->ChildCount(); ++g)
                count += child->GetChild(g)->Selected();
        }
    }
    return count;
}

// Looks only at scenes and their direct children, a scene before its own children, so a selected
// grandchild that CountSelected counts is never returned here.
Element* CDoc::FirstSelected() const {
    for (int s = 0; s < root_.ChildCount(); ++s) {
        Element* scene = root_.GetChild(s);
        if (scene->Selected())
            return scene;
        for (int c = 0; c < scene->ChildCount(); ++c)
            if (scene->GetChild(c)->Selected())
                return scene->GetChild(c);
    }
    return nullptr;
}

// A scene stands for its child at CurrentCamera; anything else, null included, is returned as it
// is.
Element* CDoc::CameraOf(Element* element) const {
    if (element && element->Kind() == ElementKind::Scene)
        return element->GetChild(CurrentCamera);
    return element;
}

// Key frames are relative to the element's StartFrame and are added as int64 before clamping. The
// search wraps around: with keys stored as 0, 10, 20 and a start of 100, earlier from 105 gives
// 100, but earlier from 100 finds nothing below and gives 120.
int32_t CDoc::KeyFrameNear(int32_t frame, bool earlier) const {
    const Element* element = CameraOf(FirstSelected());
    if (!element || element->KeyCount() == 0)
        return frame;
    const auto& keys = element->Keys();
    auto absolute = [&](const KeyFrame& key) {
        return ClampToInt32(int64_t{key.Frame} + element->StartFrame);
    };
    if (earlier) {
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            if (absolute(*key) < frame)
                return absolute(*key);
        return absolute(keys.back());
    }
    for (const KeyFrame& key : keys)
        if (absolute(key) > frame)
            return absolute(key);
    return absolute(keys.front());
}

// ---- frame and views

void CDoc::GoToFrame(int32_t frame, bool redraw) {
    // Without a scene it returns before anything changes, the position included. ChildStates is
    // indexed like the scene's children.
    Element* scene = FindSceneAt(frame);
    if (!scene)
        return;
    currentFrame_ = frame;
    const FrameState state = EvaluateFrame(*this, frame);
    scene->State = state.SceneState;
    for (int i = 0; i < scene->ChildCount(); ++i)
        scene->GetChild(i)->State = state.ChildStates[static_cast<size_t>(i)];
    Camera.Key = state.Camera;
    for (DocObserver* observer : observers_)
        observer->FrameChanged(frame);
    if (redraw)
        RedrawViews();
}

// The position is stored first, so it moves even when GoToFrame finds no scene there.
void CDoc::MoveTo(int32_t frame, bool redraw) {
    currentFrame_ = frame;
    GoToFrame(frame, redraw);
}

void CDoc::RedrawViews() {
    for (DocObserver* observer : observers_)
        observer->RedrawViews();
}

void CDoc::SetShowTitle(const std::string& path) {
    ShowPath = path;
    // An empty path clears ShowPath, and the title becomes "Kestrel".
    const std::string title = ShowTitle(path) + (Recovered ? " (recovered)" : "");
    for (DocObserver* observer : observers_)
        observer->TitleChanged(title);
}

// The observers hear only when CanUndo or CanRedo differs from what the caller saw before its
// change.
void CDoc::TellUndoChanged(bool couldUndo, bool couldRedo) {
    if (history_.CanUndo() == couldUndo && history_.CanRedo() == couldRedo)
        return;
    for (DocObserver* observer : observers_)
        observer->UndoChanged();
}

// ---- building a show

void CDoc::ResetShow(bool makeScene) {
    // These are read before Clear so that TellUndoChanged can compare against them.
    const bool couldUndo = history_.CanUndo(), couldRedo = history_.CanRedo();
    history_.Clear();
    TellUndoChanged(couldUndo, couldRedo);
    currentFrame_ = 0;
    Recovered = false;
    SetShowTitle();
    Captions.clear();
    if (makeScene) {
        // Removes child 0 again and again until Root is empty.
        while (root_.ChildCount() > 0)
            root_.RemoveChild(0);
        NewScene(300);
    }
    pictures_->DeleteTextures();
    Modified = false;
}

KeyFrame CDoc::NewCameraKey() const {
    KeyFrame key;
    // In rostrum mode the camera is set higher (200 rather than 48) and tilted -90.
    key[EastWest] = 200;
    key[NorthSouth] = 200;
    key[UpDown] = RostrumMode ? 200.0f : 48.0f;
    key[Width] = 25;
    if (RostrumMode)
        key[Tilt] = -90;
    return key;
}

// The new scene starts at the latest EndFrame of any scene, or at 0 when there are none: with
// scenes ending at 300 and 600 and a length of 300 it spans 600..900. The label counts scenes
// before the add, so the second scene is "SCENE 2". When Root refuses the scene, null comes back
// before the position moves.
Element* CDoc::NewScene(int32_t length) {
    int32_t start = 0;
    for (int i = 0; i < root_.ChildCount(); ++i)
        start = std::max(start, root_.GetChild(i)->EndFrame);
    const int32_t end = ClampToInt32(int64_t{start} + length);
    auto owned =
        MakeElement(ElementKind::Scene, start, end, "SCENE " + std::to_string(SceneCount() + 1));
    KeyFrame key = NewCameraKey();
    owned->AddKey(key, 0);
    Element* scene = owned.get();
    if (!root_.AddChild(std::move(owned), false))
        return nullptr;
    currentFrame_ = start;
    for (int i = 0; i < 4; ++i)
        AddCamera(*scene, start, end);
    return scene;
}

std::unique_ptr<Element> CDoc::MakeCamera(int32_t start, int32_t end,
                                          const std::string& label) const {
    auto camera = MakeElement(ElementKind::Camera, start, end, label);
    KeyFrame key = NewCameraKey();
    camera->AddKey(key, 0);
    camera->KeyColor = DefaultKeyColor;
    return camera;
}

Element* CDoc::AddCamera(Element& scene, int32_t start, int32_t end, const std::string& label) {
    auto owned = MakeCamera(start, end, label);
    Element* camera = owned.get();
    if (!scene.AddChild(std::move(owned), false))
        return nullptr;
    EvaluateElement(*camera, start);
    return camera;
}

// For each slot that is not a camera, the next camera after it moves up, or else a new one is
// made. Children [Camera, Actor, Camera] become [Camera, Camera, Actor], then two new cameras go
// in at 2 and 3, and the Actor ends up at 4.
bool CDoc::EnsureCameras(Element& scene) const {
    constexpr int kSceneCameras = 4;
    for (int slot = 0; slot < kSceneCameras; ++slot) {
        const Element* child = scene.GetChild(slot);
        if (child && child->Kind() == ElementKind::Camera)
            continue;
        int later = slot + 1;
        while (later < scene.ChildCount() && scene.GetChild(later)->Kind() != ElementKind::Camera)
            ++later;
        auto camera = later < scene.ChildCount()
                          ? scene.TakeChild(later)
                          : MakeCamera(scene.StartFrame, scene.EndFrame, "Camera");
        if (!scene.InsertChild(slot, std::move(camera)))
            return false;
    }
    return true;
}

// When the file had no captions, the old show's captions stay. CurrentScene is cleared because it
// pointed at a scene that is no longer under Root.
void CDoc::ReplaceShow(LoadedShow&& show) {
    while (root_.ChildCount() > 0)
        root_.RemoveChild(0);
    for (auto& scene : show.Scenes)
        root_.AddChild(std::move(scene), false);
    if (show.HasCaptions)
        Captions = std::move(show.Captions);
    CurrentScene = nullptr;
}

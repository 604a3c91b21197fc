/*
 * Carries out the document's editing commands: undo and redo through history_, adding and deleting
 * scenes and elements, keying the current frame, changing an element's frame range, finding
 * missing files and closing the show. Most commands record an undo step with SaveUndo before they
 * change the element tree under root_, and then call RedrawViews. The Modified flag marks an
 * unsaved change, and CloseDocument reads it to decide what to offer to save. Questions, beeps and
 * file choosers go through prompter_, and the project folder is stored in profile_.
 */
#include "model/doc.h"

#include "model/motion.h"
#include "model/numeric.h"
#include "model/text.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <filesystem>

namespace {

// DeleteSelectedElements never removes a scene's children below this index.
constexpr int kSceneCameras = 4;
// Constant Motion walks the camera's whole path, up to a day of frames.
constexpr int32_t kConstantMotionEnd = 2592000;

// An empty path is false without touching the filesystem. The error_code overload turns a failing
// check into false instead of an exception.
bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// A folder and a file name joined, whichever separator the folder ends with.
std::string JoinPath(const std::string& folder, const std::string& name) {
    // A folder with no separator gets "/" added, because find_last_of then returns npos. For
    // example, "shows" and "a.bmp" give "shows/a.bmp", while "C:" gives "C:a.bmp". An empty folder
    // gives the name alone.
    if (folder.empty() || folder.find_last_of("\\:/") == folder.size() - 1)
        return folder + name;
    return folder + "/" + name;
}

} // namespace

void CDoc::Beep(bool information) const {
    prompter_.Beep(information ? BeepKind::Information : BeepKind::Exclamation);
}

// Sets ProjectFolder and also writes it to the profile. LocateFile looks for missing files in this
// folder.
void CDoc::SetProjectFolderFrom(const std::string& path) {
    ProjectFolder = FolderOf(path);
    profile_.Write(Settings::ProjectFolder, ProjectFolder);
}

// Returns the first of the project folder and the show's folder that exists as a directory, or an
// empty string when neither does. The error_code overload turns an unreadable path into "not a
// directory" instead of an exception.
std::string CDoc::DialogFolder() const {
    // The profile's folder may come from another system (the default is "\\"), and a chooser
    // shows a folder it cannot enter as the file name.
    for (const std::string& folder : {ProjectFolder, FolderOf(ShowPath)}) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error))
            return folder;
    }
    return {};
}

// Returns true only on a yes answer. Callers then save, and they stop if that save fails.
bool CDoc::AskSaveChanges(const std::string& name, const char* emptyName) {
    return prompter_.AskYesNo(SaveChangesText(name, emptyName));
}

// ---- undo

void CDoc::SaveUndo(Element* element) {
    SaveUndo(std::vector<Element*>{element});
}

// Undo and redo availability is read before the save, so TellUndoChanged can compare it with the
// state afterwards. Every saved step marks the show modified.
void CDoc::SaveUndo(const std::vector<Element*>& elements) {
    Modified = true;
    const bool couldUndo = history_.CanUndo(), couldRedo = history_.CanRedo();
    history_.SaveUndo(elements);
    TellUndoChanged(couldUndo, couldRedo);
}

void CDoc::Undo() {
    StepHistory(true);
}

void CDoc::Redo() {
    StepHistory(false);
}

// With nothing to undo or redo the frame is not evaluated again: a pose moved on the stage and
// not yet keyed stays where it was put.
void CDoc::StepHistory(bool back) {
    // Availability is read before the step, for the same comparison in TellUndoChanged.
    const bool couldUndo = history_.CanUndo(), couldRedo = history_.CanRedo();
    if (!(back ? couldUndo : couldRedo))
        return;
    // history_ puts the saved state back into root_ and returns the elements it changed.
    const std::vector<Element*> changed = back ? history_.Undo(root_) : history_.Redo(root_);
    TellUndoChanged(couldUndo, couldRedo);
    if (changed.empty())
        return;
    // What was put back differs from what is saved, sets included, until it is saved again.
    Modified = true;
    for (Element* element : changed)
        if (Set* set = element->GetSet())
            set->Modified = true;
    // Evaluating the current frame again makes the restored keys show on the stage.
    GoToFrame(currentFrame_, false);
    RedrawViews();
}

// ---- shows and scenes

void CDoc::AddNewScene() {
    SaveUndo();
    NewScene(300);
    RedrawViews();
}

void CDoc::NewShow() {
    // The question is asked only when there are unsaved changes. A "no" keeps the current show.
    if (Modified && !prompter_.AskYesNo("Are you sure?"))
        return;
    ResetShow(true);
    GoToFrame(0, true);
}

void CDoc::DeleteSelectedScenes() {
    SaveUndo();
    // Removes children from the end backwards, so the indices of children not yet visited do not
    // shift. CurrentScene is cleared because it may point to a removed scene.
    for (int i = root_.ChildCount() - 1; i >= 0; --i)
        if (root_.GetChild(i)->Selected())
            root_.RemoveChild(i);
    CurrentScene = nullptr;
    Beep(true);
    RedrawViews();
}

void CDoc::DeleteSelectedElements() {
    // The undo step is recorded before the scene lookup, so a call with no scene at the current
    // frame still marks the show modified.
    SaveUndo();
    Element* scene = FindSceneAt(currentFrame_);
    if (!scene) {
        Beep(false);
        return;
    }
    // The scene's own four cameras stay, selected or not: every scene works through them.
    for (int i = scene->ChildCount() - 1; i >= kSceneCameras; --i)
        if (scene->GetChild(i)->Selected())
            scene->RemoveChild(i);
    Beep(true);
    RedrawViews();
}

// Fails when no scene contains start, or when start lies less than 8 frames before the scene's
// end. For example, with an end of 300, start 292 is accepted and 293 is rejected. The int64_t
// arithmetic keeps End - 8 from overflowing. Cameras start from NewCameraKey; every other kind
// starts from the stage view's centre and records an undo step.
bool CDoc::AddElement(ElementKind kind, int32_t start, int32_t end, const std::string& file) {
    Element* scene = FindSceneAt(start);
    if (!scene || int64_t{start} > int64_t{scene->EndFrame} - 8)
        return false;
    // Remembered so that a failed actor can put the flag back.
    const bool wasModified = Modified;
    KeyFrame key = NewCameraKey();
    if (kind != ElementKind::Camera) {
        key = KeyFrame{};
        // It stands in the middle of what the stage shows, wherever the view is scrolled.
        key[EastWest] = static_cast<float>(StageView.CenterEastWest);
        key[NorthSouth] = static_cast<float>(StageView.CenterNorthSouth);
        // The size follows the view's height, with integer division before the conversion. For
        // example, a ClientHeight of 480 gives a width of 120 and a height of 80.
        key[Width] = static_cast<float>(StageView.ClientHeight / 4);
        key[Height] = static_cast<float>(StageView.ClientHeight / 6);
        SaveUndo();
    }
    auto owned = MakeElement(kind, start, end);
    Element* element = owned.get();
    // When the scene refuses the child, the undo step above has already been saved.
    if (!scene->AddChild(std::move(owned), false))
        return false;
    // The first key goes in at index 0 with a tolerance of 0.
    element->AddKey(key, 0);
    element->KeyColor = DefaultKeyColor;

    // Opens a chooser in DialogFolder with the given filter. It returns an empty optional when the
    // user cancels.
    auto ask = [&](const char* filter) {
        return prompter_.AskOpenFile({filter, DialogFolder(), {}, {}, false});
    };
    auto setFile = [&](const std::string& path) {
        element->SetFilePath(path);
        element->SetLabel(FileTitle(path));
    };
    switch (kind) {
    case ElementKind::Actor: {
        // A file passed in is used as given, without a chooser. Only a path chosen in the chooser
        // updates the project folder.
        const auto path = file.empty() ? ask(PictureFilter.c_str()) : std::optional(file);
        if (path) {
            element->SetFilePath(*path);
            if (!pictures_->LoadActorPicture(*element, true)) {
                // A picture that cannot be shown leaves no actor behind: the reader has said why.
                scene->RemoveChild(scene->IndexOf(element));
                // Puts back the Modified value from before the call, which the non-camera SaveUndo
                // had set.
                Modified = wasModified;
                return false;
            }
            element->SetLabel(FileTitle(*path));
            if (file.empty())
                SetProjectFolderFrom(*path);
        }
        break;
    }
    case ElementKind::Sound:
    case ElementKind::Movie: {
        const bool sound = kind == ElementKind::Sound;
        if (const auto path = ask(sound ? kSoundFilter : kMovieFilter)) {
            // The length is counted in frames at FrameRate. When no length comes back, EndFrame
            // stays as it was given.
            const auto length = sound ? sounds_->SoundLength(*path, FrameRate)
                                      : movies_->MovieLength(*path, FrameRate);
            if (length)
                element->EndFrame = ClampToInt32(int64_t{element->StartFrame} + *length);
            setFile(*path);
        }
        break;
    }
    case ElementKind::Script:
        if (const auto path = ask(kScriptFilter)) {
            // The element takes the path whatever LoadScript returns.
            scripts_->LoadScript(*path);
            setFile(*path);
        }
        break;
    case ElementKind::Camera:
        // A camera's file argument becomes its label.
        element->SetLabel(file);
        break;
    case ElementKind::Scene:
        break;
    }
    if (RostrumMode && kind != ElementKind::Camera) {
        KeyFrame first;
        element->GetKey(0, first);
        // Moves the first key so its east-west and north-south values are half its width and
        // height. For example, a width of 120 and a height of 80 give 60 and 40.
        first[EastWest] = first[Width] / 2;
        first[NorthSouth] = first[Height] / 2;
        element->SetKey(0, first);
    }
    element->SetSelected(true);
    // Evaluating at start makes State match the new key before the views redraw.
    EvaluateElement(*element, start);
    RedrawViews();
    return true;
}

void CDoc::SetKeyFrame(int32_t frame, bool force) {
    // The tolerance passed to AddKey scales with the timeline. For example, a TimelineScale of 40
    // gives 5 frames.
    const int32_t tolerance = TimelineScale / 8;
    Element* scene = FindSceneAt(frame);
    if (!scene) {
        Beep(false);
        return;
    }
    bool added = false;
    if (Element* camera = CameraOf(scene)) {
        SaveUndo(camera);
        // The camera is keyed when its working key differs from its evaluated State, or when the
        // scene is selected and force is set.
        if (!StatesEqual(Camera.Key, camera->State) || (scene->Selected() && force)) {
            // Also moves the document's current frame: a key asked for in the first 5 frames lands
            // on frame 0.
            if (currentFrame_ < 5)
                currentFrame_ = 0;
            KeyFrame key = Camera.Key;
            // Key frames count from the element's own start. The int64_t subtraction is clamped
            // back into int32_t.
            key.Frame = ClampToInt32(int64_t{currentFrame_} - camera->StartFrame);
            added |= camera->AddKey(key, tolerance);
        }
    }
    for (int i = 0; i < scene->ChildCount(); ++i) {
        Element& element = *scene->GetChild(i);
        if (element.Kind() == ElementKind::Camera)
            continue;
        // State before evaluation is the pose on the stage, perhaps moved by hand. EvaluateElement
        // recomputes it from the keys, so any difference means the pose was moved, and the key
        // records the kept pose.
        const KeyFrame kept = element.State;
        EvaluateElement(element, currentFrame_);
        if (!StatesEqual(kept, element.State) || (element.Selected() && force)) {
            KeyFrame key = kept;
            key.Frame = ClampToInt32(int64_t{currentFrame_} - element.StartFrame);
            added |= element.AddKey(key, tolerance);
        }
    }
    // Nothing is beeped or redrawn when no key was added.
    if (added) {
        Beep(true);
        GoToFrame(currentFrame_, false);
        RedrawViews();
    }
}

void CDoc::ConstantMotionCommand() {
    SaveUndo();
    Element* scene = nullptr;
    // In rostrum mode the target is the scene at the current frame. Otherwise it is the first
    // selected top-level scene.
    if (RostrumMode) {
        scene = FindSceneAt(currentFrame_);
    } else {
        for (int i = 0; i < root_.ChildCount() && !scene; ++i)
            if (root_.GetChild(i)->Selected())
                scene = root_.GetChild(i);
    }
    Element* camera = CameraOf(scene);
    if (!camera) {
        Beep(false);
        RedrawViews();
        return;
    }
    // Runs the camera's motion from frame 0 to kConstantMotionEnd.
    ConstantMotion(*camera, 0, kConstantMotionEnd);
    Beep(true);
    RedrawViews();
}

// With absolute set, a start or end of -1 keeps the current value. Without it, start and end are
// offsets added to the current frames. For example, an element at 100..200 with start 10 and end
// -20 becomes 110..180. The result is clamped into the parent, swapped if reversed, and rejected
// if it has zero length.
bool CDoc::SetRange(Element& element, int32_t start, int32_t end, bool scaleKeys, bool absolute,
                    bool recurse) {
    const Element* parent = element.Parent();
    if (!parent)
        return false;
    int64_t from = start == -1 ? element.StartFrame : start;
    int64_t to = end == -1 ? element.EndFrame : end;
    if (!absolute) {
        from = int64_t{start} + element.StartFrame;
        to = int64_t{end} + element.EndFrame;
    }
    // Movable is checked after the bounds are worked out but before anything changes.
    if (!element.Movable())
        return false;
    // For example, a parent spanning 0..300 turns a requested end of 350 into 300.
    from = std::min<int64_t>(std::max<int64_t>(from, parent->StartFrame), parent->EndFrame);
    to = std::min<int64_t>(std::max<int64_t>(to, parent->StartFrame), parent->EndFrame);
    if (from > to)
        std::swap(from, to);
    if (from == to)
        return false;
    const int64_t oldLength = int64_t{element.EndFrame} - element.StartFrame;
    // Keys are stretched from the old length to the new one only when the length actually changes.
    if (scaleKeys && to - from != oldLength)
        element.ScaleKeys(ClampToInt32(oldLength), ClampToInt32(to - from));
    // Both values fit int32_t because they lie within the parent's frames.
    element.StartFrame = static_cast<int32_t>(from);
    element.EndFrame = static_cast<int32_t>(to);
    if (recurse)
        for (int i = 0; i < element.ChildCount(); ++i)
            SetRange(*element.GetChild(i), start, end, scaleKeys, absolute, recurse);
    return true;
}

// Checks the path as given, then the same file name in ProjectFolder, then asks the user. The path
// is left pointing into ProjectFolder even when the file is not found there. Returns false only
// when the user declines to look.
bool CDoc::LocateFile(ElementKind kind, std::string& path) {
    if (FileExists(path))
        return true;
    path = JoinPath(ProjectFolder, FileName(path));
    if (FileExists(path))
        return true;
    prompter_.SetStatusText("Looking for: " + path);
    if (!prompter_.AskFindMissingFile(path)) {
        prompter_.SetStatusText({});
        return false;
    }
    // Kinds not listed below keep the all-files filter and no default extension.
    FileDialogOptions options{"All Files *.*|*.*||", DialogFolder(), {}, {}, false};
    switch (kind) {
    case ElementKind::Actor:
        options.defaultExtension = "bmp";
        options.filter = PictureFilter;
        break;
    case ElementKind::Movie:
        options.defaultExtension = "avi";
        options.filter = kMovieFilter;
        break;
    case ElementKind::Sound:
        options.defaultExtension = "wav";
        options.filter = kSoundFilter;
        break;
    case ElementKind::Scene:
        options.defaultExtension = "set";
        options.filter = "Set Files (*.set)|*.set|All Files *.*|*.*||";
        break;
    default:
        break;
    }
    // Cancelling the chooser counts as found: the element keeps the path in the project folder,
    // so the show still names the file for a later session that can reach it.
    if (const auto chosen = prompter_.AskOpenFile(options)) {
        // A chosen file changes the path the element stores, so the show counts as changed.
        Modified = true;
        SetProjectFolderFrom(*chosen);
        path = *chosen;
    }
    prompter_.SetStatusText({});
    return true;
}

// Offers to save changed sets first, then the show, then the script. A "no" moves on to the next;
// a save that was asked for and failed returns false, which keeps the document open.
bool CDoc::CloseDocument() {
    for (int i = 0; i < root_.ChildCount(); ++i) {
        Element* scene = root_.GetChild(i);
        const Set* set = scene->GetSet();
        // A set with a file of its own is saved to it; only a new one asks where.
        if (set && set->Modified && AskSaveChanges(set->Name(), "Set File") &&
            !SaveSet(scene->FilePath().empty(), scene))
            return false;
    }
    if (Modified && AskSaveChanges(ShowPath, "Show File") && !SaveShow())
        return false;
    if (scripts_->ScriptChanged() && AskSaveChanges(scripts_->ScriptPath(), "Script File") &&
        !scripts_->SaveScript())
        return false;
    return true;
}

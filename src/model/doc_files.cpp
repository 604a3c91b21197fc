/*
 * Saves, opens and loads shows, and loads the files that a loaded show refers to. SaveShow goes
 * through SaveShowAs when there is no usable path or the show was recovered. For the .shw format
 * it asks about names too long to store, and writes changed sets after the show. OpenShow and
 * LoadShow read a show, and ResolveShowFiles then walks the loaded scenes, loading each element's
 * file and its inline panel pictures. Every successful save or open puts the path at the top of
 * the recent-file list in the profile.
 */
#include "model/doc.h"

#include "model/code_page.h"
#include "model/file_types.h"
#include "model/show_files.h"
#include "model/text.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

namespace {

// Measures the text as TextForFile converts it for the file, so the limit counts stored bytes, not
// characters.
bool TooLongForShowFile(const std::string& text) {
    return TextForFile(text).size() > kMaxNameBytes;
}

// Collects, over the element and all its descendants, every label, file path and set panel picture
// path that is too long. Duplicates are kept.
void CollectLongNames(const Element& element, std::vector<std::string>& names) {
    for (const std::string* text : {&element.Label(), &element.FilePath()})
        if (TooLongForShowFile(*text))
            names.push_back(*text);
    if (const Set* set = element.GetSet())
        for (const Panel& panel : set->Panels)
            if (TooLongForShowFile(panel.PicturePath))
                names.push_back(panel.PicturePath);
    for (int i = 0; i < element.ChildCount(); ++i)
        CollectLongNames(*element.GetChild(i), names);
}

} // namespace

std::vector<std::string> PathsTooLongForShowFile(const CDoc& doc) {
    std::vector<std::string> paths;
    CollectLongNames(doc.GetRoot(), paths);
    return paths;
}

// Returns true without asking when nothing is too long. Otherwise the user's yes or no decides.
bool CDoc::ConfirmLongPaths() {
    const std::vector<std::string> paths = PathsTooLongForShowFile(*this);
    if (paths.empty())
        return true;
    std::string text = "These names and file paths are longer than a show file can hold (128 "
                       "bytes) and would be cut:\n";
    for (const std::string& path : paths)
        text += path + "\n";
    return prompter_.AskYesNo(text + "Save anyway?");
}

bool CDoc::SaveShow() {
    // A path shorter than 4 characters, such as an empty one, or a recovered show, goes through
    // Save As.
    if (ShowPath.size() < 4 || Recovered)
        return SaveShowAs();
    if (ShowFileTypeOf(ShowPath) == ShowFileType::Shw && !ConfirmLongPaths())
        return false;
    std::string error;
    if (!SaveShowFile(ShowPath, *this, error)) {
        prompter_.ShowMessage("Couldn't write file");
        return false;
    }
    // The show counts as saved before the sets are written. A set that fails to write shows its
    // own message but does not change the result.
    Modified = false;
    if (ShowFileTypeOf(ShowPath) == ShowFileType::Shw)
        WriteChangedSets();
    AddRecentFile(ShowPath);
    return true;
}

void CDoc::AddRecentFile(const std::string& path) {
    // The new path goes first, followed by the stored entries File1..FileN, skipping empty ones
    // and the same path. resize then drops the oldest or pads with empty strings. For example,
    // with 4 slots holding A,B,C,D, adding C gives C,A,B,D.
    std::vector<std::string> files{path};
    for (int i = 1; i <= Settings::RecentFileCount; ++i) {
        const std::string key = "File" + std::to_string(i);
        const std::string file =
            profile_.GetProfileString(Settings::RecentFileSection, key, "", kMaxPathBytes);
        if (!file.empty() && file != path)
            files.push_back(file);
    }
    files.resize(Settings::RecentFileCount);
    for (int i = 0; i < Settings::RecentFileCount; ++i)
        profile_.WriteProfileString(Settings::RecentFileSection, "File" + std::to_string(i + 1),
                                    files[static_cast<size_t>(i)]);
}

void CDoc::WriteChangedSets() {
    for (int i = 0; i < root_.ChildCount(); ++i) {
        Element* scene = root_.GetChild(i);
        Set* set = scene->GetSet();
        // Writes only sets that are changed or never written and that have a file to go to. Sets
        // without a file path are skipped.
        if (set && (set->Modified || set->Unwritten) && !scene->FilePath().empty())
            WriteSetFile(*set, scene->FilePath());
    }
}

bool CDoc::SaveShowAs() {
    // A recovered show is offered a name of its own beside the damaged file, which stays as it
    // is for whatever else can still read it.
    const auto path = Recovered
                          ? prompter_.AskSaveFile({kShowFilter, FolderOf(ShowPath),
                                                   RecoveredShowName(ShowPath), "shw", true})
                          : prompter_.AskSaveFile({kShowFilter, DialogFolder(), {}, "shw", true});
    if (!path)
        return false;
    // Recovered is cleared first, so SaveShow does not send the save back here.
    Recovered = false;
    SetShowTitle(*path);
    return SaveShow();
}

bool CDoc::OpenShow() {
    // A save asked for that did not happen keeps the open show.
    if (Modified && AskSaveChanges(ShowPath, "Show File") && !SaveShow())
        return false;
    const auto path = prompter_.AskOpenFile({kShowFilter, DialogFolder(), {}, {}, false});
    // A cancelled choice keeps the open show, still marked changed if it was.
    if (!path)
        return false;
    // Cleared before loading, so LoadShow does not ask about saving a second time. The path enters
    // the recent list even if the load then fails.
    Modified = false;
    AddRecentFile(*path);
    return LoadShow(*path);
}

bool CDoc::LoadShow(const std::string& path) {
    // The result of this save is ignored: the load goes ahead either way.
    if (Modified && AskSaveChanges(ShowPath, "Show File"))
        SaveShow();
    std::string error;
    if (!LoadShowFile(path, *this, error)) {
        prompter_.ShowMessage("Couldn't read file");
        return false;
    }
    // The project folder moves only after a successful read.
    SetProjectFolderFrom(path);
    return true;
}

void CDoc::OpenDocumentFile(const std::string& path) {
    const FileType type = FileTypeOf(path);
    // Other file types need a scene at the current frame. A set file opens into that scene; any
    // other file is added as an actor spanning the scene. The view goes to frame 0 and beeps
    // information whether or not anything was opened.
    if (type == FileType::Show || type == FileType::JsonShow) {
        LoadShow(path);
    } else if (Element* scene = FindSceneAt(currentFrame_)) {
        if (type == FileType::Set)
            Modified = OpenSet(path, scene, false, false) || Modified;
        else
            AddElement(ElementKind::Actor, scene->StartFrame, scene->EndFrame, path);
    }
    GoToFrame(0, true);
    prompter_.Beep(BeepKind::Information);
}

void CDoc::LoadElementFile(Element& element) {
    // A scene whose set came inline has nothing to read from its set file.
    const bool inlineSet = element.Kind() == ElementKind::Scene && element.GetSet();
    // An element whose file path has an empty file title is skipped.
    if (FileTitle(element.FilePath()).empty() || inlineSet)
        return;
    std::string path = element.FilePath();
    // The located path is stored whether or not LocateFile found the file.
    LocateFile(element.Kind(), path);
    element.SetFilePath(path);
    switch (element.Kind()) {
    case ElementKind::Actor:
        pictures_->LoadActorPicture(element, false);
        break;
    case ElementKind::Scene:
        OpenSet(path, &element, false, false);
        break;
    case ElementKind::Script:
        scripts_->LoadScript(path);
        break;
    default:
        break;
    }
}

void CDoc::ResolveShowFiles(LoadedShow& show) {
    // Depth first, in the order the show file lists the elements.
    std::vector<Element*> pending;
    // Pushing the scenes in reverse makes the stack pop the first scene first. Children are pushed
    // in reverse for the same reason.
    for (auto it = show.Scenes.rbegin(); it != show.Scenes.rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        // Read before LoadElementFile, because OpenSet there can create a set for a scene with a
        // set file. That set's panel pictures are already loaded while reading, so they are not
        // loaded again below.
        const bool inlineSet = element->GetSet() != nullptr;
        LoadElementFile(*element);
        if (inlineSet)
            for (Panel& panel : element->GetSet()->Panels)
                if (panel.PicturePath.size() > 4)
                    pictures_->LoadPanelPicture(panel);
        for (int i = element->ChildCount() - 1; i >= 0; --i)
            pending.push_back(element->GetChild(i));
    }
}

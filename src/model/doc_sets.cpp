/*
 * Reads and writes set files, attaches sets to scenes, builds new panels, and copies, cuts and
 * pastes selected panels through PanelClipboard. A Set's Modified and Unwritten flags tell
 * WriteChangedSets and CloseDocument which sets still need saving, and WriteSetFile clears them.
 * The panel clipboard commands work only on the set that PanelSet returns, which is null while
 * LockSet is on.
 */
#include "model/doc.h"

#include "model/set_file.h"
#include "model/show_files.h"
#include "model/world_units.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <algorithm>

// Takes the path by value, so the located path does not change the caller's copy. A file that
// decodes with no damage but is not whole still clears the set when append is false and names it,
// but adds no panels and returns false.
bool CDoc::ReadSetFile(Set& set, std::string path, bool append, bool noLocate) {
    if (!noLocate)
        LocateFile(ElementKind::Scene, path);
    std::string bytes, error;
    if (!ReadWholeFile(path, kMaxSetFileBytes, bytes, error))
        return false;
    std::vector<Panel> panels;
    std::string damage;
    const bool whole = DecodeSetFile(bytes, panels, damage);
    // A damaged file is not a set: the set stays as it was, and nothing in it is looked for.
    if (!damage.empty()) {
        prompter_.ShowMessage(path + ": this is not a set file, or it is damaged (" + damage +
                              ").");
        return false;
    }
    if (!append)
        set.ClearSet();
    set.SetName(path);
    if (!whole)
        return false;
    // The set starts unchanged and becomes changed when a picture path is relocated, so the new
    // path gets written out.
    set.Modified = false;
    for (Panel& read : panels) {
        Panel& panel = *set.AppendPanel(read);
        // A picture path of 4 bytes or fewer counts as no picture.
        if (panel.PicturePath.size() <= 4)
            continue;
        if (!noLocate) {
            std::string picture = panel.PicturePath;
            LocateFile(ElementKind::Actor, picture);
            if (picture != panel.PicturePath) {
                panel.PicturePath = picture;
                set.Modified = true;
            }
        }
        pictures_->LoadPanelPicture(panel);
    }
    return true;
}

bool CDoc::WriteSetFile(Set& set, const std::string& path) {
    // On failure the set's name and flags stay as they were.
    if (!WriteFileAtomically(path, EncodeSetFile(set))) {
        prompter_.ShowMessage("Couldn't write SET file");
        return false;
    }
    set.SetName(path);
    set.Modified = false;
    set.Unwritten = false;
    return true;
}

// An empty path asks for a file, and a chosen file updates the project folder. A null scene
// returns false, after the chooser has run. Returns true whenever a read was attempted, whatever
// ReadSetFile returned.
bool CDoc::OpenSet(const std::string& path, Element* scene, bool append, bool noLocate) {
    std::string chosen = path;
    if (chosen.empty()) {
        const auto picked = prompter_.AskOpenFile({kSetFilter, DialogFolder(), {}, {}, false});
        if (!picked)
            return false;
        chosen = *picked;
        SetProjectFolderFrom(chosen);
    }
    if (!scene)
        return false;
    prompter_.SetWaitCursor(true);
    if (!scene->GetSet())
        scene->SetSet(std::make_unique<Set>());
    ReadSetFile(*scene->GetSet(), chosen, append, noLocate);
    // The scene takes the set's name, which ReadSetFile sets to the located path unless the file
    // was damaged.
    scene->SetFilePath(scene->GetSet()->Name());
    prompter_.SetWaitCursor(false);
    return true;
}

void CDoc::ChooseSet(bool append) {
    // The scene now names the chosen file, or holds its panels too: the show has changed.
    if (OpenSet({}, FindSceneAt(currentFrame_), append, false))
        Modified = true;
    RedrawViews();
}

// Defaults to the scene at the current frame. A scene that already has a file is written there
// unless askName is set; otherwise the chooser opens on the current file.
bool CDoc::SaveSet(bool askName, Element* scene) {
    if (!scene)
        scene = FindSceneAt(currentFrame_);
    if (!scene || !scene->GetSet())
        return false;
    Set& set = *scene->GetSet();
    if (!scene->FilePath().empty() && !askName)
        return WriteSetFile(set, scene->FilePath());
    const auto path =
        prompter_.AskSaveFile({kSetFilter, DialogFolder(), scene->FilePath(), "set", true});
    if (!path)
        return false;
    // The show names its sets' files: a set saved under a new name changes the show.
    if (*path != scene->FilePath())
        Modified = true;
    scene->SetFilePath(*path);
    return WriteSetFile(set, *path);
}

void CDoc::NewSet() {
    Element* scene = FindSceneAt(currentFrame_);
    if (!scene || !scene->GetSet() || !prompter_.AskYesNo("Are you sure?"))
        return;
    SaveUndo(scene); // the show no longer names the set's file
    // The Set object stays attached to the scene, now empty.
    scene->GetSet()->ClearSet();
    scene->SetFilePath({});
    RedrawViews();
}

void CDoc::AddPanel(PanelKind kind) {
    Element* scene = FindSceneAt(currentFrame_);
    if (!scene)
        return;
    SaveUndo(scene);
    if (!scene->GetSet())
        scene->SetSet(std::make_unique<Set>());
    Set& set = *scene->GetSet();
    // Deselecting the other panels leaves only the new one selected.
    set.SelectAllPanels(false);

    // A square of 96 stage units in the middle of the stage view: standing on the floor for a
    // wall, lying on it for a floor panel.
    const double cx = StageView.CenterEastWest;
    const double cz = StageView.CenterNorthSouth;
    const auto sceneX = [](double eastWest) {
        return static_cast<float>(WorldUnits::SceneX(eastWest));
    };
    const auto sceneZ = [](double northSouth) {
        return static_cast<float>(WorldUnits::SceneZ(northSouth));
    };
    // The panel spans 48 stage units on each side of the view's centre, east to west.
    const float x1 = sceneX(cx - 48), x2 = sceneX(cx + 48);
    Panel panel;
    const float xs[4] = {x1, x2, x2, x1};
    std::copy(xs, xs + 4, panel.X);
    if (kind == PanelKind::Wall) {
        // A wall runs from a height of 0.48 down to 0, at the centre's north-south position.
        const float ys[4] = {0.48f, 0.48f, 0, 0};
        std::copy(ys, ys + 4, panel.Y);
        std::fill(panel.Z, panel.Z + 4, sceneZ(cz));
    } else {
        const float z1 = sceneZ(cz - 48), z2 = sceneZ(cz + 48);
        const float zs[4] = {z1, z1, z2, z2};
        std::copy(zs, zs + 4, panel.Z);
    }
    panel.Color = 255;
    panel.Selected = 1;
    panel.TextureRef = -1;
    panel.KeyColor = DefaultKeyColor;
    // The panel is added even without a picture. The project folder moves only when the picture
    // loads.
    if (const auto picture =
            prompter_.AskOpenFile({PictureFilter, DialogFolder(), {}, {}, false})) {
        panel.PicturePath = *picture;
        if (pictures_->LoadPanelPicture(panel))
            SetProjectFolderFrom(*picture);
    }
    set.AppendPanel(panel);
    set.Modified = true;
    RedrawViews();
}

// Every panel clipboard command goes through this check.
Set* CDoc::PanelSet() {
    Element* scene = FindSceneAt(currentFrame_);
    if (LockSet || !scene)
        return nullptr;
    return scene->GetSet();
}

void CDoc::CopyPanels() {
    Set* set = PanelSet();
    if (!set)
        return;
    // Replaced even when nothing is selected, which leaves the clipboard empty.
    PanelClipboard.clear();
    for (const Panel& panel : set->Panels)
        if (panel.Selected)
            PanelClipboard.push_back(panel);
}

void CDoc::CutPanels() {
    Set* set = PanelSet();
    if (!set)
        return;
    CopyPanels();
    // Deletes from the end backwards, so the indices of panels not yet visited stay valid.
    for (int i = set->PanelCount() - 1; i >= 0; --i)
        if (set->Panels[static_cast<size_t>(i)].Selected)
            set->DeletePanel(i);
    RedrawViews();
}

bool CDoc::CanCutPanels() {
    const Set* set = PanelSet();
    return set && std::any_of(set->Panels.begin(), set->Panels.end(),
                              [](const Panel& panel) { return panel.Selected != 0; });
}

bool CDoc::CanPastePanels() {
    return PanelSet() && !PanelClipboard.empty();
}

void CDoc::PastePanels() {
    if (!CanPastePanels())
        return;
    Set& set = *PanelSet();
    set.SelectAllPanels(false);
    // Copies only ever hold selected panels, so after the deselection the pasted panels are the
    // only ones selected.
    for (const Panel& panel : PanelClipboard)
        set.AppendPanel(panel);
    set.Modified = true;
    RedrawViews();
}

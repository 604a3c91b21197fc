/*
 * Keeps a set's panel list and name: names and picture paths are cut to kMaxPathBytes, only
 * deleting a panel marks the set Modified, and clearing drops both flags and the name.
 */
#include "model/set.h"

#include "model/text.h"

void Set::SetName(const std::string& path) {
    name_ = CutText(path, kMaxPathBytes);
}

void Set::ClearSet() {
    Panels.clear();
    Modified = false;
    Unwritten = false;
    name_.clear();
}

// The pointer is into Panels, so a later append or delete can move it.
Panel* Set::AppendPanel(const Panel& panel) {
    Panels.push_back(panel);
    Panels.back().PicturePath = CutText(panel.PicturePath, kMaxPathBytes);
    return &Panels.back();
}

bool Set::DeletePanel(int index) {
    if (index < 0 || index >= PanelCount())
        return false;
    Panels.erase(Panels.begin() + index);
    Modified = true;
    return true;
}

void Set::SelectAllPanels(bool selected) {
    for (auto& panel : Panels)
        panel.Selected = selected ? 1 : 0;
}

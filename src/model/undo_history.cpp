#include "model/undo_history.h"

#include <algorithm>

namespace {

// Whether the element is still in the tree under root. The pointer may be stale, so it is only
// compared, never followed, until it is found in the tree.
bool InTree(const Element& root, const Element* element, uint64_t id) {
    if (&root == element)
        return root.Id() == id;
    for (int i = 0; i < root.ChildCount(); ++i)
        if (InTree(*root.GetChild(i), element, id))
            return true;
    return false;
}

} // namespace

UndoHistory::UndoHistory() = default;

void UndoHistory::Clear() {
    for (Snapshot& slot : slots_)
        slot = Snapshot{};
    undoIndex_ = -1;
    undoCount_ = 0;
    redo_.clear();
}

void UndoHistory::Take(Snapshot& snapshot, Element& element) {
    snapshot.copy->CopyFrom(element);
    snapshot.target = &element;
    snapshot.targetId = element.Id();
    snapshot.children.clear();
    snapshot.childIds.clear();
    for (int i = 0; i < element.ChildCount(); ++i) {
        snapshot.children.push_back(element.GetChild(i));
        snapshot.childIds.push_back(element.GetChild(i)->Id());
    }
}

void UndoHistory::SaveUndo(Element& element) {
    undoIndex_ = (undoIndex_ + 1) % kSlots;
    Take(slots_[static_cast<size_t>(undoIndex_)], element);
    undoCount_ = std::min(undoCount_ + 1, kMaxSteps);
    redo_.clear();
}

bool UndoHistory::CanApply(const Snapshot& snapshot, Element& root) {
    if (!snapshot.target || !InTree(root, snapshot.target, snapshot.targetId))
        return false;
    for (size_t i = 0; i < snapshot.children.size(); ++i) {
        const Element* child = snapshot.children[i];
        if (snapshot.target->IndexOf(child) < 0 || child->Id() != snapshot.childIds[i])
            return false;
    }
    return true;
}

void UndoHistory::Apply(const Snapshot& snapshot) {
    Element& target = *snapshot.target;
    target.CopyFrom(*snapshot.copy);
    // The children listed go back into their old order; any added since keep their places
    // after them.
    for (int i = 0; i < static_cast<int>(snapshot.children.size()); ++i) {
        const int at = target.IndexOf(snapshot.children[static_cast<size_t>(i)]);
        if (at != i)
            target.InsertChild(i, target.TakeChild(at));
    }
}

Element* UndoHistory::Undo(Element& root) {
    if (undoCount_ == 0)
        return nullptr;
    const int slot = undoIndex_;
    Snapshot& snapshot = slots_[static_cast<size_t>(slot)];
    Element* changed = nullptr;
    if (CanApply(snapshot, root)) {
        RedoStep step{Snapshot{}, slot};
        Take(step.state, *snapshot.target);
        Apply(snapshot);
        redo_.push_back(std::move(step));
        changed = snapshot.target;
    }
    --undoIndex_;
    if (undoIndex_ < 0)
        undoIndex_ = undoCount_ >= 2 ? kSlots - 1 : 0;
    undoCount_ = std::max(undoCount_ - 1, 0);
    return changed;
}

Element* UndoHistory::Redo(Element& root) {
    if (redo_.empty())
        return nullptr;
    RedoStep step = std::move(redo_.back());
    redo_.pop_back();
    if (!CanApply(step.state, root))
        return nullptr;
    Apply(step.state);
    undoIndex_ = step.slot;
    undoCount_ = std::min(undoCount_ + 1, kMaxSteps);
    return step.state.target;
}

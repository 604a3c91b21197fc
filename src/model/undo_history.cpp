/*
 * Keeps a ring of undo steps, each a list of snapshots holding an element's copied state, its
 * address, its id and its children. SaveUndo writes a step into the next slot and empties the redo
 * stack. Undo applies the newest slot to elements still found under the given root, pushes what
 * they replaced onto the redo stack with the slot number, and moves the index back without
 * clearing the slot. Redo reapplies the top redo step and points the index at that slot again.
 */
#include "model/undo_history.h"

#include <algorithm>

namespace {

// Whether the element is still in the tree under root. The pointer may be stale, so it is only
// compared, never followed, until it is found in the tree.
bool InTree(const Element& root, const Element* element, uint64_t id) {
    // A matching address alone could belong to a new element that reuses freed memory, so the id
    // must match too.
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
    for (Step& slot : slots_)
        slot.clear();
    // Starting below zero puts the first saved step in slot 0.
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
    SaveUndo(std::vector<Element*>{&element});
}

void UndoHistory::SaveUndo(const std::vector<Element*>& elements) {
    Step step;
    for (Element* element : elements) {
        const bool taken = std::any_of(step.begin(), step.end(), [&](const Snapshot& snapshot) {
            return snapshot.target == element;
        });
        // Null pointers are skipped, and an element listed twice gets only one snapshot.
        if (!element || taken)
            continue;
        Take(step.emplace_back(), *element);
    }
    if (step.empty())
        return;
    undoIndex_ = (undoIndex_ + 1) % kSlots;
    slots_[static_cast<size_t>(undoIndex_)] = std::move(step);
    // Past kMaxSteps the count stays capped while the slots are reused in ring order.
    undoCount_ = std::min(undoCount_ + 1, kMaxSteps);
    redo_.clear();
}

bool UndoHistory::CanApply(const Snapshot& snapshot, Element& root) {
    if (!snapshot.target || !InTree(root, snapshot.target, snapshot.targetId))
        return false;
    for (size_t i = 0; i < snapshot.children.size(); ++i) {
        const Element* child = snapshot.children[i];
        // Each recorded child must still belong to the target with its old id, because Apply looks
        // up each one to move it.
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
        // For example, with saved children A, B and current children B, C, A: A is found at 2 and
        // moved to 0, giving A, B, C, and B is already at 1.
        const int at = target.IndexOf(snapshot.children[static_cast<size_t>(i)]);
        if (at != i)
            target.InsertChild(i, target.TakeChild(at));
    }
}

UndoHistory::Step UndoHistory::ApplyStep(const Step& step, Element& root) {
    Step replaced;
    for (auto snapshot = step.rbegin(); snapshot != step.rend(); ++snapshot) {
        if (!CanApply(*snapshot, root))
            continue;
        // The current state is taken before applying, so the returned step can put back what this
        // one overwrites.
        Take(replaced.emplace_back(), *snapshot->target);
        Apply(*snapshot);
    }
    return replaced;
}

std::vector<Element*> UndoHistory::Targets(const Step& step) {
    std::vector<Element*> targets;
    for (const Snapshot& snapshot : step)
        targets.push_back(snapshot.target);
    return targets;
}

std::vector<Element*> UndoHistory::Undo(Element& root) {
    if (undoCount_ == 0)
        return {};
    const int slot = undoIndex_;
    Step replaced = ApplyStep(slots_[static_cast<size_t>(slot)], root);
    std::vector<Element*> changed = Targets(replaced);
    if (!changed.empty())
        redo_.push_back(RedoStep{std::move(replaced), slot});
    --undoIndex_;
    if (undoIndex_ < 0)
        undoIndex_ = undoCount_ >= 2 ? kSlots - 1 : 0;
    undoCount_ = std::max(undoCount_ - 1, 0);
    return changed;
}

std::vector<Element*> UndoHistory::Redo(Element& root) {
    if (redo_.empty())
        return {};
    RedoStep step = std::move(redo_.back());
    redo_.pop_back();
    std::vector<Element*> changed = Targets(ApplyStep(step.state, root));
    // When nothing could be applied, the redo step is dropped and the undo index and count stay as
    // they were.
    if (changed.empty())
        return {};
    undoIndex_ = step.slot;
    undoCount_ = std::min(undoCount_ + 1, kMaxSteps);
    return changed;
}

#pragma once

#include "model/element.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The undo ring: up to 16 copies of elements as they were before a change. An undo step puts
// one element back (its fields, keys, set and the order of its children). Each step undone can
// be redone. A copy whose element, or one of whose children, has left the tree since is never
// applied: that step is dropped.
class UndoHistory {
public:
    static constexpr int kSlots = 16;
    static constexpr int kMaxSteps = 15;

    UndoHistory();

    void Clear();
    // Records the element's present state before it changes.
    void SaveUndo(Element& element);
    // Each returns the element it changed, or null when there was nothing to apply.
    Element* Undo(Element& root);
    Element* Redo(Element& root);

    int UndoIndex() const { return undoIndex_; }
    int UndoCount() const { return undoCount_; }
    int RedoCount() const { return static_cast<int>(redo_.size()); }

private:
    struct Snapshot {
        std::unique_ptr<Element> copy = std::make_unique<Element>();
        Element* target = nullptr;
        uint64_t targetId = 0;
        std::vector<Element*> children;
        std::vector<uint64_t> childIds;
    };

    static void Take(Snapshot& snapshot, Element& element);
    static bool CanApply(const Snapshot& snapshot, Element& root);
    static void Apply(const Snapshot& snapshot);

    std::array<Snapshot, kSlots> slots_;
    int undoIndex_ = -1;
    int undoCount_ = 0;
    // What each undone step replaced, newest last, with the slot it came from.
    struct RedoStep {
        Snapshot state;
        int slot;
    };
    std::vector<RedoStep> redo_;
};

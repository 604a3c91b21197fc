#pragma once

#include "model/element.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The undo ring: up to 16 steps, each holding copies of elements as they were before one user
// action changed them (a drag of five bars is one step of five copies). An undo step puts its
// elements back (their fields, keys, set and the order of their children); each step undone can
// be redone whole. A copy whose element, or one of whose children, has left the tree since is
// never applied: the step puts back only the others, and a step with none left is dropped.
class UndoHistory {
public:
    static constexpr int kSlots = 16;
    static constexpr int kMaxSteps = 15;

    UndoHistory();

    void Clear();
    // Records the element's present state before it changes, as a step of its own.
    void SaveUndo(Element& element);
    // Records the present state of every element listed (nulls skipped, each element once) as
    // one step, before one action changes them all. Nothing listed, no step.
    void SaveUndo(const std::vector<Element*>& elements);
    // Each returns the elements it put back, none when it changed nothing; a step is used up
    // even when none of its copies could still be applied.
    std::vector<Element*> Undo(Element& root);
    std::vector<Element*> Redo(Element& root);

    bool CanUndo() const { return undoCount_ > 0; }
    bool CanRedo() const { return !redo_.empty(); }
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
    // The copies one action took, in the order taken.
    using Step = std::vector<Snapshot>;

    static void Take(Snapshot& snapshot, Element& element);
    static bool CanApply(const Snapshot& snapshot, Element& root);
    static void Apply(const Snapshot& snapshot);
    // Puts back every copy of the step that can be applied, newest first, and returns the
    // elements' states they replaced (empty when none could be).
    static Step ApplyStep(const Step& step, Element& root);
    static std::vector<Element*> Targets(const Step& step);

    std::array<Step, kSlots> slots_;
    int undoIndex_ = -1;
    int undoCount_ = 0;
    // What each undone step replaced, newest last, with the slot it came from.
    struct RedoStep {
        Step state;
        int slot;
    };
    std::vector<RedoStep> redo_;
};

/*
 * Implements the show's element tree: each Element owns its children, its keyframes and an
 * optional set, while a raw parent pointer links each child back up. Tree edits go through
 * InsertChild and TakeChild, which keep the parent pointer of every child in step with the
 * children list. Keys hold frames relative to StartFrame, and AddKey and NormalizeKeys keep them
 * sorted, their holds clipped and their frames inside the element's length. The kind, the SpeedUp
 * mode and StraightPath share one packed KindWord, which SetKind and SetSpeedUp rewrite without
 * touching the other bits.
 */
#include "model/element.h"

#include "model/numeric.h"
#include "model/text.h"

#include <atomic>
#include <cstdlib>
#include <utility>

namespace {
// Atomic, so elements made on different threads still get distinct ids; the first element gets 1.
std::atomic<uint64_t> nextElementId{1};
} // namespace

// The id is taken here and CopyFrom never copies it, so a copy keeps an id of its own.
Element::Element() : id_(nextElementId++) {}
Element::~Element() = default;

std::unique_ptr<Element> MakeElement(ElementKind kind, int32_t start, int32_t end,
                                     const std::string& label) {
    // The label goes through SetLabel, so it is cut the same way as any later label.
    auto element = std::make_unique<Element>();
    element->SetKind(kind);
    element->StartFrame = start;
    element->EndFrame = end;
    element->SetLabel(label);
    return element;
}

void Element::SetKind(ElementKind kind) {
    // Only bits 0-7 are replaced; the SpeedUp, StraightPath and other bits of the word stay as
    // they were.
    KindWord = (KindWord & ~KindWordBits::KindMask) | static_cast<uint32_t>(kind);
}

uint8_t Element::SpeedUp() const {
    // Packs the word's bits 8-12 into the speed byte: a word of 0x1302 gives mode 3 and
    // StraightPath, so the byte is 0x13.
    const auto mode = (KindWord & KindWordBits::SpeedUpMask) >> KindWordBits::SpeedUpShift;
    const bool straight = KindWord & KindWordBits::StraightPath;
    return static_cast<uint8_t>(mode | (straight ? kStraightPathBit : 0u));
}

void Element::SetSpeedUp(uint8_t speedByte) {
    // Only the mode and StraightPath bits are cleared, so the kind and bits 13-31 survive; bits
    // 5-7 of the byte are dropped.
    KindWord &= ~(KindWordBits::SpeedUpMask | KindWordBits::StraightPath);
    KindWord |= (static_cast<uint32_t>(speedByte & 0x0F) << KindWordBits::SpeedUpShift);
    if (speedByte & kStraightPathBit)
        KindWord |= KindWordBits::StraightPath;
}

void Element::SetSelected(bool selected) {
    Flags = selected ? (Flags | SelectedFlag) : (Flags & ~SelectedFlag);
}

void Element::SetLabel(const std::string& text) {
    // Labels are passed through CutCharacters and paths through CutText with kMaxPathBytes, so
    // stored text may be shorter than the text given.
    label_ = CutCharacters(text);
}
void Element::SetFilePath(const std::string& text) {
    filePath_ = CutText(text, kMaxPathBytes);
}
void Element::SetSet(std::unique_ptr<Set> set) {
    set_ = std::move(set);
}

// ---- tree

Element* Element::GetChild(int index) const {
    // Out-of-range indexes, negative ones included, give null rather than failing.
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

bool Element::AddChild(std::unique_ptr<Element> child, bool inheritRange) {
    // The range is copied before the insert, so it changes even when the insert is refused and the
    // child is then destroyed with the argument.
    if (inheritRange) {
        child->StartFrame = StartFrame;
        child->EndFrame = EndFrame;
    }
    return InsertChild(ChildCount(), std::move(child));
}

bool Element::InsertChild(int index, std::unique_ptr<Element> child) {
    // An index equal to ChildCount appends; a refused child is destroyed when the argument goes
    // out of scope.
    if (!child || ChildCount() >= kMaxChildren || index < 0 || index > ChildCount())
        return false;
    // Only here and in TakeChild is parent_ set, which keeps it matching the list that owns the
    // child.
    child->parent_ = this;
    children_.insert(children_.begin() + index, std::move(child));
    return true;
}

bool Element::RemoveChild(int index) {
    if (index < 0 || index >= ChildCount())
        return false;
    // Erasing the unique_ptr destroys the child and its whole subtree.
    children_.erase(children_.begin() + index);
    return true;
}

std::unique_ptr<Element> Element::TakeChild(int index) {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    auto child = std::move(children_[static_cast<size_t>(index)]);
    children_.erase(children_.begin() + index);
    // The taken child no longer has a parent, so RemoveFromParent on it does nothing until it is
    // inserted again.
    child->parent_ = nullptr;
    return child;
}

void Element::RemoveFromParent() {
    // The parent owns this element, so this call deletes it; nothing may touch the element after
    // it returns.
    if (parent_)
        parent_->RemoveChild(parent_->IndexOf(this));
}

int Element::IndexOf(const Element* child) const {
    for (int i = 0; i < ChildCount(); ++i)
        if (children_[static_cast<size_t>(i)].get() == child)
            return i;
    return -1;
}

// Depth-first in show-file order, this element first; the first match wins when labels repeat.
Element* Element::FindByLabel(const std::string& text) {
    if (label_ == text)
        return this;
    for (auto& child : children_)
        if (Element* found = child->FindByLabel(text))
            return found;
    return nullptr;
}

bool Element::MoveChildBefore(Element* child, Element* target) {
    const int from = IndexOf(child);
    // IndexOf gives -1 for null or for an element that is not a child here, so both are refused.
    if (!child || from < 0)
        return false;
    const ElementKind kind = child->Kind();
    if (kind != ElementKind::Actor && kind != ElementKind::Script && kind != ElementKind::Camera)
        return false;
    // The target's index is looked up after the child is taken out, so inserting at it lands just
    // before the target whether the child came from above or below it.
    auto moving = TakeChild(from);
    int to = ChildCount();
    // A Scene target sends the child to index 3; a Sound or Movie target, a null one or one that
    // is not a child leaves it at the end, and the clamp below keeps 3 within the list.
    if (target && target->Kind() == ElementKind::Scene)
        to = 3;
    else if (target && target->Kind() != ElementKind::Sound && target->Kind() != ElementKind::Movie)
        to = IndexOf(target) >= 0 ? IndexOf(target) : ChildCount();
    if (to > ChildCount())
        to = ChildCount();
    return InsertChild(to, std::move(moving));
}

void Element::CopyFrom(const Element& other) {
    if (&other == this)
        return;
    // Every field is copied except the id, the parent and the children.
    Reserved = other.Reserved;
    StartFrame = other.StartFrame;
    EndFrame = other.EndFrame;
    Flags = other.Flags;
    KindWord = other.KindWord;
    State = other.State;
    Aspect = other.Aspect;
    TextureRef = other.TextureRef;
    KeyColor = other.KeyColor;
    ImageWidth = other.ImageWidth;
    // The picture is shared with the other element, not duplicated.
    Picture = other.Picture;
    label_ = other.label_;
    filePath_ = other.filePath_;
    keys_ = other.keys_;
    // The set is deep-copied through CopySet, so the two elements never share one.
    set_ = other.set_ ? other.set_->CopySet() : nullptr;
}

// ---- keys

bool Element::GetKey(int index, KeyFrame& key) const {
    if (index < 0 || index >= KeyCount())
        return false;
    key = keys_[static_cast<size_t>(index)];
    return true;
}

bool Element::SetKey(int index, const KeyFrame& key) {
    if (index < 0 || index >= KeyCount())
        return false;
    keys_[static_cast<size_t>(index)] = key;
    return true;
}

int Element::FindKey(int32_t absoluteFrame, int32_t tolerance) const {
    // Keys are relative to StartFrame; 64-bit arithmetic keeps the difference from overflowing.
    // With StartFrame 100, frame 130 and tolerance 2, a key at 28 matches, since |28 - 30| = 2.
    const int64_t relative = int64_t{absoluteFrame} - StartFrame;
    for (int i = 0; i < KeyCount(); ++i)
        if (std::llabs(keys_[static_cast<size_t>(i)].Frame - relative) <= tolerance)
            return i;
    return -1;
}

bool Element::AddKey(KeyFrame& key, int32_t tolerance) {
    // key.Frame is relative, so a negative frame or one at EndFrame or beyond is refused.
    const int64_t absolute = int64_t{key.Frame} + StartFrame;
    if (absolute < StartFrame || absolute >= EndFrame)
        return false;
    const int existing = FindKey(static_cast<int32_t>(absolute), tolerance);
    if (existing >= 0) {
        // A key within tolerance of an existing one replaces it on the existing frame, and the
        // caller's key is updated to that frame; the order is unchanged, so no sort is needed.
        key.Frame = keys_[static_cast<size_t>(existing)].Frame;
        keys_[static_cast<size_t>(existing)] = key;
        return true;
    }
    // The limit applies only to new keys; replacing never grows the list.
    if (KeyCount() >= kMaxKeys)
        return false;
    keys_.push_back(key);
    NormalizeKeys();
    return true;
}

bool Element::DeleteKey(int index) {
    // The first key anchors the element at its start and is never deleted.
    if (index < 1 || index >= KeyCount())
        return false;
    keys_.erase(keys_.begin() + index);
    return true;
}

void Element::NormalizeKeys() {
    // A selection sort: keys on equal frames come out in a fixed order, so a show saved,
    // read and saved again is the same file.
    const size_t n = keys_.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        size_t smallest = i;
        for (size_t j = i + 1; j < n; ++j)
            if (keys_[j].Frame < keys_[smallest].Frame)
                smallest = j;
        if (smallest != i)
            std::swap(keys_[i], keys_[smallest]);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        KeyFrame& key = keys_[i];
        const int64_t next = keys_[i + 1].Frame;
        // A Hold of -1 is left alone; a hold reaching the next key is cut to end on it: a key at
        // 10 holding 20 with the next at 25 gets 15. The new hold is no larger than the old, so it
        // fits int16_t.
        if (key.Hold >= 0 && int64_t{key.Frame} + key.Hold >= next)
            key.Hold = static_cast<int16_t>(next - key.Frame);
    }
    const int64_t length = int64_t{EndFrame} - StartFrame;
    // Keys past the element's length are dropped; a key exactly at the length stays.
    std::erase_if(keys_, [length](const KeyFrame& key) { return key.Frame > length; });
}

void Element::ScaleKeys(int32_t oldLength, int32_t newLength) {
    if (keys_.empty() || oldLength == newLength)
        return;
    // f is old/new at float precision; dividing by it maps frames to the new length.
    const double f = static_cast<float>(static_cast<double>(oldLength) / newLength);
    // Key 0 is skipped, so the anchor key keeps its frame.
    for (size_t i = 1; i < keys_.size(); ++i) {
        KeyFrame& key = keys_[i];
        // Holds of 0 and -1 ("All") are kept. With old 100 and new 200, f is 0.5 and a key at 30
        // becomes 30 / 0.5 + 0.5, truncated to 60.
        if (key.Hold > 0)
            key.Hold = TruncTo<int16_t>(key.Hold / f + 0.5);
        key.Frame = TruncTo<int32_t>(key.Frame / f + 0.5);
    }
}

bool Element::ReplaceKeys(std::vector<KeyFrame> keys) {
    // The keys are taken in the given order; nothing here sorts or clips them.
    if (keys.size() > static_cast<size_t>(kMaxKeys))
        return false;
    keys_ = std::move(keys);
    return true;
}

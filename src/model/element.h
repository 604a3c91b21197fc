#pragma once

#include "model/element_kind.h"
#include "model/keyframe.h"
#include "model/set.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A picture an element keeps for itself (a tiled rostrum picture). The imaging part owns what
// it is; the model only needs its size.
class ElementPicture {
public:
    virtual ~ElementPicture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

// One node of the show: the root, a scene, a camera, an actor, a sound, a movie or a script.
// Every kind shares this record; the kind is a field. An element owns its children, its keys
// and (for a scene) its set.
class Element {
public:
    // The array limits of the show file: child and key counts are 16-bit there.
    static constexpr int kMaxChildren = 32767;
    static constexpr int kMaxKeys = 585; // 585 keys of 56 bytes fill a 16-bit byte count

    // Flags bits.
    static constexpr uint16_t SelectedFlag = 0x1;
    static constexpr uint16_t MovableFlag = 0x2;

    Element();
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // Plain fields, as stored in the show file or used at run time.
    int32_t Reserved = 0;
    int32_t StartFrame = 0;
    int32_t EndFrame = 0;
    uint16_t Flags = MovableFlag;
    uint32_t KindWord = static_cast<uint32_t>(ElementKind::Scene);
    KeyFrame State;          // values at the current frame; the stage edits it while dragging
    float Aspect = 1.0f;     // picture height / width
    int32_t TextureRef = -1; // -1 until a picture is loaded into a texture
    int32_t KeyColor = -1;   // COLORREF of the transparent colour; -1 "Use Alpha"
    int16_t ImageWidth = 0;
    // Shared with the element's undo copies, so a picture lives as long as anything refers to it.
    std::shared_ptr<ElementPicture> Picture;

    // Unique for the run: tells an element from a later one at the same address.
    uint64_t Id() const { return id_; }

    ElementKind Kind() const { return static_cast<ElementKind>(KindWord & KindWordBits::KindMask); }
    void SetKind(ElementKind kind);
    // The speed byte: the SpeedUp mode in bits 0-3 and StraightPath as bit 4.
    uint8_t SpeedUp() const;
    void SetSpeedUp(uint8_t speedByte);

    bool Selected() const { return Flags & SelectedFlag; }
    void SetSelected(bool selected);
    bool Movable() const { return Flags & MovableFlag; }

    const std::string& Label() const { return label_; }
    const std::string& FilePath() const { return filePath_; }
    void SetLabel(const std::string& text);
    void SetFilePath(const std::string& text);

    Set* GetSet() const { return set_.get(); }
    void SetSet(std::unique_ptr<Set> set);

    // Tree.
    Element* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Element* GetChild(int index) const;
    bool AddChild(std::unique_ptr<Element> child, bool inheritRange);
    bool InsertChild(int index, std::unique_ptr<Element> child);
    bool RemoveChild(int index);
    // Takes a child out of the tree without deleting it.
    std::unique_ptr<Element> TakeChild(int index);
    void RemoveFromParent();
    int IndexOf(const Element* child) const;
    Element* FindByLabel(const std::string& text);
    bool MoveChildBefore(Element* child, Element* target);
    // Takes the other element's own content: every field, its keys and a copy of its set.
    // Children, parent and tree position stay this element's own.
    void CopyFrom(const Element& other);

    // Keys, always sorted by Frame.
    int KeyCount() const { return static_cast<int>(keys_.size()); }
    const std::vector<KeyFrame>& Keys() const { return keys_; }
    bool GetKey(int index, KeyFrame& key) const;
    bool SetKey(int index, const KeyFrame& key);
    int FindKey(int32_t absoluteFrame, int32_t tolerance) const;
    bool AddKey(KeyFrame& key, int32_t tolerance);
    bool DeleteKey(int index);
    void NormalizeKeys();
    void ScaleKeys(int32_t oldLength, int32_t newLength);
    // Replaces all keys at once (readers and the undo history); refuses more than kMaxKeys.
    bool ReplaceKeys(std::vector<KeyFrame> keys);

private:
    uint64_t id_;
    std::string label_;
    std::string filePath_;
    Element* parent_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    std::vector<KeyFrame> keys_;
    std::unique_ptr<Set> set_;
};

// A new element of a kind with the defaults every new record gets.
std::unique_ptr<Element> MakeElement(ElementKind kind, int32_t start = 0, int32_t end = 0,
                                     const std::string& label = {});

// Calls `visit` for the element and everything below it, in the order of the show file.
template <typename Visit> void ForEachElement(Element& element, Visit visit) {
    visit(element);
    for (int i = 0; i < element.ChildCount(); ++i)
        ForEachElement(*element.GetChild(i), visit);
}

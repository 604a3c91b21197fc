/*
 * Tests Element, the node of the show tree, on its own: record defaults, the speed byte packed
 * into KindWord, adding, replacing, limiting, normalising and scaling keys, label and path limits,
 * child reordering, tree links and copying. Key frames are stored relative to the element's start,
 * as the AddKey and FindKey checks show. Frames reads whole key orders back so they can be
 * compared at once.
 */
#include "model/element.h"

#include <gtest/gtest.h>

namespace {

// Builds a key at a frame, with an optional hold and east-west value; everything else is left
// default.
KeyFrame Key(int32_t frame, int16_t hold = 0, float eastWest = 0) {
    KeyFrame key;
    key.Frame = frame;
    key.Hold = hold;
    key[EastWest] = eastWest;
    return key;
}

// The frames of the element's keys, in stored order.
std::vector<int32_t> Frames(const Element& element) {
    std::vector<int32_t> frames;
    for (const KeyFrame& key : element.Keys())
        frames.push_back(key.Frame);
    return frames;
}

} // namespace

TEST(Element, NewRecordDefaults) {
    const auto element = MakeElement(ElementKind::Actor);
    // New elements have Flags 2, which Movable() reports true, no selection, key color -1 and
    // aspect 1. A bare Element's KindWord is 4 before any SetKind.
    EXPECT_EQ(element->Flags, 2);
    EXPECT_TRUE(element->Movable());
    EXPECT_FALSE(element->Selected());
    EXPECT_EQ(element->KeyColor, -1);
    EXPECT_EQ(element->Aspect, 1.0f);
    EXPECT_EQ(element->KeyCount(), 0);
    EXPECT_EQ(Element().KindWord, 4u);
}

TEST(Element, SpeedByteLivesInTheKindWord) {
    Element element;
    element.SetKind(ElementKind::Camera);
    element.SetSpeedUp(Linear | kStraightPathBit);
    // The speed byte sits above the kind byte: Camera stays in the low byte while the speed reads
    // back as 0x13. A new speed replaces the old one whole.
    EXPECT_EQ(element.KindWord, 0x1306u);
    EXPECT_EQ(element.SpeedUp(), 0x13);
    element.SetSpeedUp(SlowIn);
    EXPECT_EQ(element.KindWord, 0x0206u);
    EXPECT_EQ(element.Kind(), ElementKind::Camera);
}

TEST(Element, AddKeyStaysInsideTheRange) {
    auto element = MakeElement(ElementKind::Actor, 100, 400);
    // The element spans 100-400, so relative key frames run 0-299. Keys are kept sorted whatever
    // order they arrive in.
    KeyFrame atEnd = Key(300);
    EXPECT_FALSE(element->AddKey(atEnd, 0)) << "a key on the last frame is refused";
    KeyFrame beforeEnd = Key(299);
    EXPECT_TRUE(element->AddKey(beforeEnd, 0));
    KeyFrame before = Key(-1);
    EXPECT_FALSE(element->AddKey(before, 0));
    KeyFrame first = Key(0);
    EXPECT_TRUE(element->AddKey(first, 0));
    EXPECT_EQ(Frames(*element), (std::vector<int32_t>{0, 299}));
    EXPECT_EQ(element->FindKey(399, 0), 1) << "FindKey takes an absolute frame";
}

TEST(Element, AddKeyWithinToleranceReplacesTheKey) {
    auto element = MakeElement(ElementKind::Actor, 0, 300);
    KeyFrame a = Key(0), b = Key(100, 0, 5.0f);
    element->AddKey(a, 0);
    element->AddKey(b, 0);
    KeyFrame near = Key(103, 0, 9.0f);
    // 103 is within the tolerance of 3 from the key at 100, so its values overwrite that key.
    EXPECT_TRUE(element->AddKey(near, 3));
    EXPECT_EQ(near.Frame, 100) << "the caller's key takes the existing frame";
    EXPECT_EQ(element->KeyCount(), 2);
    EXPECT_EQ(element->Keys()[1][EastWest], 9.0f);
    EXPECT_EQ(element->Keys()[1].Frame, 100);
}

TEST(Element, KeyAndChildLimitsRefuseRatherThanOverflow) {
    auto element = MakeElement(ElementKind::Actor, 0, 10000);
    // Frames 0 up to kMaxKeys - 1 fill the list. One more key is refused, but a key on an existing
    // frame still goes in as a replacement.
    for (int i = 0; i < Element::kMaxKeys; ++i) {
        KeyFrame key = Key(i);
        ASSERT_TRUE(element->AddKey(key, 0));
    }
    KeyFrame extra = Key(9000);
    EXPECT_FALSE(element->AddKey(extra, 0));
    KeyFrame replacing = Key(5, 0, 1.0f);
    EXPECT_TRUE(element->AddKey(replacing, 0)) << "replacing a key needs no room";
    EXPECT_FALSE(element->ReplaceKeys(std::vector<KeyFrame>(586)));

    Element scene;
    // The child limit works the same way: AddChild returns false and the count stays at
    // kMaxChildren.
    for (int i = 0; i < Element::kMaxChildren; ++i)
        ASSERT_TRUE(scene.AddChild(MakeElement(ElementKind::Actor), false));
    EXPECT_FALSE(scene.AddChild(MakeElement(ElementKind::Actor), false));
    EXPECT_EQ(scene.ChildCount(), Element::kMaxChildren);
}

TEST(Element, NormalizeSortsClampsHoldsAndDropsKeysPastTheEnd) {
    auto element = MakeElement(ElementKind::Actor, 0, 100);
    // In range 0-100 the keys sort to 0, 20, 50, 100, 150. 150 lies past the end and is dropped,
    // while 100, on the end frame, is kept. The hold of 30 at frame 0 is cut to 20, the gap to the
    // next key.
    element->ReplaceKeys({Key(50), Key(0, 30), Key(20, -1), Key(150), Key(100, 5)});
    element->NormalizeKeys();
    EXPECT_EQ(Frames(*element), (std::vector<int32_t>{0, 20, 50, 100}));
    EXPECT_EQ(element->Keys()[0].Hold, 20) << "a hold never runs past the next key";
    EXPECT_EQ(element->Keys()[1].Hold, -1) << "All is kept";
    EXPECT_EQ(element->Keys()[3].Hold, 5) << "the last key's hold is left alone";
}

TEST(Element, ScaleKeysKeepsTheFirstKey) {
    auto element = MakeElement(ElementKind::Actor, 0, 300);
    element->ReplaceKeys({Key(0, 10), Key(150, 20), Key(299, 7)});
    // Going from 300 to 150 frames halves the frames, rounding 149.5 up to 150, and halves the
    // holds. The first key keeps its frame and its hold of 10.
    element->ScaleKeys(300, 150);
    EXPECT_EQ(Frames(*element), (std::vector<int32_t>{0, 75, 150}));
    EXPECT_EQ(element->Keys()[0].Hold, 10);
    EXPECT_EQ(element->Keys()[1].Hold, 10);
    EXPECT_EQ(element->Keys()[2].Hold, 4); // 7 / 2 + 0.5 = 4.0
}

TEST(Element, DeleteKeyNeverTakesTheFirst) {
    auto element = MakeElement(ElementKind::Actor, 0, 300);
    element->ReplaceKeys({Key(0), Key(10), Key(20)});
    // Index 0 is refused as the first key and 3 as past the end. Deleting index 1 closes the gap.
    EXPECT_FALSE(element->DeleteKey(0));
    EXPECT_FALSE(element->DeleteKey(3));
    EXPECT_TRUE(element->DeleteKey(1));
    EXPECT_EQ(Frames(*element), (std::vector<int32_t>{0, 20}));
}

TEST(Element, LabelsAreCutAt128CharactersAndPathsKeptWhole) {
    Element element;
    // Labels are limited to 128 characters, not bytes. File paths keep up to 4096 bytes, so 300
    // survive and 5000 are cut.
    element.SetLabel(std::string(200, 'x'));
    element.SetFilePath(std::string(300, '/'));
    EXPECT_EQ(element.Label(), std::string(128, 'x'));
    std::string accented;
    for (int i = 0; i < 200; ++i)
        accented += "\xC3\xA9";
    element.SetLabel(accented);
    EXPECT_EQ(element.Label(), accented.substr(0, 256)) << "128 characters of two bytes each";
    EXPECT_EQ(element.FilePath().size(), 300u) << "a save that would cut it asks first";
    element.SetFilePath(std::string(5000, '/'));
    EXPECT_EQ(element.FilePath().size(), 4096u);
}

TEST(Element, MoveChildBefore) {
    Element scene;
    // Start order: cameras c[0]-c[3], then actor c[4], sound c[5], actor c[6].
    std::vector<Element*> c;
    for (ElementKind kind :
         {ElementKind::Camera, ElementKind::Camera, ElementKind::Camera, ElementKind::Camera,
          ElementKind::Actor, ElementKind::Sound, ElementKind::Actor}) {
        auto child = MakeElement(kind);
        c.push_back(child.get());
        scene.AddChild(std::move(child), false);
    }
    Element other;
    EXPECT_FALSE(scene.MoveChildBefore(c[5], c[0])) << "sounds do not move";
    EXPECT_FALSE(scene.MoveChildBefore(&other, c[0])) << "not a child";
    EXPECT_TRUE(scene.MoveChildBefore(c[4], c[5])) << "before a sound goes to the end";
    EXPECT_EQ(scene.GetChild(6), c[4]);
    // After the first move the order is c0 c1 c2 c3 c5 c6 c4. c[6] then goes to index 3, giving c0
    // c1 c2 c6 c3 c5 c4, and c[4] before c[1] then takes index 1.
    EXPECT_TRUE(scene.MoveChildBefore(c[6], &scene)) << "before the scene goes to index 3";
    EXPECT_EQ(scene.GetChild(3), c[6]);
    EXPECT_TRUE(scene.MoveChildBefore(c[4], c[1]));
    EXPECT_EQ(scene.GetChild(1), c[4]);
    EXPECT_EQ(c[4]->Parent(), &scene);
}

TEST(Element, TreeOperations) {
    Element root;
    root.StartFrame = 10;
    root.EndFrame = 20;
    auto child = MakeElement(ElementKind::Scene, 0, 0, "SCENE 1");
    child->AddChild(MakeElement(ElementKind::Actor, 0, 0, "dog"), true);
    Element* scene = child.get();
    // With true the scene takes the root's start of 10. FindByLabel reaches grandchildren and is
    // case-sensitive, and GetChild gives null outside 0 to count - 1.
    ASSERT_TRUE(root.AddChild(std::move(child), true));
    EXPECT_EQ(scene->StartFrame, 10);
    EXPECT_EQ(scene->Parent(), &root);
    EXPECT_EQ(root.FindByLabel("dog"), scene->GetChild(0));
    EXPECT_EQ(root.FindByLabel("Dog"), nullptr);
    EXPECT_EQ(root.GetChild(1), nullptr);
    EXPECT_EQ(root.GetChild(-1), nullptr);
    // RemoveFromParent unlinks dog, so the scene is empty and removing index 0 fails.
    scene->GetChild(0)->RemoveFromParent();
    EXPECT_EQ(scene->ChildCount(), 0);
    EXPECT_FALSE(scene->RemoveChild(0));
}

TEST(Element, CopyFromTakesItsOwnCopyOfKeysAndSet) {
    auto source = MakeElement(ElementKind::Scene, 5, 50, "SCENE 1");
    source->ReplaceKeys({Key(0), Key(10)});
    source->SetSet(std::make_unique<Set>());
    source->GetSet()->AppendPanel(Panel{});
    source->AddChild(MakeElement(ElementKind::Camera), false);

    Element copy;
    copy.CopyFrom(*source);
    // Changing the source after the copy shows the copy holds its own keys and set: it still has
    // two keys and one panel.
    source->ReplaceKeys({Key(0)});
    source->GetSet()->Panels.clear();
    EXPECT_EQ(copy.Label(), "SCENE 1");
    EXPECT_EQ(copy.StartFrame, 5);
    EXPECT_EQ(copy.KeyCount(), 2);
    ASSERT_NE(copy.GetSet(), nullptr);
    EXPECT_EQ(copy.GetSet()->PanelCount(), 1);
    EXPECT_EQ(copy.ChildCount(), 0) << "children stay with their owner";
}

#include "support/doc_fixture.h"

namespace {

class UndoTest : public DocFixture {
protected:
    void SetUp() override { doc.ResetShow(true); }
    Element& Camera() { return *doc.Scene(0)->GetChild(0); }
    void MoveCamera(float eastWest) {
        doc.SaveUndo(&Camera());
        KeyFrame key = Camera().Keys()[0];
        key[EastWest] = eastWest;
        Camera().SetKey(0, key);
    }
    float CameraEastWest() { return Camera().Keys()[0][EastWest]; }
};

} // namespace

TEST_F(UndoTest, TheRingKeepsSixteenCopiesAndCountsFifteenSteps) {
    for (int i = 1; i <= 17; ++i)
        MoveCamera(static_cast<float>(i));
    EXPECT_EQ(doc.History().UndoIndex(), 0) << "the 17th copy went round into slot 0";
    EXPECT_EQ(doc.History().UndoCount(), 15);
    EXPECT_TRUE(doc.Modified);
    for (int i = 0; i < 15; ++i)
        doc.Undo();
    EXPECT_EQ(CameraEastWest(), 2.0f) << "fifteen steps back from 17";
    EXPECT_EQ(doc.History().UndoCount(), 0);
    doc.Undo();
    EXPECT_EQ(CameraEastWest(), 2.0f) << "nothing more to undo";
}

TEST_F(UndoTest, RedoRestoresWhatUndoTookBack) {
    MoveCamera(10);
    MoveCamera(20);
    doc.Undo();
    EXPECT_EQ(CameraEastWest(), 10.0f);
    EXPECT_EQ(doc.History().UndoCount(), 1);
    EXPECT_EQ(doc.History().RedoCount(), 1);
    doc.Undo();
    EXPECT_EQ(CameraEastWest(), 200.0f);
    doc.Redo();
    doc.Redo();
    EXPECT_EQ(CameraEastWest(), 20.0f);
    EXPECT_EQ(doc.History().RedoCount(), 0);
    doc.Undo();
    EXPECT_EQ(CameraEastWest(), 10.0f) << "undo again after redo";
    MoveCamera(30);
    EXPECT_EQ(doc.History().RedoCount(), 0) << "a new change ends what could be redone";
}

TEST_F(UndoTest, RestoresKeysSetAndTheOrderOfChildren) {
    Element& scene = *doc.Scene(0);
    auto actor = MakeElement(ElementKind::Actor, 0, 300, "a");
    Element* a = actor.get();
    scene.AddChild(std::move(actor), false);
    auto other = MakeElement(ElementKind::Actor, 0, 300, "b");
    Element* b = other.get();
    scene.AddChild(std::move(other), false);

    doc.SaveUndo(&scene);
    scene.MoveChildBefore(b, a);
    scene.SetSet(std::make_unique<Set>());
    scene.GetSet()->AppendPanel(Panel{});
    scene.AddChild(MakeElement(ElementKind::Actor, 0, 300, "added later"), false);
    doc.Undo();
    EXPECT_EQ(scene.GetChild(4), a);
    EXPECT_EQ(scene.GetChild(5), b);
    EXPECT_EQ(scene.GetChild(6)->Label(), "added later") << "nothing is lost";
    EXPECT_EQ(scene.GetSet(), nullptr);
    doc.Redo();
    EXPECT_EQ(scene.GetChild(4), b);
    ASSERT_NE(scene.GetSet(), nullptr);
    EXPECT_EQ(scene.GetSet()->PanelCount(), 1);
}

TEST_F(UndoTest, ACopyOfARemovedElementIsNeverApplied) {
    doc.NewScene(100);
    Element* second = doc.Scene(1);
    doc.SaveUndo(second->GetChild(0));
    doc.SaveUndo(second);
    second->SetSelected(true);
    doc.DeleteSelectedScenes();
    // Whatever comes to live at the same address later is a different element.
    doc.NewScene(100);
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(doc.SceneCount(), 2);
    EXPECT_EQ(doc.Scene(1)->Label(), "SCENE 2");
    EXPECT_EQ(doc.Scene(1)->StartFrame, 300);
    EXPECT_EQ(doc.History().UndoCount(), 0);

    // A scene whose listed child was deleted is not restored either.
    Element& scene = *doc.Scene(0);
    scene.AddChild(MakeElement(ElementKind::Actor, 0, 300, "doomed"), false);
    doc.SaveUndo(&scene);
    scene.StartFrame = 5;
    scene.GetChild(4)->SetSelected(true);
    doc.SetCurrentFrame(10);
    doc.DeleteSelectedElements();
    doc.Undo();
    EXPECT_EQ(scene.StartFrame, 5);
    EXPECT_EQ(scene.ChildCount(), 4);
}

TEST_F(UndoTest, OneStepHoldsTheCopiesOfEveryElementAnActionChanges) {
    Element& scene = *doc.Scene(0);
    std::vector<Element*> changed = {&scene};
    for (int i = 0; i < scene.ChildCount(); ++i)
        changed.push_back(scene.GetChild(i));
    changed.push_back(nullptr); // skipped
    changed.push_back(&scene);  // taken once
    doc.SaveUndo(changed);
    EXPECT_EQ(doc.History().UndoCount(), 1);
    for (Element* element : changed)
        if (element)
            element->EndFrame = 200;

    doc.Undo();
    for (int i = 0; i < scene.ChildCount(); ++i)
        EXPECT_EQ(scene.GetChild(i)->EndFrame, 300) << i;
    EXPECT_EQ(scene.EndFrame, 300);
    EXPECT_FALSE(doc.History().CanUndo());
    EXPECT_TRUE(doc.History().CanRedo());
    doc.Redo();
    for (int i = 0; i < scene.ChildCount(); ++i)
        EXPECT_EQ(scene.GetChild(i)->EndFrame, 200) << i;
    EXPECT_EQ(scene.EndFrame, 200);
    EXPECT_TRUE(doc.History().CanUndo());
    EXPECT_FALSE(doc.History().CanRedo());

    // Nothing listed: the show counts as changed, but there is no step.
    doc.Modified = false;
    doc.SaveUndo(std::vector<Element*>{nullptr});
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(doc.History().UndoCount(), 1);
}

TEST_F(UndoTest, AStepWhoseElementLeftTheTreePutsBackTheOthers) {
    Element& scene = *doc.Scene(0);
    scene.AddChild(MakeElement(ElementKind::Actor, 0, 300, "kept"), false);
    scene.AddChild(MakeElement(ElementKind::Actor, 0, 300, "doomed"), false);
    Element* kept = scene.GetChild(4);
    Element* doomed = scene.GetChild(5);
    doc.SaveUndo(std::vector<Element*>{kept, doomed});
    kept->StartFrame = doomed->StartFrame = 50;
    doomed->SetSelected(true);
    doc.DeleteSelectedElements();
    doc.Undo();
    EXPECT_EQ(kept->StartFrame, 0);
    EXPECT_EQ(scene.ChildCount(), 5);
}

// A camera pose moved on the stage and not keyed is not the show's: with nothing to undo or
// redo, Undo and Redo leave it where it was put.
TEST_F(UndoTest, WithNothingToUndoUndoLeavesAnUnkeyedPoseAlone) {
    doc.GoToFrame(60, false);
    doc.Camera.Key[Pan] = 40;
    ASSERT_FALSE(doc.History().CanUndo());
    doc.Undo();
    EXPECT_FLOAT_EQ(doc.Camera.Key[Pan], 40);
    doc.Redo();
    EXPECT_FLOAT_EQ(doc.Camera.Key[Pan], 40);
    EXPECT_FALSE(doc.Modified);
}

// What undo and redo put back is not what was saved: the show, and a set they touch, are
// changed again, so that closing asks to save them.
TEST_F(UndoTest, UndoAndRedoMarkTheShowAndItsSetsChanged) {
    doc.AddPanel(CDoc::PanelKind::Wall);
    doc.AddPanel(CDoc::PanelKind::Wall);
    // Undo and redo put back a copy of the set, so it is looked up each time.
    auto set = [this] { return doc.Scene(0)->GetSet(); };
    ASSERT_EQ(set()->Panels.size(), 2u);
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        doc.Modified = false; // as a save leaves them
        set()->Modified = false;
        undo ? doc.Undo() : doc.Redo();
        EXPECT_EQ(set()->Panels.size(), undo ? 1u : 2u);
        EXPECT_TRUE(doc.Modified);
        EXPECT_TRUE(set()->Modified);
    }
    doc.Modified = false;
    doc.Redo(); // nothing to redo: nothing changed
    EXPECT_FALSE(doc.Modified);
}

TEST_F(UndoTest, AddNewSceneChangesTheShow) {
    doc.Modified = false;
    doc.AddNewScene();
    ASSERT_EQ(doc.SceneCount(), 2);
    EXPECT_EQ(doc.Scene(1)->StartFrame, doc.Scene(0)->EndFrame);
    EXPECT_TRUE(doc.Modified);
}

// What presses, drag steps and releases on the timeline do to the show, through the
// TimelineEditor alone: no widget, no hold timer. Points are the timeline's logical points.
#include "timeline/timeline_editing.h"
#include "timeline/timeline_fixture.h"
#include "timeline/timeline_layout.h"

namespace {

class TimelineEditing : public TimelineShow {
protected:
    TimelineEditor editor{doc};

    // The layout of a pane 898 x 158 wide, as the view lays it out.
    TimelineLayout Layout() const { return LayOutTimeline(doc, editor.Scale, QSize(898, 158)); }

    void Click(QPoint at, bool shift = false) { editor.Click(at, shift); }
    // A press at `from`, held until it arms, moved to `to` and let go there. True when a key
    // was dropped.
    bool Drag(QPoint from, QPoint to) {
        const TimelineLayout layout = Layout();
        editor.ButtonDown(from, layout.InnerRect);
        editor.DragStep(to, layout);
        return editor.Drop(to);
    }
    int UndoSteps() const { return doc.History().UndoCount(); }
};

} // namespace

TEST_F(TimelineEditing, APressTellsWhatADragFromThereWouldMove) {
    EXPECT_FALSE(editor.ButtonDown({X(100), 120}, Layout().InnerRect).onBar) << "below the rows";
    Click({X(100), 10});
    ASSERT_TRUE(scene->Selected());
    EXPECT_EQ(editor.SelRect, EdgeBox(X(0), 4, X(300) + 1, 27));

    TimelineEditor::Press press = editor.ButtonDown({X(0) + 2, 10}, Layout().InnerRect);
    EXPECT_TRUE(press.onBar);
    EXPECT_EQ(editor.DragMode, TimelineEditor::StartEdge);
    EXPECT_EQ(press.shownFrame, 0);
    press = editor.ButtonDown({X(300) - 3, 10}, Layout().InnerRect);
    EXPECT_EQ(editor.DragMode, TimelineEditor::EndEdge);
    EXPECT_EQ(press.shownFrame, 300);
    press = editor.ButtonDown({X(150), 10}, Layout().InnerRect);
    EXPECT_EQ(editor.DragMode, TimelineEditor::WholeBar);
    EXPECT_FALSE(press.key);

    // On a key (A's key 1 at frame 80): a key drag, whose band is one unit wide and as tall as
    // the pane's inside; the key source's first key goes to the info column.
    Click({X(100), 45});
    press = editor.ButtonDown({X(80), 45}, Layout().InnerRect);
    EXPECT_EQ(editor.DragMode, TimelineEditor::KeyDrag);
    ASSERT_TRUE(press.key);
    EXPECT_EQ(press.key->Frame, 0);
    EXPECT_EQ(editor.SelRect, EdgeBox(X(80), 4, X(80) + 1, 154));
    EXPECT_EQ(UndoSteps(), 0) << "a press changes nothing";
}

TEST_F(TimelineEditing, ClicksSelectAloneOrWithShift) {
    Click({X(100), 10});
    EXPECT_TRUE(scene->Selected());
    Click({X(100), 45});
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(scene->Selected());
    Click({X(100), 57}, true);
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());
    EXPECT_EQ(editor.SelRect, EdgeBox(X(20), 40, X(250) + 1, 63));
    // A click on nothing clears the selection.
    Click({X(280), 100});
    EXPECT_FALSE(a->Selected() || b->Selected());
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(TimelineEditing, StretchingASceneRetimesItsChildrenWithAndWithoutScaleKeys) {
    for (bool scaleKeys : {true, false}) {
        SCOPED_TRACE(scaleKeys ? "Scale Keys" : "no Scale Keys");
        doc.ScaleKeys = scaleKeys;
        Click({X(100), 10});
        // Grabbed 4 units left of the bar's right edge (631) and let go at x = 430: the end
        // is XToFrame(434) = 202.
        EXPECT_FALSE(Drag({X(300) - 3, 10}, {430, 10}));
        EXPECT_EQ(scene->EndFrame, 202);
        EXPECT_EQ(b->StartFrame, 40);
        EXPECT_EQ(b->EndFrame, 202);
        EXPECT_EQ(a->EndFrame, 202); // every child takes the new end, clamped to the scene
        if (scaleKeys)
            EXPECT_NE(KeyFrames(*b), (std::vector<int32_t>{0, 100, 200}));
        else
            EXPECT_EQ(KeyFrames(*b), (std::vector<int32_t>{0, 100, 200}));
        doc.Undo();
        EXPECT_EQ(scene->EndFrame, 300);
        EXPECT_EQ(b->EndFrame, 250);
        EXPECT_EQ(KeyFrames(*b), (std::vector<int32_t>{0, 100, 200}));
    }
}

// A stretch with Scale Keys changes the scene, its cameras and its actors and their keys: one
// Undo puts them all back, and one Redo stretches them all again.
TEST_F(TimelineEditing, AScaleKeysStretchIsOneUndoStep) {
    doc.ScaleKeys = true;
    Click({X(100), 10});
    Drag({X(300) - 3, 10}, {430, 10});
    const std::vector<int32_t> stretchedA = KeyFrames(*a), stretchedB = KeyFrames(*b);
    ASSERT_NE(stretchedB, (std::vector<int32_t>{0, 100, 200}));
    EXPECT_EQ(UndoSteps(), 1);

    doc.Undo();
    EXPECT_EQ(scene->EndFrame, 300);
    EXPECT_EQ(a->EndFrame, 200);
    EXPECT_EQ(b->EndFrame, 250);
    EXPECT_EQ(doc.CameraOf(scene)->EndFrame, 300);
    EXPECT_EQ(KeyFrames(*a), (std::vector<int32_t>{0, 60, 120}));
    EXPECT_EQ(KeyFrames(*b), (std::vector<int32_t>{0, 100, 200}));
    EXPECT_FALSE(doc.History().CanUndo());

    doc.Redo();
    EXPECT_EQ(scene->EndFrame, 202);
    EXPECT_EQ(a->EndFrame, 202);
    EXPECT_EQ(b->EndFrame, 202);
    EXPECT_EQ(doc.CameraOf(scene)->EndFrame, 202);
    EXPECT_EQ(KeyFrames(*a), stretchedA);
    EXPECT_EQ(KeyFrames(*b), stretchedB);
    EXPECT_FALSE(doc.History().CanRedo());
    doc.Undo();
    EXPECT_EQ(KeyFrames(*b), (std::vector<int32_t>{0, 100, 200})) << "and undone again";
}

// Five actors selected and dragged along by a press on their scene's row: one Undo puts all
// five back, one Redo moves all five again.
TEST_F(TimelineEditing, ADragOfFiveBarsIsOneUndoStep) {
    Element* c = AddActor("C", 60, 220, {0});
    Element* d = AddActor("D", 80, 240, {0});
    Element* e = AddActor("E", 100, 260, {0});
    const std::vector<Element*> bars = {a, b, c, d, e};
    for (size_t i = 0; i < bars.size(); ++i)
        Click({X(150), 45 + 12 * static_cast<int>(i)}, i > 0);
    for (Element* bar : bars)
        ASSERT_TRUE(bar->Selected()) << bar->Label();
    // Pressed on the scene's camera row at frame 150, let go 40 units (20 frames) to the right
    // on the scene's bar.
    Drag({X(150), 30}, {X(150) + 40, 10});
    const std::vector<int32_t> starts = {20, 40, 60, 80, 100};
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i]->StartFrame, starts[i] + 20) << bars[i]->Label();
    EXPECT_EQ(scene->StartFrame, 0) << "the scene itself stays";
    EXPECT_EQ(UndoSteps(), 1);

    doc.Undo();
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i]->StartFrame, starts[i]) << bars[i]->Label();
    EXPECT_FALSE(doc.History().CanUndo());
    doc.Redo();
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i]->StartFrame, starts[i] + 20) << bars[i]->Label();
    EXPECT_EQ(e->EndFrame, 280);
}

TEST_F(TimelineEditing, TheStartEdgeStopsAtFrameZeroAndNearTheEnd) {
    doc.ScaleKeys = false;
    Click({X(100), 10});
    // The left edge grabbed and dragged past x = 30 stops at frame 0; the children keep theirs.
    Drag({X(0) + 2, 10}, {X(0) + 2 + 60, 10});
    EXPECT_EQ(scene->StartFrame, 30);
    doc.Undo();
    EXPECT_EQ(scene->StartFrame, 0);
    Click({X(100), 10});
    Drag({X(0) + 2, 10}, {20, 10});
    EXPECT_EQ(scene->StartFrame, 0);
    EXPECT_EQ(scene->EndFrame, 300);
}

TEST_F(TimelineEditing, MovingASceneShiftsItAndItsChildren) {
    doc.ScaleKeys = true;
    Click({X(100), 10});
    Drag({X(150), 10}, {X(150) + 40, 10});
    EXPECT_EQ(scene->StartFrame, 20);
    EXPECT_EQ(scene->EndFrame, 320);
    EXPECT_EQ(a->StartFrame, 40);
    EXPECT_EQ(a->EndFrame, 220);
    EXPECT_EQ(KeyFrames(*a), (std::vector<int32_t>{0, 60, 120}));
    doc.Undo();
    EXPECT_EQ(scene->StartFrame, 0);
    EXPECT_EQ(a->StartFrame, 20);
}

TEST_F(TimelineEditing, ABandDroppedOnAnotherRowReordersWithoutRetiming) {
    Click({X(100), 57}); // B
    ASSERT_TRUE(b->Selected());
    Drag({X(100), 57}, {X(100), 45});
    EXPECT_EQ(scene->IndexOf(b), 4);
    EXPECT_EQ(scene->IndexOf(a), 5);
    EXPECT_EQ(b->StartFrame, 40);
    EXPECT_EQ(b->EndFrame, 250);
    doc.Undo();
    EXPECT_EQ(scene->IndexOf(a), 4);
    EXPECT_EQ(scene->IndexOf(b), 5);
}

TEST_F(TimelineEditing, DraggingAKeyMovesItOrDeletesIt) {
    struct Case {
        const char* name;
        int32_t dropFrame; // absolute
        std::vector<int32_t> keys;
        int32_t currentFrame;
    };
    const std::vector<Case> cases = {
        {"within the range", 120, {0, 100, 120}, 120},
        {"within 3 frames of the start", 21, {0, 120}, 7},
        {"past the end", 210, {0, 120}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.SetCurrentFrame(7);
        Click({X(100), 45}); // A selected, so its keys are hit
        // A's key 1 lies at frame 20 + 60 = 80.
        EXPECT_TRUE(Drag({X(80), 45}, {X(c.dropFrame), 45})) << "a key was dropped";
        EXPECT_EQ(KeyFrames(*a), c.keys);
        EXPECT_EQ(doc.CurrentFrame(), c.currentFrame);
        doc.Undo();
        EXPECT_EQ(KeyFrames(*a), (std::vector<int32_t>{0, 60, 120}));
    }
}

TEST_F(TimelineEditing, RightPressesOpenTheDialogsAndEachEditIsOneUndoStep) {
    Click({X(100), 45}); // A
    // On a key: the KeyFrame dialog edits the key; a frame outside the element goes back.
    dialogs.onKey = [](KeyFrame& key, KeyFrame& clipboard) {
        clipboard = key;
        key.Frame = 500;
        key[EastWest] = 7;
    };
    EXPECT_TRUE(editor.RightPress({X(80), 45}, false, dialogs));
    EXPECT_EQ(dialogs.keyDialogs, 1);
    EXPECT_FALSE(dialogs.lastCameraKey);
    EXPECT_EQ(KeyFrames(*a), (std::vector<int32_t>{0, 60, 120}));
    EXPECT_EQ(a->Keys()[1][EastWest], 7);
    EXPECT_EQ(editor.KeyClipboard.Frame, 60);
    doc.Undo();
    EXPECT_EQ(a->Keys()[1][EastWest], 0);

    // With Shift: the key's listing instead.
    EXPECT_FALSE(editor.RightPress({X(80), 45}, true, dialogs));
    ASSERT_EQ(dialogs.texts.size(), 1u);
    EXPECT_EQ(dialogs.texts[0].rfind("Num: 1, Actor: A", 0), 0u) << dialogs.texts[0];

    // Off a key: the element dialog; Cancel changes nothing, OK moves the children too.
    const int undoBefore = UndoSteps();
    EXPECT_FALSE(editor.RightPress({X(250), 10}, false, dialogs));
    EXPECT_EQ(UndoSteps(), undoBefore);
    dialogs.onElement = [](ElementInfoFields& fields) {
        fields.start = "00:00:01:00";
        fields.end = "+00:00:10:00";
        return true;
    };
    EXPECT_TRUE(editor.RightPress({X(250), 10}, false, dialogs));
    EXPECT_EQ(scene->StartFrame, 30);
    EXPECT_EQ(scene->EndFrame, 330);
    EXPECT_EQ(a->StartFrame, 50);
    // The scene as it was before the dialog and every child moved, in one step.
    ASSERT_EQ(UndoSteps(), undoBefore + 1);
    doc.Undo();
    EXPECT_EQ(scene->StartFrame, 0);
    EXPECT_EQ(scene->EndFrame, 300);
    EXPECT_EQ(a->StartFrame, 20);
    EXPECT_EQ(b->StartFrame, 40);
}

TEST_F(TimelineEditing, ControlClickKeysTheChangedElementsAtTheFrame) {
    doc.GoToFrame(100, false);
    a->State[EastWest] = 55; // moved on the stage
    const int keysBefore = a->KeyCount();
    Click({X(100), 100});
    editor.KeyFrameAt(100);
    EXPECT_EQ(doc.CurrentFrame(), 100);
    EXPECT_EQ(a->KeyCount(), keysBefore + 1);
    EXPECT_EQ(a->Keys()[2].Frame, 80);
    EXPECT_FALSE(a->Selected()); // a click on nothing cleared the selection first
}

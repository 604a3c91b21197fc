// The timeline pane driven by real mouse and key events on a real document.
#include "model/info_dialog_calls.h"
#include "model/info_dialogs.h"
#include "support/doc_fixture.h"
#include "timeline/time_scale.h"
#include "timeline/timeline_bitmaps.h"
#include "timeline/timeline_cursors.h"
#include "timeline/timeline_host.h"
#include "timeline/timeline_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <deque>
#include <functional>

namespace {

// The information dialogs, answered by the test. Like the program's dialogs, OK stores the
// answered fields into the element or key itself.
class ScriptedDialogs : public InfoDialogs {
public:
    explicit ScriptedDialogs(CDoc& doc) : doc_(doc) {}

    std::function<void(KeyFrame&, KeyFrame&)> onKey = [](KeyFrame&, KeyFrame&) {};
    std::function<bool(ElementInfoFields&)> onElement = [](ElementInfoFields&) { return false; };
    std::vector<std::string> texts;
    int keyDialogs = 0;
    bool lastCameraKey = false;

    std::optional<InfoChanges> ActorInfo(Element& element) override {
        ElementInfoFields fields = ElementInfoFrom(doc_, element);
        if (!onElement(fields))
            return std::nullopt;
        return ApplyElementInfo(doc_, element, fields);
    }
    std::optional<InfoChanges> PanelInfo(Panel&) override { return std::nullopt; }
    bool KeyFrameInfo(Element& element, int index, KeyFrame& clipboard, bool cameraKey,
                      const std::string&) override {
        ++keyDialogs;
        lastCameraKey = cameraKey;
        KeyFrame key;
        element.GetKey(index, key);
        onKey(key, clipboard);
        element.SetKey(index, key);
        return true;
    }
    std::optional<int> ChooseActionFrame(const std::string&, int) override { return std::nullopt; }
    void ShowText(const std::string& text) override { texts.push_back(text); }

private:
    CDoc& doc_;
};

class RecordingHost : public TimelineHost {
public:
    std::vector<int32_t> times;
    std::vector<int> plays;
    int stageRefreshes = 0;
    void ShowTime(int32_t frame) override { times.push_back(frame); }
    int32_t JogAmount() const override { return 5; }
    void Play(int mode) override { plays.push_back(mode); }
    void RefreshStage() override { ++stageRefreshes; }
};

std::vector<int32_t> KeyFrames(const Element& element) {
    std::vector<int32_t> frames;
    for (const KeyFrame& key : element.Keys())
        frames.push_back(key.Frame);
    return frames;
}

KeyFrame KeyAt(int32_t frame) {
    KeyFrame key;
    key.Frame = frame;
    return key;
}

// One scene of 300 frames (at scale 30 its bar runs from x = 30 to 631) with actors A
// (20-200, keys 0, 60, 120) and B (40-250, keys 0, 100, 200) in the rows from y = 40 and 52.
class TimelineView : public DocFixture {
protected:
    RecordingHost host;
    ScriptedDialogs dialogs{doc};
    std::unique_ptr<CTimeline> view;
    Element* scene = nullptr;
    Element* a = nullptr;
    Element* b = nullptr;

    void SetUp() override {
        doc.ResetShow(true);
        scene = doc.Scene(0);
        a = AddActor("A", 20, 200, {0, 60, 120});
        b = AddActor("B", 40, 250, {0, 100, 200});
        view = std::make_unique<CTimeline>(doc, host, dialogs);
        view->resize(900, 160);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_EQ(view->Scale(), 30);
    }

    Element* AddActor(const std::string& label, int32_t start, int32_t end,
                      std::vector<int32_t> keys) {
        auto actor = MakeElement(ElementKind::Actor, start, end, label);
        for (int32_t frame : keys) {
            KeyFrame key = KeyAt(frame);
            actor->AddKey(key, 0);
        }
        Element* raw = actor.get();
        scene->AddChild(std::move(actor), false);
        return raw;
    }

    QWidget* Pane() { return view->viewport(); }

    void Click(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(Pane(), Qt::LeftButton, modifiers, at);
    }
    // Presses, holds for `holdMs`, moves with the button down, and lets go.
    void Drag(QPoint from, QPoint to, int holdMs) {
        QTest::mousePress(Pane(), Qt::LeftButton, {}, from);
        QTest::qWait(holdMs);
        MoveHeld(to);
        QTest::mouseRelease(Pane(), Qt::LeftButton, {}, to);
    }
    void MoveHeld(QPoint to) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), Pane()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Pane(), &move);
    }
    void UndoTimes(int times) {
        for (int i = 0; i < times; ++i)
            doc.Undo();
    }
};

int X(int32_t frame) {
    return FrameToX(frame, 30);
}

} // namespace

TEST_F(TimelineView, AQuickClickSelectsAndMovesTheFrameWithoutDragging) {
    Click({X(100), 10});
    EXPECT_TRUE(scene->Selected());
    EXPECT_EQ(doc.CurrentFrame, 100);
    EXPECT_TRUE(prompter.beeps.empty());

    // A press on the selected scene's end released before the hold time does not drag.
    Drag({X(300) - 3, 10}, {X(200), 10}, 100);
    EXPECT_FALSE(view->Armed());
    EXPECT_TRUE(prompter.beeps.empty());
    EXPECT_EQ(scene->EndFrame, 300);
    EXPECT_EQ(doc.CurrentFrame, 200);

    // A click elsewhere on another bar selects that alone; with Shift it adds.
    Click({X(100), 45});
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(scene->Selected());
    Click({X(100), 57}, Qt::ShiftModifier);
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());
    // A click on nothing clears the selection and still moves the frame.
    Click({X(280), 100});
    EXPECT_FALSE(a->Selected() || b->Selected());
    EXPECT_EQ(doc.CurrentFrame, 280);
}

TEST_F(TimelineView, AHeldPressArmsWithABeepAndReleasingInPlaceChangesNothing) {
    Click({X(100), 10});
    QTest::mousePress(Pane(), Qt::LeftButton, {}, {X(150), 10});
    QTest::qWait(CTimeline::kHoldMilliseconds + 150);
    EXPECT_TRUE(view->Armed());
    EXPECT_EQ(prompter.beeps.size(), 1u);
    QTest::mouseRelease(Pane(), Qt::LeftButton, {}, {X(150), 10});
    EXPECT_FALSE(view->Armed());
    EXPECT_EQ(scene->StartFrame, 0);
    EXPECT_EQ(scene->EndFrame, 300);
    EXPECT_EQ(a->StartFrame, 20);
    EXPECT_EQ(b->EndFrame, 250);
}

TEST_F(TimelineView, StretchingASceneRetimesItsChildrenWithAndWithoutScaleKeys) {
    for (bool scaleKeys : {true, false}) {
        SCOPED_TRACE(scaleKeys ? "Scale Keys" : "no Scale Keys");
        doc.ScaleKeys = scaleKeys;
        Click({X(100), 10});
        // Grabbed 4 units left of the bar's right edge (631) and let go at x = 430: the end
        // is XToFrame(434) = 202.
        Drag({X(300) - 3, 10}, {430, 10}, CTimeline::kHoldMilliseconds + 150);
        EXPECT_EQ(scene->EndFrame, 202);
        EXPECT_EQ(b->StartFrame, 40);
        EXPECT_EQ(b->EndFrame, 202);
        EXPECT_EQ(a->EndFrame, 202); // every child takes the new end, clamped to the scene
        if (scaleKeys)
            EXPECT_NE(KeyFrames(*b), (std::vector<int32_t>{0, 100, 200}));
        else
            EXPECT_EQ(KeyFrames(*b), (std::vector<int32_t>{0, 100, 200}));
        // One undo copy for the scene and one for each child.
        UndoTimes(1 + scene->ChildCount());
        EXPECT_EQ(scene->EndFrame, 300);
        EXPECT_EQ(b->EndFrame, 250);
        EXPECT_EQ(KeyFrames(*b), (std::vector<int32_t>{0, 100, 200}));
    }
}

TEST_F(TimelineView, TheStartEdgeStopsAtFrameZeroAndNearTheEnd) {
    doc.ScaleKeys = false;
    Click({X(100), 10});
    // The left edge grabbed and dragged past x = 30 stops at frame 0; the children keep theirs.
    Drag({X(0) + 2, 10}, {X(0) + 2 + 60, 10}, CTimeline::kHoldMilliseconds + 150);
    EXPECT_EQ(scene->StartFrame, 30);
    UndoTimes(1 + scene->ChildCount());
    EXPECT_EQ(scene->StartFrame, 0);
    Click({X(100), 10});
    Drag({X(0) + 2, 10}, {20, 10}, CTimeline::kHoldMilliseconds + 150);
    EXPECT_EQ(scene->StartFrame, 0);
    EXPECT_EQ(scene->EndFrame, 300);
}

TEST_F(TimelineView, MovingASceneShiftsItAndItsChildren) {
    doc.ScaleKeys = true;
    Click({X(100), 10});
    Drag({X(150), 10}, {X(150) + 40, 10}, CTimeline::kHoldMilliseconds + 150);
    EXPECT_EQ(scene->StartFrame, 20);
    EXPECT_EQ(scene->EndFrame, 320);
    EXPECT_EQ(a->StartFrame, 40);
    EXPECT_EQ(a->EndFrame, 220);
    EXPECT_EQ(KeyFrames(*a), (std::vector<int32_t>{0, 60, 120}));
    UndoTimes(1 + scene->ChildCount());
    EXPECT_EQ(scene->StartFrame, 0);
    EXPECT_EQ(a->StartFrame, 20);
}

TEST_F(TimelineView, ABandDroppedOnAnotherRowReordersWithoutRetiming) {
    Click({X(100), 57}); // B
    ASSERT_TRUE(b->Selected());
    Drag({X(100), 57}, {X(100), 45}, CTimeline::kHoldMilliseconds + 150);
    EXPECT_EQ(scene->IndexOf(b), 4);
    EXPECT_EQ(scene->IndexOf(a), 5);
    EXPECT_EQ(b->StartFrame, 40);
    EXPECT_EQ(b->EndFrame, 250);
    doc.Undo();
    EXPECT_EQ(scene->IndexOf(a), 4);
    EXPECT_EQ(scene->IndexOf(b), 5);
}

TEST_F(TimelineView, DraggingAKeyMovesItOrDeletesIt) {
    struct Case {
        const char* name;
        int32_t dropFrame; // absolute
        std::vector<int32_t> keys;
        int32_t currentFrame;
    };
    const std::vector<Case> cases = {
        {"within the range", 120, {0, 100, 120}, 120},
        {"within 3 frames of the start", 21, {0, 120}, -1},
        {"past the end", 210, {0, 120}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click({X(100), 45}); // A selected, so its keys are hit
        // A's key 1 lies at frame 20 + 60 = 80.
        Drag({X(80), 45}, {X(c.dropFrame), 45}, CTimeline::kHoldMilliseconds + 150);
        EXPECT_EQ(KeyFrames(*a), c.keys);
        EXPECT_GE(host.stageRefreshes, 1);
        doc.Undo();
        EXPECT_EQ(KeyFrames(*a), (std::vector<int32_t>{0, 60, 120}));
    }
}

TEST_F(TimelineView, RightPressOpensTheDialogsThroughTheirInterface) {
    Click({X(100), 45}); // A
    // On a key: the KeyFrame dialog edits the key; a frame outside the element goes back.
    dialogs.onKey = [](KeyFrame& key, KeyFrame& clipboard) {
        clipboard = key;
        key.Frame = 500;
        key[EastWest] = 7;
    };
    QTest::mousePress(Pane(), Qt::RightButton, {}, {X(80), 45});
    EXPECT_EQ(dialogs.keyDialogs, 1);
    EXPECT_FALSE(dialogs.lastCameraKey);
    EXPECT_EQ(KeyFrames(*a), (std::vector<int32_t>{0, 60, 120}));
    EXPECT_EQ(a->Keys()[1][EastWest], 7);
    EXPECT_EQ(view->KeyClipboard().Frame, 60);
    doc.Undo();
    EXPECT_EQ(a->Keys()[1][EastWest], 0);

    // With Shift: the key's listing instead.
    QTest::mousePress(Pane(), Qt::RightButton, Qt::ShiftModifier, {X(80), 45});
    ASSERT_EQ(dialogs.texts.size(), 1u);
    EXPECT_EQ(dialogs.texts[0].rfind("Num: 1, Actor: A", 0), 0u) << dialogs.texts[0];

    // Off a key: the element dialog; Cancel changes nothing, OK moves the children too.
    const int undoBefore = doc.History().UndoCount();
    QTest::mousePress(Pane(), Qt::RightButton, {}, {X(250), 10});
    EXPECT_EQ(doc.History().UndoCount(), undoBefore);
    dialogs.onElement = [](ElementInfoFields& fields) {
        fields.start = "00:00:01:00";
        fields.end = "+00:00:10:00";
        return true;
    };
    const int undoBeforeOk = doc.History().UndoCount();
    QTest::mousePress(Pane(), Qt::RightButton, {}, {X(250), 10});
    EXPECT_EQ(scene->StartFrame, 30);
    EXPECT_EQ(scene->EndFrame, 330);
    EXPECT_EQ(a->StartFrame, 50);
    // One undo step for the scene as it was before the dialog, one for each child moved.
    ASSERT_EQ(doc.History().UndoCount(), undoBeforeOk + 1 + scene->ChildCount());
    for (int i = 0; i <= scene->ChildCount(); ++i)
        doc.Undo();
    EXPECT_EQ(scene->StartFrame, 0);
    EXPECT_EQ(scene->EndFrame, 300);
    EXPECT_EQ(a->StartFrame, 20);
}

TEST_F(TimelineView, KeysMoveTheCurrentFrameWithinTheShow) {
    view->setFocus();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int32_t from, to;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Right, {}, 100, 105},
        {Qt::Key_Right, {}, 298, 300},
        {Qt::Key_Left, {}, 3, 0},
        {Qt::Key_Plus, Qt::KeypadModifier, 10, 11},
        {Qt::Key_Minus, Qt::KeypadModifier, 0, 0},
        {Qt::Key_PageDown, {}, 100, 130},
        {Qt::Key_PageUp, {}, 10, 0},
        {Qt::Key_Home, {}, 120, 0},
        {Qt::Key_End, {}, 5, 299},
    };
    for (const Case& c : cases) {
        doc.CurrentFrame = c.from;
        QTest::keyClick(view.get(), static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(doc.CurrentFrame, c.to) << "key " << c.key << " from " << c.from;
    }
    // Tab steps to the selected element's next key, Shift+Tab to the one before.
    Click({X(100), 45}); // A: keys at 20, 80 and 140
    doc.CurrentFrame = 50;
    QTest::keyClick(view.get(), Qt::Key_Tab);
    EXPECT_EQ(doc.CurrentFrame, 80);
    QTest::keyPress(view.get(), Qt::Key_Shift);
    EXPECT_TRUE(doc.ShiftDown); // the document's flag, shared with the stage
    QTest::keyClick(view.get(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyRelease(view.get(), Qt::Key_Shift);
    EXPECT_FALSE(doc.ShiftDown);
    EXPECT_EQ(doc.CurrentFrame, 20);

    QTest::keyClick(view.get(), Qt::Key_P);
    QTest::keyClick(view.get(), Qt::Key_R);
    doc.CurrentFrame = 50;
    QTest::keyClick(view.get(), Qt::Key_0);
    EXPECT_EQ(host.plays, (std::vector<int>{1, -1, 1}));
    EXPECT_EQ(doc.CurrentFrame, 0);

    // Delete removes the selected elements of the scene at the current frame.
    Click({X(100), 57}); // B
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(scene->IndexOf(b), -1);
    EXPECT_EQ(scene->ChildCount(), 5);
}

TEST_F(TimelineView, ScaleButtonsWriteTheSettingAndStayInRange) {
    view->HalveScale();
    EXPECT_EQ(view->Scale(), 15);
    view->HalveScale();
    EXPECT_EQ(view->Scale(), 15);
    EXPECT_EQ(profile.Get(Settings::TimelineScale(doc.FrameRate)), 15);
    for (int i = 0; i < 8; ++i)
        view->DoubleScale();
    EXPECT_EQ(view->Scale(), 960);
    EXPECT_EQ(ProfileStore(dir / "kestrel.ini").Get(Settings::TimelineScale(doc.FrameRate)), 960);
}

TEST_F(TimelineView, ScrollingFollowsTheFrameAndScrubbingMovesIt) {
    doc.NewScene(600); // the show is 900 frames, 1832 units wide
    view->Redraw();
    QScrollBar* across = view->horizontalScrollBar();
    EXPECT_EQ(across->maximum(), FrameToX(901, 30) - view->viewport()->width());
    EXPECT_EQ(across->pageStep(), 90);
    EXPECT_EQ(across->singleStep(), FrameToX(5, 30));

    view->ScrollToFrame(700, true);
    EXPECT_EQ(doc.CurrentFrame, 700);
    EXPECT_GT(across->value(), 0);
    const int x = X(700) - across->value();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, view->viewport()->width());
    EXPECT_EQ(host.stageRefreshes, 1);
    view->ScrollToFrame(10, false);
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(doc.CurrentFrame, 10);

    // Dragging the scroll bar makes the frame in the middle of the view current.
    across->setValue(300);
    const int innerWidth = view->viewport()->width() - 60;
    EXPECT_EQ(doc.CurrentFrame, XToFrame(300 + innerWidth / 2, 30));
}

TEST_F(TimelineView, ControlClickKeysTheChangedElementsAtTheFrame) {
    doc.GoToFrame(100, false);
    a->State[EastWest] = 55; // moved on the stage
    const int keysBefore = a->KeyCount();
    Click({X(100), 100}, Qt::ControlModifier);
    EXPECT_EQ(doc.CurrentFrame, 100);
    EXPECT_EQ(a->KeyCount(), keysBefore + 1);
    EXPECT_EQ(a->Keys()[2].Frame, 80);
    EXPECT_FALSE(a->Selected()); // a click on nothing cleared the selection first
}

TEST(TimelineArtwork, BitmapsAndCursorsLoadAtTheirSizes) {
    struct Case {
        TimelineBitmap which;
        QSize size;
    };
    for (const Case& c : std::vector<Case>{{TimelineBitmap::FilmStrip, {8, 7}},
                                           {TimelineBitmap::Speaker, {8, 7}},
                                           {TimelineBitmap::PictureFrame, {8, 7}},
                                           {TimelineBitmap::TwoFrames, {8, 7}},
                                           {TimelineBitmap::Page, {8, 7}},
                                           {TimelineBitmap::FilmCamera, {8, 7}},
                                           {TimelineBitmap::LoopStart, {5, 3}},
                                           {TimelineBitmap::LoopEnd, {5, 3}},
                                           {TimelineBitmap::RoundDot, {9, 7}},
                                           {TimelineBitmap::Pin, {11, 14}}})
        EXPECT_EQ(TimelineBitmapImage(c.which).size(), c.size) << static_cast<int>(c.which);
    for (TimelineCursor which : {TimelineCursor::OpenHand, TimelineCursor::PointLeft,
                                 TimelineCursor::PointRight, TimelineCursor::Camera})
        EXPECT_EQ(TimelineCursorShape(which).pixmap().size(), QSize(16, 16));
}

// The timeline pane driven by real mouse and key events on a real document: the hold that arms
// a drag, the keys, the scroll and the scale. What the drags do to the show is tested on the
// TimelineEditor (timeline_editing_test.cpp); here, that the pane passes them on.
#include "timeline/time_scale.h"
#include "timeline/timeline_bitmaps.h"
#include "timeline/timeline_cursors.h"
#include "timeline/timeline_fixture.h"
#include "timeline/timeline_host.h"
#include "timeline/timeline_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

namespace {

class RecordingHost : public TimelineHost {
public:
    std::vector<int32_t> times;
    std::vector<int> plays;
    int stageRefreshes = 0;
    std::vector<KeyFrame> keysShown;
    void ShowTime(int32_t frame) override { times.push_back(frame); }
    int32_t JogAmount() const override { return 5; }
    void Play(int mode) override { plays.push_back(mode); }
    void RefreshStage() override { ++stageRefreshes; }
    void ShowKeyInfo(const KeyFrame& key) override { keysShown.push_back(key); }
};

// The show of TimelineShow in a pane 900 x 160.
class TimelineView : public TimelineShow {
protected:
    RecordingHost host;
    std::unique_ptr<CTimeline> view;

    void SetUp() override {
        TimelineShow::SetUp();
        view = std::make_unique<CTimeline>(doc, host, dialogs);
        view->resize(900, 160);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_EQ(view->Scale(), 30);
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
};

} // namespace

TEST_F(TimelineView, AQuickClickSelectsAndMovesTheFrameWithoutDragging) {
    Click({X(100), 10});
    EXPECT_TRUE(scene->Selected());
    EXPECT_EQ(doc.CurrentFrame(), 100);
    EXPECT_TRUE(prompter.beeps.empty());

    // A press on the selected scene's end released before the hold time does not drag.
    Drag({X(300) - 3, 10}, {X(200), 10}, 100);
    EXPECT_FALSE(view->Armed());
    EXPECT_TRUE(prompter.beeps.empty());
    EXPECT_EQ(scene->EndFrame, 300);
    EXPECT_EQ(doc.CurrentFrame(), 200);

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
    EXPECT_EQ(doc.CurrentFrame(), 280);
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

// The time box follows the dragged edge; the drop goes to the show, one Undo puts it back.
TEST_F(TimelineView, AHeldDragOfAnEdgeStretchesTheSceneInOneUndoStep) {
    doc.ScaleKeys = true;
    Click({X(100), 10});
    host.times.clear();
    // Grabbed 4 units left of the bar's right edge (631) and let go at x = 430: the end is
    // XToFrame(434) = 202.
    QTest::mousePress(Pane(), Qt::LeftButton, {}, {X(300) - 3, 10});
    QTest::qWait(CTimeline::kHoldMilliseconds + 150);
    MoveHeld({500, 10});
    MoveHeld({430, 10});
    QTest::mouseRelease(Pane(), Qt::LeftButton, {}, {430, 10});
    ASSERT_GE(host.times.size(), 3u);
    EXPECT_EQ(host.times[0], 300) << "the press shows the end";
    EXPECT_EQ(host.times[2], XToFrame(504, 30)) << "each step shows where the end was dragged";
    EXPECT_EQ(scene->EndFrame, 202);
    EXPECT_EQ(b->EndFrame, 202);
    EXPECT_NE(KeyFrames(*b), (std::vector<int32_t>{0, 100, 200}));
    EXPECT_EQ(doc.CurrentFrame(), 200);
    doc.Undo();
    EXPECT_EQ(scene->EndFrame, 300);
    EXPECT_EQ(a->EndFrame, 200);
    EXPECT_EQ(b->EndFrame, 250);
    EXPECT_EQ(KeyFrames(*b), (std::vector<int32_t>{0, 100, 200}));
}

TEST_F(TimelineView, AKeyDragShowsTheFirstKeyAndRefreshesTheStage) {
    Click({X(100), 45}); // A selected, so its keys are hit
    host.stageRefreshes = 0;
    // A's key 1 lies at frame 20 + 60 = 80.
    Drag({X(80), 45}, {X(120), 45}, CTimeline::kHoldMilliseconds + 150);
    ASSERT_EQ(host.keysShown.size(), 1u);
    EXPECT_EQ(host.keysShown[0].Frame, 0);
    EXPECT_EQ(KeyFrames(*a), (std::vector<int32_t>{0, 100, 120}));
    EXPECT_GE(host.stageRefreshes, 1);
}

TEST_F(TimelineView, RightPressOpensTheDialogsThroughTheirInterface) {
    Click({X(100), 45}); // A
    dialogs.onKey = [](KeyFrame& key, KeyFrame& clipboard) {
        clipboard = key;
        key[EastWest] = 7;
    };
    QTest::mousePress(Pane(), Qt::RightButton, {}, {X(80), 45});
    EXPECT_EQ(dialogs.keyDialogs, 1);
    EXPECT_EQ(a->Keys()[1][EastWest], 7);
    EXPECT_EQ(view->Editor().KeyClipboard.Frame, 60);
    QTest::mousePress(Pane(), Qt::RightButton, Qt::ShiftModifier, {X(80), 45});
    EXPECT_EQ(dialogs.texts.size(), 1u) << "with Shift, the key's listing";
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
        doc.SetCurrentFrame(c.from);
        QTest::keyClick(view.get(), static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(doc.CurrentFrame(), c.to) << "key " << c.key << " from " << c.from;
    }
    // Tab steps to the selected element's next key, Shift+Tab to the one before.
    Click({X(100), 45}); // A: keys at 20, 80 and 140
    doc.SetCurrentFrame(50);
    QTest::keyClick(view.get(), Qt::Key_Tab);
    EXPECT_EQ(doc.CurrentFrame(), 80);
    QTest::keyPress(view.get(), Qt::Key_Shift);
    EXPECT_TRUE(doc.ShiftDown); // the document's flag, shared with the stage
    QTest::keyClick(view.get(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyRelease(view.get(), Qt::Key_Shift);
    EXPECT_FALSE(doc.ShiftDown);
    EXPECT_EQ(doc.CurrentFrame(), 20);

    QTest::keyClick(view.get(), Qt::Key_P);
    QTest::keyClick(view.get(), Qt::Key_R);
    doc.SetCurrentFrame(50);
    QTest::keyClick(view.get(), Qt::Key_0);
    EXPECT_EQ(host.plays, (std::vector<int>{1, -1, 1}));
    EXPECT_EQ(doc.CurrentFrame(), 0);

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
    EXPECT_EQ(doc.CurrentFrame(), 700);
    EXPECT_GT(across->value(), 0);
    const int x = X(700) - across->value();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, view->viewport()->width());
    EXPECT_EQ(host.stageRefreshes, 1);
    view->ScrollToFrame(10, false);
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(doc.CurrentFrame(), 10);

    // Dragging the scroll bar makes the frame in the middle of the view current.
    across->setValue(300);
    const int innerWidth = view->viewport()->width() - 60;
    EXPECT_EQ(doc.CurrentFrame(), XToFrame(300 + innerWidth / 2, 30));
}

TEST_F(TimelineView, ControlClickKeysTheChangedElementsAtTheFrame) {
    doc.GoToFrame(100, false);
    a->State[EastWest] = 55; // moved on the stage
    const int keysBefore = a->KeyCount();
    Click({X(100), 100}, Qt::ControlModifier);
    EXPECT_EQ(doc.CurrentFrame(), 100);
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

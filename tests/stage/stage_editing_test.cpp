// The stage's mouse and key editing, driven with real mouse and key events: every drag family
// of the hit table, with and without modifiers, normal and rostrum, snapping on and off and a
// locked set, checked against the drag formulas; click selection; right-click dialogs.
#include "model/info_dialog_calls.h"
#include "stage/stage_editing.h"
#include "stage/stage_hits.h"
#include "stage/stage_view.h"

#include "support/doc_fixture.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Stands in for the person answering the information dialogs.
class ScriptedDialogs : public InfoDialogs {
public:
    // When set, ActorInfo runs this on the element and reports a change; when empty, ActorInfo
    // returns no changes, which the tests use as the person pressing Cancel.
    std::function<void(Element&)> actorAnswer;
    std::function<void(Panel&)> panelAnswer;
    // Counts every dialog opened, answered or cancelled; the right-click test expects 3 after two
    // answered panels or actors and one cancel.
    int opened = 0;

    // Counts the call first, so a cancelled dialog still counts; with an answer it edits the
    // element in place and returns an empty InfoChanges.
    std::optional<InfoChanges> ActorInfo(Element& element) override {
        ++opened;
        if (!actorAnswer)
            return std::nullopt;
        actorAnswer(element);
        return InfoChanges{};
    }
    // The same as ActorInfo, for a panel of the set.
    std::optional<InfoChanges> PanelInfo(Panel& panel) override {
        ++opened;
        if (!panelAnswer)
            return std::nullopt;
        panelAnswer(panel);
        return InfoChanges{};
    }
    // The other dialogs are never answered: no key frame change, no chosen frame, no text shown,
    // so they leave the document as it was.
    bool KeyFrameInfo(Element&, int, KeyFrame&, bool, const std::string&) override { return false; }
    std::optional<int> ChooseActionFrame(const std::string&, int) override { return std::nullopt; }
    void ShowText(const std::string&) override {}
};

// A floor square from logical (400, 300) to (500, 400) and a wall from (400, 200) to (500, 200),
// 96 units high, at scale 1.
Panel FloorPanel() {
    // Set units map to logical ones as v x 200 + 2000: X -8 and -7.5 give 400 and 500, Z -8.5 and
    // -8 give 300 and 400, so corners 0 to 3 run (400, 300), (500, 300), (500, 400), (400, 400).
    Panel panel;
    const float xs[4] = {-8, -7.5f, -7.5f, -8}, zs[4] = {-8.5f, -8.5f, -8, -8};
    std::copy(xs, xs + 4, panel.X);
    std::copy(zs, zs + 4, panel.Z);
    return panel;
}

// Corners 0 and 1 are 0.48 high (0.48 x 200 = 96 units), corners 2 and 3 are at 0.
Panel WallPanel() {
    Panel panel;
    const float xs[4] = {-8, -7.5f, -7.5f, -8}, ys[4] = {0.48f, 0.48f, 0, 0};
    std::copy(xs, xs + 4, panel.X);
    std::copy(ys, ys + 4, panel.Y);
    // All four corners share Z -9, which is logical y = 200, so the wall is drawn as a line from x
    // 400 to 500.
    std::fill(panel.Z, panel.Z + 4, -9.0f);
    return panel;
}

// Builds on DocFixture, whose doc, profile and prompter the tests use; each test gets a stage
// widget over that document.
class StageEditingTest : public DocFixture {
protected:
    // Declared before `stage`, so it is destroyed after the stage that was handed a pointer to it
    // in SetUp.
    ScriptedDialogs dialogs;
    std::unique_ptr<CStage> stage;

    // A scene with the stage camera at logical (300, 200) and the view scrolled to the origin.
    void SetUp() override {
        // The looped tests call SetUp again for each case; a fresh show and a new CStage replace
        // the old one, so cases never share actors, panels or drag state.
        doc.ResetShow(true);
        stage = std::make_unique<CStage>(doc);
        stage->resize(700, 500);
        stage->show();
        Paint(); // the first paint puts up the start-up picture
        stage->EndStartup();
        // Scrolled to the origin, viewport pixels equal logical coordinates, which every point in
        // the case tables relies on.
        stage->horizontalScrollBar()->setValue(0);
        stage->verticalScrollBar()->setValue(0);
        // Right-clicks then go to the scripted answers instead of real dialogs.
        stage->SetInfoDialogs(&dialogs);
        // East/West 300, up/down 48, North/South 200, width 30; the camera's body is then hit at
        // pixel (310, 210).
        doc.Camera.Key = Pose(300, 48, 200, 30);
        Paint();
    }

    // Only four channels are set; the others keep KeyFrame's default, which the cases count as
    // their start value, as Pan 0 in the turning cases.
    static KeyFrame Pose(float eastWest, float upDown, float northSouth, float width) {
        KeyFrame pose;
        pose[EastWest] = eastWest;
        pose[UpDown] = upDown;
        pose[NorthSouth] = northSouth;
        pose[Width] = width;
        return pose;
    }

    // grab() renders the widget into a pixmap that is thrown away; only the paint it forces is
    // wanted.
    void Paint() { stage->grab(); }

    Element& Scene() { return *doc.Scene(0); }

    // Width is copied to Height too; the reference is taken before the move into the scene, and
    // stays usable as long as the scene keeps the child.
    Element& AddActor(float x, float y, float width, bool selected) {
        auto actor = MakeElement(ElementKind::Actor, 0, 300, "actor");
        actor->State = Pose(x, 0, y, width);
        actor->State[Height] = width;
        actor->SetSelected(selected);
        Element& added = *actor;
        Scene().AddChild(std::move(actor), false);
        return added;
    }

    // Each call puts a new set on the scene, so earlier panels are dropped; panels keep the given
    // order, the first at index 0.
    Set& AddPanels(std::initializer_list<Panel> panels) {
        Scene().SetSet(std::make_unique<Set>());
        for (const Panel& panel : panels)
            Scene().GetSet()->AppendPanel(panel);
        return *Scene().GetSet();
    }

    // The midway move makes every drag take two steps, which the undo and render-count tests
    // depend on.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
        QWidget* view = stage->viewport();
        QTest::mousePress(view, Qt::LeftButton, keys, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, keys, to);
    }

    // Only a press is sent; Shift stays held until a keyRelease, and the mouse events themselves
    // carry no modifiers, so the stage has to take Shift from this key event.
    void HoldShift() { QTest::keyPress(stage.get(), Qt::Key_Shift); }
};

} // namespace

// Every drag starts from the pose SetUp gives the camera: (300, 48, 200), width 30.
TEST_F(StageEditingTest, CameraDragsInNormalMode) {
    struct Case {
        const char* what;
        QPoint from, to;
        Qt::KeyboardModifiers keys;
        int code;
        KeyFrame expected;
    };
    // The start pose with one channel replaced.
    auto changed = [](int channel, float value) {
        KeyFrame pose = Pose(300, 48, 200, 30);
        pose[channel] = value;
        return pose;
    };
    // The body drag from (310, 210) to (350, 240) is 40 right and 30 down: 300 + 40 = 340, 200 +
    // 30 = 230.
    KeyFrame moved = Pose(340, 48, 230, 30);
    // Most drags change one channel a unit a pixel from its start: 30 right gives Pan 30, 25 down
    // gives Tilt 25, and the up/down marks dragged 32 up give 48 + 32 = 80.
    const Case cases[] = {
        {"body moves it", {310, 210}, {350, 240}, {}, HitCode::CameraBody, moved},
        {"Control turns it a degree a pixel to the right",
         {310, 210},
         {340, 210},
         Qt::ControlModifier,
         HitCode::CameraPan,
         changed(Pan, 30)},
        {"Control-Shift tilts it a degree a pixel downwards",
         {310, 210},
         {310, 235},
         Qt::ControlModifier | Qt::ShiftModifier,
         HitCode::CameraTilt,
         changed(Tilt, 25)},
        // Shift: the grab is 48 below the press, so 20 pixels up gives 48 + 20.
        {"Shift raises it a unit a pixel upwards",
         {310, 210},
         {310, 190},
         Qt::ShiftModifier,
         HitCode::CameraHeight,
         changed(UpDown, 68)},
        {"front knob turns it", {300, 134}, {345, 134}, {}, HitCode::CameraPan, changed(Pan, 45)},
        // The zoom grab is twice the zoom to the left: 40 pixels right of it widens to 50.
        {"cone edge zooms", {300, 158}, {340, 158}, {}, HitCode::CameraZoom, changed(Width, 50)},
        {"tilt knob tilts", {300, 251}, {300, 271}, {}, HitCode::CameraTilt, changed(Tilt, 20)},
        {"up/down marks raise",
         {300, 232},
         {300, 200},
         {},
         HitCode::CameraHeight,
         changed(UpDown, 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset and repainted for each case, so no case builds on the pose the previous one left.
        doc.Camera.Key = Pose(300, 48, 200, 30);
        Paint();
        QTest::mousePress(stage->viewport(), Qt::LeftButton, c.keys, c.from);
        // Checked at the press, this shows which drag family the hit test picked before anything
        // moves.
        EXPECT_EQ(stage->Editor().DragMode, c.code);
        QTest::mouseMove(stage->viewport(), c.to);
        QTest::mouseRelease(stage->viewport(), Qt::LeftButton, c.keys, c.to);
        // Zero after the release means the drag has ended.
        EXPECT_EQ(stage->Editor().DragMode, 0);
        // All channels are compared, so a drag must leave every channel but its own as it was.
        for (int channel = 0; channel < kChannelCount; ++channel)
            EXPECT_FLOAT_EQ(doc.Camera.Key[channel], c.expected[channel]) << "channel " << channel;
    }
}

TEST_F(StageEditingTest, CameraDragsInRostrumMode) {
    // Switched on before any press; the start pose is 200 high with width 25.
    doc.RostrumMode = true;
    // Half the frame: W = trunc(trunc(tan 12.5 x 200) / 0.75) = 58, G = 43, handles 9 each side.
    const KeyFrame start = Pose(300, 200, 200, 25);
    struct Case {
        const char* what;
        QPoint from, to;
        Qt::KeyboardModifiers keys;
        int code;
        int channel;
        double value;
    };
    // 12.5 is half the start width of 25, and 0.0174532 turns degrees into radians; 75 / sin 12.5
    // is about 346.5.
    const double frameHeight = 0.75 * 100 / std::sin(12.5 * 0.0174532);
    // Corner presses sit 4 pixels past the frame's half sizes: 300 + 58 + 4 = 362 and 200 - 43 - 4
    // = 153 for corner 1, mirrored at (238, 247) for corner 3. Inside, 20 right gives 320; Shift
    // with 20 left gives 200 + 5 x 20 = 300.
    const Case cases[] = {
        {"inside the frame moves it",
         {310, 210},
         {330, 230},
         {},
         HitCode::CameraBody,
         EastWest,
         320},
        {"corner 1 turns it", {362, 153}, {392, 153}, {}, HitCode::CameraPan, Pan, 30},
        {"corner 3 sizes the frame",
         {238, 247},
         {200, 247},
         {},
         HitCode::CameraFrameSize,
         UpDown,
         frameHeight},
        {"Shift raises it 5 units a pixel to the left",
         {310, 210},
         {290, 210},
         Qt::ShiftModifier,
         HitCode::CameraHeight,
         UpDown,
         300},
    };
    // Only the channel the case names is checked, within 1e-3, since the frame size comes from
    // trigonometry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.Camera.Key = start;
        Paint();
        QTest::mousePress(stage->viewport(), Qt::LeftButton, c.keys, c.from);
        EXPECT_EQ(stage->Editor().DragMode, c.code);
        QTest::mouseMove(stage->viewport(), c.to);
        QTest::mouseRelease(stage->viewport(), Qt::LeftButton, c.keys, c.to);
        // A tolerance instead of an exact match, as frameHeight is computed in double here.
        EXPECT_NEAR(doc.Camera.Key[c.channel], c.value, 1e-3);
    }
    // The frame's inside is tested upright, though it is drawn turned.
    doc.Camera.Key[Pan] = 45;
    // A hit tester made straight from the document checks a point with no mouse event; (357, 242)
    // lies just inside the half sizes 58 and 43 when taken upright.
    const StageHitTester hits{doc, 1.0f, 1.0f};
    EXPECT_EQ(hits.HitCamera({300 + 57, 200 + 42}), HitCode::CameraBody);
}

// Two selected actors far apart must move by the same amount, and an unselected one not at all.
TEST_F(StageEditingTest, ActorDragsMoveEverySelectedActorByTheSameAmount) {
    struct Case {
        const char* what;
        QPoint from, to;
        bool shift;
        int code;
        KeyFrame delta;
    };
    // Channels not listed keep KeyFrame's default, which the comparisons below take as no change.
    auto delta = [](std::initializer_list<std::pair<int, float>> values) {
        KeyFrame d;
        for (const auto& [channel, value] : values)
            d[channel] = value;
        return d;
    };
    // The presses are all on actor a at (500, 300): 40 right and 20 up move East/West +40 and
    // North/South -20; with Shift 40 down raises by 40; the front handle 30 right turns by 30; the
    // rim 30 right widens both width and height by 30.
    const Case cases[] = {
        {"centre moves",
         {505, 305},
         {545, 285},
         false,
         HitCode::ActorMove,
         delta({{EastWest, 40}, {NorthSouth, -20}})},
        {"centre with Shift raises",
         {505, 305},
         {505, 345},
         true,
         HitCode::ActorMove,
         delta({{UpDown, 40}})},
        {"front handle turns",
         {500, 330},
         {530, 330},
         false,
         HitCode::ActorTurn,
         delta({{Pan, 30}})},
        // The rim's grab is the width to the left of the press: 90 pixels gives width 90.
        {"rim sizes",
         {525, 300},
         {555, 300},
         false,
         HitCode::ActorSize,
         delta({{Width, 30}, {Height, 30}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh stage and scene for each case, so the three actors below are the only ones.
        SetUp();
        Element& a = AddActor(500, 300, 60, true);
        // b lies 400 to the left of a, well away from any press.
        Element& b = AddActor(100, 350, 40, true);
        Element& unselected = AddActor(200, 100, 40, false);
        const KeyFrame a0 = a.State, b0 = b.State, u0 = unselected.State;
        Paint();
        // Held by a key event before the press, as the press passes no modifiers.
        if (c.shift)
            HoldShift();
        QTest::mousePress(stage->viewport(), Qt::LeftButton, {}, c.from);
        EXPECT_EQ(stage->Editor().DragMode, c.code);
        QTest::mouseMove(stage->viewport(), c.to);
        // Checked before the release: the move alone must mark the drag as moved.
        EXPECT_TRUE(stage->Editor().Moved);
        QTest::mouseRelease(stage->viewport(), Qt::LeftButton, {}, c.to);
        for (int channel = 0; channel < kChannelCount; ++channel) {
            EXPECT_FLOAT_EQ(a.State[channel], a0[channel] + c.delta[channel]) << channel;
            EXPECT_FLOAT_EQ(b.State[channel], b0[channel] + c.delta[channel]) << channel;
            EXPECT_FLOAT_EQ(unselected.State[channel], u0[channel]) << channel;
        }
        // Dragging changes State only; a keeps no key frames.
        EXPECT_EQ(a.KeyCount(), 0) << "drags change poses, never keys";
        // One Undo puts both actors back.
        doc.Undo();
        EXPECT_FLOAT_EQ(a.State[EastWest], 500);
        EXPECT_FLOAT_EQ(b.State[EastWest], 100);
        // b's Pan was never set by AddActor, so Undo must bring it back to the default after the
        // turning case.
        EXPECT_FLOAT_EQ(b.State[Pan], 0);
    }
}

// However many actors a drag moves, and however many steps it takes, it is one undo step: one
// Undo puts every actor back and one Redo moves them all again.
TEST_F(StageEditingTest, AMultiSelectionDragIsOneUndoStep) {
    // Five actors 60 apart from x = 500 leftwards, dragged 40 right and 20 up.
    const std::vector<float> xs = {500, 440, 380, 320, 260};
    // The press lands on the first actor at (500, 300), though all five are selected.
    std::vector<Element*> actors;
    for (float x : xs)
        actors.push_back(&AddActor(x, 300, 40, true));
    Paint();
    Drag({505, 305}, {545, 285});
    // 40 right and 20 up: x + 40, North/South 300 - 20 = 280 for each.
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_FLOAT_EQ(actors[i]->State[EastWest], xs[i] + 40) << i;
        EXPECT_FLOAT_EQ(actors[i]->State[NorthSouth], 280) << i;
    }
    // One undo step, though the drag has two moves and five actors.
    EXPECT_EQ(doc.History().UndoCount(), 1);
    doc.Undo();
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_FLOAT_EQ(actors[i]->State[EastWest], xs[i]) << i;
        EXPECT_FLOAT_EQ(actors[i]->State[NorthSouth], 300) << i;
    }
    // Nothing left to undo shows the drag was the only step; adding the actors made none.
    EXPECT_FALSE(doc.History().CanUndo());
    doc.Redo();
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_FLOAT_EQ(actors[i]->State[EastWest], xs[i] + 40) << i;
    // Redo also leaves just the one step.
    EXPECT_FALSE(doc.History().CanRedo());
}

TEST_F(StageEditingTest, UnselectedAndLockedActorsAreNotDragged) {
    // Added unselected, so the first drag has nothing to move.
    Element& actor = AddActor(500, 300, 60, false);
    Paint();
    Drag({505, 305}, {545, 345});
    EXPECT_FLOAT_EQ(actor.State[EastWest], 500) << "an unselected actor is not dragged";
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, {}, {505, 305});
    EXPECT_TRUE(actor.Selected()) << "a click selects it";
    Drag({505, 305}, {545, 345});
    // 500 + 40: the selected actor moves with the drag.
    EXPECT_FLOAT_EQ(actor.State[EastWest], 540) << "then it is dragged";
    doc.RostrumMode = true;
    // Rostrum, the actor now at (540, 340): box half sizes 30 and 30, the inner 8 smaller
    // moves, the border sizes.
    const StageHitTester hits{doc, 1.0f, 1.0f};
    // (545, 345) is 5 off the centre (540, 340) both ways, inside the inner box of 30 - 8 = 22.
    EXPECT_EQ(hits.HitActor({545, 345}, true), HitCode::ActorMove);
    // 26 right of the centre is past the inner 22 but within the half size 30, so it lands on the
    // border.
    EXPECT_EQ(hits.HitActor({566, 340}, true), HitCode::ActorSize);
    stage->ToggleLockSet();
    // The same tester answers differently after the lock, so it reads the lock when asked, not
    // when built.
    EXPECT_EQ(hits.HitActor({545, 345}, true), HitCode::None) << "rostrum actors lock with the set";
}

// Codes are given as plain numbers and compared with the editor's DragMode at the press.
TEST_F(StageEditingTest, PanelDrags) {
    struct Case {
        const char* what;
        bool wall;
        QPoint from, to;
        bool shiftAtPress, shiftDuringDrag, snap;
        int code;
        // The expected corners in logical units (x, z) and heights in stage units.
        std::function<void(const Panel&)> check;
    };
    // A corner where a logical point puts it: (v - 2000) / 200 in set units.
    auto at = [](const Panel& p, int i, QPoint logical) {
        // 523 gives (523 - 2000) / 200 = -7.385 in set units; checked to 1e-5.
        EXPECT_NEAR(p.X[i], (logical.x() - 2000) / 200.0, 1e-5) << "corner " << i;
        EXPECT_NEAR(p.Z[i], (logical.y() - 2000) / 200.0, 1e-5) << "corner " << i;
    };
    // A drag of (23, 17) from corner 2 at (500, 400); the other cases move by their own
    // press-to-release offsets.
    const Case cases[] = {
        {"floor corner 2 follows the pointer",
         false,
         {500, 400},
         {523, 417},
         false,
         false,
         false,
         34,
         [&](const Panel& p) {
             at(p, 2, {523, 417});
             // Corner 1 stays at its start (500, 300); only the dragged corner moves.
             at(p, 1, {500, 300});
         }},
        {"with snapping it moves in steps of 12",
         false,
         {500, 400},
         {523, 417},
         false,
         false,
         true,
         34,
         [&](const Panel& p) {
             // 523 and 417 fall to 43 x 12 = 516 and 34 x 12 = 408, the multiples of 12 below
             // them.
             at(p, 2, {516, 408});
         }},
        {"Shift during the drag turns snapping off",
         false,
         {500, 400},
         {523, 417},
         false,
         true,
         true,
         34,
         [&](const Panel& p) {
             // Shift during the drag gives the unsnapped point, though snapping is on.
             at(p, 2, {523, 417});
         }},
        {"floor centre moves the whole panel",
         false,
         {450, 350},
         {470, 380},
         false,
         false,
         false,
         31,
         [&](const Panel& p) {
             // 20 right and 30 down move every corner: (400, 300) to (420, 330), (500, 400) to
             // (520, 430).
             at(p, 0, {420, 330});
             at(p, 2, {520, 430});
         }},
        {"Shift on a floor handle raises all four corners",
         false,
         {500, 300},
         {500, 280},
         true,
         false,
         false,
         24,
         [&](const Panel& p) {
             // 20 pixels up give -20 / 200 = -0.1 for each corner.
             for (float y : p.Y)
                 EXPECT_FLOAT_EQ(y, -0.1f);
         }},
        {"wall corner 0 moves corners 0 and 3",
         true,
         {400, 200},
         {390, 210},
         false,
         false,
         false,
         22,
         [&](const Panel& p) {
             // Corners 0 and 3 share a ground point on a wall, so both follow the pointer while
             // corner 1 stays.
             at(p, 0, {390, 210});
             at(p, 3, {390, 210});
             at(p, 1, {500, 200});
         }},
        {"wall corner 1 moves corners 1 and 2",
         true,
         {500, 200},
         {520, 190},
         false,
         false,
         false,
         23,
         [&](const Panel& p) {
             // Corners 1 and 2 follow together; corner 0 stays at (400, 200).
             at(p, 1, {520, 190});
             at(p, 2, {520, 190});
             at(p, 0, {400, 200});
         }},
        {"wall middle moves it whole",
         true,
         {450, 200},
         {460, 230},
         false,
         false,
         false,
         21,
         [&](const Panel& p) {
             // 10 right and 30 down: 400 + 10 = 410, 500 + 10 = 510, both at 200 + 30 = 230.
             at(p, 0, {410, 230});
             at(p, 1, {510, 230});
         }},
        // Heights follow the reference corner's height as a North/South value. The grab
        // truncates that corner's 200 x 0.48f + 2000 (2095.99...) to 2095: 20 pixels up lands
        // at (180 - (200 - 2095) - 2000) / 200 = 0.375.
        {"Shift on wall corner 0 moves the bottom edge's heights",
         true,
         {400, 200},
         {400, 180},
         true,
         false,
         false,
         25,
         [&](const Panel& p) {
             EXPECT_FLOAT_EQ(p.Y[0], 0.375f);
             EXPECT_FLOAT_EQ(p.Y[1], 0.375f);
             // Corner 3 is on the other edge and keeps its 0.
             EXPECT_FLOAT_EQ(p.Y[3], 0.0f);
         }},
        {"Shift on wall corner 1 moves the top edge's heights",
         true,
         {500, 200},
         {500, 180},
         true,
         false,
         false,
         26,
         [&](const Panel& p) {
             // 20 pixels up give -0.1 for corners 2 and 3, from their 0.
             EXPECT_FLOAT_EQ(p.Y[2], -0.1f);
             EXPECT_FLOAT_EQ(p.Y[3], -0.1f);
             // Corner 0 on the bottom edge keeps its 0.48.
             EXPECT_FLOAT_EQ(p.Y[0], 0.48f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Panel panel = c.wall ? WallPanel() : FloorPanel();
        panel.Selected = 1;
        Set& set = AddPanels({panel});
        // Snapping is written for each case, so no case inherits it from the one before.
        profile.Write(Settings::GridSnap, c.snap ? 1 : 0);
        Paint();
        // Shift held at the press chooses the height drags; held only after the press, it changes
        // snapping.
        if (c.shiftAtPress)
            HoldShift();
        QTest::mousePress(stage->viewport(), Qt::LeftButton, {}, c.from);
        EXPECT_EQ(stage->Editor().DragMode, c.code);
        if (c.shiftDuringDrag)
            HoldShift();
        QTest::mouseMove(stage->viewport(), c.to);
        QTest::mouseRelease(stage->viewport(), Qt::LeftButton, {}, c.to);
        // Releases Shift whichever way it was held.
        QTest::keyRelease(stage.get(), Qt::Key_Shift);
        c.check(set.Panels[0]);
        // A drag marks the set as modified.
        EXPECT_TRUE(set.Modified);
        // Undo puts the set back.
        doc.Undo();
        // Fetched afresh through the scene, so the check does not rely on Undo keeping the same
        // Set object.
        const Panel& back = Scene().GetSet()->Panels[0];
        // All twelve coordinates must equal the panel as first added.
        EXPECT_TRUE(std::equal(back.X, back.X + 4, panel.X));
        EXPECT_TRUE(std::equal(back.Y, back.Y + 4, panel.Y));
        EXPECT_TRUE(std::equal(back.Z, back.Z + 4, panel.Z));
    }
    EXPECT_EQ(profile.Get(Settings::GridSnap), 0) << "the last row turned snapping off";
}

TEST_F(StageEditingTest, SeveralSelectedPanelsMoveWholeAndALockedSetStays) {
    Panel a = FloorPanel(), b = WallPanel();
    a.Selected = b.Selected = 1;
    Set& set = AddPanels({a, b});
    Paint();
    Drag({500, 400}, {510, 420}); // corner 2 of the floor
    // 10 right and 20 down are 10 / 200 = 0.05 and 20 / 200 = 0.1 in set units.
    EXPECT_FLOAT_EQ(set.Panels[0].X[0], a.X[0] + 0.05f);
    EXPECT_FLOAT_EQ(set.Panels[0].Z[0], a.Z[0] + 0.1f);
    EXPECT_FLOAT_EQ(set.Panels[1].X[1], b.X[1] + 0.05f) << "the other panel moves whole";
    EXPECT_FLOAT_EQ(set.Panels[1].Z[2], b.Z[2] + 0.1f);
    stage->ToggleLockSet();
    // Locking drops the selection, so the floor is selected again by hand to show the lock alone
    // stops the drag.
    EXPECT_FALSE(set.Panels[0].Selected) << "locking deselects";
    set.Panels[0].Selected = 1;
    const Panel before = set.Panels[0];
    Drag({450, 350}, {480, 380});
    EXPECT_FLOAT_EQ(set.Panels[0].X[0], before.X[0]) << "a locked set cannot be dragged";
    EXPECT_EQ(set.Panels[1].Selected, 0) << "nor clicked";
    // A right-click on a locked set opens no dialog either.
    QTest::mouseClick(stage->viewport(), Qt::RightButton, {}, {450, 350});
    EXPECT_EQ(dialogs.opened, 0) << "nor opened";
}

TEST_F(StageEditingTest, ClicksSelect) {
    // a at (500, 300) width 60 is hit by the click at (500, 290); b starts selected, as does the
    // scene.
    Element& a = AddActor(500, 300, 60, false);
    Element& b = AddActor(100, 350, 40, true);
    Scene().SetSelected(true);
    Set& set = AddPanels({FloorPanel(), WallPanel()});
    Paint();
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, {}, {500, 290});
    EXPECT_TRUE(a.Selected());
    // A plain click deselects b and the scene, leaving a alone.
    EXPECT_FALSE(b.Selected()) << "without Shift it becomes the only selected element";
    EXPECT_FALSE(Scene().Selected());
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::ShiftModifier, {100, 340});
    EXPECT_TRUE(a.Selected() && b.Selected()) << "Shift adds";
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::ShiftModifier, {100, 340});
    EXPECT_FALSE(b.Selected()) << "and takes away";

    // (450, 350) is the floor's centre, (450, 200) the wall's middle.
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, {}, {450, 350});
    EXPECT_EQ(set.Panels[0].Selected, 1);
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::ShiftModifier, {450, 200});
    EXPECT_EQ(set.Panels[0].Selected + set.Panels[1].Selected, 2);
    QTest::mouseClick(stage->viewport(), Qt::LeftButton, {}, {450, 200});
    EXPECT_EQ(set.Panels[0].Selected, 0);
    // A plain click deselects everything, then flips the wall clicked; it ends selected, the floor
    // not.
    EXPECT_EQ(set.Panels[1].Selected, 1) << "still selected: deselect all, then flip";
}

TEST_F(StageEditingTest, RightClicksOpenTheInformationDialogsAndUndoPutsThemBack) {
    // Added unselected: a right-click opens the dialog without a selection.
    Element& actor = AddActor(500, 300, 60, false);
    AddPanels({FloorPanel()});
    Paint();
    dialogs.actorAnswer = [](Element& e) { e.SetLabel("Renamed"); };
    QTest::mouseClick(stage->viewport(), Qt::RightButton, {}, {500, 300});
    EXPECT_EQ(actor.Label(), "Renamed");
    // Undo puts the old label back, so the dialog's edit is one undo step.
    doc.Undo();
    EXPECT_EQ(actor.Label(), "actor");

    dialogs.panelAnswer = [](Panel& p) { p.Color = 0x123456; };
    QTest::mouseClick(stage->viewport(), Qt::RightButton, {}, {450, 350});
    EXPECT_EQ(Scene().GetSet()->Panels[0].Color, 0x123456);
    doc.Undo();
    // 255 is the colour the panel had before the dialog.
    EXPECT_EQ(Scene().GetSet()->Panels[0].Color, 255);

    dialogs.panelAnswer = nullptr; // Cancel
    QTest::mouseClick(stage->viewport(), Qt::RightButton, {}, {450, 350});
    // Cancelled, the dialog still counts as opened, and the colour stays.
    EXPECT_EQ(dialogs.opened, 3);
    EXPECT_EQ(Scene().GetSet()->Panels[0].Color, 255);
}

TEST_F(StageEditingTest, ControlDragThenAddKeyFrameStoresTheCameraKey) {
    // The scene's camera already holds one key before the drag.
    Element& camera = *doc.CameraOf(&Scene());
    doc.SetCurrentFrame(60);
    doc.GoToFrame(60, false);
    doc.Camera.Key = Pose(300, 48, 200, 30);
    Paint();
    // Control turns it a degree a pixel: 40 right gives Pan 40.
    Drag({310, 210}, {350, 210}, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(doc.Camera.Key[Pan], 40);
    EXPECT_EQ(camera.KeyCount(), 1) << "the drag alone sets no key";
    stage->AddOrResetKeyFrame();
    // AddOrResetKeyFrame adds a second key at the current frame 60, holding the dragged Pan.
    ASSERT_EQ(camera.KeyCount(), 2);
    EXPECT_EQ(camera.Keys()[1].Frame, 60);
    EXPECT_FLOAT_EQ(camera.Keys()[1][Pan], 40);
}

TEST_F(StageEditingTest, KeysPlayAndCameraPathColour) {
    QSignalSpy play(stage.get(), &CStage::PlayRequested);
    doc.SetCurrentFrame(50);
    // P asks to play and keeps the current frame; O goes back to frame 0, and both emit
    // PlayRequested.
    QTest::keyClick(stage.get(), Qt::Key_P);
    EXPECT_EQ(doc.CurrentFrame(), 50);
    QTest::keyClick(stage.get(), Qt::Key_O);
    EXPECT_EQ(doc.CurrentFrame(), 0);
    EXPECT_EQ(play.count(), 2);
    doc.Camera.Key[Width] = 179.5f;
    QTest::keyClick(stage.get(), Qt::Key_Plus, Qt::KeypadModifier);
    // Keypad plus stops at 180: from 179.5 it reaches 180, and again it stays 180.
    EXPECT_FLOAT_EQ(doc.Camera.Key[Width], 180);
    QTest::keyClick(stage.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FLOAT_EQ(doc.Camera.Key[Width], 180);

    // Cancelled, the path is black; the chooser opens on black.
    stage->ToggleCameraPath();
    EXPECT_EQ(stage->CameraPathColor(), 0);
    // The prompter had no colour queued, so the chooser was cancelled and asked once, starting
    // from 0.
    EXPECT_EQ(prompter.colorsAsked, std::vector<int32_t>{0});
    stage->ToggleCameraPath();
    // A second toggle turns the path off, as -1.
    EXPECT_EQ(stage->CameraPathColor(), -1);
    prompter.colors.push_back(0x00FF00);
    stage->ToggleCameraPath();
    // With a colour queued, the third toggle stores it in the profile.
    EXPECT_EQ(profile.Get(Settings::ShowCameraPath), 0x00FF00);
}

TEST_F(StageEditingTest, ARubberBandDuringADragAndAFullRepaintAfter) {
    Paint();
    // Copied, as the back buffer changes during the drag.
    const QImage before = stage->BackBuffer().copy();
    QTest::mousePress(stage->viewport(), Qt::LeftButton, {}, {310, 210});
    QTest::mouseMove(stage->viewport(), {360, 260});
    const QImage during = stage->BackBuffer().copy();
    // The glyph at the start is inverted twice (drawn, then its band erased): the camera's body
    // there is yellow again, and the band at the new place inverts the floor.
    EXPECT_EQ(during.pixelColor(300, 205), before.pixelColor(300, 205));
    // (350, 252) lies where the band drawn at the new place inverts the floor.
    EXPECT_NE(during.pixelColor(350, 252), before.pixelColor(350, 252));
    QTest::mouseRelease(stage->viewport(), Qt::LeftButton, {}, {360, 260});
    Paint();
    // The body drag of (50, 50) moves the camera from (300, 200) to (350, 250); the full paint
    // draws its body in yellow there.
    EXPECT_EQ(stage->BackBuffer().pixelColor(350, 255), QColor(255, 255, 0))
        << "the camera drawn in full at its new place";
}

TEST_F(StageEditingTest, GridSnapStartsAsItWasLeftAndShowOnDragRendersEveryStep) {
    profile.Write(Settings::GridSnap, 1);
    // The stage reads snapping from the profile, and so does a second stage built after the write.
    EXPECT_TRUE(stage->GridSnap()) << "the stage follows its setting";
    CStage second(doc);
    EXPECT_TRUE(second.GridSnap());
    QSignalSpy renders(stage.get(), &CStage::MonitorRenderRequested);
    Drag({310, 210}, {350, 240});
    // Two renders, one for each of the Drag helper's two moves.
    EXPECT_EQ(renders.count(), 2);
    profile.Write(Settings::ShowOnDrag, 0);
    // The camera was dragged to (340, 230), so (350, 240) is again its body; with ShowOnDrag off
    // this drag adds no render.
    Drag({350, 240}, {360, 250});
    EXPECT_EQ(renders.count(), 2);
    EXPECT_EQ(profile.Get(Settings::ShowOnDrag), 0);
}

TEST_F(StageEditingTest, CenterCameraPutsTheCameraInTheMiddleInItsStartingPose) {
    stage->horizontalScrollBar()->setValue(1000);
    stage->verticalScrollBar()->setValue(1500);
    doc.Camera.Key = Pose(10, 99, 20, 70);
    doc.Camera.Key[Pan] = 33;
    stage->CenterCamera(false);
    // The viewport's size is read rather than assumed, since scroll bars take room from the 700 x
    // 500 widget.
    const QSize client = stage->viewport()->size();
    const KeyFrame& c = doc.Camera.Key;
    EXPECT_EQ(c[EastWest], static_cast<float>(1000 + client.width() / 2));
    EXPECT_EQ(c[NorthSouth], static_cast<float>(1500 + client.height() / 2));
    // Height 60, width 25 and Pan 0 replace the 99, 70 and 33 set before.
    EXPECT_FLOAT_EQ(c[UpDown], 60);
    EXPECT_FLOAT_EQ(c[Width], 25);
    EXPECT_FLOAT_EQ(c[Pan], 0);
    doc.RostrumMode = true;
    stage->CenterCamera(false);
    // In rostrum mode the camera starts 200 high, looking straight down at Tilt -90.
    EXPECT_FLOAT_EQ(c[UpDown], 200);
    EXPECT_FLOAT_EQ(c[Tilt], -90);
}

TEST_F(StageEditingTest, HoverShowsTheCursorOfWhatAPressWouldMove) {
    const StageCursors cursors;
    // Compared as images, since the cursors are pictures and not standard shapes.
    auto shown = [&] { return stage->viewport()->cursor().pixmap().toImage(); };
    auto picture = [&](int code, bool shift) {
        return cursors.For(code, shift).pixmap().toImage();
    };
    QTest::mouseMove(stage->viewport(), {310, 210});
    EXPECT_EQ(shown(), picture(HitCode::CameraBody, false)) << "the open hand over the body";
    QTest::mouseMove(stage->viewport(), {300, 134});
    EXPECT_EQ(shown(), picture(HitCode::CameraPan, false)) << "the turning arrow on the knob";
    QTest::mouseMove(stage->viewport(), {600, 450});
    // Over no element the stage gives back the standard arrow.
    EXPECT_EQ(stage->viewport()->cursor().shape(), Qt::ArrowCursor) << "over nothing the arrow";
    QTest::mouseMove(stage->viewport(), {310, 210});
    EXPECT_EQ(shown(), picture(HitCode::CameraBody, false)) << "and the hand again over the body";

    // Eight different pictures for the stage, each with its hot spot from its file.
    const int codes[] = {1, 22, 23, 2, 3, 4, 5, 14};
    for (int a : codes)
        for (int b : codes) {
            if (a != b) {
                EXPECT_NE(picture(a, false), picture(b, false)) << a << " and " << b;
            }
        }
    // With Shift an actor's move cursor becomes the camera's height cursor.
    EXPECT_EQ(picture(HitCode::ActorMove, true), picture(HitCode::CameraHeight, false));
    EXPECT_EQ(cursors.For(HitCode::WallStart, false).hotSpot(), QPoint(2, 14));
    EXPECT_EQ(cursors.For(HitCode::CameraBody, false).hotSpot(), QPoint(16, 16));
    // An XPM values line has width, height, colours and characters a pixel, then an optional hot
    // spot; without it the hot spot is (0, 0).
    EXPECT_EQ(XpmHotSpot("\"32 32 3 1 7 9\","), QPoint(7, 9));
    EXPECT_EQ(XpmHotSpot("\"32 32 3 1\","), QPoint(0, 0));
}

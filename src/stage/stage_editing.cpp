/*
 * Turns presses, drags and releases on the stage into changes of the document. ButtonDown asks
 * StageHitTester what lies under the point, trying the camera, then selected actors, then selected
 * panels. It records the hit code in DragMode and the gap between the pointer and the grabbed
 * handle in GrabOffset. DragStep then chooses camera, actor or panel handling by DragMode's
 * numeric range and turns pointer minus GrabOffset back into a position. ButtonUp treats a release
 * without movement as a click that changes the selection. ButtonDown must start each gesture,
 * because it clears Moved and the once-per-drag undo flag that TakeUndoCopies checks.
 */
#include "stage/stage_editing.h"

#include "model/doc.h"
#include "model/motion.h"
#include "model/numeric.h"
#include "stage/stage_hits.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Returns the scene's first selected child in child order, or null; the actor handlers measure the
// whole selection's drag against this one child.
Element* FirstSelectedChild(const Element& scene) {
    for (int i = 0; i < scene.ChildCount(); ++i)
        if (scene.GetChild(i)->Selected())
            return scene.GetChild(i);
    return nullptr;
}

Panel* FirstSelectedPanel(Set& set) {
    for (Panel& panel : set.Panels)
        if (panel.Selected)
            return &panel;
    return nullptr;
}

// Clears the selection flag of the element and, recursively, of every descendant below it.
void Deselect(Element& element) {
    element.SetSelected(false);
    for (int i = 0; i < element.ChildCount(); ++i)
        Deselect(*element.GetChild(i));
}

// Whole logical steps of 12 (the remainder taken off toward zero).
int Snapped(int value) {
    // C++ remainder keeps the sign of the value, so 30 becomes 24 and -30 becomes -24.
    return value - value % 12;
}

// Which corners of a panel a panel drag moves, and which heights.
struct PanelMotion {
    bool corners[4] = {};
    bool heights[4] = {};
};

// Any code not named here leaves every flag false, so PanelStep then moves nothing; for example
// FloorCorner0 + 2 (34) moves only corner 2, and WallStart moves corners 0 and 3 together.
PanelMotion MotionOf(int mode) {
    PanelMotion m;
    auto set = [](bool(&flags)[4], std::initializer_list<int> which) {
        for (int i : which)
            flags[i] = true;
    };
    switch (mode) {
    case HitCode::WallMove:
    case HitCode::FloorMove:
        set(m.corners, {0, 1, 2, 3});
        break;
    case HitCode::WallStart:
        set(m.corners, {0, 3});
        break;
    case HitCode::WallEnd:
        set(m.corners, {1, 2});
        break;
    case HitCode::WallBottom:
        set(m.heights, {0, 1});
        break;
    case HitCode::WallTop:
        set(m.heights, {2, 3});
        break;
    case HitCode::PanelRaise:
        set(m.heights, {0, 1, 2, 3});
        break;
    default:
        if (mode >= HitCode::FloorCorner0 && mode < HitCode::FloorCorner0 + 4)
            m.corners[mode - HitCode::FloorCorner0] = true;
    }
    return m;
}

} // namespace

// Example: FloorCorner0 + 3 (35) gives corner 3, and WallMove, WallStart and FloorMove all fall to
// corner 0.
int ReferenceCorner(int code) {
    switch (code) {
    case HitCode::WallEnd:
    case HitCode::PanelRaise:
    case HitCode::WallBottom:
        return 1;
    case HitCode::WallTop:
        return 2;
    default:
        return code >= HitCode::FloorCorner0 && code < HitCode::FloorCorner0 + 4
                   ? code - HitCode::FloorCorner0
                   : 0;
    }
}

Element* StageEditor::Scene() const {
    return doc_.SceneAt(doc_.CurrentFrame());
}

// Only the first call after ButtonDown saves; later steps of the same drag find undoTaken_ set and
// return, so the saved copies hold the state from before the drag began.
void StageEditor::TakeUndoCopies(const std::vector<Element*>& elements) {
    if (undoTaken_)
        return;
    undoTaken_ = true;
    doc_.SaveUndo(elements);
}

// Hit tests take the logical point (client plus scroll), while GrabOffset and the handlers use the
// client point. Each test runs only if the one before found nothing, so a camera handle wins over
// an actor and an actor over a panel. DragMode takes the code CameraDown returns, which a modifier
// key may have changed.
int StageEditor::ButtonDown(QPoint client, QPoint scroll, float scale, float cameraScale,
                            Press keys) {
    const StageHitTester hits{doc_, scale, cameraScale};
    const QPoint p = client + scroll;
    undoTaken_ = false;
    int code = hits.HitCamera(p);
    if (code != HitCode::None) {
        code = CameraDown(code, client, scale, keys);
    } else if ((code = hits.HitActor(p, true)) != HitCode::None) {
        ActorDown(code, client, scale);
    } else if ((code = hits.HitPanel(p, true)) != HitCode::None) {
        PanelDown(code, client, scale);
    }
    Moved = false;
    DragMode = code;
    return code;
}

int StageEditor::CameraDown(int code, QPoint client, float scale, Press keys) {
    const KeyFrame& pose = doc_.Camera.Key;
    const int x = client.x(), y = client.y();
    // A body press records the offset from the camera centre; Ctrl, Shift or both then re-route it
    // to pan, height or tilt. The switch below replaces the offset on the axes that the chosen
    // mode reads.
    if (code == HitCode::CameraBody) {
        GrabOffset = {x - TruncTo<int>(pose[EastWest] * double{scale}),
                      y - TruncTo<int>(pose[NorthSouth] * double{scale})};
        if (keys.control && keys.shift)
            code = HitCode::CameraTilt;
        else if (keys.control)
            code = HitCode::CameraPan;
        else if (keys.shift)
            code = HitCode::CameraHeight;
    }
    switch (code) {
    case HitCode::CameraTilt:
        GrabOffset.setY(y - TruncTo<int>(pose[Tilt]));
        break;
    case HitCode::CameraPan:
        GrabOffset.setX(x - TruncTo<int>(pose[Pan]));
        break;
    // Offsets are added so that the first drag step gives back the current height: with UpDown 100
    // the offset is (x + 20, y + 100). At the press point dx is then -20 and dy -100, so
    // CameraStep's 5·|dx| and |dy| both give 100.
    case HitCode::CameraHeight:
        GrabOffset = {x + TruncTo<int>(pose[UpDown] / 5.0), y + TruncTo<int>(pose[UpDown])};
        break;
    // Twice the view width is stored, so CameraStep halves |dx| with integer division: a width of
    // 45.5 gives 91 and comes back as 45.
    case HitCode::CameraZoom:
        GrabOffset.setX(x - TruncTo<int>(pose[Width] * 2.0));
        break;
    // CameraFrameSize leaves GrabOffset as it was, because CameraStep reads the pointer's logical
    // position directly for that mode.
    default:
        break;
    }
    return code;
}

void StageEditor::ActorDown(int code, QPoint client, float scale) {
    const Element* first = Scene() ? FirstSelectedChild(*Scene()) : nullptr;
    if (!first)
        return;
    const KeyFrame& s = first->State;
    const int x = client.x(), y = client.y();
    switch (code) {
    case HitCode::ActorMove: {
        // With Shift held, the vertical axis grabs the height instead of the north-south position.
        // ActorStep reads the same doc_.ShiftDown, so the key's state at the press decides what
        // the offset means for the rest of the drag.
        const double v = doc_.ShiftDown ? s[UpDown] : s[NorthSouth];
        GrabOffset = {x - TruncTo<int>(s[EastWest] * double{scale}), y - TruncTo<int>(v * scale)};
        break;
    }
    // Size and turn offsets are unscaled, so one pixel of horizontal movement changes the width or
    // the pan by one unit.
    case HitCode::ActorSize:
        GrabOffset.setX(x - TruncTo<int>(s[Width]));
        break;
    case HitCode::ActorTurn:
        GrabOffset.setX(x - TruncTo<int>(s[Pan]));
        break;
    default:
        break;
    }
}

void StageEditor::PanelDown(int code, QPoint client, float scale) {
    Set* set = Scene() ? Scene()->GetSet() : nullptr;
    const Panel* panel = set ? FirstSelectedPanel(*set) : nullptr;
    if (!panel)
        return;
    // Height codes (PanelRaise to WallTop, 24 to 26) measure the vertical axis from the reference
    // corner's height Y, and all others from its Z. With GridSnap, PanelStep snaps the pointer in
    // the same 12-unit steps, so snapped pointer and snapped offset differ by whole steps.
    const int k = ReferenceCorner(code);
    const bool height = code >= HitCode::PanelRaise && code <= HitCode::WallTop;
    const double v = height ? panel->Y[k] : panel->Z[k];
    GrabOffset = {client.x() - TruncTo<int>((200.0 * panel->X[k] + 2000) * scale),
                  client.y() - TruncTo<int>((200.0 * v + 2000) * scale)};
    if (GridSnap)
        GrabOffset = {Snapped(GrabOffset.x()), Snapped(GrabOffset.y())};
}

std::optional<KeyFrame> StageEditor::DragStep(QPoint client, QPoint scroll, float scale) {
    // Codes come in ranges: 21 and up are panels, 11 and up actors, and the rest camera; only
    // panel steps return nothing for the info column.
    if (DragMode >= HitCode::WallMove) {
        PanelStep(client, scale);
        return std::nullopt;
    }
    if (DragMode >= HitCode::ActorMove)
        return ActorStep(client, scale);
    if (DragMode != HitCode::None)
        return CameraStep(client, scroll, scale);
    return std::nullopt;
}

// Works on a copy of the camera pose so it can compare it with the stored one before writing. Body
// moves divide by the stage scale, while pan and tilt follow the pointer one unit per pixel.
KeyFrame StageEditor::CameraStep(QPoint client, QPoint scroll, float scale) {
    KeyFrame pose = doc_.Camera.Key;
    const int dx = client.x() - GrabOffset.x(), dy = client.y() - GrabOffset.y();
    const double s = scale;
    switch (DragMode) {
    case HitCode::CameraBody:
        pose[EastWest] = static_cast<float>(dx / s);
        pose[NorthSouth] = static_cast<float>(dy / s);
        break;
    case HitCode::CameraPan:
        pose[Pan] = static_cast<float>(dx);
        break;
    case HitCode::CameraTilt:
        pose[Tilt] = static_cast<float>(dy);
        break;
    case HitCode::CameraZoom:
        pose[Width] = static_cast<float>(std::abs(dx) / 2);
        break;
    case HitCode::CameraHeight:
        pose[UpDown] = static_cast<float>(doc_.RostrumMode ? 5 * std::abs(dx) : std::abs(dy));
        break;
    // The pointer's logical x is taken in stage units. Its horizontal distance from the camera
    // centre, times the aspect ratio and divided by the sine of half the view width, becomes the
    // camera height, so a larger distance gives a higher camera.
    case HitCode::CameraFrameSize: {
        const int px = TruncTo<int>((client.x() + scroll.x()) / s);
        pose[UpDown] = static_cast<float>(double{doc_.AspectRatio} *
                                          std::abs(TruncTo<int>(pose[EastWest]) - px) /
                                          std::sin(pose[Width] / 2.0 * kDegreesToRadians));
        break;
    }
    default:
        break;
    }
    Element* scene = Scene();
    // The undo copy is taken only once the pose actually differs from the stored one, so a press
    // without motion records no undo step.
    if (Element* camera = scene ? doc_.CameraOf(scene) : nullptr;
        camera && !StatesEqual(pose, doc_.Camera.Key))
        TakeUndoCopies({camera});
    doc_.Camera.Key = pose;
    return pose;
}

std::optional<KeyFrame> StageEditor::ActorStep(QPoint client, float scale) {
    Element* scene = Scene();
    const Element* first = scene ? FirstSelectedChild(*scene) : nullptr;
    if (!first)
        return std::nullopt;
    // The first selected child's state is the reference: the delta d is computed against it and
    // then added to every selected child, so a multi-selection moves together and keeps its
    // spacing. Example: at scale 2 with EastWest 100, a press at x 250 gives GrabOffset.x 50. At x
    // 270, dx is 220 and 220 / 2 - 100 = 10, so each selected child moves 10 east.
    const KeyFrame s = first->State;
    KeyFrame d;
    const int dx = client.x() - GrabOffset.x(), dy = client.y() - GrabOffset.y();
    switch (DragMode) {
    case HitCode::ActorMove:
        if (doc_.ShiftDown) {
            d[UpDown] = static_cast<float>(dy / double{scale} - s[UpDown]);
        } else {
            d[EastWest] = static_cast<float>(dx / double{scale} - s[EastWest]);
            d[NorthSouth] = static_cast<float>(dy / double{scale} - s[NorthSouth]);
        }
        break;
    case HitCode::ActorSize:
        d[Width] = static_cast<float>(std::abs(dx) - double{s[Width]});
        // The height changes by the width's change times the actor's Aspect.
        d[Height] = static_cast<float>(first->Aspect * (std::abs(dx) - double{s[Width]}));
        break;
    case HitCode::ActorTurn:
        d[Pan] = static_cast<float>(dx - double{s[Pan]});
        break;
    default:
        break;
    }
    // Moved is recomputed from this step's delta alone, so it reports only whether the latest step
    // changed something.
    Moved = false;
    for (int c = 0; c < kChannelCount; ++c)
        Moved = Moved || d[c] != 0.0f;
    // Every selected child is collected whatever its kind, including kinds that HitActor never
    // hits.
    std::vector<Element*> selected;
    for (int i = 0; i < scene->ChildCount(); ++i)
        if (scene->GetChild(i)->Selected())
            selected.push_back(scene->GetChild(i));
    if (Moved)
        TakeUndoCopies(selected);
    for (Element* child : selected)
        for (int c = 0; c < kChannelCount; ++c)
            child->State[c] += d[c];
    // Returns the reference child's new state for the info column.
    KeyFrame shown = s;
    for (int c = 0; c < kChannelCount; ++c)
        shown[c] += d[c];
    return shown;
}

void StageEditor::PanelStep(QPoint client, float scale) {
    Element* scene = Scene();
    Set* set = scene ? scene->GetSet() : nullptr;
    const Panel* first = set ? FirstSelectedPanel(*set) : nullptr;
    if (!first)
        return;
    int x = client.x(), y = client.y();
    // Unless Shift is held, GridSnap truncates the pointer to 12-unit steps before conversion.
    if (GridSnap && !doc_.ShiftDown) {
        x = Snapped(x);
        y = Snapped(y);
    }
    // Inverts the panel mapping: logical = (200·set + 2000)·scale, so set = ((logical - offset) /
    // scale - 2000) / 200. Example: at scale 1 with X 1 at the reference corner, a press 5 units
    // to its right gives offset 5. At x 2405, tx is 2 and dE is 1.
    const double tx = ((x - GrabOffset.x()) / double{scale} - 2000) / 200;
    const double ty = ((y - GrabOffset.y()) / double{scale} - 2000) / 200;
    Moved = x != GrabOffset.x() || y != GrabOffset.y();
    const int k = ReferenceCorner(DragMode);
    // ty serves two axes: dN for a move along the plan's vertical axis and dH for a height change;
    // MotionOf decides which of them is applied.
    const double dE = tx - first->X[k], dN = ty - first->Z[k], dH = ty - first->Y[k];
    int selected = 0;
    for (const Panel& panel : set->Panels)
        selected += panel.Selected ? 1 : 0;
    // With more than one panel selected the grabbed handle is ignored: every selected panel moves
    // whole, or with Shift has all four heights raised.
    const int mode =
        selected > 1 ? (doc_.ShiftDown ? HitCode::PanelRaise : HitCode::WallMove) : DragMode;
    const PanelMotion motion = MotionOf(mode);
    // The undo copy covers the whole scene, which is what owns the set's panels.
    if (Moved)
        TakeUndoCopies({scene});
    for (Panel& panel : set->Panels) {
        if (!panel.Selected)
            continue;
        for (int i = 0; i < 4; ++i) {
            if (motion.corners[i]) {
                panel.X[i] = static_cast<float>(panel.X[i] + dE);
                panel.Z[i] = static_cast<float>(panel.Z[i] + dN);
            }
            if (motion.heights[i])
                panel.Y[i] = static_cast<float>(panel.Y[i] + dH);
        }
    }
    set->Modified = true;
}

// Uses non-selective hit tests, so a click can also select an actor or panel that isn't selected
// yet.
StageEditor::Release StageEditor::ButtonUp(QPoint client, QPoint scroll, float scale,
                                           float cameraScale, bool shift) {
    const StageHitTester hits{doc_, scale, cameraScale};
    const QPoint p = client + scroll;
    Release release;
    release.pose = doc_.Camera.Key;
    if (hits.HitActor(p, false) != HitCode::None) {
        // A selected camera or script child can be hit without an actor under the point: the
        // column then keeps the camera's pose.
        if (Element* actor = hits.ActorUnder(p)) {
            release.pose = actor->State;
            // Without Shift, a click on an actor clears every element's selection and then selects
            // that actor; with Shift it toggles that actor alone.
            if (!Moved) {
                if (!shift)
                    Deselect(doc_.GetRoot());
                actor->SetSelected(!actor->Selected());
                release.actorsChanged = true;
                // Outside rostrum mode, clearing DragMode here makes refresh below false, so an
                // actor click gets no full repaint; in rostrum mode it does.
                if (!doc_.RostrumMode)
                    DragMode = 0;
            }
        }
    }
    int index = -1;
    // index is written only on a hit, and a hit needs a scene with a set, so the dereferences
    // below have something to point at.
    if (hits.HitPanel(p, false, &index) != HitCode::None && !Moved) {
        Set& set = *Scene()->GetSet();
        if (!shift)
            set.SelectAllPanels(false);
        Panel& panel = set.Panels[static_cast<size_t>(index)];
        panel.Selected = panel.Selected ? 0 : 1;
        release.panelsChanged = true;
    }
    release.refresh = DragMode != 0;
    DragMode = 0;
    return release;
}

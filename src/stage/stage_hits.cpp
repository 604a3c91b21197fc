/*
 * Decides which handle of the stage plan lies under a logical point. The tests use the same
 * mappings as the painter (StageToLogical, SetToLogical, ActorHalfSize, RostrumFrameOf and
 * Rotated), so the sensitive areas sit on the drawn glyphs. Each test walks its handles in a fixed
 * order and returns the first match, so where handles overlap the earlier one wins. StageEditor
 * uses the returned code to choose and steer its drag.
 */
#include "stage/stage_hits.h"

#include "model/doc.h"
#include "model/motion.h"
#include "model/numeric.h"
#include "stage/stage_painter.h"

#include <QRect>

#include <cmath>

namespace {

// Holds the same camera icon size as the painter; the handle distances below are measured from it.
constexpr int kIconSize = 64;

// A square handle of `half` on each side of a point; its edges count as inside.
bool OnHandle(QPoint p, QPoint handle, int half) {
    return std::abs(p.x() - handle.x()) <= half && std::abs(p.y() - handle.y()) <= half;
}

// Like OnHandle, but with separate half sizes; edges count as inside, so a half width of 0 still
// holds the centre column.
bool InBox(QPoint p, QPoint centre, int halfWidth, int halfHeight) {
    return std::abs(p.x() - centre.x()) <= halfWidth && std::abs(p.y() - centre.y()) <= halfHeight;
}

QPoint Corner(const Panel& panel, int i, float scale) {
    return {SetToLogical(panel.X[i], scale), SetToLogical(panel.Z[i], scale)};
}

// Averages in set units before mapping, which gives the same midpoint the painter computes.
QPoint Midpoint(const Panel& panel, int a, int b, float scale) {
    return {SetToLogical((panel.X[a] + panel.X[b]) / 2.0, scale),
            SetToLogical((panel.Z[a] + panel.Z[b]) / 2.0, scale)};
}

} // namespace

// Places the glyph with cameraScale, the zoom it was drawn with, rather than the editing scale.
int StageHitTester::HitCamera(QPoint p) const {
    const KeyFrame& pose = doc.Camera.Key;
    const double s = cameraScale;
    const QPoint c(TruncTo<int>(pose[EastWest] * s), TruncTo<int>(pose[NorthSouth] * s));
    if (doc.RostrumMode) {
        const auto [w, g] = RostrumFrameOf(pose, s, doc.AspectRatio);
        // Corner handles grow with the frame: a half width of 60 gives handles of half size 10,
        // and any w below 24 gets the minimum of 4.
        const int k = w / 6 >= 4 ? w / 6 : 4;
        // The frame is drawn turned by the pan, but its inside is tested upright.
        if (InBox(p, c, std::abs(w), std::abs(g)))
            return HitCode::CameraBody;
        const QPoint corners[] = {{c.x() - w, c.y() - g},
                                  {c.x() + w, c.y() - g},
                                  {c.x() + w, c.y() + g},
                                  {c.x() - w, c.y() + g}};
        // Corners are turned by the pan so they sit where the frame is drawn. Corner 1, top right
        // before turning, pans and the others resize.
        for (int i = 0; i < 4; ++i)
            if (OnHandle(p, Rotated(corners[i], pose[Pan], c), k))
                return i == 1 ? HitCode::CameraPan : HitCode::CameraFrameSize;
        return HitCode::None;
    }
    // Outside rostrum mode the handles are tried as pan knob, zoom bar, tilt knob, height, then
    // body. The pan knob sits 66 above the centre, next to the middle sight line's arrow head, and
    // turns with the pan.
    const int n = kIconSize, h = n / 2;
    if (OnHandle(p, Rotated({c.x(), c.y() - n - 2}, pose[Pan], c), 8))
        return HitCode::CameraPan;
    // The zoom bar is the box spanned by the points 44 above the centre turned to each edge of the
    // view, grown by 2 on every side.
    const QPoint left = Rotated({c.x(), c.y() - 44}, pose[Pan] - pose[Width] / 2.0, c);
    const QPoint right = Rotated({c.x(), c.y() - 44}, pose[Pan] + pose[Width] / 2.0, c);
    if (QRect(left, right).normalized().adjusted(-2, -2, 2, 2).contains(p))
        return HitCode::CameraZoom;
    // The tilt knob is 51 below the centre, turned by pan plus tilt like the painter's lever knob.
    if (OnHandle(p, Rotated({c.x(), c.y() + 51}, pose[Pan] + pose[Tilt], c), 6))
        return HitCode::CameraTilt;
    // Height is hit only in the narrow centre column. The point must lie either at the height box,
    // whose line is halved when StageUnits is 1 and which counts only once UpDown exceeds 25, or
    // in the fixed band 26 to 38 below the centre.
    if (c.x() - 6 < p.x() && p.x() < c.x() + 6) {
        const int u =
            doc.StageUnits == 1 ? TruncTo<int>(pose[UpDown] / 2.0) : TruncTo<int>(pose[UpDown]);
        if (c.y() + u - 3 < p.y() && p.y() < c.y() + u + 14 && pose[UpDown] > 25)
            return HitCode::CameraHeight;
        if (c.y() + 26 < p.y() && p.y() < c.y() + 38)
            return HitCode::CameraHeight;
    }
    if (InBox(p, c, h, h))
        return HitCode::CameraBody;
    return HitCode::None;
}

int StageHitTester::HitActor(QPoint p, bool selectedOnly) const {
    const Element* scene = doc.SceneAt(doc.CurrentFrame());
    // Movie and Sound children are never hit, and in rostrum mode a locked set blocks actor hits
    // as well.
    if (!scene || (doc.RostrumMode && doc.LockSet))
        return HitCode::None;
    for (int i = 0; i < scene->ChildCount(); ++i) {
        const Element& child = *scene->GetChild(i);
        if (child.Kind() == ElementKind::Movie || child.Kind() == ElementKind::Sound)
            continue;
        if (selectedOnly && !child.Selected())
            continue;
        const KeyFrame& s = child.State;
        const QPoint c(StageToLogical(s[EastWest], scale), StageToLogical(s[NorthSouth], scale));
        const int h = ActorHalfSize(s[Width], scale);
        if (doc.RostrumMode) {
            // In rostrum mode the box is the lying picture's, with a half height of Aspect·h and
            // at least 16. The inner box 8 in from each edge moves the actor and the rim resizes
            // it. Example: h 40 and Aspect 0.75 give v 30, so a point 35 right of the centre is on
            // the rim and gives ActorSize.
            const int aspectHalf = TruncTo<int>(child.Aspect * double{static_cast<float>(h)});
            const int v = aspectHalf > 16 ? aspectHalf : 16;
            if (!InBox(p, c, h, v))
                continue;
            return InBox(p, c, h - 8, v - 8) ? HitCode::ActorMove : HitCode::ActorSize;
        }
        if (!InBox(p, c, h, h))
            continue;
        // Otherwise the middle half moves the actor. The turn knob at the arrow's tip is reached
        // only inside the outer box, so its outer half never counts; the rest of the box resizes.
        if (InBox(p, c, h / 2, h / 2))
            return HitCode::ActorMove;
        if (OnHandle(p, Rotated({c.x(), c.y() + h}, s[Pan], c), 8))
            return HitCode::ActorTurn;
        return HitCode::ActorSize;
    }
    return HitCode::None;
}

int StageHitTester::HitPanel(QPoint p, bool selectedOnly, int* index) const {
    const Element* scene = doc.SceneAt(doc.CurrentFrame());
    const Set* set = scene ? scene->GetSet() : nullptr;
    // A locked set is never hit, and index is written only on a hit.
    if (!set || doc.LockSet)
        return HitCode::None;
    for (int i = 0; i < set->PanelCount(); ++i) {
        const Panel& panel = set->Panels[static_cast<size_t>(i)];
        if (selectedOnly && !panel.Selected)
            continue;
        int code = HitCode::None;
        // Corners 0 and 3 at different heights make a wall, which is reached by its plan edge:
        // corner 0, corner 1 and their midpoint. Shift swaps each of these for the matching height
        // code.
        if (panel.Y[0] != panel.Y[3]) {
            if (OnHandle(p, Corner(panel, 0, scale), 4))
                code = doc.ShiftDown ? HitCode::WallBottom : HitCode::WallStart;
            else if (OnHandle(p, Corner(panel, 1, scale), 4))
                code = doc.ShiftDown ? HitCode::WallTop : HitCode::WallEnd;
            else if (OnHandle(p, Midpoint(panel, 0, 1, scale), 4))
                code = doc.ShiftDown ? HitCode::PanelRaise : HitCode::WallMove;
        } else {
            // Corner 0 comes first, then the centre, then the other corners.
            if (OnHandle(p, Corner(panel, 0, scale), 4))
                code = HitCode::FloorCorner0;
            else if (OnHandle(p, Midpoint(panel, 0, 2, scale), 4))
                code = HitCode::FloorMove;
            else
                for (int k = 1; k < 4 && code == HitCode::None; ++k)
                    if (OnHandle(p, Corner(panel, k, scale), 4))
                        code = HitCode::FloorCorner0 + k;
            // With Shift, any floor handle raises the whole panel.
            if (code != HitCode::None && doc.ShiftDown)
                code = HitCode::PanelRaise;
        }
        if (code != HitCode::None) {
            if (index)
                *index = i;
            return code;
        }
    }
    return HitCode::None;
}

// Unlike HitActor, it looks only at Actor children, ignores selection and rostrum aspect, and uses
// the whole square box.
Element* StageHitTester::ActorUnder(QPoint p) const {
    const Element* scene = doc.SceneAt(doc.CurrentFrame());
    if (!scene)
        return nullptr;
    for (int i = 0; i < scene->ChildCount(); ++i) {
        Element* child = scene->GetChild(i);
        if (child->Kind() != ElementKind::Actor)
            continue;
        const KeyFrame& s = child->State;
        const QPoint c(StageToLogical(s[EastWest], scale), StageToLogical(s[NorthSouth], scale));
        const int h = ActorHalfSize(s[Width], scale);
        if (InBox(p, c, h, h))
            return child;
    }
    return nullptr;
}

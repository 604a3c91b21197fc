/*
 * Draws the stage as a plan seen from above: the floor and its grid, the set's panels, the actors
 * visible at the painted frame, the camera's path when a colour is set, and the camera glyph last
 * so it lies on top. Small builder functions produce the shapes, and both the painted and the Xor
 * versions use them. A rubber band drawn during a drag therefore traces exactly the plan's lines,
 * and drawing it twice inverts them back. Positions go through the same stage-to-logical mappings
 * the hit tests use.
 */
#include "stage/stage_painter.h"

#include "imaging/drawing.h"
#include "imaging/fonts.h"
#include "imaging/picture.h"
#include "model/doc.h"
#include "model/motion.h"
#include "model/numeric.h"
#include "platform/profile_store.h"

#include <QPainter>

#include <cmath>
#include <utility>

namespace {

constexpr int32_t kFloor = 0xC0C0C0;
constexpr int32_t kGridLines = 0xA0A0A0;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kCyan = 0xFFFF00;
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kBlack = 0x000000;
constexpr int kGridStep = 24;
// stage_hits.cpp holds the same value, and its handle positions assume this icon size.
constexpr int kIconSize = 64;
// A banded line: a wide yellow stroke with a thin black core.
constexpr std::pair<int32_t, int> kBanded[] = {{kYellow, 3}, {kBlack, 1}};

// Turns every point about one centre by the same angle, using the single-point Rotated defined
// below.
std::vector<QPoint> Rotated(std::vector<QPoint> points, double angle, QPoint centre) {
    for (QPoint& point : points)
        point = Rotated(point, angle, centre);
    return points;
}

// Repeats the first point at the end so that a polyline closes the shape. DrawPolygon takes the
// open list, but the Xor polylines need it closed.
std::vector<QPoint> Closed(std::vector<QPoint> points) {
    points.push_back(points.front());
    return points;
}

using Line = std::pair<QPoint, QPoint>;

// The lines of each glyph, shared by the drawn plan and the rubber bands of a drag, which
// invert the same lines.

// A panel from above: a floor shows its four edges, a wall its top edge.
std::vector<Line> PanelEdges(const Panel& panel, float scale) {
    auto corner = [&](int i) {
        return QPoint(SetToLogical(panel.X[i], scale), SetToLogical(panel.Z[i], scale));
    };
    // Equal heights at corners 0 and 3 make a floor, drawn as edges 0-1, 1-2, 2-3 and 3-0. A wall
    // shows only edge 0-1, which is the same test and edge HitPanel uses.
    const int edges = panel.Y[0] == panel.Y[3] ? 4 : 1;
    std::vector<Line> lines;
    for (int i = 0; i < edges; ++i)
        lines.push_back({corner(i), corner((i + 1) % 4)});
    return lines;
}

// An actor from above: a flat triangle turned by its pan, and a line to where it faces.
struct ActorArrow {
    std::vector<QPoint> body; // closed
    Line facing;
};

// Before turning, the body runs from h left of the centre to an apex h/3 above it, then to h right
// and back. The facing line runs h below the centre, to the turn handle that HitActor tests.
ActorArrow ActorArrowOf(QPoint c, int h, double pan) {
    return {
        Rotated(
            {{c.x() - h, c.y()}, {c.x(), c.y() - h / 3}, {c.x() + h, c.y()}, {c.x() - h, c.y()}},
            pan, c),
        {c, Rotated({c.x(), c.y() + h}, pan, c)}};
}

// A picture lying on the floor in Skylight mode: its box, as tall as its aspect makes it.
QRect LyingPictureBox(QPoint c, int h, float aspect) {
    // Example: h 40 and aspect 0.75 give a half height of 30, a box from 40 left to 40 right and
    // 30 above to 30 below the centre.
    const int hh = TruncTo<int>(aspect * double{static_cast<float>(h)});
    return {QPoint(c.x() - h, c.y() - hh), QPoint(c.x() + h, c.y() + hh)};
}

// The stage camera from above: its lines of sight (the middle and the two edges of its view),
// the tilt lever and its knob, the height line and its box, and the nose and body.
struct CameraGlyph {
    std::vector<Line> sights;
    Line lever;
    QRect knob;
    Line height;
    QRect heightBox;
    std::vector<QPoint> nose, body;
};

CameraGlyph CameraGlyphOf(QPoint c, const KeyFrame& pose, int32_t stageUnits) {
    // With the 64-unit icon, s is 10 and t is 20. The nose is a 20-wide triangle from 3 below the
    // centre to 17 above it, and the body a 20 by 20 square below the centre.
    const int n = kIconSize, s = n / 6, t = 2 * s;
    const double pan = pose[Pan];
    const double halfZoom = pose[Width] / 2.0;
    CameraGlyph glyph;
    // The sight lines start 17 above the centre and end at logical y -2000, far beyond the plan,
    // before being turned to the pan and to each edge of the view.
    const QPoint sightFrom(c.x(), c.y() - t + 3), sightTo(c.x(), -2000);
    for (const double angle : {pan, pan - halfZoom, pan + halfZoom})
        glyph.sights.push_back({Rotated(sightFrom, angle, c), Rotated(sightTo, angle, c)});
    // The lever shows pan plus tilt and reaches 48 below the centre; its knob, 51 below, is the
    // point HitCamera's tilt test looks at.
    const double lever = pan + pose[Tilt];
    glyph.lever = {c, Rotated({c.x(), c.y() + 3 * n / 4}, lever, c)};
    const QPoint knob = Rotated({c.x(), c.y() + 3 * n / 4 + 3}, lever, c);
    glyph.knob = QRect(knob - QPoint(3, 3), knob + QPoint(4, 4));
    // Height: in centimetres the line is drawn half as long.
    const int u = stageUnits == 1 ? TruncTo<int>(pose[UpDown] / 2.0) : TruncTo<int>(pose[UpDown]);
    glyph.height = {c, {c.x(), c.y() + u}};
    // The height box, 12 wide and 13 tall, hangs from the end of the height line, where
    // HitCamera's height test looks.
    glyph.heightBox = QRect(QPoint(c.x() - 5, c.y() + u), QPoint(c.x() + 6, c.y() + u + 12));
    glyph.nose = Rotated(
        {{c.x(), c.y() + 3}, {c.x() - s, c.y() - t + 3}, {c.x() + s, c.y() - t + 3}}, pan, c);
    glyph.body = Rotated(
        {{c.x() - s, c.y()}, {c.x() + s, c.y()}, {c.x() + s, c.y() + t}, {c.x() - s, c.y() + t}},
        pan, c);
    return glyph;
}

// The rostrum camera from above: the frame it sees on the floor and the cross at its centre.
struct RostrumGlyph {
    std::vector<QPoint> frame; // closed
    Line upright, across;
};

RostrumGlyph RostrumGlyphOf(QPoint c, const KeyFrame& pose, float scale, float aspectRatio) {
    const auto [w, g] = RostrumFrameOf(pose, scale, aspectRatio);
    // The cross arms are w/8 long, but 4 for any w below 40. The frame is turned by the pan, the
    // cross is not.
    const int k = w / 8 >= 5 ? w / 8 : 4;
    return {Rotated({{c.x() - w, c.y() - g},
                     {c.x() + w, c.y() - g},
                     {c.x() + w, c.y() + g},
                     {c.x() - w, c.y() + g},
                     {c.x() - w, c.y() - g}},
                    pose[Pan], c),
            {QPoint(c.x(), c.y() - k), QPoint(c.x(), c.y() + k)},
            {QPoint(c.x() - k, c.y()), QPoint(c.x() + k, c.y())}};
}

} // namespace

// Converts to IntPoint and back so the shared RotatePoint can turn the point in place.
QPoint Rotated(QPoint point, double angle, QPoint centre) {
    IntPoint p{point.x(), point.y()};
    RotatePoint(p, angle, {centre.x(), centre.y()});
    return {p.x, p.y};
}

int StageToLogical(double stageValue, float scale) {
    return TruncTo<int>(stageValue * scale);
}

// Set units map at 200 logical units each with an offset of 2000, truncated once before and once
// after scaling. Example: X 1.5 at scale 0.5 gives 2300, then 1150.
int SetToLogical(double setValue, float scale) {
    return TruncTo<int>(TruncTo<int>(200 * setValue + 2000) * double{scale});
}

// Any half size below 17 becomes 16, so no actor box is drawn or hit smaller than 32 across.
// Example: width 20 at scale 1 gives 10, which is shown as 16.
int ActorHalfSize(double width, float scale) {
    const int h = TruncTo<int>(width / 2.0 * scale);
    return h < 17 ? 16 : h;
}

// f is tan of half the view width times UpDown, scaled; w divides it by the aspect ratio and g
// multiplies back, so g is close to f. Example: f 100 and aspect 0.75 give w 133 and g 99.
RostrumFrame RostrumFrameOf(const KeyFrame& pose, double scale, float aspectRatio) {
    // Both halves are kept as 16-bit values.
    const auto f = static_cast<int16_t>(
        TruncTo<int>(std::tan(pose[Width] / 2.0 * kDegreesToRadians) * pose[UpDown] * scale));
    const auto w = static_cast<int16_t>(TruncTo<int>(f / double{aspectRatio}));
    return {w, TruncTo<int>(aspectRatio * static_cast<double>(w))};
}

// The scale setting is kept in thousandths and clamped, so 1500 gives 1.5 and 100 gives 0.25. The
// path colour is taken as it stands, and -1 turns the path off in Paint.
StagePlan StagePlanFromSettings(const ProfileStore& profile) {
    StagePlan plan;
    plan.Scale =
        std::clamp(static_cast<float>(profile.Get(Settings::StageScale) / 1000.0), 0.25f, 4.0f);
    plan.CameraPathColor = profile.Get(Settings::ShowCameraPath);
    return plan;
}

void StagePainter::Paint(Surface surface, const QRect& visible, const QSize& totalSize) const {
    surface.Painter().setRenderHint(QPainter::Antialiasing, false);
    DrawFloor(surface, visible, totalSize);
    if (const Element* scene = frame_.Scene) {
        if (const Set* set = scene->GetSet())
            for (const Panel& panel : set->Panels)
                DrawPanel(surface, panel);
        ForEachActor(
            [&](const Element& actor, const KeyFrame& state) { DrawActor(surface, actor, state); });
        // The path belongs to the camera of the scene at the painted frame and is drawn only if
        // that scene has one.
        if (plan_.CameraPathColor != -1)
            if (const Element* camera = doc_.CameraOf(doc_.SceneAt(frame_.Frame)))
                DrawCameraPath(surface, *camera);
    }
    DrawCamera(surface, frame_.Camera);
}

// ForEachChildState supplies each child with its state at the painted frame; only actors whose
// state isn't marked Hidden -1 are passed on.
template <typename Visit> void StagePainter::ForEachActor(Visit visit) const {
    ForEachChildState(frame_, [&](const Element& child, const KeyFrame& state) {
        if (child.Kind() == ElementKind::Actor && state.Hidden != -1)
            visit(child, state);
    });
}

QPoint StagePainter::Centre(const KeyFrame& pose) const {
    return {StageToLogical(pose[EastWest], plan_.Scale),
            StageToLogical(pose[NorthSouth], plan_.Scale)};
}

void StagePainter::DrawFloor(Surface surface, const QRect& visible, const QSize& totalSize) const {
    const QRect floor = QRect(QPoint(0, 0), totalSize).intersected(visible);
    FillRectPlain(surface, kFloor, floor);
    // The grid keeps its 24-unit step at every scale.
    const int first = (floor.left() / kGridStep) * kGridStep;
    for (int x = std::max(kGridStep, first); x <= floor.right() + kGridStep; x += kGridStep)
        DrawLine(surface, kGridLines, {x, floor.top()}, {x, floor.bottom()}, 1);
    const int top = (floor.top() / kGridStep) * kGridStep;
    for (int y = std::max(kGridStep, top); y <= floor.bottom() + kGridStep; y += kGridStep)
        DrawLine(surface, kGridLines, {floor.left(), y}, {floor.right(), y}, 1);
}

void StagePainter::DrawPanel(Surface surface, const Panel& panel) const {
    const float s = plan_.Scale;
    const int32_t outline = panel.Selected ? kYellow : kWhite;
    const std::vector<Line> edges = PanelEdges(panel, s);
    // Every edge gets its wide outline before any edge gets its black core, so where edges meet
    // the cores stay on top.
    for (const auto& [colour, width] : {std::pair{outline, 3}, std::pair{kBlack, 1}})
        for (const auto& [from, to] : edges)
            DrawLine(surface, colour, from, to, width);
    const QPoint middle(SetToLogical((panel.X[0] + panel.X[2]) / 2.0, s),
                        SetToLogical((panel.Z[0] + panel.Z[2]) / 2.0, s));
    // The centre handle is a 9 by 9 circle at the midpoint of corners 0 and 2. It is drawn thin
    // and then wide in the outline colour, and last with a thin black core.
    const QRect handle(middle - QPoint(4, 4), middle + QPoint(4, 4));
    DrawEllipseOutline(surface, outline, handle, 1);
    DrawEllipseOutline(surface, outline, handle, 3);
    DrawEllipseOutline(surface, kBlack, handle, 1);
}

void StagePainter::DrawActor(Surface surface, const Element& actor, const KeyFrame& s) const {
    const QPoint c = Centre(s);
    const int h = ActorHalfSize(s[Width], plan_.Scale);
    const int32_t colour = actor.Selected() ? kBlue : kCyan;
    // In rostrum mode an actor lies flat as its picture in the aspect box, outlined in kBlue when
    // selected and kCyan otherwise. Elsewhere it is drawn as the arrow, with a filled head at its
    // facing end.
    if (doc_.RostrumMode) {
        const QRect box = LyingPictureBox(c, h, actor.Aspect);
        if (actor.Picture)
            static_cast<const CPicture&>(*actor.Picture).Draw(surface.Painter(), box);
        DrawRectOutline(surface, colour, box, 1);
        return;
    }
    const ActorArrow arrow = ActorArrowOf(c, h, s[Pan]);
    DrawPolyline(surface, colour, 1, arrow.body);
    DrawLine(surface, colour, arrow.facing.first, arrow.facing.second, 1);
    // The head is a 6-wide, 5-long triangle ending at the facing line's tip and turned with the
    // pan.
    DrawPolygon(
        surface, colour, colour,
        Rotated({{c.x() - 3, c.y() + h - 5}, {c.x(), c.y() + h}, {c.x() + 3, c.y() + h - 5}},
                s[Pan], c));
}

// A path needs at least two keys. Each span between neighbouring keys is cut into 16 steps, and
// EastWest and NorthSouth are evaluated at each step's frame with the camera's speed-up. The
// points are joined by lines starting from the earlier key's own position. Example: keys at frames
// 0 and 40 give a step of 2.5 and frames 2, 5, 7, 10 and on up to 40.
void StagePainter::DrawCameraPath(Surface surface, const Element& camera) const {
    const int n = camera.KeyCount();
    if (n < 2)
        return;
    const float s = plan_.Scale;
    const auto& keys = camera.Keys();
    for (int i = 0; i + 1 < n; ++i) {
        const int32_t from = keys[static_cast<size_t>(i)].Frame;
        const double step = (keys[static_cast<size_t>(i) + 1].Frame - from) / 16.0;
        QPoint previous(StageToLogical(keys[static_cast<size_t>(i)][EastWest], s),
                        StageToLogical(keys[static_cast<size_t>(i)][NorthSouth], s));
        for (int j = 1; j <= 16; ++j) {
            const int32_t frame = from + TruncTo<int32_t>(j * step);
            const QPoint point(
                StageToLogical(EvaluateChannel(n, keys.data(), EastWest, frame, camera.SpeedUp()),
                               s),
                StageToLogical(EvaluateChannel(n, keys.data(), NorthSouth, frame, camera.SpeedUp()),
                               s));
            DrawLine(surface, plan_.CameraPathColor, previous, point, 1);
            previous = point;
        }
    }
}

void StagePainter::DrawCamera(Surface surface, const KeyFrame& pose) const {
    const QPoint c = Centre(pose);
    if (doc_.RostrumMode) {
        const RostrumGlyph glyph = RostrumGlyphOf(c, pose, plan_.Scale, doc_.AspectRatio);
        // Each line is finished, yellow and then its black core, before the next one starts,
        // so the horizontal bar of the cross lies over the vertical one.
        for (const auto& [colour, width] : kBanded)
            DrawPolyline(surface, colour, width, glyph.frame);
        for (const auto& [from, to] : {glyph.upright, glyph.across})
            for (const auto& [colour, width] : kBanded)
                DrawLine(surface, colour, from, to, width);
        return;
    }
    const CameraGlyph glyph = CameraGlyphOf(c, pose, doc_.StageUnits);
    for (const auto& [from, to] : glyph.sights)
        DrawLine(surface, kYellow, from, to, 1);
    // Arrow heads at the ends of the middle sight line and of the view's edges.
    const int n = kIconSize, h = n / 2;
    const double pan = pose[Pan];
    const double halfZoom = pose[Width] / 2.0;
    DrawPolygon(
        surface, kYellow, kYellow,
        Rotated({{c.x() - 3, c.y() - n}, {c.x(), c.y() - n - 5}, {c.x() + 3, c.y() - n}}, pan, c));
    // The edge arrow heads sit 42 above the centre (4·32/3) and the middle one 64 above, each
    // turned to its own line.
    const int tip = 4 * h / 3;
    for (const double edge : {pan - halfZoom, pan + halfZoom})
        DrawPolygon(
            surface, kYellow, kYellow,
            Rotated({{c.x() - 3, c.y() - tip}, {c.x(), c.y() - tip - 5}, {c.x() + 3, c.y() - tip}},
                    edge, c));
    DrawLine(surface, kYellow, glyph.lever.first, glyph.lever.second, 1);
    DrawEllipseOutline(surface, kYellow, glyph.knob, 1);
    DrawLine(surface, kYellow, glyph.height.first, glyph.height.second, 1);
    DrawRectOutline(surface, kYellow, glyph.heightBox, 1);
    // The camera's number, counted from 1, is written just inside the top of the height box.
    SelectFont(surface, ProgramFont(ProgramFace::SmallFonts, 10));
    DrawTextAt(surface, kYellow, QString::number(doc_.CurrentCamera + 1),
               {c.x() - 3, glyph.heightBox.top() + 1});
    // The two small opposed arrow heads, 27 and 35 below the centre, mark the fixed height handle
    // that HitCamera tests 26 to 38 below.
    DrawArrowHead(surface, kYellow, c.x(), c.y() + h - 5, 2, 0);
    DrawArrowHead(surface, kYellow, c.x(), c.y() + h + 3, 2, 180);
    DrawPolygon(surface, kYellow, kYellow, glyph.nose);
    DrawPolygon(surface, kYellow, kYellow, glyph.body);
}

// Inverts the edges of every panel, selected or not, without the centre handles; a second call
// with the same state restores the plan.
void StagePainter::XorPanels(Surface surface) const {
    if (const Set* set = frame_.Scene ? frame_.Scene->GetSet() : nullptr)
        for (const Panel& panel : set->Panels)
            for (const auto& [from, to] : PanelEdges(panel, plan_.Scale))
                XorLine(surface, from, to, 1);
}

// Inverts the same outlines DrawActor paints, leaving out the pictures and the filled arrow heads.
void StagePainter::XorActors(Surface surface) const {
    ForEachActor([&](const Element& actor, const KeyFrame& s) {
        const QPoint c = Centre(s);
        const int h = ActorHalfSize(s[Width], plan_.Scale);
        if (doc_.RostrumMode) {
            XorRect(surface, LyingPictureBox(c, h, actor.Aspect), 1);
            return;
        }
        const ActorArrow arrow = ActorArrowOf(c, h, s[Pan]);
        XorPolyline(surface, arrow.body, 1);
        XorLine(surface, arrow.facing.first, arrow.facing.second, 1);
    });
}

// Rostrum lines are inverted 2 wide. The nose and body are closed here because a polyline, unlike
// DrawPolygon, doesn't close them itself.
void StagePainter::XorCamera(Surface surface) const {
    const KeyFrame& pose = frame_.Camera;
    const QPoint c = Centre(pose);
    if (doc_.RostrumMode) {
        const RostrumGlyph glyph = RostrumGlyphOf(c, pose, plan_.Scale, doc_.AspectRatio);
        XorPolyline(surface, glyph.frame, 2);
        for (const auto& [from, to] : {glyph.upright, glyph.across})
            XorLine(surface, from, to, 2);
        return;
    }
    const CameraGlyph glyph = CameraGlyphOf(c, pose, doc_.StageUnits);
    for (const auto& [from, to] : glyph.sights)
        XorLine(surface, from, to, 1);
    XorLine(surface, glyph.lever.first, glyph.lever.second, 1);
    XorEllipse(surface, glyph.knob, 1);
    XorLine(surface, glyph.height.first, glyph.height.second, 1);
    XorRect(surface, glyph.heightBox, 1);
    XorPolyline(surface, Closed(glyph.nose), 1);
    XorPolyline(surface, Closed(glyph.body), 1);
}

#include "stage/stage_painter.h"

#include "imaging/drawing.h"
#include "imaging/fonts.h"
#include "imaging/picture.h"
#include "model/doc.h"
#include "model/motion.h"
#include "model/numeric.h"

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
constexpr int kIconSize = 64;
// A banded line: a wide yellow stroke with a thin black core.
constexpr std::pair<int32_t, int> kBanded[] = {{kYellow, 3}, {kBlack, 1}};

std::vector<QPoint> Rotated(std::vector<QPoint> points, double angle, QPoint centre) {
    for (QPoint& point : points)
        point = Rotated(point, angle, centre);
    return points;
}

} // namespace

QPoint Rotated(QPoint point, double angle, QPoint centre) {
    IntPoint p{point.x(), point.y()};
    RotatePoint(p, angle, {centre.x(), centre.y()});
    return {p.x, p.y};
}

int StageToLogical(double stageValue, float scale) {
    return TruncTo<int>(stageValue * scale);
}

int SetToLogical(double setValue, float scale) {
    return TruncTo<int>(TruncTo<int>(200 * setValue + 2000) * double{scale});
}

int ActorHalfSize(double width, float scale) {
    const int h = TruncTo<int>(width / 2.0 * scale);
    return h < 17 ? 16 : h;
}

RostrumFrame RostrumFrameOf(const KeyFrame& pose, double scale, float aspectRatio) {
    // Both halves are kept as 16-bit values.
    const auto f = static_cast<int16_t>(
        TruncTo<int>(std::tan(pose[Width] / 2.0 * kDegreesToRadians) * pose[UpDown] * scale));
    const auto w = static_cast<int16_t>(TruncTo<int>(f / double{aspectRatio}));
    return {w, TruncTo<int>(aspectRatio * static_cast<double>(w))};
}

void StagePainter::Paint(Surface surface, const QRect& visible, const QSize& totalSize) const {
    surface.Painter().setRenderHint(QPainter::Antialiasing, false);
    DrawFloor(surface, visible, totalSize);
    if (Element* scene = doc_.SceneAt(doc_.CurrentFrame)) {
        if (const Set* set = scene->GetSet())
            for (const Panel& panel : set->Panels)
                DrawPanel(surface, panel);
        for (int i = 0; i < scene->ChildCount(); ++i)
            if (const Element& child = *scene->GetChild(i); child.Kind() == ElementKind::Actor)
                DrawActor(surface, child);
        if (plan_.CameraPathColor != -1)
            if (const Element* camera = doc_.CameraOf(scene))
                DrawCameraPath(surface, *camera);
    }
    DrawCamera(surface, doc_.Camera.Key);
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
    auto corner = [&](int i) {
        return QPoint(SetToLogical(panel.X[i], s), SetToLogical(panel.Z[i], s));
    };
    // A floor panel shows all four edges; a wall, seen from above, its top edge.
    const bool floor = panel.Y[0] == panel.Y[3];
    const int edges = floor ? 4 : 1;
    const int32_t outline = panel.Selected ? kYellow : kWhite;
    for (const auto& [colour, width] : {std::pair{outline, 3}, std::pair{kBlack, 1}})
        for (int i = 0; i < edges; ++i)
            DrawLine(surface, colour, corner(i), corner((i + 1) % 4), width);
    const QPoint middle(SetToLogical((panel.X[0] + panel.X[2]) / 2.0, s),
                        SetToLogical((panel.Z[0] + panel.Z[2]) / 2.0, s));
    const QRect handle(middle - QPoint(4, 4), middle + QPoint(4, 4));
    DrawEllipseOutline(surface, outline, handle, 1);
    DrawEllipseOutline(surface, outline, handle, 3);
    DrawEllipseOutline(surface, kBlack, handle, 1);
}

void StagePainter::DrawActor(Surface surface, const Element& actor) const {
    const KeyFrame& s = actor.State;
    if (s.Hidden == -1)
        return;
    const float scale = plan_.Scale;
    const QPoint c(StageToLogical(s[EastWest], scale), StageToLogical(s[NorthSouth], scale));
    const int h = ActorHalfSize(s[Width], scale);
    const int32_t colour = actor.Selected() ? kBlue : kCyan;
    if (doc_.RostrumMode) {
        const int hh = TruncTo<int>(actor.Aspect * double{static_cast<float>(h)});
        const QRect rect(QPoint(c.x() - h, c.y() - hh), QPoint(c.x() + h, c.y() + hh));
        if (actor.Picture)
            static_cast<const CPicture&>(*actor.Picture).Draw(surface.Painter(), rect);
        DrawRectOutline(surface, colour, rect, 1);
        return;
    }
    const double pan = s[Pan];
    DrawPolyline(
        surface, colour, 1,
        Rotated(
            {{c.x() - h, c.y()}, {c.x(), c.y() - h / 3}, {c.x() + h, c.y()}, {c.x() - h, c.y()}},
            pan, c));
    DrawLine(surface, colour, c, Rotated({c.x(), c.y() + h}, pan, c), 1);
    DrawPolygon(
        surface, colour, colour,
        Rotated({{c.x() - 3, c.y() + h - 5}, {c.x(), c.y() + h}, {c.x() + 3, c.y() + h - 5}}, pan,
                c));
}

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
    const float scale = plan_.Scale;
    const QPoint c(StageToLogical(pose[EastWest], scale), StageToLogical(pose[NorthSouth], scale));
    if (doc_.RostrumMode) {
        DrawRostrumCamera(surface, c, pose);
        return;
    }
    const int n = kIconSize, h = n / 2, s = n / 6, t = 2 * s;
    const double pan = pose[Pan];
    const double halfZoom = pose[Width] / 2.0;
    const QPoint sightFrom(c.x(), c.y() - t + 3), sightTo(c.x(), -2000);
    DrawLine(surface, kYellow, Rotated(sightFrom, pan, c), Rotated(sightTo, pan, c), 1);
    DrawPolygon(
        surface, kYellow, kYellow,
        Rotated({{c.x() - 3, c.y() - n}, {c.x(), c.y() - n - 5}, {c.x() + 3, c.y() - n}}, pan, c));
    for (const double edge : {pan - halfZoom, pan + halfZoom}) {
        DrawLine(surface, kYellow, Rotated(sightFrom, edge, c), Rotated(sightTo, edge, c), 1);
        const int tip = 4 * h / 3;
        DrawPolygon(
            surface, kYellow, kYellow,
            Rotated({{c.x() - 3, c.y() - tip}, {c.x(), c.y() - tip - 5}, {c.x() + 3, c.y() - tip}},
                    edge, c));
    }
    const double lever = pan + pose[Tilt];
    DrawLine(surface, kYellow, c, Rotated({c.x(), c.y() + 3 * n / 4}, lever, c), 1);
    const QPoint knob = Rotated({c.x(), c.y() + 3 * n / 4 + 3}, lever, c);
    DrawEllipseOutline(surface, kYellow, QRect(knob - QPoint(3, 3), knob + QPoint(4, 4)), 1);
    // Height: in centimetres the line is drawn half as long.
    const int u =
        doc_.StageUnits == 1 ? TruncTo<int>(pose[UpDown] / 2.0) : TruncTo<int>(pose[UpDown]);
    DrawLine(surface, kYellow, c, {c.x(), c.y() + u}, 1);
    DrawRectOutline(surface, kYellow,
                    QRect(QPoint(c.x() - 5, c.y() + u), QPoint(c.x() + 6, c.y() + u + 12)), 1);
    SelectFont(surface, ProgramFont(ProgramFace::SmallFonts, 10));
    DrawTextAt(surface, kYellow, QString::number(doc_.CurrentCamera + 1),
               {c.x() - 3, c.y() + u + 1});
    DrawArrowHead(surface, kYellow, c.x(), c.y() + h - 5, 2, 0);
    DrawArrowHead(surface, kYellow, c.x(), c.y() + h + 3, 2, 180);
    DrawPolygon(
        surface, kYellow, kYellow,
        Rotated({{c.x(), c.y() + 3}, {c.x() - s, c.y() - t + 3}, {c.x() + s, c.y() - t + 3}}, pan,
                c));
    DrawPolygon(surface, kYellow, kYellow,
                Rotated({{c.x() - s, c.y()},
                         {c.x() + s, c.y()},
                         {c.x() + s, c.y() + t},
                         {c.x() - s, c.y() + t}},
                        pan, c));
}

void StagePainter::DrawRostrumCamera(Surface surface, QPoint c, const KeyFrame& pose) const {
    const auto [w, g] = RostrumFrameOf(pose, plan_.Scale, doc_.AspectRatio);
    const std::vector<QPoint> frame = Rotated({{c.x() - w, c.y() - g},
                                               {c.x() + w, c.y() - g},
                                               {c.x() + w, c.y() + g},
                                               {c.x() - w, c.y() + g},
                                               {c.x() - w, c.y() - g}},
                                              pose[Pan], c);
    const int k = w / 8 >= 5 ? w / 8 : 4;
    // Each line is finished, yellow and then its black core, before the next one starts, so
    // the horizontal bar of the cross lies over the vertical one.
    for (const auto& [colour, width] : kBanded)
        DrawPolyline(surface, colour, width, frame);
    for (const auto& [from, to] : {std::pair{QPoint(c.x(), c.y() - k), QPoint(c.x(), c.y() + k)},
                                   std::pair{QPoint(c.x() - k, c.y()), QPoint(c.x() + k, c.y())}})
        for (const auto& [colour, width] : kBanded)
            DrawLine(surface, colour, from, to, width);
}

Element* StagePainter::Scene() const {
    return doc_.SceneAt(doc_.CurrentFrame);
}

void StagePainter::XorPanels(Surface surface) const {
    if (const Element* scene = Scene())
        if (const Set* set = scene->GetSet())
            for (const Panel& panel : set->Panels)
                XorPanel(surface, panel);
}

void StagePainter::XorPanel(Surface surface, const Panel& panel) const {
    const float s = plan_.Scale;
    auto corner = [&](int i) {
        return QPoint(SetToLogical(panel.X[i], s), SetToLogical(panel.Z[i], s));
    };
    const int edges = panel.Y[0] == panel.Y[3] ? 4 : 1;
    for (int i = 0; i < edges; ++i)
        XorLine(surface, corner(i), corner((i + 1) % 4), 1);
}

void StagePainter::XorActors(Surface surface) const {
    if (const Element* scene = Scene())
        for (int i = 0; i < scene->ChildCount(); ++i)
            if (const Element& child = *scene->GetChild(i); child.Kind() == ElementKind::Actor)
                XorActor(surface, child);
}

void StagePainter::XorActor(Surface surface, const Element& actor) const {
    const KeyFrame& s = actor.State;
    if (s.Hidden == -1)
        return;
    const float scale = plan_.Scale;
    const QPoint c(StageToLogical(s[EastWest], scale), StageToLogical(s[NorthSouth], scale));
    const int h = ActorHalfSize(s[Width], scale);
    if (doc_.RostrumMode) {
        const int hh = TruncTo<int>(actor.Aspect * double{static_cast<float>(h)});
        XorRect(surface, QRect(QPoint(c.x() - h, c.y() - hh), QPoint(c.x() + h, c.y() + hh)), 1);
        return;
    }
    const double pan = s[Pan];
    XorPolyline(
        surface,
        Rotated(
            {{c.x() - h, c.y()}, {c.x(), c.y() - h / 3}, {c.x() + h, c.y()}, {c.x() - h, c.y()}},
            pan, c),
        1);
    XorLine(surface, c, Rotated({c.x(), c.y() + h}, pan, c), 1);
}

void StagePainter::XorCamera(Surface surface) const {
    const KeyFrame& pose = doc_.Camera.Key;
    const float scale = plan_.Scale;
    const QPoint c(StageToLogical(pose[EastWest], scale), StageToLogical(pose[NorthSouth], scale));
    if (doc_.RostrumMode) {
        XorRostrumCamera(surface, c, pose);
        return;
    }
    const int n = kIconSize, s = n / 6, t = 2 * s;
    const double pan = pose[Pan];
    const double halfZoom = pose[Width] / 2.0;
    const QPoint sightFrom(c.x(), c.y() - t + 3), sightTo(c.x(), -2000);
    for (const double angle : {pan, pan - halfZoom, pan + halfZoom})
        XorLine(surface, Rotated(sightFrom, angle, c), Rotated(sightTo, angle, c), 1);
    const double lever = pan + pose[Tilt];
    XorLine(surface, c, Rotated({c.x(), c.y() + 3 * n / 4}, lever, c), 1);
    const QPoint knob = Rotated({c.x(), c.y() + 3 * n / 4 + 3}, lever, c);
    XorEllipse(surface, QRect(knob - QPoint(3, 3), knob + QPoint(4, 4)), 1);
    const int u =
        doc_.StageUnits == 1 ? TruncTo<int>(pose[UpDown] / 2.0) : TruncTo<int>(pose[UpDown]);
    XorLine(surface, c, {c.x(), c.y() + u}, 1);
    XorRect(surface, QRect(QPoint(c.x() - 5, c.y() + u), QPoint(c.x() + 6, c.y() + u + 12)), 1);
    XorPolyline(surface,
                Rotated({{c.x(), c.y() + 3},
                         {c.x() - s, c.y() - t + 3},
                         {c.x() + s, c.y() - t + 3},
                         {c.x(), c.y() + 3}},
                        pan, c),
                1);
    XorPolyline(surface,
                Rotated({{c.x() - s, c.y()},
                         {c.x() + s, c.y()},
                         {c.x() + s, c.y() + t},
                         {c.x() - s, c.y() + t},
                         {c.x() - s, c.y()}},
                        pan, c),
                1);
}

void StagePainter::XorRostrumCamera(Surface surface, QPoint c, const KeyFrame& pose) const {
    const auto [w, g] = RostrumFrameOf(pose, plan_.Scale, doc_.AspectRatio);
    XorPolyline(surface,
                Rotated({{c.x() - w, c.y() - g},
                         {c.x() + w, c.y() - g},
                         {c.x() + w, c.y() + g},
                         {c.x() - w, c.y() + g},
                         {c.x() - w, c.y() - g}},
                        pose[Pan], c),
                2);
    const int k = w / 8 >= 5 ? w / 8 : 4;
    XorLine(surface, {c.x(), c.y() - k}, {c.x(), c.y() + k}, 2);
    XorLine(surface, {c.x() - k, c.y()}, {c.x() + k, c.y()}, 2);
}

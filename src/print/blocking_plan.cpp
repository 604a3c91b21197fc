#include "print/blocking_plan.h"

#include "model/doc.h"
#include "model/frame_state.h"
#include "stage/stage_painter.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kPanelGrey = 0x808080;
constexpr int32_t kBlack = 0x000000;
constexpr int kStageSide = 4000; // logical units at zoom 1

// Places points of the stage view's window on the page.
class PlanMapping {
public:
    PlanMapping(const StageWindow& stage, const QRect& rect)
        : stage_(stage), rect_(rect),
          scaleX_(rect.width() / double(std::max(1, stage.Size.width()))),
          scaleY_(rect.height() / double(std::max(1, stage.Size.height()))) {}

    // A point of the stage's logical plan (stage units at its zoom).
    QPoint FromLogical(QPoint logical) const {
        const QPoint window = logical - stage_.Scroll;
        return {rect_.left() + static_cast<int>(window.x() * scaleX_),
                rect_.top() + static_cast<int>(window.y() * scaleY_)};
    }
    bool Inside(QPoint logical) const { return rect_.contains(FromLogical(logical)); }
    double ScaleX() const { return scaleX_; }

private:
    StageWindow stage_;
    QRect rect_;
    double scaleX_, scaleY_;
};

// A line, drawn only when it starts inside the plan.
void DrawPlanLine(Surface surface, const PlanMapping& map, int32_t colour, QPoint from, QPoint to,
                  int width) {
    if (map.Inside(from))
        DrawLine(surface, colour, map.FromLogical(from), map.FromLogical(to), width);
}

void DrawPanels(Surface surface, const PlanMapping& map, const Panel& panel, float scale) {
    auto corner = [&](int i) {
        return QPoint(SetToLogical(panel.X[i], scale), SetToLogical(panel.Z[i], scale));
    };
    // A wall (top and bottom differ) is seen as its top edge, a floor panel as its four edges.
    const int edges = panel.Y[0] == panel.Y[3] ? 4 : 1;
    for (int i = 0; i < edges; ++i)
        DrawPlanLine(surface, map, kPanelGrey, corner(i), corner((i + 1) % 4), 3);
}

// A flat arrow through (x - w, y), (x, y - w / 3), (x + w, y), turned about (x, y) by the pan.
void DrawActorArrow(Surface surface, const PlanMapping& map, const KeyFrame& state, float scale) {
    const QPoint c(StageToLogical(state[EastWest], scale),
                   StageToLogical(state[NorthSouth], scale));
    const int w = ActorHalfSize(state[Width], scale);
    const double pan = state[Pan];
    const QPoint first = Rotated({c.x() - w, c.y()}, pan, c);
    if (!map.Inside(first))
        return;
    std::vector<QPoint> points{first, Rotated({c.x(), c.y() - w / 3}, pan, c),
                               Rotated({c.x() + w, c.y()}, pan, c), first};
    for (QPoint& point : points)
        point = map.FromLogical(point);
    DrawPolyline(surface, kBlack, 1, points);
}

// The camera's two view-cone edges, as long as the stage view draws its lines of sight, and a
// circle at its position.
void DrawCamera(Surface surface, const PlanMapping& map, const KeyFrame& pose, float scale) {
    const QPoint c(StageToLogical(pose[EastWest], scale), StageToLogical(pose[NorthSouth], scale));
    const double halfWidth = pose[Width] / 2.0;
    for (const double edge : {pose[Pan] - halfWidth, pose[Pan] + halfWidth})
        DrawLine(surface, kBlack, map.FromLogical(c),
                 map.FromLogical(Rotated({c.x(), -2000}, edge, c)), 1);
    const int radius = static_cast<int>(10 * map.ScaleX());
    const QPoint centre = map.FromLogical(c);
    DrawEllipseOutline(surface, kBlack,
                       QRect(centre - QPoint(radius, radius), centre + QPoint(radius, radius)), 1);
}

} // namespace

StageWindow StageWindowOf(const StageViewGeometry& view, float scale) {
    const QSize size(view.ClientWidth, view.ClientHeight);
    return StageWindowAround(size, scale, view.CenterEastWest, view.CenterNorthSouth);
}

StageWindow StageWindowAround(QSize size, float scale, double eastWest, double northSouth) {
    const int side = static_cast<int>(kStageSide * double{scale});
    auto scroll = [&](double stage, int window) {
        return std::clamp(StageToLogical(stage, scale) - window / 2, 0, std::max(0, side - window));
    };
    return {size, QPoint(scroll(eastWest, size.width()), scroll(northSouth, size.height())), scale};
}

void DrawBlockingPlan(Surface surface, const CDoc& doc, const FrameState& frame,
                      const StageWindow& stage, const QRect& rect) {
    QPainter& painter = surface.Painter();
    painter.save();
    // Lines that start inside may run on; the page beside the plan stays clean.
    painter.setClipRect(rect);
    const PlanMapping map(stage, rect);
    const float scale = stage.Scale;
    if (frame.Scene) {
        if (const Set* set = frame.Scene->GetSet())
            for (const Panel& panel : set->Panels)
                DrawPanels(surface, map, panel, scale);
        if (!doc.RostrumMode)
            ForEachChildState(frame, [&](const Element& child, const KeyFrame& state) {
                if (child.Kind() == ElementKind::Actor && state.Hidden != -1)
                    DrawActorArrow(surface, map, state, scale);
            });
        DrawCamera(surface, map, frame.Camera, scale);
    }
    painter.restore();
}

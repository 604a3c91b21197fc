#pragma once

#include "imaging/drawing.h"
#include "model/frame_state.h"
#include "model/keyframe.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <utility>

class CDoc;
class ProfileStore;
class Element;
struct Panel;

// What the stage plan is drawn with: its zoom and the flags of the Stage menu.
struct StagePlan {
    float Scale = 1.0f;           // logical units per stage unit, 0.25 to 4.0
    int32_t CameraPathColor = -1; // -1: no path
};
// The plan as the settings keep it.
StagePlan StagePlanFromSettings(const ProfileStore& profile);

// A point turned by an angle in degrees about a centre, in whole logical units, as the plan
// draws the glyphs and the hit tests find their handles.
QPoint Rotated(QPoint point, double angle, QPoint centre);
// Logical position of a stage value (East/West or North/South) at a scale.
int StageToLogical(double stageValue, float scale);
// Logical position of a panel corner coordinate (set units).
int SetToLogical(double setValue, float scale);
// Half the side of an actor's box on the stage, at least 16.
int ActorHalfSize(double width, float scale);
// The rostrum camera's frame on the floor, half its width and half its height in logical units.
struct RostrumFrame {
    int halfWidth;
    int halfHeight;
};
RostrumFrame RostrumFrameOf(const KeyFrame& pose, double scale, float aspectRatio);

// Draws the stage plan of a frame, seen from above, in logical coordinates (pixels at the
// plan's scale): the floor and its grid, the set's panels, the actors, the camera's path and
// the stage camera. It only reads the show. `visible` is the part to draw. The stage view
// draws the frame it shows (CurrentFrameState); a printed plan may draw any evaluated frame.
class StagePainter {
public:
    StagePainter(const CDoc& doc, FrameState frame, const StagePlan& plan)
        : doc_(doc), frame_(std::move(frame)), plan_(plan) {}
    void Paint(Surface surface, const QRect& visible, const QSize& totalSize) const;
    // The rubber bands of a drag: each inverts the lines of what it draws over, so a second
    // call puts the picture back.
    void XorPanels(Surface surface) const;
    void XorActors(Surface surface) const;
    void XorCamera(Surface surface) const;

private:
    void DrawFloor(Surface surface, const QRect& visible, const QSize& totalSize) const;
    void DrawPanel(Surface surface, const Panel& panel) const;
    void DrawActor(Surface surface, const Element& actor, const KeyFrame& state) const;
    void DrawCameraPath(Surface surface, const Element& camera) const;
    void DrawCamera(Surface surface, const KeyFrame& pose) const;
    // Calls visit(actor, state) for each actor of the frame's scene that is on stage.
    template <typename Visit> void ForEachActor(Visit visit) const;
    QPoint Centre(const KeyFrame& pose) const;

    const CDoc& doc_;
    FrameState frame_;
    StagePlan plan_;
};

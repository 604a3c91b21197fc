#pragma once

#include "imaging/drawing.h"
#include "model/keyframe.h"

#include <QPoint>
#include <QRect>

#include <cstdint>

class CDoc;
class Element;
struct Panel;

// What the stage plan is drawn with: its zoom and the flags of the Stage menu.
struct StagePlan {
    float Scale = 1.0f;           // logical units per stage unit, 0.25 to 4.0
    int32_t CameraPathColor = -1; // -1: no path
};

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

// Draws the stage plan of the scene at the current frame, seen from above, in logical
// coordinates (pixels at the plan's scale): the floor and its grid, the set's panels, the
// actors, the camera's path and the stage camera. It only reads the show. `visible` is the
// part to draw.
class StagePainter {
public:
    StagePainter(const CDoc& doc, const StagePlan& plan) : doc_(doc), plan_(plan) {}
    void Paint(Surface surface, const QRect& visible, const QSize& totalSize) const;
    // The rubber bands of a drag: each inverts what lies under it, so a second call puts the
    // picture back.
    void XorPanels(Surface surface) const;
    void XorActors(Surface surface) const;
    void XorCamera(Surface surface) const;

private:
    void DrawFloor(Surface surface, const QRect& visible, const QSize& totalSize) const;
    void DrawPanel(Surface surface, const Panel& panel) const;
    void DrawActor(Surface surface, const Element& actor) const;
    void DrawCameraPath(Surface surface, const Element& camera) const;
    void DrawCamera(Surface surface, const KeyFrame& pose) const;
    void DrawRostrumCamera(Surface surface, QPoint centre, const KeyFrame& pose) const;
    void XorPanel(Surface surface, const Panel& panel) const;
    void XorActor(Surface surface, const Element& actor) const;
    void XorRostrumCamera(Surface surface, QPoint centre, const KeyFrame& pose) const;
    Element* Scene() const;

    const CDoc& doc_;
    StagePlan plan_;
};

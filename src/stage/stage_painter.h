#pragma once

#include "model/keyframe.h"
#include "stage/drawing.h"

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

// Logical position of a stage value (East/West or North/South) at a scale.
int StageToLogical(double stageValue, float scale);
// Logical position of a panel corner coordinate (set units).
int SetToLogical(double setValue, float scale);

// Draws the stage plan of the scene at the current frame, seen from above, in logical
// coordinates (pixels at the plan's scale): the floor and its grid, the set's panels, the
// actors, the camera's path and the stage camera. It only reads the show. `visible` is the
// part to draw.
class StagePainter {
public:
    StagePainter(const CDoc& doc, const StagePlan& plan) : doc_(doc), plan_(plan) {}
    void Paint(Surface surface, const QRect& visible, const QSize& totalSize) const;

private:
    void DrawFloor(Surface surface, const QRect& visible, const QSize& totalSize) const;
    void DrawPanel(Surface surface, const Panel& panel) const;
    void DrawActor(Surface surface, const Element& actor) const;
    void DrawCameraPath(Surface surface, const Element& camera) const;
    void DrawCamera(Surface surface, const KeyFrame& pose) const;
    void DrawRostrumCamera(Surface surface, QPoint centre, const KeyFrame& pose) const;

    const CDoc& doc_;
    StagePlan plan_;
};

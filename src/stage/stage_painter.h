#pragma once

#include "model/keyframe.h"

#include <QPoint>
#include <QRect>

#include <cstdint>

class CDoc;
class Element;
class QPainter;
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
// actors, the camera's path and the stage camera. `visible` is the part to draw.
class StagePainter {
public:
    StagePainter(const CDoc& doc, const StagePlan& plan) : doc_(doc), plan_(plan) {}
    void Paint(QPainter& painter, const QRect& visible, const QSize& totalSize);

private:
    void DrawFloor(const QRect& visible, const QSize& totalSize);
    void DrawPanel(const Panel& panel);
    void DrawActor(const Element& actor);
    void DrawCameraPath(const Element& camera);
    void DrawCamera(const KeyFrame& pose);
    void DrawRostrumCamera(QPoint centre, const KeyFrame& pose);

    const CDoc& doc_;
    StagePlan plan_;
    QPainter* painter_ = nullptr;
};

#pragma once

#include <QPoint>

class CDoc;
class Element;

// What lies under a point of the stage: the codes a press starts a drag with (0: nothing).
namespace HitCode {
enum : int {
    None = 0,
    CameraBody = 1,
    CameraPan = 2,
    CameraTilt = 3,
    CameraZoom = 4,
    CameraHeight = 5,
    CameraFrameSize = 6, // rostrum mode: a corner of the frame but corner 1
    ActorMove = 11,
    ActorTurn = 12,
    ActorSize = 14,
    WallMove = 21,
    WallStart = 22,
    WallEnd = 23,
    PanelRaise = 24,
    WallBottom = 25,
    WallTop = 26,
    FloorMove = 31,
    FloorCorner0 = 32, // 32-35: corners 0-3
};
} // namespace HitCode

// The hit tests of the stage. Points are logical (client point plus scroll position).
struct StageHitTester {
    const CDoc& doc;
    float scale;       // the stage's zoom
    float cameraScale; // the zoom the camera glyph was last drawn with

    int HitCamera(QPoint p) const;
    // The actor code of the first child of the scene at the current frame under the point.
    int HitActor(QPoint p, bool selectedOnly) const;
    // The panel code of the first panel under the point; its index goes to `index`.
    int HitPanel(QPoint p, bool selectedOnly, int* index = nullptr) const;
    // The first child of kind Actor whose box holds the point.
    Element* ActorUnder(QPoint p) const;
};

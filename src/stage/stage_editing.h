#pragma once

#include "model/keyframe.h"

#include <QPoint>

#include <optional>
#include <vector>

class CDoc;
class Element;

// What a press, a drag step or a release on the stage does to the show, apart from drawing.
// Points are client points; `scroll` is the view's scroll position. Drags change the stage
// camera, the actors' State and the set's panels, never keys.
class StageEditor {
public:
    explicit StageEditor(CDoc& doc) : doc_(doc) {}

    int DragMode = 0;  // the hit code of the drag in progress, 0 for none
    QPoint GrabOffset; // the press point minus the grabbed handle's position
    bool Moved = false;
    bool GridSnap = false; // panel drags move in steps of 12 logical units

    struct Press {
        bool shift = false;
        bool control = false;
    };
    // Finds what is under the point and starts its drag; the hit code (0: nothing).
    int ButtonDown(QPoint client, QPoint scroll, float scale, float cameraScale, Press keys);
    // One step of the drag in progress; the pose the info column shows, if any.
    std::optional<KeyFrame> DragStep(QPoint client, QPoint scroll, float scale);

    struct Release {
        std::optional<KeyFrame> pose; // what the info column shows
        bool actorsChanged = false;   // a click changed the actors' selection
        bool panelsChanged = false;   // a click changed the panels' selection
        bool refresh = false;         // a drag ended: the stage repaints in full
    };
    Release ButtonUp(QPoint client, QPoint scroll, float scale, float cameraScale, bool shift);

private:
    int CameraDown(int code, QPoint client, float scale, Press keys);
    void ActorDown(int code, QPoint client, float scale);
    void PanelDown(int code, QPoint client, float scale);
    KeyFrame CameraStep(QPoint client, QPoint scroll, float scale);
    std::optional<KeyFrame> ActorStep(QPoint client, float scale);
    void PanelStep(QPoint client, float scale);
    // Undo copies of what a drag is about to change, taken before its first change: one undo
    // step for the whole drag, however many elements it moves.
    void TakeUndoCopies(const std::vector<Element*>& elements);
    Element* Scene() const;

    CDoc& doc_;
    bool undoTaken_ = false;
};

// The reference corner of a panel drag: the corner whose position the drag follows.
int ReferenceCorner(int code);

#pragma once

#include "imaging/drawing.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class CDoc;
struct FrameState;
struct StageViewGeometry;

// The part of the stage the stage view shows: its window's size in pixels, how far it is
// scrolled (logical units from the stage's top-left corner) and its zoom.
struct StageWindow {
    QSize Size{600, 400};
    QPoint Scroll;
    float Scale = 1.0f;
};

// The stage view's window as the document knows it (its size and the stage point in its
// middle) at a zoom.
StageWindow StageWindowOf(const StageViewGeometry& view, float scale);
// A window of a size scrolled so that a stage point (stage units) is in its middle, as the
// stage view comes to the camera when a show opens; never scrolled past the stage's edges.
StageWindow StageWindowAround(QSize size, float scale, double eastWest, double northSouth);

// Draws the plan of a frame from above into a rectangle: the same area the stage view shows,
// scaled to fit. The set's panels are grey lines 3 pixels wide, the actors (outside rostrum
// mode) arrows turned to their pan, the camera its two view-cone edges and a circle.
void DrawBlockingPlan(Surface surface, const CDoc& doc, const FrameState& frame,
                      const StageWindow& stage, const QRect& rect);

#pragma once

#include <cstdint>

// What the player asks of the views and the main window, which sit above it. The desktop
// program implements it with its panes; tests count the calls.
class PlayerHost {
public:
    virtual ~PlayerHost() = default;

    // Frames in the show (the timeline keeps it).
    virtual int32_t ShowLength() const = 0;
    // The timeline goes to a frame, which becomes the current frame: with `redraw`, redrawn
    // whole; without, only following it (scrolling when the frame leaves the window).
    virtual void TimelineGoTo(int32_t frame, bool redraw) = 0;
    // Moving Timeline: whether the timeline follows play.
    virtual bool MovingTimeline() const = 0;
    // The timeline redraws (it shows the loop range).
    virtual void RedrawTimeline() = 0;
    virtual void RedrawStage() = 0;
    // The stage draws its camera marker (inverting, so twice takes it away).
    virtual void DrawCameraMarker() = 0;
    // The monitor renders the current frame.
    virtual void RenderMonitor() = 0;
    virtual bool MonitorFullScreen() const = 0;
    virtual void SwitchFullScreen() = 0;
    // The transport shows a new mode: the buttons' faces, the mirror buttons, "PLY" and the
    // greyed menus while playing forward; keyboard focus goes back to the transport.
    virtual void ModeChanged(int32_t oldMode, int32_t newMode) = 0;
    // Loop on or off: the loop button's face and the timeline.
    virtual void LoopChanged(bool loopOn) = 0;
    // The active camera changed: the main window's camera display.
    virtual void CameraChanged() = 0;
};

#pragma once

#include "playback/player_host.h"

class CMainFrame;

// The player's calls on the main window's panes: the timeline follows play, the stage and the
// monitor show each frame, the transport shows the mode, and the menus grey while the show plays.
class MainPlayerHost : public PlayerHost {
public:
    explicit MainPlayerHost(CMainFrame& frame) : frame_(frame) {}

    int32_t ShowLength() const override;
    void TimelineGoTo(int32_t frame, bool redraw) override;
    bool MovingTimeline() const override;
    void RedrawTimeline() override;
    void RedrawStage() override;
    void DrawCameraMarker() override;
    void RenderMonitor() override;
    bool MonitorFullScreen() const override;
    void SwitchFullScreen() override;
    void ModeChanged(int32_t oldMode, int32_t newMode) override;
    void LoopChanged(bool loopOn) override;
    void CameraChanged() override;

private:
    CMainFrame& frame_;
};

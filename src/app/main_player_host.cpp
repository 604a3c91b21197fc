#include "app/main_player_host.h"

#include "app/main_frame.h"
#include "monitor/monitor_view.h"
#include "playback/cm_view.h"
#include "playback/player.h"
#include "stage/stage_view.h"
#include "timeline/timeline_view.h"

#include <QAction>

int32_t MainPlayerHost::ShowLength() const {
    return frame_.Timeline().ShowLength();
}

void MainPlayerHost::TimelineGoTo(int32_t frame, bool redraw) {
    frame_.Timeline().ScrollToFrame(frame, false);
    if (redraw)
        frame_.Timeline().Redraw();
}

bool MainPlayerHost::MovingTimeline() const {
    return frame_.Timeline().MovePlay();
}

void MainPlayerHost::RedrawTimeline() {
    frame_.Timeline().Redraw();
}

void MainPlayerHost::RedrawStage() {
    frame_.Stage().Refresh();
}

void MainPlayerHost::DrawCameraMarker() {
    // The stage draws the camera where it stands now on its next paint, so the marker follows
    // play without being drawn twice over the picture.
    frame_.Stage().viewport()->update();
}

void MainPlayerHost::RenderMonitor() {
    frame_.Monitor().RenderNow();
}

bool MainPlayerHost::MonitorFullScreen() const {
    return frame_.Monitor().IsFullScreen();
}

void MainPlayerHost::SwitchFullScreen() {
    frame_.Monitor().ToggleFullScreen();
    frame_.Transport().update();
}

void MainPlayerHost::ModeChanged(int32_t, int32_t newMode) {
    frame_.Transport().ShowMode(newMode);
    // Nothing on the menus acts while the show plays forward.
    if (QWidget* menus = frame_.menuWidget())
        for (QAction* menu : menus->actions())
            menu->setEnabled(newMode != Player::Play);
}

void MainPlayerHost::LoopChanged(bool loopOn) {
    frame_.Transport().ShowLoop(loopOn);
    frame_.Timeline().Redraw();
}

void MainPlayerHost::CameraChanged() {
    frame_.Stage().ShowCameraInfo();
}

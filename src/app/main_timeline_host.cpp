/*
 * Passes the timeline's calls on to the main window: times go to the transport, play and loop
 * questions to the player, refreshes to the stage, and key details to the info column.
 */
#include "app/main_timeline_host.h"

#include "app/main_frame.h"
#include "playback/cm_view.h"
#include "playback/player.h"
#include "stage/info_column.h"
#include "stage/stage_view.h"

void MainTimelineHost::ShowTime(int32_t frame) {
    frame_.Transport().ShowTime(frame);
}

bool MainTimelineHost::LoopRange(int32_t& start, int32_t& end) const {
    const Player& player = frame_.Player();
    // With looping off, start and end are left untouched.
    if (!player.LoopOn)
        return false;
    start = player.LoopStart;
    end = player.LoopEnd;
    return true;
}

int32_t MainTimelineHost::JogAmount() const {
    return frame_.Player().JogAmount;
}

void MainTimelineHost::Play(int mode) {
    frame_.Player().SetMode(mode);
}

void MainTimelineHost::RefreshStage() {
    frame_.Stage().Refresh();
}

void MainTimelineHost::ShowKeyInfo(const KeyFrame& key) {
    frame_.Info().Show(key, frame_.Stage().Scale());
}

#pragma once

#include "timeline/timeline_host.h"

class CMainFrame;

// The timeline's questions answered by the main window's other panes: the transport's time box,
// loop marks, jog and modes, the stage and its info column.
class MainTimelineHost : public TimelineHost {
public:
    explicit MainTimelineHost(CMainFrame& frame) : frame_(frame) {}

    void ShowTime(int32_t frame) override;
    bool LoopRange(int32_t& start, int32_t& end) const override;
    int32_t JogAmount() const override;
    void Play(int mode) override;
    void RefreshStage() override;
    void ShowKeyInfo(const KeyFrame& key) override;

private:
    CMainFrame& frame_;
};

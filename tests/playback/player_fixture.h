#pragma once

#include "model/doc.h"
#include "playback/alsa_capture.h"
#include "playback/play_clock.h"
#include "playback/player.h"
#include "playback/player_host.h"
#include "support/doc_fixture.h"

#include <algorithm>
#include <functional>
#include <vector>

// A clock that moves only when the test says: the alarm rings when the test lets time run to
// its tick.
class TestClock : public PlayClock {
public:
    static constexpr int64_t kFrequency = 3'000'000; // 100000 ticks a frame at 30 fps

    int64_t now = 0;

    int64_t Now() const override { return now; }
    int64_t Frequency() const override { return kFrequency; }
    void WakeAt(int64_t tick, std::function<void()> alarm) override {
        due_ = tick;
        alarm_ = std::move(alarm);
    }
    void CancelWake() override { alarm_ = nullptr; }

    bool Armed() const { return alarm_ != nullptr; }
    // Lets time run to `until`, ringing the alarm at its tick as often as it is set again.
    void RunUntil(int64_t until) {
        while (alarm_ && due_ <= until) {
            now = std::max(now, due_);
            auto alarm = std::move(alarm_);
            alarm_ = nullptr;
            alarm();
        }
        now = std::max(now, until);
    }
    void RunFor(int64_t ticks) { RunUntil(now + ticks); }

private:
    int64_t due_ = 0;
    std::function<void()> alarm_;
};

// The views and window as the player sees them: the real document, with every request
// counted. Rendering can be given a cost in clock ticks.
class CountingHost : public PlayerHost {
public:
    CountingHost(CDoc& doc, TestClock& clock) : doc_(doc), clock_(clock) {}

    std::vector<int32_t> rendered;   // the current frame at each render
    std::vector<int32_t> modes;      // each new mode
    std::vector<int32_t> timelineAt; // each frame the timeline went to
    int fullScreenSwitches = 0;
    int cameraChanges = 0;
    int loopChanges = 0;
    int markers = 0;
    bool fullScreen = false;
    bool movingTimeline = true;
    // Clock ticks one render takes: by frame, or for every frame.
    std::function<int64_t(int32_t frame)> renderCost = [](int32_t) { return 0; };

    int32_t ShowLength() const override {
        int32_t length = 0;
        for (int s = 0; s < doc_.SceneCount(); ++s)
            length = std::max(length, doc_.Scene(s)->EndFrame);
        return length;
    }
    void TimelineGoTo(int32_t frame, bool) override {
        doc_.SetCurrentFrame(frame);
        timelineAt.push_back(frame);
    }
    bool MovingTimeline() const override { return movingTimeline; }
    void RedrawTimeline() override {}
    void RedrawStage() override {}
    void DrawCameraMarker() override { ++markers; }
    void RenderMonitor() override {
        rendered.push_back(doc_.CurrentFrame());
        clock_.now += renderCost(doc_.CurrentFrame());
    }
    bool MonitorFullScreen() const override { return fullScreen; }
    void SwitchFullScreen() override {
        fullScreen = !fullScreen;
        ++fullScreenSwitches;
    }
    void ModeChanged(int32_t, int32_t newMode) override { modes.push_back(newMode); }
    void LoopChanged(bool) override { ++loopChanges; }
    void CameraChanged() override { ++cameraChanges; }

private:
    CDoc& doc_;
    TestClock& clock_;
};

// A 300-frame show at 30 fps with its player, the clock and the counting host.
class PlayerFixture : public DocFixture {
protected:
    static constexpr int64_t kPeriod = TestClock::kFrequency / 30;

    PlayerFixture() {
        AlsaCapture::Get();
        doc.ResetShow(true);
        doc.GoToFrame(0, false);
        QObject::connect(&player, &Player::PlayEnded,
                         [this](PlayEnd why) { ended.push_back(why); });
    }

    TestClock clock;
    CountingHost host{doc, clock};
    Player player{doc, host, clock};
    std::vector<PlayEnd> ended; // each end of play, as PlayEnded told it
};

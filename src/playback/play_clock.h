#pragma once

#include <cstdint>
#include <functional>

#include <QTimer>

// The monotonic clock the player times frames against, and its one alarm. Ticks are whole
// counts at Frequency() a second; the alarm calls back once, on the user-interface thread's
// event loop, no earlier than the tick asked for. Tests drive a clock of their own.
class PlayClock {
public:
    virtual ~PlayClock() = default;
    virtual int64_t Now() const = 0;
    virtual int64_t Frequency() const = 0;
    // Sets the alarm (replacing one already set); a tick in the past rings as soon as the
    // event loop runs.
    virtual void WakeAt(int64_t tick, std::function<void()> alarm) = 0;
    virtual void CancelWake() = 0;
};

// std::chrono::steady_clock in nanoseconds, with a precise single-shot QTimer as the alarm:
// the thread sleeps until a frame is due instead of polling.
class SteadyPlayClock : public PlayClock {
public:
    SteadyPlayClock();
    int64_t Now() const override;
    int64_t Frequency() const override { return 1'000'000'000; }
    void WakeAt(int64_t tick, std::function<void()> alarm) override;
    void CancelWake() override;

private:
    void Ring();

    QTimer timer_;
    int64_t due_ = 0;
    std::function<void()> alarm_;
};

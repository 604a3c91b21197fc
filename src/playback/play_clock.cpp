#include "playback/play_clock.h"

#include <chrono>

SteadyPlayClock::SteadyPlayClock() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Ring(); });
}

int64_t SteadyPlayClock::Now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyPlayClock::WakeAt(int64_t tick, std::function<void()> alarm) {
    due_ = tick;
    alarm_ = std::move(alarm);
    // Whole milliseconds, rounded up: the timer never rings before the tick.
    const int64_t wait = due_ - Now();
    timer_.start(std::chrono::milliseconds(wait > 0 ? (wait + 999'999) / 1'000'000 : 0));
}

void SteadyPlayClock::CancelWake() {
    timer_.stop();
    alarm_ = nullptr;
}

void SteadyPlayClock::Ring() {
    // A timer may ring a little early: wait out the rest.
    if (Now() < due_) {
        WakeAt(due_, std::move(alarm_));
        return;
    }
    auto alarm = std::move(alarm_);
    alarm_ = nullptr;
    if (alarm)
        alarm();
}

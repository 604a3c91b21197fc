#pragma once

#include "model/keyframe.h"

#include <cstdint>
#include <string>

class Element;

// What the timeline asks of the parts of the program above it: the player's time box, loop
// marks, jog and transport; the stage and its info column. The application implements it; until
// then (and in tests) the defaults do nothing.
class TimelineHost {
public:
    virtual ~TimelineHost() = default;
    // The player's time box shows a frame.
    virtual void ShowTime(int32_t /*frame*/) {}
    // The player's loop range, when it is on.
    virtual bool LoopRange(int32_t& /*start*/, int32_t& /*end*/) const { return false; }
    virtual int32_t JogAmount() const { return 1; }
    // Player SetMode: 1 play, -1 reverse.
    virtual void Play(int /*mode*/) {}
    // The stage repaints (and the monitor renders).
    virtual void RefreshStage() {}
    // The info column shows a key.
    virtual void ShowKeyInfo(const KeyFrame& /*key*/) {}
};

#pragma once

#include <cstdint>

// What the user asked for by input while the show plays. The input filter only records it; the
// player acts on it at its next tick, so no mode changes while an event is being delivered.
struct PlayRequest {
    enum class Kind {
        Stop,                    // a key: stop on the frame shown
        StopAndSwitchFullScreen, // a left double-click: stop, and switch the monitor's full screen
        PlayFrom,                // a click in the timeline: play on from the frame under it
    };

    Kind kind = Kind::Stop;
    int32_t frame = 0; // where PlayFrom plays on from

    static PlayRequest PlayFromFrame(int32_t frame) { return {Kind::PlayFrom, frame}; }
};

#pragma once

#include <cstdint>

// Channel numbers of a key's values (and of an element's current state).
enum Channel : int {
    EastWest = 0,
    UpDown = 1,
    NorthSouth = 2,
    Width = 3, // a camera's zoom: its vertical field of view in degrees
    Height = 4,
    Transparency = 5,
    Spare6 = 6,
    Pan = 7,
    Tilt = 8,
    ActionFrame = 9,
    Spare10 = 10,
    Spare11 = 11,
};

inline constexpr int kChannelCount = 12;
// Bytes of one key in the show file.
inline constexpr int kKeyFrameBytes = 56;

// One key of an element's motion; the same record holds an element's state at the current frame.
struct KeyFrame {
    float Channels[kChannelCount] = {};
    int32_t Frame = 0;  // relative to the element's StartFrame
    int16_t Hold = 0;   // frames held before moving on; -1 holds the whole segment ("All")
    int16_t Hidden = 0; // in a State: 0 inside the element's range, -1 outside

    float& operator[](int channel) { return Channels[channel]; }
    float operator[](int channel) const { return Channels[channel]; }
};

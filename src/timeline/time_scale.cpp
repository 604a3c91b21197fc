/*
 * Converts between frames and timeline x positions, and steps the zoom scale within fixed bounds.
 */
#include "timeline/time_scale.h"

#include "model/timecode.h"

#include <algorithm>

namespace {
constexpr int32_t kMinScale = 15;
constexpr int32_t kMaxScale = 960;
} // namespace

int32_t FrameToX(int32_t frame, int32_t scale) {
    // Widened to 64 bits so frame * 60 cannot overflow, and a scale of 0 counts as 1; frame 45 at
    // scale 30 gives 45 * 60 / 30 + 30 = 120.
    return static_cast<int32_t>(int64_t{frame} * 60 / std::max(1, scale) + 30);
}

int32_t XToFrame(int32_t x, int32_t scale) {
    // Undoes FrameToX up to truncation: x 120 at scale 30 gives 90 * 30 / 60 = 45.
    return static_cast<int32_t>((int64_t{x} - 30) * scale / 60);
}

int32_t HalvedScale(int32_t scale) {
    return std::max(kMinScale, scale / 2);
}

int32_t DoubledScale(int32_t scale) {
    return std::min(kMaxScale, scale * 2);
}

std::string ScaleText(int32_t scale, int32_t frameRate) {
    const int32_t rate = FramesPerSecond(frameRate);
    if (scale < rate)
        return "1/2  Second";
    return std::to_string(scale / rate) + "  Second" + (scale > rate ? "s" : "");
}

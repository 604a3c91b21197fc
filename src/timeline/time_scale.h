#pragma once

#include <cstdint>
#include <string>

// The timeline's time axis: `scale` frames take 60 logical units and frame 0 lies at x = 30.
// Integer arithmetic throughout, division truncating toward zero.
int32_t FrameToX(int32_t frame, int32_t scale);
int32_t XToFrame(int32_t x, int32_t scale);

// The status bar's two scale buttons: half as many frames per 60 units (never below 15) and
// twice as many (never above 960).
int32_t HalvedScale(int32_t scale);
int32_t DoubledScale(int32_t scale);

// The status bar's scale text: how long 60 units last in whole seconds of the rounded frame
// rate, "1  Second", "2  Seconds" (any scale above one second takes the "s"), or "1/2  Second".
std::string ScaleText(int32_t scale, int32_t frameRate);

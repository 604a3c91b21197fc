#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Frame numbers as hours:minutes:seconds:frames text. `frameRate` is frames per second x 100
// (2400, 2500, 2997, 3000 or any typed rate).

// "hh:mm:ss:ff" (or "mm:ss:ff" when short); a negative frame count shows its magnitude with
// "." before the frames. Hours count modulo 12.
std::string FormatTimecode(int32_t frames, int32_t frameRate, bool shortForm = false);

// Reads up to four fields of at most two digits from the right; any non-digit separates
// fields. A leading "+" adds the result to `old`, a leading "-" subtracts it from `old`; text
// without digits leaves `old`.
int32_t ParseTimecode(int32_t old, std::string_view text, int32_t frameRate);

// How many fields ParseTimecode finds in the text, counting those past the fourth that it
// ignores: 0 for a text without digits.
int TimecodeFieldCount(std::string_view text);

// Whole frames per second: the rate rounded, never below 1.
int32_t FramesPerSecond(int32_t frameRate);

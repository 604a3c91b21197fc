#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Frame numbers as hours:minutes:seconds:frames text. `frameRate` is frames per second x 100
// (2400, 2500, 2997, 3000 or any typed rate). At 29.97 the labels are SMPTE drop-frame labels,
// as decks and editing systems count: the labels 00 and 01 are left out at the start of every
// minute but each tenth, so that an hour of labels is an hour of 29.97 frames. At every other
// rate the labels count whole frames a second. Formatting and parsing agree exactly at every
// rate, and hours run 00-23.

// Whether timecode at `frameRate` uses drop-frame labels.
bool IsDropFrame(int32_t frameRate);

// "hh:mm:ss:ff" (or "mm:ss:ff" when short); a negative frame count shows its magnitude with
// "." before the frames.
std::string FormatTimecode(int32_t frames, int32_t frameRate, bool shortForm = false);

// The long form as edit logs and decks write it: a drop-frame label sets its frames off with
// ";" (01:00:58;00), which tells an editing system how it counts.
std::string FormatTapeTimecode(int32_t frames, int32_t frameRate);

// Reads up to four fields of at most two digits from the right; any non-digit separates
// fields. A label that drop-frame timecode leaves out reads as the next frame that has one. A
// leading "+" adds the result to `old`, a leading "-" subtracts it from `old`; text without
// digits leaves `old`.
int32_t ParseTimecode(int32_t old, std::string_view text, int32_t frameRate);

// How many fields ParseTimecode finds in the text, counting those past the fourth that it
// ignores: 0 for a text without digits.
int TimecodeFieldCount(std::string_view text);

// Whole frames per second: the rate rounded, never below 1.
int32_t FramesPerSecond(int32_t frameRate);

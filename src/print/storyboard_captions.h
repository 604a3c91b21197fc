#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A caption is the 11-character timecode of its frame ("HH:MM:SS:FF") followed by its text;
// the show keeps its captions in frame order. These are the edits the Print / Preview dialog
// makes to them.

inline constexpr size_t kCaptionTimecodeLength = 11;

std::string CaptionTimecode(const std::string& caption);
std::string CaptionText(const std::string& caption);
// The frame a caption is at, read from its timecode.
int32_t CaptionFrame(const std::string& caption, int32_t frameRate);
// The index of the caption with the given timecode, or -1.
int FindCaption(const std::vector<std::string>& captions, const std::string& timecode);
// Adds a caption holding only the frame's timecode, before the first caption at a later frame;
// returns its index, or -1 (and changes nothing) when a caption at that timecode is there.
int AddCaption(std::vector<std::string>& captions, int32_t frame, int32_t frameRate);

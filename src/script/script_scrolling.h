#pragma once

#include <cstdint>

// The script scrolls in proportion to the show: a scene's frames spread evenly over the
// script's lines, so the part of the text that belongs to a moment is at the top of the window.

// The first line to show at a frame of a scene [start, end) whose script has `lines` lines.
int ScriptLineForFrame(int32_t frame, int32_t start, int32_t end, int lines);

// The frame a line at the top of the window stands for: the scene's start for no lines.
int32_t FrameForScriptLine(int line, int32_t start, int32_t end, int lines);

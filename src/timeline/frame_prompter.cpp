/*
 * Asks the prompter for timecode text and reads it as a frame, clamped to the limits; a cancelled
 * prompt leaves the frame unchanged.
 */
#include "timeline/frame_prompter.h"

#include "model/timecode.h"

#include <algorithm>

int32_t AskTimecode(FramePrompter& prompter, int32_t frame, const std::string& title,
                    int32_t minimum, int32_t maximum, int32_t frameRate) {
    const auto typed = prompter.AskTimecodeText(frame, title, minimum, maximum, frameRate);
    if (!typed)
        return frame;
    const int32_t value = ParseTimecode(frame, *typed, frameRate);
    return std::max(minimum, std::min(value, maximum));
}

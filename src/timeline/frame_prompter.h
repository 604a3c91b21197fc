#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The two small prompts every part of the program asks through: a short text and a frame typed
// as a timecode between limits. The desktop program shows them as dialogs; tests script them.
class FramePrompter {
public:
    static constexpr int kMaxTextLength = 40;

    virtual ~FramePrompter() = default;
    // The text prompt: true on OK with `text` edited (at most 40 characters), false on Cancel
    // with `text` as it was. An empty title shows "Type Name".
    virtual bool AskText(std::string& text, const std::string& title) = 0;
    // The timecode prompt on a frame between limits: the text typed (or put there by "Start" or
    // "End") on OK, nothing on Cancel. An empty title shows "Type Timecode".
    virtual std::optional<std::string> AskTimecodeText(int32_t frame, const std::string& title,
                                                       int32_t minimum, int32_t maximum,
                                                       int32_t frameRate) = 0;
};

// The frame a timecode prompt answers: the typed time read as a frame, at most the maximum and
// then at least the minimum; the frame passed in when cancelled.
int32_t AskTimecode(FramePrompter& prompter, int32_t frame, const std::string& title,
                    int32_t minimum, int32_t maximum, int32_t frameRate);

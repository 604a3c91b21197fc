#pragma once

#include "playback/timecode_asker.h"

class CDoc;
class FramePrompter;

// The transport's timecode questions asked with the program's timecode prompt, at the show's
// frame rate.
class PromptTimecodeAsker : public TimecodeAsker {
public:
    PromptTimecodeAsker(CDoc& doc, FramePrompter& prompter) : doc_(doc), prompter_(prompter) {}
    int32_t AskTimecode(int32_t frame, const std::string& title, int32_t minimum,
                        int32_t maximum) override;

private:
    CDoc& doc_;
    FramePrompter& prompter_;
};

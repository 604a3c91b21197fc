/*
 * Passes the transport's timecode questions to the shared prompt, adding the document's frame rate
 * to each one.
 */
#include "app/prompt_timecode_asker.h"

#include "model/doc.h"
#include "timeline/frame_prompter.h"

int32_t PromptTimecodeAsker::AskTimecode(int32_t frame, const std::string& title, int32_t minimum,
                                         int32_t maximum) {
    return ::AskTimecode(prompter_, frame, title, minimum, maximum, doc_.FrameRate);
}

/*
 * Binds the two FramePrompter questions, free text and a frame entered as timecode within a range,
 * to Qt dialogs parented to the widget given at construction, which may be null.
 */
#pragma once

#include "timeline/frame_prompter.h"

class QWidget;

// The prompts as small modal dialogs over a parent window.
class QtFramePrompter : public FramePrompter {
public:
    explicit QtFramePrompter(QWidget* parent = nullptr) : parent_(parent) {}

    bool AskText(std::string& text, const std::string& title) override;
    std::optional<std::string> AskTimecodeText(int32_t frame, const std::string& title,
                                               int32_t minimum, int32_t maximum,
                                               int32_t frameRate) override;

private:
    // Kept as given; nothing in this class deletes it.
    QWidget* parent_;
};

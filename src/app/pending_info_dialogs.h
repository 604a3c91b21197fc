#pragma once

#include "timeline/timeline_host.h"

class Prompter;

// The timeline's information dialogs until the program has windows for them: the KeyFrame and
// "Actor / Scene Information" dialogs answer as cancelled, leaving the show as it was; a key's
// listing shows as a message.
class PendingInfoDialogs : public TimelineDialogs {
public:
    explicit PendingInfoDialogs(Prompter& prompter) : prompter_(prompter) {}

    void EditKeyFrame(KeyFrame&, KeyFrame&, bool, const std::string&) override {}
    bool EditElement(ElementInfoFields&) override { return false; }
    void ShowText(const std::string& text) override;

private:
    Prompter& prompter_;
};

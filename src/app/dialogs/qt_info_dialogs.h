#pragma once

#include "app/dialogs/choose_frame_dialog.h"
#include "model/info_dialog_calls.h"

class CDoc;
class QWidget;

// The information dialogs as Qt windows over the main window.
class QtInfoDialogs : public InfoDialogs {
public:
    // `askText` is the program's short text prompt (the action frame's number is typed there).
    QtInfoDialogs(CDoc& doc, QWidget* parent, TextAsker askText)
        : doc_(doc), parent_(parent), askText_(std::move(askText)) {}

    std::optional<InfoChanges> ActorInfo(Element& element) override;
    std::optional<InfoChanges> PanelInfo(Panel& panel) override;
    bool KeyFrameInfo(Element& element, int index, KeyFrame& clipboard, bool cameraKey,
                      const std::string& moviePath) override;
    std::optional<int> ChooseActionFrame(const std::string& moviePath, int frame) override;
    void ShowText(const std::string& text) override;

private:
    CDoc& doc_;
    QWidget* parent_;
    TextAsker askText_;
};

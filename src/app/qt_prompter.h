#pragma once

#include "platform/prompter.h"

class QStatusBar;
class QWidget;

// The desktop program's answers come from the person at the desk, through Qt's dialogs.
class QtPrompter : public Prompter {
public:
    QtPrompter() = default;
    // The window the dialogs belong to and the status line they write to.
    void Attach(QWidget* parent, QStatusBar* statusBar);

    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool AskFindMissingFile(const std::string& path) override;
    std::optional<std::string> AskOpenFile(const FileDialogOptions& options) override;
    std::optional<std::string> AskSaveFile(const FileDialogOptions& options) override;
    std::vector<std::string> AskOpenFiles(const FileDialogOptions& options) override;
    std::optional<int32_t> AskColor(int32_t initial) override;
    void Beep(BeepKind kind) override;
    void SetStatusText(const std::string& text) override;
    void SetWaitCursor(bool waiting) override;

private:
    QWidget* Owner() const;

    QWidget* parent_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
};

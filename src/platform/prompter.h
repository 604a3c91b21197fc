#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a file chooser is asked for. `filter` is written the program's way:
// "Description|*.x;*.y|Other|*.z||".
struct FileDialogOptions {
    std::string filter;
    std::string initialFolder;
    std::string initialName;
    std::string defaultExtension;
    bool confirmOverwrite = false;
};

enum class BeepKind { Information, Exclamation };

// Everything the program asks of or tells the person at the desk: message boxes, Yes/No
// questions, file choosers, the beep, the status line and the wait cursor. The desktop program
// implements it with Qt dialogs, kestrel-cli answers without asking, and tests script it.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A message box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // The same with the stop icon: something the user asked for cannot be done.
    virtual void ShowError(const std::string& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // The "File not Found !" dialog for a path; true when the user wants to look for it.
    virtual bool AskFindMissingFile(const std::string& path) = 0;
    // File choosers; nothing when cancelled.
    virtual std::optional<std::string> AskOpenFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> AskSaveFile(const FileDialogOptions& options) = 0;
    // An open chooser that takes several files at once; none when cancelled. A prompter with
    // no such chooser asks for one file.
    virtual std::vector<std::string> AskOpenFiles(const FileDialogOptions& options) {
        auto path = AskOpenFile(options);
        return path ? std::vector<std::string>{*path} : std::vector<std::string>{};
    }
    // The colour chooser, opened in full on a colour (COLORREF, 0x00BBGGRR); nothing when
    // cancelled.
    virtual std::optional<int32_t> AskColor(int32_t initial) = 0;

    virtual void Beep(BeepKind kind) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetWaitCursor(bool waiting) = 0;
};

// The text of an error box: the message and, unless the number is -9999, "  [ number ]".
std::string ErrorText(const std::string& text, long number);

// A Prompter that asks nobody: every question is answered No or Cancel, and messages and
// answers are written, one line each, to a sink (kestrel-cli sends them to stderr).
class NonInteractivePrompter : public Prompter {
public:
    explicit NonInteractivePrompter(void (*sink)(const std::string& line)) : sink_(sink) {}

    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool AskFindMissingFile(const std::string& path) override;
    std::optional<std::string> AskOpenFile(const FileDialogOptions& options) override;
    std::optional<std::string> AskSaveFile(const FileDialogOptions& options) override;
    std::optional<int32_t> AskColor(int32_t initial) override;
    void Beep(BeepKind) override {}
    void SetStatusText(const std::string&) override {}
    void SetWaitCursor(bool) override {}

private:
    void (*sink_)(const std::string& line);
};

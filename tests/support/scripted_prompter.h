#pragma once

#include "platform/prompter.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Stands in for the person at the desk: answers come from queues set up by the test (empty
// queues answer No and Cancel), and everything asked or shown is recorded.
class ScriptedPrompter : public Prompter {
public:
    std::deque<bool> yesNo;
    std::deque<bool> findMissing;
    std::deque<std::optional<std::string>> files;
    std::deque<std::optional<int32_t>> colors;
    // Answers of the choosers that take several files; when empty, one file from `files`.
    std::deque<std::vector<std::string>> fileLists;

    std::vector<std::string> messages;
    std::vector<std::string> errors; // the messages shown with the stop icon
    std::vector<std::string> questions;
    std::vector<std::string> missing;
    std::vector<FileDialogOptions> dialogs;
    std::vector<int32_t> colorsAsked; // the colour each colour chooser opened on
    std::vector<BeepKind> beeps;
    std::string status;
    // What goes on while a message is up, before the person answers it (time passing).
    std::function<void()> whileShown;

    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        if (whileShown)
            whileShown();
    }
    void ShowError(const std::string& text) override {
        errors.push_back(text);
        ShowMessage(text);
    }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return Next(yesNo, false);
    }
    bool AskFindMissingFile(const std::string& path) override {
        missing.push_back(path);
        return Next(findMissing, false);
    }
    std::optional<std::string> AskOpenFile(const FileDialogOptions& options) override {
        dialogs.push_back(options);
        return Next(files, std::optional<std::string>());
    }
    std::optional<std::string> AskSaveFile(const FileDialogOptions& options) override {
        return AskOpenFile(options);
    }
    std::vector<std::string> AskOpenFiles(const FileDialogOptions& options) override {
        if (fileLists.empty())
            return Prompter::AskOpenFiles(options);
        dialogs.push_back(options);
        return Next(fileLists, std::vector<std::string>());
    }
    std::optional<int32_t> AskColor(int32_t initial) override {
        colorsAsked.push_back(initial);
        return Next(colors, std::optional<int32_t>());
    }
    void Beep(BeepKind kind) override { beeps.push_back(kind); }
    void SetStatusText(const std::string& text) override { status = text; }
    void SetWaitCursor(bool) override {}

private:
    template <typename T> static T Next(std::deque<T>& queue, T fallback) {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

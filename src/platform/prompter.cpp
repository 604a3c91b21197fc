/*
 * Builds the text of an error box and gives the non-interactive prompter its answers. Messages and
 * questions are flattened to one line and passed to the sink. Questions are answered No, and the
 * colour chooser reports its cancel. The file choosers return nothing and write no line.
 */
#include "platform/prompter.h"

#include <algorithm>

std::string ErrorText(const std::string& text, long number) {
    // Any number other than -9999 is appended: ("Cannot open", 5) gives "Cannot open  [ 5 ]".
    if (number == -9999)
        return text;
    return text + "  [ " + std::to_string(number) + " ]";
}

namespace {

// One line for a message that may span several.
std::string OneLine(std::string text) {
    // Only '\n' is replaced, so a '\r' in the text passes through unchanged.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

void NonInteractivePrompter::ShowMessage(const std::string& text) {
    sink_(OneLine(text));
}

void NonInteractivePrompter::ShowError(const std::string& text) {
    ShowMessage(text);
}

bool NonInteractivePrompter::AskYesNo(const std::string& text) {
    sink_(OneLine(text) + " (answered No)");
    return false;
}

bool NonInteractivePrompter::AskFindMissingFile(const std::string& path) {
    sink_("missing file: " + path);
    return false;
}

std::optional<std::string> NonInteractivePrompter::AskOpenFile(const FileDialogOptions&) {
    return std::nullopt;
}

std::optional<std::string> NonInteractivePrompter::AskSaveFile(const FileDialogOptions&) {
    return std::nullopt;
}

std::optional<int32_t> NonInteractivePrompter::AskColor(int32_t) {
    sink_("a colour was asked for: cancelled");
    return std::nullopt;
}

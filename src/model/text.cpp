/*
 * Cuts UTF-8 text to a byte or character limit without splitting a character, and splits paths at
 * their last backslash, colon or slash.
 */
#include "model/text.h"

namespace {

constexpr std::string_view kSeparators = "\\:/";

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string CutText(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    // With "aé" (bytes 61 C3 A9) and maxBytes 2, text[2] is a continuation byte, so end steps back
    // to 1 and only "a" is kept.
    size_t end = maxBytes;
    // Step back over the continuation bytes of a character that does not fit whole.
    while (end > 0 && IsContinuationByte(text[end]))
        --end;
    return std::string(text.substr(0, end));
}

std::string CutCharacters(std::string_view text, size_t maxCharacters) {
    size_t characters = 0;
    // Only lead bytes are counted, and the lead byte of character number maxCharacters + 1 marks
    // the cut, so a limit of 0 gives empty text.
    for (size_t i = 0; i < text.size(); ++i)
        if (!IsContinuationByte(text[i]) && characters++ == maxCharacters)
            return std::string(text.substr(0, i));
    return std::string(text);
}

std::string FileName(std::string_view path) {
    const auto last = path.find_last_of(kSeparators);
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string FileTitle(std::string_view path) {
    const std::string name = FileName(path);
    return name.substr(0, name.find('.'));
}

std::string FolderOf(std::string_view path) {
    const auto last = path.find_last_of(kSeparators);
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

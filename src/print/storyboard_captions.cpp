/*
 * Reads and edits captions as strings whose first kCaptionTimecodeLength characters are a
 * timecode. The text and the frame are both taken from that prefix, FindCaption matches it
 * exactly, and AddCaption inserts a new caption while keeping frame order.
 */
#include "print/storyboard_captions.h"

#include "model/timecode.h"

#include <algorithm>

std::string CaptionTimecode(const std::string& caption) {
    return caption.substr(0, kCaptionTimecodeLength);
}

std::string CaptionText(const std::string& caption) {
    // A caption no longer than its timecode has empty text.
    return caption.size() > kCaptionTimecodeLength ? caption.substr(kCaptionTimecodeLength)
                                                   : std::string();
}

int32_t CaptionFrame(const std::string& caption, int32_t frameRate) {
    return ParseTimecode(0, CaptionTimecode(caption), frameRate);
}

int FindCaption(const std::vector<std::string>& captions, const std::string& timecode) {
    const auto found = std::find_if(captions.begin(), captions.end(), [&](const std::string& c) {
        return CaptionTimecode(c) == timecode;
    });
    return found == captions.end() ? -1 : static_cast<int>(found - captions.begin());
}

int AddCaption(std::vector<std::string>& captions, int32_t frame, int32_t frameRate) {
    const std::string timecode = FormatTimecode(frame, frameRate);
    // Duplicates are judged by the formatted timecode string, so the same frame is not added
    // twice.
    if (FindCaption(captions, timecode) >= 0)
        return -1;
    const auto later = std::find_if(captions.begin(), captions.end(), [&](const std::string& c) {
        return CaptionFrame(c, frameRate) > frame;
    });
    const auto added = captions.insert(later, timecode);
    return static_cast<int>(added - captions.begin());
}

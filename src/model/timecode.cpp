#include "model/timecode.h"

#include "model/numeric.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

int32_t FramesPerSecond(int32_t frameRate) {
    return std::max<int32_t>(1, static_cast<int32_t>((int64_t{frameRate} + 50) / 100));
}

std::string FormatTimecode(int32_t frames, int32_t frameRate, bool shortForm) {
    // Rates under one frame a second would divide by zero; they count as one.
    const int64_t rate = std::max<int64_t>(frameRate, 100);
    const int64_t fps = FramesPerSecond(static_cast<int32_t>(rate));
    const int64_t perMinute = rate * 60 / 100;
    const int64_t perHour = rate * 36;
    int64_t left = frames;
    char separator = ':';
    if (left < 0) {
        left = -left;
        separator = '.';
    }
    const int64_t hours = (left / perHour) % 12;
    left -= hours * perHour;
    const int64_t minutes = (left / perMinute) % 60;
    left -= minutes * perMinute;
    const int64_t seconds = (left / fps) % 60;
    const int64_t ff = (left % fps) % 60;
    char text[16];
    if (shortForm)
        std::snprintf(text, sizeof text, "%02d:%02d%c%02d", static_cast<int>(minutes),
                      static_cast<int>(seconds), separator, static_cast<int>(ff));
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", static_cast<int>(hours),
                      static_cast<int>(minutes), static_cast<int>(seconds), separator,
                      static_cast<int>(ff));
    return text;
}

namespace {

// The numbers of a timecode text from the right: each is a digit and, when the character
// before it is a digit too, that one as its tens; any other character separates them. Gives
// each to `take` until it returns false.
template <typename Take> void ScanFields(std::string_view text, Take take) {
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = text.size(); i > 0;) {
        --i;
        if (!isDigit(text[i]))
            continue;
        int64_t n = text[i] - '0';
        if (i > 0 && isDigit(text[i - 1])) {
            --i;
            n += 10 * (text[i] - '0');
        }
        if (!take(n))
            return;
    }
}

} // namespace

int32_t ParseTimecode(int32_t old, std::string_view text, int32_t frameRate) {
    const int64_t fps = FramesPerSecond(frameRate);
    const int64_t weights[4] = {1, fps, fps * 60, fps * 3600};
    int64_t value = old;
    int fields = 0;
    ScanFields(text, [&](int64_t n) {
        if (fields == 0)
            value = 0;
        value += n * weights[fields++];
        return fields < 4;
    });
    if (!text.empty() && text.front() == '+')
        value += old;
    else if (!text.empty() && text.front() == '-')
        value = int64_t{old} - value;
    return ClampToInt32(value);
}

int TimecodeFieldCount(std::string_view text) {
    int fields = 0;
    ScanFields(text, [&](int64_t) {
        ++fields;
        return true;
    });
    return fields;
}

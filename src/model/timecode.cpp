#include "model/timecode.h"

#include "model/numeric.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Drop-frame counting: a minute of labels holds 1800, a minute of frames 1798 (two labels
// left out), and every tenth minute keeps all its labels, so ten minutes are 17982 frames.
constexpr int64_t kDropLabelsPerSecond = 30;
constexpr int64_t kDroppedPerMinute = 2;
constexpr int64_t kDropFramesPerMinute = 60 * kDropLabelsPerSecond - kDroppedPerMinute;
constexpr int64_t kDropFramesPerTenMinutes = 10 * kDropFramesPerMinute + kDroppedPerMinute;

// The number of the label a frame carries, counted as if no label were left out.
int64_t DropFrameLabelNumber(int64_t frames) {
    const int64_t tens = frames / kDropFramesPerTenMinutes;
    const int64_t rest = frames % kDropFramesPerTenMinutes;
    int64_t dropped = tens * 9 * kDroppedPerMinute;
    if (rest >= kDroppedPerMinute)
        dropped += kDroppedPerMinute * ((rest - kDroppedPerMinute) / kDropFramesPerMinute);
    return frames + dropped;
}

struct TimecodeFields {
    int64_t hours = 0, minutes = 0, seconds = 0, frames = 0;
};

TimecodeFields LabelOf(int64_t frames, int32_t frameRate) {
    const bool drop = IsDropFrame(frameRate);
    const int64_t fps = drop ? kDropLabelsPerSecond : FramesPerSecond(frameRate);
    const int64_t label = drop ? DropFrameLabelNumber(frames) : frames;
    return {(label / (fps * 3600)) % 24, (label / (fps * 60)) % 60, (label / fps) % 60,
            label % fps};
}

// The frame a label names; a label drop-frame timecode leaves out names the next frame.
int64_t FrameOf(TimecodeFields label, int32_t frameRate) {
    if (!IsDropFrame(frameRate)) {
        const int64_t fps = FramesPerSecond(frameRate);
        return ((label.hours * 60 + label.minutes) * 60 + label.seconds) * fps + label.frames;
    }
    const int64_t minutes = label.hours * 60 + label.minutes;
    if (label.seconds == 0 && label.frames < kDroppedPerMinute && minutes % 10 != 0)
        label.frames = kDroppedPerMinute;
    return (minutes * 60 + label.seconds) * kDropLabelsPerSecond + label.frames -
           kDroppedPerMinute * (minutes - minutes / 10);
}

std::string Written(int32_t frames, int32_t frameRate, bool shortForm, char frameSeparator) {
    const int64_t magnitude = frames < 0 ? -int64_t{frames} : frames;
    const TimecodeFields label = LabelOf(magnitude, frameRate);
    const char separator = frames < 0 ? '.' : frameSeparator;
    char text[48]; // room for any int, though every field has two digits
    if (shortForm)
        std::snprintf(text, sizeof text, "%02d:%02d%c%02d", static_cast<int>(label.minutes),
                      static_cast<int>(label.seconds), separator, static_cast<int>(label.frames));
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", static_cast<int>(label.hours),
                      static_cast<int>(label.minutes), static_cast<int>(label.seconds), separator,
                      static_cast<int>(label.frames));
    return text;
}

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

bool IsDropFrame(int32_t frameRate) {
    return frameRate == 2997;
}

int32_t FramesPerSecond(int32_t frameRate) {
    return std::max<int32_t>(1, static_cast<int32_t>((int64_t{frameRate} + 50) / 100));
}

std::string FormatTimecode(int32_t frames, int32_t frameRate, bool shortForm) {
    return Written(frames, frameRate, shortForm, ':');
}

std::string FormatTapeTimecode(int32_t frames, int32_t frameRate) {
    return Written(frames, frameRate, false, IsDropFrame(frameRate) ? ';' : ':');
}

int32_t ParseTimecode(int32_t old, std::string_view text, int32_t frameRate) {
    TimecodeFields label;
    int64_t* const fields[4] = {&label.frames, &label.seconds, &label.minutes, &label.hours};
    int found = 0;
    ScanFields(text, [&](int64_t n) {
        *fields[found++] = n;
        return found < 4;
    });
    int64_t value = found == 0 ? old : FrameOf(label, frameRate);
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

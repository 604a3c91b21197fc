#include "script/script_scrolling.h"

#include "model/numeric.h"

#include <cmath>

// Both multiply before they divide: (frame - start) / (end - start) x lines first would give
// 29.999... for line 30 and truncate it to 29.

int ScriptLineForFrame(int32_t frame, int32_t start, int32_t end, int lines) {
    const double length = static_cast<double>(end) - start;
    if (length <= 0)
        return 0;
    return static_cast<int>(std::trunc((static_cast<double>(frame) - start) * lines / length));
}

int32_t FrameForScriptLine(int line, int32_t start, int32_t end, int lines) {
    if (lines <= 0)
        return start;
    const double length = static_cast<double>(end) - start;
    const double offset = std::trunc(static_cast<double>(line) * length / lines);
    return ClampToInt32(static_cast<int64_t>(start + offset));
}

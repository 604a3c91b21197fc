#include "model/timecode.h"

#include <gtest/gtest.h>

TEST(Timecode, Format) {
    struct Case {
        int32_t frames, rate;
        bool shortForm;
        const char* text;
    };
    const Case cases[] = {
        {2832, 3000, false, "00:01:34:12"},
        {2832, 3000, true, "01:34:12"},
        {1800, 2997, false, "00:01:00:02"},        // a 29.97 minute is 1798 frames
        {13 * 108000, 3000, false, "01:00:00:00"}, // hours wrap at 12
        {-45, 3000, false, "00:00:01.15"},
        {90000, 2500, false, "01:00:00:00"},
        {25, 2400, false, "00:00:01:01"},
        {INT32_MIN, 3000, false, "00:06:28.08"}, // only the wrapped hours are taken off
        {100, 1, false, "00:01:40:00"},          // absurd rates count as one frame a second
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimecode(c.frames, c.rate, c.shortForm), c.text)
            << c.frames << " at " << c.rate;
}

TEST(Timecode, Parse) {
    struct Case {
        int32_t old;
        const char* text;
        int32_t rate, frames;
    };
    const Case cases[] = {
        {0, "00:01:34:12", 3000, 2832},
        {0, "1:00", 2500, 25},
        {0, "10", 2500, 10},
        {0, "1:00:00:00", 2500, 90000},
        {0, "00:01:00:00", 2997, 1800},
        {0, "123", 3000, 53}, // two digits a field: 1 second and 23 frames
        {100, "+10", 3000, 110},
        {100, "-10", 3000, 90},
        {100, "abc", 3000, 100},
        {100, "+", 3000, 200},
        {100, "-", 3000, 0},
        {0, "9:1:2:3:4", 3000, 1 * 108000 + 2 * 1800 + 3 * 30 + 4}, // a fifth field is ignored
        {0, "99:99:99:99", 3000, 99 * 108000 + 99 * 1800 + 99 * 30 + 99},
        {INT32_MAX, "+99:99:99:99", 3000, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTimecode(c.old, c.text, c.rate), c.frames) << c.text << " at " << c.rate;
}

TEST(Timecode, RoundTripsAtWholeRates) {
    for (int rate : {2400, 2500, 3000})
        for (int32_t frames : {0, 1, 59, 1439, 86399, 1000000})
            EXPECT_EQ(ParseTimecode(0, FormatTimecode(frames, rate), rate),
                      frames % (rate * 36 * 12))
                << frames << " at " << rate;
}

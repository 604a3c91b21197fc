#include "model/timecode.h"
#include "support/run_command.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Timecode, Format) {
    struct Case {
        int32_t frames, rate;
        bool shortForm;
        const char* text;
    };
    const Case cases[] = {
        {2832, 3000, false, "00:01:34:12"},
        {2832, 3000, true, "01:34:12"},
        {1800, 2997, false, "00:01:00:02"},        // labels 00 and 01 of the minute are left out
        {13 * 108000, 3000, false, "13:00:00:00"}, // hours run to 23
        {25 * 108000, 3000, false, "01:00:00:00"}, // and wrap at 24
        {-45, 3000, false, "00:00:01.15"},
        {90000, 2500, false, "01:00:00:00"},
        {25, 2400, false, "00:00:01:01"},
        {INT32_MIN, 3000, false, "12:06:28.08"}, // only the wrapped days are taken off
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

// Labels around the minutes that drop-frame timecode shortens, the tenth minute that it does
// not, the hour and the end of the day, at every rate the program offers: each written as
// decks and editing systems write it, and read back as the same frame.
TEST(Timecode, LabelsAtEveryRateReadBackAsTheirFrames) {
    struct Case {
        int32_t rate, frames;
        const char* tape;
    };
    const Case cases[] = {
        {2997, 1799, "00:00:59;29"},    {2997, 1800, "00:01:00;02"},
        {2997, 3597, "00:01:59;29"},    {2997, 3598, "00:02:00;02"},
        {2997, 17981, "00:09:59;29"},   {2997, 17982, "00:10:00;00"},
        {2997, 17983, "00:10:00;01"},   {2997, 19781, "00:10:59;29"},
        {2997, 19782, "00:11:00;02"},   {2997, 107891, "00:59:59;29"},
        {2997, 107892, "01:00:00;00"},  {2997, 109692, "01:01:00;02"},
        {2997, 2589407, "23:59:59;29"}, {3000, 1799, "00:00:59:29"},
        {3000, 1800, "00:01:00:00"},    {3000, 18000, "00:10:00:00"},
        {3000, 108000, "01:00:00:00"},  {3000, 2591999, "23:59:59:29"},
        {2500, 1499, "00:00:59:24"},    {2500, 1500, "00:01:00:00"},
        {2500, 90000, "01:00:00:00"},   {2500, 2159999, "23:59:59:24"},
        {2400, 1439, "00:00:59:23"},    {2400, 1440, "00:01:00:00"},
        {2400, 86400, "01:00:00:00"},   {2400, 2073599, "23:59:59:23"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTapeTimecode(c.frames, c.rate), c.tape) << c.frames << " at " << c.rate;
        EXPECT_EQ(ParseTimecode(0, c.tape, c.rate), c.frames) << c.tape << " at " << c.rate;
        const std::string shown = FormatTimecode(c.frames, c.rate);
        EXPECT_EQ(shown.substr(0, 8), std::string(c.tape).substr(0, 8));
        EXPECT_EQ(ParseTimecode(0, shown, c.rate), c.frames) << shown << " at " << c.rate;
    }
    // The day's first label follows its last.
    EXPECT_EQ(FormatTapeTimecode(2589408, 2997), "00:00:00;00");
    EXPECT_EQ(FormatTapeTimecode(2592000, 3000), "00:00:00:00");
}

TEST(Timecode, LeftOutDropFrameLabelsReadAsTheNextFrame) {
    EXPECT_EQ(ParseTimecode(0, "00:01:00;00", 2997), 1800);
    EXPECT_EQ(ParseTimecode(0, "00:01:00;01", 2997), 1800);
    EXPECT_EQ(ParseTimecode(0, "01:01:00:00", 2997), 109692);
    EXPECT_EQ(ParseTimecode(0, "00:10:00:00", 2997), 17982);  // the tenth minute keeps its labels
    EXPECT_EQ(ParseTimecode(0, "00:00:00:01", 2997), 1);
}

TEST(Timecode, RoundTripsAtEveryRate) {
    for (int rate : {2400, 2500, 2997, 3000})
        for (int32_t frames = 0; frames < 40000; frames += 7)
            ASSERT_EQ(ParseTimecode(0, FormatTimecode(frames, rate), rate), frames)
                << frames << " at " << rate;
}

// Every minute's first frames for the first hour and a half, the last of the day and a frame
// every few seconds between, at each rate, against the labels of an independent SMPTE
// implementation (the smpte-timecode package, under node).
TEST(Timecode, LabelsAgreeWithAnIndependentSmpteImplementation) {
    const std::pair<int32_t, const char*> rates[] = {
        {2400, "24"}, {2500, "25"}, {2997, "29.97"}, {3000, "30"}};
    for (const auto& [rate, fps] : rates) {
        const int32_t perMinute = rate == 2997 ? 1798 : rate * 60 / 100;
        const int32_t perDay = rate * 36 * 24;
        std::vector<int32_t> frames;
        for (int32_t minute = 0; minute < 90; ++minute)
            for (int32_t offset = -2; offset <= 3; ++offset)
                frames.push_back(std::max(0, minute * perMinute + offset));
        for (int32_t frame = 0; frame < perDay; frame += 12345)
            frames.push_back(frame);
        for (int32_t frame = perDay - 3; frame < perDay; ++frame)
            frames.push_back(frame);
        std::vector<std::string> args = {SMPTE_LABELS, fps};
        for (int32_t frame : frames)
            args.push_back(std::to_string(frame));
        const CommandResult labels = RunCommand(NODE, args);
        ASSERT_EQ(labels.exitCode, 0) << labels.err;
        std::istringstream lines(labels.out);
        for (int32_t frame : frames) {
            std::string expected;
            ASSERT_TRUE(std::getline(lines, expected)) << "no label for " << frame;
            EXPECT_EQ(FormatTapeTimecode(frame, rate), expected) << frame << " at " << fps;
            EXPECT_EQ(ParseTimecode(0, expected, rate), frame) << expected << " at " << fps;
        }
    }
}

/*
 * Checks AviBatch's timecode arithmetic and the reading of its settings, without writing any
 * movie. Rates are in hundredths of a frame per second, so 3000 is 30 fps and rate * 36 is one
 * hour of frames. Each NextShow call returns the show's passes, gives each a timecode entry
 * starting at the current Tc, and moves Tc on by the pass's length. Holds are counted at the
 * movies' rate, while Tc counts show frames.
 */
#include "output/batch_record.h"

#include "platform/profile_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(BatchRecord, TcAdvancesByTheShowAndBothHolds) {
    struct Case {
        const char* what;
        int32_t frameRate;
        int startHold, endHold;
        int32_t length;
        int32_t advance;
        const char* in; // an hour in
        const char* out;
    };
    // Advance is the show plus both holds in frames: 300 + 90 + 90 = 480 at 30 fps; at 29.97 a 3 s
    // hold is 89.91 frames, rounded down to 89, giving 478; at 24 fps 1 + 2400 + 2400 = 4801,
    // which reads 03:20:01.
    const Case cases[] = {
        {"3 s holds at 30 fps", 3000, 3, 3, 300, 480, "01:00:00:00", "01:00:16:00"},
        {"no holds", 3000, 0, 0, 300, 300, "01:00:00:00", "01:00:10:00"},
        {"holds round down at 29.97", 2997, 3, 3, 300, 478, "01:00:00;00", "01:00:15;28"},
        {"25 fps", 2500, 1, 2, 50, 125, "01:00:00:00", "01:00:05:00"},
        {"the longest holds at 24 fps", 2400, 100, 100, 1, 4801, "01:00:00:00", "01:03:20:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 3000 * 36 = 108000 frames, 3600 s at 30 fps, so every case starts at the hour.
        const BatchSettings settings{c.startHold, c.endHold, c.frameRate * 36, false};
        // The movie rate here equals the show rate in frames per second.
        AviBatch batch(settings, c.frameRate, c.frameRate / 100.0);
        EXPECT_EQ(batch.PassLength(c.length), c.advance);
        const auto passes = batch.NextShow("/shows/FOREST.shw", c.length, "");
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(passes[0].entry.in, c.in);
        EXPECT_EQ(passes[0].entry.out, c.out);
        EXPECT_EQ(batch.Tc(), c.frameRate * 36 + c.advance);
    }
}

TEST(BatchRecord, PassesFollowOneAnotherWithTheirMoviesAndNames) {
    // 3000 * 36 + 60 starts two seconds past the hour; with holds of 1 and 2 s each FOREST pass is
    // 30 + 30 + 60 = 120 frames (4 s) and each LAKE pass 150 (5 s), so the passes meet end to end.
    const BatchSettings settings{1, 2, 3000 * 36 + 60, true};
    AviBatch batch(settings, 3000, 30);
    const auto forest = batch.NextShow("/shows/FOREST.shw", 30, "");
    // An empty folder keeps the movies beside the show, while "/out" puts LAKE's there; the
    // reverse pass adds R to the file name and " Reverse Motion" to the entry's name.
    const auto lake = batch.NextShow("/other/LAKE.json", 60, "/out");
    struct Expected {
        const char* movie;
        bool reverse;
        const char* in;
        const char* out;
        const char* name;
    };
    const Expected expected[] = {
        {"/shows/FOREST.avi", false, "01:00:02:00", "01:00:06:00", "FOREST"},
        {"/shows/FORESTR.avi", true, "01:00:06:00", "01:00:10:00", "FOREST Reverse Motion"},
        {"/out/LAKE.avi", false, "01:00:10:00", "01:00:15:00", "LAKE"},
        {"/out/LAKER.avi", true, "01:00:15:00", "01:00:20:00", "LAKE Reverse Motion"},
    };
    std::vector<BatchPass> passes = forest;
    passes.insert(passes.end(), lake.begin(), lake.end());
    ASSERT_EQ(passes.size(), 4u);
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(expected[i].movie);
        EXPECT_EQ(passes[i].movie, expected[i].movie);
        EXPECT_EQ(passes[i].reverse, expected[i].reverse);
        EXPECT_EQ(passes[i].entry.in, expected[i].in);
        EXPECT_EQ(passes[i].entry.out, expected[i].out);
        EXPECT_EQ(passes[i].entry.name, expected[i].name);
        EXPECT_EQ(passes[i].entry.clip, passes[i].movie.filename());
        // 30 and 60 are the 1 s and 2 s holds in movie frames at 30 fps.
        EXPECT_EQ(passes[i].startHold, 30);
        EXPECT_EQ(passes[i].endHold, 60);
    }
}

// A hold lasts its seconds at the movies' rate, while Tc counts at the show's.
TEST(BatchRecord, HoldsAreWrittenAtTheMoviesRate) {
    struct Case {
        double movieRate;
        int holdFrames;
    };
    // 29.97 x 3 = 89.91 rounds down to 89.
    for (const Case c : {Case{30, 90}, Case{15, 45}, Case{29.97, 89}, Case{60, 180}}) {
        SCOPED_TRACE(c.movieRate);
        AviBatch batch({3, 3, 0, false}, 3000, c.movieRate);
        const auto passes = batch.NextShow("/shows/A.shw", 300, "");
        EXPECT_EQ(passes[0].startHold, c.holdFrames);
        EXPECT_EQ(passes[0].endHold, c.holdFrames);
        // Tc counts show frames at 30 fps whatever the movie rate: 300 + 90 + 90.
        EXPECT_EQ(batch.Tc(), 480);
    }
}

TEST(BatchRecord, SettingsComeFromTheConformSection) {
    TempDir dir;
    ProfileStore profile(dir / "kestrel.ini");
    // An empty profile gives 3 s holds, a start of one hour at the given rate (2500 * 36 = 90000
    // frames, 3600 s at 25 fps) and no reverse pass.
    BatchSettings read = ReadBatchSettings(profile, 2500);
    EXPECT_EQ(read.startHold, 3);
    EXPECT_EQ(read.endHold, 3);
    EXPECT_EQ(read.timecodeStart, 2500 * 36);
    EXPECT_FALSE(read.reverse);

    profile.WriteProfileInt("Conform", "StartHold", 1);
    profile.WriteProfileInt("Conform", "EndHold", 0);
    // TimecodeStart is a frame count, read back as written and not scaled by the rate.
    profile.WriteProfileInt("Conform", "TimecodeStart", 1234);
    profile.WriteProfileInt("Conform", "Reverse", 1);
    read = ReadBatchSettings(profile, 2500);
    EXPECT_EQ(read.startHold, 1);
    EXPECT_EQ(read.endHold, 0);
    EXPECT_EQ(read.timecodeStart, 1234);
    EXPECT_TRUE(read.reverse);
}

/*
 * Tests ProfileStore on real INI files. Typed Settings are read with Get and fall back to defaults
 * when the file is missing, garbled or too large; they are written with Write or
 * WriteProfileString. A write rereads the file and changes only its own key's line, so values from
 * other copies of the program and hand edits survive. OnChange watchers hear every write of their
 * setting until their SettingWatch is reset.
 */
#include "platform/profile_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(ProfileStore, MissingFileGivesDefaults) {
    TempDir dir;
    ProfileStore profile(dir / "none.ini");
    EXPECT_EQ(profile.Get(Settings::FrameRate), 3000);
    EXPECT_EQ(profile.Get(Settings::ProjectFolder), "\\");
    EXPECT_EQ(profile.Get(Settings::TimelineScale(2997)), 30);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));
}

TEST(ProfileStore, GarbledFileGivesDefaultsForWhatItCannotRead) {
    TempDir dir;
    // The explicit length 49 keeps the embedded NUL and the text after it; without it the string
    // would end at the \0.
    std::string junk("\x01\xff\0ShowGrid=1\n[Stage\n=7\n[System]\nFrameRate=25fps\n", 49);
    junk += "AspectRatio=99999999999\nVTRPort= 2 \n[stage]\nscale=1500\n";
    WriteText(dir / "k.ini", junk);
    ProfileStore profile(dir / "k.ini");
    // The unclosed "[Stage" line and the keyless "=7" are skipped, and the sections after them are
    // still read.
    EXPECT_EQ(profile.Get(Settings::ShowGrid), 0) << "a key outside any section is not read";
    EXPECT_EQ(profile.Get(Settings::FrameRate), 3000) << "not a number";
    EXPECT_EQ(profile.Get(Settings::AspectRatio), 7500) << "out of range";
    // The spaces around " 2 " are trimmed.
    EXPECT_EQ(profile.Get(Settings::VTRPort), 2);
    EXPECT_EQ(profile.Get(Settings::StageScale), 1500) << "names match in any letter case";
}

TEST(ProfileStore, WritesLandAtOnceAndKeepOtherValues) {
    TempDir dir;
    const auto path = dir / "sub" / "kestrel.ini";
    ProfileStore first(path);
    // This write also creates the missing "sub" folder.
    ASSERT_TRUE(first.Write(Settings::FrameRate, 2500));
    ASSERT_TRUE(first.Write(Settings::ProjectFolder, "/home/me/shows/"));

    // A second copy of the program writes in between; neither loses the other's value.
    ProfileStore second(path);
    ASSERT_TRUE(second.Write(Settings::ShowGrid, 1));
    // first must reread the file before writing, or it would drop second's ShowGrid.
    ASSERT_TRUE(first.Write(Settings::Units, 1));

    ProfileStore reread(path);
    EXPECT_EQ(reread.Get(Settings::FrameRate), 2500);
    EXPECT_EQ(reread.Get(Settings::ProjectFolder), "/home/me/shows/");
    EXPECT_EQ(reread.Get(Settings::ShowGrid), 1);
    EXPECT_EQ(reread.Get(Settings::Units), 1);
    // Values are written as Key=value with no spaces, directly under their section line.
    EXPECT_NE(ReadText(path).find("[System]\nFrameRate=2500\n"), std::string::npos);

    // No temporary files are left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(path.parent_path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(ProfileStore, StringsAreCutAndKeptToOneLine) {
    TempDir dir;
    ProfileStore profile(dir / "k.ini");
    profile.WriteProfileString("Project", "Folder", "a\nb=c");
    EXPECT_EQ(profile.GetProfileString("Project", "Folder", ""), "a b=c");
    // The last argument caps the length: 2 keeps "a ". The newline was stored as a space, and "="
    // stays.
    EXPECT_EQ(profile.GetProfileString("Project", "Folder", "", 2), "a ");
    EXPECT_EQ(ProfileStore(dir / "k.ini").GetProfileString("Project", "Folder", ""), "a b=c");
}

TEST(ProfileStore, AWriteThatCannotLandSaysSoAndLeavesNothingBehind) {
    TempDir dir;
    // The settings' folder is a plain file: no write can succeed, whoever runs the test.
    WriteText(dir / "blocked", "not a folder");
    ProfileStore profile(dir / "blocked" / "kestrel.ini");
    EXPECT_FALSE(profile.Write(Settings::Cameras, 3));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1);
    EXPECT_EQ(ReadText(dir / "blocked"), "not a folder");
}

TEST(ProfileStore, WritingASettingKeepsEveryOtherLineAsWritten) {
    TempDir dir;
    const auto path = dir / "k.ini";
    const std::string byHand = "; Kestrel settings, kept by hand\n"
                               "# frame rate for the PAL jobs\n"
                               "\n"
                               "[System]\n"
                               "FrameRate = 2500   \n"
                               "; VTRPort=1 while the deck is away\n"
                               "NotOurs=keep me\n"
                               "a line that is no setting\n"
                               "\n"
                               "[Someone Else]\n"
                               "Colour=teal\n";
    WriteText(path, byHand);
    ProfileStore profile(path);
    // A rewritten key keeps its place but loses the hand spacing. A key new to its section goes
    // after that section's last non-blank line, and a new section is appended after a blank line.
    ASSERT_TRUE(profile.Write(Settings::FrameRate, 2400));
    ASSERT_TRUE(profile.Write(Settings::VTRPort, 2));
    ASSERT_TRUE(profile.Write(Settings::ShowGrid, 1));
    EXPECT_EQ(ReadText(path), "; Kestrel settings, kept by hand\n"
                              "# frame rate for the PAL jobs\n"
                              "\n"
                              "[System]\n"
                              "FrameRate=2400\n"
                              "; VTRPort=1 while the deck is away\n"
                              "NotOurs=keep me\n"
                              "a line that is no setting\n"
                              "VTRPort=2\n"
                              "\n"
                              "[Someone Else]\n"
                              "Colour=teal\n"
                              "\n"
                              "[Stage]\n"
                              "ShowGrid=1\n");
    EXPECT_EQ(profile.Get(Settings::VTRPort), 2);
    EXPECT_EQ(ProfileStore(path).GetProfileString("Someone Else", "Colour", ""), "teal");
}

TEST(ProfileStore, AFileTooLargeToBeSettingsIsNeverReplaced) {
    TempDir dir;
    const auto path = dir / "k.ini";
    // 2 << 20 is 2 MiB of ';', enough that Get gives the default 3000 and Write refuses.
    const std::string large = "[System]\nFrameRate=2500\n" + std::string(2 << 20, ';');
    WriteText(path, large);
    ProfileStore profile(path);
    EXPECT_EQ(profile.Get(Settings::FrameRate), 3000);
    EXPECT_FALSE(profile.Write(Settings::ShowGrid, 1));
    EXPECT_EQ(ReadText(path), large);
}

TEST(ProfileStore, WatchersHearEveryWriteOfTheirOwnSettingWhileTheyAreKept) {
    TempDir dir;
    ProfileStore profile(dir / "k.ini");
    std::vector<int> grid, set;
    SettingWatch gridWatch =
        profile.OnChange(Settings::ShowGrid, [&](int v) { grid.push_back(v); });
    SettingWatch setWatch = profile.OnChange(Settings::ShowSet, [&](int v) { set.push_back(v); });
    struct Step {
        IntSetting setting;
        int value;
    };
    const Step steps[] = {
        {Settings::ShowGrid, 1}, {Settings::ShowGrid, 1}, // the same again: an owner may hold
                                                          // another value for now
        {Settings::ShowGrid, 0}, {Settings::ShowSet, 0},  {Settings::FrameRate, 2500},
    };
    for (const Step& step : steps)
        ASSERT_TRUE(profile.Write(step.setting, step.value));
    // Every ShowGrid write is heard, including the repeat, and the FrameRate write reaches no
    // watcher.
    EXPECT_EQ(grid, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(set, std::vector<int>{0});

    setWatch.reset();
    ASSERT_TRUE(profile.Write(Settings::ShowSet, 1));
    EXPECT_EQ(set, std::vector<int>{0}) << "a watch let go of hears nothing";
}

TEST(ProfileStore, AWatcherMayWriteAnotherSetting) {
    TempDir dir;
    ProfileStore profile(dir / "k.ini");
    // This callback writes ShowSet from inside the ShowGrid notification; that nested write both
    // notifies the ShowSet watcher and lands in the file.
    SettingWatch follow = profile.OnChange(
        Settings::ShowGrid, [&](int v) { EXPECT_TRUE(profile.Write(Settings::ShowSet, v)); });
    int heard = -1;
    SettingWatch hear = profile.OnChange(Settings::ShowSet, [&](int v) { heard = v; });
    ASSERT_TRUE(profile.Write(Settings::ShowGrid, 1));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ProfileStore(dir / "k.ini").Get(Settings::ShowSet), 1);
}

TEST(ProfileStore, AnUnreadableFileKeepsAChangedSettingForThisRunOnly) {
    TempDir dir;
    const auto path = dir / "k.ini";
    const std::string large = "[Stage]\nShowGrid=0\n" + std::string(2 << 20, ';');
    WriteText(path, large);
    ProfileStore profile(path);
    int heard = -1;
    SettingWatch watch = profile.OnChange(Settings::ShowGrid, [&](int v) { heard = v; });
    // Write reports false, yet the watcher hears 1 and Get gives 1, while the oversized file keeps
    // its bytes.
    EXPECT_FALSE(profile.Write(Settings::ShowGrid, 1));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(profile.Get(Settings::ShowGrid), 1);
    EXPECT_EQ(ReadText(path), large);
}

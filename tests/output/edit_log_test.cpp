/*
 * Checks the edit log writer at three levels: the text builders against exact strings,
 * EditLogFormOf against file names, and EditLog objects against the files they write. An EditLog
 * is opened on a path and a frame rate, which writes the heading at once. It then takes one Add
 * per entry, and each entry is on disk whole before the next call. The builders end lines with
 * "\n", while the files hold "\r\n". The form follows the extension, and a file named None gets no
 * file at all.
 */
#include "output/edit_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

// The edit logs' texts, and their files, which are whole after every entry.

namespace {

// The fourth field is empty, so the EDL's clip name falls back to the entry's name.
const EditLogEntry kForest{"01:00:02:00", "01:00:15:29", "FOREST", ""};

} // namespace

TEST(EditLogTest, TheFormsTextsAreExact) {
    // Rates are in hundredths of a frame a second; 2997 is headed as NTSC at 30 FPS.
    EXPECT_EQ(AleHeading(2997), "Heading\nFIELD_DELIM\tTABS\nVIDEO_FORMAT\tNTSC\nFPS\t30\n\n"
                                "Column\nStart\tEnd\tName\tTracks\tTape\n\nData\n");
    // 24, 25 and 30 each map to a named format; 2949 (29.49) matches none, so it is CUSTOM with
    // FPS rounded to 29.
    const std::pair<int32_t, std::string> rates[] = {{2400, "VIDEO_FORMAT\t1080\nFPS\t24\n"},
                                                     {2500, "VIDEO_FORMAT\tPAL\nFPS\t25\n"},
                                                     {3000, "VIDEO_FORMAT\tNTSC\nFPS\t30\n"},
                                                     {2949, "VIDEO_FORMAT\tCUSTOM\nFPS\t29\n"}};
    // The lines are looked for with find, so only the format and FPS lines are pinned for these
    // rates.
    for (const auto& [rate, lines] : rates)
        EXPECT_NE(AleHeading(rate).find(lines), std::string::npos) << rate;
    // Fields are tab separated, and every line ends with the fixed tracks VA1A2 and tape 001.
    EXPECT_EQ(AleLine(kForest), "01:00:02:00\t01:00:15:29\tFOREST\tVA1A2\t001\n");
    // A whole rate of 30 gives NON-DROP FRAME; 29.97 gives DROP FRAME on the next line.
    EXPECT_EQ(EdlHeading("night", 3000), "TITLE: night\nFCM: NON-DROP FRAME\n\n");
    EXPECT_EQ(EdlHeading("night", 2997), "TITLE: night\nFCM: DROP FRAME\n\n");
    // The event number is padded to three digits, and the source and record columns repeat the
    // same in and out timecodes.
    EXPECT_EQ(EdlEvent(1, kForest), "001  001      AA/V  C        "
                                    "01:00:02:00 01:00:15:29 01:00:02:00 01:00:15:29 \n"
                                    "* FROM CLIP NAME: FOREST\n"
                                    "NOTE: FOREST \n\n");
    // Semicolon timecodes pass through untouched; a given file name replaces the name in FROM CLIP
    // NAME, while NOTE keeps the name.
    const EditLogEntry movie{"01:00:58;00", "01:01:01;02", "FOREST Reverse Motion", "FORESTR.avi"};
    EXPECT_EQ(EdlEvent(2, movie), "002  001      AA/V  C        "
                                  "01:00:58;00 01:01:01;02 01:00:58;00 01:01:01;02 \n"
                                  "* FROM CLIP NAME: FORESTR.avi\n"
                                  "NOTE: FOREST Reverse Motion \n\n");
    // A name is one field of one line, whatever its file was called.
    const EditLogEntry odd{"00:00:00:00", "00:00:01:00", "A\tB\r\nC", ""};
    // The tab, CR and LF each become one space, so "A\tB\r\nC" gives "A B  C" and cannot add a
    // field or a line.
    EXPECT_EQ(AleLine(odd), "00:00:00:00\t00:00:01:00\tA B  C\tVA1A2\t001\n");
    // 12 is padded to "012", followed by two spaces.
    EXPECT_EQ(EdlEvent(12, odd).substr(0, 5), "012  ");
    EXPECT_NE(EdlEvent(12, odd).find("NOTE: A B  C \n"), std::string::npos);
    EXPECT_NE(EdlEvent(12, odd).find("* FROM CLIP NAME: A B  C\n"), std::string::npos);
}

// Only the last extension counts and case is ignored: "night.ale.txt" is Empty and a bare "ale"
// has no extension.
TEST(EditLogTest, TheFormFollowsTheExtensionInAnyCase) {
    const std::pair<std::string, EditLogForm> cases[] = {
        {"LOG.ALE", EditLogForm::Ale},
        {"night.ale", EditLogForm::Ale},
        {"tapes/Night.Edl", EditLogForm::Edl},
        {"night.edl", EditLogForm::Edl},
        {"night.txt", EditLogForm::Empty},
        {"ale", EditLogForm::Empty},
        {"night.ale.txt", EditLogForm::Empty},
        {"None", EditLogForm::None},
        {"/home/me/None", EditLogForm::None},
        {"None.ale", EditLogForm::Ale},
        {"/home/None/night.edl", EditLogForm::Edl}};
    for (const auto& [name, form] : cases)
        EXPECT_EQ(EditLogFormOf(name), form) << name;
}

// The rate of 3000 makes the EDL non-drop; each pass is added to both logs in turn.
TEST(EditLogTest, TwoShowsWithReverseMakeFourEdits) {
    TempDir dir;
    const std::vector<EditLogEntry> passes = {
        {"01:00:00:00", "01:00:15:29", "FOREST", "FOREST.avi"},
        {"01:00:16:00", "01:00:31:29", "FOREST Reverse Motion", "FORESTR.avi"},
        {"01:00:32:00", "01:00:40:29", "DESERT", "DESERT.avi"},
        {"01:00:41:00", "01:00:49:29", "DESERT Reverse Motion", "DESERTR.avi"}};
    EditLog edl, ale;
    std::string error;
    // Open writes the heading before any entry is added.
    ASSERT_TRUE(edl.Open(dir / "night.edl", 3000, error)) << error;
    ASSERT_TRUE(ale.Open(dir / "LOG.ALE", 3000, error)) << error;
    const std::string aleHeading = "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tNTSC\r\n"
                                   "FPS\t30\r\n\r\nColumn\r\nStart\tEnd\tName\tTracks\tTape\r\n"
                                   "\r\nData\r\n";
    EXPECT_EQ(ReadText(dir / "LOG.ALE"), aleHeading) << "the heading is there at once";
    EXPECT_EQ(ReadText(dir / "night.edl"), "TITLE: night\r\nFCM: NON-DROP FRAME\r\n\r\n");
    for (const EditLogEntry& pass : passes) {
        // Add reports a failure through its return value and the error text, as Open does.
        ASSERT_TRUE(edl.Add(pass, error)) << error;
        ASSERT_TRUE(ale.Add(pass, error)) << error;
        // Each entry is on disk, whole, as soon as it is made.
        EXPECT_NE(ReadText(dir / "night.edl").find("NOTE: " + pass.name + " \r\n\r\n"),
                  std::string::npos);
        // These checks run after every Add, so an entry held back until the log closes would fail
        // here.
        EXPECT_NE(ReadText(dir / "LOG.ALE").find(pass.in + "\t" + pass.out), std::string::npos);
    }
    // Events are numbered 001 to 004 in the order they were added.
    EXPECT_EQ(ReadText(dir / "night.edl"),
              "TITLE: night\r\nFCM: NON-DROP FRAME\r\n\r\n"
              "001  001      AA/V  C        01:00:00:00 01:00:15:29 01:00:00:00 01:00:15:29 \r\n"
              "* FROM CLIP NAME: FOREST.avi\r\nNOTE: FOREST \r\n\r\n"
              "002  001      AA/V  C        01:00:16:00 01:00:31:29 01:00:16:00 01:00:31:29 \r\n"
              "* FROM CLIP NAME: FORESTR.avi\r\nNOTE: FOREST Reverse Motion \r\n\r\n"
              "003  001      AA/V  C        01:00:32:00 01:00:40:29 01:00:32:00 01:00:40:29 \r\n"
              "* FROM CLIP NAME: DESERT.avi\r\nNOTE: DESERT \r\n\r\n"
              "004  001      AA/V  C        01:00:41:00 01:00:49:29 01:00:41:00 01:00:49:29 \r\n"
              "* FROM CLIP NAME: DESERTR.avi\r\nNOTE: DESERT Reverse Motion \r\n\r\n");
    EXPECT_EQ(ReadText(dir / "LOG.ALE"),
              aleHeading + "01:00:00:00\t01:00:15:29\tFOREST\tVA1A2\t001\r\n"
                           "01:00:16:00\t01:00:31:29\tFOREST Reverse Motion\tVA1A2\t001\r\n"
                           "01:00:32:00\t01:00:40:29\tDESERT\tVA1A2\t001\r\n"
                           "01:00:41:00\t01:00:49:29\tDESERT Reverse Motion\tVA1A2\t001\r\n");
}

// An existing file is truncated, and the EDL title is the file's stem, "old".
TEST(EditLogTest, FilesAreMadeAsTheirNamesAsk) {
    TempDir dir;
    WriteText(dir / "old.edl", "an older night's log\n");
    std::string error;
    EditLog replaced;
    ASSERT_TRUE(replaced.Open(dir / "old.edl", 3000, error)) << error;
    EXPECT_EQ(ReadText(dir / "old.edl"), "TITLE: old\r\nFCM: NON-DROP FRAME\r\n\r\n")
        << "a new log replaces the old file";

    EditLog plain;
    // The Empty form still creates the file, but neither Open nor Add writes anything to it.
    ASSERT_TRUE(plain.Open(dir / "night.txt", 3000, error)) << error;
    ASSERT_TRUE(plain.Add(kForest, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "night.txt"));
    EXPECT_EQ(ReadText(dir / "night.txt"), "");

    EditLog none;
    // With None, Open and Add both succeed and no file is created.
    ASSERT_TRUE(none.Open(dir / "None", 3000, error)) << error;
    ASSERT_TRUE(none.Add(kForest, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "None"));
    EXPECT_EQ(none.Form(), EditLogForm::None);
}

TEST(EditLogTest, ALogThatCannotBeMadeIsNamedAndLeavesNothing) {
    TempDir dir;
    EditLog log;
    std::string error;
    // Open fails because the folder does not exist.
    EXPECT_FALSE(log.Open(dir / "no-such-folder" / "night.ale", 3000, error));
    // The error text starts with the full path and ": ".
    EXPECT_EQ(error.rfind((dir / "no-such-folder" / "night.ale").string() + ": ", 0), 0u) << error;
    // The failed Open leaves the temporary folder empty, with neither the folder nor the file
    // made.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

#include "output/edit_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

// The edit logs' texts, and their files, which are whole after every entry.

namespace {

const EditLogEntry kForest{"01:00:02:00", "01:00:15:29", "FOREST"};

std::string CrLf(const std::string& text) {
    std::string lines;
    for (char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
}

} // namespace

TEST(EditLogTest, TheFormsTextsAreExact) {
    EXPECT_EQ(AleHeading(2997), "Heading\nFIELD_DELIM\tTABS\nFPS\t30\n\n"
                                "Column\nStart\tEnd\tName\tTracks\tTape\n\nData\n");
    const std::pair<int32_t, std::string> rates[] = {
        {2400, "FPS\t24\n"}, {2500, "FPS\t25\n"}, {3000, "FPS\t30\n"}, {2949, "FPS\t29\n"}};
    for (const auto& [rate, line] : rates)
        EXPECT_NE(AleHeading(rate).find(line), std::string::npos) << rate;
    EXPECT_EQ(AleLine(kForest), "01:00:02:00\t01:00:15:29\tFOREST\tVA1A2\t001\n");
    EXPECT_EQ(EdlEvent(1, kForest), "001  001      AA/V           "
                                    "01:00:02:00 01:00:15:29 01:00:02:00 01:00:15:29 \n"
                                    "NOTE: FOREST \n\n");
    // A name is one field of one line, whatever its file was called.
    const EditLogEntry odd{"00:00:00:00", "00:00:01:00", "A\tB\r\nC"};
    EXPECT_EQ(AleLine(odd), "00:00:00:00\t00:00:01:00\tA B  C\tVA1A2\t001\n");
    EXPECT_EQ(EdlEvent(12, odd).substr(0, 5), "012  ");
    EXPECT_NE(EdlEvent(12, odd).find("NOTE: A B  C \n"), std::string::npos);
}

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

TEST(EditLogTest, TwoShowsWithReverseMakeFourEdits) {
    TempDir dir;
    const std::vector<EditLogEntry> passes = {
        {"01:00:00:00", "01:00:15:29", "FOREST"},
        {"01:00:16:00", "01:00:31:29", "FOREST Reverse Motion"},
        {"01:00:32:00", "01:00:40:29", "DESERT"},
        {"01:00:41:00", "01:00:49:29", "DESERT Reverse Motion"}};
    EditLog edl, ale;
    std::string error;
    ASSERT_TRUE(edl.Open(dir / "night.edl", 2997, error)) << error;
    ASSERT_TRUE(ale.Open(dir / "LOG.ALE", 2997, error)) << error;
    std::string edlText, aleText = AleHeading(2997);
    EXPECT_EQ(ReadText(dir / "LOG.ALE"), CrLf(aleText)) << "the heading is there at once";
    EXPECT_EQ(ReadText(dir / "night.edl"), "");
    for (size_t i = 0; i < passes.size(); ++i) {
        ASSERT_TRUE(edl.Add(passes[i], error)) << error;
        ASSERT_TRUE(ale.Add(passes[i], error)) << error;
        edlText += EdlEvent(static_cast<int>(i) + 1, passes[i]);
        aleText += AleLine(passes[i]);
        // Each entry is on disk, whole, as soon as it is made.
        EXPECT_EQ(ReadText(dir / "night.edl"), CrLf(edlText));
        EXPECT_EQ(ReadText(dir / "LOG.ALE"), CrLf(aleText));
    }
    const std::string written = ReadText(dir / "night.edl");
    EXPECT_NE(written.find("\r\n004  001      AA/V  "), std::string::npos);
    EXPECT_NE(written.find("002  001      AA/V           01:00:16:00 01:00:31:29 01:00:16:00 "
                           "01:00:31:29 \r\nNOTE: FOREST Reverse Motion \r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(written.find("005"), std::string::npos);
}

TEST(EditLogTest, FilesAreMadeAsTheirNamesAsk) {
    TempDir dir;
    WriteText(dir / "old.edl", "an older night's log\n");
    std::string error;
    EditLog replaced;
    ASSERT_TRUE(replaced.Open(dir / "old.edl", 3000, error)) << error;
    EXPECT_EQ(ReadText(dir / "old.edl"), "") << "a new log replaces the old file";

    EditLog plain;
    ASSERT_TRUE(plain.Open(dir / "night.txt", 3000, error)) << error;
    ASSERT_TRUE(plain.Add(kForest, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir / "night.txt"));
    EXPECT_EQ(ReadText(dir / "night.txt"), "");

    EditLog none;
    ASSERT_TRUE(none.Open(dir / "None", 3000, error)) << error;
    ASSERT_TRUE(none.Add(kForest, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "None"));
    EXPECT_EQ(none.Form(), EditLogForm::None);
}

TEST(EditLogTest, ALogThatCannotBeMadeIsNamedAndLeavesNothing) {
    TempDir dir;
    EditLog log;
    std::string error;
    EXPECT_FALSE(log.Open(dir / "no-such-folder" / "night.ale", 3000, error));
    EXPECT_EQ(error.rfind((dir / "no-such-folder" / "night.ale").string() + ": ", 0), 0u) << error;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

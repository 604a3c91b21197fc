// Script files: rich or plain text by extension, the length limit, and failures that say why.

#include "script_document.h"

#include "script/script_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Only the last extension counts, in any case: "notes.rtf.txt" is plain, and a folder named
// scripts.rtf does not make its file rich. Backslash paths are matched too.
TEST(ScriptFile, RichTextGoesByTheExtensionInAnyCase) {
    const std::vector<std::pair<std::string, bool>> cases = {{"notes.rtf", true},
                                                             {"NOTES.RTF", true},
                                                             {"/shows/Ep1.Rtf", true},
                                                             {"NOTES.TXT", false},
                                                             {"notes", false},
                                                             {"notes.rtf.txt", false},
                                                             {"scripts.rtf/notes", false},
                                                             {"C:\\SHOWS\\EP1.RTF", true}};
    for (const auto& [path, rich] : cases)
        EXPECT_EQ(IsRichTextScript(path), rich) << path;
}

TEST(ScriptFile, BothKindsReadBackWhatWasWritten) {
    TempDir dir;
    QTextDocument document;
    // The paragraphs are "Café " plain then "bold" in bold, an empty paragraph, and italic Greek,
    // so both UTF-8 and looks are exercised.
    const Paragraphs paragraphs = {{{"Café "}, {"bold", true}}, {}, {{"Γειά", false, true}}};
    Fill(document, paragraphs);
    for (const char* name : {"NOTES.RTF", "notes.txt"}) {
        std::string error;
        ASSERT_TRUE(WriteScriptFile(dir / name, document, error)) << error;
        const auto read = ReadScriptFile(dir / name, error);
        ASSERT_TRUE(read) << error;
        // Only plain text is compared, since a .txt file keeps no bold or italic.
        EXPECT_EQ(read->toPlainText(), document.toPlainText()) << name;
    }
    // The plain file is UTF-8, with a newline ending every paragraph including the last.
    EXPECT_EQ(ReadText(dir / "notes.txt"), "Café bold\n\nΓειά\n");
    // The rich file begins with the RTF header.
    EXPECT_EQ(ReadText(dir / "NOTES.RTF").rfind("{\\rtf1", 0), 0u);
}

TEST(ScriptFile, ALongScriptIsRefusedWhole) {
    TempDir dir;
    std::string error;
    // "\r\n" counts as one character, so limit − 2 x's, a newline, an x and a newline make exactly
    // 131072.
    WriteText(dir / "full.txt", std::string(kScriptCharacterLimit - 2, 'x') + "\r\nx\r\n");
    EXPECT_TRUE(ReadScriptFile(dir / "full.txt", error)) << error;
    // Limit − 1 x's, then "\n", "y" and "\n", make 131073 characters, one over the limit.
    WriteText(dir / "long.txt", std::string(kScriptCharacterLimit - 1, 'x') + "\ny\n");
    EXPECT_FALSE(ReadScriptFile(dir / "long.txt", error));
    EXPECT_EQ(error, "has 131073 characters; a script holds at most 131072");
}

TEST(ScriptFile, FailuresSayWhy) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.rtf");
    // This opens two groups but closes one, so its 16 bytes end inside a group.
    WriteText(dir / "cut.rtf", "{\\rtf1 {\\b bold}");
    QTextDocument document;
    document.setPlainText("text");
    const std::vector<std::pair<std::function<bool(std::string&)>, std::string>> cases = {
        {[&](std::string& e) { return !!ReadScriptFile(dir / "missing.rtf", e); },
         "cannot be opened: No such file or directory"},
        {[&](std::string& e) { return !!ReadScriptFile(dir / "folder.rtf", e); },
         "is a folder, not a script"},
        {[&](std::string& e) { return !!ReadScriptFile(dir / "cut.rtf", e); },
         "is damaged RTF at byte 16: the file ends inside a group (cut off?)"},
        {[&](std::string& e) { return WriteScriptFile(dir / "no/such/x.txt", document, e); },
         "No such file or directory"},
        {[&](std::string& e) { return WriteScriptFile(dir / "folder.rtf", document, e); },
         "folder"},
    };
    // Each attempt must fail with an error containing its reason. Missing files and folders take
    // their wording from the system; damage and folder cases take it from the reader and writer.
    for (const auto& [attempt, reason] : cases) {
        std::string error;
        EXPECT_FALSE(attempt(error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

} // namespace

/*
 * Tests how names move between UTF-8 in memory and the bytes of a show file. TextForFile stores
 * Windows-1252 when every character has a byte there and the result would not read back as
 * different UTF-8, and otherwise keeps UTF-8. TextFromFile reverses this. FieldText and
 * CutCharacters cut only at whole characters. The show-file tests put a Windows-1252 label into an
 * encoded show, decode it, save it again and compare the bytes.
 */
#include "model/binary_io.h"
#include "model/code_page.h"
#include "model/doc.h"
#include "model/show_file.h"
#include "model/text.h"
#include "support/doc_fixture.h"

#include <gtest/gtest.h>

namespace {

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace

TEST(CodePage, NamesAreStoredInWindows1252WhenTheyCanBeAndReadBackWhole) {
    struct Case {
        std::string text;   // UTF-8, as held in memory
        std::string stored; // the bytes of the file
    };
    const Case cases[] = {
        {"hero", "hero"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80"},
        {"\xC2\x81", "\x81"}, // a byte the code page leaves undefined stands for itself
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"}, // no Windows-1252 byte: UTF-8
        {"\xC3\xA9\xE6\x97\xA5", "\xC3\xA9\xE6\x97\xA5"},         // one character without
        {"\xC2\x80", "\xC2\x80"},                                 // U+0080 has no byte there
        // "Ã©" in Windows-1252 is C3 A9, which would read back as "é": kept in UTF-8.
        {"\xC3\x83\xC2\xA9", "\xC3\x83\xC2\xA9"},
    };
    for (const Case& c : cases) {
        // Each case must convert both ways, so whatever is stored reads back as the same text.
        EXPECT_EQ(TextForFile(c.text), c.stored) << c.text;
        EXPECT_EQ(TextFromFile(c.stored), c.text) << c.text;
    }
}

TEST(CodePage, FieldsHoldWholeCharacters) {
    // 200 "é" fit 128 to a 129-byte field in Windows-1252; 50 "日" fit 42 in UTF-8.
    EXPECT_EQ(FieldText(Repeat("\xC3\xA9", 200), 129), std::string(128, '\xE9'));
    EXPECT_EQ(FieldText(Repeat("\xE6\x97\xA5", 50), 129), Repeat("\xE6\x97\xA5", 42));
    // Plain ASCII also fills 128 bytes of the 129-byte field.
    EXPECT_EQ(FieldText(std::string(300, 'p'), 129), std::string(128, 'p'));
}

TEST(CodePage, CutCharactersCountsCharactersNotBytes) {
    // With no limit given, 130 characters are cut to 128. That is 256 bytes, since each is two
    // bytes long.
    EXPECT_EQ(CutCharacters(Repeat("\xC3\xA9", 130)), Repeat("\xC3\xA9", 128));
    EXPECT_EQ(CutCharacters("ab\xE2\x82\xAC", 2), "ab");
    EXPECT_EQ(CutCharacters("ab\xE2\x82\xAC", 3), "ab\xE2\x82\xAC");
}

namespace {

class LabelsInShowFiles : public DocFixture {};

} // namespace

TEST_F(LabelsInShowFiles, AnOldLatinLabelSurvivesReadingAndSavingWhole) {
    // 106 characters, 62 of them accented: 106 bytes in the file, 168 in UTF-8.
    const std::string latin = Repeat("\xE9", 62) + std::string(44, 'a');
    doc.ResetShow(true);
    doc.Scene(0)->SetLabel("placeholder");
    const std::string stored = EncodeShowFile(doc.GetRoot(), {"caf\xC3\xA9"});
    std::string logical = FromTextMode(stored);
    // The label field holds the placeholder followed by zeros. Padding it to 106 bytes lets the
    // Latin bytes replace exactly that many.
    const std::string placeholder = "placeholder" + std::string(latin.size() - 11, '\0');
    const size_t at = logical.find(placeholder);
    ASSERT_NE(at, std::string::npos);
    // The replacement is made in the logical form, and ToTextMode converts it back for decoding.
    logical.replace(at, latin.size(), latin);

    LoadedShow show;
    bool truncated = false;
    std::string error;
    ASSERT_TRUE(DecodeShowFile(ToTextMode(logical), doc, show, truncated, error));
    const std::string& label = show.Scenes[0]->Label();
    EXPECT_EQ(label, Repeat("\xC3\xA9", 62) + std::string(44, 'a'));
    doc.ReplaceShow(std::move(show));
    // The decoded UTF-8 label is stored again as Windows-1252, so the saved bytes match the edited
    // file.
    EXPECT_EQ(FromTextMode(EncodeShowFile(doc.GetRoot(), doc.Captions)), logical)
        << "saved again, the show file holds the same bytes";
    EXPECT_NE(logical.find("caf\xE9\n"), std::string::npos) << "captions too";
}

TEST_F(LabelsInShowFiles, NamesTheFileCannotHoldAreAskedAbout) {
    doc.ResetShow(true);
    auto fits = MakeElement(ElementKind::Actor, 0, 300, Repeat("\xC3\xA9", 128));
    fits->SetFilePath("/" + Repeat("\xC3\xA9", 120) + ".png");
    doc.Scene(0)->AddChild(std::move(fits), false);
    // 128 "é" and a 126-character path each fit, at one Windows-1252 byte a character.
    EXPECT_TRUE(PathsTooLongForShowFile(doc).empty()) << "one byte each in the file";
    const std::string wide = Repeat("\xE6\x97\xA5", 50);
    doc.Scene(0)->AddChild(MakeElement(ElementKind::Actor, 0, 300, wide), false);
    // 50 "日" take 150 bytes of UTF-8, which is more than the field holds.
    EXPECT_EQ(PathsTooLongForShowFile(doc), std::vector<std::string>{wide});
}

TEST_F(LabelsInShowFiles, SetPathsAreKeptWhole) {
    const std::string longPath =
        PathIn(std::string(200, 's') + "/" + std::string(100, 't') + ".set");
    Set set;
    set.SetName(longPath);
    EXPECT_EQ(set.Name(), longPath);
    doc.ResetShow(true);
    std::filesystem::create_directories(std::filesystem::path(longPath).parent_path());
    WriteText(longPath, std::string(1, '\3'));
    ASSERT_TRUE(doc.OpenSet(longPath, doc.Scene(0), false, false));
    // The path is over 300 characters, and the scene must keep it whole.
    EXPECT_EQ(doc.Scene(0)->FilePath(), longPath) << "the scene keeps the whole path";
    EXPECT_EQ(doc.Scene(0)->GetSet()->Name(), longPath);
}

// Plain-text scripts: UTF-8 or Windows-1252 in, CR LF or LF; UTF-8 and LF out.

#include "script_document.h"

#include "script/plain_text_script.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

// One file case: the bytes as they sit on disk and the UTF-8 text PlainScriptText must turn them
// into; name goes to the gtest name generator CaseName().
struct ReadCase {
    const char* name;
    std::string bytes;
    std::string text; // UTF-8
};

class PlainTextReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PlainTextReadTest, ReadsTheText) {
    // PlainScriptText gives a Qt string, so it is brought back to UTF-8 before the compare.
    EXPECT_EQ(PlainScriptText(GetParam().bytes).toStdString(), GetParam().text);
}

// The cases fix the reading rules: a byte order mark is dropped, bytes that are not UTF-8 read as
// Windows-1252, CR LF becomes LF, and only the single last line end goes, so "one\n\n" keeps one
// "\n".
INSTANTIATE_TEST_SUITE_P(
    Files, PlainTextReadTest,
    ::testing::Values(ReadCase{"Empty", "", ""}, ReadCase{"Utf8", "Café Γειά\n", "Café Γειά"},
                      ReadCase{"ByteOrderMark", "\xEF\xBB\xBFHi\n", "Hi"},
                      ReadCase{"Windows1252", "Caf\xE9 \x93quoted\x94 \x80", "Café “quoted” €"},
                      ReadCase{"CrLf", "one\r\ntwo\r\n\r\nfour\r\n", "one\ntwo\n\nfour"},
                      ReadCase{"Lf", "one\ntwo\n\nfour", "one\ntwo\n\nfour"},
                      ReadCase{"BlankLastLine", "one\n\n", "one\n"}),
    CaseName());

struct WriteCase {
    const char* name;
    Paragraphs paragraphs;
    std::string bytes;
};

class PlainTextWriteTest : public ::testing::TestWithParam<WriteCase> {};

// The second check reads the written bytes back and compares plain text only, so formatting need
// not survive.
TEST_P(PlainTextWriteTest, WritesUtf8Lines) {
    QTextDocument document;
    Fill(document, GetParam().paragraphs);
    const std::string bytes = PlainScriptBytes(document);
    EXPECT_EQ(bytes, GetParam().bytes);
    QTextDocument read;
    read.setPlainText(PlainScriptText(bytes));
    EXPECT_EQ(read.toPlainText(), document.toPlainText()) << "reads back the same";
}

// Each paragraph ends with LF, a lone empty paragraph writes nothing, and U+2028 inside a
// paragraph goes out as LF.
INSTANTIATE_TEST_SUITE_P(
    Documents, PlainTextWriteTest,
    ::testing::Values(WriteCase{"Empty", {{}}, ""},
                      WriteCase{"Lines", {{{"Café"}}, {}, {{"bold", true}}}, "Café\n\nbold\n"},
                      WriteCase{"BlankLast", {{{"a"}}, {}}, "a\n\n"},
                      WriteCase{"LineBreakInParagraph", {{{"a\u2028b\tc"}}}, "a\nb\tc\n"}),
    CaseName());

} // namespace

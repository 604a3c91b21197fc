// What the RTF writer writes reads back the same through the reader; the bytes that other
// readers depend on.

#include "script_document.h"

#include "script/rtf_reader.h"
#include "script/rtf_writer.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QTextBlock>

namespace {

// Writes the document, reads the RTF back into a fresh document and returns its runs; it uses
// EXPECT because gtest's ASSERT needs a void function, so on failure whatever was read is returned
// and the compare that follows fails too.
Paragraphs RoundTrip(const QTextDocument& document) {
    QTextDocument read;
    RtfError error;
    EXPECT_TRUE(ReadRtf(WriteRtf(document), read, error)) << error.offset << ": " << error.reason;
    return RunsOf(read);
}

struct RoundTripCase {
    const char* name;
    Paragraphs paragraphs;
};

class RtfRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RtfRoundTripTest, ReadsBackTheSameRuns) {
    QTextDocument document;
    Fill(document, GetParam().paragraphs);
    EXPECT_EQ(RoundTrip(document), RunsOf(document));
}

// The cases reach the escapes RTF needs: braces and backslashes in text, tab, U+2028, and
// characters outside Windows-1252, up to an emoji beyond U+FFFF and a no-break space.
INSTANTIATE_TEST_SUITE_P(
    Documents, RtfRoundTripTest,
    ::testing::Values(
        RoundTripCase{"Empty", {{}}}, RoundTripCase{"OneLine", {{{"INT. KITCHEN - NIGHT"}}}},
        RoundTripCase{
            "Styles",
            {{{"Plain "}, {"bold", true}, {" "}, {"italic", false, true}, {"both", true, true}}}},
        RoundTripCase{"BlankLines", {{}, {{"a"}}, {}, {}, {{"b"}}, {}}},
        RoundTripCase{"RtfCharacters", {{{"{braces} and \\backslash\\"}}}},
        RoundTripCase{"TabsAndLineBreaks", {{{"Col1\tCol2\u2028next line"}}}},
        RoundTripCase{"NonAscii",
                      {{{"Café “quoted” ‘single’ — naïve €"}},
                       {{"Γειά σου κόσμε", true}},
                       {{"Привет, мир"}},
                       {{"emoji \U0001F600 and\u00A0nbsp"}}}}),
    CaseName());

TEST(RtfWriter, KeepsEveryStyle) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    format.setFontUnderline(true);
    format.setFontStrikeOut(true);
    format.setFontPointSize(15.5);
    format.setForeground(QColor(0, 128, 255));
    format.setFontFamilies({"Liberation Mono"});
    cursor.insertText("styled", format);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    cursor.insertText("centred", QTextCharFormat());
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // This leaves an empty right-aligned last paragraph, so the reader must keep an empty trailing
    // paragraph and its alignment, which gives the count of 3.
    cursor.insertBlock(right);

    QTextDocument read;
    RtfError error;
    ASSERT_TRUE(ReadRtf(WriteRtf(document), read, error));
    QTextCursor at(&read);
    // Position 1 reads the format of the first character.
    at.setPosition(1);
    const QTextCharFormat styled = at.charFormat();
    EXPECT_TRUE(styled.fontUnderline());
    EXPECT_TRUE(styled.fontStrikeOut());
    EXPECT_EQ(styled.fontPointSize(), 15.5);
    EXPECT_EQ(styled.foreground().color(), QColor(0, 128, 255));
    EXPECT_EQ(styled.fontFamilies().toStringList(), QStringList{"Liberation Mono"});
    ASSERT_EQ(read.blockCount(), 3);
    // The first paragraph had no alignment set; only its horizontal part is expected to read as
    // left.
    EXPECT_EQ(read.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(read.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(read.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignRight);
}

// Indents go out in twips, 1440 an inch, from the document's 96 pixels an inch, and come back.
TEST(RtfWriter, KeepsParagraphIndents) {
    // Worked: 2.2 × 96 = 211.2 pixels is 2.2 inches, 2.2 × 1440 = 3168 twips; 48 pixels is half an
    // inch, 720 twips. The second paragraph opens with a bare \pard, so the indents do not carry
    // over to it.
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat indented;
    indented.setLeftMargin(2.2 * 96);
    indented.setRightMargin(48);
    cursor.setBlockFormat(indented);
    cursor.insertText("MARTA");
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText("Rain.");
    const std::string rtf = WriteRtf(document);
    EXPECT_NE(rtf.find("\\pard\\li3168\\ri720 MARTA\\par\n\\pard Rain.\\par"), std::string::npos)
        << rtf;

    QTextDocument read;
    RtfError error;
    ASSERT_TRUE(ReadRtf(rtf, read, error));
    ASSERT_EQ(read.blockCount(), 2);
    // DOUBLE_EQ allows the small rounding that twips back to pixels can bring.
    EXPECT_DOUBLE_EQ(read.firstBlock().blockFormat().leftMargin(), 2.2 * 96);
    EXPECT_DOUBLE_EQ(read.firstBlock().blockFormat().rightMargin(), 48);
    EXPECT_EQ(read.lastBlock().blockFormat().leftMargin(), 0);
}

TEST(RtfWriter, WritesUnicodeWithACodePageStandIn) {
    QTextDocument document;
    document.setPlainText("é“α\U0001F600{");
    const std::string rtf = WriteRtf(document);
    // rfind from position 0 is a starts-with test on the header.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("\\u233\\'e9\\u8220\\'93\\u945\\'3f\\u-10179\\'3f\\u-8704\\'3f\\{"),
              std::string::npos)
        << rtf;
    for (const char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit text";
}

} // namespace

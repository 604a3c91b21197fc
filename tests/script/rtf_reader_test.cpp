// The RTF reader against hand-made files: what old and new word processors write, the code
// pages, what it must pass over, and damaged files.

#include "script_document.h"

#include "script/rtf_reader.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

namespace {

using namespace std::string_literals;

// rtf holds raw file bytes and may contain NUL, which is why one literal below carries the s
// suffix.
struct TextCase {
    const char* name;
    std::string rtf;
    std::string text; // each paragraph ended by "\n"
};

class RtfTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfTextTest, ReadsTheText) {
    QTextDocument document;
    RtfError error;
    // On failure the message shows the byte offset and the reason the reader reported.
    ASSERT_TRUE(ReadRtf(GetParam().rtf, document, error))
        << "byte " << error.offset << ": " << error.reason;
    EXPECT_EQ(TextOf(RunsOf(document)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RtfTextTest,
    ::testing::Values(
        TextCase{"WordPad",
                 "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss"
                 "\\fcharset0 Arial;}}\r\n{\\*\\generator Msftedit 5.41.21.2510;}"
                 "\\viewkind4\\uc1\\pard\\f0\\fs20 Caf\\'e9 \\'93quoted\\'94\\par\r\n"
                 "Second line\\par\r\n}\r\n\0"s,
                 "Café “quoted”\nSecond line\n"},
        TextCase{"CodePage1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
                 "Привет\n"},
        TextCase{"FontCharset",
                 "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Greek;}}"
                 "\\f1 \\'e1\\'e2\\f0 \\'e1}",
                 "αβá\n"},
        TextCase{"UnknownCodePageIsWindows1252", "{\\rtf1\\ansi\\ansicpg99999 \\'e9\\'80}", "é€\n"},
        TextCase{"UndefinedByteKept", "{\\rtf1\\ansi \\'81}", "\u0081\n"},
        TextCase{"DoubleByteCodePage", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", "あ\n"},
        TextCase{"Macintosh", "{\\rtf1\\mac\\ansicpg10000 \\'8e}", "é\n"},
        TextCase{"UnicodeWithFallbacks",
                 "{\\rtf1 \\u233\\'e9 \\u233?x \\uc2\\u8364 EUy\\uc0\\u8364 z}", "é éx €y€z\n"},
        TextCase{"NegativeAndSurrogates", "{\\rtf1 \\u-3913?\\u-10179?\\u-8704?}",
                 "\uF0B7\U0001F600\n"},
        TextCase{"FallbackEndsWithGroup", "{\\rtf1\\uc3 {\\u233 a}b}", "éb\n"},
        TextCase{"BreaksAndTabs", "{\\rtf1 a\\tab b\\line c\\par d\\par}", "a\tb\u2028c\nd\n"},
        TextCase{"BlankParagraphs", "{\\rtf1 a\\par\\par b\\par\\par}", "a\n\nb\n\n"},
        TextCase{"NoFinalPar", "{\\rtf1 a\\par b}", "a\nb\n"},
        TextCase{"BackslashNewlineIsPar", "{\\rtf1 a\\\nb}", "a\nb\n"},
        TextCase{"Escapes", "{\\rtf1 \\{x\\}\\\\ y\\~z\\_w\\-v}", "{x}\\ y\u00A0z\u2011wv\n"},
        TextCase{"Specials",
                 "{\\rtf1 \\ldblquote a\\rdblquote  \\lquote b\\rquote \\emdash "
                 "\\endash \\bullet}",
                 "“a” ‘b’—–•\n"},
        TextCase{"LineEndsInTextMeanNothing", "{\\rtf1 ab\r\ncd\ne}", "abcde\n"},
        TextCase{"SkippedDestinations",
                 "{\\rtf1{\\*\\unknown junk}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}"
                 "{\\header H}{\\footnote F}A{\\pict\\pngblip 89504e47}B"
                 "{\\*\\shppict{\\pict x}}{\\nonshppict{\\pict y}}C}",
                 "ABC\n"},
        TextCase{"BinaryData", "{\\rtf1 A{\\pict\\bin3 {{{}B{\\object\\bin2 }}}C}", "ABC\n"},
        TextCase{"FieldsKeepTheirResult",
                 "{\\rtf1 See {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt "
                 "{\\ul link}}} here}",
                 "See link here\n"},
        TextCase{"TableCells", "{\\rtf1 a\\cell b\\cell\\row c}", "a\tb\t\nc\n"},
        TextCase{"TrailingBytesAfterTheDocument", "{\\rtf1 a}\r\n\r\nnoise", "a\n"}),
    CaseName());

// \fs counts half-points, so \fs36 reads as 18 points; the color table starts with an empty entry,
// so \cf1 is its red entry; \plain clears every style and goes back to the \deff font.
TEST(RtfReader, CharacterStyles) {
    QTextDocument document;
    RtfError error;
    ASSERT_TRUE(ReadRtf("{\\rtf1{\\fonttbl{\\f0 Courier New;}{\\f1 Liberation Sans;}}"
                        "{\\colortbl;\\red255\\green0\\blue0;}\\deff0"
                        "\\b\\i\\ul\\strike\\fs36\\cf1\\f1 X\\plain Y{\\b Z}\\uldb W\\ulnone V"
                        "\\b1 U\\b0 T}",
                        document, error));
    QTextCursor cursor(&document);
    // A cursor's charFormat is that of the character before it, so the cursor is moved one on to
    // read the character at position.
    auto formatOf = [&](int position) {
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    const QTextCharFormat x = formatOf(0);
    EXPECT_EQ(x.fontWeight(), QFont::Bold);
    EXPECT_TRUE(x.fontItalic());
    EXPECT_TRUE(x.fontUnderline());
    EXPECT_TRUE(x.fontStrikeOut());
    EXPECT_EQ(x.fontPointSize(), 18.0);
    EXPECT_EQ(x.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(x.fontFamilies().toStringList(), QStringList{"Liberation Sans"});
    const QTextCharFormat y = formatOf(1);
    EXPECT_NE(y.fontWeight(), QFont::Bold);
    EXPECT_FALSE(y.fontItalic() || y.fontUnderline() || y.fontStrikeOut());
    // After \plain no size property is set at all, not even a default one.
    EXPECT_FALSE(y.hasProperty(QTextFormat::FontPointSize));
    EXPECT_EQ(y.foreground().style(), Qt::NoBrush);
    EXPECT_EQ(y.fontFamilies().toStringList(), QStringList{"Courier New"}) << "\\plain: \\deff0";
    EXPECT_EQ(formatOf(2).fontWeight(), QFont::Bold) << "Z";
    EXPECT_TRUE(formatOf(3).fontUnderline()) << "W";
    EXPECT_FALSE(formatOf(4).fontUnderline()) << "V";
    EXPECT_EQ(formatOf(5).fontWeight(), QFont::Bold) << "U";
    EXPECT_NE(formatOf(6).fontWeight(), QFont::Bold) << "T";
}

// Alignment carries from paragraph to paragraph until \pard resets it to left, and a \qj set
// inside a group ends with the group, so E goes back to the \qr set before it.
TEST(RtfReader, ParagraphAlignment) {
    QTextDocument document;
    RtfError error;
    ASSERT_TRUE(
        ReadRtf("{\\rtf1\\qc A\\par\\pard B\\par\\qr C\\par{\\qj D\\par}E}", document, error));
    std::vector<Qt::Alignment> alignments;
    // Only the horizontal bits are compared, so vertical flags in the block format do not matter.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        alignments.push_back(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    EXPECT_EQ(alignments,
              (std::vector<Qt::Alignment>{Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight,
                                          Qt::AlignJustify, Qt::AlignRight}));
}

struct DamageCase {
    const char* name;
    std::string rtf;
    // The byte index the reader reports; for input cut short it equals the input's length.
    size_t offset;
    const char* reason;
};

class RtfDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(RtfDamageTest, SaysWhereItBroke) {
    QTextDocument document;
    RtfError error;
    ASSERT_FALSE(ReadRtf(GetParam().rtf, document, error));
    EXPECT_EQ(error.offset, GetParam().offset);
    // The reason only has to contain the expected words.
    EXPECT_NE(error.reason.find(GetParam().reason), std::string::npos) << error.reason;
}

// Offsets traced: "{\rtf1 a}}" fails at index 9, the second closing brace; "{\rtf1 abc" at 10, its
// length; "{\rtf1 \'4}" at 7, the backslash of the broken escape. In NestedTooDeep the braces
// start at index 6, so index 1005 is the 1000th of them and, with the outer one, the 1001st level:
// 1000 levels are read and one more is refused.
INSTANTIATE_TEST_SUITE_P(
    Files, RtfDamageTest,
    ::testing::Values(
        DamageCase{"Empty", "", 0, "does not start with {\\rtf"},
        DamageCase{"NotRtf", "Hello {\\rtf1}", 0, "does not start with {\\rtf"},
        DamageCase{"CutOff", "{\\rtf1 abc", 10, "ends inside a group"},
        DamageCase{"CutOffInside", "{\\rtf1 {\\b a}{\\i b", 18, "ends inside a group"},
        DamageCase{"ClosedTooOften", "{\\rtf1 a}}", 9, "never opened"},
        DamageCase{"SecondDocument", "{\\rtf1 a}{\\rtf1 b}", 9, "follows the end"},
        DamageCase{"HalfHexByte", "{\\rtf1 \\'4}", 7, "two hexadecimal digits"},
        DamageCase{"CutInControlWord", "{\\rtf1 a\\", 8, "inside a control word"},
        DamageCase{"CutInBinary", "{\\rtf1 {\\pict\\bin100 ab}}", 25, "inside binary data"},
        DamageCase{"NestedTooDeep", "{\\rtf1" + std::string(2000, '{'), 1005, "nest deeper"}),
    CaseName());

} // namespace

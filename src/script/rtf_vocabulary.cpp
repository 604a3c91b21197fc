/*
 * Lookup tables for the RTF reader: skipped destinations found by binary search, and special
 * characters, underline kinds and charset-to-code-page pairs found by linear scan. Each function
 * answers for one exact control word or number and returns nothing or false for any other.
 */
#include "script/rtf_vocabulary.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Sorted, for binary search.
constexpr std::array<std::string_view, 40> kSkippedDestinations = {
    "annotation",
    "atnid",
    "author",
    "buptim",
    "colorschememapping",
    "comment",
    "creatim",
    "datastore",
    "doccomm",
    "filetbl",
    "fldinst",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "footnote",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "info",
    "keywords",
    "latentstyles",
    "listoverridetable",
    "listtable",
    "nonshppict",
    "object",
    "operator",
    "pgdsctbl",
    "pict",
    "pntxta",
    "pntxtb",
    "printim",
    "revtbl",
    "revtim",
    "rsidtbl",
    "stylesheet",
    "subject",
    "themedata",
    "title",
};

// Words that stand for one character, which CharacterWord adds to the text.
constexpr std::array<std::pair<std::string_view, char16_t>, 11> kSpecialCharacters = {{
    {"bullet", u'\u2022'},
    {"emdash", u'\u2014'},
    {"emspace", u'\u2003'},
    {"endash", u'\u2013'},
    {"enspace", u'\u2002'},
    {"ldblquote", u'\u201C'},
    {"lquote", u'\u2018'},
    {"qmspace", u'\u2005'},
    {"rdblquote", u'\u201D'},
    {"rquote", u'\u2019'},
    {"tab", u'\t'},
}};

// Every underline style becomes plain underlining when read.
constexpr std::array<std::string_view, 17> kUnderlineWords = {
    "ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
    "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
    "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave",
};

} // namespace

bool IsSkippedDestination(std::string_view word) {
    // binary_search needs kSkippedDestinations in sorted order; a word added out of place may not
    // be found.
    return std::binary_search(kSkippedDestinations.begin(), kSkippedDestinations.end(), word);
}

std::optional<char16_t> SpecialCharacter(std::string_view word) {
    for (const auto& [name, character] : kSpecialCharacters)
        if (name == word)
            return character;
    return std::nullopt;
}

bool IsUnderlineWord(std::string_view word) {
    return std::find(kUnderlineWords.begin(), kUnderlineWords.end(), word) != kUnderlineWords.end();
}

std::optional<int> CodePageOfCharset(int charset) {
    // A charset with no pair here, such as 0, returns nothing, and the reader keeps the document's
    // code page. Example: 128 maps to 932.
    static constexpr std::array<std::pair<int, int>, 17> kCodePages = {{
        {77, 10000},
        {128, 932},
        {129, 949},
        {130, 1361},
        {134, 936},
        {136, 950},
        {161, 1253},
        {162, 1254},
        {163, 1258},
        {177, 1255},
        {178, 1256},
        {186, 1257},
        {204, 1251},
        {222, 874},
        {238, 1250},
        {254, 437},
        {255, 850},
    }};
    for (const auto& [set, codePage] : kCodePages)
        if (set == charset)
            return codePage;
    return std::nullopt;
}

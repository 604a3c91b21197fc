#pragma once

#include <optional>
#include <string_view>

// What the RTF reader knows of the words word processors write, apart from the ones it acts on
// itself.

// Destinations whose content is no text of the script: tables, the document's information,
// pictures and objects, page headers and footers, footnotes, field instructions, and what
// Word and LibreOffice add for themselves.
bool IsSkippedDestination(std::string_view word);

// The character a word such as "\emdash" or "\ldblquote" stands for.
std::optional<char16_t> SpecialCharacter(std::string_view word);

// "\ul" and its dotted, double, wavy... kinds: all are underlining here.
bool IsUnderlineWord(std::string_view word);

// The Windows code page of a font's "\fcharsetN", or nothing for the document's own (ANSI,
// default) and for symbol fonts.
std::optional<int> CodePageOfCharset(int charset);

#pragma once

#include "script/rtf_lexer.h"

#include <string_view>

class QTextDocument;

// Reads RTF, as word processors write it, into `document` (which should be empty): its text
// with bold, italic, underline, strike-through, font, size and colour, and each paragraph's
// alignment. Bytes in "\'hh" and plain text are in the document's code page ("\ansicpg",
// Windows-1252 when it names none) or in that of the font's character set. Tables, pictures,
// headers, footers, footnotes and what a reader may skip ("{\*\...}") are left out; a field
// keeps its shown result.
//
// False, with the byte where it broke, when the bytes are not whole RTF: a group never closed
// (a file cut off), one closed that was never opened, a "\'" without its two digits, binary
// data cut off. `document` then holds what was read before it.
bool ReadRtf(std::string_view bytes, QTextDocument& document, RtfError& error);

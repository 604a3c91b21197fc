#pragma once

#include <string>

class QTextDocument;

// The document as RTF that word processors open with the same text and looks: each paragraph
// with its alignment and indents, each run with its font, size, colour, bold, italic, underline and
// strike-through. Characters outside ASCII are written as "\uN" followed by the Windows-1252
// byte for readers that do not know "\u" ("?" where that code page has none).
std::string WriteRtf(const QTextDocument& document);

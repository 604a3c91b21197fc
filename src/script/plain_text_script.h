#pragma once

#include <QString>

#include <string>
#include <string_view>

class QTextDocument;

// Plain-text scripts. A file's bytes are UTF-8 (a byte-order mark at the start is dropped) or,
// when they are not valid UTF-8, Windows-1252, as older scripts were saved; lines end with
// CR LF or LF. The last line's end is no empty line after it.
QString PlainScriptText(std::string_view bytes);

// The document's lines in UTF-8, each ended by LF; a line break inside a paragraph ends a line
// too. An empty document is an empty file.
std::string PlainScriptBytes(const QTextDocument& document);

#pragma once

#include <QTextDocument>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// Scripts as the user keeps them: rich text in .rtf files (the extension in any case, so
// NOTES.RTF is rich text too), plain text in any other.

// The most characters a script holds (a line end counts as one). A longer script is refused
// whole: one cut to fit and saved back would lose its end.
inline constexpr qsizetype kScriptCharacterLimit = 131072;

bool IsRichTextScript(std::string_view path);

// The script in `path`; nothing, with `error` saying why (without the path), when the file
// cannot be read, is damaged RTF (with the byte where it broke) or is too long.
std::unique_ptr<QTextDocument> ReadScriptFile(const std::filesystem::path& path,
                                              std::string& error);

// Writes the document as rich or plain text by the path's extension, replacing the file only
// with a complete new one; false, with `error` saying why, when it cannot.
bool WriteScriptFile(const std::filesystem::path& path, const QTextDocument& document,
                     std::string& error);

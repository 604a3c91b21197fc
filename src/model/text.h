#pragma once

#include <string>
#include <string_view>

// Labels are kept to this many characters, as many as the show file's fixed fields hold in the
// Windows-1252 bytes of older files. Paths are kept whole in memory (up to kMaxPathBytes); the
// show file's fields hold kMaxNameBytes bytes of them, and a save that would cut one says so
// first.
inline constexpr size_t kMaxLabelCharacters = 128;
inline constexpr size_t kMaxNameBytes = 128;
inline constexpr size_t kMaxPathBytes = 4096;

// The text cut to at most maxBytes bytes, never inside a UTF-8 character.
std::string CutText(std::string_view text, size_t maxBytes = kMaxNameBytes);

// UTF-8 text cut to at most maxCharacters characters.
std::string CutCharacters(std::string_view text, size_t maxCharacters = kMaxLabelCharacters);

// The part of a path after its last "\", ":" or "/".
std::string FileName(std::string_view path);

// The file title: the file name (never the folders, which may hold dots of their own) cut at
// its first ".".
std::string FileTitle(std::string_view path);

// Everything up to and including the last "\", ":" or "/"; empty when there is none.
std::string FolderOf(std::string_view path);

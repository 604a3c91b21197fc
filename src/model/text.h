#pragma once

#include <string>
#include <string_view>

// Labels are kept to this many bytes, as in the show file's fixed fields. Paths are kept whole
// in memory (up to kMaxPathBytes); the show file's fields hold kMaxNameBytes of them, and a save
// that would cut one says so first.
inline constexpr size_t kMaxNameBytes = 128;
inline constexpr size_t kMaxPathBytes = 4096;

// The text cut to at most maxBytes bytes, never inside a UTF-8 character.
std::string CutText(std::string_view text, size_t maxBytes = kMaxNameBytes);

// The part of a path after its last "\", ":" or "/".
std::string FileName(std::string_view path);

// The file title: the path cut at its first ".", then the part after the last "\", ":" or "/".
std::string FileTitle(std::string_view path);

// Everything up to and including the last "\", ":" or "/"; empty when there is none.
std::string FolderOf(std::string_view path);

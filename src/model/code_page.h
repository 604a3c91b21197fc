#pragma once

#include <string>
#include <string_view>

// Names in files are UTF-8; a name that is not valid UTF-8 was written in the Windows-1252
// code page of older shows and sets, and is converted.
std::string TextFromFile(std::string_view bytes);

// The bytes a name is stored as: Windows-1252, as older files hold them, when every character
// has a byte there and those bytes cannot be mistaken for UTF-8 on reading; UTF-8 otherwise.
// TextFromFile gives the text back whole.
std::string TextForFile(std::string_view text);

// The stored bytes of a name for a zero-terminated field of `fieldBytes`, cut at a whole
// character when they do not fit.
std::string FieldText(std::string_view text, size_t fieldBytes);

bool IsValidUtf8(std::string_view bytes);

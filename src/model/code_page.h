#pragma once

#include <string>
#include <string_view>

// Names in files are UTF-8; a name that is not valid UTF-8 was written in the Windows-1252
// code page of older shows and sets, and is converted.
std::string TextFromFile(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

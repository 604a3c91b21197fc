#pragma once

#include <filesystem>
#include <string_view>

// Writes the whole of `bytes` to a temporary file beside `path`, flushes it to the disk and
// renames it over `path`. On any failure the temporary file is removed, `path` is left as it
// was, and the result is false.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

#pragma once

#include "script/screenplay.h"

#include <filesystem>
#include <string>

// Screenplay files as writers keep them: Final Draft's XML (.fdx, in any case) or Fountain
// text (.fountain, .spmd, and plain text files written in Fountain).

bool IsFinalDraftPath(const std::filesystem::path& path);

// The screenplay in `path`, read by its extension; false, with `error` saying why and where
// ("line 12, column 5: ...", without the path), when the file cannot be read or is no
// screenplay.
bool ReadScreenplayFile(const std::filesystem::path& path, Screenplay& screenplay,
                        std::string& error);

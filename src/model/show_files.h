#pragma once

#include "model/loaded_show.h"

#include <filesystem>
#include <string>

class CDoc;

// Reading and writing whole shows by file type, for every caller that is handed a path (the
// command line, start-up, Open and Save, batch lists). Each reports failure with a one-line
// reason in `error` and then leaves the document and any existing file as they were.

enum class ShowFileType { Unknown, Shw, Json };

ShowFileType ShowFileTypeOf(const std::filesystem::path& path);

// Reads a show without opening the files it names. `truncated` tells of a damaged show file
// of which only the part before the damage was read.
bool ReadShowFile(const std::filesystem::path& path, const CDoc& doc, LoadedShow& show,
                  bool& truncated, std::string& error);

// Reads a show, finds and loads the files it names, and makes it the open show.
bool LoadShowFile(const std::filesystem::path& path, CDoc& doc, std::string& error);

// The bytes of the show itself in a file of the type (a .shw names its sets, which
// CDoc::WriteChangedSets writes).
std::string EncodeShow(ShowFileType type, const CDoc& doc);

// Writes the show itself.
bool SaveShowFile(const std::filesystem::path& path, const CDoc& doc, std::string& error);

// Files larger than this are not shows.
inline constexpr std::uintmax_t kMaxShowFileBytes = 256u << 20;

// The whole of a file, refusing one larger than `limit`.
bool ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit, std::string& bytes,
                   std::string& error);

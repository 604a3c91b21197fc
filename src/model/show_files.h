#pragma once

#include <filesystem>
#include <string>

class CDoc;

// Reading and writing whole shows by file type, for every caller that is handed a path (the
// command line, start-up, batch lists). Each reports failure with a one-line reason in `error`
// and then leaves the document and any existing file as they were.

enum class ShowFileType { Unknown, Json };

ShowFileType ShowFileTypeOf(const std::filesystem::path& path);

bool LoadShowFile(const std::filesystem::path& path, CDoc& doc, std::string& error);
bool SaveShowFile(const std::filesystem::path& path, const CDoc& doc, std::string& error);

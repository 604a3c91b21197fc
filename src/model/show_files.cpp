#include "model/show_files.h"

#include "model/doc.h"
#include "model/show_json.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// Shows are small; a larger file is refused before it is read into memory.
constexpr std::uintmax_t kMaxShowBytes = 256u << 20;

std::string LowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
    std::error_code code;
    const auto size = std::filesystem::file_size(path, code);
    if (code) {
        error = "Couldn't read file (" + code.message() + ")";
        return false;
    }
    if (size > kMaxShowBytes) {
        error = "Couldn't read file (too large for a show)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        error = "Couldn't read file";
        return false;
    }
    bytes = text.str();
    return true;
}

} // namespace

ShowFileType ShowFileTypeOf(const std::filesystem::path& path) {
    if (LowerExtension(path) == ".json")
        return ShowFileType::Json;
    return ShowFileType::Unknown;
}

bool LoadShowFile(const std::filesystem::path& path, CDoc& doc, std::string& error) {
    if (ShowFileTypeOf(path) == ShowFileType::Unknown) {
        error = "not a show file (expected .json)";
        return false;
    }
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error))
        return false;
    LoadedShow show;
    if (!ReadShowJson(bytes, doc, show, error))
        return false;
    doc.ReplaceShow(std::move(show));
    doc.Modified = false;
    doc.SetShowTitle(path.string());
    doc.GoToFrame(0, true);
    return true;
}

bool SaveShowFile(const std::filesystem::path& path, const CDoc& doc, std::string& error) {
    if (ShowFileTypeOf(path) == ShowFileType::Unknown) {
        error = "not a show file type (expected .json)";
        return false;
    }
    if (!WriteFileAtomically(path, WriteShowJson(doc))) {
        error = "Couldn't write file";
        return false;
    }
    return true;
}

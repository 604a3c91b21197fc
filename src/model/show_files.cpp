/*
 * Opens, reads, loads and saves whole shows, choosing the .shw or JSON codec from the path's file
 * type. ReadShowFile checks and decodes a file into a LoadedShow while the document is only const,
 * and LoadShowFile then hands that result to the document, so a failed read leaves the open show
 * as it was. A .shw file is read whole into memory under kMaxShowFileBytes before it is decoded. A
 * JSON file is only size-checked here and is then streamed by its reader. Saving encodes the whole
 * show into a string first and writes it in one call.
 */
#include "model/show_files.h"

#include "model/doc.h"
#include "model/file_types.h"
#include "model/show_file.h"
#include "model/show_json.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <cstdio>
#include <fstream>

namespace {

// The one message, shared by reading and saving, for a path whose type maps to neither show
// format.
constexpr const char* kKnownTypes = "not a show file type (expected .shw or .json)";

// The size of a file that can be read and is no larger than `limit`.
bool SizeOfReadableFile(const std::filesystem::path& path, std::uintmax_t limit,
                        std::uintmax_t& size, std::string& error) {
    // The error_code overloads turn filesystem failures into messages instead of exceptions. A
    // path that exists but is not a regular file, such as a directory, can leave the code clear,
    // and is then reported as "not a file".
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        error = "Couldn't read file (" + (code ? code.message() : "not a file") + ")";
        return false;
    }
    size = std::filesystem::file_size(path, code);
    // A failed size query and a size over the limit both refuse the file. The limit is inclusive,
    // so a file of exactly `limit` bytes is accepted.
    if (code || size > limit) {
        error =
            code ? "Couldn't read file (" + code.message() + ")" : "Couldn't read file (too large)";
        return false;
    }
    return true;
}

} // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit, std::string& bytes,
                   std::string& error) {
    std::uintmax_t size = 0;
    if (!SizeOfReadableFile(path, limit, size, error))
        return false;
    // Read straight into a string of the file's size: one copy of the bytes, and a lack of
    // memory is thrown rather than swallowed by a stream as a short read.
    std::string whole(static_cast<size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    // The peek after the read catches a file that grew after its size was taken. Any byte left
    // over refuses the whole read rather than returning a prefix.
    if (!in || !in.read(whole.data(), static_cast<std::streamsize>(size)) ||
        in.peek() != std::char_traits<char>::eof()) {
        error = "Couldn't read file";
        return false;
    }
    // `bytes` is assigned only on success, so on any failure the caller's string keeps its old
    // contents.
    bytes = std::move(whole);
    return true;
}

ShowFileType ShowFileTypeOf(const std::filesystem::path& path) {
    switch (FileTypeOf(path.string())) {
    case FileType::Show:
        return ShowFileType::Shw;
    case FileType::JsonShow:
        return ShowFileType::Json;
    default:
        return ShowFileType::Unknown;
    }
}

bool ReadShowFile(const std::filesystem::path& path, const CDoc& doc, LoadedShow& show,
                  bool& truncated, std::string& error) {
    truncated = false;
    const ShowFileType type = ShowFileTypeOf(path);
    if (type == ShowFileType::Unknown) {
        error = kKnownTypes;
        return false;
    }
    // The JSON reader streams its file, so only the size limit is checked here, and a JSON read
    // never sets `truncated`.
    if (type == ShowFileType::Json) {
        std::uintmax_t size = 0;
        return SizeOfReadableFile(path, kMaxShowFileBytes, size, error) &&
               ReadShowJsonFile(path, doc, show, error);
    }
    std::string bytes;
    if (!ReadWholeFile(path, kMaxShowFileBytes, bytes, error))
        return false;
    return DecodeShowFile(std::move(bytes), doc, show, truncated, error);
}

bool LoadShowFile(const std::filesystem::path& path, CDoc& doc, std::string& error) {
    LoadedShow show;
    bool truncated = false;
    // The document has not been touched yet if the read fails.
    if (!ReadShowFile(path, doc, show, truncated, error))
        return false;
    doc.Prompts().SetWaitCursor(true);
    // The steps run in this order: the files the show names are resolved before the show replaces
    // the current one, then the recovered flag, title and frame 0 are set, and the views are
    // redrawn once.
    doc.Modified = false;
    doc.ResolveShowFiles(show);
    doc.ReplaceShow(std::move(show));
    doc.Recovered = truncated;
    doc.SetShowTitle(path.string());
    doc.GoToFrame(0, false);
    doc.RedrawViews();
    doc.Prompts().SetWaitCursor(false);
    // The damage notice comes after the wait cursor is released, and the load still counts as a
    // success.
    if (truncated)
        doc.Prompts().ShowMessage(path.string() +
                                  ": this show file is damaged; only the part before the damage "
                                  "was read.");
    return true;
}

std::string EncodeShow(ShowFileType type, const CDoc& doc) {
    return type == ShowFileType::Json ? WriteShowJson(doc)
                                      : EncodeShowFile(doc.GetRoot(), doc.Captions);
}

bool SaveShowFile(const std::filesystem::path& path, const CDoc& doc, std::string& error) {
    const ShowFileType type = ShowFileTypeOf(path);
    if (type == ShowFileType::Unknown) {
        error = kKnownTypes;
        return false;
    }
    // The whole encoded show is built in memory before any writing starts.
    if (!WriteFileAtomically(path, EncodeShow(type, doc))) {
        error = "Couldn't write file";
        return false;
    }
    return true;
}

/*
 * Reads a screenplay file into the model. The file is loaded whole under a size cap and handed to
 * the Final Draft or Fountain reader by its extension. A reader's damage report becomes a message
 * prefixed with its place.
 */
#include "script/screenplay_file.h"

#include "model/file_types.h"
#include "model/show_files.h"
#include "script/fdx_reader.h"
#include "script/fountain_reader.h"

namespace {

// Far beyond the longest screenplay, in either form.
constexpr std::uintmax_t kMaxScreenplayBytes = 64u << 20;

std::string Place(const ScreenplayError& error) {
    if (error.line <= 0)
        return {};
    std::string place = "line " + std::to_string(error.line);
    if (error.column > 0)
        place += ", column " + std::to_string(error.column);
    return place + ": ";
}

} // namespace

bool IsFinalDraftPath(const std::filesystem::path& path) {
    return LowerExtension(path.string()) == ".fdx";
}

bool ReadScreenplayFile(const std::filesystem::path& path, Screenplay& screenplay,
                        std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(path, kMaxScreenplayBytes, bytes, error))
        return false;
    ScreenplayError damage;
    // Any extension other than .fdx, ".txt" included, goes to the Fountain reader.
    const bool read = IsFinalDraftPath(path) ? ReadFdx(bytes, screenplay, damage)
                                             : ReadFountain(bytes, screenplay, damage);
    if (!read)
        error = Place(damage) + damage.reason.toStdString();
    return read;
}

/*
 * Sorts paths into file types by their lower-cased extension, looked up in one table. FileTypeOf
 * takes the first entry whose extension matches and gives Other for no match, and the IsShowPath
 * and IsMoviePath helpers are answered through it.
 */
#include "model/file_types.h"

#include "model/text.h"

const std::array<FileTypeExtensions, 8> kFileTypes{{
    {FileType::Show, {".shw"}},
    {FileType::JsonShow, {".json"}},
    {FileType::Set, {".set"}},
    {FileType::Picture, {".bmp", ".tga", ".png", ".gif", ".jpg", ".pcx", ".wmf", ".tif"}},
    {FileType::Movie, {".avi"}},
    {FileType::Sound, {".wav"}},
    {FileType::Script, {".rtf", ".txt"}},
    {FileType::Screenplay, {".fountain", ".spmd", ".fdx"}},
}};

std::string LowerExtension(std::string_view path) {
    const std::string name = FileName(path);
    // The last dot counts, so "take.avi.bmp" gives ".bmp".
    const auto dot = name.rfind('.');
    // A dot at 0 is a name like ".shw" with no extension; a name without a dot has none either.
    if (dot == std::string::npos || dot == 0)
        return {};
    std::string extension = name.substr(dot);
    // Only ASCII A-Z are lowered; other bytes stay as they are.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

FileType FileTypeOf(std::string_view path) {
    const std::string extension = LowerExtension(path);
    // Returning on an empty extension keeps it from matching the table's empty, unused entries.
    if (extension.empty())
        return FileType::Other;
    for (const FileTypeExtensions& entry : kFileTypes)
        for (std::string_view known : entry.extensions)
            if (known == extension)
                return entry.type;
    return FileType::Other;
}

bool IsShowPath(std::string_view path) {
    const FileType type = FileTypeOf(path);
    return type == FileType::Show || type == FileType::JsonShow;
}

bool IsMoviePath(std::string_view path) {
    return FileTypeOf(path) == FileType::Movie;
}

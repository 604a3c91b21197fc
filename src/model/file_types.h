#pragma once

#include <array>
#include <string>
#include <string_view>

// The kinds of file the program opens, each known by the extensions of its name. Every part
// that decides what a path is asks here, by the lower-cased extension, so "HERO.AVI" and
// "hero.avi" are the same kind of file and "take.avi.bmp" is a picture.
enum class FileType {
    Other, // no extension the program knows
    Show,  // .shw
    JsonShow,
    Set,
    Picture,
    Movie,
    Sound,
    Script,
    Screenplay, // Fountain or Final Draft, made into a new show
};

struct FileTypeExtensions {
    FileType type;
    std::array<std::string_view, 8> extensions; // with the dot; unused entries are empty
};

// Every file type the program knows with its extensions.
extern const std::array<FileTypeExtensions, 8> kFileTypes;

// The extension of the path's file name, with its dot, in lower case: ".shw"; empty when the
// name has none (a name that starts with its only "." has none either).
std::string LowerExtension(std::string_view path);

FileType FileTypeOf(std::string_view path);

// A show the program reads and writes: .shw or .json.
bool IsShowPath(std::string_view path);
// An AVI movie, shown through the movie reader rather than as a still picture.
bool IsMoviePath(std::string_view path);

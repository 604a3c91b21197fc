#pragma once

#include "model/loaded_show.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

class CDoc;

// The show as JSON text, for scripts and other programs:
//   { "format": "kestrel-show", "version": 1, "captions": [...], "scenes": [ELEMENT, ...] }
// Every element carries its fields, keys and children; scenes carry their set inline. What a
// show file can hold, the JSON form holds too: a kind outside the six named ones is written as
// its number, and channels and corners that are not numbers are spelled as strings:
// "Infinity", "-Infinity", "NaN" (the usual quiet NaN) and "NaN(0xFFC00000)" for any other
// NaN, with its 32 bits.
std::optional<std::string> NonNumberSpelling(float value);
std::optional<float> FloatFromSpelling(std::string_view text);

// Writes the show as it goes, holding no copy of the text.
void WriteShowJson(const CDoc& doc, std::ostream& out);
std::string WriteShowJson(const CDoc& doc);

// Reads a JSON show. Keys are put in order the way the program's own key operations would, and
// a scene missing any of its four cameras gets them; anything else that does not fit the model
// is refused with a message naming the field (in `error`), and the result is false. The text is
// read as it comes: the reader never holds a second copy of the document.
bool ReadShowJson(std::string_view text, const CDoc& doc, LoadedShow& show, std::string& error);
bool ReadShowJsonFile(const std::filesystem::path& path, const CDoc& doc, LoadedShow& show,
                      std::string& error);

// The scene at the document's current frame and each element's state there:
//   {"frame", "scene", "stageCamera", "states": [{"label", "kind", "hidden", "hold",
//   "channels"}, ...]}
std::string WriteFrameStatesJson(CDoc& doc);

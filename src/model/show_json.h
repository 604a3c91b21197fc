#pragma once

#include "model/loaded_show.h"

#include <string>
#include <string_view>

class CDoc;

// The show as JSON text, for scripts and other programs:
//   { "format": "kestrel-show", "version": 1, "captions": [...], "scenes": [ELEMENT, ...] }
// Every element carries its fields, keys and children; scenes carry their set inline.

std::string WriteShowJson(const CDoc& doc);

// Reads a JSON show. Keys are put in order the way the program's own key operations would, and
// a scene missing any of its four cameras gets them; anything else that does not fit the model
// is refused with a message naming the field (in `error`), and the result is false.
bool ReadShowJson(std::string_view text, const CDoc& doc, LoadedShow& show, std::string& error);

// The scene at the document's current frame and each element's state there:
//   {"frame", "scene", "stageCamera", "states": [{"label", "kind", "hidden", "hold",
//   "channels"}, ...]}
std::string WriteFrameStatesJson(CDoc& doc);

#pragma once

#include "model/loaded_show.h"

#include <string>
#include <string_view>
#include <vector>

class CDoc;
class Element;

// The .shw file: every element record of the tree in preorder (Root first), then the caption
// section ("%d CAPTIONS\n" and a line per caption), stored text-mode: each LF of that stream is
// CR LF in the file.
inline constexpr uint8_t kShowFileVersion = 3;

std::string ToTextMode(std::string_view logical);
std::string FromTextMode(std::string_view stored);

std::string EncodeShowFile(const Element& root, const std::vector<std::string>& captions);

// Reads versions 1, 2 and 3. A file that ends or is damaged inside the tree keeps the records
// read before (and `truncated` says so, with what is wrong in `error`); a file whose first
// record cannot be read is refused. The stored bytes are taken over (and turned into the
// logical stream where they lie).
// Scenes of versions 1 and 2 get their four cameras, and the scene's keys become the first
// camera's. No file named in the show is opened here.
bool DecodeShowFile(std::string stored, const CDoc& doc, LoadedShow& show, bool& truncated,
                    std::string& error);

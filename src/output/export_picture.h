#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPicture;
class Prompter;

// The picture an exported card or panel shows, read from its file: a still picture as the
// program reads it, or for a movie actor the movie's first frame (the formats exported to play
// no movies). False when it cannot be read; a still picture's reader has told the prompter why
// when `showErrors` asks.
bool ReadExportPicture(const std::string& source, bool movie, bool showErrors, CPicture& picture,
                       Prompter& prompter);

// Rows bottom first become rows top first, as picture files keep them.
std::vector<uint8_t> TopRowFirst(const uint8_t* rows, int width, int height, int bytes);

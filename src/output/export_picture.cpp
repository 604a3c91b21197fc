/*
 * Loads the picture an export draws and flips raw pixel rows from bottom-first to top-first order.
 */
#include "output/export_picture.h"

#include "imaging/movie_reader.h"
#include "imaging/picture.h"

#include <cstring>

bool ReadExportPicture(const std::string& source, bool movie, bool showErrors, CPicture& picture,
                       Prompter& prompter) {
    if (movie)
        return CMovieReader::ReadMovieFrame(source, 0, picture) > 0;
    return picture.Load(source, showErrors, 0, prompter);
}

std::vector<uint8_t> TopRowFirst(const uint8_t* rows, int width, int height, int bytes) {
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(bytes);
    std::vector<uint8_t> out(row * static_cast<size_t>(height));
    // Row y lands at height-1-y: with 3 rows, row 0 goes last and row 2 goes first.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + row * static_cast<size_t>(height - 1 - y),
                    rows + row * static_cast<size_t>(y), row);
    return out;
}

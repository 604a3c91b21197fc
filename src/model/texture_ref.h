#pragma once

#include "model/keyframe.h"

#include <cmath>
#include <cstdint>

// What an actor's or a panel's TextureRef says about its texture slots. One number carries
// three forms: a still picture in one slot (below 1000); a movie whose frame f is in slot
// first + f (1000 + first); and a Skylight picture cut into rows x columns tiles, tile (r, c) in
// slot first + r x columns + c (first + 1000 x (rows - 1) + 10000 x (columns - 1)). A movie and a
// two-row tiling look alike: Skylight mode decides which is meant.
struct TextureRefParts {
    int first = 0;
    int rows = 1;
    int columns = 1;

    static constexpr int32_t kMovie = 1000;

    static constexpr int32_t Still(int slot) { return slot; }
    static constexpr int32_t Movie(int first) { return kMovie + first; }
    static constexpr int32_t Tiles(int first, int rows, int columns) {
        return first + 1000 * (rows - 1) + 10000 * (columns - 1);
    }
    static constexpr bool IsMovie(int32_t ref) { return ref >= kMovie; }
    // The slot every bind starts from, whichever the form.
    static constexpr int FirstSlot(int32_t ref) { return ref % 1000; }
    static constexpr TextureRefParts OfTiles(int32_t ref) {
        return {ref % 1000, (ref % 10000) / 1000 + 1, ref / 10000 + 1};
    }
    constexpr int TileSlot(int row, int column) const { return first + row * columns + column; }
};

// The frame a movie actor shows: its ActionFrame rounded half up.
inline int MovieFrameOf(const KeyFrame& state) {
    return static_cast<int>(std::floor(state[ActionFrame] + 0.5));
}

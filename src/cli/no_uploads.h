#pragma once

#include "imaging/textures.h"

// Where pictures go when a verb needs what loading them does to the show (an actor's card takes
// its picture's shape) and no display: nowhere.
class NoUploads : public TextureUploader {
public:
    // The software renderer's largest texture, which `render` draws with.
    int MaxTextureSize() const override { return 16384; }
    void Upload(int, int, int, const uint8_t*, bool, bool) override {}
    void Delete(int) override {}
};

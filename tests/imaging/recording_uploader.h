/*
 * Stands in for a display's TextureUploader by keeping, for each slot, the last upload's size and
 * RGBA bytes together with a count of uploads. Uploading again to a slot overwrites it, and Delete
 * erases the slot. A test can lower maximum, which MaxTextureSize reports, to make pictures too
 * large.
 */
#pragma once

#include "imaging/textures.h"

#include <map>
#include <vector>

// Keeps each upload by slot instead of sending it to a display.
class RecordingUploader : public TextureUploader {
public:
    struct Texture {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        int uploads = 0;
        const uint8_t* At(int x, int y) const {
            return &rgba[(static_cast<size_t>(y) * width + x) * 4];
        }
    };
    std::map<int, Texture> textures;
    int maximum = 1024;

    int MaxTextureSize() const override { return maximum; }
    void Upload(int slot, int width, int height, const uint8_t* rgba, bool, bool) override {
        Texture& texture = textures[slot];
        texture.width = width;
        texture.height = height;
        texture.rgba.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
        ++texture.uploads;
    }
    void Delete(int slot) override { textures.erase(slot); }
};

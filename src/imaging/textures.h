#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CDoc;
class CPicture;
class Element;
struct Panel;

// Where a prepared texture goes: the monitor uploads it into the OpenGL texture named by the
// slot. Tools without a monitor record what would have been uploaded.
class TextureUploader {
public:
    virtual ~TextureUploader() = default;
    virtual int MaxTextureSize() const = 0;
    // `rgba` holds width x height pixels, row 0 at the bottom of the picture.
    virtual void Upload(int slot, int width, int height, const uint8_t* rgba, bool filtering,
                        bool mipMapped) = 0;
    virtual void Delete(int slot) = 0;
};

// Red, green, blue and alpha for a texture of tw x th from the picture's bottom-left corner
// (cropped or padded with black); pixels whose top four bits match the key colour's on every
// channel are transparent. A key of -1 keys nothing, and a 32-bit picture then keeps its alpha.
void ConvertToRGBA(const CPicture& picture, int tw, int th, uint8_t* out, int32_t keyColor);

// Softens keyed edges in place: a transparent pixel beside an opaque one takes its colour, and
// the edge becomes half transparent, so that filtering does not bleed the key colour in.
void FeatherEdges(int width, int height, uint8_t* rgba);

// A picture made into a texture as the monitor makes it: sides the powers of two not above the
// picture's (or, with `roundUp`, not below), at most `maximum`; the picture from its bottom-left
// corner, keyed, and feathered when `feather` asks (never a picture with alpha of its own).
// Rows bottom first.
struct PreparedTexture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
PreparedTexture PrepareTexture(const CPicture& picture, bool roundUp, int maximum, int32_t keyColor,
                               bool feather);

// The 257 texture slots. Pictures share a slot by name (a path, a tile's "path%d", a movie
// frame's "path%d" with "~" in front until it is uploaded); slot 256 takes every new picture
// once the other 256 are used.
class Textures {
public:
    static constexpr int kSlots = 257;
    static constexpr int kOverflowSlot = 256;
    static constexpr int kMovieSlotLimit = 254;

    Textures(const CDoc& doc, TextureUploader& uploader);

    // Makes the texture of an actor (found by its FilePath) or a panel (by its PicturePath) and
    // stores the slot in its TextureRef. An actor's Aspect, ImageWidth and first key's size
    // follow the texture.
    void MakeTexture(Element* actor, Panel* panel, const CPicture& picture);
    // Uploads a movie frame into the slot reserved for it, which then counts as read.
    void MakeMovieFrameTexture(int slot, const CPicture& picture, int32_t keyColor);
    // Names one slot per frame ("~path%d") and returns the first; a movie already in the table
    // gets its own slots back, to be read again.
    int ReserveMovieSlots(const std::string& path, int frames);
    void DeleteTextures(int first, int end);

    const std::string& TextureName(int slot) const { return names_[static_cast<size_t>(slot)]; }
    int TextureCount() const { return count_; }
    int MaxTextureSize() const { return uploader_.MaxTextureSize(); }

private:
    int SlotFor(const std::string& name);
    // Prepares the picture (rounding its sides up with `roundUp`) and uploads it into the slot.
    PreparedTexture Upload(int slot, const CPicture& picture, bool roundUp, int32_t keyColor);

    const CDoc& doc_;
    TextureUploader& uploader_;
    std::array<std::string, kSlots> names_;
    int count_ = 0;
};

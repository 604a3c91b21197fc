#include "imaging/textures.h"

#include "imaging/picture.h"
#include "model/doc.h"
#include "model/texture_ref.h"

#include <algorithm>
#include <bit>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstring>
#include <vector>

namespace {

// Red, green, blue in memory order from a blue-green-red value read as a little-endian word.
uint32_t RgbFromBgr(uint32_t bgr) {
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// Blue-green-red values of four 24-bit pixels from their twelve bytes.
void FourPixelsFrom24(const uint8_t* row, uint32_t (&bgr)[4]) {
    uint32_t w[3];
    std::memcpy(w, row, 12);
    bgr[0] = w[0] & 0x00FFFFFFu;
    bgr[1] = (w[0] >> 24) | ((w[1] & 0xFFFFu) << 8);
    bgr[2] = (w[1] >> 16) | ((w[2] & 0xFFu) << 16);
    bgr[3] = w[2] >> 8;
}

#if defined(__x86_64__)
// Four 24-bit pixels at a time with one byte shuffle, on processors that have it; returns how
// many pixels it did. Each load takes 16 bytes for 12: the block's row padding and slack allow
// the 4 bytes read past the last pixel.
__attribute__((target("ssse3"))) int ConvertRow24Shuffled(const uint8_t* row, int present,
                                                          uint8_t* out, uint32_t keyMask,
                                                          uint32_t keyValue) {
    const __m128i toRgb0 = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i mask = _mm_set1_epi32(static_cast<int>(keyMask));
    const __m128i value = _mm_set1_epi32(static_cast<int>(keyValue));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 4 <= present; x += 4) {
        const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * 3));
        const __m128i rgb = _mm_shuffle_epi8(bgr, toRgb0);
        const __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(rgb, mask), value);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4),
                         _mm_or_si128(rgb, _mm_andnot_si128(keyed, opaque)));
    }
    return x;
}
#endif

// One texture row from a row of 24- or 32-bit picture pixels: `present` of them exist, the
// rest of the row is black. Pixels go four at a time, which the compiler keeps in registers.
template <int Bytes>
void ConvertTrueColourRow(const uint8_t* row, int present, int tw, uint8_t* out, bool keying,
                          uint32_t keyBandsBgr, bool ownAlpha) {
    const uint32_t keyMask = keying ? 0x00F0F0F0u : 0;
    const uint32_t keyValue = keying ? keyBandsBgr : 1; // 1 never matches a masked value
    auto pixel = [&](uint32_t word) {
        const uint32_t bgr = word & 0x00FFFFFFu;
        uint32_t alpha = (bgr & keyMask) == keyValue ? 0 : 0xFF000000u;
        if (Bytes == 4 && ownAlpha)
            alpha = word & 0xFF000000u;
        return RgbFromBgr(bgr) | alpha;
    };
    int x = 0;
#if defined(__x86_64__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (Bytes == 3 && shuffles) {
        // Key bands compared in red-green-blue order, as the shuffle leaves the pixels.
        x = ConvertRow24Shuffled(row, present, out, keyMask, keying ? RgbFromBgr(keyValue) : 1);
        row += x * Bytes;
        out += x * 4;
    }
#endif
    for (; x + 4 <= present; x += 4, row += 4 * Bytes, out += 16) {
        uint32_t words[4];
        if constexpr (Bytes == 3)
            FourPixelsFrom24(row, words);
        else
            std::memcpy(words, row, 16);
        for (uint32_t& word : words)
            word = pixel(word);
        std::memcpy(out, words, 16);
    }
    // The last few: a 24-bit pixel is read as a word, which the block's slack allows.
    for (; x < present; ++x, row += Bytes, out += 4) {
        uint32_t word;
        std::memcpy(&word, row, 4);
        word = pixel(word);
        std::memcpy(out, &word, 4);
    }
    const uint32_t padding = (0 & keyMask) == keyValue ? 0 : (ownAlpha ? 0 : 0xFF000000u);
    for (; x < tw; ++x, out += 4)
        std::memcpy(out, &padding, 4);
}

void ConvertOtherRow(const CPicture& picture, const uint8_t* row, int present, int tw, uint8_t* out,
                     bool keying, uint32_t keyBands) {
    for (int x = 0; x < tw; ++x, out += 4) {
        const PixelBGRA p = x < present ? PixelAt(picture, row, x) : PixelBGRA{};
        const uint32_t colour = p.red | (uint32_t{p.green} << 8) | (uint32_t{p.blue} << 16);
        out[0] = p.red;
        out[1] = p.green;
        out[2] = p.blue;
        out[3] = keying && (colour & 0x00F0F0F0u) == keyBands ? 0 : 255;
    }
}

} // namespace

void ConvertToRGBA(const CPicture& picture, int tw, int th, uint8_t* out, int32_t keyColor) {
    static_assert(std::endian::native == std::endian::little, "pixels are stored little-endian");
    const bool keying = keyColor != -1;
    // The top four bits of each channel of the 0x00BBGGRR key, for comparing with colours as
    // read (red, green, blue in memory order) and as stored in 24- and 32-bit rows (blue first).
    const uint32_t keyBands = static_cast<uint32_t>(keyColor) & 0x00F0F0F0u;
    const uint32_t keyBandsBgr = RgbFromBgr(keyBands);
    const bool ownAlpha = picture.BitCount() == 32 && !keying;
    const int columns = std::min(tw, picture.Width());
    for (int y = 0; y < th; ++y) {
        uint8_t* line = out + static_cast<size_t>(y) * static_cast<size_t>(tw) * 4;
        // Beyond the picture the texture is black (and keyed when the key is black).
        const uint8_t* row = y < picture.Height() ? picture.Row(y) : nullptr;
        const int present = row ? columns : 0;
        switch (picture.BitCount()) {
        case 24:
            ConvertTrueColourRow<3>(row, present, tw, line, keying, keyBandsBgr, ownAlpha);
            break;
        case 32:
            ConvertTrueColourRow<4>(row, present, tw, line, keying, keyBandsBgr, ownAlpha);
            break;
        default:
            ConvertOtherRow(picture, row, present, tw, line, keying, keyBands);
            break;
        }
    }
}

namespace {

// Whether four pixels from `a` have the same alphas as four from `b`: runs of alike pixels are
// passed over four at a time.
bool SameAlphas(const uint8_t* a, const uint8_t* b) {
    uint64_t x[2], y[2];
    std::memcpy(x, a, 16);
    std::memcpy(y, b, 16);
    return (((x[0] ^ y[0]) | (x[1] ^ y[1])) & 0xFF000000FF000000ull) == 0;
}

} // namespace

void FeatherEdges(int width, int height, uint8_t* rgba) {
    auto at = [&](int x, int y) {
        return rgba +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    };
    for (int y = 1; y <= height - 2; ++y) {
        uint8_t* p = at(1, y);
        for (int x = 1; x <= width - 2; ++x, p += 4) {
            // Pixels x to x+3 alike with x+1 to x+4: nothing to do for the four of them.
            if (x + 4 <= width - 2 && SameAlphas(p, p + 4)) {
                x += 3;
                p += 12;
                continue;
            }
            uint8_t* q = p + 4;
            if (p[3] == q[3])
                continue;
            if (p[3] == 0) {
                std::copy(q, q + 3, p);
                q[3] = 127;
            } else if (p[3] == 255) {
                std::copy(p, p + 3, q);
                q[3] = 0;
                p[3] = 127;
            }
        }
    }
    // Each column is walked from the top down to row 2; columns do not touch one another, so
    // the walk goes row by row, which reads memory in order.
    for (int y = height - 2; y >= 2; --y) {
        uint8_t* p = at(1, y);
        uint8_t* below = at(1, y - 1);
        for (int x = 1; x <= width - 2; ++x, p += 4, below += 4) {
            if (x + 3 <= width - 2 && SameAlphas(p, below)) {
                x += 3;
                p += 12;
                below += 12;
                continue;
            }
            if (p[3] != 0 || below[3] == 0)
                continue;
            std::copy(below, below + 3, p);
            below[3] = 127;
        }
    }
}

Textures::Textures(const CDoc& doc, TextureUploader& uploader) : doc_(doc), uploader_(uploader) {}

int Textures::SlotFor(const std::string& name) {
    // Slot 256 is never looked up: it holds whichever new picture came last.
    for (int i = 0; i < std::min(count_, kOverflowSlot); ++i)
        if (names_[static_cast<size_t>(i)] == name)
            return i;
    const int slot = count_;
    names_[static_cast<size_t>(slot)] = name;
    count_ = std::min(count_ + 1, kOverflowSlot);
    return slot;
}

namespace {

// Power-of-two sides for a picture: the largest not above its size, or with `roundUp` the
// smallest not below; never above `maximum`.
int TextureSide(int side, bool roundUp, int maximum) {
    int texture = 2;
    while (texture < side && 2 * texture <= side)
        texture *= 2;
    if (roundUp && texture < side)
        texture *= 2;
    return std::min(texture, maximum);
}

} // namespace

PreparedTexture PrepareTexture(const CPicture& picture, bool roundUp, int maximum, int32_t keyColor,
                               bool feather) {
    PreparedTexture texture;
    texture.width = TextureSide(picture.Width(), roundUp, maximum);
    texture.height = TextureSide(picture.Height(), roundUp, maximum);
    texture.rgba.resize(static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) *
                        4);
    ConvertToRGBA(picture, texture.width, texture.height, texture.rgba.data(), keyColor);
    if (feather && picture.BitCount() < 32)
        FeatherEdges(texture.width, texture.height, texture.rgba.data());
    return texture;
}

void Textures::MakeTexture(Element* actor, Panel* panel, const CPicture& picture) {
    int32_t key = -1;
    std::string name;
    if (actor) {
        key = actor->KeyColor;
        name = actor->FilePath();
    } else if (panel) {
        key = panel->KeyColor;
        name = panel->PicturePath;
    }
    const int slot = SlotFor(name);
    // Panels, and every picture in Skylight mode, round up rather than down.
    const PreparedTexture texture = Upload(slot, picture, doc_.RostrumMode || !actor, key);
    if (actor) {
        const int tw = texture.width, th = texture.height;
        actor->Aspect = static_cast<float>(static_cast<double>(th) / tw);
        KeyFrame first;
        if (actor->GetKey(0, first)) {
            if (doc_.RostrumMode)
                first[Width] = static_cast<float>(tw);
            first[Height] = actor->Aspect * first[Width];
            actor->SetKey(0, first);
        }
        actor->ImageWidth = static_cast<int16_t>(std::min(picture.Width(), 32767));
        actor->TextureRef = TextureRefParts::Still(slot);
    } else if (panel) {
        panel->TextureRef = static_cast<int16_t>(slot);
    }
}

void Textures::MakeMovieFrameTexture(int slot, const CPicture& picture, int32_t keyColor) {
    std::string& name = names_[static_cast<size_t>(slot)];
    if (!name.empty() && name.front() == '~')
        name.erase(0, 1);
    Upload(slot, picture, false, keyColor);
}

PreparedTexture Textures::Upload(int slot, const CPicture& picture, bool roundUp,
                                 int32_t keyColor) {
    PreparedTexture texture =
        PrepareTexture(picture, roundUp, uploader_.MaxTextureSize(), keyColor, doc_.FeatherActors);
    uploader_.Upload(slot, texture.width, texture.height, texture.rgba.data(), doc_.Filtering,
                     doc_.MipMapped);
    return texture;
}

int Textures::ReserveMovieSlots(const std::string& path, int frames) {
    // The same movie already in the table: its frames are found by name wherever they start,
    // and are marked to be read again when next shown.
    auto frameName = [&](int f) { return path + std::to_string(f); };
    for (int first = 0; first < count_; ++first) {
        const std::string& name = names_[static_cast<size_t>(first)];
        if (name != frameName(0) && name != "~" + frameName(0))
            continue;
        for (int f = 0; f < frames && first + f < count_; ++f) {
            std::string& slot = names_[static_cast<size_t>(first + f)];
            if (slot == frameName(f))
                slot = "~" + slot;
        }
        return first;
    }
    const int first = count_;
    for (int f = 0; f < frames && count_ < kMovieSlotLimit; ++f)
        names_[static_cast<size_t>(count_++)] = "~" + frameName(f);
    return first;
}

void Textures::DeleteTextures(int first, int end) {
    first = std::clamp(first, 0, kOverflowSlot);
    end = std::clamp(end, 0, kOverflowSlot);
    for (int slot = first; slot < end; ++slot) {
        names_[static_cast<size_t>(slot)].clear();
        uploader_.Delete(slot);
    }
    if (first == 0 && end == kOverflowSlot)
        count_ = 0;
}

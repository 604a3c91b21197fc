#pragma once

#include "model/element.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Prompter;
class QPainter;
class QRect;

// The in-memory picture: a device-independent bitmap (an info header, a palette for 8 bits and
// bottom-up pixel rows padded to four bytes) and the size of its content, which is smaller than
// the bitmap when a loader padded it. 8-bit pixels index the palette, 16-bit are 5-5-5, 24-bit
// blue-green-red, 32-bit blue-green-red-alpha.
class CPicture : public ElementPicture {
public:
    // The widest and tallest picture the program holds: its rows go through a 4096-pixel
    // buffer. Larger picture files are read scaled down to it.
    static constexpr int kMaxReadSide = 4096;
    // The largest bitmap Create makes (a padded or tiled picture may exceed what is read).
    static constexpr int kMaxSide = 8192;

    enum Format { Bitmap = 0, Targa = 1 };

    CPicture(); // 16 x 16 at 8 bits

    bool Create(int width, int height, int bits);
    // Reads a picture file: Targa (and bitmaps named .tga) with the program's own reader, the
    // other formats through the image library, scaled down when larger than kMaxReadSide. `roundTo`
    // pads the stored size (see RoundedSize).
    bool Load(const std::string& path, bool showErrors, int roundTo, Prompter& prompter);
    // Whether the last Load that failed told the user why; the image library's road fails
    // without a word unless the picture was too large.
    bool ToldWhy() const { return toldWhy_; }
    // Parses a bitmap or Targa stream.
    bool Read(std::string_view data, int roundTo, Prompter& prompter);
    bool Save(const std::string& path, Format format, Prompter& prompter) const;
    // A bitmap or Targa stream of the picture.
    std::string Write(Format format) const;
    // Stretches the whole picture, or a part of it, into a rectangle.
    void Draw(QPainter& painter, const QRect& target) const;
    void Draw(QPainter& painter, const QRect& target, const QRect& source) const;

    bool GetRow(int row, uint8_t* destination, size_t limit) const;
    bool SetRow(int row, const uint8_t* source);
    // A rectangle in top-down rows, cut into `target`; parts outside the picture are zero.
    bool CopyRect(CPicture& target, int left, int top, int right, int bottom) const;
    bool ResampleInto(CPicture& target) const;
    bool FlipVertical();
    bool MergeAlpha(const CPicture& alpha);
    bool SwapRedBlue();
    bool ConvertTo8Bit(CPicture& target, bool grey) const;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int BitCount() const { return bits_; }
    int Stride() const { return stride_; }
    uint8_t* Row(int row) { return pixels_.data() + static_cast<size_t>(row) * stride_; }
    const uint8_t* Row(int row) const {
        return pixels_.data() + static_cast<size_t>(row) * stride_;
    }
    uint8_t* Pixels() { return pixels_.data(); }
    const uint8_t* Pixels() const { return pixels_.data(); }
    // 4-byte blue, green, red, reserved entries.
    std::vector<uint8_t>& Palette() { return palette_; }
    const std::vector<uint8_t>& Palette() const { return palette_; }

    // The stored size for content of `size` pixels: 0 keeps it; 2 takes the power of two at or
    // above it (from 2); any other n the multiple of n at or above it (from n).
    static int RoundedSize(int size, int roundTo);

    uint16_t Reserved1 = 0;
    uint16_t Reserved2 = 0;
    uint16_t ImageWidth = 0;
    uint16_t ImageHeight = 0;

private:
    bool ReadBitmap(std::string_view data, Prompter& prompter);
    bool ReadTarga(std::string_view data, int roundTo, Prompter& prompter);
    bool LoadWithImageLibrary(const std::string& path, const char* format, int roundTo,
                              Prompter& prompter);

    bool toldWhy_ = false;
    int width_ = 0;
    int height_ = 0;
    int bits_ = 0;
    int stride_ = 0;
    std::vector<uint8_t> palette_;
    std::vector<uint8_t> pixels_;
};

// One pixel as blue, green, red and alpha, decoded from any bit depth the picture holds.
struct PixelBGRA {
    uint8_t blue = 0, green = 0, red = 0, alpha = 0;
};
PixelBGRA PixelAt(const CPicture& picture, const uint8_t* row, int x);

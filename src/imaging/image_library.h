#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The image library the program hands JPEG, GIF, bitmap, PNG, TIFF, PCX and WMF files to
// (GraphicsMagick). Decoding gives the picture's rows top row first, packed, in red, green, blue
// order, and alpha after them where the file has an alpha channel (a PNG, TIFF or GIF cut-out). The
// library runs with limits on size and memory, so that a hostile file fails instead of exhausting
// the machine; a picture's size can be read from its header before it is decoded.

struct ImageSize {
    int width = 0;
    int height = 0;
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 3; // 3 red, green, blue; 4 with alpha
    std::vector<uint8_t> pixels;
};

// `format` is the decoder to use ("JPEG", "GIF", "BMP", "PNG", "TIFF", "PCX", "WMF"), chosen
// from the file name, never from what the file says it is. A picture larger than
// kImageLibraryMaxSide on a side, up to kLargestPictureFileSide, comes out scaled down to fit,
// keeping its shape; PNG and JPEG are decoded at the smaller size, so that memory follows the
// picture made rather than the file.
std::optional<DecodedImage> DecodeImage(const std::string& path, const char* format);
// The size the file's header gives, without decoding the picture; none when the header cannot
// be read. A picture over the library's limits reports a size above them.
std::optional<ImageSize> PingImage(const std::string& path, const char* format);

// The bytes of a PNG or JPEG (quality 80) file of a picture given top row first: red, green,
// blue, alpha for PNG; red, green, blue for JPEG. Nothing when the library cannot encode it.
// Callers write the bytes as a whole, so a failed write never leaves half a picture.
std::optional<std::string> EncodePngRgba(const uint8_t* rgba, int width, int height);
std::optional<std::string> EncodeJpegRgb(const uint8_t* rgb, int width, int height);

// The most pixels on a side of a decoded picture: the largest texture the program makes.
inline constexpr int kImageLibraryMaxSide = 4096;
// The most pixels on a side of a picture file the program reads (scaled down); larger ones are
// refused.
inline constexpr int kLargestPictureFileSide = 16384;

// A size scaled down, keeping its shape, until no side is above `side`.
ImageSize FitWithin(ImageSize size, int side);

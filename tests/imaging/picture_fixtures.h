#pragma once

#include "imaging/picture.h"

#include <Magick++.h>

#include <cstdint>
#include <string>
#include <vector>

// Pictures drawn for the tests and written with the image library itself, so that reading them
// back can be compared with what was drawn.

// Eight colours in 8 x 8 blocks: few enough for GIF's palette, and on JPEG's own blocks.
inline std::vector<uint8_t> TestPattern(int width, int height) {
    static const uint8_t kColours[8][3] = {{255, 0, 0},     {0, 255, 0},   {0, 0, 255},
                                           {255, 255, 0},   {0, 255, 255}, {255, 0, 255},
                                           {255, 255, 255}, {32, 64, 96}};
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
                    kColours[(x / 8 + y / 8) % 8][c];
    return rgb;
}

inline void WriteWithImageLibrary(const std::string& path, const std::string& format, int width,
                                  int height, const std::vector<uint8_t>& rgb) {
    Magick::InitializeMagick(nullptr);
    Magick::Image image(static_cast<unsigned>(width), static_cast<unsigned>(height), "RGB",
                        Magick::CharPixel, rgb.data());
    image.write(format + ":" + path);
}

// The top-down RGB of a loaded picture's content (its DIB rows are bottom-up, blue first).
inline std::vector<uint8_t> ContentRgb(const CPicture& picture, bool contentAtTop) {
    const int w = picture.ImageWidth, h = picture.ImageHeight;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const int row = contentAtTop ? picture.Height() - 1 - y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const PixelBGRA p = PixelAt(picture, picture.Row(row), x);
            uint8_t* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            out[0] = p.red;
            out[1] = p.green;
            out[2] = p.blue;
        }
    }
    return rgb;
}

inline double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double total = 0;
    for (size_t i = 0; i < a.size(); ++i)
        total += std::abs(int{a[i]} - int{b[i]});
    return total / static_cast<double>(a.size());
}

// A Targa file made byte by byte: uncompressed, bottom-up rows, blue-green-red(-alpha).
inline std::string TargaBytes(int width, int height, int bits, int type = 2,
                              const std::vector<uint8_t>& pixels = {}) {
    std::string bytes(18, '\0');
    bytes[2] = static_cast<char>(type);
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = static_cast<char>(bits);
    if (pixels.empty())
        bytes.append(static_cast<size_t>(width) * height * bits / 8, '\x40');
    else
        bytes.append(pixels.begin(), pixels.end());
    return bytes;
}

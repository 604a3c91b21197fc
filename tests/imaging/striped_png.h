#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// A PNG of any size, written a row at a time, so that a picture far larger than a test may hold
// in memory costs a few megabytes of file: the left half red, the right half green, 8-bit RGB.
inline bool WriteStripedPng(const std::string& path, int width, int height) {
    std::ofstream file(path, std::ios::binary);
    auto u32 = [](uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        const auto crc =
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        file << u32(static_cast<uint32_t>(data.size())) << body << u32(static_cast<uint32_t>(crc));
    };
    file << "\x89PNG\r\n\x1a\n";
    chunk("IHDR", u32(static_cast<uint32_t>(width)) + u32(static_cast<uint32_t>(height)) +
                      std::string{8, 2, 0, 0, 0});
    std::vector<Bytef> row(1 + static_cast<size_t>(width) * 3, 0); // filter byte 0, then pixels
    for (int x = 0; x < width; ++x)
        row[1 + static_cast<size_t>(x) * 3 + (x < width / 2 ? 0 : 1)] = 255;
    z_stream stream{};
    deflateInit(&stream, 1);
    std::vector<Bytef> packed(1 << 20);
    for (int y = 0; y < height; ++y) {
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do { // until the row is taken in, and at the end until the stream is finished
            stream.next_out = packed.data();
            stream.avail_out = static_cast<uInt>(packed.size());
            deflate(&stream, flush);
            const size_t made = packed.size() - stream.avail_out;
            if (made > 0)
                chunk("IDAT", std::string(reinterpret_cast<const char*>(packed.data()), made));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IEND", "");
    return static_cast<bool>(file);
}

#pragma once

#include <cstdint>
#include <string>

// RIFF/WAVE files built byte by byte, so a test can say exactly what a file holds.
namespace wave {

inline std::string U16(uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

inline std::string U32(uint32_t value) {
    return U16(value & 0xFFFF) + U16(value >> 16);
}

inline std::string Chunk(const std::string& id, const std::string& body, uint32_t statedSize) {
    return id + U32(statedSize) + body;
}

inline std::string Chunk(const std::string& id, const std::string& body) {
    return Chunk(id, body, static_cast<uint32_t>(body.size()));
}

// A format body: tag, channels, rate, byte rate, block align and bits per sample.
inline std::string Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t blockAlign = static_cast<uint16_t>(channels * (bits / 8));
    return U16(tag) + U16(channels) + U32(rate) + U32(rate * blockAlign) + U16(blockAlign) +
           U16(bits);
}

// WAVE_FORMAT_EXTENSIBLE with a PCM (1) or float (3) sub-format.
inline std::string ExtensibleFormat(uint16_t subTag, uint16_t channels, uint32_t rate,
                                    uint16_t bits) {
    return Format(0xFFFE, channels, rate, bits) + U16(22) + U16(bits) + U32(0x3) + U16(subTag) +
           std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}

inline std::string Riff(const std::string& chunks, const std::string& form = "WAVE") {
    return "RIFF" + U32(static_cast<uint32_t>(chunks.size() + 4)) + form + chunks;
}

// Sound bytes that differ from their neighbours, so a shifted or dropped byte shows.
inline std::string Samples(size_t count) {
    std::string bytes(count, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

inline std::string PcmFile(uint16_t channels, uint32_t rate, uint16_t bits, size_t dataBytes) {
    return Riff(Chunk("fmt ", Format(1, channels, rate, bits)) + Chunk("data", Samples(dataBytes)));
}

} // namespace wave

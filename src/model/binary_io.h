#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Little-endian records written and read field by field, never by copying structs.

// The `count` (1, 2 or 4) low bytes of a value as a little-endian field at `at`, and back; the
// caller has made sure the bytes are there.
inline void StoreLe(char* at, uint32_t v, int count) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &v, static_cast<size_t>(count));
    } else {
        for (int i = 0; i < count; ++i)
            at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}
inline uint32_t LoadLe(const char* at, int count) {
    uint32_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, at, static_cast<size_t>(count));
    } else {
        for (int i = 0; i < count; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    }
    return v;
}
inline void StoreF32(char* at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    StoreLe(at, bits, 4);
}
inline float LoadF32(const char* at) {
    const uint32_t bits = LoadLe(at, 4);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

class ByteWriter {
public:
    void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void I16(int16_t v) { Le(static_cast<uint16_t>(v), 2); }
    void U16(uint16_t v) { Le(v, 2); }
    void I32(int32_t v) { Le(static_cast<uint32_t>(v), 4); }
    void U32(uint32_t v) { Le(v, 4); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Le(bits, 4);
    }
    // A zero-terminated text in a fixed field of `size` bytes; the caller has checked it fits.
    void FixedText(std::string_view text, size_t size) {
        const size_t n = std::min(text.size(), size - 1);
        bytes_.append(text.substr(0, n));
        bytes_.append(size - n, '\0');
    }
    void Raw(std::string_view text) { bytes_.append(text); }

    const std::string& Bytes() const { return bytes_; }
    std::string& Bytes() { return bytes_; }

private:
    void Le(uint32_t v, int count) {
        char le[4];
        StoreLe(le, v, count);
        bytes_.append(le, static_cast<size_t>(count));
    }
    std::string bytes_;
};

// Reads from a byte range; any read past the end fails and leaves the reader failed.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    bool U8(uint8_t& v) {
        uint32_t x;
        if (!Le(x, 1))
            return false;
        v = static_cast<uint8_t>(x);
        return true;
    }
    bool I16(int16_t& v) {
        uint32_t x;
        if (!Le(x, 2))
            return false;
        v = static_cast<int16_t>(static_cast<uint16_t>(x));
        return true;
    }
    bool U16(uint16_t& v) {
        uint32_t x;
        if (!Le(x, 2))
            return false;
        v = static_cast<uint16_t>(x);
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t x;
        if (!Le(x, 4))
            return false;
        v = static_cast<int32_t>(x);
        return true;
    }
    bool U32(uint32_t& v) { return Le(v, 4); }
    bool F32(float& v) {
        uint32_t bits;
        if (!Le(bits, 4))
            return false;
        std::memcpy(&v, &bits, 4);
        return true;
    }
    // The bytes of a fixed field up to its first zero.
    bool FixedText(std::string& text, size_t size) {
        std::string_view field;
        if (!Raw(field, size))
            return false;
        text = std::string(field.substr(0, field.find('\0')));
        return true;
    }
    bool Raw(std::string_view& out, size_t size) {
        if (bytes_.size() - pos_ < size)
            return Fail();
        out = bytes_.substr(pos_, size);
        pos_ += size;
        return true;
    }

    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }
    std::string_view Rest() const { return bytes_.substr(pos_); }

private:
    bool Le(uint32_t& v, int count) {
        if (bytes_.size() - pos_ < static_cast<size_t>(count))
            return Fail();
        v = LoadLe(bytes_.data() + pos_, count);
        pos_ += static_cast<size_t>(count);
        return true;
    }
    bool Fail() {
        pos_ = bytes_.size();
        return false;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
};

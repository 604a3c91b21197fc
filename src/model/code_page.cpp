#include "model/code_page.h"

#include "model/text.h"

#include <cstdint>

namespace {

// Windows-1252 0x80-0x9F; 0 marks the five bytes the code page leaves undefined, which are
// taken as the Latin-1 control of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The Windows-1252 byte of a character, or 0 when it has none (zero itself is never stored).
unsigned char Windows1252Byte(char32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    // 0x80-0x9F stand for themselves only where the code page leaves the byte undefined.
    if (c > 0xFF || (c < 0xA0 && kHighControls[c - 0x80] != 0))
        return 0;
    return static_cast<unsigned char>(c);
}

// The character starting at `i` of UTF-8 text, moving `i` past it.
char32_t NextCharacter(std::string_view text, size_t& i) {
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80)
        return c;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t value = c & (0x3F >> extra);
    for (int k = 0; k < extra && i < text.size(); ++k)
        value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return value;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(extra) >= bytes.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[extra] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::string TextFromFile(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        char32_t value = c;
        if (c >= 0x80 && c < 0xA0 && kHighControls[c - 0x80] != 0)
            value = kHighControls[c - 0x80];
        AppendUtf8(out, value);
    }
    return out;
}

std::string TextForFile(std::string_view text) {
    if (!IsValidUtf8(text))
        return std::string(text);
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCharacter(text, i);
        const unsigned char byte = Windows1252Byte(c);
        if (byte == 0 && c != 0)
            return std::string(text);
        bytes += static_cast<char>(byte);
    }
    // Plain ASCII is the same either way; other bytes that happen to be valid UTF-8 would read
    // back as different characters, so those names stay UTF-8.
    return bytes == text || !IsValidUtf8(bytes) ? bytes : std::string(text);
}

std::string FieldText(std::string_view text, size_t fieldBytes) {
    const size_t room = fieldBytes - 1;
    std::string stored = TextForFile(text);
    if (stored.size() <= room)
        return stored;
    // As many whole characters as the field holds: one byte each in Windows-1252, else the
    // UTF-8 bytes that fit.
    stored = TextForFile(CutCharacters(text, room));
    return stored.size() <= room ? stored : TextForFile(CutText(text, room));
}

/*
 * Holds two iconv handles for one code page: one converts to UTF-16LE for Decode, and one converts
 * from UTF-32LE for SingleByte. The constructor tries the requested page and then Windows-1252.
 * Each call resets its handle's shift state first, so no state carries over from an earlier call.
 */
#include "script/code_page_codec.h"

#include <cerrno>
#include <string>

namespace {

constexpr int kWindowsLatin1 = 1252;
// These are the values iconv_open and iconv return on failure.
const iconv_t kNotOpen = reinterpret_cast<iconv_t>(-1);
constexpr size_t kFailed = static_cast<size_t>(-1);

// iconv's name for a Windows code page number.
std::string IconvName(int codePage) {
    switch (codePage) {
    // Two page numbers have names other than "CP" followed by the number, the form used for every
    // other page.
    case 10000:
        return "MACINTOSH";
    case 65001:
        return "UTF-8";
    default:
        return "CP" + std::to_string(codePage);
    }
}

} // namespace

CodePageCodec::CodePageCodec(int codePage) {
    if (!Open(codePage))
        Open(kWindowsLatin1);
}

CodePageCodec::~CodePageCodec() {
    iconv_close(toUnicode_);
    iconv_close(fromUnicode_);
}

bool CodePageCodec::Open(int codePage) {
    const std::string name = IconvName(codePage);
    toUnicode_ = iconv_open("UTF-16LE", name.c_str());
    fromUnicode_ = iconv_open(name.c_str(), "UTF-32LE");
    if (toUnicode_ != kNotOpen && fromUnicode_ != kNotOpen)
        return true;
    if (toUnicode_ != kNotOpen)
        iconv_close(toUnicode_);
    if (fromUnicode_ != kNotOpen)
        iconv_close(fromUnicode_);
    return false;
}

QString CodePageCodec::Decode(std::string_view bytes) {
    QString text;
    // No code page makes more than two UTF-16 units of one byte.
    std::u16string out(bytes.size() * 2 + 4, u'\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    iconv(toUnicode_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        char* outAt = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size() * sizeof(char16_t);
        const size_t done = iconv(toUnicode_, &in, &inLeft, &outAt, &outLeft);
        const auto made = (out.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t);
        text += QStringView(out.data(), static_cast<qsizetype>(made));
        // On any failure other than a full buffer, the byte that stopped iconv is kept as the
        // Latin-1 character of the same value. It is skipped and the state is reset, so decoding
        // resumes right after it.
        if (done == kFailed && errno != E2BIG && inLeft > 0) {
            text += QChar(static_cast<unsigned char>(*in));
            ++in;
            --inLeft;
            iconv(toUnicode_, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return text;
}

std::optional<unsigned char> CodePageCodec::SingleByte(char32_t character) {
    char32_t in32 = character;
    char* in = reinterpret_cast<char*>(&in32);
    size_t inLeft = sizeof in32;
    char out[8];
    char* outAt = out;
    size_t outLeft = sizeof out;
    iconv(fromUnicode_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(fromUnicode_, &in, &inLeft, &outAt, &outLeft) == kFailed)
        return std::nullopt;
    // A stateful code page may add bytes that return it to its first state.
    iconv(fromUnicode_, nullptr, nullptr, &outAt, &outLeft);
    if (outAt - out != 1)
        return std::nullopt;
    return static_cast<unsigned char>(out[0]);
}

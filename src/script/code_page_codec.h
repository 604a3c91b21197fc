#pragma once

#include <QString>

#include <iconv.h>

#include <optional>
#include <string_view>

// Text in one of the Windows code pages that RTF names by number (\ansicpg1252, \ansicpg1251,
// 932 for Shift-JIS...), converted with the C library's iconv. A code page this machine cannot
// convert is read as Windows-1252, the one RTF assumes when a file names none.
class CodePageCodec {
public:
    explicit CodePageCodec(int codePage);
    ~CodePageCodec();
    CodePageCodec(const CodePageCodec&) = delete;
    CodePageCodec& operator=(const CodePageCodec&) = delete;

    // The characters of `bytes`; a byte the code page leaves undefined (or half of a broken
    // two-byte character) stands for the Latin-1 character of the same number, so nothing the
    // file holds is dropped.
    QString Decode(std::string_view bytes);

    // The one byte that stands for `character` in the code page, or nothing when it has none
    // (or needs two bytes).
    std::optional<unsigned char> SingleByte(char32_t character);

private:
    // Opens both directions for `codePage`; false (nothing open) when iconv knows no such page.
    bool Open(int codePage);

    iconv_t toUnicode_{};
    iconv_t fromUnicode_{};
};

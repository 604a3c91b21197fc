#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The pieces RTF is made of: "{" and "}", control words with their optional number
// ("\fs24", "\b0", "\u-3913"), control symbols ("\~", "\{"), "\'hh" bytes, plain text and the
// raw data that "\binN" announces.
enum class RtfTokenKind {
    GroupStart,
    GroupEnd,
    ControlWord,
    ControlSymbol,
    HexByte,
    Text,
    Binary,
    End,
};

struct RtfToken {
    RtfTokenKind kind = RtfTokenKind::End;
    size_t offset = 0;     // of the token's first byte
    std::string_view text; // the word, the symbol, the text or the data
    bool hasParameter = false;
    int32_t parameter = 0;  // a word's number, clamped to int32
    unsigned char byte = 0; // a HexByte's value
};

// Where and why the bytes stop being RTF.
struct RtfError {
    size_t offset = 0;
    std::string reason;
};

class RtfLexer {
public:
    explicit RtfLexer(std::string_view bytes) : bytes_(bytes) {}

    // The next token; false with `error` set when the bytes break off or are not RTF. Line
    // ends between tokens mean nothing in RTF and are passed over.
    bool Next(RtfToken& token, RtfError& error);

private:
    bool ReadControl(RtfToken& token, RtfError& error);
    void ReadText(RtfToken& token);
    void ReadWordNumber(RtfToken& token);

    std::string_view bytes_;
    size_t at_ = 0;
    size_t binaryLeft_ = 0; // raw bytes still owed by the last "\binN"
    bool binaryPending_ = false;
};

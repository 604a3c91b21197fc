/*
 * Splits RTF bytes into one token per Next call: braces, control words with an optional signed
 * number, control symbols, "\'hh" bytes, text runs, and the raw data a positive "\bin" announces.
 * At the end of input Next succeeds with a reset token whose offset is the input's length.
 */
#include "script/rtf_lexer.h"

#include <algorithm>
#include <limits>

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool RtfLexer::Next(RtfToken& token, RtfError& error) {
    token = RtfToken{};
    // The data after "\binN" is taken whole on the next call, without looking for braces or
    // backslashes. It fails when fewer than N bytes remain.
    if (binaryPending_) {
        binaryPending_ = false;
        if (binaryLeft_ > bytes_.size() - at_) {
            error = {bytes_.size(), "the file ends inside binary data"};
            return false;
        }
        token.kind = RtfTokenKind::Binary;
        token.offset = at_;
        token.text = bytes_.substr(at_, binaryLeft_);
        at_ += binaryLeft_;
        return true;
    }
    // CR and LF are skipped between tokens, and ReadText stops at them, so no text token holds a
    // line break.
    while (at_ < bytes_.size() && (bytes_[at_] == '\r' || bytes_[at_] == '\n'))
        ++at_;
    token.offset = at_;
    if (at_ == bytes_.size())
        return true;
    switch (bytes_[at_]) {
    case '{':
        ++at_;
        token.kind = RtfTokenKind::GroupStart;
        return true;
    case '}':
        ++at_;
        token.kind = RtfTokenKind::GroupEnd;
        return true;
    case '\\':
        return ReadControl(token, error);
    default:
        ReadText(token);
        return true;
    }
}

bool RtfLexer::ReadControl(RtfToken& token, RtfError& error) {
    ++at_;
    if (at_ == bytes_.size()) {
        error = {token.offset, "the file ends inside a control word"};
        return false;
    }
    const char first = bytes_[at_];
    if (!IsLetter(first)) {
        ++at_;
        // "\'e9" gives the byte 14*16 + 9 = 233. A missing or non-hex digit, including at the end
        // of input, is an error.
        if (first == '\'') {
            const int high = at_ < bytes_.size() ? HexValue(bytes_[at_]) : -1;
            const int low = at_ + 1 < bytes_.size() ? HexValue(bytes_[at_ + 1]) : -1;
            if (high < 0 || low < 0) {
                error = {token.offset, "\\' is not followed by two hexadecimal digits"};
                return false;
            }
            at_ += 2;
            token.kind = RtfTokenKind::HexByte;
            token.byte = static_cast<unsigned char>(high * 16 + low);
            return true;
        }
        token.kind = RtfTokenKind::ControlSymbol;
        // Any other non-letter, such as "\{" or "\~", is a one-character control symbol.
        token.text = bytes_.substr(token.offset + 1, 1);
        return true;
    }
    const size_t start = at_;
    while (at_ < bytes_.size() && IsLetter(bytes_[at_]))
        ++at_;
    token.kind = RtfTokenKind::ControlWord;
    token.text = bytes_.substr(start, at_ - start);
    ReadWordNumber(token);
    // One space ends a word and belongs to it.
    if (at_ < bytes_.size() && bytes_[at_] == ' ')
        ++at_;
    // "\bin0" and "\bin" without a number start no binary data.
    if (token.text == "bin" && token.hasParameter && token.parameter > 0) {
        binaryPending_ = true;
        binaryLeft_ = static_cast<size_t>(token.parameter);
    }
    return true;
}

void RtfLexer::ReadWordNumber(RtfToken& token) {
    // "-" counts only when a digit follows, so "\li-x" leaves "-x" as text.
    const bool negative = at_ + 1 < bytes_.size() && bytes_[at_] == '-' && IsDigit(bytes_[at_ + 1]);
    if (negative)
        ++at_;
    if (at_ >= bytes_.size() || !IsDigit(bytes_[at_]))
        return;
    int64_t value = 0;
    // Clamping while adding keeps the value from overflowing on long digit strings. A negative
    // value may reach -2147483648, while a positive one is capped at 2147483647.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    while (at_ < bytes_.size() && IsDigit(bytes_[at_])) {
        value = std::min(kLimit, value * 10 + (bytes_[at_] - '0'));
        ++at_;
    }
    token.hasParameter = true;
    token.parameter = static_cast<int32_t>(
        negative ? -value : std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

void RtfLexer::ReadText(RtfToken& token) {
    const size_t start = at_;
    // Next calls this only on a byte that none of these stop at, so a text token is never empty.
    while (at_ < bytes_.size()) {
        const char c = bytes_[at_];
        if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
            break;
        ++at_;
    }
    token.kind = RtfTokenKind::Text;
    token.text = bytes_.substr(start, at_ - start);
}

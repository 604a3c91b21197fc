/*
 * Collects the font and colour tables as the reader meets them. A font entry opened by BeginFont
 * gathers its charset and its name text until a ";". Colour components gather until each ";"
 * closes an entry.
 */
#include "script/rtf_tables.h"

#include <algorithm>

void RtfFontTable::BeginFont(int number) {
    current_ = number;
    // A repeated number replaces the earlier entry.
    fonts_[number] = Font{};
}

void RtfFontTable::SetCharset(int charset) {
    // A charset outside an open entry is dropped.
    if (current_)
        fonts_[*current_].charset = charset;
}

void RtfFontTable::AddText(const QString& text) {
    if (!current_)
        return;
    // Name text can arrive in several pieces. Only the piece holding ";" ends the entry, and
    // whatever follows the ";" in that piece is dropped.
    const qsizetype end = text.indexOf(u';');
    Font& font = fonts_[*current_];
    font.name += end < 0 ? text : text.left(end);
    if (end >= 0) {
        font.name = font.name.trimmed();
        current_.reset();
    }
}

const RtfFontTable::Font* RtfFontTable::Find(int number) const {
    const auto found = fonts_.find(number);
    return found == fonts_.end() ? nullptr : &found->second;
}

void RtfColorTable::SetComponent(std::string_view word, int value) {
    // Values are clamped, so "\red300" gives 255.
    const int level = std::clamp(value, 0, 255);
    if (word == "red")
        pending_.setRed(level);
    else if (word == "green")
        pending_.setGreen(level);
    else if (word == "blue")
        pending_.setBlue(level);
    else
        return;
    hasComponent_ = true;
}

void RtfColorTable::AddText(std::string_view text) {
    for (const char c : text) {
        if (c != ';')
            continue;
        // Every ";" adds one entry, so the table's leading ";" makes entry 0 the automatic colour.
        colors_.push_back(hasComponent_ ? std::optional<QColor>(pending_) : std::nullopt);
        pending_ = QColor(0, 0, 0);
        hasComponent_ = false;
    }
}

std::optional<QColor> RtfColorTable::Find(int number) const {
    if (number < 0 || static_cast<size_t>(number) >= colors_.size())
        return std::nullopt;
    return colors_[static_cast<size_t>(number)];
}

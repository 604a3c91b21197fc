#pragma once

#include <QColor>
#include <QString>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

// The font table, "{\fonttbl{\f0\fswiss\fcharset0 Arial;}...}", as the reader meets it: a
// font's number, then its properties, then its name up to ";".
class RtfFontTable {
public:
    struct Font {
        QString name;
        int charset = 0;
    };

    void BeginFont(int number);
    void SetCharset(int charset);
    // Name text; ";" ends the font.
    void AddText(const QString& text);

    const Font* Find(int number) const;

private:
    std::map<int, Font> fonts_;
    std::optional<int> current_;
};

// The colour table, "{\colortbl;\red0\green0\blue255;}": entries end with ";", and an entry
// without components (the first, usually) is the automatic colour.
class RtfColorTable {
public:
    void SetComponent(std::string_view word, int value);
    void AddText(std::string_view text);

    // The colour of "\cfN"; nothing for the automatic colour or a number past the table.
    std::optional<QColor> Find(int number) const;

private:
    std::vector<std::optional<QColor>> colors_;
    QColor pending_{0, 0, 0};
    bool hasComponent_ = false;
};

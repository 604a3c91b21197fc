#include "script/rtf_writer.h"

#include "script/code_page_codec.h"
#include "script/rtf_units.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Matches "\ansicpg1252" in the header; the fallback bytes are encoded in this code page.
constexpr int kCodePage = 1252;

// The fonts and colours the runs use, numbered as the file's tables list them. Font 0 is the
// document's own.
class RtfWriterTables {
public:
    explicit RtfWriterTables(const QTextDocument& document) {
        // Without a display there are no fonts, and the document's has no name.
        const QString family = document.defaultFont().family();
        fonts_.push_back(family.isEmpty() ? QStringLiteral("Arial") : family);
    }

    int FontNumber(const QString& family) { return NumberIn(fonts_, family); }
    // The colour's number: 0 in RTF is the automatic colour, so the first listed is 1.
    int ColorNumber(const QColor& color) { return NumberIn(colors_, color.name()) + 1; }

    std::string Header() const;

private:
    // A linear search keeps first-seen order. It returns the index of a known item, or the new
    // last index after appending. Colours are compared by name, which holds no alpha, so equal
    // colours share one entry.
    static int NumberIn(std::vector<QString>& list, const QString& item);

    std::vector<QString> fonts_;
    std::vector<QString> colors_; // "#rrggbb"
};

int RtfWriterTables::NumberIn(std::vector<QString>& list, const QString& item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item)
            return static_cast<int>(i);
    list.push_back(item);
    return static_cast<int>(list.size() - 1);
}

class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& document)
        : document_(document), tables_(document), codec_(kCodePage) {}

    std::string Write();

private:
    void Paragraph(const QTextBlock& block);
    void Run(const QTextFragment& fragment);
    std::string RunWords(const QTextCharFormat& format);
    void Text(const QString& text);
    void NonAscii(const QString& text, qsizetype& i);

    const QTextDocument& document_;
    RtfWriterTables tables_;
    CodePageCodec codec_;
    std::string body_;
};

// Text of a table entry: RTF's own characters escaped, the rest as "\uN?".
// What a reader without Unicode shows for a character its code page lacks: "?", written as a
// hex escape, since some readers (pandoc) take a bare "?" after "\uN" for the stand-in and the
// character after it.
constexpr const char* kStandIn = "\\'3f";

// Characters that would end or break a table entry are dropped, not escaped, so a family named
// "A;B" is written as "AB".
std::string TableText(const QString& text) {
    std::string out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}' || c == u';')
            continue;
        if (c.unicode() < 0x80)
            out += static_cast<char>(c.unicode());
        else
            out += "\\u" + std::to_string(static_cast<int16_t>(c.unicode())) + kStandIn;
    }
    return out;
}

std::string RtfWriterTables::Header() const {
    std::string header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i)
        header += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 " + TableText(fonts_[i]) + ";}";
    // The leading ";" is entry 0, the automatic colour, which is why ColorNumber adds one.
    header += "}\n{\\colortbl;";
    for (const QString& name : colors_) {
        const QColor color(name);
        header += "\\red" + std::to_string(color.red()) + "\\green" +
                  std::to_string(color.green()) + "\\blue" + std::to_string(color.blue()) + ";";
    }
    return header + "}\n";
}

std::string RtfWriter::Write() {
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next())
        Paragraph(block);
    // The header is built after the loop because Paragraph registers fonts and colours in tables_
    // as it goes.
    return tables_.Header() + body_ + "}\n";
}

void RtfWriter::Paragraph(const QTextBlock& block) {
    body_ += "\\pard";
    const QTextBlockFormat look = block.blockFormat();
    const Qt::Alignment alignment = look.alignment();
    // Only centre, justify and right are written, with centre tested first. Left needs no word,
    // because "\pard" restores it.
    if (alignment & Qt::AlignHCenter)
        body_ += "\\qc";
    else if (alignment & Qt::AlignJustify)
        body_ += "\\qj";
    else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        body_ += "\\qr";
    // Margins are written only when they round to a positive twip count: 48 pixels gives "\li720".
    if (const int left = TwipsOfPixels(look.leftMargin()); left > 0)
        body_ += "\\li" + std::to_string(left);
    if (const int right = TwipsOfPixels(look.rightMargin()); right > 0)
        body_ += "\\ri" + std::to_string(right);
    // The space ends the last control word, so text that starts with a letter or digit is not read
    // as part of it.
    body_ += " ";
    for (auto run = block.begin(); !run.atEnd(); ++run)
        Run(run.fragment());
    body_ += "\\par\n";
}

void RtfWriter::Run(const QTextFragment& fragment) {
    const std::string words = RunWords(fragment.charFormat());
    // A run with no format words goes out bare. Otherwise it is wrapped in a group, so its look
    // ends at the "}".
    if (words.empty()) {
        Text(fragment.text());
        return;
    }
    body_ += "{" + words + " ";
    Text(fragment.text());
    body_ += "}";
}

std::string RtfWriter::RunWords(const QTextCharFormat& format) {
    std::string words;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        words += "\\f" + std::to_string(tables_.FontNumber(families.front()));
    if (format.hasProperty(QTextFormat::FontPointSize))
        words += "\\fs" + std::to_string(std::lround(format.fontPointSize() * 2));
    // Only an explicit foreground brush is written; without one, the run keeps the automatic
    // colour.
    if (format.foreground().style() != Qt::NoBrush)
        words += "\\cf" + std::to_string(tables_.ColorNumber(format.foreground().color()));
    if (format.fontWeight() >= QFont::Bold)
        words += "\\b";
    if (format.fontItalic())
        words += "\\i";
    if (format.fontUnderline())
        words += "\\ul";
    if (format.fontStrikeOut())
        words += "\\strike";
    return words;
}

void RtfWriter::Text(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Control characters other than tab, and the object replacement character, add nothing to
        // the output.
        const char16_t c = text[i].unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            body_ += {'\\', static_cast<char>(c)};
        else if (c == u'\t')
            body_ += "\\tab ";
        else if (c == QChar::LineSeparator)
            body_ += "\\line ";
        else if (c == QChar::Nbsp)
            body_ += "\\~";
        else if (c >= 0x20 && c < 0x80)
            body_ += static_cast<char>(c);
        else if (c >= 0x80 && c != QChar::ObjectReplacementCharacter)
            NonAscii(text, i);
    }
}

// "\uN" for one character (two for a character beyond the 16-bit range), then its stand-in.
void RtfWriter::NonAscii(const QString& text, qsizetype& i) {
    char32_t character = text[i].unicode();
    const bool pair =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (pair) {
        character = QChar::surrogateToUcs4(text[i], text[i + 1]);
        body_ += "\\u" + std::to_string(static_cast<int16_t>(text[i].unicode())) + kStandIn;
        ++i;
    }
    body_ += "\\u" + std::to_string(static_cast<int16_t>(text[i].unicode()));
    const auto byte = pair ? std::nullopt : codec_.SingleByte(character);
    if (!byte) {
        body_ += kStandIn;
        return;
    }
    // Room for the backslash, the quote, two hex digits and the terminating zero.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\'%02x", *byte);
    body_ += hex;
}

} // namespace

std::string WriteRtf(const QTextDocument& document) {
    return RtfWriter(document).Write();
}

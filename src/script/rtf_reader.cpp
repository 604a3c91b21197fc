/*
 * Turns RTF bytes into a QTextDocument by pulling tokens from RtfLexer and keeping a stack of
 * group states. Each state is copied from the one around it when a "{" opens and dropped at its
 * "}". Text and "\'hh" bytes collect in pendingBytes_. They are decoded with the code page of the
 * current font or of the document only when another kind of token arrives. The decoded text then
 * waits in pendingText_ until a group edge or a format change hands it to RtfDocumentBuilder with
 * the format in force. The font and colour tables fill from their own destinations, and groups in
 * skipped destinations give no output.
 */
#include "script/rtf_reader.h"

#include "script/code_page_codec.h"
#include "script/rtf_document_builder.h"
#include "script/rtf_tables.h"
#include "script/rtf_units.h"
#include "script/rtf_vocabulary.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <map>
#include <memory>
#include <vector>

namespace {

// Deeper nesting than any word processor writes; it would only cost memory.
constexpr size_t kMaxDepth = 1000;
// Code page for bytes when neither "\ansicpg" nor the current font's charset names one.
constexpr int kDefaultCodePage = 1252;

// Where a group's text goes: into the document, into one of the two tables, or nowhere. A group
// keeps the destination of the group around it until a word changes it.
enum class Destination { Text, FontTable, ColorTable, Skip };

// What "\\pard" goes back to: left aligned, no indents.
QTextBlockFormat PlainParagraph() {
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignLeft);
    return format;
}

// What a group inherits from the one around it and loses when it closes.
struct GroupState {
    Destination destination = Destination::Text;
    QTextCharFormat format;
    QTextBlockFormat paragraph = PlainParagraph(); // alignment and indents
    // Stays -1 until "\deff" or "\f" sets it; Codec() then finds no font and uses the document's
    // code page.
    int font = -1;
    int unicodeSkip = 1; // characters after "\uN" that stand in for it ("\ucN")
};

// Read relies on groups_ and the pending buffers starting empty, so each instance reads one
// document.
class RtfReader {
public:
    explicit RtfReader(QTextDocument& document) : builder_(document) {}

    bool Read(std::string_view bytes, RtfError& error);

private:
    bool Handle(const RtfToken& token, RtfError& error);
    bool OpenGroup(const RtfToken& token, RtfError& error);
    bool CloseGroup(const RtfToken& token, RtfError& error);
    void AddBytes(std::string_view bytes);
    void ControlWord(const RtfToken& token);
    void ControlSymbol(char symbol);
    bool CharacterWord(const RtfToken& token);
    void FormatWord(const RtfToken& token);
    void TableWord(const RtfToken& token);
    void SetFont(int number);
    void AddCharacter(char16_t character);
    void FlushBytes();
    void FlushText();
    CodePageCodec& Codec();
    // Read checks that the bytes start with "{", so the first token opens the outer group before
    // any State() call.
    GroupState& State() { return groups_.back(); }

    RtfDocumentBuilder builder_;
    std::vector<GroupState> groups_;
    RtfFontTable fonts_;
    RtfColorTable colors_;
    // One codec per code page, made on first use and kept for the rest of the read.
    std::map<int, std::unique_ptr<CodePageCodec>> codecs_;
    int documentCodePage_ = kDefaultCodePage;
    int defaultFont_ = -1;
    int skipLeft_ = 0; // fallback characters of the last "\uN" still to pass over
    // Undecoded bytes of consecutive text and "\'hh" tokens, so a multi-byte character split
    // across those tokens is decoded whole.
    std::string pendingBytes_;
    // Decoded text waiting for FlushText to give it the current format.
    QString pendingText_;
};

bool RtfReader::Read(std::string_view bytes, RtfError& error) {
    // Only the first five bytes are checked, so "{\rtf1" and any other version digit pass.
    if (bytes.substr(0, 5) != "{\\rtf") {
        error = {0, "it does not start with {\\rtf"};
        return false;
    }
    RtfLexer lexer(bytes);
    RtfToken token;
    // Runs until the outer group closes: the first token is its "{", so groups_ is empty only
    // after the matching "}". A failing lexer or handler ends the read, leaving the partly built
    // document.
    do {
        if (!lexer.Next(token, error) || !Handle(token, error))
            return false;
    } while (!groups_.empty());
    // What follows the document's last "}" is ignored, as word processors do, but for more
    // groups: a brace too many, or a second document glued on.
    while (lexer.Next(token, error) && token.kind != RtfTokenKind::End) {
        // CloseGroup always fails when no group is open, so a stray "}" after the end returns its
        // error.
        if (token.kind == RtfTokenKind::GroupEnd)
            return CloseGroup(token, error);
        if (token.kind == RtfTokenKind::GroupStart) {
            error = {token.offset, "a group follows the end of the document"};
            return false;
        }
    }
    return token.kind == RtfTokenKind::End;
}

// Every token inside the document's group: Read starts at its "{" and stops at its "}".
bool RtfReader::Handle(const RtfToken& token, RtfError& error) {
    // Bytes are decoded before any other token, because a control word may switch the font and so
    // the code page, and a group edge may end the text. Text and "\'hh" tokens only add to the
    // buffer, so "\'82\'a0" reaches the codec as two bytes together.
    if (token.kind != RtfTokenKind::HexByte && token.kind != RtfTokenKind::Text)
        FlushBytes();
    switch (token.kind) {
    case RtfTokenKind::GroupStart:
        return OpenGroup(token, error);
    case RtfTokenKind::GroupEnd:
        return CloseGroup(token, error);
    case RtfTokenKind::End:
        error = {token.offset, "the file ends inside a group (cut off?)"};
        return false;
    default:
        break;
    }
    // Group edges are handled above even in skipped groups, so the depth stays right; everything
    // else inside them is dropped.
    if (State().destination == Destination::Skip)
        return true;
    if (skipLeft_ > 0) {
        if (token.kind != RtfTokenKind::Text || token.text.size() == 1) {
            --skipLeft_;
            return true;
        }
        // The rest is handled again with the counter cleared, so it takes the normal path.
        RtfToken rest = token;
        rest.text.remove_prefix(std::min(token.text.size(), static_cast<size_t>(skipLeft_)));
        skipLeft_ = 0;
        return Handle(rest, error);
    }
    switch (token.kind) {
    case RtfTokenKind::HexByte:
        // The byte goes through the same buffer as text, so it is decoded with the code page in
        // force.
        AddBytes(std::string_view(reinterpret_cast<const char*>(&token.byte), 1));
        break;
    case RtfTokenKind::Text:
        AddBytes(token.text);
        break;
    case RtfTokenKind::ControlWord:
        ControlWord(token);
        break;
    case RtfTokenKind::ControlSymbol:
        ControlSymbol(token.text[0]);
        break;
    default: // binary data is pictures and objects, never text
        break;
    }
    return true;
}

bool RtfReader::OpenGroup(const RtfToken& token, RtfError& error) {
    // The limit bounds groups_, which grows by one copied state per open group.
    if (groups_.size() == kMaxDepth) {
        error = {token.offset, "groups nest deeper than " + std::to_string(kMaxDepth)};
        return false;
    }
    // A fallback count never runs across a group edge.
    skipLeft_ = 0;
    // The outer group starts from the defaults and has no text before it to flush.
    if (groups_.empty()) {
        groups_.emplace_back();
        return true;
    }
    // Text collected so far belongs to the outer format, so it is handed over before the inner
    // group can change the format.
    FlushText();
    groups_.push_back(State());
    return true;
}

bool RtfReader::CloseGroup(const RtfToken& token, RtfError& error) {
    if (groups_.empty()) {
        error = {token.offset, "a group closes that was never opened"};
        return false;
    }
    FlushText();
    skipLeft_ = 0;
    // The paragraph format is read before the pop, so when the outer group closes, Finish gets the
    // alignment and indents of the last paragraph.
    const QTextBlockFormat paragraph = State().paragraph;
    groups_.pop_back();
    if (groups_.empty())
        builder_.Finish(paragraph);
    return true;
}

void RtfReader::AddBytes(std::string_view bytes) {
    switch (State().destination) {
    case Destination::Text:
        pendingBytes_ += bytes;
        break;
    case Destination::FontTable:
        fonts_.AddText(Codec().Decode(bytes));
        break;
    case Destination::ColorTable:
        colors_.AddText(bytes);
        break;
    case Destination::Skip:
        break;
    }
}

void RtfReader::ControlWord(const RtfToken& token) {
    const std::string_view word = token.text;
    // Order matters. Destination words come first, so "\fonttbl", "\colortbl" and skipped groups
    // change where later words go. Inside a table every other word goes to TableWord, and
    // character and format words are tried only in text.
    if (IsSkippedDestination(word)) {
        FlushText();
        State().destination = Destination::Skip;
    } else if (word == "fonttbl") {
        State().destination = Destination::FontTable;
    } else if (word == "colortbl") {
        State().destination = Destination::ColorTable;
    } else if (State().destination != Destination::Text) {
        TableWord(token);
    } else if (!CharacterWord(token)) {
        FlushText();
        FormatWord(token);
    }
}

void RtfReader::TableWord(const RtfToken& token) {
    // Only "\f" and "\fcharset" count in the font table, and colour words in the colour table; the
    // others, such as "\fswiss", are dropped.
    const int value = token.parameter;
    if (State().destination == Destination::ColorTable)
        colors_.SetComponent(token.text, value);
    else if (State().destination == Destination::FontTable && token.text == "f")
        fonts_.BeginFont(value);
    else if (State().destination == Destination::FontTable && token.text == "fcharset")
        fonts_.SetCharset(value);
}

// Words that add text without changing how it looks.
bool RtfReader::CharacterWord(const RtfToken& token) {
    const std::string_view word = token.text;
    if (word == "u" && token.hasParameter) {
        AddCharacter(static_cast<char16_t>(token.parameter));
        // Set after the character, so Handle passes over the fallback that follows.
        skipLeft_ = State().unicodeSkip;
    } else if (word == "cell") {
        AddCharacter(u'\t');
    } else if (word == "line") {
        AddCharacter(QChar::LineSeparator);
    } else if (const auto special = SpecialCharacter(word)) {
        AddCharacter(*special);
    } else {
        return false;
    }
    return true;
}

// Words that change the look of what follows, or end a paragraph. Any other word is passed
// over: it sets what a script does not keep (page margins, spacing, languages...).
void RtfReader::FormatWord(const RtfToken& token) {
    const std::string_view word = token.text;
    const int value = token.parameter;
    // A word without a number, or with any nonzero number, turns a switch on: "\b" and "\b1" set
    // bold, and "\b0" clears it.
    const bool on = !token.hasParameter || value != 0;
    QTextCharFormat& format = State().format;
    // "\fs" counts half points, so "\fs24" gives 12 pt. "\li720" becomes 720 / 15 = 48 pixels.
    // "\row" ends a paragraph as "\par" does.
    if (word == "par" || word == "sect" || word == "page" || word == "row")
        builder_.EndParagraph(State().paragraph);
    else if (word == "pard")
        State().paragraph = PlainParagraph();
    else if (word == "ql" || word == "qc" || word == "qr" || word == "qj")
        State().paragraph.setAlignment(word == "qc"   ? Qt::AlignHCenter
                                       : word == "qr" ? Qt::AlignRight
                                       : word == "qj" ? Qt::AlignJustify
                                                      : Qt::AlignLeft);
    else if (word == "li")
        State().paragraph.setLeftMargin(PixelsOfTwips(value));
    else if (word == "ri")
        State().paragraph.setRightMargin(PixelsOfTwips(value));
    else if (word == "plain") {
        // "\plain" resets the character look only; the paragraph format stays.
        format = QTextCharFormat();
        SetFont(defaultFont_);
    } else if (word == "b")
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (word == "i")
        format.setFontItalic(on);
    else if (IsUnderlineWord(word))
        format.setFontUnderline(on);
    else if (word == "ulnone")
        format.setFontUnderline(false);
    else if (word == "strike" || word == "striked")
        format.setFontStrikeOut(on);
    else if (word == "fs" && value > 0)
        format.setFontPointSize(value / 2.0);
    else if (word == "cf") {
        // "\cf0" is the automatic colour, which Find returns as nothing, so the foreground is
        // cleared.
        if (const auto color = colors_.Find(value))
            format.setForeground(*color);
        else
            format.clearForeground();
    } else if (word == "f" && token.hasParameter)
        SetFont(value);
    else if (word == "deff" && token.hasParameter)
        defaultFont_ = State().font = value;
    else if (word == "ansicpg" && value > 0)
        documentCodePage_ = value;
    else if (word == "uc" && value >= 0)
        State().unicodeSkip = value;
}

void RtfReader::ControlSymbol(char symbol) {
    switch (symbol) {
    case '*': // a destination a reader may skip when it does not know it
        FlushText();
        State().destination = Destination::Skip;
        break;
    case '~':
        AddCharacter(u'\u00A0');
        break;
    case '_':
        AddCharacter(u'\u2011');
        break;
    case '\\':
    case '{':
    case '}':
        // Escaped "\", "{" and "}" enter the byte buffer as ordinary text.
        AddBytes(std::string_view(&symbol, 1));
        break;
    // A backslash before a line end stands for "\par".
    case '\r':
    case '\n':
        FlushText();
        builder_.EndParagraph(State().paragraph);
        break;
    default: // "\-" (a place a word may break) and index marks show nothing
        break;
    }
}

void RtfReader::SetFont(int number) {
    // The number is kept even when the table has no such font, and Codec() looks it up later. The
    // family changes only for a font that has a name.
    State().font = number;
    if (const RtfFontTable::Font* font = fonts_.Find(number); font && !font->name.isEmpty())
        State().format.setFontFamilies({font->name});
}

void RtfReader::AddCharacter(char16_t character) {
    // Characters from words inside a table or a skipped group are dropped.
    if (State().destination == Destination::Text)
        pendingText_ += QChar(character);
}

CodePageCodec& RtfReader::Codec() {
    int codePage = documentCodePage_;
    // The current font's charset picks the code page, and a charset with no entry, such as 0,
    // falls back to the document's. Example: "\fcharset204" decodes with code page 1251.
    if (const RtfFontTable::Font* font = fonts_.Find(State().font))
        codePage = CodePageOfCharset(font->charset).value_or(documentCodePage_);
    auto& codec = codecs_[codePage];
    if (!codec)
        codec = std::make_unique<CodePageCodec>(codePage);
    return *codec;
}

void RtfReader::FlushBytes() {
    if (pendingBytes_.empty())
        return;
    QString text = Codec().Decode(pendingBytes_);
    pendingBytes_.clear();
    // Control characters in text are no part of it; a literal tab is a tab.
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    pendingText_ += text;
}

void RtfReader::FlushText() {
    FlushBytes();
    // Called at every group edge and format change, so each call hands over a run in one format.
    builder_.AddText(pendingText_, State().format);
    pendingText_.clear();
}

} // namespace

bool ReadRtf(std::string_view bytes, QTextDocument& document, RtfError& error) {
    return RtfReader(document).Read(bytes, error);
}

/*
 * Turns Fountain bytes into scenes. The bytes must be line-by-line text. Line ends are made LF,
 * the boneyard and then the notes are cut out, and the lines are grouped into blocks at blank
 * lines. Each block is tried as a heading, transition or centred text, then dialogue, and is
 * otherwise action. Add drops anything before the first heading.
 */
#include "script/fountain_reader.h"

#include "model/code_page.h"
#include "script/fountain_emphasis.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A line of one of the paragraphs that share a block: a line break, not a new paragraph.
constexpr QChar kLineBreak = QChar::LineSeparator;

// The line where text is not UTF-8 or holds a control character other than a tab or a form
// feed; 0 when every line is text.
int FirstLineThatIsNotText(std::string_view bytes, QString& reason) {
    // The loop runs while start <= size, so a last line without a newline is checked too. Lines
    // count from 1. CR is allowed so that CR LF files pass.
    int line = 1;
    for (size_t start = 0; start <= bytes.size(); ++line) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view text = bytes.substr(start, end - start);
        if (!IsValidUtf8(text)) {
            reason = QStringLiteral("not UTF-8 text");
            return line;
        }
        for (const char c : text)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\f') ||
                c == 0x7F) {
                reason = QStringLiteral("holds control characters, as binary files do");
                return line;
            }
        start = end + 1;
    }
    return 0;
}

// The text with every stretch between the opening and closing marks taken out. A boneyard
// left open runs to the end; a note left open is text.
QString WithoutStretches(QString text, const QString& open, const QString& close,
                         bool openRunsToEnd) {
    for (qsizetype start = text.indexOf(open); start >= 0; start = text.indexOf(open, start)) {
        const qsizetype end = text.indexOf(close, start + open.size());
        if (end < 0) {
            if (openRunsToEnd)
                text.truncate(start);
            break;
        }
        text.remove(start, end + close.size() - start);
    }
    return text;
}

bool IsTitlePageLine(const QString& line) {
    // Only a first line that starts with one of these keys and a colon makes a title page. Every
    // line up to the first blank one is then skipped.
    static const QRegularExpression key(
        QStringLiteral("^(title|credit|authors?|source|draft date|date|contact( info)?|"
                       "copyright|notes|revision|watermark|font)\\s*:"),
        QRegularExpression::CaseInsensitiveOption);
    return key.match(line).hasMatch();
}

bool HasLowerCase(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); });
}

bool HasLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Text without its emphasis marks: headings and cues are plain.
QString Plain(const QString& text) {
    return PlainText(FountainParagraph(ScreenplayPart::Action, text));
}

class FountainReader {
public:
    explicit FountainReader(Screenplay& screenplay) : screenplay_(screenplay) {}

    void Read(const QString& text);

private:
    void Block(QStringList lines);
    bool Heading(const QString& line);
    bool Transition(const QString& line);
    bool Dialogue(const QStringList& lines);
    void Action(const QStringList& lines);
    void Add(ScreenplayParagraph paragraph);

    Screenplay& screenplay_;
};

void FountainReader::Read(const QString& text) {
    QStringList lines = text.split(u'\n');
    qsizetype first = 0;
    if (!lines.isEmpty() && IsTitlePageLine(lines.front()))
        while (first < lines.size() && !lines[first].trimmed().isEmpty())
            ++first;
    QStringList block;
    // Going one past the end flushes the last block when the text does not end with a blank line.
    for (qsizetype i = first; i <= lines.size(); ++i) {
        if (i < lines.size() && !lines[i].trimmed().isEmpty()) {
            block.push_back(lines[i]);
            continue;
        }
        if (!block.isEmpty())
            Block(block);
        block.clear();
    }
}

// A run of lines between blank lines: a heading, a transition, centred text, a character's
// dialogue or action.
void FountainReader::Block(QStringList lines) {
    // Sections ("#"), synopses ("=") and page breaks ("===") are the writer's own.
    lines.removeIf([](const QString& line) {
        const QString text = line.trimmed();
        return text.startsWith(u'#') || text.startsWith(u'=');
    });
    if (lines.isEmpty())
        return;
    const QString first = lines.front().trimmed();
    // Only the block's first line is the heading. The rest is read as a block of its own, so "INT.
    // HOUSE" followed by "Bob waits." gives a heading and then action.
    if (Heading(first)) {
        Block(lines.mid(1));
        return;
    }
    // Only a block of one line can be a transition or centred text.
    if (lines.size() == 1 && Transition(first))
        return;
    if (!Dialogue(lines))
        Action(lines);
}

bool FountainReader::Heading(const QString& line) {
    // The prefix must be followed by "." or white space, so "INTERIOR" is no heading. A forced "."
    // must not be followed by another ".", so "..." stays action.
    static const QRegularExpression ordinary(QStringLiteral("^(INT\\.?/EXT|I/E|INT|EXT|EST)[.\\s]"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("\\s*#([\\w.-]+)#\\s*$"));
    const bool forced = line.startsWith(u'.') && line.size() > 1 && line[1] != u'.';
    if (!forced && !ordinary.match(line).hasMatch())
        return false;
    ScreenplayScene scene;
    QString heading = forced ? line.mid(1) : line;
    // "INT. HOUSE - DAY #12A#" gives the number "12A" and the heading "INT. HOUSE - DAY".
    if (const auto found = number.match(heading); found.hasMatch()) {
        scene.number = found.captured(1);
        heading.truncate(found.capturedStart());
    }
    scene.heading = Plain(heading).trimmed();
    screenplay_.scenes.push_back(std::move(scene));
    return true;
}

bool FountainReader::Transition(const QString& line) {
    // ">THE END<" is centred action, and ">" alone forces a transition. Otherwise a line ending
    // "TO:" with no lower-case letter, such as "CUT TO:", is one.
    if (line.startsWith(u'>') && line.endsWith(u'<')) {
        ScreenplayParagraph centred =
            FountainParagraph(ScreenplayPart::Action, line.mid(1).chopped(1));
        centred.centred = true;
        Add(std::move(centred));
        return true;
    }
    if (line.startsWith(u'>')) {
        Add(FountainParagraph(ScreenplayPart::Transition, line.mid(1)));
        return true;
    }
    if (!line.endsWith(QStringLiteral("TO:")) || HasLowerCase(line))
        return false;
    Add(FountainParagraph(ScreenplayPart::Transition, line));
    return true;
}

// A cue in capitals (or forced with "@", or marked "^" as the second of a dual dialogue) and
// the lines it speaks: parentheticals and dialogue.
bool FountainReader::Dialogue(const QStringList& lines) {
    QString cue = lines.front().trimmed();
    // A cue needs at least one line after it, so a lone capitalised line is action.
    if (lines.size() < 2)
        return false;
    const bool forced = cue.startsWith(u'@');
    if (cue.endsWith(u'^'))
        cue.chop(1);
    if (forced)
        cue.remove(0, 1);
    const QString name = SpeakerName(cue);
    // The capitals test applies to the name SpeakerName gives, and "@" skips it. The name needs a
    // letter, so "123" is no cue.
    if (!forced && (!HasLetter(name) || HasLowerCase(name)))
        return false;
    Add(FountainParagraph(ScreenplayPart::Character, Plain(cue)));
    QStringList spoken;
    // Joins the dialogue lines gathered so far into one paragraph. Calling it before each
    // parenthetical splits the dialogue on either side into separate paragraphs.
    const auto speak = [&] {
        if (!spoken.isEmpty())
            Add(FountainParagraph(ScreenplayPart::Dialogue, spoken.join(kLineBreak)));
        spoken.clear();
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // A line after the cue is a parenthetical only when it is wrapped in parentheses from
        // start to end.
        if (line.startsWith(u'(') && line.endsWith(u')')) {
            speak();
            Add(FountainParagraph(ScreenplayPart::Parenthetical, line));
        } else {
            spoken.push_back(line);
        }
    }
    speak();
    return true;
}

// Lines of action, "!" forcing one that would read as something else.
void FountainReader::Action(const QStringList& lines) {
    QStringList text;
    for (const QString& line : lines) {
        // Every line is trimmed, so indentation is lost, and only a leading "!" is dropped.
        QString kept = line.trimmed();
        if (kept.startsWith(u'!'))
            kept.remove(0, 1);
        text.push_back(kept);
    }
    Add(FountainParagraph(ScreenplayPart::Action, text.join(kLineBreak)));
}

// What comes before the first heading belongs to no scene.
void FountainReader::Add(ScreenplayParagraph paragraph) {
    // A paragraph whose runs are empty is dropped as well.
    if (!screenplay_.scenes.empty() && !paragraph.runs.empty())
        screenplay_.scenes.back().paragraphs.push_back(std::move(paragraph));
}

} // namespace

bool ReadFountain(std::string_view bytes, Screenplay& screenplay, ScreenplayError& error) {
    // Only the line and reason are set here.
    if (const int line = FirstLineThatIsNotText(bytes, error.reason)) {
        error.line = line;
        return false;
    }
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    // CR LF must become LF before lone CRs do. Otherwise each CR LF would make a blank line that
    // splits blocks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    text = WithoutStretches(text, QStringLiteral("/*"), QStringLiteral("*/"), true);
    text = WithoutStretches(text, QStringLiteral("[["), QStringLiteral("]]"), false);
    Screenplay read;
    FountainReader(read).Read(text);
    // The caller's screenplay is replaced only on success, and left as it was on failure.
    if (read.scenes.empty()) {
        error = {
            0, 0,
            QStringLiteral("no scene heading (a line starting INT., EXT., EST., I/E or \".\"): "
                           "not a screenplay")};
        return false;
    }
    screenplay = std::move(read);
    return true;
}

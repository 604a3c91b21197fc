/*
 * Splits Fountain text into styled runs in one left-to-right pass. Plain characters gather in
 * pending_. Each mark taken as a style change first flushes pending_ as a run with the styles open
 * so far, then opens or closes its style. Marks that change nothing, and escaped ones, stay in
 * pending_ as text.
 */
#include "script/fountain_emphasis.h"

namespace {

// Reads the text once, left to right, with the styles opened so far.
class EmphasisParser {
public:
    explicit EmphasisParser(const QString& text) : text_(text) {}

    ScreenplayParagraph Parse(ScreenplayPart part) {
        paragraph_.part = part;
        for (qsizetype i = 0; i < text_.size(); ++i) {
            const QChar c = text_[i];
            // Only a backslash before "*" or "_" escapes. The mark becomes text and the backslash
            // is dropped, while any other backslash stays.
            if (c == u'\\' && i + 1 < text_.size() &&
                (text_[i + 1] == u'*' || text_[i + 1] == u'_'))
                pending_ += text_[++i];
            else if (c == u'*' || c == u'_')
                i = Mark(i);
            else
                pending_ += c;
        }
        Flush();
        TrimRuns(paragraph_);
        return paragraph_;
    }

private:
    bool TextBefore(qsizetype at) const { return at > 0 && !text_[at - 1].isSpace(); }
    bool TextAfter(qsizetype at) const { return at < text_.size() && !text_[at].isSpace(); }

    // Whether `mark` closes after text somewhere from `from` on.
    bool ClosesLater(const QString& mark, qsizetype from) const {
        for (qsizetype at = text_.indexOf(mark, from); at >= 0;
             at = text_.indexOf(mark, at + mark.size()))
            if (TextBefore(at))
                return true;
        return false;
    }

    // Takes the mark at `at` as a style change or as text; the index of its last character.
    qsizetype Mark(qsizetype at) {
        const QChar c = text_[at];
        qsizetype length = 1;
        // Star runs are read three at a time at most, so "****" is "***" followed by a lone "*" on
        // the next pass.
        while (c == u'*' && length < 3 && at + length < text_.size() && text_[at + length] == c)
            ++length;
        const QString mark = text_.mid(at, length);
        // A triple star closes only when bold and italic are both open. Otherwise it opens, which
        // sets both.
        const bool closing = c == u'_'     ? style_.underline
                             : length == 1 ? style_.italic
                             : length == 2 ? style_.bold
                                           : style_.bold && style_.italic;
        // "*a*": at 0, "a" follows, and the search from 2 finds "*" after "a", so the mark opens.
        // In "5 * 3" a space follows, so the mark is text.
        const bool takes =
            closing ? TextBefore(at) : TextAfter(at + length) && ClosesLater(mark, at + length + 1);
        if (!takes) {
            pending_ += mark;
            return at + length - 1;
        }
        Flush();
        // One star toggles italic, two toggle bold and three toggle both. Closing sets the styles
        // to false, opening sets them to true.
        if (c == u'_')
            style_.underline = !closing;
        if (c == u'*' && length != 2)
            style_.italic = !closing;
        if (c == u'*' && length != 1)
            style_.bold = !closing;
        return at + length - 1;
    }

    void Flush() {
        ScreenplayRun run = style_;
        run.text = pending_;
        AddRun(paragraph_, run);
        pending_.clear();
    }

    const QString& text_;
    ScreenplayParagraph paragraph_;
    ScreenplayRun style_;
    QString pending_;
};

} // namespace

ScreenplayParagraph FountainParagraph(ScreenplayPart part, const QString& text) {
    return EmphasisParser(text).Parse(part);
}

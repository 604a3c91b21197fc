#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A screenplay as its readers give it, whichever file it came from: the scenes in order, each
// a heading and the paragraphs under it. What a show makes nothing of (title pages, notes,
// sections, page breaks, text before the first heading) is not kept.

// A stretch of a paragraph in one style.
struct ScreenplayRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool SameStyle(const ScreenplayRun& other) const {
        return bold == other.bold && italic == other.italic && underline == other.underline;
    }
    bool operator==(const ScreenplayRun&) const = default;
};

enum class ScreenplayPart { Action, Character, Parenthetical, Dialogue, Transition, Shot };

struct ScreenplayParagraph {
    ScreenplayPart part = ScreenplayPart::Action;
    std::vector<ScreenplayRun> runs;
    bool centred = false;

    bool operator==(const ScreenplayParagraph&) const = default;
};

struct ScreenplayScene {
    QString heading; // as written, without a scene number
    QString number;  // the heading's own scene number, or empty
    std::vector<ScreenplayParagraph> paragraphs;

    bool operator==(const ScreenplayScene&) const = default;
};

struct Screenplay {
    std::vector<ScreenplayScene> scenes;

    bool operator==(const Screenplay&) const = default;
};

// Where a reader found a screenplay damaged: a line (and column, 0 when it does not know one)
// and what is wrong there. Line 0 is the file as a whole.
struct ScreenplayError {
    int line = 0;
    int column = 0;
    QString reason;
};

// Adds a run to a paragraph, joining it to the last run when their styles are the same, so
// that text split into pieces anywhere reads as the same paragraph.
void AddRun(ScreenplayParagraph& paragraph, const ScreenplayRun& run);
// Drops the white space at both ends of the paragraph and the runs left empty.
void TrimRuns(ScreenplayParagraph& paragraph);

QString PlainText(const ScreenplayParagraph& paragraph);

// The name a character cue speaks for: without an extension such as "(V.O.)" or "(CONT'D)".
QString SpeakerName(const QString& cue);

// Words are runs of text between white space that hold a letter or a digit ("--" is none).
int WordCount(const QString& text);
// What a scene takes to play: the words of its action and dialogue.
int SpokenWords(const ScreenplayScene& scene);
// The characters who speak in the scene, each once, in the order they first speak.
QStringList Speakers(const ScreenplayScene& scene);

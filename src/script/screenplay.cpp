/*
 * Helpers over the screenplay model. AddRun and TrimRuns shape a paragraph's list of styled runs,
 * and PlainText joins those runs back into one string. WordCount, SpokenWords, SpeakerName and
 * Speakers then work only on that joined text, so styling never changes a count or a name.
 */
#include "script/screenplay.h"

#include <algorithm>

void AddRun(ScreenplayParagraph& paragraph, const ScreenplayRun& run) {
    // Empty runs are dropped so that they never sit between two runs of one style: "A" bold, ""
    // plain, "B" bold ends as one bold run "AB".
    if (run.text.isEmpty())
        return;
    // Only the last run is compared, so as long as every run comes through here, no two
    // neighbouring runs share a style.
    if (!paragraph.runs.empty() && paragraph.runs.back().SameStyle(run))
        paragraph.runs.back().text += run.text;
    else
        paragraph.runs.push_back(run);
}

void TrimRuns(ScreenplayParagraph& paragraph) {
    auto& runs = paragraph.runs;
    // A first run that is all white space is erased and the next one is trimmed in turn: runs "  "
    // and " Hello" leave one run "Hello".
    while (!runs.empty()) {
        QString& text = runs.front().text;
        const auto first =
            std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
        text.remove(0, first - text.begin());
        if (!text.isEmpty())
            break;
        runs.erase(runs.begin());
    }
    // The same from the back; a paragraph of only white space ends with no runs at all.
    while (!runs.empty()) {
        QString& text = runs.back().text;
        qsizetype end = text.size();
        while (end > 0 && text[end - 1].isSpace())
            --end;
        text.truncate(end);
        if (!text.isEmpty())
            break;
        runs.pop_back();
    }
}

QString PlainText(const ScreenplayParagraph& paragraph) {
    QString text;
    for (const ScreenplayRun& run : paragraph.runs)
        text += run.text;
    return text;
}

QString SpeakerName(const QString& cue) {
    // Cut at the first "(": "MARY (V.O.)" gives "MARY", and a cue that is only "(V.O.)" gives an
    // empty name.
    const qsizetype open = cue.indexOf(u'(');
    return (open < 0 ? cue : cue.left(open)).trimmed();
}

int WordCount(const QString& text) {
    int words = 0;
    // A word is counted at its first letter or digit, not its first character, so "--yes" is one
    // word; only white space ends it, so "it's" is one word.
    bool counted = false; // the word under way is counted
    for (const QChar c : text) {
        if (c.isSpace()) {
            counted = false;
        } else if (!counted && c.isLetterOrNumber()) {
            ++words;
            counted = true;
        }
    }
    return words;
}

int SpokenWords(const ScreenplayScene& scene) {
    int words = 0;
    for (const ScreenplayParagraph& paragraph : scene.paragraphs)
        if (paragraph.part == ScreenplayPart::Action || paragraph.part == ScreenplayPart::Dialogue)
            words += WordCount(PlainText(paragraph));
    return words;
}

QStringList Speakers(const ScreenplayScene& scene) {
    QStringList names;
    for (const ScreenplayParagraph& paragraph : scene.paragraphs) {
        if (paragraph.part != ScreenplayPart::Character)
            continue;
        const QString name = SpeakerName(PlainText(paragraph));
        // Empty names are skipped, and names match exactly, case included, so "Mary" and "MARY"
        // are two speakers.
        if (!name.isEmpty() && !names.contains(name))
            names.push_back(name);
    }
    return names;
}

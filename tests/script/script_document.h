#pragma once

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <ostream>
#include <string>
#include <vector>

// A script's text and looks, written out so that tests can state and compare them: each
// paragraph as its runs of one look.
struct Run {
    std::string text; // UTF-8
    bool bold = false;
    bool italic = false;
    bool operator==(const Run&) const = default;
};

using Paragraphs = std::vector<std::vector<Run>>;

inline void PrintTo(const Run& run, std::ostream* out) {
    *out << "{\"" << run.text << "\"" << (run.bold ? " bold" : "") << (run.italic ? " italic" : "")
         << "}";
}

// The document's paragraphs, neighbouring fragments of the same look taken together.
inline Paragraphs RunsOf(const QTextDocument& document) {
    Paragraphs paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        std::vector<Run> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const Run run{it.fragment().text().toStdString(), format.fontWeight() >= QFont::Bold,
                          format.fontItalic()};
            if (!runs.empty() && runs.back().bold == run.bold && runs.back().italic == run.italic)
                runs.back().text += run.text;
            else
                runs.push_back(run);
        }
        paragraphs.push_back(runs);
    }
    return paragraphs;
}

// Fills an empty document with the paragraphs.
inline void Fill(QTextDocument& document, const Paragraphs& paragraphs) {
    QTextCursor cursor(&document);
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        for (const Run& run : paragraphs[i]) {
            QTextCharFormat format;
            format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.italic);
            cursor.insertText(QString::fromStdString(run.text), format);
        }
    }
}

// The paragraphs' text, one line each.
inline std::string TextOf(const Paragraphs& paragraphs) {
    std::string text;
    for (const auto& runs : paragraphs) {
        for (const Run& run : runs)
            text += run.text;
        text += "\n";
    }
    return text;
}

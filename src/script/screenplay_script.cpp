#include "script/screenplay_script.h"

#include <QTextBlockFormat>
#include <QTextCursor>

namespace {

constexpr double kPixelsPerInch = 96; // as the document lays text out
constexpr double kFontPoints = 12;

// Where a part starts, in inches from the left of the text, as on a screenplay's page. Their
// right ends are left to the width the text has: the script window is often far narrower than
// a page, and dialogue held to its page column there would run a word a line.
struct Column {
    double left = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool spaced = true; // a blank line before it
};

Column ColumnOf(const ScreenplayParagraph& paragraph) {
    switch (paragraph.part) {
    case ScreenplayPart::Character:
        return {2.2, Qt::AlignLeft, true};
    case ScreenplayPart::Parenthetical:
        return {1.6, Qt::AlignLeft, false};
    case ScreenplayPart::Dialogue:
        return {1.0, Qt::AlignLeft, false};
    case ScreenplayPart::Transition:
        return {0, Qt::AlignRight, true};
    case ScreenplayPart::Action:
        return {0, paragraph.centred ? Qt::AlignHCenter : Qt::AlignLeft, true};
    case ScreenplayPart::Shot:
        break;
    }
    return {};
}

QTextCharFormat Typewriter(const ScreenplayRun& run) {
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Courier New")});
    format.setFontPointSize(kFontPoints);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    return format;
}

class SceneLayout {
public:
    explicit SceneLayout(QTextDocument& document) : cursor_(&document) {}

    void Paragraph(const Column& column, const std::vector<ScreenplayRun>& runs) {
        if (column.spaced && !first_)
            Block({}, Column{});
        Block(runs, column);
    }

private:
    void Block(const std::vector<ScreenplayRun>& runs, const Column& column) {
        QTextBlockFormat look;
        look.setLeftMargin(column.left * kPixelsPerInch);
        look.setAlignment(column.alignment);
        if (first_)
            cursor_.setBlockFormat(look);
        else
            cursor_.insertBlock(look);
        first_ = false;
        for (const ScreenplayRun& run : runs)
            cursor_.insertText(run.text, Typewriter(run));
    }

    QTextCursor cursor_;
    bool first_ = true;
};

} // namespace

std::unique_ptr<QTextDocument> SceneScript(const ScreenplayScene& scene) {
    auto document = std::make_unique<QTextDocument>();
    SceneLayout layout(*document);
    ScreenplayRun heading;
    heading.text = scene.heading.toUpper();
    heading.bold = true;
    layout.Paragraph({}, {heading});
    for (const ScreenplayParagraph& paragraph : scene.paragraphs)
        layout.Paragraph(ColumnOf(paragraph), paragraph.runs);
    return document;
}

#include "script/fdx_reader.h"

#include <QXmlStreamReader>

#include <optional>
#include <utility>
#include <vector>

namespace {

// One element the reader is inside, and whether it is a paragraph of the screenplay.
struct OpenElement {
    QString name;
    bool screenplay = false;
};

// A paragraph of the screenplay being read.
struct OpenParagraph {
    QString type;
    QString number;
    bool centred = false;
    ScreenplayParagraph paragraph;
};

ScreenplayRun RunStyle(const QXmlStreamAttributes& attributes) {
    ScreenplayRun run;
    for (const auto style : attributes.value(QStringLiteral("Style")).split(u'+')) {
        run.bold |= style == QStringLiteral("Bold");
        run.italic |= style == QStringLiteral("Italic");
        run.underline |= style == QStringLiteral("Underline");
    }
    return run;
}

std::optional<ScreenplayPart> PartOfType(const QString& type) {
    static const std::pair<const char*, ScreenplayPart> kParts[] = {
        {"Action", ScreenplayPart::Action},       {"General", ScreenplayPart::Action},
        {"Character", ScreenplayPart::Character}, {"Parenthetical", ScreenplayPart::Parenthetical},
        {"Dialogue", ScreenplayPart::Dialogue},   {"Transition", ScreenplayPart::Transition},
        {"Shot", ScreenplayPart::Shot},
    };
    for (const auto& [name, part] : kParts)
        if (type == QLatin1String(name))
            return part;
    return std::nullopt;
}

class FdxReader {
public:
    FdxReader(std::string_view bytes, Screenplay& screenplay)
        : xml_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))),
          screenplay_(screenplay) {}

    bool Read(ScreenplayError& error);

private:
    bool Start();
    void End();
    bool InContent() const;
    void Finish(OpenParagraph& open);

    QXmlStreamReader xml_;
    Screenplay& screenplay_;
    std::vector<OpenElement> elements_;
    std::vector<OpenParagraph> paragraphs_;
    std::optional<ScreenplayRun> text_; // the <Text> run being read
};

bool FdxReader::Read(ScreenplayError& error) {
    while (!xml_.atEnd()) {
        switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!Start())
                xml_.raiseError(QStringLiteral("not a Final Draft file (it starts with <%1>)")
                                    .arg(xml_.name()));
            break;
        case QXmlStreamReader::EndElement:
            End();
            break;
        case QXmlStreamReader::Characters:
            if (text_)
                text_->text += xml_.text();
            break;
        default:
            break;
        }
    }
    if (xml_.hasError()) {
        // Columns are counted from 1, as editors count them.
        error = {static_cast<int>(xml_.lineNumber()), static_cast<int>(xml_.columnNumber()) + 1,
                 xml_.errorString()};
        return false;
    }
    if (screenplay_.scenes.empty()) {
        error = {0, 0, QStringLiteral("no Scene Heading paragraph: not a screenplay")};
        return false;
    }
    return true;
}

// The script's own content, not the title page's (which has a <Content> of its own).
bool FdxReader::InContent() const {
    return elements_.size() >= 2 && elements_[1].name == QStringLiteral("Content");
}

bool FdxReader::Start() {
    const QString name = xml_.name().toString();
    if (elements_.empty() && name != QStringLiteral("FinalDraft"))
        return false;
    const QString parent = elements_.empty() ? QString() : elements_.back().name;
    // Paragraphs of the script sit in the content, or side by side in a dual dialogue; those
    // inside anything else (a scene's summary) are not the script's.
    const bool paragraph =
        name == QStringLiteral("Paragraph") && InContent() &&
        (parent == QStringLiteral("Content") || parent == QStringLiteral("DualDialogue"));
    elements_.push_back({name, paragraph});
    const QXmlStreamAttributes attributes = xml_.attributes();
    if (paragraph)
        paragraphs_.push_back(
            {attributes.value(QStringLiteral("Type")).toString(),
             attributes.value(QStringLiteral("Number")).toString(),
             attributes.value(QStringLiteral("Alignment")) == QStringLiteral("Center"),
             {}});
    else if (name == QStringLiteral("Text") && elements_.size() >= 2 &&
             elements_[elements_.size() - 2].screenplay)
        text_ = RunStyle(attributes);
    return true;
}

void FdxReader::End() {
    const OpenElement element = elements_.back();
    elements_.pop_back();
    if (element.name == QStringLiteral("Text") && text_) {
        AddRun(paragraphs_.back().paragraph, *text_);
        text_.reset();
    } else if (element.screenplay) {
        Finish(paragraphs_.back());
        paragraphs_.pop_back();
    }
}

// What comes before the first heading belongs to no scene; a paragraph without text, or of a
// type a show makes nothing of, is passed over.
void FdxReader::Finish(OpenParagraph& open) {
    TrimRuns(open.paragraph);
    if (open.type == QStringLiteral("Scene Heading")) {
        screenplay_.scenes.push_back({PlainText(open.paragraph), open.number.trimmed(), {}});
        return;
    }
    const auto part = PartOfType(open.type);
    if (!part || open.paragraph.runs.empty() || screenplay_.scenes.empty())
        return;
    open.paragraph.part = *part;
    open.paragraph.centred = open.centred && *part == ScreenplayPart::Action;
    screenplay_.scenes.back().paragraphs.push_back(std::move(open.paragraph));
}

} // namespace

bool ReadFdx(std::string_view bytes, Screenplay& screenplay, ScreenplayError& error) {
    Screenplay read;
    if (!FdxReader(bytes, read).Read(error))
        return false;
    screenplay = std::move(read);
    return true;
}

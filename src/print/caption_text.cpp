#include "print/caption_text.h"

#include "print/storyboard_captions.h"

namespace {

// How many characters from `from` fit in `room`, breaking at the last space when one fits.
// Returns at least one character, so that every line takes something.
qsizetype LineLength(const QString& text, qsizetype from, int room,
                     const std::function<int(const QString&)>& width) {
    qsizetype fits = 0;
    while (from + fits < text.size() && width(text.mid(from, fits + 1)) <= room)
        ++fits;
    if (from + fits >= text.size())
        return std::max<qsizetype>(fits, 1);
    const qsizetype space = text.lastIndexOf(u' ', from + fits);
    if (space > from)
        return space - from;
    return std::max<qsizetype>(fits, 1);
}

// The start of a line cut short so that it and "..." fit in `room`.
QString Shortened(const QString& line, int room, const std::function<int(const QString&)>& width) {
    QString kept = line;
    while (!kept.isEmpty() && width(kept + "...") > room)
        kept.chop(1);
    return kept.trimmed() + "...";
}

} // namespace

QStringList CaptionLines(const QString& text, int room, int maxLines,
                         const std::function<int(const QString&)>& width) {
    QStringList lines;
    qsizetype from = 0;
    while (from < text.size() && lines.size() < maxLines) {
        const qsizetype length = LineLength(text, from, room, width);
        const QString line = text.mid(from, length);
        from += length;
        // The space a line was broken at starts no line.
        while (from < text.size() && text[from] == u' ')
            ++from;
        if (lines.size() + 1 == maxLines && from < text.size())
            lines.append(Shortened(line, room, width));
        else
            lines.append(line);
    }
    return lines;
}

QString CaptionShownText(const std::string& caption, bool showTimecode) {
    const QString text = QString::fromStdString(CaptionText(caption));
    if (!showTimecode)
        return text;
    return QString::fromStdString(CaptionTimecode(caption)) + " " + text;
}

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The lines a caption is written in inside its box: each line broken at the last space that
// still fits (a word longer than the line is cut where it stops fitting), at most `maxLines`
// of them; when the text goes on past the last line, that line is cut short and ends in "...".
// `width` measures a text in the caption's font; `room` is the width the lines may take.
QStringList CaptionLines(const QString& text, int room, int maxLines,
                         const std::function<int(const QString&)>& width);

// The text a caption shows: its timecode and a space first when the timecode is shown, then
// its own text.
QString CaptionShownText(const std::string& caption, bool showTimecode);

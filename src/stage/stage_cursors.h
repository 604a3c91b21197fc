#pragma once

#include <QCursor>

#include <map>
#include <string>

// The program's own cursors, drawn for it as two-colour pictures with their hot spots
// (assets/cursors), loaded once by whoever holds this.
class ProgramCursors {
public:
    ProgramCursors();
    // A cursor by its picture's name ("open_hand", "small_camera", ...).
    const QCursor& Named(const std::string& name) const;

private:
    std::map<std::string, QCursor> cursors_;
};

// The stage's cursor for each drag code: what a press there would move.
class StageCursors {
public:
    const QCursor& For(int code, bool shiftDown) const;

private:
    ProgramCursors cursors_;
};

// The hot spot written in an XPM picture's values line after the colour count; (0, 0) when
// there is none.
QPoint XpmHotSpot(const QByteArray& xpm);

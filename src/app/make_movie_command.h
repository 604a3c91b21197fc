#pragma once

class CDoc;
class QWidget;

// File > Make Movie: asks for the movie (format, range, rate, size) and its file, then draws
// the frames offscreen from a copy of the show and writes them, so that the user's window,
// panes and current frame stay as they were. Progress goes to the status line; any key stops.
void MakeMovieCommand(CDoc& doc, QWidget* parent);

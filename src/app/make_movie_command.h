#pragma once

class CDoc;
class CMonitor;
class QWidget;

// File > Make Movie: asks for the movie (format, range, rate, size) and its file, then draws
// the frames offscreen at the movie's size through the monitor and writes them, so that the
// user's window, panes and current frame stay as they were. A progress dialog shows how far it
// is; Cancel or any key stops it and keeps what was written.
void MakeMovieCommand(CDoc& doc, CMonitor& monitor, QWidget* parent);

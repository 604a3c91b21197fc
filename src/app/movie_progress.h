#pragma once

#include <cstdint>

class CMovieWriter;
class QWidget;

// Writes a begun movie frame by frame from the event loop under a modal progress dialog that
// shows how far it is and the timecode of the frame being written. Cancel, or any key, stops
// it and keeps what was written; the window's menus wait meanwhile. True when every frame was
// written.
bool WriteFramesWithProgress(CMovieWriter& writer, int32_t frameRate, QWidget* parent);

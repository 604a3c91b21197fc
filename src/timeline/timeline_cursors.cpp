/*
 * Builds the four custom timeline cursors from resource pixmaps, each with its hotspot, once on
 * first use, and returns them by reference from a function-local map.
 */
#include "timeline/timeline_cursors.h"

#include <QPixmap>
#include <QString>

#include <map>

namespace {

// The cursors live in assets/timeline/ as XPM text, built into the program's resources.
QCursor Load(const char* name, int hotX, int hotY) {
    // hotX and hotY give the click point in pixmap pixels.
    return QCursor(QPixmap(QStringLiteral(":/timeline/%1.xpm").arg(name)), hotX, hotY);
}

std::map<TimelineCursor, QCursor> LoadAll() {
    return {
        {TimelineCursor::OpenHand, Load("138_open_hand", 8, 8)},
        {TimelineCursor::PointLeft, Load("139_point_left", 0, 6)},
        {TimelineCursor::PointRight, Load("140_point_right", 15, 6)},
        {TimelineCursor::Camera, Load("141_camera", 5, 7)},
    };
}

} // namespace

const QCursor& TimelineCursorShape(TimelineCursor which) {
    static const std::map<TimelineCursor, QCursor> cursors = LoadAll();
    // at throws std::out_of_range for a value not in the map.
    return cursors.at(which);
}

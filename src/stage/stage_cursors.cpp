/*
 * Loads the program's cursor pictures from XPM files in Qt resources, taking each hot spot from
 * the file's values line, and picks one for each stage hit code. ProgramCursors loads every named
 * cursor once, and StageCursors::For maps a hit code and the Shift key onto those names.
 */
#include "stage/stage_cursors.h"

#include "stage/stage_hits.h"

#include <QBitmap>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>

namespace {

constexpr const char* kCursorNames[] = {"open_hand",     "hand_left",   "hand_right",
                                        "turn",          "camera_tilt", "camera_zoom",
                                        "camera_height", "size",        "small_camera"};

QCursor LoadCursor(const std::string& name) {
    QFile file(QString(":/cursors/%1.xpm").arg(QString::fromStdString(name)));
    // A missing resource gives a default cursor rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray xpm = file.readAll();
    QPixmap picture;
    picture.loadFromData(xpm, "XPM");
    const QPoint hot = XpmHotSpot(xpm);
    return QCursor(picture, hot.x(), hot.y());
}

} // namespace

QPoint XpmHotSpot(const QByteArray& xpm) {
    // The values line: width, height, colours, characters per pixel, then the hot spot.
    static const QRegularExpression values(R"re("\s*\d+\s+\d+\s+\d+\s+\d+\s+(\d+)\s+(\d+)\s*")re");
    const QRegularExpressionMatch match = values.match(QString::fromLatin1(xpm));
    if (!match.hasMatch())
        return {0, 0};
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

ProgramCursors::ProgramCursors() {
    for (const char* name : kCursorNames)
        cursors_.emplace(name, LoadCursor(name));
}

const QCursor& ProgramCursors::Named(const std::string& name) const {
    // at() throws for a name that was not loaded; each name used in For is in kCursorNames.
    return cursors_.at(name);
}

const QCursor& StageCursors::For(int code, bool shiftDown) const {
    switch (code) {
    case HitCode::CameraBody:
    case HitCode::WallMove:
    case HitCode::FloorMove:
        return cursors_.Named("open_hand");
    case HitCode::ActorMove:
        // With Shift held, moving an actor uses the height cursor, as the camera's height handle
        // does.
        return cursors_.Named(shiftDown ? "camera_height" : "open_hand");
    case HitCode::WallStart:
        return cursors_.Named("hand_left");
    case HitCode::CameraPan:
    case HitCode::ActorTurn:
        return cursors_.Named("turn");
    case HitCode::CameraTilt:
        return cursors_.Named("camera_tilt");
    case HitCode::CameraZoom:
    case HitCode::CameraFrameSize:
        return cursors_.Named("camera_zoom");
    case HitCode::CameraHeight:
    case HitCode::PanelRaise:
    case HitCode::WallBottom:
    case HitCode::WallTop:
        return cursors_.Named("camera_height");
    case HitCode::ActorSize:
        return cursors_.Named("size");
    default:
        // 23 and the floor corners.
        return cursors_.Named("hand_right");
    }
}

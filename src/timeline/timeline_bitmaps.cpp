/*
 * Loads the timeline's images from Qt resources on first use, converted to 32-bit RGB and keyed by
 * TimelineBitmap, then hands out references to the same images on every later call; BarIcon maps
 * an element kind number onto that table.
 */
#include "timeline/timeline_bitmaps.h"

#include <QString>

#include <map>

namespace {

// The pictures live in assets/timeline/ as XPM text, one character a pixel, built into the
// program's resources.
std::map<TimelineBitmap, QImage> LoadAll() {
    const std::map<TimelineBitmap, const char*> files = {
        {TimelineBitmap::FilmStrip, "200_film_strip"},
        {TimelineBitmap::Speaker, "201_speaker"},
        {TimelineBitmap::PictureFrame, "202_picture_frame"},
        {TimelineBitmap::TwoFrames, "204_two_frames"},
        {TimelineBitmap::Page, "205_page"},
        {TimelineBitmap::FilmCamera, "206_film_camera"},
        {TimelineBitmap::LoopStart, "207_loop_start"},
        {TimelineBitmap::LoopEnd, "208_loop_end"},
        {TimelineBitmap::RoundDot, "209_round_dot"},
        {TimelineBitmap::Pin, "248_pin"},
    };
    std::map<TimelineBitmap, QImage> images;
    for (const auto& [which, name] : files)
        images[which] = QImage(QStringLiteral(":/timeline/%1.xpm").arg(name))
                            .convertToFormat(QImage::Format_RGB32);
    return images;
}

} // namespace

const QImage& TimelineBitmapImage(TimelineBitmap which) {
    // A function-local static, so the loading runs once, on the first call, and C++ makes its
    // initialisation thread-safe.
    static const std::map<TimelineBitmap, QImage> images = LoadAll();
    // at throws std::out_of_range for a value missing from the table.
    return images.at(which);
}

const QImage* BarIcon(int kind) {
    // Only kinds 0, 1, 2, 4, 5 and 6 have icons; kind 4 gives TwoFrames (204), while kind 3 and
    // any other return null.
    switch (200 + kind) {
    case 200:
    case 201:
    case 202:
    case 204:
    case 205:
    case 206:
        return &TimelineBitmapImage(static_cast<TimelineBitmap>(200 + kind));
    default:
        return nullptr;
    }
}

#pragma once

#include <QImage>

// The timeline's small pictures, drawn for this program as pixel art (assets/timeline/): black
// (or the marker's colour) on white, so that ANDing one onto a bar leaves the bar's colour
// around it.
enum class TimelineBitmap {
    FilmStrip = 200,    // a movie's bar
    Speaker = 201,      // a sound's bar
    PictureFrame = 202, // an actor's bar, and an element's key mark
    TwoFrames = 204,    // a scene's bar
    Page = 205,         // a script's bar
    FilmCamera = 206,   // a camera key, in the scene's bar
    LoopStart = 207,    // 5 x 3, green
    LoopEnd = 208,      // 5 x 3, red
    RoundDot = 209,     // 9 x 7, a camera key in the camera row
    Pin = 248,          // 11 x 14, the rostrum pin
};

const QImage& TimelineBitmapImage(TimelineBitmap which);

// The bar icon of an element kind (the kind's number added to 200); null for a kind without one.
const QImage* BarIcon(int kind);

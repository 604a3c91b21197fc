#pragma once

#include <cmath>

// Lengths in a text document are pixels at 96 to the inch, as Qt lays text out on a screen;
// RTF gives them in twips, 1440 to the inch.
inline constexpr double kTwipsPerPixel = 15.0;

inline double PixelsOfTwips(int twips) {
    return twips / kTwipsPerPixel;
}

inline int TwipsOfPixels(double pixels) {
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

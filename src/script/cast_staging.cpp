/*
 * Builds a camera key and a row of card keys so every card is in view. The gap and row width come
 * from the card size, the camera's distance from its vertical field of view and the picture shape,
 * and each card's East/West position from the row's middle.
 */
#include "script/cast_staging.h"

#include "model/motion.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRowAt = 200;    // the row's North/South
constexpr float kMiddleAt = 200; // the row's middle East/West, when the row fits there
constexpr double kFill = 0.8;    // of the picture's width or height, at most

} // namespace

CastStaging StageCast(int cards, CardSize card, const KeyFrame& camera, double pictureShape,
                      bool rostrum) {
    // Example: three cards 40 wide give a gap of 10 and a row of 3*40 + 2*10 = 140. The max stops
    // zero cards from counting a negative gap.
    const float gap = card.width / 4;
    const float row =
        static_cast<float>(cards) * card.width + static_cast<float>(std::max(cards - 1, 0)) * gap;
    const double tanHalfHigh = std::tan(camera[Width] / 2 * kDegreesToRadians);
    const double tanHalfWide = tanHalfHigh / pictureShape;
    // Takes the farther of two distances: the one at which the row just fills the picture's width,
    // and the one at which a card just fills its height. Dividing by kFill leaves the tighter fit
    // at four fifths.
    const float distance =
        static_cast<float>(std::max(row / 2 / tanHalfWide, card.height / 2 / tanHalfHigh) / kFill);
    // A row of 140 keeps the middle at 200, so the cards' centres fall at 150, 200 and 250. Only a
    // row too long for kMiddleAt moves east, which keeps its west end one gap past zero.
    const float middle = std::max(kMiddleAt, row / 2 + gap);

    CastStaging staging;
    staging.camera = camera;
    staging.camera[EastWest] = middle;
    staging.camera[Pan] = 0;
    if (rostrum) {
        staging.camera[NorthSouth] = kRowAt;
        staging.camera[UpDown] = distance;
        staging.camera[Tilt] = -90;
    } else {
        staging.camera[NorthSouth] = kRowAt + distance;
        staging.camera[UpDown] = card.height / 2;
        staging.camera[Tilt] = 0;
    }
    for (int i = 0; i < cards; ++i) {
        KeyFrame key;
        key[EastWest] =
            middle - row / 2 + card.width / 2 + static_cast<float>(i) * (card.width + gap);
        key[NorthSouth] = kRowAt;
        key[Width] = card.width;
        key[Height] = card.height;
        staging.cards.push_back(key);
    }
    return staging;
}

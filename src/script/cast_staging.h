#pragma once

#include "model/keyframe.h"

#include <vector>

// Where a scene's characters stand on the stage, and where its camera looks from, so that the
// monitor shows them all: their cards in a row across the stage, a quarter of a card apart and
// facing the camera, and the camera straight in front of the row's middle, back far enough for
// the whole row to fill no more than four fifths of the picture. In rostrum mode the cards lie
// on the floor and the camera looks down on them from that distance.

struct CastStaging {
    KeyFrame camera;
    std::vector<KeyFrame> cards; // left to right as the camera sees them
};

struct CardSize {
    float width = 0; // stage units
    float height = 0;
};

// `camera` is a new camera's key, whose zoom (its vertical field of view) stays; `pictureShape`
// is the monitor's height over its width.
CastStaging StageCast(int cards, CardSize card, const KeyFrame& camera, double pictureShape,
                      bool rostrum);

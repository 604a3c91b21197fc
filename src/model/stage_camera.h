#pragma once

#include "model/keyframe.h"

// The live camera pose that the stage edits and the monitor renders through. It is a working
// copy: every change of frame copies the current camera's state in, and only setting a key
// stores it back into the camera.
struct StageCamera {
    KeyFrame Key = DefaultKey();

    static KeyFrame DefaultKey() {
        KeyFrame key;
        key[UpDown] = 48;
        key[Width] = 30;
        return key;
    }
};

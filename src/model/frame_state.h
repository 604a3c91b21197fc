#pragma once

#include "model/element.h"
#include "model/keyframe.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CDoc;

// One frame of the show as the views draw it: the scene there, the state of the scene and of
// each of its children, and the pose of the camera the monitor looks through. The document
// keeps the current frame's in the elements' State and the stage camera; movies, storyboards
// and batch recording evaluate the frames they need into values of their own, so drawing any
// frame leaves the user's position and poses alone.
struct FrameState {
    int32_t Frame = 0;
    const Element* Scene = nullptr; // null where no scene is
    KeyFrame SceneState;
    std::vector<KeyFrame> ChildStates; // one a child of the scene, in order
    KeyFrame Camera;
};

// Calls visit(child, state) for each child of the frame's scene, in order.
template <typename Visit> void ForEachChildState(const FrameState& frame, Visit visit) {
    if (!frame.Scene)
        return;
    const size_t count =
        std::min(static_cast<size_t>(frame.Scene->ChildCount()), frame.ChildStates.size());
    for (size_t i = 0; i < count; ++i)
        visit(*frame.Scene->GetChild(static_cast<int>(i)), frame.ChildStates[i]);
}

// The frame as its keys give it, changing nothing in the show.
FrameState EvaluateFrame(const CDoc& doc, int32_t frame);
// The frame the views show now: the current frame's states as they stand, hand-set poses of a
// drag not yet keyed included, and the stage camera.
FrameState CurrentFrameState(const CDoc& doc);
// The same states as they stand, with the scene at another frame: a view that keeps showing the
// last frame with a scene while the position stands where no scene is.
FrameState StandingFrameState(const CDoc& doc, int32_t frame);

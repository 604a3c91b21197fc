/*
 * Builds a FrameState for a frame: the scene at that frame and one state for the scene and for
 * each of its children, in child order. EvaluateFrame takes those states from the keys and picks
 * the camera from the scene's children. CurrentFrameState and StandingFrameState copy each
 * element's State and the stage camera as they stand, so no call here writes to the document.
 */
#include "model/frame_state.h"

#include "model/doc.h"
#include "model/motion.h"

namespace {

template <typename StateOf> FrameState MakeFrameState(const CDoc& doc, int32_t frame, StateOf of) {
    FrameState state;
    state.Frame = frame;
    state.Scene = doc.SceneAt(frame);
    // With no scene at the frame, only Frame is set and ChildStates stays empty.
    if (!state.Scene)
        return state;
    state.SceneState = of(*state.Scene);
    state.ChildStates.reserve(static_cast<size_t>(state.Scene->ChildCount()));
    for (int i = 0; i < state.Scene->ChildCount(); ++i)
        state.ChildStates.push_back(of(*state.Scene->GetChild(i)));
    return state;
}

} // namespace

FrameState EvaluateFrame(const CDoc& doc, int32_t frame) {
    FrameState state = MakeFrameState(
        doc, frame, [frame](const Element& element) { return EvaluatedState(element, frame); });
    // The current camera is one of the scene's children: its state is evaluated already.
    const auto camera = static_cast<size_t>(doc.CurrentCamera);
    // CurrentCamera indexes the children: a negative index, an index past them or no scene falls
    // back to the stage camera's key.
    state.Camera = state.Scene && doc.CurrentCamera >= 0 && camera < state.ChildStates.size()
                       ? state.ChildStates[camera]
                       : doc.Camera.Key;
    return state;
}

FrameState CurrentFrameState(const CDoc& doc) {
    return StandingFrameState(doc, doc.CurrentFrame());
}

FrameState StandingFrameState(const CDoc& doc, int32_t frame) {
    FrameState state =
        MakeFrameState(doc, frame, [](const Element& element) { return element.State; });
    // The stage camera is used whether or not there is a scene.
    state.Camera = doc.Camera.Key;
    return state;
}

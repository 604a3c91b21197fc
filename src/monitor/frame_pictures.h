#pragma once

#include <cstdint>
#include <vector>

class CDoc;
struct FrameState;

// Pictures of show frames at a fixed size, as the monitor draws them, for whatever writes or
// prints them: movies, storyboards, batch recording. Each frame is drawn from its own
// evaluation (EvaluateFrame), so the user's current frame and poses stay as they are.
class FramePictures {
public:
    virtual ~FramePictures() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The picture of a frame, bottom row first (as OpenGL reads it and a bitmap keeps it),
    // red, green, blue and alpha bytes; `rgba` is resized only when it must be. A frame where no
    // scene is shows the last picture drawn (black before the first). False when nothing can be
    // drawn at all.
    virtual bool Render(const CDoc& doc, const FrameState& frame, std::vector<uint8_t>& rgba) = 0;
};

#pragma once

#include "monitor/frame_pictures.h"

class CMonitor;

// Frames drawn by the monitor pane's own context at a size of their own, with the textures it
// already holds: the desktop program's movies need no second copy of the show's pictures.
class MonitorFrames : public FramePictures {
public:
    MonitorFrames(CMonitor& monitor, int width, int height)
        : monitor_(monitor), width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Render(const CDoc& doc, const FrameState& frame, std::vector<uint8_t>& rgba) override;

private:
    CMonitor& monitor_;
    int width_;
    int height_;
};

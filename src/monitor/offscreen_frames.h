#pragma once

#include "imaging/picture_loader.h"
#include "monitor/frame_pictures.h"
#include "monitor/offscreen_context.h"
#include "monitor/renderer.h"

#include <optional>
#include <string>

// The monitor's renderer in a context of its own with no window (EGL surfaceless), with the
// document's pictures loaded into it: frames drawn with no display at all, for the command
// line. Open it before the show's pictures are loaded, so that they become textures in this
// context.
class OffscreenFrames : public FramePictures {
public:
    explicit OffscreenFrames(CDoc& doc) : doc_(doc) {}
    ~OffscreenFrames() override;

    bool Open(int width, int height, const RenderOptions& options, std::string& error);

    int Width() const override { return context_.Width(); }
    int Height() const override { return context_.Height(); }
    bool Render(const CDoc& doc, const FrameState& frame, std::vector<uint8_t>& rgba) override;

private:
    CDoc& doc_;
    OffscreenContext context_;
    MonitorRenderer renderer_;
    std::optional<PictureLoader> pictures_;
    RenderOptions options_;
};

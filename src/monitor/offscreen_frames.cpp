/*
 * Ties an offscreen context, the monitor renderer and a picture loader together so frames are
 * drawn and read back with no window. Open makes the context current first, then readies the
 * renderer and attaches the loader, so pictures become textures in that context; Render then draws
 * a frame and copies its pixels out.
 */
#include "monitor/offscreen_frames.h"

#include "model/doc.h"

#include <GL/gl.h>

OffscreenFrames::~OffscreenFrames() {
    if (pictures_)
        pictures_->AttachToDocument(false);
}

bool OffscreenFrames::Open(int width, int height, const RenderOptions& options,
                           std::string& error) {
    if (!context_.Create(width, height, error))
        return false;
    renderer_.Initialize();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pictures_.emplace(doc_, renderer_);
    pictures_->AttachToDocument();
    options_ = options;
    return true;
}

bool OffscreenFrames::Render(const CDoc& doc, const FrameState& frame, std::vector<uint8_t>& rgba) {
    if (!pictures_)
        return false;
    pictures_->PrepareMovieFrames(frame);
    renderer_.RenderScene(doc, frame, Width(), Height(), options_);
    rgba.resize(static_cast<size_t>(Width()) * Height() * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glReadPixels fills from the bottom row of the target up, so rgba holds the bottom row first,
    // the order AviEncoder::Write takes.
    glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return true;
}

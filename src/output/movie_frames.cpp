/*
 * Draws movie frames with the monitor's renderer in its own offscreen context. Open creates the
 * context, starts the renderer and makes a picture loader the document's media hooks; Render then
 * draws and reads back frames. The destructor unhooks only if Open got that far.
 */
#include "output/movie_frames.h"

#include "model/doc.h"

#include <GL/gl.h>

OffscreenMovieFrames::~OffscreenMovieFrames() {
    if (pictures_)
        doc_.SetMediaHooks(nullptr);
}

bool OffscreenMovieFrames::Open(int width, int height, const RenderOptions& options,
                                std::string& error) {
    if (!context_.Create(width, height, error))
        return false;
    renderer_.Initialize();
    // Cleared once, so frames read before any scene is drawn come out blank.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pictures_.emplace(doc_, renderer_);
    doc_.SetMediaHooks(&*pictures_);
    options_ = options;
    return true;
}

bool OffscreenMovieFrames::Render(CDoc& doc, int32_t frame, std::vector<uint8_t>& rgba) {
    // Without a successful Open there is no loader or context to draw with.
    if (!pictures_)
        return false;
    doc.GoToFrame(frame, false);
    renderer_.RenderScene(doc, &*pictures_, Width(), Height(), options_);
    rgba = context_.ReadPixels();
    return true;
}

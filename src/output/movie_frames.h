#pragma once

#include "imaging/picture_loader.h"
#include "monitor/offscreen_context.h"
#include "monitor/renderer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDoc;

// Where a movie's pictures come from: the monitor's picture of a show frame at the movie's own
// size. The desktop and the command line both draw them offscreen, so the user's window and
// panes never change size for a movie.
class MovieFrames {
public:
    virtual ~MovieFrames() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The picture of a show frame, bottom row first (as OpenGL reads it and a bitmap keeps
    // it), red, green, blue and alpha bytes; `rgba` is resized only when it must be. A frame
    // where no scene is shows the last picture drawn (black before the first).
    virtual bool Render(CDoc& doc, int32_t frame, std::vector<uint8_t>& rgba) = 0;
};

// The monitor's renderer in a context of its own with no window (EGL surfaceless), with the
// document's pictures loaded into it. Open it before the show is read, so that the show's
// pictures become textures in this context.
class OffscreenMovieFrames : public MovieFrames {
public:
    explicit OffscreenMovieFrames(CDoc& doc) : doc_(doc) {}
    ~OffscreenMovieFrames() override;

    bool Open(int width, int height, const RenderOptions& options, std::string& error);

    int Width() const override { return context_.Width(); }
    int Height() const override { return context_.Height(); }
    bool Render(CDoc& doc, int32_t frame, std::vector<uint8_t>& rgba) override;

private:
    CDoc& doc_;
    OffscreenContext context_;
    MonitorRenderer renderer_;
    std::optional<PictureLoader> pictures_;
    RenderOptions options_;
};

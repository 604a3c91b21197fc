#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An OpenGL context of our own with no window and no display server: Mesa's surfaceless EGL
// platform, drawing into a framebuffer object. The command line renders through it, and so do
// the renderer's tests; the pixels are those the monitor shows.
class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes the context current with a width x height colour and depth target; false, with
    // `error` set, when no context can be had.
    bool Create(int width, int height, std::string& error);
    // The target's pixels, top row first, 4 bytes each (red, green, blue, alpha).
    std::vector<uint8_t> ReadPixels() const;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

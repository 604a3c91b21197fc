/*
 * Makes a windowless OpenGL context through EGL's Mesa surfaceless platform, renders into a
 * framebuffer of colour and depth renderbuffers at a fixed size, and reads it back top row first.
 * Create must succeed before ReadPixels is used, and leaves its context current on the calling
 * thread. The destructor frees the framebuffer names and the context but keeps the EGL display
 * initialised.
 */
#include "monitor/offscreen_context.h"

#define GL_GLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

OffscreenContext::~OffscreenContext() {
    // Nothing to free when Create never got a display.
    if (!display_)
        return;
    auto display = static_cast<EGLDisplay>(display_);
    // The framebuffer and renderbuffers belong to the context, so they go before it is unbound and
    // destroyed.
    if (context_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    // The display itself stays initialised for the rest of the process, for the next context:
    // terminating it unloads Mesa's software driver, and what the driver's libraries set up when
    // it loaded (a few bytes, on some machines) would then be lost to them.
}

bool OffscreenContext::Create(int width, int height, std::string& error) {
    // The extension entry point is looked up at run time; without it no display is tried.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                                 EGL_DEFAULT_DISPLAY, nullptr)
                                            : EGL_NO_DISPLAY;
    // A failure here leaves display_ unset, so the destructor does nothing.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error = "no OpenGL display (EGL surfaceless platform) is available";
        return false;
    }
    display_ = display;
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // Only a config with pbuffers and desktop OpenGL is asked for; when none matches, configs
    // stays 0 and the context is made with no config.
    eglChooseConfig(display, attributes, &config, 1, &configs);
    // The context is made for whichever API is bound, so desktop OpenGL is bound before it.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "OpenGL is not available through EGL";
        return false;
    }
    EGLContext context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR,
                                          EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = "no OpenGL context could be made";
        return false;
    }
    // Set before the framebuffer is built, so the destructor frees the context and its names even
    // when the framebuffer check fails.
    context_ = context;
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    // RGBA8 matches the four bytes per pixel that ReadPixels reads.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "no OpenGL framebuffer of " + std::to_string(width) + " x " +
                std::to_string(height) + " could be made";
        return false;
    }
    // The viewport covers the whole framebuffer, since no surface sets one.
    glViewport(0, 0, width, height);
    return true;
}

std::vector<uint8_t> OffscreenContext::ReadPixels() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
    // No row padding, so the buffer holds exactly width x height x 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom up.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> line(row);
    // Rows swap in pairs from both ends; an odd middle row stays put: a height of 5 swaps rows 0
    // and 4, then 1 and 3.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<size_t>(height_ - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    return pixels;
}

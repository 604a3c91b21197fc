#pragma once

#include "cli/arguments.h"

#include <QGuiApplication>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

// What the verbs that draw a frame are asked for: SHOW --frame N --size WxH -o OUT.png
// [--profile FILE].
struct FrameRequest {
    std::string show;
    std::string out;
    std::string profile;
    int frame = 0;
    int width = 0;
    int height = 0;
    Arguments arguments; // all that was given, a verb's own options among them
};

// Parses a frame-drawing verb's arguments, with the options of its own; false means the verb
// is finished with `exitCode` (its help printed, or a one-line error).
bool ParseFrameRequest(const char* verb, const char* help, const std::vector<std::string>& args,
                       FrameRequest& request, int& exitCode,
                       const std::vector<std::string>& ownOptions = {});

// The largest picture side the verbs draw.
inline constexpr int kMaxImageSide = 8192;

// "WxH" with both sides from 1 to kMaxImageSide.
bool ParseSize(const std::string& text, int& width, int& height);

// Writes the image as PNG, replacing `path` only once the whole file is written.
bool WritePngFile(const std::string& path, const QImage& image);

// The application that drawing text needs, on Qt's offscreen platform (no display) unless the
// environment names another. Keep it alive while drawing.
class OffscreenApplication {
public:
    OffscreenApplication();

private:
    int argc_ = 1;
    char name_[12] = "kestrel-cli";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

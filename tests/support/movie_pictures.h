#pragma once

#include "support/run_command.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Every frame of a movie as pictures (RGB888), decoded by ffmpeg through PNG files in
// `scratch`, a folder emptied first and left with the frames.
inline std::vector<QImage> DecodedFrames(const std::string& movie,
                                         const std::filesystem::path& scratch) {
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    const auto result = RunCommand("ffmpeg", {"-v", "error", "-i", movie, "-pix_fmt", "rgb24",
                                              (scratch / "%04d.png").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<QImage> frames;
    for (int i = 1;; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", i);
        if (!std::filesystem::exists(scratch / name))
            break;
        frames.push_back(QImage(QString::fromStdString((scratch / name).string()))
                             .convertToFormat(QImage::Format_RGB888));
    }
    return frames;
}

// The monitor's picture of one show frame (RGB888), as `kestrel-cli render` writes it to `out`;
// `options` go on the command line after the verb's own.
inline QImage RenderedFrame(const std::string& show, int frame, const std::string& size,
                            const std::filesystem::path& out,
                            const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{"render", show, "--frame", std::to_string(frame),
                                  "--size", size, "-o",      out.string()};
    args.insert(args.end(), options.begin(), options.end());
    const auto result = RunCommand(KESTREL_CLI, args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB888);
}

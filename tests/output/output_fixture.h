#pragma once

#include "support/movie_pictures.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// What the movie tests share: a show as users make them — picture actors, a movie actor and a
// textured wall among coloured ones — whose camera turns a little every frame (so every frame's
// picture differs), kestrel-cli, and readers of what it writes.
class OutputTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string profile = (dir / "kestrel.ini").string();

    static nlohmann::json Channels(double eastWest, double upDown, double northSouth, double width,
                                   double height = 0, double pan = 0, double tilt = 0,
                                   double actionFrame = 0) {
        return {eastWest, upDown, northSouth, width, height, 0, 0, pan, tilt, actionFrame, 0, 0};
    }
    static nlohmann::json Key(int frame, const nlohmann::json& channels, int hold = 0) {
        return {{"frame", frame}, {"hold", hold}, {"channels", channels}};
    }
    static nlohmann::json Wall(int colour, double x, double z, const std::string& picture = "") {
        return {{"color", colour},
                {"x", {x - 1, x + 1, x + 1, x - 1}},
                {"y", {2, 2, -1, -1}},
                {"z", {z, z, z, z}},
                {"picture", picture}};
    }
    static nlohmann::json Actor(const std::string& picture, const nlohmann::json& keys,
                                int start = 0, int end = 200, int keyColor = -1) {
        return {{"kind", "Actor"}, {"file", picture},      {"start", start},
                {"end", end},      {"keyColor", keyColor}, {"keys", keys}};
    }
    // A 96 x 72 BMP under pictures/: `fill` with a `middle` block.
    std::string Picture(const std::string& name, const QColor& fill, const QColor& middle) {
        QImage image(96, 72, QImage::Format_RGB32);
        image.fill(fill);
        for (int y = 24; y < 48; ++y)
            for (int x = 32; x < 64; ++x)
                image.setPixelColor(x, y, middle);
        const auto path = dir / "pictures" / name;
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
        return path.string();
    }
    // A one-second movie clip under pictures/ whose frames all differ, made by ffmpeg.
    std::string Clip(const std::string& name = "clip.avi") {
        const auto path = dir / "pictures" / name;
        std::filesystem::create_directories(path.parent_path());
        const auto made = RunCommand("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc=size=64x48:rate=10:duration=1", "-c:v",
                                                "mjpeg", path.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return path.string();
    }
    // One scene of `length` frames: the camera pans to and fro by 40 degrees every second in
    // front of a row of walls of different colours, one of them showing a picture; a magenta
    // and a yellow picture actor and a movie actor (its frame keyed every 30 frames) stand
    // between.
    nlohmann::json PanningShow(int length = 300) {
        nlohmann::json keys = nlohmann::json::array();
        nlohmann::json clipKeys = nlohmann::json::array();
        for (int frame = 0; frame <= length; frame += 30) {
            keys.push_back(Key(frame, Channels(2000, 100, 2600, 40, 0, frame % 60 ? 20 : -20)));
            clipKeys.push_back(
                Key(frame, Channels(2000, 0, 1900, 160, 120, 0, 0, (frame / 30) % 10)));
        }
        nlohmann::json camera = {
            {"kind", "Camera"}, {"end", length}, {"speedUp", 3}, {"keys", keys}};
        const nlohmann::json magenta =
            Actor(Picture("magenta.bmp", Qt::magenta, Qt::white),
                  nlohmann::json::array({Key(0, Channels(1820, 0, 2150, 160, 120))}), 0, length);
        const nlohmann::json yellow = Actor(Picture("yellow.bmp", Qt::yellow, Qt::black),
                                            {Key(0, Channels(2180, 0, 2100, 120, 90)),
                                             Key(length, Channels(2100, 0, 2100, 120, 90, 90))},
                                            0, length);
        const nlohmann::json movie = Actor(Clip(), clipKeys, 0, length);
        nlohmann::json scene = {
            {"kind", "Scene"}, {"end", length}, {"children", {camera, magenta, yellow, movie}}};
        scene["set"]["panels"] = {Wall(0x0000FF, -3, -2),
                                  Wall(0x00FF00, -1, -2.5, Picture("wall.bmp", Qt::cyan, Qt::red)),
                                  Wall(0xFF0000, 1, -2), Wall(0x00FFFF, 3, -2.5)};
        return {{"scenes", {scene}}};
    }

    std::string WriteShow(const nlohmann::json& show, const std::string& name = "show.json") {
        WriteText(dir / name, show.dump());
        return (dir / name).string();
    }
    void WriteProfile(const std::string& text) { WriteText(profile, text); }

    CommandResult Cli(std::vector<std::string> args) {
        args.push_back("--profile");
        args.push_back(profile);
        return RunCommand(KESTREL_CLI, args);
    }
    // kestrel-cli movie SHOW -o OUT plus options; expects success.
    void Movie(const std::string& show, const std::string& out,
               const std::vector<std::string>& options) {
        std::vector<std::string> args{"movie", show, "-o", out};
        args.insert(args.end(), options.begin(), options.end());
        const auto result = Cli(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    // The monitor's picture of one show frame, through kestrel-cli render.
    QImage Render(const std::string& show, int frame, const std::string& size) {
        return RenderedFrame(show, frame, size, dir / ("render" + std::to_string(frame) + ".png"),
                             {"--profile", profile});
    }
    // Every frame of a movie as pictures, decoded by ffmpeg.
    std::vector<QImage> Frames(const std::string& movie) {
        return DecodedFrames(movie, dir / "frames");
    }
    // ffprobe's view of the video stream: frames counted by decoding, rate, width, height.
    nlohmann::json Probe(const std::string& movie) {
        const auto result = RunCommand(
            "ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=nb_read_frames,r_frame_rate,width,height,codec_name,pix_fmt", "-of",
                        "json", movie});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return nlohmann::json::parse(result.out)["streams"][0];
    }
    // Files in the test's folder (and below), by name relative to it.
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
            if (entry.is_regular_file())
                names.push_back(std::filesystem::relative(entry.path(), dir.Path()).string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

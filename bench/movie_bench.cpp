/*
 * Compares rendering and Motion JPEG compression of a movie by kestrel-cli with FFmpeg compressing
 * the same frames already drawn. RichShow writes BMP pictures into the temporary folder and
 * returns a JSON show that names them. Before timing, kestrel renders the show once to a lossless
 * ffv1 AVI, and FFmpeg unpacks that to raw RGBA frames. Each iteration then runs both encoders
 * through Measure, which records wall time and the child processes' processor time. The counters
 * report per-run means and kestrel-to-FFmpeg ratios.
 */
#include "output/avi_encoder.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <functional>
#include <sys/resource.h>

namespace {

using nlohmann::json;

// Passed to kestrel as --quality and, through AviQuantiser, to FFmpeg as -q:v, so both encoders
// work at the same quantiser.
constexpr int kQuality = 75;
// Raw RGBA has no header, so FFmpeg's -s must match the size kestrel rendered at for the frames to
// split correctly.
constexpr const char* kSize = "720x484";

// A rich show of 300 frames: textured walls, keyed actors walking across, and a camera that
// pans and tracks.
json RichShow(const TempDir& dir) {
    // Writes a 256 x 256 BMP into the folder and returns its path for the JSON; keyed pictures get
    // a blue background in place of `a`.
    auto picture = [&](const std::string& name, QColor a, QColor b, bool keyed) {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(keyed ? QColor(0, 0, 255) : a);
        QPainter painter(&image);
        painter.setBrush(b);
        // Eight ellipses stepping 24 pixels right, with their tops cycling through 16, 76 and 136.
        for (int i = 0; i < 8; ++i)
            painter.drawEllipse(16 + i * 24, 16 + (i % 3) * 60, 60, 90);
        // Painting is ended before the image is saved.
        painter.end();
        const auto path = (dir / name).string();
        image.save(QString::fromStdString(path), "BMP");
        return path;
    };
    json panels = json::array();
    // Twelve panels one unit wide tile x from -6 to 6; depth cycles through -3, -4 and -5, and
    // four wall pictures are shared by i % 4.
    for (int i = 0; i < 12; ++i) {
        const double x = -6 + i;
        panels.push_back({{"color", 0x808080},
                          {"x", {x, x + 1, x + 1, x}},
                          {"y", {2.5, 2.5, -0.5, -0.5}},
                          {"z", {-3 - i % 3, -3 - i % 3, -3 - i % 3, -3 - i % 3}},
                          {"picture", picture("wall" + std::to_string(i % 4) + ".bmp",
                                              QColor(40 * (i % 4), 120, 200), Qt::yellow, false)}});
    }
    // Builds a twelve-channel key; only positions 0, 2, 3, 4 and 7 vary, with position 4 set to
    // 1.2 times position 3.
    auto key = [](int frame, double x, double z, double w, double pan) {
        return json{{"frame", frame}, {"channels", {x, 0, z, w, w * 1.2, 0, 0, pan, 0, 0, 0, 0}}};
    };
    json children = json::array(
        {{{"kind", "Camera"},
          {"end", 300},
          {"keys",
           {{{"frame", 0}, {"channels", {1800, 120, 2700, 40, 0, 0, 0, -25, 3, 0, 0, 0}}},
            {{"frame", 300}, {"channels", {2200, 120, 2500, 30, 0, 0, 0, 25, -3, 0, 0, 0}}}}}}});
    // Actor a moves from 1500 + 100a to 2500 - 100a, so actor 0 crosses from 1500 to 2500 while
    // actor 5 stays at 2000.
    for (int a = 0; a < 6; ++a)
        children.push_back({{"kind", "Actor"},
                            {"end", 300},
                            {"keyColor", 0xFF0000},
                            {"file", picture("actor" + std::to_string(a) + ".bmp", Qt::blue,
                                             QColor(200, 60 + a * 30, 40), true)},
                            {"keys",
                             {key(0, 1500 + a * 100, 1800 + a * 40, 96, 0),
                              key(300, 2500 - a * 100, 1900 + a * 40, 96, 90)}}});
    json scene = {{"kind", "Scene"}, {"end", 300}, {"children", children}};
    scene["set"]["panels"] = panels;
    return {{"scenes", {scene}}};
}

// Totals summed over iterations, so their quotients equal the quotients of the means.
struct Times {
    double wall = 0; // seconds
    double cpu = 0;  // seconds of processor time of the program run, all its threads

    Times& operator+=(const Times& other) {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

double ChildrenCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // Sums user and system time of the children that have been waited for.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Times Measure(const std::function<void()>& run) {
    // Taking the difference leaves out processor time of earlier commands, such as the setup runs.
    const double cpu = ChildrenCpu();
    const auto start = std::chrono::steady_clock::now();
    run();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ChildrenCpu() - cpu};
}

void Check(const CommandResult& result, benchmark::State& state) {
    // Marks the benchmark as failed with the command's error output; the iteration still
    // continues.
    if (result.exitCode != 0)
        state.SkipWithError(result.err.c_str());
}

// kestrel-cli movie renders and compresses 300 frames at 720 x 484 with Motion JPEG; FFmpeg
// compresses the same 300 frames, already drawn, with the same codec and quantiser. The
// figure that matters is "ratio", kestrel's time over FFmpeg's; "cpu_ratio" compares the
// processor time both spend.
void BM_MovieAgainstFFmpeg(benchmark::State& state) {
    TempDir dir;
    WriteText(dir / "show.json", RichShow(dir).dump());
    WriteText(dir / "k.ini", "");
    const std::string show = (dir / "show.json").string(), profile = (dir / "k.ini").string();
    // The same frames, drawn once and kept raw for FFmpeg.
    Check(RunCommand(KESTREL_CLI, {"movie", show, "-o", (dir / "lossless.avi").string(), "--size",
                                   kSize, "--codec", "ffv1", "--profile", profile}),
          state);
    Check(RunCommand("ffmpeg", {"-v", "error", "-i", (dir / "lossless.avi").string(), "-f",
                                "rawvideo", "-pix_fmt", "rgba", (dir / "frames.rgba").string()}),
          state);
    const std::string quantiser = std::to_string(AviQuantiser(kQuality));
    Times kestrel, ffmpeg;
    for (auto _ : state) {
        const Times ours = Measure([&] {
            Check(RunCommand(KESTREL_CLI, {"movie", show, "-o", (dir / "kestrel.avi").string(),
                                           "--size", kSize, "--codec", "mjpeg", "--quality",
                                           std::to_string(kQuality), "--profile", profile}),
                  state);
        });
        const Times theirs = Measure([&] {
            Check(RunCommand("ffmpeg", {"-v",
                                        "error",
                                        "-y",
                                        "-f",
                                        "rawvideo",
                                        "-pix_fmt",
                                        "rgba",
                                        "-s",
                                        kSize,
                                        "-r",
                                        "30",
                                        "-i",
                                        (dir / "frames.rgba").string(),
                                        "-c:v",
                                        "mjpeg",
                                        "-q:v",
                                        quantiser,
                                        "-pix_fmt",
                                        "yuvj420p",
                                        (dir / "ffmpeg.avi").string()}),
                  state);
        });
        // With manual time, the reported time is kestrel's wall time alone; FFmpeg's appears only
        // in the counters.
        state.SetIterationTime(ours.wall);
        kestrel += ours;
        ffmpeg += theirs;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["kestrel_s"] = kestrel.wall / n;
    state.counters["ffmpeg_s"] = ffmpeg.wall / n;
    // For example, if five runs total 10 s for kestrel and 4 s for FFmpeg, kestrel_s is 2,
    // ffmpeg_s is 0.8 and ratio is 2.5.
    state.counters["ratio"] = kestrel.wall / ffmpeg.wall;
    // On a machine busy with other work the processor time says more than the clock.
    state.counters["cpu_ratio"] = kestrel.cpu / ffmpeg.cpu;
}
// Five fixed iterations, since each runs both encoders over 300 frames.
BENCHMARK(BM_MovieAgainstFFmpeg)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

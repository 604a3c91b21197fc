/*
 * Times the command-line movie export on a generated show. A JSON description and one BMP per
 * actor are written to a temporary folder once, before timing starts. Each of the three runs then
 * times only the child process, by hand. The counters report the show's length, its actor count
 * and the size of the .glb left by the last run.
 */
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QImage>

#include <chrono>
#include <filesystem>

namespace {

using nlohmann::json;

constexpr int kLength = 9000; // five minutes at 30 fps
constexpr int kActors = 20;

// A long show: one scene of five minutes with a wall and 20 keyed cards that walk, turn and
// hold (a key every 300 frames, every other one held for 60), watched by a camera that tracks,
// pans and zooms.
json LongShow(const TempDir& dir) {
    // Each picture is blue with an inner block, x 24 to 103 and y 16 to 111, tinted per actor:
    // actor 5 gets (90, 160, 60), and every n below 20 keeps all channels within 0 to 255.
    auto picture = [&](int n) {
        QImage image(128, 128, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        for (int y = 16; y < 112; ++y)
            for (int x = 24; x < 104; ++x)
                image.setPixelColor(x, y, QColor(40 + n * 10, 200 - n * 8, 60));
        const auto path = (dir / ("actor" + std::to_string(n) + ".bmp")).string();
        image.save(QString::fromStdString(path), "BMP");
        return path;
    };
    auto key = [](int frame, double x, double z, double w, double pan, int hold = 0) {
        return json{{"frame", frame},
                    {"hold", hold},
                    {"channels", {x, 0, z, w, w * 0.8, 0, 0, pan, 0, 0, 0, 0}}};
    };
    json camera = {{"kind", "Camera"}, {"end", kLength}, {"keys", json::array()}};
    // Keys fall every 600 frames, 16 in all. At frame 1800, integer division gives east-west 1860,
    // width 38 and pan -4.
    for (int f = 0; f <= kLength; f += 600)
        camera["keys"].push_back(
            {{"frame", f},
             {"channels",
              {1800 + f / 30, 120, 2700, 40 - f / 900, 0, 0, 0, f / 600 - 7, 0, 0, 0, 0}}});
    json children = json::array({camera});
    for (int a = 0; a < kActors; ++a) {
        json keys = json::array();
        // Each actor gets 31 keys. For actor 3 at frame 600, x = 1500 + 750 = 2250 and pan is 60.
        // Keys with an odd index hold for 60 frames.
        for (int f = 0; f <= kLength; f += 300)
            keys.push_back(key(f, 1500 + (a * 50 + f) % 1000, 1800 + a * 20, 96, (f / 300) * 30,
                               (f / 300) % 2 ? 60 : 0));
        children.push_back({{"kind", "Actor"},
                            {"end", kLength},
                            {"keyColor", 0xFF0000},
                            {"file", picture(a)},
                            {"keys", keys}});
    }
    json scene = {{"kind", "Scene"}, {"end", kLength}, {"children", children}};
    scene["set"]["panels"] = {
        {{"color", 0x808080}, {"x", {-3, 3, 3, -3}}, {"y", {2, 2, 0, 0}}, {"z", {-3, -3, -3, -3}}}};
    return {{"scenes", {scene}}};
}

// kestrel-cli movie exports the whole show as one .glb: seconds and the file's size.
void BM_GltfExportOfALongShow(benchmark::State& state) {
    TempDir dir;
    WriteText(dir / "show.json", LongShow(dir).dump());
    WriteText(dir / "k.ini", "");
    const std::string out = (dir / "show.glb").string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = RunCommand(KESTREL_CLI, {"movie", (dir / "show.json").string(), "-o",
                                                     out, "--profile", (dir / "k.ini").string()});
        if (result.exitCode != 0)
            state.SkipWithError(result.err.c_str());
        // With UseManualTime, this per-run figure replaces the loop's own clock in what the
        // benchmark reports.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["frames"] = kLength;
    state.counters["actors"] = kActors;
    // Megabytes here are 10^6 bytes, measured on the file the last iteration wrote.
    state.counters["glb_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
}
BENCHMARK(BM_GltfExportOfALongShow)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

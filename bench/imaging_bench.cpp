#include "imaging/movie_reader.h"
#include "imaging/picture.h"
#include "imaging/textures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Texture preparation of a 2048 x 2048 24-bit picture (keyed, so that feathering has edges to
// work on) beside a memcpy of the 16 MiB it produces: compare the two.
CPicture& BigPicture() {
    static CPicture picture = [] {
        CPicture p;
        p.Create(2048, 2048, 24);
        for (int y = 0; y < 2048; ++y)
            for (int x = 0; x < 2048; ++x) {
                uint8_t* at = p.Row(y) + x * 3;
                const bool key = ((x / 64) + (y / 64)) % 3 == 0;
                at[0] = key ? 255 : static_cast<uint8_t>(x);
                at[1] = key ? 0 : static_cast<uint8_t>(y);
                at[2] = key ? 0 : 128;
            }
        return p;
    }();
    return picture;
}

void BM_ConvertToRGBAAndFeather2048(benchmark::State& state) {
    const CPicture& picture = BigPicture();
    std::vector<uint8_t> rgba(2048u * 2048u * 4u);
    for (auto _ : state) {
        ConvertToRGBA(picture, 2048, 2048, rgba.data(), 0xFF0000);
        FeatherEdges(2048, 2048, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_ConvertToRGBAAndFeather2048)->Unit(benchmark::kMillisecond);

void BM_Memcpy16MiB(benchmark::State& state) {
    std::vector<uint8_t> from(2048u * 2048u * 4u, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy16MiB)->Unit(benchmark::kMillisecond);

// Decoding every frame of a 720 x 480 MJPEG movie through the movie reader, beside the ffmpeg
// command decoding the same file to null output (a whole process, as a user would run it).
const std::string& MjpegMovie() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "kestrel-bench-720x480.avi";
        const std::string command =
            "ffmpeg -y -v error -f lavfi -i testsrc2=s=720x480:r=30 -frames:v 150 -c:v mjpeg "
            "-q:v 3 -pix_fmt yuvj420p " +
            file.string();
        if (std::system(command.c_str()) != 0)
            return std::string();
        return file.string();
    }();
    return path;
}

void BM_MovieReaderDecode720x480(benchmark::State& state) {
    CPicture picture;
    for (auto _ : state) {
        CMovieReader movie;
        const int frames = movie.Open(MjpegMovie(), &picture);
        for (int f = 0; f < frames; ++f)
            movie.ReadFrame(f);
        benchmark::DoNotOptimize(picture.Pixels());
    }
    state.counters["frames"] = 150;
}
BENCHMARK(BM_MovieReaderDecode720x480)->Unit(benchmark::kMillisecond);

void BM_FfmpegCommandDecode720x480(benchmark::State& state) {
    const std::string command = "ffmpeg -v error -i " + MjpegMovie() + " -f null -";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_FfmpegCommandDecode720x480)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

#include "model/doc.h"
#include "model/show_files.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Loading and saving a large show (50 scenes of 40 elements with 50 keys each), beside reading
// and writing the same number of bytes with a plain buffered stream: compare the two pairs.

struct BigShow {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestrel-bench";
    ProfileStore profile{folder / "none.ini"};
    NonInteractivePrompter prompter{[](const std::string&) {}};
    CDoc doc{profile, prompter};
    std::filesystem::path path = folder / "big.shw";

    BigShow() {
        std::filesystem::create_directories(folder);
        for (int s = 0; s < 50; ++s) {
            Element* scene = doc.NewScene(3000);
            for (int e = scene->ChildCount(); e < 40; ++e)
                scene->AddChild(MakeElement(ElementKind::Actor, scene->StartFrame, scene->EndFrame,
                                            "actor " + std::to_string(e)),
                                false);
            for (int e = 0; e < 40; ++e) {
                std::vector<KeyFrame> keys(50);
                for (int k = 0; k < 50; ++k) {
                    keys[k].Frame = k * 50;
                    for (int c = 0; c < kChannelCount; ++c)
                        keys[k].Channels[c] = static_cast<float>(std::sin(k + c + e) * 1000);
                }
                scene->GetChild(e)->ReplaceKeys(std::move(keys));
            }
        }
        std::string error;
        SaveShowFile(path, doc, error);
    }
    ~BigShow() { std::filesystem::remove_all(folder); }
};

BigShow& Show() {
    static BigShow show;
    return show;
}

void BM_SaveShow(benchmark::State& state) {
    BigShow& show = Show();
    std::string error;
    for (auto _ : state)
        SaveShowFile(show.path, show.doc, error);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(show.path)));
}
BENCHMARK(BM_SaveShow)->Unit(benchmark::kMillisecond);

void BM_PlainStreamWrite(benchmark::State& state) {
    BigShow& show = Show();
    const std::string bytes(std::filesystem::file_size(show.path), 'x');
    const auto plain = show.folder / "plain.bin";
    for (auto _ : state) {
        std::ofstream out(plain, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainStreamWrite)->Unit(benchmark::kMillisecond);

void BM_LoadShow(benchmark::State& state) {
    BigShow& show = Show();
    for (auto _ : state) {
        LoadedShow loaded;
        bool truncated = false;
        std::string error;
        ReadShowFile(show.path, show.doc, loaded, truncated, error);
        benchmark::DoNotOptimize(loaded.Scenes.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(show.path)));
}
BENCHMARK(BM_LoadShow)->Unit(benchmark::kMillisecond);

void BM_PlainStreamRead(benchmark::State& state) {
    BigShow& show = Show();
    for (auto _ : state) {
        std::ifstream in(show.path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        benchmark::DoNotOptimize(bytes.str().size());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(show.path)));
}
BENCHMARK(BM_PlainStreamRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

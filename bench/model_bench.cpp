#include "model/doc.h"
#include "model/motion.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace {

// An element whose keys are spread over its range, every channel moving.
std::unique_ptr<Element> KeyedElement(ElementKind kind, int keys, int32_t spacing) {
    auto element = MakeElement(kind, 0, keys * spacing + 1);
    std::vector<KeyFrame> list;
    for (int k = 0; k < keys; ++k) {
        KeyFrame key;
        key.Frame = k * spacing;
        for (int c = 0; c < kChannelCount; ++c)
            key.Channels[c] = static_cast<float>(std::sin(k * 0.7 + c) * 500);
        list.push_back(key);
    }
    element->ReplaceKeys(std::move(list));
    return element;
}

// EvaluateElement at every frame of an element with the most keys it can hold; the counter is
// the time of one channel evaluation.
void BM_EvaluateElement585Keys(benchmark::State& state) {
    auto element = KeyedElement(ElementKind::Actor, Element::kMaxKeys, 10);
    const int32_t frames = element->EndFrame - element->StartFrame + 1;
    for (auto _ : state) {
        for (int32_t f = 0; f < frames; ++f)
            EvaluateElement(*element, f);
        benchmark::DoNotOptimize(element->State);
    }
    // A rate counter inverted gives seconds per unit; counting units of 1e-9 gives nanoseconds.
    state.counters["ns_per_channel"] =
        benchmark::Counter(static_cast<double>(frames) * kChannelCount *
                               static_cast<double>(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateElement585Keys)->Unit(benchmark::kMillisecond);

// GoToFrame on a scene of 100 actors with 50 keys each; the counter is one call as a fraction
// of a frame period at 30 frames a second.
void BM_GoToFrame100Actors(benchmark::State& state) {
    const auto profilePath = std::filesystem::temp_directory_path() / "kestrel-bench-none.ini";
    ProfileStore profile(profilePath);
    NonInteractivePrompter prompter([](const std::string&) {});
    CDoc doc(profile, prompter);
    Element* scene = doc.NewScene(50 * 30 + 1);
    for (int a = 0; a < 100; ++a)
        scene->AddChild(KeyedElement(ElementKind::Actor, 50, 30), false);
    int32_t frame = 0;
    for (auto _ : state) {
        doc.GoToFrame(frame, false);
        frame = (frame + 7) % scene->EndFrame;
    }
    state.counters["ratio_to_30fps_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 30.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GoToFrame100Actors)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

#include "model/doc.h"
#include "model/show_file.h"
#include "model/show_files.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A large show, 20 MB as a .shw: 50 scenes of 130 elements with 50 keys each. Loading and
// saving it is timed in turns with plain buffered reading and writing of the same bytes, so
// both see the same (shared, noisy) machine; the "ratio" counters say how many times longer
// the show takes.

struct BigShow {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestrel-bench";
    ProfileStore profile{folder / "none.ini"};
    NonInteractivePrompter prompter{[](const std::string&) {}};
    CDoc doc{profile, prompter};
    std::filesystem::path path = folder / "big.shw";
    std::string bytes;

    BigShow() {
        std::filesystem::create_directories(folder);
        for (int s = 0; s < 50; ++s) {
            Element* scene = doc.NewScene(3000);
            for (int e = scene->ChildCount(); e < 130; ++e)
                scene->AddChild(MakeElement(ElementKind::Actor, scene->StartFrame, scene->EndFrame,
                                            "actor " + std::to_string(e)),
                                false);
            for (int e = 0; e < 130; ++e) {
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
        bytes = EncodeShowFile(doc.GetRoot(), doc.Captions);
    }
    ~BigShow() { std::filesystem::remove_all(folder); }
};

BigShow& Show() {
    static BigShow show;
    return show;
}

struct Seconds {
    double wall = 0;
    double cpu = 0; // this thread's, which other programs on the machine do not slow
};

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Seconds SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = ThreadCpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ThreadCpuSeconds() - startCpu};
}

// Runs the show's work and each plain counterpart in turns; reports the show's rate and its
// time as a multiple of each counterpart's, in processor time ("ratio...") and in time on the
// clock ("wall_ratio...", which includes waiting for the disk and for other programs).
void Compare(benchmark::State& state, const std::function<void()>& work,
             const std::vector<std::pair<std::string, std::function<void()>>>& plain) {
    Seconds workSeconds;
    std::vector<Seconds> plainSeconds(plain.size());
    auto add = [](Seconds& sum, Seconds part) {
        sum.wall += part.wall;
        sum.cpu += part.cpu;
    };
    for (auto _ : state) {
        const Seconds seconds = SecondsOf(work);
        add(workSeconds, seconds);
        for (size_t i = 0; i < plain.size(); ++i)
            add(plainSeconds[i], SecondsOf(plain[i].second));
        state.SetIterationTime(seconds.wall);
    }
    const double bytes = static_cast<double>(Show().bytes.size());
    state.counters["show_MB/s"] =
        bytes * static_cast<double>(state.iterations()) / workSeconds.cpu / 1e6;
    for (size_t i = 0; i < plain.size(); ++i) {
        state.counters[plain[i].first] = workSeconds.cpu / plainSeconds[i].cpu;
        state.counters["wall_" + plain[i].first] = workSeconds.wall / plainSeconds[i].wall;
    }
}

void WritePlain(const std::filesystem::path& path, const std::string& bytes, bool flush) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    if (flush)
        ::fsync(::fileno(file));
    std::fclose(file);
}

void BM_LoadShow(benchmark::State& state) {
    BigShow& show = Show();
    Compare(state,
            [&] {
                LoadedShow loaded;
                bool truncated = false;
                std::string error;
                ReadShowFile(show.path, show.doc, loaded, truncated, error);
                benchmark::DoNotOptimize(loaded.Scenes.data());
            },
            {{"ratio", [&] {
                  std::ifstream in(show.path, std::ios::binary);
                  std::string bytes(show.bytes.size(), '\0');
                  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                  benchmark::DoNotOptimize(bytes.data());
              }}});
}
BENCHMARK(BM_LoadShow)->Unit(benchmark::kMillisecond)->UseManualTime();

// The show's save flushes the file to the disk before it replaces the old one: "ratio" is
// against plain writing, "ratio_to_flushed" against plain writing flushed the same way.
void BM_SaveShow(benchmark::State& state) {
    BigShow& show = Show();
    const auto plain = show.folder / "plain.shw";
    Compare(state,
            [&] {
                std::string error;
                SaveShowFile(show.path, show.doc, error);
            },
            {{"ratio", [&] { WritePlain(plain, show.bytes, false); }},
             {"ratio_to_flushed", [&] { WritePlain(plain, show.bytes, true); }}});
}
BENCHMARK(BM_SaveShow)->Unit(benchmark::kMillisecond)->UseManualTime();

// Peak memory of kestrel-cli verbs on the same show: the verb runs in a child, and its peak
// resident size is what the kernel reports for it when it ends. The goal is at most six times
// the input plus 64 MB.
void PeakMemory(benchmark::State& state, const std::vector<std::string>& verb) {
    BigShow& show = Show();
    long peakKb = 0;
    for (auto _ : state) {
        std::vector<std::string> args = {KESTREL_CLI};
        for (const std::string& arg : verb)
            args.push_back(arg == "IN" ? show.path.string() : arg);
        args.insert(args.end(), {"--profile", (show.folder / "none.ini").string()});
        const pid_t child = fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(KESTREL_CLI, argv.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the verb failed");
        peakKb = usage.ru_maxrss;
    }
    const double inputMb = static_cast<double>(show.bytes.size()) / (1 << 20);
    const double peakMb = static_cast<double>(peakKb) / 1024;
    state.counters["input_MB"] = inputMb;
    state.counters["peak_MB"] = peakMb;
    state.counters["goal_MB"] = 6 * inputMb + 64;
    state.counters["peak_per_input"] = peakMb / inputMb;
}

void BM_DumpPeakMemory(benchmark::State& state) {
    PeakMemory(state, {"dump", "IN"});
}
BENCHMARK(BM_DumpPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConvertToShowPeakMemory(benchmark::State& state) {
    PeakMemory(state, {"convert", "IN", (Show().folder / "copy.shw").string()});
}
BENCHMARK(BM_ConvertToShowPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConvertToJsonPeakMemory(benchmark::State& state) {
    PeakMemory(state, {"convert", "IN", (Show().folder / "copy.json").string()});
}
BENCHMARK(BM_ConvertToJsonPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

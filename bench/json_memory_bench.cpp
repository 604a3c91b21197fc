#include "model/doc.h"
#include "model/show_file.h"
#include "model/show_files.h"
#include "model/show_json.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <streambuf>

namespace {

// Peak memory of the JSON show's reader and writer on a 50 MB show: each measured in a child
// process of its own (its peak resident size as wait4 reports it), beside a child that only
// reads the same bytes into memory. The goal: at most 6 x the input + 64 MB for what `dump`
// and `convert` do.

constexpr std::uintmax_t kTargetJsonBytes = 50u << 20;
constexpr double kMB = 1024.0 * 1024.0;

std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / "kestrel-json-memory-bench";
}

std::filesystem::path JsonShow() {
    return Folder() / "big.json";
}
std::filesystem::path ShwShow() {
    return Folder() / "big.shw";
}

// Runs `work` in a child process; its peak resident size in bytes, or -1 when it failed.
double PeakOfChild(const std::function<bool()>& work) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// A document with a settings file nobody reads and nobody at the desk.
struct QuietDoc {
    ProfileStore profile{Folder() / "none.ini"};
    NonInteractivePrompter prompter{[](const std::string&) {}};
    CDoc doc{profile, prompter};
};

// Actors of 585 keys each (the most an element holds) until the JSON form passes 50 MB; the
// same show is also written as .shw. Made in a child, so this process never holds it.
bool MakeShows() {
    std::filesystem::create_directories(Folder());
    QuietDoc quiet;
    CDoc& doc = quiet.doc;
    doc.ResetShow(true);
    Element* scene = doc.Scene(0);
    scene->EndFrame = 100000;
    const int actors = 450;
    for (int e = 0; e < actors; ++e) {
        auto actor = MakeElement(ElementKind::Actor, 0, 100000, "actor " + std::to_string(e));
        actor->SetFilePath("/pictures/actor" + std::to_string(e) + ".png");
        std::vector<KeyFrame> keys(Element::kMaxKeys);
        for (int k = 0; k < Element::kMaxKeys; ++k) {
            keys[static_cast<size_t>(k)].Frame = k * 100;
            for (int c = 0; c < kChannelCount; ++c)
                keys[static_cast<size_t>(k)].Channels[c] =
                    static_cast<float>(std::sin(k + c + e) * 1000);
        }
        actor->ReplaceKeys(std::move(keys));
        scene->AddChild(std::move(actor), false);
    }
    std::string error;
    return SaveShowFile(JsonShow(), doc, error) && SaveShowFile(ShwShow(), doc, error) &&
           std::filesystem::file_size(JsonShow()) >= kTargetJsonBytes;
}

// The test shows, made once and removed at exit.
struct TestShows {
    bool ready = PeakOfChild(MakeShows) > 0;
    ~TestShows() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
};

bool ShowsReady() {
    static const TestShows shows;
    return shows.ready;
}

// Discards what is written, as a pipe to a reader that keeps nothing would.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

bool Load(const std::filesystem::path& path, CDoc& doc) {
    LoadedShow show;
    bool truncated = false;
    std::string error;
    if (!ReadShowFile(path, doc, show, truncated, error))
        return false;
    doc.ReplaceShow(std::move(show));
    return true;
}

void Measure(benchmark::State& state, const std::filesystem::path& input,
             const std::function<bool()>& work) {
    if (!ShowsReady()) {
        state.SkipWithError("could not write the test shows");
        return;
    }
    double peak = 0;
    for (auto _ : state)
        peak = PeakOfChild(work);
    if (peak < 0) {
        state.SkipWithError("the child failed");
        return;
    }
    const double inputBytes = static_cast<double>(std::filesystem::file_size(input));
    state.counters["inputMB"] = inputBytes / kMB;
    state.counters["peakMB"] = peak / kMB;
    state.counters["peakPerInput"] = peak / inputBytes;
    state.counters["goalMB"] = (6 * inputBytes) / kMB + 64;
}

void BM_ReadJsonBytesOnly(benchmark::State& state) {
    Measure(state, JsonShow(), [] {
        std::string bytes, error;
        return ReadWholeFile(JsonShow(), kMaxShowFileBytes, bytes, error);
    });
}

void BM_LoadJson(benchmark::State& state) {
    Measure(state, JsonShow(), [] {
        QuietDoc quiet;
        return Load(JsonShow(), quiet.doc);
    });
}

// What `dump` does with a JSON show: read it, write it as JSON to stdout.
void BM_DumpJson(benchmark::State& state) {
    Measure(state, JsonShow(), [] {
        QuietDoc quiet;
        NullBuffer discard;
        std::ostream out(&discard);
        if (!Load(JsonShow(), quiet.doc))
            return false;
        WriteShowJson(quiet.doc, out);
        return true;
    });
}

// What `convert` does from JSON to a show file: read it, write the .shw.
void BM_ConvertJsonToShw(benchmark::State& state) {
    Measure(state, JsonShow(), [] {
        QuietDoc quiet;
        std::string error;
        return Load(JsonShow(), quiet.doc) &&
               SaveShowFile(Folder() / "converted.shw", quiet.doc, error);
    });
}

// What `convert` does from a show file to JSON.
void BM_ConvertShwToJson(benchmark::State& state) {
    Measure(state, ShwShow(), [] {
        QuietDoc quiet;
        std::string error;
        return Load(ShwShow(), quiet.doc) &&
               SaveShowFile(Folder() / "converted.json", quiet.doc, error);
    });
}

// What `dump` does with a show file.
void BM_DumpShw(benchmark::State& state) {
    Measure(state, ShwShow(), [] {
        QuietDoc quiet;
        NullBuffer discard;
        std::ostream out(&discard);
        if (!Load(ShwShow(), quiet.doc))
            return false;
        WriteShowJson(quiet.doc, out);
        return true;
    });
}

BENCHMARK(BM_ReadJsonBytesOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJson)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpJson)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertJsonToShw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertShwToJson)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpShw)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

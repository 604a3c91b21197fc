#include "app/main_frame.h"
#include "app/show_app.h"
#include "model/doc.h"
#include "model/doc_observer.h"
#include "platform/prompter.h"
#include "playback/player.h"
#include "script/script_window.h"
#include "stage/stage_view.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFramePeriod = 1.0 / 30;

// The running program with its first scene (300 frames at 30 fps) and a 2,000-line script in
// the script window, shown when `shown`. Needs an X display.
class ScriptedProgram {
public:
    explicit ScriptedProgram(bool shown)
        : profile_(std::filesystem::temp_directory_path() / "kestrel-script-bench.ini"),
          script_(std::filesystem::temp_directory_path() / "kestrel-script-bench.txt") {
        std::filesystem::remove(profile_);
        std::ofstream lines(script_);
        for (int i = 1; i <= 2000; ++i)
            lines << "Line " << i << ": a line of the scene's dialogue, as a writer types it.\n";
        lines.close();
        app_ = std::make_unique<CShowApp>(profile_.string(), "kestrel", &prompter_);
        app_->Start({});
        CMainFrame& frame = app_->MainFrame();
        frame.setGeometry(0, 0, 1280, 900);
        frame.SetPaneSizes(700, 600);
        frame.Stage().EndStartup();
        Window().setGeometry(20, 120, 300, 300);
        Window().LoadScript(script_.string());
        Window().setVisible(shown);
        QApplication::processEvents();
    }
    ~ScriptedProgram() {
        app_.reset();
        std::filesystem::remove(profile_);
        std::filesystem::remove(script_);
    }

    CDoc& Doc() { return app_->Doc(); }
    CScriptDlg& Window() { return app_->MainFrame().Script(); }
    Player& Play() { return app_->MainFrame().Player(); }

private:
    std::filesystem::path profile_, script_;
    NonInteractivePrompter prompter_{[](const std::string&) {}};
    std::unique_ptr<CShowApp> app_;
};

// Every frame the document goes to.
class FrameLog : public DocObserver {
public:
    std::set<int32_t> frames;
    void FrameChanged(int32_t frame) override { frames.insert(frame); }
};

// SyncToFrame for each frame of the scene in turn, as play calls it: its time as a share of a
// frame period at 30 fps (goal <= 0.02), and with the window's repaint of the scrolled text.
void BM_SyncToFrameWith2000Lines(benchmark::State& state) {
    ScriptedProgram program(true);
    CScriptDlg& window = program.Window();
    CDoc& doc = program.Doc();
    const bool paint = state.range(0) != 0;
    int32_t frame = 0;
    for (auto _ : state) {
        frame = (frame + 1) % 300;
        doc.SetCurrentFrame(frame);
        window.SyncToFrame(frame);
        if (paint)
            window.repaint();
    }
    state.counters["lines"] = window.LineCount();
    state.counters["share_of_frame_period"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFramePeriod,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SyncToFrameWith2000Lines)
    ->ArgName("paint")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The scene played from its start to its end at 30 fps in the window, the script window with
// its 2,000 lines shown (1) or hidden (0): distinct frames shown / frames that came due (the
// same with the window shown as hidden, and close to 1).
void BM_PlaySceneWithScript(benchmark::State& state) {
    ScriptedProgram program(state.range(0) != 0);
    Player& player = program.Play();
    player.PlayAudio = false; // no sound device keeps time here
    FrameLog log;
    program.Doc().AddObserver(&log);
    for (auto _ : state) {
        log.frames.clear();
        program.Doc().GoToFrame(0, true);
        const auto start = Clock::now();
        player.SetMode(Player::Play);
        while (player.InLoop())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const int32_t last = log.frames.empty() ? 0 : *log.frames.rbegin();
        state.counters["shown_per_due"] =
            static_cast<double>(log.frames.size()) / static_cast<double>(last + 1);
        state.counters["late_passes"] = static_cast<double>(player.Late());
        state.counters["seconds"] = seconds;
    }
    program.Doc().RemoveObserver(&log);
}
BENCHMARK(BM_PlaySceneWithScript)
    ->ArgName("script_shown")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3) // the machine's load shows in one play; three tell it from the window's
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}

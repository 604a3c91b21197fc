#include "app/main_frame.h"
#include "app/show_app.h"
#include "busy_scene.h"
#include "model/doc.h"
#include "monitor/monitor_view.h"
#include "platform/prompter.h"
#include "playback/player.h"
#include "stage/stage_view.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr double kFramePeriod = 1.0 / 30;

// The running program in a 1600 x 1000 window, showing the busy scene with its textures.
class WindowWithBusyScene {
public:
    WindowWithBusyScene()
        : profile_(std::filesystem::temp_directory_path() / "kestrel-frame-bench.ini"),
          prompter_([](const std::string&) {}) {
        std::filesystem::remove(profile_);
        app_ = std::make_unique<CShowApp>(profile_.string(), "kestrel", &prompter_);
        app_->Start({});
        Frame().setGeometry(0, 0, 1600, 1000);
        Frame().SetPaneSizes(700, 600);
        QApplication::processEvents();
        Frame().Stage().EndStartup();
        textures_ = std::make_unique<Textures>(app_->Doc(), Frame().Monitor());
        FillBusyScene(app_->Doc(), textures_.get());
        QApplication::processEvents();
    }
    ~WindowWithBusyScene() {
        textures_.reset();
        app_.reset();
        std::filesystem::remove(profile_);
    }
    // False, with the benchmark skipped, when the display gave the monitor no OpenGL.
    bool HasOpenGL(benchmark::State& state) {
        if (Frame().Monitor().HasOpenGL())
            return true;
        state.SkipWithError("the monitor has no OpenGL context");
        return false;
    }
    CMainFrame& Frame() { return app_->MainFrame(); }
    CDoc& Doc() { return app_->Doc(); }

private:
    std::filesystem::path profile_;
    NonInteractivePrompter prompter_;
    std::unique_ptr<CShowApp> app_;
    std::unique_ptr<Textures> textures_;
};

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

double Seconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double MainThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return Seconds(now);
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return Seconds(now);
}

// A full frame change in the running program: the document goes to the next frame, and the
// stage and the monitor redraw and reach the screen (the window repaints at once). Needs an X
// display. The figure is one change's time as a fraction of a frame period at 30 frames a second.
void BM_FrameChangeInTheWindow(benchmark::State& state) {
    WindowWithBusyScene window;
    if (!window.HasOpenGL(state))
        return;
    CMonitor& monitor = window.Frame().Monitor();
    // The window has reached the screen when the monitor's frame is swapped.
    QEventLoop loop;
    QObject::connect(&monitor, &CMonitor::FramePresented, &loop, &QEventLoop::quit);
    // The stage is painted once per change, within the time measured, as the monitor is.
    PaintCounter stagePaints(*window.Frame().Stage().viewport());
    int32_t current = 0;
    const double mainBefore = MainThreadCpuSeconds();
    for (auto _ : state) {
        current = (current + 1) % 300;
        window.Doc().GoToFrame(current, true);
        // The views have asked to be painted: the window paints what changed, once, and shows
        // it, as the event loop would.
        loop.exec();
    }
    const auto changes = static_cast<double>(state.iterations());
    state.counters["ratio_to_30fps_frame"] = benchmark::Counter(
        changes / 30.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["main_cpu_ms"] = (MainThreadCpuSeconds() - mainBefore) * 1000 / changes;
    state.counters["stage_paints_per_change"] = stagePaints.paints / changes;
}
BENCHMARK(BM_FrameChangeInTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten seconds of play in the window through the program's own player. presented_per_due: the
// distinct frames the monitor put on the screen / the frames that came due (goal >= 0.99);
// main_thread_cores and process_cores: CPU seconds per wall second of the user-interface thread
// (goal <= 0.5) and of the whole program, the renderer's threads included.
void BM_PlayTenSecondsInTheWindow(benchmark::State& state) {
    WindowWithBusyScene window;
    if (!window.HasOpenGL(state))
        return;
    CMonitor& monitor = window.Frame().Monitor();
    ::Player& player = window.Frame().Player();
    player.PlayAudio = false;
    std::vector<int32_t> presented;
    QObject::connect(&monitor, &CMonitor::FramePresented, &monitor, [&] {
        if (player.InLoop() &&
            (presented.empty() || presented.back() != window.Doc().CurrentFrame()))
            presented.push_back(window.Doc().CurrentFrame());
    });
    for (auto _ : state) {
        presented.clear();
        window.Doc().GoToFrame(0, true);
        QApplication::processEvents();
        const double mainBefore = MainThreadCpuSeconds();
        const double processBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        QTimer::singleShot(std::chrono::seconds(10), Qt::PreciseTimer, &monitor,
                           [&] { player.SetMode(Player::Stopped); });
        player.SetMode(Player::Play);
        while (player.InLoop())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double due = std::min(wall / kFramePeriod, 300.0);
        state.counters["presented_per_due"] = static_cast<double>(presented.size()) / due;
        state.counters["main_thread_cores"] = (MainThreadCpuSeconds() - mainBefore) / wall;
        state.counters["process_cores"] = (ProcessCpuSeconds() - processBefore) / wall;
        state.counters["late_passes"] = static_cast<double>(player.Late());
    }
}
BENCHMARK(BM_PlayTenSecondsInTheWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}

#include "app/main_frame.h"
#include "app/show_app.h"
#include "busy_scene.h"
#include "model/doc.h"
#include "monitor/monitor_view.h"
#include "platform/prompter.h"
#include "stage/stage_view.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>

#include <filesystem>

namespace {

// A full frame change in the running program: the document goes to the next frame, and the
// stage and the monitor redraw and reach the screen (the window repaints at once). Needs an X
// display. The figure is one change's time as a fraction of a frame period at 30 frames a second.
void BM_FrameChangeInTheWindow(benchmark::State& state) {
    const auto profile = std::filesystem::temp_directory_path() / "kestrel-frame-bench.ini";
    std::filesystem::remove(profile);
    NonInteractivePrompter prompter{[](const std::string&) {}};
    CShowApp app(profile.string(), "kestrel", &prompter);
    app.Start({});
    CMainFrame& frame = app.MainFrame();
    frame.setGeometry(0, 0, 1280, 900);
    frame.SetPaneSizes(700, 600);
    QApplication::processEvents();
    frame.Stage().EndStartup();
    Textures textures(app.Doc(), frame.Monitor());
    FillBusyScene(app.Doc(), &textures);
    QApplication::processEvents();
    if (!frame.Monitor().isValid()) {
        state.SkipWithError("the monitor has no OpenGL context");
        return;
    }
    // The window has reached the screen when the monitor's frame is swapped.
    QEventLoop loop;
    QObject::connect(&frame.Monitor(), &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    int32_t current = 0;
    for (auto _ : state) {
        current = (current + 1) % 300;
        app.Doc().GoToFrame(current, true);
        // The views have asked to be painted: the window paints what changed, once, and shows
        // it, as the event loop would.
        loop.exec();
    }
    state.counters["ratio_to_30fps_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 30.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::remove(profile);
}
BENCHMARK(BM_FrameChangeInTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}

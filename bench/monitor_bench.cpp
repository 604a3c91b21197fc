#include "busy_scene.h"
#include "imaging/picture_loader.h"
#include "model/doc.h"
#include "model/frame_state.h"
#include "monitor/offscreen_context.h"
#include "monitor/renderer.h"
#include "offscreen_renderer.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "stage/stage_editing.h"
#include "stage/stage_painter.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Each figure is one frame's time as a fraction of a frame period at 30 frames a second.
struct BusyScene {
    ProfileStore profile{"/nonexistent/kestrel-bench.ini"};
    NonInteractivePrompter prompter{[](const std::string&) {}};
    CDoc doc{profile, prompter};

    explicit BusyScene(Textures* textures) { FillBusyScene(doc, textures); }
};

void BM_RenderSceneWithReadback720x484(benchmark::State& state) {
    OffscreenRenderer gl;
    if (!gl.Open(state, 720, 484))
        return;
    MonitorRenderer& renderer = gl.renderer;
    BusyScene busy(&*gl.textures);
    for (auto _ : state) {
        renderer.RenderScene(busy.doc, CurrentFrameState(busy.doc), 720, 484, {true, true});
        benchmark::DoNotOptimize(gl.context.ReadPixels().data());
    }
    state.counters["ratio_to_30fps_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 30.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderSceneWithReadback720x484)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StageRepaint1200x800(benchmark::State& state) {
    BusyScene busy(nullptr);
    QImage buffer(1200, 800, QImage::Format_RGB32);
    const StagePlan plan{1.0f, 0x0000FF};
    for (auto _ : state) {
        QPainter painter(&buffer);
        painter.translate(-1400, -1300);
        StagePainter(busy.doc, CurrentFrameState(busy.doc), plan)
            .Paint(Surface(painter), QRect(1400, 1300, 1200, 800), {4000, 4000});
    }
    state.counters["ratio_to_30fps_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 30.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageRepaint1200x800)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of dragging the scene's 20 actors, all selected, with Show Monitor on Drag: the
// rubber bands erased and drawn again on the stage's buffer, the actors moved, and the monitor's
// picture of the scene rendered (and read back, so the figure holds the whole render).
void BM_ActorDragStepWithMonitor(benchmark::State& state) {
    OffscreenRenderer gl;
    if (!gl.Open(state, 720, 484))
        return;
    MonitorRenderer& renderer = gl.renderer;
    BusyScene busy(&*gl.textures);
    Element& scene = *busy.doc.Scene(0);
    for (int i = 0; i < scene.ChildCount(); ++i)
        scene.GetChild(i)->SetSelected(scene.GetChild(i)->Kind() == ElementKind::Actor);
    QImage buffer(1200, 800, QImage::Format_RGB32);
    const StagePlan plan{1.0f, 0x0000FF};
    const QPoint scroll(1400, 1300);
    {
        QPainter painter(&buffer);
        painter.translate(-scroll);
        StagePainter(busy.doc, CurrentFrameState(busy.doc), plan)
            .Paint(Surface(painter), QRect(scroll, buffer.size()), {4000, 4000});
    }
    StageEditor editor(busy.doc);
    // The first actor's centre, (1700, 1400) on the stage.
    editor.ButtonDown({300, 100}, scroll, 1.0f, 1.0f, {});
    int step = 0;
    for (auto _ : state) {
        QPainter painter(&buffer);
        painter.translate(-scroll);
        // The bands are erased where the actors stood and drawn where they stand now.
        StagePainter(busy.doc, CurrentFrameState(busy.doc), plan).XorActors(Surface(painter));
        editor.DragStep({300 + step % 40, 100 + step % 30}, scroll, 1.0f);
        StagePainter(busy.doc, CurrentFrameState(busy.doc), plan).XorActors(Surface(painter));
        renderer.RenderScene(busy.doc, CurrentFrameState(busy.doc), 720, 484, {true, true});
        benchmark::DoNotOptimize(gl.context.ReadPixels().data());
        ++step;
    }
    state.counters["ratio_to_30fps_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 30.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorDragStepWithMonitor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

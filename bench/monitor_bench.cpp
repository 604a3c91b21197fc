#include "imaging/picture_loader.h"
#include "model/doc.h"
#include "monitor/offscreen_context.h"
#include "monitor/renderer.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "stage/stage_editing.h"
#include "stage/stage_painter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// A scene of 20 actors with 512 x 512 textures and 30 panels. Each figure is one frame's time
// as a fraction of a frame period at 30 frames a second.
struct BusyScene {
    ProfileStore profile{"/nonexistent/kestrel-bench.ini"};
    NonInteractivePrompter prompter{[](const std::string&) {}};
    CDoc doc{profile, prompter};

    explicit BusyScene(Textures* textures) {
        doc.ResetShow(true);
        Element& scene = *doc.Scene(0);
        scene.SetSet(std::make_unique<Set>());
        for (int i = 0; i < 30; ++i) {
            Panel panel;
            const float x = -10.0f + static_cast<float>(i % 10) * 2.0f;
            const float z = -10.0f + static_cast<float>(i / 10) * 2.0f;
            const float xs[4] = {x, x + 1.5f, x + 1.5f, x};
            const float ys[4] = {1.0f, 1.0f, 0, 0};
            std::copy(xs, xs + 4, panel.X);
            std::copy(ys, ys + 4, panel.Y);
            std::fill(panel.Z, panel.Z + 4, z);
            panel.Color = 0x204080 + i;
            panel.Selected = i % 3 == 0;
            scene.GetSet()->AppendPanel(panel);
        }
        CPicture picture;
        picture.Create(512, 512, 24);
        for (int a = 0; a < 20; ++a) {
            auto actor = MakeElement(ElementKind::Actor, 0, 300, "actor");
            KeyFrame key;
            key[EastWest] = 1700.0f + static_cast<float>(a % 5) * 150;
            key[NorthSouth] = 1400.0f + static_cast<float>(a / 5) * 150;
            key[Width] = 120;
            key[Height] = 120;
            key[Pan] = static_cast<float>(a * 17);
            actor->AddKey(key, 0);
            actor->SetFilePath("actor" + std::to_string(a));
            actor->KeyColor = 0xFF0000;
            if (textures)
                textures->MakeTexture(actor.get(), nullptr, picture);
            scene.AddChild(std::move(actor), false);
        }
        Element& camera = *scene.GetChild(0);
        KeyFrame view = camera.Keys()[0];
        view[EastWest] = 2000;
        view[NorthSouth] = 2600;
        view[UpDown] = 100;
        view[Width] = 50;
        camera.SetKey(0, view);
        KeyFrame moved = view;
        moved.Frame = 200;
        moved[EastWest] = 2300;
        camera.AddKey(moved, 0);
        doc.GoToFrame(0, false);
    }
};

void BM_RenderSceneWithReadback720x484(benchmark::State& state) {
    OffscreenContext context;
    std::string error;
    if (!context.Create(720, 484, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    MonitorRenderer renderer;
    renderer.Initialize();
    ProfileStore profile{"/nonexistent/kestrel-bench.ini"};
    NonInteractivePrompter prompter{[](const std::string&) {}};
    CDoc textureDoc{profile, prompter};
    Textures textures(textureDoc, renderer);
    BusyScene busy(&textures);
    for (auto _ : state) {
        renderer.RenderScene(busy.doc, nullptr, 720, 484, {true, true});
        benchmark::DoNotOptimize(context.ReadPixels().data());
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
        StagePainter(busy.doc, plan)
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
    OffscreenContext context;
    std::string error;
    if (!context.Create(720, 484, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    MonitorRenderer renderer;
    renderer.Initialize();
    ProfileStore profile{"/nonexistent/kestrel-bench.ini"};
    NonInteractivePrompter prompter{[](const std::string&) {}};
    CDoc textureDoc{profile, prompter};
    Textures textures(textureDoc, renderer);
    BusyScene busy(&textures);
    Element& scene = *busy.doc.Scene(0);
    for (int i = 0; i < scene.ChildCount(); ++i)
        scene.GetChild(i)->SetSelected(scene.GetChild(i)->Kind() == ElementKind::Actor);
    QImage buffer(1200, 800, QImage::Format_RGB32);
    const StagePlan plan{1.0f, 0x0000FF};
    const QPoint scroll(1400, 1300);
    {
        QPainter painter(&buffer);
        painter.translate(-scroll);
        StagePainter(busy.doc, plan)
            .Paint(Surface(painter), QRect(scroll, buffer.size()), {4000, 4000});
    }
    StageEditor editor(busy.doc);
    // The first actor's centre, (1700, 1400) on the stage.
    editor.ButtonDown({300, 100}, scroll, 1.0f, 1.0f, {});
    int step = 0;
    for (auto _ : state) {
        QPainter painter(&buffer);
        painter.translate(-scroll);
        const StagePainter stage(busy.doc, plan);
        stage.XorActors(Surface(painter));
        editor.DragStep({300 + step % 40, 100 + step % 30}, scroll, 1.0f);
        stage.XorActors(Surface(painter));
        renderer.RenderScene(busy.doc, nullptr, 720, 484, {true, true});
        benchmark::DoNotOptimize(context.ReadPixels().data());
        ++step;
    }
    state.counters["ratio_to_30fps_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 30.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorDragStepWithMonitor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "model/frame_state.h"
#include "offscreen_renderer.h"

#include "imaging/picture.h"
#include "imaging/textures.h"
#include "model/doc.h"
#include "monitor/offscreen_context.h"
#include "monitor/renderer.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "playback/play_clock.h"
#include "playback/player.h"
#include "playback/player_host.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A 30-second scene at 30 fps: a camera moving past ten actors with 256 x 256 textures in
// front of a set of twenty panels.
void BuildShow(CDoc& doc, Textures& textures) {
    doc.ResetShow(false);
    Element& scene = *doc.NewScene(900);
    scene.SetSet(std::make_unique<Set>());
    for (int i = 0; i < 20; ++i) {
        Panel panel;
        const float x = -10.0f + static_cast<float>(i % 10) * 2.0f;
        const float z = -6.0f + static_cast<float>(i / 10) * 4.0f;
        const float xs[4] = {x, x + 1.5f, x + 1.5f, x};
        const float ys[4] = {1.0f, 1.0f, 0, 0};
        std::copy(xs, xs + 4, panel.X);
        std::copy(ys, ys + 4, panel.Y);
        std::fill(panel.Z, panel.Z + 4, z);
        panel.Color = 0x305070 + i;
        scene.GetSet()->AppendPanel(panel);
    }
    CPicture picture;
    picture.Create(256, 256, 24);
    for (int a = 0; a < 10; ++a) {
        auto actor = MakeElement(ElementKind::Actor, 0, 900, "actor");
        KeyFrame key;
        key[EastWest] = 1700.0f + static_cast<float>(a % 5) * 150;
        key[NorthSouth] = 1500.0f + static_cast<float>(a / 5) * 200;
        key[Width] = 120;
        key[Height] = 120;
        actor->AddKey(key, 0);
        actor->SetFilePath("actor" + std::to_string(a));
        textures.MakeTexture(actor.get(), nullptr, picture);
        scene.AddChild(std::move(actor), false);
    }
    Element& camera = *scene.GetChild(0);
    KeyFrame view = camera.Keys()[0];
    view[EastWest] = 1800;
    view[NorthSouth] = 2600;
    view[UpDown] = 100;
    view[Width] = 50;
    camera.SetKey(0, view);
    view.Frame = 899;
    view[EastWest] = 2300;
    camera.AddKey(view, 0);
    doc.GoToFrame(0, false);
}

// The monitor as play drives it, rendered offscreen; notes when each frame's render begins.
class OffscreenMonitorHost : public PlayerHost {
public:
    // Without `render`, play only evaluates the frames: the timing alone.
    OffscreenMonitorHost(CDoc& doc, MonitorRenderer& renderer, int width, int height, bool render)
        : doc_(doc), renderer_(renderer), width_(width), height_(height), render_(render) {}

    struct Render {
        int32_t frame;
        Clock::time_point start;
        Clock::duration took;
    };
    std::vector<Render> renders;
    Clock::time_point playStart;

    int32_t ShowLength() const override { return doc_.Scene(0)->EndFrame; }
    void TimelineGoTo(int32_t frame, bool) override { doc_.SetCurrentFrame(frame); }
    bool MovingTimeline() const override { return false; }
    void RedrawTimeline() override {}
    void RedrawStage() override {}
    void DrawCameraMarker() override {}
    void RenderMonitor() override {
        const auto start = Clock::now();
        if (render_) {
            renderer_.RenderScene(doc_, CurrentFrameState(doc_), width_, height_, {});
            glFinish();
        }
        renders.push_back({doc_.CurrentFrame(), start, Clock::now() - start});
    }
    bool MonitorFullScreen() const override { return false; }
    void SwitchFullScreen() override {}
    // Called just before the player notes the time play starts.
    void ModeChanged(int32_t, int32_t newMode) override {
        if (newMode == Player::Play)
            playStart = Clock::now();
    }
    void LoopChanged(bool) override {}
    void CameraChanged() override {}

private:
    CDoc& doc_;
    MonitorRenderer& renderer_;
    int width_, height_;
    bool render_;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Ten seconds of real-time play through the player, the steady clock and the offscreen
// renderer at the monitor's size. presented_per_due: distinct frames shown / frames that came
// due (goal >= 0.99); worst_late_ms: the most a frame's render began after its due time (goal
// <= 4); cpu_per_wall: process CPU seconds / wall seconds during play (goal <= 0.3; a busy wait
// would be >= 1); median and 99th-percentile lateness beside the worst, since on a loaded
// machine the worst is the scheduler's; render_ms: the mean time of one render. The argument 0
// leaves the renderer out, so the timing's own share shows.
void BM_PlayTenSecondsAt30fps(benchmark::State& state) {
    OffscreenRenderer gl;
    if (!gl.Open(state, 720, 484))
        return;
    MonitorRenderer& renderer = gl.renderer;
    CDoc& doc = gl.doc;
    BuildShow(doc, *gl.textures);
    OffscreenMonitorHost host(doc, renderer, 720, 484, state.range(0) != 0);
    SteadyPlayClock clock;
    Player player(doc, host, clock);
    player.PlayAudio = false; // the null sound device would not keep time

    for (auto _ : state) {
        host.renders.clear();
        doc.SetCurrentFrame(0);
        const double cpuBefore = CpuSeconds();
        const auto wallBefore = Clock::now();
        QTimer::singleShot(std::chrono::seconds(10), Qt::PreciseTimer, QCoreApplication::instance(),
                           [&] { player.SetMode(Player::Stopped); });
        player.SetMode(Player::Play);
        while (player.InLoop())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        const double cpu = CpuSeconds() - cpuBefore;

        const double period = 1.0 / 30;
        std::vector<int32_t> shown;
        std::vector<double> lateness;
        double renderTotal = 0;
        for (const auto& render : host.renders) {
            renderTotal += std::chrono::duration<double>(render.took).count();
            if (!shown.empty() && shown.back() == render.frame)
                continue;
            shown.push_back(render.frame);
            const double late =
                std::chrono::duration<double>(render.start - host.playStart).count() -
                render.frame * period;
            lateness.push_back(late);
        }
        state.counters["presented_per_due"] =
            static_cast<double>(shown.size()) / static_cast<double>(shown.back() + 1);
        std::sort(lateness.begin(), lateness.end());
        auto percentile = [&](double p) {
            return lateness[static_cast<size_t>(p * static_cast<double>(lateness.size() - 1))] *
                   1000;
        };
        state.counters["worst_late_ms"] = lateness.back() * 1000;
        state.counters["p99_late_ms"] = percentile(0.99);
        state.counters["median_late_ms"] = percentile(0.5);
        state.counters["cpu_per_wall"] = cpu / wall;
        state.counters["render_ms"] = renderTotal * 1000 / static_cast<double>(host.renders.size());
        state.counters["late_passes"] = static_cast<double>(player.Late());
    }
}
BENCHMARK(BM_PlayTenSecondsAt30fps)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

/*
 * Times the timeline pane on a large show in two ways: painting the whole 1600 × 300 timeline
 * straight into an image with TimelinePainter, and stepping the live CTimeline widget one frame at
 * a time with an immediate repaint. Each benchmark builds its own LargeShow, and both report
 * through Ratio, which turns the mean time per iteration into a share of one 30 fps frame period.
 * main picks Qt's offscreen platform before QApplication exists, so the widget needs no display.
 */
#include "model/doc.h"
#include "model/info_dialog_calls.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "timeline/timeline_host.h"
#include "timeline/timeline_layout.h"
#include "timeline/timeline_painter.h"
#include "timeline/timeline_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

// 20 scenes of 300 frames, each with its four cameras and 30 actors of 20 keys. Each figure is
// one step's time as a fraction of a frame period at 30 frames a second.
struct LargeShow {
    ProfileStore profile{"/nonexistent/kestrel-bench.ini"};
    NonInteractivePrompter prompter{[](const std::string&) {}};
    CDoc doc{profile, prompter};

    LargeShow() {
        doc.ResetShow(false);
        for (int s = 0; s < 20; ++s) {
            Element& scene = *doc.NewScene(300);
            for (int a = 0; a < 30; ++a) {
                // Actor a spans from a frames after the scene's start to a frames before its end,
                // so actor 0 covers all 300 frames and actor 29 covers 58 fewer.
                auto actor = MakeElement(ElementKind::Actor, scene.StartFrame + a,
                                         scene.EndFrame - a, "actor number " + std::to_string(a));
                for (int k = 0; k < 20; ++k) {
                    KeyFrame key;
                    // The keys fall at 0, 13, …, 247.
                    key.Frame = k * 13;
                    // Hold cycles through 0, 5, 0, -1 as k goes on, so half the keys hold 0 and a
                    // quarter each hold 5 and -1.
                    key.Hold = static_cast<int16_t>(k % 4 == 1 ? 5 : k % 4 == 3 ? -1 : 0);
                    actor->AddKey(key, 0);
                }
                // Actors 0, 7, 14, 21 and 28 are selected, five of the 30, so the painted work
                // includes selected actors.
                actor->SetSelected(a % 7 == 0);
                scene.AddChild(std::move(actor), false);
            }
        }
        doc.SetCurrentFrame(0);
    }
};

// kIsRate divides iterations / 30 by the elapsed time, and kInvert flips it to time per iteration
// × 30; for example, 3 ms per step gives 0.09 of a 33.3 ms frame.
void Ratio(benchmark::State& state) {
    state.counters["ratio_to_30fps_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 30.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TimelineRepaint1600x300(benchmark::State& state) {
    LargeShow show;
    TimelineLook look;
    look.Scale = 30;
    // The layout is made once, at scale 30, for a 1600 × 300 area, so the loop times painting
    // alone.
    const TimelineLayout layout = LayOutTimeline(show.doc, look.Scale, {1600, 300});
    QImage buffer(1600, 300, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&buffer);
        TimelinePainter(show.doc, look)
            .Paint(Surface(painter), layout.LayoutRect, QRect(0, 0, 1600, 300));
    }
    Ratio(state);
}
BENCHMARK(BM_TimelineRepaint1600x300)->Unit(benchmark::kMillisecond)->UseRealTime();

// What play asks of the pane each frame with "Moving Timeline" on: move to the next frame and
// show it (the pane repaints at once).
void BM_ScrollToFrameStep(benchmark::State& state) {
    LargeShow show;
    TimelineHost host;
    // Every dialog request is answered with nothing, so nothing can stop the view to ask.
    class NoDialogs : public InfoDialogs {
        std::optional<InfoChanges> ActorInfo(Element&) override { return std::nullopt; }
        std::optional<InfoChanges> PanelInfo(Panel&) override { return std::nullopt; }
        bool KeyFrameInfo(Element&, int, KeyFrame&, bool, const std::string&) override {
            return false;
        }
        std::optional<int> ChooseActionFrame(const std::string&, int) override {
            return std::nullopt;
        }
        void ShowText(const std::string&) override {}
    } dialogs;
    CTimeline view(show.doc, host, dialogs);
    view.resize(1600, 300);
    // Showing the view and handling the pending events puts the first layout and paint before the
    // timed loop.
    view.show();
    QApplication::processEvents();
    int32_t frame = 0;
    for (auto _ : state) {
        // The step wraps at 6000, the 20 scenes × 300 frames of the show.
        frame = (frame + 1) % 6000;
        view.ScrollToFrame(frame, false);
        // repaint paints at once, where update would only queue it, so the paint time falls inside
        // the step.
        view.viewport()->repaint();
    }
    Ratio(state);
}
BENCHMARK(BM_ScrollToFrameStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // This has to be set before QApplication is built for the offscreen platform to take effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

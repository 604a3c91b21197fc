// A board of 40 captions with pictures and blocking plans, printed to PDF at 300 dots per inch
// on A4: seconds per page, and the share of the time spent rendering the pictures.

#include "busy_scene.h"

#include "model/timecode.h"
#include "monitor/offscreen_frames.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "print/storyboard_painter.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

#include <chrono>

namespace {

// Each caption begins with the timecode made from 5 × i at the document's frame rate (caption 3
// gets the one for 15), followed by its number and a line of text.
constexpr int kCaptions = 40;

// Pictures from another source, with the time they took.
class TimedPictures : public FramePictures {
public:
    // Width and Height pass straight through to the wrapped source, and only Render is timed.
    explicit TimedPictures(FramePictures& pictures) : pictures_(pictures) {}
    int Width() const override { return pictures_.Width(); }
    int Height() const override { return pictures_.Height(); }
    // Every call is timed, whether or not it drew, and the wall-clock seconds are added to
    // `seconds`.
    bool Render(const CDoc& doc, const FrameState& frame, std::vector<uint8_t>& rgba) override {
        const auto start = std::chrono::steady_clock::now();
        const bool drawn = pictures_.Render(doc, frame, rgba);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return drawn;
    }
    // Summed over every Render of every iteration and never reset, just like `total`, so
    // picture_share compares totals over the same span.
    double seconds = 0;

private:
    FramePictures& pictures_;
};

void BM_StoryboardA4At300Dpi(benchmark::State& state) {
    // A profile path that does not exist and a prompter that ignores its messages give a document
    // with default settings.
    ProfileStore profile("/nonexistent/kestrel-bench.ini");
    NonInteractivePrompter prompter([](const std::string&) {});
    CDoc doc(profile, prompter);
    StoryboardOptions options;
    options.Columns = 4;
    options.ShowBlocking = true;
    // A4 at 300 dpi in pixels, about 2480 × 3508; the layout and the picture size below follow
    // from it.
    const QSize page = QPageSize(QPageSize::A4).sizePixels(300);
    const StoryboardLayout layout = MakeStoryboardLayout(options, page, doc.AspectRatio);
    OffscreenFrames frames(doc);
    std::string error;
    const QSize size = PictureSize(layout);
    // If the offscreen renderer cannot open at the layout's picture size, the run is skipped with
    // its error rather than timing a board without pictures.
    if (!frames.Open(size.width(), size.height(), RenderOptions{true, true}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    FillBusyScene(doc, nullptr);
    for (int i = 0; i < kCaptions; ++i)
        doc.Captions.push_back(FormatTimecode(5 * i, doc.FrameRate) + "Caption " +
                               std::to_string(i) + ": the actors cross the yard");
    // The painter is handed the timing wrapper, not `frames`, so every picture it draws is
    // counted.
    TimedPictures pictures(frames);
    // The board is built once, outside the timed loop; it is stamped with today's date.
    const StoryboardPainter board(doc, layout, StageWindowAround({600, 400}, 1.0f, 2000, 2300),
                                  &pictures, QDate::currentDate());
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A fresh in-memory buffer and writer for each board keep disk time out and start every
        // board from an empty PDF.
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        QPdfWriter writer(&bytes);
        writer.setResolution(300);
        // Zero margins give the whole A4 page that the layout was made for.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        PrintStoryboard(writer, board);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(bytes.size());
    }
    const double boards = static_cast<double>(state.iterations());
    state.counters["pages"] = board.PageCount();
    // For example, two boards of 10 pages in 40 s give 40 / 2 / 10 = 2 s per page.
    state.counters["s_per_page"] = total / boards / board.PageCount();
    state.counters["picture_share"] = pictures.seconds / total;
}
// Only two iterations, since each one prints a whole board at 300 dpi.
BENCHMARK(BM_StoryboardA4At300Dpi)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

} // namespace

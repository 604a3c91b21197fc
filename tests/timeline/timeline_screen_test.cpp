// What the X screen shows of the timeline pane is its back buffer, pixel for pixel.
#include "model/info_dialog_calls.h"
#include "support/doc_fixture.h"
#include "support/run_command.h"
#include "timeline/timeline_host.h"
#include "timeline/timeline_view.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

namespace {

// Every dialog declines: no info changes, no key edit, no action frame, and text is dropped, so
// nothing the pane opens can block or change the show before the shot.
class NoDialogs : public InfoDialogs {
    std::optional<InfoChanges> ActorInfo(Element&) override { return std::nullopt; }
    std::optional<InfoChanges> PanelInfo(Panel&) override { return std::nullopt; }
    bool KeyFrameInfo(Element&, int, KeyFrame&, bool, const std::string&) override { return false; }
    std::optional<int> ChooseActionFrame(const std::string&, int) override { return std::nullopt; }
    void ShowText(const std::string&) override {}
};

} // namespace

class TimelineScreen : public DocFixture {};

TEST_F(TimelineScreen, TheScreenShowsTheBackBuffer) {
    // The grab below reads the X root window, so other platforms skip.
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    doc.ResetShow(true);
    Element& scene = *doc.Scene(0);
    auto actor = MakeElement(ElementKind::Actor, 20, 200, "actor");
    for (int32_t frame : {0, 5, 60, 120}) {
        KeyFrame key;
        key.Frame = frame;
        // Only the key at frame 60 holds, for 20 frames.
        key.Hold = static_cast<int16_t>(frame == 60 ? 20 : 0);
        actor->AddKey(key, 0);
    }
    actor->SetSelected(true);
    scene.AddChild(std::move(actor), false);
    // A second scene of 40 frames follows the first.
    doc.NewScene(40);
    doc.SetCurrentFrame(90);

    TimelineHost host;
    NoDialogs dialogs;
    CTimeline view(doc, host, dialogs);
    view.setWindowFlag(Qt::FramelessWindowHint);
    // Frameless at the origin, so the whole pane lies on screen for the grab.
    view.setGeometry(0, 0, 600, 160); // within xvfb-run's 640 x 480 screen
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The pane is redrawn, then the wait gives the X server time to show it before the grab.
    view.Redraw();
    QTest::qWait(300);

    const std::string shot = (dir / "screen.png").string();
    // The whole root window goes to a 24-bit PNG; a nonzero exit fails with the command's error
    // output.
    const CommandResult grab = RunCommand("import", {"-window", "root", "PNG24:" + shot});
    ASSERT_EQ(grab.exitCode, 0) << grab.err;
    const QImage screen(QString::fromStdString(shot));
    const QImage& buffer = view.BackBuffer();
    ASSERT_FALSE(buffer.isNull());
    // The screen is cut at the viewport's screen origin to the buffer's size and converted to its
    // format, so pixels compare value for value.
    const QPoint origin = view.viewport()->mapToGlobal(QPoint(0, 0));
    const QImage shown = screen.copy(QRect(origin, buffer.size())).convertToFormat(buffer.format());
    int differing = 0;
    // Only the RGB bits are compared; the mask drops alpha, which the 24-bit PNG lacks.
    for (int y = 0; y < buffer.height(); ++y)
        for (int x = 0; x < buffer.width(); ++x)
            differing += (shown.pixel(x, y) & 0xFFFFFF) != (buffer.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "of " << buffer.width() * buffer.height() << " pixels";
}

/*
 * Checks that what the X display shows of the transport pane matches the pane's own drawing, pixel
 * for pixel. Each case sets the document's frame rate, rostrum mode and frame, the pane size, the
 * loop and the play mode, and may hold the jog button down. It then grabs the root window with
 * ImageMagick's `import` and crops the view's area. Tests skip unless Qt runs on the xcb platform.
 */
#include "playback/transport_pane.h"

#include "support/run_command.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Shows the pane in a window on the X display and compares what the screen shows of it
// (`import -window root`) with the pane's own drawing, pixel for pixel. KESTREL_SCREENSHOT_DIR
// keeps the screenshots for a person to look at.
class TransportScreenTest : public TransportPaneFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display (run inside xvfb-run)";
    }

    // The screen's picture of the pane.
    QImage Screenshot(const std::string& name) {
        // Waits 300 ms so the window system has shown the latest paint before the grab.
        QTest::qWait(300);
        const std::string keep = qEnvironmentVariable("KESTREL_SCREENSHOT_DIR").toStdString();
        // Screenshots go to the fixture's temporary directory unless KESTREL_SCREENSHOT_DIR names
        // a directory to keep them in.
        const std::string path = (keep.empty() ? dir.Path().string() : keep) + "/" + name + ".png";
        const CommandResult grab = RunCommand("import", {"-window", "root", "png:" + path});
        EXPECT_EQ(grab.exitCode, 0) << grab.err;
        const QImage screen =
            QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        // Crops at the view's global top left, so root-window coordinates must equal Qt's global
        // ones.
        return screen.copy(QRect(view.mapToGlobal(QPoint(0, 0)), view.size()));
    }
};

// Returns -1 for different sizes so a size mismatch cannot look like a count. Otherwise counts
// pixels whose QRgb values differ, alpha included.
int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

} // namespace

TEST_F(TransportScreenTest, TheScreenShowsThePaneAsItIsDrawn) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct {
        const char* name;
        QSize size;
        int32_t frame;
        int32_t frameRate;
        bool rostrum;
        bool loop;
        int32_t mode;
        bool holdJog;
    } cases[] = {
        {"transport-stopped", {300, 140}, 0, 3000, false, false, Player::Stopped, false},
        {"transport-playing-looped", {300, 140}, 95, 3000, false, true, Player::Play, false},
        {"transport-rostrum-narrow", {120, 140}, 1234, 2997, true, false, Player::Stopped, false},
        {"transport-jog-held", {300, 140}, 40, 2500, false, false, Player::Stopped, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.FrameRate = c.frameRate;
        doc.RostrumMode = c.rostrum;
        view.resize(c.size);
        doc.SetCurrentFrame(c.frame);
        doc.GoToFrame(c.frame, true);
        // The same loop range on every case, so the looped case plays from 95 inside 90 to 120.
        player.LoopStart = 90;
        player.LoopEnd = 120;
        // LoopOnOff toggles, so it is called only when the loop state differs from the case's.
        if (player.LoopOn != c.loop)
            player.LoopOnOff();
        if (c.mode != Player::Stopped)
            player.SetMode(c.mode);
        if (c.holdJog)
            QTest::mousePress(view.Button(TransportControl::JogForward), Qt::LeftButton);

        const QImage screen = Screenshot(c.name);
        const QImage drawn = view.Picture();
        EXPECT_EQ(DifferingPixels(screen, drawn), 0);

        if (c.holdJog)
            QTest::mouseRelease(view.Button(TransportControl::JogForward), Qt::LeftButton);
        // Returns to stopped, and RunFor(0) settles it, so each case starts from a stopped player
        // whatever the last one did.
        player.SetMode(Player::Stopped);
        clock.RunFor(0);
    }
}

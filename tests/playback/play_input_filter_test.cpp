/*
 * Checks how the player handles window-system input while it plays, using PlayerFixture's hand-run
 * clock and counting host on an offscreen window. A pass-through predicate set on the player
 * decides which receivers still get input during play. Input kept from the others becomes a
 * request, such as stop on a key, or stop plus a full-screen switch on a double-click. The player
 * carries that request out only when its alarm next rings, never while the event is being
 * delivered. Once stopped, input is delivered normally again, and events that are not input, or go
 * to a modal window, are left alone.
 */
#include "playback/player_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A widget that counts the input that reaches it.
class Target : public QWidget {
public:
    explicit Target(QWidget* parent) : QWidget(parent) {}

    // These counters stay at zero while play keeps input from the widget; the tests read them
    // before and after stopping.
    int keys = 0;
    int presses = 0;
    int doubleClicks = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
};

// A window with a pane that plays no part in the transport and a button that does, on the
// offscreen platform. Events go in as the window system would deliver them.
class PlayInputTest : public PlayerFixture {
protected:
    // Each test starts stopped at frame 0 with the pane focused, so a key click aimed at the pane
    // is the input the player sees.
    PlayInputTest() {
        window.resize(300, 200);
        pane.setGeometry(0, 0, 200, 200);
        stopButton.setGeometry(210, 10, 80, 30);
        QObject::connect(&stopButton, &QPushButton::pressed,
                         [this] { player.SetMode(Player::Stopped); });
        // The window passes events on to its widgets; of the widgets, only the button takes
        // input during play.
        player.SetPlayInputPassThrough([this](QObject* receiver, const QEvent&) {
            // Window-type receivers pass so the window can route events down; the button passes so
            // its pressed signal stops play at once, without waiting for a tick.
            return receiver->isWindowType() || receiver == &stopButton;
        });
        window.show();
        pane.setFocus();
        // Delivers the window's pending show and focus events before any test starts play.
        QApplication::processEvents();
    }

    void PlayForFrames(int frames) {
        player.SetMode(Player::Play);
        // Play starts from the current frame, frame 0 in a fresh fixture, and each period the
        // clock runs steps one frame, so PlayForFrames(7) leaves frame 7 shown.
        clock.RunFor(frames * kPeriod);
    }

    QWidget window;
    Target pane{&window};
    QPushButton stopButton{"Stop", &window};
};

TEST_F(PlayInputTest, AnyKeyStopsPlayOnTheFrameShown) {
    int shortcutsFired = 0;
    QShortcut shortcut(QKeySequence(Qt::Key_A), &window);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++shortcutsFired; });
    PlayForFrames(7);
    QTest::keyClick(&pane, Qt::Key_A);
    clock.RunFor(0); // the player acts on the key at its next tick
    EXPECT_EQ(player.Mode(), Player::Stopped);
    // Frame 7 is the one on show when the key came: stopping does not step on to 8, and five more
    // periods later it is still 7.
    EXPECT_EQ(doc.CurrentFrame(), 7);
    clock.RunFor(5 * kPeriod);
    EXPECT_EQ(doc.CurrentFrame(), 7);
    EXPECT_FALSE(player.InLoop());
    // The key was swallowed: neither the focused pane nor the window's shortcut for A saw it.
    EXPECT_EQ(pane.keys, 0);
    EXPECT_EQ(shortcutsFired, 0);
    // Stopped, keys reach the window again.
    QTest::keyClick(&pane, Qt::Key_B);
    EXPECT_EQ(pane.keys, 1);
}

TEST_F(PlayInputTest, ADoubleClickStopsAndSwitchesFullScreenOnce) {
    PlayForFrames(4);
    QTest::mouseDClick(&pane, Qt::LeftButton);
    clock.RunFor(0);
    EXPECT_EQ(player.Mode(), Player::Stopped);
    EXPECT_EQ(doc.CurrentFrame(), 4);
    EXPECT_EQ(host.fullScreenSwitches, 1);
    // None of the mouse events mouseDClick sends reaches the pane, and the double-click both stops
    // play and switches full screen exactly once.
    EXPECT_EQ(pane.presses + pane.doubleClicks, 0);
}

TEST_F(PlayInputTest, AKeyOnlyAsksAndPlayStopsAfterItsDelivery) {
    PlayForFrames(7);
    std::vector<int32_t> modes = host.modes;
    // Delivery only records the stop: the host's list of modes must not grow until the alarm, rung
    // here by RunFor(0), applies it, and then it grows by exactly one Stopped.
    QTest::keyClick(&pane, Qt::Key_A);
    EXPECT_EQ(host.modes, modes) << "the mode changed while the key was being delivered";
    EXPECT_EQ(player.Mode(), Player::Play);
    clock.RunFor(0);
    modes.push_back(Player::Stopped);
    EXPECT_EQ(host.modes, modes);
    EXPECT_EQ(doc.CurrentFrame(), 7);
}

TEST_F(PlayInputTest, APressThatAsksToPlayOnFromAFrameChangesTheModeOnceAfterItsDelivery) {
    // As the timeline does: a left press asks to play on from the frame under it.
    player.SetPlayInputPassThrough([this](QObject* receiver, const QEvent& event) {
        // The press on the pane becomes a play-from-frame request, and returning false for the
        // pane keeps the press itself from it.
        if (receiver == &pane && event.type() == QEvent::MouseButtonPress)
            player.Request(PlayRequest::PlayFromFrame(200));
        return receiver->isWindowType();
    });
    PlayForFrames(5);
    std::vector<int32_t> modes = host.modes;
    QTest::mouseClick(&pane, Qt::LeftButton);
    EXPECT_EQ(host.modes, modes) << "the mode changed while the press was being delivered";
    EXPECT_EQ(doc.CurrentFrame(), 5);
    // The request is taken up at the current tick, showing frame 200, and three periods step on to
    // 203; the mode goes to Play once more, with no Stopped recorded in between.
    clock.RunFor(3 * kPeriod);
    modes.push_back(Player::Play);
    EXPECT_EQ(host.modes, modes) << "play goes on without stopping between";
    EXPECT_EQ(doc.CurrentFrame(), 203);
    EXPECT_EQ(pane.presses, 0);
}

TEST_F(PlayInputTest, PlayEndedSaysOnceHowPlayEnded) {
    // emptyShow removes every scene so there is nothing to play; from and mode set where and how
    // play starts; end is the action meant to end it, empty when play should end on its own; why
    // is the one PlayEnd expected.
    const struct {
        const char* name;
        bool emptyShow;
        int32_t from;
        int32_t mode;
        std::function<void()> end;
        PlayEnd why;
    } cases[] = {
        {"the last frame reached", false, 295, Player::Play, [] {}, PlayEnd::EndReached},
        {"frame 0 reached in reverse", false, 5, Player::Reverse, [] {}, PlayEnd::EndReached},
        {"a key", false, 0, Player::Play, [this] { QTest::keyClick(&pane, Qt::Key_A); },
         PlayEnd::KeyPressed},
        {"a double-click", false, 0, Player::Play,
         [this] { QTest::mouseDClick(&pane, Qt::LeftButton); }, PlayEnd::Clicked},
        {"the stop command", false, 0, Player::Play, [this] { player.SetMode(Player::Stopped); },
         PlayEnd::Command},
        {"the stop button", false, 100, Player::Reverse,
         [this] { QTest::mouseClick(&stopButton, Qt::LeftButton); }, PlayEnd::Command},
        {"a jog", false, 100, Player::FastForward, [this] { player.JogForward(); },
         PlayEnd::Command},
        {"play pressed again", false, 0, Player::Play, [this] { player.PlayButton(); },
         PlayEnd::Command},
        {"nothing to play", true, 0, Player::Play, [] {}, PlayEnd::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetShow(true);
        while (c.emptyShow && doc.SceneCount() > 0)
            doc.GetRoot().RemoveChild(0);
        doc.SetCurrentFrame(c.from);
        // Cleared before play starts, so ended holds only what this case's play reports.
        ended.clear();
        player.SetMode(c.mode);
        // Two periods in, play is running: from 295 it shows 297, and in reverse from 5 it shows
        // 3, so the bound is reached within the ten periods that follow.
        clock.RunFor(2 * kPeriod);
        c.end();
        clock.RunFor(10 * kPeriod);
        EXPECT_FALSE(player.InLoop());
        // What comes after the end does not end play again.
        player.SetMode(Player::Stopped);
        QTest::keyClick(&pane, Qt::Key_A);
        clock.RunFor(kPeriod);
        EXPECT_EQ(ended, std::vector<PlayEnd>{c.why});
    }
}

TEST_F(PlayInputTest, OnlyTheTransportsOwnControlsTakeClicksDuringPlay) {
    PlayForFrames(3);
    QTest::mouseClick(&pane, Qt::LeftButton);
    QTest::mouseClick(&pane, Qt::RightButton);
    EXPECT_EQ(pane.presses, 0);
    EXPECT_EQ(player.Mode(), Player::Play);
    QTest::mousePress(&stopButton, Qt::LeftButton);
    // The button's pressed signal calls SetMode directly, so unlike a key the mode changes while
    // the press is delivered.
    EXPECT_EQ(player.Mode(), Player::Stopped);
    QTest::mouseRelease(&stopButton, Qt::LeftButton);
    // Leaving the play loop still waits for the alarm.
    clock.RunFor(0);
    EXPECT_FALSE(player.InLoop());
    QTest::mouseClick(&pane, Qt::LeftButton);
    EXPECT_EQ(pane.presses, 1);
}

TEST_F(PlayInputTest, EventsThatAreNotInputGoOn) {
    PlayForFrames(2);
    // A resize and a queued call are not input, so both are carried out and play goes on.
    window.resize(320, 220);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(320, 220));
    bool ran = false;
    QMetaObject::invokeMethod(
        &window, [&] { ran = true; }, Qt::QueuedConnection);
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(player.Mode(), Player::Play);
}

TEST_F(PlayInputTest, AModalWindowTakesItsInputAsUsual) {
    PlayForFrames(2);
    QWidget box;
    // The box is a window of its own whose field is neither window-type nor the stop button, yet
    // it gets its key, and the key does not stop play.
    box.setWindowModality(Qt::ApplicationModal);
    Target field(&box);
    box.show();
    field.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.keys, 1);
    EXPECT_EQ(player.Mode(), Player::Play);
}

} // namespace

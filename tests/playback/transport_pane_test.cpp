/*
 * Tests drive a real CMView with Qt mouse and key events inside TransportPaneFixture. That fixture
 * supplies the window, a Player on a TestClock, the document, a PaneHost that records and forwards
 * mode and loop changes, and a scripted timecode asker. After each event the tests check the
 * player's mode and loop, the document's frame, the host's records and which buttons are lit.
 * clock.RunFor advances test time in multiples of kPeriod, a thirtieth of the clock's frequency,
 * which lets the player step frames.
 */
#include "playback/transport_art.h"
#include "playback/transport_layout.h"
#include "playback/transport_painter.h"
#include "playback/transport_pane.h"

#include "platform/profile_store.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Clicks go to the buttons as the window system would deliver them.
class TransportPaneTest : public TransportPaneFixture {
protected:
    // QTest::mouseClick presses and releases at the widget's centre. The button gets the events
    // directly, as from the window system.
    void Click(TransportControl control) {
        QTest::mouseClick(view.Button(control), Qt::LeftButton);
    }
};

} // namespace

// With a thirtieth of a second per period, three periods move Play from 10 to 13 (one frame each),
// FastForward from 10 to 22 (four each), Reverse from 100 to 97, and FastReverse from 100 to 88.
TEST_F(TransportPaneTest, TheModeButtonsPlayAndTheirFacesLight) {
    const struct {
        TransportControl button;
        int32_t from;
        int32_t mode;
        int32_t after3Periods;
    } cases[] = {
        {TransportControl::Play, 10, Player::Play, 13},
        {TransportControl::FastForward, 10, Player::FastForward, 22},
        {TransportControl::Reverse, 100, Player::Reverse, 97},
        {TransportControl::FastReverse, 100, Player::FastReverse, 88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(IndexOf(c.button));
        doc.SetCurrentFrame(c.from);
        Click(c.button);
        EXPECT_EQ(player.Mode(), c.mode);
        clock.RunFor(3 * kPeriod);
        EXPECT_EQ(doc.CurrentFrame(), c.after3Periods);
        // Walks indices 0 up to FastForward's, the mode buttons, and expects only the clicked one
        // lit.
        for (int i = 0; i <= IndexOf(TransportControl::FastForward); ++i)
            EXPECT_EQ(view.Button(static_cast<TransportControl>(i))->Lit(), i == IndexOf(c.button))
                << i;
        // Clicking a button leaves keyboard focus on the view, so the pane's keys keep working
        // during play.
        EXPECT_TRUE(view.hasFocus());
        // Stop acts on the press during play: the frame shown stays.
        QTest::mousePress(view.Button(TransportControl::Stop), Qt::LeftButton);
        EXPECT_EQ(player.Mode(), Player::Stopped);
        QTest::mouseRelease(view.Button(TransportControl::Stop), Qt::LeftButton);
        // One more period with no frame change shows the stop held and no further step came.
        clock.RunFor(kPeriod);
        EXPECT_FALSE(player.InLoop());
        EXPECT_EQ(doc.CurrentFrame(), c.after3Periods);
        EXPECT_TRUE(view.Button(TransportControl::Stop)->Lit());
    }
}

// The second Play click stops play on its press. Its release must not start play again, so
// host.modes holds only Play then Stopped, and four periods of play leave frame 4.
TEST_F(TransportPaneTest, PlayDuringPlayStopsAndItsClickDoesNotStartAgain) {
    Click(TransportControl::Play);
    clock.RunFor(4 * kPeriod);
    Click(TransportControl::Play);
    clock.RunFor(3 * kPeriod);
    EXPECT_EQ(player.Mode(), Player::Stopped);
    EXPECT_FALSE(player.InLoop());
    EXPECT_EQ(doc.CurrentFrame(), 4);
    EXPECT_EQ(host.modes, (std::vector<int32_t>{Player::Play, Player::Stopped}));
}

TEST_F(TransportPaneTest, JogLoopMarksAndCamera) {
    doc.SetCurrentFrame(0);
    // Jog back clamps at frame 0. Jog forward moves by the jog amount but clamps at 299.
    Click(TransportControl::JogBack);
    EXPECT_EQ(doc.CurrentFrame(), 0) << "jog back from 0 stays at 0";
    player.SetJogAmount(5);
    Click(TransportControl::JogForward);
    EXPECT_EQ(doc.CurrentFrame(), 5);
    doc.SetCurrentFrame(298);
    Click(TransportControl::JogForward);
    EXPECT_EQ(doc.CurrentFrame(), 299) << "not past the show's last frame";

    // Loop toggles both player.LoopOn and the button's light on each click.
    Click(TransportControl::Loop);
    EXPECT_TRUE(player.LoopOn);
    EXPECT_TRUE(view.Button(TransportControl::Loop)->Lit());
    Click(TransportControl::Loop);
    EXPECT_FALSE(view.Button(TransportControl::Loop)->Lit());
    const struct {
        TransportControl mark;
        int32_t frame;
        int32_t start;
        int32_t end;
    } marks[] = {
        {TransportControl::MarkLoopEnd, 40, 0, 40},
        {TransportControl::MarkLoopStart, 30, 30, 40},
        {TransportControl::MarkLoopEnd, 20, 20, 30},   // an end before the start swaps them
        {TransportControl::MarkLoopStart, 50, 30, 50}, // a start after the end too
    };
    // Traced: end at 40 gives (0, 40). Start at 30 gives (30, 40). End at 20 is before the start,
    // so the old start 30 becomes the end: (20, 30). Start at 50 is after the end, so the old end
    // 30 becomes the start: (30, 50).
    for (const auto& m : marks) {
        doc.SetCurrentFrame(m.frame);
        Click(m.mark);
        EXPECT_EQ(player.LoopStart, m.start) << m.frame;
        EXPECT_EQ(player.LoopEnd, m.end) << m.frame;
    }
    // The loop was turned off at the second Loop click, so the marks themselves turned it back on.
    EXPECT_TRUE(view.Button(TransportControl::Loop)->Lit()) << "a mark turns the loop on";

    // With four cameras, NextCamera moves the document to camera 1 and tells the host once.
    doc.Cameras = 4;
    Click(TransportControl::NextCamera);
    EXPECT_EQ(doc.CurrentCamera, 1);
    EXPECT_EQ(host.cameraChanges, 1);
}

// During play, Loop and MarkLoopStart clicks are ignored, while mode buttons and jog still act.
// Two periods of play reach frame 2, one of fast forward adds 4 (6), and jog forward stops play
// and steps one frame (7).
TEST_F(TransportPaneTest, DuringPlayTheLoopButtonsAreDroppedAndTheOthersAct) {
    Click(TransportControl::Play);
    clock.RunFor(2 * kPeriod);
    Click(TransportControl::Loop);
    Click(TransportControl::MarkLoopStart);
    EXPECT_FALSE(player.LoopOn);
    EXPECT_EQ(player.Mode(), Player::Play);
    Click(TransportControl::FastForward);
    EXPECT_EQ(player.Mode(), Player::FastForward);
    clock.RunFor(kPeriod);
    EXPECT_EQ(doc.CurrentFrame(), 6);
    Click(TransportControl::JogForward);
    EXPECT_EQ(player.Mode(), Player::Stopped);
    EXPECT_EQ(doc.CurrentFrame(), 7);
}

TEST_F(TransportPaneTest, FullScreenPlayAndTheRostrum) {
    doc.SetCurrentFrame(50);
    // Full-screen play tells the host once and starts play from frame 0, not from the current 50.
    Click(TransportControl::FullScreenPlay);
    EXPECT_EQ(host.fullScreenSwitches, 1);
    EXPECT_EQ(player.Mode(), Player::Play);
    EXPECT_EQ(doc.CurrentFrame(), 0);
    player.SetMode(Player::Stopped);
    // RunFor(0) lets the stop settle without advancing time.
    clock.RunFor(0);
    EXPECT_TRUE(view.Button(TransportControl::NextCamera)->isVisible());
    doc.RostrumMode = true;
    // The pane hides NextCamera only after GoToFrame with true following the RostrumMode change.
    doc.GoToFrame(doc.CurrentFrame(), true);
    EXPECT_FALSE(view.Button(TransportControl::NextCamera)->isVisible());
}

// Mirror buttons made by the view under another parent act on the same player and light with its
// mode, like the pane's own buttons. They are deleted with the view that made them.
TEST_F(TransportPaneTest, MirrorButtonsActAndLightWithTheMode) {
    QWidget statusBar;
    TransportButton* reverse = view.MakeMirrorButton(TransportControl::Reverse, &statusBar);
    TransportButton* stop = view.MakeMirrorButton(TransportControl::Stop, &statusBar);
    TransportButton* play = view.MakeMirrorButton(TransportControl::Play, &statusBar);
    reverse->setGeometry(0, 4, 18, 14);
    stop->setGeometry(20, 4, 18, 14);
    play->setGeometry(40, 4, 18, 14);
    statusBar.show();
    // The player starts stopped, so the mirrored Stop is lit before any click.
    EXPECT_TRUE(stop->Lit());
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(player.Mode(), Player::Play);
    EXPECT_TRUE(play->Lit());
    EXPECT_FALSE(stop->Lit());
    EXPECT_TRUE(view.Button(TransportControl::Play)->Lit());
    clock.RunFor(2 * kPeriod);
    QTest::mouseClick(reverse, Qt::LeftButton);
    EXPECT_EQ(player.Mode(), Player::Reverse);
    EXPECT_TRUE(reverse->Lit());
    QTest::mouseClick(stop, Qt::LeftButton);
    clock.RunFor(0);
    EXPECT_EQ(player.Mode(), Player::Stopped);
    EXPECT_FALSE(player.InLoop());
    EXPECT_TRUE(stop->Lit());
    // They draw with the pane's pictures, so they go with the pane.
    {
        // `other` has no parent window. Its mirror goes under statusBar, yet is removed when
        // `other` is destroyed at the end of the block, taking the count from 4 back to 3.
        CMView other(doc, player, host, asker);
        other.MakeMirrorButton(TransportControl::Stop, &statusBar);
        EXPECT_EQ(statusBar.findChildren<TransportButton*>().size(), 4);
    }
    EXPECT_EQ(statusBar.findChildren<TransportButton*>().size(), 3);
}

TEST_F(TransportPaneTest, KeysGoToThePlayer) {
    // The actor starts at 5, and its keys at 5 and 45 are measured from that start. That is why
    // Tab from 20 lands on 50 and Shift+Tab lands on 10.
    auto actor = MakeElement(ElementKind::Actor, 5, 200, "actor");
    for (int32_t frame : {5, 45}) {
        KeyFrame key;
        key.Frame = frame;
        actor->AddKey(key, 0);
    }
    actor->SetSelected(true);
    doc.Scene(0)->AddChild(std::move(actor), false);
    doc.SetCurrentFrame(20);
    // Tab moves to the next key instead of the next widget, so focus stays on the view.
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(doc.CurrentFrame(), 50) << "Tab steps to the next key, not to the next widget";
    EXPECT_TRUE(view.hasFocus());
    QTest::keyClick(&view, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(doc.CurrentFrame(), 10);
    // End goes to frame 300, the show's length. The 0 key starts play from frame 0.
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(doc.CurrentFrame(), 300);
    QTest::keyClick(&view, Qt::Key_0);
    EXPECT_EQ(player.Mode(), Player::Play);
    EXPECT_EQ(doc.CurrentFrame(), 0);
}

// Only a click inside the time box asks for a timecode. The answer moves the document and the
// host's timeline. The asker's clamp holds the second answer to the show's length.
TEST_F(TransportPaneTest, TheTimeBoxAsksWhereTo) {
    doc.SetCurrentFrame(12);
    const TransportLayout layout = LayOutTransport(view.size(), false);
    QTest::mouseClick(&view, Qt::LeftButton, {}, layout.box.topLeft() + QPoint(50, 38));
    EXPECT_TRUE(asker.questions.empty()) << "the box outside the time box asks nothing";
    const QPoint timeBox = layout.timeBox.center();
    // One answer for each click: 120 for the first, and 5000 for the second, which
    // ScriptedTimecodeAsker clamps to the maximum of 300.
    asker.answers = {120, 5000};
    QTest::mouseClick(&view, Qt::LeftButton, {}, timeBox);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].title, "Where to?");
    EXPECT_EQ(asker.questions[0].frame, 12);
    EXPECT_EQ(asker.questions[0].minimum, 0);
    EXPECT_EQ(asker.questions[0].maximum, 300);
    EXPECT_EQ(doc.CurrentFrame(), 120);
    EXPECT_EQ(host.timelineAt.back(), 120);
    QTest::mouseClick(&view, Qt::LeftButton, {}, timeBox);
    EXPECT_EQ(doc.CurrentFrame(), 300) << "not past the show's length";
    // The time box shows where the show now is.
    QApplication::processEvents();
    // The view's picture must equal a fresh painting with a default show at frame 300: stopped,
    // loop off, nothing held.
    EXPECT_EQ(view.Picture(), TransportPicture(TransportArt(), view.size(), {.frame = 300}));
}

// AskJogAmount offers the current amount of 1 within limits 1 to 1800 (60 seconds × 30). It stores
// the answer in the player and in the profile's JogAmt. With no answers queued the asker returns
// the offered 5, so the amount stays.
TEST_F(TransportPaneTest, JogAmountCommand) {
    asker.answers = {5};
    AskJogAmount(player, asker);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].title, "Type frames to advance on jog");
    EXPECT_EQ(asker.questions[0].frame, 1);
    EXPECT_EQ(asker.questions[0].minimum, 1);
    EXPECT_EQ(asker.questions[0].maximum, 1800) << "a minute of frames at 30 fps";
    EXPECT_EQ(player.JogAmount, 5);
    EXPECT_EQ(profile.Get(Settings::JogAmt), 5);
    AskJogAmount(player, asker); // cancelled: the amount stays
    EXPECT_EQ(player.JogAmount, 5);
}

/*
 * Drives Player through PlayerFixture's hand-run clock, where one frame period at 30 fps is 100000
 * ticks and the alarm rings only inside RunFor. The tests check which frame is shown after a given
 * time, how play ends at the show's bounds and in loops, frame skipping, the frame-rate test,
 * jogs, loop marks, transport keys, camera cycling and what follows play. Table-driven tests stop
 * play and run the clock for zero ticks before each case, so the previous case's loop winds down
 * first. The sound tests play wave files through the ALSA configuration AlsaCapture installs and
 * compare the captured bytes with the file.
 */
#include "playback/player_fixture.h"
#include "playback/wave_fixtures.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Messages = std::vector<std::string>;

// One row of TheFrameShownIsTheOneDueNow; mode and modeAfter are the player's mode numbers: 1
// play, 2 fast forward, -1 reverse, -2 fast reverse, 0 stopped.
struct PlayCase {
    const char* name;
    int32_t from;
    int32_t mode;
    bool loopOn;
    int32_t loopStart, loopEnd;
    double periods; // clock time run, in frame periods
    int32_t frame;  // the frame shown then
    int32_t modeAfter;
};

class PlayerTest : public PlayerFixture {};

TEST_F(PlayerTest, TheFrameShownIsTheOneDueNow) {
    // The frame shown is from plus the step per period times the whole periods run: fast reverse
    // from 100 for 10 periods gives 100 - 4 * 10 = 60. In the loop 10 to 20, frame 20 is shown at
    // 10 periods and the 11th wraps to 10, so 14 periods show 13.
    const PlayCase cases[] = {
        {"play steps one frame a period", 0, 1, false, 0, 0, 10, 10, 1},
        {"half a period later, still the same frame", 0, 1, false, 0, 0, 10.5, 10, 1},
        {"fast forward steps four a period", 0, 2, false, 0, 0, 10, 40, 2},
        {"fast reverse steps four back", 100, -2, false, 0, 0, 10, 60, -2},
        {"reverse reaches frame 0", 100, -1, false, 0, 0, 100, 0, -1},
        {"reverse past 0 stops on 0", 100, -1, false, 0, 0, 101, 0, 0},
        {"play stops on the last frame", 290, 1, false, 0, 0, 10, 299, 0},
        {"still playing before the last frame", 290, 1, false, 0, 0, 9, 299, 1},
        {"fast forward past the end stops on the last frame", 290, 2, false, 0, 0, 3, 299, 0},
        {"a loop wraps round from its end", 10, 1, true, 10, 20, 11, 10, 1},
        {"and plays on from its start", 10, 1, true, 10, 20, 14, 13, 1},
        {"reverse below 0 in a loop plays forward from its start", 5, -1, true, 10, 20, 6, 10, 1},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        player.SetMode(Player::Stopped);
        // Lets the alarm ring so the previous case's loop ends before the next is set up.
        clock.RunFor(0);
        doc.SetCurrentFrame(c.from);
        player.LoopOn = c.loopOn;
        player.LoopStart = c.loopStart;
        player.LoopEnd = c.loopEnd;
        player.SetMode(c.mode);
        clock.RunFor(static_cast<int64_t>(c.periods * kPeriod));
        EXPECT_EQ(doc.CurrentFrame(), c.frame);
        EXPECT_EQ(player.Mode(), c.modeAfter);
        // The play loop runs exactly while the mode is not stopped, and the last render is of the
        // frame now shown.
        EXPECT_EQ(player.InLoop(), c.modeAfter != Player::Stopped);
        EXPECT_EQ(host.rendered.back(), c.frame);
    }
}

TEST_F(PlayerTest, TheFrameRateWhenPlayStartsTimesIt) {
    for (int32_t rate : {2997, 2500, 2400}) {
        SCOPED_TRACE(rate);
        player.SetMode(Player::Stopped);
        clock.RunFor(0);
        doc.FrameRate = rate; // changed while stopped: holds from this play on
        doc.SetCurrentFrame(0);
        player.SetMode(Player::Play);
        // rate is in hundredths of a frame per second: at 2500 a frame lasts 3000000 * 100 / 2500
        // = 120000 ticks, so one tick before ten frames' time frame 9 is still shown and the last
        // tick brings frame 10.
        const int64_t ticksPerFrame = TestClock::kFrequency * 100 / rate;
        clock.RunFor(10 * ticksPerFrame - 1);
        EXPECT_EQ(doc.CurrentFrame(), 9);
        clock.RunFor(1);
        EXPECT_EQ(doc.CurrentFrame(), 10);
    }
}

// Collapses runs of one repeated frame to a single entry, so a frame rendered more than once
// counts once; a frame that comes back after another frame is kept.
std::vector<int32_t> Distinct(const std::vector<int32_t>& frames) {
    std::vector<int32_t> distinct;
    for (int32_t frame : frames)
        if (distinct.empty() || distinct.back() != frame)
            distinct.push_back(frame);
    return distinct;
}

TEST_F(PlayerTest, LateFramesAreSkippedAndCounted) {
    // Frame 5 takes two and a half periods to render: 6 and 7 are never shown.
    host.renderCost = [](int32_t frame) { return frame == 5 ? kPeriod * 5 / 2 : 0; };
    player.SetMode(Player::Play);
    // Frame 5 is rendered at 5 periods and its cost moves the clock to 7.5, past the due times of
    // 6 and 7; play picks up at 8 and counts one late event, not one per skipped frame.
    clock.RunFor(10 * kPeriod);
    EXPECT_EQ(Distinct(host.rendered), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 8, 9, 10}));
    EXPECT_EQ(player.Late(), 1);
    EXPECT_EQ(doc.CurrentFrame(), 10);
}

TEST_F(PlayerTest, NothingRunsBetweenFramesButTheAlarm) {
    player.SetMode(Player::Play);
    // Starting play arms the clock's alarm, and nothing renders until the tick it was set for.
    EXPECT_TRUE(clock.Armed());
    const size_t renders = host.rendered.size();
    clock.RunFor(kPeriod - 1);
    EXPECT_EQ(host.rendered.size(), renders);
    clock.RunFor(1);
    EXPECT_EQ(host.rendered.size(), renders + 1);
    player.SetMode(Player::Stopped);
    clock.RunFor(0);
    // Once stopped and the alarm has rung, no alarm is left armed.
    EXPECT_FALSE(clock.Armed());
    EXPECT_FALSE(player.InLoop());
}

TEST_F(PlayerTest, FrameRateTestReportsTheRateReached) {
    player.TestFrameRateCommand();
    // The command only prompts; the next play is the one measured.
    EXPECT_EQ(prompter.messages, Messages{"Play show to test Frame Rate"});
    // Every frame renders in half a period: twice the nominal rate, none late.
    host.renderCost = [](int32_t) { return kPeriod / 2; };
    player.SetMode(Player::Play);
    // 400 periods is more than the 300-frame show needs; at half a period a frame, play reaches
    // 299 and stops well before.
    clock.RunFor(400 * kPeriod);
    EXPECT_EQ(player.Mode(), Player::Stopped);
    EXPECT_EQ(doc.CurrentFrame(), 299);
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1], "Frame rate is 60.00 fps in 301 frames  [ 0 ]");
    EXPECT_FALSE(player.TestFrameRate);
}

TEST_F(PlayerTest, AFrameRateTestTakingNoTimeReportsNothing) {
    player.TestFrameRate = true;
    player.SetMode(Player::Play);
    // With renders costing nothing, the measured play runs through the whole show without the
    // clock moving; zero elapsed time gives no message and leaves TestFrameRate set.
    clock.RunFor(0);
    EXPECT_EQ(player.Mode(), Player::Stopped);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(player.TestFrameRate);
}

TEST_F(PlayerTest, JogsStopAndStayInsideTheShow) {
    // Jogs move by JogAmount from the frame and clamp to 0 and the last frame, 299: 3 - 5 gives 0
    // and 298 + 5 gives 299.
    const struct {
        int32_t from, amount;
        bool forward;
        int32_t frame;
    } cases[] = {
        {0, 1, false, 0},    {3, 5, false, 0},    {100, 5, false, 95},
        {299, 1, true, 299}, {298, 5, true, 299}, {100, 5, true, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " + " : " - ") << c.amount);
        doc.SetCurrentFrame(c.from);
        player.JogAmount = c.amount;
        player.SetMode(Player::Play);
        // A jog during play stops it at once, without waiting for the alarm, and moves the
        // timeline to the new frame; RunFor(0) then lets the loop end.
        c.forward ? player.JogForward() : player.JogBack();
        EXPECT_EQ(doc.CurrentFrame(), c.frame);
        EXPECT_EQ(host.timelineAt.back(), c.frame);
        EXPECT_EQ(player.Mode(), Player::Stopped);
        clock.RunFor(0);
        EXPECT_FALSE(player.InLoop());
    }
}

TEST_F(PlayerTest, LoopMarksKeepStartBeforeEnd) {
    const struct {
        int32_t frame;
        bool markStart;
        int32_t loopStart, loopEnd;
    } cases[] = {
        {15, true, 15, 20},
        {30, true, 20, 30}, // a start after the end: the end becomes the start
        {15, false, 10, 15},
        {5, false, 5, 10}, // an end before the start: the two swap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.markStart ? "start at " : "end at ") << c.frame);
        // Each case starts with the loop off and marked 10 to 20, so the single mark is what turns
        // the loop on and notifies the host once.
        player.LoopOn = false;
        player.LoopStart = 10;
        player.LoopEnd = 20;
        doc.SetCurrentFrame(c.frame);
        const int changes = host.loopChanges;
        c.markStart ? player.MarkLoopStart() : player.MarkLoopEnd();
        EXPECT_TRUE(player.LoopOn);
        EXPECT_EQ(player.LoopStart, c.loopStart);
        EXPECT_EQ(player.LoopEnd, c.loopEnd);
        EXPECT_EQ(host.loopChanges, changes + 1);
    }
    // After the last case the loop is on, so the toggle turns it off.
    player.LoopOnOff();
    EXPECT_FALSE(player.LoopOn);
}

// Selects an element with keys at frames 10 and 50 of the show.
void SelectElementWithKeys(CDoc& doc) {
    auto actor = MakeElement(ElementKind::Actor, 5, 200, "actor");
    // Key frames count from the element's start, frame 5, so 5 and 45 fall at show frames 10 and
    // 50.
    for (int32_t frame : {5, 45}) {
        KeyFrame key;
        key.Frame = frame;
        actor->AddKey(key, 0);
    }
    actor->SetSelected(true);
    doc.Scene(0)->AddChild(std::move(actor), false);
}

TEST_F(PlayerTest, TransportKeys) {
    SelectElementWithKeys(doc);
    // With TimelineScale at 30, Page Up from 100 lands on 70.
    doc.TimelineScale = 30;
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int32_t from;
        bool used;
        int32_t frame;
        int32_t mode;
    } cases[] = {
        {"Tab: next key", Qt::Key_Tab, Qt::NoModifier, 20, true, 50, 0},
        {"Tab after the last key: the first", Qt::Key_Tab, Qt::NoModifier, 60, true, 10, 0},
        {"Shift-Tab: previous key", Qt::Key_Backtab, Qt::ShiftModifier, 20, true, 10, 0},
        {"Shift-Tab before the first: the last", Qt::Key_Backtab, Qt::ShiftModifier, 5, true, 50,
         0},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, 100, true, 70, 0},
        {"Page Up stops at 0", Qt::Key_PageUp, Qt::NoModifier, 10, true, 0, 0},
        {"Page Down stops at the show's length", Qt::Key_PageDown, Qt::NoModifier, 280, true, 300,
         0},
        {"Home", Qt::Key_Home, Qt::NoModifier, 100, true, 0, 0},
        {"End", Qt::Key_End, Qt::NoModifier, 100, true, 300, 0},
        {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, 5, true, 6, 0},
        {"keypad + stops at the show's length", Qt::Key_Plus, Qt::KeypadModifier, 300, true, 300,
         0},
        {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, 5, true, 4, 0},
        {"keypad - stops at 0", Qt::Key_Minus, Qt::KeypadModifier, 0, true, 0, 0},
        {"+ off the keypad is not the transport's", Qt::Key_Plus, Qt::NoModifier, 5, false, 5, 0},
        {"Left jogs back", Qt::Key_Left, Qt::NoModifier, 5, true, 4, 0},
        {"Right jogs forward", Qt::Key_Right, Qt::NoModifier, 5, true, 6, 0},
        {"P plays", Qt::Key_P, Qt::NoModifier, 5, true, 5, 1},
        {"R plays backwards", Qt::Key_R, Qt::NoModifier, 5, true, 5, -1},
        {"0 plays from the start", Qt::Key_0, Qt::NoModifier, 100, true, 0, 1},
        {"O plays from the start", Qt::Key_O, Qt::NoModifier, 100, true, 0, 1},
    };
    // Tab and Shift-Tab step over the selected element's keys and wrap at either end; Page Down,
    // End and keypad + stop at the show's length, 300, not at its last frame, 299.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stopped first, since P, R, 0 and O leave play running.
        player.SetMode(Player::Stopped);
        clock.RunFor(0);
        doc.SetCurrentFrame(c.from);
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(player.KeyPress(event), c.used);
        EXPECT_EQ(doc.CurrentFrame(), c.frame);
        EXPECT_EQ(player.Mode(), c.mode);
    }
    // Z is taken and switches full screen once.
    const QKeyEvent z(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
    EXPECT_TRUE(player.KeyPress(z));
    EXPECT_EQ(host.fullScreenSwitches, 1);
}

TEST_F(PlayerTest, ANavigationKeyDuringPlayPlaysOnFromTheNewFrame) {
    player.SetMode(Player::Play);
    clock.RunFor(3 * kPeriod);
    // Home during play moves to frame 0 and play goes on from there, timed afresh: two periods
    // later frame 2 is shown.
    player.KeyPress(QKeyEvent(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier));
    EXPECT_EQ(player.Mode(), Player::Play);
    clock.RunFor(2 * kPeriod);
    EXPECT_EQ(doc.CurrentFrame(), 2);
}

TEST_F(PlayerTest, NextCameraCyclesTheCamerasInUse) {
    doc.Cameras = 3;
    std::vector<int32_t> seen;
    // CurrentCamera starts at 0 and steps round the three cameras in use: 1, 2, 0, 1, and each
    // step tells the host.
    for (int i = 0; i < 4; ++i) {
        player.NextCamera();
        seen.push_back(doc.CurrentCamera);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));
    EXPECT_EQ(host.cameraChanges, 4);

    // In rostrum mode, and with Cameras stored as 0, NextCamera leaves the camera at 1 and tells
    // the host nothing.
    doc.RostrumMode = true;
    player.NextCamera();
    doc.RostrumMode = false;
    doc.Cameras = 0; // "4" in the preferences stores 0
    player.NextCamera();
    EXPECT_EQ(doc.CurrentCamera, 1);
    EXPECT_EQ(host.cameraChanges, 4);
}

TEST_F(PlayerTest, FullScreenPlayStartsFromTheTop) {
    doc.SetCurrentFrame(120);
    // Full-screen play switches the monitor and starts from frame 0, not 120: one period later
    // frame 1 is shown.
    player.FullScreenPlay();
    EXPECT_TRUE(host.fullScreen);
    EXPECT_EQ(player.Mode(), Player::Play);
    clock.RunFor(kPeriod);
    EXPECT_EQ(doc.CurrentFrame(), 1);
    // The timeline does not follow play under a full-screen monitor.
    const size_t followed = host.timelineAt.size();
    clock.RunFor(kPeriod);
    EXPECT_EQ(host.timelineAt.size(), followed);
}

TEST_F(PlayerTest, WhatFollowsPlayIsUpToTheSettings) {
    const struct {
        bool moveCamera, movingTimeline;
        int markersPerFrame, timelineMovesPerFrame;
    } cases[] = {{false, true, 0, 1}, {true, false, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moveCamera << c.movingTimeline);
        player.MoveCamera = c.moveCamera;
        host.movingTimeline = c.movingTimeline;
        player.SetMode(Player::Play);
        const int markers = host.markers;
        const size_t moves = host.timelineAt.size();
        clock.RunFor(5 * kPeriod);
        EXPECT_EQ(host.markers - markers, 5 * c.markersPerFrame);
        EXPECT_EQ(host.timelineAt.size() - moves, 5u * c.timelineMovesPerFrame);
        player.SetMode(Player::Stopped);
        clock.RunFor(0);
    }
}

TEST_F(PlayerTest, AClickInTheTimelinePlaysOnFromThere) {
    player.SetMode(Player::Play);
    clock.RunFor(5 * kPeriod);
    // The request is taken up at the current tick when the clock next runs: frame 200 is shown,
    // then three periods reach 203, all without leaving the play loop.
    player.Request(PlayRequest::PlayFromFrame(200));
    clock.RunFor(3 * kPeriod);
    EXPECT_EQ(player.Mode(), Player::Play);
    EXPECT_TRUE(player.InLoop());
    EXPECT_EQ(doc.CurrentFrame(), 203);
}

TEST_F(PlayerTest, PlayThatGoesOnHasNotEnded) {
    player.LoopOn = true;
    player.LoopStart = 10;
    player.LoopEnd = 20;
    doc.SetCurrentFrame(10);
    player.SetMode(Player::Play);
    clock.RunFor(15 * kPeriod); // round the loop
    player.SetMode(Player::FastForward);
    clock.RunFor(kPeriod);
    player.Request(PlayRequest::PlayFromFrame(15));
    clock.RunFor(kPeriod);
    // Stopped and played again before the event loop turns: play never stopped.
    player.SetMode(Player::Stopped);
    player.SetMode(Player::Reverse);
    clock.RunFor(kPeriod);
    EXPECT_TRUE(player.InLoop());
    EXPECT_EQ(doc.CurrentFrame(), 15);
    // None of the mode switches, the loop's wrap, the play-from request, or the stop undone before
    // the alarm rang reported PlayEnded.
    EXPECT_TRUE(ended.empty());
}

// ---- sound tracks

class PlayerSoundTest : public PlayerFixture {
protected:
    // The ALSA setup is shared by the whole test program, so each sound test empties the capture
    // file first.
    void SetUp() override { AlsaCapture::Get().Clear(); }

    Element& AddSound(const std::string& name, int32_t start, int32_t end) {
        // Every track is the same wave file. The offsets the tests expect come from 8000 data
        // bytes per second of show, or 30 frames, after a 44-byte header.
        WriteText(dir / name, wave::PcmFile(1, 8000, 8, 80000));
        auto sound = MakeElement(ElementKind::Sound, start, end, name);
        sound->SetFilePath(PathIn(name));
        Element& added = *sound;
        doc.Scene(0)->AddChild(std::move(sound), false);
        return added;
    }

    // Sound is not paced by the test clock, and the null device takes it as fast as it is written.
    // So this polls real time every 2 ms until the track ends or ten seconds pass, and returns
    // either way.
    void WaitForTrackEnd() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!player.Sound().TrackEnded() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

TEST_F(PlayerSoundTest, PlayStartsTheTrackUnderTheFrameFromItsOffset) {
    AddSound("ten.wav", 0, 300);
    doc.SetCurrentFrame(150);
    player.SetMode(Player::Play);
    EXPECT_TRUE(player.Sound().IsPlaying());
    WaitForTrackEnd();
    player.SetMode(Player::Stopped);
    EXPECT_FALSE(player.Sound().IsPlaying());
    // Frame 150 is half of the 300-frame track, so the capture must be the data from 40000 bytes
    // past the 44-byte header to the end.
    EXPECT_EQ(AlsaCapture::Get().Captured(), ReadText(dir / "ten.wav").substr(44 + 40000));
}

TEST_F(PlayerSoundTest, WhereTracksOverlapTheLastAddedPlays) {
    AddSound("first.wav", 0, 300);
    AddSound("second.wav", 0, 20);
    player.SetMode(Player::Play);
    // second.wav was added last, so it is chosen while both cover frame 0.
    EXPECT_EQ(player.Sound().FilePath(), PathIn("second.wav"));
    EXPECT_TRUE(player.Sound().IsPlaying());
    // Past the second's end, the first is under the frame and takes over.
    clock.RunFor(20 * kPeriod);
    EXPECT_EQ(player.Sound().FilePath(), PathIn("first.wav"));
    EXPECT_TRUE(player.Sound().IsPlaying());
}

TEST_F(PlayerSoundTest, LeavingATracksRangeStopsIt) {
    AddSound("short.wav", 0, 10);
    player.SetMode(Player::Play);
    EXPECT_TRUE(player.Sound().IsPlaying());
    // At frame 10, the track's end frame, the track is no longer under the frame and stops: the
    // end frame is outside its range.
    clock.RunFor(10 * kPeriod);
    EXPECT_FALSE(player.Sound().IsPlaying());
}

TEST_F(PlayerSoundTest, OnlyPlayForwardStartsSound) {
    AddSound("ten.wav", 0, 300);
    // Modes change without a stop in between, and none of them starts the track.
    for (int32_t mode : {Player::Reverse, Player::FastForward, Player::FastReverse}) {
        SCOPED_TRACE(mode);
        doc.SetCurrentFrame(150);
        player.SetMode(mode);
        clock.RunFor(2 * kPeriod);
        EXPECT_FALSE(player.Sound().IsPlaying());
    }
    player.SetMode(Player::Stopped);
    // With PlayAudio off, even forward play stays silent.
    player.PlayAudio = false;
    player.SetMode(Player::Play);
    EXPECT_FALSE(player.Sound().IsPlaying());
}

TEST_F(PlayerSoundTest, ALoopStartsItsSoundAgainAtEveryTurn) {
    AddSound("ten.wav", 0, 300);
    player.LoopOn = true;
    player.LoopStart = 30;
    player.LoopEnd = 40;
    doc.SetCurrentFrame(30);
    player.SetMode(Player::Play);
    clock.RunFor(11 * kPeriod); // wrapped to 30 again
    clock.RunFor(kPeriod);      // the next pass picks the sound up
    EXPECT_EQ(doc.CurrentFrame(), 31);
    ASSERT_TRUE(player.Sound().IsPlaying());
    WaitForTrackEnd();
    player.SetMode(Player::Stopped);
    // 31 * 8000 / 30 is 8266 in integer arithmetic, frame 31's offset: the track started again
    // from there.
    EXPECT_EQ(AlsaCapture::Get().Captured(), ReadText(dir / "ten.wav").substr(44 + 31 * 8000 / 30));
}

// Without a working sound device play says so once, while its clock stands still, and goes
// on silently from the frame it was at; later plays say nothing.
TEST_F(PlayerSoundTest, WithoutASoundDevicePlaySaysSoOnceAndGoesOnFromWhereItWas) {
    // In AlsaCapture's configuration nocard names a card the machine lacks, so opening the output
    // fails.
    profile.Write(Settings::AudioDevice, std::string("nocard"));
    struct TrackCase {
        const char* name;
        int32_t trackStart; // the frame at which play meets the track
    } cases[] = {{"a track under the first frame", 0}, {"a track met during play", 30}};
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ResetShow(true);
        AddSound("ten.wav", c.trackStart, 300);
        prompter.messages.clear();
        // The message stays up for five seconds before it is answered.
        prompter.whileShown = [this] { clock.now += 5 * TestClock::kFrequency; };
        // A fresh player for each case, so each case has its own first play in which to report the
        // failure.
        Player silent{doc, host, clock};
        for (int play = 1; play <= 2; ++play) {
            SCOPED_TRACE(play);
            doc.SetCurrentFrame(0);
            silent.SetMode(Player::Play);
            // The message's five seconds do not count as play time: after the track start and
            // three more periods the frame is trackStart + 3.
            clock.RunFor(c.trackStart * kPeriod); // to the track, and the message if any
            clock.RunFor(3 * kPeriod);
            EXPECT_EQ(doc.CurrentFrame(), c.trackStart + 3);
            EXPECT_FALSE(silent.Sound().IsPlaying());
            silent.SetMode(Player::Stopped);
        }
        // One message per case across both of its plays.
        EXPECT_EQ(prompter.messages, Messages{"Error opening wave output device -2\n"});
    }
    // Nothing reached the capture file through the default device.
    EXPECT_EQ(AlsaCapture::Get().Captured(), "");
}

} // namespace

#pragma once

#include "playback/play_end.h"
#include "playback/play_input_filter.h"
#include "playback/play_request.h"
#include "playback/wave_player.h"

#include <QObject>

#include <cstdint>
#include <optional>

class CDoc;
class Element;
class PlayClock;
class PlayerHost;
class QKeyEvent;

// The transport: plays the show in real time, backwards, fast and looped, with its sound
// tracks. The frame shown is always the one due now by the clock (frames that come late are
// skipped, and counted); between frames the thread sleeps and the event loop runs, while an
// input filter lets only the transport's own controls through and records what a key or a
// click asks for.
//
// Play is a small state machine: stopped; waiting for the clock's alarm; or running a pass,
// which shows the frame due and sets the alarm again. A command's SetMode changes the mode at
// once and an input only records a request; the loop acts on either when its alarm next rings.
// A pass decides by itself whether play goes on, turns round the loop or ends, and when play
// ends PlayEnded says why, once.
class Player : public QObject {
    Q_OBJECT

public:
    static constexpr int32_t Stopped = 0;
    static constexpr int32_t Play = 1;
    static constexpr int32_t Reverse = -1;
    static constexpr int32_t FastForward = 2;
    static constexpr int32_t FastReverse = -2;

    // Reads the jog amount, Moving Camera and Play Sound Tracks from the document's settings.
    Player(CDoc& doc, PlayerHost& host, PlayClock& clock);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // ---- the transport
    // The one entry for every change of mode: stop, play, reverse, fast. Starting play from
    // stopped returns at once; play then runs from the event loop until the mode is 0. A stop
    // during play takes effect at once, and play ends when the event loop next turns, unless
    // another mode comes first.
    void SetMode(int32_t mode);
    int32_t Mode() const { return mode_; }
    // Play is running: from its start until PlayEnded.
    bool InLoop() const { return phase_ != Phase::Stopped; }
    // Shows the current frame everywhere: document, timeline (when it follows) and monitor.
    void PresentFrame(bool moveCamera);
    void JogBack();
    void JogForward();
    // The play button: play, or stop when already playing.
    void PlayButton();
    // Full-screen play: switches the monitor's full screen and plays from frame 0.
    void FullScreenPlay();
    void NextCamera();
    // What an input asked for during play, acted on at the next tick; the first stop asked
    // stands. Nothing while stopped.
    void Request(PlayRequest request);

    // ---- loop marks
    void LoopOnOff();
    void MarkLoopStart();
    void MarkLoopEnd();

    // ---- commands
    // The keys of the transport pane; false for a key it does not use.
    bool KeyPress(const QKeyEvent& event);
    // The next play runs without waiting and reports the frame rate reached.
    void TestFrameRateCommand();
    // The frames one jog moves, kept as a 16-bit value and written to the settings.
    void SetJogAmount(int32_t frames);
    // The greatest jog amount: one minute of frames.
    int32_t JogAmountLimit() const;

    // Which inputs the transport's own controls and the timeline take during play; the rest
    // is dropped.
    void SetPlayInputPassThrough(PlayInputFilter::PassThrough passThrough);

    // Sound elements under a frame: the one added last wins where tracks overlap.
    Element* SoundAt(int32_t frame) const;

    int32_t JogAmount = 1;
    bool LoopOn = false;
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;
    bool MoveCamera = false;
    bool PlayAudio = true;
    bool TestFrameRate = false;
    // Of the present or last play: the passes that took over 1.25 periods.
    int64_t Late() const { return late_; }
    WavePlayer& Sound() { return sound_; }

signals:
    // Play has ended, for the reason given: once for each play started.
    void PlayEnded(PlayEnd why);

private:
    enum class Phase { Stopped, Waiting, InPass };
    // What a pass does about the frame it is to show.
    enum class RangeStep { Inside, LoopTurned, EndReached };

    void ChangeMode(int32_t mode);
    void StartLoop();
    void FinishLoop(PlayEnd why);
    void Tick();
    void ActOnRequest();
    void RunPass();
    void WaitForNextFrame();
    RangeStep KeepInLoopRange();
    void FollowSound();
    void StartSound(Element* sound);
    void ReportFrameRate();
    void GoToFrame(int32_t frame);
    void Jog(int32_t frames);

    CDoc& doc_;
    PlayerHost& host_;
    PlayClock& clock_;
    WavePlayer sound_;
    PlayInputFilter inputFilter_;

    int32_t mode_ = Stopped;
    int32_t playStartFrame_ = 0;
    int64_t playStartCount_ = 0;
    int64_t ticksPerFrame_ = 1;
    Phase phase_ = Phase::Stopped;
    std::optional<PlayRequest> request_;
    int64_t passStart_ = 0;
    int64_t periodsShown_ = 0; // whole periods since the start when the frame shown was due
    int64_t passes_ = 0;
    int64_t late_ = 0;
    Element* playingItem_ = nullptr;
    bool restartSound_ = false;
};

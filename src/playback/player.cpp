#include "playback/player.h"

#include "model/doc.h"
#include "model/numeric.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "playback/play_clock.h"
#include "playback/player_host.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

Player::Player(CDoc& doc, PlayerHost& host, PlayClock& clock)
    : doc_(doc), host_(host), clock_(clock),
      sound_(doc.Prompts(), doc.Profile().Get(Settings::AudioDevice)), inputFilter_(*this) {
    const ProfileStore& profile = doc.Profile();
    JogAmount = profile.Get(Settings::JogAmt);
    MoveCamera = profile.Get(Settings::MoveCamera) == 1;
    PlayAudio = profile.Get(Settings::PlayAudio) == 1;
}

Player::~Player() {
    clock_.CancelWake();
    inputFilter_.Remove();
    sound_.Stop();
}

// ---- the transport

void Player::SetMode(int32_t mode) {
    // A command comes after whatever input asked before it, and replaces it.
    request_.reset();
    ChangeMode(mode);
    switch (phase_) {
    case Phase::Stopped:
        if (mode_ != Stopped)
            StartLoop();
        break;
    case Phase::Waiting:
        // The frame just presented counts as shown: timing restarts from it. Stopped, the
        // alarm rings at once to end play.
        passStart_ = playStartCount_;
        WaitForNextFrame();
        break;
    case Phase::InPass:
        // Only the event loop of a message box the sound opens brings a command here: the
        // pass acts on the new mode when it goes on.
        break;
    }
}

// A change of mode as everyone sees it: the sound stops, the frame is shown, the transport
// shows the mode; stopped, the timeline and the stage redraw, and otherwise timing starts again
// from the frame shown.
void Player::ChangeMode(int32_t mode) {
    sound_.Stop();
    const int32_t oldMode = mode_;
    mode_ = mode;
    PresentFrame(MoveCamera);
    host_.ModeChanged(oldMode, mode_);
    // Counted before timing starts, so a new frame rate holds from this play on.
    ticksPerFrame_ = std::max<int64_t>(1, clock_.Frequency() * 100 / std::max(1, doc_.FrameRate));
    // The sound under the frame starts again on the next pass.
    playingItem_ = nullptr;
    if (mode_ == Stopped) {
        host_.TimelineGoTo(doc_.CurrentFrame(), true);
        host_.RedrawStage();
        return;
    }
    playStartFrame_ = doc_.CurrentFrame();
    playStartCount_ = clock_.Now();
    periodsShown_ = 0;
}

void Player::PresentFrame(bool moveCamera) {
    if (moveCamera)
        host_.DrawCameraMarker();
    doc_.GoToFrame(doc_.CurrentFrame(), false);
    if (host_.MovingTimeline() && !host_.MonitorFullScreen())
        host_.TimelineGoTo(doc_.CurrentFrame(), false);
    host_.RenderMonitor();
    if (moveCamera)
        host_.DrawCameraMarker();
}

void Player::JogBack() {
    Jog(-JogAmount);
}

void Player::JogForward() {
    Jog(JogAmount);
}

void Player::Jog(int32_t frames) {
    doc_.SetCurrentFrame(ClampToInt32(int64_t{doc_.CurrentFrame()} + frames));
    SetMode(Stopped);
    doc_.SetCurrentFrame(std::max(0, std::min(doc_.CurrentFrame(), host_.ShowLength() - 1)));
    host_.TimelineGoTo(doc_.CurrentFrame(), true);
}

void Player::PlayButton() {
    SetMode(mode_ == Play ? Stopped : Play);
}

void Player::FullScreenPlay() {
    host_.SwitchFullScreen();
    doc_.SetCurrentFrame(0);
    SetMode(Play);
}

void Player::NextCamera() {
    if (doc_.RostrumMode || doc_.Cameras <= 0)
        return;
    const Element* scene = doc_.SceneAt(doc_.CurrentFrame());
    if (!scene || scene->ChildCount() == 0 || scene->GetChild(0)->Kind() != ElementKind::Camera)
        return;
    doc_.CurrentCamera = (doc_.CurrentCamera + 1) % doc_.Cameras;
    host_.CameraChanged();
    doc_.GoToFrame(doc_.CurrentFrame(), true);
}

void Player::Request(PlayRequest request) {
    // Input after a stop, asked by a command or by an earlier input, changes nothing: play ends.
    if (phase_ == Phase::Stopped || mode_ == Stopped)
        return;
    if (request_ && request_->kind != PlayRequest::Kind::PlayFrom)
        return;
    request_ = request;
    if (phase_ == Phase::Waiting)
        WaitForNextFrame();
}

// ---- loop marks

void Player::LoopOnOff() {
    LoopOn = !LoopOn;
    host_.LoopChanged(LoopOn);
}

void Player::MarkLoopStart() {
    LoopOn = true;
    LoopStart = doc_.CurrentFrame();
    if (doc_.CurrentFrame() > LoopEnd) {
        LoopStart = LoopEnd;
        LoopEnd = doc_.CurrentFrame();
    }
    host_.LoopChanged(LoopOn);
}

void Player::MarkLoopEnd() {
    LoopOn = true;
    LoopEnd = doc_.CurrentFrame();
    if (doc_.CurrentFrame() < LoopStart) {
        LoopEnd = LoopStart;
        LoopStart = doc_.CurrentFrame();
    }
    host_.LoopChanged(LoopOn);
}

// ---- commands

bool Player::KeyPress(const QKeyEvent& event) {
    const int32_t frame = doc_.CurrentFrame();
    const int32_t length = host_.ShowLength();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Tab:
        GoToFrame(doc_.KeyFrameNear(frame, event.modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Backtab:
        GoToFrame(doc_.KeyFrameNear(frame, true));
        return true;
    case Qt::Key_PageUp:
        GoToFrame(std::max(frame - doc_.TimelineScale, 0));
        return true;
    case Qt::Key_PageDown:
        GoToFrame(std::min(frame + doc_.TimelineScale, length));
        return true;
    case Qt::Key_Home:
        GoToFrame(0);
        return true;
    case Qt::Key_End:
        GoToFrame(length);
        return true;
    case Qt::Key_Left:
        JogBack();
        return true;
    case Qt::Key_Right:
        JogForward();
        return true;
    case Qt::Key_0:
    case Qt::Key_O:
        doc_.SetCurrentFrame(0);
        host_.TimelineGoTo(0, true);
        SetMode(Play);
        return true;
    case Qt::Key_P:
        SetMode(Play);
        return true;
    case Qt::Key_R:
        SetMode(Reverse);
        return true;
    case Qt::Key_Z:
        host_.SwitchFullScreen();
        return true;
    case Qt::Key_Plus:
        if (!keypad)
            return false;
        GoToFrame(std::min(frame + 1, length));
        return true;
    case Qt::Key_Minus:
        if (!keypad)
            return false;
        GoToFrame(std::max(frame - 1, 0));
        return true;
    default:
        return false;
    }
}

// A navigation key's move: the timeline goes to the frame, and the present mode carries on
// from there.
void Player::GoToFrame(int32_t frame) {
    doc_.SetCurrentFrame(frame);
    host_.TimelineGoTo(frame, true);
    SetMode(mode_);
}

void Player::TestFrameRateCommand() {
    TestFrameRate = true;
    doc_.Prompts().ShowMessage("Play show to test Frame Rate");
}

void Player::SetJogAmount(int32_t frames) {
    JogAmount = static_cast<int16_t>(frames);
    doc_.Profile().Write(Settings::JogAmt, JogAmount);
}

int32_t Player::JogAmountLimit() const {
    return doc_.FrameRate * 60 / 100;
}

void Player::SetPlayInputPassThrough(PlayInputFilter::PassThrough passThrough) {
    inputFilter_.SetPassThrough(std::move(passThrough));
}

Element* Player::SoundAt(int32_t frame) const {
    const Element* scene = doc_.SceneAt(frame);
    if (!scene)
        return nullptr;
    for (int i = scene->ChildCount() - 1; i >= 0; --i) {
        Element* child = scene->GetChild(i);
        if (child->Kind() == ElementKind::Sound && child->StartFrame <= frame &&
            frame < child->EndFrame)
            return child;
    }
    return nullptr;
}

// ---- the play loop

void Player::StartLoop() {
    late_ = 0;
    passes_ = 0;
    playingItem_ = nullptr;
    restartSound_ = true;
    inputFilter_.Install();
    RunPass();
}

void Player::FinishLoop(PlayEnd why) {
    clock_.CancelWake();
    phase_ = Phase::Stopped;
    request_.reset();
    inputFilter_.Remove();
    if (PlayAudio)
        sound_.Stop();
    if (TestFrameRate)
        ReportFrameRate();
    emit PlayEnded(why);
}

// The alarm rings when the next frame is due, or at once when there is something else to act
// on: a stop asked, or an input's request. Otherwise the frame due now becomes current
// (skipping any that came and went), a late pass is counted, the sound follows, and the pass
// runs.
void Player::Tick() {
    if (mode_ == Stopped) {
        FinishLoop(PlayEnd::Command);
        return;
    }
    if (request_) {
        ActOnRequest();
        return;
    }
    const int64_t now = clock_.Now();
    const int64_t periods =
        TestFrameRate ? periodsShown_ + 1 : (now - playStartCount_) / ticksPerFrame_;
    if (periods == periodsShown_) {
        WaitForNextFrame();
        return;
    }
    // A message box the sound opens runs an event loop of its own: the pass is under way.
    phase_ = Phase::InPass;
    periodsShown_ = periods;
    doc_.SetCurrentFrame(ClampToInt32(playStartFrame_ + periods * mode_ * std::abs(mode_)));
    if (now - passStart_ > ticksPerFrame_ + ticksPerFrame_ / 4)
        ++late_;
    FollowSound();
    RunPass();
}

void Player::ActOnRequest() {
    const PlayRequest request = *request_;
    request_.reset();
    switch (request.kind) {
    case PlayRequest::Kind::Stop:
        ChangeMode(Stopped);
        FinishLoop(PlayEnd::KeyPressed);
        break;
    case PlayRequest::Kind::StopAndSwitchFullScreen:
        ChangeMode(Stopped);
        host_.SwitchFullScreen();
        FinishLoop(PlayEnd::Clicked);
        break;
    case PlayRequest::Kind::PlayFrom:
        doc_.SetCurrentFrame(request.frame);
        ChangeMode(Play);
        restartSound_ = true;
        passStart_ = playStartCount_;
        WaitForNextFrame();
        break;
    }
}

// One pass: the sound when play (re)starts, the frame kept inside the show or the loop range
// and shown; then the wait for the next one. Reaching an end stops play here.
void Player::RunPass() {
    phase_ = Phase::InPass;
    if (restartSound_) {
        restartSound_ = false;
        if (PlayAudio && mode_ == Play)
            StartSound(SoundAt(doc_.CurrentFrame()));
    }
    // A command may have stopped play while a message box of the sound was up.
    if (mode_ == Stopped) {
        FinishLoop(PlayEnd::Command);
        return;
    }
    ++passes_;
    passStart_ = clock_.Now();
    switch (KeepInLoopRange()) {
    case RangeStep::Inside:
        PresentFrame(MoveCamera);
        break;
    case RangeStep::LoopTurned:
        // Play restarts forward from the loop's start, even after reverse; the change shows
        // the frame.
        ChangeMode(Play);
        break;
    case RangeStep::EndReached:
        ChangeMode(Stopped);
        FinishLoop(host_.ShowLength() > 0 ? PlayEnd::EndReached : PlayEnd::Error);
        return;
    }
    phase_ = Phase::Waiting;
    // The wait ends when the whole periods since the start differ from the frame just shown's;
    // a frame-rate test takes no wait and steps one period a pass.
    if (!TestFrameRate)
        periodsShown_ = (clock_.Now() - playStartCount_) / ticksPerFrame_;
    WaitForNextFrame();
}

void Player::WaitForNextFrame() {
    const bool actNow = TestFrameRate || mode_ == Stopped || request_;
    const int64_t due =
        actNow ? clock_.Now() : playStartCount_ + (periodsShown_ + 1) * ticksPerFrame_;
    clock_.WakeAt(due, [this] { Tick(); });
}

// Keeps the current frame inside the show or the loop range: a loop turns round to its start,
// and otherwise play ends at either end.
Player::RangeStep Player::KeepInLoopRange() {
    if (!LoopOn) {
        LoopStart = 0;
        LoopEnd = host_.ShowLength() - 1;
    }
    int32_t frame = doc_.CurrentFrame();
    RangeStep step = RangeStep::Inside;
    if (frame < 0) {
        frame = LoopStart;
        step = LoopOn ? RangeStep::LoopTurned : RangeStep::EndReached;
    }
    if (frame > LoopEnd) {
        frame = LoopEnd;
        if (LoopOn) {
            frame = LoopStart;
            step = RangeStep::LoopTurned;
        } else {
            step = RangeStep::EndReached;
        }
    }
    doc_.SetCurrentFrame(frame);
    return step;
}

void Player::FollowSound() {
    if (!PlayAudio || mode_ != Play)
        return;
    Element* sound = SoundAt(doc_.CurrentFrame());
    if (sound == playingItem_)
        return;
    sound_.Stop();
    if (!sound_.IsPlaying())
        StartSound(sound);
}

void Player::StartSound(Element* sound) {
    playingItem_ = sound;
    if (!sound)
        return;
    // Play's clock stands still while a sound starts, which may take a while (a message about
    // the device stays up until it is answered): play goes on from the frame shown, in step
    // with the sound, instead of jumping ahead by the time taken.
    // (A mode set meanwhile has restarted timing itself.)
    const int64_t asked = clock_.Now();
    const int64_t startCount = playStartCount_;
    if (sound_.Open(sound->FilePath(), 0, doc_.FrameRate, true))
        sound_.Play(doc_.CurrentFrame() - sound->StartFrame, doc_.FrameRate);
    if (playStartCount_ == startCount)
        playStartCount_ += clock_.Now() - asked;
}

void Player::ReportFrameRate() {
    if (passes_ == 0)
        return;
    const auto ratio =
        static_cast<float>(static_cast<double>(clock_.Now() - playStartCount_) /
                           static_cast<double>(passes_) / static_cast<double>(ticksPerFrame_));
    if (ratio == 0.0f)
        return;
    char text[96];
    std::snprintf(text, sizeof text, "Frame rate is %.2f fps in %ld frames",
                  static_cast<double>(static_cast<float>(doc_.FrameRate) / ratio / 100),
                  static_cast<long>(passes_));
    doc_.Prompts().ShowMessage(ErrorText(text, static_cast<long>(late_)));
    TestFrameRate = false;
}

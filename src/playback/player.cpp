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
        host_.TimelineGoTo(doc_.CurrentFrame, true);
        host_.RedrawStage();
        // Play ends when the event loop next turns, unless another mode comes first.
        if (inLoop_ && !inPass_)
            clock_.WakeAt(clock_.Now(), [this] { Wake(); });
        return;
    }
    playStartFrame_ = doc_.CurrentFrame;
    playStartCount_ = clock_.Now();
    periodsShown_ = 0;
    if (!inLoop_) {
        StartLoop();
    } else if (!inPass_) {
        // The frame just presented counts as shown: timing restarts from it.
        passStart_ = playStartCount_;
        WaitForNextFrame();
    }
}

void Player::PresentFrame(bool moveCamera) {
    if (moveCamera)
        host_.DrawCameraMarker();
    doc_.GoToFrame(doc_.CurrentFrame, false);
    if (host_.MovingTimeline() && !host_.MonitorFullScreen())
        host_.TimelineGoTo(doc_.CurrentFrame, false);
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
    doc_.CurrentFrame = ClampToInt32(int64_t{doc_.CurrentFrame} + frames);
    SetMode(Stopped);
    doc_.CurrentFrame = std::max(0, std::min(doc_.CurrentFrame, host_.ShowLength() - 1));
    host_.TimelineGoTo(doc_.CurrentFrame, true);
}

void Player::PlayButton() {
    SetMode(mode_ == Play ? Stopped : Play);
}

void Player::FullScreenPlay() {
    host_.SwitchFullScreen();
    doc_.CurrentFrame = 0;
    SetMode(Play);
}

void Player::NextCamera() {
    if (doc_.RostrumMode || doc_.Cameras <= 0)
        return;
    const Element* scene = doc_.SceneAt(doc_.CurrentFrame);
    if (!scene || scene->ChildCount() == 0 || scene->GetChild(0)->Kind() != ElementKind::Camera)
        return;
    doc_.CurrentCamera = (doc_.CurrentCamera + 1) % doc_.Cameras;
    host_.CameraChanged();
    doc_.GoToFrame(doc_.CurrentFrame, true);
}

void Player::PlayFrom(int32_t frame) {
    if (PlayAudio)
        sound_.Stop();
    SetMode(Stopped);
    doc_.CurrentFrame = frame;
    SetMode(Play);
    restartSound_ = true;
}

void Player::StopAndSwitchFullScreen() {
    SetMode(Stopped);
    if (PlayAudio)
        sound_.Stop();
    host_.SwitchFullScreen();
}

// ---- loop marks

void Player::LoopOnOff() {
    LoopOn = !LoopOn;
    host_.LoopChanged(LoopOn);
}

void Player::MarkLoopStart() {
    LoopOn = true;
    LoopStart = doc_.CurrentFrame;
    if (doc_.CurrentFrame > LoopEnd) {
        LoopStart = LoopEnd;
        LoopEnd = doc_.CurrentFrame;
    }
    host_.LoopChanged(LoopOn);
}

void Player::MarkLoopEnd() {
    LoopOn = true;
    LoopEnd = doc_.CurrentFrame;
    if (doc_.CurrentFrame < LoopStart) {
        LoopEnd = LoopStart;
        LoopStart = doc_.CurrentFrame;
    }
    host_.LoopChanged(LoopOn);
}

// ---- commands

bool Player::KeyPress(const QKeyEvent& event) {
    const int32_t frame = doc_.CurrentFrame;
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
        doc_.CurrentFrame = 0;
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
    doc_.CurrentFrame = frame;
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
    inLoop_ = true;
    inputFilter_.Install();
    BeginPass();
}

void Player::FinishLoop() {
    clock_.CancelWake();
    inLoop_ = false;
    inputFilter_.Remove();
    if (PlayAudio)
        sound_.Stop();
    if (TestFrameRate)
        ReportFrameRate();
}

// The first half of a pass: the sound when play (re)starts, the loop range, and the frame due
// now shown; then the wait for the next one.
void Player::BeginPass() {
    inPass_ = true;
    if (restartSound_) {
        restartSound_ = false;
        if (PlayAudio && mode_ == Play)
            StartSound(SoundAt(doc_.CurrentFrame));
    }
    ++passes_;
    passStart_ = clock_.Now();
    if (KeepInLoopRange())
        PresentFrame(MoveCamera);
    inPass_ = false;
    if (mode_ == Stopped) {
        FinishLoop();
        return;
    }
    // The wait ends when the whole periods since the start differ from the frame just shown's;
    // a frame-rate test takes no wait and steps one period a pass.
    if (!TestFrameRate)
        periodsShown_ = (clock_.Now() - playStartCount_) / ticksPerFrame_;
    WaitForNextFrame();
}

void Player::WaitForNextFrame() {
    const int64_t due =
        TestFrameRate ? clock_.Now() : playStartCount_ + (periodsShown_ + 1) * ticksPerFrame_;
    clock_.WakeAt(due, [this] { Wake(); });
}

// The second half of a pass, when the next frame is due: the frame due now becomes current
// (skipping any that came and went), a late pass is counted, the sound follows.
void Player::Wake() {
    if (mode_ == Stopped) {
        FinishLoop();
        return;
    }
    // A message box the sound opens runs an event loop of its own: a mode set meanwhile is left
    // for this pass to act on.
    inPass_ = true;
    const int64_t now = clock_.Now();
    const int64_t periods =
        TestFrameRate ? periodsShown_ + 1 : (now - playStartCount_) / ticksPerFrame_;
    if (periods == periodsShown_) {
        inPass_ = false;
        WaitForNextFrame();
        return;
    }
    periodsShown_ = periods;
    doc_.CurrentFrame = ClampToInt32(playStartFrame_ + periods * mode_ * std::abs(mode_));
    if (now - passStart_ > ticksPerFrame_ + ticksPerFrame_ / 4)
        ++late_;
    FollowSound();
    BeginPass();
}

// Keeps the current frame inside the show or the loop range: wraps round a loop, or stops at
// either end. True while play goes on.
bool Player::KeepInLoopRange() {
    if (!LoopOn) {
        LoopStart = 0;
        LoopEnd = host_.ShowLength() - 1;
    }
    int32_t& frame = doc_.CurrentFrame;
    if (frame < 0) {
        frame = LoopStart;
        SetMode(LoopOn && mode_ != Stopped ? Play : Stopped);
    }
    if (frame > LoopEnd) {
        frame = LoopEnd;
        if (LoopOn && mode_ != Stopped) {
            frame = LoopStart;
            SetMode(Play);
        } else {
            SetMode(Stopped);
        }
    }
    return mode_ != Stopped;
}

void Player::FollowSound() {
    if (!PlayAudio || mode_ != Play)
        return;
    Element* sound = SoundAt(doc_.CurrentFrame);
    if (sound == playingItem_)
        return;
    sound_.Stop();
    if (!sound_.IsPlaying())
        StartSound(sound);
}

void Player::StartSound(Element* sound) {
    playingItem_ = sound;
    if (sound && sound_.Open(sound->FilePath(), 0, doc_.FrameRate, true))
        sound_.Play(doc_.CurrentFrame - sound->StartFrame, doc_.FrameRate);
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

#include "app/batch_recorder.h"

#include "app/codec_dialog.h"
#include "app/title_card.h"
#include "model/doc.h"
#include "model/show_length.h"
#include "model/timecode.h"
#include "monitor/monitor_frames.h"
#include "monitor/monitor_view.h"
#include "output/movie_writer.h"
#include "output/vtr_link.h"
#include "output/vtr_ports.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"
#include "playback/play_end.h"
#include "playback/player.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTitleCardMilliseconds = 2000;
// The movie's frames are written in slices this long, so that the window answers between them.
constexpr auto kWritingSlice = std::chrono::milliseconds(30);

// Whether anything the end step would throw away has not been saved: the show, or a set.
bool HasUnsavedChanges(const CDoc& doc) {
    if (doc.Modified)
        return true;
    for (int i = 0; i < doc.SceneCount(); ++i)
        if (const Set* set = doc.Scene(i)->GetSet(); set && set->Modified)
            return true;
    return false;
}

} // namespace

// Holds the program's input for the batch: a key press ends it, everything else is dropped, so
// that nothing the person does (a click on the monitor, a menu key) changes the show on tape.
// Input goes on as usual while a modal window is up (a message, the AVI progress), and during
// play the player's own filter, installed later and so asked first, takes the keys.
class BatchRecorder::InputGuard : public QObject {
public:
    explicit InputGuard(BatchRecorder& recorder) : recorder_(recorder) {}
    ~InputGuard() override { Remove(); }

    void Install() {
        if (installed_ || !qApp)
            return;
        qApp->installEventFilter(this);
        installed_ = true;
    }
    void Remove() {
        if (installed_ && qApp)
            qApp->removeEventFilter(this);
        installed_ = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!event->isInputEvent() || QGuiApplication::modalWindow())
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Taken, so that no menu shortcut fires and the key press itself follows.
            event->accept();
        } else if (event->type() == QEvent::KeyPress) {
            // Acted on once the event has been delivered: ending the batch takes the monitor out
            // of the window the key came to.
            QMetaObject::invokeMethod(&recorder_, &BatchRecorder::KeyPressed, Qt::QueuedConnection);
        }
        return true;
    }

private:
    BatchRecorder& recorder_;
    bool installed_ = false;
};

BatchRecorder::BatchRecorder(CDoc& doc, CMonitor& monitor, Player& player, QWidget* window)
    : doc_(doc), monitor_(monitor), player_(player), window_(window),
      guard_(std::make_unique<InputGuard>(*this)) {
    wait_.setSingleShot(true);
    wait_.setTimerType(Qt::PreciseTimer);
    connect(&wait_, &QTimer::timeout, this, &BatchRecorder::WaitOver);
    connect(&frameTimer_, &QTimer::timeout, this, &BatchRecorder::WriteFrames);
    connect(&monitor_, &CMonitor::CameraKeysShown, this, &BatchRecorder::CameraKeysShown);
    connect(&player_, &Player::PlayEnded, this, &BatchRecorder::PlayEnded);
}

BatchRecorder::~BatchRecorder() {
    stopWaiting_ = true;
    JoinCue();
    if (link_ && link_->IsOpen()) {
        link_->Send(VtrCommands::Stop);
        link_->Close();
    }
}

// ---- the command

void BatchRecorder::Run(const std::vector<std::string>& shows) {
    if (Running())
        return;
    // The end step resets to a new show: this is the only chance to keep the open one.
    // A show with a file is saved to it, a new one where the user chooses; a save asked for that
    // did not happen (chooser cancelled, file not written) starts nothing.
    if (HasUnsavedChanges(doc_) && doc_.Prompts().AskYesNo("Do you want to save current show?") &&
        !doc_.SaveShow())
        return;
    const auto choice = AskRecordTape(doc_, shows, window_);
    if (!choice)
        return;
    choice_ = *choice;
    // An edit of no tracks records nothing, and the deck says nothing of it.
    const VtrTracks& tracks = choice_.tracks;
    if (!choice_.makeAvi && choice_.port != 0 && !tracks.video && !tracks.audio1 &&
        !tracks.audio2 &&
        !doc_.Prompts().AskYesNo("No track is ticked (V, A1, A2): the deck will record nothing "
                                 "over the tape. Record all the same?"))
        return;
    movie_.reset();
    if (choice_.makeAvi) {
        movie_ = AskMakeMovie(doc_.Profile(), doc_.FrameRate, ShowLength(doc_), window_, true);
        if (!movie_)
            return;
    }
    Begin();
}

void BatchRecorder::Stop() {
    KeyPressed();
}

void BatchRecorder::Begin() {
    started_ = Clock::now();
    framePeriod_ = 10'000'000 / std::max(1, doc_.FrameRate);
    player_.Sound().SetFailuresOnStatusLine(true);
    OpenLog();
    tc_ = choice_.batch.timecodeStart;
    showIndex_ = 0;
    keyWhileCueing_ = false;
    // Each pass plays from end to end once.
    loopWasOn_ = player_.LoopOn;
    if (loopWasOn_)
        player_.LoopOnOff();
    guard_->Install();
    if (!choice_.makeAvi) {
        StartTape();
        return;
    }
    const MovieSettings& settings = movie_->settings;
    frames_ = std::make_unique<MonitorFrames>(monitor_, settings.width, settings.height);
    writer_ = std::make_unique<CMovieWriter>(doc_, *frames_);
    writer_->SetOptions(ReadAviOptions(doc_.Profile()));
    writer_->SetBurnIn(settings.burnIn);
    writer_->ChooseOptions = [this](AviOptions& chosen) {
        return ChooseAviOptions(doc_.Profile(), chosen, window_);
    };
    avi_.emplace(choice_.batch, doc_.FrameRate, settings.frameRate);
    firstMovie_ = true;
    progress_ = new QProgressDialog(window_);
    progress_->setWindowTitle(tr("Batch Record"));
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->setRange(0, 100);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->setMinimumDuration(0);
    connect(progress_, &QProgressDialog::canceled, this, &BatchRecorder::Stop);
    progress_->show();
    NextShow();
}

void BatchRecorder::OpenLog() {
    log_.reset();
    const auto path = BatchLogPath(choice_.logName, choice_.shows);
    if (!path)
        return;
    log_.emplace();
    std::string error;
    if (log_->Open(*path, doc_.FrameRate, error))
        return;
    // Said before anything is recorded, while the person is still at the desk.
    log_.reset();
    doc_.Prompts().ShowMessage(error + "\nThe shows will be recorded without a log.");
}

void BatchRecorder::Log(const EditLogEntry& entry) {
    std::string error;
    if (log_ && !log_->Add(entry, error))
        doc_.Prompts().SetStatusText(error);
}

// ---- tape

void BatchRecorder::StartTape() {
    state_ = State::Cueing;
    if (!monitor_.IsFullScreen())
        monitor_.ToggleFullScreen();
    if (choice_.port == 0) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        doc_.Prompts().ShowMessage("Put VTR into Record  at " + Timecode(tc_));
        QApplication::restoreOverrideCursor();
        RecordingFrom(Clock::now());
        return;
    }
    StartCue();
}

void BatchRecorder::StartCue() {
    const std::string device = VtrPortDevice(doc_.Profile(), choice_.port);
    const std::string in = Timecode(tc_);
    const std::string out = Timecode(tc_ + doc_.FrameRate * 36); // an hour on
    link_ = std::make_unique<VtrLink>();
    stopWaiting_ = false;
    // The deck takes its time: a second to settle once the port is open, a pause before each
    // preset, then the polls until it records. All of that runs beside the window, which goes
    // on answering; a key asks the thread to give up at its next poll.
    cue_ = std::thread([this, device, in, out, tracks = choice_.tracks, rate = doc_.FrameRate] {
        CueResult result = CueResult::Recording;
        Clock::time_point recording;
        if (!link_->Open(device))
            result = CueResult::NotOpened;
        else if (stopWaiting_)
            result = CueResult::Stopped;
        else if (!link_->InsertEdit(in, out, tracks, rate))
            result = CueResult::NotCued;
        else if (!link_->WaitForRecord([this] { return stopWaiting_.load(); }))
            result = CueResult::Stopped;
        else
            recording = Clock::now();
        QMetaObject::invokeMethod(
            this, [this, result, recording] { CueDone(result, recording); }, Qt::QueuedConnection);
    });
}

void BatchRecorder::JoinCue() {
    if (cue_.joinable())
        cue_.join();
}

void BatchRecorder::CueDone(CueResult result, Clock::time_point recording) {
    JoinCue();
    if (state_ != State::Cueing)
        return;
    switch (result) {
    case CueResult::NotOpened:
    case CueResult::NotCued:
        End(false, link_->Error());
        return;
    case CueResult::Stopped:
        End(false);
        return;
    case CueResult::Recording:
        break;
    }
    if (keyWhileCueing_) {
        End(false);
        return;
    }
    doc_.Prompts().Beep(BeepKind::Information);
    RecordingFrom(recording);
}

void BatchRecorder::RecordingFrom(Clock::time_point start) {
    t0_ = start;
    NextShow();
}

int32_t BatchRecorder::TapeFrame() const {
    const int64_t milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0_).count();
    return static_cast<int32_t>(milliseconds * 100 / framePeriod_) + tc_;
}

std::string BatchRecorder::Timecode(int32_t frames) const {
    return FormatTapeTimecode(frames, doc_.FrameRate);
}

// ---- each show

void BatchRecorder::NextShow() {
    state_ = State::Loading;
    if (showIndex_ >= choice_.shows.size()) {
        End(true);
        return;
    }
    const std::string& path = choice_.shows[showIndex_];
    doc_.ResetShow(false);
    // A show that cannot be read has said so; the batch cannot go on in list order.
    if (!doc_.LoadShow(path)) {
        End(false);
        return;
    }
    doc_.GoToFrame(0, true);
    name_ = BatchShowName(path);
    length_ = ShowLength(doc_);
    reversePass_ = false;
    if (choice_.makeAvi)
        StartAviShow();
    else
        ShowTitle();
}

void BatchRecorder::ShowTitle() {
    // Every camera pose once, so that the movie frames the show needs are read before it is
    // recorded; then the card.
    state_ = State::TitleKeys;
    monitor_.ShowCameraKeys(true);
}

void BatchRecorder::CameraKeysShown() {
    if (state_ == State::TitleKeys) {
        monitor_.ShowCard(TitleCard(monitor_.size(), doc_.RostrumMode, name_));
        Wait(State::TitleCard, kTitleCardMilliseconds);
    } else if (state_ == State::TitleKeysAgain) {
        StartPass(false);
    }
}

void BatchRecorder::Wait(State state, int milliseconds) {
    state_ = state;
    wait_.start(milliseconds);
}

void BatchRecorder::WaitOver() {
    switch (state_) {
    case State::TitleCard:
        monitor_.HideCard();
        state_ = State::TitleKeysAgain;
        monitor_.ShowCameraKeys(true);
        break;
    case State::StartHold:
        state_ = State::Playing;
        player_.SetMode(reversePass_ ? Player::Reverse : Player::Play);
        break;
    case State::EndHold:
        PassDone();
        break;
    default:
        break;
    }
}

void BatchRecorder::StartPass(bool reverse) {
    reversePass_ = reverse;
    in_ = Timecode(TapeFrame());
    doc_.GoToFrame(reverse ? length_ - 1 : 0, true);
    Wait(State::StartHold, choice_.batch.startHold * 1000);
}

void BatchRecorder::PlayEnded(PlayEnd why) {
    if (state_ != State::Playing)
        return;
    // Play that stopped short of the show's end (a key, a click) ends the batch.
    const int32_t frame = doc_.CurrentFrame();
    const bool shortOfTheEnd = reversePass_ ? frame > 3 : frame < length_ - 3;
    if (why != PlayEnd::EndReached || shortOfTheEnd) {
        End(false);
        return;
    }
    Wait(State::EndHold, choice_.batch.endHold * 1000);
}

void BatchRecorder::PassDone() {
    // On tape the clip is the show itself.
    Log({in_, Timecode(TapeFrame() - 1), reversePass_ ? name_ + " Reverse Motion" : name_, ""});
    if (!reversePass_ && choice_.batch.reverse) {
        StartPass(true);
        return;
    }
    ++showIndex_;
    NextShow();
}

// ---- AVI files

void BatchRecorder::StartAviShow() {
    const std::string& path = choice_.shows[showIndex_];
    if (length_ < 1) {
        End(false, path + ": the show has no frames");
        return;
    }
    passes_ = avi_->NextShow(path, length_, {});
    passIndex_ = 0;
    StartMovie();
}

void BatchRecorder::StartMovie() {
    const BatchPass& pass = passes_[passIndex_];
    const MovieSettings& settings = movie_->settings;
    std::string error;
    // The codec is asked for once, by the batch's first movie; the rest are made alike.
    if (!OpenBatchMovie(*writer_, pass, !firstMovie_, settings.frameRate, settings.width,
                        settings.height, error)) {
        MovieFailed(error);
        return;
    }
    firstMovie_ = false;
    BeginBatchFrames(*writer_, pass, length_);
    state_ = State::Writing;
    progress_->setValue(0);
    frameTimer_.start(0);
}

void BatchRecorder::WriteFrames() {
    if (state_ != State::Writing)
        return;
    const auto sliceEnd = Clock::now() + kWritingSlice;
    while (Clock::now() < sliceEnd) {
        if (writer_->WriteNextFrame())
            continue;
        frameTimer_.stop();
        const BatchPass& pass = passes_[passIndex_];
        std::string error;
        if (!CloseBatchMovie(*writer_, pass, writer_->Finished(), error)) {
            MovieFailed(error);
            return;
        }
        if (++passIndex_ < passes_.size()) {
            StartMovie();
            return;
        }
        // The show is written whole: its passes go into the log together.
        for (const BatchPass& done : passes_)
            Log(done.entry);
        ++showIndex_;
        NextShow();
        return;
    }
    const BatchPass& pass = passes_[passIndex_];
    progress_->setLabelText(tr("%1 (%2 of %3): writing %4")
                                .arg(QString::fromStdString(pass.movie.filename().string()))
                                .arg(showIndex_ + 1)
                                .arg(choice_.shows.size())
                                .arg(QString::fromStdString(Timecode(writer_->NextShowFrame()))));
    progress_->setValue(static_cast<int>(writer_->Progress() * 100));
}

void BatchRecorder::MovieFailed(const std::string& error) {
    // A show is delivered whole or not at all.
    RemoveBatchMovies(passes_, passIndex_);
    passes_.clear();
    End(false, error);
}

// ---- the end

void BatchRecorder::KeyPressed() {
    if (state_ == State::Cueing && cue_.joinable()) {
        // The deck's thread gives up at its next poll and the batch ends then.
        keyWhileCueing_ = true;
        stopWaiting_ = true;
        return;
    }
    if (Running())
        End(false);
}

void BatchRecorder::End(bool complete, std::string message) {
    if (state_ == State::Idle)
        return;
    const State was = state_;
    state_ = State::Idle;
    wait_.stop();
    frameTimer_.stop();
    monitor_.CancelCameraKeys();
    monitor_.HideCard();
    if (player_.InLoop())
        player_.SetMode(Player::Stopped);
    if (was == State::Writing && writer_) {
        writer_->AbandonOutput();
        RemoveBatchMovies(passes_, passIndex_);
    }
    if (link_ && link_->IsOpen()) {
        link_->Send(VtrCommands::Stop);
        link_->Close();
    }
    link_.reset();
    log_.reset();
    writer_.reset();
    frames_.reset();
    avi_.reset();
    passes_.clear();
    if (progress_) {
        progress_->disconnect(this);
        progress_->hide();
        progress_->deleteLater();
        progress_ = nullptr;
    }
    guard_->Remove();
    player_.Sound().SetFailuresOnStatusLine(false);
    if (loopWasOn_ && !player_.LoopOn)
        player_.LoopOnOff();
    if (!choice_.makeAvi && monitor_.IsFullScreen())
        monitor_.ToggleFullScreen();
    // The show recorded last is not kept open, nor is the one open before the batch.
    doc_.ResetShow(true);
    doc_.GoToFrame(0, true);
    doc_.Prompts().Beep(BeepKind::Information);
    doc_.Prompts().SetStatusText(
        complete ? BatchFinishedText(choice_.shows.size(), Clock::now() - started_)
                 : "Batch stopped after " + std::to_string(showIndex_) + " of " +
                       std::to_string(choice_.shows.size()) + " shows");
    if (!message.empty())
        doc_.Prompts().ShowMessage(message);
    emit Finished(complete);
}

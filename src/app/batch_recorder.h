#pragma once

#include "app/make_movie_dialog.h"
#include "app/record_tape_dialog.h"
#include "output/batch_record.h"
#include "output/edit_log.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CDoc;
class CMonitor;
class CMovieWriter;
class MonitorFrames;
class Player;
class QProgressDialog;
class QWidget;
class VtrLink;
enum class PlayEnd;

// File > Batch Record/AVI (command 32913): plays a list of shows one after another onto video
// tape in real time, the monitor full screen feeding the recorder, or writes one AVI file per
// show, with still holds at each end, an optional reverse pass and an ALE or EDL edit log.
//
// A batch is a small state machine on the event loop: each step starts something (the deck's
// cueing on a thread of its own, the monitor's camera keys, a hold's timer, play, a movie's
// frames) and the signal that it is done takes the batch to the next step. Nothing waits in a
// loop of its own, so the window keeps answering throughout. Any key ends the batch (during
// play through the player, which stops), and so does any failure; the end step then stops the
// deck, leaves full screen and resets to a new show.
class BatchRecorder : public QObject {
    Q_OBJECT
public:
    BatchRecorder(CDoc& doc, CMonitor& monitor, Player& player, QWidget* window);
    ~BatchRecorder() override;
    BatchRecorder(const BatchRecorder&) = delete;
    BatchRecorder& operator=(const BatchRecorder&) = delete;

    // The command: offers to save the open show, opens the Record to Tape dialog with `shows`
    // listed (and, for AVI files, the Make a Movie dialog), then starts the batch. Returns once
    // the batch is under way, or at once when it is cancelled.
    void Run(const std::vector<std::string>& shows = {});
    bool Running() const { return state_ != State::Idle; }
    // Ends a running batch as a key press would.
    void Stop();

signals:
    // The end step is over; `complete` when every show was recorded.
    void Finished(bool complete);

private:
    class InputGuard;
    enum class State {
        Idle,
        Loading,        // the next show is being opened
        Cueing,         // the deck is opened, its edit preset and record awaited, on a thread
        TitleKeys,      // the monitor steps through the show's camera keys
        TitleCard,      // the title card stands for two seconds
        TitleKeysAgain, // the camera keys once more
        StartHold,
        Playing,
        EndHold,
        Writing, // an AVI file's frames, a few at each turn of the event loop
    };
    enum class CueResult { Recording, NotOpened, NotCued, Stopped };

    void Begin();
    void OpenLog();
    void StartTape();
    void StartCue();
    void CueDone(CueResult result, std::chrono::steady_clock::time_point recording);
    void RecordingFrom(std::chrono::steady_clock::time_point start);
    void NextShow();
    void ShowTitle();
    void CameraKeysShown();
    void StartPass(bool reverse);
    void PlayEnded(PlayEnd why);
    void PassDone();
    void StartAviShow();
    void StartMovie();
    void WriteFrames();
    void MovieFailed(const std::string& error);
    void WaitOver();
    void KeyPressed();
    void Log(const EditLogEntry& entry);
    void End(bool complete, std::string message = {});
    void JoinCue();
    // The tape's time now: the start timecode plus the frames since the deck began recording.
    int32_t TapeFrame() const;
    std::string Timecode(int32_t frames) const;
    void Wait(State state, int milliseconds);

    CDoc& doc_;
    CMonitor& monitor_;
    Player& player_;
    QWidget* window_;
    std::unique_ptr<InputGuard> guard_;
    State state_ = State::Idle;

    RecordTapeChoice choice_;
    std::optional<MakeMovieChoice> movie_;
    std::optional<EditLog> log_;
    std::chrono::steady_clock::time_point started_;
    int32_t framePeriod_ = 3333; // hundredths of a millisecond a frame
    int32_t tc_ = 0;
    size_t showIndex_ = 0;
    std::string name_;
    int32_t length_ = 0;
    bool reversePass_ = false;
    std::string in_;
    bool loopWasOn_ = false;
    QTimer wait_;

    // Tape mode.
    std::unique_ptr<VtrLink> link_;
    std::thread cue_;
    std::atomic<bool> stopWaiting_{false};
    bool keyWhileCueing_ = false;
    std::chrono::steady_clock::time_point t0_;

    // AVI mode.
    std::unique_ptr<MonitorFrames> frames_;
    std::unique_ptr<CMovieWriter> writer_;
    std::optional<AviBatch> avi_;
    std::vector<BatchPass> passes_;
    size_t passIndex_ = 0;
    bool firstMovie_ = true;
    QTimer frameTimer_;
    QProgressDialog* progress_ = nullptr;
};

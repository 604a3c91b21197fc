#pragma once

#include "output/avi_codecs.h"
#include "output/avi_encoder.h"
#include "output/movie_settings.h"
#include "output/targa_names.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDoc;
class FramePictures;

// Makes a movie of a range of the show: renders each output frame through the monitor's
// renderer and writes it to an AVI file or a numbered Targa file, or hands the whole show to
// the VRML writer, or the range to the glTF writer. The same driver serves Make Movie, batch
// recording and the command line.
class CMovieWriter {
public:
    CMovieWriter(CDoc& doc, FramePictures& frames);

    void Init(const std::string& path, MovieFormat format, double frameRate, int width, int height);
    // Readies the output. For AVI the codec is chosen first (ChooseOptions) unless
    // `reuseOptions` keeps the last choice. False, with Error() naming the file and the
    // reason, when the file, stream or codec cannot be opened or the choice is cancelled.
    bool OpenOutput(bool reuseOptions);
    // Writes the picture last rendered as output frame n (an AVI takes the picture over).
    bool WriteFrame(int32_t n);
    // Writes show frames start up to (not including) end, stepping by the show's rate over the
    // movie's, backwards when reversed (the same frames in reverse order), with still frames of
    // the first and last picture before and after, asking StopRequested before each. True when
    // the whole range was written. A VRML world is written whole, a glTF scene with the range
    // (neither reversed nor held).
    bool MakeMovie(int32_t start, int32_t end, bool reverse, int startHold, int endHold);

    // The same movie one output frame at a time, for a window that shows progress and stays
    // responsive between frames: Begin, then WriteNextFrame until it returns false; Finished
    // says whether the whole movie was written, Error why not.
    void Begin(int32_t start, int32_t end, bool reverse, int startHold, int endHold);
    bool WriteNextFrame();
    bool Finished() const { return pass_.stage == Stage::Finished; }
    // The show frame the next output frame shows, and how far through the range the movie is
    // (0 to 1).
    int32_t NextShowFrame() const;
    double Progress() const;
    // Finishes the AVI file under its name. False, with Error() set, when it cannot be.
    bool CloseOutput();
    // Removes what this movie wrote: the unfinished AVI file or the Targa frames.
    void AbandonOutput();

    const std::string& Error() const { return error_; }
    const AviOptions& Options() const { return options_; }
    void SetOptions(const AviOptions& options) { options_ = ClampAviOptions(options); }
    // Whether each picture carries the show's name, the scene's label and the frame's timecode
    // in a strip along its bottom (BurnIn); kept from one movie to the next, as a batch wants.
    void SetBurnIn(bool on) { burnIn_ = on; }

    // The codec dialog: fills in the options, false when cancelled.
    std::function<bool(AviOptions&)> ChooseOptions;
    // Where "%d Percent Done", "Writing Start Hold" and the like go (empty clears it); the
    // prompter's status line unless set.
    std::function<void(const std::string&)> ShowStatus;
    // Whether the user asked to stop (a key press), asked once per output frame.
    std::function<bool()> StopRequested;

private:
    enum class Stage { StartHold, Frames, EndHold, Finished, Failed };
    // Where a movie being written stands.
    struct Pass {
        int32_t start = 0, end = 0;
        bool reverse = false;
        double position = 0; // the show frame of the next output frame, before rounding down
        double step = 1;     // show frames an output frame
        int startHold = 0, endHold = 0;
        long k = 0; // the next output frame's number
        std::vector<uint8_t> still;
        Stage stage = Stage::Finished;
    };

    bool Render(int32_t showFrame);
    // Writes the rendered picture as output frame k (a Targa sequence's k-th file), then k + 1.
    bool WriteNext(long& k);
    // One frame of a hold that has `left` frames to go, then on to `next`.
    bool WriteHoldFrame(int& left, const char* status, Stage next);
    int32_t ShowFrameAt(int32_t at) const;
    bool Stopped() const { return StopRequested && StopRequested(); }
    void Status(const std::string& text) const;

    CDoc& doc_;
    FramePictures& frames_;
    std::string chosenPath_;
    std::string path_; // for Targa sequences the frame being written
    MovieFormat format_ = MovieFormat::Avi;
    double frameRate_ = 30;
    int width_ = 0;
    int height_ = 0;
    AviOptions options_;
    bool burnIn_ = false;
    AviEncoder encoder_;
    TargaSequence sequence_;
    std::vector<uint8_t> pixels_;
    Pass pass_;
    std::vector<std::string> writtenFrames_;
    std::string error_;
};

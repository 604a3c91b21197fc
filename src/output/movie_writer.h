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
class MovieFrames;

// Makes a movie of a range of the show: renders each output frame through the monitor's
// renderer and writes it to an AVI file or a numbered Targa file, or hands the whole show to
// the VRML writer. The same driver serves Make Movie, batch recording and the command line.
class CMovieWriter {
public:
    CMovieWriter(CDoc& doc, MovieFrames& frames);

    void Init(const std::string& path, MovieFormat format, double frameRate, int width, int height);
    // Readies the output. For AVI the codec is chosen first (ChooseOptions) unless
    // `reuseOptions` keeps the last choice. False, with Error() naming the file and the
    // reason, when the file, stream or codec cannot be opened or the choice is cancelled.
    bool OpenOutput(bool reuseOptions);
    // Writes the picture last rendered as output frame n (an AVI takes the picture over).
    bool WriteFrame(int32_t n);
    // Writes show frames start up to (not including) end, stepping by the show's rate over the
    // movie's, backwards when reversed, with still frames of the first and last picture
    // before and after. True when the whole range was written.
    bool MakeMovie(int32_t start, int32_t end, bool reverse, int startHold, int endHold);
    // Finishes the AVI file under its name. False, with Error() set, when it cannot be.
    bool CloseOutput();
    // Removes what this movie wrote: the unfinished AVI file or the Targa frames.
    void AbandonOutput();

    const std::string& Error() const { return error_; }
    const AviOptions& Options() const { return options_; }
    void SetOptions(const AviOptions& options) { options_ = ClampAviOptions(options); }

    // The codec dialog: fills in the options, false when cancelled.
    std::function<bool(AviOptions&)> ChooseOptions;
    // Where "%d Percent Done", "Writing Start Hold" and the like go (empty clears it); the
    // prompter's status line unless set.
    std::function<void(const std::string&)> ShowStatus;
    // Whether the user asked to stop (a key press), asked once per output frame.
    std::function<bool()> StopRequested;

    // The AVI stream's rate: the movie's rate rounded down after adding 0.05, so 29.97 is 30.
    static int AviRate(double frameRate);

private:
    bool Render(int32_t showFrame);
    // Writes the rendered picture as output frame k (a Targa sequence's k-th file), then k + 1.
    bool WriteNext(long& k);
    bool WriteHold(int count, int32_t showFrame, const char* status, long& k);
    bool Stopped() const { return StopRequested && StopRequested(); }
    void Status(const std::string& text) const;

    CDoc& doc_;
    MovieFrames& frames_;
    std::string chosenPath_;
    std::string path_; // for Targa sequences the frame being written
    MovieFormat format_ = MovieFormat::Avi;
    double frameRate_ = 30;
    int width_ = 0;
    int height_ = 0;
    AviOptions options_;
    AviEncoder encoder_;
    TargaSequence sequence_;
    std::vector<uint8_t> pixels_;
    std::vector<std::string> writtenFrames_;
    std::string error_;
};

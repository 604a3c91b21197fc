#pragma once

#include "output/edit_log.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CMovieWriter;
class ProfileStore;

// What the Record to Tape dialog keeps between batches (the Conform section).
struct BatchSettings {
    int startHold = 3;         // seconds of still picture before each pass
    int endHold = 3;           // and after it
    int32_t timecodeStart = 0; // frames at the show's rate
    bool reverse = false;      // a reverse-motion pass after each show
};
// The start timecode defaults to one hour at `frameRate` (frames per second x 100).
BatchSettings ReadBatchSettings(const ProfileStore& profile, int32_t frameRate);

// The still frames of a hold of `seconds` at `frameRate` (frames per second x 100), rounded
// down: 3 seconds at 29.97 are 89 frames.
int HoldFrames(int seconds, int32_t frameRate);

// What a show is called in its movies' names and in the log: its file name without folder and
// extension.
std::string BatchShowName(const std::filesystem::path& show);

// What is said when a batch has recorded all its shows: "Batch finished: 2 shows in 0:05:12".
std::string BatchFinishedText(size_t shows, std::chrono::steady_clock::duration took);

// One pass of one show in AVI mode: the movie it writes, with its holds in the movie's frames,
// and the pass's log entry.
struct BatchPass {
    std::filesystem::path movie;
    bool reverse = false;
    int startHold = 0, endHold = 0;
    EditLogEntry entry;
};

// The passes of an AVI batch laid end to end on one running timecode (Tc), as an editor reads
// them off the movies: each pass takes the show's length and both holds, and each In is the
// previous pass's Out.
class AviBatch {
public:
    // `frameRate` is the show's (frames per second x 100), on which Tc counts; `movieRate` the
    // movies' frames per second, at which the holds are written, so that a hold lasts its
    // seconds whatever rate the movies are made at.
    AviBatch(const BatchSettings& settings, int32_t frameRate, double movieRate);

    // The next show's passes, forward (NAME.avi) and, with reverse on, backward (NAMER.avi),
    // written beside the show or in `outDir` when it is not empty; Tc moves past them.
    std::vector<BatchPass> NextShow(const std::filesystem::path& show, int32_t length,
                                    const std::filesystem::path& outDir);

    int32_t Tc() const { return tc_; }
    // Frames of Tc that one pass of a show `length` frames long takes.
    int32_t PassLength(int32_t length) const;

private:
    BatchPass Pass(const std::filesystem::path& movie, const std::string& name, bool reverse,
                   int32_t length);

    BatchSettings settings_;
    int32_t frameRate_;
    int32_t movieRate_; // frames per second x 100
    int32_t tc_;
};

// Writes a show's passes with `writer`: every movie whole, or, on a failure, none of them, with
// `error` naming the movie and the reason. The writer asks for the codec (its ChooseOptions)
// only for the first movie of the batch and makes the rest alike.
bool WriteBatchMovies(CMovieWriter& writer, const std::vector<BatchPass>& passes, bool firstOfBatch,
                      int32_t length, double movieRate, int width, int height, std::string& error);

// The steps of WriteBatchMovies for a driver that writes the frames itself, a few at a time
// (the desktop program, which keeps its window answering): open a pass's movie, write its
// frames (CMovieWriter::Begin with BatchFrames, then WriteNextFrame), close it.
bool OpenBatchMovie(CMovieWriter& writer, const BatchPass& pass, bool reuseOptions,
                    double movieRate, int width, int height, std::string& error);
// Begins the pass's frames: the whole show, forward or backward, between its holds.
void BeginBatchFrames(CMovieWriter& writer, const BatchPass& pass, int32_t length);
// Finishes the movie when all its frames were written; otherwise, or when it cannot be
// finished, removes it and says why in `error`.
bool CloseBatchMovie(CMovieWriter& writer, const BatchPass& pass, bool written, std::string& error);
// Removes the movies of the first `count` passes: a show is delivered whole or not at all.
void RemoveBatchMovies(const std::vector<BatchPass>& passes, size_t count);

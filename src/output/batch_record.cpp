/*
 * Turns a batch's settings and shows into movie passes laid on one running tape timecode, and
 * writes each show's passes through a movie writer. AviBatch hands out, for each show, a forward
 * pass and optionally a reverse one. Each pass moves Tc on by the show's length plus both holds,
 * so a pass's Out is the next pass's In. WriteBatchMovies writes the passes itself, or a driver
 * calls OpenBatchMovie, BeginBatchFrames and CloseBatchMovie in that order. When a later pass
 * fails, the show's earlier movies are removed.
 */
#include "output/batch_record.h"

#include "model/timecode.h"
#include "output/movie_writer.h"
#include "platform/profile_store.h"
#include "platform/settings_keys.h"

#include <cmath>
#include <cstdio>

BatchSettings ReadBatchSettings(const ProfileStore& profile, int32_t frameRate) {
    BatchSettings settings;
    settings.startHold = profile.Get(Settings::StartHold);
    settings.endHold = profile.Get(Settings::EndHold);
    settings.timecodeStart = profile.Get(Settings::TimecodeStart(frameRate));
    settings.reverse = profile.GetFlag(Settings::Reverse);
    return settings;
}

int HoldFrames(int seconds, int32_t frameRate) {
    // Widened to 64 bits before multiplying, so a long hold at a high rate cannot overflow int;
    // the division truncates: 3 seconds at 2500 give 7500 / 100 = 75 frames.
    return static_cast<int>(static_cast<int64_t>(seconds) * frameRate / 100);
}

std::string BatchShowName(const std::filesystem::path& show) {
    return show.stem().string();
}

std::string BatchFinishedText(size_t shows, std::chrono::steady_clock::duration took) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(took).count();
    char time[32];
    // Hours do not wrap at a day: 312 seconds give 0:05:12 and 90000 seconds give 25:00:00.
    std::snprintf(time, sizeof time, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return "Batch finished: " + std::to_string(shows) + (shows == 1 ? " show" : " shows") + " in " +
           time;
}

AviBatch::AviBatch(const BatchSettings& settings, int32_t frameRate, double movieRate)
    : settings_(settings), frameRate_(frameRate),
      movieRate_(static_cast<int32_t>(std::floor(movieRate * 100 + 0.5))),
      tc_(settings.timecodeStart) {}

int32_t AviBatch::PassLength(int32_t length) const {
    // The holds are counted at the show's rate, since Tc runs at it: a 1000-frame show at 3000
    // with 3-second holds takes 1000 + 90 + 90 = 1180.
    return length + HoldFrames(settings_.startHold, frameRate_) +
           HoldFrames(settings_.endHold, frameRate_);
}

std::vector<BatchPass> AviBatch::NextShow(const std::filesystem::path& show, int32_t length,
                                          const std::filesystem::path& outDir) {
    const std::string name = BatchShowName(show);
    // With no output folder the movies go beside the show: a show at /a/Intro gives /a/Intro.avi
    // and /a/IntroR.avi.
    const std::filesystem::path folder = outDir.empty() ? show.parent_path() : outDir;
    std::vector<BatchPass> passes{Pass(folder / (name + ".avi"), name, false, length)};
    if (settings_.reverse)
        passes.push_back(Pass(folder / (name + "R.avi"), name + " Reverse Motion", true, length));
    return passes;
}

BatchPass AviBatch::Pass(const std::filesystem::path& movie, const std::string& name, bool reverse,
                         int32_t length) {
    BatchPass pass{movie,
                   reverse,
                   HoldFrames(settings_.startHold, movieRate_),
                   HoldFrames(settings_.endHold, movieRate_),
                   {}};
    // In is read before Tc advances and Out after it, so Out is both this pass's end and the next
    // pass's In.
    pass.entry.in = FormatTapeTimecode(tc_, frameRate_);
    tc_ += PassLength(length);
    pass.entry.out = FormatTapeTimecode(tc_, frameRate_);
    pass.entry.name = name;
    pass.entry.clip = movie.filename().string();
    return pass;
}

bool OpenBatchMovie(CMovieWriter& writer, const BatchPass& pass, bool reuseOptions,
                    double movieRate, int width, int height, std::string& error) {
    writer.Init(pass.movie.string(), MovieFormat::Avi, movieRate, width, height);
    if (writer.OpenOutput(reuseOptions))
        return true;
    error = writer.Error();
    writer.AbandonOutput();
    return false;
}

void BeginBatchFrames(CMovieWriter& writer, const BatchPass& pass, int32_t length) {
    writer.Begin(0, length, pass.reverse, pass.startHold, pass.endHold);
}

bool CloseBatchMovie(CMovieWriter& writer, const BatchPass& pass, bool written,
                     std::string& error) {
    // A pass that was not fully written skips CloseOutput and is abandoned; when the writer gave
    // no reason, the message names the movie and says it stopped early.
    if (written && writer.CloseOutput())
        return true;
    error =
        writer.Error().empty() ? pass.movie.string() + ": stopped before the end" : writer.Error();
    writer.AbandonOutput();
    return false;
}

void RemoveBatchMovies(const std::vector<BatchPass>& passes, size_t count) {
    for (size_t done = 0; done < count && done < passes.size(); ++done) {
        std::error_code ignored;
        std::filesystem::remove(passes[done].movie, ignored);
    }
}

bool WriteBatchMovies(CMovieWriter& writer, const std::vector<BatchPass>& passes, bool firstOfBatch,
                      int32_t length, double movieRate, int width, int height, std::string& error) {
    for (size_t i = 0; i < passes.size(); ++i) {
        // The codec is asked for once, by the batch's first movie; the rest are made alike.
        const bool reuseOptions = !firstOfBatch || i > 0;
        const BatchPass& pass = passes[i];
        if (OpenBatchMovie(writer, pass, reuseOptions, movieRate, width, height, error) &&
            CloseBatchMovie(writer, pass,
                            writer.MakeMovie(0, length, pass.reverse, pass.startHold, pass.endHold),
                            error))
            continue;
        // The failing pass was already abandoned by Open or Close; this removes passes 0 to i-1,
        // so a failed reverse pass also removes the forward movie.
        RemoveBatchMovies(passes, i);
        return false;
    }
    return true;
}

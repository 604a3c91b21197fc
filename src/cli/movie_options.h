#pragma once

#include "cli/arguments.h"
#include "output/avi_codecs.h"
#include "output/movie_settings.h"

#include <limits>
#include <optional>
#include <span>
#include <string>

class OffscreenFrames;
class ProfileStore;

// What the verbs that make movies (movie, batch) read alike from their command lines.

// The codecs this machine has, one a line with what each is, for a verb's help.
std::string CodecList();

// Digits in one to four fields, separated as timecode is ("00:00:03:10", "3:10", "100").
bool IsTimecodeText(const std::string& text);

// A whole-number option and the values it takes.
struct NumberOption {
    const char* name;
    int* value;
    int least, most = std::numeric_limits<int>::max();

    std::string Range() const;
};
// Reads each option that was given into its value; false with `error` when one is not a whole
// number in its range.
bool ParseNumbers(const Arguments& arguments, std::span<const NumberOption> numbers,
                  std::string& error);

// --rate, --size, --codec, --quality and --burn-in over the profile's Movie settings and codec
// choice (--burn-in turns burning in on; the settings may have it on already). False with
// `error` on a value out of range, or, with `checkCodec`, a codec this machine does not have.
bool ParseMovieLook(const Arguments& arguments, bool checkCodec, MovieSettings& settings,
                    AviOptions& options, std::string& error);

// Opens the context the movie's pictures are drawn in, at its size, with the grid and the set
// as the settings show them on the monitor.
bool OpenMovieFrames(OffscreenFrames& frames, const ProfileStore& profile,
                     const MovieSettings& settings, std::string& error);

// The movie writer's status ("N Percent Done", "Writing Start Hold") on stderr after `prefix`,
// as the movie goes: a line at every tenth of the frames and one as each hold starts.
class ProgressLine {
public:
    explicit ProgressLine(std::string prefix) : prefix_(std::move(prefix)) {}
    void operator()(const std::string& status);

private:
    std::string prefix_;
    std::string lastStep_; // the tenth, or the stage, told last
};

/*
 * Command-line parsing shared by the movie-making verbs: frame rate, picture size, codec and
 * quality, bounded whole-number options, and a syntax check on timecode text. ParseMovieLook lays
 * the command line over settings already read from the profile. An option that was not given
 * leaves its profile value in place. OpenMovieFrames opens the offscreen drawing context with the
 * profile's grid and set flags. ProgressLine thins the movie writer's status messages to about one
 * stderr line per tenth of the frames.
 */
#include "cli/movie_options.h"

#include "cli/image_output.h"
#include "model/timecode.h"
#include "monitor/offscreen_frames.h"
#include "platform/profile_store.h"
#include "platform/settings_keys.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

std::optional<double> ParseRate(const std::string& text) {
    char* end = nullptr;
    const double rate = std::strtod(text.c_str(), &end);
    // The whole text must be consumed and the value must lie in (0, 1000]. "29.97" passes; "30fps"
    // fails at *end, and "0" fails !(rate > 0), a test that also rejects NaN.
    if (text.empty() || *end != '\0' || !(rate > 0) || rate > 1000)
        return std::nullopt;
    return rate;
}

} // namespace

std::string CodecList() {
    std::string list;
    for (const AviCodec& codec : AvailableAviCodecs())
        list += "  " + std::string(codec.name) +
                std::string(10 - std::string(codec.name).size(), ' ') + codec.description + "\n";
    return list;
}

bool IsTimecodeText(const std::string& text) {
    const int fields = TimecodeFieldCount(text);
    // Only the shape is checked here, not the value: "3:10" passes, and "3s" fails on its 's'.
    return fields >= 1 && fields <= 4 &&
           text.find_first_not_of("0123456789:;.") == std::string::npos;
}

std::string NumberOption::Range() const {
    // An upper bound left at its INT_MAX default means no upper limit: {"start-hold", &x, 0} reads
    // "a whole number of 0 or more".
    if (most == std::numeric_limits<int>::max())
        return "a whole number of " + std::to_string(least) + " or more";
    return "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
}

bool ParseNumbers(const Arguments& arguments, std::span<const NumberOption> numbers,
                  std::string& error) {
    // An option that was not given keeps its value. The first bad option stops the loop, but
    // values already parsed from earlier options have been written by then.
    for (const NumberOption& option : numbers) {
        if (const auto text = arguments.Value(option.name)) {
            const auto number = ParseInt(*text);
            if (!number || *number < option.least || *number > option.most) {
                error = "--" + std::string(option.name) + " takes " + option.Range();
                return false;
            }
            *option.value = *number;
        }
    }
    return true;
}

bool ParseMovieLook(const Arguments& arguments, bool checkCodec, MovieSettings& settings,
                    AviOptions& options, std::string& error) {
    if (const auto rate = arguments.Value("rate")) {
        const auto parsed = ParseRate(*rate);
        if (!parsed) {
            error = "--rate takes frames per second above 0, such as 29.97";
            return false;
        }
        settings.frameRate = *parsed;
    }
    // The size parses straight into settings; ParseSize changes width and height only when it
    // succeeds.
    if (const auto size = arguments.Value("size"))
        if (!ParseSize(*size, settings.width, settings.height)) {
            error = "--size takes WxH, each side 1 to 8192";
            return false;
        }
    // The flag can only turn burning in on. Burning in that the profile has on stays on.
    settings.burnIn = settings.burnIn || arguments.Has("burn-in");
    // The codec is set before the check, so a profile codec is also checked when --codec is
    // absent.
    if (const auto codec = arguments.Value("codec"))
        options.codec = *codec;
    // checkCodec is false for non-AVI outputs, so a codec this machine lacks does not fail a Targa
    // or scene output.
    if (checkCodec && !FindAviCodec(options.codec)) {
        error = "the codec \"" + options.codec +
                "\" is not available here; see --help for those that are";
        return false;
    }
    const NumberOption quality{"quality", &options.quality, kMinQuality, kMaxQuality};
    // A one-element span built from a pointer and a count lets the shared range check and its
    // message handle --quality.
    return ParseNumbers(arguments, {&quality, 1}, error);
}

bool OpenMovieFrames(OffscreenFrames& frames, const ProfileStore& profile,
                     const MovieSettings& settings, std::string& error) {
    const RenderOptions options{profile.GetFlag(Settings::ShowGrid),
                                profile.GetFlag(Settings::ShowSet)};
    return frames.Open(settings.width, settings.height, options, error);
}

void ProgressLine::operator()(const std::string& status) {
    // The frames' progress is told at every tenth of the way; any other stage (a hold) once, as
    // it starts.
    constexpr std::string_view kPercent = " Percent Done";
    // A status must be longer than " Percent Done" and end with it. "45 Percent Done" and "47
    // Percent Done" both give step "4", so only the first is printed. Any other status is its own
    // step.
    const bool percent = status.size() > kPercent.size() && status.ends_with(kPercent);
    const std::string step = percent ? std::to_string(std::atoi(status.c_str()) / 10) : status;
    // Empty statuses are dropped. A repeated step is dropped too, so each hold stage prints only
    // once, as it starts.
    if (status.empty() || step == lastStep_)
        return;
    // The full status is printed, not the step; lastStep_ is updated only after a line goes out.
    std::cerr << prefix_ << status << "\n";
    lastStep_ = step;
}

/*
 * Implements the batch verb. It reads the options over the profile's Conform and Movie settings,
 * sets up an offscreen drawing context and a movie writer, then records each show in turn.
 * AviBatch turns each show into passes on one running timecode, whose movies are written and whose
 * entries go to the edit log. The first show that fails stops the loop with exit code 1.
 */
#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/image_output.h"
#include "cli/movie_options.h"
#include "cli/verbs.h"

#include "model/doc.h"
#include "model/show_length.h"
#include "model/timecode.h"
#include "monitor/offscreen_frames.h"
#include "output/batch_record.h"
#include "output/edit_log.h"
#include "output/movie_writer.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>

namespace {

// CodecList is appended at run time, so this text ends at the "Codecs" heading.
constexpr const char* kHelp =
    R"(usage: kestrel-cli batch SHOW... [--log FILE.ale|FILE.edl] [--timecode TC]
         [--start-hold S] [--end-hold S] [--reverse] [--rate FPS] [--size WxH]
         [--codec NAME] [--quality Q] [--out-dir DIR] [--burn-in] [--profile FILE]

Records the shows one after another, each into an AVI movie of its own: NAME.avi beside the
show, or in --out-dir, with --start-hold and --end-hold seconds (0 to 100) of still picture
before and after it; --reverse adds a reverse-motion pass, NAMER.avi. The passes follow one
another on one running timecode that starts at --timecode (at the show's rate; drop-frame
labels such as 01:00:58;00 at 29.97), and --log writes where each pass begins and ends as an
Avid ALE or a CMX EDL edit log, by the file's extension. --burn-in writes the show's name, the
scene's label and the show's timecode in a darkened strip along the bottom of every picture.
Defaults come from the settings' Conform and Movie sections. Progress goes to stderr. A show
that fails ends the batch and leaves no file of its own; the movies and log lines of the shows
before it stay.

Codecs (--codec; --quality 1-100):
)";

// Everything the loop needs, gathered from the profile and the command line before any show is
// loaded.
struct BatchRequest {
    std::vector<std::string> shows;
    std::optional<std::string> log;
    std::filesystem::path outDir;
    BatchSettings batch;
    MovieSettings settings;
    AviOptions options;
};

// Reads the command line over the profile's Conform and Movie settings; false ends the verb
// with exitCode.
bool ParseBatchRequest(const ProfileStore& profile, int32_t showRate, const Arguments& arguments,
                       BatchRequest& request, int& exitCode) {
    // Prefixes "batch: ", sets the exit code and returns false, so that each check can return its
    // result directly.
    auto fail = [&](const std::string& message) {
        exitCode = Fail("batch: " + message);
        return false;
    };
    request.shows = arguments.Operands();
    if (request.shows.empty())
        return fail("give one SHOW or more; see --help");
    // The profile's defaults are read first, so that each command-line value parsed after them
    // overrides them.
    request.batch = ReadBatchSettings(profile, showRate);
    request.settings = ReadMovieSettings(profile, showRate);
    request.options = ReadAviOptions(profile);
    std::string error;
    if (!ParseMovieLook(arguments, true, request.settings, request.options, error))
        return fail(error);
    // Holds are whole seconds from 0 to 100; ParseNumbers writes them straight into the batch
    // settings.
    const NumberOption holds[] = {{"start-hold", &request.batch.startHold, 0, 100},
                                  {"end-hold", &request.batch.endHold, 0, 100}};
    if (!ParseNumbers(arguments, holds, error))
        return fail(error);
    if (const auto text = arguments.Value("timecode")) {
        if (!IsTimecodeText(*text))
            return fail("--timecode takes a timecode such as 01:00:00:00 or a frame number, "
                        "not \"" +
                        *text + "\"");
        // The text is checked first, so ParseTimecode only sees text it accepts; the result is the
        // start in frames at the show's rate.
        request.batch.timecodeStart = ParseTimecode(0, *text, showRate);
    }
    // --reverse can only turn the reverse pass on; a profile that already sets it cannot be
    // switched off from here.
    request.batch.reverse = request.batch.reverse || arguments.Has("reverse");
    request.log = arguments.Value("log");
    // The folder must already exist; it is not created.
    if (const auto dir = arguments.Value("out-dir")) {
        if (!std::filesystem::is_directory(*dir))
            return fail(*dir + ": --out-dir must be a folder that exists");
        request.outDir = *dir;
    }
    return true;
}

// Loads one show, writes its movies and logs its passes; false after saying on stderr which
// show failed and why.
bool RecordShow(CliShow& cli, CMovieWriter& writer, AviBatch& batch, EditLog& log,
                const BatchRequest& request, size_t index) {
    const std::string& show = request.shows[index];
    // Progress counts from 1: the third of five shows prints "(3 of 5)".
    std::cerr << "batch: " << show << " (" << index + 1 << " of " << request.shows.size() << ")\n";
    if (!cli.Load(show))
        return false;
    cli.LoadPictures();
    const int32_t length = ShowLength(cli.Doc());
    // An empty show is a failure rather than a skip, so it ends the batch.
    if (length < 1) {
        Fail("batch: " + show + ": the show has no frames");
        return false;
    }
    writer.ShowStatus = ProgressLine("batch: " + BatchShowName(show) + ": ");
    // NextShow is called once per show, in order, since the passes follow one another on one
    // running timecode across shows.
    const std::vector<BatchPass> passes = batch.NextShow(show, length, request.outDir);
    const MovieSettings& settings = request.settings;
    std::string error;
    // index == 0 tells the writer that this is the batch's first show.
    if (!WriteBatchMovies(writer, passes, index == 0, length, settings.frameRate, settings.width,
                          settings.height, error)) {
        Fail("batch: " + show + ": " + error);
        return false;
    }
    // Log entries are added only after all of a show's movies are written, so a show that fails
    // adds no log line.
    for (const BatchPass& pass : passes)
        if (!log.Add(pass.entry, error)) {
            Fail("batch: " + show + ": " + error);
            return false;
        }
    return true;
}

} // namespace

int RunBatch(const std::vector<std::string>& args) {
    const std::string help = std::string(kHelp) + CodecList();
    Arguments arguments;
    int exitCode = 0;
    if (!ParseVerb("batch", help.c_str(), args,
                   {"log", "timecode", "start-hold", "end-hold", "rate", "size", "codec", "quality",
                    "out-dir"},
                   {"reverse", "burn-in"}, arguments, exitCode))
        return exitCode;
    CliShow cli(ProfilePath(arguments));
    CDoc& doc = cli.Doc();
    BatchRequest request;
    if (!ParseBatchRequest(cli.Profile(), doc.FrameRate, arguments, request, exitCode))
        return exitCode;

    // The pictures are drawn in a context of their own, which must exist before the shows'
    // pictures are loaded into it.
    OffscreenFrames frames(doc);
    // Burnt-in text is drawn with Qt's fonts, which want an application.
    std::optional<OffscreenApplication> application;
    // The application exists only when burn-in is on, and lives until the verb returns.
    if (request.settings.burnIn)
        application.emplace();
    std::string error;
    if (!OpenMovieFrames(frames, cli.Profile(), request.settings, error))
        return Fail("batch: " + error);
    EditLog log;
    // The log opens before any show is recorded, so a bad log path fails the verb before any movie
    // is written.
    if (request.log && !log.Open(*request.log, doc.FrameRate, error))
        return Fail("batch: " + error);

    CMovieWriter writer(doc, frames);
    writer.SetOptions(request.options);
    writer.SetBurnIn(request.settings.burnIn);
    // ChooseOptions always accepts, so the writer keeps the options set above.
    writer.ChooseOptions = [](AviOptions&) { return true; }; // chosen on the command line
    AviBatch batch(request.batch, doc.FrameRate, request.settings.frameRate);
    // A steady clock times the whole loop for the closing line, unaffected by changes to the wall
    // clock.
    const auto started = std::chrono::steady_clock::now();
    // A failure returns 1 at once; RecordShow has already said why on stderr, and the earlier
    // shows' files stay.
    for (size_t i = 0; i < request.shows.size(); ++i)
        if (!RecordShow(cli, writer, batch, log, request, i))
            return 1;
    std::cerr << "batch: "
              << BatchFinishedText(request.shows.size(), std::chrono::steady_clock::now() - started)
              << "\n";
    return 0;
}

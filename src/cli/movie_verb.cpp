/*
 * The movie verb: reads the command line over the profile's Movie settings, picks the output
 * format from the output's extension, loads the show, and writes the chosen frame range through
 * CMovieWriter. Setup order matters. The offscreen context is opened before the show loads,
 * because pictures go into it. A Qt application is made only for burnt-in text, and a picture
 * loader is attached only for glTF. The writer then runs OpenOutput, MakeMovie and CloseOutput in
 * turn. A failure in either of the last two calls AbandonOutput before reporting.
 */
#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/image_output.h"
#include "cli/movie_options.h"
#include "cli/no_uploads.h"
#include "cli/verbs.h"

#include "imaging/picture_loader.h"
#include "model/doc.h"
#include "model/show_length.h"
#include "model/timecode.h"
#include "monitor/offscreen_frames.h"
#include "output/avi_codecs.h"
#include "output/movie_settings.h"
#include "output/movie_writer.h"

#include <cctype>
#include <filesystem>
#include <optional>

namespace {

constexpr const char* kHelp =
    R"(usage: kestrel-cli movie SHOW -o OUT.avi|OUT.tga|OUT.wrl|OUT.glb|OUT.gltf [--start TC] [--end TC]
         [--rate FPS] [--size WxH] [--codec NAME] [--quality Q] [--key-every N]
         [--tga-bits 16|24] [--reverse] [--start-hold N] [--end-hold N] [--burn-in]
         [--profile FILE]

Makes a movie of the show from --start up to (not including) --end (timecode at the show's
rate; by default the whole show), drawn as the monitor draws it at --size, and writes it by the
output's extension: .avi a compressed AVI movie, .tga a numbered Targa sequence (OUT0000.tga,
OUT0001.tga, ... or on from the number the name ends in), .wrl a VRML 2.0 world of the whole
show with its pictures beside it, .glb a glTF 2.0 scene of the range with its pictures inside
(.gltf: the same as text, with OUT.bin and the pictures beside it). --rate is the movie's frames per second (a 30 fps show at 15
writes every other frame). --reverse writes the range backwards; --start-hold and --end-hold add
that many still frames of the first and last picture. --burn-in darkens a strip along the
bottom of every picture (an eighth of its height) and writes the show's name, the scene's label
and the frame's timecode in it; nothing above the strip changes. Defaults come from the
settings' Movie section (where the Make a Movie dialog may have turned burning in on). Progress
goes to stderr; on failure nothing is left behind.

Codecs (--codec; --quality 1-100; --key-every N for the predicting ones):
)";

// start and end stay as text here and become frame numbers only after the show has loaded, using
// its frame rate.
struct MovieRequest {
    std::string show, out;
    MovieFormat format = MovieFormat::Avi;
    std::optional<std::string> start, end;
    MovieSettings settings;
    AviOptions options;
    bool reverse = false;
    int startHold = 0, endHold = 0;
};

std::optional<MovieFormat> FormatOf(const std::string& path, int targaBits) {
    // The extension is lowercased, so "OUT.AVI" and "out.Gltf" match too. Any other extension
    // gives nullopt, which rejects the output.
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".avi")
        return MovieFormat::Avi;
    if (extension == ".wrl")
        return MovieFormat::Vrml;
    if (extension == ".glb" || extension == ".gltf")
        return MovieFormat::Gltf;
    if (extension == ".tga")
        return targaBits == 16 ? MovieFormat::Targa16 : MovieFormat::Targa24;
    return std::nullopt;
}

// Reads the command line over the profile's Movie settings; false ends the verb with exitCode.
bool ParseMovieRequest(const ProfileStore& profile, int showRate, const Arguments& arguments,
                       MovieRequest& request, int& exitCode) {
    auto fail = [&](const std::string& message) {
        exitCode = Fail("movie: " + message);
        return false;
    };
    if (arguments.Operands().size() != 1 || !arguments.Has("o"))
        return fail("give SHOW and -o OUT.avi|OUT.tga|OUT.wrl|OUT.glb|OUT.gltf; see --help");
    request.show = arguments.Operands()[0];
    request.out = *arguments.Value("o");
    request.settings = ReadMovieSettings(profile, showRate);
    request.options = ReadAviOptions(profile);
    // The default Targa depth follows the profile's format (16 only for Targa16, otherwise 24).
    // --tga-bits overrides it, and it matters only for a .tga output.
    int targaBits = request.settings.format == MovieFormat::Targa16 ? 16 : 24;
    if (const auto bits = arguments.Value("tga-bits")) {
        if (*bits != "16" && *bits != "24")
            return fail("--tga-bits takes 16 or 24");
        targaBits = *bits == "16" ? 16 : 24;
    }
    // The format comes from the output's extension, not from the profile's format setting; the
    // profile only supplies the Targa depth.
    const auto format = FormatOf(request.out, targaBits);
    if (!format)
        return fail(request.out + ": the output must end in .avi, .tga, .wrl, .glb or .gltf");
    request.format = *format;
    std::string error;
    // The codec is checked only when writing AVI.
    if (!ParseMovieLook(arguments, request.format == MovieFormat::Avi, request.settings,
                        request.options, error))
        return fail(error);
    // --key-every is bounded by its constants. The holds take 0 or more frames with no upper
    // limit.
    const NumberOption numbers[] = {
        {"key-every", &request.options.keyFrameEvery, kMinKeyFrameEvery, kMaxKeyFrameEvery},
        {"start-hold", &request.startHold, 0},
        {"end-hold", &request.endHold, 0}};
    if (!ParseNumbers(arguments, numbers, error))
        return fail(error);
    // Only the syntax is checked here; whether the frames fall inside the show is checked once it
    // has loaded.
    for (const char* name : {"start", "end"})
        if (const auto text = arguments.Value(name); text && !IsTimecodeText(*text))
            return fail("--" + std::string(name) + " takes a timecode such as 00:00:03:10 or a " +
                        "frame number, not \"" + *text + "\"");
    request.start = arguments.Value("start");
    request.end = arguments.Value("end");
    request.reverse = arguments.Has("reverse");
    return true;
}

} // namespace

int RunMovie(const std::vector<std::string>& args) {
    // The help ends with the codecs this machine has.
    const std::string help = std::string(kHelp) + CodecList();
    Arguments arguments;
    int exitCode = 0;
    // The first list holds options that take a value, and the second holds the two switches that
    // are only tested with Has.
    if (!ParseVerb("movie", help.c_str(), args,
                   {"o", "start", "end", "rate", "size", "codec", "quality", "key-every",
                    "tga-bits", "start-hold", "end-hold"},
                   {"reverse", "burn-in"}, arguments, exitCode))
        return exitCode;
    CliShow cli(ProfilePath(arguments));
    CDoc& doc = cli.Doc();
    MovieRequest request;
    if (!ParseMovieRequest(cli.Profile(), doc.FrameRate, arguments, request, exitCode))
        return exitCode;
    const MovieSettings& settings = request.settings;

    // The pictures are drawn in a context of their own, which must exist before the show's
    // pictures are loaded into it; a scene needs none.
    OffscreenFrames frames(doc);
    // A scene output draws no frames, so it needs neither the offscreen context nor an
    // application.
    const bool scene = IsSceneFormat(request.format);
    // Burnt-in text is drawn with Qt's fonts, which want an application.
    std::optional<OffscreenApplication> application;
    // An optional lets the application exist only when burnt-in text will actually be drawn, and
    // keeps it alive for the rest of the verb.
    if (settings.burnIn && !scene)
        application.emplace();
    if (!scene) {
        std::string error;
        if (!OpenMovieFrames(frames, cli.Profile(), settings, error))
            return Fail("movie: " + error);
    }
    // Load already explains the failure on stderr, so only the exit code is returned.
    if (!cli.Load(request.show))
        return 1;
    // A glTF scene places the cards as the monitor does, each shaped by its picture: the
    // pictures are loaded for that, and read again by the writer.
    NoUploads uploads;
    // Uploads go nowhere. For glTF the loader is attached so that loading pictures shapes the
    // cards; for other formats it stays unattached.
    PictureLoader shapes(doc, uploads);
    if (request.format == MovieFormat::Gltf)
        shapes.AttachToDocument();
    // VRML skips loading pictures here, and every other format loads them.
    if (request.format != MovieFormat::Vrml)
        cli.LoadPictures();
    const int32_t length = ShowLength(doc);
    // Without --start the range begins at 0, and without --end it runs to the show's length, not
    // including it. A 300-frame show with no range gives 0 to 300.
    const int32_t start = request.start ? ParseTimecode(0, *request.start, doc.FrameRate) : 0;
    const int32_t end = request.end ? ParseTimecode(0, *request.end, doc.FrameRate) : length;
    // Only --end can exceed the length here. On a 300-frame 30 fps show, --end 00:00:11:00 parses
    // to 330 and fails with "300 frames" in the message.
    if (end > length)
        return Fail("movie: " + request.show + ": --end " + *request.end +
                    " is past the end of the show, which is " + std::to_string(length) +
                    " frames (" + FormatTimecode(length, doc.FrameRate) + ") long");
    // A show of no frames makes a glTF scene all the same: its camera and nothing else.
    const bool empty = start > end || (start == end && (!scene || length > 0));
    // VRML writes the whole show, so its range is never tested for emptiness.
    if (request.format != MovieFormat::Vrml && empty)
        return Fail("movie: " + request.show + ": nothing to write from frame " +
                    std::to_string(start) + " to frame " + std::to_string(end));

    CMovieWriter writer(doc, frames);
    writer.SetOptions(request.options);
    writer.SetBurnIn(settings.burnIn);
    // Accepting the options without a dialog keeps the command line's codec and quality.
    writer.ChooseOptions = [](AviOptions&) { return true; }; // chosen on the command line
    writer.ShowStatus = ProgressLine("movie: ");
    writer.Init(request.out, request.format, settings.frameRate, settings.width, settings.height);
    // A failure to open returns without AbandonOutput.
    if (!writer.OpenOutput(false))
        return Fail("movie: " + writer.Error());
    // A failed MakeMovie that left no error text is reported as stopped before the end.
    if (!writer.MakeMovie(start, end, request.reverse, request.startHold, request.endHold)) {
        writer.AbandonOutput();
        return Fail("movie: " + (writer.Error().empty() ? request.out + ": stopped before the end"
                                                        : writer.Error()));
    }
    // A failed close is abandoned too, so a movie that was only partly finished is removed.
    if (!writer.CloseOutput()) {
        writer.AbandonOutput();
        return Fail("movie: " + writer.Error());
    }
    return 0;
}

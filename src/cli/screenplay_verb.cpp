/*
 * Runs the screenplay verb: it checks for one operand and -o, refuses an output whose extension
 * names no show file type, and reads the screenplay. It then hands the screenplay and a fresh show
 * document to WriteScreenplayShow, which builds the scenes, cards and scripts and writes every
 * file. The screenplay is read before the offscreen application or the show is made, so an
 * unreadable screenplay fails before either exists. The scene and character counts come back
 * through ScreenplayShowCounts and go to stderr only after a successful write.
 */
#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/image_output.h"
#include "cli/verbs.h"

#include "model/show_files.h"
#include "script/screenplay_file.h"
#include "script/screenplay_show.h"

namespace {

constexpr const char* kHelp =
    R"(usage: kestrel-cli screenplay IN.fountain|IN.fdx -o OUT.shw|OUT.json [--profile FILE]

Makes a show from a screenplay to start staging it: a Final Draft file (.fdx) or Fountain text
(.fountain, .spmd, or any other extension). Each scene heading becomes a scene, in order and back
to back, labelled "SCENE " + its number + " " + the heading (the heading's own scene number, else
its place counting from 1). A scene lasts as long as its action and dialogue take to read at 2.5
words a second, in whole seconds and at least 3, at the settings' frame rate. Each character who
speaks in a scene stands in it as a card with their name, in a row in front of the scene's
camera; a Script element over the scene holds its text laid out as a screenplay.

The cards are PNG files in the folder OUT-cards, the scripts OUT-scene-NUMBER.rtf, both beside
OUT. They and OUT are replaced together, and only once all of them are completely written: a
screenplay that cannot be read, or a file that cannot be written, changes no file. Progress, and
the number of scenes and characters, go to stderr.
)";

} // namespace

int RunScreenplay(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseVerb("screenplay", kHelp, args, {"o"}, {}, arguments, exitCode))
        return exitCode;
    // Exactly one operand is accepted, and a missing -o fails here, so dereferencing Value("o")
    // below always finds a value.
    if (arguments.Operands().size() != 1 || !arguments.Has("o"))
        return Fail("screenplay: give one screenplay and -o OUT.shw; see --help");
    const std::string in = arguments.Operands()[0];
    const std::string out = *arguments.Value("o");
    // The output type is checked before the screenplay is read, so a wrong extension costs no
    // parsing.
    if (ShowFileTypeOf(out) == ShowFileType::Unknown)
        return Fail("screenplay: " + out + ": not a show file type (expected .shw or .json)");
    Screenplay screenplay;
    std::string error;
    if (!ReadScreenplayFile(in, screenplay, error))
        return Fail("screenplay: " + in + ": " + error);
    // The cards' names are drawn in the program's fonts.
    OffscreenApplication application;
    CliShow show(ProfilePath(arguments));
    ScreenplayShowCounts counts;
    // ToStderr is the progress callback, and counts is read only for the summary line after
    // success.
    if (!WriteScreenplayShow(screenplay, out, show.Doc(), ToStderr, counts, error))
        return Fail("screenplay: " + error);
    ToStderr(out + ": " + std::to_string(counts.scenes) + " scenes, " +
             std::to_string(counts.characters) + " characters");
    return 0;
}

/*
 * Runs the shots verb: it loads the show through CliShow, renders its shot list as CSV text with
 * ShotListCsv, and stores it through AtomicFiles, where Add stages the bytes and Commit puts them
 * in place. An output path that is one of the show's input files is refused before anything is
 * written, so the list cannot replace the show it was read from.
 */
#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/verbs.h"

#include "platform/atomic_file.h"
#include "print/shot_list.h"

namespace {

constexpr const char* kHelp = R"(usage: kestrel-cli shots SHOW -o OUT.csv [--profile FILE]

Writes the show's shot list as comma-separated values (UTF-8, quoted as RFC 4180 says, CR LF
line ends) that spreadsheets open, one row a scene under the header
  Shot,Scene,Start,End,Duration,Lens (mm),Camera,Actors,Captions
the scene's number from 1 and its label; where it starts, where it ends (the first frame after
it) and how long it is, as timecode at the show's rate; the focal length on a 36 x 24 mm frame
that gives the camera's field of view at the scene's first frame; "static" or the camera's
moves over the scene ("pan", "tilt", "dolly", "zoom", joined by " + "); the labels of its actors
joined by "; "; and the texts of the storyboard captions in it, joined by " / ". OUT is replaced
only by a whole new list. The same list as File > Export Shot List... writes.
)";

} // namespace

int RunShots(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseVerb("shots", kHelp, args, {"o"}, {}, arguments, exitCode))
        return exitCode;
    if (arguments.Operands().size() != 1 || !arguments.Has("o"))
        return Fail("shots: give SHOW and -o OUT.csv; see --help");
    const std::string& show = arguments.Operands()[0];
    const std::string out = *arguments.Value("o");
    CliShow cli(ProfilePath(arguments));
    // No message is added here; a failed load only sets exit code 1.
    if (!cli.Load(show))
        return 1;
    if (cli.IsInput(out))
        return Fail("shots: " + out + ": is a file the show was read from; give another -o");
    AtomicFiles file;
    std::string error;
    // Short-circuit evaluation skips Commit when staging fails; in either case error names the
    // cause.
    if (!file.Add(out, ShotListCsv(cli.Doc()), error) || !file.Commit(error))
        return Fail("shots: " + out + ": Couldn't write file (" + error + ")");
    return 0;
}

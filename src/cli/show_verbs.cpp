/*
 * Implements the dump, convert and eval verbs over a show loaded through CliShow. Each verb parses
 * its options with ParseShowVerb, which also checks the number of file operands. Convert is the
 * involved path. For a .shw output, PlaceSetFiles first points each scene's set at a file in OUT's
 * folder. WriteConverted then encodes every set and the show into one AtomicFiles batch and
 * commits it only once all of them are staged. Dump and eval print JSON on stdout; eval first
 * moves the document to the requested frame.
 */
#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/verbs.h"

#include "model/doc.h"
#include "model/set_file.h"
#include "model/show_file.h"
#include "model/show_files.h"
#include "model/show_json.h"
#include "model/text.h"
#include "platform/atomic_file.h"

#include <iostream>
#include <memory>
#include <set>

namespace {

constexpr const char* kDumpHelp = R"(usage: kestrel-cli dump SHOW [--profile FILE]

Prints the show (.shw or .json) as JSON on stdout, with each scene's set inline.
)";

constexpr const char* kConvertHelp =
    R"(usage: kestrel-cli convert IN OUT [--salvage] [--profile FILE]

Reads the show IN and writes it to OUT, each in the format its extension names (.shw or .json).
A .shw keeps each scene's set in a .set file of its own: these are written into OUT's folder,
under the set's own file name (or OUT's name and the scene's label when it has none), and the
show points to them. Every other path is written as the show stores it, whether or not the file
is on this machine (stderr names those that are not). OUT and its set files are replaced
together, and only once all of them are completely written: a convert that fails changes no
file.

A damaged show or set file is refused. With --salvage, convert keeps what could be read before
the damage, as the program does when it opens such a show, and says on stderr what was lost.
)";

constexpr const char* kEvalHelp = R"(usage: kestrel-cli eval SHOW --frame N [--profile FILE]

Goes to frame N and prints, as JSON, the stage camera and the state of the scene there and of
each of its elements.
)";

// Parses a show verb's arguments and checks its number of files; false means the verb is done.
bool ParseShowVerb(const std::vector<std::string>& args, const char* verb, const char* help,
                   size_t operands, const std::vector<std::string>& options,
                   const std::vector<std::string>& switches, Arguments& arguments, int& exitCode) {
    if (!ParseVerb(verb, help, args, options, switches, arguments, exitCode))
        return false;
    // On a wrong count, exitCode carries Fail's result, so callers return it just as they return a
    // help or parse exit.
    if (arguments.Operands().size() != operands) {
        exitCode = Fail(std::string(verb) + ": wrong number of files; see --help");
        return false;
    }
    return true;
}

// Keeps letters, digits, '-' and '_' and turns every other byte into '_', so a label such as "Act
// 1/2" becomes "Act_1_2".
std::string SafeFileName(const std::string& text) {
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return name;
}

// A set file the .shw will name: where it goes, and whether the scene's path moves there.
struct PlacedSet {
    Element* scene;
    // An absolute path in OUT's folder where the set will be written.
    std::filesystem::path target;
    // True when the scene's stored path was changed to target; only these scenes are reported on
    // stderr after the commit.
    bool moved;
};

// Points every scene that has a set at a .set file in the output's folder, so that the .shw
// names no set outside it. A set read whole from that very file stays as it is, under the path
// the show stores; no other set is written over a file the show was read from.
std::vector<PlacedSet> PlaceSetFiles(CliShow& show, const std::filesystem::path& out) {
    CDoc& doc = show.Doc();
    const std::filesystem::path folder = std::filesystem::absolute(out).parent_path();
    std::vector<PlacedSet> placed;
    std::set<std::filesystem::path> taken;
    for (int i = 0; i < doc.SceneCount(); ++i) {
        Element& scene = *doc.Scene(i);
        Set* set = scene.GetSet();
        // Scenes with no set are skipped, and so is a set with no panels that has no file path, so
        // an empty unnamed set gets no file.
        if (!set || (set->Panels.empty() && scene.FilePath().empty()))
            continue;
        // A set keeps its own file name in the new folder; only an unnamed set gets a made-up
        // name. For example, OUT "show.shw" and scene label "Scene 1" give "show-Scene_1.set".
        std::string name = FileName(scene.FilePath());
        if (name.empty())
            name = out.stem().string() + "-" + SafeFileName(scene.Label()) + ".set";
        std::filesystem::path target = (folder / name).lexically_normal();
        // This set is not added to placed, so its file is neither rewritten nor reported.
        if (show.SetFileOf(scene) == target) {
            taken.insert(target);
            continue;
        }
        // Counts up from 2 until the name is free: if "a.set" is taken, the name becomes
        // "a-2.set", then "a-3.set", and so on.
        for (int n = 2; taken.count(target) || show.IsInput(target); ++n)
            target = folder / (std::filesystem::path(name).stem().string() + "-" +
                               std::to_string(n) + ".set");
        taken.insert(target);
        // A scene with no path always counts as moved; otherwise its absolute, normalised path is
        // compared with target.
        const bool moved = scene.FilePath().empty() ||
                           std::filesystem::absolute(scene.FilePath()).lexically_normal() != target;
        if (moved)
            scene.SetFilePath(target.string());
        placed.push_back({&scene, target, moved});
    }
    return placed;
}

// Writes the show in the format of `out`'s type; JSON goes out as it is made.
bool WriteShow(const CDoc& doc, ShowFileType type, std::ostream& out) {
    if (type == ShowFileType::Json)
        WriteShowJson(doc, out);
    else
        out << EncodeShowFile(doc.GetRoot(), doc.Captions);
    // The stream state after writing is the result, so a failed write on either branch returns
    // false.
    return static_cast<bool>(out);
}

// Writes the show and, for a .shw, its sets: all of them or, on any failure, none.
bool WriteConverted(CliShow& show, const std::filesystem::path& out, ShowFileType type) {
    CDoc& doc = show.Doc();
    AtomicFiles files;
    std::string error;
    std::vector<PlacedSet> placed;
    // JSON output carries the sets inline, so only a .shw needs set files placed and staged.
    if (type == ShowFileType::Shw) {
        // PlaceSetFiles repoints scene paths in the document before the length check, because
        // those new paths are what the .shw will store.
        placed = PlaceSetFiles(show, out);
        // Only the first over-long path is named; nothing has been staged yet, so returning here
        // leaves every file as it was.
        if (const auto tooLong = PathsTooLongForShowFile(doc); !tooLong.empty()) {
            Fail(out.string() +
                 ": path longer than a show file can hold (128 bytes): " + tooLong.front());
            return false;
        }
        for (const PlacedSet& each : placed) {
            // Each set is encoded, then decoded back before it is staged; only a failed decode
            // that also reports damage stops the convert.
            const std::string bytes = EncodeSetFile(*each.scene->GetSet());
            std::vector<Panel> readBack;
            std::string damage;
            if (!DecodeSetFile(bytes, readBack, damage) && !damage.empty()) {
                Fail(each.target.string() + ": cannot be written as a set file: " + damage);
                return false;
            }
            if (!files.Add(each.target, bytes, error)) {
                Fail(each.target.string() + ": Couldn't write SET file (" + error + ")");
                return false;
            }
        }
    }
    // The show is staged after all its sets, with its scene paths already repointed by
    // PlaceSetFiles.
    if (!files.Add(
            out, [&](std::ostream& stream) { return WriteShow(doc, type, stream); }, error)) {
        Fail(out.string() + ": Couldn't write file (" + error + ")");
        return false;
    }
    // Only Commit puts the staged files in place; any failure before it leaves every output
    // untouched.
    if (!files.Commit(error)) {
        Fail("Couldn't write file (" + error + ")");
        return false;
    }
    // Reported only after the commit, so stderr never names a set file that was not written.
    for (const PlacedSet& each : placed)
        if (each.moved)
            ToStderr(each.scene->Label() + ": set written to " + each.target.string());
    return true;
}

// Writes a verb's whole output to stdout; a failed write fails the verb.
int PrintWhole(const std::string& text, const char* verb) {
    // The flush makes any stream error appear in std::cout's state before that state is tested.
    std::cout << text << std::flush;
    return std::cout ? 0 : Fail(std::string(verb) + ": couldn't write to stdout");
}

} // namespace

int RunDump(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseShowVerb(args, "dump", kDumpHelp, 1, {}, {}, arguments, exitCode))
        return exitCode;
    CliShow show(ProfilePath(arguments));
    if (!show.Load(arguments.Operands()[0]))
        return 1;
    // Here the JSON goes straight to std::cout as it is made, so a write error is noticed only
    // after the flush.
    WriteShowJson(show.Doc(), std::cout);
    std::cout.flush();
    return std::cout ? 0 : Fail("dump: couldn't write to stdout");
}

int RunConvert(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseShowVerb(args, "convert", kConvertHelp, 2, {}, {"salvage"}, arguments, exitCode))
        return exitCode;
    const std::string& out = arguments.Operands()[1];
    const ShowFileType type = ShowFileTypeOf(out);
    if (type == ShowFileType::Unknown)
        return Fail(out + ": not a show file type (expected .shw or .json)");
    CliShow show(ProfilePath(arguments));
    // --salvage is passed as Load's second argument; without it, a damaged file makes Load fail.
    if (!show.Load(arguments.Operands()[0], arguments.Has("salvage")))
        return 1;
    return WriteConverted(show, out, type) ? 0 : 1;
}

int RunEval(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseShowVerb(args, "eval", kEvalHelp, 1, {"frame"}, {}, arguments, exitCode))
        return exitCode;
    // A missing --frame and a value that is not a number both become nullopt, so one message
    // covers both.
    const auto frame = arguments.Has("frame") ? ParseInt(*arguments.Value("frame")) : std::nullopt;
    if (!frame)
        return Fail("eval: --frame needs a whole frame number");
    CliShow show(ProfilePath(arguments));
    if (!show.Load(arguments.Operands()[0]))
        return 1;
    // MoveTo sets the document's current frame, and WriteFrameStatesJson then reads the states
    // from the document.
    show.Doc().MoveTo(*frame, false);
    // The JSON is built whole as a string first, so PrintWhole writes it in one go and checks the
    // stream once.
    return PrintWhole(WriteFrameStatesJson(show.Doc()), "eval");
}

#include "cli/arguments.h"
#include "cli/cli_show.h"
#include "cli/verbs.h"

#include "model/doc.h"
#include "model/show_files.h"
#include "model/show_json.h"
#include "model/text.h"

#include <iostream>
#include <memory>
#include <set>

namespace {

constexpr const char* kDumpHelp = R"(usage: kestrel-cli dump SHOW [--profile FILE]

Prints the show (.shw or .json) as JSON on stdout, with each scene's set inline.
)";

constexpr const char* kConvertHelp = R"(usage: kestrel-cli convert IN OUT [--profile FILE]

Reads the show IN and writes it to OUT, each in the format its extension names (.shw or .json).
A .shw keeps each scene's set in a .set file of its own: these are written into OUT's folder,
under the set's own file name (or OUT's name and the scene's label when it has none), and the
show points to them. Files are replaced only once they are completely written.
)";

constexpr const char* kEvalHelp = R"(usage: kestrel-cli eval SHOW --frame N [--profile FILE]

Goes to frame N and prints, as JSON, the stage camera and the state of the scene there and of
each of its elements.
)";

// Parses a show verb's arguments and checks its number of files; false means the verb is done.
bool ParseShowVerb(const std::vector<std::string>& args, const char* verb, const char* help,
                   size_t operands, const std::vector<std::string>& options, Arguments& arguments,
                   int& exitCode) {
    if (!ParseVerb(verb, help, args, options, {}, arguments, exitCode))
        return false;
    if (arguments.Operands().size() != operands) {
        exitCode = Fail(std::string(verb) + ": wrong number of files; see --help");
        return false;
    }
    return true;
}

std::string SafeFileName(const std::string& text) {
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return name;
}

// Points every scene that has a set at a .set file in the output's folder, so that the .shw
// writes no file outside it; says so for each scene whose set file moves.
void PlaceSetFiles(CDoc& doc, const std::filesystem::path& out) {
    const std::filesystem::path folder = std::filesystem::absolute(out).parent_path();
    std::set<std::string> taken;
    for (int i = 0; i < doc.SceneCount(); ++i) {
        Element& scene = *doc.Scene(i);
        Set* set = scene.GetSet();
        if (!set || (set->Panels.empty() && scene.FilePath().empty()))
            continue;
        std::string name = FileName(scene.FilePath());
        if (name.empty())
            name = out.stem().string() + "-" + SafeFileName(scene.Label()) + ".set";
        std::filesystem::path target = folder / name;
        for (int n = 2; taken.count(target.string()); ++n)
            target = folder / (std::filesystem::path(name).stem().string() + "-" +
                               std::to_string(n) + ".set");
        taken.insert(target.string());
        if (scene.FilePath().empty() ||
            std::filesystem::absolute(scene.FilePath()).lexically_normal() !=
                target.lexically_normal()) {
            ToStderr(scene.Label() + ": set written to " + target.string());
            scene.SetFilePath(target.string());
        }
        set->Modified = true;
    }
}

bool WriteSets(CDoc& doc, const std::string& out) {
    PlaceSetFiles(doc, out);
    if (const auto tooLong = PathsTooLongForShowFile(doc); !tooLong.empty()) {
        Fail(out + ": path longer than a show file can hold (128 bytes): " + tooLong.front());
        return false;
    }
    doc.WriteChangedSets();
    for (int i = 0; i < doc.SceneCount(); ++i)
        if (const Set* set = doc.Scene(i)->GetSet(); set && set->Modified) {
            Fail(doc.Scene(i)->FilePath() + ": Couldn't write SET file");
            return false;
        }
    return true;
}

} // namespace

int RunDump(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseShowVerb(args, "dump", kDumpHelp, 1, {}, arguments, exitCode))
        return exitCode;
    CliShow show(ProfilePath(arguments));
    if (!show.Load(arguments.Operands()[0]))
        return 1;
    WriteShowJson(show.Doc(), std::cout);
    return 0;
}

int RunConvert(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseShowVerb(args, "convert", kConvertHelp, 2, {}, arguments, exitCode))
        return exitCode;
    const std::string& out = arguments.Operands()[1];
    const ShowFileType type = ShowFileTypeOf(out);
    if (type == ShowFileType::Unknown)
        return Fail(out + ": not a show file type (expected .shw or .json)");
    CliShow show(ProfilePath(arguments));
    if (!show.Load(arguments.Operands()[0]))
        return 1;
    if (type == ShowFileType::Shw && !WriteSets(show.Doc(), out))
        return 1;
    std::string error;
    if (!SaveShowFile(out, show.Doc(), error))
        return Fail(out + ": " + error);
    return 0;
}

int RunEval(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseShowVerb(args, "eval", kEvalHelp, 1, {"frame"}, arguments, exitCode))
        return exitCode;
    const auto frame = arguments.Has("frame") ? ParseInt(*arguments.Value("frame")) : std::nullopt;
    if (!frame)
        return Fail("eval: --frame needs a whole frame number");
    CliShow show(ProfilePath(arguments));
    if (!show.Load(arguments.Operands()[0]))
        return 1;
    show.Doc().CurrentFrame = *frame;
    show.Doc().GoToFrame(*frame, false);
    std::cout << WriteFrameStatesJson(show.Doc());
    return 0;
}

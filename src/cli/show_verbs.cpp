#include "cli/arguments.h"
#include "cli/verbs.h"

#include "model/doc.h"
#include "model/show_files.h"
#include "model/show_json.h"
#include "platform/profile_store.h"

#include <iostream>
#include <memory>

namespace {

constexpr const char* kDumpHelp = R"(usage: kestrel-cli dump SHOW [--profile FILE]

Prints the show as JSON on stdout.
)";

constexpr const char* kConvertHelp = R"(usage: kestrel-cli convert IN OUT [--profile FILE]

Reads the show IN and writes it to OUT, each in the format its extension names (.json).
OUT is replaced only once it is completely written.
)";

constexpr const char* kEvalHelp = R"(usage: kestrel-cli eval SHOW --frame N [--profile FILE]

Goes to frame N and prints, as JSON, the stage camera and the state of the scene there and of
each of its elements.
)";

// A document with the settings of the chosen profile and one show loaded into it.
struct OpenShow {
    std::unique_ptr<ProfileStore> profile;
    std::unique_ptr<CDoc> doc;
};

std::filesystem::path ProfilePath(const Arguments& arguments) {
    if (auto named = arguments.Value("profile"))
        return *named;
    return ProfileStore::DefaultPath();
}

bool Open(const Arguments& arguments, const std::string& path, OpenShow& show) {
    show.profile = std::make_unique<ProfileStore>(ProfilePath(arguments));
    show.doc = std::make_unique<CDoc>(*show.profile);
    std::string error;
    if (!LoadShowFile(path, *show.doc, error)) {
        Fail(path + ": " + error);
        return false;
    }
    return true;
}

// Parses a show verb's arguments; false means the verb is finished with `exitCode`.
bool ParseShowVerb(const std::vector<std::string>& args, const char* verb, const char* help,
                   size_t operands, const std::vector<std::string>& options, Arguments& arguments,
                   int& exitCode) {
    std::vector<std::string> allOptions = options;
    allOptions.push_back("profile");
    std::string error;
    if (!arguments.Parse(args, allOptions, {"help"}, error)) {
        exitCode = Fail(std::string(verb) + ": " + error);
        return false;
    }
    if (arguments.Has("help")) {
        std::cout << help;
        exitCode = 0;
        return false;
    }
    if (arguments.Operands().size() != operands) {
        exitCode = Fail(std::string(verb) + ": wrong number of files; see --help");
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
    OpenShow show;
    if (!Open(arguments, arguments.Operands()[0], show))
        return 1;
    std::cout << WriteShowJson(*show.doc);
    return 0;
}

int RunConvert(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseShowVerb(args, "convert", kConvertHelp, 2, {}, arguments, exitCode))
        return exitCode;
    const std::string& out = arguments.Operands()[1];
    if (ShowFileTypeOf(out) == ShowFileType::Unknown)
        return Fail(out + ": not a show file type (expected .json)");
    OpenShow show;
    if (!Open(arguments, arguments.Operands()[0], show))
        return 1;
    std::string error;
    if (!SaveShowFile(out, *show.doc, error))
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
    OpenShow show;
    if (!Open(arguments, arguments.Operands()[0], show))
        return 1;
    show.doc->CurrentFrame = *frame;
    show.doc->GoToFrame(*frame, false);
    std::cout << WriteFrameStatesJson(*show.doc);
    return 0;
}

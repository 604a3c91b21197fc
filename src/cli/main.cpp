/*
 * Entry point of kestrel-cli: looks the first argument up as a verb name and runs that verb's
 * function with the rest of the arguments. It also holds Fail, the one-line error helper every
 * verb returns through. Exit codes are 2 when no verb is given, 0 for help, and 1 for an unknown
 * verb, a failed verb or an escaping exception; otherwise the code is whatever the verb returns.
 * Exceptions a verb throws are turned into a single stderr line that names the verb.
 */
#include "cli/verbs.h"

#include "platform/atomic_file.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// The usage goes to stderr with exit 2 when no verb is given, and to stdout with exit 0 when help
// is asked for.
constexpr const char* kUsage = R"(usage: kestrel-cli VERB [ARGS...]

Verbs:
  timecode   convert between frame numbers and timecode text
  dump       print a show as JSON
  convert    convert a show between file formats
  eval       print every element's state at a frame
  texture    prepare a picture as an actor's or a panel's texture
  render     the monitor's picture of a frame, as PNG
  plan       the stage plan of a frame, as PNG
  movie      a range of the show as an AVI movie or Targa sequence, or as a VRML or glTF scene
  batch      each of a list of shows as an AVI movie (and a reverse one), with an edit log
  timeline   the timeline of a show at a frame, as PNG
  vtr        ask a tape deck on a serial port for its status or timecode, stop it, or start an
             insert edit
  script     convert a script between RTF and plain text
  storyboard the show's storyboard as a PDF
  parts      list every file a show uses
  screenplay a show from a Fountain or Final Draft screenplay
  shots      the show's shot list, one row a scene, as CSV for a spreadsheet

"kestrel-cli VERB --help" describes a verb. Every verb takes --profile FILE to choose the
settings file (or the KESTREL_PROFILE variable).
)";

} // namespace

// Verbs write "return Fail(...)", so one call both reports the message and yields exit code 1.
int Fail(const std::string& message) {
    std::cerr << "kestrel-cli: " << message << "\n";
    return 1;
}

int main(int argc, char** argv) {
    // Lookup is by exact, case-sensitive name. An entry the map lacks is reported as unknown, even
    // if kUsage lists it.
    std::map<std::string, int (*)(const std::vector<std::string>&)> verbs{
        {"timecode", RunTimecode}, {"dump", RunDump},         {"convert", RunConvert},
        {"eval", RunEval},         {"texture", RunTexture},   {"render", RunRender},
        {"plan", RunPlan},         {"timeline", RunTimeline}, {"movie", RunMovie},
        {"batch", RunBatch},       {"vtr", RunVtr},           {"script", RunScript}};
    // These four names are not among the initial entries, so each emplace adds a new verb.
    verbs.emplace("storyboard", RunStoryboard);
    verbs.emplace("parts", RunParts);
    verbs.emplace("screenplay", RunScreenplay);
    verbs.emplace("shots", RunShots);
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    // Only argv[1] is checked for help here. "kestrel-cli movie --help" reaches the verb, which
    // prints its own help.
    const std::string verb = argv[1];
    if (verb == "--help" || verb == "-h" || verb == "help") {
        std::cout << kUsage;
        return 0;
    }
    RemoveTemporariesOnInterrupt();
    const auto found = verbs.find(verb);
    if (found == verbs.end())
        return Fail("unknown verb \"" + verb + "\"; see kestrel-cli --help");
    // A verb that runs out of memory (or meets any other exception) has written nothing: its
    // outputs land only at the end, whole. Say so in a line that needs no memory of its own.
    try {
        // The vector drops the program and verb names: "kestrel-cli plan a.show -o p.png" passes
        // {"a.show", "-o", "p.png"}.
        return found->second(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const std::bad_alloc&) {
        // Plain fputs calls on literals and argv build no std::string, so this report allocates
        // nothing while memory is exhausted.
        std::fputs("kestrel-cli: ", stderr);
        std::fputs(argv[1], stderr);
        std::fputs(": not enough memory\n", stderr);
    } catch (const std::exception& failure) {
        // The result reads as "kestrel-cli: VERB: " followed by the exception's what() text.
        std::fputs("kestrel-cli: ", stderr);
        std::fputs(argv[1], stderr);
        std::fputs(": ", stderr);
        std::fputs(failure.what(), stderr);
        std::fputs("\n", stderr);
    }
    // Both catch paths fall through to this line, so any escaping exception exits with 1.
    return 1;
}

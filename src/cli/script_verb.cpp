/*
 * Runs the script verb: ReadScriptFile reads one script file into a document, and WriteScriptFile
 * writes that document out, each choosing rich or plain text from its own path. The read finishes
 * before the write begins, so a script that cannot be read leaves OUT untouched.
 */
#include "cli/arguments.h"
#include "cli/verbs.h"

#include "script/script_file.h"

namespace {

constexpr const char* kHelp = R"(usage: kestrel-cli script IN -o OUT [--profile FILE]

Converts a script between rich text and plain text, each by its file's extension: .rtf (in any
case) is RTF, any other is plain UTF-8 text. The script is read and written as the program's
script window reads and writes it. A plain-text script that is not valid UTF-8 is read as
Windows-1252; lines may end with CR LF or LF. A damaged RTF file is refused with the byte where
it broke, and so is a script of more than 131072 characters; OUT is then left as it was.
)";

} // namespace

int RunScript(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseVerb("script", kHelp, args, {"o"}, {}, arguments, exitCode))
        return exitCode;
    if (arguments.Operands().size() != 1 || !arguments.Has("o"))
        return Fail("script: give one script and -o OUT; see --help");
    const std::string in = arguments.Operands()[0];
    const std::string out = *arguments.Value("o");
    std::string error;
    // When ReadScriptFile returns nothing, error holds the reason; the message joins the path and
    // the error with only a space between them.
    const auto document = ReadScriptFile(in, error);
    if (!document)
        return Fail("script: " + in + " " + error);
    if (!WriteScriptFile(out, *document, error))
        return Fail("script: " + out + " cannot be written: " + error);
    return 0;
}

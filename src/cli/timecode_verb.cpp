/*
 * Implements the timecode verb, which turns a frame number into timecode text or timecode text
 * into a frame number at a given rate. ParseVerb splits the arguments, and ParseRate brings the
 * rate to hundredths of a frame per second. Exactly one of --format or --parse must then be given.
 * For --format, FormatTimecode prints the frame. For --parse, the text's field count is checked
 * before ParseTimecode reads it against the --old base.
 */
#include "cli/arguments.h"
#include "cli/verbs.h"

#include "model/timecode.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

constexpr const char* kHelp =
    R"(usage: kestrel-cli timecode --rate R (--format N [--short] | --parse TEXT [--old N])

Converts between frame numbers and timecode text at a frame rate. At 29.97 the labels are
SMPTE drop-frame labels; hours run 00-23.
  --rate R       frames per second (24, 25, 29.97, 30) or the stored form x 100 (2400, 2500,
                 2997, 3000); values of 100 and above are taken as the stored form
  --format N     print frame N as hh:mm:ss:ff (mm:ss:ff with --short)
  --parse TEXT   print the frame number that TEXT gives: up to four fields of one or two
                 digits, hh:mm:ss:ff read from the right; a leading + or - counts from --old
  --old N        the value that + and - count from (default 0)
)";

// The rate as the program keeps it: frames per second x 100.
bool ParseRate(const std::string& text, int& rate) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Rejects empty text, trailing characters after the number, NaN or infinity, zero or less, and
    // anything above 1e6. The upper bound keeps the stored value inside an int.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0 || value > 1e6)
        return false;
    rate = static_cast<int>(value < 100 ? value * 100 + 0.5 : value);
    return rate >= 1;
}

} // namespace

int RunTimecode(const std::vector<std::string>& args) {
    Arguments arguments;
    int exitCode = 0;
    if (!ParseVerb("timecode", kHelp, args, {"rate", "format", "parse", "old"}, {"short"},
                   arguments, exitCode))
        return exitCode;
    int rate = 0;
    if (!arguments.Has("rate") || !ParseRate(*arguments.Value("rate"), rate))
        return Fail("timecode: --rate needs a frame rate, such as 30 or 2997");
    // The two are equal when both options or neither are given. Both cases are refused.
    if (arguments.Has("format") == arguments.Has("parse"))
        return Fail("timecode: give one of --format N or --parse TEXT");
    if (arguments.Has("format")) {
        const auto frames = ParseInt(*arguments.Value("format"));
        if (!frames)
            return Fail("timecode: --format needs a whole frame number");
        std::cout << FormatTimecode(*frames, rate, arguments.Has("short")) << "\n";
        return 0;
    }
    int old = 0;
    if (arguments.Has("old")) {
        const auto value = ParseInt(*arguments.Value("old"));
        if (!value)
            return Fail("timecode: --old needs a whole frame number");
        old = *value;
    }
    const std::string text = *arguments.Value("parse");
    // The field count is checked here because ParseTimecode itself accepts any text.
    const int fields = TimecodeFieldCount(text);
    // The program's own prompts take any text; a script is told when its text is no timecode.
    if (fields == 0)
        return Fail("timecode: --parse \"" + text + "\" has no digits");
    if (fields > 4)
        return Fail("timecode: --parse \"" + text + "\" has " + std::to_string(fields) +
                    " fields; a timecode has at most four (hh:mm:ss:ff)");
    // A leading + or - in the text is counted from old, which defaults to 0.
    std::cout << ParseTimecode(old, text, rate) << "\n";
    return 0;
}

/*
 * Splits a verb's command line into named values and operands, and provides helpers that parse
 * integers and "X,Y" pairs and pick the profile path.
 */
#include "cli/arguments.h"

#include "cli/verbs.h"
#include "platform/profile_store.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>

bool Arguments::Parse(const std::vector<std::string>& args, const std::vector<std::string>& options,
                      const std::vector<std::string>& switches, std::string& error) {
    auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--" alone and "-5" are operands: a long option needs a name after the dashes, and a
        // short one needs a letter.
        const bool longOption = arg.size() > 2 && arg.rfind("--", 0) == 0;
        const bool shortOption = arg.size() == 2 && arg[0] == '-' && std::isalpha(arg[1]);
        if (!longOption && !shortOption) {
            operands_.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(longOption ? 2 : 1);
        // A switch is stored with an empty value so that Has sees it. A name listed both as a
        // switch and as an option counts as a switch, and a repeated option keeps its last value.
        if (listed(switches, name)) {
            values_[name] = "";
        } else if (listed(options, name)) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            // The value is the next argument whatever it looks like, so "--log --reverse" stores
            // "--reverse" as the log.
            values_[name] = args[++i];
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

std::optional<std::string> Arguments::Value(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::optional<int> ParseInt(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    // errno is cleared first because strtoll sets it only on overflow; "12x" fails on the end
    // check and "3000000000" on the int range.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

bool ParseVerb(const char* verb, const char* help, const std::vector<std::string>& args,
               std::vector<std::string> options, std::vector<std::string> switches,
               Arguments& arguments, int& exitCode) {
    // Every verb thus takes --profile and --help besides its own names; --help prints the help and
    // ends with exit code 0 even though the parse succeeded.
    options.push_back("profile");
    switches.push_back("help");
    std::string error;
    if (!arguments.Parse(args, options, switches, error)) {
        exitCode = Fail(std::string(verb) + ": " + error);
        return false;
    }
    if (arguments.Has("help")) {
        std::cout << help;
        exitCode = 0;
        return false;
    }
    return true;
}

std::string ProfilePath(const Arguments& arguments) {
    return arguments.Value("profile").value_or(ProfileStore::DefaultPath().string());
}

std::optional<std::pair<int, int>> ParseScroll(const std::string& text) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    // Both halves must parse whole: "10,20" gives (10, 20), while "10,20,30" and "-1,5" give
    // nothing.
    const auto x = ParseInt(text.substr(0, comma)), y = ParseInt(text.substr(comma + 1));
    if (!x || !y || *x < 0 || *y < 0)
        return std::nullopt;
    return std::pair{*x, *y};
}

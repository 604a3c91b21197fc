#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A verb's command line: "--name value" (or "-n value") options, "--flag" switches and plain
// operands.
class Arguments {
public:
    // `switches` names the options that take no value. False, with `error` set, on an unknown
    // option or a missing value.
    bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& options,
               const std::vector<std::string>& switches, std::string& error);

    bool Has(const std::string& name) const { return values_.count(name) > 0; }
    std::optional<std::string> Value(const std::string& name) const;
    const std::vector<std::string>& Operands() const { return operands_; }

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> operands_;
};

// Parses a verb's arguments with its options and switches, "--profile FILE" and "--help" among
// them; false means the verb is done with `exitCode` (its help printed, or a one-line error).
bool ParseVerb(const char* verb, const char* help, const std::vector<std::string>& args,
               std::vector<std::string> options, std::vector<std::string> switches,
               Arguments& arguments, int& exitCode);

// The settings file a verb was given, or the usual one.
std::string ProfilePath(const Arguments& arguments);

// "X,Y": two whole numbers, neither below 0 (a scroll position), or nothing.
std::optional<std::pair<int, int>> ParseScroll(const std::string& text);

// A whole decimal int32, or nothing.
std::optional<int> ParseInt(const std::string& text);

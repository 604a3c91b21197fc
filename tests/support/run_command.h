/*
 * Defines the result of a finished child process and RunCommand. RunCommand quotes every word for
 * the shell popen uses, sends standard error to a file in a temporary folder, and reads standard
 * output through the pipe.
 */
#pragma once

#include "support/temp_dir.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program with arguments (no shell interpretation of them) and collects its output.
inline CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args) {
    // Single-quotes a word and writes each ' inside it as '\'', so the shell sees the text exactly
    // as given.
    auto quote = [](const std::string& text) {
        std::string quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    };
    TempDir dir;
    std::string command = quote(program);
    for (const auto& arg : args)
        command += " " + quote(arg);
    command += " 2>" + quote((dir / "err").string()) + " </dev/null";
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, got);
    const int status = pclose(pipe);
    // A child ended by a signal gives -1, the same as a failed popen.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadText(dir / "err");
    return result;
}

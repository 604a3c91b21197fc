/*
 * Helpers shared by the kestrel-cli tests. Cli runs the built program with the given arguments and
 * returns its exit code and output. TwoKeyShow builds a minimal one-scene show as JSON text.
 * LineCount and FolderContents let a test check that an error is one line and that a failed
 * command changed no file. CliTest gives each test a fresh temporary folder and a settings path
 * inside it.
 */
#pragma once

#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

inline CommandResult Cli(const std::vector<std::string>& args) {
    return RunCommand(KESTREL_CLI, args);
}

// One scene with an actor keyed 0 -> 100 on East/West over 100 frames, Linear.
inline std::string TwoKeyShow(bool straight) {
    nlohmann::json actor = {
        {"kind", "Actor"},
        {"label", "ball"},
        {"start", 0},
        {"end", 300},
        {"speedUp", 3},
        {"straightPath", straight},
        {"keys",
         {{{"frame", 0}, {"channels", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
          {{"frame", 100}, {"channels", {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}}}};
    nlohmann::json scene = {
        {"kind", "Scene"}, {"label", "SCENE 1"}, {"end", 300}, {"children", {actor}}};
    return nlohmann::json{{"format", "kestrel-show"}, {"version", 1}, {"scenes", {scene}}}.dump();
}

inline int LineCount(const std::string& text) {
    // Counts newline characters only, so a message ending in one newline counts 1 and text with
    // none counts 0.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The names in a folder with each file's bytes, to compare a folder before and after.
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        contents[entry.path().filename().string()] =
            entry.is_directory() ? "<folder>" : ReadText(entry.path());
    return contents;
}

class CliTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so it is initialised once the folder exists. The file itself is not
    // created here.
    std::string profile = (dir / "kestrel.ini").string();
};

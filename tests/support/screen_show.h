#pragma once

#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <string>

// What a test of the real program on an X screen starts from: a show file made from JSON by
// kestrel-cli convert, and a settings file that puts the window at the screen's corner (there is
// no window manager to place it) with a 700 x 600 stage and a second of frames per 60 timeline
// pixels. A failed run leaves its folder, pictures and all, under the test's temporary folder.
class ScreenShowTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path show = dir / "show.shw";
    std::filesystem::path profile = dir / "kestrel.ini";
    std::filesystem::path cliProfile = dir / "cli.ini";

    void MakeShow(const nlohmann::json& json) {
        WriteText(dir / "show.json", json.dump());
        const auto made =
            RunCommand(KESTREL_CLI, {"convert", (dir / "show.json").string(), show.string(),
                                     "--profile", cliProfile.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        WriteText(profile, "[Window]\nLeft=0\nTop=0\nRight=1279\nBottom=899\n"
                           "Stage Width=700\nStage Height=600\n[Timeline]\nScale=30\n");
    }

    // Where a failed run's folder is kept: a name of the test's own.
    virtual std::string KeptName() const = 0;

    void TearDown() override {
        if (!HasFailure())
            return;
        const auto kept = std::filesystem::path(::testing::TempDir()) / KeptName();
        std::filesystem::remove_all(kept);
        std::filesystem::copy(dir.Path(), kept);
        std::cerr << "pictures kept in " << kept << "\n";
    }
};

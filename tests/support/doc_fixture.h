#pragma once

#include "model/doc.h"
#include "platform/profile_store.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

// A document with its own settings file in a fresh folder and a scripted person at the desk.
class DocFixture : public ::testing::Test {
protected:
    TempDir dir;
    ProfileStore profile{dir / "kestrel.ini"};
    ScriptedPrompter prompter;
    CDoc doc{profile, prompter};

    std::string PathIn(const std::string& name) const { return (dir / name).string(); }
};

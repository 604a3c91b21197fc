// The text of the scene exchange with a scheduling program, both ways.

#include "script/scene_exchange.h"

#include "model/element.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

// The frame rate value handed to import and export; at it, a LENGTH of 00:00:10:00 and 300 frames
// stand for each other, as the cases below show.
constexpr int32_t k30Fps = 3000;

// ExchangeValue returns the text after the first occurrence of key up to the next CR LF, and
// nothing when no CR LF follows or when the key, whose case must match, is absent.
TEST(SceneExchange, ValuesRunToTheirLineEnd) {
    const std::string text = "PATH=C:\\SHOWS\r\nNAME=Kitchen\r\nNAME=Second\r\nSCENE=12\r\nDESC=x";
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"PATH=", "C:\\SHOWS"},  {"NAME=", "Kitchen"},     // the first occurrence
        {"SCENE=", "12"},        {"DESC=", std::nullopt},  // no CR LF after it
        {"FILE=", std::nullopt}, {"scene=", std::nullopt}, // case counts
    };
    for (const auto& [key, value] : cases)
        EXPECT_EQ(ExchangeValue(text, key), value) << key;
    EXPECT_EQ(ExchangeValue("NAME=Kitchen\n", "NAME="), std::nullopt) << "LF alone ends nothing";
}

// label and endFrame are what the scene holds after the import; it starts as "Old", frames 300 to
// 450.
struct ImportCase {
    const char* name;
    std::string text;
    std::string label;
    int32_t endFrame;
};

class SceneImportTest : public ::testing::TestWithParam<ImportCase> {};

TEST_P(SceneImportTest, NamesTheSceneAndSetsItsLength) {
    Element scene;
    scene.SetLabel("Old");
    scene.StartFrame = 300;
    scene.EndFrame = 450;
    ApplySceneImport(scene, ParseSceneImport(GetParam().text), k30Fps);
    EXPECT_EQ(scene.Label(), GetParam().label);
    // No import case moves the start frame.
    EXPECT_EQ(scene.StartFrame, 300);
    EXPECT_EQ(scene.EndFrame, GetParam().endFrame);
}

// Traced: SCENE and NAME join as "12 Kitchen" and replace the label, in any order; a NAME with no
// CR LF is lost, leaving "12"; NAME alone is added to the old label. A timecode LENGTH is ten
// seconds, 300 frames, counted from the start: 300 + 300 = 600; a bare number is frames from the
// start, 300 + 90 = 390; a leading + adds to the current end, 450 + 30 = 480.
INSTANTIATE_TEST_SUITE_P(
    Texts, SceneImportTest,
    ::testing::Values(ImportCase{"SceneNameLength",
                                 "SCENE=12\r\nNAME=Kitchen\r\nLENGTH=00:00:10:00\r\n", "12 Kitchen",
                                 600},
                      ImportCase{"AnyOrder", "LENGTH=00:00:10:00\r\nNAME=Kitchen\r\nSCENE=12\r\n",
                                 "12 Kitchen", 600},
                      ImportCase{"NameWithoutLineEnd", "SCENE=12\r\nNAME=Kitchen", "12", 450},
                      ImportCase{"NameOnlyIsAdded", "NAME=Kitchen\r\n", "Old Kitchen", 450},
                      ImportCase{"LengthInFrames", "LENGTH=90\r\n", "Old", 390},
                      ImportCase{"LengthAdded", "LENGTH=+30\r\n", "Old", 480},
                      ImportCase{"OtherKeysLeaveTheScene",
                                 "MODE=RETURN\r\nPATH=p\r\nFILE=f\r\nDESC=d\r\nSCRIPT=s.rtf\r\n",
                                 "Old", 450}),
    CaseName());

// Parsing keeps every value as its raw text; LENGTH stays a timecode string here.
TEST(SceneExchange, ImportKeepsEveryKey) {
    const SceneImport import =
        ParseSceneImport("PATH=/shows\r\nFILE=ep1.shw\r\nSCENE=3\r\nNAME=Hall\r\nDESC=The hall\r\n"
                         "SCRIPT=/shows/ep1.rtf\r\nLENGTH=00:01:00:00\r\n");
    EXPECT_EQ(import.Path, "/shows");
    EXPECT_EQ(import.File, "ep1.shw");
    EXPECT_EQ(import.Scene, "3");
    EXPECT_EQ(import.Name, "Hall");
    EXPECT_EQ(import.Description, "The hall");
    EXPECT_EQ(import.Script, "/shows/ep1.rtf");
    EXPECT_EQ(import.Length, "00:01:00:00");
}

struct ExportCase {
    const char* name;
    std::string sceneName;
    std::optional<std::string> script;
    std::string text;
};

class SceneExportTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(SceneExportTest, WritesTheLinesInOrder) {
    const std::optional<std::string> exported =
        GetParam().script ? std::optional(ExportedScriptPath(*GetParam().script)) : std::nullopt;
    // The scene is 300 frames long, which every case below writes as 00:00:10:00.
    EXPECT_EQ(SceneExportText(GetParam().sceneName, 300, k30Fps, "/usr/bin/kestrel", exported),
              GetParam().text);
}

// Lines go out in a fixed order, each ending CR LF: MODE, SCENE only when the name has a scene
// part, NAME even when empty, LENGTH, CALLER, then SCRIPT only when a script path is given.
INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneExportTest,
    ::testing::Values(
        ExportCase{"SceneAndName", "SCENE 12 Kitchen", std::nullopt,
                   "MODE=RETURN\r\nSCENE=12\r\nNAME=Kitchen\r\nLENGTH=00:00:10:00\r\n"
                   "CALLER=/usr/bin/kestrel\r\n"},
        ExportCase{"NameOnly", "Opening", std::nullopt,
                   "MODE=RETURN\r\nNAME=Opening\r\nLENGTH=00:00:10:00\r\n"
                   "CALLER=/usr/bin/kestrel\r\n"},
        ExportCase{"SceneOnly", "SCENE 7", std::nullopt,
                   "MODE=RETURN\r\nSCENE=7\r\nNAME=\r\nLENGTH=00:00:10:00\r\n"
                   "CALLER=/usr/bin/kestrel\r\n"},
        ExportCase{"WithScript", "SCENE 12 Kitchen", "C:\\SHOWS\\EP1.RTF",
                   "MODE=RETURN\r\nSCENE=12\r\nNAME=Kitchen\r\nLENGTH=00:00:10:00\r\n"
                   "CALLER=/usr/bin/kestrel\r\nSCRIPT=C:\\SHOWS\\ExportedScript.rtf\r\n"},
        ExportCase{"LinuxScript", "Opening", "/home/ann/shows/ep1.rtf",
                   "MODE=RETURN\r\nNAME=Opening\r\nLENGTH=00:00:10:00\r\n"
                   "CALLER=/usr/bin/kestrel\r\nSCRIPT=/home/ann/shows/ExportedScript.rtf\r\n"}),
    CaseName());

// "SCENE" must be upper case and may sit anywhere, with text before it dropped; a space after it
// is optional, and a space or tab ends the number; a bare "SCENE" gives an empty scene number
// rather than none.
TEST(SceneExchange, SplitsTheSceneName) {
    const std::vector<std::tuple<std::string, std::optional<std::string>, std::string>> cases = {
        {"SCENE 12 Kitchen", "12", "Kitchen"},
        {"SCENE 7", "7", ""},
        {"Opening", std::nullopt, "Opening"},
        {"SCENE12A Night exterior", "12A", "Night exterior"},
        {"Big SCENE 4", "4", ""},
        {"SCENE 9\tCafé", "9", "Café"},
        {"SCENE", "", ""},
        {"scene 3 lower case", std::nullopt, "scene 3 lower case"},
    };
    for (const auto& [name, scene, rest] : cases) {
        const SceneNameParts parts = SplitSceneName(name);
        EXPECT_EQ(parts.Scene, scene) << name;
        EXPECT_EQ(parts.Name, rest) << name;
    }
}

// The file name is replaced whatever its extension, the directory and its separator style are
// kept, and the check for an exported path matches the name with case.
TEST(SceneExchange, ExportedScriptPaths) {
    EXPECT_EQ(ExportedScriptPath("C:\\SHOWS\\EP1.RTF"), "C:\\SHOWS\\ExportedScript.rtf");
    EXPECT_EQ(ExportedScriptPath("/shows/ep1.txt"), "/shows/ExportedScript.rtf");
    EXPECT_EQ(ExportedScriptPath("ep1.rtf"), "ExportedScript.rtf");
    EXPECT_TRUE(IsExportedScriptPath("/shows/ExportedScript.rtf"));
    EXPECT_FALSE(IsExportedScriptPath("/shows/exportedscript.rtf"));
}

} // namespace

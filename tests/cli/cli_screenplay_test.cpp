// kestrel-cli screenplay: the same show from either form of a screenplay, and input it cannot
// read refused in one line with nothing written.

#include "cli_support.h"

#include "support/screenplay_fixture.h"

#include "support/case_name.h"

namespace {

// Every file under a folder with its bytes, the folder's own path taken out of them.
std::map<std::string, std::string> Tree(const std::filesystem::path& folder) {
    // Putting FOLDER in place of the folder's path lets outputs made in different folders compare
    // byte for byte.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_directory())
            continue;
        std::string bytes = ReadText(entry.path());
        for (size_t at = bytes.find(folder.string()); at != std::string::npos;
             at = bytes.find(folder.string()))
            bytes.replace(at, folder.string().size(), "FOLDER");
        // Keys are paths relative to the folder, such as lighthouse-cards/MARTA.png.
        files[std::filesystem::relative(entry.path(), folder).string()] = bytes;
    }
    return files;
}

class CliScreenplay : public CliTest {
protected:
    // Makes OUT from the screenplay in a folder of its own; the result of the run.
    CommandResult Import(const std::string& folder, const std::string& name, const char* text,
                         const std::string& out) {
        std::filesystem::create_directory(dir / folder);
        WriteText(dir / folder / name, text);
        // The output goes inside the same folder, so everything the command writes can be listed
        // there.
        return Cli({"screenplay", (dir / folder / name).string(), "-o",
                    (dir / folder / out).string(), "--profile", profile});
    }
};

TEST_F(CliScreenplay, FountainAndFinalDraftGiveTheSameShowCardsAndScripts) {
    // Folders whose names are as long, so that the show files' fixed fields compare.
    const CommandResult fountain =
        Import("one", "lighthouse.fountain", kLighthouseFountain, "lighthouse.shw");
    ASSERT_EQ(fountain.exitCode, 0) << fountain.err;
    const CommandResult fdx = Import("two", "lighthouse.fdx", kLighthouseFdx, "lighthouse.shw");
    ASSERT_EQ(fdx.exitCode, 0) << fdx.err;

    auto fromFountain = Tree(dir / "one"), fromFdx = Tree(dir / "two");
    // The two inputs differ, so only generated files are compared.
    fromFountain.erase("lighthouse.fountain");
    fromFdx.erase("lighthouse.fdx");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : fromFountain) {
        names.push_back(name);
        // count is checked first so that operator[] cannot add an empty entry to fromFdx and upset
        // the size check below.
        EXPECT_TRUE(fromFdx.count(name) && fromFdx[name] == bytes) << name << " differs";
    }
    // Map keys sort bytewise: MARTA precedes McCLANE because 'A' is below 'c'.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "lighthouse-cards/MARTA.png", "lighthouse-cards/McCLANE.png",
                         "lighthouse-cards/TOMÁS.png", "lighthouse-scene-2.rtf",
                         "lighthouse-scene-3.rtf", "lighthouse-scene-7A.rtf", "lighthouse.shw"}));
    EXPECT_EQ(fromFdx.size(), names.size());

    const auto dumped = Cli({"dump", (dir / "one/lighthouse.shw").string(), "--profile", profile});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    const nlohmann::json show = nlohmann::json::parse(dumped.out);
    std::vector<std::string> labels;
    for (const auto& scene : show["scenes"])
        labels.push_back(scene["label"].get<std::string>() + " " +
                         std::to_string(scene["end"].get<int>()));
    // Scenes keep the screenplay's order and numbers, 7A first, and each end carries on from the
    // last: 180, 330, 450.
    EXPECT_EQ(labels, (std::vector<std::string>{"SCENE 7A EXT. LIGHTHOUSE - NIGHT 180",
                                                "SCENE 2 INT. LAMP ROOM - CONTINUOUS 330",
                                                "SCENE 3 THE STAIRS 450"}));
    EXPECT_NE(fountain.err.find("kestrel-cli: scene 2 of 3: SCENE 2 INT. LAMP ROOM - CONTINUOUS\n"),
              std::string::npos)
        << fountain.err;
    EXPECT_NE(fountain.err.find("lighthouse.shw: 3 scenes, 3 characters\n"), std::string::npos)
        << fountain.err;
}

TEST_F(CliScreenplay, TheShowCanBeWrittenAsJson) {
    const CommandResult made =
        Import("json", "lighthouse.fountain", kLighthouseFountain, "lighthouse.json");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const auto show = nlohmann::json::parse(ReadText(dir / "json/lighthouse.json"));
    EXPECT_EQ(show["scenes"].size(), 3u);
    EXPECT_EQ(show["captions"].size(), 3u);
}

// One refused input. file and bytes make the input, out holds an earlier show beforehand, and
// problem is matched as a prefix.
struct RefusedCase {
    const char* name;
    const char* file;
    std::string bytes;
    const char* out;
    const char* problem; // what follows "FILE: " on stderr
};

class CliScreenplayRefused : public CliScreenplay,
                             public ::testing::WithParamInterface<RefusedCase> {};

// One line naming the file and the place, and every file as it was: an earlier show at OUT too.
TEST_P(CliScreenplayRefused, SaysWhereInOneLineAndWritesNothing) {
    const RefusedCase& refused = GetParam();
    WriteText(dir / refused.file, refused.bytes);
    WriteText(dir / refused.out, "an earlier show");
    const auto before = FolderContents(dir.Path());
    const CommandResult result = Cli({"screenplay", (dir / refused.file).string(), "-o",
                                      (dir / refused.out).string(), "--profile", profile});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
    // A problem starting with '/' is matched as it stands. Any other is matched after the input's
    // path and ": ".
    const std::string named = refused.problem[0] == '/' ? "" : (dir / refused.file).string() + ": ";
    EXPECT_EQ(result.err.rfind("kestrel-cli: screenplay: " + named + refused.problem, 0), 0u)
        << result.err;
    // The earlier show at OUT must be unchanged and nothing new may appear.
    EXPECT_EQ(FolderContents(dir.Path()), before);
}

// The length is given because the bytes hold zeros, where a plain char* constructor would stop.
const std::string kBinary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06", 26);

INSTANTIATE_TEST_SUITE_P(
    Input, CliScreenplayRefused,
    ::testing::Values(
        RefusedCase{"FinalDraftCutOff", "cut.fdx", std::string(kLighthouseFdx).substr(0, 700),
                    "cut.shw", "line 16, column 60: Premature end of document"},
        RefusedCase{"FinalDraftWithTagsThatDoNotMatch", "tags.fdx",
                    "<FinalDraft>\n<Content>\n<Paragraph Type=\"Action\"><Text>x</Paragraph>\n",
                    "tags.shw", "line 3, column 45: Opening and ending tag mismatch"},
        RefusedCase{"BinaryAsFinalDraft", "picture.fdx", kBinary, "picture.shw",
                    "line 1, column 2: "},
        RefusedCase{"BinaryAsFountain", "picture.fountain", kBinary, "picture.shw",
                    "line 1: not UTF-8 text"},
        RefusedCase{"TextThatIsNoScreenplay", "notes.txt", "Buy milk.\n\nCall Ana.\n", "notes.shw",
                    "no scene heading"}),
    CaseName());

// A .txt output is refused with nothing written, so the folder holds only the screenplay Import
// placed there.
TEST_F(CliScreenplay, AnOutputThatIsNoShowIsRefused) {
    const CommandResult result =
        Import("wrong", "lighthouse.fountain", kLighthouseFountain, "lighthouse.txt");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(LineCount(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("lighthouse.txt: not a show file type"), std::string::npos)
        << result.err;
    EXPECT_EQ(FolderContents(dir / "wrong").size(), 1u);
}

} // namespace

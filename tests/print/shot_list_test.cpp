/*
 * Runs the shots command on a four-scene show and checks the shot list it writes: the exact CSV
 * bytes, the cells as Python's csv module and LibreOffice read them, drop-frame timecodes under a
 * 2997 profile, and failures that leave files untouched. The fixture's builders make the show JSON
 * and FourScenes writes it to four.json. Shots runs the command, and PythonRows and
 * LibreOfficeRows turn the output back into cells, which are compared with the rows from
 * FourSceneRows.
 */
#include "output/output_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

using nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

// Shot lists made by kestrel-cli shots, read back by Python's csv module and by LibreOffice.
class ShotList : public OutputTest {
protected:
    static json Camera(int start, int end, const std::vector<json>& keys) {
        return {{"kind", "Camera"}, {"start", start}, {"end", end}, {"keys", keys}};
    }
    static json Cast(const std::string& kind, const std::string& label, int start, int end) {
        return {{"kind", kind},
                {"label", label},
                {"start", start},
                {"end", end},
                {"keys", json::array({Key(0, Channels(2000, 0, 2000, 100, 100))})}};
    }
    static json Scene(const std::string& label, int start, int end,
                      const std::vector<json>& children) {
        return {{"kind", "Scene"},
                {"label", label},
                {"start", start},
                {"end", end},
                {"children", children}};
    }
    // Four scenes: a static camera with a 40 degree view, a pan at 30 degrees, a dolly with a
    // zoom from 60 to 40 degrees, a pan with a tilt at 20 degrees past a minute; captions in
    // the first and the third.
    std::string FourScenes() {
        // Captions sit at 1, 14, 15 and 18 seconds. At 30 frames a second the first falls in
        // Harbour (frames 0 to 89) and the next two in Dolly In (390 to 539). The textless one at
        // frame 540 opens Café Roof and leaves its cell empty. The names with commas and quotes
        // exercise CSV quoting, and Café exercises UTF-8.
        const json show = {{"captions",
                            {"00:00:01:00Hero enters", "00:00:14:00Push in",
                             "00:00:15:00Close, on \"eyes\"", "00:00:18:00"}},
                           {"scenes",
                            {Scene("Harbour", 0, 90,
                                   {Camera(0, 90, {Key(0, Channels(2000, 100, 2600, 40))}),
                                    Cast("Actor", "Hero", 0, 90), Cast("Sound", "Theme", 0, 90),
                                    Cast("Actor", "Dog", 0, 90)}),
                             Scene("Chase, \"fast\"", 90, 390,
                                   {Camera(90, 390,
                                           {Key(0, Channels(2000, 100, 2600, 30, 0, -20)),
                                            Key(300, Channels(2000, 100, 2600, 30, 0, 20))}),
                                    Cast("Actor", "Car", 90, 390)}),
                             Scene("Dolly In", 390, 540,
                                   {Camera(390, 540,
                                           {Key(0, Channels(2000, 100, 2600, 60)),
                                            Key(150, Channels(2000, 100, 2400, 40))})}),
                             Scene("Café Roof", 540, 2000,
                                   {Camera(540, 2000,
                                           {Key(0, Channels(2000, 100, 2600, 20)),
                                            Key(1460, Channels(2000, 100, 2600, 20, 0, 30, 15))}),
                                    Cast("Actor", "Hero", 540, 2000)})}}};
        return WriteShow(show, "four.json");
    }
    CommandResult Shots(const std::string& show, const std::string& out) {
        return Cli({"shots", show, "-o", out});
    }
    // The cells of a delimited file as Python's csv module reads them.
    static Rows PythonRows(const std::string& path, const std::string& delimiter) {
        // Runs a Python one-liner that prints the parsed rows as JSON, so an independent reader
        // decodes the quoting and embedded commas.
        const auto read = RunCommand(
            "python3", {"-c",
                        "import csv, json, sys\n"
                        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                        "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))",
                        path, delimiter});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        // On failure an empty table is returned, so the comparison fails instead of json::parse
        // throwing on empty output.
        return read.exitCode == 0 ? json::parse(read.out).get<Rows>() : Rows{};
    }
    // The cells of a CSV file as LibreOffice Calc opens it (as UTF-8), written back out
    // tab-separated with every text quoted.
    Rows LibreOfficeRows(const std::string& csv) {
        const auto out = dir / "calc";
        // The user profile lives inside the test directory, so the run neither uses nor changes
        // the user's own LibreOffice settings.
        const auto opened = RunCommand(
            "soffice",
            {"--headless", "-env:UserInstallation=file://" + (dir / "lo").string(),
             "--infilter=CSV:44,34,76,1", "--convert-to",
             "csv:Text - txt - csv (StarCalc):9,34,76,1", "--outdir", out.string(), csv});
        EXPECT_EQ(opened.exitCode, 0) << opened.err;
        // The exit code alone is not relied on: an "Error" anywhere in stderr also fails the test.
        EXPECT_EQ(opened.err.find("Error"), std::string::npos) << opened.err;
        const auto written = out / std::filesystem::path(csv).filename();
        EXPECT_TRUE(std::filesystem::exists(written)) << opened.out << opened.err;
        // The converted file keeps the input's name under calc and is tab-separated, so it is read
        // back with a tab delimiter.
        return PythonRows(written.string(), "\t");
    }
};

const std::vector<std::string> kHeader{"Shot",      "Scene",  "Start",  "End",     "Duration",
                                       "Lens (mm)", "Camera", "Actors", "Captions"};

// The rows of the four scenes, the timecodes (start, end, duration) at the show's rate apart.
Rows FourSceneRows(const std::vector<std::array<const char*, 3>>& timecodes) {
    // Start, End and Duration are left blank here and filled in below, so the same rows serve both
    // the 30-frame and the drop-frame test. Actors lists only the Actor casts, joined by "; ", so
    // the Sound cast Theme never appears. Two captions in one scene are joined by " / ".
    Rows rows{
        kHeader,
        {"1", "Harbour", "", "", "", "33", "static", "Hero; Dog", "Hero enters"},
        {"2", "Chase, \"fast\"", "", "", "", "45", "pan", "Car", ""},
        {"3", "Dolly In", "", "", "", "21", "dolly + zoom", "", "Push in / Close, on \"eyes\""},
        {"4", "Café Roof", "", "", "", "68", "pan + tilt", "Hero", ""}};
    for (size_t i = 0; i < timecodes.size(); ++i)
        for (size_t j = 0; j < 3; ++j)
            rows[i + 1][j + 2] = timecodes[i][j];
    return rows;
}

} // namespace

TEST_F(ShotList, FourScenesGiveTheirRowsToPythonAndLibreOffice) {
    const std::string show = FourScenes();
    const std::string out = (dir / "shots.csv").string();
    ASSERT_EQ(Shots(show, out).exitCode, 0);
    // Lenses: 12 / tan(20 degrees) = 32.97, 12 / tan(15) = 44.78, 12 / tan(30) = 20.78,
    // 12 / tan(10) = 68.06. The end is the first frame after the scene.
    EXPECT_EQ(ReadText(out),
              "Shot,Scene,Start,End,Duration,Lens (mm),Camera,Actors,Captions\r\n"
              "1,Harbour,00:00:00:00,00:00:03:00,00:00:03:00,33,static,Hero; Dog,Hero enters\r\n"
              "2,\"Chase, \"\"fast\"\"\",00:00:03:00,00:00:13:00,00:00:10:00,45,pan,Car,\r\n"
              "3,Dolly In,00:00:13:00,00:00:18:00,00:00:05:00,21,dolly + zoom,,"
              "\"Push in / Close, on \"\"eyes\"\"\"\r\n"
              "4,Café Roof,00:00:18:00,00:01:06:20,00:00:48:20,68,pan + tilt,Hero,\r\n");
    const Rows expected = FourSceneRows({{"00:00:00:00", "00:00:03:00", "00:00:03:00"},
                                         {"00:00:03:00", "00:00:13:00", "00:00:10:00"},
                                         {"00:00:13:00", "00:00:18:00", "00:00:05:00"},
                                         {"00:00:18:00", "00:01:06:20", "00:00:48:20"}});
    EXPECT_EQ(PythonRows(out, ","), expected);
    // Both readers must agree with the expected cells, so the file opens the same in a script and
    // in a spreadsheet.
    EXPECT_EQ(LibreOfficeRows(out), expected);
}

TEST_F(ShotList, At2997TheTimecodesAreDropFrameLabels) {
    // At 2997 the labels use semicolons and skip numbers at minute starts. Every time here under a
    // minute keeps its 30-frame digits, and only the end past a minute changes.
    WriteProfile("[System]\nFrameRate=2997\n");
    const std::string show = FourScenes();
    const std::string out = (dir / "drop.csv").string();
    ASSERT_EQ(Shots(show, out).exitCode, 0);
    // Frame 2000 is 200 frames into the second minute, whose labels begin at ;02.
    EXPECT_EQ(PythonRows(out, ","), FourSceneRows({{"00:00:00;00", "00:00:03;00", "00:00:03;00"},
                                                   {"00:00:03;00", "00:00:13;00", "00:00:10;00"},
                                                   {"00:00:13;00", "00:00:18;00", "00:00:05;00"},
                                                   {"00:00:18;00", "00:01:06;22", "00:00:48;20"}}));
}

TEST_F(ShotList, FailuresSayWhyInOneLineAndLeaveEveryFileAsItWas) {
    const std::string show = FourScenes();
    // The show's bytes are kept to prove that no failure writes over the input.
    const std::string before = ReadText(show);
    WriteText(dir / "damaged.json", "{\"scenes\": [");
    const std::string kept = (dir / "kept.csv").string();
    // This previous output is the target of the damaged-show case, and it must survive a run that
    // fails on reading its show.
    WriteText(kept, "an older list");
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {"no output", {"shots", show}, "give SHOW and -o OUT.csv"},
        {"a damaged show", {"shots", (dir / "damaged.json").string(), "-o", kept}, "damaged.json"},
        {"a folder that is not there",
         {"shots", show, "-o", (dir / "none" / "shots.csv").string()},
         "none/shots.csv: Couldn't write file"},
        {"the show itself", {"shots", show, "-o", show}, "is a file the show was read from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto result = Cli(c.args);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_EQ(ReadText(show), before);
    EXPECT_EQ(ReadText(kept), "an older list");
    // The missing folder must not have been created on the way to failing.
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
    // Only the files this test made remain, so no partial or temporary output was left behind.
    EXPECT_EQ(Files(), (std::vector<std::string>{"damaged.json", "four.json", "kept.csv"}));
}

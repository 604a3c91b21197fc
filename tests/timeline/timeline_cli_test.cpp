// The timeline's drawing, read back from `kestrel-cli timeline` pixel by pixel, and the time
// axis it is drawn on.
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "timeline/time_scale.h"

#include <gtest/gtest.h>

#include <QImage>

#include <nlohmann/json.hpp>

namespace {

// A key at a frame relative to its element's start, with a hold length (-1 stands for All below)
// and twelve zero channels.
nlohmann::json Key(int frame, int hold = 0) {
    return {{"frame", frame}, {"hold", hold}, {"channels", std::vector<float>(12, 0.0f)}};
}

nlohmann::json Camera(int start, int end, std::vector<nlohmann::json> keys) {
    return {{"kind", "Camera"}, {"start", start}, {"end", end}, {"keys", keys}};
}

// Scene "S" 0-60 (camera keys at 0 and 30) with actor "A" 10-50 keyed at 0, 6, 20
// (held 5) and 30 (held "All"), and a sound 0-30; then a three-frame scene at 70-73.
std::string Show(int sceneFlags, int actorFlags) {
    // The actor's keys are relative to its start of 10, so they fall at frames 10, 16, 30 and 40;
    // the hold of 5 on frame 30 runs to 35.
    nlohmann::json actor = {
        {"kind", "Actor"},     {"label", "A"},
        {"start", 10},         {"end", 50},
        {"flags", actorFlags}, {"keys", {Key(0), Key(6), Key(20, 5), Key(30, -1)}}};
    nlohmann::json sound = {{"kind", "Sound"}, {"label", "snd"}, {"start", 0}, {"end", 30}};
    // Four cameras span the scene; only the first has a second key, at 30.
    nlohmann::json scene = {{"kind", "Scene"},
                            {"label", "S"},
                            {"end", 60},
                            {"flags", sceneFlags},
                            {"children",
                             {Camera(0, 60, {Key(0), Key(30)}), Camera(0, 60, {Key(0)}),
                              Camera(0, 60, {Key(0)}), Camera(0, 60, {Key(0)}), actor, sound}}};
    // Only three frames long, and the layout case expects a bracket for it rather than a bar.
    nlohmann::json shortScene = {{"kind", "Scene"}, {"label", "T"}, {"start", 70}, {"end", 73}};
    return nlohmann::json{
        {"format", "kestrel-show"}, {"version", 1}, {"scenes", {scene, shortScene}}}
        .dump();
}

constexpr QRgb Cyan = 0x00FFFF, Blue = 0x0000FF, Black = 0x000000, White = 0xFFFFFF,
               Light = 0xC0C0C0, Dark = 0x808080, Outline = 0x202020, Red = 0xFF0000;

// Frame to x at scale 30; the expected pixels below are placed with it, and at that scale frame 30
// sits at x 90 and frame 45 at 120.
int X(int frame) {
    return FrameToX(frame, 30);
}

struct Pixel {
    const char* rule;
    int x, y;
    QRgb colour;
};

struct Case {
    const char* name;
    int sceneFlags, actorFlags;
    std::vector<std::string> options;
    std::vector<Pixel> pixels;
};

class TimelineCli : public ::testing::Test {
protected:
    TempDir dir;

    // Writes the show, runs the command line tool on it with a profile inside the temp folder, and
    // loads the PNG it wrote; a non-zero exit fails the test but the image is still returned, and
    // it is null if no file was written.
    QImage Draw(const std::string& show, std::vector<std::string> options,
                CommandResult* result = nullptr) {
        const std::string showPath = (dir / "show.json").string();
        const std::string out = (dir / "out.png").string();
        WriteText(showPath, show);
        std::vector<std::string> args = {"timeline", showPath,    "-o",
                                         out,        "--profile", (dir / "kestrel.ini").string()};
        args.insert(args.end(), options.begin(), options.end());
        const CommandResult run = RunCommand(KESTREL_CLI, args);
        if (result)
            *result = run;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return QImage(QString::fromStdString(out));
    }
};

} // namespace

TEST(TimeScale, MappingTruncatesAndScaleCommandsStayInRange) {
    // At scale 30 one frame is two units wide: 30 gives 90, 45 gives 120, and x 89 maps back to
    // frame 29.
    EXPECT_EQ(FrameToX(30, 30), 90);
    EXPECT_EQ(FrameToX(45, 30), 120);
    EXPECT_EQ(XToFrame(31, 30), 0);
    EXPECT_EQ(XToFrame(29, 30), 0); // truncated toward zero
    EXPECT_EQ(XToFrame(89, 30), 29);
    // Halving rounds down (31 to 15) and stops at 15; doubling stops at 960, so 600 and 480 both
    // give 960; these are the ends of the scale range the tool accepts.
    EXPECT_EQ(HalvedScale(30), 15);
    EXPECT_EQ(HalvedScale(31), 15);
    EXPECT_EQ(HalvedScale(32), 16);
    EXPECT_EQ(HalvedScale(15), 15);
    EXPECT_EQ(DoubledScale(600), 960);
    EXPECT_EQ(DoubledScale(480), 960);
    EXPECT_EQ(DoubledScale(30), 60);
    // Scale 30 at rate 2997 or 3000 and 25 at 2500 each read as one second, so the text is scale
    // over frame rate: 60 gives 2, 45 gives 1 (one and a half, truncated), 15 gives 1/2, and only
    // an exact 1 takes the singular.
    EXPECT_EQ(ScaleText(60, 2997), "2  Seconds");
    EXPECT_EQ(ScaleText(30, 2997), "1  Second");
    EXPECT_EQ(ScaleText(45, 3000), "1  Seconds");
    EXPECT_EQ(ScaleText(15, 2997), "1/2  Second");
    EXPECT_EQ(ScaleText(25, 2500), "1  Second");
}

TEST_F(TimelineCli, LayoutRules) {
    // Top y of the actor row and of the camera row, as the expected pixels use them.
    const int actorRow = 40, camRow = 28;
    // Each case draws the same show with its own flags and options and names the pixels it
    // expects; flags 3 in place of 2 make the scene and actor fill blue, --frame places the red
    // cut line, --scroll shifts everything left by its amount, and --loop marks its two ends on
    // the top rows.
    const std::vector<Case> cases = {
        {"bands and cut line",
         2,
         2,
         {"--frame", "45"},
         {{"first dark band", 60, 150, Dark},
          {"light gap", 100, 150, Light},
          {"second dark band", 180, 150, Dark},
          {"left margin", 10, 150, Light},
          {"cut line", X(45), 150, Red},
          {"cut line, second column", X(45) + 1, 150, Red},
          {"right of the cut line", X(45) + 2, 150, Light},
          {"cut line starts at the inner top", X(45), 4, Red},
          {"not above it", X(45), 3, Light}}},
        {"scrolled cut line",
         2,
         2,
         {"--frame", "45", "--scroll", "60"},
         {{"cut line moves with the scroll", X(45) - 60, 150, Red},
          {"bands move too", 0, 150, Dark},
          {"light gap scrolled", 40, 150, Light}}},
        {"bars at FrameToX",
         2,
         2,
         {"--frame", "200"},
         {{"scene fill", 140, 10, Cyan},
          {"scene outline left", X(0), 10, Outline},
          {"scene outline right", X(60), 10, Outline},
          {"right of the scene", X(60) + 1, 10, Dark},
          {"scene outline bottom", 140, 25, Outline},
          {"below the scene bar", 140, 26, Light},
          {"actor fill", 120, actorRow + 7, Cyan},
          {"actor outline left", X(10), actorRow + 5, Outline},
          {"left of the actor", X(10) - 1, actorRow + 5, Dark},
          {"actor outline right", X(50), actorRow + 5, Outline},
          {"sound fill on the track row", 80, 52 + 7, Cyan},
          {"sound outline right", X(30), 52 + 5, Outline}}},
        {"selected colours",
         3,
         3,
         {},
         {{"selected scene fill", 140, 10, Blue},
          {"selected actor fill", 120, actorRow + 7, Blue},
          {"unselected sound", 80, 52 + 7, Cyan}}},
        {"keys and holds",
         2,
         2,
         {},
         {{"key on the label: top tick", X(16), actorRow + 1, Black},
          {"key on the label: gap between ticks", X(16), actorRow + 5, Cyan},
          {"key on the label: bottom tick", X(16), actorRow + 9, Black},
          {"key clear of the label: picture frame", X(30) - 3, actorRow + 2, Black},
          {"the first key has no mark", X(10) + 1, actorRow + 2, Cyan},
          {"hold line", X(30) + 5, actorRow + 5, Black},
          {"hold tick", X(35) - 6, actorRow + 4, Black},
          {"the hold ends 4 units before its length", X(35) - 3, actorRow + 5, Cyan},
          {"All on the last key: line drawn backwards", X(40) - 5, actorRow + 5, Black},
          {"All on the last key: tick", X(40) - 8, actorRow + 4, Black},
          {"camera key dot", X(30) - 6 + 4, camRow + 3, Black},
          {"camera key line in the scene bar", X(30), 22, Black},
          {"camera key film camera", X(30) - 6 + 4, 13 + 3, Black}}},
        {"short scene bracket",
         2,
         2,
         {},
         {{"bracket hook from x1 - 5", X(73) + 1 - 5 + 2, camRow + 2, Black},
          {"not at x0 + 2", X(70) + 2, camRow + 2, Dark},
          {"right hook", X(73) + 1 - 2, camRow + 3, Black}}},
        {"loop marks",
         2,
         2,
         {"--loop", "30-90"},
         {{"loop start, green on grey", X(30) - 2, 1, 0x008000},
          {"loop start's white leaves grey", X(30) + 2, 3, Light},
          {"loop end, red on grey", X(90) + 2, 1, 0xC00000}}},
    };
    // Every case must give the default 1000 by 200 image; the alpha byte is masked off before
    // colours are compared.
    for (const Case& c : cases) {
        const QImage image = Draw(Show(c.sceneFlags, c.actorFlags), c.options);
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), QSize(1000, 200)) << c.name;
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(image.pixel(p.x, p.y) & 0xFFFFFF, p.colour)
                << c.name << ": " << p.rule << " at (" << p.x << ", " << p.y << ")";
    }
}

TEST_F(TimelineCli, BadArgumentsFailWithOneLineAndNoFile) {
    const std::string showPath = (dir / "show.json").string();
    WriteText(showPath, Show(2, 2));
    const std::string out = (dir / "out.png").string();
    // Scales just outside 15 to 960, a frame that is not a number, a zero width, a negative
    // scroll, a loop with one end, a missing show, an output folder that does not exist, and no -o
    // at all.
    const std::vector<std::vector<std::string>> cases = {
        {"timeline", showPath, "-o", out, "--scale", "14"},
        {"timeline", showPath, "-o", out, "--scale", "961"},
        {"timeline", showPath, "-o", out, "--frame", "x"},
        {"timeline", showPath, "-o", out, "--size", "0x10"},
        {"timeline", showPath, "-o", out, "--scroll", "-1"},
        {"timeline", showPath, "-o", out, "--loop", "5"},
        {"timeline", (dir / "missing.shw").string(), "-o", out},
        {"timeline", showPath, "-o", (dir / "no-such-folder" / "out.png").string()},
        {"timeline", showPath},
    };
    for (const auto& args : cases) {
        const CommandResult run = RunCommand(KESTREL_CLI, args);
        // args.back() names the case in the failure message.
        EXPECT_NE(run.exitCode, 0) << args.back();
        // One line of ours, whatever Qt itself says.
        size_t ours = 0;
        // Counts every kestrel-cli: prefix in stderr, since Qt may write lines of its own there.
        for (size_t at = run.err.find("kestrel-cli: "); at != std::string::npos;
             at = run.err.find("kestrel-cli: ", at + 1))
            ++ours;
        EXPECT_EQ(ours, 1u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << args.back();
    }
}

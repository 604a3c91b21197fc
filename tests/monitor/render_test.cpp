/*
 * Renders small scenes through the command-line tool and checks pixels of the PNG it writes. Show
 * wraps one camera, optional actors and a list of wall panels into a single 300-frame scene, and
 * Wall makes a flat square panel. RenderTest::Render writes the show and a settings profile into a
 * temporary folder, runs the render command at 160 x 120 and loads the picture it wrote. The tests
 * vary the camera channels, the panels, the actors and the profile text. The last two tests bypass
 * Render to check a render that must fail and the reticle arithmetic.
 */
#include "monitor/renderer.h"

#include "support/run_command.h"
#include "support/temp_dir.h"

#include <QImage>

#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// A show of one scene whose camera is given, with panels and actors to stand in front of it.
json Show(const json& camera, const json& panels, const json& actors = json::array()) {
    // The camera is the scene's first child, with one key whose channels are the twelve values
    // given; actors follow it in the order given.
    json children = json::array(
        {{{"kind", "Camera"}, {"end", 300}, {"keys", json::array({{{"channels", camera}}})}}});
    for (const auto& actor : actors)
        children.push_back(actor);
    // The scene ends at 300, so Render's default frame 10 falls inside it and frame 5000 in the
    // failing test does not.
    json scene = {{"kind", "Scene"}, {"end", 300}, {"children", children}};
    scene["set"]["panels"] = panels;
    return {{"scenes", json::array({scene})}};
}

// A camera at stage (2000, 60, 2400) looking straight ahead (toward smaller North/South).
const json kCamera = {2000, 60, 2400, 30, 0, 0, 0, 0, 0, 0, 0, 0};

// A panel with four corners, x from -half to half, y from 3 to -3, all at depth z. Colours are
// packed with red in the low byte: the tests expect 255 to draw pure red and 0x00FF00 pure green.
json Wall(int colour, double z, double half = 3) {
    return {{"color", colour},
            {"x", {-half, half, half, -half}},
            {"y", {3, 3, -3, -3}},
            {"z", {z, z, z, z}}};
}

class RenderTest : public ::testing::Test {
protected:
    TempDir dir;

    // An empty settings string still writes an empty profile, which is passed with --profile. A
    // failed run is only an EXPECT failure, so the returned image may be null and the later pixel
    // checks fail too.
    QImage Render(const json& show, const std::string& settings = "", int frame = 10) {
        WriteText(dir / "show.json", show.dump());
        WriteText(dir / "k.ini", settings);
        const auto result = RunCommand(KESTREL_CLI, {"render", (dir / "show.json").string(),
                                                     "--frame", std::to_string(frame), "--size",
                                                     "160x120", "-o", (dir / "out.png").string(),
                                                     "--profile", (dir / "k.ini").string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return QImage(QString::fromStdString((dir / "out.png").string()));
    }
};

} // namespace

TEST_F(RenderTest, AWallStraightAheadFillsTheMiddle) {
    // With half 0.5 the wall spans x from -0.5 to 0.5 one unit ahead, covering the centre pixel
    // (80, 60) but not the corner at (2, 2).
    const QImage image = Render(Show(kCamera, json::array({Wall(255, -1, 0.5)})));
    ASSERT_EQ(image.width(), 160);
    EXPECT_EQ(image.pixelColor(80, 60), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 0)) << "beyond the wall the picture is black";
    // Turned half round, the camera sees nothing.
    json turned = kCamera;
    // Only channel 7 changes; at 180 the same wall is behind the camera.
    turned[7] = 180;
    EXPECT_EQ(Render(Show(turned, json::array({Wall(255, -1, 0.5)}))).pixelColor(80, 60),
              QColor(0, 0, 0));
}

TEST_F(RenderTest, KeyedActorShowsWhatIsBehindAndTransparencyBlends) {
    // A blue picture with a white middle, keyed blue, in front of a green wall.
    const auto picture = dir / "card.png";
    // Format_RGB32 has no alpha, so the card can let the wall through only by its key colour.
    QImage card(64, 64, QImage::Format_RGB32);
    card.fill(QColor(0, 0, 255));
    for (int y = 24; y < 40; ++y)
        for (int x = 24; x < 40; ++x)
            card.setPixelColor(x, y, Qt::white);
    ASSERT_TRUE(card.save(QString::fromStdString(picture.string())));
    // keyColor 0xFF0000, with red in the low byte, is the card's blue (0, 0, 255), so only the
    // white middle square stays opaque.
    const json actor = {
        {"kind", "Actor"},
        {"file", picture.string()},
        {"end", 300},
        {"keyColor", 0xFF0000},
        {"keys", json::array({{{"channels", {2000, -140, 2200, 400, 400, 0, 0, 0, 0, 0, 0, 0}}}})}};
    const QImage keyed =
        Render(Show(kCamera, json::array({Wall(0x00FF00, -3)}), json::array({actor})),
               "[Texture]\nFeatherActors=0\n");
    EXPECT_EQ(keyed.pixelColor(80, 60), QColor(255, 255, 255)) << "the card's middle";
    EXPECT_EQ(keyed.pixelColor(5, 5), QColor(0, 255, 0)) << "the wall through the keyed blue";

    json half = actor;
    // Channel 5 at 0.5 blends the card half over the wall: white (255, 255, 255) over green (0,
    // 255, 0) gives (127.5, 255, 127.5), hence 128 within 3 for red and blue.
    half["keys"][0]["channels"][5] = 0.5;
    const QColor blended =
        Render(Show(kCamera, json::array({Wall(0x00FF00, -3)}), json::array({half})))
            .pixelColor(80, 60);
    EXPECT_NEAR(blended.red(), 128, 3);
    EXPECT_NEAR(blended.green(), 255, 3);
    EXPECT_NEAR(blended.blue(), 128, 3);
}

// A cut-out with an alpha channel (transparent but for a white middle), with the default "Use
// Alpha", shows the wall behind its transparent parts, as a PNG, a TIFF and a GIF alike.
TEST_F(RenderTest, ACutOutShowsTheWallThroughItsTransparentParts) {
    // Format_ARGB32 gives the card real alpha; after the transparent fill only the 16 x 16 white
    // square from 24 to 39 is opaque.
    QImage card(64, 64, QImage::Format_ARGB32);
    card.fill(Qt::transparent);
    for (int y = 24; y < 40; ++y)
        for (int x = 24; x < 40; ++x)
            card.setPixelColor(x, y, Qt::white);
    const auto png = dir / "cutout.png";
    ASSERT_TRUE(card.save(QString::fromStdString(png.string())));
    // The PNG is saved once and each other format is made from it with GraphicsMagick's gm
    // convert, so all three files hold the same picture.
    for (const char* extension : {".png", ".tif", ".gif"}) {
        SCOPED_TRACE(extension);
        const auto picture = dir / (std::string("cutout") + extension);
        if (picture != png) {
            ASSERT_EQ(RunCommand("gm", {"convert", png.string(), picture.string()}).exitCode, 0);
        }
        // Unlike the keyed actor this one has no keyColor, so the wall can show only through the
        // picture's own alpha.
        const json actor = {
            {"kind", "Actor"},
            {"file", picture.string()},
            {"end", 300},
            {"keys",
             json::array({{{"channels", {2000, -140, 2200, 400, 400, 0, 0, 0, 0, 0, 0, 0}}}})}};
        const QImage shown =
            Render(Show(kCamera, json::array({Wall(0x00FF00, -3)}), json::array({actor})));
        EXPECT_EQ(shown.pixelColor(80, 60), QColor(255, 255, 255)) << "the card's middle";
        EXPECT_EQ(shown.pixelColor(5, 5), QColor(0, 255, 0)) << "the wall through the cut-out";
    }
}

TEST_F(RenderTest, GridFloorGreysAlternate) {
    json down = kCamera; // looking straight down from high above the stage's middle
    down[0] = 2000;
    down[2] = 2000;
    down[1] = 1000;
    down[8] = -90;
    down[3] = 60;
    const QImage image = Render(Show(down, json::array()), "[Stage]\nShowGrid=1\n");
    // Only red is kept, from every fourth pixel of the middle row; the set drops repeats and
    // sorts, so two entries mean two greys, begin() the darker and rbegin() the lighter.
    std::set<int> greys;
    for (int x = 0; x < 160; x += 4)
        greys.insert(image.pixelColor(x, 60).red());
    ASSERT_EQ(greys.size(), 2u) << "grey 0.5 and grey 0.8";
    EXPECT_NEAR(*greys.begin(), 128, 1);
    // 0.5 x 255 = 127.5 and 0.8 x 255 = 204, each allowed within 1.
    EXPECT_NEAR(*greys.rbegin(), 204, 1);
    // Equal red and blue at the centre show the grid is grey rather than tinted.
    EXPECT_EQ(image.pixelColor(80, 60).red(), image.pixelColor(80, 60).blue());
}

TEST_F(RenderTest, NothingIsDrawnWithoutAScene) {
    // Run directly rather than through Render, which expects exit code 0.
    WriteText(dir / "show.json", Show(kCamera, json::array({Wall(255, -1)})).dump());
    const auto result =
        RunCommand(KESTREL_CLI, {"render", (dir / "show.json").string(), "--frame", "5000",
                                 "--size", "16x16", "-o", (dir / "none.png").string()});
    // Frame 5000 is past the scene's end of 300, so the command must fail, name the frame on
    // stderr and write no image.
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("no scene at frame 5000"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
}

TEST(Reticle, FitsTheWindowAndRoundsTheSafeArea) {
    // A 0.75 frame in a wide, short window is limited by height: the expected 360 x 270 frame is
    // centred, (800 - 360) / 2 = 220 and (300 - 270) / 2 = 15.
    const ReticleFrame tv = Reticle(800, 300, 0.75f);
    EXPECT_EQ(tv.right - tv.left, 360);
    EXPECT_EQ(tv.bottom - tv.top, 270);
    EXPECT_EQ(tv.left, 220);
    EXPECT_EQ(tv.top, 15);
    EXPECT_EQ(tv.corner, 54);
    // At 0.5625 the 800-wide window limits the frame, 800 x 0.5625 = 450 high; this frame has no
    // rounded corners and reaches 2 pixels past each side.
    const ReticleFrame wide = Reticle(800, 600, 0.5625f);
    EXPECT_EQ(wide.corner, 0);
    EXPECT_EQ(wide.left, -2) << "square corners, 2 pixels wider each side";
    EXPECT_EQ(wide.right, 802);
    EXPECT_EQ(wide.bottom - wide.top, 2 * 225);
}

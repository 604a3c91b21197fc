#include "gltf_fixture.h"

#include <QRect>

#include <cstdlib>

namespace {

using nlohmann::json;

constexpr int kBlue = 0xFF0000; // the key colour
constexpr int kFrames[] = {10, 45, 75};
constexpr const char* kSize = "320x240";

// The box around every pixel near a colour; empty when there is none.
QRect BoxOf(const QImage& image, const QColor& colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 48 &&
                std::abs(pixel.green() - colour.green()) < 48 &&
                std::abs(pixel.blue() - colour.blue()) < 48)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

class GltfBlenderTest : public GltfTest {
protected:
    // A one-second movie of one colour, so that its card is found by colour.
    std::string OrangeClip() {
        const auto path = dir / "pictures" / "orange.avi";
        const auto made = RunCommand("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                "color=c=0xFF8000:size=64x48:rate=10:duration=1",
                                                "-c:v", "mjpeg", path.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return path.string();
    }
    // Two scenes with different sets. In the first the camera tracks, pans, tilts and zooms past
    // a textured wall, a walking magenta card, a keyed card (yellow on blue) and a movie; in the
    // second it looks at another wall and one card.
    json RichShow() {
        const std::string magenta = Picture("magenta.bmp", Qt::magenta, Qt::magenta);
        const std::string keyed = Picture("keyed.bmp", QColor(0, 0, 255), Qt::yellow);
        const json camera = {{"kind", "Camera"},
                             {"end", 60},
                             {"keys",
                              {Key(0, Channels(1950, 100, 2700, 40, 0, -10, 0)),
                               Key(59, Channels(2100, 130, 2550, 28, 0, 15, -6))}}};
        const json walker = Actor(magenta,
                                  {Key(0, Channels(1800, 0, 2150, 120, 90)),
                                   Key(59, Channels(2050, 40, 2100, 120, 90, 40))},
                                  0, 60);
        const json keyedCard = Actor(
            keyed, json::array({Key(0, Channels(2250, 0, 2150, 140, 105, -30))}), 0, 60, kBlue);
        const json movie =
            Actor(OrangeClip(), json::array({Key(0, Channels(2050, 60, 1950, 100, 75))}), 0, 60);
        json first = {{"kind", "Scene"},
                      {"label", "Street"},
                      {"end", 60},
                      {"children", {camera, walker, keyedCard, movie}}};
        first["set"]["panels"] = {Wall(0x808080, -2, -2),
                                  Wall(0x00FF00, 0, -2.5, Picture("wall.bmp", Qt::cyan, Qt::cyan)),
                                  Wall(0x0000FF, 2, -2)};
        json secondCamera = {{"kind", "Camera"},
                             {"start", 60},
                             {"end", 90},
                             {"keys", {Key(0, Channels(2300, 80, 2600, 50, 0, 20))}}};
        json card = Actor(magenta, json::array({Key(0, Channels(2150, 0, 2200, 100, 75))}), 60, 90);
        json second = {{"kind", "Scene"},
                       {"label", "Yard"},
                       {"start", 60},
                       {"end", 90},
                       {"children", {secondCamera, card}}};
        second["set"]["panels"] = {Wall(0x00FFFF, 1, -1.5)};
        return {{"scenes", {first, second}}};
    }
};

} // namespace

// Blender is what the scene is for, and slow to start: one run imports the scene, counts what
// came in and renders the three frames compared here.
TEST_F(GltfBlenderTest, BlenderShowsWhatTheMonitorShows) {
    const std::string show = WriteShow(RichShow());
    Export(show, "show.glb");
    std::vector<std::string> args{
        "-b", "--factory-startup",         "--python",          BLENDER_CHECK,
        "--", (dir / "show.glb").string(), dir.Path().string(), "30",
        kSize};
    for (int frame : kFrames)
        args.push_back(std::to_string(frame));
    const auto blender = RunCommand(BLENDER, args);
    ASSERT_EQ(blender.exitCode, 0) << blender.out << blender.err;
    const size_t at = blender.out.find("RESULT ");
    ASSERT_NE(at, std::string::npos) << blender.out << blender.err;
    const json result =
        json::parse(blender.out.substr(at + 7, blender.out.find('\n', at) - at - 7));

    // Four walls and four cards, the two scenes that hold them, and the camera; one animation
    // over the show's 90 frames.
    EXPECT_EQ(result["objects"], json({{"MESH", 8}, {"EMPTY", 2}, {"CAMERA", 1}}));
    EXPECT_EQ(result["frames"], json({0.0, 89.0}));

    const struct {
        const char* what;
        QColor colour;
    } cards[] = {{"the magenta card", Qt::magenta},
                 {"the keyed card's yellow", Qt::yellow},
                 {"the movie", QColor(255, 128, 0)},
                 {"the textured wall", Qt::cyan}};
    for (int frame : kFrames) {
        const QImage monitor = Render(show, frame, kSize);
        const QImage imported =
            QImage(QString::fromStdString(
                       (dir / ("blender-" + std::to_string(frame) + ".png")).string()))
                .convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(imported.size(), monitor.size()) << "frame " << frame;
        for (const auto& card : cards) {
            SCOPED_TRACE(std::string(card.what) + " at frame " + std::to_string(frame));
            const QRect expected = BoxOf(monitor, card.colour);
            const QRect got = BoxOf(imported, card.colour);
            EXPECT_EQ(got.isEmpty(), expected.isEmpty());
            if (got.isEmpty() || expected.isEmpty())
                continue;
            for (const auto& [a, b] :
                 {std::pair{got.left(), expected.left()}, std::pair{got.right(), expected.right()},
                  std::pair{got.top(), expected.top()}, std::pair{got.bottom(), expected.bottom()}})
                EXPECT_NEAR(a, b, 3)
                    << "Blender's box " << got.x() << "," << got.y() << " " << got.width() << "x"
                    << got.height() << ", the monitor's " << expected.x() << "," << expected.y()
                    << " " << expected.width() << "x" << expected.height();
        }
    }
}

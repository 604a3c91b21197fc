/*
 * Exercises the glTF export of kestrel-cli's movie command through the GltfTest fixture. Each test
 * writes a show's JSON, exports it, runs the validator on the result and reads the scene's JSON
 * back to check nodes, materials, images, cameras and animation samplers. Local helpers build
 * scenes and cameras, find a node's index by name and find the sampler that animates one property
 * of a node. The tests cover the .glb and .gltf layouts, a table of edge cases run with command
 * options, and exports that must fail without touching any file.
 */
#include "gltf_fixture.h"

#include <cmath>
#include <functional>

namespace {

using nlohmann::json;

constexpr int kBlue = 0xFF0000; // the key colour

// With no panels the scene gets no "set" key at all, which is what "a scene without a set" below
// depends on.
json Scene(int start, int end, const json& children, const json* panels = nullptr) {
    json scene = {{"kind", "Scene"}, {"start", start}, {"end", end}, {"children", children}};
    if (panels)
        scene["set"]["panels"] = *panels;
    return scene;
}

// One key at frame 0 holds the camera still for the whole scene. Only the first of the twelve
// channels, eastWest, can be varied, and the cut case moves it to 2100 so that the camera jumps
// there.
json Camera(int start, int end, double eastWest = 2000) {
    return {{"kind", "Camera"},
            {"start", start},
            {"end", end},
            {"keys",
             {{{"frame", 0}, {"channels", {eastWest, 100, 2600, 40, 0, 0, 0, 0, 0, 0, 0, 0}}}}}};
}

// The sampler of the channel that moves `path` of node `node`.
const json& SamplerOf(const json& gltf, int node, const std::string& path) {
    // Only the first animation is searched; the tests expect the whole show in one animation.
    const json& animation = gltf["animations"][0];
    // A channel without a target node reads as -1 and never matches.
    for (const json& channel : animation["channels"])
        if (channel["target"].value("node", -1) == node && channel["target"]["path"] == path)
            return animation["samplers"][channel["sampler"].get<int>()];
    // A reference must outlive the call, so a miss records a failure and returns a static null
    // value.
    static const json none;
    ADD_FAILURE() << "no " << path << " channel for node " << node;
    return none;
}

// Returns the index of the first node with that name, or -1 after a recorded failure.
int IndexNamed(const json& gltf, const std::string& name) {
    const json& nodes = gltf["nodes"];
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].value("name", "") == name)
            return static_cast<int>(i);
    ADD_FAILURE() << "no node " << name;
    return -1;
}

} // namespace

TEST_F(GltfTest, TheShowIsOneSceneInOneFileOrBesideItsPictures) {
    json show = PanningShow(90);
    json& children = show["scenes"][0]["children"];
    show["scenes"][0]["label"] = "Opening";
    children[1]["label"] = "Magenta";
    children[2]["label"] = "Yellow";
    children[3]["label"] = "Clip";
    const std::string path = WriteShow(show);
    const json binary = Export(path, "show.glb");
    // The export does not create the subfolder, so it is made first.
    std::filesystem::create_directories(dir / "text");
    const json text = Export(path, "text/show.gltf");

    // The pictures go inside the .glb, and beside the .gltf with its buffer.
    for (const json& image : binary["images"])
        EXPECT_TRUE(image.contains("bufferView") && !image.contains("uri"));
    // The four images are the wall, two pictures and the movie's first frame; each uri is relative
    // to the .gltf.
    ASSERT_EQ(text["images"].size(), 4u) << "the wall, two pictures and the movie's first frame";
    for (const json& image : text["images"])
        EXPECT_TRUE(std::filesystem::exists(dir / "text" / image["uri"].get<std::string>()));
    // The buffer is named after the .gltf's stem, and its byteLength must match the file written.
    EXPECT_EQ(text["buffers"][0]["uri"], "show.bin");
    EXPECT_EQ(std::filesystem::file_size(dir / "text" / "show.bin"),
              text["buffers"][0]["byteLength"].get<size_t>());
    // Apart from where the images and buffer live, the two forms describe the same scene.
    for (const char* part : {"nodes", "meshes", "materials", "cameras", "extensionsUsed"})
        EXPECT_EQ(binary[part], text[part]) << part;

    // Panels come first, then the actors, then the scene node after its children, and the camera
    // last.
    EXPECT_EQ(Names(binary, "nodes"),
              (std::vector<std::string>{"Panel 1", "Panel 2", "Panel 3", "Panel 4", "Magenta",
                                        "Yellow", "Clip", "Opening", "Camera"}));
    // The unlit extension is listed as used but not required, so a loader without it can still
    // open the file.
    EXPECT_EQ(binary["extensionsUsed"], json({"KHR_materials_unlit"}));
    EXPECT_FALSE(binary.contains("extensionsRequired"));
    // Feathered cards blend; the plain walls take their colours (linear, as glTF counts).
    EXPECT_EQ((*Named(binary, "materials", "Magenta"))["alphaMode"], "BLEND");
    const json& red = (*Named(binary, "materials", "Panel 1"))["pbrMetallicRoughness"];
    EXPECT_FALSE(red.contains("baseColorTexture"));
    EXPECT_EQ(red["baseColorFactor"], json({1.0, 0.0, 0.0, 1.0}));
    EXPECT_TRUE((*Named(binary, "materials", "Panel 2"))["pbrMetallicRoughness"].contains(
        "baseColorTexture"));

    // 90 frames at 30 fps: the samples run from 0 to 89/30 seconds; the camera pans, the still
    // magenta card needs no animation and the yellow one walks and turns.
    const json& camera = binary["cameras"][0]["perspective"];
    // The field of view is 40 degrees, stored in radians as glTF requires, with a 4:3 aspect.
    EXPECT_NEAR(camera["yfov"].get<double>(), 40 * M_PI / 180, 1e-6);
    EXPECT_NEAR(camera["aspectRatio"].get<double>(), 4.0 / 3, 1e-9);
    const json& pan = SamplerOf(binary, IndexNamed(binary, "Camera"), "rotation");
    EXPECT_EQ(pan["interpolation"], "LINEAR");
    // The sampler's input accessor holds its key times in seconds; frame 89 at 30 fps is 89/30.
    const json& times = binary["accessors"][pan["input"].get<int>()];
    EXPECT_EQ(times["min"][0], 0.0);
    EXPECT_NEAR(times["max"][0].get<double>(), 89.0 / 30, 1e-6);
    // No channel may target the still card.
    for (const json& channel : binary["animations"][0]["channels"])
        EXPECT_NE(channel["target"].value("node", -1), IndexNamed(binary, "Magenta"));
    const json& walk = SamplerOf(binary, IndexNamed(binary, "Yellow"), "translation");
    // 90 frames give 90 samples.
    EXPECT_EQ(binary["accessors"][walk["input"].get<int>()]["count"], 90)
        << "a sample a frame while it moves";
    // This call is made only for the failure it records when the card has no rotation channel.
    SamplerOf(binary, IndexNamed(binary, "Yellow"), "rotation");
}

TEST_F(GltfTest, EdgeCases) {
    const std::string picture = Picture("card.bmp", QColor(0, 0, 255), Qt::white);
    const std::string broken = (dir / "pictures" / "broken.bmp").string();
    WriteText(broken, "not a picture at all");
    // Each actor has one key at frame 0, lasts from 0 to `end`, uses the key colour kBlue and
    // takes the given label.
    auto actor = [&](const std::string& file, const std::string& label, int end) {
        json element =
            Actor(file, json::array({Key(0, Channels(2000, 0, 2000, 96, 72))}), 0, end, kBlue);
        element["label"] = label;
        return element;
    };
    const json walls = json::array({Wall(0x00FF00, 0, -2)});
    struct Case {
        const char* name;
        json show;
        std::vector<std::string> options;
        std::function<void(const json& gltf, const std::string& err)> check;
    };
    // Each case is exported to its own .glb, validated, and then handed to its check together with
    // stderr.
    const Case cases[] = {
        {"an empty show: the camera alone",
         {{"scenes", json::array()}},
         {},
         [](const json& gltf, const std::string&) {
             // An empty show still has a camera node but no animations and no binary buffer.
             EXPECT_EQ(Names(gltf, "nodes"), std::vector<std::string>{"Camera"});
             EXPECT_FALSE(gltf.contains("animations"));
             EXPECT_FALSE(gltf.contains("buffers"));
         }},
        {"a show of one frame: nothing moves",
         {{"scenes", {Scene(0, 1, {Camera(0, 1), actor(picture, "Card", 1)}, &walls)}}},
         {},
         [](const json& gltf, const std::string&) {
             // With a single frame nothing can change, so no animation is written.
             EXPECT_EQ(Names(gltf, "nodes"),
                       (std::vector<std::string>{"Panel 1", "Card", "Scene 1", "Camera"}));
             EXPECT_FALSE(gltf.contains("animations"));
         }},
        {"a scene without a set",
         {{"scenes", {Scene(0, 30, {Camera(0, 30), actor(picture, "Card", 30)})}}},
         {},
         [](const json& gltf, const std::string&) {
             // A scene without a set has no Panel nodes.
             EXPECT_EQ(Names(gltf, "nodes"),
                       (std::vector<std::string>{"Card", "Scene 1", "Camera"}));
         }},
        {"a label with quotes and letters beyond ASCII",
         {{"scenes",
           {Scene(0, 30, {Camera(0, 30), actor(picture, "Øyvind \"the\" Måne – 月", 30)})}}},
         {},
         [](const json& gltf, const std::string&) {
             // The label is kept exactly, as both the node name and the material name.
             EXPECT_NE(Named(gltf, "nodes", "Øyvind \"the\" Måne – 月"), nullptr);
             EXPECT_NE(Named(gltf, "materials", "Øyvind \"the\" Måne – 月"), nullptr);
         }},
        {"a picture that cannot be read: the card keeps its colour",
         {{"scenes", {Scene(0, 30, {Camera(0, 30), actor(broken, "Broken", 30)})}}},
         {},
         [&](const json& gltf, const std::string& err) {
             // The export still exits 0, but stderr names the unreadable picture and the material
             // falls back to plain white with no image.
             EXPECT_NE(err.find(broken), std::string::npos) << err;
             const json& pbr = (*Named(gltf, "materials", "Broken"))["pbrMetallicRoughness"];
             EXPECT_EQ(pbr["baseColorFactor"], json({1.0, 1.0, 1.0, 1.0}));
             EXPECT_FALSE(gltf.contains("images"));
         }},
        {"a range that cuts a scene",
         {{"scenes",
           {Scene(0, 60, {Camera(0, 60), actor(picture, "First", 60)}, &walls),
            Scene(60, 120, {Camera(60, 120, 2100), actor(picture, "Second", 120)}),
            Scene(120, 150, json::array({Camera(120, 150)}))}}},
         {"--start", "30", "--end", "90"},
         [](const json& gltf, const std::string&) {
             // Frames 30 to 89: the third scene is never seen; the first shows from the start
             // and goes at the cut, one second in, where the second comes.
             EXPECT_EQ(Names(gltf, "nodes"),
                       (std::vector<std::string>{"Panel 1", "First", "Scene 1", "Second", "Scene 2",
                                                 "Camera"}));
             // Per the node names, index 2 is "Scene 1" and index 4 is "Scene 2"; each scene is
             // shown or hidden by its scale.
             const json& first = SamplerOf(gltf, 2, "scale");
             const json& second = SamplerOf(gltf, 4, "scale");
             // STEP interpolation switches a scene on or off at once instead of growing it.
             EXPECT_EQ(first["interpolation"], "STEP");
             const json& cut = gltf["accessors"][second["input"].get<int>()];
             EXPECT_EQ(cut["count"], 3) << "hidden, shown at the cut, and the last frame";
             // Frames 30 to 89 are 60 frames, so the times run from 0 to 59/30 seconds, and the
             // cut at frame 60 falls at 1 second.
             EXPECT_NEAR(cut["max"][0].get<double>(), 59.0 / 30, 1e-6);
             // At rest the first scene is shown (scale 1) and the second is hidden (scale 0), as
             // at the range's first frame.
             EXPECT_EQ(gltf["nodes"][2]["scale"], json({1.0, 1.0, 1.0}));
             EXPECT_EQ(gltf["nodes"][4]["scale"], json({0.0, 0.0, 0.0}));
             // The camera jumps at the cut, holding its view until an eighth of a frame
             // before: still, then a jump.
             const json& track = SamplerOf(gltf, 5, "translation");
             const json& held = gltf["accessors"][track["input"].get<int>()];
             // A LINEAR sampler can only jump if it has two keys close together: one holding the
             // old view just before the cut and one at the cut.
             EXPECT_EQ(held["count"], 4) << "start, held, cut, end";
             EXPECT_EQ(track["interpolation"], "LINEAR");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case its own files: case1.json, case1.glb and so on.
        const std::string name = "case" + std::to_string(++n);
        std::vector<std::string> args{"movie", WriteShow(c.show, name + ".json"), "-o",
                                      (dir / (name + ".glb")).string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // Cli is used here so that stderr can be passed to the check; an ASSERT failure stops the
        // remaining cases.
        const auto result = Cli(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        Validate((dir / (name + ".glb")).string());
        c.check(SceneJson((dir / (name + ".glb")).string()), result.err);
    }
}

TEST_F(GltfTest, AFailedExportLeavesEveryFileAsItWas) {
    const std::string show = WriteShow(PanningShow(30));
    WriteText(dir / "show.gltf", "the scene before");
    // Where the first picture would go a folder stands: nothing of the scene may appear.
    std::filesystem::create_directories(dir / "show-1.png");
    // The snapshot of the files is compared after the failure, so any new or deleted file is
    // caught.
    const auto before = Files();
    const auto result = Cli({"movie", show, "-o", (dir / "show.gltf").string()});
    EXPECT_NE(result.exitCode, 0);
    // The error names the file that could not be written.
    EXPECT_NE(result.err.find("show-1.png"), std::string::npos) << result.err;
    EXPECT_EQ(ReadText(dir / "show.gltf"), "the scene before");
    EXPECT_EQ(Files(), before);

    // In Skylight mode the monitor lays the pictures on the floor, which the export does not.
    std::filesystem::remove(dir / "show-1.png");
    // RostrumMode=1 is what the error calls Skylight Mode.
    WriteProfile("[Stage]\nRostrumMode=1\n");
    const auto skylight = Cli({"movie", show, "-o", (dir / "show.glb").string()});
    EXPECT_NE(skylight.exitCode, 0);
    EXPECT_NE(skylight.err.find("Skylight Mode"), std::string::npos) << skylight.err;
    // A refused .glb is not created at all.
    EXPECT_FALSE(std::filesystem::exists(dir / "show.glb"));
}

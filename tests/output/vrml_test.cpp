/*
 * Tests the VRML world that kestrel-cli movie writes when the output ends in .wrl. World writes
 * each show, makes sure tovrmlx3d reads the result with no error, and returns the text. The test
 * then matches exact CR LF fragments: the TimeSensor cycle, camera interpolators and routes,
 * per-actor interpolators and shapes, and texture names. It also checks the pictures written
 * beside the world: PNGs for actors with the key colour made transparent, and JPEGs for panels.
 * Further cases cover shows with nothing to animate, huge coordinates, negative holds with quoted
 * picture names, and a failed write that must leave an earlier world's files untouched.
 */
#include "output_fixture.h"

#include <map>
#include <sstream>

namespace {

using nlohmann::json;

// The card pictures are filled with QColor(0, 0, 255), and pixel (2, 2) of that fill turns
// transparent, so this number puts blue in its high byte.
constexpr int kBlue = 0xFF0000; // the actors' key colour

// Extends the output fixture with cameras and scenes that can start later than frame 0.
class VrmlTest : public OutputTest {
protected:
    // Writes the show as a world and checks it with an independent VRML reader.
    std::string World(const json& show, const std::string& name = "world.wrl") {
        const std::string out = (dir / name).string();
        Movie(WriteShow(show), out, {});
        // tovrmlx3d acts as an independent parser. Any message on stderr fails the test even when
        // the exit code is 0.
        const auto check = RunCommand("tovrmlx3d", {out});
        EXPECT_EQ(check.exitCode, 0);
        EXPECT_EQ(check.err, "") << "tovrmlx3d on " << name;
        return ReadText(out);
    }
    static json Camera(int start, int end, const json& keys) {
        return {{"kind", "Camera"}, {"start", start}, {"end", end}, {"keys", keys}};
    }
    // The set's panels go under "set", beside the scene's own fields.
    static json Scene(int start, int end, const json& children, const json& panels) {
        json scene = {{"kind", "Scene"}, {"start", start}, {"end", end}, {"children", children}};
        scene["set"]["panels"] = panels;
        return scene;
    }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_F(VrmlTest, TheWorldIsTheShowAsText) {
    // A blue fill with a white middle: the blue becomes transparent through kBlue, and the white
    // stays.
    const std::string card = Picture("card.bmp", QColor(0, 0, 255), Qt::white);
    const std::string red = Picture("a.bmp", Qt::red, Qt::red);
    // The same base name as a.bmp, in another format: the later panel's picture wins.
    const std::string green = (dir / "pictures" / "a.tga").string();
    Picture("g.bmp", Qt::green, Qt::green);
    ASSERT_EQ(RunCommand("gm", {"convert", (dir / "pictures" / "g.bmp").string(), green}).exitCode,
              0);
    const std::string clip = Clip();

    // The camera numbers turn into the world's units as the cases expect. East-west 2000 and 2200
    // become 0 and 1, up-down 100 becomes 0.5, and north-south 2600 and 2400 become 3 and 2, so
    // each is divided by 200 after taking away 2000 where there is an offset. A pan of -30 becomes
    // -0.523596 radians and a tilt of 5 becomes 0.087266.
    const json camera = Camera(0, 200,
                               {Key(0, Channels(2000, 100, 2600, 40, 0, -30, 5)),
                                Key(150, Channels(2200, 100, 2400, 30, 0, 30, 0))});
    // The key at frame 60 with a hold of 30 gives the times 0.2 and 0.3 of the 300-frame show. The
    // key at frame 150 gives 0.5.
    const json first = Actor(card,
                             {Key(60, Channels(2100, 0, 2000, 96, 72), 30),
                              Key(150, Channels(2300, 0, 2000, 96, 72, 90))},
                             0, 200, kBlue);
    const json second =
        Actor(card, json::array({Key(0, Channels(1900, 0, 2000, 48, 36))}), 0, 200, kBlue);
    const json panels = {Wall(255, -1, 0, red), Wall(255, 1, 0, green), Wall(255, 3, 0, card),
                         Wall(0x00FF00, 5, 0)};
    // A movie actor in the second scene. Its texture is the clip's first frame, written as
    // vclip.png.
    const json movie =
        Actor(clip, json::array({Key(0, Channels(2000, 0, 2000, 40, 30))}), 200, 400, kBlue);
    const json show = {
        {"scenes",
         {Scene(0, 200, {camera, first, second}, panels),
          Scene(200, 300,
                {Camera(200, 300, json::array({Key(0, Channels(2000, 100, 2600, 40))})), movie},
                json::array())}}};
    const std::string text = World(show);

    // rfind from position 0 only matches at the start, so this checks that the world begins with
    // this header.
    EXPECT_EQ(text.rfind("#VRML V2.0 utf8\r\n\r\nNavigationInfo {\r\n\ttype \"NONE\"\r\n}\r\n", 0),
              0u);
    // The first newline comes after the header's "#", so at - 1 is always inside the text.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r') << "every line ends in CR LF, at " << at;

    struct Case {
        const char* why;
        std::string part;
    };
    // The key times are the frame divided by 300. The second scene's camera key at frame 200 gives
    // 0.6667. Widths 40 and 30 give fields of view of 30 and 22.5 degrees, which are 0.523596 and
    // 0.392697 radians. A card 96 wide and 72 high, divided by 200, spans 0.48 by 0.36.
    const Case cases[] = {
        {"300 frames at 30 fps last 10 seconds", "\tcycleInterval 10.000000\r\n"},
        {"touching starts the clock", "DEF TCH TouchSensor {}\r\nROUTE TCH.touchTime TO "
                                      "TS.set_startTime\r\n"},
        {"a key at frame 150 of 300 is at one half; the cameras of both scenes count",
         "DEF PI PositionInterpolator {\r\n\tkey [ 0.0000 0.5000 0.6667  ]\r\n\tkeyValue [ "
         "0.000000 0.500000 3.000000, 1.000000 0.500000 2.000000, 0.000000 0.500000 3.000000 "
         "]\r\n\t}\r\n"},
        {"pan turns about the downward axis", "DEF RI OrientationInterpolator {\r\n\tkey [ "
                                              "0.0000 0.5000 0.6667  ]\r\n\tkeyValue [ 0 -1 0 "
                                              "-0.523596, 0 -1 0 0.523596, 0 -1 0 0.000000 ]"},
        {"tilt turns about the cross axis", "\tkeyValue [ 1 0 0 0.087266, 1 0 0 0.000000, 1 0 0 "
                                            "0.000000 ]"},
        {"the field of view is the aspect ratio times the zoom",
         "DEF SI ScalarInterpolator {\r\n\tkey [ 0.0000 0.5000 0.6667  ]\r\n\tkeyValue [ "
         "0.523596  0.392697  0.523596  ]"},
        {"the viewpoint starts at the first key",
         "DEF T Transform {\r\n\tcenter  0.000000 0.500000 3.000000\r\n\trotation  0 -1 0 "
         "-0.523596\r\n\tchildren [\r\n\t\tDEF VP Viewpoint {\r\n\t\t\tposition  0.000000 "
         "0.500000 3.000000\r\n\t\t\tfieldOfView  0.523596 \r\n\t\t\torientation  1 0 0 "
         "0.087266\r\n\t\t\t}\r\n\t\t]\r\n}\r\n"},
        {"a held key has two times and its value twice",
         "DEF API-5 PositionInterpolator {\r\n\tkey [ 0.2000 0.3000 0.5000  ]\r\n\tkeyValue [ "
         "0.500000 0.000000 0.000000 0.500000 0.000000 0.000000, 1.500000 0.000000 0.000000 ]"},
        {"a 96 x 72 card spans -0.24 to 0.24 and 0 to 0.36",
         "DEF ACT-5 Transform {\r\n\ttranslation  0.500000 0.000000 0.000000\r\n\trotation  0 "
         "-1 0 0.000000\r\n\tchildren [ Shape {\r\n\t\tgeometry IndexedFaceSet {\r\n\t\t\tsolid "
         "FALSE\r\n\t\t\tcoord Coordinate { point [ -0.240000 0.360000 0.000000, 0.240000 "
         "0.360000 0.000000, 0.240000 0.000000 0.000000, -0.240000 0.000000 0.000000 ] }\r\n"},
        {"actors share the picture's PNG", "texture ImageTexture {url \"vcard.png\"} \r\n"},
        {"the second actor of the first scene is 6", "ROUTE ARI-6.value_changed TO "
                                                     "ACT-6.rotation\r\n\r\n"},
        {"the second scene's cameras count: its actor is 11",
         "ROUTE TS.fraction_changed TO API-11.set_fraction\r\nROUTE TS.fraction_changed TO "
         "ARI-11.set_fraction\r\nROUTE API-11.value_changed TO ACT-11.translation\r\n"},
        {"panels name JPEGs", "texture ImageTexture {url \"va.jpg\"} \r\n\t\t\t}\r\n\t\t} "
                              "]\r\n}\r\n\r\n"},
        {"a plain panel names an empty picture", "{url \"v.jpg\"}"},
        {"the camera routes close the world",
         "ROUTE TS.fraction_changed TO PI.set_fraction\r\nROUTE TS.fraction_changed TO "
         "SI.set_fraction\r\nROUTE TS.fraction_changed TO RI.set_fraction\r\nROUTE "
         "TS.fraction_changed TO TI.set_fraction\r\nROUTE PI.value_changed TO "
         "VP.position\r\nROUTE PI.value_changed TO T.center\r\nROUTE SI.value_changed TO "
         "VP.fieldOfView\r\nROUTE TI.value_changed TO VP.orientation\r\nROUTE RI.value_changed "
         "TO T.rotation\r\n"},
    };
    // On a miss, this prints the written text from where the first 16 characters of the wanted
    // fragment occur. std::min turns npos into the text's size, so a missing fragment prints an
    // empty excerpt rather than throwing.
    for (const Case& c : cases)
        EXPECT_TRUE(Contains(text, c.part))
            << c.why << "\n--- wanted:\n"
            << c.part << "\n--- written:\n"
            << text.substr(std::min(text.size(), text.find(c.part.substr(0, 16))), c.part.size());
    // The world must end with the last camera route.
    EXPECT_TRUE(text.size() >= 2 && text.compare(text.size() - 12, 12, "T.rotation\r\n") == 0);

    // The pictures beside the world.
    for (const char* file : {"vcard.png", "vcard.jpg", "va.jpg", "vclip.png"})
        EXPECT_TRUE(std::filesystem::exists(dir / file)) << file;
    // A panel without a picture still names "v.jpg", but no such file is written.
    EXPECT_FALSE(std::filesystem::exists(dir / "v.jpg"));
    const QImage actor(QString::fromStdString((dir / "vcard.png").string()));
    EXPECT_EQ(actor.size(), QSize(96, 72));
    EXPECT_EQ(actor.pixelColor(2, 2).alpha(), 0) << "the key colour is transparent";
    // (48, 30) lies in the white middle block, which covers x 32 to 63 and y 24 to 47.
    EXPECT_EQ(actor.pixelColor(48, 30), QColor(255, 255, 255));
    const QImage panel(QString::fromStdString((dir / "va.jpg").string()));
    // The middle pixel shows green, so a.tga replaced a.bmp's red.
    EXPECT_GT(panel.pixelColor(48, 36).green(), 200) << "the later panel's picture replaced it";
    EXPECT_LT(panel.pixelColor(48, 36).red(), 60);
    const QImage movieFrame(QString::fromStdString((dir / "vclip.png").string()));
    EXPECT_EQ(movieFrame.size(), QSize(64, 48)) << "a movie actor shows its first frame";
}

TEST_F(VrmlTest, ShowsWithNothingToAnimateStillMakeWorlds) {
    struct Case {
        const char* why;
        json show;
        std::string part;
    };
    // The expected fragments: with no camera keys the lists are empty; 90 frames at 30 per second
    // give a 3-second cycle; a show of length 0 still gets a 1-second cycle; and with no scenes
    // the world still closes with the camera routes.
    const Case cases[] = {
        {"no camera keys",
         {{"scenes", {Scene(0, 90, json::array({Camera(0, 90, json::array())}), json::array())}}},
         "\tkey [  ]\r\n\tkeyValue [ ]\r\n"},
        {"no actors",
         {{"scenes", {Scene(0, 90, json::array(), json::array({Wall(255, 0, 0)}))}}},
         "\tcycleInterval 3.000000\r\n"},
        {"a show of no length",
         {{"scenes", {Scene(0, 0, json::array(), json::array())}}},
         "\tcycleInterval 1.000000\r\n"},
        {"no scenes", {{"scenes", json::array()}}, "ROUTE RI.value_changed TO T.rotation\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string text = World(c.show);
        EXPECT_TRUE(Contains(text, c.part)) << text;
        // Key times are frames divided by the show's length. These checks make sure that an empty
        // or zero-length show produces no nan or inf.
        EXPECT_FALSE(Contains(text, "nan")) << text;
        EXPECT_FALSE(Contains(text, "inf")) << text;
    }
}

TEST_F(VrmlTest, FarCornersAreWrittenWhole) {
    // Each corner written with "%f" takes 40 characters and more.
    json far = Wall(255, 0, 0);
    // At 1e35, printing with "%f" gives 36 digits before the point.
    far["x"] = {-1e35, 1e35, 1e35, -1e35};
    const std::string text = World({{"scenes", {Scene(0, 30, json::array(), json::array({far}))}}});
    // The last corner must be complete, ending in ".000000" and the point list's closing brackets,
    // with coordIndex after it.
    EXPECT_TRUE(Contains(text, "0.000000 ] }\r\n\t\t\tcoordIndex")) << text;
}

// How many numbers the key and the keyValue fields of the interpolator DEF NAME hold (commas
// are white space in VRML).
std::pair<size_t, size_t> KeyAndValueNumbers(const std::string& world, const std::string& name) {
    // This counts the whitespace-separated numbers between the field's "[" and the next "]", after
    // commas have become spaces.
    auto numbersIn = [&](const std::string& field, size_t from) {
        const size_t start = world.find(field, from) + field.size();
        std::string text = world.substr(start, world.find(']', start) - start);
        std::replace(text.begin(), text.end(), ',', ' ');
        std::istringstream numbers(text);
        size_t count = 0;
        for (std::string number; numbers >> number;)
            ++count;
        return count;
    };
    // The search starts at the DEF so that it reads this interpolator's fields and not those of
    // one earlier in the file.
    const size_t at = world.find("DEF " + name + " ");
    return {numbersIn("\tkey [", at), numbersIn("keyValue [", at)};
}

TEST_F(VrmlTest, EveryNegativeHoldIsAllAndEveryPictureNameIsAVrmlString) {
    const std::string quoted = Picture("say \"cheese\".bmp", Qt::red, Qt::white);
    // Holds of -2, -1 and -7 should all behave the same. Each key then gives two times: three keys
    // give 6 times and 6 * 3 = 18 position numbers.
    const json actor = Actor(quoted,
                             {Key(0, Channels(2000, 0, 2000, 96, 72), -2),
                              Key(30, Channels(2100, 0, 2000, 96, 72), -1),
                              Key(60, Channels(2200, 0, 2000, 96, 72), -7)},
                             0, 90);
    const json show = {
        {"scenes", {Scene(0, 90, json::array({actor}), json::array({Wall(255, 0, 0, quoted)}))}}};
    const std::string text = World(show);
    // Held keys give two times and two positions each; VRML wants as many of one as the other.
    EXPECT_EQ(KeyAndValueNumbers(text, "API-5"), std::make_pair(size_t{6}, size_t{6 * 3}));
    EXPECT_TRUE(Contains(text, "\tkey [ 0.0000 0.3333 0.3333 0.6667 0.6667 0.6667  ]")) << text;
    // Inside the VRML string, each quote of the picture's name is escaped with a backslash.
    EXPECT_TRUE(Contains(text, "{url \"vsay \\\"cheese\\\".png\"}")) << text;
    EXPECT_TRUE(Contains(text, "{url \"vsay \\\"cheese\\\".jpg\"}")) << text;
    // The file on disk keeps the name's plain quotes.
    EXPECT_TRUE(std::filesystem::exists(dir / "vsay \"cheese\".png"));
    // The independent reader takes the name back whole.
    const auto x3d = RunCommand("tovrmlx3d", {(dir / "world.wrl").string()});
    // The reader's X3D output still holds the escaped name, so the string was parsed as one name.
    EXPECT_TRUE(Contains(x3d.out, "url \"vsay \\\"cheese\\\".png\"")) << x3d.out;
}

TEST_F(VrmlTest, AFailedWorldLeavesTheFolderAsItWas) {
    const std::string card = Picture("a.bmp", Qt::red, Qt::white);
    const json actor = Actor(card, json::array({Key(0, Channels(2000, 0, 2000, 96, 72))}), 0, 90);
    const json show = {
        {"scenes", {Scene(0, 90, json::array({actor}), json::array({Wall(255, 0, 0, card)}))}}};
    // The first world writes first.wrl, va.png for the actor and va.jpg for the panel. Their text
    // is kept for comparison.
    World(show, "first.wrl");
    auto firstWorldsFiles = [&] {
        std::map<std::string, std::string> files;
        for (const char* name : {"first.wrl", "va.png", "va.jpg"})
            files[name] = ReadText(dir / name);
        return files;
    };
    const auto before = firstWorldsFiles();

    // A second world whose pictures have the same names fails as the world itself is written:
    // its path is a folder.
    Picture("a.bmp", Qt::green, Qt::green);
    const std::string second = WriteShow(show, "second.json");
    // Making the output path a folder makes the world file itself fail to be written.
    std::filesystem::create_directory(dir / "second.wrl");
    const auto result = Cli({"movie", second, "-o", (dir / "second.wrl").string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(Contains(result.err, "Couldn't write file (is a folder)")) << result.err;
    // The second world's pictures share the first world's names. Since nothing changed, they did
    // not overwrite the first world's pictures when writing the world failed.
    EXPECT_EQ(firstWorldsFiles(), before) << "the first world keeps its pictures";
    // No file whose name starts with "." may be left anywhere under the test's folder after the
    // failure.
    for (const std::string& file : Files())
        EXPECT_NE(std::filesystem::path(file).filename().string()[0], '.') << file;
}

/*
 * Tests the JSON form of a show against the fixture's document. Writing, reading and writing again
 * must give identical text. Reading must move cameras to the front, drop keys past an element's
 * end and trim holds at the next key. Input that does not fit must be refused with an error that
 * begins with the path of the field at fault, such as scenes[0].keys[0].channels[11]. Further
 * tests check the limits on key count and nesting depth, that a failed file load leaves the
 * document unchanged, the per-frame state dump, sets written inline, and that a binary show file
 * survives a trip through JSON byte for byte. A read fills a LoadedShow, which ReplaceShow then
 * installs into the document, so a test can write the result again.
 */
#include "model/doc.h"
#include "model/show_file.h"
#include "model/show_files.h"
#include "model/show_json.h"
#include "platform/profile_store.h"
#include "support/doc_fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <bit>
#include <limits>

namespace {

// Gives each test the fixture's doc, prompter and temporary dir, plus a short way to read JSON
// against that doc.
class ShowJsonTest : public DocFixture {
protected:
    // Returns false and fills error when the text is refused; show is only meant to be used after
    // a true result.
    bool Read(const std::string& text, LoadedShow& show, std::string& error) {
        return ReadShowJson(text, doc, show, error);
    }
};

} // namespace

TEST_F(ShowJsonTest, WriteReadWriteGivesTheSameText) {
    // The reset show starts with one scene whose first four children are cameras, so a later actor
    // sits at child 4.
    doc.ResetShow(true);
    doc.NewScene(120);
    Element* scene = doc.Scene(0);
    // The label carries a two-byte UTF-8 character, so non-ASCII text must survive the round trip.
    auto actor = MakeElement(ElementKind::Actor, 10, 250, "h\xC3\xA9ro");
    actor->SetFilePath("/pictures/hero.png");
    actor->SetSpeedUp(SlowOut | kStraightPathBit);
    actor->KeyColor = 0xFF0000;
    actor->Reserved = 7;
    KeyFrame key;
    key[EastWest] = 0.1f;
    key[Transparency] = 1.0f / 3.0f;
    // Neither this value nor one third is exact in float32, so comparing with == below proves no
    // precision was lost through the decimal text.
    key[Spare11] = -123456.789f;
    key.Hold = -1;
    actor->AddKey(key, 0);
    key.Frame = 26;
    key.Hold = 3;
    actor->AddKey(key, 0);
    scene->AddChild(std::move(actor), false);
    scene->SetFilePath("/sets/room.set");
    scene->SetSet(std::make_unique<Set>());
    scene->GetSet()->SetName("/sets/room.set");
    Panel panel;
    panel.X[1] = 0.24f;
    panel.Y[0] = 0.48f;
    panel.PicturePath = "/pictures/wall.png";
    panel.KeyColor = 0;
    scene->GetSet()->AppendPanel(panel);
    // The empty second caption must be kept as its own entry, not dropped.
    doc.Captions = {"00:00:01:00First caption", ""};

    const std::string first = WriteShowJson(doc);
    LoadedShow show;
    std::string error;
    ASSERT_TRUE(Read(first, show, error)) << error;
    doc.ReplaceShow(std::move(show));
    // Comparing the second write with the first catches any field that reads back differently,
    // without naming each field.
    EXPECT_EQ(WriteShowJson(doc), first);
    // Child 4 is the actor, because the four cameras come first.
    EXPECT_EQ(doc.Scene(0)->GetChild(4)->Keys()[0][Transparency], 1.0f / 3.0f)
        << "floats come back as the same float32";
    EXPECT_EQ(doc.Scene(0)->GetChild(4)->Keys()[0][Spare11], -123456.789f);
}

TEST_F(ShowJsonTest, NormalisesKeysAndCameras) {
    // One camera, an element of kind 2 with three unsorted keys, and a scene ending at 100: the
    // key at 500 lies past the dog's end.
    const std::string text = R"({"scenes": [
        {"kind": "Scene", "start": 0, "end": 100, "children": [
            {"kind": 2, "label": "dog", "end": 100, "keys": [
                {"frame": 60, "hold": 0}, {"frame": 0, "hold": 90}, {"frame": 500}]},
            {"kind": "Camera", "label": "kept"}]}]})";
    LoadedShow show;
    std::string error;
    ASSERT_TRUE(Read(text, show, error)) << error;
    const Element& scene = *show.Scenes[0];
    // Four cameras plus the dog: reading adds the missing cameras.
    ASSERT_EQ(scene.ChildCount(), 5);
    EXPECT_EQ(scene.GetChild(0)->Label(), "kept") << "a later camera moves up";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene.GetChild(i)->Kind(), ElementKind::Camera);
    EXPECT_EQ(scene.GetChild(1)->EndFrame, 100) << "new cameras span the scene";
    EXPECT_EQ(scene.GetChild(1)->KeyCount(), 1);
    const Element& dog = *scene.GetChild(4);
    ASSERT_EQ(dog.KeyCount(), 2) << "the key past the end is dropped";
    // Keys are sorted by frame, so the key given second, at frame 0, comes first.
    EXPECT_EQ(dog.Keys()[0].Frame, 0);
    // The hold of 90 from frame 0 would run past the next key at 60, so it is cut to 60.
    EXPECT_EQ(dog.Keys()[0].Hold, 60) << "holds stop at the next key";
    // Neither value was given in the text, so these are what reading fills in.
    EXPECT_EQ(dog.Flags, 2);
    EXPECT_EQ(dog.KeyColor, -1);
}

TEST_F(ShowJsonTest, RefusesWhatDoesNotFitNamingTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Each case pairs refused text with the prefix its error must start with. Among them, 1.5 is
    // not whole, 3000000000 does not fit an int32, 1e300 does not fit a float32, and an Actor or
    // kind 3 cannot stand as a scene.
    const Case cases[] = {
        {"[1]", "the show"},
        {R"({"format": "other"})", "format"},
        {R"({"version": 2})", "version"},
        {R"({"scenes": {}})", "scenes"},
        {R"({"scenes": [{"label": "x"}]})", "scenes[0].kind"},
        {R"({"scenes": [{"kind": "Actor"}]})", "scenes[0].kind"},
        {R"({"scenes": [{"kind": "Scene", "start": "0"}]})", "scenes[0].start"},
        {R"({"scenes": [{"kind": "Scene", "start": 1.5}]})", "scenes[0].start"},
        {R"({"scenes": [{"kind": "Scene", "end": 3000000000}]})", "scenes[0].end"},
        {R"({"scenes": [{"kind": 3}]})", "scenes[0].kind"},
        {R"({"scenes": [{"kind": "Scene", "children": [{"kind": "Scene"}]}]})",
         "scenes[0].children[0].kind"},
        {R"({"scenes": [{"kind": "Scene", "keys": [{"channels": [1, 2]}]}]})",
         "scenes[0].keys[0].channels"},
        {R"({"scenes": [{"kind": "Scene", "keys": [{"hold": 40000}]}]})", "scenes[0].keys[0].hold"},
        {R"({"scenes": [{"kind": "Scene", "keys": [{"channels": [1,2,3,4,5,6,7,8,9,10,11,1e300]}]}]})",
         "scenes[0].keys[0].channels[11]"},
        {R"({"scenes": [{"kind": "Scene", "speedUp": 16}]})", "scenes[0].speedUp"},
        {R"({"scenes": [{"kind": "Scene", "straightPath": 1}]})", "scenes[0].straightPath"},
        {R"({"scenes": [{"kind": "Scene", "set": {"panels": [{"x": [0, 0, 0]}]}}]})",
         "scenes[0].set.panels[0].x"},
        {R"({"scenes": [{"kind": "Scene", "children": [{"kind": "Actor", "set": {}}]}]})",
         "scenes[0].children[0].set"},
        {R"({"captions": ["two\nlines"]})", "captions[0]"},
        {R"({"captions": [3]})", "captions[0]"},
    };
    for (const Case& c : cases) {
        LoadedShow show;
        std::string error;
        EXPECT_FALSE(Read(c.text, show, error)) << c.text;
        // rfind from position 0 matches only at the start, so this checks that the error begins
        // with the field path.
        EXPECT_EQ(error.rfind(c.field, 0), 0u) << c.text << " gave: " << error;
    }
    LoadedShow show;
    std::string error;
    // Truncated JSON fails before any field is looked at, so the message names the show as a
    // whole.
    EXPECT_FALSE(Read(R"({"scenes": [)", show, error));
    EXPECT_NE(error.find("not a JSON show"), std::string::npos);
}

TEST_F(ShowJsonTest, TooManyKeysAndDeepNestingAreRefused) {
    nlohmann::json keys = nlohmann::json::array();
    // 586 keys is one past the limit of 585 that the error must quote.
    for (int i = 0; i < 586; ++i)
        keys.push_back({{"frame", i}});
    nlohmann::json element = {{"kind", "Actor"}};
    // Wraps an actor in 40 more actors, under a scene, to pass the nesting limit.
    for (int i = 0; i < 40; ++i)
        element = {{"kind", "Actor"}, {"children", {element}}};
    for (const auto& [scene, field] :
         {std::pair{nlohmann::json{{"kind", "Scene"}, {"end", 1000}, {"keys", keys}}, "keys"},
          std::pair{nlohmann::json{{"kind", "Scene"}, {"children", {element}}}, "nested"}}) {
        LoadedShow show;
        std::string error;
        // Each scene goes in a one-element scenes array so that only the limit under test can
        // fail.
        EXPECT_FALSE(Read(nlohmann::json{{"scenes", {scene}}}.dump(), show, error));
        // Both limits are reported by text, not by field path, so the message is searched rather
        // than prefix-matched.
        EXPECT_NE(error.find(field == std::string("keys") ? "585" : "too deeply"),
                  std::string::npos)
            << error;
    }
}

TEST_F(ShowJsonTest, AFailedLoadLeavesTheShowAsItWas) {
    doc.ResetShow(true);
    doc.Captions = {"keep me"};
    // Valid JSON with a string where a frame number belongs, so the failure comes from reading
    // fields, not from parsing.
    WriteText(dir / "bad.json", R"({"scenes": [{"kind": "Scene", "end": "x"}]})");
    std::string error;
    EXPECT_FALSE(LoadShowFile(dir / "bad.json", doc, error));
    EXPECT_NE(error.find("scenes[0].end"), std::string::npos);
    EXPECT_FALSE(LoadShowFile(dir / "missing.json", doc, error));
    EXPECT_FALSE(LoadShowFile(dir / "show.txt", doc, error));
    // The reset show's single scene and its caption remain, so neither a refused file nor a
    // missing one changes the document.
    EXPECT_EQ(doc.SceneCount(), 1);
    EXPECT_EQ(doc.Captions, std::vector<std::string>{"keep me"});
}

TEST_F(ShowJsonTest, FrameStates) {
    doc.ResetShow(true);
    Element* camera = doc.Scene(0)->GetChild(0);
    // Starts from the camera's first key, so only frame and Pan differ between the two keys.
    KeyFrame key = camera->Keys()[0];
    key.Frame = 100;
    key[Pan] = 90;
    camera->AddKey(key, 0);
    camera->SetSpeedUp(Linear | kStraightPathBit);
    // Frame 50 is halfway from key 0 to key 100, so a linear Pan of 0 to 90 must read 45.
    doc.GoToFrame(50, false);
    const auto states = nlohmann::json::parse(WriteFrameStatesJson(doc));
    EXPECT_EQ(states["frame"], 50);
    EXPECT_EQ(states["scene"], "SCENE 1");
    EXPECT_EQ(states["stageCamera"][Pan], 45.0);
    // The scene and its four cameras.
    ASSERT_EQ(states["states"].size(), 5u);
    EXPECT_EQ(states["states"][0]["kind"], "Scene");
    EXPECT_EQ(states["states"][1]["label"], "Camera");
    EXPECT_EQ(states["states"][1]["channels"][Pan], 45.0);
    EXPECT_EQ(states["states"][1]["hidden"], 0);
}

TEST_F(ShowJsonTest, AnInlineSetAsksNothingOnCloseButASavedShowWritesIt) {
    const std::string setPath = PathIn("room.set");
    WriteText(dir / "show.json", R"({"scenes": [{"kind": "Scene", "end": 300, "file": ")" +
                                     setPath + R"(", "set": {"name": ")" + setPath +
                                     R"(", "panels": [{"color": 7}]}}]})");
    // The set is written inline, with no file at setPath yet.
    ASSERT_TRUE(doc.LoadShow(PathIn("show.json")));
    doc.CloseDocument();
    // Closing asks nothing, so a set read inline does not count as an unsaved change.
    EXPECT_TRUE(prompter.questions.empty()) << prompter.questions.front();

    // Saved as a .shw, the show names the set file, which must then hold the set.
    doc.ShowPath = PathIn("show.shw");
    // Saving as .shw must create the set file at setPath, because the show only names it.
    ASSERT_TRUE(doc.SaveShow());
    ASSERT_TRUE(std::filesystem::exists(setPath));
    ASSERT_TRUE(doc.LoadShow(PathIn("show.shw")));
    ASSERT_NE(doc.Scene(0)->GetSet(), nullptr);
    ASSERT_EQ(doc.Scene(0)->GetSet()->PanelCount(), 1);
    EXPECT_EQ(doc.Scene(0)->GetSet()->Panels[0].Color, 7);

    doc.SetCurrentFrame(0);
    doc.PanelClipboard = {Panel{}};
    // Pasting a panel changes the set, so the next close must ask to save the set file.
    doc.PastePanels();
    doc.CloseDocument();
    EXPECT_EQ(prompter.questions, std::vector<std::string>{"Save changes to " + setPath + "?"});
}

TEST_F(ShowJsonTest, WhatAShowFileHoldsComesBackFromJsonByteForByte) {
    // A show file with what JSON has no plain spelling for: channels that are not numbers, kinds
    // outside the named six with bits no part of the program uses, captions with a carriage
    // return on its own and longer than any line buffer, a label in the old code page.
    doc.ResetShow(true);
    Element& scene = *doc.Scene(0);
    // Kind 3 is outside the named kinds, and the label is UTF-8 with an accented letter.
    auto odd = MakeElement(static_cast<ElementKind>(3), 0, 300, "Caf\xC3\xA9");
    // These extra bits must come back in JSON as otherKindBits.
    odd->KindWord |= 0xABC0000u;
    KeyFrame key;
    key[EastWest] = std::numeric_limits<float>::quiet_NaN();
    key[UpDown] = std::numeric_limits<float>::infinity();
    key[NorthSouth] = -std::numeric_limits<float>::infinity();
    key[Width] = std::numeric_limits<float>::max();
    // Negative zero and the smallest denormal must keep their exact bits.
    key[Height] = -0.0f;
    key[Pan] = std::numeric_limits<float>::denorm_min();
    key[Spare6] = std::bit_cast<float>(0xFFC00000u); // the NaN of x86 arithmetic
    odd->AddKey(key, 0);
    scene.AddChild(std::move(odd), false);
    scene.AddChild(MakeElement(static_cast<ElementKind>(200), 0, 300, "two hundred"), false);
    doc.Captions = {"00:00:01:00a\rb", std::string(5000, 'c') + "\xC3\xA9", "\r", ""};
    // The binary encoding is the reference: JSON must reproduce it exactly.
    const std::string stored = EncodeShowFile(doc.GetRoot(), doc.Captions);

    LoadedShow fromShw;
    bool truncated = false;
    std::string error;
    // truncated is filled by DecodeShowFile; the test only requires the decode to succeed.
    ASSERT_TRUE(DecodeShowFile(stored, doc, fromShw, truncated, error)) << error;
    doc.ReplaceShow(std::move(fromShw));
    const std::string text = WriteShowJson(doc);
    LoadedShow fromJson;
    ASSERT_TRUE(Read(text, fromJson, error)) << error;
    doc.ReplaceShow(std::move(fromJson));
    // Encoding the JSON-read show gives the same bytes, so nothing was lost on the way through
    // JSON.
    EXPECT_EQ(EncodeShowFile(doc.GetRoot(), doc.Captions), stored);
    EXPECT_EQ(WriteShowJson(doc), text);

    const auto json = nlohmann::json::parse(text);
    const auto& element = json["scenes"][0]["children"][4];
    EXPECT_EQ(element["kind"], 3);
    EXPECT_EQ(element["otherKindBits"], 0xABC0000u);
    // Non-finite channels are written as strings, since JSON numbers cannot hold them.
    EXPECT_EQ(element["keys"][0]["channels"][0], "NaN");
    EXPECT_EQ(element["keys"][0]["channels"][1], "Infinity");
    EXPECT_EQ(element["keys"][0]["channels"][2], "-Infinity");
    // A NaN whose bits are not plain NaN spells its bits in hex so they survive.
    EXPECT_EQ(element["keys"][0]["channels"][Spare6], "NaN(0xFFC00000)");
    EXPECT_EQ(json["scenes"][0]["children"][5]["kind"], 200);
    // 5000 'c' bytes plus the two-byte character: the caption is not shortened.
    EXPECT_EQ(json["captions"][1].get<std::string>().size(), 5002u) << "captions are never cut";
}

TEST_F(ShowJsonTest, ReadsAsItGoesAndStillNamesTheFieldAtFault) {
    struct Case {
        const char* text;
        const char* error; // the start of the message; empty when the show is read
    };
    // Unknown keys, even deeply nested ones, are skipped. A NaN string must carry NaN bits, so
    // 0x00000001 is refused. Duplicate keys and trailing text are errors.
    const Case cases[] = {
        {R"({"scenes": [{"kind": "Scene", "keys": [{"channels": ["NaN", "Infinity",
             "-Infinity", 1, 2, 3, 4, 5, 6, 7, 8, 3.40282347e+38]}]}]})",
         ""},
        {R"({"scenes": [{"kind": "Scene", "keys": [{"channels": ["nan", 2, 3, 4, 5, 6, 7, 8, 9,
             10, 11, 12]}]}]})",
         "scenes[0].keys[0].channels[0]"},
        {R"({"scenes": [{"kind": "Scene", "keys": [{"channels": [1,2,3,4,5,6,7,8,9,10,11,12,13]}]}]})",
         "scenes[0].keys[0].channels: expected 12"},
        {R"({"scenes": [{"kind": "Scene", "keys": [{"channels": [1,2,3,4,5,6,7,8,9,10,11,[12]]}]}]})",
         "scenes[0].keys[0].channels[11]: expected a number"},
        {R"({"notes": {"deep": [[{"kind": 1}], {"x": [1, {}]}]}, "scenes": [{"kind": "Scene",
             "comment": [1, [2]], "children": [{"kind": "Actor", "more": {"a": [{}]}}]}]})",
         ""},
        {R"js({"scenes": [{"kind": "Scene", "keys": [{"channels": ["NaN(0xFFC00001)", 2, 3, 4, 5,
             6, 7, 8, 9, 10, 11, 12]}]}]})js",
         ""},
        {R"js({"scenes": [{"kind": "Scene", "keys": [{"channels": ["NaN(0x00000001)", 2, 3, 4, 5,
             6, 7, 8, 9, 10, 11, 12]}]}]})js",
         "scenes[0].keys[0].channels[0]: expected a number"},
        {R"({"scenes": [{"kind": "Scene", "kind": "Scene"}]})", "scenes[0].kind: given twice"},
        {R"({"scenes": [{"kind": 256}]})", "scenes[0].kind"},
        {R"({"scenes": [{"kind": -1}]})", "scenes[0].kind"},
        {R"({"scenes": [{"kind": "Scene", "otherKindBits": 4096}]})", "scenes[0].otherKindBits"},
        {R"({"scenes": [{"kind": "Scene", "label": {"a": 1}}]})",
         "scenes[0].label: expected a string"},
        {R"({"scenes": [{"kind": "Scene", "start": [0]}]})", "scenes[0].start: expected a whole"},
        {R"({"format": {"name": "kestrel-show"}})", "format"},
        {R"({"scenes": [{"kind": "Scene", "children": [{"label": "no kind"}]}]})",
         "scenes[0].children[0].kind: missing"},
        // Corners are finite, as a set file must hold them.
        {R"({"scenes": [{"kind": "Scene", "set": {"panels": [{"x": [0, 0, 0, "Infinity"]}]}}]})",
         "scenes[0].set.panels[0].x[3]: a panel corner must be a finite number"},
        {R"({"scenes": [{"kind": "Scene", "set": {"panels": [{"z": ["NaN", 0, 0, 0]}]}}]})",
         "scenes[0].set.panels[0].z[0]: a panel corner must be a finite number"},
        {R"({"scenes": [{"kind": "Scene", "set": {"panels": [{"y": [0, 0, 0, 0, 0]}]}}]})",
         "scenes[0].set.panels[0].y: expected 4"},
        {R"({"captions": ["a\rb", "\r"]})", ""},
        {"17", "the show: expected an object"},
        {R"({"scenes": [{"kind": "Scene"}]} trailing)", "not a JSON show"},
    };
    for (const Case& c : cases) {
        LoadedShow show;
        std::string error;
        const bool read = Read(c.text, show, error);
        // A case with an empty error string must read; any other must be refused.
        EXPECT_EQ(read, *c.error == '\0') << c.text << " gave: " << error;
        // An empty prefix matches any message, so cases that read pass this check whatever error
        // holds.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

#include "model/doc.h"
#include "model/show_files.h"
#include "model/show_json.h"
#include "platform/profile_store.h"
#include "support/doc_fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

class ShowJsonTest : public DocFixture {
protected:
    bool Read(const std::string& text, LoadedShow& show, std::string& error) {
        return ReadShowJson(text, doc, show, error);
    }
};

} // namespace

TEST_F(ShowJsonTest, WriteReadWriteGivesTheSameText) {
    doc.ResetShow(true);
    doc.NewScene(120);
    Element* scene = doc.Scene(0);
    auto actor = MakeElement(ElementKind::Actor, 10, 250, "h\xC3\xA9ro");
    actor->SetFilePath("/pictures/hero.png");
    actor->SetSpeedUp(SlowOut | kStraightPathBit);
    actor->KeyColor = 0xFF0000;
    actor->Reserved = 7;
    KeyFrame key;
    key[EastWest] = 0.1f;
    key[Transparency] = 1.0f / 3.0f;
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
    doc.Captions = {"00:00:01:00First caption", ""};

    const std::string first = WriteShowJson(doc);
    LoadedShow show;
    std::string error;
    ASSERT_TRUE(Read(first, show, error)) << error;
    doc.ReplaceShow(std::move(show));
    EXPECT_EQ(WriteShowJson(doc), first);
    EXPECT_EQ(doc.Scene(0)->GetChild(4)->Keys()[0][Transparency], 1.0f / 3.0f)
        << "floats come back as the same float32";
    EXPECT_EQ(doc.Scene(0)->GetChild(4)->Keys()[0][Spare11], -123456.789f);
}

TEST_F(ShowJsonTest, NormalisesKeysAndCameras) {
    const std::string text = R"({"scenes": [
        {"kind": "Scene", "start": 0, "end": 100, "children": [
            {"kind": 2, "label": "dog", "end": 100, "keys": [
                {"frame": 60, "hold": 0}, {"frame": 0, "hold": 90}, {"frame": 500}]},
            {"kind": "Camera", "label": "kept"}]}]})";
    LoadedShow show;
    std::string error;
    ASSERT_TRUE(Read(text, show, error)) << error;
    const Element& scene = *show.Scenes[0];
    ASSERT_EQ(scene.ChildCount(), 5);
    EXPECT_EQ(scene.GetChild(0)->Label(), "kept") << "a later camera moves up";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene.GetChild(i)->Kind(), ElementKind::Camera);
    EXPECT_EQ(scene.GetChild(1)->EndFrame, 100) << "new cameras span the scene";
    EXPECT_EQ(scene.GetChild(1)->KeyCount(), 1);
    const Element& dog = *scene.GetChild(4);
    ASSERT_EQ(dog.KeyCount(), 2) << "the key past the end is dropped";
    EXPECT_EQ(dog.Keys()[0].Frame, 0);
    EXPECT_EQ(dog.Keys()[0].Hold, 60) << "holds stop at the next key";
    EXPECT_EQ(dog.Flags, 2);
    EXPECT_EQ(dog.KeyColor, -1);
}

TEST_F(ShowJsonTest, RefusesWhatDoesNotFitNamingTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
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
        EXPECT_EQ(error.rfind(c.field, 0), 0u) << c.text << " gave: " << error;
    }
    LoadedShow show;
    std::string error;
    EXPECT_FALSE(Read(R"({"scenes": [)", show, error));
    EXPECT_NE(error.find("not a JSON show"), std::string::npos);
}

TEST_F(ShowJsonTest, TooManyKeysAndDeepNestingAreRefused) {
    nlohmann::json keys = nlohmann::json::array();
    for (int i = 0; i < 586; ++i)
        keys.push_back({{"frame", i}});
    nlohmann::json element = {{"kind", "Actor"}};
    for (int i = 0; i < 40; ++i)
        element = {{"kind", "Actor"}, {"children", {element}}};
    for (const auto& [scene, field] :
         {std::pair{nlohmann::json{{"kind", "Scene"}, {"end", 1000}, {"keys", keys}}, "keys"},
          std::pair{nlohmann::json{{"kind", "Scene"}, {"children", {element}}}, "nested"}}) {
        LoadedShow show;
        std::string error;
        EXPECT_FALSE(Read(nlohmann::json{{"scenes", {scene}}}.dump(), show, error));
        EXPECT_NE(error.find(field == std::string("keys") ? "585" : "too deeply"),
                  std::string::npos)
            << error;
    }
}

TEST_F(ShowJsonTest, AFailedLoadLeavesTheShowAsItWas) {
    doc.ResetShow(true);
    doc.Captions = {"keep me"};
    WriteText(dir / "bad.json", R"({"scenes": [{"kind": "Scene", "end": "x"}]})");
    std::string error;
    EXPECT_FALSE(LoadShowFile(dir / "bad.json", doc, error));
    EXPECT_NE(error.find("scenes[0].end"), std::string::npos);
    EXPECT_FALSE(LoadShowFile(dir / "missing.json", doc, error));
    EXPECT_FALSE(LoadShowFile(dir / "show.txt", doc, error));
    EXPECT_EQ(doc.SceneCount(), 1);
    EXPECT_EQ(doc.Captions, std::vector<std::string>{"keep me"});
}

TEST_F(ShowJsonTest, FrameStates) {
    doc.ResetShow(true);
    Element* camera = doc.Scene(0)->GetChild(0);
    KeyFrame key = camera->Keys()[0];
    key.Frame = 100;
    key[Pan] = 90;
    camera->AddKey(key, 0);
    camera->SetSpeedUp(Linear | kStraightPathBit);
    doc.GoToFrame(50, false);
    const auto states = nlohmann::json::parse(WriteFrameStatesJson(doc));
    EXPECT_EQ(states["frame"], 50);
    EXPECT_EQ(states["scene"], "SCENE 1");
    EXPECT_EQ(states["stageCamera"][Pan], 45.0);
    ASSERT_EQ(states["states"].size(), 5u);
    EXPECT_EQ(states["states"][0]["kind"], "Scene");
    EXPECT_EQ(states["states"][1]["label"], "Camera");
    EXPECT_EQ(states["states"][1]["channels"][Pan], 45.0);
    EXPECT_EQ(states["states"][1]["hidden"], 0);
}

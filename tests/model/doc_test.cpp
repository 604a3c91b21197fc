/*
 * Checks CDoc, the show document, against a temporary settings file and a scripted prompter. It
 * covers how settings are read with their defaults, which folder the file choosers open in, how
 * new shows and scenes are laid out on the frame line, how going to a frame evaluates the scene
 * and notifies observers, and how selection and key-frame searches answer. Each DocTest test gets
 * a fresh TempDir and ProfileStore, so settings written in one test never reach another. Settings
 * are written to the profile before building the CDoc that should see them.
 */
#include "model/doc.h"
#include "model/doc_observer.h"
#include "platform/profile_store.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Observer that keeps what the document announced: each frame change in order, a count of redraw
// requests, and the latest title.
struct Recorder : DocObserver {
    std::vector<int32_t> frames;
    int redraws = 0;
    std::string title;
    void FrameChanged(int32_t frame) override { frames.push_back(frame); }
    void RedrawViews() override { ++redraws; }
    void TitleChanged(const std::string& text) override { title = text; }
};

class DocTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir on purpose: members are built in declaration order, and the profile's
    // path comes from dir.
    ProfileStore profile{dir / "kestrel.ini"};
    // Answers the document's dialogs from queues the tests fill, and records what was asked
    // (dialogs, questions, beeps) for the tests to check afterwards.
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(DocTest, ReadsEverySettingWithItsDefault) {
    CDoc doc(profile, prompter);
    // With an empty profile every setting takes its default. The folder default is a lone
    // backslash, which the chooser test shows is never handed to a dialog.
    EXPECT_EQ(doc.ProjectFolder, "\\");
    EXPECT_TRUE(doc.ScaleKeys);
    EXPECT_FALSE(doc.MipMapped);
    EXPECT_TRUE(doc.Filtering);
    EXPECT_TRUE(doc.FeatherActors);
    EXPECT_TRUE(doc.ColorKeying);
    EXPECT_EQ(doc.AspectRatio, 0.75f);
    EXPECT_EQ(doc.ReticleRatio, 0.75f);
    EXPECT_EQ(doc.DefaultKeyColor, 0xFF0000);
    EXPECT_EQ(doc.StageUnits, 0);
    EXPECT_EQ(doc.Cameras, 1);
    EXPECT_EQ(doc.VTRPort, 0);
    EXPECT_FALSE(doc.RostrumMode);
    EXPECT_EQ(doc.FrameRate, 3000);
    EXPECT_EQ(doc.SceneCount(), 0) << "a document starts without scenes";
    EXPECT_EQ(doc.GetRoot().Label(), "Root");
    // The root spans up to the largest 32-bit signed frame.
    EXPECT_EQ(doc.GetRoot().EndFrame, 2147483647);
    EXPECT_EQ(doc.PictureFilter.substr(0, 20), "All Graphics Files |");
}

TEST_F(DocTest, ReadsStoredSettings) {
    profile.Write(Settings::FrameRate, 2500);
    // The aspect ratio is stored as an integer in ten-thousandths, so 5625 reads back as 0.5625.
    profile.Write(Settings::AspectRatio, 5625);
    profile.Write(Settings::FeatherActors, 0);
    profile.Write(Settings::RostrumMode, 1);
    profile.Write(Settings::DefaultKeyColor, 0x00FF00);
    profile.Write(Settings::ProjectFolder, "/shows/");
    CDoc doc(profile, prompter);
    EXPECT_EQ(doc.FrameRate, 2500);
    EXPECT_EQ(doc.AspectRatio, 0.5625f);
    EXPECT_FALSE(doc.FeatherActors);
    EXPECT_TRUE(doc.RostrumMode);
    EXPECT_EQ(doc.DefaultKeyColor, 0x00FF00);
    EXPECT_EQ(doc.ProjectFolder, "/shows/");
}

TEST_F(DocTest, FileChoosersOpenInAFolderThatIsThere) {
    std::filesystem::create_directories(dir / "shows");
    std::filesystem::create_directories(dir / "pictures");
    // The trailing slash matters because initialFolder is compared exactly.
    const std::string shows = (dir / "shows").string() + "/";
    const std::string pictures = (dir / "pictures").string() + "/";
    const struct {
        const char* name;
        std::string lastFolder;
        std::string showPath;
        std::string opensIn;
    } cases[] = {
        // "\\" is the folder setting's default: never offered as a name to a chooser.
        {"default folder, new show", "\\", "", ""},
        {"default folder, saved show", "\\", shows + "walk.shw", shows},
        {"last folder used", pictures, shows + "walk.shw", pictures},
        {"last folder gone", (dir / "gone/").string(), shows + "walk.shw", shows},
        {"neither there", "C:\\Shows\\", "C:\\Shows\\walk.shw", ""},
    };
    // Each case writes the folder setting, builds a new CDoc and opens both the open and the
    // save-as choosers. Both must start in the same folder, and neither may suggest a file name,
    // even for a saved show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile.Write(Settings::ProjectFolder, c.lastFolder);
        CDoc doc(profile, prompter);
        doc.ShowPath = c.showPath;
        // Cleared per case so the size check counts only this case's two choosers.
        prompter.dialogs.clear();
        doc.OpenShow();
        doc.SaveShowAs();
        ASSERT_EQ(prompter.dialogs.size(), 2u);
        for (const FileDialogOptions& asked : prompter.dialogs) {
            EXPECT_EQ(asked.initialFolder, c.opensIn);
            EXPECT_EQ(asked.initialName, "");
        }
    }
}

TEST_F(DocTest, NewShowIsOneSceneWithFourCameras) {
    CDoc doc(profile, prompter);
    Recorder views;
    doc.AddObserver(&views);
    doc.ResetShow(true);
    // With no show path, the title is the bare program name, matching ShowTitle of an empty path.
    EXPECT_EQ(views.title, "Kestrel");
    ASSERT_EQ(doc.SceneCount(), 1);
    const Element* scene = doc.Scene(0);
    EXPECT_EQ(scene->Label(), "SCENE 1");
    EXPECT_EQ(scene->Kind(), ElementKind::Scene);
    EXPECT_EQ(scene->StartFrame, 0);
    EXPECT_EQ(scene->EndFrame, 300);
    ASSERT_EQ(scene->ChildCount(), 4);
    // Each camera has a single key with the same default position: 200 east-west, 200 north-south,
    // 48 up, 25 wide.
    for (int i = 0; i < 4; ++i) {
        const Element* camera = scene->GetChild(i);
        EXPECT_EQ(camera->Kind(), ElementKind::Camera);
        EXPECT_EQ(camera->Label(), "Camera");
        EXPECT_EQ(camera->EndFrame, 300);
        ASSERT_EQ(camera->KeyCount(), 1);
        EXPECT_EQ(camera->Keys()[0][EastWest], 200.0f);
        EXPECT_EQ(camera->Keys()[0][NorthSouth], 200.0f);
        EXPECT_EQ(camera->Keys()[0][UpDown], 48.0f);
        EXPECT_EQ(camera->Keys()[0][Width], 25.0f);
    }
    EXPECT_FALSE(doc.Modified);
    doc.RemoveObserver(&views);
}

TEST_F(DocTest, RostrumScenesLookStraightDown) {
    profile.Write(Settings::RostrumMode, 1);
    CDoc doc(profile, prompter);
    doc.NewScene(300);
    const KeyFrame& key = doc.Scene(0)->GetChild(0)->Keys()[0];
    // Rostrum mode, read from the profile, changes the default camera to one 200 up, tilted to
    // -90.
    EXPECT_EQ(key[UpDown], 200.0f);
    EXPECT_EQ(key[Tilt], -90.0f);
}

TEST_F(DocTest, ScenesFollowOneAnotherAndRangesAreHalfOpen) {
    CDoc doc(profile, prompter);
    doc.NewScene(300);
    doc.NewScene(150);
    doc.NewScene(100);
    // Scenes are 0-300, 300-450 and 450-550. Removing child 1 straight from the root opens a gap
    // at 300-450.
    doc.GetRoot().RemoveChild(1);
    Element* last = doc.NewScene(50);
    // The new scene starts at 550, the greatest end left. Its label SCENE 3 matches the two scenes
    // left plus one, though it is the fourth scene made.
    EXPECT_EQ(last->StartFrame, 550) << "after the greatest end";
    EXPECT_EQ(last->Label(), "SCENE 3");
    EXPECT_EQ(doc.CurrentFrame(), 550);
    // FindSceneAt uses half-open ranges: 299 is in the first scene, 300 is in none, and 550
    // belongs to the scene starting there.
    EXPECT_EQ(doc.FindSceneAt(300), nullptr) << "the gap left by the deleted scene";
    EXPECT_EQ(doc.FindSceneAt(299), doc.Scene(0));
    EXPECT_EQ(doc.FindSceneAt(550), last) << "an end frame belongs to the next scene";
    EXPECT_EQ(doc.CurrentScene, last);
}

TEST_F(DocTest, GoToFrameEvaluatesTheSceneAndHandsOnTheCamera) {
    CDoc doc(profile, prompter);
    doc.ResetShow(true);
    Element* scene = doc.Scene(0);
    Element* camera = scene->GetChild(0);
    KeyFrame moved = camera->Keys()[0];
    moved.Frame = 100;
    moved[EastWest] = 1200;
    camera->AddKey(moved, 0);
    // This is a second key at frame 100 with east-west 1200. Linear with the straight-path bit
    // makes in-between frames a plain proportion of the way.
    camera->SetSpeedUp(Linear | kStraightPathBit);

    Recorder views;
    doc.AddObserver(&views);
    doc.GoToFrame(50, false);
    EXPECT_EQ(doc.CurrentFrame(), 50);
    // Halfway to frame 100, this gives 200 + (1200 - 200) * 50 / 100 = 700. doc.Camera copies the
    // current camera's evaluated state.
    EXPECT_EQ(camera->State[EastWest], 700.0f);
    EXPECT_EQ(doc.Camera.Key[EastWest], 700.0f);
    // With false, the frame change is still reported, but no redraw is requested.
    EXPECT_EQ(views.frames, std::vector<int32_t>{50});
    EXPECT_EQ(views.redraws, 0);

    // Camera 1 has only its starting key, so the copied state stays 200. Passing true requests
    // exactly one redraw.
    doc.CurrentCamera = 1;
    doc.GoToFrame(60, true);
    EXPECT_EQ(doc.Camera.Key[EastWest], 200.0f) << "the current camera's state";
    EXPECT_EQ(views.redraws, 1);

    doc.GoToFrame(5000, true);
    EXPECT_EQ(doc.CurrentFrame(), 60) << "no scene there: nothing happens";
    doc.RemoveObserver(&views);
}

TEST_F(DocTest, SelectionQueries) {
    CDoc doc(profile, prompter);
    doc.NewScene(300);
    Element* scene = doc.Scene(0);
    auto actor = MakeElement(ElementKind::Actor, 0, 300, "dog");
    Element* dog = actor.get();
    // Added children follow the four cameras, so dog is child 4 and bark child 5.
    scene->AddChild(std::move(actor), false);
    auto sound = MakeElement(ElementKind::Sound, 100, 200, "bark");
    scene->AddChild(std::move(sound), false);

    EXPECT_EQ(doc.CountSelected(), 0);
    EXPECT_EQ(doc.FirstSelected(), nullptr);
    EXPECT_EQ(doc.KeyFrameNear(42, false), 42) << "nothing selected";
    dog->SetSelected(true);
    EXPECT_EQ(doc.CountSelected(), 1);
    EXPECT_EQ(doc.FirstSelected(), dog);
    EXPECT_EQ(doc.FindSelectedAt(10), dog);
    scene->SetSelected(true);
    EXPECT_EQ(doc.CountSelected(), 2);
    // Once both are selected, the scene is returned ahead of its child dog.
    EXPECT_EQ(doc.FirstSelected(), scene);
    // CameraOf gives a scene's first child camera, gives the actor back unchanged, and keeps null
    // as null.
    EXPECT_EQ(doc.CameraOf(scene), scene->GetChild(0));
    EXPECT_EQ(doc.CameraOf(dog), dog);
    EXPECT_EQ(doc.CameraOf(nullptr), nullptr);

    EXPECT_EQ(doc.FindKindAt(ElementKind::Sound, 150)->Label(), "bark");
    // 200 is bark's end frame, outside its half-open range. All four cameras cover frame 10, and
    // the one returned is child 3.
    EXPECT_EQ(doc.FindKindAt(ElementKind::Sound, 200), nullptr);
    EXPECT_EQ(doc.FindKindAt(ElementKind::Camera, 10), scene->GetChild(3)) << "last first";
}

TEST_F(DocTest, KeyFrameNearWrapsAround) {
    CDoc doc(profile, prompter);
    doc.NewScene(300);
    doc.NewScene(300);
    Element* scene = doc.Scene(1); // 300-600
    scene->SetSelected(true);
    Element* camera = scene->GetChild(0);
    for (int frame : {100, 200}) {
        KeyFrame key;
        key.Frame = frame;
        camera->AddKey(key, 0);
    }
    // The camera's keys sit at scene-relative 0, 100 and 200, which is absolute 300, 400 and 500.
    // Forward returns the next key strictly after the frame and backward the one strictly before,
    // wrapping at either end.
    EXPECT_EQ(doc.KeyFrameNear(300, false), 400);
    EXPECT_EQ(doc.KeyFrameNear(450, false), 500);
    EXPECT_EQ(doc.KeyFrameNear(500, false), 300) << "wraps to the first key";
    EXPECT_EQ(doc.KeyFrameNear(450, true), 400);
    EXPECT_EQ(doc.KeyFrameNear(300, true), 500) << "wraps to the last key";
}

TEST(ShowTitle, TheWholePathWithoutTheExtensionInItsOwnCase) {
    // Only the extension after the last dot of the final part is dropped, in any case. Dots in
    // folder names, including a leading-dot folder, are kept, a name without an extension stays
    // whole, and backslash paths work too.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Kestrel"},
        {"/home/me/my.shows/stage.shw", "Kestrel - /home/me/my.shows/stage"},
        {"/home/me/Stage.SHW", "Kestrel - /home/me/Stage"},
        {"/home/me/take.v2/my.show.json", "Kestrel - /home/me/take.v2/my.show"},
        {"/home/me/.shows/stage", "Kestrel - /home/me/.shows/stage"},
        {"C:\\Shows\\Walk.shw", "Kestrel - C:\\Shows\\Walk"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ShowTitle(path), title) << path;
}

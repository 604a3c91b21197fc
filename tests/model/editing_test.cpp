/*
 * Drives CDoc's editing commands through DocFixture's doc, prompter and temporary dir. Each test
 * starts from a reset show of one 0-300 scene with four cameras. Media hooks are plugged in with
 * the Attach calls so that picture loading, sound and movie lengths, and script loading give fixed
 * answers; a medium with no hook still works, just without that information. Queued prompter
 * answers stand in for the user: files feed choosers, with nullopt as a cancel, and yesNo answers
 * questions. An empty queue cancels or answers No, which the tests expecting no change rely on.
 */
#include "model/media_hooks.h"
#include "support/doc_fixture.h"

namespace {

class EditingTest : public DocFixture {
protected:
    // The reset show's four cameras occupy children 0-3, so the first child a test adds is index
    // 4.
    void SetUp() override { doc.ResetShow(true); }
};

// Pictures that always load; sounds one and a half seconds long; movies of 40 frames; scripts
// that remember what they were asked.
class FakePictures : public PictureHooks {
public:
    bool LoadActorPicture(Element&, bool) override { return true; }
};
class FakeSounds : public SoundHooks {
public:
    std::optional<int32_t> SoundLength(const std::string&, int32_t rate) override {
        // The length comes from the rate passed in: at 3000 that is 3000 * 3 / 200 = 45 frames,
        // which is why a sound placed at 100 ends at 145.
        return rate * 3 / 200;
    }
};
class FakeMovies : public MovieHooks {
public:
    // The file and rate are ignored, so a movie placed at 10 ends at 50.
    std::optional<int32_t> MovieLength(const std::string&, int32_t) override { return 40; }
};
class FakeScripts : public ScriptHooks {
public:
    // Paths in the order LoadScript received them.
    std::vector<std::string> loaded;
    void LoadScript(const std::string& path) override { loaded.push_back(path); }
};

} // namespace

TEST_F(EditingTest, NewShowAsksOnlyWhenChanged) {
    doc.NewScene(100);
    // Nothing has set Modified yet, so this resets without asking. Later, with Modified set, the
    // empty yesNo queue answers No and both scenes stay.
    doc.NewShow();
    EXPECT_EQ(doc.SceneCount(), 1);
    EXPECT_TRUE(prompter.questions.empty());
    doc.NewScene(100);
    doc.Modified = true;
    doc.NewShow();
    EXPECT_EQ(doc.SceneCount(), 2) << "answered No";
    // Yes this time, so the show resets to one scene and ends up unmodified.
    prompter.yesNo = {true};
    doc.NewShow();
    EXPECT_EQ(doc.SceneCount(), 1);
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(prompter.questions, (std::vector<std::string>{"Are you sure?", "Are you sure?"}));
}

TEST_F(EditingTest, DeletingScenesLeavesAGapAndCommandsThereOnlyBeep) {
    doc.NewScene(150);
    doc.NewScene(100);
    doc.Scene(1)->SetSelected(true);
    // Scenes are 0-300, 300-450 and 450-550. Deleting the selected middle one leaves 300-450
    // empty.
    doc.DeleteSelectedScenes();
    ASSERT_EQ(doc.SceneCount(), 2);
    EXPECT_EQ(doc.Scene(1)->StartFrame, 450) << "later scenes keep their frames";
    // Frame 320 lies in the gap, so both commands that need a scene there beep with Exclamation.
    doc.SetCurrentFrame(320);
    prompter.beeps.clear();
    doc.SetKeyFrame(320, false);
    doc.DeleteSelectedElements();
    EXPECT_EQ(prompter.beeps,
              (std::vector<BeepKind>{BeepKind::Exclamation, BeepKind::Exclamation}));
    // A new scene still goes after the greatest end, 550, not into the gap.
    EXPECT_EQ(doc.NewScene(300)->StartFrame, 550);
}

TEST_F(EditingTest, DeleteSelectedElementsKeepsTheScenesCameras) {
    Element& scene = *doc.Scene(0);
    scene.AddChild(MakeElement(ElementKind::Actor, 0, 300, "a"), false);
    scene.AddChild(MakeElement(ElementKind::Camera, 0, 300, "extra"), false);
    // Selects all six children: the four reset cameras, the actor and the extra camera.
    for (int i = 0; i < scene.ChildCount(); ++i)
        scene.GetChild(i)->SetSelected(true);
    doc.DeleteSelectedElements();
    ASSERT_EQ(scene.ChildCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene.GetChild(i)->Kind(), ElementKind::Camera);
}

TEST_F(EditingTest, AddElement) {
    FakePictures pictures;
    FakeSounds sounds;
    doc.AttachPictures(&pictures);
    doc.AttachSounds(&sounds);
    Element& scene = *doc.Scene(0);
    EXPECT_FALSE(doc.AddElement(ElementKind::Actor, 293, 300)) << "within the last 8 frames";
    EXPECT_FALSE(doc.AddElement(ElementKind::Actor, 900, 1000)) << "no scene there";

    // A cancelled file dialog leaves a sound one second long without a file.
    ASSERT_TRUE(doc.AddElement(ElementKind::Sound, 30, 60));
    // Child 4 is the sound. A new element comes selected, with the document's default key color.
    const Element& sound = *scene.GetChild(4);
    EXPECT_EQ(sound.EndFrame, 60);
    EXPECT_EQ(sound.FilePath(), "");
    EXPECT_TRUE(sound.Selected());
    EXPECT_EQ(sound.KeyColor, 0xFF0000);
    EXPECT_EQ(prompter.dialogs.back().filter, "Wave Audio Files (*.wav)|*.wav|All Files *.*|*.*||");

    // This queued file answers the actor's chooser. The label is the file name without folder or
    // extension, and the project folder moves to the chosen file's folder.
    prompter.files = {PathIn("pictures/Photo.bmp")};
    ASSERT_TRUE(doc.AddElement(ElementKind::Actor, 0, 300));
    const Element& actor = *scene.GetChild(5);
    EXPECT_EQ(actor.Label(), "Photo");
    EXPECT_EQ(actor.Keys()[0][EastWest], 300.0f) << "the middle of a 600 x 400 stage view";
    EXPECT_EQ(actor.Keys()[0][Width], 100.0f);
    EXPECT_EQ(actor.Keys()[0][Height], 66.0f);
    EXPECT_EQ(doc.ProjectFolder, PathIn("pictures/"));

    prompter.files = {PathIn("bark.wav")};
    ASSERT_TRUE(doc.AddElement(ElementKind::Sound, 100, 130));
    EXPECT_EQ(scene.GetChild(6)->EndFrame, 145) << "the file's length";
    EXPECT_EQ(scene.GetChild(6)->Label(), "bark");

    // In rostrum mode the position is half the 100 by 66 size, 50 and 33, which puts the corner on
    // the stage origin. Here the path is passed in directly.
    doc.RostrumMode = true;
    ASSERT_TRUE(doc.AddElement(ElementKind::Actor, 0, 300, PathIn("Big.png")));
    EXPECT_EQ(scene.GetChild(7)->Keys()[0][EastWest], 50.0f) << "corner at the stage origin";
    EXPECT_EQ(scene.GetChild(7)->Keys()[0][NorthSouth], 33.0f);
}

TEST_F(EditingTest, EachMediumPlugsInOnItsOwn) {
    Element& scene = *doc.Scene(0);
    FakeSounds sounds;
    doc.AttachSounds(&sounds);
    // Movies and scripts not attached: a movie's length is unknown, the script is only named.
    prompter.files = {PathIn("walk.avi"), PathIn("notes.rtf"), PathIn("bark.wav")};
    ASSERT_TRUE(doc.AddElement(ElementKind::Movie, 10, 20));
    ASSERT_TRUE(doc.AddElement(ElementKind::Script, 0, 300));
    ASSERT_TRUE(doc.AddElement(ElementKind::Sound, 100, 130));
    EXPECT_EQ(scene.GetChild(4)->EndFrame, 20);
    EXPECT_EQ(scene.GetChild(5)->Label(), "notes");
    // The sound, with its hook attached, still gets its measured 45 frames.
    EXPECT_EQ(scene.GetChild(6)->EndFrame, 145);

    FakeMovies movies;
    FakeScripts scripts;
    doc.AttachMovies(&movies);
    doc.AttachScripts(&scripts);
    // Passing nullptr detaches sounds, so this sound keeps its requested 100-130. Movies now gain
    // 40 frames (10 to 50), and the script file reaches LoadScript.
    doc.AttachSounds(nullptr);
    prompter.files = {PathIn("walk.avi"), PathIn("notes.rtf"), PathIn("bark.wav")};
    ASSERT_TRUE(doc.AddElement(ElementKind::Movie, 10, 20));
    ASSERT_TRUE(doc.AddElement(ElementKind::Script, 0, 300));
    ASSERT_TRUE(doc.AddElement(ElementKind::Sound, 100, 130));
    EXPECT_EQ(scene.GetChild(7)->EndFrame, 50) << "the movie's 40 frames";
    EXPECT_EQ(scripts.loaded, std::vector<std::string>{PathIn("notes.rtf")});
    EXPECT_EQ(scene.GetChild(9)->EndFrame, 130) << "sounds detached again";
}

TEST_F(EditingTest, SetKeyFrame) {
    Element& scene = *doc.Scene(0);
    Element& camera = *scene.GetChild(0);
    doc.GoToFrame(3, false);
    // SetKeyFrame stores this change to doc.Camera into the current camera.
    doc.Camera.Key[EastWest] = 900;
    doc.SetKeyFrame(3, false);
    // The snapped key lands on the camera's key at 0 and replaces it, so the count stays 1.
    // Success beeps with Information.
    EXPECT_EQ(doc.CurrentFrame(), 0) << "frames below 5 snap to the start";
    ASSERT_EQ(camera.KeyCount(), 1);
    EXPECT_EQ(camera.Keys()[0][EastWest], 900.0f);
    EXPECT_EQ(prompter.beeps.back(), BeepKind::Information);

    auto owned = MakeElement(ElementKind::Actor, 0, 300, "still");
    Element& actor = *owned;
    KeyFrame key;
    actor.AddKey(key, 0);
    scene.AddChild(std::move(owned), false);
    doc.GoToFrame(100, false);
    doc.SetKeyFrame(100, false);
    EXPECT_EQ(actor.KeyCount(), 1) << "nothing moved, nothing keyed";
    actor.SetSelected(true);
    doc.SetKeyFrame(100, true);
    EXPECT_EQ(actor.KeyCount(), 2) << "Shift keys every selected element";
    doc.GoToFrame(200, false);
    // The changed Pan differs from what the keys give, so the unshifted call at 200 adds a third
    // key.
    actor.State[Pan] = 45;
    doc.SetKeyFrame(200, false);
    ASSERT_EQ(actor.KeyCount(), 3);
    EXPECT_EQ(actor.Keys()[2][Pan], 45.0f);
    EXPECT_EQ(actor.State[Pan], 45.0f) << "evaluated again from the new key";
}

TEST_F(EditingTest, SetRange) {
    Element& scene = *doc.Scene(0);
    doc.NewScene(100); // 300-400, so scene 1 has a neighbour
    scene.AddChild(MakeElement(ElementKind::Actor, 50, 250, "a"), false);
    Element& actor = *scene.GetChild(4);
    KeyFrame first, last;
    last.Frame = 200;
    // Keys are relative to the actor's start: 0 and 200 over its 200 frames.
    actor.ReplaceKeys({first, last});

    EXPECT_FALSE(doc.SetRange(actor, 100, 100, true, true, true)) << "zero frames long";
    EXPECT_EQ(actor.StartFrame, 50);
    EXPECT_FALSE(doc.SetRange(doc.GetRoot(), 0, 10, true, true, true)) << "no parent";

    // -1 leaves the start at 50, so the bar shrinks from 200 to 100 frames and the key at 200
    // scales to 200 * 100 / 200 = 100.
    EXPECT_TRUE(doc.SetRange(actor, -1, 150, true, true, true));
    EXPECT_EQ(actor.EndFrame, 150);
    EXPECT_EQ(actor.Keys()[1].Frame, 100) << "keys stretch with the bar";
    EXPECT_TRUE(doc.SetRange(actor, 200, 120, false, true, true));
    EXPECT_EQ(actor.StartFrame, 120) << "swapped";
    EXPECT_EQ(actor.EndFrame, 200);
    EXPECT_TRUE(doc.SetRange(actor, -1, -1, false, false, true)) << "a move of -1 frame";
    EXPECT_EQ(actor.StartFrame, 119);
    EXPECT_EQ(actor.EndFrame, 199);
    EXPECT_TRUE(doc.SetRange(actor, 0, 5000, false, true, true));
    EXPECT_EQ(actor.EndFrame, 300) << "clamped to the scene";

    // The actor is now 0-300, and moving the scene by 10 shifts it to 10-310 along with the
    // cameras.
    EXPECT_TRUE(doc.SetRange(scene, 10, 10, false, false, true));
    EXPECT_EQ(scene.StartFrame, 10);
    EXPECT_EQ(scene.GetChild(0)->StartFrame, 10) << "children move with the scene";
    EXPECT_EQ(actor.StartFrame, 10);
    EXPECT_EQ(actor.EndFrame, 310);

    // Flags 0 makes Movable() false, and this call is then refused.
    actor.Flags = 0;
    EXPECT_FALSE(doc.SetRange(actor, 20, 30, false, true, false)) << "not movable";
}

TEST_F(EditingTest, LocateFile) {
    WriteText(dir / "here.png", "x");
    doc.ProjectFolder = dir.Path().string();
    std::string path = PathIn("here.png");
    EXPECT_TRUE(doc.LocateFile(ElementKind::Actor, path));
    // A stale path is resolved by finding its file name in the project folder. The path is
    // rewritten and nothing is asked.
    path = "D:\\moved\\here.png";
    EXPECT_TRUE(doc.LocateFile(ElementKind::Actor, path));
    EXPECT_EQ(path, PathIn("here.png")) << "found in the project folder";
    EXPECT_TRUE(prompter.missing.empty());

    // A file found nowhere is reported through the prompter's missing list, with its path already
    // moved into the project folder. The empty findMissing queue answers No, so the result is
    // false and the status line stays empty.
    path = "/lost/gone.wav";
    EXPECT_FALSE(doc.LocateFile(ElementKind::Sound, path)) << "No";
    EXPECT_EQ(path, PathIn("gone.wav"));
    EXPECT_EQ(prompter.missing, std::vector<std::string>{PathIn("gone.wav")});
    EXPECT_EQ(prompter.status, "");

    // Yes to searching both times. The first search picks found.wav, which rewrites the path,
    // marks the show modified and moves the project folder. The second chooser cancels, and the
    // name is placed in the new folder.
    prompter.findMissing = {true, true};
    prompter.files = {PathIn("sounds/found.wav"), std::nullopt};
    path = "/lost/gone.wav";
    EXPECT_TRUE(doc.LocateFile(ElementKind::Sound, path));
    EXPECT_EQ(path, PathIn("sounds/found.wav"));
    // The chooser's filter and default extension follow the element kind: wav for sounds, set
    // files for scenes.
    EXPECT_EQ(prompter.dialogs.back().defaultExtension, "wav");
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(doc.ProjectFolder, PathIn("sounds/"));
    path = "/lost/other.set";
    EXPECT_TRUE(doc.LocateFile(ElementKind::Scene, path)) << "a cancelled search counts as found";
    EXPECT_EQ(path, PathIn("sounds/other.set"));
    EXPECT_EQ(prompter.dialogs.back().filter, "Set Files (*.set)|*.set|All Files *.*|*.*||");
}

TEST_F(EditingTest, CloseDocumentAsksForEachChange) {
    doc.Scene(0)->SetSet(std::make_unique<Set>());
    doc.Scene(0)->GetSet()->Modified = true;
    doc.Modified = true;
    // The set is asked about before the show. The empty queue answers No to both, and closing goes
    // ahead.
    EXPECT_TRUE(doc.CloseDocument());
    EXPECT_EQ(prompter.questions, (std::vector<std::string>{"Save changes to Set File?",
                                                            "Save changes to Show File?"}));
}

// Yes for a set that has a file saves it there, without asking where.
TEST_F(EditingTest, CloseDocumentSavesAChangedSetToItsOwnFile) {
    doc.AddPanel(CDoc::PanelKind::Wall); // its picture's chooser cancelled
    prompter.files = {PathIn("walls.set")};
    // The queued path answers SaveSet's chooser, which writes the one-panel set there as a size
    // baseline.
    ASSERT_TRUE(doc.SaveSet(true));
    const std::string onePanel = ReadText(PathIn("walls.set"));
    doc.AddPanel(CDoc::PanelKind::Wall);
    prompter.dialogs.clear();
    // Yes to the set and No to the show. The set goes back to walls.set without a chooser, and the
    // show is left unsaved.
    prompter.yesNo = {true, false};
    EXPECT_TRUE(doc.CloseDocument());
    EXPECT_EQ(prompter.questions.front(), "Save changes to " + PathIn("walls.set") + "?");
    EXPECT_TRUE(prompter.dialogs.empty()) << "no save chooser";
    EXPECT_FALSE(doc.Scene(0)->GetSet()->Modified);
    EXPECT_GT(ReadText(PathIn("walls.set")).size(), onePanel.size()) << "both panels written";
}

// A Yes whose save does not happen keeps the show open, changes and all.
TEST_F(EditingTest, CloseDocumentStopsWhenASaveSaidYesToDoesNotHappen) {
    // With no show path, Yes to saving opens a chooser that the empty files queue cancels. The
    // last case names a file in a folder the test never creates, so the write fails.
    struct CloseCase {
        const char* name;
        bool setChanged;
        std::string showPath;
    } cases[] = {
        {"the set's file chooser cancelled", true, ""},
        {"the show's file chooser cancelled", false, ""},
        {"the show's file not written", false, PathIn("missing/show.shw")},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.Scene(0)->SetSet(std::make_unique<Set>());
        doc.Scene(0)->GetSet()->Modified = c.setChanged;
        doc.ShowPath = c.showPath;
        doc.Modified = true;
        prompter.questions.clear();
        prompter.yesNo = {true, true};
        EXPECT_FALSE(doc.CloseDocument());
        EXPECT_EQ(prompter.questions.size(), 1u) << "nothing more is asked";
        EXPECT_TRUE(doc.Modified);
    }
}

// The same for opening another show: the changed one stays when its save did not happen.
TEST_F(EditingTest, OpenShowKeepsAChangedShowWhoseSaveDidNotHappen) {
    doc.ShowPath = "";
    doc.Modified = true;
    prompter.yesNo = {true};
    // No show path, so Yes opens a save chooser, which this nullopt cancels.
    prompter.files = {std::nullopt};
    EXPECT_FALSE(doc.OpenShow());
    EXPECT_EQ(prompter.dialogs.size(), 1u) << "the save's chooser only, no open chooser";
    EXPECT_TRUE(doc.Modified);
}

TEST_F(EditingTest, ConstantMotionWorksOnTheFirstSelectedScene) {
    doc.ConstantMotionCommand();
    EXPECT_EQ(prompter.beeps.back(), BeepKind::Exclamation) << "no scene selected";
    Element& camera = *doc.Scene(0)->GetChild(0);
    KeyFrame a = camera.Keys()[0], b = a, c = a;
    b.Frame = 20;
    b[EastWest] = 300;
    c.Frame = 200;
    c[EastWest] = 400;
    // Keys at 0, 20 and 200 hold east-west 200, 300 and 400: equal steps done in 20 and 180
    // frames. Afterwards the middle key must sit past frame 90, toward the halfway frame.
    camera.ReplaceKeys({a, b, c});
    camera.SetSpeedUp(Linear | kStraightPathBit);
    doc.Scene(0)->SetSelected(true);
    doc.ConstantMotionCommand();
    EXPECT_EQ(prompter.beeps.back(), BeepKind::Information);
    EXPECT_GT(camera.Keys()[1].Frame, 90);
}

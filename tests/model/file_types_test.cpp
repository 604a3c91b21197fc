/*
 * Checks how a path's file type is chosen from the last extension of its final component, compared
 * without regard to case, and how opening a file through the document acts on that type. The first
 * test runs a table of paths through FileTypeOf and its helper predicates. The fixture attaches a
 * recording picture hook before each test and detaches it after, so the pictures a load asks for
 * can be seen without real images. In the cases shown, a show replaces the scenes, a set attaches
 * to scene 0, and the other files become new actor children of scene 0.
 */
#include "model/doc.h"
#include "model/file_types.h"
#include "model/media_hooks.h"
#include "model/show_files.h"
#include "support/doc_fixture.h"

#include <gtest/gtest.h>

TEST(FileTypes, ByTheLowerCasedExtensionOfTheFileName) {
    // Only the final component's last extension decides the type, so neither a dotted folder nor
    // an earlier extension such as walk.avi.bmp counts. A bare dot-name such as .shw and an empty
    // path both give Other.
    const std::pair<const char*, FileType> cases[] = {
        {"/shows/stage.shw", FileType::Show},
        {"C:\\SHOWS\\STAGE.SHW", FileType::Show},
        {"/shows/stage.Json", FileType::JsonShow},
        {"/sets/room.SET", FileType::Set},
        {"/pictures/hero.BMP", FileType::Picture},
        {"/pictures/hero.tif", FileType::Picture},
        {"/movies/walk.AVI", FileType::Movie},
        {"/movies/walk.avi.bmp", FileType::Picture},
        {"/movies/walk.avi/frame.png", FileType::Picture},
        {"/sounds/bark.Wav", FileType::Sound},
        {"/scripts/act1.rtf", FileType::Script},
        {"/scripts/act1.TXT", FileType::Script},
        {"/screenplays/pilot.fountain", FileType::Screenplay},
        {"/screenplays/pilot.SPMD", FileType::Screenplay},
        {"/screenplays/pilot.Fdx", FileType::Screenplay},
        {"/shows.shw/stage", FileType::Other},
        {"/home/me/.shw", FileType::Other},
        {"/pictures/hero.xyz", FileType::Other},
        {"", FileType::Other},
    };
    // The path is streamed into the failure message so a failing row names itself.
    for (const auto& [path, type] : cases)
        EXPECT_EQ(FileTypeOf(path), type) << path;
    // IsMoviePath, IsShowPath and ShowFileTypeOf follow the same rule: case is ignored, and a
    // dotted folder such as a.avi or a.shw is not taken as the file's extension.
    EXPECT_TRUE(IsMoviePath("/a/WALK.Avi"));
    EXPECT_FALSE(IsMoviePath("/a.avi/walk.bmp"));
    EXPECT_TRUE(IsShowPath("x.JSON"));
    EXPECT_EQ(ShowFileTypeOf("/a/b.SHW"), ShowFileType::Shw);
    EXPECT_EQ(ShowFileTypeOf("/a.shw/b.set"), ShowFileType::Unknown);
}

namespace {

// Pictures that load, remembering which.
class RecordingMedia : public PictureHooks {
public:
    std::vector<std::string> loaded;
    // Records the actor's path and reports success without loading anything, so a test can compare
    // the list of pictures requested.
    bool LoadActorPicture(Element& actor, bool) override {
        loaded.push_back(actor.FilePath());
        return true;
    }
};

class OpeningFiles : public DocFixture {
protected:
    void SetUp() override {
        // The hook is attached before ResetShow so that any picture the fresh show asks for is
        // recorded; TearDown clears the pointer again, since media is a member of this fixture.
        doc.AttachPictures(&media);
        doc.ResetShow(true);
    }
    void TearDown() override { doc.AttachPictures(nullptr); }
    // Creates any missing parent folders under the fixture directory before writing, so relative
    // names that contain folders work, and returns the full path.
    std::string MakeFile(const std::string& relative, const std::string& text = "x") {
        const auto path = dir / relative;
        std::filesystem::create_directories(path.parent_path());
        WriteText(path, text);
        return path.string();
    }
    RecordingMedia media;
};

} // namespace

TEST_F(OpeningFiles, PicturesInDottedFoldersLoadAndAreLabelledByTheirName) {
    // One folder name contains a dot and one is a hidden dot-folder; neither may be taken for the
    // picture's extension.
    for (const char* relative : {"take.v2/hero.bmp", "shows/.drafts/hero.bmp"}) {
        const std::string picture = MakeFile(relative);
        // The show also sits in a dotted folder, and its JSON holds one labelled actor whose file
        // is the picture just made.
        const std::string show = MakeFile(
            "my.shows/stage.json",
            R"({"scenes": [{"kind": "Scene", "end": 300, "children": [{"kind": "Actor", "end": 300,
                "label": "kept", "file": ")" +
                picture + R"("}]}]})");
        // Cleared on each pass so the check below sees only this load's pictures.
        media.loaded.clear();
        ASSERT_TRUE(doc.LoadShow(show)) << relative;
        EXPECT_EQ(media.loaded, std::vector<std::string>{picture}) << relative;
        // Index 4 follows the cameras a loaded scene gets first; the label stored in the file is
        // kept rather than replaced by the file name.
        EXPECT_EQ(doc.Scene(0)->GetChild(4)->Label(), "kept");
        // An empty missing list means no search was offered, so the picture path was taken as
        // found.
        EXPECT_TRUE(prompter.missing.empty()) << relative;

        // Adding the same picture directly labels the actor with its file name minus the
        // extension, even with a dot in a folder above.
        ASSERT_TRUE(doc.AddElement(ElementKind::Actor, 0, 300, picture));
        const Element& added = *doc.Scene(0)->GetChild(5);
        EXPECT_EQ(added.Label(), "hero") << relative;
        EXPECT_EQ(added.FilePath(), picture);
    }
}

TEST_F(OpeningFiles, AFileOpensByItsType) {
    // Folder and extension are upper-case here to show that opening by type ignores case.
    const std::string show = MakeFile(
        "Stage.SHOWS/Stage.JSON", R"({"scenes": [{"kind": "Scene", "end": 50, "label": "S"}]})");
    doc.OpenDocumentFile(show);
    ASSERT_EQ(doc.SceneCount(), 1);
    EXPECT_EQ(doc.Scene(0)->Label(), "S");
    EXPECT_EQ(doc.ShowPath, show);

    // A one-byte file named .SET: opening it attaches a set to scene 0 and records the set's path
    // as the scene's file.
    const std::string set = MakeFile("room.SET", std::string(1, '\3'));
    doc.OpenDocumentFile(set);
    ASSERT_NE(doc.Scene(0)->GetSet(), nullptr);
    EXPECT_EQ(doc.Scene(0)->FilePath(), set);

    // Anything else is added as an actor, a movie when it is an AVI.
    for (const char* relative : {"clip.set.bmp", "walk.AVI", "notes.txt"}) {
        const std::string path = MakeFile(relative);
        // The count taken before opening shows where the new element goes: it is appended at the
        // end of scene 0.
        const int before = doc.Scene(0)->ChildCount();
        doc.OpenDocumentFile(path);
        ASSERT_EQ(doc.Scene(0)->ChildCount(), before + 1) << relative;
        EXPECT_EQ(doc.Scene(0)->GetChild(before)->Kind(), ElementKind::Actor);
        EXPECT_EQ(doc.Scene(0)->GetChild(before)->FilePath(), path);
    }
}

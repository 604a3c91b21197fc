/*
 * Checks the binary show file: its element records, the caption block after them, the text-mode
 * line ends applied to the whole file, older record versions, files cut short, and the document's
 * load and save paths. Record builds one element record by hand, so version 1, 2 and 3 inputs can
 * be made without the encoder and read back with DecodeShowFile. The save tests cover naming a new
 * show, writing changed sets after the show, asking before long paths are stored, keeping the old
 * file when a write fails or the process dies, and steering a recovered show away from its damaged
 * file.
 */
#include "model/binary_io.h"
#include "model/doc_observer.h"
#include "model/show_file.h"
#include "model/show_files.h"
#include "support/doc_fixture.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The defaults give a version 3 record of kind 4 with no children and no keys; the tests
// brace-initialise these fields in declaration order.
struct RecordSpec {
    uint8_t version = 3;
    int16_t children = 0;
    std::string label;
    std::string path;
    int32_t start = 0, end = 0;
    uint32_t kind = 4;
    std::vector<KeyFrame> keys;
};

// One element record laid out by hand in the given version.
std::string Record(const RecordSpec& r) {
    // With 129-byte names and no keys a record is 1 + 2 + 4 + 129 + 129 + 4 + 4 + 2 + 4 + 2 + 4 =
    // 285 bytes, the unit used by the size checks below.
    ByteWriter out;
    // Version 1 uses 41 bytes for each of the label and path fields, later versions 129.
    const size_t names = r.version == 1 ? 41 : 129;
    out.U8(r.version);
    out.I16(r.children);
    out.I32(0);
    out.FixedText(r.label, names);
    out.FixedText(r.path, names);
    out.I32(r.start);
    out.I32(r.end);
    out.U16(2);
    // The kind takes four bytes in version 3 and one byte before it.
    if (r.version == 3)
        out.U32(r.kind);
    else
        out.U8(static_cast<uint8_t>(r.kind));
    // The key block's length in bytes, 56 per key: 12 float channels, a 4-byte frame and two
    // 2-byte fields.
    out.I16(static_cast<int16_t>(r.keys.size() * 56));
    for (const KeyFrame& key : r.keys) {
        for (float c : key.Channels)
            out.F32(c);
        out.I32(key.Frame);
        out.I16(key.Hold);
        out.I16(key.Hidden);
    }
    // Each record closes with the 4-byte value -1.
    out.I32(-1);
    return out.Bytes();
}

KeyFrame KeyAt(int32_t frame, float eastWest) {
    KeyFrame key;
    key.Frame = frame;
    key[EastWest] = eastWest;
    return key;
}

class ShowFileTest : public DocFixture {
protected:
    // The error text is discarded; tests that check it call DecodeShowFile directly.
    bool Decode(const std::string& stored, LoadedShow& show, bool& truncated) {
        std::string error;
        return DecodeShowFile(stored, doc, show, truncated, error);
    }
};

} // namespace

TEST_F(ShowFileTest, RecordLayoutAndTextMode) {
    doc.ResetShow(true);
    doc.Captions.clear();
    Element* camera = doc.Scene(0)->GetChild(0);
    camera->SetLabel("two\nlines");
    KeyFrame key = KeyAt(26, 1.0f); // byte 26 is no end of file
    camera->AddKey(key, 0);

    // The encoded bytes are in text mode, with CRLF line ends; FromTextMode gives back the logical
    // bytes counted below.
    const std::string stored = EncodeShowFile(doc.GetRoot(), doc.Captions);
    const std::string logical = FromTextMode(stored);
    // Root, scene (1 key), four cameras (1 key each, one with 2), then the captions.
    const size_t expected = 285 + (285 + 56) + 3 * (285 + 56) + (285 + 112) + 11;
    // Each record is 285 bytes plus 56 per key, and "0 CAPTIONS\n" accounts for the 11.
    EXPECT_EQ(logical.size(), expected);
    EXPECT_EQ(logical.substr(logical.size() - 11), "0 CAPTIONS\n");
    EXPECT_EQ(stored.substr(stored.size() - 12), "0 CAPTIONS\r\n");
    // The line break inside the label is stored as CRLF too, and reads back as a bare newline.
    EXPECT_NE(stored.find("two\r\nlines"), std::string::npos);
    // The first logical byte is the version, 3; the root label starts at 7, after the version
    // byte, the 2-byte child count and the 4-byte zero.
    EXPECT_EQ(logical[0], 3);
    EXPECT_EQ(logical.substr(7, 5), std::string("Root\0", 5));

    LoadedShow show;
    bool truncated = true;
    ASSERT_TRUE(Decode(stored, show, truncated));
    EXPECT_FALSE(truncated);
    const Element& read = *show.Scenes[0]->GetChild(0);
    EXPECT_EQ(read.Label(), "two\nlines");
    ASSERT_EQ(read.KeyCount(), 2);
    EXPECT_EQ(read.Keys()[1].Frame, 26);
    // HasCaptions is set even when the block lists none, and that flag is what lets a load replace
    // the open show's captions.
    EXPECT_TRUE(show.HasCaptions);
    EXPECT_TRUE(show.Captions.empty());
}

// A caption is one line of the file: one that holds a line break (a JSON show can) is written
// with a space there, so the show reads back with the same captions at the same frames.
TEST_F(ShowFileTest, ACaptionWithALineBreakStaysOneCaption) {
    doc.ResetShow(true);
    const std::vector<std::string> captions = {"00:00:01:00Line one\nLine two",
                                               "00:00:02:00Return\r kept"};
    LoadedShow show;
    bool truncated = true;
    ASSERT_TRUE(Decode(EncodeShowFile(doc.GetRoot(), captions), show, truncated));
    // Only the newline becomes a space; the lone carriage return survives the round trip.
    EXPECT_EQ(show.Captions, (std::vector<std::string>{"00:00:01:00Line one Line two",
                                                       "00:00:02:00Return\r kept"}));
}

TEST_F(ShowFileTest, VersionTwoScenesGetFourCamerasWithTheScenesKeys) {
    // A version 2 file holds only root, scene and actor records; reading puts four cameras ahead
    // of the actor.
    std::string logical =
        Record({2, 0, "Root", "", 0, 0x7FFFFFFF, 4, {}}) +
        Record({2, 1, "SCENE 1", "", 0, 300, 4, {KeyAt(0, 10), KeyAt(50, 20), KeyAt(90, 30)}}) +
        Record({2, 0, "dog", "", 0, 300, 2, {KeyAt(0, 5)}}) + "1 CAPTIONS\nfirst\n";
    logical[1] = 1; // Root holds one scene
    LoadedShow show;
    bool truncated = false;
    ASSERT_TRUE(Decode(ToTextMode(logical), show, truncated));
    ASSERT_EQ(show.Scenes.size(), 1u);
    const Element& scene = *show.Scenes[0];
    ASSERT_EQ(scene.ChildCount(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene.GetChild(i)->Kind(), ElementKind::Camera) << i;
    EXPECT_EQ(scene.GetChild(4)->Label(), "dog");
    const Element& camera = *scene.GetChild(0);
    // The first camera takes the scene's three keys; the other cameras start with EastWest at 200.
    ASSERT_EQ(camera.KeyCount(), 3);
    EXPECT_EQ(camera.Keys()[2][EastWest], 30.0f);
    EXPECT_EQ(scene.GetChild(1)->Keys()[0][EastWest], 200.0f) << "other cameras start new";
    // The caption block is a count line followed by that many lines.
    EXPECT_EQ(show.Captions, std::vector<std::string>{"first"});
}

TEST_F(ShowFileTest, VersionOneNamesAre41Bytes) {
    std::string logical =
        Record({1, 1, "Root", "", 0, 0x7FFFFFFF, 4, {}}) +
        Record({1, 0, std::string(40, 'S'), "c:\\sets\\x.set", 0, 99, 4, {KeyAt(0, 1)}}) +
        "0 CAPTIONS\n";
    LoadedShow show;
    bool truncated = false;
    ASSERT_TRUE(Decode(ToTextMode(logical), show, truncated));
    ASSERT_EQ(show.Scenes.size(), 1u);
    EXPECT_EQ(show.Scenes[0]->Label(), std::string(40, 'S'));
    EXPECT_EQ(show.Scenes[0]->FilePath(), "c:\\sets\\x.set");
    EXPECT_EQ(show.Scenes[0]->EndFrame, 99);
    // A version 1 scene with no children still gets its four cameras.
    EXPECT_EQ(show.Scenes[0]->ChildCount(), 4);
}

TEST_F(ShowFileTest, DamageKeepsWhatCameBefore) {
    doc.ResetShow(true);
    doc.NewScene(100);
    // The file now holds the root, two scenes of four cameras each, and one caption.
    const std::string logical = FromTextMode(EncodeShowFile(doc.GetRoot(), {"cap"}));
    // Cut inside the second scene's third camera.
    const size_t firstScene = 285 + 5 * (285 + 56);
    // The cut falls 100 bytes into the tenth record. Nine records before it are whole: the root,
    // the first scene's five records, and the second scene with two cameras.
    const size_t cut = firstScene + 3 * (285 + 56) + 100;
    LoadedShow show;
    bool truncated = false;
    std::string error;
    const std::string stored = ToTextMode(logical.substr(0, cut));
    ASSERT_TRUE(DecodeShowFile(stored, doc, show, truncated, error));
    EXPECT_TRUE(truncated);
    // The tenth record, the second scene's third camera, starts where the stored bytes of the
    // nine before it end.
    const size_t at = ToTextMode(logical.substr(0, firstScene + 3 * (285 + 56))).size();
    EXPECT_EQ(error, "damaged at byte " + std::to_string(at) +
                         " (element record 10 is cut off): the 9 records before it can be read, "
                         "the last " +
                         std::to_string(stored.size() - at) + " bytes cannot");
    ASSERT_EQ(show.Scenes.size(), 2u);
    EXPECT_EQ(show.Scenes[1]->ChildCount(), 4) << "the cameras lost are made new";
    EXPECT_FALSE(show.HasCaptions) << "the open show's captions stay";

    for (const std::string& garbage :
         {std::string(), std::string("\x07garbage", 8), logical.substr(0, 200)}) {
        LoadedShow none;
        EXPECT_FALSE(Decode(ToTextMode(garbage), none, truncated));
    }
}

TEST_F(ShowFileTest, OldCodePageNamesBecomeUtf8) {
    std::string logical = Record({3, 1, "Root", "", 0, 0x7FFFFFFF, 4, {}}) +
                          Record({3, 0, "Caf\xE9 \x80", "", 0, 10, 4, {}}) + "0 CAPTIONS\n";
    LoadedShow show;
    bool truncated = false;
    ASSERT_TRUE(Decode(ToTextMode(logical), show, truncated));
    // Non-ASCII bytes in an old name are read as a single-byte code page and converted to UTF-8.
    EXPECT_EQ(show.Scenes[0]->Label(), "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(ShowFileTest, LoadLocatesFilesAndKeepsTheShowOnFailure) {
    doc.ResetShow(true);
    doc.Captions = {"keep"};
    // A file that is not a show fails to load with one message, and the open show's captions are
    // kept.
    WriteText(dir / "bad.shw", "\x09not a show");
    EXPECT_FALSE(doc.LoadShow(PathIn("bad.shw")));
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"Couldn't read file"});
    EXPECT_EQ(doc.Captions, std::vector<std::string>{"keep"});

    // A show whose actor picture was moved into the project folder loads without asking.
    WriteText(dir / "photo.png", "not really a picture");
    auto actor = MakeElement(ElementKind::Actor, 0, 300, "photo");
    // Only the file name of this backslash path is used to find the picture in the project folder.
    actor->SetFilePath("C:\\old\\place\\photo.png");
    doc.Scene(0)->AddChild(std::move(actor), false);
    auto sound = MakeElement(ElementKind::Sound, 0, 300, "gone");
    sound->SetFilePath("/nowhere/gone.wav");
    doc.Scene(0)->AddChild(std::move(sound), false);
    doc.ShowPath = PathIn("show.shw");
    ASSERT_TRUE(doc.SaveShow());
    // The project folder is set only after saving, for the load below.
    doc.ProjectFolder = dir.Path().string() + "/";
    ASSERT_TRUE(doc.LoadShow(PathIn("show.shw")));
    EXPECT_EQ(doc.Scene(0)->GetChild(4)->FilePath(), PathIn("photo.png"));
    // The sound is found nowhere, so it is offered to the search under its project-folder path,
    // and the scene keeps that path.
    EXPECT_EQ(prompter.missing, std::vector<std::string>{PathIn("gone.wav")});
    EXPECT_EQ(doc.Scene(0)->GetChild(5)->FilePath(), PathIn("gone.wav"));
    EXPECT_EQ(doc.ProjectFolder, dir.Path().string() + "/");
    // Loading also writes the project folder to the profile.
    EXPECT_EQ(profile.Get(Settings::ProjectFolder), dir.Path().string() + "/");
}

TEST_F(ShowFileTest, SavingWritesTheShowThenItsChangedSets) {
    doc.ResetShow(true);
    // The save dialog returns this queued name.
    prompter.files = {PathIn("first.shw")};
    Element* scene = doc.Scene(0);
    scene->SetSet(std::make_unique<Set>());
    scene->GetSet()->AppendPanel(Panel{});
    scene->GetSet()->Modified = true;
    scene->SetFilePath(PathIn("room.set"));
    doc.Modified = true;
    EXPECT_TRUE(doc.SaveShow()) << "a new show asks for a name first";
    EXPECT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(doc.ShowPath, PathIn("first.shw"));
    EXPECT_FALSE(doc.Modified);
    // The changed set is written to its own path along with the show, and its Modified flag is
    // cleared.
    EXPECT_TRUE(std::filesystem::exists(dir / "room.set"));
    EXPECT_FALSE(scene->GetSet()->Modified);

    LoadedShow show;
    bool truncated = false;
    std::string error;
    // Reads the saved file from disk into a LoadedShow to check the scene's set path.
    ASSERT_TRUE(ReadShowFile(dir / "first.shw", doc, show, truncated, error)) << error;
    EXPECT_EQ(show.Scenes[0]->FilePath(), PathIn("room.set"));

    // Saved shows go to the top of the recent-file list; the list keeps three, no repeats.
    for (const char* name : {"second.shw", "third.shw", "fourth.shw", "second.shw"}) {
        doc.ShowPath = PathIn(name);
        ASSERT_TRUE(doc.SaveShow());
    }
    auto recent = [&](int i) {
        return profile.GetProfileString("Recent File List", "File" + std::to_string(i), "");
    };
    // Saving second.shw again moves it to the top rather than adding a repeat, and first.shw drops
    // off the end.
    EXPECT_EQ(recent(1), PathIn("second.shw"));
    EXPECT_EQ(recent(2), PathIn("fourth.shw"));
    EXPECT_EQ(recent(3), PathIn("third.shw"));
}

TEST_F(ShowFileTest, LongPathsAreAskedAboutBeforeTheyAreCut) {
    doc.ResetShow(true);
    // A path of 159 characters, longer than a binary record's 129-byte path field.
    const std::string longPath = "/" + std::string(150, 'p') + "/dog.png";
    auto actor = MakeElement(ElementKind::Actor, 0, 300, "dog");
    actor->SetFilePath(longPath);
    doc.Scene(0)->AddChild(std::move(actor), false);
    doc.ShowPath = PathIn("long.shw");
    // With no answer queued the save is refused, and no file is written.
    EXPECT_FALSE(doc.SaveShow());
    EXPECT_FALSE(std::filesystem::exists(dir / "long.shw"));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_NE(prompter.questions[0].find(longPath), std::string::npos);
    prompter.yesNo = {true};
    // A queued Yes lets the save go ahead; the question is asked again.
    EXPECT_TRUE(doc.SaveShow());
    doc.ShowPath = PathIn("long.json");
    // The JSON save asks nothing, so the question count stays at two.
    EXPECT_TRUE(doc.SaveShow()) << "JSON holds any path";
    EXPECT_EQ(prompter.questions.size(), 2u);
}

TEST_F(ShowFileTest, AFailedOrKilledSaveLeavesTheOldFile) {
    doc.ResetShow(true);
    doc.ShowPath = PathIn("show.shw");
    ASSERT_TRUE(doc.SaveShow());
    const std::string before = ReadText(dir / "show.shw");
    // Make the show large enough to pass a small file-size limit partway through.
    for (int i = 0; i < 200; ++i)
        doc.Scene(0)->AddChild(MakeElement(ElementKind::Actor, 0, 300, "a"), false);
    doc.Modified = true;

    for (const bool killed : {false, true}) {
        // Each save runs in a forked child, so the size limit or the signal cannot affect the test
        // process; the parent only reads the file afterwards.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes past 20000 bytes fail (or, by default, the signal kills the process).
            if (!killed)
                signal(SIGXFSZ, SIG_IGN);
            // Caps any file the child writes at 20000 bytes.
            rlimit limit{20000, 20000};
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool saved = doc.SaveShow();
            // Exit code 3 means the save failed with the show still modified and a message shown;
            // 4 means it failed in some other way.
            _exit(saved ? 0 : (doc.Modified && !prompter.messages.empty() ? 3 : 4));
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (killed)
            EXPECT_TRUE(WIFSIGNALED(status));
        else
            EXPECT_EQ(WEXITSTATUS(status), 3) << "the failure is reported, the show stays changed";
        // In both cases the file is byte for byte what the earlier save wrote, so the failed save
        // never replaced it partway.
        EXPECT_EQ(ReadText(dir / "show.shw"), before);
    }
}

namespace {

// Keeps the last window title the document announces.
struct TitleWatch : DocObserver {
    std::string title;
    void TitleChanged(const std::string& text) override { title = text; }
};

} // namespace

TEST_F(ShowFileTest, ARecoveredShowNeverSavesOverTheDamagedFile) {
    doc.ResetShow(true);
    doc.NewScene(100);
    doc.ShowPath = PathIn("walk.shw");
    ASSERT_TRUE(doc.SaveShow());
    const std::string whole = ReadText(dir / "walk.shw");
    // Half of a whole saved file is a show cut short that loads as recovered.
    const std::string damaged = whole.substr(0, whole.size() / 2);
    WriteText(dir / "walk.shw", damaged);
    TitleWatch watch;
    doc.AddObserver(&watch);

    ASSERT_TRUE(doc.LoadShow(PathIn("walk.shw")));
    EXPECT_TRUE(doc.Recovered);
    // The title shows the path without its extension, followed by the recovered tag.
    EXPECT_EQ(watch.title, "Kestrel - " + PathIn("walk") + " (recovered)");

    // Save, and the close question's Yes, go to Save As with a name beside the damaged file;
    // a cancelled choice writes nothing.
    prompter.dialogs.clear();
    // No file is queued, so the Save As choice is cancelled and nothing is written.
    EXPECT_FALSE(doc.SaveShow());
    doc.Modified = true;
    prompter.yesNo = {true};
    // Closing a modified show asks whether to save; the queued Yes leads to the second Save As
    // dialog.
    doc.CloseDocument();
    ASSERT_EQ(prompter.dialogs.size(), 2u);
    for (const FileDialogOptions& asked : prompter.dialogs) {
        // Both dialogs open in the damaged file's folder, with the name RecoveredShowName builds.
        EXPECT_EQ(asked.initialFolder, dir.Path().string() + "/");
        EXPECT_EQ(asked.initialName, "walk-recovered.shw");
    }
    EXPECT_EQ(ReadText(dir / "walk.shw"), damaged) << "the damaged file is as it was";

    // Saved under its new name, the show is an ordinary one again.
    prompter.files = {PathIn("walk-recovered.shw")};
    // Saving under the new name clears Recovered, and the title drops the tag.
    ASSERT_TRUE(doc.SaveShow());
    EXPECT_FALSE(doc.Recovered);
    EXPECT_EQ(watch.title, "Kestrel - " + PathIn("walk-recovered"));
    EXPECT_EQ(ReadText(dir / "walk.shw"), damaged);
    prompter.dialogs.clear();
    // A later save reuses that path without a dialog.
    ASSERT_TRUE(doc.SaveShow());
    EXPECT_TRUE(prompter.dialogs.empty()) << "saved where it was saved";

    // A whole show opened after it is not a recovered one.
    ASSERT_TRUE(doc.LoadShow(PathIn("walk-recovered.shw")));
    EXPECT_FALSE(doc.Recovered);
    EXPECT_EQ(watch.title, "Kestrel - " + PathIn("walk-recovered"));
    doc.RemoveObserver(&watch);
}

TEST(RecoveredShowName, TheFileNameWithoutItsExtension) {
    // Only the final component counts, whether it follows a slash or a backslash; the last
    // extension is dropped and -recovered.shw is added in lower case.
    EXPECT_EQ(RecoveredShowName("/shows/walk.shw"), "walk-recovered.shw");
    EXPECT_EQ(RecoveredShowName("/shows/v1.2/the.walk.SHW"), "the.walk-recovered.shw");
    EXPECT_EQ(RecoveredShowName("C:\\Shows\\walk.shw"), "walk-recovered.shw");
}

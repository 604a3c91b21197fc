/*
 * Checks reading, writing and validating set files, which hold a leading byte followed by 188-byte
 * panel records, and the document commands that edit a scene's panels. NumberedPanel derives each
 * panel's colour and X corners from its index so decoded panels can be told apart, and SetOf
 * encodes a set of such panels. DecodeSetFile refuses a file whose panel has non-finite corners or
 * a picture name that is not text, keeping only the panels before it. ReadSetFile, OpenSet and the
 * panel commands go through the document and its prompter, which records messages, questions and
 * searches for missing files.
 */
#include "model/binary_io.h"
#include "model/set_file.h"
#include "support/doc_fixture.h"

#include <limits>

namespace {

// Colour and X depend on n, so panel n has X[0] == n; every panel is selected, with texture
// reference 7 and key colour 0xFF0000.
Panel NumberedPanel(int n) {
    Panel panel;
    panel.Color = 0x00112233 + n;
    for (int i = 0; i < 4; ++i) {
        panel.X[i] = static_cast<float>(n + i);
        panel.Y[i] = 0.25f * static_cast<float>(i);
        panel.Z[i] = -static_cast<float>(i);
    }
    panel.Selected = 1;
    panel.TextureRef = 7;
    panel.KeyColor = 0xFF0000;
    return panel;
}

class SetFileTest : public DocFixture {
protected:
    // Writes raw bytes under the fixture directory and returns the full path for the read calls.
    std::string WriteSetBytes(const std::string& name, const std::string& bytes) {
        WriteText(dir / name, bytes);
        return PathIn(name);
    }
    std::string SetOf(int panels) {
        Set set;
        for (int i = 0; i < panels; ++i)
            set.AppendPanel(NumberedPanel(i));
        return EncodeSetFile(set);
    }
};

} // namespace

TEST_F(SetFileTest, PanelLayoutIs188BytesFieldByField) {
    ByteWriter out;
    Panel panel = NumberedPanel(1);
    panel.PicturePath = "wall.png";
    WritePanel(out, panel);
    const std::string& b = out.Bytes();
    ASSERT_EQ(b.size(), kPanelBytes);
    // Reads four bytes starting at an offset as a little-endian value.
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
        return v;
    };
    // Layout: colour at 0; X, Y and Z from 4, 20 and 36, four floats each; Selected at 52; a
    // 129-byte picture name from 53; texture reference from 182; key colour at 184 to 187, for 188
    // in all.
    EXPECT_EQ(u32(0), 0x00112234u);
    EXPECT_EQ(u32(4), 0x3F800000u) << "X[0] = 1.0f";
    EXPECT_EQ(u32(24), 0x3E800000u) << "Y[1] = 0.25f";
    EXPECT_EQ(u32(40), 0xBF800000u) << "Z[1] = -1.0f";
    EXPECT_EQ(b[52], 1);
    EXPECT_EQ(b.substr(53, 9), std::string("wall.png\0", 9));
    EXPECT_EQ(b[182], 7);
    EXPECT_EQ(u32(184), 0xFF0000u);
}

TEST_F(SetFileTest, ReadsWholePanelsToTheEnd) {
    // The 100 stray bytes after three panels are less than one panel, so reading stops after the
    // third.
    const std::string path = WriteSetBytes("a.set", SetOf(3) + std::string(100, 'x'));
    Set set;
    // The third argument is the append flag, as the next test shows.
    ASSERT_TRUE(doc.ReadSetFile(set, path, false, true));
    ASSERT_EQ(set.PanelCount(), 3);
    EXPECT_EQ(set.Panels[2].X[0], 2.0f);
    EXPECT_EQ(set.Panels[2].Selected, 1) << "taken as stored";
    EXPECT_EQ(set.Panels[2].TextureRef, -1) << "textures belong to the run that wrote them";
    EXPECT_EQ(set.Name(), path);
    EXPECT_FALSE(set.Modified);
}

TEST_F(SetFileTest, EmptyFileClearsAndAppendKeeps) {
    const std::string two = WriteSetBytes("two.set", SetOf(2));
    const std::string empty = WriteSetBytes("empty.set", "");
    Set set;
    ASSERT_TRUE(doc.ReadSetFile(set, two, false, true));
    // Reading the same file again with append set adds its two panels to the two already there.
    ASSERT_TRUE(doc.ReadSetFile(set, two, true, true));
    EXPECT_EQ(set.PanelCount(), 4) << "append keeps the panels";
    // An empty file reads as a failure but still clears the set and takes the file's name.
    EXPECT_FALSE(doc.ReadSetFile(set, empty, false, true));
    EXPECT_EQ(set.PanelCount(), 0);
    EXPECT_EQ(set.Name(), empty);
}

TEST_F(SetFileTest, MissingSetLeavesANewEmptySet) {
    doc.ResetShow(true);
    Element* scene = doc.Scene(0);
    // A missing set file still returns true: the scene gets an empty set and no file path, and the
    // prompter records one offer to search.
    EXPECT_TRUE(doc.OpenSet(PathIn("nowhere/room.set"), scene, false, false));
    ASSERT_NE(scene->GetSet(), nullptr);
    EXPECT_EQ(scene->GetSet()->PanelCount(), 0);
    EXPECT_EQ(scene->FilePath(), "");
    EXPECT_EQ(prompter.missing.size(), 1u) << "the user was offered the search";
}

TEST_F(SetFileTest, MissingPanelPictureTakesTheProjectFolderPath) {
    Set source;
    Panel panel = NumberedPanel(0);
    panel.PicturePath = "/elsewhere/brick.png";
    source.AppendPanel(panel);
    const std::string path = WriteSetBytes("room.set", EncodeSetFile(source));
    // The project folder ends with a slash. A picture missing at its stored path is found there by
    // file name, and the set is marked modified because that path changed.
    doc.ProjectFolder = dir.Path().string() + "/";
    Set set;
    ASSERT_TRUE(doc.ReadSetFile(set, path, false, false));
    EXPECT_EQ(set.Panels[0].PicturePath, PathIn("brick.png"));
    EXPECT_TRUE(set.Modified);
}

TEST_F(SetFileTest, WriteIsAllOrNothing) {
    Set set;
    set.AppendPanel(NumberedPanel(0));
    set.Modified = true;
    // A successful write matches SetOf(1) byte for byte, clears Modified and renames the set to
    // the path written.
    ASSERT_TRUE(doc.WriteSetFile(set, PathIn("ok.set")));
    EXPECT_EQ(ReadText(dir / "ok.set"), SetOf(1));
    EXPECT_FALSE(set.Modified);
    EXPECT_EQ(set.Name(), PathIn("ok.set"));

    set.Modified = true;
    // A folder that does not exist makes the write fail with one message, and Modified stays set.
    EXPECT_FALSE(doc.WriteSetFile(set, PathIn("no/such/folder/x.set")));
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"Couldn't write SET file"});
    EXPECT_TRUE(set.Modified);
}

TEST_F(SetFileTest, PanelCommands) {
    doc.ResetShow(true);
    doc.StageView.CenterEastWest = 2000;
    doc.StageView.CenterNorthSouth = 2000;
    // The new wall spans X from -0.24 to 0.24 and Y from 0 to 0.48, standing at Z 0.
    doc.AddPanel(CDoc::PanelKind::Wall);
    const Set& set = *doc.Scene(0)->GetSet();
    ASSERT_EQ(set.PanelCount(), 1);
    const Panel& wall = set.Panels[0];
    EXPECT_FLOAT_EQ(wall.X[0], -0.24f);
    EXPECT_FLOAT_EQ(wall.X[1], 0.24f);
    EXPECT_FLOAT_EQ(wall.Y[0], 0.48f);
    EXPECT_FLOAT_EQ(wall.Y[3], 0.0f);
    EXPECT_FLOAT_EQ(wall.Z[2], 0.0f);
    EXPECT_EQ(wall.Color, 255);
    EXPECT_EQ(wall.KeyColor, 0xFF0000);
    EXPECT_TRUE(set.Modified);
    EXPECT_EQ(doc.History().UndoCount(), 1) << "an undo copy of the scene";

    doc.AddPanel(CDoc::PanelKind::Floor);
    EXPECT_EQ(set.Panels[0].Selected, 0) << "a new panel is the only one selected";
    // The floor lies flat, with its far corner Z[2] at 0.24.
    EXPECT_FLOAT_EQ(set.Panels[1].Z[2], 0.24f);
    // Copy takes the one selected panel, the floor, and each paste appends it in the same
    // position, giving four panels.
    doc.CopyPanels();
    doc.PastePanels();
    doc.PastePanels();
    EXPECT_EQ(set.PanelCount(), 4);
    EXPECT_EQ(set.Panels[3].X[0], set.Panels[1].X[0]) << "pasted where they were copied";

    // With nothing selected, a cut takes no panel.
    for (Panel& panel : doc.Scene(0)->GetSet()->Panels)
        panel.Selected = 0;
    doc.CutPanels();
    EXPECT_TRUE(doc.PanelClipboard.empty()) << "cut with nothing selected empties the clipboard";
    EXPECT_EQ(set.PanelCount(), 4);
    doc.Scene(0)->GetSet()->Panels[0].Selected = 1;
    // LockSet stops a cut even with a panel selected.
    doc.LockSet = true;
    doc.CutPanels();
    EXPECT_EQ(set.PanelCount(), 4) << "a locked set stays";
    doc.LockSet = false;
    doc.CutPanels();
    EXPECT_EQ(set.PanelCount(), 3);
    EXPECT_EQ(doc.PanelClipboard.size(), 1u);

    // yesNo answers the two confirmations in order: No keeps the three panels, Yes clears the set.
    prompter.yesNo = {false, true};
    doc.NewSet();
    EXPECT_EQ(set.PanelCount(), 3);
    doc.NewSet();
    EXPECT_EQ(set.PanelCount(), 0);
    EXPECT_EQ(prompter.questions.back(), "Are you sure?");
}

TEST_F(SetFileTest, AFileWithImpossiblePanelsIsNoSet) {
    struct Case {
        const char* what;
        std::string panelBytes; // the second of three panels
        std::string damage;     // empty: an everyday panel that reads
    };
    auto panelWith = [](auto change) {
        Panel panel = NumberedPanel(1);
        change(panel);
        ByteWriter out;
        WritePanel(out, panel);
        return out.Bytes();
    };
    // Overwrites the 129-byte name field at offset 53 with the given path, padded with zero bytes.
    auto withPath = [&](std::string path) {
        std::string bytes = panelWith([](Panel&) {});
        bytes.replace(53, 129, path.append(129 - path.size(), '\0'));
        return bytes;
    };
    // A NaN or infinite corner, a name with control bytes, and a name filling its whole field are
    // refused. The two names with non-ASCII letters and very large but finite corners are
    // accepted.
    const std::vector<Case> cases = {
        {"NaN corner",
         panelWith([](Panel& p) { p.X[2] = std::numeric_limits<float>::quiet_NaN(); }),
         "panel 2 (byte 189) has corners that are not numbers"},
        {"infinite height",
         panelWith([](Panel& p) { p.Y[0] = -std::numeric_limits<float>::infinity(); }),
         "panel 2 (byte 189) has corners that are not numbers"},
        {"control bytes", withPath("C:\\Sets\\\x01\x9c\x07.bmp"),
         "panel 2 (byte 189) has a picture name that is not text"},
        {"no end to the name", std::string(188, 'A'),
         "panel 2 (byte 189) has a picture name that is not text"},
        {"Windows-1252 name", withPath("C:\\Sets\\caf\xe9 wall.bmp"), ""},
        {"UTF-8 name",
         withPath("/home/me/d\xc3\xa9"
                  "cor/wall.png"),
         ""},
        {"huge but finite corners", panelWith([](Panel& p) { p.Z[1] = 3e38f; }), ""},
    };
    const std::string one = SetOf(1);
    for (const Case& c : cases) {
        // The third panel is SetOf(1) without its first byte, so the file is the leading byte and
        // three panels; panel 2 starts at byte 1 + 188 = 189, and on damage only panel 1 is kept.
        const std::string bytes = one + c.panelBytes + one.substr(1);
        std::vector<Panel> panels;
        std::string damage;
        EXPECT_EQ(DecodeSetFile(bytes, panels, damage), c.damage.empty()) << c.what;
        EXPECT_EQ(damage, c.damage) << c.what;
        EXPECT_EQ(panels.size(), c.damage.empty() ? 3u : 1u) << c.what;
    }
}

TEST_F(SetFileTest, RandomBytesNamedSetAreRefusedAndNothingIsLookedFor) {
    std::string noise;
    uint32_t seed = 12345;
    // A fixed seed gives the same noise on every run: one leading byte and 21 panel-sized chunks,
    // each byte the top byte of the linear congruential state.
    for (int i = 0; i < 1 + 188 * 21; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 24);
    }
    const std::string path = WriteSetBytes("x.set", noise);
    doc.ResetShow(true);
    Element* scene = doc.Scene(0);
    // The scene holds a one-panel set beforehand, so the test can see that a refused file leaves
    // it alone.
    scene->SetSet(std::make_unique<Set>());
    scene->GetSet()->AppendPanel(NumberedPanel(4));
    // OpenSet still returns true; the refusal is one message starting with the path and naming the
    // panel.
    EXPECT_TRUE(doc.OpenSet(path, scene, false, false));
    EXPECT_TRUE(prompter.missing.empty()) << "no garbage names are offered for a search";
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(
        prompter.messages[0].rfind(path + ": this is not a set file, or it is damaged (panel ", 0),
        0u)
        << prompter.messages[0];
    ASSERT_EQ(scene->GetSet()->PanelCount(), 1) << "the set stays as it was";
    EXPECT_EQ(scene->GetSet()->Panels[0].X[0], 4.0f);
}

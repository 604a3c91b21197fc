// The script window with a real editor: how it follows the show and leads it, which files it
// reads as rich text, what saving does to its title, and the questions before a changed script
// is replaced.

#include "model/doc_observer.h"
#include "script/script_scrolling.h"
#include "script/script_window.h"
#include "support/doc_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <fstream>

namespace {

// Writes the bytes as they are; binary mode keeps newlines untranslated.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file back byte for byte.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "Line 1" to "Line N", one short line each.
std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "Line " + std::to_string(i) + "\n";
    return text;
}

// Counts the frames the document goes to.
class FrameCounter : public DocObserver {
public:
    // Every frame reported to FrameChanged, in order, so repeated moves would show up.
    std::vector<int32_t> frames;
    void FrameChanged(int32_t frame) override { frames.push_back(frame); }
};

// A show of two 300-frame scenes (the second from 300 to 600), its script window shown, and a
// 90-line script in it.
class ScriptWindowTest : public DocFixture {
protected:
    ScriptWindowTest() {
        doc.ResetShow(true);
        doc.NewScene(300);
        // Frame 300 is the second scene's first frame, so scripts loaded later map onto the
        // 300–600 scene.
        doc.GoToFrame(300, false);
        WriteFile(dir / "scene.txt", NumberedLines(90));
    }

    // A failed ASSERT here returns only from this helper, not from the test.
    void ShowWithScript() {
        window.show();
        ASSERT_TRUE(window.LoadScript(PathIn("scene.txt")));
        ASSERT_EQ(window.LineCount(), 90);
    }

    // The window works on the fixture's document and has no parent widget.
    CScriptDlg window{doc, nullptr};
};

} // namespace

TEST(ScriptScrolling, FramesSpreadEvenlyOverTheLines) {
    struct Case {
        int32_t frame;
        int line;
    };
    // A scene from 300 to 600 with 90 lines.
    for (const Case& c :
         {Case{300, 0}, Case{400, 30}, Case{450, 45}, Case{599, 89}, Case{301, 0}, Case{304, 1}}) {
        EXPECT_EQ(ScriptLineForFrame(c.frame, 300, 600, 90), c.line) << c.frame;
    }
    for (const Case& c : {Case{300, 0}, Case{400, 30}, Case{450, 45}, Case{303, 1}})
        EXPECT_EQ(FrameForScriptLine(c.line, 300, 600, 90), c.frame) << c.line;
    // With no lines the scene's start is returned.
    EXPECT_EQ(FrameForScriptLine(5, 300, 600, 0), 300) << "no lines: the scene's start";
    EXPECT_EQ(ScriptLineForFrame(300, 300, 300, 90), 0) << "an empty scene";
}

TEST_F(ScriptWindowTest, GoingToAFrameScrollsTheScriptInProportion) {
    ShowWithScript();
    for (const auto& [frame, line] : {std::pair(450, 45), std::pair(400, 30), std::pair(300, 0)}) {
        // Going to a frame, with views redrawn, scrolls the script so its first visible line
        // matches that frame.
        doc.GoToFrame(frame, true);
        EXPECT_EQ(window.FirstVisibleLine(), line) << "frame " << frame;
    }
}

TEST_F(ScriptWindowTest, ScrollingTheScriptMovesTheShowOnceAndTheScriptStays) {
    ShowWithScript();
    FrameCounter counter;
    doc.AddObserver(&counter);
    window.ScrollToLine(30);
    doc.RemoveObserver(&counter);
    EXPECT_EQ(doc.CurrentFrame(), 400);
    EXPECT_EQ(counter.frames, std::vector<int32_t>{400}) << "one round, no echo";
    EXPECT_EQ(window.FirstVisibleLine(), 30);
}

TEST_F(ScriptWindowTest, WrappedLinesCountAsTheEditorLaysThemOut) {
    // One paragraph far wider than the window, then ten short ones.
    std::string words;
    for (int i = 0; i < 300; ++i)
        words += "word ";
    WriteFile(dir / "wrapped.txt", words + "\n" + NumberedLines(10));
    // At 200 by 100 pixels, the 300 words wrap onto many laid-out lines.
    window.resize(200, 100); // far narrower and lower than the script
    window.show();
    ASSERT_TRUE(window.LoadScript(PathIn("wrapped.txt")));
    const int lines = window.LineCount();
    ASSERT_GT(lines, 30) << "the long paragraph wraps";
    // Half way through the scene is half way through the laid-out lines, inside the long
    // paragraph, not at the sixth of eleven paragraphs.
    doc.GoToFrame(450, true);
    // Frame 450 is half way through the scene, so the window goes to half of the laid-out lines.
    EXPECT_EQ(window.FirstVisibleLine(), lines / 2);
    // The top-left of the view is still inside the first paragraph, block 0.
    EXPECT_LT(window.Editor().cursorForPosition(QPoint(5, 5)).block().blockNumber(), 1);
}

TEST_F(ScriptWindowTest, AHiddenWindowDoesNotFollowPlayAndCatchesUpWhenShown) {
    ShowWithScript();
    window.hide();
    // Play shows frame after frame the way the player does: without redrawing the views.
    for (int32_t frame = 300; frame <= 450; ++frame)
        doc.GoToFrame(frame, false);
    // While hidden, neither the window's first line nor its scroll bar moves.
    EXPECT_EQ(window.FirstVisibleLine(), 0);
    EXPECT_EQ(window.Editor().verticalScrollBar()->value(), 0);
    window.ToggleShown();
    EXPECT_EQ(window.FirstVisibleLine(), 45);
}

TEST_F(ScriptWindowTest, RichTextGoesByTheExtensionInAnyCase) {
    // The same RTF bytes go into every file. Only names ending in .rtf, in any case, are parsed;
    // the rest show the raw markup, which is not "Hello world".
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b world\\b0\\par}";
    struct Case {
        const char* name;
        bool rich;
    };
    for (const Case& c : {Case{"NOTES.TXT", false}, Case{"notes.rtf", true},
                          Case{"NOTES.RTF", true}, Case{"notes.rtf.txt", false}}) {
        WriteFile(dir / c.name, rtf);
        ASSERT_TRUE(window.LoadScript(PathIn(c.name))) << c.name;
        const QString text = window.Editor().toPlainText();
        EXPECT_EQ(text == "Hello world", c.rich) << c.name << ": " << text.toStdString();
        EXPECT_EQ(window.ScriptPath(), PathIn(c.name));
    }
}

TEST_F(ScriptWindowTest, TheTitleIsTheFileTitleAndSavingAnExportedCopyKeepsIt) {
    // With no script loaded, the title is "Script" and the path reads "No Script".
    EXPECT_EQ(window.windowTitle(), "Script");
    EXPECT_EQ(window.ScriptPath(), "No Script");
    ASSERT_TRUE(window.LoadScript(PathIn("scene.txt")));
    // The title is the file's name without its folder or extension.
    EXPECT_EQ(window.windowTitle(), "scene");
    window.Editor().append("One more line");
    ASSERT_TRUE(window.IsModified());

    // Saving as "ExportedScript.rtf" writes a copy only: title, path and the modified flag all
    // stay.
    ASSERT_TRUE(window.SaveScript(PathIn("ExportedScript.rtf")));
    EXPECT_EQ(window.windowTitle(), "scene");
    EXPECT_EQ(window.ScriptPath(), PathIn("scene.txt"));
    EXPECT_TRUE(window.IsModified()) << "the script itself is not saved";

    // Saving under any other name adopts that file, so its name becomes the title and the script
    // counts as saved.
    ASSERT_TRUE(window.SaveScript(PathIn("kept.rtf")));
    EXPECT_EQ(window.windowTitle(), "kept");
    EXPECT_EQ(window.ScriptPath(), PathIn("kept.rtf"));
    EXPECT_FALSE(window.IsModified());
    // The .rtf name writes RTF, even though the script came from a .txt file.
    EXPECT_EQ(ReadFile(dir / "kept.rtf").rfind("{\\rtf1", 0), 0u);
}

TEST_F(ScriptWindowTest, AChangedScriptIsOfferedForSavingBeforeItIsReplacedOrClosed) {
    ASSERT_TRUE(window.LoadScript(PathIn("scene.txt")));
    window.Editor().append("Added at the end");
    WriteFile(dir / "next.txt", "Next\n");
    // Yes to saving, with edited.txt as the chosen file, so the changed script is saved there
    // before next.txt replaces it.
    prompter.yesNo = {true};
    prompter.files = {PathIn("edited.txt")};
    ASSERT_TRUE(window.LoadScript(PathIn("next.txt")));
    EXPECT_EQ(prompter.questions,
              std::vector<std::string>{"Save changes to " + PathIn("scene.txt") + "?"});
    // The saved text is the 90 lines plus the appended line, each ended by a newline.
    EXPECT_EQ(ReadFile(dir / "edited.txt"), NumberedLines(90) + "Added at the end\n");
    EXPECT_EQ(window.Editor().toPlainText(), "Next");

    // Closing the program asks again, of a changed script only.
    doc.CloseDocument();
    // The unchanged next.txt gives no new question on closing.
    EXPECT_EQ(prompter.questions.size(), 1u);
    window.Editor().append("Changed again");
    doc.CloseDocument();
    EXPECT_EQ(prompter.questions.back(), "Save changes to " + PathIn("next.txt") + "?");

    // A script typed into the empty window has no file yet.
    CScriptDlg fresh(doc, nullptr);
    fresh.Editor().insertPlainText("Typed");
    doc.CloseDocument();
    EXPECT_EQ(prompter.questions.back(), "Save changes to Script File?");
}

// A Yes whose save does not happen (its file chooser cancelled) keeps the changed script: no
// other script replaces it, and the program does not close over it.
TEST_F(ScriptWindowTest, ASaveSaidYesToThatDoesNotHappenKeepsTheChangedScript) {
    ASSERT_TRUE(window.LoadScript(PathIn("scene.txt")));
    window.Editor().append("Kept");
    WriteFile(dir / "next.txt", "Next\n");
    prompter.yesNo = {true, true};
    // Each save dialog returns nothing, so both saves said Yes to do not happen.
    prompter.files = {std::nullopt, std::nullopt};
    // The load fails and closing returns false, leaving scene.txt with its unsaved line in place.
    EXPECT_FALSE(window.LoadScript(PathIn("next.txt")));
    EXPECT_FALSE(doc.CloseDocument());
    EXPECT_EQ(prompter.questions.size(), 2u);
    EXPECT_TRUE(window.IsModified());
    EXPECT_TRUE(window.Editor().toPlainText().endsWith("Kept"));
    EXPECT_EQ(window.ScriptPath(), PathIn("scene.txt"));
}

TEST_F(ScriptWindowTest, AScriptThatCannotBeReadSaysWhyAndChangesNothing) {
    ASSERT_TRUE(window.LoadScript(PathIn("scene.txt")));
    // 131073 characters is one over the limit.
    WriteFile(dir / "long.txt", std::string(131073, 'x'));
    WriteFile(dir / "broken.rtf", "{\\rtf1 never closed");
    // Each failed load reports one error and leaves scene.txt loaded with its 90 lines.
    for (const char* name : {"long.txt", "broken.rtf", "missing.txt"})
        EXPECT_FALSE(window.LoadScript(PathIn(name))) << name;
    ASSERT_EQ(prompter.errors.size(), 3u);
    EXPECT_NE(prompter.errors[0].find("131073 characters"), std::string::npos)
        << prompter.errors[0];
    EXPECT_NE(prompter.errors[1].find("damaged RTF at byte"), std::string::npos)
        << prompter.errors[1];
    EXPECT_NE(prompter.errors[2].find("missing.txt cannot be opened"), std::string::npos)
        << prompter.errors[2];
    EXPECT_EQ(window.ScriptPath(), PathIn("scene.txt"));
    EXPECT_EQ(window.LineCount(), 90);

    // A failed save adds one more error and keeps the script's path.
    EXPECT_FALSE(window.SaveScript(PathIn("no-such-folder/x.rtf")));
    EXPECT_EQ(prompter.errors.size(), 4u);
    EXPECT_EQ(window.ScriptPath(), PathIn("scene.txt"));
}

TEST_F(ScriptWindowTest, TypingStopsAtTheEditorsLimit) {
    // A script of exactly the limit still loads.
    WriteFile(dir / "full.txt", std::string(131072, 'x'));
    ASSERT_TRUE(window.LoadScript(PathIn("full.txt"))) << "a script as long as the limit loads";
    window.Editor().moveCursor(QTextCursor::End);
    // Typing three more characters is refused whole and gives one exclamation beep.
    window.Editor().insertPlainText("abc");
    QApplication::processEvents();
    // characterCount includes the last paragraph separator, hence the − 1.
    EXPECT_EQ(window.Editor().document()->characterCount() - 1, 131072);
    EXPECT_TRUE(window.Editor().toPlainText().endsWith("x"));
    EXPECT_EQ(prompter.beeps, std::vector<BeepKind>{BeepKind::Exclamation});
}

TEST_F(ScriptWindowTest, AShowWhoseSceneHasAScriptOpensWithItShown) {
    // The show has one scene whose Script child points at scene.txt.
    WriteFile(dir / "show.json", R"({"scenes": [{"kind": "Scene", "end": 300, "children": [)"
                                 R"({"kind": "Script", "label": "scene", "end": 300, "file": ")" +
                                     PathIn("scene.txt") + R"("}]}]})");
    ASSERT_FALSE(window.isVisible());
    // Loading the show makes the hidden window visible with that scene's script.
    ASSERT_TRUE(doc.LoadShow(PathIn("show.json")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.ScriptPath(), PathIn("scene.txt"));
    EXPECT_EQ(window.LineCount(), 90);
}

// Scenes with scripts of their own: the window brings in each scene's script as the show
// comes to it, and keeps text whose changes are not saved.
TEST_F(ScriptWindowTest, EachSceneBringsInItsOwnScript) {
    WriteFile(dir / "first.txt", "The first scene\n");
    WriteFile(dir / "second.txt", NumberedLines(30));
    WriteFile(dir / "show.json",
              R"({"scenes": [{"kind": "Scene", "end": 300, "children": [)"
              R"({"kind": "Script", "label": "first", "end": 300, "file": ")" +
                  PathIn("first.txt") +
                  R"("}]}, {"kind": "Scene", "start": 300, "end": 600, "children": [)"
                  R"({"kind": "Script", "label": "second", "start": 300, "end": 600, "file": ")" +
                  PathIn("second.txt") + R"("}]}]})");
    // At 100 pixels high the 30-line second script can scroll.
    window.resize(200, 100); // lower than the second script, which scrolls
    ASSERT_TRUE(doc.LoadShow(PathIn("show.json")));
    EXPECT_EQ(window.ScriptPath(), PathIn("first.txt"));
    doc.GoToFrame(450, true);
    EXPECT_EQ(window.ScriptPath(), PathIn("second.txt"));
    EXPECT_EQ(window.FirstVisibleLine(), 15);

    window.Editor().textCursor().insertText("A change. ");
    // Going back to the first scene keeps the changed second script without asking anything.
    doc.GoToFrame(100, true);
    EXPECT_EQ(window.ScriptPath(), PathIn("second.txt"));
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(ScriptWindowTest, EveryMoveAndResizeIsKeptInTheSettings) {
    // A new window with nothing stored opens at 100,100, 480 by 600.
    EXPECT_EQ(window.geometry(), QRect(100, 100, 480, 600)) << "a readable size at first";
    window.show();
    window.move(150, 120);
    window.resize(320, 240);
    // Processing events lets the move and resize reach the window before the settings are read.
    QApplication::processEvents();
    const QRect placed = window.geometry();
    EXPECT_EQ(placed.size(), QSize(320, 240));
    // The four settings hold QRect's left, top, right and bottom edges of the placed window.
    EXPECT_EQ(profile.Get(Settings::ScriptWindowLeft), placed.left());
    EXPECT_EQ(profile.Get(Settings::ScriptWindowTop), placed.top());
    EXPECT_EQ(profile.Get(Settings::ScriptWindowRight), placed.right());
    EXPECT_EQ(profile.Get(Settings::ScriptWindowBottom), placed.bottom());
    // A window made afterwards opens where the last one was put.
    CScriptDlg again(doc, nullptr);
    EXPECT_EQ(again.geometry(), placed);
}

TEST_F(ScriptWindowTest, ImportNamesTheSceneSetsItsLengthAndLoadsItsScript) {
    struct Case {
        std::string clipboard;
        std::string label;
        int32_t end;
    };
    const std::string script = "SCRIPT=" + PathIn("scene.txt") + "\r\n";
    for (const Case& c : {
             // SCENE and NAME join with a space to form the label. LENGTH is added to the scene's
             // start, so 10 s at 30 frames a second gives 300 + 300 = 600.
             Case{"SCENE=12\r\nNAME=Kitchen\r\nLENGTH=00:00:10:00\r\n", "12 Kitchen", 600},
             Case{"SCENE=12\r\nLENGTH=00:00:05:00\r\nNAME=Kitchen", "12", 450},
             Case{"NAME=Hall\r\nPATH=/s/\r\nDESC=Night\r\n" + script, "SCENE 2 Hall", 600},
         }) {
        // Each case starts from the same label and end, so earlier cases do not carry over.
        doc.GetRoot().GetChild(1)->SetLabel("SCENE 2");
        doc.GetRoot().GetChild(1)->EndFrame = 600;
        QApplication::clipboard()->setText(QString::fromStdString(c.clipboard));
        ASSERT_TRUE(window.ImportScene()) << c.clipboard;
        EXPECT_EQ(doc.GetRoot().GetChild(1)->Label(), c.label);
        EXPECT_EQ(doc.GetRoot().GetChild(1)->EndFrame, c.end);
        // The clipboard is emptied once its text is taken.
        EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << "taken";
    }
    // PATH and DESC are kept on the window, and the SCRIPT line loads that file.
    EXPECT_EQ(window.ExchangePath, "/s/");
    EXPECT_EQ(window.ExchangeDescription, "Night");
    EXPECT_EQ(window.ScriptPath(), PathIn("scene.txt"));

    // Frame 700 lies past both scenes, so there is no scene to import into.
    doc.MoveTo(700, false); // no scene here
    QApplication::clipboard()->setText("SCENE=1\r\n");
    EXPECT_FALSE(window.ImportScene());
}

TEST_F(ScriptWindowTest, ExportPutsTheSceneAndACopyOfItsScriptOnTheClipboard) {
    doc.GetRoot().GetChild(1)->SetLabel("SCENE 12 Kitchen");
    // Export writes MODE=RETURN, the number and name split from the label, and the length: 300
    // frames at 30 frames a second is 10 s. CALLER holds the program's path, and each field ends
    // with "\r\n".
    ASSERT_TRUE(window.ExportScene());
    const std::string caller = QCoreApplication::applicationFilePath().toStdString();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "MODE=RETURN\r\nSCENE=12\r\nNAME=Kitchen\r\nLENGTH=00:00:10:00\r\nCALLER=" + caller +
                  "\r\n");

    // With a script loaded, export also saves it as ExportedScript.rtf in the test folder and adds
    // a SCRIPT line.
    ASSERT_TRUE(window.LoadScript(PathIn("scene.txt")));
    // "SCENE 7" has no name, so NAME= is empty.
    doc.GetRoot().GetChild(1)->SetLabel("SCENE 7");
    ASSERT_TRUE(window.ExportScene());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "MODE=RETURN\r\nSCENE=7\r\nNAME=\r\nLENGTH=00:00:10:00\r\nCALLER=" + caller +
                  "\r\nSCRIPT=" + PathIn("ExportedScript.rtf") + "\r\n");
    EXPECT_EQ(ReadFile(dir / "ExportedScript.rtf").rfind("{\\rtf1", 0), 0u);
    // The exported copy does not change which script the window holds.
    EXPECT_EQ(window.ScriptPath(), PathIn("scene.txt"));
}

// The show made of a screenplay: its scenes, their labels and lengths, the cast on its cards
// in front of the camera, each scene's script laid out as a screenplay, and files written all
// together or not at all.

#include "support/screenplay_fixture.h"

#include "imaging/name_card.h"
#include "model/motion.h"
#include "script/cast_staging.h"
#include "script/fountain_reader.h"
#include "script/scene_exchange.h"
#include "script/screenplay_import.h"
#include "script/screenplay_show.h"
#include "script/script_file.h"

#include "support/case_name.h"
#include "support/doc_fixture.h"

#include <QImage>
#include <QTextBlock>

#include <cmath>

namespace {

// Parses the fixture's Fountain text into a Screenplay. A parse failure is only a non-fatal
// expectation, so the test goes on with whatever the screenplay holds.
Screenplay Lighthouse() {
    Screenplay screenplay;
    ScreenplayError error;
    EXPECT_TRUE(ReadFountain(kLighthouseFountain, screenplay, error));
    return screenplay;
}

// Lists every file and folder below folder, recursively, as paths relative to it. The list is
// sorted so that listings compare equal whatever order the iterator yields; for example, a card
// appears as "lighthouse-cards/MARTA.png" right after its folder.
std::vector<std::string> Folder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes shows into the fixture's document and temporary folder. It keeps each line the writer
// reports in said, and the writer's character count in characters.
class ScreenplayShowTest : public DocFixture {
protected:
    // Writes screenplay as the show file named show inside dir and returns the writer's own
    // result, with error filled on failure. characters is copied from the counts whether or not
    // the write succeeded.
    bool Make(const Screenplay& screenplay, const std::string& show, std::string& error) {
        ScreenplayShowCounts counts;
        const bool made = WriteScreenplayShow(
            screenplay, dir / show, doc, [this](const std::string& line) { said.push_back(line); },
            counts, error);
        characters = counts.characters;
        return made;
    }
    // A failed ASSERT here returns only from this helper, so a caller goes on to check a document
    // that may be empty.
    void Make(const Screenplay& screenplay) {
        std::string error;
        ASSERT_TRUE(Make(screenplay, "lighthouse.shw", error)) << error;
    }

    // Every line passed to the writer's callback, in order; the lighthouse show yields three.
    std::vector<std::string> said;
    int characters = 0;
};

TEST_F(ScreenplayShowTest, EachHeadingIsASceneLabelledWithItsNumberAndTimedByItsWords) {
    Make(Lighthouse());
    struct Expected {
        std::string number, heading;
        int start, end;
        std::vector<std::string> cast;
        const char* script;
    };
    // 14, 11 and 10 words at 2.5 a second: 6, 5 and 4 seconds at 30 frames.
    const Expected expected[] = {
        {"7A", "EXT. LIGHTHOUSE - NIGHT", 0, 180, {"MARTA"}, "lighthouse-scene-7A.rtf"},
        {"2",
         "INT. LAMP ROOM - CONTINUOUS",
         180,
         330,
         {"TOMÁS", "McCLANE"},
         "lighthouse-scene-2.rtf"},
        {"3", "THE STAIRS", 330, 450, {"MARTA", "TOMÁS"}, "lighthouse-scene-3.rtf"},
    };
    // The three headings become three scenes in screenplay order, even though the first is
    // numbered 7A.
    ASSERT_EQ(doc.SceneCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const Expected& want = expected[i];
        const Element& scene = *doc.Scene(i);
        SCOPED_TRACE(want.heading);
        // A label is "SCENE ", the scene number, a space and the heading, e.g. "SCENE 7A EXT.
        // LIGHTHOUSE - NIGHT".
        EXPECT_EQ(scene.Label(), "SCENE " + want.number + " " + want.heading);
        // Scenes follow each other without gaps: each starts where the previous one ended, 0–180,
        // 180–330, 330–450.
        EXPECT_EQ(scene.StartFrame, want.start);
        EXPECT_EQ(scene.EndFrame, want.end);
        // Children are four leading ones, then one actor per character in the scene, then the
        // script last. For example, scene 2 with TOMÁS and McCLANE has 4 + 2 + 1 = 7.
        ASSERT_EQ(scene.ChildCount(), 4 + static_cast<int>(want.cast.size()) + 1);
        for (size_t k = 0; k < want.cast.size(); ++k) {
            // Actors start at child index 4, in the order the expectation lists them.
            const Element& actor = *scene.GetChild(4 + static_cast<int>(k));
            EXPECT_EQ(actor.Kind(), ElementKind::Actor);
            EXPECT_EQ(actor.Label(), want.cast[k]);
            // A character's card is shared across scenes: MARTA in scenes 7A and 3 points at the
            // same file. Cards sit in a folder named after the show file's stem plus "-cards".
            EXPECT_EQ(actor.FilePath(),
                      (dir / "lighthouse-cards" / (want.cast[k] + ".png")).string());
            // Each actor spans its whole scene, as the script below does too.
            EXPECT_EQ(std::make_pair(actor.StartFrame, actor.EndFrame),
                      std::make_pair(scene.StartFrame, scene.EndFrame));
        }
        const Element& script = *scene.GetChild(scene.ChildCount() - 1);
        EXPECT_EQ(script.Kind(), ElementKind::Script);
        EXPECT_EQ(script.FilePath(), (dir / want.script).string());
        EXPECT_EQ(std::make_pair(script.StartFrame, script.EndFrame),
                  std::make_pair(scene.StartFrame, scene.EndFrame));
        // The scheduling program is sent the number and the heading apart.
        const SceneNameParts parts = SplitSceneName(scene.Label());
        EXPECT_EQ(parts.Scene, want.number);
        EXPECT_EQ(parts.Name, want.heading);
    }
    // This counts distinct characters across the screenplay (MARTA, TOMÁS, McCLANE), not actor
    // elements, of which there are five.
    EXPECT_EQ(characters, 3);
    // Each caption is the scene's start as hours:minutes:seconds:frames followed by its label. At
    // 30 frames a second, 180 frames is 00:00:06:00 and 330 frames is 00:00:11:00.
    EXPECT_EQ(doc.Captions,
              (std::vector<std::string>{"00:00:00:00SCENE 7A EXT. LIGHTHOUSE - NIGHT",
                                        "00:00:06:00SCENE 2 INT. LAMP ROOM - CONTINUOUS",
                                        "00:00:11:00SCENE 3 THE STAIRS"}));
    EXPECT_EQ(said.size(), 3u);
    // The folder holds only one card per character, one RTF script per scene named by its number,
    // and the show file.
    EXPECT_EQ(Folder(dir.Path()),
              (std::vector<std::string>{
                  "lighthouse-cards", "lighthouse-cards/MARTA.png", "lighthouse-cards/McCLANE.png",
                  "lighthouse-cards/TOMÁS.png", "lighthouse-scene-2.rtf", "lighthouse-scene-3.rtf",
                  "lighthouse-scene-7A.rtf", "lighthouse.shw"}));
}

// Two scenes numbered alike, two names that make the same file name, a scene where nobody
// speaks and a heading too long for a label.
TEST_F(ScreenplayShowTest, FilesStayApartAndLabelsFit) {
    Screenplay screenplay;
    ScreenplayError error;
    // "INT. " plus 200 letters is 205 characters, so "SCENE 3 " plus the heading is 213 characters
    // and must be cut.
    const std::string longHeading = "INT. " + std::string(200, 'H');
    // "#1#" gives both of the first two scenes the number 1, and "MR.X" and "MR X" both become the
    // file name MR_X. The unnumbered third heading is labelled by its position, 3.
    ASSERT_TRUE(ReadFountain("INT. A #1#\n\nMR.X\nHi.\n\nMR X\nHo.\n\nINT. B #1#\n\n"
                             "Nobody speaks here.\n\n" +
                                 longHeading + "\n",
                             screenplay, error));
    std::string problem;
    // With a ".json" show the prefix for the card folder and scripts is "s".
    ASSERT_TRUE(Make(screenplay, "s.json", problem)) << problem;
    // A later clash gets "-2": s-scene-1-2.rtf for the second scene numbered 1, and MR_X-2.png for
    // the second name. These sort before the unsuffixed names because '-' comes before '.'.
    EXPECT_EQ(
        Folder(dir.Path()),
        (std::vector<std::string>{"s-cards", "s-cards/MR_X-2.png", "s-cards/MR_X.png",
                                  "s-scene-1-2.rtf", "s-scene-1.rtf", "s-scene-3.rtf", "s.json"}));
    ASSERT_EQ(doc.SceneCount(), 3);
    // The first scene's second actor is MR X, who speaks second and so took the suffixed card.
    EXPECT_EQ(doc.Scene(0)->GetChild(5)->FilePath(), (dir / "s-cards/MR_X-2.png").string());
    EXPECT_EQ(doc.Scene(1)->ChildCount(), 5); // four cameras and the script
    // Labels are cut to their first 128 characters, with nothing added to mark the cut.
    EXPECT_EQ(doc.Scene(2)->Label(), ("SCENE 3 " + longHeading).substr(0, 128));
}

TEST_F(ScreenplayShowTest, ScenesTakeWholeSecondsAtTheShowsFrameRate) {
    // A value of 2500 gives 25 frames a second here, as the end frames below show.
    profile.Write(Settings::FrameRate, 2500);
    // A new document is made from the changed profile so that it runs at that rate.
    CDoc atTwentyFive(profile, prompter);
    ScreenplayShowCounts counts;
    std::string error;
    ASSERT_TRUE(WriteScreenplayShow(
        Lighthouse(), dir / "pal.json", atTwentyFive, [](const std::string&) {}, counts, error))
        << error;
    // 6 s × 25 = 150, then 150 + 5 × 25 = 275, then 275 + 4 × 25 = 375.
    EXPECT_EQ(atTwentyFive.Scene(0)->EndFrame, 150);
    EXPECT_EQ(atTwentyFive.Scene(1)->EndFrame, 275);
    EXPECT_EQ(atTwentyFive.Scene(2)->EndFrame, 375);
}

TEST_F(ScreenplayShowTest, ACardIsTheNameOnAPlainCard) {
    Make(Lighthouse());
    const QImage card(QString::fromStdString((dir / "lighthouse-cards/McCLANE.png").string()));
    // Every card has the same fixed size, whatever the length of the name.
    ASSERT_EQ(card.size(), QSize(kNameCardWidth, kNameCardHeight));
    // A white card with a dark frame and dark writing across its middle.
    EXPECT_EQ(card.pixelColor(kNameCardWidth / 2, 20), QColor(Qt::white));
    // Two pixels in from the left edge, at mid-height, lies inside the frame.
    EXPECT_EQ(card.pixelColor(2, kNameCardHeight / 2), QColor(Qt::black));
    // Counts pixels darker than mid-grey along the middle row. More than 40 means writing is
    // there, not just the two frame edges.
    int dark = 0;
    for (int x = 0; x < kNameCardWidth; ++x)
        dark += qGray(card.pixel(x, kNameCardHeight / 2)) < 128;
    EXPECT_GT(dark, 40);
}

TEST_F(ScreenplayShowTest, TheScriptIsLaidOutAsAScreenplayPage) {
    Make(Lighthouse());
    std::string error;
    // Scene 2's script is read back through the same reader the program uses for scripts.
    const auto script = ReadScriptFile(dir / "lighthouse-scene-2.rtf", error);
    ASSERT_TRUE(script) << error;
    struct Line {
        std::string text;
        double left, right; // inches
        bool bold;
    };
    std::vector<Line> lines;
    // Dividing by 96 turns margins into inches at 96 to the inch. Boldness is judged by the first
    // fragment only, and an empty block counts as not bold.
    for (QTextBlock block = script->begin(); block.isValid(); block = block.next())
        lines.push_back({block.text().toStdString(), block.blockFormat().leftMargin() / 96,
                         block.blockFormat().rightMargin() / 96,
                         block.begin() != block.end() &&
                             block.begin().fragment().charFormat().fontWeight() >= QFont::Bold});
    // The heading is bold at the margin, and action sits at the margin too. Blank paragraphs
    // separate elements but not a name from its lines. Names are indented 2.2 in, parentheticals
    // 1.6 in and dialogue 1.0 in, with no right margin.
    const std::vector<std::tuple<std::string, double, double, bool>> expected = {
        {"INT. LAMP ROOM - CONTINUOUS", 0, 0, true},
        {"", 0, 0, false},
        {"TOMÁS polishes the lens.", 0, 0, false},
        {"", 0, 0, false},
        {"TOMÁS", 2.2, 0, false},
        {"(quietly)", 1.6, 0, false},
        {"She's late again.", 1.0, 0, false},
        {"", 0, 0, false},
        {"McCLANE", 2.2, 0, false},
        {"Not tonight, she isn't.", 1.0, 0, false},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        EXPECT_EQ(lines[i].text, std::get<0>(expected[i]));
        // A 0.01 inch tolerance allows for rounding between pixels and inches.
        EXPECT_NEAR(lines[i].left, std::get<1>(expected[i]), 0.01);
        EXPECT_NEAR(lines[i].right, std::get<2>(expected[i]), 0.01);
        EXPECT_EQ(lines[i].bold, std::get<3>(expected[i]));
    }
}

// A failure at the last file leaves the folder as it was: no cards, no scripts, no folder.
TEST_F(ScreenplayShowTest, NothingIsWrittenWhenTheShowCannotBe) {
    // A folder with the show file's name makes writing the show file itself fail.
    std::filesystem::create_directory(dir / "lighthouse.shw");
    const std::vector<std::string> before = Folder(dir.Path());
    std::string error;
    EXPECT_FALSE(Make(Lighthouse(), "lighthouse.shw", error));
    // rfind from position 0 is a starts-with test: the error begins with the show's path and
    // "Couldn't write file".
    EXPECT_EQ(error.rfind((dir / "lighthouse.shw").string() + ": Couldn't write file", 0), 0u)
        << error;
    // The listing matches the one from before, so no card, script or card folder remains.
    EXPECT_EQ(Folder(dir.Path()), before);
}

TEST_F(ScreenplayShowTest, AShowFileTooShortForThePathsIsRefusedBeforeAnythingIsWritten) {
    // A 120-character folder name makes the stored paths longer than a .shw file allows.
    const std::filesystem::path deep = dir / std::string(120, 'd');
    std::filesystem::create_directory(deep);
    std::string error;
    EXPECT_FALSE(Make(Lighthouse(), std::string(120, 'd') + "/lighthouse.shw", error));
    EXPECT_NE(error.find("path longer than a show file can hold"), std::string::npos) << error;
    // The length check happens before any card or script is written.
    EXPECT_TRUE(std::filesystem::is_empty(deep));
    // JSON holds any path.
    EXPECT_TRUE(Make(Lighthouse(), std::string(120, 'd') + "/lighthouse.json", error)) << error;
}

// name is used for the test's name, cards is how many cards to stage, and rostrum stages them
// lying flat under a camera looking down.
struct StagingCase {
    const char* name;
    int cards;
    bool rostrum;
};

class CastStagingTest : public ::testing::TestWithParam<StagingCase> {};

// Each card's corners, seen from the camera, lie inside the monitor's picture, and no card
// covers another.
TEST_P(CastStagingTest, TheMonitorShowsEveryCardWhole) {
    const StagingCase& test = GetParam();
    KeyFrame newCamera;
    // The camera's Width of 25 is used below as a 25 degree picture height, so its half-angle is
    // 12.5 degrees.
    newCamera[Width] = 25;
    const double shape = 0.75;
    // Rostrum cards are 512 by 256, and standing ones 60 by 30.
    const CardSize card = test.rostrum ? CardSize{512, 256} : CardSize{60, 30};
    const CastStaging staging = StageCast(test.cards, card, newCamera, shape, test.rostrum);
    ASSERT_EQ(static_cast<int>(staging.cards.size()), test.cards);
    const KeyFrame& camera = staging.camera;
    // Staging keeps the camera's angle as given.
    EXPECT_EQ(camera[Width], 25);
    // shape is height over width, so halfWide is tan 12.5° ≈ 0.2217 divided by 0.75 ≈ 0.2956.
    const double halfHigh = std::tan(12.5 * M_PI / 180), halfWide = halfHigh / shape;
    for (int i = 0; i < test.cards; ++i) {
        const KeyFrame& key = staging.cards[static_cast<size_t>(i)];
        EXPECT_EQ(key[Width], card.width);
        EXPECT_EQ(key[Height], card.height);
        // Checks both edges of each card, at half its width and half its height either side.
        for (const double side : {-0.5, 0.5}) {
            const double across = key[EastWest] + side * card.width - camera[EastWest];
            // Upright cards stand on the floor before the camera; lying ones lie under it.
            const double up =
                test.rostrum ? (side * card.height) : (side + 0.5) * card.height - camera[UpDown];
            // The depth is the camera's height above lying cards, or the north-south gap to
            // standing ones; it must be positive.
            const double away =
                test.rostrum ? camera[UpDown] : camera[NorthSouth] - key[NorthSouth];
            ASSERT_GT(away, 0);
            // Each edge must stay within 81% of the picture's half-width in tangent terms, leaving
            // a border round every card.
            EXPECT_LE(std::abs(across) / away, halfWide * 0.81) << "card " << i;
            EXPECT_LE(std::abs(up) / away, halfHigh * 0.81) << "card " << i;
        }
        // Cards run west to east, each starting strictly after the previous one ends.
        if (i > 0) {
            EXPECT_LT(staging.cards[static_cast<size_t>(i - 1)][EastWest] + card.width / 2,
                      key[EastWest] - card.width / 2);
        }
        // No card reaches west of EastWest 0.
        EXPECT_GE(key[EastWest] - card.width / 2, 0);
    }
    // From above, the camera tilts -90 to look straight down; standing cards get a level camera.
    EXPECT_EQ(camera[Tilt], test.rostrum ? -90 : 0);
}

// The cases run from no cards through twenty standing cards, plus three seen from above.
INSTANTIATE_TEST_SUITE_P(
    Casts, CastStagingTest,
    ::testing::Values(StagingCase{"Nobody", 0, false}, StagingCase{"One", 1, false},
                      StagingCase{"Two", 2, false}, StagingCase{"Seven", 7, false},
                      StagingCase{"Twenty", 20, false}, StagingCase{"ThreeFromAbove", 3, true}),
    CaseName());

} // namespace

namespace {

// Import Screenplay on a show that has a scene of its own, "KEPT", changed and not saved.
class ScreenplayImportTest : public DocFixture {
protected:
    // The show starts with an unsaved 300-frame scene labelled "KEPT", so an import must first ask
    // about saving. The Fountain fixture is written into the test folder.
    ScreenplayImportTest() {
        doc.NewScene(300)->SetLabel("KEPT");
        doc.Modified = true;
        WriteText(dir / "lighthouse.fountain", kLighthouseFountain);
    }
    // The full path of the Fountain file written by the constructor.
    std::string Screenplay() const { return PathIn("lighthouse.fountain"); }
};

TEST_F(ScreenplayImportTest, OffersToSaveThenMakesTheShowBesideTheScreenplayAndOpensIt) {
    // The answer is No to saving the show. The two dialogs then give the screenplay and then the
    // new show's path, in that order.
    prompter.yesNo = {false};
    prompter.files = {Screenplay(), PathIn("lighthouse.shw")};
    ASSERT_TRUE(ImportScreenplay(doc));
    EXPECT_EQ(prompter.questions, std::vector<std::string>{"Save changes to Show File?"});
    ASSERT_EQ(prompter.dialogs.size(), 2u);
    // The show dialog opens in the screenplay's folder, proposes the screenplay's name with .shw,
    // and asks before overwriting.
    EXPECT_EQ(prompter.dialogs[1].initialFolder, PathIn(""));
    EXPECT_EQ(prompter.dialogs[1].initialName, "lighthouse.shw");
    EXPECT_TRUE(prompter.dialogs[1].confirmOverwrite);
    // The imported show replaces KEPT, is saved at the chosen path and is no longer modified. It
    // also becomes the first recent file.
    EXPECT_EQ(doc.ShowPath, PathIn("lighthouse.shw"));
    EXPECT_FALSE(doc.Modified);
    ASSERT_EQ(doc.SceneCount(), 3);
    EXPECT_EQ(doc.Scene(2)->Label(), "SCENE 3 THE STAIRS");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1", ""), PathIn("lighthouse.shw"));
    EXPECT_TRUE(prompter.errors.empty());
}

TEST_F(ScreenplayImportTest, AScreenplayThatCannotBeReadSaysWhereAndChangesNothing) {
    // The first 700 characters of the FDX fixture cut the XML mid-document, so the error names
    // where reading stopped.
    WriteText(dir / "cut.fdx", std::string(kLighthouseFdx).substr(0, 700));
    prompter.yesNo = {false};
    // Passing the path skips choosing the screenplay.
    EXPECT_FALSE(ImportScreenplay(doc, PathIn("cut.fdx")));
    EXPECT_EQ(prompter.errors,
              std::vector<std::string>{PathIn("cut.fdx") +
                                       ": line 16, column 60: Premature end of document."});
    // The current show keeps its scene and stays marked modified.
    EXPECT_EQ(doc.Scene(0)->Label(), "KEPT");
    EXPECT_TRUE(doc.Modified);
}

TEST_F(ScreenplayImportTest, CancellingWhereTheShowGoesWritesNothing) {
    prompter.yesNo = {false};
    const std::vector<std::string> before = Folder(dir.Path());
    // No answer is queued for where the show goes, which this test treats as cancelling that
    // choice.
    EXPECT_FALSE(ImportScreenplay(doc, Screenplay()));
    // Nothing is written, neither cards nor scripts nor the show.
    EXPECT_EQ(Folder(dir.Path()), before);
    EXPECT_EQ(doc.Scene(0)->Label(), "KEPT");
}

} // namespace

// The Fountain and Final Draft readers: what each part of either syntax becomes, the two forms
// of one screenplay read the same, fountain-js reads the Fountain form as we do, and damaged
// or foreign input is refused with the place where it went wrong.

#include "support/screenplay_fixture.h"

#include "script/fdx_reader.h"
#include "script/fountain_reader.h"
#include "script/screenplay_show.h"

#include "support/case_name.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Wraps underline innermost, then italic, then bold, so the tag order is fixed:
// <b><i><u>…</u></i></b>.
std::string Styled(const ScreenplayRun& run) {
    std::string text = run.text.toStdString();
    if (run.underline)
        text = "<u>" + text + "</u>";
    if (run.italic)
        text = "<i>" + text + "</i>";
    if (run.bold)
        text = "<b>" + text + "</b>";
    return text;
}

// The screenplay as lines to compare: "scene 7A: HEADING", then a line a paragraph, its kind
// and its text, line breaks as " / " and styles as <b>, <i> and <u>.
std::vector<std::string> Describe(const Screenplay& screenplay) {
    // Indexed by the paragraph's part as an int, so this order must follow the order of that
    // enum's values.
    static const char* const kKinds[] = {"action", "cue", "()", "dialogue", "transition", "shot"};
    std::vector<std::string> lines;
    for (const ScreenplayScene& scene : screenplay.scenes) {
        // A scene without a number prints as "scene : ".
        lines.push_back("scene " + scene.number.toStdString() + ": " + scene.heading.toStdString());
        for (const ScreenplayParagraph& paragraph : scene.paragraphs) {
            std::string text;
            for (const ScreenplayRun& run : paragraph.runs)
                text += Styled(run);
            // U+2028 takes three bytes in UTF-8, hence the length 3; the search restarts from the
            // front each time and ends because " / " holds no U+2028.
            for (size_t at = text.find("\u2028"); at != std::string::npos; at = text.find("\u2028"))
                text.replace(at, 3, " / ");
            // Centred paragraphs print as "centred" whatever their part.
            lines.push_back(std::string(paragraph.centred
                                            ? "centred"
                                            : kKinds[static_cast<int>(paragraph.part)]) +
                            ": " + text);
        }
    }
    return lines;
}

// Uses EXPECT, since ASSERT needs a void function; on a failed read the test goes on with whatever
// the screenplay holds.
Screenplay ReadFountainText(const std::string& text) {
    Screenplay screenplay;
    ScreenplayError error;
    EXPECT_TRUE(ReadFountain(text, screenplay, error)) << error.reason.toStdString();
    return screenplay;
}

struct FountainCase {
    const char* name;
    const char* text;
    std::vector<std::string> read;
};

class FountainReading : public ::testing::TestWithParam<FountainCase> {};

// The lines below also fix transitions (an upper-case line ending in TO:, or one forced with >),
// centred text between > and <, trimmed, and emphasis: * italic, ** bold, *** both, _ underline,
// with a backslash or surrounding spaces keeping a star as text.
TEST_P(FountainReading, GivesTheScreenplaysParts) {
    EXPECT_EQ(Describe(ReadFountainText(GetParam().text)), GetParam().read);
}

// A title page of Key: value lines, indented lines continuing them, is dropped up to its blank
// line; headings start with INT, EXT, EST, INT./EXT, INT/EXT or i/e, or a single leading dot, and
// a closing #…# becomes the scene number; an upper-case line with text right under it is a cue, @
// forces one and a trailing ^ is dropped; dialogue lines join with a line break; notes, boneyard
// (to the end when left open), sections, synopses, page breaks and text before the first heading
// are left out.
INSTANTIATE_TEST_SUITE_P(
    Syntax, FountainReading,
    ::testing::Values(
        FountainCase{"TitlePageIsLeftOut",
                     "Title: Night\nAuthor: Ana\n    Ruiz\n\nINT. HOUSE - DAY\n\nShe waits.\n",
                     {"scene : INT. HOUSE - DAY", "action: She waits."}},
        FountainCase{"HeadingsOfEveryKind",
                     "INT. A\n\nEXT. B\n\nEST. C\n\nINT./EXT. D\n\nINT/EXT E\n\ni/e F\n\n.G\n\n"
                     "..H is not one\n\nINTERIOR is not one either\n",
                     {"scene : INT. A", "scene : EXT. B", "scene : EST. C", "scene : INT./EXT. D",
                      "scene : INT/EXT E", "scene : i/e F", "scene : G", "action: ..H is not one",
                      "action: INTERIOR is not one either"}},
        FountainCase{"SceneNumbers",
                     "INT. A #7A#\n\nEXT. B #12#\n\n.C #1.2-b#\n",
                     {"scene 7A: INT. A", "scene 12: EXT. B", "scene 1.2-b: C"}},
        FountainCase{"Dialogue",
                     "INT. A\n\nMARTA (V.O.)\n(softly)\nLine one\nline two.\n(beat)\nMore.\n",
                     {"scene : INT. A", "cue: MARTA (V.O.)", "(): (softly)",
                      "dialogue: Line one / line two.", "(): (beat)", "dialogue: More."}},
        FountainCase{"ForcedAndDualCues",
                     "INT. A\n\n@McCLANE\nHi.\n\nBOB (CONT'D) ^\nHo.\n",
                     {"scene : INT. A", "cue: McCLANE", "dialogue: Hi.", "cue: BOB (CONT'D)",
                      "dialogue: Ho."}},
        FountainCase{
            "CapitalsAloneOrInTheMiddleAreAction",
            "INT. A\n\nBANG.\n\nBob (QUIETLY) waits.\nThen goes.\n",
            {"scene : INT. A", "action: BANG.", "action: Bob (QUIETLY) waits. / Then goes."}},
        FountainCase{"TransitionsAndCentredText",
                     "INT. A\n\nCUT TO:\n\n> FADE OUT.\n\nHe walks to:\n\n>  THE END  <\n",
                     {"scene : INT. A", "transition: CUT TO:", "transition: FADE OUT.",
                      "action: He walks to:", "centred: THE END"}},
        FountainCase{
            "NotesAndTheBoneyardAreLeftOut",
            "INT. A\n\nShe[[ a note ]] waits.\n\n[[A note\nof two lines.]]\n\n/* INT. B\n\n"
            "Gone. */\n\nStill here. /* left open\n\nEXT. C\n",
            {"scene : INT. A", "action: She waits.", "action: Still here."}},
        FountainCase{"SectionsSynopsesAndPageBreaksAreLeftOut",
                     "# Act One\n\n= Marta waits.\n\nINT. A\n\n===\n\n## The wait\nShe waits.\n",
                     {"scene : INT. A", "action: She waits."}},
        FountainCase{"Emphasis",
                     "INT. A\n\n*it* **bold** ***both*** _under_ \\*not\\* 5 * 3 _*mixed*_\n",
                     {"scene : INT. A",
                      "action: <i>it</i> <b>bold</b> <b><i>both</i></b> <u>under</u> *not* 5 * 3 "
                      "<i><u>mixed</u></i>"}},
        FountainCase{"TextBeforeTheFirstHeadingBelongsToNoScene",
                     "FADE IN:\n\nThe sea.\n\nINT. A\n\nNow.\n",
                     {"scene : INT. A", "action: Now."}},
        FountainCase{"WindowsLineEndsAndAByteOrderMark",
                     "\xEF\xBB\xBFINT. A\r\n\r\nShe waits.\r\n",
                     {"scene : INT. A", "action: She waits."}}),
    CaseName());

// Both forms of one screenplay must give the same Describe lines and also compare equal as whole
// Screenplay values, which checks fields Describe does not print; the third check fixes what both
// must read.
TEST(ScreenplayReaders, FountainAndFinalDraftFormsReadTheSame) {
    Screenplay fdx;
    ScreenplayError error;
    // The fdx reader reports a line and column on failure.
    ASSERT_TRUE(ReadFdx(kLighthouseFdx, fdx, error))
        << error.line << ":" << error.column << " " << error.reason.toStdString();
    const Screenplay fountain = ReadFountainText(kLighthouseFountain);
    EXPECT_EQ(Describe(fountain), Describe(fdx));
    EXPECT_EQ(fountain, fdx);
    EXPECT_EQ(Describe(fountain), (std::vector<std::string>{
                                      "scene 7A: EXT. LIGHTHOUSE - NIGHT",
                                      "action: Rain hammers the glass. A beam sweeps the sea.",
                                      "cue: MARTA (V.O.)",
                                      "dialogue: Every night the same light.",
                                      "transition: CUT TO:",
                                      "scene : INT. LAMP ROOM - CONTINUOUS",
                                      "action: TOMÁS polishes the lens.",
                                      "cue: TOMÁS",
                                      "(): (quietly)",
                                      "dialogue: She's late again.",
                                      "cue: McCLANE",
                                      "dialogue: Not tonight, she isn't.",
                                      "scene : THE STAIRS",
                                      "action: Footsteps. <i>Slow</i> ones.",
                                      "cue: MARTA",
                                      "dialogue: Who left the door open?",
                                      "cue: TOMÁS",
                                      "dialogue: I did.",
                                      "transition: FADE OUT.",
                                  }));
}

// fountain-js, run under node, reads the same scenes, numbers, speakers and words as we do.
TEST(ScreenplayReaders, FountainIsReadAsFountainJsReadsIt) {
    // The fixture text goes to a temporary file, the FOUNTAIN_SCENES script run by NODE reads it
    // and prints a JSON array, and a non-zero exit fails with its error output.
    TempDir dir;
    const auto file = dir / "lighthouse.fountain";
    WriteText(file, kLighthouseFountain);
    const CommandResult judged = RunCommand(NODE, {FOUNTAIN_SCENES, file.string()});
    ASSERT_EQ(judged.exitCode, 0) << judged.err;
    const nlohmann::json theirs = nlohmann::json::parse(judged.out);

    // Built in the same shape as that output, one object per scene with heading, number, speakers
    // and spoken word count; JSON equality compares arrays in order, so scene and speaker order
    // count.
    nlohmann::json ours = nlohmann::json::array();
    for (const ScreenplayScene& scene : ReadFountainText(kLighthouseFountain).scenes) {
        nlohmann::json speakers = nlohmann::json::array();
        for (const QString& name : Speakers(scene))
            speakers.push_back(name.toStdString());
        ours.push_back({{"heading", scene.heading.toStdString()},
                        {"number", scene.number.toStdString()},
                        {"characters", speakers},
                        {"words", SpokenWords(scene)}});
    }
    EXPECT_EQ(ours, theirs);
    // What both should read, counted by hand.
    ASSERT_EQ(theirs.size(), 3u);
    EXPECT_EQ(theirs[0]["words"], 14);
    EXPECT_EQ(theirs[1]["words"], 11);
    EXPECT_EQ(theirs[2]["words"], 10);
}

struct DamageCase {
    const char* name;
    // finalDraft chooses the reader; the cases with no heading report line and column 0.
    bool finalDraft;
    std::string bytes;
    int line;
    int column;
    const char* reason; // the start of it
};

class DamagedScreenplay : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedScreenplay, IsRefusedWithThePlace) {
    const DamageCase& damage = GetParam();
    Screenplay screenplay;
    ScreenplayError error;
    const bool read = damage.finalDraft ? ReadFdx(damage.bytes, screenplay, error)
                                        : ReadFountain(damage.bytes, screenplay, error);
    EXPECT_FALSE(read);
    EXPECT_EQ(error.line, damage.line);
    EXPECT_EQ(error.column, damage.column);
    // Only the start of the reason is checked.
    EXPECT_TRUE(error.reason.startsWith(QString::fromUtf8(damage.reason)))
        << error.reason.toStdString();
    // A refused file leaves no scenes behind, not even those read before the fault.
    EXPECT_TRUE(screenplay.scenes.empty());
}

// Built with an explicit length of 20 so the zero bytes inside stay part of the string; a C-string
// constructor would stop at the first.
const std::string kPngStart("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);

INSTANTIATE_TEST_SUITE_P(
    Input, DamagedScreenplay,
    ::testing::Values(
        DamageCase{"BinaryAsFountain", false, kPngStart, 1, 0, "not UTF-8 text"},
        DamageCase{"ControlCharactersAsFountain", false,
                   std::string("INT. A\n\nShe waits.\n\x01\x02\x03", 22), 4, 0,
                   "holds control characters"},
        DamageCase{"FountainWithoutAHeading", false, "Some notes\n\nabout nothing.\n", 0, 0,
                   "no scene heading"},
        DamageCase{"BinaryAsFinalDraft", true, kPngStart, 1, 2, ""},
        DamageCase{"FinalDraftCutOff", true,
                   std::string(kLighthouseFdx)
                       .substr(0, std::string(kLighthouseFdx).find("<Paragraph Type=\"Action\"/>")),
                   15, 5, "Premature end of document"},
        DamageCase{"TagsThatDoNotMatch", true,
                   "<FinalDraft>\n<Content>\n<Paragraph Type=\"Action\"><Text>x</Paragraph>\n", 3,
                   45, "Opening and ending tag mismatch"},
        DamageCase{"AnotherKindOfXml", true, "<?xml version=\"1.0\"?>\n<html><body/></html>\n", 2,
                   7, "not a Final Draft file (it starts with <html>)"},
        DamageCase{"FinalDraftWithoutAHeading", true,
                   "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>x</Text></Paragraph>"
                   "</Content></FinalDraft>",
                   0, 0, "no Scene Heading paragraph"}),
    CaseName());

// Seconds are words divided by 2.5, rounded up, with 3 as the least: 7 words give 2.8, so 3; 8
// give 3.2, so 4; 10 give exactly 4; 16 give 6.4, so 7; 0 words still give 3.
TEST(ScreenplayTiming, AScenePlaysItsWordsAtTwoAndAHalfAWordsASecondForThreeSecondsAtLeast) {
    const std::pair<int, int> wordsAndSeconds[] = {{0, 3},  {7, 3},  {8, 4},  {10, 4},
                                                   {11, 5}, {14, 6}, {15, 6}, {16, 7}};
    for (const auto& [words, seconds] : wordsAndSeconds)
        EXPECT_EQ(SceneSeconds(words), seconds) << words << " words";
}

TEST(ScreenplayTiming, WordsHoldALetterOrADigit) {
    // Words split at white space, U+2028 included, and count only when they hold a letter or
    // digit: Wait, 3, men, and, *Slow* and ones... make 6, while -- does not count.
    EXPECT_EQ(WordCount(QStringLiteral("  Wait -- 3 men\u2028and *Slow* ones...  ")), 6);
    // A null string counts zero.
    EXPECT_EQ(WordCount(QString()), 0);
}

} // namespace

/*
 * Tests the caption helpers: wrapping a caption into a few lines of a given width using a
 * measuring function, showing a stored caption with or without its leading timecode, and keeping a
 * list of timecode-prefixed captions in frame order. A stored caption is an eleven-character
 * timecode followed directly by its text.
 */
#include "print/caption_text.h"
#include "print/storyboard_captions.h"

#include <gtest/gtest.h>

namespace {

// Every character 10 units wide.
int Monospaced(const QString& text) {
    return 10 * static_cast<int>(text.size());
}

TEST(CaptionLines, BreakAtTheLastSpaceThatFitsAndEndCutShortInDots) {
    struct Case {
        const char* text;
        int room, lines;
        QStringList expected;
    };
    // At ten units a character, room 80 fits eight characters. "one two" (70) fits but "one two
    // three" does not, and on the last allowed line "three..." is exactly 80. A word with no space
    // to break at is cut by character, so "fg..." fills 50. An empty text gives no lines.
    for (const Case& c : {
             Case{"short", 100, 2, {"short"}},
             Case{"one two three", 80, 2, {"one two", "three"}},
             Case{"one two three four", 80, 2, {"one two", "three..."}},
             Case{"one two three four five six seven",
                  80,
                  4,
                  {"one two", "three", "four", "five..."}},
             Case{"one two three four", 80, 3, {"one two", "three", "four"}},
             Case{"abcdefghijklmnop", 50, 2, {"abcde", "fg..."}},
             Case{"abcdefghij", 50, 2, {"abcde", "fghij"}},
             Case{"", 50, 2, {}},
         }) {
        EXPECT_EQ(CaptionLines(c.text, c.room, c.lines, Monospaced), c.expected) << c.text;
    }
}

TEST(CaptionLines, EveryLineFitsItsRoom) {
    const QString text = "A long caption that goes on and on past the end of its box, with "
                         "words of every length: a, antidisestablishmentarianism, be.";
    for (const int room : {40, 90, 150, 300})
        for (const QString& line : CaptionLines(text, room, 4, Monospaced))
            EXPECT_LE(Monospaced(line), room) << line.toStdString();
}

TEST(CaptionShownText, PutsTheTimecodeFirstWhenAsked) {
    EXPECT_EQ(CaptionShownText("00:00:01:05Enter left", true), "00:00:01:05 Enter left");
    EXPECT_EQ(CaptionShownText("00:00:01:05Enter left", false), "Enter left");
    // A caption that is only a timecode still gets the separating space.
    EXPECT_EQ(CaptionShownText("00:00:01:05", true), "00:00:01:05 ");
}

TEST(Captions, AddFrameKeepsFrameOrderAndRefusesAFrameThatHasOne) {
    std::vector<std::string> captions;
    // At rate 3000, thirty frames make a second, so frame 31 is 00:00:01:01. Each added caption
    // lands in frame order, whatever order the frames arrive in.
    for (const int frame : {90, 30, 300, 60, 31})
        EXPECT_GE(AddCaption(captions, frame, 3000), 0);
    EXPECT_EQ(captions, (std::vector<std::string>{"00:00:01:00", "00:00:01:01", "00:00:02:00",
                                                  "00:00:03:00", "00:00:10:00"}));
    captions[2] += "Exit right";
    EXPECT_EQ(AddCaption(captions, 60, 3000), -1);
    EXPECT_EQ(captions[2], "00:00:02:00Exit right");
    EXPECT_EQ(captions.size(), 5u);
    EXPECT_EQ(FindCaption(captions, "00:00:03:00"), 3);
    EXPECT_EQ(FindCaption(captions, "00:00:04:00"), -1);
    EXPECT_EQ(CaptionFrame(captions[2], 3000), 60);
    EXPECT_EQ(CaptionText(captions[2]), "Exit right");
}

TEST(Captions, AFrameBeforeEveryCaptionGoesFirst) {
    std::vector<std::string> captions{"00:00:01:00A", "00:00:02:00B"};
    EXPECT_EQ(AddCaption(captions, 0, 2500), 0);
    EXPECT_EQ(captions.front(), "00:00:00:00");
}

} // namespace

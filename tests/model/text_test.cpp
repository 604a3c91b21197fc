#include "model/text.h"

#include <gtest/gtest.h>

TEST(Text, CutKeepsWholeCharacters) {
    EXPECT_EQ(CutText(std::string(200, 'a')), std::string(128, 'a'));
    // "é" is two bytes; one that would straddle byte 128 is left out whole.
    const std::string text = std::string(127, 'a') + "\xC3\xA9" + "b";
    EXPECT_EQ(CutText(text), std::string(127, 'a'));
    EXPECT_EQ(CutText(std::string(126, 'a') + "\xC3\xA9" + "b"),
              std::string(126, 'a') + "\xC3\xA9");
    EXPECT_EQ(CutText("short"), "short");
}

TEST(Text, PathParts) {
    EXPECT_EQ(FileTitle("C:\\shows\\walk.cycle.bmp"), "walk");
    EXPECT_EQ(FileTitle("/home/me/pictures/Photo.bmp"), "Photo");
    EXPECT_EQ(FileName("c:\\a\\b/c.set"), "c.set");
    EXPECT_EQ(FolderOf("c:\\a\\scene.set"), "c:\\a\\");
    EXPECT_EQ(FolderOf("c:scene.set"), "c:");
    EXPECT_EQ(FolderOf("scene.set"), "");
}

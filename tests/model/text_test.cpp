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
    // The title comes from the file name alone: folders may hold dots of their own.
    const std::pair<const char*, const char*> titles[] = {
        {"C:\\shows\\walk.cycle.bmp", "walk"},
        {"/home/me/pictures/Photo.bmp", "Photo"},
        {"/home/me/take.v2/hero.bmp", "hero"},
        {"/home/me/shows/.drafts/hero.bmp", "hero"},
        {"C:\\take.v2\\hero.bmp", "hero"},
        {"hero", "hero"},
        {"/home/me/.hero.bmp", ""},
    };
    for (const auto& [path, title] : titles)
        EXPECT_EQ(FileTitle(path), title) << path;
    EXPECT_EQ(FileName("c:\\a\\b/c.set"), "c.set");
    EXPECT_EQ(FolderOf("c:\\a\\scene.set"), "c:\\a\\");
    EXPECT_EQ(FolderOf("c:scene.set"), "c:");
    EXPECT_EQ(FolderOf("scene.set"), "");
}

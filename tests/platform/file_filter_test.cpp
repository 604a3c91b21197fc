/*
 * Checks that QtFileFilter turns "name|patterns|...||" pairs into ";;"-joined "name (patterns)"
 * entries. Patterns are added only when the name lacks them, ";" lists are joined with spaces, and
 * spaces are trimmed.
 */
#include "platform/file_filter.h"

#include <gtest/gtest.h>

TEST(FileFilter, EachTypeShowsItsPatternsOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"Show Files (*.shw)|*.shw||", "Show Files (*.shw)"},
        {"glTF 2.0 Binary (*.glb)|*.glb|All Files *.*|*.*||",
         "glTF 2.0 Binary (*.glb);;All Files *.* (*.*)"},
        {"SHOW Files|*.shw;*.json||", "SHOW Files (*.shw *.json)"},
        {"Set Files (*.set) |*.set||", "Set Files (*.set)"},
    };
    for (const auto& [filter, qt] : cases)
        EXPECT_EQ(QtFileFilter(filter), qt) << filter;
}

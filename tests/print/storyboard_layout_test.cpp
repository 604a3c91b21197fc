/*
 * Tests the storyboard page geometry that MakeStoryboardLayout computes from the options, the
 * page's pixel size and the picture aspect. It covers margins, gaps, the frame and caption
 * rectangles from CellAt, how many frames a page holds, page counts and the size pictures are
 * rendered at. Options builds the StoryboardOptions each case needs.
 */
#include "print/storyboard_layout.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

StoryboardOptions Options(int columns, bool images = true, bool blocking = false,
                          bool captions = true) {
    StoryboardOptions options;
    options.Columns = columns;
    options.ShowImages = images;
    options.ShowBlocking = blocking;
    options.ShowCaptions = captions;
    return options;
}

TEST(StoryboardLayout, MeasuresAPageFromItsWidth) {
    struct Case {
        int columns;
        float aspect;
        int margin, gap, frameWidth, frameHeight, points;
    };
    // The width is shared exactly: at four columns 2 × 160 + 3 × 80 + 4 × 1060 = 4800, and at two
    // 2 × 160 + 160 + 2 × 2160 = 4800. The height is the width times the aspect, so 1060 × 0.5625
    // = 596.25 gives 596.
    for (const Case& c :
         {Case{4, 0.75f, 160, 80, 1060, 795, 8}, Case{2, 0.75f, 160, 160, 2160, 1620, 9},
          Case{4, 0.5625f, 160, 80, 1060, 596, 8}, Case{4, 1.0f, 160, 80, 1060, 1060, 8}}) {
        const StoryboardLayout layout =
            MakeStoryboardLayout(Options(c.columns), {4800, 6400}, c.aspect);
        SCOPED_TRACE(testing::Message() << c.columns << " columns at " << c.aspect);
        EXPECT_EQ(layout.Margin, c.margin);
        EXPECT_EQ(layout.Gap, c.gap);
        EXPECT_EQ(layout.FrameWidth, c.frameWidth);
        EXPECT_EQ(layout.FrameHeight, c.frameHeight);
        EXPECT_EQ(layout.FontPoints, c.points);
    }
}

TEST(StoryboardLayout, BlockingAndImagesAtFourColumnsStandTwoFramesInARow) {
    const StoryboardLayout layout =
        MakeStoryboardLayout(Options(4, true, true), {4800, 6400}, 0.75f);
    // With blocking beside each image, a cell spans two of the four columns, so a row holds two
    // cells.
    EXPECT_EQ(layout.CellsPerRow, 2);
    const StoryboardCell first = CellAt(layout, 0), second = CellAt(layout, 1);
    EXPECT_EQ(first.Blocking, QRect(160, 320, 1060, 795));
    EXPECT_EQ(first.Image, QRect(1300, 320, 1060, 795));
    // The caption spans both pictures, 1060 + 80 + 1060 = 2200 wide, and starts 40 below their
    // bottom edge.
    EXPECT_EQ(first.Caption, QRect(160, 320 + 795 + 40, 2200, 265));
    EXPECT_EQ(second.Blocking.left(), 2440);
    EXPECT_EQ(second.Image.left(), 3580);
    // The next row starts one gap of 80 below the first cell's caption.
    EXPECT_EQ(CellAt(layout, 2).Blocking.topLeft(), QPoint(160, 320 + 795 + 40 + 265 + 80));
}

// Every cell a page counts lies above the footer, and one row more would not: the count of
// cells is the number of captions a page holds, so none is skipped or printed twice.
TEST(StoryboardLayout, APageHoldsTheCellsThatFitAboveTheFooter) {
    // A4 both ways and Letter at 300 dots per inch, a large page and a tiny one, each across the
    // tested mixes of shown parts.
    for (const QSize page : {QSize(2480, 3508), QSize(3508, 2480), QSize(2550, 3300),
                             QSize(4800, 6400), QSize(600, 300)})
        for (const int columns : {2, 4})
            for (const float aspect : {0.5625f, 0.75f, 1.0f})
                for (const auto& [images, blocking, captions] :
                     {std::tuple{true, false, true}, std::tuple{true, true, true},
                      std::tuple{false, true, true}, std::tuple{true, false, false},
                      std::tuple{false, false, true}}) {
                    const StoryboardLayout layout = MakeStoryboardLayout(
                        Options(columns, images, blocking, captions), page, aspect);
                    SCOPED_TRACE(testing::Message() << page.width() << "x" << page.height() << " "
                                                    << columns << " columns at " << aspect << " "
                                                    << images << blocking << captions);
                    const int bottom = layout.PageHeight - layout.Margin;
                    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the
                    // first row below the cell, which is compared with the footer's edge.
                    auto lowest = [&](int index) {
                        const StoryboardCell cell = CellAt(layout, index);
                        return std::max({cell.Blocking.bottom(), cell.Image.bottom(),
                                         cell.Caption.bottom()}) +
                               1;
                    };
                    ASSERT_GT(layout.FramesPerPage, 0);
                    ASSERT_LE(layout.FramesPerPage, 32);
                    // Only whole rows are counted.
                    EXPECT_EQ(layout.FramesPerPage % layout.CellsPerRow, 0);
                    // A first row is kept however small the paper.
                    if (layout.FramesPerPage > layout.CellsPerRow) {
                        EXPECT_LE(lowest(layout.FramesPerPage - 1), bottom);
                    }
                    if (layout.FramesPerPage + layout.CellsPerRow <= 32) {
                        // The first cell of the next row would cross the footer. This is skipped
                        // when that row would pass the 32-cell cap, because there the cap and not
                        // the paper sets the count.
                        EXPECT_GT(lowest(layout.FramesPerPage), bottom);
                    }
                }
}

// A4 at 300 dots per inch, wide pictures without captions: ten rows of four would be 40
// frames, but a page draws at most 32 cells. A page counts 32, so frames 33 to 40 are on the
// second page rather than nowhere.
TEST(StoryboardLayout, APageHoldsNoMoreThanThirtyTwoFrames) {
    const StoryboardLayout layout =
        MakeStoryboardLayout(Options(4, true, false, false), {2480, 3508}, 0.5625f);
    EXPECT_EQ(layout.FramesPerPage, 32);
    EXPECT_EQ(layout.PageCount(40), 2);
}

TEST(StoryboardLayout, CountsPagesForTheCaptions) {
    const StoryboardLayout layout = MakeStoryboardLayout(Options(4), {2480, 3508}, 0.75f);
    const int perPage = layout.FramesPerPage;
    // No captions still gives one page; otherwise the count rounds up, so one caption past a full
    // page starts a new one.
    for (const auto& [captions, pages] :
         {std::pair{0, 1}, std::pair{1, 1}, std::pair{perPage, 1}, std::pair{perPage + 1, 2},
          std::pair{2 * perPage, 2}, std::pair{3 * perPage - 1, 3}})
        EXPECT_EQ(layout.PageCount(captions), pages) << captions << " captions";
}

TEST(StoryboardLayout, PicturesAreRenderedAtTheCellSizeUpTo2048) {
    const StoryboardLayout small = MakeStoryboardLayout(Options(4), {4800, 6400}, 0.75f);
    EXPECT_EQ(PictureSize(small), QSize(1060, 795));
    const StoryboardLayout large = MakeStoryboardLayout(Options(2), {9600, 12800}, 0.75f);
    ASSERT_EQ(large.FrameWidth, 4320);
    // The 4320 × 3240 cell is scaled down to 2048 wide and keeps its 0.75 aspect: 2048 × 0.75 =
    // 1536.
    EXPECT_EQ(PictureSize(large), QSize(2048, 1536));
}

} // namespace

/*
 * Computes a board's page geometry from the page size, the options and the picture aspect ratio.
 * MakeStoryboardLayout sizes the margin, gap and frames from the page width, then works out how
 * many cells a page holds. CellAt turns a cell index into rectangles, and PictureSize caps the
 * rendered size. RowStep, RowContentHeight and RowsThatFit must agree, because the count per page
 * assumes that rows start at 2 x Margin and lie RowStep apart.
 */
#include "print/storyboard_layout.h"

#include <algorithm>

namespace {

constexpr int kMostCellsOnAPage = 32;
constexpr int kLongestPictureSide = 2048;

// How tall the content of a row is: the pictures, then the caption box below them.
int RowContentHeight(const StoryboardLayout& layout) {
    int height = 0;
    if (layout.ShowsPictures())
        height += layout.FrameHeight + layout.Gap / 2;
    if (layout.Options.ShowCaptions)
        height += layout.FrameHeight / 3;
    return height;
}

// Rows from the top at 2 x Margin whose content ends above the footer's line; always one, so
// that every page shows at least one frame however small the paper.
int RowsThatFit(const StoryboardLayout& layout) {
    const int bottom = layout.PageHeight - layout.Margin;
    int rows = 1;
    // Takes one more row while its content would still end at or above bottom. Example: height
    // 1000, Margin 30, RowStep 200, content 190 gives 60 + 600 + 190 = 850 fitting and 1050 not,
    // so 4 rows.
    while (2 * layout.Margin + rows * layout.RowStep() + RowContentHeight(layout) <= bottom)
        ++rows;
    return rows;
}

} // namespace

int StoryboardLayout::RowStep() const {
    int step = Gap;
    if (ShowsPictures())
        step += FrameHeight;
    if (Options.ShowCaptions)
        step += Gap / 2 + FrameHeight / 3;
    return step;
}

int StoryboardLayout::PageCount(int captions) const {
    // Zero or negative counts still give one page, so the footer is printed.
    if (captions <= 0)
        return 1;
    // Ceiling division: 33 captions at 32 a page gives 2 pages.
    return (captions + FramesPerPage - 1) / FramesPerPage;
}

StoryboardLayout MakeStoryboardLayout(const StoryboardOptions& options, QSize page,
                                      float aspectRatio) {
    StoryboardLayout layout;
    layout.Options = options;
    layout.PageWidth = page.width();
    layout.PageHeight = page.height();
    const int columns = options.Columns;
    layout.Margin = layout.PageWidth / 30;
    // For 2 columns, columns / 2 is 1, so Gap equals Margin; for 4 columns it is Margin / 2.
    layout.Gap = std::max(layout.Margin / 4, layout.Margin / (columns / 2));
    layout.FrameWidth =
        (layout.PageWidth - 2 * layout.Margin - layout.Gap * (columns - 1)) / columns;
    layout.FrameHeight = static_cast<int>(layout.FrameWidth * double{aspectRatio});
    layout.RowHeight = layout.Margin / 2;
    if (layout.ShowsPictures())
        layout.RowHeight += layout.FrameHeight;
    if (options.ShowCaptions)
        layout.RowHeight += layout.FrameHeight / 3 + layout.Gap / 2;
    // A cell holding both a plan and a picture takes two columns' width, so 4 columns hold 2 cells
    // a row.
    layout.CellsPerRow = options.ShowImages && options.ShowBlocking ? columns / 2 : columns;
    layout.FramesPerPage =
        std::min(kMostCellsOnAPage / layout.CellsPerRow, RowsThatFit(layout)) * layout.CellsPerRow;
    layout.FontPoints = columns == 2 ? 9 : 8;
    return layout;
}

StoryboardCell CellAt(const StoryboardLayout& layout, int index) {
    const StoryboardOptions& options = layout.Options;
    const int step = layout.FrameWidth + layout.Gap;
    const int picturesPerCell = (options.ShowImages ? 1 : 0) + (options.ShowBlocking ? 1 : 0);
    const int row = index / layout.CellsPerRow, column = index % layout.CellsPerRow;
    const int x = layout.Margin + column * std::max(1, picturesPerCell) * step;
    const int y = 2 * layout.Margin + row * layout.RowStep();
    const QSize frame(layout.FrameWidth, layout.FrameHeight);
    StoryboardCell cell;
    if (options.ShowBlocking)
        cell.Blocking = QRect(QPoint(x, y), frame);
    if (options.ShowImages)
        cell.Image = QRect(QPoint(options.ShowBlocking ? x + step : x, y), frame);
    if (options.ShowCaptions) {
        const int top = layout.ShowsPictures() ? y + layout.FrameHeight + layout.Gap / 2 : y;
        const int width =
            picturesPerCell == 2 ? 2 * layout.FrameWidth + layout.Gap : layout.FrameWidth;
        cell.Caption = QRect(x, top, width, layout.FrameHeight / 3);
    }
    return cell;
}

QSize PictureSize(const StoryboardLayout& layout) {
    const QSize cell(std::max(1, layout.FrameWidth), std::max(1, layout.FrameHeight));
    if (std::max(cell.width(), cell.height()) <= kLongestPictureSide)
        return cell;
    return cell.scaled(kLongestPictureSide, kLongestPictureSide, Qt::KeepAspectRatio);
}

#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// What a board shows, as the Print / Preview dialog (or the command line) chooses it.
struct StoryboardOptions {
    bool ShowCaptions = true;
    bool ShowImages = true;
    bool ShowBlocking = false;
    bool ShowTimecode = true;
    int Columns = 2; // 2 or 4
    QString Title;
};

// The grid of a board's pages, in device pixels. Frames stand in cells left to right and top
// to bottom; a cell holds the frame's picture, its blocking plan or both side by side, and its
// caption box below them.
struct StoryboardLayout {
    StoryboardOptions Options;
    int PageWidth = 0;
    int PageHeight = 0;
    int Margin = 0;
    int Gap = 0;
    int FrameWidth = 0;
    int FrameHeight = 0;
    int RowHeight = 0;
    // Cells across a row: Columns, halved when each cell holds both a plan and a picture.
    int CellsPerRow = 0;
    // The cells that the rows between the top margin and the footer hold (at most 32): every
    // page but the last holds this many captions.
    int FramesPerPage = 0;
    int FontPoints = 8;

    // Pages for a number of captions; a board without captions has one page (its footer).
    int PageCount(int captions) const;
    // The distance from one row's top to the next one's.
    int RowStep() const;
    bool ShowsPictures() const { return Options.ShowImages || Options.ShowBlocking; }
};

// The layout of a page of the given printable size for pictures of the given aspect ratio
// (height / width).
StoryboardLayout MakeStoryboardLayout(const StoryboardOptions& options, QSize page,
                                      float aspectRatio);

// Where the parts of the cell with the given index on its page stand.
struct StoryboardCell {
    QRect Blocking; // empty without blocking
    QRect Image;    // empty without images
    QRect Caption;  // empty without captions
};
StoryboardCell CellAt(const StoryboardLayout& layout, int index);

// The size the pictures of a board are rendered at: the picture's cell in device pixels, made
// smaller (keeping its shape) when its long side passes 2048.
QSize PictureSize(const StoryboardLayout& layout);

#pragma once

#include "print/blocking_plan.h"
#include "print/storyboard_layout.h"

#include <QDate>

#include <functional>

class CDoc;
class FramePictures;
class QPagedPaintDevice;
class QPainter;

// Draws the pages of a board on any painter: a printer, a PDF writer, an image. Each caption's
// frame is evaluated on its own (its picture rendered by `pictures`, its plan drawn from the
// stage window), so printing never moves the user's current frame.
class StoryboardPainter {
public:
    // `pictures` may be null when the board shows no images; `date` is the footer's.
    StoryboardPainter(const CDoc& doc, const StoryboardLayout& layout, const StageWindow& stage,
                      FramePictures* pictures, QDate date)
        : doc_(doc), layout_(layout), stage_(stage), pictures_(pictures), date_(date) {}

    int PageCount() const;
    // Draws page `page` (from 1): the footer, then the cells of the captions it holds.
    void PaintPage(QPainter& painter, int page) const;

private:
    void PaintFooter(Surface surface, int page) const;
    void PaintCell(Surface surface, const std::string& caption, int index) const;
    void PaintCaption(Surface surface, const std::string& caption, const QRect& box) const;
    void PaintPicture(Surface surface, int32_t frame, const QRect& rect) const;

    const CDoc& doc_;
    StoryboardLayout layout_;
    StageWindow stage_;
    FramePictures* pictures_;
    QDate date_;
};

// The footer's date: month, day and year modulo 100, as "%d/%d/%d".
QString FooterDate(QDate date);

// Prints every page on a paged device (a printer or a PDF writer), calling `progress(page,
// pages)` after each. False when the device cannot be painted on.
bool PrintStoryboard(QPagedPaintDevice& device, const StoryboardPainter& board,
                     const std::function<void(int, int)>& progress = {});

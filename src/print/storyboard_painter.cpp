/*
 * Paints storyboard pages. PrintStoryboard opens a painter on a paged device and calls PaintPage
 * for each page from 1; each page draws its footer, then the cells for its slice of the document's
 * captions. A cell draws the plan of the caption's frame, then the caption box, then the rendered
 * picture, each only when the layout gave it a rectangle.
 */
#include "print/storyboard_painter.h"

#include "model/doc.h"
#include "model/frame_state.h"
#include "monitor/frame_pictures.h"
#include "print/caption_text.h"
#include "print/storyboard_captions.h"

#include <QFont>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

constexpr int32_t kBlack = 0x000000;
constexpr int kCaptionCorner = 15;

// "Arial" at a size in points, its height in the device's own pixels.
QFont BoardFont(const QPainter& painter, int points) {
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    // Points are 1/72 inch, so at 300 dpi 8 points gives 33 pixels; the size is at least one
    // pixel.
    font.setPixelSize(std::max(1, points * painter.device()->logicalDpiY() / 72));
    return font;
}

} // namespace

QString FooterDate(QDate date) {
    // Month/day/two-digit year, with no leading zeros.
    return QString::asprintf("%d/%d/%d", date.month(), date.day(), date.year() % 100);
}

int StoryboardPainter::PageCount() const {
    return layout_.PageCount(static_cast<int>(doc_.Captions.size()));
}

void StoryboardPainter::PaintPage(QPainter& painter, int page) const {
    painter.save();
    const Surface surface(painter);
    SelectFont(surface, BoardFont(painter, layout_.FontPoints));
    PaintFooter(surface, page);
    // Example: page 2 with 32 frames a page starts at caption 32.
    const size_t first = static_cast<size_t>(page - 1) * layout_.FramesPerPage;
    // The last page stops at the end of the captions rather than filling every cell.
    for (int i = 0; i < layout_.FramesPerPage && first + i < doc_.Captions.size(); ++i)
        PaintCell(surface, doc_.Captions[first + i], i);
    painter.restore();
}

void StoryboardPainter::PaintFooter(Surface surface, int page) const {
    // The footer sits 10 pixels below PageHeight - Margin, the line the rows must end above.
    const int y = layout_.PageHeight - layout_.Margin + 10;
    DrawTextAt(surface, kBlack, FooterDate(date_), {layout_.Margin, y});
    DrawTextCentred(surface, kBlack, layout_.Options.Title, layout_.PageWidth / 2, y);
    const QString number = QString::asprintf("Page %d of %d", page, PageCount());
    DrawTextAt(surface, kBlack, number,
               {layout_.PageWidth - layout_.Margin - TextWidth(surface, number), y});
}

void StoryboardPainter::PaintCell(Surface surface, const std::string& caption, int index) const {
    const StoryboardCell cell = CellAt(layout_, index);
    const int32_t frame = CaptionFrame(caption, doc_.FrameRate);
    if (!cell.Blocking.isEmpty()) {
        DrawRectOutline(surface, kBlack, cell.Blocking, 1);
        DrawBlockingPlan(surface, doc_, EvaluateFrame(doc_, frame), stage_, cell.Blocking);
    }
    if (!cell.Caption.isEmpty())
        PaintCaption(surface, caption, cell.Caption);
    if (!cell.Image.isEmpty())
        PaintPicture(surface, frame, cell.Image);
}

void StoryboardPainter::PaintCaption(Surface surface, const std::string& caption,
                                     const QRect& box) const {
    DrawRoundRectOutline(surface, kBlack, box, kCaptionCorner, 1);
    const int margin = TextWidth(surface, "X"), lineHeight = TextHeight(surface, "X");
    // Two-column boards allow 4 caption lines; other boards allow 2.
    const int maxLines = layout_.Options.Columns == 2 ? 4 : 2;
    const QStringList lines = CaptionLines(
        CaptionShownText(caption, layout_.Options.ShowTimecode), box.width() - 2 * margin, maxLines,
        [&](const QString& text) { return TextWidth(surface, text); });
    for (int line = 0; line < lines.size(); ++line)
        DrawTextAt(surface, kBlack, lines[line],
                   {box.left() + margin, box.top() + margin * 3 / 5 + line * lineHeight});
}

void StoryboardPainter::PaintPicture(Surface surface, int32_t frame, const QRect& rect) const {
    std::vector<uint8_t> rgba;
    // Without a picture source, or when rendering fails, only the outline is drawn.
    if (pictures_ && pictures_->Render(doc_, EvaluateFrame(doc_, frame), rgba)) {
        // OpenGL's rows run bottom up; the monitor shows no transparency.
        const QImage picture(rgba.data(), pictures_->Width(), pictures_->Height(),
                             pictures_->Width() * 4, QImage::Format_RGBA8888);
        // drawImage scales the rendered size into rect; mirrored() with no arguments flips the
        // image top to bottom.
        surface.Painter().drawImage(rect, picture.convertToFormat(QImage::Format_RGB32).mirrored());
    }
    DrawRectOutline(surface, kBlack, rect, 1);
}

bool PrintStoryboard(QPagedPaintDevice& device, const StoryboardPainter& board,
                     const std::function<void(int, int)>& progress) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int pages = board.PageCount();
    for (int page = 1; page <= pages; ++page) {
        // newPage is called only between pages because begin already started the first page; if it
        // fails, printing stops and false is returned.
        if (page > 1 && !device.newPage())
            return false;
        board.PaintPage(painter, page);
        if (progress)
            progress(page, pages);
    }
    return painter.end();
}

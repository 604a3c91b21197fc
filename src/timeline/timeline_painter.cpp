/*
 * Draws the timeline's picture in logical coordinates: Paint sets up the painter, fills the
 * background and the time bands, walks each scene's element tree drawing bars row by row, then
 * adds the loop marks. Rows are placed through a rowY counter that DrawElementBar advances by
 * reference. An element with a row bar advances it by the same amount whether its bar is drawn or
 * passed over, so the rows beneath always line up. Icons are combined with the bar by raster
 * operations rather than blended. The cut line has its own free functions, placed by the view in
 * device coordinates.
 */
#include "timeline/timeline_painter.h"

#include "imaging/fonts.h"
#include "model/doc.h"
#include "model/timecode.h"
#include "timeline/time_scale.h"
#include "timeline/timeline_bitmaps.h"
#include "timeline/timeline_layout.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kWhite = 0xFFFFFF;
// How far a bar's marks reach outside its own rectangle (key marks, the rostrum pin).
constexpr int kMarkReach = 16;

// How an icon meets the bar: ANDed on (black shows black), or inverted and ORed on (black
// shows white, on a selected bar).
enum IconOp { AndIcon, MergePaintIcon };

// ANDing keeps the bar where the icon is white and blackens it where the icon is black;
// NOT-source-OR-destination turns the icon's black into white and leaves the bar alone where the
// icon is white. SourceOver is put back afterwards so later fills and text are drawn normally.
void DrawBitmapWith(Surface surface, QPoint topLeft, const QImage& bitmap, IconOp op) {
    QPainter& p = surface.Painter();
    p.setCompositionMode(op == AndIcon ? QPainter::RasterOp_SourceAndDestination
                                       : QPainter::RasterOp_NotSourceOrDestination);
    p.drawImage(topLeft, bitmap);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Lines of one pixel as the program's lines are: from one point up to the other.
void Line(Surface surface, int32_t colour, QPoint from, QPoint to) {
    DrawLine(surface, colour, from, to, 1);
}

// A scene shows the keys of the document's current camera, its child at index CurrentCamera; every
// other element shows its own keys. DrawKeys treats a null result as having no keys.
const Element* KeySource(const CDoc& doc, const Element& element) {
    if (element.Kind() == ElementKind::Scene)
        return element.GetChild(doc.CurrentCamera);
    return &element;
}

} // namespace

int TimelinePainter::X(int32_t frame) const {
    return FrameToX(frame, look_.Scale);
}

bool TimelinePainter::RowShows(int x0, int x1, int rowY, const QRect& visible) const {
    // The box is grown by kMarkReach on every side, so a bar lying just outside the visible part
    // is still drawn when its key marks or pin reach into it.
    const QRect reach = EdgeBox(x0 - kMarkReach, rowY - kMarkReach, x1 + kMarkReach,
                                rowY + kRowHeight + kMarkReach);
    return reach.intersects(visible);
}

void TimelinePainter::Paint(Surface surface, const QRect& layoutRect, const QRect& visible) const {
    QPainter& p = surface.Painter();
    p.save();
    // Antialiasing is off so that one-pixel lines and fills land on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    SelectFont(surface, ProgramFont(ProgramFace::SmallFonts, 10));
    DrawBands(surface, layoutRect, visible);
    for (int i = 0; i < doc_.SceneCount(); ++i)
        DrawScene(surface, *doc_.Scene(i), visible);
    // The loop marks come last, two units left of the loop's frames at the top of the picture, so
    // they lie over the bars.
    if (look_.LoopOn) {
        DrawBitmapWith(surface, {X(look_.LoopStart) - 2, 1},
                       TimelineBitmapImage(TimelineBitmap::LoopStart), AndIcon);
        DrawBitmapWith(surface, {X(look_.LoopEnd) - 2, 1},
                       TimelineBitmapImage(TimelineBitmap::LoopEnd), AndIcon);
    }
    p.restore();
}

// Dark bands of `Scale` frames each labelled with its first frame, light gaps between them.
void TimelinePainter::DrawBands(Surface surface, const QRect& layoutRect,
                                const QRect& visible) const {
    FillRectPlain(surface, TimelineColors::Background, layoutRect.intersected(visible));
    const int bottom = BottomEdge(layoutRect) - 4;
    // The first band that reaches into the visible part (a label is wider than its band).
    const int skipped = std::max(0, (visible.left() - 30 - 120) / 120);
    // A 120-unit step covers 2 × Scale frames at Scale frames per 60 units; at Scale 30 with 2
    // steps skipped, the first label reads frame 120.
    int32_t frame = skipped * 2 * look_.Scale;
    for (int left = 30 + skipped * 120;
         left + 60 < RightEdge(layoutRect) && left - 60 <= visible.right(); left += 120) {
        FillRectPlain(surface, TimelineColors::DarkBand, EdgeBox(left, 4, left + 60, bottom));
        DrawTextCentred(surface, TimelineColors::BandText,
                        QString::fromStdString(FormatTimecode(frame, doc_.FrameRate, true)),
                        left + 30, bottom - 12);
        frame += 2 * look_.Scale;
    }
}

void TimelinePainter::DrawScene(Surface surface, const Element& scene, const QRect& visible) const {
    // The visible top is passed as the row, so the vertical part of the test starts there and the
    // check turns on whether the scene's x range reaches the visible columns.
    if (!RowShows(X(scene.StartFrame), X(scene.EndFrame) + 1, visible.top(), visible))
        return;
    int rowY = 4;
    // The scene's bar comes first, then each child followed by its own children; every call moves
    // rowY past the rows it takes.
    DrawElementBar(surface, scene, rowY, visible);
    for (int i = 0; i < scene.ChildCount(); ++i) {
        const Element& child = *scene.GetChild(i);
        DrawElementBar(surface, child, rowY, visible);
        for (int j = 0; j < child.ChildCount(); ++j)
            DrawElementBar(surface, *child.GetChild(j), rowY, visible);
    }
    // Sound and movie children share one row per kind: all the sounds on one row, the movies on
    // the next. A row is added only when that kind occurs, so a scene with no sounds puts its
    // movies directly beneath its last bar.
    for (ElementKind kind : {ElementKind::Sound, ElementKind::Movie}) {
        bool any = false;
        for (int i = 0; i < scene.ChildCount(); ++i) {
            const Element& child = *scene.GetChild(i);
            if (child.Kind() != kind)
                continue;
            any = true;
            DrawTrackBar(surface, child, rowY, visible);
        }
        if (any)
            rowY += kRowHeight;
    }
}

int TimelinePainter::DrawBarBody(Surface surface, const Element& element, const QRect& box,
                                 int rowY) const {
    const bool selected = element.Selected();
    FillRectPlain(surface, selected ? TimelineColors::SelectedBar : TimelineColors::Bar, box);
    // The outline box is one unit smaller on the right and the bottom, which keeps the outline
    // inside the filled box.
    DrawRectOutline(surface, TimelineColors::BarOutline, box.adjusted(0, 0, -1, -1), 1);
    const int width = box.width();
    // A bar 12 units wide or less gets no icon and no label, and its left edge is returned as the
    // label's end.
    if (width <= 12)
        return box.x();
    const int x0 = box.x();
    if (const QImage* icon = BarIcon(static_cast<int>(element.Kind())))
        DrawBitmapWith(surface, {x0 + 3, rowY + 2}, *icon, selected ? MergePaintIcon : AndIcon);
    const QString label =
        FitText(surface, QString::fromStdString(element.Label()), width - 36, QString());
    DrawTextAt(surface, selected ? kWhite : kBlack, label, {x0 + 13, rowY});
    // DrawKeys adds 9 to the returned x to decide which marks must make way for the label.
    return x0 + TextWidth(surface, label);
}

void TimelinePainter::DrawElementBar(Surface surface, const Element& element, int& rowY,
                                     const QRect& visible) const {
    if (!HasRowBar(element))
        return;
    int x0 = X(element.StartFrame);
    const int x1 = X(element.EndFrame) + 1;
    const int width = x1 - x0;
    const int y = rowY;
    // `scene` holds for an element whose parent has no parent. Such an element takes three rows:
    // two for its tall bar and one for the camera row. A bar that is passed over still advances by
    // three rows or by one.
    const bool scene = element.Parent() && !element.Parent()->Parent();
    if (!RowShows(x0, x1, y, visible)) {
        rowY += scene ? 3 * kRowHeight : kRowHeight;
        return;
    }
    int32_t textColour = element.Selected() ? kWhite : kBlack;
    const QRect box = EdgeBox(x0, y, x1, y + (scene ? 22 : 11));
    if (scene)
        rowY += kRowHeight;
    // The body goes at the bar's first row, y, even though rowY has already moved down for a
    // scene.
    const int labelRight = DrawBarBody(surface, element, box, y);
    if (scene) {
        rowY += kRowHeight; // the camera row
        textColour = kBlack;
        // For a scene narrower than 8 units, the bracket and the keys use a left end exactly 5
        // units before x1.
        if (width < 8)
            x0 = x1 - 5;
        DrawCameraBracket(surface, x0, x1, rowY);
    }
    DrawKeys(surface, element, x0, x1, labelRight, rowY, textColour);
    rowY += kRowHeight;
}

void TimelinePainter::DrawCameraBracket(Surface surface, int x0, int x1, int y) const {
    const int width = x1 - x0;
    const QString text = QStringLiteral("Camera %1").arg(doc_.CurrentCamera + 1);
    const int t = TextWidth(surface, text) + 9;
    Line(surface, kBlack, {x0 + 2, y}, {x0 + 2, y + 6});
    Line(surface, kBlack, {x0 + 1, y + 1}, {x0 + 3, y + 1});
    Line(surface, kBlack, {x1 - 2, y}, {x1 - 2, y + 6});
    Line(surface, kBlack, {x1 - 3, y + 1}, {x1 - 1, y + 1});
    // The bottom rule runs from the left stroke to the room kept for the text, t being the text
    // width plus 9; the min and max keep the ends in order when the bracket is narrower than the
    // text.
    Line(surface, kBlack, {std::min(x0 + 2, x1 - 2), y + 6}, {std::max(x0 + 2, x1 - t - 1), y + 6});
    Line(surface, kBlack, {std::max(x0 + 2, x1 - 6), y + 6}, {std::max(x0 + 2, x1 - 2), y + 6});
    const QString shown = FitText(surface, text, width - 24, QString());
    DrawTextAt(surface, kBlack, shown, {x1 - 8 - TextWidth(surface, shown), y});
}

void TimelinePainter::DrawKeys(Surface surface, const Element& element, int x0, int x1,
                               int labelRight, int rowY, int32_t textColour) const {
    const IconOp iconOp = element.Selected() ? MergePaintIcon : AndIcon;
    const Element* source = KeySource(doc_, element);
    if (!source || source->KeyCount() == 0)
        return;
    const bool scene = element.Kind() == ElementKind::Scene;
    const auto& keys = source->Keys();
    const int clearOfLabel = labelRight + 9;
    for (size_t k = 0; k < keys.size(); ++k) {
        const KeyFrame& key = keys[k];
        const int32_t fk = element.StartFrame + key.Frame;
        // When Hold is negative, the hold lasts until the next key: a key at 10 with the next one
        // at 25 gets a length of 15.
        if (key.Hold != 0) {
            int32_t length = key.Hold;
            if (key.Hold < 0 && k + 1 < keys.size())
                length = keys[k + 1].Frame - key.Frame;
            const int32_t colour = scene ? TimelineColors::SelectedBar : textColour;
            const int y = rowY + (scene ? 6 : 5);
            // The line starts 3 units after the key and ends 4 before the end of the hold, clamped
            // to the bar. An upright at to − 2 marks where the hold ends.
            const int from = std::max(X(fk) + 3, x0 - 1);
            const int to = std::min(X(fk + length) - 4, x1 - 1);
            Line(surface, colour, {from, y}, {to, y});
            Line(surface, colour, {to - 2, y - 1}, {to - 2, y + 2});
        }
        int mx = std::max(X(fk) - 6, x0);
        const int my = rowY + 2;
        if (scene) {
            DrawBitmapWith(surface, {mx, my}, TimelineBitmapImage(TimelineBitmap::RoundDot),
                           AndIcon);
            if (mx + 4 > clearOfLabel)
                DrawBitmapWith(surface, {mx + 4, rowY - 15},
                               TimelineBitmapImage(TimelineBitmap::FilmCamera), iconOp);
            const int lineX = std::max(X(fk), x0 - 1);
            if (lineX > x0)
                Line(surface, kBlack, {lineX, rowY - 7}, {lineX, rowY + 4});
            // The pin's height follows the scene's child count, 12 units for each child beyond
            // two, so with three children it sits at rowY + 3. Every pin after the first is
            // shifted 5 units left.
            if (doc_.RostrumMode)
                DrawBitmapWith(
                    surface, {lineX - (k > 0 ? 5 : 0), rowY - 9 + 12 * (element.ChildCount() - 2)},
                    TimelineBitmapImage(TimelineBitmap::Pin), AndIcon);
            continue;
        }
        if (k == 0)
            continue;
        mx += 3;
        // With labelRight 100, clearOfLabel is 109. A key at x 110 gives mx 104 + 3 = 107 ≤ 109,
        // so two ticks are drawn at 110 and the middle of the row is left to the label. A key at
        // 120 gives 117 > 109, so the picture-frame icon is drawn at 117.
        if (mx <= clearOfLabel) {
            mx += 3;
            Line(surface, textColour, {mx, rowY}, {mx, rowY + 2});
            Line(surface, textColour, {mx, rowY + 8}, {mx, rowY + 11});
        } else {
            DrawBitmapWith(surface, {mx, my}, TimelineBitmapImage(TimelineBitmap::PictureFrame),
                           iconOp);
        }
    }
}

void TimelinePainter::DrawTrackBar(Surface surface, const Element& element, int rowY,
                                   const QRect& visible) const {
    const int x0 = X(element.StartFrame);
    const int x1 = X(element.EndFrame) + 1;
    // A track bar never moves rowY; DrawScene moves it once for each kind.
    if (!element.Movable() || !RowShows(x0, x1, rowY, visible))
        return;
    DrawBarBody(surface, element, EdgeBox(x0, rowY, x1, rowY + 11), rowY);
}

QRect CutLineRect(int32_t frame, int32_t scale, const QRect& innerRect, int scrollX) {
    // Subtracting scrollX turns the logical x into the view's client x; the line is 2 units wide
    // and spans the inner rectangle from top to bottom.
    const int left = FrameToX(frame, scale) - scrollX;
    return EdgeBox(left, innerRect.y(), left + 2, BottomEdge(innerRect));
}

void DrawCutLine(Surface surface, const QRect& cutLine) {
    FillRectPlain(surface, TimelineColors::CutLine, cutLine);
}

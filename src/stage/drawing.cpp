/*
 * Thin wrappers over QPainter that draw shapes, text and images on one painter held in a
 * file-level pointer. SetDrawingSurface must name a live painter before any other call, as each
 * one dereferences it without checking. Colours arrive as packed integers with red in the low byte
 * and are turned into QColor by ColorFromRef. Outlines use round caps and joins, while the Xor
 * family switches temporarily to an inverting raster mode.
 */
#include "stage/drawing.h"

#include <QPainter>
#include <QPolygon>

namespace {

QPainter* surface = nullptr;

QPen Pen(int32_t colour, int width) {
    QPen pen(ColorFromRef(colour), width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

QColor ColorFromRef(int32_t colorRef) {
    // 0x0000FF gives red 255, green 0, blue 0; the top byte is ignored.
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

void SetDrawingSurface(QPainter* painter) {
    surface = painter;
}

void DrawLine(int32_t colour, QPoint from, QPoint to, int width) {
    surface->setPen(Pen(colour, width));
    surface->drawLine(from, to);
}

void DrawRectOutline(int32_t colour, const QRect& rect, int width) {
    surface->setPen(Pen(colour, width));
    // No brush, or the painter's last brush would fill the shape.
    surface->setBrush(Qt::NoBrush);
    surface->drawRect(rect);
}

void FillRectPlain(int32_t colour, const QRect& rect) {
    surface->fillRect(rect, ColorFromRef(colour));
}

void DrawEllipseOutline(int32_t colour, const QRect& rect, int width) {
    surface->setPen(Pen(colour, width));
    surface->setBrush(Qt::NoBrush);
    surface->drawEllipse(rect);
}

void DrawPolygon(int32_t fill, int32_t pen, const std::vector<QPoint>& points) {
    const QPolygon polygon(QList<QPoint>(points.begin(), points.end()));
    surface->setPen(Pen(pen, 1));
    // A negative fill draws an open polyline, so the last point is not joined back to the first.
    if (fill < 0) {
        surface->drawPolyline(polygon);
        return;
    }
    surface->setBrush(ColorFromRef(fill));
    surface->drawPolygon(polygon);
}

void DrawPolyline(int32_t colour, int width, const std::vector<QPoint>& points) {
    surface->setPen(Pen(colour, width));
    surface->drawPolyline(QPolygon(QList<QPoint>(points.begin(), points.end())));
}

void DrawArrowHead(int32_t colour, int x, int y, int s, int direction) {
    std::vector<QPoint> points;
    switch (direction) {
    case 0:
        // Tip at (x, y - s). With s = 4 at (10, 10): (6, 14), (10, 6), (14, 14). Any direction
        // other than 0, 180 or 90 points left.
        points = {{x - s, y + s}, {x, y - s}, {x + s, y + s}};
        break;
    case 180:
        points = {{x + s, y - s}, {x, y + s}, {x - s, y - s}};
        break;
    case 90:
        points = {{x - s, y - s}, {x + s, y}, {x - s, y + s}};
        break;
    default:
        points = {{x + s, y - s}, {x - s, y}, {x + s, y + s}};
        break;
    }
    DrawPolygon(colour, colour, points);
}

void DrawTextAt(int32_t colour, const QString& text, QPoint topLeft) {
    surface->setPen(ColorFromRef(colour));
    const QFontMetrics metrics = surface->fontMetrics();
    // drawText places text on its baseline, so the ascent is added to make topLeft the top of the
    // text.
    surface->drawText(topLeft + QPoint(0, metrics.ascent()), text);
}

void DrawRoundRectOutline(int32_t colour, const QRect& rect, int corner, int width) {
    surface->setPen(Pen(colour, width));
    surface->setBrush(Qt::NoBrush);
    // The corner value is used as a diameter and halved into the x and y radii.
    surface->drawRoundedRect(rect, corner / 2.0, corner / 2.0);
}

void FillEllipse(int32_t colour, const QRect& rect) {
    surface->setPen(Qt::NoPen);
    surface->setBrush(ColorFromRef(colour));
    surface->drawEllipse(rect);
}

void DrawBevel(int32_t light, int32_t dark, const QRect& rect, int width) {
    DrawPolyline(light, width, {rect.bottomLeft(), rect.topLeft(), rect.topRight()});
    DrawPolyline(dark, width,
                 {rect.topRight(), rect.bottomRight(), rect.bottomLeft() - QPoint(1, 0)});
}

void DrawBitmap(QPoint topLeft, const QImage& bitmap) {
    surface->drawImage(topLeft, bitmap);
}

namespace {

// Draws with the destination inverted, crisp, then puts the surface's mode back.
template <typename Draw> void Inverted(int width, const Draw& draw) {
    surface->save();
    // Antialiasing is off so each pixel is inverted fully and exactly once; partial blends would
    // not cancel on the second pass. The inverting mode ignores the pen colour, and save and
    // restore keep these settings from leaking into later calls.
    surface->setRenderHint(QPainter::Antialiasing, false);
    surface->setCompositionMode(QPainter::RasterOp_NotDestination);
    surface->setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    surface->setBrush(Qt::NoBrush);
    draw();
    surface->restore();
}

} // namespace

void XorLine(QPoint from, QPoint to, int width) {
    Inverted(width, [&] { surface->drawLine(from, to); });
}

void XorRect(const QRect& rect, int width) {
    Inverted(width, [&] { surface->drawRect(rect); });
}

void XorEllipse(const QRect& rect, int width) {
    Inverted(width, [&] { surface->drawEllipse(rect); });
}

void XorPolyline(const std::vector<QPoint>& points, int width) {
    Inverted(width,
             [&] { surface->drawPolyline(QPolygon(QList<QPoint>(points.begin(), points.end()))); });
}

void SelectFont(const QFont& font) {
    surface->setFont(font);
}

void DrawTextCentred(int32_t colour, const QString& text, int x, int y) {
    DrawTextAt(colour, text, {x - TextWidth(text) / 2, y});
}

int TextWidth(const QString& text) {
    // Pixel width in the surface's current font, so SelectFont must come first for widths to match
    // what is drawn.
    return surface->fontMetrics().horizontalAdvance(text);
}

int TextHeight(const QString&) {
    return surface->fontMetrics().height();
}

QString FitText(const QString& text, int maxWidth, const QString& suffix) {
    if (TextWidth(text) <= maxWidth)
        return text;
    // A suffix that does not fit alone is returned by itself; this also ensures the loop below
    // stops at the latest when the text is empty.
    if (TextWidth(suffix) > maxWidth)
        return suffix;
    QString fitted = text;
    // One character at a time from the end until text plus suffix fits.
    while (!fitted.isEmpty() && TextWidth(fitted + suffix) > maxWidth)
        fitted.chop(1);
    return fitted + suffix;
}

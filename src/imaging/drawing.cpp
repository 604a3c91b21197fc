/*
 * Implements the program's drawing calls on the QPainter a Surface holds. Colours arrive as
 * 0x00BBGGRR values and pass through ColorFromRef. Each call sets the pen, and where needed the
 * brush, on the shared painter and leaves them there, so state carries from one call to the next.
 * The Xor calls instead save and restore the painter around an inverting raster operation. Text
 * calls measure with the painter's current font.
 */
#include "imaging/drawing.h"

#include <QPainter>
#include <QPolygon>

namespace {

// Every pen these calls make has round caps and joins.
QPen Pen(int32_t colour, int width) {
    QPen pen(ColorFromRef(colour), width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QPolygon Polygon(const std::vector<QPoint>& points) {
    return QPolygon(QList<QPoint>(points.begin(), points.end()));
}

} // namespace

QColor ColorFromRef(int32_t colorRef) {
    // The low byte is red, the next green and the third blue; the top byte is ignored. For
    // example, 0x00123456 gives red 0x56, green 0x34 and blue 0x12.
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

void DrawLine(Surface surface, int32_t colour, QPoint from, QPoint to, int width) {
    QPainter& p = surface.Painter();
    p.setPen(Pen(colour, width));
    p.drawLine(from, to);
}

void DrawRectOutline(Surface surface, int32_t colour, const QRect& rect, int width) {
    QPainter& p = surface.Painter();
    p.setPen(Pen(colour, width));
    // The brush is cleared so that a brush left by an earlier fill does not fill the outline.
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect);
}

void FillRectPlain(Surface surface, int32_t colour, const QRect& rect) {
    // fillRect paints with the colour directly and changes neither pen nor brush.
    surface.Painter().fillRect(rect, ColorFromRef(colour));
}

void DrawEllipseOutline(Surface surface, int32_t colour, const QRect& rect, int width) {
    QPainter& p = surface.Painter();
    p.setPen(Pen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(rect);
}

void DrawPolygon(Surface surface, int32_t fill, int32_t pen, const std::vector<QPoint>& points) {
    QPainter& p = surface.Painter();
    p.setPen(Pen(pen, 1));
    // Any negative fill, not only -1, draws the points as an open, unfilled line with a 1-pixel
    // pen.
    if (fill < 0) {
        p.drawPolyline(Polygon(points));
        return;
    }
    // This brush stays set on the painter after the call returns.
    p.setBrush(ColorFromRef(fill));
    p.drawPolygon(Polygon(points));
}

void DrawPolyline(Surface surface, int32_t colour, int width, const std::vector<QPoint>& points) {
    QPainter& p = surface.Painter();
    p.setPen(Pen(colour, width));
    p.drawPolyline(Polygon(points));
}

void DrawArrowHead(Surface surface, int32_t colour, int x, int y, int s, int direction) {
    std::vector<QPoint> points;
    // With x = 10, y = 10 and s = 3, direction 0 gives (7,13), (10,7) and (13,13): the apex is at
    // the top. Any direction other than 0, 90 or 180 points left.
    switch (direction) {
    case 0:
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
    // Fill and outline share the colour, so the pen's round joins only enlarge the triangle
    // slightly.
    DrawPolygon(surface, colour, colour, points);
}

void DrawRoundRectOutline(Surface surface, int32_t colour, const QRect& rect, int corner,
                          int width) {
    QPainter& p = surface.Painter();
    p.setPen(Pen(colour, width));
    p.setBrush(Qt::NoBrush);
    // Qt takes radii, so corner is halved: corner 8 gives a 4-pixel radius.
    p.drawRoundedRect(rect, corner / 2.0, corner / 2.0);
}

void DrawBevel(Surface surface, int32_t light, int32_t dark, const QRect& rect, int width) {
    // The light line runs from bottom-left up to top-left, then across to top-right. The dark line
    // runs down the right side and back along the bottom, stopping one pixel short of bottom-left
    // so it does not overdraw where the light line starts.
    DrawPolyline(surface, light, width, {rect.bottomLeft(), rect.topLeft(), rect.topRight()});
    DrawPolyline(surface, dark, width,
                 {rect.topRight(), rect.bottomRight(), rect.bottomLeft() - QPoint(1, 0)});
}

void DrawBitmap(Surface surface, QPoint topLeft, const QImage& bitmap) {
    surface.Painter().drawImage(topLeft, bitmap);
}

namespace {

// Draws with the destination inverted, crisp, then puts the surface's mode back.
template <typename Draw> void Inverted(Surface surface, int width, const Draw& draw) {
    QPainter& p = surface.Painter();
    p.save();
    // Antialiasing is off so that every pixel is inverted fully; partly covered pixels would not
    // come back exactly on the second pass. Under NotDestination the pen colour has no effect;
    // only its shape counts.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    // restore puts back the composition mode, hints, pen and brush saved above.
    p.restore();
}

} // namespace

void XorLine(Surface surface, QPoint from, QPoint to, int width) {
    Inverted(surface, width, [&](QPainter& p) { p.drawLine(from, to); });
}

void XorRect(Surface surface, const QRect& rect, int width) {
    Inverted(surface, width, [&](QPainter& p) { p.drawRect(rect); });
}

void XorEllipse(Surface surface, const QRect& rect, int width) {
    Inverted(surface, width, [&](QPainter& p) { p.drawEllipse(rect); });
}

void XorPolyline(Surface surface, const std::vector<QPoint>& points, int width) {
    Inverted(surface, width, [&](QPainter& p) { p.drawPolyline(Polygon(points)); });
}

void SelectFont(Surface surface, const QFont& font) {
    surface.Painter().setFont(font);
}

void DrawTextAt(Surface surface, int32_t colour, const QString& text, QPoint topLeft) {
    QPainter& p = surface.Painter();
    p.setPen(ColorFromRef(colour));
    // drawText places the baseline, so the ascent is added to put the text's top at topLeft.
    p.drawText(topLeft + QPoint(0, p.fontMetrics().ascent()), text);
}

void DrawTextCentred(Surface surface, int32_t colour, const QString& text, int x, int y) {
    // The left edge is x minus half the width, using integer division.
    DrawTextAt(surface, colour, text, {x - TextWidth(surface, text) / 2, y});
}

int TextWidth(Surface surface, const QString& text) {
    return surface.Painter().fontMetrics().horizontalAdvance(text);
}

// The height comes from the font alone; the text is not measured.
int TextHeight(Surface surface, const QString&) {
    return surface.Painter().fontMetrics().height();
}

QString FitText(Surface surface, const QString& text, int maxWidth, const QString& suffix) {
    // Text that fits is returned unchanged. A suffix wider than maxWidth is returned alone, even
    // though it overflows. Otherwise characters are dropped from the end, one per measurement,
    // until text plus suffix fits. If none fit, the suffix comes back alone.
    if (TextWidth(surface, text) <= maxWidth)
        return text;
    if (TextWidth(surface, suffix) > maxWidth)
        return suffix;
    QString fitted = text;
    while (!fitted.isEmpty() && TextWidth(surface, fitted + suffix) > maxWidth)
        fitted.chop(1);
    return fitted + suffix;
}

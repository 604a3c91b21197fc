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
    surface->drawText(topLeft + QPoint(0, metrics.ascent()), text);
}

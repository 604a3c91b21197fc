#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

// The small family of drawing calls the stage (and later the timeline and the player) draw
// with, on one current surface. Colours are COLORREF values, 0x00BBGGRR.

QColor ColorFromRef(int32_t colorRef);

// Makes a painter the surface the calls below draw on.
void SetDrawingSurface(QPainter* painter);

void DrawLine(int32_t colour, QPoint from, QPoint to, int width);
void DrawRectOutline(int32_t colour, const QRect& rect, int width);
void FillRectPlain(int32_t colour, const QRect& rect);
void DrawEllipseOutline(int32_t colour, const QRect& rect, int width);
// A filled polygon in the fill colour outlined in the pen colour; a fill of -1 draws the
// outline as an open polyline.
void DrawPolygon(int32_t fill, int32_t pen, const std::vector<QPoint>& points);
void DrawPolyline(int32_t colour, int width, const std::vector<QPoint>& points);
// A filled triangle of size s at (x, y) pointing up (0), down (180), right (90) or left.
void DrawArrowHead(int32_t colour, int x, int y, int size, int direction);
void DrawTextAt(int32_t colour, const QString& text, QPoint topLeft);

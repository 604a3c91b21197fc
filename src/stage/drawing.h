#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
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
void DrawRoundRectOutline(int32_t colour, const QRect& rect, int corner, int width);
void FillEllipse(int32_t colour, const QRect& rect);
// Light up the left side and along the top, dark down the right and back along the bottom.
void DrawBevel(int32_t light, int32_t dark, const QRect& rect, int width);
void DrawBitmap(QPoint topLeft, const QImage& bitmap);

// Rubber bands: each inverts what lies under it, so drawing the same shape twice restores the
// picture exactly.
void XorLine(QPoint from, QPoint to, int width);
void XorRect(const QRect& rect, int width);
void XorEllipse(const QRect& rect, int width);
void XorPolyline(const std::vector<QPoint>& points, int width);

// Text in the surface's current font, with its top left at a point.
void SelectFont(const QFont& font);
void DrawTextAt(int32_t colour, const QString& text, QPoint topLeft);
// Text centred on x, its top at y.
void DrawTextCentred(int32_t colour, const QString& text, int x, int y);
int TextWidth(const QString& text);
int TextHeight(const QString& text);
// The text, shortened from its end with the suffix added, to fit a width.
QString FitText(const QString& text, int maxWidth, const QString& suffix);

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

// Where the drawing calls below draw: a view's back buffer, a window, a movie frame or a
// printed page. It holds no state of its own; pens, brushes and the font live in the painter,
// so two surfaces can be drawn on side by side.
class Surface {
public:
    explicit Surface(QPainter& painter) : painter_(&painter) {}
    QPainter& Painter() const { return *painter_; }

private:
    QPainter* painter_;
};

// The small family of drawing calls that the stage, the info column and later the timeline,
// the player and the storyboard draw with. Colours are COLORREF values, 0x00BBGGRR.

QColor ColorFromRef(int32_t colorRef);

void DrawLine(Surface surface, int32_t colour, QPoint from, QPoint to, int width);
void DrawRectOutline(Surface surface, int32_t colour, const QRect& rect, int width);
void FillRectPlain(Surface surface, int32_t colour, const QRect& rect);
void DrawEllipseOutline(Surface surface, int32_t colour, const QRect& rect, int width);
// A filled polygon in the fill colour outlined in the pen colour; a fill of -1 draws the
// outline as an open polyline.
void DrawPolygon(Surface surface, int32_t fill, int32_t pen, const std::vector<QPoint>& points);
void DrawPolyline(Surface surface, int32_t colour, int width, const std::vector<QPoint>& points);
// A filled triangle of size s at (x, y) pointing up (0), down (180), right (90) or left.
void DrawArrowHead(Surface surface, int32_t colour, int x, int y, int size, int direction);
void DrawRoundRectOutline(Surface surface, int32_t colour, const QRect& rect, int corner,
                          int width);
// Light up the left side and along the top, dark down the right and back along the bottom.
void DrawBevel(Surface surface, int32_t light, int32_t dark, const QRect& rect, int width);
void DrawBitmap(Surface surface, QPoint topLeft, const QImage& bitmap);

// Rubber bands: each inverts what lies under it, so drawing the same shape twice restores the
// picture exactly.
void XorLine(Surface surface, QPoint from, QPoint to, int width);
void XorRect(Surface surface, const QRect& rect, int width);
void XorEllipse(Surface surface, const QRect& rect, int width);
void XorPolyline(Surface surface, const std::vector<QPoint>& points, int width);

// Text is written in the font last selected on the surface.
void SelectFont(Surface surface, const QFont& font);
// Text with its top left at a point.
void DrawTextAt(Surface surface, int32_t colour, const QString& text, QPoint topLeft);
// Text centred on x, its top at y.
void DrawTextCentred(Surface surface, int32_t colour, const QString& text, int x, int y);
int TextWidth(Surface surface, const QString& text);
int TextHeight(Surface surface, const QString& text);
// The text, shortened from its end with the suffix added, to fit a width.
QString FitText(Surface surface, const QString& text, int maxWidth, const QString& suffix);

#pragma once

#include "imaging/drawing.h"

#include <QRect>

#include <cstdint>

class CDoc;
class Element;

// What the timeline is drawn with besides the show: its scale and the player's loop marks.
struct TimelineLook {
    int32_t Scale = 30; // frames per 60 logical units
    bool LoopOn = false;
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;
};

// Colours, COLORREF 0x00BBGGRR.
namespace TimelineColors {
inline constexpr int32_t Background = 0xC0C0C0;
inline constexpr int32_t DarkBand = 0x808080;
inline constexpr int32_t BandText = 0xFFFFFF;
inline constexpr int32_t Bar = 0xFFFF00;
inline constexpr int32_t SelectedBar = 0xFF0000;
inline constexpr int32_t BarOutline = 0x202020;
inline constexpr int32_t CutLine = 0x0000FF;
} // namespace TimelineColors

// Draws the whole show against time in logical coordinates: the time bands with their short
// timecodes, then every scene's bars, camera row, key and hold marks, and the loop marks. It
// only reads the show. The cut line is drawn apart, over the picture. `visible` is the part to
// draw: bars wholly outside it are passed over.
class TimelinePainter {
public:
    TimelinePainter(const CDoc& doc, const TimelineLook& look) : doc_(doc), look_(look) {}
    void Paint(Surface surface, const QRect& layoutRect, const QRect& visible) const;

private:
    void DrawBands(Surface surface, const QRect& layoutRect, const QRect& visible) const;
    void DrawScene(Surface surface, const Element& scene, const QRect& visible) const;
    void DrawElementBar(Surface surface, const Element& element, int& rowY,
                        const QRect& visible) const;
    void DrawCameraBracket(Surface surface, int x0, int x1, int y) const;
    void DrawKeys(Surface surface, const Element& element, int x0, int x1, int labelRight, int rowY,
                  int32_t textColour) const;
    void DrawTrackBar(Surface surface, const Element& element, int rowY,
                      const QRect& visible) const;
    // Whether the marks of a bar from x0 to x1 in a row could show.
    bool RowShows(int x0, int x1, int rowY, const QRect& visible) const;
    // The filled and outlined bar with its icon and label; returns the label's right end.
    int DrawBarBody(Surface surface, const Element& element, const QRect& box, int rowY) const;
    int X(int32_t frame) const;

    const CDoc& doc_;
    TimelineLook look_;
};

// The red cut line at a frame, across the inner rectangle, in device coordinates of a view
// scrolled by `scrollX`.
QRect CutLineRect(int32_t frame, int32_t scale, const QRect& innerRect, int scrollX);
void DrawCutLine(Surface surface, const QRect& cutLine);

#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

class CDoc;
class Element;

// The timeline's row geometry, shared by drawing, hit tests and the scroll sizes.
inline constexpr int kRowHeight = 12;
inline constexpr int kCameraRow = 28;     // a scene's camera row, below its bar
inline constexpr int kFirstChildRow = 40; // the scene bar and the camera row lie above

// Rectangles here are written as the edges the program names, the right and bottom edges lying
// just outside: EdgeBox(l, t, r, b) covers x from l to r - 1.
inline QRect EdgeBox(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}
inline int RightEdge(const QRect& box) {
    return box.x() + box.width();
}
inline int BottomEdge(const QRect& box) {
    return box.y() + box.height();
}

// Whether an element has a bar of its own that takes a row: a movable actor, scene or script.
bool HasRowBar(const Element& element);

// The y just below a scene's last row as the bars stack: its bar and camera row, a row for
// every drawn child and grandchild, then the sound row and the movie row when it has any.
int SceneRowsBottom(const Element& scene);

// What the layout gives: the greatest scene end, and the drawable and inner rectangles of a
// client area of a size. The content is as tall as the tallest scene's rows.
struct TimelineLayout {
    int32_t ShowLength = 0;
    QRect LayoutRect{0, 0, 1000, 500};
    QRect InnerRect;
};

TimelineLayout LayOutTimeline(const CDoc& doc, int32_t scale, QSize client);

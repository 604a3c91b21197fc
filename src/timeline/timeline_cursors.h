#pragma once

#include <QCursor>

// The timeline's cursors, drawn for this program: the open hand over a selected bar (138), the
// hands pointing left and right over its edges (139, 140) and the small camera over a key (141).
enum class TimelineCursor { OpenHand = 138, PointLeft = 139, PointRight = 140, Camera = 141 };

const QCursor& TimelineCursorShape(TimelineCursor which);

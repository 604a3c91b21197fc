#pragma once

#include "playback/transport_faces.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Where everything in the transport pane sits, in the pane's pixels.
struct TransportLayout {
    QSize pane;    // the whole pane
    QRect box;     // the frame display box, light grey, at the top right
    QRect timeBox; // in the box: the current frame as timecode
    QPoint ply;    // in the box: the top left of "PLY" while the show plays forward
    QPoint corner; // the top left of the corner picture
    // Each button's place; an empty one for a hidden button (next camera, on the rostrum).
    std::array<QRect, kTransportControls> buttons;

    const QRect& Button(TransportControl control) const { return buttons[IndexOf(control)]; }
};

// The layout for a pane of a size; done again on every resize.
TransportLayout LayOutTransport(QSize pane, bool rostrum);

// The least height of a pane that still shows the box with its buttons and the time.
int TransportBoxHeight();

#pragma once

#include "imaging/drawing.h"
#include "playback/transport_faces.h"

#include <QImage>

#include <cstdint>

class TransportArt;
struct TransportLayout;

// What the transport pane shows at a moment.
struct TransportShow {
    int32_t mode = 0; // the player's mode: 0 stopped, 1 play, -1 reverse, 2 and -2 fast
    bool loopOn = false;
    bool rostrum = false;
    bool fullScreen = false; // the monitor covers the screen: the time box stays empty
    int32_t frame = 0;       // the current frame
    int32_t frameRate = 3000;
    int pressed = -1; // the index of the button held down, or -1
};

// The button a mode lights: fast reverse, reverse, stop, play or fast forward.
TransportControl ModeButton(int32_t mode);
// How a button shows: held down, lit (the present mode's button, the loop button while the loop
// is on) or plain.
FaceState FaceOf(TransportControl control, const TransportShow& show);

// The pane behind its buttons: the tiled background, the corner picture, the frame display box
// with the time box and, while the show plays forward, "PLY".
void PaintTransportPane(Surface surface, const TransportArt& art, const TransportLayout& layout,
                        const TransportShow& show);
// The buttons' faces at their places.
void PaintTransportButtons(Surface surface, const TransportArt& art, const TransportLayout& layout,
                           const TransportShow& show);
// The whole pane, buttons and all, laid out for its size.
QImage TransportPicture(const TransportArt& art, QSize size, const TransportShow& show);

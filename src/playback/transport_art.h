#pragma once

#include "playback/transport_faces.h"

#include <QImage>

#include <array>

// The transport pane's pictures, drawn for the program at build time and read from its
// resources: every button's three faces, the background tile and the two corner pictures.
class TransportArt {
public:
    TransportArt();

    const QImage& Face(TransportControl control, FaceState state) const;
    const QImage& Backdrop() const { return backdrop_; }
    const QImage& Corner(bool rostrum) const { return rostrum ? rostrumCorner_ : corner_; }

private:
    std::array<QImage, kTransportControls * kFaceStates> faces_;
    QImage backdrop_;
    QImage corner_;
    QImage rostrumCorner_;
};

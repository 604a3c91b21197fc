/*
 * Loads the transport pane's pictures once from the program's resources, all converted to 32-bit
 * RGB, and cuts every button face out of a single sheet into one flat array that Face indexes by
 * control and state.
 */
#include "playback/transport_art.h"

namespace {

// Slot is the control's index times kFaceStates plus the state, so each control's faces sit side
// by side.
int FaceSlot(TransportControl control, FaceState state) {
    return IndexOf(control) * kFaceStates + static_cast<int>(state);
}

QImage Picture(const char* name) {
    return QImage(QString(":/transport/") + name).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TransportArt::TransportArt()
    : backdrop_(Picture("transport-backdrop.png")), corner_(Picture("transport-corner.png")),
      rostrumCorner_(Picture("transport-corner-rostrum.png")) {
    const QImage sheet = Picture("transport-faces.png");
    for (int i = 0; i < kTransportControls; ++i) {
        for (int s = 0; s < kFaceStates; ++s) {
            const auto control = static_cast<TransportControl>(i);
            const auto state = static_cast<FaceState>(s);
            // FaceInSheet gives the face's rectangle within the sheet.
            faces_[FaceSlot(control, state)] = sheet.copy(FaceInSheet(control, state));
        }
    }
}

const QImage& TransportArt::Face(TransportControl control, FaceState state) const {
    return faces_[FaceSlot(control, state)];
}

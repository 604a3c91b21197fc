#pragma once

#include <QRect>
#include <QSize>

// The transport's twelve buttons, in the order of their command ids (110 to 121).
enum class TransportControl {
    FastReverse,
    Reverse,
    Stop,
    Play,
    FastForward,
    JogBack,
    JogForward,
    Loop,
    MarkLoopStart,
    MarkLoopEnd,
    FullScreenPlay,
    NextCamera,
};
inline constexpr int kTransportControls = 12;

inline constexpr int IndexOf(TransportControl control) {
    return static_cast<int>(control);
}

// How a button shows: lit is the button of the present mode (and the loop button while the
// loop is on); pressed is a button held down.
enum class FaceState { Normal, Lit, Pressed };
inline constexpr int kFaceStates = 3;

// Every face is 16 x 14 but full-screen play's, which is 22 x 21.
inline QSize FaceSize(TransportControl control) {
    return control == TransportControl::FullScreenPlay ? QSize(22, 21) : QSize(16, 14);
}

// The faces are drawn on one sheet: a column a button, a row a state, each face at the top
// left of a cell as big as the biggest face.
inline constexpr QSize kFaceCell{22, 21};
inline constexpr QSize kFaceSheetSize{kFaceCell.width() * kTransportControls,
                                      kFaceCell.height() * kFaceStates};

inline QRect FaceInSheet(TransportControl control, FaceState state) {
    return {
        QPoint(IndexOf(control) * kFaceCell.width(), static_cast<int>(state) * kFaceCell.height()),
        FaceSize(control)};
}

// The pane's other pictures: the tile its background is papered with and the picture in its
// lower right corner (one for the rostrum, one for the stage).
inline constexpr QSize kBackdropSize{128, 128};
inline constexpr QSize kCornerSize{128, 60};

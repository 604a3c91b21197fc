#include "playback/transport_layout.h"

namespace {

// The box's size and its distance from the pane's top and right edges.
constexpr QSize kBoxSize{98, 61};
constexpr int kBoxMargin = 4;
constexpr QSize kTimeBoxSize{52, 14};

// A button's top left inside the box; full-screen play sits on the pane, not in the box.
QPoint PlaceInBox(TransportControl control) {
    switch (control) {
    case TransportControl::FastReverse:
        return {4, 4};
    case TransportControl::Reverse:
        return {22, 4};
    case TransportControl::Stop:
        return {40, 4};
    case TransportControl::Play:
        return {58, 4};
    case TransportControl::FastForward:
        return {76, 4};
    case TransportControl::JogBack:
        return {4, 21};
    case TransportControl::JogForward:
        return {76, 21};
    case TransportControl::NextCamera:
        return {4, 43};
    case TransportControl::MarkLoopStart:
        return {40, 43};
    case TransportControl::Loop:
        return {58, 43};
    case TransportControl::MarkLoopEnd:
        return {76, 43};
    case TransportControl::FullScreenPlay:
        break;
    }
    return {};
}

} // namespace

TransportLayout LayOutTransport(QSize pane, bool rostrum) {
    TransportLayout layout;
    layout.pane = pane;
    layout.box = QRect(QPoint(pane.width() - kBoxSize.width() - kBoxMargin, kBoxMargin), kBoxSize);
    const QPoint inBox = layout.box.topLeft();
    layout.timeBox =
        QRect(inBox + QPoint((kBoxSize.width() - kTimeBoxSize.width()) / 2 - 1, 21), kTimeBoxSize);
    layout.ply = inBox + QPoint(22, kBoxSize.height() - 16);
    layout.corner = QPoint(pane.width() - 132, pane.height() - 64);
    for (int i = 0; i < kTransportControls; ++i) {
        const auto control = static_cast<TransportControl>(i);
        layout.buttons[i] = QRect(inBox + PlaceInBox(control), FaceSize(control));
    }
    // Full-screen play stands at the top left, or below the box when the pane is too narrow to
    // hold both side by side.
    const QRect box = layout.box;
    const QPoint fullScreen = pane.width() < kBoxSize.width() + 32
                                  ? QPoint(box.right() + 1 - 22, box.bottom() + 1 + 10)
                                  : QPoint(4, 7);
    layout.buttons[IndexOf(TransportControl::FullScreenPlay)] =
        QRect(fullScreen, FaceSize(TransportControl::FullScreenPlay));
    if (rostrum)
        layout.buttons[IndexOf(TransportControl::NextCamera)] = QRect();
    return layout;
}

int TransportBoxHeight() {
    return kBoxMargin + kBoxSize.height() + kBoxMargin;
}

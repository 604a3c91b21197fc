#pragma once

#include "model/doc_observer.h"
#include "playback/transport_art.h"
#include "playback/transport_layout.h"
#include "playback/transport_painter.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class CDoc;
class Player;
class PlayerHost;
class TimecodeAsker;
class TransportButton;

// The transport pane below the monitor: twelve buttons and the frame display box with the
// current frame as timecode, on a tiled background with a picture in the corner. Its buttons
// drive the player; it takes the transport's keys; a click on the time box asks "Where to?".
// Outside play a button acts when clicked; during play, when pressed, as the play loop takes a
// button down.
class CMView : public QWidget, public DocObserver {
    Q_OBJECT
public:
    CMView(CDoc& doc, Player& player, PlayerHost& host, TimecodeAsker& asker,
           QWidget* parent = nullptr);
    ~CMView() override;

    // A new mode: its button lit (the mirror buttons' too), "PLY" while playing forward, and the
    // keyboard focus back on the pane.
    void ShowMode(int32_t mode);
    // The loop button's face: on or off.
    void ShowLoop(bool loopOn);
    // The time box shows a frame other than the current one (the edge of a bar being dragged)
    // until the current frame next changes.
    void ShowTime(int32_t frame);
    // A button for the status bar that mirrors reverse, stop or play, lit with them; it is
    // deleted with the pane.
    TransportButton* MakeMirrorButton(TransportControl control, QWidget* parent);

    TransportButton* Button(TransportControl control) const;
    // The pane as it should look now, buttons and all, drawn apart from the screen.
    QImage Picture() const;

    // DocObserver
    void FrameChanged(int32_t frame) override;
    void RedrawViews() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Tab and Shift-Tab step between keyframes, not between widgets.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void Connect(TransportButton* button);
    void Act(TransportControl control);
    void LayOut();
    TransportShow Shown() const;

    CDoc& doc_;
    Player& player_;
    PlayerHost& host_;
    TimecodeAsker& asker_;
    TransportArt art_;
    TransportLayout layout_;
    std::array<TransportButton*, kTransportControls> buttons_{};
    std::vector<QPointer<TransportButton>> mirrors_;
    QImage buffer_;
    std::optional<int32_t> timeShown_;
    bool actedOnPress_ = false; // the press of the button now held acted: its click does not
};

#pragma once

#include "playback/transport_faces.h"

#include <QAbstractButton>

class QEvent;
class TransportArt;

// One of the transport's bitmap buttons: its face plain, lit or held down. The transport pane
// carries twelve; the main window's status bar three more that mirror reverse, stop and play.
// A face smaller than the button sits in its middle.
class TransportButton : public QAbstractButton {
    Q_OBJECT
public:
    TransportButton(TransportControl control, const TransportArt& art, QWidget* parent);

    TransportControl Control() const { return control_; }
    void SetLit(bool lit);
    bool Lit() const { return lit_; }
    // Whether the button acts while the show plays; the loop button and the loop marks do not.
    bool ActsDuringPlay() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TransportControl control_;
    const TransportArt& art_;
    bool lit_ = false;
};

// During play, whether an input event goes on to its receiver: the mouse, for the transport
// buttons that act while the show plays.
bool TransportTakesPlayInput(QObject* receiver, const QEvent& event);

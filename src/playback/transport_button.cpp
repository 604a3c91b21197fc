/*
 * Draws a transport button from its stored faces, centred in the widget, and decides which mouse
 * input reaches these buttons while the show plays, so that only buttons acting during play take
 * presses, releases and moves.
 */
#include "playback/transport_button.h"

#include "imaging/drawing.h"
#include "playback/transport_art.h"

#include <QEvent>
#include <QPainter>

TransportButton::TransportButton(TransportControl control, const TransportArt& art, QWidget* parent)
    : QAbstractButton(parent), control_(control), art_(art) {
    // The keys belong to the transport pane, never to a button.
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

// Repaints only on a change, so setting the same state again costs nothing.
void TransportButton::SetLit(bool lit) {
    if (lit == lit_)
        return;
    lit_ = lit;
    update();
}

// The loop button and the two loop marks are left out, so during play the input filter drops their
// clicks.
bool TransportButton::ActsDuringPlay() const {
    return control_ != TransportControl::Loop && control_ != TransportControl::MarkLoopStart &&
           control_ != TransportControl::MarkLoopEnd;
}

QSize TransportButton::sizeHint() const {
    return FaceSize(control_);
}

void TransportButton::paintEvent(QPaintEvent*) {
    // Pressed comes before lit, so a lit button shows its pressed face while held down.
    const FaceState state = isDown() ? FaceState::Pressed
                            : lit_   ? FaceState::Lit
                                     : FaceState::Normal;
    const QImage& face = art_.Face(control_, state);
    QPainter painter(this);
    DrawBitmap(Surface(painter), {(width() - face.width()) / 2, (height() - face.height()) / 2},
               face);
}

// Anything other than a TransportButton gets false here, as do keys and double-clicks.
bool TransportTakesPlayInput(QObject* receiver, const QEvent& event) {
    const auto* button = qobject_cast<const TransportButton*>(receiver);
    if (!button || !button->ActsDuringPlay())
        return false;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

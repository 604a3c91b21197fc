/*
 * Builds the transport pane's buttons from one shared set of pictures, wires each one to a player
 * action, and paints the pane through an off-screen image drawn from a TransportShow snapshot. The
 * pane observes the document from the end of its constructor until its destructor. Frame changes
 * drop any frame set by ShowTime and repaint only the time box. Mirror buttons placed in other
 * widgets are tracked through QPointer, so the pane lights them with the mode and deletes those
 * still alive.
 */
#include "playback/cm_view.h"

#include "model/doc.h"
#include "playback/player.h"
#include "playback/player_host.h"
#include "playback/timecode_asker.h"
#include "playback/transport_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CMView::CMView(CDoc& doc, Player& player, PlayerHost& host, TimecodeAsker& asker, QWidget* parent)
    : QWidget(parent), doc_(doc), player_(player), host_(host), asker_(asker) {
    setFocusPolicy(Qt::StrongFocus);
    // Buttons are made in TransportControl order, so buttons_[i] holds control i and IndexOf maps
    // a control straight to its slot.
    for (int i = 0; i < kTransportControls; ++i) {
        buttons_[i] = new TransportButton(static_cast<TransportControl>(i), art_, this);
        Connect(buttons_[i]);
    }
    ShowMode(player_.Mode());
    ShowLoop(player_.LoopOn);
    LayOut();
    // Registered last, once the buttons exist, since a notification lays them out or repaints
    // them.
    doc_.AddObserver(this);
}

CMView::~CMView() {
    doc_.RemoveObserver(this);
    // The mirror buttons draw with this pane's pictures: they go with it.
    for (const auto& mirror : mirrors_)
        delete mirror.data();
}

void CMView::ShowMode(int32_t mode) {
    const int lit = IndexOf(ModeButton(mode));
    // Only the buttons up to FastForward's index are lit or darkened here; the later ones, the
    // loop button among them, keep their own state.
    for (int i = 0; i <= IndexOf(TransportControl::FastForward); ++i)
        buttons_[i]->SetLit(i == lit);
    // A mirror that its parent has already deleted reads as null and is skipped.
    for (const auto& mirror : mirrors_)
        if (mirror)
            mirror->SetLit(IndexOf(mirror->Control()) == lit);
    setFocus();
    update();
}

void CMView::ShowLoop(bool loopOn) {
    Button(TransportControl::Loop)->SetLit(loopOn);
}

void CMView::ShowTime(int32_t frame) {
    // Passing the current frame itself clears the override, so the box follows the document again.
    if (frame == doc_.CurrentFrame())
        timeShown_.reset();
    else
        timeShown_ = frame;
    update(layout_.timeBox);
}

TransportButton* CMView::MakeMirrorButton(TransportControl control, QWidget* parent) {
    auto* mirror = new TransportButton(control, art_, parent);
    // Lit at once to match the present mode, since ShowMode reaches this mirror only at the next
    // change of mode.
    mirror->SetLit(control == ModeButton(player_.Mode()));
    Connect(mirror);
    mirrors_.emplace_back(mirror);
    return mirror;
}

TransportButton* CMView::Button(TransportControl control) const {
    return buttons_[IndexOf(control)];
}

// Outside play a button acts on its click; during play on the press already, and its click
// that follows is not acted on again.
void CMView::Connect(TransportButton* button) {
    const TransportControl control = button->Control();
    connect(button, &QAbstractButton::pressed, this, [this, control] {
        // Whether the player is in its loop is judged at the press, so the click that follows acts
        // only when the press did not.
        actedOnPress_ = player_.InLoop();
        if (actedOnPress_)
            Act(control);
    });
    connect(button, &QAbstractButton::clicked, this, [this, control] {
        if (!actedOnPress_)
            Act(control);
        // Reset after every click, so the next press starts clean.
        actedOnPress_ = false;
    });
}

void CMView::Act(TransportControl control) {
    // Play alone calls PlayButton instead of setting a mode.
    switch (control) {
    case TransportControl::FastReverse:
        player_.SetMode(Player::FastReverse);
        break;
    case TransportControl::Reverse:
        player_.SetMode(Player::Reverse);
        break;
    case TransportControl::Stop:
        player_.SetMode(Player::Stopped);
        break;
    case TransportControl::Play:
        player_.PlayButton();
        break;
    case TransportControl::FastForward:
        player_.SetMode(Player::FastForward);
        break;
    case TransportControl::JogBack:
        player_.JogBack();
        break;
    case TransportControl::JogForward:
        player_.JogForward();
        break;
    case TransportControl::Loop:
        player_.LoopOnOff();
        break;
    case TransportControl::MarkLoopStart:
        player_.MarkLoopStart();
        break;
    case TransportControl::MarkLoopEnd:
        player_.MarkLoopEnd();
        break;
    case TransportControl::FullScreenPlay:
        player_.FullScreenPlay();
        break;
    case TransportControl::NextCamera:
        player_.NextCamera();
        break;
    }
}

void CMView::LayOut() {
    // The layout depends on the pane's size and the rostrum mode. A control given an empty
    // rectangle is hidden, not placed.
    layout_ = LayOutTransport(size(), doc_.RostrumMode);
    for (int i = 0; i < kTransportControls; ++i) {
        const QRect& place = layout_.buttons[i];
        buttons_[i]->setVisible(!place.isEmpty());
        if (!place.isEmpty())
            buttons_[i]->setGeometry(place);
    }
}

TransportShow CMView::Shown() const {
    TransportShow show;
    show.mode = player_.Mode();
    show.loopOn = player_.LoopOn;
    show.rostrum = doc_.RostrumMode;
    show.fullScreen = host_.MonitorFullScreen();
    // A frame set by ShowTime is shown in place of the document's current frame.
    show.frame = timeShown_.value_or(doc_.CurrentFrame());
    show.frameRate = doc_.FrameRate;
    // When several buttons are down, the highest index wins; when none are, pressed keeps its
    // default.
    for (int i = 0; i < kTransportControls; ++i)
        if (buttons_[i]->isDown())
            show.pressed = i;
    return show;
}

QImage CMView::Picture() const {
    return TransportPicture(art_, size(), Shown());
}

void CMView::FrameChanged(int32_t) {
    timeShown_.reset();
    update(layout_.timeBox);
}

void CMView::RedrawViews() {
    timeShown_.reset();
    // The rostrum hides next camera.
    LayOut();
    update();
}

void CMView::paintEvent(QPaintEvent*) {
    // The back buffer is remade only when the pane's size has changed. It is drawn in full on each
    // paint and then copied to the screen in one step.
    if (buffer_.size() != size())
        buffer_ = QImage(size(), QImage::Format_RGB32);
    QPainter back(&buffer_);
    PaintTransportPane(Surface(back), art_, layout_, Shown());
    back.end();
    QPainter(this).drawImage(0, 0, buffer_);
}

void CMView::resizeEvent(QResizeEvent*) {
    LayOut();
}

void CMView::keyPressEvent(QKeyEvent* event) {
    if (!player_.KeyPress(*event))
        QWidget::keyPressEvent(event);
}

void CMView::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release is looked at, so a press that started elsewhere and ends
    // inside the time box also asks where to go.
    if (event->button() == Qt::LeftButton && layout_.timeBox.contains(event->position().toPoint()))
        AskWhereTo(doc_, host_, asker_);
}

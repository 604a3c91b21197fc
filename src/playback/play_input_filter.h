#pragma once

#include <functional>

#include <QObject>

class Player;

// Watches every input event of the application while the show plays, in place of the normal
// handling: a key press asks the player to stop on the frame shown, a left double-click to stop
// and switch the monitor's full screen, and anything else is dropped unless the pass-through
// says the transport's own controls or the timeline take it. It only asks: the player acts at
// its next tick, after the event's delivery. Events other than input (paint, timers, resizes)
// go on as usual, and so does all input while a modal window is up.
class PlayInputFilter : public QObject {
public:
    // Whether an input event goes on to its receiver. Qt shows an event to the filter once for
    // the window it arrives in and again for each widget it is delivered to; the pass-through
    // decides each time, and may record a request of its own with the player.
    using PassThrough = std::function<bool(QObject* receiver, const QEvent& event)>;

    explicit PlayInputFilter(Player& player) : player_(player) {}
    ~PlayInputFilter() override;

    void SetPassThrough(PassThrough passThrough) { passThrough_ = std::move(passThrough); }
    // Starts and ends watching the application's events (no application, nothing to watch).
    void Install();
    void Remove();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    Player& player_;
    PassThrough passThrough_;
    bool installed_ = false;
};

#include "playback/play_input_filter.h"

#include "playback/player.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>

PlayInputFilter::~PlayInputFilter() {
    Remove();
}

void PlayInputFilter::Install() {
    if (installed_ || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    installed_ = true;
}

void PlayInputFilter::Remove() {
    if (!installed_)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    installed_ = false;
}

bool PlayInputFilter::eventFilter(QObject* receiver, QEvent* event) {
    // A message box shown during play (a sound that cannot play) takes its input as usual.
    if (!event->isInputEvent() || QGuiApplication::modalWindow())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken, so that no menu shortcut fires and the key press itself follows.
        event->accept();
        return true;
    case QEvent::KeyPress:
        player_.Request({PlayRequest::Kind::Stop});
        return true;
    case QEvent::MouseButtonDblClick:
        // Seen once for the window and once for the widget: the player takes the first stop.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            player_.Request({PlayRequest::Kind::StopAndSwitchFullScreen});
            return true;
        }
        break;
    default:
        break;
    }
    return !(passThrough_ && passThrough_(receiver, *event));
}

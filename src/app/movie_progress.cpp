/*
 * Drives a begun movie writer one frame per zero-delay timer tick inside the progress dialog's own
 * modal loop, so the dialog repaints and takes clicks between frames. A KeyPressWatch on the whole
 * application turns any key into a stop. The run ends on a key, Cancel, or a write that returns
 * false; the result is the writer's own Finished(), not the way it stopped.
 */
#include "app/movie_progress.h"

#include "model/timecode.h"
#include "output/movie_writer.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QTimer>

namespace {

// Notes, for as long as it lives, whether a key was pressed anywhere in the program; the key
// goes no further.
class KeyPressWatch : public QObject {
public:
    KeyPressWatch() { qApp->installEventFilter(this); }
    ~KeyPressWatch() override { qApp->removeEventFilter(this); }
    bool Pressed() const { return pressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        pressed_ = true;
        // Returning true swallows every key, Escape included, so the dialog's own Escape handling
        // never runs and the flag stops the run instead.
        return true;
    }

private:
    bool pressed_ = false;
};

} // namespace

bool WriteFramesWithProgress(CMovieWriter& writer, int32_t frameRate, QWidget* parent) {
    QProgressDialog progress(parent);
    progress.setWindowTitle(QObject::tr("Make Movie"));
    progress.setRange(0, 100);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    KeyPressWatch keys;
    QTimer next;
    QObject::connect(&next, &QTimer::timeout, [&] {
        progress.setLabelText(
            QObject::tr("Writing %1")
                .arg(QString::fromStdString(FormatTimecode(writer.NextShowFrame(), frameRate))));
        if (keys.Pressed() || progress.wasCanceled() || !writer.WriteNextFrame()) {
            next.stop();
            progress.accept();
            return;
        }
        progress.setValue(static_cast<int>(writer.Progress() * 100));
    });
    next.start(0);
    progress.exec();
    return writer.Finished();
}

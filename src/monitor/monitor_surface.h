#pragma once

#include <QOffscreenSurface>
#include <QWindow>

#include <functional>
#include <memory>

class QOpenGLContext;

// The monitor's own window-system surface, with an OpenGL context of its own. A picture shown
// here reaches the screen by itself: the rest of the main window is not composed again with
// it, as it is for a widget drawing with OpenGL inside the window's own surface. The context
// lives as long as the surface, through full screen and back, so the textures made in it stay.
class MonitorSurface : public QWindow {
    Q_OBJECT
public:
    // `draw` draws the picture at a size in device pixels, with the context current.
    explicit MonitorSurface(std::function<void(int width, int height)> draw);
    ~MonitorSurface() override;

    bool HasContext() const { return context_ != nullptr; }
    // Makes the context current on this surface; false without one.
    bool MakeCurrent();
    void DoneCurrent();
    // Draws the picture now and shows it (while the surface is on the screen).
    void Present();
    // Draws and shows the picture from the event loop, once however often it is asked for, and
    // not at all if Present comes first: play presents each frame itself after changing it.
    void PresentLater();
    // Lets the context go; drawing does nothing from then on.
    void ReleaseContext();

signals:
    // A picture has been handed to the screen.
    void Presented();

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void(int, int)> draw_;
    QOffscreenSurface standIn_; // for the context while the window does not exist
    std::unique_ptr<QOpenGLContext> context_;
    bool presentPending_ = false;
};

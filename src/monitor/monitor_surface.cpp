#include "monitor/monitor_surface.h"

#include <QOpenGLContext>

#include <utility>

MonitorSurface::MonitorSurface(std::function<void(int, int)> draw) : draw_(std::move(draw)) {
    setSurfaceType(QWindow::OpenGLSurface);
    // Named for what it is: tools that look for the program's main window by its title must not
    // take the monitor's surface for it.
    setTitle(QStringLiteral("Monitor"));
    setFormat(QSurfaceFormat::defaultFormat());
    // The window itself is made when the pane is first shown, inside the main window; until
    // then the context works on a surface without a window, so textures can come in early.
    standIn_.setFormat(requestedFormat());
    standIn_.create();
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(requestedFormat());
    if (!context_->create())
        context_.reset();
}

MonitorSurface::~MonitorSurface() = default;

bool MonitorSurface::MakeCurrent() {
    if (!context_)
        return false;
    if (handle())
        return context_->makeCurrent(this);
    return context_->makeCurrent(&standIn_);
}

void MonitorSurface::DoneCurrent() {
    if (context_)
        context_->doneCurrent();
}

void MonitorSurface::Present() {
    presentPending_ = false;
    if (!isExposed() || !MakeCurrent())
        return;
    const qreal scale = devicePixelRatio();
    draw_(static_cast<int>(width() * scale), static_cast<int>(height() * scale));
    context_->swapBuffers(this);
    emit Presented();
}

void MonitorSurface::PresentLater() {
    // Not requestUpdate(): without a vertical blank to wait for, Qt holds an update request
    // back for up to 5 ms, which every frame change would then spend idle.
    if (std::exchange(presentPending_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (presentPending_)
                Present();
        },
        Qt::QueuedConnection);
}

void MonitorSurface::ReleaseContext() {
    context_.reset();
}

void MonitorSurface::exposeEvent(QExposeEvent*) {
    Present();
}

void MonitorSurface::resizeEvent(QResizeEvent*) {
    PresentLater();
}

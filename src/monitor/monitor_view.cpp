#include "monitor/monitor_view.h"

#include "model/doc.h"

#include <QKeyEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>

CMonitor::CMonitor(CDoc& doc, QWidget* parent) : QOpenGLWidget(parent), doc_(doc) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(40, 30);
    doc_.AddObserver(this);
}

CMonitor::~CMonitor() {
    doc_.RemoveObserver(this);
    if (ready_) {
        makeCurrent();
        for (int slot = 0; slot < Textures::kOverflowSlot; ++slot)
            renderer_.Delete(slot);
        doneCurrent();
    }
}

void CMonitor::SetShowReticle(bool show) {
    showReticle_ = show;
    update();
}

int CMonitor::MaxTextureSize() const {
    return maxTextureSize_;
}

void CMonitor::Upload(int slot, int width, int height, const uint8_t* rgba, bool filtering,
                      bool mipMapped) {
    if (!ready_) {
        pending_[slot] = {
            width, height,
            std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(width) * height * 4), filtering,
            mipMapped};
        return;
    }
    makeCurrent();
    renderer_.Upload(slot, width, height, rgba, filtering, mipMapped);
    update();
}

void CMonitor::Delete(int slot) {
    pending_.erase(slot);
    if (!ready_)
        return;
    makeCurrent();
    renderer_.Delete(slot);
}

void CMonitor::initializeGL() {
    renderer_.Initialize();
    maxTextureSize_ = renderer_.MaxTextureSize();
    ready_ = true;
    for (const auto& [slot, texture] : pending_)
        renderer_.Upload(slot, texture.width, texture.height, texture.rgba.data(),
                         texture.filtering, texture.mipMapped);
    pending_.clear();
}

void CMonitor::paintGL() {
    const qreal scale = devicePixelRatioF();
    const int width = static_cast<int>(this->width() * scale);
    const int height = static_cast<int>(this->height() * scale);
    if (!renderer_.RenderScene(doc_, pictures_, width, height, options_)) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!showReticle_)
        return;
    // The reticle lies over the picture, never in it.
    const ReticleFrame frame = Reticle(this->width(), this->height(), doc_.ReticleRatio);
    QPainter painter(this);
    const QRect rect(QPoint(frame.left, frame.top), QPoint(frame.right, frame.bottom));
    for (const auto& [colour, pen] : {std::pair{Qt::white, 3}, std::pair{Qt::black, 1}}) {
        painter.setPen(QPen(colour, pen));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect, frame.corner / 2.0, frame.corner / 2.0);
    }
}

void CMonitor::showEvent(QShowEvent* event) {
    QOpenGLWidget::showEvent(event);
    // The surface is made once the widget is first shown; without one nothing can be drawn.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !isValid())
            emit OpenGLUnavailable(tr("The monitor cannot show the scene: no OpenGL context "
                                      "could be made on this display."));
    });
}

void CMonitor::ShowCameraKeys(bool allScenes) {
    const int32_t start = doc_.CurrentFrame;
    const int scenes = allScenes ? doc_.SceneCount() : std::min(1, doc_.SceneCount());
    for (int i = 0; i < scenes; ++i) {
        const Element* camera = doc_.CameraOf(doc_.Scene(i));
        if (!camera)
            continue;
        for (const KeyFrame& key : camera->Keys()) {
            doc_.GoToFrame(camera->StartFrame + key.Frame, false);
            repaint();
            QThread::msleep(15);
        }
    }
    doc_.GoToFrame(start, false);
    repaint();
}

void CMonitor::FrameChanged(int32_t) {
    update();
}

void CMonitor::RedrawViews() {
    update();
}

void CMonitor::ToggleFullScreen() {
    // The monitor leaves its pane for a window of its own over the whole screen, and comes
    // back into the pane it left.
    if (!fullScreen_) {
        dockParent_ = parentWidget();
        setParent(nullptr);
        showFullScreen();
        setCursor(Qt::BlankCursor);
        fullScreen_ = true;
    } else {
        unsetCursor();
        setParent(dockParent_);
        showNormal();
        fullScreen_ = false;
        emit DockRequested();
    }
    setFocus();
    update();
}

void CMonitor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_0:
    case Qt::Key_O:
        doc_.GoToFrame(0, true);
        emit PlayRequested();
        break;
    case Qt::Key_P:
    case Qt::Key_R:
        emit PlayRequested();
        break;
    case Qt::Key_Z:
        ToggleFullScreen();
        break;
    default:
        QOpenGLWidget::keyPressEvent(event);
    }
}

void CMonitor::mouseDoubleClickEvent(QMouseEvent*) {
    ToggleFullScreen();
}

#include "monitor/monitor_view.h"

#include "model/doc.h"
#include "model/frame_state.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kCameraKeyMilliseconds = 15;
} // namespace

CMonitor::CMonitor(CDoc& doc, QWidget* parent) : QOpenGLWidget(parent), doc_(doc) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(40, 30);
    cameraKeyTimer_.setSingleShot(true);
    cameraKeyTimer_.setTimerType(Qt::PreciseTimer);
    connect(&cameraKeyTimer_, &QTimer::timeout, this, &CMonitor::ShowNextCameraKey);
    FollowDrawingSettings();
    doc_.AddObserver(this);
}

void CMonitor::FollowDrawingSettings() {
    ProfileStore& profile = doc_.Profile();
    const auto follow = [&](const IntSetting& setting, bool& flag) {
        flag = profile.GetFlag(setting);
        watches_.push_back(profile.OnChange(setting, [this, &flag](int value) {
            flag = value > 0;
            update();
        }));
    };
    follow(Settings::ShowGrid, options_.ShowGrid);
    follow(Settings::ShowSet, options_.ShowSet);
}

CMonitor::~CMonitor() {
    doc_.RemoveObserver(this);
    ReleaseTextures();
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
    prepared_[slot] = {width, height,
                       std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(width) * height * 4),
                       filtering, mipMapped};
    if (!ready_)
        return;
    makeCurrent();
    renderer_.Upload(slot, width, height, rgba, filtering, mipMapped);
    doneCurrent();
    update();
}

void CMonitor::Delete(int slot) {
    prepared_.erase(slot);
    if (!ready_)
        return;
    makeCurrent();
    renderer_.Delete(slot);
    doneCurrent();
}

void CMonitor::initializeGL() {
    // Called again for every new context: the textures go into it anew.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &CMonitor::ReleaseTextures,
            Qt::DirectConnection);
    renderer_.Initialize();
    maxTextureSize_ = renderer_.MaxTextureSize();
    for (const auto& [slot, texture] : prepared_)
        renderer_.Upload(slot, texture.width, texture.height, texture.rgba.data(),
                         texture.filtering, texture.mipMapped);
    ready_ = true;
}

void CMonitor::ReleaseTextures() {
    if (!ready_)
        return;
    ready_ = false;
    makeCurrent();
    renderer_.ReleaseTextures();
    offscreen_.reset();
    doneCurrent();
}

void CMonitor::DestroyGL() {
    cameraKeyTimer_.stop();
    ReleaseTextures();
}

bool CMonitor::RenderOffscreen(const FrameState& frame, int width, int height,
                               std::vector<uint8_t>& rgba) {
    if (!ready_)
        return false;
    makeCurrent();
    if (!offscreen_ || offscreen_->size() != QSize(width, height))
        offscreen_ = std::make_unique<QOpenGLFramebufferObject>(
            width, height, QOpenGLFramebufferObject::CombinedDepthStencil);
    offscreen_->bind();
    renderer_.RenderScene(doc_, frame, width, height, options_);
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    offscreen_->release();
    doneCurrent();
    return true;
}

void CMonitor::paintGL() {
    if (!card_.isNull()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        QPainter painter(this);
        painter.drawImage(rect(), card_);
        return;
    }
    const qreal scale = devicePixelRatioF();
    const int width = static_cast<int>(this->width() * scale);
    const int height = static_cast<int>(this->height() * scale);
    if (!renderer_.RenderScene(doc_, ShownFrameState(), width, height, options_)) {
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

FrameState CMonitor::ShownFrameState() {
    FrameState frame = CurrentFrameState(doc_);
    // Where no scene is the show holds no picture: the last one stays, as the states still
    // stand where it was shown, rather than a black pane.
    if (frame.Scene)
        lastSceneFrame_ = frame.Frame;
    else if (lastSceneFrame_)
        frame = StandingFrameState(doc_, *lastSceneFrame_);
    return frame;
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
    cameraKeyFrames_.clear();
    const int scenes = allScenes ? doc_.SceneCount() : std::min(1, doc_.SceneCount());
    for (int i = 0; i < scenes; ++i) {
        if (const Element* camera = doc_.CameraOf(doc_.Scene(i)))
            for (const KeyFrame& key : camera->Keys())
                cameraKeyFrames_.push_back(camera->StartFrame + key.Frame);
    }
    cameraKeyFrames_.push_back(doc_.CurrentFrame());
    nextCameraKey_ = 0;
    ShowNextCameraKey();
}

void CMonitor::CancelCameraKeys() {
    cameraKeyTimer_.stop();
    cameraKeyFrames_.clear();
    nextCameraKey_ = 0;
}

void CMonitor::ShowCard(const QImage& card) {
    card_ = card;
    repaint();
}

void CMonitor::HideCard() {
    card_ = QImage();
    update();
}

void CMonitor::ShowNextCameraKey() {
    if (nextCameraKey_ >= cameraKeyFrames_.size())
        return;
    doc_.GoToFrame(cameraKeyFrames_[nextCameraKey_++], false);
    repaint();
    if (nextCameraKey_ < cameraKeyFrames_.size())
        cameraKeyTimer_.start(kCameraKeyMilliseconds);
    else
        emit CameraKeysShown();
}

void CMonitor::FrameChanged(int32_t) {
    update();
}

void CMonitor::RedrawViews() {
    update();
}

void CMonitor::ToggleFullScreen() {
    // The monitor leaves its pane for a window of its own over the whole screen, and comes
    // back into the pane it left. The size is set here: without a window manager a request
    // for full screen does nothing.
    if (!fullScreen_) {
        dockParent_ = parentWidget();
        const QRect screen = this->screen()->geometry();
        setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(screen.x(), screen.y(), screen.width() - 1, screen.height() - 1);
        setCursor(Qt::BlankCursor);
        fullScreen_ = true;
        show();
        raise();
        activateWindow();
    } else {
        unsetCursor();
        setParent(dockParent_);
        fullScreen_ = false;
        emit DockRequested();
        show();
    }
    setFocus();
    update();
}

void CMonitor::closeEvent(QCloseEvent* event) {
    // Only a monitor that is a window of its own (full screen) is closed from outside.
    event->ignore();
    emit CloseRequested();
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
